#pragma once
// From a caller's digest back to the message: callers name a recorded message by the digest the
// mailbox data file showed them, and the stored lists lead from it to the UID.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace ostrel::actions {

// What a message command names: the account of the identifier and the UID of the digest.
struct NamedMessage {
  std::u16string account;
  std::u16string uid;
};
// The reason when the identifier names no account or the account has no recorded message of
// that digest.
bf::Result<NamedMessage> FindNamedMessage(std::u16string_view identifier, std::u16string_view digest);

// The Uid entry at the last index whose MD5 entry equals digest exactly; empty when none (a
// digest from before the last scan, say).
std::u16string UidByDigest(std::u16string_view account, std::u16string_view digest);
// The same over lists already read.
std::u16string UidByDigestIn(const std::vector<std::u16string>& md5, const std::vector<std::u16string>& uids,
                             std::u16string_view digest);

// The last index whose entry is uid; for POP3 the last one whose entry UidMatches it (the
// message number in front of a unique id may have shifted). -1 when none.
int FindUidIndex(const std::vector<std::u16string>& uids, std::u16string_view uid, std::u16string_view protocol);

}  // namespace ostrel::actions

#include "engine/actions/message_lookup.h"

#include "engine/accounts/account_records.h"
#include "engine/actions/action_support.h"
#include "engine/checking/uid_matching.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

std::u16string UidByDigestIn(const std::vector<std::u16string>& md5, const std::vector<std::u16string>& uids,
                             std::u16string_view digest) {
  // An empty digest would meet the empty item that ends every stored list; it names nothing.
  if (digest.empty()) return {};
  // The test comes before the decrement, so three items are visited as 2, 1, 0 and an empty list
  // not at all.
  for (std::size_t i = md5.size(); i-- > 0;)
    if (md5[i] == digest) return i < uids.size() ? uids[i] : std::u16string();
  return {};
}

std::u16string UidByDigest(std::u16string_view account, std::u16string_view digest) {
  std::vector<std::u16string> md5, uids;
  // Both lists are read in one Reading call because slot i of each must describe the same message.
  store::Reading([&] {
    md5 = store::SplitList(store::ReadString(u"MD5", accounts::kServerList, account));
    uids = store::SplitList(store::ReadString(u"Uid", accounts::kServerList, account));
  });
  return UidByDigestIn(md5, uids, digest);
}

bf::Result<NamedMessage> FindNamedMessage(std::u16string_view identifier, std::u16string_view digest) {
  NamedMessage named{accounts::AccountByIdentifier(identifier), {}};
  if (named.account.empty())
    return bf::Result<NamedMessage>(NoAccountNumbered(identifier));
  named.uid = UidByDigest(named.account, digest);
  if (named.uid.empty())
    return bf::Result<NamedMessage>(bf::ErrorKind::kLocal, "the account " + bf::text::U8(named.account) +
                                                               " has no recorded message with the digest \"" +
                                                               bf::text::U8(digest) + "\"");
  return named;
}

int FindUidIndex(const std::vector<std::u16string>& uids, std::u16string_view uid, std::u16string_view protocol) {
  const bool pop3 = protocol == accounts::kProtocolPop3;
  for (std::size_t i = uids.size(); i-- > 0;)
    if (pop3 ? checking::UidMatch(uids[i], uid) : uids[i] == uid) return static_cast<int>(i);
  return -1;
}

}  // namespace ostrel::actions

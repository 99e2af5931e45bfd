#pragma once
// One HTTP POST over libcurl. Linked into the network part only.
#include <cstddef>

#include "platform/net/http_client.h"

namespace bf::net {

// The answers this system asks for are short documents; a longer one is not an answer.
inline constexpr std::size_t kMaxReplyBytes = 1 << 20;
// A server that does not answer must not keep the engine forever: the gadget starts it again.
inline constexpr long kConnectTimeoutSeconds = 20;
inline constexpr long kTotalTimeoutSeconds = 60;

Result<HttpReply> CurlPost(const HttpPost& request);

}  // namespace bf::net

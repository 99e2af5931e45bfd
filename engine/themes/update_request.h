#pragma once
// The update request: a POST with an empty form body to the update server named by the
// installation settings, asking whether a newer gadget than this engine's version exists.
#include <string>
#include <string_view>

#include "platform/net/http_client.h"

namespace ostrel::themes {

// The answer stored when the request failed in any way.
inline constexpr std::u16string_view kUpdateFailed = u"status\t98";

// http://server/pages/updateproduct.php?UpdateProduct=Tarnwick&Version=...&Format=bfml. The
// setting is a base address ("host", "host:port", "http://host/prefix"); plain HTTP unless it
// says https. Empty when the setting names no usable server.
std::string UpdateRequestUrl(std::string_view server, std::string_view version);
bf::net::HttpPost UpdateRequest(std::string url);
// The answer's body as text: UTF-8 when the answer says so, Windows-1252 otherwise.
std::u16string UpdateResponseText(const bf::net::HttpReply& reply);

}  // namespace ostrel::themes

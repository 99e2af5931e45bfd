/*
 * Checks how the update request's address is built from a configured server and a version, and how
 * the reply's body becomes UTF-16 text. An empty address is the sign that a server was refused.
 */
#include <gtest/gtest.h>

#include "engine/themes/update_request.h"

namespace ostrel::themes {
namespace {

TEST(UpdateRequestUrl, JoinsServerPathAndQueryInOrder) {
  struct UrlCase {
    std::string_view server, base;
  };
  constexpr std::string_view kQuery = "/pages/updateproduct.php?UpdateProduct=Tarnwick&Version=2.4.0.19&Format=bfml";
  constexpr UrlCase kCases[] = {
      {"updates.example.com", "http://updates.example.com"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://host/prefix/", "http://host/prefix"},
      {"HTTPS://host", "https://host"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.server));
    EXPECT_EQ(UpdateRequestUrl(c.server, "2.4.0.19"), std::string(c.base) + std::string(kQuery));
  }
  EXPECT_EQ(UpdateRequestUrl("host", ""), "http://host/pages/updateproduct.php?UpdateProduct=Tarnwick&Version=&Format=bfml");
  // Escaping keeps the version one query value: a bare & would start a second parameter.
  EXPECT_EQ(UpdateRequestUrl("host", "1&x=2"),
            "http://host/pages/updateproduct.php?UpdateProduct=Tarnwick&Version=1%26x%3D2&Format=bfml");
}

// Line breaks matter most here, since they end a header line in HTTP.
TEST(UpdateRequestUrl, RefusesUnusableServers) {
  for (const std::string_view server : {"", "ftp://host", "file:///etc/passwd", "http://", "host name", "host?x=1",
                                        "http://host\r\nX: y"}) {
    SCOPED_TRACE(std::string(server));
    EXPECT_EQ(UpdateRequestUrl(server, "1"), "");
  }
}

// Without a charset, the single byte E9 is read as é.
TEST(UpdateResponseText, DecodesByCharset) {
  bf::net::HttpReply reply;
  reply.body = "caf\xC3\xA9";
  reply.contentType = "text/html; charset=UTF-8";
  EXPECT_EQ(UpdateResponseText(reply), u"caf\u00E9");
  reply.body = "caf\xE9";
  reply.contentType = "text/html";
  EXPECT_EQ(UpdateResponseText(reply), u"caf\u00E9");
}

}  // namespace
}  // namespace ostrel::themes

// The network part as the engine loads it, posting to a server on loopback: a failure's kind
// tells the caller whether trying later may help.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/http_client.h"
#include "platform/os/loadable.h"
#include "tests/themes/loopback_http_server.h"

namespace {

// Loads the network part on first use and shares the one client among all tests. A failed load
// throws, so the test fails with the loader's message; the static then stays uninitialised and the
// next call tries again.
bf::net::HttpClient& NetPart() {
  static bf::net::HttpClient* const client = [] {
    const bf::Result<bf::net::HttpClient*> loaded =
        bf::os::LoadPart<bf::net::HttpClient>(BF_NET_PART_FROM_TESTS, bf::net::kNetPartEntry);
    if (!loaded) throw std::runtime_error(loaded.message());
    return *loaded;
  }();
  return *client;
}

// Fills in everything but the body, which keeps its default, so the cases differ only in their
// address.
bf::net::HttpPost PostTo(const std::string& url) {
  bf::net::HttpPost request;
  request.url = url;
  request.contentType = "application/x-www-form-urlencoded";
  request.userAgent = "TarnwickAgent";
  request.accept = "*/*";
  return request;
}

std::string Loopback(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

// Status, content type and body must arrive exactly as the server was given them, including the
// charset parameter.
TEST(HttpClient, AnAnswerInFullIsTheReply) {
  bf::testing::LoopbackHttpServer server(200, "<bfml>newest</bfml>", "text/html; charset=utf-8");
  const bf::Result<bf::net::HttpReply> reply = NetPart().Post(PostTo(Loopback(server.Port())));
  ASSERT_TRUE(reply.ok()) << reply.message();
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->contentType, "text/html; charset=utf-8");
  EXPECT_EQ(reply->body, "<bfml>newest</bfml>");
}

TEST(HttpClient, FailuresSayWhatWentWrongAndWhoseMatterItIs) {
  bf::testing::LoopbackHttpServer refusing(503, "busy");
  // 3 << 20 is 3,145,728 bytes, more than the client accepts in an answer.
  bf::testing::LoopbackHttpServer flooding(200, std::string(3 << 20, 'x'));
  struct FailureCase {
    const char* name;
    std::string url;
    bf::ErrorKind kind;
    // A part of the expected message. "onnect" leaves out the first letter so that it matches
    // whether or not the word is capitalised.
    std::string says;
  };
  // The first two cases get an answer from a server and the third finds a closed port. The last
  // two are faults in the request itself, so they count as local. Each server answers a single
  // request, which is why the two have their own.
  const FailureCase cases[] = {
      {"an HTTP error status", Loopback(refusing.Port()), bf::ErrorKind::kRefused, "HTTP status 503"},
      {"an answer past the limit", Loopback(flooding.Port()), bf::ErrorKind::kProtocol, "answer longer than"},
      {"nobody listening", Loopback(bf::testing::UnusedLoopbackPort()), bf::ErrorKind::kTransient, "onnect"},
      {"a scheme other than HTTP", "ftp://127.0.0.1/", bf::ErrorKind::kLocal, "ftp"},
      {"a line break in the address", "http://127.0.0.1/\r\nX-Injected: 1", bf::ErrorKind::kLocal,
       "control character in request"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bf::Result<bf::net::HttpReply> reply = NetPart().Post(PostTo(c.url));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.kind(), c.kind) << reply.message();
    EXPECT_NE(reply.message().find(c.says), std::string::npos) << reply.message();
  }
}

}  // namespace

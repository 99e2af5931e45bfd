// The loadable network part: its one entry point hands the engine the HTTP client.
#include "platform/net/curl_http.h"
#include "platform/net/http_client.h"

namespace {

class CurlClient final : public bf::net::HttpClient {
 public:
  bf::Result<bf::net::HttpReply> Post(const bf::net::HttpPost& request) override { return bf::net::CurlPost(request); }
};

}  // namespace

extern "C" [[gnu::visibility("default")]] bf::net::HttpClient* bf_http_client_v2() {
  static CurlClient client;
  return &client;
}

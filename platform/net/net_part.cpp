// The loadable network part: its one entry point hands the engine the HTTP client.
#include "platform/net/curl_http.h"
#include "platform/net/http_client.h"

namespace {

class CurlClient final : public bf::net::HttpClient {
 public:
  bool Post(const bf::net::HttpPost& request, bf::net::HttpReply& reply, std::string* error) override {
    return bf::net::CurlPost(request, reply, error);
  }
};

}  // namespace

extern "C" [[gnu::visibility("default")]] bf::net::HttpClient* bf_http_client_v1() {
  static CurlClient client;
  return &client;
}

#pragma once
// HTTP as the engine sees it. libcurl lives in the loadable part ostrel_net.so beside the
// engine, so that commands without network never load it; this header and the loader link
// nothing heavy.
#include <string>

namespace bf::net {

inline constexpr const char* kNetPartFile = "ostrel_net.so";
inline constexpr const char* kNetPartEntry = "bf_http_client_v1";

struct HttpPost {
  std::string url;  // http:// or https:// only; anything else is refused
  std::string contentType;
  std::string userAgent;
  std::string accept;
  std::string body;
  bool cookies = false;  // keep cookies the server sets, for the rest of this request
};

struct HttpReply {
  long status = 0;
  std::string contentType;
  std::string body;
};

class HttpClient {
 public:
  // True when a 2xx answer arrived in full; otherwise error says what went wrong (no connection,
  // time-out, an HTTP error status, an oversized answer, a refused address).
  virtual bool Post(const HttpPost& request, HttpReply& reply, std::string* error) = 0;

 protected:
  ~HttpClient() = default;  // the part owns its one instance for the life of the process
};

// Opens the part on first use. Null when it is missing or broken; error (if given) says why.
HttpClient* Http(std::string* error = nullptr);

}  // namespace bf::net

#pragma once
// HTTP as the engine sees it. libcurl lives in the loadable part ostrel_net.so beside the
// engine, so that commands without network never load it; this header and the loader link
// nothing heavy.
#include <string>

#include "platform/base/status.h"

namespace bf::net {

inline constexpr const char* kNetPartFile = "ostrel_net.so";
inline constexpr const char* kNetPartEntry = "bf_http_client_v2";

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
  // The answer when a 2xx status arrived in full; otherwise a failure saying what went wrong: no
  // connection or a time-out (kTransient), an unverified server (kCertificate), an HTTP error
  // status (kRefused), an oversized answer (kProtocol), a refused address or request (kLocal).
  virtual Result<HttpReply> Post(const HttpPost& request) = 0;

 protected:
  ~HttpClient() = default;  // the part owns its one instance for the life of the process
};

// Opens the part on first use; a failure says why it is missing or broken.
Result<HttpClient*> Http();

}  // namespace bf::net

// The light half of the network layer: opens the HTTP part on first use.
#include "platform/net/http_client.h"

#include "platform/os/loadable.h"

namespace bf::net {

HttpClient* Http(std::string* error) {
  const Result<HttpClient*> client = bf::os::LoadPartOnce<HttpClient>(kNetPartFile, kNetPartEntry);
  if (client) return *client;
  if (error) *error = client.message();
  return nullptr;
}

}  // namespace bf::net

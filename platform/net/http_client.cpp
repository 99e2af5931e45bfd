// The light half of the network layer: opens the HTTP part on first use.
#include "platform/net/http_client.h"

#include "platform/os/loadable.h"

namespace bf::net {

HttpClient* Http(std::string* error) {
  static std::string loadError;
  static HttpClient* const client = bf::os::LoadPart<HttpClient>(kNetPartFile, kNetPartEntry, &loadError);
  if (!client && error) *error = loadError;
  return client;
}

}  // namespace bf::net

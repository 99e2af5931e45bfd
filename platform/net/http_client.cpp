// The light half of the network layer: opens the HTTP part on first use.
#include "platform/net/http_client.h"

#include "platform/os/loadable.h"

namespace bf::net {

Result<HttpClient*> Http() { return bf::os::LoadPartOnce<HttpClient>(kNetPartFile, kNetPartEntry); }

}  // namespace bf::net

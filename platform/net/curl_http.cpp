/*
 * Performs one blocking HTTP POST with libcurl and turns the outcome into a reply or a typed
 * failure. CurlPost checks the request, prepares a handle and header list, then runs the transfer;
 * meanwhile libcurl passes received bytes to CollectBody, which gathers them through a ReplySink
 * on CurlPost's stack. The outcome is judged in a fixed order: overflow, transfer error, HTTP
 * status. Smart pointers own the handle and the list, so an early return frees them too.
 */
#include "platform/net/curl_http.h"

#include <curl/curl.h>

#include <memory>

#include "platform/base/release_with.h"

namespace bf::net {

namespace {

using CurlPtr = std::unique_ptr<CURL, bf::ReleaseWith<curl_easy_cleanup>>;
using HeaderListPtr = std::unique_ptr<curl_slist, bf::ReleaseWith<curl_slist_free_all>>;

struct ReplySink {
  std::string* body;
  bool overflowed = false;
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<ReplySink*>(user);
  const std::size_t bytes = size * count;
  // Checked before appending, so the body never grows past the limit: with 1,048,000 bytes held, a
  // chunk of 576 just fits the 1,048,576 allowed and one of 577 stops the transfer.
  if (sink->body->size() + bytes > kMaxReplyBytes) {
    sink->overflowed = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body->append(data, bytes);
  return bytes;
}

Status Fail(ErrorKind kind, std::string message) { return {kind, std::move(message)}; }

// What the caller can do about a failed transfer: most are the network's trouble and may pass.
ErrorKind TransferFailureKind(CURLcode code) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return ErrorKind::kCertificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
    case CURLE_SSL_CACERT_BADFILE:
      return ErrorKind::kLocal;
    default:
      return ErrorKind::kTransient;
  }
}

bool AddHeader(HeaderListPtr& list, const std::string& header) {
  // On failure curl_slist_append returns null and leaves the old list intact, still owned by list.
  // On success the result includes the old nodes, so list must let go of them before reset, which
  // would otherwise free nodes still in use.
  curl_slist* extended = curl_slist_append(list.get(), header.c_str());
  if (!extended) return false;
  (void)list.release();
  list.reset(extended);
  return true;
}

bool HasControlCharacters(const std::string& text) {
  // Unsigned, so that UTF-8 bytes such as 0xC3 do not turn negative and count as below 0x20.
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

Result<HttpReply> CurlPost(const HttpPost& request) {
  // Header values come from our own code, but a CR or LF would start a header of its own.
  for (const std::string* value : {&request.url, &request.contentType, &request.userAgent, &request.accept})
    if (HasControlCharacters(*value)) return Fail(ErrorKind::kLocal, "control character in request");

  // Runs once per process; a failed start is remembered and reported by each later call.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) return Fail(ErrorKind::kLocal, curl_easy_strerror(initialised));
  CurlPtr curl(curl_easy_init());
  if (!curl) return Fail(ErrorKind::kLocal, "cannot start an HTTP request");

  HeaderListPtr headers;
  // "Expect:" without a value removes the header libcurl may add to larger posts, which would make
  // it wait for a "100 Continue".
  if (!AddHeader(headers, "Content-Type: " + request.contentType) || !AddHeader(headers, "Accept: " + request.accept) ||
      !AddHeader(headers, "Expect:"))
    return Fail(ErrorKind::kLocal, "out of memory");

  std::string body;
  ReplySink sink{&body};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed: its 3xx status ends as kRefused below.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so request.body must stay unchanged until the transfer ends.
  // The explicit size lets the body hold zero bytes.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  if (request.cookies) curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");  // in-memory cookie engine
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);

  const CURLcode result = curl_easy_perform(handle);
  // Must come before the check of result: the stopped transfer also reports CURLE_WRITE_ERROR,
  // which TransferFailureKind would class as kTransient.
  if (sink.overflowed)
    return Fail(ErrorKind::kProtocol, "answer longer than " + std::to_string(kMaxReplyBytes) + " bytes");
  if (result != CURLE_OK)
    return Fail(TransferFailureKind(result),
                std::string(curl_easy_strerror(result)) + (errorBuffer[0] ? std::string(": ") + errorBuffer : ""));

  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  const char* contentType = nullptr;
  // The string belongs to the handle and is null when the server sent no such header, so it is
  // copied below while the handle lives.
  curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
  if (status < 200 || status > 299) return Fail(ErrorKind::kRefused, "HTTP status " + std::to_string(status));
  HttpReply reply;
  reply.status = status;
  reply.contentType = contentType ? contentType : "";
  reply.body = std::move(body);
  return reply;
}

}  // namespace bf::net

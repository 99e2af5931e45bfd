#pragma once
// A one-request HTTP server on 127.0.0.1 for the update check: it records the request it gets
// and answers with a fixed status and body.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace bf::testing {

class LoopbackHttpServer {
 public:
  // beforeAnswer runs on the server's thread once the request is in and before it is answered,
  // while the client waits.
  LoopbackHttpServer(int status, std::string body, std::string contentType = "text/html",
                     std::function<void()> beforeAnswer = {});
  ~LoopbackHttpServer();

  int Port() const { return m_port; }
  // The raw request (request line, headers, body) once it has been answered; empty before.
  std::string Request();

 private:
  void Serve();

  int m_listener = -1;
  int m_port = 0;
  int m_status;
  std::string m_body;
  std::string m_contentType;
  std::function<void()> m_beforeAnswer;
  std::string m_request;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_answered{false};
  std::thread m_thread;
};

// A loopback port on which nothing listens (bound, then closed).
int UnusedLoopbackPort();

}  // namespace bf::testing

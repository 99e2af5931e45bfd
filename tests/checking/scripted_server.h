#pragma once
// A one-connection mail server on loopback that answers from a script, for the faults a real
// server will not make: a cut in the middle of a reply, garbage, an account removed while the
// check talks to the server.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace bf::testing {

struct ScriptStep {
  ScriptStep(std::string expectWord, std::string replyText, bool hangUpAfter = false,
             std::function<void()> beforeReply = {})
      : expect(std::move(expectWord)), reply(std::move(replyText)), hangUp(hangUpAfter), before(std::move(beforeReply)) {}

  std::string expect;   // the command word the client must send next ("LOGIN", "USER", ...)
  std::string reply;    // sent back; "{tag}" becomes the command's tag
  bool hangUp = false;  // close the connection after the reply
  std::function<void()> before;  // runs before the reply is sent
};

class ScriptedServer {
 public:
  // Listens at once on 127.0.0.1 and an unused port; greeting is sent when the client connects.
  // A greeting that starts with "* " makes it an IMAP server, whose commands carry tags.
  ScriptedServer(std::string greeting, std::vector<ScriptStep> steps);
  ~ScriptedServer();
  std::uint16_t Port() const { return m_port; }
  // The command words received, in order.
  std::vector<std::string> Received();

 private:
  void Serve();
  int m_listener = -1;
  std::uint16_t m_port = 0;
  std::string m_greeting;
  std::vector<ScriptStep> m_steps;
  std::vector<std::string> m_received;
  std::thread m_thread;
};

}  // namespace bf::testing

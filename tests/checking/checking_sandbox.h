#pragma once
// An engine sandbox with the few extra hands the checking tests need: accounts made through
// the engine, date-times written as the engine stores them, and the queue as a list.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/engine_sandbox.h"

namespace bf::testing {

struct QueueEntry {
  std::string name;  // the key name
  std::string service;
  std::string id;
  std::int32_t position = 0;
};

class CheckingSandbox : public EngineSandbox {
 public:
  // ADDSERVER, then the given settings; protocol "NONE" makes every check fail at once with
  // "Account settings are not valid." without touching the network. useSsl: 0 plain, 1 TLS
  // from the first byte, 2 STARTTLS.
  void AddAccount(const std::string& name, const std::string& protocol = "NONE", const std::string& host = "localhost",
                  int port = 0, const std::string& user = "", const std::string& password = "", int retrieveCount = 10,
                  int useSsl = 0, const std::string& mailbox = "INBOX");
  std::string Identifier(const std::string& name) const { return Run({"GETID", name}); }

  static std::string Account(const std::string& name) { return "ServerList\\" + name; }
  std::vector<QueueEntry> Queue();
  // Date-times: days since 1899-12-30 local time.
  void WriteDateTime(const std::string& key, const std::string& name, double value);
  double ReadDateTime(const std::string& key, const std::string& name);
  static double MinutesAgo(double minutes);

  std::string DataFile() const;  // bfdatacache.dat beside the engine, or "" when missing
};

}  // namespace bf::testing

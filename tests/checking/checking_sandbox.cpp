/*
 * Makes accounts by running the engine's own commands, and reads and writes the engine's store
 * directly for queue entries and date-times. A date-time is stored as the raw bytes of a double,
 * so WriteDateTime and ReadDateTime must keep to the same layout. MinutesAgo gives times on that
 * same scale, for tests to write as marks or compare with.
 */
#include "tests/checking/checking_sandbox.h"

#include <cstring>

#include "engine/store/date_time.h"
#include "platform/os/atomic_file.h"
#include "platform/text/utf.h"
#include "tests/support/store_answers.h"

namespace bf::testing {

void CheckingSandbox::AddAccount(const std::string& name, const std::string& protocol, const std::string& host,
                                 int port, const std::string& user, const std::string& password, int retrieveCount,
                                 int useSsl, const std::string& mailbox) {
  Run({"ADDSERVER", "?" + name});
  // Arguments go by position, so unused settings are still sent as a bare "?" to keep the later
  // ones in place.
  Run({"UPDATESERVER", "?" + name, "?" + host, "?" + protocol, "?" + std::to_string(port), "?" + user,
       "?" + password, "?" + std::to_string(retrieveCount), "?", "?", "?" + std::to_string(useSsl), "?" + mailbox, "?", "?",
       "?", "?", "?Play", "?AutoRead"});
}

std::vector<QueueEntry> CheckingSandbox::Queue() {
  std::vector<QueueEntry> entries;
  // Nothing is sorted here: entries come in the order SubKeys gives them.
  for (const auto& key : bf::testing::Found(Store().SubKeys(EnginePath("Queue"), false))) {
    const std::string name = bf::text::U8(key);
    entries.push_back({name, bf::text::U8(ReadString("Queue\\" + name, "Service")),
                       bf::text::U8(ReadString("Queue\\" + name, "Id")), ReadInteger("Queue\\" + name, "QueuePosition")});
  }
  return entries;
}

void CheckingSandbox::WriteDateTime(const std::string& key, const std::string& name, double value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  ExpectStored(Store().SetValue(EnginePath(key), bf::text::U16(name), bf::store::Value::Binary(bytes)));
}

double CheckingSandbox::ReadDateTime(const std::string& key, const std::string& name) {
  const auto value = bf::testing::Found(Store().GetValue(EnginePath(key), bf::text::U16(name), false));
  double result = 0;
  // A missing value, or one of another size, leaves the result at 0.
  if (value && value->data.size() == sizeof result) std::memcpy(&result, value->data.data(), sizeof result);
  return result;
}

// A day has 1440 minutes, so 6 minutes are about 0.0042.
double CheckingSandbox::MinutesAgo(double minutes) { return ostrel::store::Now() - minutes / 1440.0; }

std::string CheckingSandbox::DataFile() const {
  std::string bytes;
  return bf::os::ReadWholeFile(EngineDir() + "bfdatacache.dat", bytes) ? bytes : std::string();
}

}  // namespace bf::testing

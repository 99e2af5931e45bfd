#pragma once
// Settings of the installation, kept outside the store they protect: the file ostrel.conf beside
// the engine program ("Name = value" lines, "#" comments). Missing file or names give defaults.
#include <cstdint>
#include <string>

namespace ostrel::store {

struct InstallationSettings {
  std::uint32_t engineKey = 0x3D96C0A7;                          // EngineKey
  std::string hashingKey = "_OurLanternPebbleMarshOrchidFox";  // HashingKey
  std::string updateServer;                                      // UpdateServer (base URL)
};

// Read once per run, on first use.
const InstallationSettings& Installation();
// The folder holding the engine program (with a trailing "/"), from /proc/self/exe; empty when
// that cannot be read. The data files named below it are then found in the current folder, so
// nothing that is run or loaded as code may be looked up below an empty one.
const std::string& EngineFolder();

}  // namespace ostrel::store

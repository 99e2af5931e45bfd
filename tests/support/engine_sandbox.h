#pragma once
// A private copy of the built engine folder and a private per-user store, for tests that run the
// real ostrel binary as a process.
//
//   EngineSandbox box;                       // fresh folder under $TMPDIR
//   auto reply = box.Run({"READREG", "?X"}); // runs box.EngineDir()/ostrel, returns stdout bytes
//
// The engine copy lives in Root()/gadget/Client/ (so "../Themes/" is Root()/gadget/Themes/), the
// store in Root()/config/brindlefold/registry.sqlite3 (XDG_CONFIG_HOME=Root()/config). The folder
// is removed when the sandbox ends unless BF_KEEP_SANDBOX is set.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/registry.h"

namespace bf::testing {

// A test's own write into a store must reach it; a failure says why.
void ExpectStored(const bf::Status& written);

struct EngineResult {
  std::string output;  // standard output bytes
  std::string errors;  // standard error bytes
  int exitCode = -1;
  long peakMemoryKb = 0;  // the engine's largest resident size
};

class EngineSandbox {
 public:
  EngineSandbox();
  ~EngineSandbox();

  const std::string& Root() const { return m_root; }
  const std::string& EngineDir() const { return m_engineDir; }  // with trailing "/"
  std::string ConfigHome() const { return m_root + "/config"; }
  std::string StorePath() const { return ConfigHome() + "/brindlefold/registry.sqlite3"; }

  // Runs the engine with these arguments (the command word first) and returns what it printed.
  // Extra environment entries override the sandbox's own; timeoutSeconds kills a hung engine.
  EngineResult RunFull(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env = {},
                       int timeoutSeconds = 60) const;
  std::string Run(const std::vector<std::string>& arguments) const { return RunFull(arguments).output; }

  // The sandbox's store, opened in this process (the engine's own key lives below
  // {"Software","Brindlefold","Ostrel"}).
  bf::store::Registry& Store();
  // Reads and writes values the way the engine does (scrambled strings), for checking and preparing
  // state: key is a path below the engine root such as "ServerList\\acc".
  std::u16string ReadString(const std::string& key, const std::string& name);
  std::int32_t ReadInteger(const std::string& key, const std::string& name);
  bool ValueExists(const std::string& key, const std::string& name);
  void WriteString(const std::string& key, const std::string& name, const std::u16string& text);
  void WriteInteger(const std::string& key, const std::string& name, std::int32_t number);

 private:
  std::string m_root;
  std::string m_engineDir;
  std::unique_ptr<bf::store::Registry> m_store;
};

// The store path of a key below the engine's root, written "ServerList\\acc" ("" is the root).
bf::store::KeyPath EnginePath(const std::string& key);

// Folder of the built engine (its program, loadable parts and data files).
std::string BuiltEngineDir();
// Folder of the repository's sources.
std::string SourceDir();

}  // namespace bf::testing

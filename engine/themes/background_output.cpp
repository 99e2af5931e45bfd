#include "engine/themes/background_output.h"

#include "platform/os/resolved_path.h"
#include "platform/text/utf.h"

namespace ostrel::themes {

namespace {

bf::Status Refused(std::string_view operand, const std::string& why) {
  return bf::Status(bf::ErrorKind::kLocal, "the output \"" + std::string(operand) + "\" " + why);
}

// On a file system that ignores letter case, "CLIENT" is the engine's folder too.
bool IsWithinIgnoringCase(const std::string& path, const std::string& folder) {
  return bf::os::IsWithinFolder(bf::text::AsciiLower(path), bf::text::AsciiLower(folder));
}

}  // namespace

bf::Result<std::string> BackgroundOutputPath(const std::string& engineFolder, std::string_view operand) {
  if (engineFolder.empty()) return bf::Status(bf::ErrorKind::kLocal, "the engine's own folder is not known");
  if (operand.empty()) return bf::Status(bf::ErrorKind::kLocal, "no output file was given");
  if (operand.front() == '/') return Refused(operand, "is absolute; it must lie in the folder above the engine");
  const std::string_view name = operand.substr(operand.find_last_of('/') + 1);
  if (!bf::text::EndsWithIgnoringAsciiCase(name, ".png")) return Refused(operand, "does not name a .png file");

  const bf::Result<std::string> engine = bf::os::ResolvedPath(engineFolder);
  const bf::Result<std::string> above = bf::os::ResolvedPath(engineFolder + "..");
  if (!engine || !above) return engine ? above.status() : engine.status();
  const std::string joined = *above + "/" + std::string(operand);
  const bf::Result<std::string> folder = bf::os::ResolvedPath(joined.substr(0, joined.size() - name.size()));
  if (!folder) return Refused(operand, "lies in no folder there: " + folder.message());
  if (!bf::os::IsWithinFolder(*folder, *above)) return Refused(operand, "leads out of the folder above the engine, " + *above);
  const bool engineFolderPicture = bf::text::EqualsIgnoringAsciiCase(*folder, *engine) && name == kEngineFolderPicture;
  if (IsWithinIgnoringCase(*folder, *engine) && !engineFolderPicture)
    return Refused(operand, "lies in the engine's own folder, " + *engine);
  const std::string target = (folder->ends_with('/') ? *folder : *folder + "/") + std::string(name);
  if (bf::os::IsSymbolicLink(target)) return Refused(operand, "is a symbolic link");
  return target;
}

}  // namespace ostrel::themes

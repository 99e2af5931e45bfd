#pragma once
// Whole-file writes: the bytes go to a temporary file beside the target, are flushed to disk and
// renamed over the target, so a reader never sees half a file.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace bf::os {

// A failure leaves any old file in place and says which step met which system error.
Status WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);
// The whole file into bytes; a failure says why it cannot be read.
Status ReadWholeFile(const std::string& path, std::string& bytes);

// A whole-file write in two steps, for several files that must change together: Stage() writes
// the bytes to a temporary file beside the target and flushes them to disk, where a full disk or
// an I/O error shows; Commit() only renames it over the target. So when every file of a change
// is staged first, a failure leaves all targets as they were. A staged file that is never
// committed is removed when its owner goes.
class StagedFile {
 public:
  static Result<StagedFile> Stage(const std::string& path, std::string_view bytes, unsigned mode = 0644);
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  Status Commit();

 private:
  StagedFile(std::string path, std::string temporary);
  void Discard();

  std::string m_path;
  std::string m_temporary;  // empty once committed, discarded or moved from
};

}  // namespace bf::os

#pragma once
// Whether what the author typed survives a save: the theme file writer writes it and the
// engine's own reader reads it back, exactly as the next open and the gadget would. The two
// programs decide, not a list of rules kept beside them: a value holding a tag ("<b>x</b>"), a
// line break, a TAB or a character the file's code page lacks comes back changed, or not at all,
// or as a key of its own.
#include <QString>

#include <vector>

#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

// What the next open would read from a file written from pairs (in their order).
bf::Result<std::vector<TThemeVariable>> ReadBackAfterWriting(const std::vector<TThemeVariable>& pairs,
                                                             const ThemeReader& reader);

// Fine when key = value, written alone, reads back as itself; kRefused with the reason for the
// author otherwise; kLocal when the reader could not be asked.
bf::Status CheckStorable(const QString& key, const QString& value, const ThemeReader& reader);

// The indices of the pairs that would not read back unchanged after a save (their key or value
// lost or changed), in their order.
bf::Result<std::vector<int>> PairsNotReadBack(const std::vector<TThemeVariable>& pairs, const ThemeReader& reader);

}  // namespace kestrine::document

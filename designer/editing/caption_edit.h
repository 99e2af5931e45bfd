#pragma once
// A text pattern and its limit as the caption editor shows them and hands them back.
#include <QString>

namespace kestrine::texts {

// What the limit counts: characters of the expanded text, or its drawn width in pixels.
enum class LimitKind { Characters, Pixels };

struct CaptionEdit {
  QString pattern;
  QString limit;  // as typed; empty for no limit
  LimitKind kind = LimitKind::Characters;
};

}  // namespace kestrine::texts

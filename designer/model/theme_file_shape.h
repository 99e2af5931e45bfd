#pragma once
// What the bytes of a theme file show before the engine reads them: text the engine's
// single-byte reading cannot see into, and a file that stops in the middle. The engine reads
// both without complaint, so an open would show the defaults, or a part of the theme, under the
// file's name, and the next save would make that the file.
#include <QByteArray>

namespace kestrine::document {

// UTF-16 text: a byte-order mark at the start, or, without one, a first character that is one
// ASCII byte beside a NUL byte. Other bytes with NULs in them (a picture) are no text at all.
// The first kUtf16SignSize bytes decide.
inline constexpr qsizetype kUtf16SignSize = 2;
bool IsUtf16Text(const QByteArray& bytes);

// The file ends inside an element: its last character that is not white space is not ">" (a
// tag or a value cut off), or it opens more <general> or <additional> elements than it closes.
bool EndsInsideAnElement(const QByteArray& bytes);

}  // namespace kestrine::document

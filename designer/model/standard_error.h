#pragma once
// The one place where the designer speaks on standard error: every line is "kestrine: TEXT", as
// a terminal, a build script or a log shows it among other programs' lines.
#include <QString>

#include <string>

#include "platform/base/status.h"

namespace kestrine::document {

// Writes "kestrine: line" and a line break, at once (the program may end straight after).
void SayOnStandardError(const QString& line);

// A failure's reason as the designer shows it.
inline QString ReasonOf(const bf::Status& failure) { return QString::fromStdString(failure.message()); }

// A failure of the designer's own: our side (kLocal) unless a kind is given.
inline bf::Status Failure(const QString& reason, bf::ErrorKind kind = bf::ErrorKind::kLocal) {
  return bf::Status(kind, reason.toStdString());
}

}  // namespace kestrine::document

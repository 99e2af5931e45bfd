/*
 * Writes one prefixed line in the local 8-bit encoding and flushes it immediately.
 */
#include "designer/model/standard_error.h"

#include <cstdio>

namespace kestrine::document {

void SayOnStandardError(const QString& line) {
  std::fprintf(stderr, "kestrine: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace kestrine::document

#pragma once
// The mail layer reports with the platform's outcome values.
#include "platform/base/status.h"

namespace bf::mail {

using bf::ErrorKind;
using bf::Result;
using bf::Status;

}  // namespace bf::mail

#pragma once
// Operands that carry a password. Callers pass the password on the command line, and any local
// user can read a process's arguments (/proc/<pid>/cmdline), so the engine overwrites these
// operands in its own argument memory before it does anything else. The window between the
// start of the process and that overwrite remains; a system mounting /proc with hidepid=2
// closes it.
namespace ostrel::frame {

// Blanks the password operands of the command in argv (after the caller has copied argv).
void HideSecretOperands(int argc, char** argv);

}  // namespace ostrel::frame

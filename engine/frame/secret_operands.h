#pragma once
// Operands that carry a password. Callers pass the password on the command line, and any local
// user can read a process's arguments (/proc/<pid>/cmdline, which shows the argument memory the
// kernel filled at exec), so the engine takes these operands out of that memory as the first
// thing its own code does: from the program's .preinit_array, which the dynamic loader runs once
// it has mapped and relocated the program and its few libraries, before any library's
// initializer, any static constructor or main. The moment between the exec and that entry
// remains; a system mounting /proc with hidepid=2 closes it.
namespace ostrel::frame {

// Moves each password operand of the command in argv into private memory and points argv at
// the copy; the bytes others can read are blanked. Allocates nothing through the C library
// and touches no C++ runtime state, as neither has been initialised yet when it runs.
void TakeSecretOperands(int argc, char** argv);

// Wipes and releases the private copies once the caller has copied argv; argv's secret
// operands read as empty afterwards.
void ReleaseSecretOperands(int argc, char** argv);

}  // namespace ostrel::frame

// Stand-in for the package's setup program. Placed at a Windows path, it is
// started by CreateProcessW like the real one; each start is recorded with
// its command line and the arguments the program reads from it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace standins::setup {

struct SetupRun {
  std::u16string commandLine;
  std::vector<std::u16string> arguments;  // argv, the program's own path first
};

// Creates the program file at `windowsPath` (folders included) and scripts it
// to run for `runMilliseconds` on the winsys clock. Forgets earlier runs.
bool Install(const std::u16string& windowsPath, DWORD runMilliseconds = 0);
// The starts since Install, in order.
std::vector<SetupRun> Runs();
// A command line split as the program's C runtime splits it: blanks separate
// arguments outside quotes; 2n backslashes before '"' give n and toggle
// quoting, 2n+1 give n and a literal '"'; other backslashes are literal; the
// first argument (the program) ends at its closing quote or first blank.
std::vector<std::u16string> SplitCommandLine(const std::u16string& line);

}  // namespace standins::setup

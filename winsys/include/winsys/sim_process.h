// The process service's part of the control API of the simulated Windows: program stand-ins
// (winsys/src/process).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// A process that CreateProcessW started: what it was given.
struct ProcessRecord {
  std::u16string program;           // the program file that was found (full Windows path)
  std::u16string applicationName;   // lpApplicationName as given ("" for NULL)
  std::u16string commandLine;       // lpCommandLine as given ("" for NULL)
  DWORD creationFlags = 0;
  std::u16string currentDirectory;  // lpCurrentDirectory ("" for NULL)
  DWORD processId = 0;
};
// What a program does when started: it runs for `runMilliseconds` on the
// winsys clock (INFINITE: until TerminateProcess), then ends with `exitCode`.
// `onStart` runs inside CreateProcessW, on the caller's thread.
struct ProgramScript {
  DWORD runMilliseconds = 0;
  DWORD exitCode = 0;
  std::function<void(const ProcessRecord&)> onStart;
};
// Scripts a program, named by full Windows path or by file name alone
// (case-insensitive; a full path wins). Unscripted programs end at once with 0.
WINSYS_API void SetProgram(const std::u16string& pathOrName, const ProgramScript& script);
// Every process started since the last Reset, in order.
WINSYS_API std::vector<ProcessRecord> StartedProcesses();

}  // namespace winsys::sim

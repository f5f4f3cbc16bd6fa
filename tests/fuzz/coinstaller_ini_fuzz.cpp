// Fuzz target: the co-installer's INI files from the driver's installation
// media: the window list "tolvinst.ini" beside the setup program that
// LaunchSetupW reads before it starts the program (no window of the world
// has a title, so no listed window keeps it waiting), and the "Installer"
// path the setup program is found by, resolved against the media's folder.
// Input: the file's bytes, read as both.
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>

#include "coinstaller/coinstaller.h"
#include "common/sim_file.h"

extern "C" void WINAPI LaunchSetupW(HWND, HINSTANCE, LPWSTR commandLine, int);

namespace {

const WCHAR kFolder[] = TEXT("C:\\Media\\Drivers");
const WCHAR kList[] = TEXT("C:\\Media\\Drivers\\tolvinst.ini");

bool Prepare() {
  winsys::sim::Reset();
  return CreateDirectoryW(TEXT("C:\\Media"), nullptr) && CreateDirectoryW(kFolder, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = Prepare();
  if (!prepared) __builtin_trap();
  if (size > 65536) return 0;
  if (!sim_file::Write(kList, data, size)) __builtin_trap();
  WCHAR line[] = TEXT("\"C:\\Media\\Drivers\\setup.exe\" /coinst /prn\"Office\"");
  LaunchSetupW(nullptr, nullptr, line, 0);
  tolvci::WString setup;
  if (tolvci::ci_GetSetupPath(kList, kFolder, setup) && (setup.empty() || setup.size() > tolvci::kMaxPathChars))
    __builtin_trap();
  return 0;
}

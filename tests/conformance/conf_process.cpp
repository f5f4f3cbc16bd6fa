// Processes: what CreateProcessW refuses, the startup information of the
// running program, and the current-process pseudo-handle.
#include <string>

#include "check.h"

namespace conf_process {

namespace {
typedef std::basic_string<WCHAR> wstr;
}  // namespace

CONF_TEST(Process, MissingProgramsAreRefused) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  wstr program = wstr(conf_Folder()) + TEXT("no such program.exe");
  SetLastError(0);
  CHECK(!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);

  wstr line = TEXT("\"") + program + TEXT("\" /arg");
  SetLastError(0);
  CHECK(!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);

  wstr inMissingFolder = wstr(conf_Folder()) + TEXT("no folder\\setup.exe");
  SetLastError(0);
  CHECK(!CreateProcessW(inMissingFolder.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info));
  CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);
}

CONF_TEST(Process, StartupInfoAndCurrentProcess) {
  STARTUPINFOW startup;
  memset(&startup, 0xCC, sizeof(startup));
  GetStartupInfoW(&startup);
  CHECK_EQ(startup.cb, static_cast<DWORD>(sizeof(STARTUPINFOW)));
  CHECK(startup.lpReserved2 == nullptr || startup.cbReserved2 != 0);

  DWORD code = 0;
  CHECK(GetExitCodeProcess(GetCurrentProcess(), &code));
  CHECK_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  CHECK_EQ(WaitForSingleObject(GetCurrentProcess(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CHECK_EQ(GetProcessId(GetCurrentProcess()), GetCurrentProcessId());
}

}  // namespace conf_process

// Process stand-ins: scripted run times on the winsys clock, process handles
// in waits, exit codes, termination, and how a command line finds its program.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsys/sim.h>

#include <string>

namespace {

void Touch(const std::u16string& path) {
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

PROCESS_INFORMATION Start(const WCHAR* application, std::u16string line) {
  STARTUPINFOW startup;
  GetStartupInfoW(&startup);
  PROCESS_INFORMATION info = {};
  EXPECT_TRUE(CreateProcessW(application, line.empty() ? nullptr : &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &info));
  return info;
}

TEST(Process, RunsForItsScriptedTimeOnTheVirtualClock) {
  winsys::sim::SetVirtualClock(SYSTEMTIME{2026, 1, 0, 5, 8, 0, 0, 0});
  Touch(u"C:\\Tools\\long.exe");
  winsys::sim::ProgramScript script;
  script.runMilliseconds = 60000;
  script.exitCode = 3;
  winsys::sim::SetProgram(u"long.exe", script);
  PROCESS_INFORMATION info = Start(TEXT("C:\\Tools\\long.exe"), u"");
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  DWORD t0 = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
  // An event that never comes and the process: the process answers, at its time.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[2] = {event, info.hProcess};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  EXPECT_EQ(GetTickCount() - t0, 60000u);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 3u);
  EXPECT_FALSE(TerminateProcess(info.hProcess, 9));
  CloseHandle(event);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST(Process, RealClockWaitAndTermination) {
  Touch(u"C:\\Tools\\short.exe");
  Touch(u"C:\\Tools\\forever.exe");
  winsys::sim::ProgramScript script;
  script.runMilliseconds = 30;
  winsys::sim::SetProgram(u"C:\\TOOLS\\SHORT.EXE", script);
  script.runMilliseconds = INFINITE;
  winsys::sim::SetProgram(u"forever.exe", script);
  PROCESS_INFORMATION shortOne = Start(TEXT("C:\\Tools\\short.exe"), u"");
  EXPECT_EQ(WaitForSingleObject(shortOne.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  PROCESS_INFORMATION forever = Start(nullptr, u"C:\\Tools\\forever.exe -x");
  EXPECT_EQ(WaitForSingleObject(forever.hProcess, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcess(forever.hProcess, 7));
  EXPECT_EQ(WaitForSingleObject(forever.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(forever.hProcess, &code));
  EXPECT_EQ(code, 7u);
  for (HANDLE h : {shortOne.hProcess, shortOne.hThread, forever.hProcess, forever.hThread}) CloseHandle(h);
}

// Which program a command line starts: quoted paths whole, unquoted ones
// piece by piece at each blank, bare names from the system folders, ".exe"
// added where no extension is given.
TEST(Process, CommandLineFindsItsProgram) {
  Touch(u"C:\\Program Files\\Tolv\\setup.exe");
  Touch(u"C:\\Program.exe");
  Touch(u"C:\\Windows\\System32\\rundll32.exe");
  struct Case {
    const char16_t* line;
    const char16_t* program;  // nullptr: ERROR_FILE_NOT_FOUND
  };
  const Case cases[] = {
      {u"\"C:\\Program Files\\Tolv\\setup.exe\" /coinst", u"C:\\Program Files\\Tolv\\setup.exe"},
      {u"C:\\Program Files\\Tolv\\setup.exe /coinst", u"C:\\Program.exe"},
      {u"rundll32.exe tolvci.dll,LaunchSetup x", u"C:\\Windows\\System32\\rundll32.exe"},
      {u"RUNDLL32 tolvci.dll", u"C:\\Windows\\System32\\RUNDLL32.exe"},
      {u"\"C:\\Program Files\\Tolv\\missing.exe\"", nullptr},
      {u"   ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
    std::u16string line = c.line;
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    PROCESS_INFORMATION info = {};
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup,
                             &info);
    if (!c.program) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
      continue;
    }
    ASSERT_TRUE(ok);
    auto started = winsys::sim::StartedProcesses();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().program, c.program);
    EXPECT_EQ(started.back().commandLine, c.line);
    EXPECT_EQ(started.back().creationFlags, static_cast<DWORD>(CREATE_NEW_CONSOLE));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  // The application name is taken as it is: quotes are no part of a path.
  std::u16string line = u"\"C:\\Program Files\\Tolv\\setup.exe\" /x";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  EXPECT_FALSE(CreateProcessW(TEXT("\"C:\\Program Files\\Tolv\\setup.exe\""), &line[0], nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &startup, &info));
}

}  // namespace

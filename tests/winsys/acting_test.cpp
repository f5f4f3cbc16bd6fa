// The acting process: one test process plays the application (the user's
// session) or the spooler service (LocalSystem, session 0), and names,
// HKCU, the user name and the program path follow.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include <winsys/sim.h>

namespace {

namespace sim = winsys::sim;

std::u16string UserName() {
  WCHAR name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  return GetUserNameW(name, &size) ? std::u16string(name) : u"<failed>";
}

std::u16string ProgramPath() {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::u16string(path, n);
}

bool KeyExists(HKEY root, const WCHAR* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST(Acting, IdentityAndHkcuFollowTheSide) {
  sim::SetExecutablePath(TEXT("C:\\Program Files\\App\\app.exe"));
  EXPECT_EQ(sim::CurrentActingProcess(), sim::ActingProcess::Application);
  EXPECT_EQ(UserName(), u"TestUser");
  EXPECT_EQ(ProgramPath(), u"C:\\Program Files\\App\\app.exe");

  sim::SetActingProcess(sim::ActingProcess::Spooler);
  EXPECT_EQ(UserName(), u"SYSTEM");
  EXPECT_EQ(ProgramPath(), u"C:\\Windows\\System32\\spoolsv.exe");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Spooled"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(KeyExists(HKEY_USERS, TEXT(".DEFAULT\\Software\\Spooled")));

  sim::SetActingProcess(sim::ActingProcess::Application);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, TEXT("Software\\Spooled")));
  EXPECT_EQ(UserName(), u"TestUser");
  sim::SetActingProcess(sim::ActingProcess::Spooler);
  sim::Reset();  // the application again
  EXPECT_EQ(sim::CurrentActingProcess(), sim::ActingProcess::Application);
}

TEST(Acting, NamedObjectsLiveInTheSidesSession) {
  // The application's plain names are its session's; "Global\" is session 0.
  HANDLE local = CreateEventW(nullptr, TRUE, FALSE, TEXT("TolvActingEvent"));
  SetLastError(0);
  HANDLE global = CreateEventW(nullptr, TRUE, FALSE, TEXT("Global\\TolvActingEvent"));
  EXPECT_EQ(GetLastError(), 0u);  // a different object
  {
    // The spooler's plain names are session 0's: the global one.
    sim::ActingScope spooler(sim::ActingProcess::Spooler);
    SetLastError(0);
    HANDLE same = CreateEventW(nullptr, TRUE, FALSE, TEXT("TolvActingEvent"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    SetEvent(same);
    CloseHandle(same);
  }
  EXPECT_EQ(WaitForSingleObject(global, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(local, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(local);
  CloseHandle(global);
}

DWORD WINAPI ReportSide(LPVOID out) {
  *static_cast<sim::ActingProcess*>(out) = sim::CurrentActingProcess();
  return 0;
}

TEST(Acting, ThreadsStartedInAScopeActAsTheirCreator) {
  sim::ActingProcess seen = sim::ActingProcess::Application;
  {
    sim::ActingScope spooler(sim::ActingProcess::Spooler);
    HANDLE t = CreateThread(nullptr, 0, ReportSide, &seen, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    {
      sim::ActingScope inner(sim::ActingProcess::Application);  // scopes nest
      EXPECT_EQ(sim::CurrentActingProcess(), sim::ActingProcess::Application);
    }
    EXPECT_EQ(sim::CurrentActingProcess(), sim::ActingProcess::Spooler);
  }
  EXPECT_EQ(seen, sim::ActingProcess::Spooler);
  EXPECT_EQ(sim::CurrentActingProcess(), sim::ActingProcess::Application);
  // A scope wins over the process-wide side either way.
  sim::SetActingProcess(sim::ActingProcess::Spooler);
  {
    sim::ActingScope application(sim::ActingProcess::Application);
    EXPECT_EQ(UserName(), u"TestUser");
  }
  EXPECT_EQ(UserName(), u"SYSTEM");
}

}  // namespace

#include "core/system_info.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <string>

#include "core/module_state.h"
#include "module_fixture.h"

namespace {

using WString = std::basic_string<WCHAR>;
namespace sim = winsys::sim;

class SystemInfo : public testing::Test {
 protected:
  void SetUp() override {
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    sys_ForgetCaches();
  }
  void TearDown() override {
    sys_ForgetCaches();
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
  }
  static void SetOs(DWORD platform, DWORD major, DWORD minor) {
    sim::OsVersion v;
    v.platform = platform;
    v.major = major;
    v.minor = minor;
    sim::SetOsVersion(v);
  }
};

TEST_F(SystemInfo, OsKindsAndIcmVersion) {
  struct Case {
    DWORD platform, major, minor, kind;
    int icm;
  } cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x101, 0}, {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x102, 1},
      {VER_PLATFORM_WIN32_WINDOWS, 3, 95, 0x100, 0}, {VER_PLATFORM_WIN32_NT, 4, 0, 0x201, 0},
      {VER_PLATFORM_WIN32_NT, 3, 51, 0x200, 0},      {VER_PLATFORM_WIN32_NT, 5, 1, 0x202, 1},
      {VER_PLATFORM_WIN32_NT, 10, 0, 0x202, 1},      {VER_PLATFORM_WIN32s, 3, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SetOs(c.platform, c.major, c.minor);
    DWORD kind = 0xDEAD, icm = 0;
    EXPECT_EQ(1, sys_GetOsKind(&kind));
    EXPECT_EQ(c.kind, kind) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(c.icm, sys_GetIcmVersion(&icm));
    if (c.icm == 1) {
      EXPECT_EQ(0x200u, icm);
    }
  }
  sim::FailCall("GetVersionExW", ERROR_INVALID_PARAMETER, winsys::sim::kAlways);
  DWORD kind = 0;
  EXPECT_EQ(-1, sys_GetOsKind(&kind));
  EXPECT_EQ(-1, sys_GetIcmVersion(&kind));
}

TEST_F(SystemInfo, VersionTestsAreCachedOnce) {
  SetOs(VER_PLATFORM_WIN32_NT, 6, 1);
  EXPECT_EQ(1, sys_IsOsAtLeast(6, 1));
  EXPECT_EQ(0, sys_IsOsAtLeast(6, 2));
  EXPECT_EQ(1, sys_IsOsAtLeast(5, 2));  // an older major passes whatever the minor
  EXPECT_EQ(1, sys_IsOsAtLeast51());
  EXPECT_EQ(1, sys_IsOsAtLeast60());
  EXPECT_EQ(0, sys_IsOsAtLeast62());
  SetOs(VER_PLATFORM_WIN32_NT, 5, 0);
  EXPECT_EQ(1, sys_IsOsAtLeast51());  // computed once per process
  EXPECT_EQ(0, sys_IsOsAtLeast62());
  EXPECT_EQ(0, sys_IsOsAtLeast(5, 1));
}

TEST_F(SystemInfo, IeProtectedMode) {
  sim::SetIeProtectedMode(S_OK, TRUE);
  EXPECT_EQ(1, sys_IsIeProtectedMode());
  sim::SetIeProtectedMode(E_FAIL, TRUE);
  EXPECT_EQ(0, sys_IsIeProtectedMode());
  sim::SetIeProtectedMode(S_OK, TRUE);
  sim::SetSystemModuleAbsent(TEXT("ieframe.dll"), true);
  EXPECT_EQ(0, sys_IsIeProtectedMode());
  sim::SetSystemModuleAbsent(TEXT("ieframe.dll"), false);
  sys_ForgetCaches();
  SetOs(VER_PLATFORM_WIN32_NT, 5, 1);
  EXPECT_EQ(0, sys_IsIeProtectedMode());
}

TEST_F(SystemInfo, AdministratorCheck) {
  struct Case {
    sim::Admin admin;
    int expected;
  } cases[] = {{sim::Admin::No, 0}, {sim::Admin::Yes, 1}, {sim::Admin::DenyOnly, 1}};
  for (const Case& c : cases) {
    sim::SetAdministrator(c.admin);
    EXPECT_EQ(c.expected, sys_IsUserAdmin());
  }
  sim::SetAdministrator(sim::Admin::Yes);
  sim::FailCall("OpenProcessToken", ERROR_ACCESS_DENIED, winsys::sim::kAlways);
  EXPECT_EQ(0, sys_IsUserAdmin());
  EXPECT_EQ(0u, sim::LiveGlobalBlocks());
}

class UserName : public SystemInfo {
 protected:
  static void SetDefaultUserName(const WString& name, DWORD type = REG_SZ, bool terminated = true) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                             TEXT("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon"), 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const DWORD bytes = static_cast<DWORD>((name.size() + (terminated ? 1 : 0)) * sizeof(WCHAR));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("DefaultUserName"), 0, type,
                                            reinterpret_cast<const BYTE*>(name.c_str()), bytes));
    RegCloseKey(key);
  }
  static WString Get(DWORD capacity = 64) {
    WCHAR buffer[64];
    for (WCHAR& c : buffer) c = 'z';
    sys_GetUserName(buffer, capacity);
    return WString(buffer);
  }
};

TEST_F(UserName, LoggedOnUser) {
  sim::SetLoggedOnUser(TEXT("Alice"));
  EXPECT_EQ(WString(TEXT("Alice")), Get());
  sim::SetLoggedOnUser(TEXT("  Bob"));
  EXPECT_EQ(WString(TEXT("  Bob")), Get());  // leading blanks kept
  sim::SetLoggedOnUser(TEXT(" \u0081 "));
  EXPECT_EQ(WString(TEXT("UnknownUser")), Get());
}

TEST_F(UserName, SystemAccountFallsBackToDefaultLogon) {
  sim::SetLoggedOnUser(TEXT("SYSTEM"));
  EXPECT_EQ(WString(TEXT("UnknownUser")), Get());  // no default logon name
  SetDefaultUserName(TEXT("Carol"));
  EXPECT_EQ(WString(TEXT("Carol")), Get());
  sim::SetLoggedOnUser(TEXT("Dave"));
  sim::FailCall("GetUserNameW", ERROR_ACCESS_DENIED, winsys::sim::kAlways);
  EXPECT_EQ(WString(TEXT("Carol")), Get());
}

TEST_F(UserName, DefaultLogonNameIsBoundedAndTerminated) {
  sim::SetLoggedOnUser(TEXT("System"));
  SetDefaultUserName(TEXT("Eve"), REG_SZ, false);  // stored without a terminator
  EXPECT_EQ(WString(TEXT("Eve")), Get());
  SetDefaultUserName(TEXT("A-rather-long-name"));
  EXPECT_EQ(WString(TEXT("UnknownUser")).substr(0, 7), Get(8));  // too long for 8: fallback, cut
  SetDefaultUserName(TEXT("   "));
  EXPECT_EQ(WString(TEXT("UnknownUser")), Get());
  SetDefaultUserName(TEXT("Frank"), REG_DWORD);
  EXPECT_EQ(WString(TEXT("UnknownUser")), Get());
}

TEST_F(SystemInfo, LocalePaperRegion) {
  struct Case {
    const char16_t* country;
    int region;
  } cases[] = {{u"1", 1}, {u"2", 1}, {u"52", 1}, {u"505", 1}, {u"599", 1}, {u"49", 2}, {u"3", 2}, {u"600", 2}};
  for (const Case& c : cases) {
    sys_ForgetCaches();
    sim::SetLocaleValue(LOCALE_ICOUNTRY, c.country);
    EXPECT_EQ(c.region, sys_GetLocalePaperRegion(1));
    EXPECT_EQ(2, sys_GetLocalePaperRegion(0));
  }
  sim::SetLocaleValue(LOCALE_ICOUNTRY, u"49");
  EXPECT_EQ(2, sys_GetLocalePaperRegion(1));  // cached from the last case
  sys_ForgetCaches();
  sim::FailCall("GetLocaleInfoW", ERROR_INVALID_PARAMETER, winsys::sim::kAlways);
  EXPECT_EQ(2, sys_GetLocalePaperRegion(1));
  sys_SetLocalePaperRegion(1);  // the user interface's answer
  EXPECT_EQ(1, sys_GetLocalePaperRegion(1));
}


class MessageBoxTest : public DriverModuleTest {
 protected:
  // The style MessageBoxW receives for a box asked with MB_OK | MB_ICONWARNING.
  static UINT StyleShown() {
    sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(IDOK, mod_MessageBox(nullptr, TEXT("text"), TEXT("caption"), MB_OK | MB_ICONWARNING));
    const auto log = sim::MessageBoxLog();
    return log.empty() ? 0xFFFFFFFF : log.back().flags;
  }
};

TEST_F(MessageBoxTest, LeftToRightLanguageKeepsTheStyle) {
  PlaceResourceFile(false);
  EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), StyleShown());
}

TEST_F(MessageBoxTest, RightToLeftLanguageReadsRightToLeft) {
  PlaceResourceFile(true);
  EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT), StyleShown());
  EXPECT_EQ(0x180000u, UINT(MB_RTLREADING | MB_RIGHT));
}

}  // namespace

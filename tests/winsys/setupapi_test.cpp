// SetupAPI as a co-installer meets it: the selected driver and its details
// (with a hardware id list that does not fit), install parameters, and the
// wait for pending installations on the virtual clock.
#include <gtest/gtest.h>

#include <cfgmgr32.h>
#include <setupapi.h>
#include <windows.h>
#include <winsys/sim.h>

namespace {

TEST(SetupApi, SelectedDriverAndDetails) {
  HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  SP_DRVINFO_DATA_W driver = {};
  driver.cbSize = sizeof(driver);
  EXPECT_FALSE(SetupDiGetSelectedDriverW(set, nullptr, &driver));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DRIVER_SELECTED));

  winsys::sim::SelectedDriver selected;
  selected.infFileName = u"C:\\Windows\\INF\\oem7.inf";
  selected.description = u"Tolv VMZ220B";
  selected.hardwareIds = {u"TOLVVMZ220B", u"TOLVCOMPAT"};
  ASSERT_TRUE(winsys::sim::SelectDriver(set, selected));
  ASSERT_TRUE(SetupDiGetSelectedDriverW(set, nullptr, &driver));
  EXPECT_EQ(std::u16string(driver.Description), u"Tolv VMZ220B");
  driver.cbSize = 12;
  EXPECT_FALSE(SetupDiGetSelectedDriverW(set, nullptr, &driver));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  driver.cbSize = sizeof(driver);

  // The fixed part is filled even though the id list does not fit.
  SP_DRVINFO_DETAIL_DATA_W detail = {};
  detail.cbSize = sizeof(detail);
  DWORD required = 0;
  EXPECT_FALSE(SetupDiGetDriverInfoDetailW(set, nullptr, &driver, &detail, sizeof(detail), &required));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(detail.InfFileName), u"C:\\Windows\\INF\\oem7.inf");
  EXPECT_EQ(required, offsetof(SP_DRVINFO_DETAIL_DATA_W, HardwareID) + (12 + 11 + 1) * sizeof(WCHAR));
  std::vector<BYTE> big(required);
  auto* full = reinterpret_cast<SP_DRVINFO_DETAIL_DATA_W*>(big.data());
  full->cbSize = sizeof(SP_DRVINFO_DETAIL_DATA_W);
  ASSERT_TRUE(SetupDiGetDriverInfoDetailW(set, nullptr, &driver, full, required, nullptr));
  EXPECT_EQ(std::u16string(full->HardwareID), u"TOLVVMZ220B");
  EXPECT_EQ(std::u16string(full->HardwareID + full->CompatIDsOffset), u"TOLVCOMPAT");
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_FALSE(SetupDiGetSelectedDriverW(set, nullptr, &driver));
}

TEST(SetupApi, InstallParamsPerDevice) {
  HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  SP_DEVINFO_DATA one = {}, two = {};
  one.cbSize = two.cbSize = sizeof(SP_DEVINFO_DATA);
  one.DevInst = 1;
  two.DevInst = 2;
  SP_DEVINSTALL_PARAMS_W params = {};
  params.cbSize = sizeof(params);
  ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(set, &one, &params));
  params.FlagsEx |= DI_FLAGSEX_FINISHINSTALL_ACTION;
  ASSERT_TRUE(SetupDiSetDeviceInstallParamsW(set, &one, &params));
  SP_DEVINSTALL_PARAMS_W back = {};
  back.cbSize = sizeof(back);
  ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(set, &one, &back));
  EXPECT_EQ(back.FlagsEx, static_cast<DWORD>(DI_FLAGSEX_FINISHINSTALL_ACTION));
  ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(set, &two, &back));
  EXPECT_EQ(back.FlagsEx, 0u);
  back.cbSize = 8;
  EXPECT_FALSE(SetupDiGetDeviceInstallParamsW(set, &two, &back));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  SetupDiDestroyDeviceInfoList(set);
}

TEST(SetupApi, PendingInstallEvents) {
  winsys::sim::SetVirtualClock(SYSTEMTIME{2026, 1, 0, 5, 8, 0, 0, 0});
  EXPECT_EQ(CMP_WaitNoPendingInstallEvents(INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  winsys::sim::SetPendingInstallEvents(20000);
  DWORD t0 = GetTickCount();
  EXPECT_EQ(CMP_WaitNoPendingInstallEvents(5000), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(GetTickCount() - t0, 5000u);
  EXPECT_EQ(CMP_WaitNoPendingInstallEvents(INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(GetTickCount() - t0, 25000u);
  // The package finds it in setupapi.dll.
  HMODULE setupapi = LoadLibraryW(TEXT("setupapi.dll"));
  ASSERT_NE(setupapi, nullptr);
  EXPECT_NE(GetProcAddress(setupapi, "CMP_WaitNoPendingInstallEvents"), nullptr);
  FreeLibrary(setupapi);
}

}  // namespace

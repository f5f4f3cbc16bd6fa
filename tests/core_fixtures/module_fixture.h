// A test's view of the library that carries the core: the test program stands
// in for the driver library (its module handle, its Windows path and its own
// string table naming the resource file), and a small resource file can be
// placed in its folder.
#pragma once
#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <memory>

#include "core/module_locks.h"
#include "core/module_state.h"
#include "string_table.h"
#include "tools/buildtree/build_tree.h"

inline int g_driverModuleAnchor;

class DriverModuleTest : public testing::Test {
 protected:
  static constexpr const WCHAR* kFolder = TEXT("C:\\Drivers\\x64\\");
  static constexpr const WCHAR* kResourceFile = TEXT("C:\\Drivers\\x64\\tolvres.dll");

  void SetUp() override {
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\x64\\tolvdrv.dll"));
    mod_SetModuleHandle(GetModuleHandleW(nullptr));
    mod_ForgetFolder();
    ownStrings_ = std::make_unique<TestStringTable>(&g_driverModuleAnchor,
                                                    TestStringTable::Strings{{32767, TEXT("tolvres.dll")}});
    ASSERT_TRUE(ownStrings_->registered());
  }

  void TearDown() override {
    for (int i = 0; i < 64; ++i) mod_ReleaseResDll();  // every use a test left
    ownStrings_.reset();
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
  }

  // Places the test resource file (left-to-right or right-to-left texts).
  static void PlaceResourceFile(bool rightToLeft = false) {
    ASSERT_TRUE(winsys::sim::PlaceModule(kResourceFile, rightToLeft ? tolv_build::BuildPath(TEST_RESOURCE_FILE_RTL) : tolv_build::BuildPath(TEST_RESOURCE_FILE)));
  }

 protected:
  std::unique_ptr<TestStringTable> ownStrings_;  // the library's own string table
};

// The renderer's link to the data-access library: one load for all PDEVs, no
// reference kept by a failed load, and the core's value access through it.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstring>
#include <stdexcept>

#include "core/module_locks.h"
#include "core/settings_model.h"
#include "core/value_link.h"
#include "render/device/dm_link.h"
#include "tools/buildtree/build_tree.h"

namespace {

constexpr const WCHAR* kRendererPath = TEXT("C:\\Drivers\\tolvgr.dll");
constexpr const WCHAR* kDataAccessPath = TEXT("C:\\Drivers\\tolvdm.dll");

struct DmLinkTest : testing::Test {
  HMODULE renderer = nullptr;

  void SetUp() override {
    ASSERT_EQ(1, mod_InitLock(LOCK_DMA_LIBRARY));
    ASSERT_TRUE(winsys::sim::PlaceModule(kRendererPath, tolv_build::BuildPath(TOLVGR_HOST)));
    renderer = LoadLibraryW(kRendererPath);
    ASSERT_NE(nullptr, renderer);
  }
  void TearDown() override {
    while (dmb_References()) dmb_Release();
    ddm_BindValueAccess(nullptr, nullptr);
    if (renderer) FreeLibrary(renderer);
    mod_DeleteLock(LOCK_DMA_LIBRARY);
  }
  static int DataAccessLoads() {
    HMODULE dm = GetModuleHandleW(TEXT("tolvdm.dll"));
    return dm ? winsys::sim::ModuleLoadCount(dm) : 0;
  }
};

TEST_F(DmLinkTest, TwoPdevsShareOneLoadFreedWithTheLast) {
  ASSERT_TRUE(winsys::sim::PlaceModule(kDataAccessPath, tolv_build::BuildPath(TOLVDM_HOST)));
  SettingsBuffer settings{};
  DeviceBuffer device{};
  const uint16_t copies = 3;
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_SetValue(12, &settings, &device, DDMTYPE_SHORT, 2, &copies));

  ASSERT_TRUE(dmb_Load(renderer));
  ASSERT_TRUE(dmb_Load(renderer));
  EXPECT_EQ(1, DataAccessLoads());
  EXPECT_EQ(2, dmb_References());
  EXPECT_EQ(ITEM_OK, ddm_SetValue(12, &settings, &device, DDMTYPE_SHORT, 2, &copies));
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  EXPECT_EQ(ITEM_OK, ddm_GetValue(12, &settings, &device, &type, &length, &cell));
  EXPECT_EQ(3u, cell);

  dmb_Release();
  EXPECT_EQ(1, DataAccessLoads());
  EXPECT_EQ(ITEM_OK, ddm_GetValue(12, &settings, &device, &type, &length, &cell));
  dmb_Release();
  EXPECT_EQ(0, DataAccessLoads());
  // Unbound, value calls fail and leave the buffers alone.
  const SettingsBuffer before = settings;
  const uint16_t five = 5;
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_SetValue(12, &settings, &device, DDMTYPE_SHORT, 2, &five));
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_GetValue(12, &settings, &device, &type, &length, &cell));
  EXPECT_EQ(0, std::memcmp(&before, &settings, sizeof settings));
  EXPECT_EQ(0, ddm_SetValueArg(&settings, &device, 12, DDMTYPE_SHORT, 2, SettingArg::Number(5)));
  EXPECT_EQ(-1, ddm_SetValueArg(nullptr, &device, 12, DDMTYPE_SHORT, 2, SettingArg::Number(5)));
  dmb_Release();  // one release too many changes nothing
  EXPECT_EQ(0, dmb_References());
}

TEST_F(DmLinkTest, AFailedLoadKeepsNoReferenceAndTheNextOneRetries) {
  EXPECT_FALSE(dmb_Load(nullptr));
  EXPECT_FALSE(dmb_Load(renderer));  // no library in the folder
  EXPECT_EQ(0, dmb_References());

  ASSERT_TRUE(winsys::sim::PlaceModule(kDataAccessPath, tolv_build::BuildPath(TOLVDM_HOST)));
  EXPECT_TRUE(dmb_Load(renderer));
  EXPECT_EQ(1, dmb_References());
  EXPECT_EQ(1, DataAccessLoads());
}

TEST_F(DmLinkTest, TheReferenceCountDoesNotWrap) {
  ASSERT_TRUE(winsys::sim::PlaceModule(kDataAccessPath, tolv_build::BuildPath(TOLVDM_HOST)));
  for (int i = 0; i < 0xFFFF; ++i) ASSERT_TRUE(dmb_Load(renderer)) << i;
  EXPECT_FALSE(dmb_Load(renderer));
  EXPECT_EQ(0xFFFF, dmb_References());
  EXPECT_EQ(1, DataAccessLoads());
}

TEST_F(DmLinkTest, ALibraryWithoutTheValueFunctionsIsFreedAgain) {
  ASSERT_TRUE(winsys::sim::PlaceModule(kDataAccessPath, tolv_build::BuildPath(TEST_RESOURCE_FILE)));
  EXPECT_FALSE(dmb_Load(renderer));
  EXPECT_EQ(0, dmb_References());
  EXPECT_EQ(0, DataAccessLoads());
}

// A stand-in engine: answers a string at a chosen offset of a chosen area.
struct FakeString {
  uint16_t area;
  uint64_t offset;
  uint32_t length;
};
FakeString g_fake;

uint16_t FakeGet(uint16_t, SettingsBuffer*, DeviceBuffer*, uint16_t* type, uint32_t* length, void* value,
                 uint16_t* area) {
  *type = DDMTYPE_STRING;
  *length = g_fake.length;
  std::memcpy(value, &g_fake.offset, 8);
  *area = g_fake.area;
  return ITEM_OK;
}
uint16_t ThrowingGet(uint16_t, SettingsBuffer*, DeviceBuffer*, uint16_t*, uint32_t*, void*, uint16_t*) {
  throw std::runtime_error("inside the library");
}

TEST_F(DmLinkTest, OffsetsBecomePointersOnlyInsideTheirArea) {
  SettingsBuffer settings{};
  DeviceBuffer device{};
  struct Case {
    FakeString answer;
    const BYTE* expected;  // null: refused
  } cases[] = {
      {{AREA_DEVMODE, 1572, 4}, settings.bytes + 1572},
      {{AREA_DEVMODE, 1573, 4}, nullptr},
      {{AREA_DEVMODE, 1577, 0}, nullptr},
      {{AREA_NDEV, 3970, 6}, settings.bytes + 1576 + 3970},
      {{AREA_NDEV, 3971, 6}, nullptr},
      {{AREA_DEVICE, 5430, 2}, device.bytes + 5430},
      {{AREA_DEVICE, 5431, 2}, nullptr},
      {{7, 5432, 0}, device.bytes + 5432},  // any other area is the device buffer
      {{7, 5433, 0}, nullptr},
      {{AREA_DEVICE, ~0ull - 1, 4}, nullptr},
  };
  ddm_BindValueAccess(FakeGet, nullptr);
  for (const Case& c : cases) {
    g_fake = c.answer;
    uint16_t type = 0;
    uint32_t length = 0;
    const BYTE* pointer = nullptr;
    uint64_t cell = 0;
    const uint16_t rc = ddm_GetValue(300, &settings, &device, &type, &length, &cell);
    std::memcpy(&pointer, &cell, sizeof pointer);
    SCOPED_TRACE(testing::Message() << "area " << c.answer.area << " offset " << c.answer.offset);
    EXPECT_EQ(c.expected ? ITEM_OK : ITEM_ENOTLISTED, rc);
    EXPECT_EQ(c.expected, pointer);
  }
  g_fake = {AREA_DEVICE, 0, 2};
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_GetValue(300, &settings, nullptr, &type, &length, &cell));
}

TEST_F(DmLinkTest, AnExceptionInTheLibraryIsContained) {
  ddm_BindValueAccess(ThrowingGet, nullptr);
  SettingsBuffer settings{};
  uint16_t type = 9;
  uint32_t length = 0;
  uint64_t cell = 0;
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_GetValue(12, &settings, nullptr, &type, &length, &cell));
  EXPECT_EQ(DDMTYPE_BOOL, type);
}

TEST_F(DmLinkTest, PseudoSettingsAnswerWithoutTheLibrary) {
  uint16_t type = 0;
  uint32_t length = 0;
  BYTE cell[8];
  std::memset(cell, 0xAA, sizeof cell);
  EXPECT_EQ(ITEM_OK, ddm_GetValue(0x9031, nullptr, nullptr, &type, &length, cell));
  EXPECT_EQ(DDMTYPE_WORD, type);
  EXPECT_EQ(2u, length);
  const BYTE expected[8] = {4, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(0, std::memcmp(expected, cell, 8));
  EXPECT_EQ(ITEM_OK, ddm_GetValue(0x9029, nullptr, nullptr, &type, &length, cell));
  EXPECT_EQ(DDMTYPE_BOOL, type);
  EXPECT_EQ(4u, length);
  EXPECT_EQ(ITEM_ENOTLISTED, ddm_GetValue(0x9031, nullptr, nullptr, &type, nullptr, cell));
}

}  // namespace

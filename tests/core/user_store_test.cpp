// The per-user store: values under the user's printer key and the
// conversions of stored UserSettingInfo records.
#include "core/user_store.h"

#include <gtest/gtest.h>

#include "tests/core/office_printer.h"
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_model.h"

namespace {


uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutText(uint8_t* p, const char* text) {
  for (; *text; ++text, p += 2) Put16(p, static_cast<uint8_t>(*text));
}
std::string Text(const uint8_t* p, size_t bytes) {
  std::string s;
  for (size_t i = 0; i + 1 < bytes && U16(p + i); i += 2) s += static_cast<char>(U16(p + i));
  return s;
}

TEST(UserSettingInfo, DefaultsWithTheOwnerLeftEmpty) {
  uint8_t record[kUserSettingInfoSize] = {};
  Put16(record + USI_GROUP_A_LENGTH, 354);
  std::memset(record + 74, 0x55, 50);
  ASSERT_EQ(1, usr_InitUserSettingInfo(1, record));
  EXPECT_EQ(354, U16(record + USI_GROUP_A_LENGTH));  // header words untouched
  EXPECT_EQ("", Text(record + 74, 50));
  EXPECT_EQ("", Text(record + 432, 66));
  EXPECT_EQ(1u, U32(record + 628));
  EXPECT_EQ(1u, U32(record + 632));
  EXPECT_EQ(1u, U32(record + 636));
  EXPECT_EQ(0, U16(record + 640));
}

TEST(UserSettingInfo, ConvertsEachVersionByItsLayout) {
  // Version 1: the six fields at their old offsets.
  std::vector<uint8_t> v1(kUserSettingInfoV1Size, 0);
  Put16(v1.data(), 1);
  PutText(&v1[72], "owner");
  PutText(&v1[138], "user");
  PutText(&v1[164], "dept");
  PutText(&v1[214], "pin");
  Put16(&v1[224], 0x1234);
  PutText(&v1[226], "long text");
  uint8_t record[kUserSettingInfoSize] = {};
  usr_InitUserSettingInfo(1, record);
  ASSERT_EQ(1, usr_ConvertUserSettingInfo(v1.data(), static_cast<DWORD>(v1.size()), record, 1));
  EXPECT_EQ(3, U16(record));
  EXPECT_EQ(354, U16(record + USI_GROUP_A_LENGTH));
  EXPECT_EQ(548, U16(record + USI_GROUP_B_LENGTH));
  EXPECT_EQ("owner", Text(record + 432, 66));
  EXPECT_EQ("user", Text(record + 498, 26));
  EXPECT_EQ("dept", Text(record + 74, 50));
  EXPECT_EQ("pin", Text(record + 124, 10));
  EXPECT_EQ(0x1234, U16(record + 134));
  EXPECT_EQ("long text", Text(record + 136, 258));
  EXPECT_EQ(7, U16(record + 640));     // version-7 flag on an old record
  EXPECT_EQ(1u, U32(record + 628));    // fields version 1 lacks keep the defaults

  // Version 2 is the first 556 bytes: later fields keep what the record held.
  std::vector<uint8_t> v2(kUserSettingInfoV2Size, 0);
  Put16(v2.data(), 2);
  Put16(&v2[6], 77);
  PutText(&v2[8], "MZ220");
  PutText(&v2[432], "v2 owner");
  std::memset(record, 0, sizeof record);
  usr_InitUserSettingInfo(1, record);
  PutText(record + 894, "kept");
  ASSERT_EQ(1, usr_ConvertUserSettingInfo(v2.data(), static_cast<DWORD>(v2.size()), record, 0));
  EXPECT_EQ(77, U16(record + USI_MODEL_CODE));
  EXPECT_EQ("MZ220", Text(record + 8, 64));
  EXPECT_EQ("v2 owner", Text(record + 432, 66));
  EXPECT_EQ("kept", Text(record + 894, 50));
  EXPECT_EQ(0, U16(record + 640));

  // Version 3 whole; the version-7 flag leaves it alone.
  std::vector<uint8_t> v3(kUserSettingInfoSize, 0);
  Put16(v3.data(), 3);
  Put16(&v3[640], 2);
  PutText(&v3[944], "last");
  ASSERT_EQ(1, usr_ConvertUserSettingInfo(v3.data(), static_cast<DWORD>(v3.size()), record, 1));
  EXPECT_EQ(2, U16(record + 640));
  EXPECT_EQ("last", Text(record + 944, 34));
}

TEST(UserSettingInfo, ShortOrUnknownRecords) {
  uint8_t record[kUserSettingInfoSize] = {};
  // A version-3 record cut after group A: group B reads as zeros, nothing beyond the 430 bytes is read.
  std::vector<uint8_t> cut(430, 0);
  Put16(cut.data(), 3);
  PutText(&cut[74], "dept");
  std::memset(record, 0xEE, sizeof record);
  ASSERT_EQ(1, usr_ConvertUserSettingInfo(cut.data(), static_cast<DWORD>(cut.size()), record, 0));
  EXPECT_EQ("dept", Text(record + 74, 50));
  EXPECT_EQ(0u, U32(record + 628));
  EXPECT_EQ(0, record[979]);

  const struct {
    std::vector<uint8_t> bytes;
  } kRefused[] = {{{}}, {{3}}, {{0, 0}}, {{4, 0, 1, 2}}, {{0xFF, 0xFF}}};
  for (const auto& c : kRefused) {
    EXPECT_EQ(0, usr_ConvertUserSettingInfo(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), record, 0))
        << c.bytes.size();
  }
}

struct UserKey : OfficePrinter {};

TEST_F(UserKey, ValuesUnderThePrinterKey) {
  void* block = nullptr;
  DWORD size = 0, type = 0;
  // No id yet: nothing stored, and reading makes no id.
  EXPECT_EQ(1, usr_ReadValueAlloc(printer, model, &block, &size, &type, nullptr, TEXT("UserSettingInfo")));
  EXPECT_EQ(0, usr_HasUserSettingInfo(printer, model));
  uint8_t id[16];
  EXPECT_EQ(0, usr_ReadPrinterId(printer, id));
  EXPECT_EQ(-1, usr_ReadValueAlloc(printer, model, nullptr, &size, &type, nullptr, TEXT("x")));

  const uint8_t data[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(1, usr_WriteValue(printer, model, data, 5, REG_BINARY, TEXT("Paper Margin"), TEXT("9")));
  ASSERT_EQ(0, usr_ReadValueAlloc(printer, model, &block, &size, &type, TEXT("Paper Margin"), TEXT("9")));
  EXPECT_EQ(5u, size);
  EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
  EXPECT_EQ(0, std::memcmp(block, data, 5));
  GlobalFree(block);
  uint8_t small[3] = {};
  size = sizeof small;
  ASSERT_EQ(0, usr_ReadValue(printer, model, small, &size, nullptr, TEXT("Paper Margin"), TEXT("9")));
  EXPECT_EQ(3u, size);
  EXPECT_EQ(3, small[2]);
  EXPECT_EQ(1, usr_ReadValue(printer, model, small, &size, nullptr, TEXT("Paper Margin"), TEXT("8")));

  uint8_t record[kUserSettingInfoSize] = {3};
  ASSERT_EQ(1, usr_WriteValue(printer, model, record, sizeof record, REG_BINARY, nullptr, TEXT("UserSettingInfo")));
  EXPECT_EQ(1, usr_HasUserSettingInfo(printer, model));
  EXPECT_EQ(1, usr_DeleteUserSettingInfo(printer, model));
  EXPECT_EQ(0, usr_HasUserSettingInfo(printer, model));

  EXPECT_EQ(1, usr_DeleteSubKey(printer, model, TEXT("Paper Margin")));
  EXPECT_EQ(1, usr_ReadValue(printer, model, small, &size, nullptr, TEXT("Paper Margin"), TEXT("9")));
}

TEST_F(UserKey, CopyKeyTreeCopiesValuesAndSubKeys) {
  HKEY source = nullptr, child = nullptr, destination = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\Model\\Paper Margin"), &source));
  const BYTE margins[20] = {9, 0, 0, 0, 46};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(source, TEXT("9"), 0, REG_BINARY, margins, 20));
  DWORD number = 7;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(source, TEXT("n"), 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4));
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(source, TEXT("Inner"), &child));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(child, TEXT("t"), 0, REG_BINARY, margins, 3));
  RegCloseKey(child);
  ASSERT_EQ(1, usr_OpenSubKey(printer, model, TEXT("Paper Margin"), &destination));
  ASSERT_EQ(1, usr_CopyKeyTree(destination, source));
  RegCloseKey(destination);
  RegCloseKey(source);

  BYTE got[20] = {};
  DWORD size = sizeof got;
  ASSERT_EQ(0, usr_ReadValue(printer, model, got, &size, nullptr, TEXT("Paper Margin"), TEXT("9")));
  EXPECT_EQ(0, std::memcmp(got, margins, 20));
  size = sizeof got;
  DWORD type = 0;
  ASSERT_EQ(0, usr_ReadValue(printer, model, got, &size, &type, TEXT("Paper Margin\\Inner"), TEXT("t")));
  EXPECT_EQ(3u, size);
  ASSERT_EQ(0, usr_ReadValue(printer, model, got, &size, &type, TEXT("Paper Margin"), TEXT("n")));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
}

}  // namespace

namespace {

std::vector<uint8_t> Record(const char* groupA, const char* groupB) {
  std::vector<uint8_t> r(kUserSettingInfoSize, 0);
  usr_InitUserSettingInfo(1, r.data());
  Put16(r.data(), 3);
  Put16(&r[USI_GROUP_A_LENGTH], kUserGroupALength);
  Put16(&r[USI_GROUP_B_LENGTH], kUserGroupBLength);
  PutText(&r[74], groupA);
  PutText(&r[432], groupB);
  PutText(&r[944], groupB);
  return r;
}

TEST_F(UserKey, LoadAndStoreTheRecord) {
  // Nothing stored anywhere: the defaults.
  std::vector<uint8_t> loaded(kUserSettingInfoSize, 0);
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 0, 0));
  EXPECT_EQ(1u, U32(&loaded[628]));

  // The printer's copy: group A is taken, group B is the defaults.
  std::vector<uint8_t> printerCopy = Record("printer dept", "printer owner");
  ASSERT_EQ(1, usr_StoreUserSettingInfo(printer, model, printerCopy.data(), 3));
  std::fill(loaded.begin(), loaded.end(), 0);
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 0, 0));
  EXPECT_EQ("printer dept", Text(&loaded[74], 50));
  EXPECT_EQ("", Text(&loaded[944], 34));

  // The user's own record wins over the printer's.
  std::vector<uint8_t> mine = Record("my dept", "my owner");
  ASSERT_EQ(1, usr_StoreUserSettingInfo(printer, model, mine.data(), 0));
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 0, 0));
  EXPECT_EQ(mine, loaded);
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 3, 0));
  EXPECT_EQ("printer dept", Text(&loaded[74], 50));

  // Mode 1 keeps the user's stored group A, mode 2 the stored group B.
  std::vector<uint8_t> other = Record("other dept", "other owner");
  ASSERT_EQ(1, usr_StoreUserSettingInfo(printer, model, other.data(), 1));
  EXPECT_EQ("my dept", Text(&other[74], 50));
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 0, 0));
  EXPECT_EQ("my dept", Text(&loaded[74], 50));
  EXPECT_EQ("other owner", Text(&loaded[432], 66));
  std::vector<uint8_t> third = Record("third dept", "third owner");
  ASSERT_EQ(1, usr_StoreUserSettingInfo(printer, model, third.data(), 2));
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 0, 0));
  EXPECT_EQ("third dept", Text(&loaded[74], 50));
  EXPECT_EQ("other owner", Text(&loaded[432], 66));
  EXPECT_EQ("other owner", Text(&loaded[944], 34));

  // An unknown version stored by the user is ignored.
  std::vector<uint8_t> unknown = Record("x", "y");
  Put16(unknown.data(), 9);
  ASSERT_EQ(1, usr_WriteValue(printer, model, unknown.data(), kUserSettingInfoSize, REG_BINARY, nullptr,
                              TEXT("UserSettingInfo")));
  ASSERT_EQ(1, usr_LoadUserSettingInfo(printer, model, loaded.data(), 0, 0));
  EXPECT_EQ("", Text(&loaded[74], 50));
}

}  // namespace

namespace {

TEST_F(UserKey, CaptureAndApplyMoveTheGroupsThroughTheDeviceBuffer) {
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
  std::vector<uint8_t> record(kUserSettingInfoSize, 0xEE);
  ASSERT_EQ(1, prv_CaptureUserSettings(printer, model, device.get(), record.data()));
  EXPECT_EQ(3, U16(record.data()));
  EXPECT_EQ(8596, U16(&record[USI_LAYOUT_MARK]));
  EXPECT_EQ(354, U16(&record[USI_GROUP_A_LENGTH]));
  EXPECT_NE("", Text(&record[USI_MODEL_NAME], 64));

  std::vector<uint8_t> changed = record;
  PutText(&changed[74], "dept 7");      // 5129, group A
  PutText(&changed[944], "B text");     // 5185, group B
  Put16(&changed[640], 3);              // 5178, group B
  ASSERT_EQ(1, prv_ApplyUserSettings(device.get(), changed.data(), 1));
  std::vector<uint8_t> again(kUserSettingInfoSize);
  ASSERT_EQ(1, prv_CaptureUserSettings(printer, model, device.get(), again.data()));
  EXPECT_EQ("dept 7", Text(&again[74], 50));
  EXPECT_EQ(Text(&record[944], 34), Text(&again[944], 34));
  ASSERT_EQ(1, prv_ApplyUserSettings(device.get(), changed.data(), 0));
  ASSERT_EQ(1, prv_CaptureUserSettings(printer, model, device.get(), again.data()));
  EXPECT_EQ("B text", Text(&again[944], 34));
  EXPECT_EQ(3, U16(&again[640]));
  EXPECT_EQ(changed, again);
}

}  // namespace

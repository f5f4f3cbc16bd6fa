// The stamp store: first use, the 32-stamp limit, name checks, listing and
// stored records that are damaged.
#include "core/stamp_store.h"

#include <gtest/gtest.h>
#include <winsys/crt.h>

#include <memory>
#include <string>
#include <vector>

#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/printer_id.h"
#include "module_fixture.h"
#include "string_table.h"
#include "tests/core/office_printer.h"
#include "tools/buildtree/build_tree.h"

namespace {

using WString = std::basic_string<WCHAR>;

// The sample printer with the package's resource file beside the driver.
struct StampStore : OfficePrinter {
  std::unique_ptr<TestStringTable> ownStrings;

  void SetUp() override {
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\x64\\tolvdrv.dll"));
    mod_SetModuleHandle(GetModuleHandleW(nullptr));
    mod_ForgetFolder();
    ownStrings = std::make_unique<TestStringTable>(&g_driverModuleAnchor,
                                                   TestStringTable::Strings{{32767, TEXT("tolvres.dll")}});
    ASSERT_TRUE(ownStrings->registered());
    ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Drivers\\x64\\tolvres.dll"), tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
    OfficePrinter::SetUp();
  }
  void TearDown() override {
    OfficePrinter::TearDown();
    for (int i = 0; i < 64; ++i) mod_ReleaseResDll();
    ownStrings.reset();
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
  }

  WString KeyPath(int kind = 0) {
    WCHAR path[kUserKeyPathChars];
    EXPECT_EQ(1, usr_BuildStampKeyPath(printer, model, path, kind));
    return path;
  }
  // Every stored value name, in key order.
  std::vector<WString> StoredNames() {
    std::vector<WString> names;
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, KeyPath().c_str(), &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[300];
      DWORD chars = 300;
      if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.push_back(name);
    }
    RegCloseKey(key);
    return names;
  }
  void PutRaw(const WCHAR* name, DWORD type, const std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(STP_OK, stp_OpenKey(&key, printer, model));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())));
    RegCloseKey(key);
  }
  int Write(const WCHAR* name, const WCHAR* text) {
    StampRecord r = MakeStamp(name, text);
    return stp_Write(printer, &r, model);
  }
  StampRecord MakeStamp(const WCHAR* name, const WCHAR* text) {
    StampRecord r;
    stp_ExpandDefinition(&r, stp_GetDefinition(-1));
    lstrcpynW(r.name, name, kStampNameChars + 1);
    lstrcpynW(r.text, text, kStampTextChars + 1);
    return r;
  }
};

const std::vector<WString> kBuiltinNames = {TEXT("Confidential"), TEXT("Draft"),  TEXT("Copy"),
                                            TEXT("Original"),     TEXT("Urgent"), TEXT("Final")};

TEST_F(StampStore, FirstUseWritesTheBuiltinStampsFromTheResourceFile) {
  HKEY key = nullptr;
  ASSERT_EQ(STP_OK, stp_OpenKey(&key, printer, model));
  RegCloseKey(key);
  EXPECT_EQ(kBuiltinNames, StoredNames());

  HKEY others = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyW(HKEY_CURRENT_USER, KeyPath(1).c_str(), &others));
  BYTE version[32] = {};
  DWORD type = 0, size = sizeof version;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(others, TEXT("Stamp Version"), nullptr, &type, version, &size));
  RegCloseKey(others);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(8u, size);  // the four characters, without a terminator
  EXPECT_EQ(0, std::memcmp(version, TEXT("0.01"), 8));

  // The stored bytes of stamp 1, field by field.
  HKEY stamps = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyW(HKEY_CURRENT_USER, KeyPath().c_str(), &stamps));
  uint8_t bytes[900] = {};
  size = sizeof bytes;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(stamps, TEXT("Confidential"), nullptr, &type, bytes, &size));
  RegCloseKey(stamps);
  ASSERT_EQ(kStampRecordSize, size);
  EXPECT_EQ('C', bytes[0]);
  EXPECT_EQ('C', bytes[66]);  // "CONFIDENTIAL"
  EXPECT_EQ(13311u, bytes[196] | (bytes[197] << 8u));
  EXPECT_EQ(1, bytes[204]);        // 1287
  EXPECT_EQ(2, bytes[208]);        // 302
  EXPECT_EQ(0x02, bytes[210]);     // 303 = 0x202
  EXPECT_EQ(0x02, bytes[211]);
  EXPECT_EQ(96, bytes[216]);       // lfHeight from its string
  EXPECT_EQ(450 & 0xFF, bytes[224]);  // lfEscapement
  EXPECT_EQ(1, bytes[216 + 23]);   // lfCharSet
  EXPECT_EQ(2, bytes[216 + 26]);   // lfQuality
  EXPECT_EQ('A', bytes[216 + 28]); // face "Arial"
  EXPECT_EQ(1000, bytes[308] | (bytes[309] << 8));
  EXPECT_EQ(0, bytes[310]);        // no file in a built-in stamp

  // Reading back, and the default (empty) stamp when no name is given.
  StampRecord r;
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Draft"), &r, 0, model));
  EXPECT_EQ(WString(TEXT("DRAFT")), r.text);
  EXPECT_EQ(700, r.font.lfWeight);
  EXPECT_EQ(0x301, r.value303);
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, nullptr, &r, 0, model));
  EXPECT_EQ(WString(TEXT("New Stamp")), r.name);
  EXPECT_EQ(72, r.font.lfHeight);
}

TEST_F(StampStore, FirstUseCopiesTheModelsMachineWideStamps) {
  WCHAR* machinePath = nullptr;
  ASSERT_EQ(STP_OK, stp_BuildModelKeyPath(0, model, &machinePath));
  EXPECT_EQ(WString(TEXT("SOFTWARE\\Verdalyne\\MZ220 b\\Stamps")), machinePath);
  HKEY machine = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, machinePath, &machine));
  GlobalFree(machinePath);
  StampRecord seed = MakeStamp(TEXT("Company"), TEXT("COMPANY"));
  uint8_t bytes[kStampRecordSize];
  stp_RecordToBytes(&seed, bytes);
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(machine, TEXT("Company"), 0, REG_BINARY, bytes, sizeof bytes));
  RegCloseKey(machine);

  StampRecord r;
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Company"), &r, 0, model));
  EXPECT_EQ(WString(TEXT("COMPANY")), r.text);
  EXPECT_EQ(std::vector<WString>{TEXT("Company")}, StoredNames());  // no built-ins added
}

TEST_F(StampStore, AFailedFirstFillLeavesNoKeyAndIsRetried) {
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 1, 4);  // the third built-in stamp
  HKEY key = nullptr;
  EXPECT_EQ(STP_NO_KEY, stp_OpenKey(&key, printer, model));
  EXPECT_EQ(nullptr, key);
  HKEY probe = nullptr;
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyW(HKEY_CURRENT_USER, KeyPath().c_str(), &probe));

  ASSERT_EQ(STP_OK, stp_OpenKey(&key, printer, model));
  RegCloseKey(key);
  EXPECT_EQ(kBuiltinNames, StoredNames());
}

TEST_F(StampStore, ResourceFileWithoutTheTextsGivesUndefinedStamps) {
  // The test resource file has none of the stamp strings.
  ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Drivers\\x64\\tolvres.dll"), tolv_build::BuildPath(TEST_RESOURCE_FILE)));
  StampRecord r;
  stp_ExpandDefinition(&r, stp_GetDefinition(3));
  EXPECT_EQ(WString(TEXT("Undefined")), r.name);
  EXPECT_EQ(WString(TEXT("Undefined")), r.text);
  EXPECT_EQ(WString(TEXT("Undefined")), r.font.lfFaceName);
  EXPECT_EQ(0, r.font.lfHeight);
  EXPECT_EQ(1, stp_IsBuiltinName(TEXT("Undefined")));

  WCHAR names[200];
  DWORD count = 0, size = sizeof names;
  ASSERT_EQ(STP_OK, stp_ListBuiltinNames(names, &count, &size));
  EXPECT_EQ(6u, count);
  EXPECT_EQ(6u * 20 + 2, size);
}

TEST_F(StampStore, ThirtyTwoStampsAtMost) {
  for (int i = 0; i < kMaxStamps - kBuiltinStampCount; ++i) {
    WCHAR name[16];
    swprintf(name, 16, TEXT("Stamp %d"), i);
    ASSERT_EQ(STP_OK, Write(name, TEXT("X"))) << i;
  }
  DWORD count = 0;
  ASSERT_EQ(STP_OK, stp_CountStamps(printer, &count, model));
  EXPECT_EQ(32u, count);

  StampRecord extra = MakeStamp(TEXT("One more"), TEXT("X"));
  EXPECT_EQ(STP_FULL, stp_Write(printer, &extra, model));
  EXPECT_EQ(STP_FULL, stp_CheckName(printer, TEXT("One more"), model, 1));
  StampRecord again = MakeStamp(TEXT("Stamp 3"), TEXT("changed"));
  EXPECT_EQ(STP_OK, stp_Write(printer, &again, model));  // replacing still works
  StampRecord r;
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Stamp 3"), &r, 0, model));
  EXPECT_EQ(WString(TEXT("changed")), r.text);
  ASSERT_EQ(STP_OK, stp_CountStamps(printer, &count, model));
  EXPECT_EQ(32u, count);
}

TEST_F(StampStore, NameChecks) {
  StampRecord memo = MakeStamp(TEXT("Memo"), TEXT("MEMO"));
  StampRecord blank = MakeStamp(TEXT("Blank"), TEXT(""));
  ASSERT_EQ(STP_OK, stp_Write(printer, &memo, model));
  ASSERT_EQ(STP_OK, stp_Write(printer, &blank, model));
  struct Case {
    const WCHAR* name;
    int mode;
    int expected;
  } cases[] = {
      {nullptr, 1, STP_OK},
      {TEXT(""), 2, STP_OK},
      {TEXT("Draft"), 1, STP_NAME_IS_BUILTIN},
      {TEXT("Draft"), 2, STP_NAME_IN_USE},
      {TEXT("draft"), 1, STP_NAME_HAS_TEXT},  // not the built-in name, but its stored stamp without case
      {TEXT("memo"), 1, STP_NAME_HAS_TEXT},  // stored names without case
      {TEXT("Memo"), 2, STP_NAME_IN_USE},
      {TEXT("Memo"), 3, STP_NAME_IN_USE},
      {TEXT("BLANK"), 1, STP_NAME_IN_USE},
      {TEXT("Blank"), 2, STP_RENAME_TO_EMPTY_TEXT},
      {TEXT("Mem"), 1, STP_OK},
      {TEXT("Fresh"), 2, STP_OK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, stp_CheckName(printer, c.name, model, c.mode))
        << (c.name ? std::string(c.name, c.name + lstrlenW(c.name)) : "null") << " mode " << c.mode;
}

TEST_F(StampStore, NamesAreMatchedWholeNotByTheirBeginning) {
  ASSERT_EQ(STP_OK, Write(TEXT("Memo"), TEXT("first")));
  ASSERT_EQ(STP_OK, Write(TEXT("Memo 2"), TEXT("second")));
  StampRecord r;
  EXPECT_EQ(STP_NOT_FOUND, stp_ReadByName(printer, TEXT("Mem"), &r, 0, model));
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Memo 2"), &r, 0, model));
  EXPECT_EQ(WString(TEXT("second")), r.text);
  EXPECT_EQ(STP_NOT_FOUND, stp_Exists(printer, TEXT("Memo "), model));

  StampRecord probe = MakeStamp(TEXT("Memo 2"), TEXT("second"));
  EXPECT_EQ(STP_OK, stp_CompareStored(printer, &probe, model));
  probe.font.lfQuality = 5;  // not compared
  probe.value1856 = 7;
  EXPECT_EQ(STP_OK, stp_CompareStored(printer, &probe, model));
  probe.font.lfItalic = 1;
  EXPECT_EQ(STP_DIFFERENT, stp_CompareStored(printer, &probe, model));
  StampRecord other = MakeStamp(TEXT("Memo 3"), TEXT("second"));
  EXPECT_EQ(STP_NOT_STORED, stp_CompareStored(printer, &other, model));
}

TEST_F(StampStore, DeleteRefusesBuiltinNames) {
  ASSERT_EQ(STP_OK, Write(TEXT("Memo"), TEXT("M")));
  EXPECT_EQ(STP_BUILTIN_NAME, stp_Delete(printer, TEXT("Draft"), model));
  EXPECT_EQ(STP_BUILTIN_NAME, stp_Exists(printer, TEXT("Draft"), model));
  EXPECT_EQ(STP_OK, stp_Exists(printer, TEXT("Memo"), model));
  EXPECT_EQ(STP_OK, stp_Delete(printer, TEXT("Memo"), model));
  EXPECT_EQ(STP_NOT_FOUND, stp_Delete(printer, TEXT("Memo"), model));
  EXPECT_EQ(kBuiltinNames, StoredNames());
}

TEST_F(StampStore, ListSizing) {
  DWORD count = 0, size = 0;
  EXPECT_EQ(STP_BUFFER_TOO_SMALL, stp_ListNames(printer, nullptr, &count, &size, model));
  DWORD needed = 2;
  for (const WString& n : kBuiltinNames) needed += static_cast<DWORD>(n.size() + 1) * 2;
  EXPECT_EQ(needed, size);
  EXPECT_EQ(6u, count);

  std::vector<WCHAR> buffer(needed / 2 + 8, TEXT('#'));
  size = needed;
  ASSERT_EQ(STP_OK, stp_ListNames(printer, buffer.data(), &count, &size, model));
  std::vector<WString> listed;
  for (const WCHAR* p = buffer.data(); *p; p += lstrlenW(p) + 1) listed.push_back(p);
  EXPECT_EQ(kBuiltinNames, listed);
  EXPECT_EQ(TEXT('#'), buffer[needed / 2]);  // nothing past the size

  // Too small: whole names that fit, nothing past the size given.
  std::fill(buffer.begin(), buffer.end(), TEXT('#'));
  size = 30;  // "Confidential" (26 bytes) fits, "Draft" does not
  EXPECT_EQ(STP_BUFFER_TOO_SMALL, stp_ListNames(printer, buffer.data(), &count, &size, model));
  EXPECT_EQ(needed, size);
  EXPECT_EQ(WString(TEXT("Confidential")), buffer.data());
  EXPECT_EQ(TEXT('#'), buffer[15]);

  EXPECT_EQ(STP_NOT_FOUND, stp_ListNames(printer, buffer.data(), nullptr, &size, model));
}

TEST_F(StampStore, DamagedStoredRecords) {
  // A short record reads as zeros past its end; a name without terminator is cut to 32 characters.
  std::vector<uint8_t> shortRecord(80, 0);
  const char* name = "Short";
  for (int i = 0; name[i]; ++i) shortRecord[2 * i] = static_cast<uint8_t>(name[i]);
  shortRecord[66] = 'T';
  PutRaw(TEXT("Short"), REG_BINARY, shortRecord);
  std::vector<uint8_t> longName(kStampRecordSize, 0);
  for (int i = 0; i < 33; ++i) longName[2 * i] = 'A';
  PutRaw(TEXT("Long"), REG_BINARY, longName);
  PutRaw(TEXT("Text value"), REG_SZ, {'x', 0});

  StampRecord r;
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Short"), &r, 0, model));
  EXPECT_EQ(WString(TEXT("T")), r.text);
  EXPECT_EQ(0u, r.value301);
  EXPECT_EQ(0, r.font.lfFaceName[0]);
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, WString(32, TEXT('A')).c_str(), &r, 0, model));
  EXPECT_EQ(32u, wcslen(r.name));
  DWORD count = 0;
  ASSERT_EQ(STP_OK, stp_CountStamps(printer, &count, model));
  EXPECT_EQ(8u, count);  // the REG_SZ value is no stamp

  // A value larger than a record ends every walk with a registry error.
  PutRaw(TEXT("Huge"), REG_BINARY, std::vector<uint8_t>(kStampRecordSize + 1, 0x41));
  EXPECT_EQ(STP_REGISTRY_ERROR, stp_CountStamps(printer, &count, model));
  EXPECT_EQ(STP_REGISTRY_ERROR, stp_ReadByName(printer, TEXT("Nothing"), &r, 0, model));
  DWORD size = 0;
  EXPECT_EQ(STP_REGISTRY_ERROR, stp_ListNames(printer, nullptr, &count, &size, model));
  EXPECT_FALSE(stp_RecordFromBytes(longName.data(), kStampRecordSize + 1, &r));
}

TEST_F(StampStore, BuiltinsOnlyAndAPrinterWithoutAKey) {
  // The printer has no id and none can be stored: built-in names still read.
  winsys::sim::FailCall("SetPrinterDataW", ERROR_ACCESS_DENIED, 100);
  StampRecord r;
  EXPECT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Urgent"), &r, 0, model));
  EXPECT_EQ(WString(TEXT("URGENT")), r.text);
  EXPECT_EQ(STP_NO_KEY, stp_ReadByName(printer, TEXT("Memo"), &r, 0, model));
  DWORD count = 0, size = 0;
  EXPECT_EQ(STP_BUFFER_TOO_SMALL, stp_ListNames(printer, nullptr, &count, &size, model));
  EXPECT_EQ(6u, count);
  EXPECT_EQ(STP_NOT_FOUND, stp_Write(printer, &r, model));  // the key cannot be made
  winsys::sim::FailCall("SetPrinterDataW", ERROR_ACCESS_DENIED, 0);

  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Final"), &r, 1, model));
  EXPECT_EQ(WString(TEXT("FINAL")), r.text);
  ASSERT_EQ(STP_OK, stp_ReadByName(printer, TEXT("Memo"), &r, 1, model));
  EXPECT_EQ(WString(TEXT("New Stamp")), r.name);  // the default stamp
}

}  // namespace

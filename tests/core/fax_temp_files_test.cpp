// Fax temporary files: registration, numbering, the owner-window rule and the
// age-based cleaning on the virtual clock.
#include "core/fax_temp_files.h"

#include <gtest/gtest.h>
#include <winsys/crt.h>

#include <string>
#include <vector>

#include "core/printer_id.h"
#include "tests/core/office_printer.h"

namespace {

using WString = std::basic_string<WCHAR>;
constexpr uint64_t kDay = 86400ull * 10000000ull;  // in FILETIME units

struct FaxTempFiles : OfficePrinter {
  WString list;  // the per-user list: the driver data's base + "TempFile"

  void SetUp() override {
    OfficePrinter::SetUp();
    SYSTEMTIME start = {2026, 3, 0, 10, 12, 0, 0, 0};
    winsys::sim::SetVirtualClock(start);
    WCHAR path[kUserKeyPathChars];
    ASSERT_EQ(1, usr_BuildBaseKeyPath(model, 1, TEXT("TempFile"), path));
    list = path;
  }

  // A file last written `daysAgo` days before the clock's present.
  static void MakeFile(const WCHAR* path, uint64_t daysAgo) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t t = ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - daysAgo * kDay;
    FILETIME written = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    ASSERT_TRUE(SetFileTime(f, nullptr, nullptr, &written));
    CloseHandle(f);
  }
  static bool Exists(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

  // name -> path of every registration in a list.
  static std::vector<std::pair<WString, WString>> Registrations(const WString& keyPath) {
    std::vector<std::pair<WString, WString>> out;
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, keyPath.c_str(), &key) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
      WCHAR name[300];
      BYTE data[600];
      DWORD chars = 300, size = sizeof data;
      if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, data, &size) != ERROR_SUCCESS) break;
      WString path;
      for (DWORD at = 0; at + 1 < size && at < 528 && (data[at] | data[at + 1]); at += 2)
        path += static_cast<WCHAR>(data[at] | (data[at + 1] << 8));
      out.emplace_back(name, path);
    }
    RegCloseKey(key);
    return out;
  }
  static HWND MakeWindow(HWND parent, HINSTANCE instance) {
    return CreateWindowExW(0, TEXT("STATIC"), TEXT("sheet"), parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 1, 1, parent,
                           nullptr, instance, nullptr);
  }
};

HINSTANCE Instance(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

TEST_F(FaxTempFiles, RegisteredOnceWithTheSmallestFreeNumber) {
  MakeFile(TEXT("C:\\Windows\\Temp\\a.tmp"), 0);
  MakeFile(TEXT("C:\\Windows\\Temp\\b.tmp"), 0);
  MakeFile(TEXT("C:\\Windows\\Temp\\c.tmp"), 0);
  HWND window = MakeWindow(nullptr, Instance(0x400000));
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\a.tmp"), window, Instance(0x400000));
  fax_RegisterTempFile(list.c_str(), TEXT("c:\\WINDOWS\\TEMP\\A.TMP"), window, Instance(0x400000));  // the same, without case
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\b.tmp"), window, Instance(0x400000));
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\b.tmp"), window, Instance(0x500000));  // another instance
  auto got = Registrations(list);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(WString(TEXT("VsndInfo_1")), got[0].first);
  EXPECT_EQ(WString(TEXT("C:\\Windows\\Temp\\a.tmp")), got[0].second);
  EXPECT_EQ(WString(TEXT("VsndInfo_3")), got[2].first);

  // With 1 and 3 left, the next one is 2.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyW(HKEY_CURRENT_USER, list.c_str(), &key));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, TEXT("VsndInfo_2")));
  RegCloseKey(key);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\c.tmp"), window, Instance(0x400000));
  got = Registrations(list);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(WString(TEXT("VsndInfo_2")), got[2].first);
  EXPECT_EQ(WString(TEXT("C:\\Windows\\Temp\\c.tmp")), got[2].second);

  // A path longer than an entry holds is not registered at all.
  fax_RegisterTempFile(list.c_str(), (WString(TEXT("C:\\Windows\\Temp\\")) + WString(300, TEXT('x'))).c_str(), window,
                       Instance(0x400000));
  EXPECT_EQ(3u, Registrations(list).size());
  DestroyWindow(window);
}

TEST_F(FaxTempFiles, CleaningByOwnerAndAge) {
  struct Case {
    const WCHAR* path;
    uint64_t daysAgo;
    bool ownerAlive;    // the registered window still exists with the registered instance
    bool keepsFile;     // after the cleaning
    bool keepsEntry;
  } cases[] = {
      {TEXT("C:\\Windows\\Temp\\old.tmp"), 8, false, false, false},
      {TEXT("C:\\Windows\\Temp\\week.tmp"), 7, false, false, false},  // seven days exactly
      {TEXT("C:\\Windows\\Temp\\young.tmp"), 1, false, true, true},
      {TEXT("C:\\Windows\\Temp\\open.tmp"), 30, true, true, true},    // its sheet is still open
  };
  HWND live = MakeWindow(nullptr, Instance(0x400000));
  HWND gone = MakeWindow(nullptr, Instance(0x400000));
  DestroyWindow(gone);
  for (const Case& c : cases) {
    MakeFile(c.path, c.daysAgo);
    fax_RegisterTempFile(list.c_str(), c.path, c.ownerAlive ? live : gone, Instance(0x400000));
  }
  // A live window whose instance differs is not the owner any more.
  MakeFile(TEXT("C:\\Windows\\Temp\\reused.tmp"), 9);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\reused.tmp"), live, Instance(0x500000));
  // An instance with its top bit set (a 32-bit build) is still its owner's.
  HWND high = MakeWindow(nullptr, Instance(0x80400000u));
  MakeFile(TEXT("C:\\Windows\\Temp\\high.tmp"), 30);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\high.tmp"), high, Instance(0x80400000u));
  // A registration whose file someone else deleted.
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\missing.tmp"), live, Instance(0x400000));

  EXPECT_EQ(ERROR_SUCCESS, fax_PurgeTempFileKey(list.c_str()));
  std::vector<WString> left;
  for (auto& r : Registrations(list)) left.push_back(r.second);
  std::vector<WString> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(c.keepsFile, Exists(c.path)) << std::string(c.path, c.path + lstrlenW(c.path));
    if (c.keepsEntry) expected.push_back(c.path);
  }
  expected.push_back(TEXT("C:\\Windows\\Temp\\high.tmp"));
  EXPECT_EQ(expected, left);
  EXPECT_FALSE(Exists(TEXT("C:\\Windows\\Temp\\reused.tmp")));
  DestroyWindow(high);

  // Six days on, the young file has reached seven days.
  winsys::sim::AdvanceClock(6 * 86400ull * 1000);
  fax_PurgeTempFiles(model, nullptr, nullptr);
  EXPECT_FALSE(Exists(TEXT("C:\\Windows\\Temp\\young.tmp")));
  EXPECT_TRUE(Exists(TEXT("C:\\Windows\\Temp\\open.tmp")));
  // The high one's owner has gone meanwhile, and its file is thirty days old.
  const std::vector<std::pair<WString, WString>> open = {{TEXT("VsndInfo_4"), TEXT("C:\\Windows\\Temp\\open.tmp")}};
  EXPECT_EQ(open, Registrations(list));
  DestroyWindow(live);
}

// Old files of gone owners: only those directly in the temporary folder go;
// a registration naming any other file is dropped and the file left alone.
TEST_F(FaxTempFiles, CleaningDeletesNothingOutsideTheTemporaryFolder) {
  ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Windows\\Temp\\sub"), nullptr));
  ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Windows\\Temporary"), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(TEXT("C:\\")));
  const struct {
    const WCHAR* registered;
    const WCHAR* file;
    bool deleted;
  } cases[] = {
      {TEXT("C:\\Windows\\Temp\\QVF1.tmp"), TEXT("C:\\Windows\\Temp\\QVF1.tmp"), true},
      {TEXT("c:/windows/temp/QVF2.tmp"), TEXT("C:\\Windows\\Temp\\QVF2.tmp"), true},
      {TEXT("C:\\Windows\\Temp\\.\\QVF3.tmp"), TEXT("C:\\Windows\\Temp\\QVF3.tmp"), true},
      {TEXT("C:\\letter.doc"), TEXT("C:\\letter.doc"), false},
      {TEXT("C:\\Windows\\Temp\\..\\win.ini"), TEXT("C:\\Windows\\win.ini"), false},
      {TEXT("C:\\Windows\\Temp\\sub\\kept.tmp"), TEXT("C:\\Windows\\Temp\\sub\\kept.tmp"), false},
      {TEXT("C:\\Windows\\Temporary\\kept.tmp"), TEXT("C:\\Windows\\Temporary\\kept.tmp"), false},
      {TEXT("report.doc"), TEXT("C:\\report.doc"), false},
  };
  for (const auto& c : cases) {
    MakeFile(c.file, 30);
    fax_RegisterTempFile(list.c_str(), c.registered, nullptr, nullptr);
  }
  EXPECT_EQ(ERROR_SUCCESS, fax_PurgeTempFileKey(list.c_str()));
  for (const auto& c : cases)
    EXPECT_EQ(!c.deleted, Exists(c.file)) << std::string(c.registered, c.registered + lstrlenW(c.registered));
  EXPECT_TRUE(Registrations(list).empty());

  // Without the temporary folder's path no file can be told to lie in it:
  // the registration goes, the file stays.
  MakeFile(TEXT("C:\\Windows\\Temp\\QVF4.tmp"), 30);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\QVF4.tmp"), nullptr, nullptr);
  winsys::sim::FailCall("GetTempPathW", ERROR_ACCESS_DENIED, 1000);
  EXPECT_EQ(ERROR_SUCCESS, fax_PurgeTempFileKey(list.c_str()));
  winsys::sim::FailCall("GetTempPathW", ERROR_ACCESS_DENIED, 0);
  EXPECT_TRUE(Exists(TEXT("C:\\Windows\\Temp\\QVF4.tmp")));
  EXPECT_TRUE(Registrations(list).empty());
}

TEST_F(FaxTempFiles, ARegistrationThatCannotBeDeletedEndsTheWalk) {
  // Before, a failed delete restarted the walk at the same value for ever.
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\missing1.tmp"), nullptr, nullptr);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\missing2.tmp"), nullptr, nullptr);
  MakeFile(TEXT("C:\\Windows\\Temp\\old.tmp"), 10);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\old.tmp"), nullptr, nullptr);
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 1000);
  EXPECT_EQ(ERROR_SUCCESS, fax_PurgeTempFileKey(list.c_str()));
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 0);
  EXPECT_EQ(3u, Registrations(list).size());
  EXPECT_FALSE(Exists(TEXT("C:\\Windows\\Temp\\old.tmp")));  // the file goes even so
}

TEST_F(FaxTempFiles, DamagedAndForeignValuesAreLeftAlone) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, list.c_str(), &key));
  const BYTE few[10] = {'C', 0};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("VsndInfo_1"), 0, REG_BINARY, few, sizeof few));
  std::vector<BYTE> full(kFaxTempFileEntrySize, 0);
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("Other"), 0, REG_BINARY, full.data(), 544));
  // A path without terminator over the whole field: read within the field, no such file.
  for (size_t i = 0; i < 528; i += 2) full[i] = 'x';
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("VsndInfo_2"), 0, REG_BINARY, full.data(), 544));
  RegCloseKey(key);

  EXPECT_EQ(ERROR_SUCCESS, fax_PurgeTempFileKey(list.c_str()));
  auto got = Registrations(list);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(WString(TEXT("VsndInfo_1")), got[0].first);
  EXPECT_EQ(WString(TEXT("Other")), got[1].first);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, fax_PurgeTempFileKey(TEXT("Software\\Nowhere")));
  EXPECT_EQ(1, fax_IsTempInfoValueName(TEXT("VsndInfo_")));
  EXPECT_EQ(0, fax_IsTempInfoValueName(TEXT("VsndInfo")));
}

TEST_F(FaxTempFiles, TrackingCleansBothListsAndRegistersTheTopLevelOwner) {
  // A stale registration in the model-key list.
  WCHAR modelList[kUserKeyPathChars];
  ASSERT_EQ(1, usr_BuildBaseKeyPath(model, 0, TEXT("Velosend\\TempFile"), modelList));
  EXPECT_EQ(WString(TEXT("SOFTWARE\\Verdalyne\\MZ220 b\\Velosend\\TempFile")), modelList);
  fax_RegisterTempFile(modelList, TEXT("C:\\Windows\\Temp\\gone.tmp"), nullptr, nullptr);

  HWND top = MakeWindow(nullptr, Instance(0x400000));
  HWND page = MakeWindow(MakeWindow(top, Instance(0x700000)), Instance(0x800000));
  MakeFile(TEXT("C:\\Windows\\Temp\\cover.tmp"), 0);
  fax_TrackTempFile(model, page, TEXT("C:\\Windows\\Temp\\cover.tmp"));
  EXPECT_TRUE(Registrations(modelList).empty());

  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyW(HKEY_CURRENT_USER, list.c_str(), &key));
  BYTE data[kFaxTempFileEntrySize];
  DWORD size = sizeof data;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, TEXT("VsndInfo_1"), nullptr, nullptr, data, &size));
  RegCloseKey(key);
  ASSERT_EQ(kFaxTempFileEntrySize, size);
  uint64_t window = 0, instance = 0;
  for (int i = 7; i >= 0; --i) {
    window = window << 8 | data[528 + i];
    instance = instance << 8 | data[536 + i];
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(top), window);
  EXPECT_EQ(0x400000u, instance);

  // While the sheet is open its file stays, however old.
  winsys::sim::AdvanceClock(30 * 86400ull * 1000);
  fax_PurgeTempFiles(model, nullptr, nullptr);
  EXPECT_TRUE(Exists(TEXT("C:\\Windows\\Temp\\cover.tmp")));
  DestroyWindow(top);
  fax_PurgeTempFiles(nullptr, nullptr, list.substr(0, list.size() - 8).c_str());  // the base given
  EXPECT_FALSE(Exists(TEXT("C:\\Windows\\Temp\\cover.tmp")));
}

TEST_F(FaxTempFiles, OnlyAListedFileIsDeletedAtTheJobsEnd) {
  WCHAR modelList[kUserKeyPathChars];
  ASSERT_EQ(1, usr_BuildBaseKeyPath(model, 0, TEXT("Velosend\\TempFile"), modelList));
  MakeFile(TEXT("C:\\Windows\\Temp\\mine.tmp"), 0);
  MakeFile(TEXT("C:\\Windows\\Temp\\theirs.doc"), 0);
  MakeFile(TEXT("C:\\Windows\\Temp\\sheet.tmp"), 0);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\mine.tmp"), nullptr, Instance(1));
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\MINE.tmp"), nullptr, Instance(2));
  fax_RegisterTempFile(modelList, TEXT("C:\\Windows\\Temp\\sheet.tmp"), nullptr, nullptr);

  // A path any DEVMODE can name is not the driver's to delete.
  EXPECT_EQ(0, fax_DeleteTrackedTempFile(model, TEXT("C:\\Windows\\Temp\\theirs.doc")));
  EXPECT_TRUE(Exists(TEXT("C:\\Windows\\Temp\\theirs.doc")));
  // The driver's own, in either list: deleted, and every registration of it dropped.
  EXPECT_EQ(1, fax_DeleteTrackedTempFile(model, TEXT("c:\\windows\\temp\\mine.TMP")));
  EXPECT_FALSE(Exists(TEXT("C:\\Windows\\Temp\\mine.tmp")));
  EXPECT_TRUE(Registrations(list).empty());
  EXPECT_EQ(1, fax_DeleteTrackedTempFile(model, TEXT("C:\\Windows\\Temp\\sheet.tmp")));
  EXPECT_FALSE(Exists(TEXT("C:\\Windows\\Temp\\sheet.tmp")));
  EXPECT_TRUE(Registrations(modelList).empty());
  // Listed but already gone counts as deleted; nothing and nobody named is left alone.
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\gone.tmp"), nullptr, nullptr);
  EXPECT_EQ(1, fax_DeleteTrackedTempFile(model, TEXT("C:\\Windows\\Temp\\gone.tmp")));
  // Listed but held open elsewhere: the delete fails.
  MakeFile(TEXT("C:\\Windows\\Temp\\held.tmp"), 0);
  fax_RegisterTempFile(list.c_str(), TEXT("C:\\Windows\\Temp\\held.tmp"), nullptr, nullptr);
  HANDLE held = CreateFileW(TEXT("C:\\Windows\\Temp\\held.tmp"), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(-1, fax_DeleteTrackedTempFile(model, TEXT("C:\\Windows\\Temp\\held.tmp")));
  CloseHandle(held);
  EXPECT_EQ(0, fax_DeleteTrackedTempFile(model, TEXT("")));
  EXPECT_EQ(0, fax_DeleteTrackedTempFile(model, nullptr));
}

}  // namespace

#include "core/module_state.h"

#include "core/units_paper.h"
#include <shlobj.h>
#include "module_fixture.h"

#include <string>
#include "tools/buildtree/build_tree.h"

namespace {

using WString = std::basic_string<WCHAR>;
using ModuleState = DriverModuleTest;

TEST_F(ModuleState, FolderIsCutAfterLastBackslashAndCached) {
  WCHAR folder[MAX_PATH];
  folder[0] = 'x';
  EXPECT_EQ(0, mod_GetFolder(folder, 519));
  EXPECT_EQ('x', folder[0]);  // untouched
  ASSERT_EQ(1, mod_GetFolder(folder, sizeof folder));
  EXPECT_EQ(WString(kFolder), WString(folder));

  winsys::sim::SetExecutablePath(TEXT("C:\\Elsewhere\\tolvdrv.dll"));
  ASSERT_EQ(1, mod_GetFolder(folder, sizeof folder));
  EXPECT_EQ(WString(kFolder), WString(folder));  // computed once
}

TEST_F(ModuleState, ResourceFileUseCount) {
  PlaceResourceFile();
  ASSERT_EQ(1, mod_LoadResDll());
  HMODULE res = mod_GetResDll();  // held: no further use taken
  ASSERT_NE(nullptr, res);
  EXPECT_EQ(1, winsys::sim::ModuleLoadCount(res));
  ASSERT_EQ(1, mod_LoadResDll());
  EXPECT_EQ(res, mod_GetResDll());
  EXPECT_EQ(1, winsys::sim::ModuleLoadCount(res));  // one load shared by every use

  mod_ReleaseResDll();
  EXPECT_EQ(1, winsys::sim::ModuleLoadCount(res));
  mod_ReleaseResDll();  // the last use frees the file
  EXPECT_EQ(0, winsys::sim::ModuleLoadCount(res));
  mod_ReleaseResDll();  // no use left: nothing happens
}

TEST_F(ModuleState, MissingResourceFileIsRetried) {
  EXPECT_EQ(0, mod_LoadResDll());
  EXPECT_EQ(nullptr, mod_GetResDll());
  WCHAR name[40];
  EXPECT_EQ(1, paper_GetCustomName(0, name, 40));
  EXPECT_EQ(WString(TEXT("Custom1")), WString(name));  // fallback text

  PlaceResourceFile();
  EXPECT_NE(nullptr, mod_GetResDll());  // loads now, taking a use
}

TEST_F(ModuleState, CustomPaperNameDropsTheSampleNumber) {
  PlaceResourceFile();
  struct Case {
    int slot;
    const WCHAR* expected;
  } cases[] = {{0, TEXT("Custom1")}, {9, TEXT("Custom10")}};
  for (const Case& c : cases) {
    WCHAR name[40];
    EXPECT_EQ(1, paper_GetCustomName(c.slot, name, 40));
    EXPECT_EQ(WString(c.expected), WString(name));
  }
}

TEST_F(ModuleState, UiLanguageOfTheResourceFile) {
  PlaceResourceFile(false);
  DWORD id = 0;
  ASSERT_EQ(1, mod_GetResLangId(&id));
  EXPECT_EQ(1033u, id);
  EXPECT_EQ(0, mod_IsRtlUiLanguage());
}

TEST_F(ModuleState, RightToLeftLanguage) {
  PlaceResourceFile(true);
  DWORD id = 0;
  ASSERT_EQ(1, mod_GetResLangId(&id));
  EXPECT_EQ(1037u, id);
  EXPECT_EQ(1, mod_IsRtlUiLanguage());
}

TEST_F(ModuleState, AppendResourceString) {
  PlaceResourceFile();
  WCHAR path[64] = TEXT("C:");
  int remaining = 12;  // "Tolv Data" needs 10 with its backslash: fits below 12
  ASSERT_EQ(1, mod_AppendResString(path, IDS_DATA_FOLDER, &remaining));
  EXPECT_EQ(WString(TEXT("C:\\Tolv Data")), WString(path));
  EXPECT_EQ(2, remaining);
  remaining = 10;  // would reach the capacity
  EXPECT_EQ(0, mod_AppendResString(path, IDS_DATA_FOLDER, &remaining));
  EXPECT_EQ(10, remaining);
  remaining = 50;
  EXPECT_EQ(0, mod_AppendResString(path, 9999, &remaining));  // no such string
}

TEST_F(ModuleState, CommonDataFolders) {
  PlaceResourceFile();
  WCHAR documents[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, documents)));
  const WString base = WString(documents) + TEXT("\\Tolv Data");
  struct Case {
    int kind;
    WString expected;
  } cases[] = {{0, base}, {1, base + TEXT("\\Favorites")}, {2, base + TEXT("\\Stamps")}, {3, base + TEXT("\\Fax")}};
  for (const Case& c : cases) {
    WCHAR folder[MAX_PATH];
    ASSERT_EQ(1, mod_GetCommonDataFolder(c.kind, folder, MAX_PATH)) << c.kind;
    EXPECT_EQ(c.expected, WString(folder));
  }
  WCHAR folder[MAX_PATH];
  EXPECT_EQ(0, mod_GetCommonDataFolder(4, folder, MAX_PATH));
  EXPECT_EQ(0, mod_GetCommonDataFolder(0, folder, static_cast<int>(base.size())));  // must be shorter than the capacity
  EXPECT_EQ(1, mod_GetCommonDataFolder(0, folder, static_cast<int>(base.size()) + 1));

  winsys::sim::FailFolder(CSIDL_COMMON_DOCUMENTS, E_FAIL);  // no documents folder: the drive stands in
  ASSERT_EQ(1, mod_GetCommonDataFolder(2, folder, MAX_PATH));
  EXPECT_EQ(WString(TEXT("C:\\Tolv Data\\Stamps")), WString(folder));
}

TEST_F(ModuleState, ResourceFilePathMustFit) {
  // The whole path (folder of 15 characters and the name) must stay below 260.
  for (int nameLength : {244, 245}) {
    const WString name = WString(nameLength - 4, 'r') + TEXT(".dll");
    ownStrings_.reset();
    ownStrings_ = std::make_unique<TestStringTable>(&g_driverModuleAnchor, TestStringTable::Strings{{32767, name}});
    ASSERT_TRUE(winsys::sim::PlaceModule((WString(kFolder) + name).c_str(), tolv_build::BuildPath(TEST_RESOURCE_FILE)));
    EXPECT_EQ(nameLength == 244 ? 1 : 0, mod_LoadResDll()) << nameLength;
    mod_ReleaseResDll();
  }
}

}  // namespace

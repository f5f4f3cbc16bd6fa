// The simulated registry: enumeration order, the classes view, write faults,
// saving and loading, and what a fresh world forgets.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <windows.h>
#include <winsys/sim.h>

namespace {

HKEY Create(HKEY parent, const WCHAR* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  return key;
}

LONG SetDword(HKEY key, const WCHAR* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

std::vector<std::u16string> SubKeys(HKEY key) {
  std::vector<std::u16string> out;
  WCHAR name[256];
  for (DWORD i = 0; RegEnumKeyW(key, i, name, 256) == ERROR_SUCCESS; ++i) out.push_back(name);
  return out;
}

std::vector<std::u16string> ValueNames(HKEY key) {
  std::vector<std::u16string> out;
  WCHAR name[256];
  DWORD cch = 256;
  for (DWORD i = 0; RegEnumValueW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i) {
    out.push_back(name);
    cch = 256;
  }
  return out;
}

// Sub-keys enumerate sorted without case (upper-cased names compared, so "_"
// comes after the letters); values stay in creation order.
TEST(Registry, SubKeysSortedValuesInCreationOrder) {
  HKEY key = Create(HKEY_CURRENT_USER, TEXT("Software\\Order"));
  for (const WCHAR* name : {TEXT("zeta"), TEXT("_under"), TEXT("Alpha"), TEXT("mid"), TEXT("alpha2"), TEXT("B")})
    RegCloseKey(Create(key, name));
  for (const WCHAR* name : {TEXT("b"), TEXT("A"), TEXT("c")}) ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
  // Rewriting a value keeps its place.
  ASSERT_EQ(SetDword(key, TEXT("B"), 2), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(key), (std::vector<std::u16string>{u"Alpha", u"alpha2", u"B", u"mid", u"zeta", u"_under"}));
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"b", u"A", u"c"}));
  ASSERT_EQ(RegDeleteKeyW(key, TEXT("Alpha")), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(key), (std::vector<std::u16string>{u"alpha2", u"B", u"mid", u"zeta", u"_under"}));
  RegCloseKey(key);
}

TEST(Registry, ClassesRootIsTheMachineClasses) {
  HKEY key = Create(HKEY_CLASSES_ROOT, TEXT("CLSID\\{X}"));
  RegCloseKey(key);
  HKEY machine = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Classes\\clsid\\{x}"), 0, KEY_READ, &machine),
            ERROR_SUCCESS);
  RegCloseKey(machine);
}

TEST(Registry, CallsLeaveTheLastErrorAlone) {
  SetLastError(12345);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Missing"), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(HKEY_CURRENT_USER, TEXT("Missing")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastError(), 12345u);
}

TEST(Registry, HandlesAreCountedUntilClosed) {
  size_t before = winsys::sim::OpenRegistryKeys();
  HKEY a = Create(HKEY_CURRENT_USER, TEXT("Software\\Count"));
  HKEY b = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, TEXT("Software\\Count"), &b), ERROR_SUCCESS);
  EXPECT_EQ(winsys::sim::OpenRegistryKeys(), before + 2);
  RegCloseKey(a);
  RegCloseKey(b);
  EXPECT_EQ(winsys::sim::OpenRegistryKeys(), before);
  EXPECT_EQ(RegCloseKey(b), ERROR_INVALID_HANDLE);
}

TEST(Registry, WriteFaultsFailTheChosenWrites) {
  HKEY key = Create(HKEY_CURRENT_USER, TEXT("Software\\Faults"));
  winsys::sim::FailCall("registry.write", ERROR_NOT_ENOUGH_MEMORY, 2, 1);
  EXPECT_EQ(SetDword(key, TEXT("first"), 1), ERROR_SUCCESS);  // skipped
  EXPECT_EQ(SetDword(key, TEXT("second"), 2), ERROR_NOT_ENOUGH_MEMORY);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyW(key, TEXT("Sub"), &sub), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(SetDword(key, TEXT("third"), 3), ERROR_SUCCESS);
  // Nothing of the failed writes was kept; reads were never counted.
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"first", u"third"}));
  EXPECT_TRUE(SubKeys(key).empty());

  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 1);
  EXPECT_EQ(RegDeleteValueW(key, TEXT("first")), ERROR_ACCESS_DENIED);
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 0);
  EXPECT_EQ(RegDeleteValueW(key, TEXT("first")), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(Registry, ResetForgetsKeysAndOldHandles) {
  HKEY key = Create(HKEY_CURRENT_USER, TEXT("Software\\Gone"));
  winsys::sim::FailCall("registry.write", ERROR_ACCESS_DENIED, 5);
  winsys::sim::Reset();
  // Handles of the old world are gone with it.
  EXPECT_EQ(SetDword(key, TEXT("v"), 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Gone"), 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetDword(HKEY_CURRENT_USER, TEXT("v"), 1), ERROR_SUCCESS);  // faults forgotten too
}

TEST(Registry, SaveAndLoadKeepEverything) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\Saved\\Deep Key"));
  const WCHAR odd[] = {u'%', u'"', u' ', 0x00e9, 0xd800, u'=', 0};
  const BYTE blob[] = {0, 0xff, 0x10};
  ASSERT_EQ(RegSetValueExW(key, odd, 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(TEXT("default")), 16), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, TEXT("empty"), 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
  RegCloseKey(Create(HKEY_CURRENT_USER, TEXT("Software\\Second")));
  RegCloseKey(Create(HKEY_CURRENT_USER, TEXT("Software\\First")));
  RegCloseKey(key);
  std::string file = winsys::sim::Root() + "/saved.txt";
  ASSERT_TRUE(winsys::sim::SaveRegistry(file));

  ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\Saved")), ERROR_SUCCESS);
  RegCloseKey(Create(HKEY_CURRENT_USER, TEXT("Software\\Later")));
  ASSERT_TRUE(winsys::sim::LoadRegistry(file));
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("software\\saved\\deep key"), 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE data[8];
  DWORD size = sizeof data, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, odd, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(0, memcmp(data, blob, 3));
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{odd, u"", u"empty"}));
  RegCloseKey(key);
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, TEXT("Software"), &software), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(software), (std::vector<std::u16string>{u"First", u"Second"}));
  RegCloseKey(software);
}

TEST(Registry, LoadRefusesDamagedFilesAndKeepsTheRegistry) {
  const std::string good = "tolv-registry 1\nK 0 \"HKEY_LOCAL_MACHINE\"\nK 0 \"HKEY_CURRENT_USER\"\nK 0 \"HKEY_USERS\"\n";
  const char* bad[] = {
      "",                                                         // empty
      "tolv-registry 2\n",                                        // unknown version
      "tolv-registry 1\nK 0 \"HKEY_LOCAL_MACHINE\"\n",            // roots missing
      "tolv-registry 1\nK 1 \"Orphan\"\n",                        // depth without a parent
      "tolv-registry 1\nV 1 \"x\" =00\n",                         // value before any key
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nV 1 \"x\" =0\n",      // odd hex
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nV 1 \"x\" =zz\n",     // not hex
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nV 1 \"x%00\" =\n",    // short escape
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nV 99999999999 \"x\" =\n",  // type too large
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nK 1 \"a\"\nK 1 \"A\"\n",   // duplicate sibling
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nK 1 \"\"\n",               // empty key name
      "tolv-registry 1\nK 0 \"HKEY_USERS\"\nX\n",                      // unknown line
  };
  HKEY key = Create(HKEY_CURRENT_USER, TEXT("Software\\Kept"));
  RegCloseKey(key);
  std::string file = winsys::sim::Root() + "/bad.txt";
  for (const char* text : bad) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(winsys::sim::LoadRegistry(file)) << text;
  }
  // Whole files but for a NUL inside a name, which no registry call could reach.
  for (const std::string line : {"V 1 \"A%0000\" =\n", "K 1 \"%0000B\"\n"}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << good + line;
    EXPECT_FALSE(winsys::sim::LoadRegistry(file)) << line;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << good + "K 1 \"B\"\n" + line;
    EXPECT_FALSE(winsys::sim::LoadRegistry(file)) << line;
  }
  EXPECT_FALSE(winsys::sim::LoadRegistry(winsys::sim::Root() + "/missing.txt"));
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Kept"), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
  EXPECT_TRUE(winsys::sim::LoadRegistry(file));
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software"), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

}  // namespace

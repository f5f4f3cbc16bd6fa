// Registry rules: names, value sizes, probes, enumeration, deletion and access.
#include "check.h"

namespace conf_registry {

namespace {

DWORD Chars(const WCHAR* s) {
  DWORD n = 0;
  while (s[n]) ++n;
  return n;
}

HKEY CreateKey(HKEY parent, const WCHAR* path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG r = RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
  CHECK_EQ(r, (LONG)ERROR_SUCCESS);
  return key;
}

LONG SetString(HKEY key, const WCHAR* name, const WCHAR* text) {
  return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, (Chars(text) + 1) * (DWORD)sizeof(WCHAR));
}

// True when enumerating the key's sub-keys gives exactly this name.
bool HasSubKey(HKEY key, const WCHAR* want) {
  WCHAR name[256];
  for (DWORD i = 0;; ++i) {
    DWORD cch = 256;
    LONG r = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) return false;
    if (r != ERROR_SUCCESS) return false;
    if (conf::WideEqual(name, want)) return true;
  }
}

}  // namespace

CONF_TEST(Registry, CreateReportsDispositionAndMakesNestedPaths) {
  HKEY root = conf_RegistryRoot();
  CHECK(root != nullptr);
  HKEY key = nullptr;
  DWORD disposition = 0;
  CHECK_EQ(RegCreateKeyExW(root, TEXT("One\\Two\\Three"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
           (LONG)ERROR_SUCCESS);
  CHECK_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  CHECK_EQ(RegCreateKeyExW(root, TEXT("one\\TWO\\three\\"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
           (LONG)ERROR_SUCCESS);
  CHECK_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  CHECK_EQ(RegOpenKeyExW(root, TEXT("One\\Two"), 0, KEY_READ, &key), (LONG)ERROR_SUCCESS);
  RegCloseKey(key);
  CHECK_EQ(RegOpenKeyExW(root, TEXT("One\\Missing"), 0, KEY_READ, &key), (LONG)ERROR_FILE_NOT_FOUND);
}

CONF_TEST(Registry, NamesIgnoreCaseAndKeepTheirCase) {
  HKEY root = conf_RegistryRoot();
  HKEY key = CreateKey(root, TEXT("MixedCase"));
  CHECK_EQ(SetString(key, TEXT("ValueName"), TEXT("first")), (LONG)ERROR_SUCCESS);
  CHECK_EQ(SetString(key, TEXT("VALUENAME"), TEXT("second")), (LONG)ERROR_SUCCESS);
  WCHAR text[32];
  DWORD size = sizeof text, type = 0;
  CHECK_EQ(RegQueryValueExW(key, TEXT("valuename"), nullptr, &type, (BYTE*)text, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(type, (DWORD)REG_SZ);
  CHECK_WSTR(text, TEXT("second"));
  // One value, under the name it was first written with.
  WCHAR name[32];
  DWORD cch = 32;
  CHECK_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_SUCCESS);
  CHECK_WSTR(name, TEXT("ValueName"));
  CHECK_EQ(cch, (DWORD)9);
  cch = 32;
  CHECK_EQ(RegEnumValueW(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
  CHECK(HasSubKey(root, TEXT("MixedCase")));
  CHECK(!HasSubKey(root, TEXT("mixedcase")));
}

CONF_TEST(Registry, StringSizesCountTheStoredBytes) {
  HKEY key = CreateKey(conf_RegistryRoot(), TEXT("Sizes"));
  CHECK_EQ(SetString(key, TEXT("Text"), TEXT("abc")), (LONG)ERROR_SUCCESS);
  // Four characters without their NUL, as some writers store them.
  CHECK_EQ(RegSetValueExW(key, TEXT("Bare"), 0, REG_SZ, (const BYTE*)TEXT("0.01"), 8), (LONG)ERROR_SUCCESS);
  struct Case {
    const WCHAR* name;
    DWORD size;
    const char* wineId;  // Wine counts a NUL that was never stored
  } cases[] = {{TEXT("Text"), 8, nullptr}, {TEXT("Bare"), 8, "registry.unterminated_sz_size"}};
  for (const Case& c : cases) {
    DWORD size = 0, type = 0;
    CHECK_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), (LONG)ERROR_SUCCESS);
    CHECK_EQ_AS(c.wineId, size, c.size);
    CHECK_EQ(type, (DWORD)REG_SZ);
    BYTE small[4];
    size = sizeof small;
    CHECK_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, small, &size), (LONG)ERROR_MORE_DATA);
    CHECK_EQ_AS(c.wineId, size, c.size);
    BYTE exact[8];
    size = sizeof exact;
    CHECK_EQ_AS(c.wineId, RegQueryValueExW(key, c.name, nullptr, nullptr, exact, &size), (LONG)ERROR_SUCCESS);
    CHECK_EQ_AS(c.wineId, size, c.size);
  }
  DWORD size = 0;
  CHECK_EQ(RegQueryValueExW(key, TEXT("Missing"), nullptr, nullptr, nullptr, &size), (LONG)ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

CONF_TEST(Registry, DwordAndBinaryValuesRoundTrip) {
  HKEY key = CreateKey(conf_RegistryRoot(), TEXT("Numbers"));
  DWORD value = 0x12345678;
  CHECK_EQ(RegSetValueExW(key, TEXT("Dword"), 0, REG_DWORD, (const BYTE*)&value, 4), (LONG)ERROR_SUCCESS);
  const BYTE blob[5] = {0, 1, 2, 0xfe, 0xff};
  CHECK_EQ(RegSetValueExW(key, TEXT("Blob"), 0, REG_BINARY, blob, 5), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegSetValueExW(key, TEXT("Empty"), 0, REG_BINARY, nullptr, 0), (LONG)ERROR_SUCCESS);
  DWORD read = 0, size = 4, type = 0;
  CHECK_EQ(RegQueryValueExW(key, TEXT("Dword"), nullptr, &type, (BYTE*)&read, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(read, (DWORD)0x12345678);
  CHECK_EQ(type, (DWORD)REG_DWORD);
  BYTE back[8];
  size = sizeof back;
  CHECK_EQ(RegQueryValueExW(key, TEXT("Blob"), nullptr, &type, back, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(size, (DWORD)5);
  CHECK_MEM(back, blob, 5);
  size = sizeof back;
  CHECK_EQ(RegQueryValueExW(key, TEXT("Empty"), nullptr, &type, back, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(size, (DWORD)0);
  RegCloseKey(key);
}

CONF_TEST(Registry, DefaultValueThroughSetValue) {
  HKEY root = conf_RegistryRoot();
  // RegSetValueW creates the sub-key and takes the length from the string.
  CHECK_EQ(RegSetValueW(root, TEXT("Files\\C:/x/y.tmp"), REG_SZ, TEXT("[2024,01/02,03:04:05]"), 0),
           (LONG)ERROR_SUCCESS);
  HKEY key = nullptr;
  CHECK_EQ(RegOpenKeyW(root, TEXT("Files\\C:/x/y.tmp"), &key), (LONG)ERROR_SUCCESS);
  WCHAR text[64];
  DWORD size = sizeof text;
  CHECK_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, (BYTE*)text, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(size, (DWORD)(22 * sizeof(WCHAR)));
  CHECK_WSTR(text, TEXT("[2024,01/02,03:04:05]"));
  size = sizeof text;
  CHECK_EQ(RegQueryValueExW(key, TEXT(""), nullptr, nullptr, (BYTE*)text, &size), (LONG)ERROR_SUCCESS);
  LONG cb = sizeof text;
  CHECK_EQ(RegQueryValueW(root, TEXT("Files\\C:/x/y.tmp"), text, &cb), (LONG)ERROR_SUCCESS);
  CHECK_EQ(cb, (LONG)(22 * sizeof(WCHAR)));
  CHECK_EQ(RegSetValueW(root, TEXT("Files"), REG_BINARY, TEXT("x"), 0), (LONG)ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

CONF_TEST(Registry, OpenWithEmptySubKey) {
  HKEY root = conf_RegistryRoot();
  HKEY same = nullptr;
  CHECK_EQ(RegOpenKeyW(root, TEXT(""), &same), (LONG)ERROR_SUCCESS);
  CHECK(same == root);
  HKEY other = nullptr;
  CHECK_EQ(RegOpenKeyExW(root, TEXT(""), 0, KEY_READ, &other), (LONG)ERROR_SUCCESS);
  CHECK(other != nullptr && other != root);
  RegCloseKey(other);
}

CONF_TEST(Registry, EnumerationBuffers) {
  HKEY key = CreateKey(conf_RegistryRoot(), TEXT("Enum"));
  RegCloseKey(CreateKey(key, TEXT("Alpha")));
  RegCloseKey(CreateKey(key, TEXT("LongerName")));
  CHECK_EQ(SetString(key, TEXT("Value"), TEXT("text that is long")), (LONG)ERROR_SUCCESS);
  CHECK(HasSubKey(key, TEXT("Alpha")));
  CHECK(HasSubKey(key, TEXT("LongerName")));

  WCHAR name[64];
  DWORD cch = 64;
  CHECK_EQ(RegEnumKeyExW(key, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_NO_MORE_ITEMS);
  // A name buffer without room for the NUL is too small.
  bool sawMoreData = false;
  for (DWORD i = 0; i < 2; ++i) {
    cch = 5;
    LONG r = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    sawMoreData = sawMoreData || r == ERROR_MORE_DATA;
  }
  CHECK(sawMoreData);
  CHECK_EQ(RegEnumKeyW(key, 0, name, 64), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegEnumKeyW(key, 2, name, 64), (LONG)ERROR_NO_MORE_ITEMS);

  BYTE data[64];
  DWORD size = 4, type = 0;
  cch = 64;
  CHECK_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, data, &size), (LONG)ERROR_MORE_DATA);
  CHECK_EQ(size, (DWORD)36);
  cch = 64;
  size = 0;
  CHECK_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, nullptr, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(size, (DWORD)36);
  cch = 5;
  CHECK_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_MORE_DATA);
  cch = 64;
  size = sizeof data;
  CHECK_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, data, &size), (LONG)ERROR_SUCCESS);
  CHECK_WSTR(name, TEXT("Value"));
  CHECK_WSTR((const WCHAR*)data, TEXT("text that is long"));

  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
  CHECK_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxName, &maxData,
                            nullptr, nullptr),
           (LONG)ERROR_SUCCESS);
  CHECK_EQ(subKeys, (DWORD)2);
  CHECK_EQ(maxSubKey, (DWORD)10);
  CHECK_EQ(values, (DWORD)1);
  CHECK_EQ(maxName, (DWORD)5);
  CHECK_EQ(maxData, (DWORD)36);
  RegCloseKey(key);
}

// Sub-keys enumerate sorted without case whatever order they were made in;
// values in creation order.
CONF_TEST(Registry, EnumerationOrder) {
  HKEY key = CreateKey(conf_RegistryRoot(), TEXT("Order"));
  const WCHAR* made[] = {TEXT("zeta"), TEXT("Alpha"), TEXT("mid"), TEXT("alpha2"), TEXT("B")};
  for (const WCHAR* name : made) RegCloseKey(CreateKey(key, name));
  const WCHAR* sorted[] = {TEXT("Alpha"), TEXT("alpha2"), TEXT("B"), TEXT("mid"), TEXT("zeta")};
  WCHAR name[64];
  for (DWORD i = 0; i < 5; ++i) {
    DWORD cch = 64;
    CHECK_EQ(RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_SUCCESS);
    CHECK_WSTR(name, sorted[i]);
  }
  // Names compare upper-cased, so "_" (between "Z" and "a") comes after the letters.
  RegCloseKey(CreateKey(key, TEXT("_under")));
  DWORD cch = 64;
  CHECK_EQ(RegEnumKeyExW(key, 5, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_SUCCESS);
  CHECK_WSTR_AS("registry.subkey_order_upper_case", name, TEXT("_under"));

  const WCHAR* values[] = {TEXT("b"), TEXT("A"), TEXT("c")};
  for (const WCHAR* v : values) CHECK_EQ(SetString(key, v, TEXT("x")), (LONG)ERROR_SUCCESS);
  CHECK_EQ(SetString(key, TEXT("B"), TEXT("rewritten")), (LONG)ERROR_SUCCESS);  // keeps its place
  for (DWORD i = 0; i < 3; ++i) {
    cch = 64;
    CHECK_EQ(RegEnumValueW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr), (LONG)ERROR_SUCCESS);
    CHECK_WSTR_AS("registry.value_creation_order", name, values[i]);
  }
  RegCloseKey(key);
}

CONF_TEST(Registry, DeletionRules) {
  HKEY root = conf_RegistryRoot();
  HKEY parent = CreateKey(root, TEXT("Parent"));
  RegCloseKey(CreateKey(parent, TEXT("Child")));
  CHECK_EQ(SetString(parent, TEXT("Value"), TEXT("x")), (LONG)ERROR_SUCCESS);
  // A key with sub-keys stays.
  CHECK_EQ(RegDeleteKeyW(root, TEXT("Parent")), (LONG)ERROR_ACCESS_DENIED);
  CHECK_EQ(RegDeleteKeyW(root, TEXT("Parent\\CHILD")), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegDeleteKeyW(root, TEXT("Parent\\Child")), (LONG)ERROR_FILE_NOT_FOUND);
  CHECK_EQ(RegDeleteValueW(parent, TEXT("value")), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegDeleteValueW(parent, TEXT("Value")), (LONG)ERROR_FILE_NOT_FOUND);
  // A key with values but no sub-keys goes; its open handle then answers ERROR_KEY_DELETED.
  CHECK_EQ(SetString(parent, TEXT("Value"), TEXT("x")), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegDeleteKeyW(root, TEXT("Parent")), (LONG)ERROR_SUCCESS);
  CHECK_EQ(SetString(parent, TEXT("Value"), TEXT("y")), (LONG)ERROR_KEY_DELETED);
  RegCloseKey(parent);
  HKEY key = nullptr;
  CHECK_EQ(RegOpenKeyExW(root, TEXT("Parent"), 0, KEY_READ, &key), (LONG)ERROR_FILE_NOT_FOUND);
}

CONF_TEST(Registry, DeleteTreeRemovesEverythingBelow) {
  HKEY root = conf_RegistryRoot();
  RegCloseKey(CreateKey(root, TEXT("Tree\\A\\B\\C")));
  RegCloseKey(CreateKey(root, TEXT("Tree\\D")));
  CHECK_EQ(RegDeleteTreeW(root, TEXT("Tree")), (LONG)ERROR_SUCCESS);
  HKEY key = nullptr;
  CHECK_EQ(RegOpenKeyExW(root, TEXT("Tree"), 0, KEY_READ, &key), (LONG)ERROR_FILE_NOT_FOUND);
  CHECK_EQ(RegDeleteTreeW(root, TEXT("Tree")), (LONG)ERROR_FILE_NOT_FOUND);
}

CONF_TEST(Registry, AccessRightsOfHandles) {
  HKEY root = conf_RegistryRoot();
  HKEY writable = CreateKey(root, TEXT("Access"));
  CHECK_EQ(SetString(writable, TEXT("Value"), TEXT("x")), (LONG)ERROR_SUCCESS);
  RegCloseKey(writable);

  HKEY reader = nullptr;
  CHECK_EQ(RegOpenKeyExW(root, TEXT("Access"), 0, KEY_READ, &reader), (LONG)ERROR_SUCCESS);
  CHECK_EQ(SetString(reader, TEXT("Value"), TEXT("y")), (LONG)ERROR_ACCESS_DENIED);
  CHECK_EQ(RegDeleteValueW(reader, TEXT("Value")), (LONG)ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  CHECK_EQ_AS("registry.create_under_read_handle",
              RegCreateKeyExW(reader, TEXT("New"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              (LONG)ERROR_ACCESS_DENIED);
  DWORD size = 0;
  CHECK_EQ(RegQueryValueExW(reader, TEXT("Value"), nullptr, nullptr, nullptr, &size), (LONG)ERROR_SUCCESS);
  CHECK_EQ(size, (DWORD)4);
  RegCloseKey(reader);

  HKEY setter = nullptr;
  CHECK_EQ(RegOpenKeyExW(root, TEXT("Access"), 0, KEY_SET_VALUE, &setter), (LONG)ERROR_SUCCESS);
  CHECK_EQ(RegQueryValueExW(setter, TEXT("Value"), nullptr, nullptr, nullptr, &size), (LONG)ERROR_ACCESS_DENIED);
  CHECK_EQ(SetString(setter, TEXT("Value"), TEXT("z")), (LONG)ERROR_SUCCESS);
  RegCloseKey(setter);
}

CONF_TEST(Registry, BadHandles) {
  HKEY key = nullptr;
  CHECK_EQ(RegOpenKeyExW((HKEY)(ULONG_PTR)0x7ff0, TEXT("x"), 0, KEY_READ, &key), (LONG)ERROR_INVALID_HANDLE);
  CHECK_EQ(RegCloseKey((HKEY)(ULONG_PTR)0x7ff0), (LONG)ERROR_INVALID_HANDLE);
}

}  // namespace conf_registry

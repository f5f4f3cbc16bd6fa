// The registry: an in-memory tree of keys and values shared by the whole
// process. Names compare without case and keep the case they were created
// with; sub-keys and values stay in creation order.
#include "registry.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "winsys/sim.h"

namespace winsys::registry {
namespace {

using internal::EqualNoCase;

std::atomic<size_t> openKeys{0};

struct KeyHandle : internal::KernelObject {
  KeyHandle() { ++openKeys; }
  ~KeyHandle() override { --openKeys; }
  std::shared_ptr<Key> key;
  REGSAM access = 0;
};

// "HKEY_CURRENT_USER\\Software\\X" for a key (registry lock held).
std::string KeyPath(const Key& key) {
  std::u16string path = key.name;
  for (auto p = key.parent.lock(); p; p = p->parent.lock()) path = p->name + u"\\" + path;
  return internal::ToUtf8(path);
}

// Registry keys still open, for the leak check.
std::vector<std::string> OpenKeyLines();
sim::LeakReporterRegistration g_leaksRegistry("registry key", &OpenKeyLines);

struct RegistryState {
  std::recursive_mutex lock;
  std::shared_ptr<Key> machine, user, users;
};

RegistryState& Registry() {
  static RegistryState* state = new RegistryState;  // outlives static destructors
  return *state;
}

std::shared_ptr<Key> NewRoot(const char16_t* name) {
  auto k = std::make_shared<Key>();
  k->name = name;
  k->lastWrite = internal::NowFileTime();
  return k;
}

std::shared_ptr<Key> ChildOf(const std::shared_ptr<Key>& parent, std::u16string_view name) {
  for (auto& c : parent->subkeys)
    if (EqualNoCase(c->name, name)) return c;
  return nullptr;
}

std::shared_ptr<Key> AddChild(const std::shared_ptr<Key>& parent, std::u16string_view name) {
  auto k = std::make_shared<Key>();
  k->name = std::u16string(name);
  k->parent = parent;
  k->lastWrite = internal::NowFileTime();
  InsertSubKey(*parent, k);
  parent->lastWrite = k->lastWrite;
  return k;
}

void MarkDeleted(const std::shared_ptr<Key>& key);

void Populate(RegistryState& s) {
  s.machine = NewRoot(u"HKEY_LOCAL_MACHINE");
  s.user = NewRoot(u"HKEY_CURRENT_USER");
  s.users = NewRoot(u"HKEY_USERS");
  auto software = AddChild(s.machine, u"SOFTWARE");
  AddChild(software, u"Classes");
  AddChild(software, u"Microsoft");
  AddChild(s.machine, u"SYSTEM");
  AddChild(s.user, u"Software");
  AddChild(s.users, u".DEFAULT");
}

void Forget() {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // Handles still open on the old world answer ERROR_KEY_DELETED.
  if (s.machine) {
    MarkDeleted(s.machine);
    MarkDeleted(s.user);
    MarkDeleted(s.users);
  }
  Populate(s);
}

internal::ResetHook g_resetRegistry(&Forget);

// Whole-access handles for the predefined keys.
std::shared_ptr<Key> Predefined(RegistryState& s, HKEY key) {
  if (!s.machine) Populate(s);
  switch (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key))) {
    case 0x80000000u: {  // HKEY_CLASSES_ROOT: a view of the machine's classes
      auto software = ChildOf(s.machine, u"SOFTWARE");
      if (!software) software = AddChild(s.machine, u"SOFTWARE");
      auto classes = ChildOf(software, u"Classes");
      return classes ? classes : AddChild(software, u"Classes");
    }
    case 0x80000001u: {  // the acting process's user: the logged-on user, or LocalSystem's .DEFAULT
      if (!internal::ActingAsSpooler()) return s.user;
      auto system = ChildOf(s.users, u".DEFAULT");
      return system ? system : AddChild(s.users, u".DEFAULT");
    }
    case 0x80000002u: return s.machine;
    case 0x80000003u: return s.users;
    default: return nullptr;
  }
}

// The predefined keys are sign-extended 32-bit values on every platform.
bool IsPredefined(HKEY key) {
  intptr_t v = reinterpret_cast<intptr_t>(key);
  return v >= static_cast<intptr_t>(INT32_MIN) && v <= static_cast<intptr_t>(INT32_MIN) + 6;
}

// Generic rights and MAXIMUM_ALLOWED in the key rights they stand for.
REGSAM MapAccess(REGSAM sam) {
  REGSAM a = sam & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE |
                     GENERIC_ALL | MAXIMUM_ALLOWED);
  if (sam & (GENERIC_READ | GENERIC_EXECUTE)) a |= KEY_READ;
  if (sam & GENERIC_WRITE) a |= KEY_WRITE;
  if (sam & (GENERIC_ALL | MAXIMUM_ALLOWED)) a |= KEY_ALL_ACCESS;
  return a;
}

// The key behind a handle with the handle's access; ERROR_INVALID_HANDLE or
// ERROR_KEY_DELETED as Windows answers.
std::vector<std::string> OpenKeyLines() {
  std::vector<std::string> lines;
  std::lock_guard<std::recursive_mutex> g(Registry().lock);
  internal::ForEachHandle([&](HANDLE h, const std::shared_ptr<internal::KernelObject>& object) {
    if (auto k = std::dynamic_pointer_cast<KeyHandle>(object))
      lines.push_back("registry key " + internal::HexOf(h) + " " + KeyPath(*k->key) + (k->key->deleted ? " (deleted)" : ""));
  });
  return lines;
}

LONG Resolve(RegistryState& s, HKEY handle, std::shared_ptr<Key>& key, REGSAM& access) {
  if (IsPredefined(handle)) {
    key = Predefined(s, handle);
    access = KEY_ALL_ACCESS;
    return key ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }
  auto h = internal::LookupHandleAs<KeyHandle>(reinterpret_cast<HANDLE>(handle));
  if (!h) return ERROR_INVALID_HANDLE;
  key = h->key;
  access = h->access;
  if (key->deleted) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

// Fault injection: true (with the error) when this write is to fail.
sim::FaultPoints g_faultsRegistry({"registry.write", "RegCreateKeyExW", "RegSetValueExW", "RegDeleteValueW", "RegDeleteKeyW",
                              "RegDeleteTreeW"});
bool WriteFails(const char* function, LONG& error) {
  DWORD e = 0;
  if (!sim::Faulted(function, &e, "registry.write")) return false;
  error = static_cast<LONG>(e);
  return true;
}

// Splits a sub-key path into components. A leading backslash is refused as
// Windows refuses it; a trailing one and doubled ones are ignored.
LONG SplitPath(const WCHAR* path, std::vector<std::u16string_view>& parts) {
  parts.clear();
  if (!path) return ERROR_SUCCESS;
  std::u16string_view p(path, internal::Length(path));
  if (!p.empty() && p[0] == u'\\') return ERROR_BAD_PATHNAME;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(u'\\', start);
    if (end == std::u16string_view::npos) end = p.size();
    if (end > start) {
      if (end - start > 255) return ERROR_INVALID_PARAMETER;
      parts.push_back(p.substr(start, end - start));
    }
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

HKEY NewHandle(RegistryState&, const std::shared_ptr<Key>& key, REGSAM access) {
  auto h = std::make_shared<KeyHandle>();
  h->key = key;
  h->access = MapAccess(access);
  return reinterpret_cast<HKEY>(internal::AddHandle(h));
}

Value* FindValue(Key& key, std::u16string_view name) {
  for (auto& v : key.values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

std::u16string_view NameOf(const WCHAR* name) {
  return name ? std::u16string_view(name, internal::Length(name)) : std::u16string_view();
}

void MarkDeleted(const std::shared_ptr<Key>& key) {
  key->deleted = true;
  for (auto& c : key->subkeys) MarkDeleted(c);
}

bool RemoveChild(const std::shared_ptr<Key>& parent, const std::shared_ptr<Key>& child) {
  for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
    if (*it == child) {
      MarkDeleted(child);
      parent->subkeys.erase(it);
      parent->lastWrite = internal::NowFileTime();
      return true;
    }
  }
  return false;
}

void WriteFileTime(struct _FILETIME* out, uint64_t t) {
  if (!out) return;
  uint32_t parts[2] = {static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
  std::memcpy(out, parts, sizeof parts);
}

LONG OpenPath(RegistryState& s, HKEY hKey, const WCHAR* subKey, std::shared_ptr<Key>& out) {
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  std::vector<std::u16string_view> parts;
  if (LONG r = SplitPath(subKey, parts); r != ERROR_SUCCESS) return r;
  for (auto part : parts) {
    key = ChildOf(key, part);
    if (!key) return ERROR_FILE_NOT_FOUND;
  }
  out = key;
  return ERROR_SUCCESS;
}

}  // namespace

std::shared_ptr<Key> RootKey(int which) {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.machine) Populate(s);
  return which == 0 ? s.machine : which == 1 ? s.user : s.users;
}

void ReplaceRoots(std::shared_ptr<Key> machine, std::shared_ptr<Key> user, std::shared_ptr<Key> users) {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (s.machine) {
    MarkDeleted(s.machine);
    MarkDeleted(s.user);
    MarkDeleted(s.users);
  }
  s.machine = std::move(machine);
  s.user = std::move(user);
  s.users = std::move(users);
}

std::recursive_mutex& Lock() { return Registry().lock; }

void InsertSubKey(Key& parent, std::shared_ptr<Key> child) {
  // Names compare by their upper-case forms, code unit by code unit.
  auto before = [](const std::shared_ptr<Key>& a, const std::shared_ptr<Key>& b) {
    return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(), b->name.end(),
                                        [](char16_t x, char16_t y) { return internal::FoldCase(x) < internal::FoldCase(y); });
  };
  parent.subkeys.insert(std::upper_bound(parent.subkeys.begin(), parent.subkeys.end(), child, before), std::move(child));
}

}  // namespace winsys::registry

namespace winsys::sim {

size_t OpenRegistryKeys() { return registry::openKeys.load(); }

}  // namespace winsys::sim

// The API in the service's namespace (a function of C linkage is the same
// function in any namespace), so that its names need no using-directive
// that would reach the sources compiled after this one in a batch.
namespace winsys::registry {
extern "C" {

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  LONG r = OpenPath(s, hKey, lpSubKey, key);
  if (r != ERROR_SUCCESS) {
    *phkResult = nullptr;
    return r;
  }
  *phkResult = NewHandle(s, key, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  // An empty sub-key gives back the handle passed in.
  if (!lpSubKey || !*lpSubKey) {
    RegistryState& s = Registry();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    std::shared_ptr<Key> key;
    REGSAM access;
    if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
    *phkResult = hKey;
    return ERROR_SUCCESS;
  }
  return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED | KEY_ALL_ACCESS, phkResult);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                               REGSAM samDesired, const struct _SECURITY_ATTRIBUTES* lpSecurityAttributes,
                               PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  std::vector<std::u16string_view> parts;
  if (LONG r = SplitPath(lpSubKey, parts); r != ERROR_SUCCESS) return r;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    auto child = ChildOf(key, parts[i]);
    if (!child) break;
    key = child;
  }
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  if (i < parts.size()) {
    if (!(access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    LONG err;
    if (WriteFails("RegCreateKeyExW", err)) return err;
    for (; i < parts.size(); ++i) key = AddChild(key, parts[i]);
    disposition = REG_CREATED_NEW_KEY;
  }
  *phkResult = NewHandle(s, key, samDesired);
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  if (!lpSubKey || !*lpSubKey) return RegOpenKeyW(hKey, lpSubKey, phkResult);
  return RegCreateKeyExW(hKey, lpSubKey, 0, nullptr, 0, MAXIMUM_ALLOWED | KEY_ALL_ACCESS, nullptr, phkResult, nullptr);
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!internal::LookupHandleAs<KeyHandle>(reinterpret_cast<HANDLE>(hKey))) return ERROR_INVALID_HANDLE;
  internal::RemoveHandle(reinterpret_cast<HANDLE>(hKey));
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegFlushKey(HKEY hKey) {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  return Resolve(s, hKey, key, access);
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Value* v = FindValue(*key, NameOf(lpValueName));
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (lpType) *lpType = v->type;
  DWORD size = static_cast<DWORD>(v->data.size());
  if (!lpcbData) return ERROR_SUCCESS;
  if (lpData) {
    if (*lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(lpData, v->data.data(), size);
  }
  *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  if (LONG r = OpenPath(s, hKey, lpSubKey, key); r != ERROR_SUCCESS) return r;
  // A key without a default value answers an empty string.
  Value* v = FindValue(*key, u"");
  std::vector<BYTE> empty(2, 0);
  const std::vector<BYTE>& data = v && (v->type == REG_SZ || v->type == REG_EXPAND_SZ) ? v->data : empty;
  std::vector<BYTE> terminated = data;
  if (terminated.size() < 2 || terminated[terminated.size() - 1] != 0 || terminated[terminated.size() - 2] != 0) {
    if (terminated.size() % 2) terminated.push_back(0);
    terminated.push_back(0);
    terminated.push_back(0);
  }
  LONG size = static_cast<LONG>(terminated.size());
  if (!lpcbData) return ERROR_SUCCESS;
  if (lpData) {
    if (*lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    std::memcpy(lpData, terminated.data(), terminated.size());
  }
  *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                              DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::u16string_view name = NameOf(lpValueName);
  if (name.size() > 16383) return ERROR_INVALID_PARAMETER;
  LONG err;
  if (WriteFails("RegSetValueExW", err)) return err;
  Value* v = FindValue(*key, name);
  if (!v) {
    key->values.push_back(Value{std::u16string(name), dwType, {}});
    v = &key->values.back();
  }
  v->type = dwType;
  v->data.assign(lpData, lpData + cbData);
  key->lastWrite = internal::NowFileTime();
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD cbData) {
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  HKEY target = hKey;
  bool opened = false;
  if (lpSubKey && *lpSubKey) {
    LONG r = RegCreateKeyExW(hKey, lpSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &target, nullptr);
    if (r != ERROR_SUCCESS) return r;
    opened = true;
  }
  // The length comes from the string; cbData is not used.
  DWORD bytes = static_cast<DWORD>((internal::Length(lpData) + 1) * sizeof(WCHAR));
  LONG r = RegSetValueExW(target, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData), bytes);
  if (opened) RegCloseKey(target);
  return r;
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::u16string_view name = NameOf(lpValueName);
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (EqualNoCase(it->name, name)) {
      LONG err;
      if (WriteFails("RegDeleteValueW", err)) return err;
      key->values.erase(it);
      key->lastWrite = internal::NowFileTime();
      return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  if (LONG r = OpenPath(s, hKey, lpSubKey, key); r != ERROR_SUCCESS) return r;
  auto parent = key->parent.lock();
  if (!parent) return ERROR_ACCESS_DENIED;  // a root key
  if (!key->subkeys.empty()) return ERROR_ACCESS_DENIED;
  LONG err;
  if (WriteFails("RegDeleteKeyW", err)) return err;
  RemoveChild(parent, key);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  if (LONG r = OpenPath(s, hKey, lpSubKey, key); r != ERROR_SUCCESS) return r;
  LONG err;
  if (WriteFails("RegDeleteTreeW", err)) return err;
  if (lpSubKey && *lpSubKey) {
    auto parent = key->parent.lock();
    if (!parent) return ERROR_ACCESS_DENIED;
    RemoveChild(parent, key);
  } else {
    // Without a sub-key the key stays and loses its values and sub-keys.
    for (auto& c : key->subkeys) MarkDeleted(c);
    key->subkeys.clear();
    key->values.clear();
    key->lastWrite = internal::NowFileTime();
  }
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, struct _FILETIME* lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  if (!(access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  if (dwIndex >= key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const Key& child = *key->subkeys[dwIndex];
  if (*lpcchName <= child.name.size()) return ERROR_MORE_DATA;
  if (lpClass && lpcchClass && *lpcchClass == 0) return ERROR_MORE_DATA;
  std::memcpy(lpName, child.name.data(), child.name.size() * sizeof(WCHAR));
  lpName[child.name.size()] = 0;
  *lpcchName = static_cast<DWORD>(child.name.size());
  if (lpClass && lpcchClass) {
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  WriteFileTime(lpftLastWriteTime, child.lastWrite);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD cchName) {
  DWORD cch = cchName;
  return RegEnumKeyExW(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                             LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = key->values[dwIndex];
  DWORD size = static_cast<DWORD>(v.data.size());
  if (*lpcchValueName <= v.name.size()) return ERROR_MORE_DATA;
  std::memcpy(lpValueName, v.name.data(), v.name.size() * sizeof(WCHAR));
  lpValueName[v.name.size()] = 0;
  *lpcchValueName = static_cast<DWORD>(v.name.size());
  if (lpType) *lpType = v.type;
  if (lpcbData) {
    if (lpData && *lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    if (lpData && size) std::memcpy(lpData, v.data.data(), size);
    *lpcbData = size;
  }
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                                LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                struct _FILETIME* lpftLastWriteTime) {
  RegistryState& s = Registry();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  std::shared_ptr<Key> key;
  REGSAM access;
  if (LONG r = Resolve(s, hKey, key, access); r != ERROR_SUCCESS) return r;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (lpClass && lpcchClass) {
    if (*lpcchClass == 0) return ERROR_MORE_DATA;
    lpClass[0] = 0;
  }
  if (lpcchClass) *lpcchClass = 0;
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (auto& c : key->subkeys) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(c->name.size()));
  for (auto& v : key->values) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(key->subkeys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(key->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  WriteFileTime(lpftLastWriteTime, key->lastWrite);
  return ERROR_SUCCESS;
}

}  // extern "C"
}  // namespace winsys::registry

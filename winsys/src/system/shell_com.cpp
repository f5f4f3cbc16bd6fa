// Shell folders and COM component creation.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

struct Component {
  GUID clsid;
  winsys::sim::ComFactory factory;
  DWORD contexts;
};

struct ShellComState {
  std::mutex lock;
  std::map<int, std::u16string> folders;
  std::map<int, HRESULT> failures;
  std::vector<Component> components;
};

ShellComState& ShellCom() {
  static ShellComState* state = new ShellComState;
  return *state;
}

winsys::internal::ResetHook g_resetShellCom([] {
  ShellComState& s = ShellCom();
  std::lock_guard<std::mutex> g(s.lock);
  s.folders.clear();
  s.failures.clear();
  s.components.clear();
});

// COM's state is per thread: the apartment model and the count of calls.
thread_local int comDepth = 0;
thread_local DWORD comModel = 0;

// Default folders; <user> is the logged-on user's name.
std::u16string DefaultFolder(int csidl, const std::u16string& user) {
  std::u16string home = u"C:\\Users\\" + user;
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return home + u"\\Desktop";
    case CSIDL_PERSONAL: return home + u"\\Documents";
    case CSIDL_APPDATA: return home + u"\\AppData\\Roaming";
    case CSIDL_LOCAL_APPDATA: return home + u"\\AppData\\Local";
    case CSIDL_TEMPLATES: return home + u"\\AppData\\Roaming\\Microsoft\\Windows\\Templates";
    case CSIDL_PROGRAMS: return home + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
    case CSIDL_STARTUP: return home + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
    case CSIDL_PROFILE: return home;
    case CSIDL_COMMON_DOCUMENTS: return u"C:\\Users\\Public\\Documents";
    case CSIDL_COMMON_DESKTOPDIRECTORY: return u"C:\\Users\\Public\\Desktop";
    case CSIDL_COMMON_APPDATA: return u"C:\\ProgramData";
    case CSIDL_COMMON_STARTMENU: return u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu";
    case CSIDL_COMMON_PROGRAMS: return u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
    case CSIDL_WINDOWS: return u"C:\\Windows";
    case CSIDL_SYSTEM: return u"C:\\Windows\\System32";
    case CSIDL_FONTS: return u"C:\\Windows\\Fonts";
    case CSIDL_PROGRAM_FILES: return u"C:\\Program Files";
    case CSIDL_PROGRAM_FILES_COMMON: return u"C:\\Program Files\\Common Files";
    default: return {};
  }
}

std::u16string CurrentUser() {
  WCHAR name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  DWORD saved = GetLastError();
  std::u16string user = GetUserNameW(name, &size) ? std::u16string(name) : std::u16string(u"TestUser");
  SetLastError(saved);
  return user;
}

}  // namespace

namespace winsys::sim {

void SetFolder(int csidl, const std::u16string& path) {
  ShellComState& s = ShellCom();
  std::lock_guard<std::mutex> g(s.lock);
  s.folders[csidl & ~CSIDL_FLAG_MASK] = path;
}

void FailFolder(int csidl, HRESULT result) {
  ShellComState& s = ShellCom();
  std::lock_guard<std::mutex> g(s.lock);
  if (result == S_OK)
    s.failures.erase(csidl & ~CSIDL_FLAG_MASK);
  else
    s.failures[csidl & ~CSIDL_FLAG_MASK] = result;
}

void RegisterComponent(REFCLSID clsid, ComFactory factory, DWORD contexts) {
  ShellComState& s = ShellCom();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& c : s.components) {
    if (IsEqualGUID(c.clsid, clsid)) {
      c.factory = std::move(factory);
      c.contexts = contexts;
      return;
    }
  }
  s.components.push_back(Component{clsid, std::move(factory), contexts});
}

void RemoveComponent(REFCLSID clsid) {
  ShellComState& s = ShellCom();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto it = s.components.begin(); it != s.components.end(); ++it) {
    if (IsEqualGUID(it->clsid, clsid)) {
      s.components.erase(it);
      return;
    }
  }
}

int ComInitializations() { return comDepth; }

}  // namespace winsys::sim

extern "C" {

HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE token, DWORD flags, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = 0;
  int folder = csidl & ~CSIDL_FLAG_MASK;
  std::u16string result;
  {
    ShellComState& s = ShellCom();
    std::lock_guard<std::mutex> g(s.lock);
    auto failed = s.failures.find(folder);
    if (failed != s.failures.end()) return failed->second;
    auto set = s.folders.find(folder);
    if (set != s.folders.end()) result = set->second;
  }
  if (result.empty()) result = DefaultFolder(folder, CurrentUser());
  if (result.empty()) return E_INVALIDARG;
  if (result.size() >= MAX_PATH) return E_FAIL;
  if (csidl & CSIDL_FLAG_CREATE) {
    std::string host;
    if (winsys::internal::MapPath(result, host)) {
      std::error_code ec;
      std::filesystem::create_directories(host, ec);
    }
  }
  std::memcpy(path, result.data(), result.size() * sizeof(WCHAR));
  path[result.size()] = 0;
  return S_OK;
}

HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD coInit) {
  DWORD model = coInit & COINIT_APARTMENTTHREADED;
  if (comDepth > 0 && model != comModel) return RPC_E_CHANGED_MODE;
  comModel = model;
  return comDepth++ == 0 ? S_OK : S_FALSE;
}

HRESULT WINAPI CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void WINAPI CoUninitialize(void) {
  if (comDepth > 0) --comDepth;
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (comDepth == 0) return CO_E_NOTINITIALIZED;
  winsys::sim::ComFactory factory;
  {
    ShellComState& s = ShellCom();
    std::lock_guard<std::mutex> g(s.lock);
    for (const auto& c : s.components) {
      if (IsEqualGUID(c.clsid, clsid) && (c.contexts & context)) factory = c.factory;
    }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = factory(iid, object);
  if (FAILED(hr)) *object = nullptr;
  else if (!*object) hr = E_NOINTERFACE;
  return hr;
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

void WINAPI CoTaskMemFree(LPVOID block) { std::free(block); }

}  // extern "C"

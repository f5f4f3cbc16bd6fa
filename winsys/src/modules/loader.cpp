// Dynamic-link libraries: LoadLibrary, FreeLibrary, GetProcAddress, module
// handles and file names. A module is a host shared library opened with
// dlopen; its HMODULE is its load base. winsys remembers the Windows path each
// module was loaded by, so callers only ever see Windows paths.
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../internal.h"
#include "modules.h"
#include "winsys/sim.h"

namespace winsys::internal {
namespace {

using std::u16string;
using std::u16string_view;

struct Module {
  uintptr_t base = 0;
  void* dl = nullptr;                     // dlopen handle; null for built-in modules
  const BuiltinModule* builtin = nullptr;
  u16string path;                         // the Windows path it was loaded by
  int refs = 0;
  bool attached = false;                  // entry point ran for DLL_PROCESS_ATTACH
  bool pinned = false;
  bool linked = false;                    // mapped before LoadLibrary opened it (linked into the program)
  bool threadCalls = true;                // DLL_THREAD_ATTACH/DETACH wanted (no DisableThreadLibraryCalls)
  PDLL_MAIN entry = nullptr;
};

struct LoaderState {
  // Guarded by the loader lock (LoaderLockGuard): held across entry-point
  // calls, re-entrant for the thread that holds it, as Windows' is (DllMain
  // may load other libraries).
  std::map<uintptr_t, std::unique_ptr<Module>> loaded;
  std::map<uintptr_t, u16string> linkedPaths;  // SetModulePath of directly linked modules
  u16string exePath;
  std::set<u16string> absent;                  // built-in modules made absent (upper case)
  std::set<uintptr_t> unloaded;                // bases FreeLibrary unloaded
};
LoaderState& Loaders() {
  static LoaderState* state = new LoaderState;  // outlives static destructors of other modules
  return *state;
}

std::vector<BuiltinModule*>& Builtins() {
  static std::vector<BuiltinModule*>* builtins = new std::vector<BuiltinModule*>;
  return *builtins;
}

u16string Upper(u16string_view s) {
  u16string out(s);
  for (auto& c : out) c = FoldCase(c);
  return out;
}

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

u16string_view FileNamePart(u16string_view path) {
  size_t i = path.size();
  while (i > 0 && !IsSep(path[i - 1]) && path[i - 1] != u':') --i;
  return path.substr(i);
}

u16string_view FolderPart(u16string_view path) { return path.substr(0, path.size() - FileNamePart(path).size()); }

// Windows appends ".dll" to a name without extension; a trailing dot means
// "no extension" and is dropped.
u16string WithDefaultExtension(u16string_view path) {
  u16string out(path);
  u16string_view name = FileNamePart(out);
  if (name.empty()) return out;
  if (name.back() == u'.') {
    out.pop_back();
    return out;
  }
  if (name.find(u'.') == u16string_view::npos) out += u".dll";
  return out;
}

const char16_t* kSystemDirectory = u"C:\\Windows\\System32\\";

uintptr_t BaseOfAddress(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0 || !info.dli_fbase) return 0;
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

uintptr_t BaseOfHandle(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return 0;
  return BaseOfAddress(map->l_ld);
}

uintptr_t ExecutableBase() {
  static uintptr_t base = [] {
    void* self = dlopen(nullptr, RTLD_NOW);
    uintptr_t b = self ? BaseOfHandle(self) : 0;
    return b;
  }();
  return base;
}

std::string HostFileOfBase(uintptr_t base) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(base), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

BuiltinModule* FindBuiltin(u16string_view name) {
  for (BuiltinModule* m : Builtins())
    if (EqualNoCase(m->name, name)) return m;
  return nullptr;
}

BuiltinModule* BuiltinAt(uintptr_t handle) {
  for (BuiltinModule* m : Builtins())
    if (reinterpret_cast<uintptr_t>(m) == handle) return m;
  return nullptr;
}

// A symbol that dlsym found through the library's dependencies is not an
// export of the library itself.
void* OwnSymbol(void* dl, uintptr_t base, const char* name) {
  void* sym = dlsym(dl, name);
  if (!sym || BaseOfAddress(sym) != base) return nullptr;
  return sym;
}

// The host file that "name" (a file name as Windows spells it) stands for in
// the host folder: the same name without case, else lib<stem>.so or <stem>.so.
std::string FindModuleFile(const std::string& hostFolder, u16string_view name, u16string* diskName) {
  u16string stem(name.substr(0, name.rfind(u'.')));
  const u16string wanted[] = {u16string(name), u"lib" + stem + u".so", stem + u".so"};
  DIR* d = opendir(hostFolder.empty() ? "/" : hostFolder.c_str());
  if (!d) return {};
  std::string found[3];
  while (dirent* e = readdir(d)) {
    u16string entry = FromUtf8(e->d_name);
    for (int i = 0; i < 3; ++i)
      if (found[i].empty() && EqualNoCase(entry, wanted[i])) found[i] = e->d_name;
  }
  closedir(d);
  for (int i = 0; i < 3; ++i) {
    if (found[i].empty()) continue;
    std::string full = hostFolder + "/" + found[i];
    struct stat st;
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (diskName) *diskName = i == 0 ? FromUtf8(found[i]) : u16string(name);
    return full;
  }
  return {};
}

Module* FindLoaded(uintptr_t base) {
  auto& s = Loaders();
  auto it = s.loaded.find(base);
  return it == s.loaded.end() ? nullptr : it->second.get();
}

Module* FindLoadedByName(u16string_view name) {
  auto& s = Loaders();
  bool hasPath = FileNamePart(name).size() != name.size();
  for (auto& [base, m] : s.loaded) {
    if (m->refs <= 0) continue;
    if (hasPath ? EqualNoCase(m->path, name) : EqualNoCase(FileNamePart(m->path), name)) return m.get();
  }
  return nullptr;
}

u16string DefaultExecutablePath() {
  std::string name = program_invocation_short_name ? program_invocation_short_name : "program";
  return u"C:\\Program Files\\tolv\\" + FromUtf8(name) + u".exe";
}

u16string ExecutablePath() {
  auto& s = Loaders();
  if (s.exePath.empty()) s.exePath = DefaultExecutablePath();
  return s.exePath;
}

// Windows path of a module linked directly into the program.
u16string LinkedModulePath(uintptr_t base) {
  auto& s = Loaders();
  if (auto it = s.linkedPaths.find(base); it != s.linkedPaths.end()) return it->second;
  if (base == ExecutableBase()) return ExecutablePath();
  std::string host = HostFileOfBase(base);
  if (host.empty()) return {};
  std::string file = host.substr(host.rfind('/') + 1);
  if (file.compare(0, 3, "lib") == 0) file.erase(0, 3);
  if (size_t so = file.find(".so"); so != std::string::npos) file.erase(so);
  return kSystemDirectory + FromUtf8(file) + u".dll";
}

// A module linked into the program (or otherwise mapped without LoadLibrary);
// modules that LoadLibrary loaded and FreeLibrary unloaded may stay mapped
// (RTLD_NODELETE) but are gone for the caller.
bool IsModuleBase(uintptr_t base) {
  if (base == 0 || Loaders().unloaded.count(base)) return false;
  return BaseOfAddress(reinterpret_cast<void*>(base)) == base;
}

// Windows path that a module handle answers; empty for an unknown handle.
u16string PathOfModule(uintptr_t handle) {
  if (handle == 0) return ActingAsSpooler() ? kSystemDirectory + u16string(u"spoolsv.exe") : ExecutablePath();
  if (Module* m = FindLoaded(handle)) return m->path;
  if (BuiltinModule* b = BuiltinAt(handle)) return kSystemDirectory + u16string(b->name);
  if (IsModuleBase(handle)) return LinkedModulePath(handle);
  return {};
}

void CallEntry(Module* m, DWORD reason, void* reserved, BOOL* result) {
  BOOL r = TRUE;
  if (m->entry) {
    EntryPointRunning(m->path, reason, true);
    r = m->entry(reinterpret_cast<HINSTANCE>(m->base), reason, reserved);
    EntryPointRunning(m->path, reason, false);
  }
  if (result) *result = r;
}

// Tells every attached module that wants it about a thread (lock held). The
// table may change under the calls, so each module is looked up again.
void NotifyThread(DWORD reason) {
  std::vector<uintptr_t> bases;
  for (const auto& [base, m] : Loaders().loaded)
    if (m->attached && m->threadCalls && m->entry) bases.push_back(base);
  for (uintptr_t base : bases)
    if (Module* m = FindLoaded(base); m && m->attached && m->threadCalls) CallEntry(m, reason, nullptr, nullptr);
}

void Unload(Module* m, void* reserved) {
  uintptr_t base = m->base;
  if (m->attached) {
    m->attached = false;
    CallEntry(m, DLL_PROCESS_DETACH, reserved, nullptr);
  }
  Module* again = FindLoaded(base);  // the entry point may have changed the table
  if (!again) return;
  void* dl = again->dl;
  bool linked = again->linked;
  Loaders().loaded.erase(base);
  ForgetSharedIcons(base, true);
  if (dl && !linked) Loaders().unloaded.insert(base);
  if (dl) dlclose(dl);
  ForgetCallerModules();
}

bool NeedsNoEntry(DWORD flags) {
  return (flags & (DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                   LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
}

HMODULE AddReference(Module* m, DWORD flags) {
  ++m->refs;
  if (!m->attached && !m->builtin && !NeedsNoEntry(flags)) {
    m->attached = true;
    BOOL ok = TRUE;
    uintptr_t base = m->base;
    CallEntry(m, DLL_PROCESS_ATTACH, nullptr, &ok);
    m = FindLoaded(base);
    if (!m) {
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
    if (!ok) {
      // Windows tells the library it is going away and unloads it.
      if (--m->refs <= 0) Unload(m, nullptr);
      else m->attached = false;
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return reinterpret_cast<HMODULE>(m->base);
}

HMODULE LoadBuiltin(BuiltinModule* b, DWORD flags) {
  auto& s = Loaders();
  if (s.absent.count(Upper(b->name))) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(b);
  Module* m = FindLoaded(base);
  if (!m) {
    auto rec = std::make_unique<Module>();
    rec->base = base;
    rec->builtin = b;
    rec->path = kSystemDirectory + u16string(b->name);
    m = rec.get();
    s.loaded[base] = std::move(rec);
  }
  return AddReference(m, flags);
}

// The file a module's mapping is named by: the host file itself, not a link
// to it. A module placed in the simulated system folder is a link into the
// build tree, and the folder goes with the test's world; the host loader
// keeps the first name it opened a file by (the same file by another link
// maps to the same place), and the sanitizers' reports read each function's
// name from the file of that name, so a name that outlives every world is
// what lets a report name the module's functions after its first test.
std::string MappedName(const std::string& host) {
  char* real = realpath(host.c_str(), nullptr);
  if (!real) return host;
  std::string name(real);
  free(real);
  return name;
}

HMODULE LoadHostFile(const std::string& linkedHost, const u16string& windowsPath, DWORD flags) {
  const std::string host = MappedName(linkedHost);
  int mode = RTLD_NOW | RTLD_LOCAL;
#ifdef TOLV_SANITIZED
  // Sanitizer reports name the functions of unloaded libraries as "<unknown
  // module>"; keeping them mapped keeps leak reports readable.
  mode |= RTLD_NODELETE;
#endif
  // A library linked into the program stays mapped whatever FreeLibrary does.
  bool linked = false;
  if (void* present = dlopen(host.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    uintptr_t presentBase = BaseOfHandle(present);
    linked = presentBase && !FindLoaded(presentBase) && !Loaders().unloaded.count(presentBase);
    dlclose(present);
  }
  void* dl = dlopen(host.c_str(), mode);
  if (!dl) {
    const char* why = dlerror();
    fprintf(stderr, "winsys: LoadLibrary %s: %s\n", ToUtf8(windowsPath).c_str(), why ? why : "cannot load");
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  uintptr_t base = BaseOfHandle(dl);
  if (!base) {
    dlclose(dl);
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  if (Module* m = FindLoaded(base)) {
    dlclose(dl);  // the module holds its own dlopen reference
    return AddReference(m, flags);
  }
  Loaders().unloaded.erase(base);
  auto rec = std::make_unique<Module>();
  rec->base = base;
  rec->dl = dl;
  rec->linked = linked;
  rec->path = windowsPath;
  for (const char* name : {"DllMain", "DllEntryPoint", "DllInitialize"}) {
    if (void* sym = OwnSymbol(dl, base, name)) {
      rec->entry = reinterpret_cast<PDLL_MAIN>(sym);
      break;
    }
  }
  Module* m = rec.get();
  Loaders().loaded[base] = std::move(rec);
  return AddReference(m, flags);
}

bool IsSystemFolder(u16string_view folder) {
  return EqualNoCase(folder, kSystemDirectory) || EqualNoCase(folder, u"C:\\Windows\\SysWOW64\\");
}

// Loads the file `name` from the Windows folder `folder` (with trailing separator).
HMODULE LoadFromFolder(u16string_view folder, u16string_view name, DWORD flags, DWORD* error) {
  std::string hostFolder;
  u16string folderPath(folder);
  if (folderPath.empty()) folderPath = CurrentFolder();
  if (!MapPath(folderPath + u".", hostFolder, error)) return nullptr;
  u16string diskName;
  std::string host = FindModuleFile(hostFolder, name, &diskName);
  if (host.empty()) {
    *error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  u16string windowsPath = winsys::internal::FullWindowsPath(folderPath) + diskName;
  Module* m = FindLoadedByName(windowsPath);
  HMODULE h = m ? AddReference(m, flags) : LoadHostFile(host, windowsPath, flags);
  if (!h) *error = GetLastError();
  return h;
}

HMODULE Load(u16string_view requested, DWORD flags) {
  u16string name = WithDefaultExtension(requested);
  u16string_view file = FileNamePart(name);
  if (file.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  DWORD error = ERROR_MOD_NOT_FOUND;
  if (file.size() != name.size()) {  // a path: only that folder
    u16string folder(FolderPart(name));
    if (!folder.empty() && folder[0] == u'/') {  // a host path
      std::string hostFolder = ToUtf8(folder);
      u16string diskName;
      std::string host = FindModuleFile(hostFolder, file, &diskName);
      if (host.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
      u16string windowsPath = folder + diskName;
      if (Module* m = FindLoadedByName(windowsPath)) return AddReference(m, flags);
      return LoadHostFile(host, windowsPath, flags);
    }
    HMODULE h = LoadFromFolder(folder, file, flags, &error);
    if (h || error != ERROR_MOD_NOT_FOUND) {
      if (!h) SetLastError(error);
      return h;
    }
    // System modules built into winsys stand in the system folder.
    if (BuiltinModule* b = FindBuiltin(file)) {
      const u16string full = winsys::internal::FullWindowsPath(folder);
      if (IsSystemFolder(full) || (b->servesFolder && b->servesFolder(full))) return LoadBuiltin(b, flags);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // A bare name: a module of that name already loaded, a built-in system
  // module, then the program's folder, the system folders and the current folder.
  if (Module* m = FindLoadedByName(file)) return AddReference(m, flags);
  if (BuiltinModule* b = FindBuiltin(file)) return LoadBuiltin(b, flags);
  u16string exe = ExecutablePath();
  const u16string folders[] = {u16string(FolderPart(exe)), kSystemDirectory, u"C:\\Windows\\", CurrentFolder()};
  for (const auto& folder : folders) {
    DWORD e = ERROR_MOD_NOT_FOUND;
    HMODULE h = LoadFromFolder(folder, file, flags, &e);
    if (h) return h;
    if (e != ERROR_MOD_NOT_FOUND && e != ERROR_PATH_NOT_FOUND && e != ERROR_INVALID_NAME) {
      SetLastError(e);
      return nullptr;
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

void ResetModules() {
  LoaderLockGuard g;
  auto& s = Loaders();
  // Whatever a test left loaded ends as at process exit (reserved non-null).
  while (!s.loaded.empty()) {
    Module* m = s.loaded.begin()->second.get();
    m->refs = 0;
    Unload(m, reinterpret_cast<void*>(1));
  }
  s.linkedPaths.clear();
  s.exePath.clear();
  s.absent.clear();
}
ResetHook g_resetLoader(&ResetModules);

}  // namespace

void RegisterBuiltinModule(BuiltinModule* module) { Builtins().push_back(module); }

bool NotifyThreadStart(const KernelObject* selfThread) {
  LoaderLockGuard g(selfThread);
  if (g.taken) NotifyThread(DLL_THREAD_ATTACH);
  return g.taken;
}

void NotifyThreadEnd(const KernelObject* selfThread) {
  LoaderLockGuard g(selfThread);
  if (g.taken) NotifyThread(DLL_THREAD_DETACH);
}

uintptr_t ModuleBaseOrExecutable(HMODULE module) {
  return module ? reinterpret_cast<uintptr_t>(module) : ExecutableBase();
}

uintptr_t ModuleBaseOfAddress(const void* address) { return BaseOfAddress(address); }

}  // namespace winsys::internal

using namespace winsys::internal;

extern "C" {

HMODULE WINAPI LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
  if (!name || file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    LoaderLockGuard g;
    return Load(name, flags);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HMODULE WINAPI LoadLibraryW(LPCWSTR name) { return LoadLibraryExW(name, nullptr, 0); }

}  // extern "C"

namespace {

// An ANSI module name in the system code page; false when it does not convert.
bool AnsiName(LPCSTR name, std::u16string* out) {
  int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, out->data(), n) != n) return false;
  out->pop_back();  // the terminator
  return true;
}

}  // namespace

extern "C" {

HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string wide;
  try {
    if (!AnsiName(name, &wide)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return LoadLibraryExW(wide.c_str(), file, flags);
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return GetModuleHandleW(nullptr);
  std::u16string wide;
  try {
    if (!AnsiName(name, &wide)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return GetModuleHandleW(wide.c_str());
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  LoaderLockGuard g;
  uintptr_t base = reinterpret_cast<uintptr_t>(module);
  Module* m = FindLoaded(base);
  if (!m) {
    // Modules linked into the program and resident system modules stay loaded for its life.
    if (base && IsModuleBase(base)) return TRUE;
    if (BuiltinModule* b = BuiltinAt(base); b && b->resident) return TRUE;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (m->pinned) return TRUE;
  if (--m->refs <= 0) Unload(m, nullptr);
  return TRUE;
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE module) {
  LoaderLockGuard g;
  Module* m = module ? FindLoaded(reinterpret_cast<uintptr_t>(module)) : nullptr;
  if (!m || m->builtin) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  m->threadCalls = false;
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  LoaderLockGuard g;
  uintptr_t base = ModuleBaseOrExecutable(module);
  bool byOrdinal = IS_INTRESOURCE(name);
  WORD ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  const BuiltinModule* builtin = nullptr;
  if (Module* m = FindLoaded(base)) builtin = m->builtin;
  else builtin = BuiltinAt(base);
  if (builtin) {
    for (size_t i = 0; i < builtin->count; ++i) {
      const BuiltinExport& e = builtin->exports[i];
      if (byOrdinal ? (e.ordinal != 0 && e.ordinal == ordinal) : std::strcmp(e.name, name) == 0)
        return reinterpret_cast<FARPROC>(e.address);
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* dl = nullptr;
  bool opened = false;
  if (Module* m = FindLoaded(base)) {
    dl = m->dl;
  } else if (IsModuleBase(base)) {
    if (base == ExecutableBase()) {
      dl = dlopen(nullptr, RTLD_NOW);
    } else {
      std::string host = HostFileOfBase(base);
      dl = host.empty() ? nullptr : dlopen(host.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    opened = dl != nullptr;
  } else {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* sym = (dl && !byOrdinal) ? OwnSymbol(dl, base, name) : nullptr;
  if (opened) dlclose(dl);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(ExecutableBase());
  LoaderLockGuard g;
  auto& s = Loaders();
  std::u16string wanted = WithDefaultExtension(name);
  bool hasPath = FileNamePart(wanted).size() != wanted.size();
  if (hasPath) wanted = winsys::internal::FullWindowsPath(wanted);
  auto matches = [&](const std::u16string& path) {
    return hasPath ? EqualNoCase(path, wanted) : EqualNoCase(FileNamePart(path), wanted);
  };
  if (Module* m = FindLoadedByName(wanted)) return reinterpret_cast<HMODULE>(m->base);
  for (BuiltinModule* b : Builtins())
    if (b->resident && matches(kSystemDirectory + std::u16string(b->name))) return reinterpret_cast<HMODULE>(b);
  for (const auto& [base, path] : s.linkedPaths)
    if (matches(path)) return reinterpret_cast<HMODULE>(base);
  if (matches(ExecutablePath())) return reinterpret_cast<HMODULE>(ExecutableBase());
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_PIN) && (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LoaderLockGuard g;
  HMODULE found;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    uintptr_t base = BaseOfAddress(name);
    if (!base) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    found = reinterpret_cast<HMODULE>(base);
  } else {
    found = GetModuleHandleW(name);
    if (!found) return FALSE;
  }
  if (Module* m = FindLoaded(reinterpret_cast<uintptr_t>(found))) {
    if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) m->pinned = true;
    else if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) ++m->refs;
  }
  *module = found;
  return TRUE;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::u16string path;
  try {
    LoaderLockGuard g;
    path = PathOfModule(reinterpret_cast<uintptr_t>(module));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < size) {
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
  }
  // Too small: truncated to size characters including the terminator.
  std::copy(path.begin(), path.begin() + (size - 1), buffer);
  buffer[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // extern "C"

namespace winsys::sim {

void SetExecutablePath(const WCHAR* path) {
  LoaderLockGuard g;
  auto& s = Loaders();
  s.exePath = path ? path : u"";
}

bool SetModulePath(const void* moduleOrAddress, const WCHAR* path) {
  uintptr_t base = BaseOfAddress(moduleOrAddress);
  if (!base || !path) return false;
  LoaderLockGuard g;
  auto& s = Loaders();
  if (Module* m = FindLoaded(base)) m->path = path;
  s.linkedPaths[base] = path;
  return true;
}

bool PlaceModule(const WCHAR* windowsPath, const std::string& hostFile) {
  std::string host;
  if (!windowsPath || !MapPath(windowsPath, host)) return false;
  std::error_code ec;
  std::filesystem::path target = std::filesystem::absolute(hostFile, ec);
  if (ec || !std::filesystem::exists(target, ec)) return false;
  std::filesystem::path link(host);
  std::filesystem::create_directories(link.parent_path(), ec);
  std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(target, link, ec);
  return !ec;
}

void SetSystemModuleAbsent(const WCHAR* name, bool absent) {
  if (!name) return;
  LoaderLockGuard g;
  auto& s = Loaders();
  std::u16string key = Upper(WithDefaultExtension(name));
  if (absent) s.absent.insert(key);
  else s.absent.erase(key);
}

int ModuleLoadCount(HMODULE module) {
  LoaderLockGuard g;
  Module* m = FindLoaded(reinterpret_cast<uintptr_t>(module));
  return m ? m->refs : 0;
}

}  // namespace winsys::sim

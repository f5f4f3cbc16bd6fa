// Last error, the handle table, reset hooks and the root folder.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::internal {
namespace {

std::vector<void (*)()>& Hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

struct HandleTable {
  std::mutex lock;
  std::map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x100;
};
HandleTable& Handles() {
  static HandleTable* table = new HandleTable;  // outlives static destructors
  return *table;
}

struct RootState {
  std::mutex lock;
  std::string root;
  bool ownsRoot = false;
  bool keep = false;
  std::u16string current = u"C:\\";
  ~RootState() {
    if (ownsRoot && !keep && !root.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    }
  }
};
RootState& RootStateRef() {
  static RootState state;
  return state;
}

std::string MakeRoot() {
  if (const char* env = std::getenv("TOLV_ROOT"); env && *env) {
    std::filesystem::create_directories(env);
    return env;
  }
  std::string templ = std::filesystem::temp_directory_path().string() + "/winsys-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return buf.data();
}

void EnsureRoot(RootState& r) {
  if (r.root.empty()) {
    r.root = MakeRoot();
    r.ownsRoot = std::getenv("TOLV_ROOT") == nullptr || !*std::getenv("TOLV_ROOT");
  }
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsValidComponent(std::u16string_view c) {
  for (char16_t ch : c) {
    if (ch < 32 || ch == u'<' || ch == u'>' || ch == u':' || ch == u'"' || ch == u'|' || ch == u'?' || ch == u'*')
      return false;
  }
  return true;
}

// Finds an entry of dir whose name equals name without case; "" when none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = dir + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::u16string want = FromUtf8(name);
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualNoCase(FromUtf8(e->d_name), want)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

void RegisterReset(void (*hook)()) { Hooks().push_back(hook); }

// Handles left open by the last test (reported by the leak check) do not
// reach into the next one.
void DropHandlesOfTheOldWorld() {
  std::vector<std::shared_ptr<KernelObject>> dropped;  // destroyed outside the lock
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  for (auto it = t.objects.begin(); it != t.objects.end();) {
    if (it->second->survivesReset) {
      ++it;
      continue;
    }
    dropped.push_back(std::move(it->second));
    it = t.objects.erase(it);
  }
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> dropped;  // destroyed outside the lock
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  dropped = std::move(it->second);
  t.objects.erase(it);
  return true;
}

void ForEachHandle(const std::function<void(HANDLE, const std::shared_ptr<KernelObject>&)>& visit) {
  std::vector<std::pair<uintptr_t, std::shared_ptr<KernelObject>>> all;
  {
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    all.assign(t.objects.begin(), t.objects.end());
  }
  for (const auto& [value, object] : all) visit(reinterpret_cast<HANDLE>(value), object);
}

std::string HexOf(const void* value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(value)));
  return text;
}

std::string DescribeAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) return HexOf(address);
  if (info.dli_sname) return info.dli_sname;
  std::string module = info.dli_fname ? info.dli_fname : "?";
  if (size_t slash = module.rfind('/'); slash != std::string::npos) module.erase(0, slash + 1);
  auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  return module + "+" + HexOf(reinterpret_cast<const void*>(offset));
}

std::string WindowsPathOf(const std::string& host) {
  std::string root = RootFolder() + "/";
  if (host.compare(0, root.size(), root) != 0 || host.size() < root.size() + 1) return host;
  std::string rest = host.substr(root.size());
  std::string out(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
  out += ":";
  rest.erase(0, 1);
  if (rest.empty()) rest.assign(1, '/');
  for (char& c : rest)
    if (c == '/') c = '\\';
  return out + rest;
}

std::string RootFolder() {
  RootState& r = RootStateRef();
  std::lock_guard<std::mutex> g(r.lock);
  EnsureRoot(r);
  return r.root;
}

std::u16string CurrentFolder() {
  RootState& r = RootStateRef();
  std::lock_guard<std::mutex> g(r.lock);
  return r.current;
}

void SetCurrentFolder(std::u16string_view folder) {
  RootState& r = RootStateRef();
  std::lock_guard<std::mutex> g(r.lock);
  r.current = folder;
  if (r.current.empty() || !IsSeparator(r.current.back())) r.current += u'\\';
}

namespace {

// The stem of a component that Windows compares with the device names: the
// part before the first dot, trailing blanks and a colon dropped.
std::u16string_view DeviceStem(std::u16string_view comp) {
  std::u16string_view stem = comp.substr(0, comp.find(u'.'));
  if (!stem.empty() && stem.back() == u':') stem.remove_suffix(1);
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  return stem;
}

bool IsDeviceStem(std::u16string_view stem) {
  static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
  for (const char16_t* d : kDevices)
    if (EqualNoCase(stem, d)) return true;
  if (stem.size() == 4 && (EqualNoCase(stem.substr(0, 3), u"COM") || EqualNoCase(stem.substr(0, 3), u"LPT")))
    return stem[3] >= u'1' && stem[3] <= u'9';
  return false;
}

std::u16string_view LastComponent(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  std::u16string_view last = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  if (cut == std::u16string_view::npos && last.size() >= 2 && last[1] == u':') last.remove_prefix(2);
  return last;
}

}  // namespace

std::u16string DeviceName(std::u16string_view path) {
  if (path.empty() || (path[0] == u'/' && (path.size() < 2 || path[1] != u'/'))) return {};
  if (path.size() >= 4 && path.substr(0, 4) == u"\\\\.\\") path.remove_prefix(4);
  std::u16string stem(DeviceStem(LastComponent(path)));
  if (!IsDeviceStem(stem)) return {};
  for (auto& c : stem) c = FoldCase(c);
  return stem;
}

std::u16string FullWindowsPath(std::u16string_view path) {
  if (path.empty() || (path[0] == u'/' && (path.size() < 2 || path[1] != u'/'))) return std::u16string(path);
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == u'?' || path[2] == u'.') &&
      IsSeparator(path[3]))
    return std::u16string(path);
  if (const std::u16string_view stem = DeviceStem(LastComponent(path)); IsDeviceStem(stem))
    return std::u16string(u"\\\\.\\").append(stem);
  // `rest` is a view of the caller's path where it is already absolute (the
  // common case): only a path relative to the current folder is copied.
  std::u16string prefix, joined;
  std::u16string_view rest;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // UNC: \\server\share stays the root.
    size_t i = 2, slashes = 0;
    while (i < path.size() && slashes < 2) {
      if (IsSeparator(path[i])) ++slashes;
      if (slashes < 2) ++i;
    }
    prefix = std::u16string(path.substr(0, i));
    for (auto& c : prefix)
      if (c == u'/') c = u'\\';
    rest = path.substr(i);
  } else if (path.size() >= 2 && path[1] == u':') {
    prefix = std::u16string(path.substr(0, 2));  // the drive letter keeps its case
    rest = path.substr(2);
    if (rest.empty() || !IsSeparator(rest[0])) {
      const std::u16string cur = CurrentFolder();
      if (EqualNoCase(cur.substr(0, 1), prefix.substr(0, 1))) joined = cur.substr(2);
      else joined = u"\\";
      joined += rest;
      rest = joined;
    }
  } else if (IsSeparator(path[0])) {
    prefix = CurrentFolder().substr(0, 2);
    rest = path;
  } else {
    const std::u16string cur = CurrentFolder();
    prefix = cur.substr(0, 2);
    joined = cur.substr(2);
    joined += path;
    rest = joined;
  }
  // Components are views of `rest`: every path the package opens passes
  // here, and a string per component made most of a print job's allocations.
  std::vector<std::u16string_view> parts;
  parts.reserve(16);
  bool trailing = !rest.empty() && IsSeparator(rest.back());
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    if (j > i) {
      std::u16string_view comp(rest.data() + i, j - i);
      if (comp == u"..") {
        if (!parts.empty()) parts.pop_back();
      } else if (comp != u".") {
        while (!comp.empty() && (comp.back() == u'.' || comp.back() == u' ')) comp.remove_suffix(1);
        if (!comp.empty()) parts.push_back(comp);
      }
    }
    i = j;
  }
  std::u16string out;
  out.reserve(prefix.size() + rest.size() + 1);
  out = prefix;
  for (const auto& p : parts) {
    out += u'\\';
    out += p;
  }
  if (parts.empty() || trailing) out += u"\\";
  return out;
}

bool MapPath(std::u16string_view path, std::string& host, DWORD* error) {
  auto fail = [&](DWORD e) {
    if (error) *error = e;
    return false;
  };
  if (path.empty()) return fail(ERROR_PATH_NOT_FOUND);
  if (path[0] == u'/' && (path.size() < 2 || path[1] != u'/')) {  // POSIX absolute path
    host = ToUtf8(path);
    return true;
  }
  std::u16string_view given = path;
  if (given.size() >= 4 && given.substr(0, 4) == u"\\\\?\\") given.remove_prefix(4);
  if (given.size() >= 2 && IsSeparator(given[0]) && IsSeparator(given[1])) return fail(ERROR_BAD_NETPATH);
  if (given.size() >= 2 && given[1] == u':' &&
      !((given[0] >= u'a' && given[0] <= u'z') || (given[0] >= u'A' && given[0] <= u'Z')))
    return fail(ERROR_INVALID_NAME);
  const std::u16string full = FullWindowsPath(given);
  if (full.size() < 3 || full[1] != u':') return fail(ERROR_INVALID_NAME);  // a device
  std::string exact = RootFolder();
  exact.reserve(exact.size() + 2 + full.size() * 3);  // UTF-8 takes at most 3 bytes a UTF-16 unit
  exact += '/';
  exact += static_cast<char>(FoldCase(full[0]) - u'A' + u'a');
  const size_t driveLength = exact.size();
  std::vector<std::pair<size_t, size_t>> names;  // each component's place in `exact`
  names.reserve(16);
  size_t i = 3;
  while (i < full.size()) {
    size_t j = full.find(u'\\', i);
    if (j == std::u16string::npos) j = full.size();
    std::u16string_view comp(full.data() + i, j - i);
    if (!comp.empty()) {
      if (!IsValidComponent(comp) || IsDeviceStem(DeviceStem(comp))) return fail(ERROR_INVALID_NAME);
      exact += '/';
      const size_t start = exact.size();
      exact += ToUtf8(comp);
      names.emplace_back(start, exact.size() - start);
    }
    i = j + 1;
  }
  // A path spelled as it is stored is the common case: one lstat answers it,
  // where the walk below takes one or more per component.
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) {
    host = std::move(exact);
    return true;
  }
  std::string out = exact.substr(0, driveLength);
  for (const auto& [start, length] : names) {
    const std::string name = exact.substr(start, length);
    std::string existing = FindNoCase(out, name);
    out += '/';
    out += existing.empty() ? name : existing;
  }
  host = out;
  return true;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    uint32_t c;
    size_t n;
    if (b < 0x80) { c = b; n = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
    else { out += u'\uFFFD'; ++i; continue; }
    if (i + n > s.size()) { out += u'\uFFFD'; break; }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (t & 0x3F);
    }
    if (!ok) { out += u'\uFFFD'; ++i; continue; }
    i += n;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE && c != 0xF7) return c - 32;  // Latin-1
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
    // Latin Extended-A alternates upper/lower in pairs (with a few shifted runs).
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddLower) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 32;                 // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;  // full-width Latin
  return c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

size_t Length(const WCHAR* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace winsys::internal

namespace {
thread_local DWORD t_lastError = 0;
}

extern "C" {

DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD code) { t_lastError = code; }

// Pseudo-handles, as Windows gives them: they need no CloseHandle.
HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

BOOL WINAPI CloseHandle(HANDLE h) {
  // Closing a pseudo-handle does nothing and succeeds.
  if (h == GetCurrentProcess() || h == GetCurrentThread()) return TRUE;
  auto obj = winsys::internal::LookupHandle(h);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!obj->OnClose()) return FALSE;
  winsys::internal::RemoveHandle(h);
  return TRUE;
}


DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
// A thread keeps the id it was first given: a copy of the process (fork)
// goes on as the thread it copies, owning its windows and queues.
DWORD WINAPI GetCurrentThreadId(void) {
  static thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

BOOL WINAPI DuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL, DWORD options) {
  // The thread pseudo-handle duplicates into a real handle of the calling thread.
  auto obj = source == GetCurrentThread() ? winsys::internal::CurrentThreadObject() : winsys::internal::LookupHandle(source);
  if (!obj || !target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = winsys::internal::AddHandle(obj);
  if (options & DUPLICATE_CLOSE_SOURCE) winsys::internal::RemoveHandle(source);
  return TRUE;
}

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  long long d = nDenominator;
  bool negative = (product < 0) != (d < 0);
  unsigned long long p = static_cast<unsigned long long>(product < 0 ? -product : product);
  unsigned long long q = static_cast<unsigned long long>(d < 0 ? -d : d);
  unsigned long long r = (p + q / 2) / q;
  if (r > 0x7FFFFFFFULL) return -1;
  return negative ? -static_cast<int>(r) : static_cast<int>(r);
}

}  // extern "C"

namespace winsys::sim {

void Reset() {
  using namespace winsys::internal;
  ReportThreadsAtReset();
  {
    RootState& r = RootStateRef();
    std::lock_guard<std::mutex> g(r.lock);
    if (r.ownsRoot && !r.keep && !r.root.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(r.root, ec);
    }
    r.root.clear();
    r.ownsRoot = false;
    r.current = u"C:\\";
    EnsureRoot(r);
    std::filesystem::create_directories(r.root + "/c");
  }
  for (auto hook : Hooks()) hook();
  DropHandlesOfTheOldWorld();
  SetLastError(0);
}

std::string Root() { return winsys::internal::RootFolder(); }

std::string HostPath(const WCHAR* path) {
  std::string host;
  if (!path || !winsys::internal::MapPath(path, host)) return {};
  return host;
}

void KeepRoot(bool keep) {
  auto& r = winsys::internal::RootStateRef();
  std::lock_guard<std::mutex> g(r.lock);
  r.keep = keep;
}

}  // namespace winsys::sim

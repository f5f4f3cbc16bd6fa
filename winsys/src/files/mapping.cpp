// File mappings and their views.
#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>

#include "file_state.h"

namespace {

using winsys::files::File;

struct Mapping : winsys::internal::KernelObject {
  // The file's own descriptor, shared with its handles rather than
  // duplicated: the mapping keeps it open after the file handle closes.
  std::shared_ptr<winsys::files::HostDescriptor> host;
  bool writable = false;  // PAGE_READWRITE: views may write through
  uint64_t size = 0;
  std::u16string key;  // folded name of a named mapping
  ~Mapping() override;
};

struct MappingState {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<Mapping>> named;
  std::map<uintptr_t, size_t> views;  // base -> length
};
MappingState& M() {
  static MappingState* m = new MappingState;
  return *m;
}

Mapping::~Mapping() {
  if (!key.empty()) {
    MappingState& m = M();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.named.find(key);
    if (it != m.named.end() && it->second.expired()) m.named.erase(it);
  }
}

winsys::internal::ResetHook g_resetMapping([] {
  MappingState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.named.clear();
});

// Mappings and views still open, for the leak check.
std::vector<std::string> MappingLines() {
  std::vector<std::string> lines;
  winsys::internal::ForEachHandle([&](HANDLE h, const std::shared_ptr<winsys::internal::KernelObject>& object) {
    if (auto m = std::dynamic_pointer_cast<Mapping>(object))
      lines.push_back("file mapping " + winsys::internal::HexOf(h) +
                      (m->key.empty() ? std::string() : " \"" + winsys::internal::ToUtf8(m->key) + "\""));
  });
  return lines;
}
std::vector<std::string> ViewLines() {
  MappingState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  std::vector<std::string> lines;
  for (const auto& [base, length] : m.views)
    lines.push_back("mapped view at " + winsys::internal::HexOf(reinterpret_cast<const void*>(base)) + " (" +
                    std::to_string(length) + " bytes)");
  return lines;
}
winsys::sim::LeakReporterRegistration mappingReporter("file mapping", &MappingLines);
winsys::sim::LeakReporterRegistration viewReporter("mapped view", &ViewLines);

std::u16string Folded(const WCHAR* name) {
  std::u16string k(name);
  for (auto& c : k) c = winsys::internal::FoldCase(c);
  return k;
}

constexpr uint64_t kGranularity = 65536;

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                 LPCWSTR name) {
  try {
    DWORD page = protect & 0xFF;
    bool writable;
    switch (page) {
      case PAGE_READONLY:
      case PAGE_WRITECOPY:
      case PAGE_EXECUTE_READ: writable = false; break;
      case PAGE_READWRITE:
      case PAGE_EXECUTE_READWRITE: writable = true; break;
      default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    uint64_t size = (uint64_t(sizeHigh) << 32) | sizeLow;
    std::u16string key = name && *name ? Folded(name) : u"";
    if (!key.empty()) {
      MappingState& m = M();
      std::lock_guard<std::mutex> g(m.lock);
      auto it = m.named.find(key);
      if (it != m.named.end()) {
        if (auto existing = it->second.lock()) {
          HANDLE h = winsys::internal::AddHandle(existing);
          SetLastError(ERROR_ALREADY_EXISTS);
          return h;
        }
      }
    }
    auto map = std::make_shared<Mapping>();
    map->writable = writable;
    if (file == INVALID_HANDLE_VALUE) {
      // Backed by the paging file: shared memory of the given size.
      if (size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      const int fd = memfd_create("winsys-mapping", MFD_CLOEXEC);
      if (fd >= 0) map->host = std::make_shared<winsys::files::HostDescriptor>(fd);
      if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      map->writable = true;
      map->size = size;
    } else {
      auto f = winsys::internal::LookupHandleAs<File>(file);
      if (!f || f->directory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      if (!f->read || (writable && !f->write)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      struct stat st;
      if (fstat(f->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      uint64_t fileSize = static_cast<uint64_t>(st.st_size);
      if (size == 0) {
        if (fileSize == 0) {
          SetLastError(ERROR_FILE_INVALID);
          return nullptr;
        }
        size = fileSize;
      } else if (size > fileSize) {
        // A writable mapping grows the file; a read-only one cannot.
        if (!writable) {
          SetLastError(ERROR_NOT_ENOUGH_MEMORY);
          return nullptr;
        }
        if (ftruncate(f->fd, static_cast<off_t>(size)) != 0) {
          SetLastError(winsys::files::ErrnoToError(errno));
          return nullptr;
        }
      }
      map->host = f->SharedDescriptor();
      if (!map->host) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      map->size = size;
    }
    if (!key.empty()) {
      map->key = key;
      MappingState& m = M();
      std::lock_guard<std::mutex> g(m.lock);
      m.named[key] = map;
    }
    HANDLE h = winsys::internal::AddHandle(map);
    SetLastError(NO_ERROR);
    return h;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HANDLE WINAPI OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<Mapping> map;
  {
    MappingState& m = M();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.named.find(Folded(name));
    if (it != m.named.end()) map = it->second.lock();
  }
  if (!map) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return winsys::internal::AddHandle(map);
}

LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto map = winsys::internal::LookupHandleAs<Mapping>(mapping);
  if (!map) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool write = (access & FILE_MAP_WRITE) != 0;
  bool copy = (access & FILE_MAP_COPY) != 0 && !write;
  if (write && !map->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
  if (offset % kGranularity) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (offset >= map->size || bytes > map->size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = bytes ? bytes : static_cast<size_t>(map->size - offset);
  int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
  void* p = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, map->host->fd, static_cast<off_t>(offset));
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    MappingState& m = M();
    std::lock_guard<std::mutex> g(m.lock);
    m.views[reinterpret_cast<uintptr_t>(p)] = length;
  }
  return p;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID base) {
  size_t length = 0;
  {
    MappingState& m = M();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.views.find(reinterpret_cast<uintptr_t>(base));
    if (it == m.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    m.views.erase(it);
  }
  munmap(const_cast<void*>(base), length);
  return TRUE;
}

BOOL WINAPI FlushViewOfFile(LPCVOID base, SIZE_T bytes) {
  MappingState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  uintptr_t a = reinterpret_cast<uintptr_t>(base);
  auto it = m.views.upper_bound(a);
  if (it == m.views.begin()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  --it;
  if (a >= it->first + it->second) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  size_t n = bytes ? bytes : it->first + it->second - a;
  uintptr_t page = a & ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
  msync(reinterpret_cast<void*>(page), n + (a - page), MS_SYNC);
  return TRUE;
}

}  // extern "C"

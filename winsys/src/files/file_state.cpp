// Open-file table, side attributes, creation times, the open files of the leak check.
#include "file_state.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace winsys::files {
namespace {

struct FilesState {
  std::mutex lock;
  std::map<FileId, std::vector<File*>> open;
  std::map<FileId, DWORD> attributes;    // without READONLY and DIRECTORY
  std::map<FileId, uint64_t> creation;   // creation times of files made here
  std::set<const File*> live;            // every open file, for the leak check
};
sim::FaultPoints g_faultsFileState({"file.write", "file.create_for_write", "CreateFileW", "WriteFile", "_wopen", "_write",
                              "_close", "CopyFileW", "GetTempFileNameW", "GetTempPathW"});
FilesState& Files() {
  static FilesState* s = new FilesState;  // open files may close during static destruction
  return *s;
}

void ResetFiles() {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  s.open.clear();
  s.attributes.clear();
  s.creation.clear();
}
internal::ResetHook g_resetFileState([] {
  ResetFiles();
  EnsureSystemFolders();
});

}  // namespace

namespace {
// Open files (through handles, CRT descriptors or streams), for the leak check.
std::vector<std::string> OpenFileLines() {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<std::string> lines;
  for (const File* f : s.live) lines.push_back("file " + internal::WindowsPathOf(f->host));
  return lines;
}
sim::LeakReporterRegistration g_leaksFileState("file", &OpenFileLines);
}  // namespace

File::File() {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  s.live.insert(this);
}

File::~File() {
  {
    FilesState& s = Files();
    std::lock_guard<std::mutex> g(s.lock);
    s.live.erase(this);
    auto it = s.open.find(id);
    if (it != s.open.end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), this), v.end());
      if (v.empty()) s.open.erase(it);
    }
  }
  if (fd >= 0 && !shared_) close(fd);  // a shared descriptor closes with its last holder
  if (deleteOnClose && !host.empty()) {
    struct stat st;
    // Only when the path still names this file (it may have been moved or replaced).
    if (stat(host.c_str(), &st) == 0 && IdOf(st) == id) {
      unlink(host.c_str());
      ForgetFile(id);
    }
  }
}

HostDescriptor::~HostDescriptor() {
  if (fd >= 0) close(fd);
}

std::shared_ptr<HostDescriptor> File::SharedDescriptor() {
  std::lock_guard<std::mutex> g(lock);
  if (!shared_ && fd >= 0) shared_ = std::make_shared<HostDescriptor>(fd);
  return shared_;
}

bool Resolve(const WCHAR* path, std::string& host, DWORD* error) {
  if (!path || !*path) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  DWORD e = ERROR_INVALID_NAME;
  if (!internal::MapPath(path, host, &e)) {
    *error = e;
    return false;
  }
  return true;
}

DWORD MissingError(const std::string& host) {
  std::string parent = host.substr(0, host.find_last_of('/'));
  struct stat st;
  if (parent.empty() || (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

DWORD ErrnoToError(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_BUSY;
    case EXDEV: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD AttributesOf(const std::string&, const struct stat& st) {
  FilesState& s = Files();
  DWORD a = 0;
  {
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.attributes.find(IdOf(st));
    if (it != s.attributes.end()) a = it->second;
    else if (!S_ISDIR(st.st_mode)) a = FILE_ATTRIBUTE_ARCHIVE;  // files made outside winsys
  }
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  else if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return a;
}

void SetAttributes(const std::string& host, const struct stat& st, DWORD attributes) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const bool dir = S_ISDIR(st.st_mode);
  {
    FilesState& s = Files();
    std::lock_guard<std::mutex> g(s.lock);
    // A folder keeps READONLY in the table: its host mode must stay writable.
    s.attributes[IdOf(st)] = attributes & (dir ? kKept | FILE_ATTRIBUTE_READONLY : kKept);
  }
  if (dir) return;
  mode_t mode = st.st_mode & 07777;
  mode_t want = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (want != mode) chmod(host.c_str(), want);
}

void ForgetFile(const FileId& id) {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  s.attributes.erase(id);
  s.creation.erase(id);
}

uint64_t ToFileTime(const struct timespec& ts) {
  constexpr int64_t kEpoch = 116444736000000000LL;
  int64_t v = kEpoch + static_cast<int64_t>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100;
  return v < 0 ? 0 : static_cast<uint64_t>(v);
}

struct timespec ToTimespec(uint64_t fileTime) {
  constexpr int64_t kEpoch = 116444736000000000LL;
  int64_t v = static_cast<int64_t>(fileTime) - kEpoch;
  struct timespec ts;
  int64_t sec = v / 10000000LL;
  int64_t rem = v % 10000000LL;
  if (rem < 0) {
    rem += 10000000LL;
    --sec;
  }
  ts.tv_sec = static_cast<time_t>(sec);
  ts.tv_nsec = static_cast<long>(rem * 100);
  return ts;
}

uint64_t CreationTime(const FileId& id, const struct stat& st) {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.creation.find(id);
  if (it != s.creation.end()) return it->second;
  return ToFileTime(st.st_mtim);
}

void SetCreationTime(const FileId& id, uint64_t t) {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  s.creation[id] = t;
}

void StampWrite(int fd) {
  struct timespec now = ToTimespec(internal::NowFileTime());
  struct timespec times[2] = {now, now};
  futimens(fd, times);
}

bool ShareConflict(const FileId& id, bool read, bool write, bool del, DWORD share) {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.open.find(id);
  if (it == s.open.end()) return false;
  for (File* f : it->second) {
    if (read && !(f->share & FILE_SHARE_READ)) return true;
    if (write && !(f->share & FILE_SHARE_WRITE)) return true;
    if (del && !(f->share & FILE_SHARE_DELETE)) return true;
    if (f->read && !(share & FILE_SHARE_READ)) return true;
    if (f->write && !(share & FILE_SHARE_WRITE)) return true;
    if (f->del && !(share & FILE_SHARE_DELETE)) return true;
  }
  return false;
}

bool HeldWithoutDeleteShare(const FileId& id) {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.open.find(id);
  if (it == s.open.end()) return false;
  for (File* f : it->second)
    if (!(f->share & FILE_SHARE_DELETE)) return true;
  return false;
}

size_t OpenCount() {
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  size_t n = 0;
  for (auto& [id, v] : s.open) n += v.size();
  return n;
}

// Registers an open file; fails (false) when its sharing conflicts. Used by OpenFile.
bool RegisterOpen(File* f) {
  // An open that neither reads, writes nor deletes takes no part in sharing.
  if (!f->read && !f->write && !f->del) return true;
  FilesState& s = Files();
  std::lock_guard<std::mutex> g(s.lock);
  auto& v = s.open[f->id];
  for (File* o : v) {
    if ((f->read && !(o->share & FILE_SHARE_READ)) || (f->write && !(o->share & FILE_SHARE_WRITE)) ||
        (f->del && !(o->share & FILE_SHARE_DELETE)) || (o->read && !(f->share & FILE_SHARE_READ)) ||
        (o->write && !(f->share & FILE_SHARE_WRITE)) || (o->del && !(f->share & FILE_SHARE_DELETE)))
      return false;
  }
  v.push_back(f);
  return true;
}

bool DeviceAnswer(std::u16string_view path, DWORD* error) {
  std::u16string device = internal::DeviceName(path);
  if (device.empty()) return false;
  *error = 0;
  size_t cut = path.find_last_of(u"\\/");
  if (cut != std::u16string_view::npos && cut > 0 && !(path.size() >= 4 && path.substr(0, 4) == u"\\\\.\\")) {
    std::string folder;
    struct stat st;
    if (!internal::MapPath(path.substr(0, cut), folder) || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      *error = ERROR_PATH_NOT_FOUND;
      return true;
    }
  }
  if (device == u"NUL") return true;
  if (device == u"CON" || device == u"CONIN$" || device == u"CONOUT$") *error = ERROR_INVALID_HANDLE;
  else *error = ERROR_FILE_NOT_FOUND;  // no such port on this machine
  return true;
}

void EnsureSystemFolders() {
  std::error_code ec;
  std::string root = internal::RootFolder();
  std::string win;
  if (!internal::MapPath(u"C:\\Windows", win)) return;
  std::filesystem::create_directories(win + "/System32", ec);
  std::filesystem::create_directories(win + "/Temp", ec);
}

}  // namespace winsys::files

namespace winsys::sim {

size_t OpenFileCount() { return files::OpenCount(); }

}  // namespace winsys::sim

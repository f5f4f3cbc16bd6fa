// Shared state of the file service: open files with their share modes, the
// attributes Windows keeps beside a file, creation times.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::files {

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};
inline FileId IdOf(const struct stat& st) { return FileId{st.st_dev, st.st_ino}; }

// A host descriptor that more than one object holds: closed when the last
// holder lets go.
struct HostDescriptor {
  int fd = -1;
  explicit HostDescriptor(int d) : fd(d) {}
  HostDescriptor(const HostDescriptor&) = delete;
  HostDescriptor& operator=(const HostDescriptor&) = delete;
  ~HostDescriptor();
};

// An open file: one host descriptor, the access granted and the sharing
// allowed to later opens. Shared by handles (DuplicateHandle), CRT
// descriptors and streams; the last holder closes it.
struct File : internal::KernelObject {
  int fd = -1;
  std::string host;
  FileId id;
  bool read = false;
  bool write = false;
  bool del = false;  // DELETE access (also implied by FILE_FLAG_DELETE_ON_CLOSE)
  bool appendOnly = false;  // FILE_APPEND_DATA without FILE_WRITE_DATA: writes go to the end
  bool directory = false;
  bool deleteOnClose = false;
  DWORD share = 0;
  std::mutex lock;
  uint64_t position = 0;
  File();
  ~File() override;
  // The descriptor as file mappings share it (they outlive the file's
  // handles): made on the first mapping, it then owns fd.
  std::shared_ptr<HostDescriptor> SharedDescriptor();

 private:
  std::shared_ptr<HostDescriptor> shared_;
};

// Opens or creates a file with CreateFileW's rules. On failure: null and
// *error holds the Windows error. On success *error is 0 or
// ERROR_ALREADY_EXISTS (CREATE_ALWAYS / OPEN_ALWAYS over an existing file).
// `function` names the caller's fault point (group "file.create_for_write"
// when the call writes or creates).
std::shared_ptr<File> OpenFile(std::u16string_view path, DWORD access, DWORD share, DWORD disposition,
                               DWORD flagsAndAttributes, DWORD* error, const char* function = "CreateFileW");

// Reads and writes at `offset` (or at the file position when offset is null,
// advancing it). Return false with *error set on failure.
bool ReadAt(File& f, void* buffer, DWORD n, const uint64_t* offset, DWORD* done, DWORD* error);
// `function` names the caller's fault point (group "file.write").
bool WriteAt(File& f, const void* buffer, DWORD n, const uint64_t* offset, DWORD* done, DWORD* error,
             const char* function = "WriteFile");

// DOS devices ("NUL", "C:\\dir\\LPT1.txt" ...): for a path that names one, true
// with *error 0 when the device answers (NUL, in a folder that exists), or
// the error Windows gives on a machine without serial or parallel ports and
// without a console (ERROR_PATH_NOT_FOUND first when the folder is missing).
bool DeviceAnswer(std::u16string_view path, DWORD* error);

// Windows path -> host path; false with *error set when refused or empty.
bool Resolve(const WCHAR* path, std::string& host, DWORD* error);
// The error for a missing host path: its folder exists (file not found) or not (path not found).
DWORD MissingError(const std::string& host);
DWORD ErrnoToError(int err);

// Attributes beside the host file. READONLY lives in the host mode bits;
// the others (HIDDEN, SYSTEM, ARCHIVE, TEMPORARY ...) in a table.
DWORD AttributesOf(const std::string& host, const struct stat& st);
void SetAttributes(const std::string& host, const struct stat& st, DWORD attributes);
void ForgetFile(const FileId& id);

// Times in FILETIME units.
uint64_t CreationTime(const FileId& id, const struct stat& st);
void SetCreationTime(const FileId& id, uint64_t t);
uint64_t ToFileTime(const struct timespec& ts);
struct timespec ToTimespec(uint64_t fileTime);
// Stamps last-write and last-access times from the winsys clock.
void StampWrite(int fd);

// Share-mode checks against every open of the file in this process.
// `access` uses the read/write/delete flags of File.
bool ShareConflict(const FileId& id, bool read, bool write, bool del, DWORD share);
// True when some open of the file does not allow deletion or renaming.
bool HeldWithoutDeleteShare(const FileId& id);
// Registers an open file; false (not registered) when its access or sharing
// conflicts with an open one.
bool RegisterOpen(File* f);
size_t OpenCount();

// Host folder of a Windows folder that the system provides (created on first use).
void EnsureSystemFolders();

}  // namespace winsys::files

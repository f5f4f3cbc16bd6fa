// The output folder of a run (see output_folder.h).
#include "tools/tolvprint/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "tools/tolvprint/terminal_text.h"

namespace tolvprint {
namespace {

namespace fs = std::filesystem;
using Listed = OutputFolder::Listed;

// The folder of the simulated Windows a run makes, and the mark it leaves in
// it; a folder of that name without the mark is never replaced.
constexpr const char* kWindows = "windows";
constexpr const char* kWindowsMark = ".made-by-tolvprint";

// The mark a run puts into its working folder first and removes from it
// last: a folder under the working name without it is no run's, and is
// never removed.
constexpr const char* kWorkMark = ".tolvprint-working";
// The lock and the working folder inside a folder that is a mount point.
constexpr const char* kInsideLock = ".tolvprint.lock";
constexpr const char* kInsideWork = ".tolvprint-new";
// A working folder being removed is first renamed: to its name and
// ".discarded", or, where that is taken, ".discarded-N" (N up to 99).
constexpr int kDiscardTries = 100;
fs::path Discarded(const fs::path& work, int n) {
  fs::path aside = work;
  aside += n ? ".discarded-" + std::to_string(n) : std::string(".discarded");
  return aside;
}

// A path as messages name it: on one line, whatever it holds.
std::string Said(const fs::path& path) { return NameShown(path.string()); }

// The option that named the folder ("--out"), or "" for a folder named
// alone; messages name the folder by it and ask for another of it.
std::string g_option = "--out";
std::string Another() { return "choose another " + (g_option.empty() ? std::string("folder") : g_option); }
std::string GivenAs(const fs::path& folder) { return (g_option.empty() ? "" : g_option + " ") + Said(folder); }

// Held while the files are placed or the working folder removed; the signal
// watcher takes it too, so an interrupt never lands in the middle of either.
std::mutex g_placing;
// Set when a signal is taken: the run is being stopped, and what fails in
// it from then on (its folder is taken away) is no failure to report.
std::atomic<bool> g_stopping{false};
OutputFolder* g_watched = nullptr;  // the folder the watcher discards
pthread_t g_watcher;  // the thread that ends the process at a stop
// What the watched folder left when it went (its name as messages give it,
// or nothing when none was opened; whether the run's files were placed; the
// code the run then ends with): a stop that comes while the process ends
// still says what became of the run. Never freed, as the watcher may read
// it while the process ends.
std::string* g_goneFolder = nullptr;
bool g_gonePlaced = false;
int g_goneCode = 0;

// The signals that stop a run: blocked in every thread, taken by the watcher.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  return set;
}

// Once a stop has begun, a thread that aborts because the stop took its
// files away waits for the watcher to end the process with the stop's code
// (an abort would end it before the lock is given back). The watcher
// itself aborting ends the process at once.
void (*g_stopBegun)() = nullptr;   // test hooks (SetStopHooks)
void (*g_abortHeld)() = nullptr;
void (*g_othersHeld)(int) = nullptr;
extern "C" void AbortDuringStop(int sig) {
  if (pthread_equal(pthread_self(), g_watcher)) _exit(128 + sig);
  if (g_abortHeld) g_abortHeld();
  for (;;) pause();
}
const char* g_program = "tolvprint";  // the process, as its messages name it

// The last of a stop: every other thread of the process is held in a signal
// handler, so that none of the run's work (a job still making the folders
// it writes into) makes the working folder again once its holder goes.
// Nothing here allocates: a held thread may hold the allocator's lock.
std::atomic<int> g_heldThreads{0};
extern "C" void HoldThread(int) {
  g_heldThreads.fetch_add(1);
  for (;;) pause();
}
struct TaskEntry {  // a record of getdents64
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};
// How long a stop waits for the run's other threads to be held: a thread
// that blocks every signal never is, and one inside a slow system call may
// not be in time.
constexpr long long kHoldWaitNs = 200'000'000;
long long MonotonicNs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
struct HeldThreads {
  int held = 0;
  int left = 0;  // neither held nor ended when the wait ran out
};
HeldThreads HoldOtherThreads() {
  const int holdSignal = SIGRTMIN + 2;
  struct sigaction hold {};
  hold.sa_handler = HoldThread;
  sigfillset(&hold.sa_mask);
  if (sigaction(holdSignal, &hold, nullptr) != 0) return {};
  const pid_t self = static_cast<pid_t>(syscall(SYS_gettid)), process = getpid();
  constexpr int kMostThreads = 512;
  pid_t sent[kMostThreads];
  int count = 0;
  // A thread may start while the others are sought: seek until a pass
  // finds none new.
  for (bool found = true; found && count < kMostThreads;) {
    found = false;
    const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) break;
    alignas(8) char buffer[4096];
    for (long n; (n = syscall(SYS_getdents64, tasks, buffer, sizeof buffer)) > 0;)
      for (long at = 0; at + static_cast<long>(offsetof(TaskEntry, name)) < n;) {
        const auto* e = reinterpret_cast<const TaskEntry*>(buffer + at);
        if (e->length == 0) break;
        at += e->length;
        pid_t tid = 0;
        for (const char* c = e->name; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + (*c - '0');
        if (tid <= 0 || tid == self || std::find(sent, sent + count, tid) != sent + count) continue;
        if (count < kMostThreads && syscall(SYS_tgkill, process, tid, holdSignal) == 0) {
          sent[count++] = tid;
          found = true;
        }
      }
    close(tasks);
  }
  // Until each has arrived or ended, or the wait runs out.
  const long long until = MonotonicNs() + kHoldWaitNs;
  HeldThreads held;
  for (;;) {
    int gone = 0;
    for (int i = 0; i < count; ++i)
      if (syscall(SYS_tgkill, process, sent[i], 0) != 0) ++gone;
    held.held = g_heldThreads.load();
    held.left = std::max(0, count - gone - held.held);
    if (held.left == 0 || MonotonicNs() >= until) break;
    sched_yield();
  }
  return held;
}

// The bytes free on the disk holding `where` for this process (the reserve
// is root's); false when the disk cannot be asked.
bool RoomAt(const fs::path& where, unsigned long long* room) {
  struct statvfs disk {};
  if (where.empty() || statvfs(where.c_str(), &disk) != 0) return false;
  *room = static_cast<unsigned long long>(geteuid() == 0 ? disk.f_bfree : disk.f_bavail) * disk.f_frsize;
  return true;
}

std::string Failure(const std::string& what, const fs::path& path, const std::error_code& ec) {
  return what + " " + Said(path) + ": " + ec.message();
}

// Whether `folder` is a mount point: the root of a file system mounted
// there (its parent's is another), so that nothing is renamed into it from
// its parent.
bool MountPoint(const fs::path& folder) {
  struct statx is {};
  if (statx(AT_FDCWD, folder.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &is) == 0 &&
      (is.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (is.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  // A kernel that does not say: another device than the parent's.
  struct stat st {}, up {};
  return stat(folder.c_str(), &st) == 0 && stat(folder.parent_path().c_str(), &up) == 0 && st.st_dev != up.st_dev;
}

// Whether `path` is a working folder of a run's: a folder with the mark.
bool RunsWorking(const fs::path& path) {
  struct stat st {}, mark {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && lstat((path / kWorkMark).c_str(), &mark) == 0 &&
         S_ISREG(mark.st_mode);
}

// Removes a working folder of a run's: everything in it, then its mark,
// then the folder, so that a removal cut short leaves a folder that is
// still marked.
void RemoveWorking(const fs::path& path, std::error_code& ec) {
  ec.clear();
  std::vector<fs::path> inside;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != kWorkMark) inside.push_back(it->path());
  if (ec) return;
  for (const fs::path& p : inside) {
    fs::remove_all(p, ec);
    if (ec) return;
  }
  fs::remove(path / kWorkMark, ec);
  if (!ec) fs::remove(path, ec);
}

// The list a run leaves in its folder of the files it wrote there, each
// with its size and the sum of its bytes: a later run replaces or removes
// those that still hold the bytes the run wrote, and no other entry. A
// folder without it is no run's.
constexpr const char* kRunList = ".tolvprint-files";
constexpr const char* kRunListHead =
    "tolvprint wrote this folder: a later run replaces the files named below and keeps every other one.\n";
// The list while the files are placed, in the working folder until it takes
// the list's place.
constexpr const char* kPlacingList = ".tolvprint-files-placing";
// Where the earlier simulated Windows waits in the working folder to be
// removed, on a file system that cannot exchange two folders.
constexpr const char* kEarlierWindows = ".windows-earlier";
// A run's list is far smaller: a line a file, and a run writes at most a
// few thousand. A larger one is no run's, and is never read whole.
constexpr std::uint64_t kMaxList = 4u << 20;

constexpr std::uint64_t kSumStart = 14695981039346656037ull;
std::uint64_t Sum(std::uint64_t sum, const char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) sum = (sum ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return sum;
}

// An entry of a folder, with its type, size and links, never followed.
struct Entry {
  std::string name;
  struct stat st {};
};

// The entries of the open folder `dir`, sorted; false with errno.
bool ListFolder(int dir, std::vector<Entry>* entries) {
  const int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = copy < 0 ? nullptr : fdopendir(copy);
  if (!d) {
    if (copy >= 0) close(copy);
    return false;
  }
  entries->clear();
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d);
    if (!e) break;
    Entry entry;
    entry.name = e->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    if (fstatat(dir, e->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0) entries->push_back(std::move(entry));
  }
  const int failed = errno;
  closedir(d);
  std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  errno = failed;
  return failed == 0;
}

// The size and sum of the file `name` in `dir`; false when it is not a
// file (nothing else is opened) or cannot be read.
bool SumFile(int dir, const std::string& name, std::uint64_t* size, std::uint64_t* sum) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  *size = 0;
  *sum = kSumStart;
  static thread_local char buffer[1 << 16];
  while (read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      read = n == 0;
      break;
    }
    *sum = Sum(*sum, buffer, static_cast<size_t>(n));
    *size += static_cast<std::uint64_t>(n);
  }
  close(fd);
  return read;
}

// Writes `bytes` as the file `name` in `dir`; false with errno.
bool WriteFileAt(int dir, const char* name, const std::string& bytes) {
  const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int failed = n < 0 ? errno : ENOSPC;
      close(fd);
      errno = failed;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

// What a list of these entries holds.
std::string ListText(const OutputFolder::Listing& entries) {
  std::string text = kRunListHead;
  for (const auto& [name, listed] : entries)
    for (const Listed& entry : listed) {
      if (entry.folder) {
        text += name + "/\n";
        continue;
      }
      char sum[24];
      std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(entry.sum));
      text += name + " " + std::to_string(entry.size) + " " + sum + "\n";
    }
  return text;
}

// Reads the list in the open folder `dir` into `bytes`: kNone when there is
// none, kNotRuns (with `why`) when what stands there cannot be a run's list,
// which is then never opened (a FIFO, a link, a device, a huge file).
enum class ListAt { kNone, kRead, kNotRuns, kFailed };
ListAt ReadList(int dir, std::string* bytes, std::string* why) {
  struct stat st {};
  if (fstatat(dir, kRunList, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    *why = std::strerror(errno);
    return errno == ENOENT ? ListAt::kNone : ListAt::kFailed;
  }
  const auto notRuns = [&](const struct stat& is) {
    *why = S_ISLNK(is.st_mode)   ? "it is a link"
           : S_ISDIR(is.st_mode) ? "it is a folder"
           : !S_ISREG(is.st_mode) ? "it is not a file"
                                  : "it is larger than a run's list can be";
    return ListAt::kNotRuns;
  };
  if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxList) return notRuns(st);
  const int fd = openat(dir, kRunList, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return errno == ELOOP ? ListAt::kNotRuns : ListAt::kFailed;
  }
  // Replaced since it was looked at: looked at again, open.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return notRuns(st);
  }
  bytes->clear();
  char buffer[1 << 14];
  ListAt got = ListAt::kRead;
  while (got == ListAt::kRead) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      got = ListAt::kFailed;
    } else if (n == 0) {
      break;
    } else if (bytes->size() + static_cast<size_t>(n) > kMaxList) {  // grown since
      st.st_size = static_cast<off_t>(kMaxList) + 1;
      got = notRuns(st);
    } else {
      bytes->append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return got;
}

// The entries of the open folder `dir` that are an earlier run's, after
// its list: a file that holds the bytes the list names (any bytes, for a
// list from before the sums), and the simulated Windows with its mark.
std::map<std::string, Listed> RunsOwn(int dir, const OutputFolder::Listing& listed) {
  std::map<std::string, Listed> owned;
  for (const auto& [name, entries] : listed) {
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (name == kWindows) {
      struct stat mark {};
      const std::string marked = std::string(kWindows) + "/" + kWindowsMark;
      if (S_ISDIR(st.st_mode) && fstatat(dir, marked.c_str(), &mark, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(mark.st_mode))
        owned[name].folder = true;
      continue;
    }
    // A file of another size is not read (it may be a person's of any size).
    bool sized = false;
    for (const Listed& entry : entries)
      sized = sized || !entry.summed || entry.size == static_cast<std::uint64_t>(st.st_size);
    Listed is;
    if (!S_ISREG(st.st_mode) || !sized || !SumFile(dir, name, &is.size, &is.sum)) continue;
    is.summed = true;
    for (const Listed& entry : entries)
      if (!entry.summed || (entry.size == is.size && entry.sum == is.sum)) owned[name] = is;
  }
  return owned;
}

// The names of a folder's entries for a message, folders with a slash.
std::string Named(const std::vector<Entry>& entries) {
  constexpr size_t kNamed = 10;
  std::string names;
  for (size_t i = 0; i < entries.size() && i < kNamed; ++i)
    names += (i ? ", " : "") + NameShown(entries[i].name) + (S_ISDIR(entries[i].st.st_mode) ? "/" : "");
  if (entries.size() > kNamed) names += " and " + std::to_string(entries.size() - kNamed) + " more";
  return names;
}

// What stands in the way of a file the run writes: `changed` when the list
// names it but its bytes are no longer the run's.
std::string InTheWay(const fs::path& path, mode_t mode, bool changed) {
  return "cannot write " + Said(path) + ": " +
         (S_ISREG(mode) && changed ? "the file there was changed since a run wrote it"
          : S_ISREG(mode)          ? "a file no run wrote stands there"
          : S_ISDIR(mode) ? "a folder no run made stands there"
                          : "something that is not a file stands there") +
         "; it is left alone (move it, or " + Another() + ")";
}

// Whether `name` in a folder whose lock and working folder lie inside it
// is one of those.
bool RunsInside(const std::string& name) {
  return name == kInsideLock || name.compare(0, std::strlen(kInsideWork), kInsideWork) == 0;
}

// What stands at `folder` (given as `given`): nothing (kAbsent), or a
// folder (its entries, open as `*fd` unless fd is null) whose run's
// entries are `owned`, and `changed` those the list names that are no
// longer the run's; kRefused when it holds entries and no run's list,
// kFailed, both with `error`. With `inside`, the run's lock and working
// folder lie in it and are none of its entries.
enum class Found { kAbsent, kOk, kRefused, kFailed };
Found Inspect(const fs::path& folder, const std::string& given, bool inside, int* fd, std::vector<Entry>* entries,
              std::map<std::string, Listed>* owned, std::set<std::string>* changed, std::string* error) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    if (errno == ENOENT) return Found::kAbsent;
    // What stands there is the person's: the folder named is refused.
    if (errno == ENOTDIR || errno == ELOOP) {
      *error = Said(folder) + " exists and is not a folder; it is left alone (" + Another() + ")";
      return Found::kRefused;
    }
    *error = "cannot read " + Said(folder) + ": " + std::strerror(errno);
    return Found::kFailed;
  }
  const auto done = [&](Found found) {
    if (fd && found == Found::kOk)
      *fd = dir;
    else
      close(dir);
    return found;
  };
  owned->clear();
  changed->clear();
  if (!ListFolder(dir, entries)) {
    *error = "cannot read " + Said(folder) + ": " + std::strerror(errno);
    return done(Found::kFailed);
  }
  if (inside)
    entries->erase(std::remove_if(entries->begin(), entries->end(), [](const Entry& e) { return RunsInside(e.name); }),
                   entries->end());
  if (entries->empty()) return done(Found::kOk);
  std::string bytes, why;
  OutputFolder::Listing listed;
  ListAt list = ReadList(dir, &bytes, &why);
  if (list == ListAt::kFailed) {
    *error = "cannot read " + Said(folder / kRunList) + ": " + why;
    return done(Found::kFailed);
  }
  // Without a list of a run's, which files are a run's cannot be told:
  // the folder is a person's, and left alone.
  if (list == ListAt::kRead && !ParseRunList(bytes, &listed, &why)) list = ListAt::kNotRuns;
  if (list != ListAt::kRead) {
    std::vector<Entry> others;
    for (const Entry& e : *entries)
      if (e.name != kRunList) others.push_back(e);
    const bool marked = RunsOwn(dir, {{kWindows, {Listed{}}}}).count(kWindows) != 0;
    if (list == ListAt::kNone && !marked)
      *error = given + " holds files no run wrote (" + Named(*entries) +
               "): a run writes only into a new folder, an empty one or one an earlier run wrote (which lists its "
               "files in " + kRunList + "); it is left alone (" + Another() + ")";
    else
      *error = given +
               (list == ListAt::kNone ? std::string(" holds a run's simulated Windows but no list of the run's files (") +
                                            kRunList + ")"
                                      : std::string(" holds a list of a run's files (") + kRunList +
                                            ") that is not as a run wrote it (" + why + ")") +
               ": which of its files (" + Named(others) +
               ") are a run's cannot be told, so it is left alone (" + Another() + ", or move out what you "
               "keep and remove the folder)";
    return done(Found::kRefused);
  }
  *owned = RunsOwn(dir, listed);
  for (const Entry& e : *entries)
    if (listed.count(e.name) && !owned->count(e.name)) changed->insert(e.name);
  return done(Found::kOk);
}

// Renames `name` from one folder to another where nothing stands under
// that name: never replaces what does (EEXIST). Without the no-replace
// rename (exchange_ false, or a file system without it), a file becomes a
// second link first (a link never replaces), a folder is renamed when
// nothing stands there.
bool MoveNew(int from, int to, const std::string& name, bool flags) {
  if (flags) {
    if (renameat2(from, name.c_str(), to, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
  }
  struct stat st {};
  if (fstatat(from, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    if (linkat(from, name.c_str(), to, name.c_str(), 0) == 0) return unlinkat(from, name.c_str(), 0) == 0;
    if (errno == EEXIST) return false;
  }
  if (fstatat(to, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return renameat(from, name.c_str(), to, name.c_str()) == 0;
}

}  // namespace

bool IsSnapFile(const std::string& name) {
  constexpr size_t kLongest = 64;
  if (name.size() < 5 || name.size() > kLongest + 4 || name.compare(name.size() - 4, 4, ".svg") != 0) return false;
  const std::string stem = name.substr(0, name.size() - 4);
  if (stem.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") != std::string::npos)
    return false;
  return stem.compare(0, 4, "tab-") != 0 && stem.compare(0, 5, "side-") != 0 && stem != "about" && stem != "index";
}

bool IsRunFile(const std::string& name) {
  for (const char* fixed : {"job.prn", "job-header.pjl", "summary.txt", "settings.txt", "defaults.txt", "index.html", "about.svg"})
    if (name == fixed) return true;
  // A dialog a tab opens ("tab-NN-dialog-ID.svg", ID the button's), or one
  // a dialog opens ("tab-NN-dialog-ID-ID2.svg").
  const size_t dialog = name.find("-dialog-");
  if (dialog == 6 && name.compare(0, 4, "tab-") == 0 && name.size() > 18 &&
      name.compare(name.size() - 4, 4, ".svg") == 0 &&
      name.find_first_not_of("0123456789", 4) == dialog &&
      name.find_first_not_of("0123456789-", dialog + 8) == name.size() - 4 && name.find("--") == std::string::npos &&
      name[dialog + 8] != '-' && name[name.size() - 5] != '-')
    return true;
  if (IsSnapFile(name)) return true;
  // The steps that show a fault a walk or a same-state check found
  // ("walk-fault-NN.txt", "same-state-fault-NN.txt").
  for (const char* prefix : {"walk-fault-", "same-state-fault-"}) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (name.size() >= n + 2 + 4 && name.size() <= n + 6 + 4 && name.compare(0, n, prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".txt") == 0 && name.find_first_not_of("0123456789", n) == name.size() - 4)
      return true;
  }
  // A sheet side ("side-NNN.svg") or a tab of a property sheet ("tab-NN.svg").
  for (const char* prefix : {"side-", "tab-"}) {
    const size_t n = std::char_traits<char>::length(prefix);
    const size_t digits = n == 5 ? 3 : 2;
    if (name.size() >= n + digits + 4 && name.compare(0, n, prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".svg") == 0 && name.find_first_not_of("0123456789", n) == name.size() - 4)
      return true;
  }
  return false;
}

// A run's list: its first line, then a line for each entry ("NAME SIZE
// SUM", the sum 16 hex digits; "windows/"), or, from the runs before the
// sums, a name alone on each line; every line ends, and every name is one a
// run writes.
bool ParseRunList(const std::string& bytes, OutputFolder::Listing* listed, std::string* why) {
  const std::string head = kRunListHead;
  if (bytes.compare(0, head.size(), head) != 0) {
    *why = "its first line is not a run's";
    return false;
  }
  OutputFolder::Listing names;
  int form = 0;  // 1: names alone, 2: with sizes and sums
  size_t number = 1;
  for (size_t at = head.size(); at < bytes.size(); ++number) {
    const size_t end = bytes.find('\n', at);
    const std::string line = bytes.substr(at, end - at);
    at = end == std::string::npos ? end : end + 1;
    Listed entry;
    std::string name = line;
    int lineForm = 1;
    if (line == "windows/" || line == kWindows) {
      name = kWindows;
      entry.folder = true;
      lineForm = line == kWindows ? 1 : 2;
    } else if (!IsRunFile(line)) {
      const size_t space = line.find(' '), sum = space == std::string::npos ? space : line.find(' ', space + 1);
      name = line.substr(0, space);
      const std::string size = sum == std::string::npos ? "" : line.substr(space + 1, sum - space - 1);
      const std::string hex = sum == std::string::npos ? "" : line.substr(sum + 1);
      entry.size = std::strtoull(size.c_str(), nullptr, 10);
      entry.sum = std::strtoull(hex.c_str(), nullptr, 16);
      lineForm = 2;
      entry.summed = true;
      if (!IsRunFile(name) || size.empty() || size.size() > 19 || size.find_first_not_of("0123456789") != std::string::npos ||
          hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        lineForm = 0;
    }
    if (end == std::string::npos || lineForm == 0 || (form != 0 && lineForm != form)) {
      *why = end == std::string::npos ? "its last line does not end" : "its line " + std::to_string(number + 1) +
                                                                          " is not one a run writes";
      return false;
    }
    form = lineForm;
    names[name].push_back(entry);
  }
  *listed = std::move(names);
  return true;
}

OutputFolder::~OutputFolder() {
  std::lock_guard<std::mutex> hold(g_placing);
  Discard();
  if (workFd_ >= 0) close(workFd_);
  if (g_watched == this) {
    g_watched = nullptr;
    if (!g_goneFolder) g_goneFolder = new std::string;
    *g_goneFolder = final_.empty() ? std::string() : Said(final_);
    g_gonePlaced = committed_;
    g_goneCode = finishesWith_;
  }
  Unlock();
}

// The lock file goes with the run that holds it: removed while still
// locked, so a run waiting on the same file finds it gone and makes a new one.
// Only the file this run locked goes: one that another run made after
// this run's lock file was removed by someone else is that run's lock.
void OutputFolder::Unlock() {
  if (lockFd_ < 0) return;
  // A stop that came while the lock was being taken finds the file open but
  // not locked, one this run may have made: taken here, it is no other
  // run's, and goes.
  if (!locked_) locked_ = flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
  struct stat held {}, named {};
  if (locked_ && fstat(lockFd_, &held) == 0 && lstat(lockPath_.c_str(), &named) == 0 &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino)
    unlink(lockPath_.c_str());
  close(lockFd_);
  lockFd_ = -1;
  locked_ = false;
}

void OutputFolder::Step(const std::string& name) const {
  const size_t at = testStep_.find('@');
  if (at == std::string::npos || testStep_.compare(at + 1, std::string::npos, name) != 0) return;
  const std::string action = testStep_.substr(0, at);
  if (action == "kill") raise(SIGKILL);
  if (action == "stop" || action == "hold") raise(SIGSTOP);
  while (action == "hold") pause();
}

void OutputFolder::NamedBy(const std::string& option) { g_option = option; }

OutputFolder::Opened OutputFolder::Open(const fs::path& folder, const std::set<std::string>& writes,
                                        std::string* error) {
  if (const char* step = std::getenv("TOLVPRINT_TEST_STEP")) testStep_ = step;
  exchange_ = std::getenv("TOLVPRINT_TEST_NO_EXCHANGE") == nullptr;
  const std::string given = GivenAs(folder);
  std::error_code ec;
  fs::path wanted = fs::absolute(folder, ec);
  if (!ec) wanted = fs::weakly_canonical(wanted, ec);  // a link to a folder: the folder it names
  if (ec) {
    *error = "cannot use the folder " + given + ": " + ec.message();
    return Opened::kFailed;
  }
  // A trailing slash names the same folder.
  while (!wanted.has_filename() && wanted.has_relative_path()) wanted = wanted.parent_path();
  if (!wanted.has_filename()) {
    *error = given + " is the root of the file system" +
             (folder == wanted ? std::string() : " (" + Said(wanted) + ")") +
             ": a run keeps its lock and its working folder beside its output folder; choose a folder below it";
    return Opened::kRefused;
  }
  // The simulated Windows is the one folder a run replaces whole.
  const fs::path here = fs::current_path(ec);
  const fs::path cwd = ec ? fs::path() : fs::weakly_canonical(here, ec);
  const fs::path windows = wanted / kWindows;
  if (!ec && !cwd.empty() &&
      std::mismatch(windows.begin(), windows.end(), cwd.begin(), cwd.end()).first == windows.end()) {
    *error = given + " holds the folder this command runs in (" + Said(cwd) +
             "), inside the simulated Windows a run replaces (" + Said(windows) +
             "), which would leave you in a folder that is gone; run it from another folder";
    return Opened::kRefused;
  }
  ec.clear();
  const fs::path parent = wanted.parent_path();
  const std::string name = wanted.filename().string();
  // A file where a folder above it would be: no folder can be made in it.
  for (fs::path up = parent; up.has_relative_path(); up = up.parent_path()) {
    struct stat is {};
    if (lstat(up.c_str(), &is) != 0) continue;
    if (S_ISDIR(is.st_mode)) break;
    *error = given + " cannot be made: " + Said(up) + " is " + (S_ISLNK(is.st_mode) ? "a link" : "a file") +
             ", not a folder, and no folder can be made in it; it is left alone (" + Another() + ")";
    return Opened::kRefused;
  }
  fs::create_directories(parent, ec);
  if (ec) {
    *error = Failure("cannot create", parent, ec);
    return Opened::kFailed;
  }
  std::vector<Entry> entries;
  std::map<std::string, Listed> owned;
  std::set<std::string> changed;
  // The run's files are renamed into the folder from the working folder:
  // both must be on one file system. A folder that is a mount point (an
  // empty file system mounted there, a USB stick) has its lock and working
  // folder inside it, and is looked at first, before anything is made in it.
  // So has a folder this user may write inside a folder it may not write
  // (its own folder in a shared one): nothing can be made beside it.
  struct stat st {};
  inside_ = lstat(wanted.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            (MountPoint(wanted) ||
             (access(parent.c_str(), W_OK | X_OK) != 0 && access(wanted.c_str(), W_OK | X_OK) == 0));
  if (inside_) {
    const Found found = Inspect(wanted, given, true, nullptr, &entries, &owned, &changed, error);
    if (found == Found::kRefused) return Opened::kRefused;
    if (found == Found::kFailed) return Opened::kFailed;
  }
  home_ = inside_ ? wanted : parent;
  const fs::path lock = inside_ ? wanted / kInsideLock : parent / ("." + name + ".lock");
  const fs::path work = inside_ ? wanted / kInsideWork : parent / ("." + name + ".tolvprint-new");
  // A run's lock file is a plain empty file: anything else of that name (a
  // link, a FIFO, a file with a person's notes) is the person's, never
  // followed, opened for long or removed.
  const auto notLock = [&](const struct stat& is) {
    *error = "cannot use " + given + ": " +
             (S_ISLNK(is.st_mode)  ? std::string("a link")
              : S_ISREG(is.st_mode) ? "a file of " + std::to_string(is.st_size) + " bytes"
                                    : std::string("something that is not a file")) +
             " stands at " + Said(lock) + ", where a run keeps its lock (an empty file); it is left alone (move it, "
             "or " + Another() + ")";
    return Opened::kRefused;
  };
  // The run that ends removes the file: a lock taken on a file that was
  // removed (or replaced) meanwhile is no lock, and is taken again. The
  // lock's file and state change with the placing lock held, so that a stop
  // finds the file this run opened, and whether it locked it.
  for (;;) {
    struct stat held {}, named {};
    if (lstat(lock.c_str(), &named) == 0 && (!S_ISREG(named.st_mode) || named.st_size != 0)) return notLock(named);
    {
      std::lock_guard<std::mutex> hold(g_placing);
      const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
      const int failed = errno;
      if (fd < 0 && failed == ELOOP && lstat(lock.c_str(), &named) == 0) return notLock(named);
      // The lock is the run's own affair: the person hears of the folder.
      if (fd < 0) {
        *error = "cannot use " + given + ": no file can be made in " + Said(home_) + ", where it would be (" +
                 std::strerror(failed) + ")";
        return Opened::kFailed;
      }
      if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_size != 0) {
        close(fd);
        return notLock(held);
      }
      lockFd_ = fd;
      lockPath_ = lock;
    }
    Step("locking");
    std::lock_guard<std::mutex> hold(g_placing);
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return Opened::kBusy;
      *error = "cannot lock " + Said(lock) + ": " + std::strerror(errno);
      return Opened::kFailed;
    }
    if (fstat(lockFd_, &held) == 0 && lstat(lock.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      locked_ = true;
      break;
    }
    close(lockFd_);
    lockFd_ = -1;
  }
  // What an earlier run that was ended left under the working names goes
  // (only a run holding the lock uses them).
  const Opened cleared = ClearWorking(work, given, error);
  if (cleared != Opened::kOk) return cleared;
  if (!RoomAt(home_, &roomBefore_)) roomBefore_ = 0;
  const Found found = Inspect(wanted, given, inside_, nullptr, &entries, &owned, &changed, error);
  if (found == Found::kRefused) return Opened::kRefused;
  if (found == Found::kFailed) return Opened::kFailed;
  if (found == Found::kOk) {
    // What of a person's stands under a name this run writes whatever its
    // job fails the run now, before the job; its pictures' names are
    // checked when the run knows them.
    for (const Entry& e : entries)
      if (!owned.count(e.name) && writes.count(e.name)) {
        *error = InTheWay(wanted / e.name, e.st.st_mode, changed.count(e.name) != 0);
        return Opened::kFailed;
      }
    // The run renames its files into the folder and removes the earlier
    // simulated Windows: this user must be able to change both.
    std::vector<fs::path> folders = {wanted};
    if (owned.count(kWindows)) {
      folders.push_back(windows);
      for (fs::recursive_directory_iterator it(windows, ec), end; !ec && it != end; it.increment(ec))
        if (fs::is_directory(it->symlink_status(ec))) folders.push_back(it->path());
      if (ec) {
        *error = Failure("cannot read", windows, ec);
        return Opened::kFailed;
      }
    }
    for (const fs::path& inside : folders)
      if (access(inside.c_str(), W_OK | X_OK) != 0) {
        *error = "cannot write into " + Said(wanted) + ": this user may not change " + Said(inside) + " (" +
                 std::strerror(errno) + "); it is left alone (" + Another() + ")";
        return Opened::kFailed;
      }
  }
  // The working folder, marked first.
  std::lock_guard<std::mutex> hold(g_placing);
  final_ = wanted;
  work_ = work;
  const bool madeIt = mkdir(work_.c_str(), 0777) == 0;
  if (madeIt) workFd_ = open(work_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (!madeIt || workFd_ < 0 || !WriteFileAt(AT_FDCWD, (work_ / kWorkMark).c_str(), std::string())) {
    *error = "cannot create " + Said(work_) + ": " + std::strerror(errno);
    if (madeIt) Discard();  // what it made of it; a folder made meanwhile is not its
    work_.clear();
    return Opened::kFailed;
  }
  Step("opened");
  // Where the folder will be (itself, or the parent it is made in) must be
  // on the working folder's file system, or no file could be renamed in.
  struct stat from {}, to {};
  if (stat(work_.c_str(), &from) != 0 || stat((found == Found::kOk ? wanted : parent).c_str(), &to) != 0 ||
      from.st_dev != to.st_dev) {
    *error = "cannot use " + given + ": its working folder " + Said(work_) +
             " is on another file system than the folder, and no file could be moved into it";
    Discard();
    return Opened::kFailed;
  }
  return Opened::kOk;
}

OutputFolder::Opened OutputFolder::ClearWorking(const fs::path& work, const std::string& given, std::string* error) {
  // The working folder, and those an ended run was removing.
  for (int n = -1; n < kDiscardTries; ++n) {
    const fs::path path = n < 0 ? work : Discarded(work, n);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    // A run ended while it removed its working folder may have left an
    // empty file in its place.
    const bool holder = n < 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    if (!holder && !RunsWorking(path)) {
      if (n >= 0) continue;  // not in the way: left alone
      *error = "cannot use " + given + ": " + Said(path) +
               ", where a run keeps its working folder, is not a run's (" +
               (S_ISDIR(st.st_mode) ? "a folder without a run's mark" : "not a folder") +
               "); it is left alone (move it, or " + Another() + ")";
      return Opened::kRefused;
    }
    std::error_code ec;
    if (holder)
      fs::remove(path, ec);
    else
      RemoveWorking(path, ec);
    if (ec) {
      *error = Failure("cannot remove", path, ec);
      return Opened::kFailed;
    }
  }
  return Opened::kOk;
}

std::string OutputFolder::DiskFullNote() const {
  // Below this a run cannot finish: the simulated Windows alone takes a few megabytes.
  constexpr unsigned long long kRoom = 1ull << 20;
  unsigned long long room = 0;
  if (!RoomAt(home_, &room) || room >= kRoom) return std::string();
  std::string note = "not enough disk space: the disk holding " + Said(home_) + " had " +
                     std::to_string(roomBefore_ / 1024) + " KB free before the run";
  if (needs_ > 0)
    note += ", which needs about " + std::to_string((needs_ + 1023) / 1024) +
            " KB (the simulated Windows with the printer's driver, and the job's files)";
  return note;
}

bool OutputFolder::MakeWindows(fs::path* root, std::string* error) {
  std::error_code ec;
  *root = work_ / kWindows;
  fs::create_directories(*root, ec);
  if (ec) {
    *error = Failure("cannot create", *root, ec);
    return false;
  }
  std::FILE* mark = std::fopen((*root / kWindowsMark).c_str(), "wb");
  if (!mark || std::fclose(mark) != 0) {
    *error = "cannot write " + (*root / kWindowsMark).string() + ": " + std::strerror(errno);
    return false;
  }
  Step("working");
  return true;
}

bool OutputFolder::Commit(std::string* error, const std::function<bool(const std::string&)>& replaced) {
  std::lock_guard<std::mutex> hold(g_placing);
  if (work_.empty() || committed_) {
    *error = "no new folder to put in place";
    return false;
  }
  const int workDir = open(work_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  std::vector<Entry> entries;
  if (workDir < 0 || !ListFolder(workDir, &entries)) {
    *error = "cannot read " + Said(work_) + ": " + std::strerror(errno);
    if (workDir >= 0) close(workDir);
    return false;
  }
  // What this run wrote: each file whole (closed by the writer), summed.
  std::map<std::string, Listed> made;
  for (const Entry& e : entries) {
    if (e.name == kWorkMark) continue;
    Listed& entry = made[e.name];
    entry.folder = e.name == kWindows && S_ISDIR(e.st.st_mode);
    entry.summed = !entry.folder;
    if (!entry.folder && (!IsRunFile(e.name) || !SumFile(workDir, e.name, &entry.size, &entry.sum))) {
      *error = "cannot list " + Said(work_ / e.name) + " as a file of the run's";
      close(workDir);
      return false;
    }
  }
  bool placed = false;
  *error = "cannot place the files in " + Said(final_) + ": it keeps changing";
  for (int tries = 0; tries < 3; ++tries) {
    int finalDir = -1;
    std::map<std::string, Listed> owned;
    std::set<std::string> changed;
    const Found found = Inspect(final_, GivenAs(final_), inside_, &finalDir, &entries, &owned, &changed, error);
    if (found == Found::kRefused || found == Found::kFailed) break;
    if (found == Found::kOk) {
      placed = Place(workDir, finalDir, owned, changed, made, replaced, error);
      close(finalDir);
      break;
    }
    // A new folder, which the files then go into as into an empty one.
    if (mkdir(final_.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = "cannot create " + Said(final_) + ": " + std::strerror(errno);
      break;
    }
  }
  close(workDir);
  if (!placed) return false;
  std::error_code ec;
  RemoveWorking(work_, ec);  // with the earlier simulated Windows
  if (ec) {
    *error = "the new files are in " + Said(final_) + ", but the earlier simulated Windows, moved to " +
             Said(work_) + ", cannot be removed: " + ec.message();
    return false;
  }
  work_.clear();
  return true;
}

// The run's files into the folder, in an order that keeps the folder's list
// naming every file of a run's there at every moment: first a list of both
// runs' files, then the new files in (an earlier run's file of the same
// name replaced), the earlier run's other files out (those `replaced`
// names, when given), and last this run's list, with the earlier files
// kept. Killed at any point, the folder holds files of the two runs, all
// named, and the person's untouched.
bool OutputFolder::Place(int workDir, int finalDir, const std::map<std::string, Listed>& earlier,
                         const std::set<std::string>& changed, const std::map<std::string, Listed>& made,
                         const std::function<bool(const std::string&)>& replaced, std::string* error) {
  for (const auto& [name, entry] : made) {
    struct stat st {};
    if (!earlier.count(name) && fstatat(finalDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      *error = InTheWay(final_ / name, st.st_mode, changed.count(name) != 0);
      return false;
    }
  }
  const auto failed = [&](const std::string& what, const std::string& name) {
    const int code = errno;
    *error = "cannot " + what + " " + Said(final_ / name) + ": " + std::strerror(code) +
             "; the folder's list names the files of a run's that are there, for the next run";
    return false;
  };
  // The list this run leaves: its files, and the earlier ones it keeps.
  OutputFolder::Listing list;
  for (const auto& [name, entry] : made) list[name] = {entry};
  for (const auto& [name, entry] : earlier)
    if (!made.count(name) && replaced && !replaced(name)) list[name] = {entry};
  const std::string text = ListText(list);
  if (text.size() > kMaxList || !WriteFileAt(workDir, kRunList, text)) {
    *error = "cannot write " + Said(work_ / kRunList) + ": " +
             (text.size() > kMaxList ? "a run's list is never that long" : std::strerror(errno));
    return false;
  }
  Step("placing");
  OutputFolder::Listing both;
  for (const auto* run : {&earlier, &made})
    for (const auto& [name, entry] : *run) {
      std::vector<Listed>& listed = both[name];
      if (listed.empty() || entry.folder != listed[0].folder || entry.size != listed[0].size ||
          entry.sum != listed[0].sum)
        listed.push_back(entry);
    }
  if (!WriteFileAt(workDir, kPlacingList, ListText(both)) ||
      renameat(workDir, kPlacingList, finalDir, kRunList) != 0)
    return failed("write", kRunList);
  Step("listed");
  for (const auto& [name, entry] : made) {
    if (!entry.folder) continue;
    // The earlier simulated Windows changes places with the new one, or
    // goes into the working folder first, where the file system cannot
    // exchange them.
    bool in = false;
    if (earlier.count(name)) {
      in = exchange_ && renameat2(workDir, name.c_str(), finalDir, name.c_str(), RENAME_EXCHANGE) == 0;
      if (!in && renameat(finalDir, name.c_str(), workDir, kEarlierWindows) != 0) return failed("move aside", name);
      if (!in) Step("windows-aside");
    }
    if (!in && !MoveNew(workDir, finalDir, name, exchange_)) return failed("place", name);
    Step("windows");
  }
  for (const auto& [name, entry] : made) {
    if (entry.folder) continue;
    if (earlier.count(name) ? renameat(workDir, name.c_str(), finalDir, name.c_str()) != 0
                            : !MoveNew(workDir, finalDir, name, exchange_))
      return failed("place", name);
    Step("placed:" + name);
  }
  for (const auto& [name, entry] : earlier) {
    if (made.count(name) || list.count(name)) continue;
    if (entry.folder ? renameat(finalDir, name.c_str(), workDir, kEarlierWindows) != 0
                     : unlinkat(finalDir, name.c_str(), 0) != 0)
      return failed("remove", name);
    Step("removed:" + name);
  }
  if (renameat(workDir, kRunList, finalDir, kRunList) != 0) return failed("write", kRunList);
  committed_ = true;
  Step("placed");
  return true;
}

void OutputFolder::Discard(bool keepHolder) {
  if (committed_ || work_.empty()) return;
  std::error_code ec;
  // The job may still be writing its files here (a signal stops the run from
  // another thread, and the job makes the folders it writes into): the
  // folder is moved aside and a plain file takes its name, so that nothing
  // can be made under it any more; then the folder is removed until it is
  // gone, and last the file that held the name.
  // Only the folder this run made goes: what stands under its name after
  // someone else removed it (another run's working folder) is not this
  // run's. The run holds its folder open, so no other can get its inode.
  struct stat now {}, made {};
  const bool mine = workFd_ >= 0 && fstat(workFd_, &made) == 0 && lstat(work_.c_str(), &now) == 0 &&
                    now.st_dev == made.st_dev && now.st_ino == made.st_ino;
  if (workFd_ >= 0) close(workFd_);
  workFd_ = -1;
  if (!mine) {
    work_.clear();
    return;
  }
  std::vector<fs::path> doomed;
  int holder = -1;
  for (int tries = 0; tries < kDiscardTries && holder < 0; ++tries) {
    if (fs::exists(fs::symlink_status(work_, ec))) {
      const fs::path aside = Discarded(work_, tries);
      // What stands under that name goes only when it is a run's.
      if (fs::exists(fs::symlink_status(aside, ec))) {
        if (!RunsWorking(aside)) continue;
        RemoveWorking(aside, ec);
      }
      fs::rename(work_, aside, ec);
      doomed.push_back(ec ? work_ : aside);
      if (ec) break;
    }
    holder = open(work_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  for (const fs::path& folder : doomed)
    for (int tries = 0; tries < 100 && fs::exists(fs::symlink_status(folder, ec)); ++tries) RemoveWorking(folder, ec);
  if (holder >= 0) {
    close(holder);
    if (keepHolder)
      heldName_ = work_.string();
    else
      unlink(work_.c_str());
  }
  work_.clear();
}

void OutputFolder::AwaitStopping() {
  if (!g_stopping) return;
  // The watcher holds the lock until the process ends.
  std::lock_guard<std::mutex> hold(g_placing);
  for (;;) pause();
}

void OutputFolder::FinishesWith(int code) {
  std::lock_guard<std::mutex> hold(g_placing);
  finishesWith_ = code;
}

void OutputFolder::SetStopHooks(void (*begun)(), void (*held)(), void (*othersHeld)(int)) {
  g_stopBegun = begun;
  g_abortHeld = held;
  g_othersHeld = othersHeld;
}

void OutputFolder::HandleSignals(const char* program) {
  static std::once_flag once;
  {
    std::lock_guard<std::mutex> hold(g_placing);
    g_watched = this;
    g_program = program;
    if (g_goneFolder) g_goneFolder->clear();
    g_gonePlaced = false;
  }
  std::call_once(once, [] {
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(&OutputFolder::Watch).detach();
  });
}

void OutputFolder::Watch() {
  const sigset_t set = StopSignals();
  int sig = 0;
  while (sigwait(&set, &sig) != 0) {
  }
  g_watcher = pthread_self();
  struct sigaction waitForTheStop {};
  waitForTheStop.sa_handler = AbortDuringStop;
  sigemptyset(&waitForTheStop.sa_mask);
  sigaction(SIGABRT, &waitForTheStop, nullptr);
  g_stopping = true;
  // What the run's other threads say from now on (a library whose file
  // the stop took away, a step that fails for it) is the stop's doing:
  // only the stop speaks.
  const int said = dup(STDERR_FILENO);
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (said >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
  const int to = said >= 0 ? said : STDERR_FILENO;
  std::lock_guard<std::mutex> hold(g_placing);
  OutputFolder* run = g_watched;
  // What became of the run, whether its folder is still open or already
  // closed as the process ends: none opened, its files placed (the run
  // finished, and ends as it would have), or its folder left as it was.
  const std::string folder = run ? (run->final_.empty() ? std::string() : Said(run->final_))
                                 : (g_goneFolder ? *g_goneFolder : std::string());
  const bool placed = !folder.empty() && (run ? run->committed_ : g_gonePlaced);
  if (run && !folder.empty()) {
    // The run's other threads still run: the holder keeps the working
    // folder's name until they are held.
    run->Discard(true);
    if (g_stopBegun) g_stopBegun();
  }
  if (placed)
    dprintf(to, "%s: signal %d came after the run finished; %s holds this run's files\n", g_program, sig,
            folder.c_str());
  else if (!folder.empty())
    dprintf(to, "%s: stopped by signal %d; %s is left as it was\n", g_program, sig, folder.c_str());
  else
    dprintf(to, "%s: stopped by signal %d before it wrote anything\n", g_program, sig);
  if (run) run->Unlock();
  if (run && !run->heldName_.empty()) {
    const char* holder = run->heldName_.c_str();
    // Nothing allocates once the others are held: what a thread left
    // running means is worded first.
    const std::string left = std::string(" of the run's threads did not stop; the empty file ") + Said(holder) +
                             " is left where the working folder was, so that they make nothing there, and the next "
                             "run into the folder removes it\n";
    const std::string head = std::string(g_program) + ": ";
    const HeldThreads held = HoldOtherThreads();
    if (g_othersHeld) g_othersHeld(held.held);
    if (held.left == 0) {
      unlink(holder);
    } else {
      char count[16];
      const int n = std::snprintf(count, sizeof count, "%d", held.left);
      if (write(to, head.data(), head.size()) < 0 || write(to, count, static_cast<size_t>(n)) < 0 ||
          write(to, left.data(), left.size()) < 0) {
      }
    }
  }
  _exit(placed ? (run ? run->finishesWith_ : g_goneCode) : 128 + sig);
}

}  // namespace tolvprint

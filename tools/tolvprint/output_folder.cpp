// The output folder of a run (see output_folder.h).
#include "tools/tolvprint/output_folder.h"

#include <algorithm>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tolvprint {
namespace {

namespace fs = std::filesystem;

// The folder of the simulated Windows a run makes, and the mark it leaves in
// it; a folder of that name without the mark is never replaced.
constexpr const char* kWindows = "windows";
constexpr const char* kWindowsMark = ".made-by-tolvprint";

// Held while a new folder is put in place or removed; the signal watcher
// takes it too, so an interrupt never lands in the middle of either.
std::mutex g_placing;
OutputFolder* g_watched = nullptr;  // the folder the watcher discards

// The bytes free on the disk holding `where` for this process (the reserve
// is root's); false when the disk cannot be asked.
bool RoomAt(const fs::path& where, unsigned long long* room) {
  struct statvfs disk {};
  if (where.empty() || statvfs(where.c_str(), &disk) != 0) return false;
  *room = static_cast<unsigned long long>(geteuid() == 0 ? disk.f_bfree : disk.f_bavail) * disk.f_frsize;
  return true;
}

std::string Failure(const std::string& what, const fs::path& path, const std::error_code& ec) {
  return what + " " + path.string() + ": " + ec.message();
}

// The list a run leaves in its folder of the files it wrote there: a later
// run replaces those and carries every other file over. A folder without
// it is no run's, unless an earlier version of the run wrote it (see Open).
constexpr const char* kRunList = ".tolvprint-files";
constexpr const char* kRunListHead =
    "tolvprint wrote this folder: a later run replaces the files named below and keeps every other one.\n";

// The names of an earlier run's list; false when the folder holds none, or
// one that is not a run's (its first line, or a name a run never writes).
bool ReadRunList(const fs::path& folder, std::set<std::string>* names) {
  std::ifstream in(folder / kRunList, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line + "\n" != kRunListHead) return false;
  std::set<std::string> listed;
  while (std::getline(in, line)) {
    if (line != kWindows && !IsRunFile(line)) return false;
    listed.insert(line);
  }
  *names = std::move(listed);
  return true;
}

// The entries of a folder, sorted, folders with a slash after their name.
std::vector<std::string> Entries(const fs::path& folder, std::error_code* ec) {
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, *ec), end; !*ec && it != end; it.increment(*ec)) {
    std::error_code kind;
    names.push_back(it->path().filename().string() + (it->is_directory(kind) ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What stands in the way of a file the run writes.
std::string InTheWay(const fs::directory_entry& entry) {
  std::error_code ec;
  const fs::file_status status = entry.symlink_status(ec);
  if (fs::is_regular_file(status)) return "a file no run wrote stands there";
  if (fs::is_directory(status)) return "a folder no run made stands there";
  return "something that is not a file stands there";
}

// How many of the entries in the way a refusal names.
constexpr size_t kNamedEntries = 10;

}  // namespace

// Whether an entry of the earlier folder is a file the earlier run wrote
// (replaced or dropped by this run), or another's (carried over).
bool OutputFolder::RunWrote(const fs::directory_entry& entry) const {
  const std::string name = entry.path().filename().string();
  std::error_code ec;
  const fs::file_status status = entry.symlink_status(ec);
  if (name == kRunList) return fs::is_regular_file(status);
  if (name == kWindows) {
    // The simulated Windows carries its own mark; a folder of that name
    // without it is not the run's, whatever a list says.
    return fs::is_directory(status) && fs::exists(entry.path() / kWindowsMark, ec) &&
           (legacyRun_ || earlierRun_.count(name));
  }
  if (!fs::is_regular_file(status) || !IsRunFile(name)) return false;
  return legacyRun_ || earlierRun_.count(name) != 0;
}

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

OutputFolder::~OutputFolder() {
  std::lock_guard<std::mutex> hold(g_placing);
  Discard();
  if (g_watched == this) g_watched = nullptr;
  Unlock();
}

// The lock file goes with the run that holds it: removed while still
// locked, so a run waiting on the same file finds it gone and makes a new one.
void OutputFolder::Unlock() {
  if (lockFd_ < 0) return;
  if (locked_) unlink(lockPath_.c_str());
  close(lockFd_);
  lockFd_ = -1;
  locked_ = false;
}

OutputFolder::Opened OutputFolder::Open(const fs::path& folder, std::string* error) {
  std::error_code ec;
  fs::path wanted = fs::absolute(folder, ec);
  if (!ec) wanted = fs::weakly_canonical(wanted, ec);  // a link to a folder: the folder it names
  if (ec) {
    *error = "cannot use the folder " + folder.string() + ": " + ec.message();
    return Opened::kFailed;
  }
  if (!wanted.has_filename()) {
    *error = "--out " + folder.string() + " is the root of the file system" +
             (folder == wanted ? std::string() : " (" + wanted.string() + ")") +
             ": a run replaces its output folder whole; choose a folder below it";
    return Opened::kRefused;
  }
  const fs::path here = fs::current_path(ec);
  const fs::path cwd = ec ? fs::path() : fs::weakly_canonical(here, ec);
  if (!ec && !cwd.empty() &&
      std::mismatch(wanted.begin(), wanted.end(), cwd.begin(), cwd.end()).first == wanted.end()) {
    *error = "--out " + folder.string() + (cwd == wanted ? " is" : " holds") + " the folder this command runs in (" +
             cwd.string() + "): a run replaces its output folder whole, which would leave you in a folder that is "
             "gone; choose a folder beside it or inside it";
    return Opened::kRefused;
  }
  ec.clear();
  const fs::path parent = wanted.parent_path();
  const std::string name = wanted.filename().string();
  fs::create_directories(parent, ec);
  if (ec) {
    *error = Failure("cannot create", parent, ec);
    return Opened::kFailed;
  }
  // The lock lies beside the folder, so it stays with the name while the
  // folder behind the name is replaced.
  const fs::path lock = parent / ("." + name + ".lock");
  // The run that ends removes the file: a lock taken on a file that was
  // removed (or replaced) meanwhile is no lock, and is taken again.
  for (;;) {
    lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
      // The lock is the run's own affair: the person hears of the folder.
      *error = "cannot use --out " + folder.string() + ": no file can be made in " + parent.string() +
               ", where it would be (" + std::strerror(errno) + ")";
      return Opened::kFailed;
    }
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return Opened::kBusy;
      *error = "cannot lock " + lock.string() + ": " + std::strerror(errno);
      return Opened::kFailed;
    }
    struct stat held {}, named {};
    if (fstat(lockFd_, &held) == 0 && stat(lock.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      break;
    close(lockFd_);
    lockFd_ = -1;
  }
  locked_ = true;
  lockPath_ = lock;
  // Whatever an earlier run that was ended left under the working name goes
  // (only a run holding the lock uses that name).
  const fs::path work = parent / ("." + name + ".tolvprint-new");
  fs::remove_all(work, ec);
  if (!RoomAt(parent, &roomBefore_)) roomBefore_ = 0;
  if (ec) {
    *error = Failure("cannot remove", work, ec);
    return Opened::kFailed;
  }
  if (fs::exists(wanted, ec)) {
    if (!fs::is_directory(wanted, ec)) {
      *error = wanted.string() + " exists and is not a folder; it is left alone (choose another --out)";
      return Opened::kFailed;
    }
    const std::vector<std::string> entries = Entries(wanted, &ec);
    if (ec) {
      *error = Failure("cannot read", wanted, ec);
      return Opened::kFailed;
    }
    // A run replaces only a folder a run wrote (it lists its files there),
    // an empty one or a new one. A folder an earlier version of the run
    // wrote has no list, but its simulated Windows carries the run's mark:
    // the files of a run's names there are the run's.
    if (!entries.empty() && !ReadRunList(wanted, &earlierRun_)) {
      legacyRun_ = fs::exists(wanted / kWindows / kWindowsMark, ec);
      if (!legacyRun_) {
        std::string names;
        for (size_t i = 0; i < entries.size() && i < kNamedEntries; ++i) names += (i ? ", " : "") + entries[i];
        if (entries.size() > kNamedEntries)
          names += " and " + std::to_string(entries.size() - kNamedEntries) + " more";
        *error = "--out " + folder.string() + " holds files no run wrote (" + names +
                 "): a run writes only into a new folder, an empty one or one an earlier run wrote (which lists "
                 "its files in " + kRunList + "); it is left alone (choose another --out)";
        return Opened::kRefused;
      }
    }
    for (fs::directory_iterator it(wanted, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      if (RunWrote(*it)) continue;
      // What stands under a name the run writes, and is not an earlier
      // run's, would be lost when the folder is replaced. A picture's name
      // is checked when the run knows its pictures.
      if (entry == kWindows || entry == kRunList ||
          (IsRunFile(entry) && entry.compare(0, 5, "side-") != 0 && entry.compare(0, 4, "tab-") != 0 &&
           !IsSnapFile(entry))) {
        *error = "cannot write " + it->path().string() + ": " + InTheWay(*it) +
                 "; it is left alone (move it, or choose another --out)";
        return Opened::kFailed;
      }
    }
    if (ec) {
      *error = Failure("cannot read", wanted, ec);
      return Opened::kFailed;
    }
    // The earlier folder goes once the new one is in its place: this user
    // must be able to move it and remove what every folder in it holds.
    std::vector<fs::path> folders = {wanted};
    for (fs::recursive_directory_iterator it(wanted, ec), end; !ec && it != end; it.increment(ec))
      if (fs::is_directory(it->symlink_status(ec))) folders.push_back(it->path());
    if (ec) {
      *error = Failure("cannot read", wanted, ec);
      return Opened::kFailed;
    }
    for (const fs::path& inside : folders)
      if (access(inside.c_str(), W_OK | X_OK) != 0) {
        *error = "cannot replace " + wanted.string() + ": this user may not change " + inside.string() + " (" +
                 std::strerror(errno) + "); it is left alone (choose another --out, or remove it)";
        return Opened::kFailed;
      }
  }
  fs::create_directories(work, ec);
  if (ec) {
    *error = Failure("cannot create", work, ec);
    return Opened::kFailed;
  }
  std::lock_guard<std::mutex> hold(g_placing);
  final_ = wanted;
  work_ = work;
  return Opened::kOk;
}

std::string OutputFolder::DiskFullNote() const {
  // Below this a run cannot finish: the simulated Windows alone takes a few megabytes.
  constexpr unsigned long long kRoom = 1ull << 20;
  const fs::path where = work_.empty() ? final_.parent_path() : work_.parent_path();
  unsigned long long room = 0;
  if (!RoomAt(where, &room) || room >= kRoom) return std::string();
  // What the run wrote before the disk was full.
  unsigned long long written = 0;
  std::error_code ec;
  if (!work_.empty())
    for (fs::recursive_directory_iterator it(work_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) written += it->file_size(ec);
  return "not enough disk space: the disk holding " + where.string() + " had " + std::to_string(roomBefore_ / 1024) +
         " KB free before the run, which needs about 5 MB (a poster more); it wrote " +
         std::to_string(written / 1024) + " KB before the disk was full";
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
  return true;
}

// One entry of the earlier folder into the new one: files as hard links
// (the earlier folder is not changed, and nothing is copied), folders and
// links as copies.
bool OutputFolder::Carry(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) {
    *error = "cannot write " + from.string() + ": " + InTheWay(fs::directory_entry(from, ec)) +
             "; it is left alone (move it, or choose another --out)";
    return false;
  }
  const fs::file_status status = fs::symlink_status(from, ec);
  if (fs::is_regular_file(status)) {
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, ec);
  } else if (fs::is_symlink(status)) {
    fs::copy_symlink(from, to, ec);
  } else {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  }
  if (ec) {
    *error = "cannot carry " + from.string() + " over: " + ec.message();
    return false;
  }
  return true;
}

bool OutputFolder::Commit(std::string* error) {
  std::lock_guard<std::mutex> hold(g_placing);
  if (work_.empty() || committed_) {
    *error = "no new folder to put in place";
    return false;
  }
  std::error_code ec;
  const bool earlier = fs::exists(final_, ec);
  // The list of what this run wrote, for the run after it.
  std::string list = kRunListHead;
  for (const std::string& entry : Entries(work_, &ec))
    list += entry.back() == '/' ? entry.substr(0, entry.size() - 1) + "\n" : entry + "\n";
  if (ec) {
    *error = Failure("cannot read", work_, ec);
    return false;
  }
  {
    std::ofstream mark(work_ / kRunList, std::ios::binary | std::ios::trunc);
    mark << list;
    mark.close();
    if (!mark) {
      *error = "cannot write " + (work_ / kRunList).string() + ": " + std::strerror(errno);
      return false;
    }
  }
  if (earlier) {
    for (fs::directory_iterator it(final_, ec), end; !ec && it != end; it.increment(ec))
      if (!RunWrote(*it) && !Carry(it->path(), work_ / it->path().filename(), error)) return false;
    if (ec) {
      *error = Failure("cannot read", final_, ec);
      return false;
    }
    // One step: the new folder takes the name, the earlier one the working
    // name, from where it is removed.
    if (renameat2(AT_FDCWD, work_.c_str(), AT_FDCWD, final_.c_str(), RENAME_EXCHANGE) != 0) {
      // A file system without the exchange: two renames, the earlier folder
      // put back when the second fails.
      const fs::path aside = work_.string() + "-earlier";
      fs::remove_all(aside, ec);
      if (rename(final_.c_str(), aside.c_str()) != 0) {
        *error = "cannot move " + final_.string() + " aside: " + std::strerror(errno);
        return false;
      }
      if (rename(work_.c_str(), final_.c_str()) != 0) {
        *error = "cannot move the new folder to " + final_.string() + ": " + std::strerror(errno);
        rename(aside.c_str(), final_.c_str());
        return false;
      }
      fs::rename(aside, work_, ec);
    }
  } else if (rename(work_.c_str(), final_.c_str()) != 0) {
    *error = "cannot move the new folder to " + final_.string() + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  fs::remove_all(work_, ec);  // the earlier folder
  if (ec) {
    *error = "the new files are in " + final_.string() + ", but the earlier folder, moved to " + work_.string() +
             ", cannot be removed: " + ec.message();
    return false;
  }
  return true;
}

void OutputFolder::Discard() {
  if (committed_ || work_.empty()) return;
  std::error_code ec;
  // The job may still be writing its files here (a signal stops the run from
  // another thread, and the job makes the folders it writes into): the
  // folder is moved aside and a plain file takes its name, so that nothing
  // can be made under it any more; then the folder is removed until it is
  // gone, and last the file that held the name.
  std::vector<fs::path> doomed;
  int holder = -1;
  for (int tries = 0; tries < 100 && holder < 0; ++tries) {
    if (fs::exists(fs::symlink_status(work_, ec))) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, tries ? ".discarded-%d" : ".discarded", tries);
      fs::path aside = work_;
      aside += suffix;
      fs::remove_all(aside, ec);
      fs::rename(work_, aside, ec);
      doomed.push_back(ec ? work_ : aside);
      if (ec) break;
    }
    holder = open(work_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  for (const fs::path& folder : doomed)
    for (int tries = 0; tries < 100 && fs::exists(folder, ec); ++tries) fs::remove_all(folder, ec);
  if (holder >= 0) {
    close(holder);
    unlink(work_.c_str());
  }
  work_.clear();
}

void OutputFolder::HandleSignals() {
  static std::once_flag once;
  {
    std::lock_guard<std::mutex> hold(g_placing);
    g_watched = this;
  }
  std::call_once(once, [] {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(&OutputFolder::Watch).detach();
  });
}

void OutputFolder::Watch() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  int sig = 0;
  while (sigwait(&set, &sig) != 0) {
  }
  std::lock_guard<std::mutex> hold(g_placing);
  if (g_watched && !g_watched->final_.empty()) {
    const bool placed = g_watched->committed_;
    g_watched->Discard();
    std::fprintf(stderr, "tolvprint: stopped by signal %d; %s %s\n", sig, g_watched->final_.c_str(),
                 placed ? "holds this run's files" : "is left as it was");
  } else {
    std::fprintf(stderr, "tolvprint: stopped by signal %d before it wrote anything\n", sig);
  }
  if (g_watched) g_watched->Unlock();
  _exit(128 + sig);
}

}  // namespace tolvprint

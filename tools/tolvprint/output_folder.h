// The output folder of a run, which may hold a person's files beside the
// run's. A run holds a lock for its length (a second run into the same
// folder is told that another run is writing there), writes its files into
// a private working folder, and only when the job is whole renames each of
// them into the folder, then removes the files the earlier run wrote that
// this one did not. The lock and the working folder lie beside the folder,
// on its parent's file system, unless the folder is a mount point (a file
// system of its own, where nothing can be renamed in from its parent's) or
// a folder this user may write in a parent it may not: then they lie
// inside it. A lock or working folder that is not a run's
// (an empty lock file; a working folder with a run's mark) is never
// removed: the run is refused. The run's files are the ones its list in
// the folder names with the bytes it wrote, and its simulated Windows;
// nothing else in the folder is moved, copied, re-created, replaced or
// removed, whatever it is (a file, a folder, a link, a FIFO). A run writes
// only into a new folder, an empty one or one with a run's list. A
// refused, failed or interrupted run leaves the folder as it was; a run
// killed while it places its files leaves a list that still names every
// file of a run's there, so the next run finishes the work.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolvprint {

class OutputFolder {
 public:
  OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  // Discards the working folder unless its files were placed; gives up the
  // lock and removes its file.
  ~OutputFolder();

  // kRefused, before anything is touched: the folder is the root, or the
  // command runs inside the simulated Windows a run replaces there; or it
  // holds files and no list of a run's (or one that is not as a run wrote
  // it); or what stands where its lock or working folder would be is not a
  // run's.
  enum class Opened { kOk, kBusy, kFailed, kRefused };
  // How messages name the folder: by the option that gave it ("--out", the
  // default: "--out DIR holds files no run wrote ..."), or by its path alone
  // (""), for a command that takes the folder as an argument. One for the
  // process.
  static void NamedBy(const std::string& option);

  // Takes the lock for `folder` (its parent folders are made when missing),
  // checks that nothing of a person's stands under a name in `writes` (the
  // names this run writes whatever its job; "windows" for its simulated
  // Windows) and makes the working folder, an earlier interrupted run's
  // left-overs there removed first. A file of a run's name this run does not
  // write is left as it is. kBusy: another run holds the lock; kFailed with
  // `error`. The folder's name in every message is shown on one line.
  Opened Open(const std::filesystem::path& folder, const std::set<std::string>& writes, std::string* error);

  // Where the run writes its files, and where they will be once in place.
  const std::filesystem::path& Work() const { return work_; }
  const std::filesystem::path& Final() const { return final_; }

  // Makes the folder of the simulated Windows in the working folder, with
  // the mark that lets a later run replace it; false with `error`.
  bool MakeWindows(std::filesystem::path* root, std::string* error);

  // What the run needs on the disk it writes to (the simulated Windows'
  // driver files and the job's files), for DiskFullNote.
  void Needs(std::uint64_t bytes) { needs_ = bytes; }

  // When the disk the run writes to is (nearly) full, what to tell the user
  // about it: the room the disk had before the run and what the run needs;
  // else empty. A failing run asks, so that a write refused for want of
  // room is named as such whatever layer refused it.
  std::string DiskFullNote() const;

  // Places the run's files in the folder with the list of them, for the
  // next run, and removes the earlier run's files this one did not write
  // (of those, only the ones `replaced` names when it is given: the others
  // are kept, and listed again); false with `error` (the folder then holds
  // what the list there names).
  bool Commit(std::string* error, const std::function<bool(const std::string&)>& replaced = nullptr);

  // From this call on, SIGINT, SIGTERM and SIGHUP end the process after
  // removing the working folder and the lock, never while the files are
  // being placed, saying what became of the run: stopped before it opened
  // its folder, or with its folder left as it was (exit 128 + the signal);
  // or, once its files are placed, finished (exit FinishesWith's code),
  // even while the process ends after this object is gone. A thread of the
  // run that cannot be held leaves an empty file in the working folder's
  // place, and the stop says so. `program` names the process in what it
  // says. Call before any thread is started, so that every thread leaves
  // those signals to the one that waits for them.
  void HandleSignals(const char* program = "tolvprint");
  // The code the run ends with once its files are placed (0 unless told):
  // a stop that comes after that ends the process with it.
  void FinishesWith(int code);
  // For a test of a stop that another thread's abort meets: `begun` runs on
  // the thread that stops the run once the run's working folder is gone and
  // before the lock is given back (a thread that aborts from then on waits
  // for the stop); `held` runs on a thread that aborted during the stop as
  // it starts to wait, and must be safe in a signal handler. Null: nothing.
  // `othersHeld`, when given, runs on the stopping thread once every other
  // thread of the process is held, with how many were.
  static void SetStopHooks(void (*begun)(), void (*held)(), void (*othersHeld)(int) = nullptr);
  // When a signal is being taken, never returns (the process ends with the
  // signal's code, saying why): a step that fails because the stop took its
  // folder away says nothing of its own. Else returns at once.
  static void AwaitStopping();

  // One entry of a run's list: a file with its size and the sum of its
  // bytes (a list from before the sums names the file alone), or the
  // simulated Windows.
  struct Listed {
    bool folder = false;
    bool summed = false;
    std::uint64_t size = 0, sum = 0;
  };
  // A list's entries by name; a list written while files are placed names
  // a file twice, with the earlier run's bytes and with this run's.
  using Listing = std::map<std::string, std::vector<Listed>>;

 private:
  static void Watch();
  // With the placing lock held. `keepHolder`: the file that takes the
  // working folder's name while it goes stays, named in heldName_, for the
  // stop to remove once nothing else of the run runs.
  void Discard(bool keepHolder = false);
  bool Place(int workDir, int finalDir, const std::map<std::string, Listed>& earlier,
             const std::set<std::string>& changed, const std::map<std::string, Listed>& made,
             const std::function<bool(const std::string&)>& replaced, std::string* error);
  // Removes what an earlier run left under the working folder's names (the
  // working folder, and one being removed when that run ended), or refuses
  // when what stands there is not a run's.
  Opened ClearWorking(const std::filesystem::path& work, const std::string& given, std::string* error);
  // A test names a step of the run (TOLVPRINT_TEST_STEP=ACTION@STEP): the
  // process kills itself there, or stops until it is continued ("stop"),
  // or stops and then waits to be ended ("hold").
  void Step(const std::string& name) const;

  // Removes the lock file when this run holds it, or opened it and no run
  // holds it (a stop that came as the lock was taken).
  void Unlock();

  std::filesystem::path final_, work_, lockPath_;
  std::filesystem::path home_;  // where the lock and the working folder lie
  bool inside_ = false;         // they lie inside the folder (a mount point)
  std::string testStep_;  // ACTION@STEP
  bool exchange_ = true;  // renameat2's exchange and no-replace are tried first
  unsigned long long roomBefore_ = 0;  // bytes free on the disk when the run began
  std::uint64_t needs_ = 0;            // bytes the run needs (0: not told)
  // The working folder this run made, held open: only that one is removed.
  int workFd_ = -1;
  int lockFd_ = -1;
  bool locked_ = false;
  bool committed_ = false;
  int finishesWith_ = 0;  // FinishesWith
  std::string heldName_;  // the holder a stop's Discard left (Discard)
};

// Whether `name` is a file a run writes into its folder: job.prn,
// job-header.pjl, summary.txt, settings.txt, defaults.txt, index.html, a sheet picture
// ("side-" three or more digits ".svg") or a tab picture ("tab-" two or more
// digits ".svg"), a dialog's picture ("tab-NN-dialog-" digits, groups of
// digits joined by "-", ".svg") or a picture a person's steps snapped
// (IsSnapFile).
bool IsRunFile(const std::string& name);
// Whether `name` is a picture a person's steps snap: "NAME.svg", NAME of 1
// to 64 letters, digits, '-' and '_', none of the names the run's other
// pictures take (starting with "tab-" or "side-", "about", "index").
bool IsSnapFile(const std::string& name);

// The entries of a run's list (its bytes), or false with why it is not one.
bool ParseRunList(const std::string& bytes, OutputFolder::Listing* listed, std::string* why);

}  // namespace tolvprint

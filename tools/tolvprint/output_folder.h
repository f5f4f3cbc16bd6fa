// The output folder of a run, which may hold a person's files beside the
// run's. A run holds a lock beside the folder for its length (a second run
// into the same folder is told that another run is writing there), writes
// its files into a private working folder beside it, and only when the job
// is whole renames each of them into the folder, then removes the files the
// earlier run wrote that this one did not. The run's files are the ones its
// list in the folder names with the bytes it wrote, and its simulated
// Windows; nothing else in the folder is moved, copied, re-created, replaced
// or removed, whatever it is (a file, a folder, a link, a FIFO). A run
// writes only into a new folder, an empty one or one with a run's list. A
// refused, failed or interrupted run leaves the folder as it was; a run
// killed while it places its files leaves a list that still names every
// file of a run's there, so the next run finishes the work.
#pragma once
#include <cstdint>
#include <filesystem>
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
  // it).
  enum class Opened { kOk, kBusy, kFailed, kRefused };
  // Takes the lock for `folder` (its parent folders are made when missing),
  // checks that nothing of a person's stands where the run writes and makes
  // the working folder, an earlier interrupted run's left-overs there
  // removed first. kBusy: another run holds the lock; kFailed with `error`.
  Opened Open(const std::filesystem::path& folder, std::string* error);

  // Where the run writes its files, and where they will be once in place.
  const std::filesystem::path& Work() const { return work_; }
  const std::filesystem::path& Final() const { return final_; }

  // Makes the folder of the simulated Windows in the working folder, with
  // the mark that lets a later run replace it; false with `error`.
  bool MakeWindows(std::filesystem::path* root, std::string* error);

  // When the disk the run writes to is (nearly) full, what to tell the user
  // about it: the room the disk had before the run, what a run needs and
  // what this one wrote before it stopped; else empty. A failing run asks,
  // so that a write refused for want of room is named as such whatever
  // layer refused it.
  std::string DiskFullNote() const;

  // Places the run's files in the folder with the list of them, for the
  // next run, and removes the earlier run's files this one did not write;
  // false with `error` (the folder then holds what the list there names).
  bool Commit(std::string* error);

  // From this call on, SIGINT, SIGTERM and SIGHUP end the process (exit
  // 128 + the signal) after removing the working folder, never while the
  // files are being placed. Call before any thread is started, so that
  // every thread leaves those signals to the one that waits for them.
  void HandleSignals();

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
  void Discard();  // with the placing lock held
  bool Place(int workDir, int finalDir, const std::map<std::string, Listed>& earlier,
             const std::set<std::string>& changed, const std::map<std::string, Listed>& made, std::string* error);
  // A test names a step of the run (TOLVPRINT_TEST_STEP=ACTION@STEP): the
  // process kills itself there, or stops until it is continued ("stop"),
  // or stops and then waits to be ended ("hold").
  void Step(const std::string& name) const;

  void Unlock();  // removes the lock file when this run holds it

  std::filesystem::path final_, work_, lockPath_;
  std::string testStep_;  // ACTION@STEP
  bool exchange_ = true;  // renameat2's exchange and no-replace are tried first
  unsigned long long roomBefore_ = 0;  // bytes free on the disk when the run began
  int lockFd_ = -1;
  bool locked_ = false;
  bool committed_ = false;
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

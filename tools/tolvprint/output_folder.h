// The output folder of a run, replaced whole or not at all. A run holds a
// lock beside the folder for its length (a second run into the same folder
// is told that another run is writing there), writes everything into a new
// folder beside it, and only when the job is whole puts that folder in the
// place of the earlier one in one step, carrying over what the earlier
// folder held that is not a run's own (a user's notes). A run replaces only
// a folder a run wrote (each lists the files it wrote in it, so that the next
// one replaces those and no other), an empty folder or a new one. A refused,
// failed, interrupted or killed run leaves the earlier folder as it was.
#pragma once
#include <filesystem>
#include <set>
#include <string>

namespace tolvprint {

class OutputFolder {
 public:
  OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  // Discards the new folder unless it was put in place; gives up the lock
  // and removes its file.
  ~OutputFolder();

  // kRefused, before anything is touched: the folder is the one the
  // command runs in, or holds it (a run replaces the folder whole, which
  // would leave the person's shell in a folder that is gone); or it is the
  // root; or it holds files and no run wrote it.
  enum class Opened { kOk, kBusy, kFailed, kRefused };
  // Takes the lock for `folder` (its parent folders are made when missing),
  // checks that the earlier folder can be replaced (what stands where the
  // run writes must be a run's own) and makes the new folder, an earlier
  // interrupted run's left-overs removed first. kBusy: another run holds the
  // lock; kFailed with `error`.
  Opened Open(const std::filesystem::path& folder, std::string* error);

  // Where the run writes its files, and where they will be once in place.
  const std::filesystem::path& Work() const { return work_; }
  const std::filesystem::path& Final() const { return final_; }

  // Makes the folder of the simulated Windows in the new folder, with the
  // mark that lets a later run replace it; false with `error`.
  bool MakeWindows(std::filesystem::path* root, std::string* error);

  // When the disk the run writes to is (nearly) full, what to tell the user
  // about it: the room the disk had before the run, what a run needs and
  // what this one wrote before it stopped; else empty. A failing run asks,
  // so that a write refused for want of room is named as such whatever
  // layer refused it.
  std::string DiskFullNote() const;

  // Lists the files of the new folder in it, for the next run, and puts it
  // in place of the earlier one; false with `error` (the earlier folder
  // then stays as it was).
  bool Commit(std::string* error);

  // From this call on, SIGINT, SIGTERM and SIGHUP end the process (exit
  // 128 + the signal) after removing the new folder, never while it is
  // being put in place. Call before any thread is started, so that every
  // thread leaves those signals to the one that waits for them.
  void HandleSignals();

 private:
  static void Watch();
  void Discard();  // with the placing lock held
  bool RunWrote(const std::filesystem::directory_entry& entry) const;
  bool Carry(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

  void Unlock();  // removes the lock file when this run holds it

  std::filesystem::path final_, work_, lockPath_;
  std::set<std::string> earlierRun_;  // what the earlier run's list names
  bool legacyRun_ = false;  // the earlier folder is a run's from before the runs listed their files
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

}  // namespace tolvprint

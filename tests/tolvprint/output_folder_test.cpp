// The output folder's lock and working folder, in-process: a run removes
// only what it made itself.
#include "tools/tolvprint/output_folder.h"
#include "tolvprint/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

FileId IdOf(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

constexpr char kFolderPrefix[] = "tolvprint-folder";
struct OutputFolderTest : TempFolderTest<kFolderPrefix> {};

// Run A holds the lock; someone removes its lock file; run B takes a new
// lock (and clears A's working folder, as one an ended run left). When A
// ends, B's lock and working folder stay, and a third run finds the folder
// busy while B runs.
TEST_F(OutputFolderTest, ARunsEndRemovesOnlyTheLockAndWorkingFolderItMade) {
  const fs::path out = dir / "out", lock = dir / ".out.lock";
  const std::set<std::string> writes = {"job.prn"};
  std::string error;
  auto a = std::make_unique<tolvprint::OutputFolder>();
  ASSERT_EQ(tolvprint::OutputFolder::Opened::kOk, a->Open(out, writes, &error)) << error;
  ASSERT_EQ(0, unlink(lock.c_str()));
  tolvprint::OutputFolder b;
  ASSERT_EQ(tolvprint::OutputFolder::Opened::kOk, b.Open(out, writes, &error)) << error;
  const FileId bLock = IdOf(lock), bWork = IdOf(b.Work());
  ASSERT_NE(FileId{}, bLock);
  ASSERT_NE(FileId{}, bWork);
  EXPECT_EQ(a->Work(), b.Work());  // the same name: only the file tells them apart
  a.reset();
  EXPECT_EQ(bLock, IdOf(lock)) << "the lock B holds is gone";
  EXPECT_EQ(bWork, IdOf(b.Work())) << "B's working folder is gone";
  EXPECT_TRUE(fs::exists(b.Work() / ".tolvprint-working"));
  tolvprint::OutputFolder c;
  EXPECT_EQ(tolvprint::OutputFolder::Opened::kBusy, c.Open(out, writes, &error)) << error;
}

}  // namespace

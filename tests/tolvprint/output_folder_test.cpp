// The output folder's lock and working folder, in-process: a run removes
// only what it made itself.
#include "tools/tolvprint/output_folder.h"
#include "tolvprint/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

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

// A file's bytes.
std::string Text(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

// A thread that aborts once a stop has begun (the stop took its files
// away) waits for the stop: the run still gives back its lock and ends
// with the signal's code and its own message, not the abort's. The stop is
// held, its working folder gone and its lock still taken, until the other
// thread has aborted. An abort ends the process, so the run is a child.
// How a run of a child's (into dir/out, saying into dir/said.txt) that sent
// itself SIGTERM ended: with `code` (the signal's), its lock given back and
// nothing left in `dir` but the folder and what it said, which is returned.
std::string StoppedRunsWords(const fs::path& dir, pid_t child, int code = 128 + SIGTERM) {
  const fs::path out = dir / "out", said = dir / "said.txt";
  int status = 0;
  EXPECT_EQ(child, waitpid(child, &status, 0));
  const std::string message = Text(said);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << message;
  EXPECT_EQ(code, WEXITSTATUS(status)) << message;
  EXPECT_FALSE(fs::exists(dir / ".out.lock")) << "the lock was not given back";
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path() == out || e.path() == said) << e.path() << " was left";
  return message;
}

sem_t g_stopBegun, g_abortHeld;
TEST_F(OutputFolderTest, AThreadThatAbortsDuringAStopLeavesTheRunToTheStop) {
  const fs::path out = dir / "out", said = dir / "said.txt";
  ASSERT_EQ(0, sem_init(&g_stopBegun, 0, 0));
  ASSERT_EQ(0, sem_init(&g_abortHeld, 0, 0));
  const pid_t child = fork();
  ASSERT_LE(0, child);
  if (child == 0) {
    const int to = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (to < 0 || dup2(to, STDERR_FILENO) < 0) _exit(90);
    tolvprint::OutputFolder::SetStopHooks(
        [] {
          sem_post(&g_stopBegun);
          while (sem_wait(&g_abortHeld) != 0) {
          }
        },
        [] { sem_post(&g_abortHeld); });
    tolvprint::OutputFolder folder;
    std::string error;
    if (folder.Open(out, {"job.prn"}, &error) != tolvprint::OutputFolder::Opened::kOk) _exit(91);
    folder.HandleSignals("run");
    std::thread([] {
      while (sem_wait(&g_stopBegun) != 0) {
      }
      abort();
    }).detach();
    kill(getpid(), SIGTERM);
    for (;;) pause();
  }
  EXPECT_EQ("run: stopped by signal 15; " + out.string() + " is left as it was\n", StoppedRunsWords(dir, child));
}

// A stop that meets a thread of the run still making the folders it writes
// into leaves nothing behind: once the working folder is gone, its name is
// held, so the folders that thread makes are refused; and the stop holds the
// run's other threads before it lets the name go, so a thread that keeps
// trying never makes the working folder again.
fs::path g_remade;
int g_said = -1;  // what the run says (its standard error is quiet during a stop)
TEST_F(OutputFolderTest, AThreadStillMakingItsFoldersDuringAStopLeavesNothing) {
  const fs::path out = dir / "out", said = dir / "said.txt";
  const pid_t child = fork();
  ASSERT_LE(0, child);
  if (child == 0) {
    const int to = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (to < 0 || dup2(to, STDERR_FILENO) < 0) _exit(90);
    g_said = to;
    tolvprint::OutputFolder folder;
    std::string error;
    if (folder.Open(out, {"job.prn"}, &error) != tolvprint::OutputFolder::Opened::kOk) _exit(91);
    g_remade = folder.Work() / "windows" / "c";
    folder.HandleSignals("run");
    tolvprint::OutputFolder::SetStopHooks(
        [] {
          std::thread([] {
            std::error_code ec;
            fs::create_directories(g_remade, ec);
          }).join();
          std::thread([] {
            for (;;) {
              std::error_code ec;
              fs::create_directories(g_remade, ec);
            }
          }).detach();
        },
        nullptr,
        [](int held) {
          char text[32];
          const int n = snprintf(text, sizeof text, "held %d\n", held);
          if (write(g_said, text, static_cast<size_t>(n)) != n) _exit(92);
        });
    kill(getpid(), SIGTERM);
    for (;;) pause();
  }
  const std::string words = StoppedRunsWords(dir, child);
  const std::string stopped = "run: stopped by signal 15; " + out.string() + " is left as it was\nheld ";
  ASSERT_EQ(stopped, words.substr(0, stopped.size())) << words;
  EXPECT_LE(2, std::atoi(words.c_str() + stopped.size())) << "the run's main thread and the one making folders";
}

// A stop that comes as the process ends says what became of the run, while
// its folder is still open or once it is closed: a run whose files were
// placed has finished, and ends with its own code; one whose files were not
// is stopped, its folder left as it was.
TEST_F(OutputFolderTest, AStopAsTheProcessEndsSaysWhatBecameOfTheRun) {
  const fs::path out = dir / "out", said = dir / "said.txt";
  const struct {
    bool placed, closed;
    int code;  // FinishesWith's, and the process's when the run finished
  } cases[] = {{true, false, 0}, {true, true, 1}, {false, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.placed ? "placed" : "not placed") + (c.closed ? ", closed" : ", open"));
    fs::remove_all(out);
    const pid_t child = fork();
    ASSERT_LE(0, child);
    if (child == 0) {
      const int to = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (to < 0 || dup2(to, STDERR_FILENO) < 0) _exit(90);
      auto folder = std::make_unique<tolvprint::OutputFolder>();
      std::string error;
      if (folder->Open(out, {"job.prn"}, &error) != tolvprint::OutputFolder::Opened::kOk) _exit(91);
      folder->HandleSignals("run");
      folder->FinishesWith(c.code);
      std::ofstream(folder->Work() / "job.prn") << "job";
      if (c.placed && !folder->Commit(&error)) _exit(92);
      if (c.closed) folder.reset();
      kill(getpid(), SIGTERM);
      for (;;) pause();
    }
    const std::string words = StoppedRunsWords(dir, child, c.placed ? c.code : 128 + SIGTERM);
    EXPECT_EQ(c.placed ? "run: signal 15 came after the run finished; " + out.string() + " holds this run's files\n"
                       : "run: stopped by signal 15; " + out.string() + " is left as it was\n",
              words);
    EXPECT_EQ(c.placed, fs::exists(out / "job.prn"));
  }
}

// A stop while a thread of the run blocks every signal waits for it only a
// moment: the empty file that holds the working folder's name is left, so
// that the thread makes nothing there, and the stop says so; the next run
// removes it.
TEST_F(OutputFolderTest, AStopLeavesAThreadThatBlocksEverySignalAFileInTheWay) {
  const fs::path out = dir / "out", said = dir / "said.txt", holder = dir / ".out.tolvprint-new";
  const pid_t child = fork();
  ASSERT_LE(0, child);
  if (child == 0) {
    const int to = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (to < 0 || dup2(to, STDERR_FILENO) < 0) _exit(90);
    tolvprint::OutputFolder folder;
    std::string error;
    if (folder.Open(out, {"job.prn"}, &error) != tolvprint::OutputFolder::Opened::kOk) _exit(91);
    folder.HandleSignals("run");
    // This thread (the process's only one but the stop's) takes no signal
    // from here on.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
    kill(getpid(), SIGTERM);
    for (;;) pause();
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(128 + SIGTERM, WEXITSTATUS(status));
  EXPECT_EQ("run: stopped by signal 15; " + out.string() + " is left as it was\nrun: 1 of the run's threads did not "
            "stop; the empty file " + holder.string() + " is left where the working folder was, so that they make "
            "nothing there, and the next run into the folder removes it\n",
            Text(said));
  EXPECT_FALSE(fs::exists(dir / ".out.lock"));
  ASSERT_TRUE(fs::is_regular_file(holder));
  EXPECT_EQ(0u, fs::file_size(holder));
  {
    tolvprint::OutputFolder next;
    std::string error;
    ASSERT_EQ(tolvprint::OutputFolder::Opened::kOk, next.Open(out, {"job.prn"}, &error)) << error;
    EXPECT_TRUE(fs::is_directory(holder));
  }
  EXPECT_FALSE(fs::exists(holder));
}

}  // namespace

// The demo command as a user runs it: its options and their errors, what it
// writes, what it leaves alone and what it shows on the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/scrambler.h"
#include "tolvprint/sample_pages.h"
#include "tolvprint/temp_folder.h"
#include "tools/sheets/sheet_picture.h"
#include "tools/buildtree/build_tree.h"
#include "tools/tolvprint/command_name.h"
#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/print_options.h"
#include "tools/tolvprint/show_sheet.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

constexpr BYTE kPageGrey = 240;

// The pixels of a control's picture in a sheet picture: the `<image>` at
// `at`, its BMP data decoded (rows bottom up, three bytes a pixel).
struct ImagePixels {
  int width = 0, height = 0;
  std::vector<BYTE> bmp;
  // The pixels right of column `fromX` or below row `fromY` (from the top)
  // that are not the grey `grey`.
  int CountOutside(int fromX, int fromY, BYTE grey) const {
    const int stride = (width * 3 + 3) & ~3;
    int other = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* p = bmp.data() + 54 + (height - 1 - y) * stride + x * 3;
        if ((x >= fromX || y >= fromY) && !(p[0] == grey && p[1] == grey && p[2] == grey)) ++other;
      }
    return other;
  }
  // The colour of pixel (x, y), y from the top.
  uint32_t Pixel(int x, int y) const {
    const int stride = (width * 3 + 3) & ~3;
    const BYTE* p = bmp.data() + 54 + (height - 1 - y) * stride + x * 3;
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
  }
};

ImagePixels ReadImage(const std::string& svg, size_t at) {
  ImagePixels image;
  if (at == std::string::npos) return image;
  auto number = [&](const char* name) {
    const size_t p = svg.find(name, at);
    return p == std::string::npos ? 0 : std::atoi(svg.c_str() + p + std::strlen(name));
  };
  const int width = number(" width=\""), height = number(" height=\"");
  const std::string tag = "href=\"data:image/bmp;base64,";
  const size_t from = svg.find(tag, at);
  if (from == std::string::npos || width <= 0 || height <= 0) return image;
  const size_t begin = from + tag.size(), end = svg.find('"', begin);
  std::vector<BYTE> bmp(end - begin);
  int size = 0;
  if (scr_Base64Decode(svg.data() + begin, static_cast<int>(end - begin), bmp.data(), &size,
                       static_cast<int>(bmp.size())) != SCR_OK ||
      size != 54 + ((width * 3 + 3) & ~3) * height)
    return image;
  bmp.resize(static_cast<size_t>(size));
  image.width = width;
  image.height = height;
  image.bmp = std::move(bmp);
  return image;
}

// Starts tolvprint (or `program`) with these arguments (no shell in
// between), its output in files of `dir` named by `tag`, these settings
// added to its environment; 0 when it cannot be started.
pid_t StartIn(const fs::path& dir, std::vector<std::string> args, const std::string& tag,
              std::vector<std::string> settings = {}, std::string program = tolv_build::BuildPath(TOLVPRINT)) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (dir / (tag + ".stdout")).string(), err = (dir / (tag + ".stderr")).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (std::string& setting : settings) env.push_back(setting.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(0, spawned);
  return spawned == 0 ? pid : 0;
}

Outcome WaitIn(const fs::path& dir, pid_t pid, const std::string& tag) {
  Outcome o;
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadAll(dir / (tag + ".stdout"));
  o.err = ReadAll(dir / (tag + ".stderr"));
  return o;
}

// A run into a fresh folder of its own, for the tests that only read what
// a command line prints and writes: each command line runs once in a test
// program, at the first test that asks for it, so no test depends on
// another having run before it (in any order or shard). A test that
// changes the folder, or whose run meets an earlier one, runs its own.
struct SharedRun {
  Outcome outcome;
  fs::path out;  // the output folder
};

const SharedRun& RunShared(const std::vector<std::string>& args) {
  struct Runs {
    fs::path root;
    std::map<std::vector<std::string>, SharedRun> done;
    ~Runs() {
      std::error_code ec;
      if (!root.empty()) fs::remove_all(root, ec);
    }
  };
  static Runs runs;
  const auto found = runs.done.find(args);
  if (found != runs.done.end()) return found->second;
  if (runs.root.empty()) {
    char templ[] = "/tmp/tolvprint-shared-XXXXXX";
    EXPECT_NE(nullptr, mkdtemp(templ));
    runs.root = templ;
  }
  const fs::path dir = runs.root / std::to_string(runs.done.size());
  std::error_code ec;
  fs::create_directories(dir, ec);
  SharedRun run;
  run.out = dir / "out";
  std::vector<std::string> full = args;
  full.insert(full.begin(), {"--out", run.out.string()});
  run.outcome = WaitIn(dir, StartIn(dir, full, "run"), "run");
  return runs.done.emplace(args, std::move(run)).first->second;
}

// The folder work of a print without the print, for the tests of what a
// run does to its folder and to what a person keeps there: a child process
// (a test step may stop or kill it, as it does a print) opens `out` as a
// print does, writes the files a print of `sides` sheet sides writes (its
// simulated Windows a drive folder with a file) and places them, from the folder
// `cwd` when given. It ends as the command does: 0, or the command's code with its message in `tag`.stderr.
// The folder work itself, ended as the command ends: the folder gives back
// its lock as it goes.
int FolderWork(const fs::path& out, int sides) {
  tolvprint::OutputFolder folder;
  std::string error;
  switch (folder.Open(out, {"job.prn", "job-header.pjl", "summary.txt", "settings.txt", "defaults.txt", "index.html",
                            "windows"},
                      &error)) {
    case tolvprint::OutputFolder::Opened::kOk:
      break;
    case tolvprint::OutputFolder::Opened::kRefused:
      return tolvprint::Failed(2, error, &folder);
    default:
      return tolvprint::Failed(1, error, &folder);
  }
  fs::path windows;
  std::error_code ec;
  if (!folder.MakeWindows(&windows, &error)) return tolvprint::Failed(1, error, &folder);
  fs::create_directories(windows / "c", ec);
  std::ofstream(windows / "c" / "win.ini") << "[windows]\n";
  const fs::path work = folder.Work();
  const std::string header = "@PJL JOB NAME=\"" + std::to_string(sides) + " sides\"\n";
  std::ofstream(work / "job-header.pjl") << header;
  std::ofstream(work / "job.prn") << header << std::string(static_cast<size_t>(sides) * 100, 'p');
  std::ofstream(work / "summary.txt") << "Files in " << folder.Final().string() << ": " << sides << " sides\n";
  std::ofstream(work / "settings.txt") << "Pages per Sheet: " << 8 / sides << "\n";
  std::ofstream(work / "defaults.txt") << "Copies: 1\n";
  std::ostringstream index;
  for (int side = 1; side <= sides; ++side) {
    char name[32];
    std::snprintf(name, sizeof name, "side-%03d.svg", side);
    std::ofstream(work / name) << "<svg><!-- side " << side << " of " << sides << " --></svg>";
    index << "<img src=\"" << name << "\">\n";
  }
  std::ofstream(work / "index.html") << index.str();
  return folder.Commit(&error) ? 0 : tolvprint::Failed(1, error, &folder);
}

pid_t StartFolderRun(const fs::path& dir, const fs::path& out, int sides, const std::string& tag = "run",
                     const std::string& step = "", bool exchange = true, const fs::path& cwd = {}) {
  const std::string err = (dir / (tag + ".stderr")).string();
  // A fork beside another running thread may copy a lock that thread holds
  // (the sanitizer's allocator among them), and the child would hang on it:
  // a test that leaves a thread running says so here instead.
  size_t threads = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    ++threads;
  if (threads != 1) {
    ADD_FAILURE() << "the folder run would be forked beside " << threads - 1 << " other thread(s)";
    return 0;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  const int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (to < 0 || dup2(to, STDERR_FILENO) < 0 || (!cwd.empty() && chdir(cwd.c_str()) != 0)) _exit(90);
  if (!step.empty()) setenv("TOLVPRINT_TEST_STEP", step.c_str(), 1);
  if (!exchange) setenv("TOLVPRINT_TEST_NO_EXCHANGE", "1", 1);
  _exit(FolderWork(out, sides));
}

constexpr char kTestPrefix[] = "tolvprint-test";
struct Tolvprint : TempFolderTest<kTestPrefix> {
  pid_t Start(std::vector<std::string> args, const std::string& tag = "run") {
    return StartIn(dir, std::move(args), tag);
  }
  // A run that its own test hook kills or stops at a named step of its
  // output folder ("kill@STEP", "stop@STEP", "hold@STEP": stopped, then
  // waiting to be ended); without renameat2's exchange and no-replace
  // renames when `exchange` is false.
  pid_t StartAt(std::vector<std::string> args, const std::string& step, bool exchange = true) {
    std::vector<std::string> settings = {"TOLVPRINT_TEST_STEP=" + step};
    if (!exchange) settings.push_back("TOLVPRINT_TEST_NO_EXCHANGE=1");
    return StartIn(dir, std::move(args), "run", settings);
  }
  // Whether the run stopped itself (false: it ended, and is left waitable).
  static bool Stopped(pid_t pid) {
    siginfo_t info{};
    return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 &&
           info.si_code == CLD_STOPPED && waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED) == 0;
  }
  Outcome Wait(pid_t pid, const std::string& tag = "run") { return WaitIn(dir, pid, tag); }
  Outcome Run(std::vector<std::string> args) { return Wait(Start(std::move(args))); }
  // The folder work of a print of `sides` sides into the output folder (StartFolderRun).
  pid_t StartFolder(int sides, const std::string& step = "", bool exchange = true) {
    return StartFolderRun(dir, Out(), sides, "run", step, exchange);
  }
  Outcome RunFolder(int sides) { return Wait(StartFolder(sides)); }
  std::string Out() const { return (dir / "out").string(); }
};

// Every file under `folder` (the simulated Windows included) with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadAll(e.path());
  return files;
}

// Every entry under `folder` whose first name is one of `names` (all when
// empty), never followed, as a person would check it is unchanged: its
// kind, inode, owner, modification time, links and, for a file, its bytes.
std::map<std::string, std::string> Entries(const fs::path& folder, const std::set<std::string>& names = {}) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(folder);
    if (!names.empty() && !names.count(relative.begin()->string())) continue;
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    std::ostringstream is;
    is << std::oct << st.st_mode << std::dec << " inode " << st.st_ino << " owner " << st.st_uid << ":" << st.st_gid
       << " time " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << " links " << st.st_nlink;
    if (S_ISREG(st.st_mode) && st.st_size < (16 << 20)) is << " bytes " << ReadAll(it->path());
    if (S_ISREG(st.st_mode) && st.st_size >= (16 << 20)) is << " size " << st.st_size;
    if (S_ISLNK(st.st_mode)) is << " to " << fs::read_symlink(it->path(), ec).string();
    entries[relative.string()] = is.str();
  }
  return entries;
}

// Whether the output folder is one run's whole output: what index.html shows
// is there and nothing else is (but a person's `mine`), and the header is
// the one in job.prn.
void ExpectWhole(const fs::path& out, const std::set<std::string>& mine = {}) {
  const std::string index = ReadAll(out / "index.html");
  std::vector<std::string> shown, present;
  for (size_t at = index.find("src=\""); at != std::string::npos; at = index.find("src=\"", at + 1))
    shown.push_back(index.substr(at + 5, index.find('"', at + 5) - at - 5));
  for (const fs::directory_entry& e : fs::directory_iterator(out)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, 5, "side-") == 0 && !mine.count(name)) present.push_back(name);
  }
  std::sort(present.begin(), present.end());
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown, present);
  const std::string prn = ReadAll(out / "job.prn"), header = ReadAll(out / "job-header.pjl");
  EXPECT_FALSE(header.empty());
  EXPECT_EQ(0u, prn.find(header));
  EXPECT_NE(std::string::npos, ReadAll(out / "summary.txt").find("Files in " + out.string()));
  for (const fs::directory_entry& e : fs::directory_iterator(out.parent_path()))
    EXPECT_EQ(std::string::npos, e.path().string().find("tolvprint-new")) << "a working folder was left behind";
}

struct BadOption {
  std::vector<std::string> args;
  const char* named;  // what the message must name
  bool wholeRun = false;  // checked by running the command too, not only its checks
};

// What the command's checks of its options say of `args` (code 2 and one
// line, or 0), in-process and in the order the command runs them: a sheet
// run's options, then a print's. Nothing is touched before they pass.
std::pair<int, std::string> CheckedOptions(std::vector<std::string> args) {
  args.insert(args.begin(), "tolvprint");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  bool sheet = false;
  testing::internal::CaptureStderr();
  const int shown = tolv_show_sheet::Main(argc, argv.data(), &sheet);
  const std::string said = testing::internal::GetCapturedStderr();
  if (sheet) return {shown, said};
  tolvprint::Options options;
  std::string error;
  const int code = tolvprint::ParseArguments(argc, argv.data(), &options, &error);
  if (code == 0) return {0, ""};
  testing::internal::CaptureStderr();
  tolvprint::Failed(code, error);
  return {code, testing::internal::GetCapturedStderr()};
}

// Each refusal is checked in-process; the ones marked `wholeRun` also
// through the command, which says the same and writes nothing.
void ExpectRefusedWithExitCode2(Tolvprint* t, const std::vector<BadOption>& cases) {
  unsetenv("TOLVPRINT_COMMAND");
  for (const BadOption& c : cases) {
    // Every case but the last has a usable folder, so the option alone is at fault.
    std::vector<std::string> args = c.args;
    if (!args.empty()) args.insert(args.begin(), {"--out", t->Out()});
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    const auto [code, err] = CheckedOptions(args);
    EXPECT_EQ(2, code) << what;
    // One line: the reason, then where the options are listed.
    EXPECT_NE(std::string::npos, err.find(c.named)) << what << "\n" << err;
    EXPECT_EQ(0u, err.find("tolvprint: ")) << what;
    EXPECT_EQ(err.size() - 1, err.find('\n')) << what << "\n" << err;
    EXPECT_TRUE(err.ends_with(" (tolvprint --help lists the options)\n")) << what << "\n" << err;
    if (c.wholeRun) {
      const Outcome o = t->Run(args);
      EXPECT_EQ(2, o.code) << what;
      EXPECT_EQ(err, o.err) << what;
    }
    EXPECT_FALSE(fs::exists(t->Out())) << what << ": nothing is written after a bad option";
  }
}

TEST_F(Tolvprint, BadOptionsAndValuesAreNamedWithExitCode2) {
  ExpectRefusedWithExitCode2(this, {
      {{"--copies", "1e3"}, "\"1e3\"", true},
      {{"--copies", "3x"}, "\"3x\""},
      {{"--copies", "0"}, "\"0\""},
      {{"--copies", "-1"}, "\"-1\""},
      {{"--copies", "1000"}, "\"1000\""},
      {{"--copies", ""}, "--copies"},
      {{"--duplex", "both"}, "\"both\""},
      {{"--nup", "3"}, "\"3\""},
      {{"--nup", "64"}, "\"64\""},
      {{"--poster", "2x3"}, "\"2x3\""},
      {{"--booklet", "--poster", "2x2"}, "choose one"},
      // A booklet and a poster place the pages themselves; a poster is one-sided.
      {{"--nup", "2", "--booklet"}, "--nup 2 cannot go with --booklet"},
      {{"--poster", "3x3", "--nup", "4"}, "--nup 4 cannot go with --poster"},
      {{"--poster", "2x2", "--duplex", "long"}, "a poster prints one-sided", true},
      {{"--duplex", "short", "--poster", "2x2"}, "a poster prints one-sided"},
      {{"--collate", "maybe"}, "the value of --collate must be on or off, not \"maybe\""},
  });
}

TEST_F(Tolvprint, BadTextsNumbersAndSheetOptionsAreNamedWithExitCode2) {
  ExpectRefusedWithExitCode2(this, {
      {{"--document", ""}, "--document needs a name"},
      {{"--colour", "red"}, "unknown option \"--colour\""},
      {{"extra"}, "unknown option \"extra\""},
      {{"--copies"}, "--copies needs a value"},
      {{"--document"}, "--document needs a value"},
      {{"--duplex", "--copies", "2"}, "--duplex needs a value"},
      {{"--document", "Caf\xC3"}, "--document"},  // cut UTF-8
      {{"--fax", "555;rm"}, "\"555;rm\""},
      {{"--fax", std::string(41, '5')}, "--fax"},
      // A number needs a digit to dial.
      {{"--fax", "   "}, "at least one digit, not \"   \""},
      {{"--fax", "+"}, "\"+\""},
      {{"--fax", "()"}, "\"()\""},
      {{"--fax", "5551", "--fax", "-"}, "\"-\""},
      {{"--fax", "#*#"}, "\"#*#\""},
      {{"--fax", "5551", "--fax"}, "--fax needs a value"},
      {{"--stamp", std::string(65, 'S')}, "--stamp"},
      {{"--stamp", "Caf\xC3"}, "--stamp"},
      {{"--stamp"}, "--stamp needs a value"},
      // A stamp of blanks alone would be an empty frame.
      {{"--stamp", "   "}, "not a blank, not \"   \""},
      {{"--stamp", "\xE3\x80\x80\t"}, "not a blank"},
      // The sheet run's options alone say what they need.
      {{"--seed", "3"}, "--seed is the walk's: give --show-sheet preferences or device and --walk with it", true},
      {{"--stapler"}, "--stapler is the walk's: give --show-sheet preferences and --walk with it"},
      {{"--same-state"}, "--same-state is checked over the states of a --steps file: give --show-sheet"},
      {{"--annotation", "yes"}, "unknown option \"yes\""},
      {{}, "--out is missing", true},
  });
}

// The usage and every refusal name the command the person ran: tolvprint
// alone, or the command run.sh names for it.
TEST_F(Tolvprint, HelpAndRefusalsNameTheCommandThePersonRan) {
  struct Named {
    const char* command;  // TOLVPRINT_COMMAND, or null for none
    const char* usage;
    const char* pointer;
  } commands[] = {
      {nullptr, "usage: tolvprint --out FOLDER [--document NAME]", "(tolvprint --help lists the options)\n"},
      {"./run.sh demo", "usage: ./run.sh demo [--out FOLDER] [--document NAME]",
       "(./run.sh demo --help lists the options)\n"},
  };
  for (const Named& named : commands) {
    SCOPED_TRACE(named.command ? named.command : "tolvprint");
    if (named.command)
      setenv("TOLVPRINT_COMMAND", named.command, 1);
    else
      unsetenv("TOLVPRINT_COMMAND");
    // The usage comes first, whatever else the command line holds; --help
    // as the value of an option is that option's value.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
          std::vector<std::string>{"--colour", "red", "--help"}, std::vector<std::string>{"--show-sheet", "-h"}}) {
      const Outcome o = Run(args);
      EXPECT_EQ(0, o.code) << args[0];
      EXPECT_EQ(0u, o.out.find(named.usage)) << o.out;
      EXPECT_EQ("", o.err) << args[0];
    }
    // The blank before the pointer appended to it, not the pointer inserted
    // after a blank: GCC 12 at -O2 and above takes the insertion for an
    // overlapping copy (-Werror=restrict).
    const std::string pointer = std::string(" ") + named.pointer;
    Outcome o = Run({"--out", Out(), "--stamp", "-h", "--copies", "0"});
    EXPECT_EQ(2, o.code);
    EXPECT_NE(std::string::npos, o.err.find("--copies")) << o.err;
    EXPECT_TRUE(o.err.ends_with(pointer)) << o.err;
    // --show-sheet's refusals and a refusal of the printer's rules (its
    // message of several lines, the pointer on a line of its own) end alike.
    // A value it does not know is repeated, as the print options' are.
    const std::pair<std::vector<std::string>, std::string> sheetRefusals[] = {
        {{"--show-sheet"}, "tolvprint: --show-sheet needs a value"},
        {{"--show-sheet", "--out", Out()}, "tolvprint: --show-sheet needs a value"},
        {{"--show-sheet", "colours", "--out", Out()},
         "tolvprint: the value of --show-sheet must be preferences or device, not \"colours\""}};
    for (const auto& [args, start] : sheetRefusals) {
      o = Run(args);
      EXPECT_EQ(2, o.code);
      EXPECT_EQ(0u, o.err.find(start)) << o.err;
      EXPECT_TRUE(o.err.ends_with(pointer)) << o.err;
      EXPECT_FALSE(fs::exists(Out()));
    }
    o = Run({"--out", Out(), "--duplex", "short", "--nup", "2"});
    EXPECT_EQ(2, o.code);
    EXPECT_EQ(std::string("tolvprint: --nup 2 is refused by the printer's settings:\n"
                          "Pages per Sheet cannot be set to 2 with the following settings:\n\n"
                          "2-sided Printing: Short Edge\n") +
                  named.pointer,
              o.err);
    EXPECT_EQ("", o.out);
  }
  unsetenv("TOLVPRINT_COMMAND");
}

// What the usage says of a text option's value and of the layouts that
// place the pages themselves holds: neither is a refusal.
TEST_F(Tolvprint, HelpAsATextsValueAndOnePageASheetWithALayoutAreNoRefusals) {
  unsetenv("TOLVPRINT_COMMAND");
  // After an option that takes any text, --help and -h are its value alike.
  for (const char* help : {"--help", "-h"}) {
    const Outcome& named = RunShared({"--document", help}).outcome;
    EXPECT_EQ(0, named.code) << named.err;
    EXPECT_NE(std::string::npos, named.out.find("the 8 pages of \"" + std::string(help) + "\"")) << named.out;
  }
  // A poster printed one-sided on purpose is no conflict, and one page a
  // sheet is no conflict with a layout that places the pages itself: the
  // usage says that only more than one page a sheet is refused with them.
  EXPECT_EQ(0, Run({"--out", Out(), "--poster", "2x2", "--duplex", "none"}).code);
  EXPECT_EQ(0, Run({"--out", Out(), "--nup", "1", "--booklet"}).code);
  EXPECT_NE(std::string::npos, Run({"--help"}).out.find("more than 1 not\n                   with --booklet or --poster"));
}

// Each step the usage lists has its row in the README's table of steps.
TEST_F(Tolvprint, TheReadmeTellsEveryStepTheUsageLists) {
  const std::string usage = Run({"--help"}).out;
  // The first cells of the README's tables.
  std::string cells;
  std::istringstream readme(ReadAll(tolv_build::SourcePath(TOLV_README)));
  for (std::string line; std::getline(readme, line);)
    if (line.compare(0, 3, "| `") == 0) cells += line.substr(0, line.find(" | ")) + "\n";
  const size_t from = usage.find("one a line (");
  ASSERT_NE(std::string::npos, from) << usage;
  std::string list = usage.substr(from + 12, usage.find(')', from) - from - 12);
  for (char& c : list)
    if (c == '\n') c = ' ';
  std::istringstream steps(list);
  size_t told = 0;
  for (std::string step; std::getline(steps, step, ',');) {
    const size_t first = step.find_first_not_of(' ');
    step = step.substr(first, step.find_last_not_of(' ') + 1 - first);
    while (step.find("  ") != std::string::npos) step.erase(step.find("  "), 1);
    ++told;
    EXPECT_NE(std::string::npos, cells.find("`" + step + "`")) << step;
  }
  EXPECT_LE(10u, told) << list;
}

// Every command of run.sh answers --help and -h at once: its usage on
// stdout, exit code 0, nothing installed or built. The tools it would use
// to install and build are stand-ins here that only note being called.
TEST_F(Tolvprint, EveryRunShCommandAnswersHelpWithoutBuilding) {
  const fs::path bin = dir / "bin", called = dir / "called";
  fs::create_directories(bin);
  for (const char* tool : {"cmake", "ninja", "apt-get", "dpkg-query", "sudo", "ctest"}) {
    std::ofstream script(bin / tool);
    script << "#!/bin/sh\necho " << tool << " >> '" << called.string() << "'\nexit 1\n";
    script.close();
    fs::permissions(bin / tool, fs::perms::owner_all);
  }
  const std::string runSh = tolv_build::SourcePath(TOLV_RUN_SH);
  for (const char* command : {"test", "demo", "bench", "fuzz"})
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(command) + " " + help);
      const std::string shell = "cd '" + dir.string() + "' && PATH='" + bin.string() + ":/usr/bin:/bin' bash '" +
                                runSh + "' " + command + " " + help + " >run.stdout 2>run.stderr";
      const int status = std::system(shell.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(0, WEXITSTATUS(status));
      const std::string out = ReadAll(dir / "run.stdout");
      EXPECT_EQ(0u, out.find("usage: " + runSh + " " + command)) << out;
      EXPECT_EQ("", ReadAll(dir / "run.stderr"));
      EXPECT_FALSE(fs::exists(called)) << ReadAll(called);
    }
  // After an option of the demo that takes any text, --help and -h are its
  // value, as tolvprint reads them: the demo is built and run.
  for (const char* option : {"--out", "--document", "--stamp"})
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(option) + " " + help);
      fs::remove(called);
      const std::string shell = "cd '" + dir.string() + "' && PATH='" + bin.string() + ":/usr/bin:/bin' bash '" +
                                runSh + "' demo " + option + " " + help + " >run.stdout 2>run.stderr";
      const int status = std::system(shell.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_NE(0, WEXITSTATUS(status));
      EXPECT_EQ(std::string::npos, ReadAll(dir / "run.stdout").find("usage:"));
      EXPECT_TRUE(fs::exists(called));
    }
  // The demo's usage is tolvprint's, named as run.sh runs it.
  const fs::path demoHelp = dir / "demo-help.txt";
  ASSERT_EQ(0, std::system(("bash '" + runSh + "' demo --help >'" + demoHelp.string() + "'").c_str()));
  unsetenv("TOLVPRINT_COMMAND");
  std::string own = Run({"--help"}).out;
  for (size_t at; (at = own.find("tolvprint --out FOLDER ")) != std::string::npos;)
    own.replace(at, 23, runSh + " demo [--out FOLDER] ");
  own.replace(own.find("tolvprint --help"), 9, runSh + " demo");
  own.insert(own.find("runs in\n") + 8, "                   (default: out/demo of the checkout, wherever the command runs)\n");
  const std::string demo = ReadAll(demoHelp);
  EXPECT_EQ(own, demo);
  EXPECT_NE(std::string::npos, demo.find("(default: out/demo of the checkout")) << demo;
}

// ./run.sh test heads each tree's lines with the tree's name, in the order
// it builds them. The tools it would run are stand-ins that say what they
// were asked.
TEST_F(Tolvprint, RunShTestHeadsEachTreesLines) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  for (const char* tool : {"cmake", "ctest", "dpkg-query", "wineserver", "wineboot", "xvfb-run"}) {
    std::ofstream script(bin / tool);
    script << "#!/bin/sh\n[ " << tool << " != dpkg-query ] || echo 'install ok installed'\n"
           << "[ " << tool << " != cmake ] || [ \"$3\" != -B ] || mkdir -p \"$4\"\n"
           << "[ " << tool << " != cmake ] || [ \"$1\" != --build ] || echo \"built $2\"\n"
           << "[ " << tool << " != ctest ] || echo \"tested $PWD\"\nexit 0\n";
    script.close();
    fs::permissions(bin / tool, fs::perms::owner_all);
  }
  const fs::path tree = dir / "tree";
  fs::create_directories(tree);
  fs::copy_file(tolv_build::SourcePath(TOLV_RUN_SH), tree / "run.sh");
  const std::string shell = "cd '" + tree.string() + "' && PATH='" + bin.string() +
                            ":/usr/bin:/bin' bash run.sh test >run.stdout 2>run.stderr";
  EXPECT_EQ(0, WEXITSTATUS(std::system(shell.c_str()))) << ReadAll(tree / "run.stderr");
  const std::string out = ReadAll(tree / "run.stdout");
  size_t at = 0;
  for (const char* name : {"build", "build-x86", "build-tsan", "build-fuzz"}) {
    const size_t heading = out.find(std::string("== ") + name + ": ", at);
    ASSERT_NE(std::string::npos, heading) << name << "\n" << out;
    const size_t built = out.find("built " + (tree / name).string() + "\n", heading);
    const size_t tested = out.find("tested " + (tree / name).string() + "\n", heading);
    const size_t next = out.find("== ", heading + 3);
    EXPECT_LT(built, next) << name << "\n" << out;
    EXPECT_LT(tested, next) << name << "\n" << out;
    at = next;
  }
  const size_t win = out.find("== build-win: ", at);
  EXPECT_NE(std::string::npos, win) << out;
  EXPECT_NE(std::string::npos, out.find("built " + (tree / "build-win").string() + "\n", win)) << out;
}

// run.sh's step count of a build: a tree with nothing to build is said to be
// up to date, not "step 0 of 2"; a build that has steps is headed and counted.
TEST_F(Tolvprint, RunShSaysATreeWithNothingToBuildIsUpToDate) {
  const std::string runSh = tolv_build::SourcePath(TOLV_RUN_SH);
  const struct {
    const char* ninja;  // what the build printed
    const char* shown;
  } cases[] = {
      {"[0/2] Re-checking globbed directories...\nninja: no work to do.\n",
       "build-rel is up to date: nothing to build\n"},
      {"[0/3] Re-checking globbed directories...\n[1/3] Building a\n[2/3] Building b\n[3/3] Linking c\n",
       "building build-rel (log: x)\n  step 1 of 3\n  step 2 of 3\n  step 3 of 3\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "ninja.txt") << c.ninja;
    const std::string shell = "cd '" + dir.string() + "' && bash -c 'source \"$1\" && show_progress build-rel "
                              "\"building build-rel (log: x)\" <ninja.txt' bash '" + runSh + "' >progress.txt 2>&1";
    EXPECT_EQ(0, std::system(shell.c_str()));
    EXPECT_EQ(c.shown, ReadAll(dir / "progress.txt")) << c.ninja;
  }
}

// The pictures of a property sheet carry the title of the sheet a person
// opened: the printing preferences from an application, the printer's
// properties from the printers folder.
TEST_F(Tolvprint, TheSheetPicturesCarryTheSheetsTitle) {
  for (const char* kind : {"device", "preferences"}) {
    const SharedRun& run = RunShared({"--show-sheet", kind});
    ASSERT_EQ(0, run.outcome.code) << kind << run.outcome.err;
    const std::string title =
        std::string("Verdalyne MZ220 b ") + (kind[0] == 'p' ? "Printing Preferences" : "Properties");
    EXPECT_NE(std::string::npos, ReadAll(run.out / "index.html").find("<h1>" + title + "</h1>")) << kind;
    EXPECT_NE(std::string::npos, ReadAll(run.out / "tab-01.svg").find(">" + title + "</text>")) << kind;
  }
  const fs::path preferences = RunShared({"--show-sheet", "preferences"}).out;
  // A dialog's picture shows its own drawing on the dialog's grey, not the
  // sheet's controls under the dialog: the finishing dialog's staple picture
  // lies over the basic tab's white page.
  const std::string finishing = ReadAll(preferences / "tab-01-dialog-3859.svg");
  // The printer pictured has no stapler unit, so its first tab has no
  // button for the finishing dialog: the dialog's heading says where a
  // person reaches it.
  const std::string index = ReadAll(preferences / "index.html");
  EXPECT_NE(std::string::npos, index.find("Finishing (opened from Basic, with the stapler unit installed)")) << index;
  EXPECT_EQ(std::string::npos, ReadAll(preferences / "tab-01.svg").find("data-id=\"3859\""));
  const ImagePixels staple = ReadImage(finishing, finishing.find("<image ", finishing.find("data-id=\"3850\"")));
  ASSERT_GT(staple.height, 0);
  EXPECT_EQ(staple.Pixel(0, 0), kPageGrey * 0x010101u);
  // A transparent picture on a tab stands on the tab's white page once the
  // tab is painted, not on what the tab shown before left on the screen: the
  // colour tab's image-type picture lies where the basic tab's favorites box
  // (a red icon and "Standard") was.
  const std::string colour = ReadAll(preferences / "tab-03.svg");
  const ImagePixels imageType = ReadImage(colour, colour.find("<image x=\"", colour.find("data-id=\"2233\"")));
  ASSERT_GT(imageType.height, 0);
  EXPECT_EQ(imageType.Pixel(0, 0), 0xFFFFFFu);
}

// Every picture the sheets show is a drawing: more than two colours, spread
// over its control rather than a mark in a corner, never the transparent
// key; and the pictures the pages name for the sample model's settings (job
// type, favorites, 2-sided, colour mode, staple, punch, the model and its
// printer, the colour pages' illustrations, the About logo) are all drawn.
TEST_F(Tolvprint, EveryPictureOfTheSheetsIsADrawingThatFillsItsControl) {
  std::map<std::string, std::set<int>> drawn;  // file: the pictures with a drawing
  for (const char* kind : {"device", "preferences"}) {
    const SharedRun& run = RunShared({"--show-sheet", kind});
    ASSERT_EQ(0, run.outcome.code) << kind << run.outcome.err;
    for (const auto& entry : fs::directory_iterator(run.out)) {
      if (entry.path().extension() != ".svg") continue;
      const std::string file = std::string(kind) + "/" + entry.path().filename().string();
      const std::string svg = ReadAll(entry.path());
      for (size_t at = svg.find("data-class=\"STATIC\""); at != std::string::npos;
           at = svg.find("data-class=\"STATIC\"", at + 1)) {
        const int id = std::atoi(svg.c_str() + svg.rfind("data-id=\"", at) + 9);
        // The colour balance dialog's painted sample and cells are painted areas, not pictures.
        if (id == 2607 || (id >= 1236 && id <= 1256)) continue;
        const size_t image = svg.find("<image ", at), end = svg.find("</g>", at);
        if (image == std::string::npos || image > end) continue;
        const ImagePixels p = ReadImage(svg, image);
        ASSERT_GT(p.height, 0) << file << ": picture " << id;
        SCOPED_TRACE(file + ": picture " + std::to_string(id));
        // What differs from the corner (the page behind a transparent picture,
        // or an opaque picture's own edge) is the drawing.
        const uint32_t ground = p.Pixel(0, 0);
        int left = p.width, right = -1, top = p.height, bottom = -1;
        std::set<uint32_t> colours;
        for (int y = 0; y < p.height; ++y)
          for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.Pixel(x, y);
            colours.insert(c);
            if (c == ground) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
          }
        if (colours.size() == 1) continue;  // nothing to show for its value: the named ones are checked below
        drawn[file].insert(id);
        EXPECT_GE(colours.size(), 3u) << "a drawing, not a pattern of two colours";
        EXPECT_GE(right - left + 1, p.width * 2 / 5) << "the drawing spans its control";
        EXPECT_GE(bottom - top + 1, p.height * 3 / 5) << "the drawing spans its control";
        EXPECT_EQ(0u, colours.count(0xFF00FFu)) << "the transparent key never shows";
      }
    }
  }
  const std::set<int> basic{3836, 3837, 3838, 3849, 3850, 3851, 3852, 1187}, colour{2232, 2233, 2234, 2236},
      finishing{3850, 3851, 3772}, about{1221};
  for (const auto& [file, ids] : std::map<std::string, std::set<int>>{{"preferences/tab-01.svg", basic},
                                                                       {"preferences/tab-03.svg", colour},
                                                                       {"preferences/tab-01-dialog-3859.svg", finishing},
                                                                       {"preferences/about.svg", about}})
    for (int id : ids) EXPECT_EQ(1u, drawn[file].count(id)) << file << ": picture " << id << " is not drawn";
}

// Collate is on unless turned off: copies come collated by default, and
// --collate off or --no-collate asks for each page's copies together.
TEST_F(Tolvprint, CollateIsOnUnlessTurnedOff) {
  struct Case {
    std::vector<std::string> args;
    const char* told;
  } cases[] = {
      {{}, "2 copies, collated; one-sided"},
      {{"--collate"}, "2 copies, collated; one-sided"},
      {{"--collate", "on"}, "2 copies, collated; one-sided"},
      {{"--collate", "off"}, "2 copies, each page's copies together; one-sided"},
      {{"--no-collate"}, "2 copies, each page's copies together; one-sided"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--copies", "2"});
    const Outcome& o = RunShared(args).outcome;
    ASSERT_EQ(0, o.code) << o.err;
    EXPECT_NE(std::string::npos, o.out.find(std::string("Its job header told it: ") + c.told + ";")) << o.out;
  }
}

TEST_F(Tolvprint, WritesItsFilesAndNamesWhatItWrote) {
  const Outcome o = Run({"--out", Out(), "--copies", "007", "--collate", "--document", "Caf\xC3\xA9"});
  ASSERT_EQ(0, o.code) << o.err;
  // The name arrives as UTF-8, shown as given, never re-encoded byte by byte.
  EXPECT_NE(std::string::npos, o.out.find("the 8 pages of \"Caf\xC3\xA9\"")) << o.out;
  EXPECT_EQ(std::string::npos, o.out.find("Caf\xC3\x83\xC2\xA9"));
  // The terminal gets the summary and where the files are; every line of it
  // but the last is in summary.txt, the settings table only in settings.txt.
  const std::string summary = ReadAll(fs::path(Out()) / "summary.txt");
  std::istringstream lines(o.out);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_LE(shown.size(), 12u) << o.out;
  for (size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_NE(std::string::npos, summary.find(shown[i])) << shown[i];
  EXPECT_EQ("Open " + Out() + "/index.html for the sheets; what the printer received: " + Out() + "/job.prn",
            shown.back());
  EXPECT_NE(std::string::npos, o.out.find("Its job header told it: 7 copies, collated; one-sided;")) << o.out;
  const std::string table = ReadAll(fs::path(Out()) / "settings.txt");
  EXPECT_NE(std::string::npos, table.find("2-sided Printing"));
  EXPECT_EQ(std::string::npos, o.out.find("2-sided Printing"));
  // What the printer received, one picture per sheet side and the page that shows them.
  const std::string prn = ReadAll(fs::path(Out()) / "job.prn");
  // job-header.pjl is the job's PJL header as the printer received it: the
  // start of job.prn up to the line that enters the page language.
  const std::string header = ReadAll(fs::path(Out()) / "job-header.pjl");
  EXPECT_EQ(0u, prn.find(header));
  ASSERT_GT(header.size(), 24u);
  EXPECT_EQ("@PJL ENTER LANGUAGE=ZKL\n", header.substr(header.size() - 24));
  EXPECT_NE(std::string::npos, header.find("@PJL SET QTY=7\n"));
  EXPECT_EQ(std::string::npos, header.find("Caf\xC3\x83"));
  // The accented name in both the comment and the job name line, whole.
  EXPECT_NE(std::string::npos, header.find("@PJL COMMENT DNAME=Caf\xC3\xA9\n")) << header;
  EXPECT_NE(std::string::npos, header.find("@PJL SET JOBNAME=Caf\xC3\xA9\n")) << header;
  EXPECT_EQ(std::string::npos, o.out.find("The header's ")) << o.out;
  // A name the system code page cannot carry stays out of the job name
  // line, never as "???", and the summary says why.
  const SharedRun& japanese = RunShared({"--document", "\xE5\xA0\xB1\xE5\x91\x8A"});
  ASSERT_EQ(0, japanese.outcome.code) << japanese.outcome.err;
  const std::string named = ReadAll(japanese.out / "job-header.pjl");
  EXPECT_NE(std::string::npos, named.find("@PJL COMMENT DNAME=\xE5\xA0\xB1\xE5\x91\x8A\n")) << named;
  EXPECT_EQ(std::string::npos, named.find("JOBNAME")) << named;
  EXPECT_NE(std::string::npos, japanese.outcome.out.find("The header's JOBNAME line leaves the document's name out: the "
                                                         "system code page (1252) cannot carry"))
      << japanese.outcome.out;
  // The language monitor frames the job: its header (the driver's own exit
  // sequence dropped) and its end-of-job line and exit sequence.
  EXPECT_EQ(0u, prn.find("\x1B%-12345X@PJL USTATUS DEVICE=ON\r\n")) << prn.substr(0, 200);
  const size_t name = prn.find("@PJL JOB NAME=\"");
  ASSERT_NE(std::string::npos, name);
  const std::string jobName = prn.substr(name + 15, prn.find('"', name + 15) - name - 15);
  EXPECT_NE(std::string::npos, prn.find("\"\r\n@PJL JOB MODE=PRINTER\n", name)) << "then the driver's header";
  const std::string end = "@PJL EOJ NAME=\"" + jobName + "\"\r\n\x1B%-12345X";
  ASSERT_GE(prn.size(), end.size());
  EXPECT_EQ(end, prn.substr(prn.size() - end.size()));
  EXPECT_NE(std::string::npos, prn.find("ZK_StartPage ")) << prn.substr(0, 200);
  EXPECT_NE(std::string::npos, prn.find("ZK_Initialize pdl=7 dpi=600x600 ")) << prn.substr(0, 1000);
  EXPECT_NE(std::string::npos, prn.find("@PJL EOJ"));
  // The options reached the driver with the job's settings.
  EXPECT_NE(std::string::npos, prn.find("JOBCOPIES=7\n")) << prn.substr(prn.find("@PJL"));
  EXPECT_NE(std::string::npos, o.out.find("bytes " + std::to_string(prn.size()) + ", time ")) << o.out;
  EXPECT_NE(std::string::npos, ReadAll(fs::path(Out()) / "side-001.svg").find("<svg"));
  EXPECT_NE(std::string::npos, ReadAll(fs::path(Out()) / "index.html").find("src=\"side-001.svg\""));
  ExpectWhole(Out());
  // A second run replaces the simulated Windows it made itself; --verbose
  // shows the settings table and the whole summary too.
  const Outcome verbose = Run({"--out", Out(), "--verbose"});
  EXPECT_EQ(0, verbose.code);
  EXPECT_NE(std::string::npos, verbose.out.find(ReadAll(fs::path(Out()) / "settings.txt")));
  EXPECT_NE(std::string::npos, verbose.out.find("Papers (8):"));
}

// A run never pulls the folder the command runs in away: it may write into
// that folder, or one holding it, when it is a run's, and only a folder
// inside the simulated Windows a run replaces is refused; a person's folder
// is refused for being theirs.
TEST_F(Tolvprint, TheFolderTheCommandRunsInIsNeverPulledAway) {
  const fs::path inside = dir / "mine" / "sub";
  fs::create_directories(inside);
  std::ofstream(dir / "mine" / "notes.txt") << "mine";
  const fs::path run = dir / "run";
  ASSERT_EQ(0, Wait(StartFolderRun(dir, run, 8)).code);
  const std::string program = tolv_build::BuildPath(TOLVPRINT), whole = (dir / "mine").string();
  struct Case {
    fs::path cwd;
    const char* out;
    int code;
    std::string said;
  } cases[] = {
      {dir / "mine", ".", 2, "--out . holds files no run wrote (notes.txt, sub/)"},
      {inside, "..", 2, "--out .. holds files no run wrote (notes.txt, sub/)"},
      {inside, whole.c_str(), 2, " holds files no run wrote (notes.txt, sub/)"},
      {inside, "--show-sheet", 2, "--out .. holds files no run wrote"},
      {run / "windows" / "c", "../..", 2,
       "--out ../.. holds the folder this command runs in (" + (run / "windows" / "c").string() +
           "), inside the simulated Windows a run replaces (" + (run / "windows").string() +
           "), which would leave you in a folder that is gone; run it from another folder"},
      {run, ".", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cwd.string() + " " + c.out);
    // A print's folder work from that folder, and the sheet tool's whole run.
    Outcome o;
    if (std::string(c.out) == "--show-sheet") {
      const std::string shell = "cd '" + c.cwd.string() + "' && '" + program + "' --show-sheet device --out .. >'" +
                                (dir / "run.stdout").string() + "' 2>'" + (dir / "run.stderr").string() + "'";
      const int status = std::system(shell.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      o.code = WEXITSTATUS(status);
      o.err = ReadAll(dir / "run.stderr");
    } else {
      o = Wait(StartFolderRun(dir, c.out, 8, "run", "", true, c.cwd));
    }
    EXPECT_EQ(c.code, o.code);
    const std::string& err = o.err;
    if (c.code == 0) {
      EXPECT_EQ("", err);
      ExpectWhole(run);
    } else {
      EXPECT_NE(std::string::npos, err.find(c.said)) << err;
      EXPECT_TRUE(err.ends_with(" (tolvprint --help lists the options)\n")) << err;
    }
    EXPECT_TRUE(fs::is_directory(c.cwd));
    EXPECT_EQ("mine", ReadAll(dir / "mine" / "notes.txt"));
    EXPECT_FALSE(fs::exists(dir / "mine" / "windows"));
    EXPECT_FALSE(fs::exists(dir / ".mine.lock"));
  }
  // A folder inside the one the command runs in is no trouble.
  EXPECT_EQ(0, Wait(StartFolderRun(dir, "sub", 8, "run", "", true, dir / "mine")).code);
  EXPECT_TRUE(fs::exists(inside / "job.prn"));
}

// settings.txt holds the settings the job printed with: the options after
// the printer's rules, every row named, each value named as the settings
// pages name it and a changed one followed by its default; defaults.txt
// holds the printer's defaults.
TEST_F(Tolvprint, TheSettingsFileHoldsTheJobsSettingsByName) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> rows;  // in settings.txt
  } cases[] = {
      {{"--copies", "2", "--no-collate"},
       {"\n12     devmode  i16     Copies: 2 (default 1)\n", "\n18     devmode  i16     Collate: Off (default On)\n"}},
      {{"--booklet"},
       {"  Layout: Booklet (default Off)\n", "  2-sided Printing: Short Edge (default Off)\n"}},
      {{"--nup", "4"}, {"  Pages per Sheet: 4 (default 1)\n"}},
      // The model's poster sizes are the values the renderer takes, each named.
      {{"--poster", "2x2"}, {"  Layout: Poster (default Off)\n", "  Poster Size: 2 x 2\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const SharedRun& run = RunShared(c.args);
    ASSERT_EQ(0, run.outcome.code) << run.outcome.err;
    const std::string settings = ReadAll(run.out / "settings.txt"), defaults = ReadAll(run.out / "defaults.txt");
    EXPECT_EQ(0u, settings.find("Settings of the job \"Quarterly report\" on \"Verdalyne MZ220 b\""));
    for (const std::string& row : c.rows) EXPECT_NE(std::string::npos, settings.find(row)) << row << settings;
    EXPECT_EQ(0u, defaults.find("Default settings of \"Verdalyne MZ220 b\""));
    EXPECT_NE(std::string::npos, defaults.find("\n12     devmode  i16     Copies: 1\n"));
    EXPECT_NE(std::string::npos, defaults.find("  Collate: On\n"));
    EXPECT_NE(std::string::npos, run.outcome.out.find(" changed from the printer's defaults) and defaults.txt"));
    // Every row is named: by the model, else by the record it belongs to.
    std::istringstream lines(settings);
    size_t rows = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] < '1' || line[0] > '9' || line.find(" devmode ") == std::string::npos) continue;
      ++rows;
      const size_t name = line.find_first_not_of(' ', 24), colon = line.find(": ", 24);
      EXPECT_LT(name, colon) << line;
    }
    EXPECT_GT(rows, 300u);
    for (const char* row : {"\n9      devmode  i16     DEVMODE dmPaperLength: 2794\n",
                            "  the flag word of settings 1281 to 1312: ", "  Annotation font: height: "})
      EXPECT_NE(std::string::npos, settings.find(row)) << row;
  }
}

// settings.txt names what a person sets as the settings pages and the job
// name it: the settings first, each value by its name, a number as its page
// shows it with its unit (the colour balance's steps, lengths in
// millimetres, angles in degrees); the records' raw fields after them;
// every row under a name of its own; the fax destinations; which of two
// settings of one meaning applies; and only what the person's options
// changed and the job uses counted as changed.
TEST_F(Tolvprint, TheSettingsFileNamesEveryValueAndTellsSettingsApart) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> rows;
    int changed = -1;  // settings counted as changed; -1 not checked
  } cases[] = {
      {{},
       {"  Resolution (print quality): 600 dpi\n", "  Resolution (fax): Standard\n",
        "  Colour Correction: Off\n", "  Matching Style: Photo\n",
        "  Brightness (all colours): 0\n", "  Brightness (blue range): 0\n",
        "  Cover Sheet (special pages: a cover before the document): Off\n",
        "  Cover Sheet (booklet: the booklet's cover): Off\n", "  Printer name (DEVMODE dmDeviceName): ",
        "  Annotation font: font \"Arial\" height 48 weight 400 (default font \"Undefined\" height 0 weight 400); "
        "unused while the annotation is off\n",
        "  Horizontal Offset: 0.0 mm\n", "  Password (setting 5130): ",
        "  Printer name (DEVMODE dmDeviceName): \"Verdalyne MZ220 b\"\n",
        "  Annotation colour: red 0, green 0, blue 0\n",
        " settings, 0 of them changed from the printer's defaults (defaults.txt), and ",
        "  Cyan Highlights: 0\n", "  Cyan Midtones: 0\n", "  Cyan Shadows: 0\n", "  Black Shadows: 0\n",
        "  Gutter Width: 10 mm\n", "  Front Shift: 0 mm\n", "  Left Margin: 4.2 mm\n", "  Bottom Margin: 4.2 mm\n",
        "  Custom Width: 210.0 mm\n", "  Custom Length: 297.0 mm\n", "  Stamp position: tiled over the page (0)\n",
        "  Stamp angle: 0 degrees\n", "  Annotation angle: 0 degrees\n", "  Stamp font: escapement: 0\n",
        "  Annotation: place of the user: not placed (0)\n"},
       0},
      {{"--fax", "5551234", "--fax", "5551234"},
       {"  Fax cover sheet: On (default Off)\n", "  Fax: one job for all destinations (a group cover): Off\n",
        "  Fax: cover sheet only: Off\n", "  Fax destinations: 2 (default 0)\n",
        "  Fax cover style: Style 2 (default Style 1)\n",
        "  Fax cover: sender's name: \"Tolv Demo Office\" (default \"\"); set by the demo, not by an option\n",
        "\nThe fax destinations, from the fax send list stored with the printer (setting 380 counts them):\n"
        "  1. 5551234 (Recipient 1)\n  2. 5551234 (Recipient 2)\n"}},
      {{"--stamp", "DRAFT", "--annotation"},
       {"  Stamp position: middle centre (default tiled over the page (0))\n", "  Stamp frame: Rectangle (default None)\n",
        "  Stamp colour: red 160, green 160, blue 160 (default red 0, green 0, blue 0)\n",
        "  Annotation: place of the user: foot left (default not placed (0))\n",
        "  Annotation: place of the page number: foot right (default not placed (0))\n",
        "  Annotation: user: On (default Off)\n"}},
      {{"--annotation"},
       {"  Annotation: place of the user and host: foot left (default not placed (0)); unused while its "
        "line is off\n",
        "  Annotation: place of the date: foot centre (default not placed (0))\n"},
       11},
      {{"--fax", "5551234", "--copies", "3"},
       {"  Copies: 3 (default 1); unused: a fax goes out once\n",
        "  Fax cover: sender's name: \"Tolv Demo Office\" (default \"\"); set by the demo, not by an option\n",
        "  Fax destinations: 1 (default 0)\n"},
       3},
      {{"--booklet"},
       {"  Pages per Sheet: 1; unused: Layout Booklet puts two pages on each side\n",
        "  Booklet (finishing dialog): On (default Off); the booklet the job prints is Layout's (Booklet)\n",
        "  Layout: Booklet (default Off)\n"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no options" : c.args[0]);
    const SharedRun& run = RunShared(c.args);
    ASSERT_EQ(0, run.outcome.code) << run.outcome.err;
    const std::string settings = ReadAll(run.out / "settings.txt");
    for (const std::string& row : c.rows) EXPECT_NE(std::string::npos, settings.find(row)) << row;
    // The settings come first, each under a name of its own; the records'
    // fields after them.
    const size_t fields = settings.find("\nThe records' other fields, as stored");
    ASSERT_NE(std::string::npos, fields);
    EXPECT_LT(settings.find("The settings, as the settings pages name them"), fields);
    EXPECT_GT(settings.find("unnamed, in the DEVMODE's driver part at byte "), fields);
    EXPECT_GT(settings.find("  DEVMODE dmFields: "), fields);
    if (c.changed >= 0) {
      const std::string changed = " " + std::to_string(c.changed);
      EXPECT_NE(std::string::npos, settings.find(changed + " of them changed from the printer's defaults"));
      EXPECT_NE(std::string::npos, run.outcome.out.find(changed + " changed from the printer's defaults)"));
    }
    std::istringstream lines(settings);
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
      if (line.size() < 24 || line[0] < '1' || line[0] > '9' || line.find(": ", 24) == std::string::npos) continue;
      // The name ends at a text value's quote, else at the last ": " before
      // the default and the notes (some names hold ": ").
      std::string body = line.substr(24);
      const size_t quoted = body.find(": \"");
      body = body.substr(0, std::min(body.find(" (default "), body.find("; ")));
      const std::string name = body.substr(0, quoted != std::string::npos ? quoted : body.rfind(": "));
      EXPECT_TRUE(names.insert(name).second) << "two rows named " << name;
      EXPECT_EQ(std::string::npos, line.find(": min")) << line;
    }
  }
}

// The options go through the printer's settings and rules: a conflict the
// property sheet would show is shown in its words; a refused option ends the
// run with exit code 2 and nothing printed.
TEST_F(Tolvprint, OptionsMeetThePrintersRulesAsOnItsSettingsPages) {
  // The booklet's question names what the booklet changes, with its new
  // value: it prints on both sides, turned over the short edge. Collate
  // stays as it is and is not named.
  for (const char* duplex : {"none", "long"}) {
    const Outcome& o = RunShared({"--booklet", "--duplex", duplex}).outcome;
    ASSERT_EQ(0, o.code) << o.err;
    EXPECT_NE(std::string::npos,
              o.out.find(std::string("--booklet (answered Yes):\n"
                                     "Layout cannot be set to Booklet with the following settings:\n\n"
                                     "2-sided Printing: ") +
                         (duplex[0] == 'n' ? "Off" : "Long Edge") +
                         "\n\nThe following settings will be changed:\n\n"
                         "2-sided Printing: Short Edge\n\nDo you want to continue?\n"))
        << o.out;
    EXPECT_EQ(std::string::npos, o.out.find("Collate")) << o.out;
  }
  // Already on the short edge: nothing to ask.
  Outcome o = RunShared({"--booklet", "--duplex", "short"}).outcome;
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_EQ(std::string::npos, o.out.find("--booklet (answered Yes)")) << o.out;

  // The demo printer has its duplex unit: duplex and two pages a sheet are
  // taken, each alone.
  const SharedRun& duplexLong = RunShared({"--duplex", "long"});
  o = duplexLong.outcome;
  ASSERT_EQ(0, o.code) << o.err;
  const std::string header = ReadAll(duplexLong.out / "job-header.pjl");
  EXPECT_NE(std::string::npos, header.find("@PJL SET DUPLEX=ON\n")) << header;
  EXPECT_NE(std::string::npos, header.find("@PJL SET BINDING=LONGEDGE\n")) << header;
  EXPECT_NE(std::string::npos, o.out.find("told it: 1 copy; two-sided, turned over the long edge;")) << o.out;
  EXPECT_EQ(0, RunShared({"--nup", "2"}).outcome.code);

  // Two pages a sheet with short-edge duplex is not offered: the refusal
  // names the setting in the way, as the rule's conflict message words it.
  // (HelpAndRefusalsNameTheCommandThePersonRan has its message.)
  o = Run({"--out", Out(), "--duplex", "short", "--nup", "2"});
  EXPECT_EQ(2, o.code);
  EXPECT_EQ(0u, o.err.find("tolvprint: --nup 2 is refused by the printer's settings:\n")) << o.err;

  // A booklet prints on both sides, turned over the short edge, whatever
  // the duplex setting says; the summary says what the printer was told.
  for (const char* duplex : {"none", "long"}) {
    const SharedRun& booklet = RunShared({"--booklet", "--duplex", duplex});
    o = booklet.outcome;
    ASSERT_EQ(0, o.code) << duplex << o.err;
    EXPECT_NE(std::string::npos, o.out.find("told it: 1 copy; two-sided, turned over the short edge; a booklet;"))
        << duplex << o.out;
    EXPECT_NE(std::string::npos, ReadAll(booklet.out / "job-header.pjl").find("BINDING=SHORTEDGE\n")) << duplex;
  }
}

// The printer receives the pages of a direct job in order, one a side, each
// where the application drew it.
TEST_F(Tolvprint, TheSidesShowThePagesInOrder) {
  const SharedRun& run = RunShared({});
  ASSERT_EQ(0, run.outcome.code) << run.outcome.err;
  sheets::Job job;
  std::string error;
  ASSERT_TRUE(sheets::ReadJob(ReadAll(run.out / "job.prn"), {}, &job, &error)) << error;
  ASSERT_EQ(8u, job.sides.size());
  for (size_t i = 0; i < job.sides.size(); ++i)
    EXPECT_EQ(static_cast<int>(i) + 1, sample_pages::PageOnSide(job.sides[i])) << i;
}

// Four pages to a sheet print the eight pages on fewer sheets than one.
TEST_F(Tolvprint, FourPagesPerSheetTakeFewerSheets) {
  auto sheets = [&](const std::vector<std::string>& args) {
    const Outcome& o = RunShared(args).outcome;
    EXPECT_EQ(0, o.code) << o.err;
    const size_t at = o.out.find(", sheets ");
    return at == std::string::npos ? -1 : std::atoi(o.out.c_str() + at + 9);
  };
  const int one = sheets({}), four = sheets({"--nup", "4"});
  EXPECT_EQ(8, one);
  EXPECT_GT(four, 0);
  EXPECT_LT(four, one);
  // Eight up: one sheet side, named as one.
  EXPECT_EQ(1, sheets({"--nup", "8"}));
  EXPECT_NE(std::string::npos, RunShared({"--nup", "8"}).outcome.out.find(
                                   "side-001.svg (the sheet side), index.html (the sheet), summary.txt"));
  EXPECT_NE(std::string::npos, RunShared({}).outcome.out.find("side-001.svg to side-008.svg (the sheet sides), "
                                                              "index.html (the sheets side by side), "));
}

// A stamp and the annotation show on every sheet's picture: the stamp's
// five glyphs and its frame, the annotation's three lines of glyphs.
TEST_F(Tolvprint, AStampAndTheAnnotationShowInThePictures) {
  auto paths = [&](const std::vector<std::string>& args) {
    const SharedRun& run = RunShared(args);
    EXPECT_EQ(0, run.outcome.code) << run.outcome.err;
    std::vector<size_t> counts;
    for (int side = 1; side <= 8; ++side) {
      char name[16];
      std::snprintf(name, sizeof name, "side-%03d.svg", side);
      const std::string svg = ReadAll(run.out / name);
      size_t n = 0;
      for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++n;
      counts.push_back(n);
    }
    return counts;
  };
  const std::vector<size_t> plain = paths({}), stamped = paths({"--stamp", "DRAFT"}),
                            both = paths({"--stamp", "DRAFT", "--annotation"});
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i] + 6, stamped[i]) << "side " << i + 1;  // D, R, A, F, T and the frame
    EXPECT_GT(both[i], stamped[i] + 20) << "side " << i + 1;
  }
}

// The summary counts the sheets the printer puts out: a two-sided job and a
// booklet print two sides a sheet, and copies the printer makes multiply them.
TEST_F(Tolvprint, TheSummaryCountsTheSheetsThePrinterPutsOut) {
  struct Case {
    std::vector<std::string> args;
    const char* summary;
  } cases[] = {
      {{"--duplex", "long"}, "Pages 8, sheets 4 (8 sides)"},
      {{"--booklet"}, "Pages 8, sheets 2 (4 sides)"},
      {{"--nup", "2"}, "Pages 8, sheets 4 (4 sides)"},
      {{"--poster", "2x2"}, "Pages 8, sheets 32 (32 sides)"},
      {{"--copies", "2", "--collate"}, "Pages 8, sheets 16 (8 sides on 8 sheets, 2 copies made by the printer)"},
  };
  for (Case& c : cases) {
    const Outcome& o = RunShared(c.args).outcome;
    EXPECT_EQ(0, o.code) << c.args[0] << o.err;
    EXPECT_NE(std::string::npos, o.out.find(c.summary)) << c.args[0] << "\n" << o.out.substr(o.out.find("Pages "));
  }
  // The booklet's sheets are shown front and back in the index.
  const std::string index = ReadAll(RunShared({"--copies", "2", "--collate"}).out / "index.html");
  EXPECT_NE(std::string::npos, index.find("8 sheet sides on 8 sheets")) << "the copies";
  const SharedRun& bookletRun = RunShared({"--booklet"});
  EXPECT_EQ(0, bookletRun.outcome.code);
  const std::string booklet = ReadAll(bookletRun.out / "index.html");
  EXPECT_NE(std::string::npos, booklet.find("sheet 2 back (side 4)")) << booklet;
}

// A fax: the printer gets the job with its PJL fax line naming the
// destination, and the cover sheet before the document's pages.
TEST_F(Tolvprint, AFaxReachesThePrinterWithItsFaxLineAndCover) {
  Outcome o = Run({"--out", Out(), "--fax", "+1 (555) 2"});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_NE(std::string::npos, o.out.find("Faxed to 1 destination in 1 job, each with its cover sheet; the printer "
                                          "received it:\n  job 1: to +1 (555) 2 (Recipient 1, --fax number 1), 9 "
                                          "sheets\n"))
      << o.out;
  EXPECT_NE(std::string::npos, o.out.find("Pages 8, sheets 9 (9 sides)")) << o.out;
  // A fax goes out once: copies asked for multiply no figure, and the
  // summary says why.
  const SharedRun& copies = RunShared({"--copies", "2", "--fax", "5551234"});
  ASSERT_EQ(0, copies.outcome.code) << copies.outcome.err;
  EXPECT_NE(std::string::npos, copies.outcome.out.find(", 9 sheets\n")) << copies.outcome.out;
  EXPECT_NE(std::string::npos,
            copies.outcome.out.find("told it: 2 copies, which a fax does not make (it goes out once);"))
      << copies.outcome.out;
  EXPECT_NE(std::string::npos, copies.outcome.out.find("Pages 8, sheets 9 (9 sides; a fax goes out once: the 2 copies "
                                                       "its header asks for are not made)"))
      << copies.outcome.out;
  EXPECT_NE(std::string::npos, ReadAll(copies.out / "job.prn").find("ESTIMATEDSHEETS=9\n"));
  const std::string prn = ReadAll(fs::path(Out()) / "job.prn");
  EXPECT_NE(std::string::npos, prn.find("@FANU=+1 (555) 2{")) << prn.substr(0, 800);
  // The cover sheet's picture shows its texts where its records place them.
  sheets::Job job;
  std::string error;
  ASSERT_TRUE(sheets::ReadJob(prn, {}, &job, &error)) << error;
  ASSERT_EQ(9u, job.sides.size());
  const std::vector<std::string> cover = {"Date:", "To:", "Recipient 1", "Fax:", "+1 (555) 2", "From:",
                                          "Tolv Demo Office", "1 Sample Street", "Sample Town", "Tel:", "555-0100",
                                          "Fax:", "555-0101", "Subject:", "Quarterly report", "Message:",
                                          "The quarterly report follows on 8 pages.",
                                          "Please call if a page is missing."};
  EXPECT_EQ(cover, job.sides[0].texts);
  const std::string picture = ReadAll(fs::path(Out()) / "side-001.svg");
  for (const std::string& text : cover) EXPECT_NE(std::string::npos, picture.find(">" + text + "</text>")) << text;
  for (const sheets::Side& side : job.sides) EXPECT_TRUE(side.unreadBlocks.empty()) << side.number;
  EXPECT_EQ(std::string::npos, o.out.find("cannot read"));

  // Two destinations: a job each, named in the order the printer received
  // them, each header in job-header.pjl and each job's sheets under a heading.
  o = Run({"--out", Out(), "--fax", "5551234", "--fax", "5559876"});
  ASSERT_EQ(0, o.code) << o.err;
  const std::string header = ReadAll(fs::path(Out()) / "job-header.pjl");
  std::vector<std::string> order;
  for (size_t at = header.find("@FANU="); at != std::string::npos; at = header.find("@FANU=", at + 1))
    order.push_back(header.substr(at + 6, header.find('{', at) - at - 6));
  ASSERT_EQ(2u, order.size()) << header;
  EXPECT_NE(order[0], order[1]);
  size_t enters = 0;
  for (size_t at = header.find("@PJL ENTER LANGUAGE="); at != std::string::npos;
       at = header.find("@PJL ENTER LANGUAGE=", at + 1))
    ++enters;
  EXPECT_EQ(2u, enters);
  auto recipient = [](const std::string& number) { return number == "5551234" ? "1" : "2"; };
  const std::string jobs = "Faxed to 2 destinations in 2 jobs, each with its cover sheet; the printer received them "
                           "in this order:\n  job 1: to " + order[0] + " (Recipient " + recipient(order[0]) +
                           ", --fax number " + recipient(order[0]) + "), 9 sheets\n  job 2: to " + order[1] +
                           " (Recipient " + recipient(order[1]) + ", --fax number " + recipient(order[1]) +
                           "), 9 sheets\n";
  EXPECT_NE(std::string::npos, o.out.find(jobs)) << o.out;
  EXPECT_NE(std::string::npos, o.out.find("The header of job 2 told it: 1 copy; one-sided;")) << o.out;
  EXPECT_NE(std::string::npos, ReadAll(fs::path(Out()) / "summary.txt").find(jobs));
  const std::string index = ReadAll(fs::path(Out()) / "index.html");
  const size_t first = index.find("<h2>Job 1 of 2: fax to " + order[0] + " (9 sheets");
  const size_t second = index.find("<h2>Job 2 of 2: fax to " + order[1] + " (9 sheets");
  ASSERT_NE(std::string::npos, first) << index;
  ASSERT_NE(std::string::npos, second) << index;
  EXPECT_LT(index.find("side-009.svg"), second);
  EXPECT_LT(second, index.find("side-010.svg"));
  // Each cover names its own destination.
  EXPECT_NE(std::string::npos, ReadAll(fs::path(Out()) / "side-001.svg").find(">" + order[0] + "</text>"));
  EXPECT_NE(std::string::npos, ReadAll(fs::path(Out()) / "side-010.svg").find(">" + order[1] + "</text>"));

  // The same number twice: each job is named by the destination its cover
  // sheet names, not the first of its number.
  const SharedRun& twice = RunShared({"--fax", "5551234", "--fax", "5551234"});
  ASSERT_EQ(0, twice.outcome.code) << twice.outcome.err;
  sheets::Job both;
  ASSERT_TRUE(sheets::ReadJob(ReadAll(twice.out / "job.prn"), {}, &both, &error)) << error;
  std::vector<std::string> covers;
  for (size_t j = 0; j < 2; ++j)
    for (const sheets::Side& side : both.sides) {
      const auto to = std::find(side.texts.begin(), side.texts.end(), "To:");
      if (side.job != j || to == side.texts.end() || to + 1 == side.texts.end()) continue;
      covers.push_back(*(to + 1));
      break;
    }
  ASSERT_EQ(2u, covers.size());
  EXPECT_NE(covers[0], covers[1]);
  for (size_t j = 0; j < 2; ++j)
    EXPECT_NE(std::string::npos, twice.outcome.out.find("  job " + std::to_string(j + 1) + ": to 5551234 (" + covers[j] +
                                                        ", --fax number " + covers[j].substr(10) + "), 9 sheets\n"))
        << covers[j] << "\n" << twice.outcome.out;
}

// A fax to several numbers on the layouts that place pages themselves: a
// job to each number, and the summary says of each job what its header and
// job information told the printer, its layout included.
TEST_F(Tolvprint, AFaxToSeveralNumbersIsAJobEachOnEveryLayout) {
  struct Case {
    const char* layout;
    const char* grid;
    const char* told;  // what each job's line says of the layout
    int sheets;        // each job's
  } cases[] = {
      {"--poster", "2x2", "; a poster, each page on 4 sheets;", 33},
      {"--nup", "2", "; 2 pages a sheet side;", 5},
      {"--booklet", nullptr, "; a booklet;", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    std::vector<std::string> args = {"--fax", "5551234", "--fax", "5559876", c.layout};
    if (c.grid) args.push_back(c.grid);
    const SharedRun& run = RunShared(args);
    ASSERT_EQ(0, run.outcome.code) << run.outcome.err;
    const std::string& out = run.outcome.out;
    EXPECT_NE(std::string::npos, out.find("Faxed to 2 destinations in 2 jobs, each with its cover sheet")) << out;
    for (const char* job : {"  job 1: to ", "  job 2: to "}) {
      const size_t at = out.find(job);
      ASSERT_NE(std::string::npos, at) << out;
      const std::string line = out.substr(at, out.find('\n', at) - at);
      EXPECT_TRUE(line.ends_with("), " + std::to_string(c.sheets) + " sheets")) << line;
    }
    for (const char* job : {"The header of job 1 told it: ", "The header of job 2 told it: "}) {
      const size_t at = out.find(job);
      ASSERT_NE(std::string::npos, at) << out;
      EXPECT_LT(out.find(c.told, at), out.find('\n', at)) << out;
    }
    const std::string index = ReadAll(run.out / "index.html");
    EXPECT_NE(std::string::npos, index.find("<h2>Job 2 of 2: fax to ")) << c.layout;
  }
}

// The pictures show a two-sided sheet as a person holds it: a long-edge back
// (sent upside down for the printer, which turns its sheets over their
// short edge) is turned back, a short-edge back is drawn as sent; the index
// says how. Two pages a sheet read left to right once the sheet is turned
// to read them, as a booklet's do.
TEST_F(Tolvprint, ThePicturesShowTheSheetsAsAPersonHoldsThem) {
  for (const char* duplex : {"long", "short"}) {
    const SharedRun& run = RunShared({"--duplex", duplex});
    ASSERT_EQ(0, run.outcome.code) << run.outcome.err;
    const bool longEdge = duplex[0] == 'l';
    EXPECT_EQ(longEdge, ReadAll(run.out / "side-002.svg").find("rotate(180") != std::string::npos) << duplex;
    EXPECT_EQ(std::string::npos, ReadAll(run.out / "side-001.svg").find("rotate(180")) << duplex;
    EXPECT_NE(std::string::npos,
              ReadAll(run.out / "index.html")
                  .find(longEdge ? "turning the sheet over its long edge (like the page of a book). The printer "
                                   "receives it upside down"
                                 : "turning the sheet over its short edge (like a calendar or a notepad). It is drawn "
                                   "as the printer receives it"))
        << duplex;
  }
  const SharedRun& twoUp = RunShared({"--nup", "2"});
  ASSERT_EQ(0, twoUp.outcome.code);
  sheets::Job job;
  std::string error;
  ASSERT_TRUE(sheets::ReadJob(ReadAll(twoUp.out / "job.prn"), {}, &job, &error)) << error;
  ASSERT_FALSE(job.sides.empty());
  const std::vector<sample_pages::Placed> pages = sample_pages::PagesOnSide(job.sides[0]);
  ASSERT_EQ(2u, pages.size());
  // The pages lie turned a quarter clockwise-to-read: the first in the lower
  // half, which comes to the left when the sheet is turned to read them.
  double middle[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    double low = 1e9, high = -1e9;
    for (const sheets::Mark& mark : job.sides[0].marks)
      if (mark.axis >= 0 && job.sides[0].axisMatrices[static_cast<size_t>(mark.axis)] == pages[k].axis) {
        low = std::min(low, mark.top);
        high = std::max(high, mark.bottom);
      }
    middle[pages[k].page - 1] = (low + high) / 2;
  }
  EXPECT_GT(middle[0], middle[1]) << "page 1 below page 2";
}

// A second run into the same folder leaves only its own sheet pictures
// there: an earlier run's extra sides go, files of other names stay.
TEST_F(Tolvprint, ASecondRunLeavesNoPictureOfTheFirst) {
  ASSERT_EQ(0, Run({"--out", Out()}).code);
  const fs::path out = Out();
  ASSERT_TRUE(fs::exists(out / "side-008.svg"));
  for (const char* other : {"side-001.txt", "side-12.svg", "side-x01.svg", "side-0012b.svg"})
    std::ofstream(out / other) << "mine";
  fs::create_directories(out / "side-100.svg");  // not a file
  const Outcome o = Run({"--out", Out(), "--nup", "4"});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_TRUE(fs::exists(out / "side-002.svg"));
  for (const char* gone : {"side-003.svg", "side-008.svg"}) EXPECT_FALSE(fs::exists(out / gone)) << gone;
  for (const char* other : {"side-001.txt", "side-12.svg", "side-x01.svg", "side-0012b.svg", "side-100.svg"})
    EXPECT_TRUE(fs::exists(out / other)) << other;
}

// A run that is refused, fails, is interrupted or is killed leaves the
// earlier run's folder byte for byte as it was; a later run cleans up after
// the one that was killed.
// A signal as the folder is opened removes what the run made of it, for a
// sheet run as for a print (each takes the signals before it opens the
// folder): the lock file it made, where the signal came before it locked it,
// and the lock and working folder, once both are made.
TEST_F(Tolvprint, ASignalAsTheFolderIsOpenedRemovesWhatTheRunMade) {
  const struct {
    const char* step;
    const char* said;
  } steps[] = {{"hold@locking", "stopped by signal 15 before it wrote anything"},
               {"stop@opened", "stopped by signal 15; OUT is left as it was"}};
  for (const auto& step : steps)
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--out", Out()}, std::vector<std::string>{"--show-sheet", "device", "--out", Out()}}) {
      SCOPED_TRACE(std::string(step.step) + (args.size() > 2 ? ", a sheet run" : ", a print"));
      const pid_t pid = StartAt(args, step.step);
      ASSERT_TRUE(Stopped(pid)) << Wait(pid).err;
      ASSERT_TRUE(fs::exists(dir / ".out.lock"));
      kill(pid, SIGTERM);
      kill(pid, SIGCONT);
      const Outcome o = Wait(pid);
      EXPECT_EQ(128 + SIGTERM, o.code) << o.err;
      std::string said = step.said;
      if (said.find("OUT") != std::string::npos) said.replace(said.find("OUT"), 3, Out());
      EXPECT_NE(std::string::npos, o.err.find(said)) << o.err;
      EXPECT_FALSE(fs::exists(dir / ".out.tolvprint-new")) << "the working folder is removed";
      EXPECT_FALSE(fs::exists(dir / ".out.lock")) << "and the lock";
    }
}

TEST_F(Tolvprint, ARunThatDoesNotFinishLeavesTheEarlierFolderAsItWas) {
  ASSERT_EQ(0, Run({"--out", Out(), "--nup", "4"}).code);
  std::ofstream(fs::path(Out()) / "notes.txt") << "mine";
  const std::map<std::string, std::string> earlier = Snapshot(Out());
  ASSERT_TRUE(earlier.count("side-002.svg") && earlier.count("index.html") && earlier.count("windows/.made-by-tolvprint"));

  Outcome o = Run({"--out", Out(), "--duplex", "short", "--nup", "2"});  // refused by the settings
  EXPECT_EQ(2, o.code);
  EXPECT_TRUE(earlier == Snapshot(Out())) << "after a refused run";

  // Interrupted or killed once the run has made its working folder: it
  // stops itself there and waits to be ended.
  const fs::path working = dir / ".out.tolvprint-new" / "windows";
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(sig);
    const pid_t pid = StartAt({"--out", Out(), "--booklet"}, "hold@working");
    ASSERT_TRUE(Stopped(pid)) << Wait(pid).err;
    ASSERT_TRUE(fs::exists(working));
    kill(pid, sig);
    kill(pid, SIGCONT);
    o = Wait(pid);
    EXPECT_EQ(128 + sig, o.code) << o.err;
    EXPECT_TRUE(earlier == Snapshot(Out()));
    if (sig != SIGKILL) {
      EXPECT_NE(std::string::npos, o.err.find(Out() + " is left as it was")) << "[" << o.err << "]" << o.out;
      EXPECT_FALSE(fs::exists(working.parent_path())) << "the working folder is removed";
      EXPECT_FALSE(fs::exists(dir / ".out.lock")) << "and the lock";
    }
  }
  o = Run({"--out", Out(), "--booklet"});
  EXPECT_EQ(0, o.code) << o.err;
  ExpectWhole(Out());
  EXPECT_EQ("mine", ReadAll(fs::path(Out()) / "notes.txt"));
}

// Two runs into one folder at once: one writes it, the other says that
// another run is writing there and leaves it alone.
TEST_F(Tolvprint, TwoRunsIntoOneFolderAtOnce) {
  const pid_t a = Start({"--out", Out(), "--nup", "2"}, "a");
  const pid_t b = Start({"--out", Out(), "--nup", "4"}, "b");
  const Outcome oa = Wait(a, "a"), ob = Wait(b, "b");
  ASSERT_EQ(1, std::max(oa.code, ob.code)) << oa.err << ob.err;
  const Outcome& refused = oa.code == 1 ? oa : ob;
  const Outcome& printed = oa.code == 1 ? ob : oa;
  EXPECT_EQ(0, printed.code) << printed.err;
  EXPECT_EQ("tolvprint: another run is writing into " + Out() + "; it is left to that run\n", refused.err);
  EXPECT_EQ("", refused.out);
  ExpectWhole(Out());
  // The folder is the printing run's: two up gives four sheets, four up two.
  EXPECT_TRUE(fs::exists(fs::path(Out()) / "side-002.svg"));
  EXPECT_EQ(&printed == &oa, fs::exists(fs::path(Out()) / "side-004.svg"));
}

// The lock beside the output folder lasts as long as the run: gone after a
// run that printed, one refused by the printer's settings and one that failed.
TEST_F(Tolvprint, TheLockGoesWithTheRun) {
  const fs::path lock = dir / ".out.lock";
  ASSERT_EQ(0, Run({"--out", Out()}).code);
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_EQ(2, Run({"--out", Out(), "--duplex", "short", "--nup", "2"}).code);
  EXPECT_FALSE(fs::exists(lock));
  fs::remove(fs::path(Out()) / "summary.txt");
  fs::create_directories(fs::path(Out()) / "summary.txt" / "x");  // the run cannot write its summary
  EXPECT_EQ(1, Run({"--out", Out()}).code);
  EXPECT_FALSE(fs::exists(lock));
  const fs::path plain = dir / "plain";
  std::ofstream(plain) << "x";
  EXPECT_EQ(2, Run({"--out", plain.string()}).code);  // a file where the folder would be: refused
  EXPECT_FALSE(fs::exists(dir / ".plain.lock"));
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    EXPECT_EQ(std::string::npos, e.path().filename().string().find(".lock")) << e.path();
}

// A run on a disk without room says that the disk is full, not only which
// step failed: the room it had and what the run needs, at least what a
// run's simulated Windows takes (a small file system of its own, where one
// can be mounted); a print and a sheet run alike.
TEST_F(Tolvprint, AFullDiskIsNamedAsSuch) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  const std::string mount = "mount -t tmpfs -o size=2m tmpfs " + small.string() + " 2>/dev/null";
  if (geteuid() != 0 || std::system(mount.c_str()) != 0) GTEST_SKIP() << "no small file system can be mounted here";
  std::vector<Outcome> outcomes;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--out", (small / "out").string()},
                                               std::vector<std::string>{"--show-sheet", "device", "--out",
                                                                        (small / "sheet").string()}})
    outcomes.push_back(Run(args));
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(small)) left.push_back(e.path().filename().string());
  EXPECT_EQ(0, std::system(("umount " + small.string()).c_str()));
  EXPECT_TRUE(left.empty()) << "nothing is left behind, the lock included: " << left.front();
  ASSERT_EQ(0, Run({"--out", Out()}).code);
  uintmax_t windows = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(Out()) / "windows"))
    if (fs::is_regular_file(e.symlink_status())) windows += e.file_size();  // the monitor is linked
  for (const Outcome& o : outcomes) {
    EXPECT_EQ(1, o.code);
    // The room before the run (2 MB, less what the file system keeps), not
    // what is left, and what the run needs.
    const std::string said = "tolvprint: not enough disk space: the disk holding " + small.string() + " had 20";
    ASSERT_EQ(0u, o.err.find(said)) << o.err;
    const std::string before = " KB free before the run, which needs about ";
    const size_t needs = o.err.find(before);
    ASSERT_NE(std::string::npos, needs) << o.err;
    EXPECT_GE(std::atoll(o.err.c_str() + needs + before.size()) * 1024, static_cast<long long>(windows)) << o.err;
    EXPECT_NE(std::string::npos,
              o.err.find(" KB (the simulated Windows with the printer's driver, and the job's files)\n("))
        << o.err;
    EXPECT_EQ("", o.out);
  }
}

// An earlier output folder that another user owns cannot be replaced by
// this one: the run says so with exit code 1 and leaves nothing beside it
// (run as another user where this test may change users).
TEST_F(Tolvprint, AFolderOfAnotherUserIsLeftAloneAndTheRunFails) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the run cannot be started as another user here";
  ASSERT_EQ(0, Run({"--out", Out()}).code);
  // The test's folder open to the other user (a run makes its lock there);
  // the earlier run's folder stays root's.
  fs::permissions(dir, fs::perms::all);
  const std::map<std::string, std::string> before = Snapshot(Out());
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(tolv_build::BuildPath(TOLVPRINT)) +
                              " --out " + Out() + " >" + (dir / "other.stdout").string() + " 2>" +
                              (dir / "other.stderr").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
  const std::string err = ReadAll(dir / "other.stderr");
  EXPECT_EQ(0u, err.find("tolvprint: cannot write into " + Out() + ": this user may not change ")) << err;
  EXPECT_EQ(before, Snapshot(Out()));
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "out" || name.compare(0, 4, "run.") == 0 || name.compare(0, 6, "other.") == 0) << name;
  }
}

// What a stamp's text asks of the page is said: a long text set smaller,
// characters the sample's fonts cannot draw named as such, in a stamp or in
// the document's name the annotation prints.
TEST_F(Tolvprint, AStampSaysWhatItsTextAsksOfThePage) {
  const std::string japanese = "\xE5\xA0\xB1\xE5\x91\x8A";
  const struct {
    std::vector<std::string> args;
    std::string said;  // empty: nothing said
  } cases[] = {
      {{"--stamp", "DRAFT"}, ""},
      {{"--stamp", std::string(64, 'W')}, "The stamp is set in 9 points instead of 60, so that its 64 characters fit"},
      {{"--stamp", std::string(64, 'i')}, "The stamp is set in 28 points instead of 60, so that its 64 characters fit"},
      {{"--stamp", "\xE6\xA9\x9F\xE5\xAF\x86 A"},
       "Warning: the sample's fonts (DejaVu) have no glyph for 2 of the 4 characters of the stamp, \"\xE6\xA9\x9F\" "
       "(U+6A5F) and \"\xE5\xAF\x86\" (U+5BC6): they print as 2 empty boxes.\n"},
      // A character beyond the 16-bit range is one character, named as it is.
      {{"--stamp", "OK \xF0\x9F\x91\x8D"},
       "Warning: the sample's fonts (DejaVu) have no glyph for 1 of the 4 characters of the stamp, "
       "\"\xF0\x9F\x91\x8D\" (U+1F44D): it prints as 2 empty boxes (a character beyond U+FFFF as two, one for each "
       "of its UTF-16 units).\n"},
      // One the fonts have prints as two boxes all the same: the text is
      // drawn a UTF-16 unit at a time. So it does in the annotation.
      {{"--stamp", "Smile \xF0\x9F\x98\x80"},
       "Warning: 1 of the 7 characters of the stamp, \"\xF0\x9F\x98\x80\" (U+1F600), prints as 2 empty boxes, though "
       "the sample's fonts (DejaVu) have its glyph: the text is drawn a UTF-16 unit at a time, and a character beyond "
       "U+FFFF is two units, each drawn as a box.\n"},
      {{"--annotation", "--document", "Smile \xF0\x9F\x98\x80"},
       "Warning: 1 of the 7 characters of the document's name, \"\xF0\x9F\x98\x80\" (U+1F600), prints as 2 empty "
       "boxes in the annotation, though"},
      {{"--annotation", "--document", japanese + " " + japanese},
       "Warning: the sample's fonts (DejaVu) have no glyph for 4 of the 5 characters of the document's name, "
       "\"\xE5\xA0\xB1\" (U+5831) and \"\xE5\x91\x8A\" (U+544A): they print as 4 empty boxes in the annotation.\n"},
      {{"--document", japanese}, ""},  // printed nowhere on the page
  };
  for (const auto& c : cases) {
    const Outcome& o = RunShared(c.args).outcome;
    ASSERT_EQ(0, o.code) << o.err;
    if (!c.said.empty()) {
      EXPECT_NE(std::string::npos, o.out.find(c.said)) << o.out;
    } else {
      EXPECT_EQ(std::string::npos, o.out.find("The stamp")) << o.out;
      EXPECT_EQ(std::string::npos, o.out.find("Warning")) << o.out;
    }
  }
}

// A name or stamp that one line does not print as written is said so:
// control characters (each run prints as one blank) and right-to-left
// characters (printed in stored order, Arabic letters unjoined); a name is
// said of only where it prints, in the annotation.
TEST_F(Tolvprint, WhatOneLineDoesNotPrintAsWrittenIsSaid) {
  const std::string hebrew = "\xD7\x93\xD7\x95\xD7\x97", arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> said;  // empty: no note and no warning
  } cases[] = {
      {{"--annotation", "--document", "first\nsecond\r\nthird\tfourth\x7F", "--stamp", hebrew},
       {"Note: the document's name holds 2 line breaks, 1 tab and 1 other control character, which one line has no "
        "place for: each run of them prints as one blank in the annotation.\n",
        "Warning: the stamp holds 3 right-to-left characters (Hebrew), which print in the order they are stored, "
        "left to right, not right to left as they read.\n"}},
      {{"--annotation", "--document", hebrew + " " + arabic, "--stamp", "A\tB\nC"},
       {"Warning: the document's name holds 8 right-to-left characters (Hebrew and Arabic), which print in the "
        "annotation in the order they are stored, left to right, not right to left as they read, and the Arabic "
        "letters unjoined, each in its own form.\n",
        "Note: the stamp holds 1 line break and 1 tab, which one line has no place for: each run of them prints as "
        "one blank.\n"}},
      {{"--document", "first\nsecond " + arabic}, {}},  // printed nowhere on the page
  };
  for (const auto& c : cases) {
    const Outcome& o = RunShared(c.args).outcome;
    ASSERT_EQ(0, o.code) << o.err;
    for (const std::string& said : c.said) EXPECT_NE(std::string::npos, o.out.find(said)) << o.out;
    // The terminal names the document on its one line, its breaks and tabs
    // shown as escapes.
    if (c.args.size() > 2 && c.args[2] == "first\nsecond\r\nthird\tfourth\x7F") {
      EXPECT_NE(std::string::npos, o.out.find("pages of \"first\\nsecond\\r\\nthird\\tfourth\\x7F\" as spooler job"))
          << o.out;
    }
    if (c.said.empty()) {
      EXPECT_EQ(std::string::npos, o.out.find("Note:")) << o.out;
      EXPECT_EQ(std::string::npos, o.out.find("Warning")) << o.out;
    }
  }
}

TEST_F(Tolvprint, ControlCharactersAreNeverEchoedRaw) {
  const std::string bell = "A\x07" "B\x1B[31mC\x7F" "D\xC2\x85";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--out", Out(), "--document", bell},
                                               std::vector<std::string>{"--out", Out(), "--duplex", bell},
                                               std::vector<std::string>{"--out", Out(), bell}}) {
    // A refusal is checked in-process; the print's summary by a print.
    Outcome o;
    if (args[2] == "--document")
      o = Run(args);
    else
      std::tie(o.code, o.err) = CheckedOptions(args);
    EXPECT_EQ(args[2] == "--document" ? 0 : 2, o.code) << o.err;
    for (const std::string* text : {&o.out, &o.err}) {
      for (char c : *text) {
        EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F)
            << args[2] << ": control byte " << static_cast<int>(c);
      }
      EXPECT_EQ(std::string::npos, text->find("\xC2\x85"));
    }
    EXPECT_NE(std::string::npos, (o.out + o.err).find("A\\x07B\\x1B[31mC\\x7FD\\u0085")) << o.out << o.err;
  }
}

// A folder of one's own inside a folder one may not write (a shared
// folder) is written as a mount point is: the lock and the working folder
// inside it, nothing beside it, nothing of the run's left in it.
TEST_F(Tolvprint, AFolderOfOnesOwnInAFolderOneMayNotWriteIsWritten) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the run cannot be started as another user here";
  const fs::path shared = dir / "shared", mine = shared / "mine";
  fs::create_directories(mine);
  ASSERT_EQ(0, chown(mine.c_str(), 65534, 65534));
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups " +
                              std::string(tolv_build::BuildPath(TOLVPRINT)) + " --out " + mine.string() + " >" +
                              (dir / "other.stdout").string() + " 2>" + (dir / "other.stderr").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << ReadAll(dir / "other.stderr");
  ExpectWhole(mine);
  std::set<std::string> beside, inside;
  for (const fs::directory_entry& e : fs::directory_iterator(shared)) beside.insert(e.path().filename().string());
  EXPECT_EQ(std::set<std::string>{"mine"}, beside);
  for (const fs::directory_entry& e : fs::directory_iterator(mine))
    if (e.path().filename().string().find("tolvprint-new") != std::string::npos ||
        e.path().filename().string().find(".lock") != std::string::npos)
      inside.insert(e.path().filename().string());
  EXPECT_EQ(std::set<std::string>{}, inside);
}

TEST_F(Tolvprint, OutputThatCannotBeWrittenFailsWithExitCode1) {
  // A plain file as the folder, or above it, is refused by name, as what
  // was named.
  std::ofstream(dir / "plain") << "x";
  Outcome o = Run({"--out", (dir / "plain").string()});
  EXPECT_EQ(2, o.code);
  EXPECT_EQ(0u, o.err.find("tolvprint: " + (dir / "plain").string() + " exists and is not a folder")) << o.err;
  for (const fs::path& below : {dir / "plain" / "sub", dir / "plain" / "sub" / "deeper"}) {
    o = Run({"--out", below.string()});
    EXPECT_EQ(2, o.code);
    EXPECT_EQ(0u, o.err.find("tolvprint: --out " + below.string() + " cannot be made: " + (dir / "plain").string() +
                             " is a file, not a folder, and no folder can be made in it"))
        << o.err;
  }

  // The root is refused with its reason; a folder where no file can be
  // made is named with the reason, never the run's own lock file.
  o = Run({"--out", "/"});
  EXPECT_EQ(2, o.code);
  EXPECT_EQ("tolvprint: --out / is the root of the file system: a run keeps its lock and its working folder beside "
            "its output folder; choose a folder below it (tolvprint --help lists the options)\n",
            o.err);
  o = Run({"--out", "/proc/x"});
  EXPECT_EQ(1, o.code);
  EXPECT_EQ(0u, o.err.find("tolvprint: cannot use --out /proc/x: no file can be made in /proc, where it would be ("))
      << o.err;
  EXPECT_EQ(std::string::npos, o.err.find(".lock")) << o.err;

  // A result file that cannot be written (a folder stands in its place in
  // an earlier run's folder): the run fails naming it, and the summary
  // never claims it.
  const fs::path earlier = dir / "earlier";
  ASSERT_EQ(0, Run({"--out", earlier.string()}).code);
  for (const char* blocked : {"settings.txt", "job-header.pjl", "summary.txt"}) {
    const fs::path out = dir / (std::string("blocked-") + blocked);
    fs::copy(earlier, out, fs::copy_options::recursive);
    fs::remove(out / blocked);
    fs::create_directories(out / blocked);
    o = Run({"--out", out.string()});
    EXPECT_EQ(1, o.code) << blocked;
    EXPECT_NE(std::string::npos, o.err.find("cannot write " + (out / blocked).string() + ": a folder no run made"))
        << blocked << o.err;
    EXPECT_EQ("", o.out) << blocked;
    EXPECT_TRUE(fs::is_directory(out / blocked));
  }
}

// A run replaces only a folder a run wrote, an empty folder or a new one.
// A folder of a person's own files is refused before anything is touched
// and left byte for byte, whatever its files are named; in an earlier
// run's folder only the files that run wrote are replaced or dropped.
TEST_F(Tolvprint, APersonsFilesAreNeverReplacedOrDeleted) {
  const fs::path mine = dir / "mydocs";
  fs::create_directories(mine / "photos");
  for (const char* name :
       {"index.html", "summary.txt", "job.prn", "side-001.svg", "side-009.svg", "notes.txt", "photos/cat.jpg"})
    std::ofstream(mine / name) << "mine: " << name;
  const std::map<std::string, std::string> before = Snapshot(mine);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--out", mine.string()},
                                               std::vector<std::string>{"--show-sheet", "device", "--out", mine.string()}}) {
    SCOPED_TRACE(args[0]);
    // A print's folder work, and the sheet tool's whole run.
    const Outcome o = args[0] == "--out" ? Wait(StartFolderRun(dir, mine, 8)) : Run(args);
    EXPECT_EQ(2, o.code);
    EXPECT_EQ("tolvprint: --out " + mine.string() +
                  " holds files no run wrote (index.html, job.prn, notes.txt, photos/, side-001.svg, side-009.svg, "
                  "summary.txt): a run writes only into a new folder, an empty one or one an earlier run wrote "
                  "(which lists its files in .tolvprint-files); it is left alone (choose another --out) "
                  "(tolvprint --help lists the options)\n",
              o.err);
    EXPECT_EQ("", o.out);
    EXPECT_EQ(before, Snapshot(mine));
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      EXPECT_TRUE(e.path() == mine || e.path().filename().string().compare(0, 4, "run.") == 0) << e.path();
  }
  // A list that is not a run's (another first line, or a name no run
  // writes) makes no folder a run's.
  const std::string head =
      "tolvprint wrote this folder: a later run replaces the files named below and keeps every other one.\n";
  for (const std::string& list :
       {std::string("my list\nnotes.txt\n"), head + "notes.txt\n", head + "job.prn\n../notes.txt\n"}) {
    const fs::path listed = dir / "listed";
    fs::create_directories(listed);
    std::ofstream(listed / ".tolvprint-files") << list;
    std::ofstream(listed / "notes.txt") << "mine";
    std::ofstream(listed / "job.prn") << "mine";
    EXPECT_EQ(2, Wait(StartFolderRun(dir, listed, 8)).code) << list;
    EXPECT_EQ("mine", ReadAll(listed / "notes.txt"));
    EXPECT_EQ("mine", ReadAll(listed / "job.prn"));
  }
  // A folder of only a simulated Windows that no run made is no run's either.
  const fs::path theirs = dir / "theirs";
  fs::create_directories(theirs / "windows" / "keep");
  std::ofstream(theirs / "windows" / "keep" / "letter.txt") << "mine";
  EXPECT_EQ(2, Wait(StartFolderRun(dir, theirs, 8)).code);
  EXPECT_EQ("mine", ReadAll(theirs / "windows" / "keep" / "letter.txt"));

  // An empty folder is taken; the run lists what it wrote.
  const fs::path out = Out();
  fs::create_directories(out);
  ASSERT_EQ(0, RunFolder(8).code);
  ExpectWhole(out);
  const std::string list = ReadAll(out / ".tolvprint-files");
  EXPECT_NE(std::string::npos, list.find("\nside-008.svg ")) << list;
  EXPECT_NE(std::string::npos, list.find("\nwindows/\n")) << list;
  // A file a person puts into it under a run's name is theirs: carried
  // over by a run that writes no file of that name, and refused by one
  // that does, the folder left as it was.
  std::ofstream(out / "notes.txt") << "mine";
  std::ofstream(out / "side-009.svg") << "mine";
  const std::map<std::string, std::string> earlier = Snapshot(out);
  Outcome o = RunFolder(9);
  EXPECT_EQ(1, o.code);
  EXPECT_EQ("tolvprint: cannot write " + (out / "side-009.svg").string() +
                ": a file no run wrote stands there; it is left alone (move it, or choose another --out)\n",
            o.err);
  EXPECT_EQ(earlier, Snapshot(out));
  // A list written before the lists held sums names the run's files alone:
  // those are the run's; the next list has their sums.
  fs::remove(out / "side-009.svg");
  std::string names = head;
  for (const fs::directory_entry& e : fs::directory_iterator(out))
    if (e.path().filename() != "notes.txt" && e.path().filename() != ".tolvprint-files")
      names += e.path().filename().string() + "\n";
  std::ofstream(out / ".tolvprint-files", std::ios::trunc) << names;
  o = RunFolder(2);
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_EQ("mine", ReadAll(out / "notes.txt"));
  EXPECT_FALSE(fs::exists(out / "side-003.svg"));
  EXPECT_EQ(std::string::npos, ReadAll(out / ".tolvprint-files").find("notes.txt"));
  EXPECT_NE(std::string::npos, ReadAll(out / ".tolvprint-files").find("\nside-002.svg ")) << "with its size and sum";
  // An earlier run's simulated Windows that lost its mark is no run's.
  fs::remove(out / "windows" / ".made-by-tolvprint");
  o = RunFolder(8);
  EXPECT_EQ(1, o.code);
  EXPECT_NE(std::string::npos, o.err.find("cannot write " + (out / "windows").string() + ": a folder no run made"))
      << o.err;
}

// Gives `folder` a person's entries of every kind: a note, a file of a
// run's name that no list names, a sub-folder of another owner's dated 2015
// holding a FIFO and a file hard-linked to `twin` outside, a link, a FIFO, a
// socket and a device node (where this user may make them); their names.
std::set<std::string> AddPersonsEntries(const fs::path& folder, const fs::path& twin) {
  std::set<std::string> names = {"notes.txt", "tab-01.svg", "album", "link-to-notes", "toplevel.fifo"};
  std::ofstream(folder / "notes.txt") << "mine";
  std::ofstream(folder / "tab-01.svg") << "<svg>mine</svg>";
  fs::create_directories(folder / "album");
  std::ofstream(folder / "album" / "pic.jpg") << "a picture";
  std::ofstream(twin) << "a letter";
  fs::create_hard_link(twin, folder / "album" / "letter.txt");
  fs::create_symlink("notes.txt", folder / "link-to-notes");
  EXPECT_EQ(0, mkfifo((folder / "toplevel.fifo").c_str(), 0644));
  EXPECT_EQ(0, mkfifo((folder / "album" / "inner.fifo").c_str(), 0644));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (folder / "toplevel.sock").string();
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s >= 0 && socketPath.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) names.insert("toplevel.sock");
  }
  if (s >= 0) close(s);
  if (mknod((folder / "null-device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) names.insert("null-device");
  const timespec old[2] = {{1420113600, 0}, {1420113600, 0}};  // 2015-01-01
  for (const fs::path& p : {folder / "album" / "pic.jpg", folder / "album" / "letter.txt", folder / "album"}) {
    if (geteuid() == 0) {
      EXPECT_EQ(0, lchown(p.c_str(), 65534, 65534));
    }
    EXPECT_EQ(0, utimensat(AT_FDCWD, p.c_str(), old, AT_SYMLINK_NOFOLLOW));
  }
  return names;
}

// A person's entries in a run's folder, of whatever kind, are never moved,
// copied, re-created or replaced: a later run keeps their inodes, owners,
// times and links, and a FIFO, a socket or a device there stops no run. A
// run's file the person changed is theirs from then on.
TEST_F(Tolvprint, APersonsEntriesOfEveryKindStayAsTheyAre) {
  const fs::path out = Out();
  ASSERT_EQ(0, RunFolder(8).code);
  std::set<std::string> mine = AddPersonsEntries(out, dir / "twin.txt");
  std::ofstream(out / "side-006.svg", std::ios::app) << "<!-- mine -->";
  mine.insert("side-006.svg");
  const std::map<std::string, std::string> before = Entries(out, mine);
  ASSERT_EQ(mine.size() + 3, before.size());
  EXPECT_NE(std::string::npos, before.at("album/letter.txt").find(" links 2 bytes a letter"));
  for (const int sides : {2, 4}) {
    const Outcome o = RunFolder(sides);
    ASSERT_EQ(0, o.code) << o.err;
    ExpectWhole(out, mine);
    EXPECT_EQ(before, Entries(out, mine));
    EXPECT_EQ("a letter", ReadAll(dir / "twin.txt"));
  }
  EXPECT_EQ(std::string::npos, ReadAll(out / ".tolvprint-files").find("side-006.svg"));
  // A run that would write over a file the person changed (its size kept)
  // fails, and leaves the folder as it was.
  std::fstream(out / "summary.txt", std::ios::in | std::ios::out | std::ios::binary) << "My";
  const std::map<std::string, std::string> all = Entries(out);
  const Outcome o = RunFolder(8);
  EXPECT_EQ(1, o.code);
  EXPECT_EQ("tolvprint: cannot write " + (out / "summary.txt").string() +
                ": the file there was changed since a run wrote it; it is left alone (move it, or choose another "
                "--out)\n",
            o.err);
  EXPECT_EQ(all, Entries(out));
}

// A folder with a run's simulated Windows whose list is damaged, edited,
// gone or not a file is no run's: which files are a run's cannot be told,
// so the run is refused and the folder left as it was, a side picture and
// notes of the person's with it. The list is never opened unless it is a
// file of the size a run's list can have (a FIFO would hang the run, a huge
// file or a link to an endless device eat its memory).
TEST_F(Tolvprint, ADamagedOrMissingListMakesNoFileTheRuns) {
  const fs::path base = dir / "base";
  ASSERT_EQ(0, Wait(StartFolderRun(dir, base, 8)).code);
  std::ofstream(base / "notes.txt") << "mine";
  std::ofstream(base / "side-009.svg") << "mine";
  const std::string list = ReadAll(base / ".tolvprint-files");
  const auto lines = [&](const std::string& from, const std::string& to) {
    std::string changed;
    for (char c : list) changed += c == '\n' ? from + to : std::string(1, c);
    return changed;
  };
  const struct {
    const char* name;
    std::string list;  // empty: `made` stands there
    std::function<void(const fs::path&)> made;
    const char* said;
  } cases[] = {
      {"crlf", lines("\r", "\n"), nullptr, "that is not as a run wrote it (its first line is not a run's)"},
      {"line", list + "side-009.svg\n", nullptr, "that is not as a run wrote it (its line 17 is not one a run writes)"},
      {"nul", list.substr(0, list.find("\njob.prn") + 8) + '\0' + list.substr(list.find("\njob.prn") + 8), nullptr,
       "that is not as a run wrote it (its line 5 is not one a run writes)"},
      {"deleted", "", [](const fs::path&) {},
       "holds a run's simulated Windows but no list of the run's files (.tolvprint-files): which of its files "
       "(defaults.txt, index.html, "},
      {"folder", "", [](const fs::path& p) { fs::create_directories(p / "x"); }, "(it is a folder)"},
      {"zero", "", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "(it is a link)"},
      {"huge", "",
       [&](const fs::path& p) {
         std::ofstream(p) << list;
         fs::resize_file(p, 512u << 20);  // sparse: costs the disk nothing
       },
       "(it is larger than a run's list can be)"},
      {"fifo", "", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, "(it is not a file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / c.name;
    fs::copy(base, out, fs::copy_options::recursive);
    fs::remove(out / ".tolvprint-files");
    if (c.made)
      c.made(out / ".tolvprint-files");
    else
      std::ofstream(out / ".tolvprint-files", std::ios::binary) << c.list;
    const std::map<std::string, std::string> before = Entries(out);
    // A writer waits for a reader of the FIFO: the run must never be one.
    // The writer is a process of its own, started first, so that the run's
    // process is forked from this one alone (a fork beside a running thread
    // may copy a lock that thread holds). It is told through a pipe that the
    // run has ended before this test opens the FIFO to let it go: a writer
    // let go before that was let go by the run.
    const std::string fifo = (out / ".tolvprint-files").string();
    int ended[2] = {-1, -1};
    pid_t writer = 0;
    if (std::string(c.name) == "fifo") {
      ASSERT_EQ(0, pipe2(ended, O_CLOEXEC | O_NONBLOCK));
      writer = fork();
      ASSERT_LE(0, writer);
      if (writer == 0) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        char told = 0;
        const bool before = fd >= 0 && read(ended[0], &told, 1) != 1;
        _exit(before ? 1 : 0);
      }
    }
    const Outcome o = Wait(StartFolderRun(dir, out, 8));
    bool opened = false;
    if (writer > 0) {
      ASSERT_EQ(1, write(ended[1], "e", 1));
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      int status = 0;
      ASSERT_EQ(writer, waitpid(writer, &status, 0));
      opened = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      close(reader);
      close(ended[0]);
      close(ended[1]);
    }
    EXPECT_FALSE(opened) << "the run opened the FIFO";
    EXPECT_EQ(2, o.code);
    EXPECT_EQ(0u, o.err.find("tolvprint: --out " + out.string() + " holds ")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(c.said)) << o.err;
    EXPECT_TRUE(o.err.ends_with(" so it is left alone (choose another --out, or move out what you keep and remove the "
                                "folder) (tolvprint --help lists the options)\n"))
        << o.err;
    EXPECT_EQ(before, Entries(out));
    EXPECT_FALSE(fs::exists(dir / ("." + std::string(c.name) + ".tolvprint-new")));
    EXPECT_FALSE(fs::exists(dir / ("." + std::string(c.name) + ".lock")));
  }
}

// The lock beside the folder is a run's file: a link there is never
// followed (nothing is made where it points), a FIFO never opened; the run
// is refused and leaves both alone.
TEST_F(Tolvprint, TheLockIsNeverALinkOrAFifo) {
  const fs::path lock = dir / ".out.lock", target = dir / "elsewhere" / "made";
  fs::create_directories(target.parent_path());
  fs::create_symlink(target, lock);
  Outcome o = RunFolder(8);
  EXPECT_EQ(2, o.code);
  EXPECT_EQ("tolvprint: cannot use --out " + Out() + ": a link stands at " + lock.string() +
                ", where a run keeps its lock (an empty file); it is left alone (move it, or choose another --out) "
                "(tolvprint --help lists the options)\n",
            o.err);
  EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
  EXPECT_TRUE(fs::is_symlink(lock));
  EXPECT_FALSE(fs::exists(Out()));
  fs::remove(lock);
  ASSERT_EQ(0, mkfifo(lock.c_str(), 0644));
  o = RunFolder(8);
  EXPECT_EQ(2, o.code);
  EXPECT_EQ("tolvprint: cannot use --out " + Out() + ": something that is not a file stands at " + lock.string() +
                ", where a run keeps its lock (an empty file); it is left alone (move it, or choose another --out) "
                "(tolvprint --help lists the options)\n",
            o.err);
  EXPECT_TRUE(fs::is_fifo(lock));
  EXPECT_FALSE(fs::exists(Out()));
}

// A run killed at each step of placing its files (its own hook raises
// SIGKILL there) leaves every entry of the person's as it was, and the next
// ordinary run finds the folder a run's and finishes the work: each killed
// run prints four sides over an earlier run's eight (it removes four) or
// two (it adds two).
struct KilledAt {
  const char* step;
  const char* nupAfter;  // the ordinary run after it, and earlier run of the next case
};

// `fresh`: the steps at which a run into a new folder is killed. The runs
// are the folder work of a print (StartFolderRun: a layout of N pages a
// sheet is 8 / N sides), or the command's whole prints when `whole`.
void KillAtEachStep(Tolvprint* t, const std::vector<KilledAt>& cases, bool exchange,
                    const std::vector<const char*>& fresh, bool whole = false) {
  const auto start = [&](const fs::path& folder, const char* nup, const std::string& step) {
    if (!whole) return StartFolderRun(t->dir, folder, 8 / std::atoi(nup), "run", step, exchange);
    std::vector<std::string> args = {"--out", folder.string(), "--nup", nup};
    if (step.empty()) return t->Start(args);
    return t->StartAt(args, step, exchange);
  };
  const fs::path out = t->Out();
  ASSERT_EQ(0, t->Wait(start(out, "1", "")).code);
  const std::set<std::string> mine = AddPersonsEntries(out, t->dir / "twin.txt");
  const std::map<std::string, std::string> before = Entries(out, mine);
  for (const KilledAt& c : cases) {
    SCOPED_TRACE(c.step);
    Outcome o = t->Wait(start(out, "2", std::string("kill@") + c.step));
    EXPECT_EQ(128 + SIGKILL, o.code) << o.err;
    EXPECT_EQ(before, Entries(out, mine));
    o = t->Wait(start(out, c.nupAfter, ""));
    ASSERT_EQ(0, o.code) << o.err;
    ExpectWhole(out);
    EXPECT_EQ(before, Entries(out, mine));
  }
  // A new folder, killed as it is placed (with the exchange, it is renamed
  // into place whole).
  const fs::path folder = t->dir / "fresh";
  for (const char* step : fresh) {
    SCOPED_TRACE(step);
    const Outcome o = t->Wait(start(folder, "1", std::string("kill@") + step));
    EXPECT_EQ(128 + SIGKILL, o.code) << o.err;
    ASSERT_EQ(0, t->Wait(start(folder, "1", "")).code);
    ExpectWhole(folder);
    fs::remove_all(folder);
  }
}

TEST_F(Tolvprint, ARunKilledWhilePlacingItsFilesCostsNothing) {
  KillAtEachStep(this, {{"placing", "1"}, {"listed", "1"}, {"windows", "1"}, {"placed:index.html", "1"}}, true,
                 {"placed"});
}

TEST_F(Tolvprint, ARunKilledWhileReplacingAnEarlierRunsFilesCostsNothing) {
  KillAtEachStep(this, {{"removed:side-005.svg", "4"}, {"placed:side-003.svg", "1"}, {"placed", "1"}}, true, {});
}

TEST_F(Tolvprint, ARunKilledWhilePlacingItsFilesCostsNothingWithoutTheExchange) {
  KillAtEachStep(this, {{"windows-aside", "4"}}, false, {"listed"});
}

// The command's own prints, killed as the folder work's are.
TEST_F(Tolvprint, ARunKilledWhilePlacingItsPicturesCostsNothingWithoutTheExchange) {
  KillAtEachStep(this, {{"placed:side-003.svg", "1"}}, false, {"placed:index.html"}, true);
}

// A file the person saves into the folder while the run places its files
// (written aside, then renamed over the earlier one, as an editor saves)
// is there after the run, and so is a new one.
TEST_F(Tolvprint, AFileSavedWhileTheRunPlacesItsFilesStays) {
  const fs::path out = Out();
  ASSERT_EQ(0, RunFolder(8).code);
  std::ofstream(out / "notes.txt") << "first";
  const struct {
    const char* step;
    bool exchange;
  } cases[] = {{"listed", true}, {"windows-aside", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const pid_t pid = StartFolder(4, std::string("stop@") + c.step, c.exchange);
    ASSERT_TRUE(Stopped(pid)) << Wait(pid).err;
    const std::string saved = std::string("saved at ") + c.step;
    std::ofstream(out / ".notes.txt.swp") << saved;
    fs::rename(out / ".notes.txt.swp", out / "notes.txt");
    std::ofstream(out / (std::string("letter ") + c.step)) << saved;
    kill(pid, SIGCONT);
    const Outcome o = Wait(pid);
    ASSERT_EQ(0, o.code) << o.err;
    EXPECT_EQ(saved, ReadAll(out / "notes.txt"));
    EXPECT_EQ(saved, ReadAll(out / (std::string("letter ") + c.step)));
    ExpectWhole(out);
  }
}

// The sizes a folder's list gives its files ("NAME SIZE SUM" lines).
std::map<std::string, uintmax_t> ListedSizes(const fs::path& folder) {
  std::map<std::string, uintmax_t> sizes;
  std::istringstream list(ReadAll(folder / ".tolvprint-files"));
  std::string line;
  std::getline(list, line);  // its first line
  while (std::getline(list, line)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) sizes[line.substr(0, space)] = std::stoull(line.substr(space + 1));
  }
  return sizes;
}

// Every kind of run twice into one folder, then a print: each lists its
// files whole, as they are once in place (a small index.html too), so that
// every run after it takes the folder as a run's. The first of each pair
// names the folder with a trailing slash, the same folder.
TEST_F(Tolvprint, EveryKindOfRunTwiceIntoOneFolderThenAPrint) {
  const fs::path out = Out();
  const std::string steps = (dir / "steps.txt").string();
  std::ofstream(steps) << "tab 0\nsnap first\n";
  const std::vector<std::vector<std::string>> kinds = {{},
                                                       {"--show-sheet", "device"},
                                                       {"--show-sheet", "preferences"},
                                                       {"--show-sheet", "device", "--steps", steps},
                                                       {}};
  for (size_t k = 0; k < kinds.size(); ++k)
    for (int time = 0; time < (k + 1 < kinds.size() ? 2 : 1); ++time) {
      std::vector<std::string> args = {"--out", time == 0 ? Out() + "/" : Out()};
      args.insert(args.end(), kinds[k].begin(), kinds[k].end());
      SCOPED_TRACE(std::to_string(k) + (kinds[k].empty() ? " print" : " " + kinds[k].back()) + " " + args[1]);
      const Outcome o = Run(args);
      ASSERT_EQ(0, o.code) << o.err;
      std::ofstream(out / "notes.txt") << "mine";  // a person's, beside every run's files
      const std::map<std::string, uintmax_t> listed = ListedSizes(out);
      EXPECT_TRUE(listed.count("index.html"));
      for (const auto& [name, size] : listed) EXPECT_EQ(fs::file_size(out / name), size) << name;
    }
  ExpectWhole(out, {"notes.txt"});
  EXPECT_EQ("mine", ReadAll(out / "notes.txt"));
}

// A file of a run's name that the list does not name is the person's, and
// stops only a run that writes that name: an edited summary stops no sheet
// run, a person's about.svg no print; the preferences sheet, which draws
// its About dialog as about.svg, fails on it and leaves the folder as it was.
TEST_F(Tolvprint, APersonsFileStopsOnlyARunThatWritesItsName) {
  const fs::path out = Out();
  ASSERT_EQ(0, Run({"--out", Out()}).code);
  std::fstream(out / "summary.txt", std::ios::in | std::ios::out | std::ios::binary) << "My";
  std::ofstream(out / "about.svg") << "<svg>mine</svg>";
  const std::map<std::string, std::string> mine = Entries(out, {"summary.txt", "about.svg"});
  Outcome o = Run({"--show-sheet", "device", "--out", Out()});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_EQ(mine, Entries(out, {"summary.txt", "about.svg"}));
  EXPECT_FALSE(ListedSizes(out).count("summary.txt"));
  fs::remove(out / "summary.txt");  // moved out by the person
  o = Run({"--out", Out()});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_EQ(mine.at("about.svg"), Entries(out, {"about.svg"}).at("about.svg"));
  const std::map<std::string, std::string> before = Entries(out);
  o = Run({"--show-sheet", "preferences", "--out", Out()});
  EXPECT_EQ(1, o.code);
  EXPECT_EQ("tolvprint: cannot write " + (out / "about.svg").string() +
                ": a file no run wrote stands there; it is left alone (move it, or choose another --out)\n",
            o.err);
  EXPECT_TRUE(before == Entries(out));
}

// The steps file through the command: a FIFO is refused before anything is
// touched (a writer lets a run that would wait for one go on); a bad line
// is quoted on one line, cut short; a byte-order mark is skipped; the steps
// after the one that closed the sheet are not counted as run.
TEST_F(Tolvprint, AStepsFileIsReadSafelyAndOnlyItsStepsRunAreCounted) {
  const fs::path fifo = dir / "steps.fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) close(fd);
  });
  Outcome o = Run({"--show-sheet", "device", "--out", Out(), "--steps", fifo.string()});
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  close(reader);
  EXPECT_EQ(2, o.code);
  EXPECT_EQ("tolvprint: the steps file " + fifo.string() +
                " is a FIFO, not a file: steps are read from a file (tolvprint --help lists the options)\n",
            o.err);
  EXPECT_FALSE(fs::exists(Out()));

  const fs::path steps = dir / "steps.txt";
  std::ofstream(steps) << "tab 0\nclick 1\x1b[2J" << std::string(100000, 'x') << "\n";
  o = Run({"--show-sheet", "device", "--out", Out(), "--steps", steps.string()});
  EXPECT_EQ(2, o.code);
  EXPECT_EQ("tolvprint: the steps file " + steps.string() + ": line 2 (click 1\\x1B[2J" + std::string(69, 'x') +
                "... (100011 bytes)): a control's id is a number from 1 to 65535 (tolvprint --help lists the "
                "options)\n",
            o.err);
  EXPECT_FALSE(fs::exists(Out()));

  std::ofstream(steps, std::ios::trunc) << "\xEF\xBB\xBFtab 0\ncancel\nsnap late\nclick 1\n";
  o = Run({"--show-sheet", "device", "--out", Out(), "--steps", steps.string()});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_NE(std::string::npos, o.out.find("tolvprint: line 3 (snap late): not run: the sheet was closed before it\n"))
      << o.out;
  EXPECT_NE(std::string::npos, o.out.find("tolvprint: 2 of 4 steps run on the printer properties sheet of \"Verdalyne "
                                          "MZ220 b\" (it was closed before the others): 0 pictures in " + Out()))
      << o.out;
}

// What stands where a run keeps its lock and working folder beside the
// folder is removed only when it is a run's: a working folder with a run's
// mark (a killed run's), one a run was removing, the empty file a run ended
// while removing it left, an empty lock. A person's folder or file there
// (notes in a lock file) stops the run with exit code 2, named, and is
// kept; the folder stays as it was.
TEST_F(Tolvprint, OnlyARunsLockAndWorkingFolderAreRemoved) {
  ASSERT_EQ(0, RunFolder(8).code);
  const std::map<std::string, std::string> earlier = Snapshot(Out());
  const fs::path work = dir / ".out.tolvprint-new", lock = dir / ".out.lock";
  const auto marked = [](const fs::path& folder) {
    fs::create_directories(folder / "windows");
    std::ofstream{folder / ".tolvprint-working"};
    std::ofstream(folder / "windows" / "half") << "half written";
  };
  const struct {
    const char* name;
    std::function<fs::path()> made;  // what it made
    std::string said;                // empty: the run prints, and what was made is gone
  } cases[] = {
      {"a person's folder",
       [&] {
         fs::create_directories(work);
         std::ofstream(work / "precious.txt") << "mine";
         return work;
       },
       work.string() + ", where a run keeps its working folder, is not a run's (a folder without a run's mark)"},
      {"a person's file",
       [&] {
         std::ofstream(work) << "mine";
         return work;
       },
       work.string() + ", where a run keeps its working folder, is not a run's (not a folder)"},
      {"a person's lock",
       [&] {
         std::ofstream(lock) << "my notes here\n";
         return lock;
       },
       "a file of 14 bytes stands at " + lock.string() + ", where a run keeps its lock (an empty file)"},
      {"a killed run's",
       [&] {
         marked(work);
         return work;
       },
       ""},
      {"one being removed",
       [&] {
         fs::path aside = work;
         aside += ".discarded-3";
         marked(aside);
         return aside;
       },
       ""},
      {"its place holder",
       [&] {
         std::ofstream{work};
         return work;
       },
       ""},
      {"an empty lock",
       [&] {
         std::ofstream{lock};
         return lock;
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path made = c.made();
    const std::map<std::string, std::string> before = Entries(dir, {made.filename().string()});
    const Outcome o = RunFolder(8);
    if (c.said.empty()) {
      EXPECT_EQ(0, o.code) << o.err;
      EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
      ExpectWhole(Out());
      continue;
    }
    EXPECT_EQ(2, o.code);
    EXPECT_EQ("tolvprint: cannot use --out " + Out() + ": " + c.said +
                  "; it is left alone (move it, or choose another --out) (tolvprint --help lists the options)\n",
              o.err);
    EXPECT_EQ(before, Entries(dir, {made.filename().string()}));
    EXPECT_TRUE(earlier == Snapshot(Out()));
    fs::remove_all(made);
  }
  // A person's folder of the name a run's working folder takes while it is
  // removed is not in the way, and is kept, also by a run that removes its
  // working folder (refused by the printer's rules).
  fs::path theirs = work;
  theirs += ".discarded";
  fs::create_directories(theirs);
  std::ofstream(theirs / "precious.txt") << "mine";
  EXPECT_EQ(0, RunFolder(8).code);
  EXPECT_EQ(2, Run({"--out", Out(), "--duplex", "short", "--nup", "2"}).code);
  EXPECT_EQ("mine", ReadAll(theirs / "precious.txt"));
  EXPECT_FALSE(fs::exists(work));
}

// A name with a line break (or another control character) is shown in a
// message on its line, escaped as the document's name is: no message gets a
// line it did not write.
TEST_F(Tolvprint, ANameWithALineBreakStaysOnItsLine) {
  const fs::path theirs = dir / "a\nforged: line", steps = dir / "s\ttab\n0";
  fs::create_directories(theirs);
  std::ofstream(theirs / "my\nnotes.txt") << "mine";
  fs::create_directories(steps);
  const std::string shown = dir.string() + "/a\\nforged: line";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--out", theirs.string()}, "tolvprint: --out " + shown + " holds files no run wrote (my\\nnotes.txt): "},
      {{"--show-sheet", "device", "--out", Out(), "--steps", steps.string()},
       "tolvprint: the steps file " + dir.string() + "/s\\ttab\\n0 is a folder"},
      {{"--out", (dir / "new\nfolder").string()},
       "Open " + dir.string() + "/new\\nfolder/index.html for the sheets; what the printer received: " +
           dir.string() + "/new\\nfolder/job.prn\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const Outcome o = Run(c.args);
    const std::string& text = o.code == 0 ? o.out : o.err;
    EXPECT_NE(std::string::npos, text.find(c.said)) << text;
    if (o.code != 0) {
      EXPECT_EQ(2, o.code);
      EXPECT_EQ(1, std::count(o.err.begin(), o.err.end(), '\n')) << o.err;
    }
    for (const char* forged : {"\nforged", "\nnotes", "\n0", "\nfolder"}) EXPECT_EQ(std::string::npos, text.find(forged));
  }
}

// The sheets tool keeps the demo's rules for the folder it is given: a
// folder of a person's files is refused and left as it was; its own folder
// is written again (the sides of an earlier job it draws no more go); in a
// print's folder it replaces the index and the sides and keeps the print's
// other files, listed, so that the next print takes the folder.
TEST_F(Tolvprint, TheSheetsToolWritesOnlyWhereARunMay) {
  const fs::path eight = dir / "eight", four = dir / "four";
  ASSERT_EQ(0, Run({"--out", eight.string()}).code);
  ASSERT_EQ(0, Run({"--out", four.string(), "--nup", "2"}).code);
  const std::string eightJob = (dir / "eight.prn").string(), fourJob = (dir / "four.prn").string();
  fs::copy_file(eight / "job.prn", eightJob);
  fs::copy_file(four / "job.prn", fourJob);
  const auto sheets = [&](const std::string& job, const fs::path& folder) {
    return Wait(StartIn(dir, {job, folder.string()}, "sheets", {}, tolv_build::BuildPath(SHEETS_TOOL)), "sheets");
  };
  const auto sides = [](const fs::path& folder) {
    size_t n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      n += e.path().filename().string().compare(0, 5, "side-") == 0;
    return n;
  };
  const fs::path mine = dir / "mine";
  fs::create_directories(mine);
  std::ofstream(mine / "side-001.svg") << "mine";
  const std::map<std::string, std::string> theirs = Entries(mine);
  Outcome o = sheets(eightJob, mine);
  EXPECT_EQ(2, o.code);
  EXPECT_EQ("sheets: " + mine.string() +
                " holds files no run wrote (side-001.svg): a run writes only into a new folder, an empty one or one an "
                "earlier run wrote (which lists its files in .tolvprint-files); it is left alone (choose another "
                "folder)\n",
            o.err);
  EXPECT_EQ(theirs, Entries(mine));

  const fs::path drawn = dir / "drawn";
  ASSERT_EQ(0, sheets(eightJob, drawn).code);
  EXPECT_EQ(8u, sides(drawn));
  o = sheets(fourJob, drawn);
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_EQ(4u, sides(drawn));

  std::ofstream(four / "notes.txt") << "mine";
  const std::map<std::string, std::string> kept = Entries(four, {"job.prn", "summary.txt", "windows", "notes.txt"});
  o = sheets(eightJob, four);
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_EQ(8u, sides(four));
  EXPECT_NE(std::string::npos, ReadAll(four / "index.html").find("side-008.svg"));
  EXPECT_TRUE(kept == Entries(four, {"job.prn", "summary.txt", "windows", "notes.txt"}));
  EXPECT_TRUE(ListedSizes(four).count("job.prn"));
  o = Run({"--out", four.string(), "--nup", "4"});
  ASSERT_EQ(0, o.code) << o.err;
  ExpectWhole(four, {"notes.txt"});
  EXPECT_EQ(2u, sides(four));
}

// The sheets tool draws only a job the printer received: a text file,
// random bytes, an empty file are refused with the reason, and a file it
// cannot read with the system's reason; each exits 1 and writes nothing.
TEST_F(Tolvprint, TheSheetsToolRefusesWhatIsNotAJob) {
  const fs::path text = dir / "hostname", noise = dir / "noise.prn", empty = dir / "empty.prn";
  std::ofstream(text) << "myhost\n";
  std::string bytes;
  for (unsigned i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 2654435761u) >> 24);
  std::ofstream(noise, std::ios::binary) << bytes;
  std::ofstream{empty};
  const std::string notAJob = "no line of the drawing library (a line starting with ZK_) is in it: it is not a job "
                              "the printer received\n";
  const struct {
    fs::path job;
    std::string said;
  } cases[] = {
      {text, text.string() + ": " + notAJob},
      {noise, noise.string() + ": " + notAJob},
      {empty, empty.string() + ": the file is empty: it is not a job the printer received\n"},
      {dir / "missing.prn", "cannot read " + (dir / "missing.prn").string() + ": No such file or directory\n"},
      {dir, "cannot read " + dir.string() + ": it is a folder, not a job\n"},
  };
  const fs::path folder = dir / "pictures";
  for (const auto& c : cases) {
    const Outcome o =
        Wait(StartIn(dir, {c.job.string(), folder.string()}, "sheets", {}, tolv_build::BuildPath(SHEETS_TOOL)), "sheets");
    EXPECT_EQ(1, o.code) << c.job;
    EXPECT_EQ("sheets: " + c.said, o.err);
    EXPECT_EQ("", o.out);
    EXPECT_FALSE(fs::exists(folder)) << c.job;
  }
}

// A file the list names that has grown to a size no run writes (it may be
// a person's of any size) is never read: neither by a run that writes that
// name (it fails, naming the file) nor by one that leaves it be. inotify
// sees every opening and read of it.
TEST_F(Tolvprint, AListedFileOfAnotherSizeIsNeverRead) {
  const fs::path out = Out(), grown = out / "job.prn";
  ASSERT_EQ(0, RunFolder(8).code);
  fs::resize_file(grown, 1u << 30);  // sparse: costs the disk nothing
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, grown.c_str(), IN_OPEN | IN_ACCESS), 0);
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {{{"--out", Out()}, 1}, {{"--show-sheet", "device", "--out", Out()}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // A print's folder work, and the sheet tool's whole run.
    const Outcome o = c.args[0] == "--out" ? RunFolder(8) : Run(c.args);
    EXPECT_EQ(c.code, o.code) << o.err;
    if (c.code) {
      EXPECT_NE(std::string::npos, o.err.find(grown.string() + ": the file there was changed")) << o.err;
    }
    char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the run opened or read " << grown;
  }
  close(watch);
  EXPECT_EQ(1u << 30, fs::file_size(grown));
}

// Ctrl-C into ./run.sh demo, as a terminal sends it (SIGINT to the process
// group), and SIGTERM to run.sh alone, as timeout sends it, at each of its
// steps: the count of processors it reads, the package check, the build's
// configuration, the build and tolvprint; and SIGTERM to a run.sh started
// with SIGINT ignored (as a script's plain `&` starts it), whose steps keep
// it ignored and are sent SIGTERM. The step is stopped at once (a step left
// to run to its end says so), and whatever it does with the
// signal (it dies of it, or exits 0 as a build that had just finished does,
// or exits 1 or 130), run.sh says it was interrupted, exits with 128 + the
// signal and runs no later step. Each step is a stand-in in a copy of the
// checkout's run.sh's tree that says on a FIFO when it runs, then waits for
// the signal; what is left of the command is ended after it.
TEST_F(Tolvprint, CtrlCOrSigtermStopsRunShAndItsStepAtEveryStep) {
  const fs::path tree = dir / "tree", bin = dir / "bin", ready = dir / "ready", ran = dir / "ran";
  const fs::path tolvprint = tree / "build-rel" / "tools" / "tolvprint" / "tolvprint";
  fs::create_directories(tolvprint.parent_path());
  fs::create_directories(bin);
  fs::copy_file(tolv_build::SourcePath(TOLV_RUN_SH), tree / "run.sh");
  ASSERT_EQ(0, mkfifo(ready.c_str(), 0600));
  // A stand-in: notes its call; at its step says it is ready, then waits
  // for the signal and ends as ENDING says. The processors' count is printed
  // whole before (what run.sh reads of it is there); the call HOLD names
  // waits for a signal too (at most 30 s, where run.sh lost it), and so
  // does the step, for at most WAIT seconds.
  const std::string stub =
      "#!/bin/bash\n"
      "exec 2>/dev/null\n"
      "name=${0##*/}\n"
      "echo \"$name $*\" >>\"$RAN\"\n"
      "case \"$name $*\" in\n"
      "  \"$STOP_AT\"*) ;;\n"
      "  \"${HOLD:-/}\"*) trap 'kill $sleeper; exit 0' INT; sleep 30 & sleeper=$!; wait $sleeper; exit 0 ;;\n"
      "  *) [ \"$name\" != dpkg-query ] || echo 'install ok installed'; [ \"$name\" != nproc ] || echo 2; exit 0 ;;\n"
      "esac\n"
      "[ \"$name\" != nproc ] || { echo 2; exec >&-; }\n"
      "if [ \"$ENDING\" = dies ]; then echo ready >\"$READY\"; exec sleep $WAIT; fi\n"
      "trap 'kill $sleeper; exit $ENDING' INT\n"
      "sleep $WAIT &\n"
      "sleeper=$!\n"
      "echo ready >\"$READY\"\n"
      "wait $sleeper\n"
      "echo \"$name ran to its end\" >>\"$RAN\"\n"
      "exit 99\n";
  for (const fs::path& p : {bin / "nproc", bin / "dpkg-query", bin / "cmake", tolvprint}) {
    std::ofstream(p) << stub;
    fs::permissions(p, fs::perms::owner_all);
  }
  const struct {
    const char* step;    // the stand-in's call it stops at
    const char* ending;  // how it ends on Ctrl-C
    const char* hold;    // the stand-in's call that holds run.sh after it, if it goes on
    bool ignoring;       // run also with SIGINT ignored
  } cases[] = {{"nproc", "0", "dpkg-query -W -f=${Status} cmake", false},
               {"dpkg-query", "dies", "", false},
               {"cmake -S", "0", "", false},
               {"cmake --build", "0", "", true},
               {"cmake --build", "1", "", false},
               {"tolvprint", "130", "", false},
               {"tolvprint", "0", "", true}};
  // Ctrl-C reaches every process of the terminal's job; SIGTERM, as
  // timeout and service managers send it, reaches run.sh alone.
  enum Sent { kCtrlC, kSigterm, kSigtermIgnoringSigint };
  for (const Sent sent : {kCtrlC, kSigterm, kSigtermIgnoringSigint})
  for (const auto& c : cases) {
    if (sent == kSigtermIgnoringSigint && !c.ignoring) continue;
    const int signal = sent == kCtrlC ? SIGINT : SIGTERM;
    SCOPED_TRACE(std::string(c.step) + " " + c.ending +
                 (sent == kCtrlC ? " Ctrl-C" : sent == kSigterm ? " SIGTERM" : " SIGTERM, SIGINT ignored"));
    fs::remove(ran);
    // A step that keeps SIGINT ignored would run to its end: the test's
    // stand-in ends sooner.
    std::vector<std::string> env = {"PATH=" + bin.string() + ":/usr/bin:/bin", "READY=" + ready.string(),
                                    "RAN=" + ran.string(), std::string("STOP_AT=") + c.step,
                                    std::string("ENDING=") + c.ending, std::string("HOLD=") + c.hold,
                                    sent == kSigtermIgnoringSigint ? "WAIT=30" : "WAIT=600"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string bash = "/bin/bash", script = (tree / "run.sh").string(), demo = "demo";
    std::string dashC = "-c", ignoring = "trap '' INT; exec /bin/bash \"$0\" demo";
    char* argv[] = {bash.data(), script.data(), demo.data(), nullptr};
    char* argvIgnoring[] = {bash.data(), dashC.data(), ignoring.data(), script.data(), nullptr};
    // A session of its own, as a terminal's job, with the signals' default
    // actions.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = (dir / "run.stderr").string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(0, posix_spawn(&pid, bash.c_str(), &actions, &attr, sent == kSigtermIgnoringSigint ? argvIgnoring : argv,
                             envp.data()));
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The stand-in says it runs, or run.sh ends before it does.
    const int readyFd = open(ready.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(readyFd, 0);
    ASSERT_GE(ended, 0);
    pollfd fds[2] = {{readyFd, POLLIN, 0}, {ended, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    const bool running = (fds[0].revents & POLLIN) != 0;
    close(readyFd);
    close(ended);
    EXPECT_TRUE(running) << "run.sh ended before the step: " << ReadAll(err);
    if (running) kill(signal == SIGINT ? -pid : pid, signal);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    kill(-pid, SIGKILL);  // a stand-in run.sh no longer waits for
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(128 + signal, WEXITSTATUS(status));
    // A step that SIGINT ended leaves its shell silent; SIGTERM has the
    // shell say "Terminated".
    if (sent != kSigtermIgnoringSigint) {
      EXPECT_EQ(std::string::npos, ReadAll(err).find("Terminated")) << ReadAll(err);
    }
    EXPECT_TRUE(ReadAll(err).ends_with(signal == SIGINT ? "run.sh: interrupted (Ctrl-C): nothing more is run\n"
                                                         : "run.sh: interrupted by SIGTERM: nothing more is run\n"))
        << ReadAll(err);
    // No step after the one stopped ran (or after the one held at).
    const std::string calls = ReadAll(ran);
    const size_t last = calls.rfind('\n', calls.size() - 2);
    const std::string step = c.hold[0] && calls.find(c.hold) != std::string::npos ? c.hold : c.step;
    EXPECT_EQ(0, calls.compare(last == std::string::npos ? 0 : last + 1, step.size(), step)) << calls;
    EXPECT_EQ(std::string::npos, calls.find("ran to its end")) << calls;
  }
}

// A folder that is a mount point (an empty file system mounted there, as a
// USB stick is) keeps its lock and working folder inside it: every kind of
// run writes there, nothing is made beside it and nothing of the run's is
// left in it; a mount point holding a person's files is refused before
// anything is made in it. Run in a mount namespace of its own (as root, or
// as a user who may make one); skipped where none can be made.
TEST_F(Tolvprint, AMountPointIsWrittenLikeAnyFolder) {
  const std::string unshare = geteuid() == 0 ? "unshare -m" : "unshare -rm";
  if (std::system((unshare + " true >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no mount namespace can be made here";
  const fs::path mp = dir / "stick", theirs = dir / "theirs", res = dir / "res";
  for (const fs::path& p : {mp, theirs, res}) fs::create_directories(p);
  std::ofstream(dir / "runs.sh") << "stick=$1 theirs=$2\n"
                                    "mount -t tmpfs -o size=256m tmpfs \"$stick\" && mount -t tmpfs tmpfs \"$theirs\" || exit 3\n"
                                    "echo mine >\"$theirs/notes.txt\"\n"
                                    "run() {\n"
                                    "  tag=$1; shift\n"
                                    "  \"$TOLVPRINT\" \"$@\" >\"$RES/$tag.out\" 2>\"$RES/$tag.err\"\n"
                                    "  echo $? >\"$RES/$tag.code\"\n"
                                    "  ls -A \"$stick\" \"$theirs\" >\"$RES/$tag.inside\"\n"
                                    "}\n"
                                    "run print --out \"$stick\"\n"
                                    "run sheet --show-sheet device --out \"$stick/\"\n"
                                    "run again --out \"$stick\" --nup 2\n"
                                    "run theirs --out \"$theirs\"\n";
  const std::string command = "cd '" + dir.string() + "' && TOLVPRINT='" + tolv_build::BuildPath(TOLVPRINT) + "' RES='" +
                              res.string() + "' " + unshare + " bash runs.sh '" + mp.string() + "' '" +
                              theirs.string() + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
  for (const char* tag : {"print", "sheet", "again"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ("0\n", ReadAll(res / (std::string(tag) + ".code"))) << ReadAll(res / (std::string(tag) + ".err"));
    const std::string inside = ReadAll(res / (std::string(tag) + ".inside"));
    EXPECT_NE(std::string::npos, inside.find("\n.tolvprint-files\n")) << inside;
    EXPECT_EQ(std::string::npos, inside.find(".tolvprint-new")) << inside;
    EXPECT_EQ(std::string::npos, inside.find(".tolvprint.lock")) << inside;
  }
  EXPECT_NE(std::string::npos, ReadAll(res / "again.inside").find("\nside-004.svg\n"));
  EXPECT_EQ(std::string::npos, ReadAll(res / "again.inside").find("\nside-005.svg\n"));
  EXPECT_EQ("2\n", ReadAll(res / "theirs.code"));
  EXPECT_EQ(0u, ReadAll(res / "theirs.err").find("tolvprint: --out " + theirs.string() + " holds files no run wrote (notes.txt)"))
      << ReadAll(res / "theirs.err");
  EXPECT_NE(std::string::npos, ReadAll(res / "theirs.inside").find(theirs.string() + ":\nnotes.txt\n"));
  // Nothing beside the folders.
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    EXPECT_EQ(std::string::npos, e.path().filename().string().find(".stick.")) << e.path();
}

}  // namespace

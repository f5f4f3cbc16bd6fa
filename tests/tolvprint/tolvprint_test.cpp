// The demo command as a user runs it: its options and their errors, what it
// writes, what it leaves alone and what it shows on the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tolvprint/sample_pages.h"
#include "tools/sheets/sheet_picture.h"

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

struct Tolvprint : testing::Test {
  fs::path dir;
  void SetUp() override {
    char templ[] = "/tmp/tolvprint-test-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs tolvprint with these arguments (no shell in between).
  Outcome Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string program = TOLVPRINT;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome o;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(0, spawned);
    if (spawned != 0) return o;
    int status = 0;
    waitpid(pid, &status, 0);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = ReadAll(out);
    o.err = ReadAll(err);
    return o;
  }
  std::string Out() const { return (dir / "out").string(); }
};

TEST_F(Tolvprint, BadOptionsAndValuesAreNamedWithExitCode2) {
  struct Case {
    std::vector<std::string> args;
    const char* named;  // what the message must name
  } cases[] = {
      {{"--copies", "1e3"}, "\"1e3\""},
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
      {{"--colour", "red"}, "unknown option \"--colour\""},
      {{"extra"}, "unknown option \"extra\""},
      {{"--copies"}, "--copies needs a value"},
      {{"--document"}, "--document needs a value"},
      {{"--duplex", "--copies", "2"}, "--duplex needs a value"},
      {{"--document", "Caf\xC3"}, "--document"},  // cut UTF-8
      {{"--fax", "555;rm"}, "\"555;rm\""},
      {{"--fax", std::string(41, '5')}, "--fax"},
      {{"--fax", "5551", "--fax"}, "--fax needs a value"},
      {{}, "--out is missing"},
  };
  for (const Case& c : cases) {
    // Every case but the last has a usable folder, so the option alone is at fault.
    std::vector<std::string> args = c.args;
    if (!args.empty()) args.insert(args.begin(), {"--out", Out()});
    const Outcome o = Run(args);
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    EXPECT_EQ(2, o.code) << what;
    EXPECT_NE(std::string::npos, o.err.find(c.named)) << what << "\n" << o.err;
    EXPECT_NE(std::string::npos, o.err.find("usage:")) << what;
    EXPECT_FALSE(fs::exists(Out())) << what << ": nothing is written after a bad option";
  }
}

TEST_F(Tolvprint, HelpExits0) {
  const Outcome o = Run({"--help"});
  EXPECT_EQ(0, o.code);
  EXPECT_NE(std::string::npos, o.out.find("usage: tolvprint --out FOLDER"));
  EXPECT_EQ("", o.err);
}

TEST_F(Tolvprint, WritesItsFilesAndNamesWhatItWrote) {
  const Outcome o = Run({"--out", Out(), "--copies", "007", "--collate", "--document", "Caf\xC3\xA9"});
  ASSERT_EQ(0, o.code) << o.err;
  // The name arrives as UTF-8, shown as given, never re-encoded byte by byte.
  EXPECT_NE(std::string::npos, o.out.find("document \"Caf\xC3\xA9\" (7 copies, collated, one-sided)")) << o.out;
  EXPECT_EQ(std::string::npos, o.out.find("Caf\xC3\x83\xC2\xA9"));
  const std::string header = ReadAll(fs::path(Out()) / "job-header.pjl");
  EXPECT_NE(std::string::npos, header.find("@PJL SET QTY=7\n"));
  EXPECT_EQ(std::string::npos, header.find("Caf\xC3\x83"));
  EXPECT_EQ(o.out.substr(o.out.find("tolvprint stage 1")), ReadAll(fs::path(Out()) / "summary.txt"));
  EXPECT_TRUE(fs::exists(fs::path(Out()) / "settings.txt"));
  // What the printer received, one picture per sheet side and the page that shows them.
  const std::string prn = ReadAll(fs::path(Out()) / "job.prn");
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
  // A second run replaces the simulated Windows it made itself.
  EXPECT_EQ(0, Run({"--out", Out()}).code);
}

// The options go through the printer's settings and rules: a conflict the
// property sheet would show is shown in its words; a refused option ends the
// run with exit code 2 and nothing printed.
TEST_F(Tolvprint, OptionsMeetThePrintersRulesAsOnItsSettingsPages) {
  Outcome o = Run({"--out", Out(), "--booklet"});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_NE(std::string::npos, o.out.find("--booklet (answered OK):\nLayout cannot be set to Booklet with the following "
                                          "settings:"))
      << o.out;
  EXPECT_NE(std::string::npos, o.out.find("Do you want to continue?"));

  // The demo printer has its duplex unit: duplex and two pages a sheet are
  // taken, each alone.
  o = Run({"--out", Out(), "--duplex", "long"});
  ASSERT_EQ(0, o.code) << o.err;
  const std::string header = ReadAll(fs::path(Out()) / "job-header.pjl");
  EXPECT_NE(std::string::npos, header.find("@PJL SET DUPLEX=ON\n")) << header;
  EXPECT_NE(std::string::npos, header.find("@PJL SET BINDING=LONGEDGE\n")) << header;
  EXPECT_EQ(0, Run({"--out", Out(), "--nup", "2"}).code);

  // Two pages a sheet with short-edge duplex is not offered.
  o = Run({"--out", Out(), "--duplex", "short", "--nup", "2"});
  EXPECT_EQ(2, o.code);
  EXPECT_NE(std::string::npos, o.err.find("--nup 2 is refused by the printer's settings")) << o.err;
  EXPECT_EQ(std::string::npos, o.out.find("tolvprint stage 3"));
}

// The printer receives the pages of a direct job in order, one a side, each
// where the application drew it.
TEST_F(Tolvprint, TheSidesShowThePagesInOrder) {
  const Outcome o = Run({"--out", Out()});
  ASSERT_EQ(0, o.code) << o.err;
  sheets::Job job;
  std::string error;
  ASSERT_TRUE(sheets::ReadJob(ReadAll(fs::path(Out()) / "job.prn"), {}, &job, &error)) << error;
  ASSERT_EQ(8u, job.sides.size());
  for (size_t i = 0; i < job.sides.size(); ++i)
    EXPECT_EQ(static_cast<int>(i) + 1, sample_pages::PageOnSide(job.sides[i])) << i;
}

// Four pages to a sheet print the eight pages on fewer sheets than one.
TEST_F(Tolvprint, FourPagesPerSheetTakeFewerSheets) {
  auto sheets = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", Out()});
    const Outcome o = Run(args);
    EXPECT_EQ(0, o.code) << o.err;
    const size_t at = o.out.find(", sheets ");
    return at == std::string::npos ? -1 : std::atoi(o.out.c_str() + at + 9);
  };
  const int one = sheets({}), four = sheets({"--nup", "4"});
  EXPECT_EQ(8, one);
  EXPECT_GT(four, 0);
  EXPECT_LT(four, one);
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
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--out", Out()});
    const Outcome o = Run(args);
    EXPECT_EQ(0, o.code) << c.args[0] << o.err;
    EXPECT_NE(std::string::npos, o.out.find(c.summary)) << c.args[0] << "\n" << o.out.substr(o.out.find("Pages "));
  }
  // The booklet's sheets are shown front and back in the index.
  const std::string index = ReadAll(fs::path(Out()) / "index.html");
  EXPECT_NE(std::string::npos, index.find("8 sheet sides on 8 sheets")) << "the last run: the copies";
  EXPECT_EQ(0, Run({"--out", Out(), "--booklet"}).code);
  const std::string booklet = ReadAll(fs::path(Out()) / "index.html");
  EXPECT_NE(std::string::npos, booklet.find("sheet 2 back (side 4)")) << booklet;
}

// A fax: the printer gets the job with its PJL fax line naming the
// destination, and the cover sheet before the document's pages.
TEST_F(Tolvprint, AFaxReachesThePrinterWithItsFaxLineAndCover) {
  const Outcome o = Run({"--out", Out(), "--fax", "+1 (555) 2"});
  ASSERT_EQ(0, o.code) << o.err;
  EXPECT_NE(std::string::npos, o.out.find("Faxed to 1 destination: 1 jobs")) << o.out;
  EXPECT_NE(std::string::npos, o.out.find("Pages 8, sheets 9 (9 sides)")) << o.out;
  const std::string prn = ReadAll(fs::path(Out()) / "job.prn");
  EXPECT_NE(std::string::npos, prn.find("@FANU=+1 (555) 2{")) << prn.substr(0, 800);
  EXPECT_NE(std::string::npos, prn.find("Recipient 1"));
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

TEST_F(Tolvprint, ControlCharactersAreNeverEchoedRaw) {
  const std::string bell = "A\x07" "B\x1B[31mC\x7F" "D\xC2\x85";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--out", Out(), "--document", bell},
                                               std::vector<std::string>{"--out", Out(), "--duplex", bell},
                                               std::vector<std::string>{"--out", Out(), bell}}) {
    const Outcome o = Run(args);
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

TEST_F(Tolvprint, OutputThatCannotBeWrittenFailsWithExitCode1) {
  // A folder below a plain file cannot be made.
  std::ofstream(dir / "plain") << "x";
  Outcome o = Run({"--out", (dir / "plain" / "sub").string()});
  EXPECT_EQ(1, o.code);
  EXPECT_NE(std::string::npos, o.err.find("cannot create")) << o.err;

  // A result file that cannot be written (a folder stands in its place): the
  // run fails naming it, and the summary never claims it.
  for (const char* blocked : {"settings.txt", "job-header.pjl", "summary.txt"}) {
    const fs::path out = dir / (std::string("blocked-") + blocked);
    fs::create_directories(out / blocked);
    o = Run({"--out", out.string()});
    EXPECT_EQ(1, o.code) << blocked;
    EXPECT_NE(std::string::npos, o.err.find("cannot write " + (out / blocked).string())) << blocked << o.err;
    EXPECT_EQ(std::string::npos, o.out.find("tolvprint stage 2")) << blocked;
  }
}

TEST_F(Tolvprint, RemovesOnlyASimulatedWindowsItMadeItself) {
  const fs::path theirs = fs::path(Out()) / "windows";
  fs::create_directories(theirs / "keep");
  std::ofstream(theirs / "keep" / "letter.txt") << "mine";
  const Outcome o = Run({"--out", Out()});
  EXPECT_EQ(1, o.code);
  EXPECT_NE(std::string::npos, o.err.find("was not made by tolvprint")) << o.err;
  EXPECT_EQ("mine", ReadAll(theirs / "keep" / "letter.txt"));

  // An empty folder of that name is taken, and later replaced.
  fs::remove_all(theirs);
  fs::create_directories(theirs);
  EXPECT_EQ(0, Run({"--out", Out()}).code);
  EXPECT_EQ(0, Run({"--out", Out()}).code);
}

}  // namespace

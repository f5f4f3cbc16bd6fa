// The resource compiler (tools/rc) refuses what it cannot compile faithfully,
// naming the file and line, and writes no output then.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <winsys/sim.h>

namespace {

struct Result {
  int status;
  std::string output;
};

Result Compile(const std::string& script, const std::string& header = "") {
  std::string dir = winsys::sim::Root() + "/rc";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/script.rc", std::ios::binary) << script;
  if (!header.empty()) std::ofstream(dir + "/ids.h", std::ios::binary) << header;
  std::string out = dir + "/out.cpp";
  std::remove(out.c_str());
  std::string cmd = std::string(TOLVRC_HOST) + " -o " + out + " " + dir + "/script.rc 2>&1";
  Result r{-1, {}};
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  if (r.status != 0) {
    EXPECT_FALSE(std::filesystem::exists(out)) << "output left behind";
  }
  return r;
}

TEST(ResourceCompiler, RefusesWhatItCannotCompile) {
  struct Case {
    const char* script;
    const char* message;  // part of the error
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", "script.rc:3: unterminated string"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", "script.rc:4: string 1 defined twice"},
      {"STRINGTABLE\nBEGIN\n  IDS_NONE \"a\"\nEND\n", "unknown name IDS_NONE"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND\n", "string id out of range"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "STRINGTABLE without END"},
      {"STRINGTABLE\nBEGIN\n  1 \"\\q\"\nEND\n", "unknown escape"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", "script.rc:1: unsupported statement"},
      {"#include \"missing.h\"\n", "cannot find include file missing.h"},
      {"#pragma code_page(1252)\n", "only UTF-8"},
      {"#if 1\nSTRINGTABLE { 1 \"a\" }\n", "missing #endif"},
      {"/* open comment\n", "unterminated comment"},
      {"STRINGTABLE { 1 \"\xC3\" }\n", "not valid UTF-8"},
      {"#define A B\n#define B A\nSTRINGTABLE { A \"x\" }\n", "refers to itself"},
      {"STRINGTABLE { 1 / 0 \"x\" }\n", "division by zero"},
  };
  for (const auto& c : cases) {
    Result r = Compile(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << "\n" << r.output;
  }
}

TEST(ResourceCompiler, IdsFromIncludedHeaders) {
  Result r = Compile("#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n  IDS_TWO \"two\"\nEND\n",
                     "#ifndef IDS_H\n#define IDS_H\n#define IDS_ONE 0x10\n#define IDS_TWO (IDS_ONE + 1)\n#endif\n");
  EXPECT_EQ(r.status, 0) << r.output;
  std::ifstream in(winsys::sim::Root() + "/rc/out.cpp");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // String 17 is the second entry of block 2.
  EXPECT_NE(text.find("MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(2), 1033"), std::string::npos) << text;
}

}  // namespace

// The resource compiler (tools/rc) refuses what it cannot compile faithfully,
// naming the file and line, and writes no output then.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <winsys/sim.h>
#include "tools/buildtree/build_tree.h"

namespace {

struct Result {
  int status;
  std::string output;
};

std::string RunCommand(const std::string& cmd, int* status) {
  std::string output;
  *status = -1;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) output += buf;
    int st = pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return output;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Result Compile(const std::string& script, const std::string& header = "") {
  std::string dir = winsys::sim::Root() + "/rc";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/script.rc", std::ios::binary) << script;
  if (!header.empty()) std::ofstream(dir + "/ids.h", std::ios::binary) << header;
  std::string out = dir + "/out.cpp";
  std::remove(out.c_str());
  std::string cmd = std::string(tolv_build::BuildPath(TOLVRC_HOST)) + " -o " + out + " " + dir + "/script.rc 2>&1";
  Result r{-1, {}};
  r.output = RunCommand(cmd, &r.status);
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
      {"1 DIALOGEX 0, 0, 10, 10\nMENU 5\nBEGIN\nEND\n", "script.rc:2: MENU in a dialog is not supported"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  CONTROL \"\", 1, 5, 0, 1, 2, 3, 4\nEND\n", "class name as a string"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"\", 1, 1, 2, 3\nEND\n", "',' expected before height"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  RADIOBUTTON \"\", 1, 1, 2, 3, 4\nEND\n", "unsupported control statement"},
      {"1 DIALOGEX 0, 0, 10, 40000\nBEGIN\nEND\n", "height out of range"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"\", 1, 1, 2, 3, 4\n", "DIALOGEX without END"},
      {"1 DIALOGEX 0, 0, 1, 1\n{\n}\n1 DIALOGEX 0, 0, 1, 1\n{\n}\n", "script.rc:4: dialog 1 defined twice"},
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

// The dialogs the package's resource scripts hold compile to the bytes
// windres writes for them, so one script serves both builds: every control
// statement, the styles each adds with and without an explicit style, NOT,
// class names, help ids, fonts and languages.
TEST(ResourceCompiler, DialogsMatchWindres) {
  if (std::string(WINDRES_HOST).empty()) GTEST_SKIP() << "windres is not installed";
  const char* script = R"(#include <windows.h>
#include <commctrl.h>
#define IDD_PAGE 300
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
IDD_PAGE DIALOGEX 4, 20, 260, 150, 4711
CAPTION "Page \"one\""
STYLE DS_SETFONT | DS_CONTROL | WS_CHILD | NOT WS_VISIBLE
EXSTYLE WS_EX_CONTROLPARENT
FONT 8, "MS Shell Dlg", 400, 0, 1
BEGIN
  LTEXT "&Copies:", -1, 1, 2, 30, 8
  LTEXT "Plain", 11, 1, 2, 30, 8, SS_NOPREFIX
  RTEXT "Right", 12, 1, 2, 30, 8, NOT WS_GROUP
  CTEXT 300, 13, 1, 2, 30, 8, SS_NOTIFY, WS_EX_RIGHT, 77
  PUSHBUTTON "Push", 14, 1, 2, 30, 14
  PUSHBUTTON "No tab", 15, 1, 2, 30, 14, NOT WS_TABSTOP
  DEFPUSHBUTTON "OK", IDOK, 1, 2, 30, 14, WS_DISABLED
  CHECKBOX "Check", 16, 1, 2, 30, 8, BS_LEFTTEXT
  AUTOCHECKBOX "Auto", 17, 1, 2, 30, 8
  AUTORADIOBUTTON "One", 18, 1, 2, 30, 8, WS_GROUP
  AUTORADIOBUTTON "Two", 19, 1, 2, 30, 8
  GROUPBOX "Group", 20, 1, 2, 30, 8
  EDITTEXT 21, 1, 2, 30, 12, ES_AUTOHSCROLL | ES_NUMBER
  EDITTEXT 22, 1, 2, 30, 12, NOT WS_BORDER, WS_EX_STATICEDGE
  COMBOBOX 23, 1, 2, 30, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  COMBOBOX 24, 1, 2, 30, 80
  LISTBOX 25, 1, 2, 30, 80, LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
  SCROLLBAR 26, 1, 2, 30, 8, SBS_VERT
  ICON 200, 27, 1, 2
  ICON "", 28, 1, 2, 20, 20, SS_CENTERIMAGE
  CONTROL "", 29, UPDOWN_CLASS, UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 1, 2, 10, 12
  CONTROL "", 30, "msctls_trackbar32", TBS_AUTOTICKS | WS_TABSTOP, 1, 2, 100, 15
  CONTROL "Tree", 31, "SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | NOT WS_VISIBLE | WS_VISIBLE, 1, 2, 3, 4, WS_EX_CLIENTEDGE
  CONTROL "", 32, "SysTabControl32", 0, 0, 0, 260, 150, 0, 9
  CONTROL "a\tb""c", 33, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4
END

301 DIALOGEX 0, 0, 50, 50
LANGUAGE LANG_GERMAN, SUBLANG_GERMAN
BEGIN
END

302 DIALOGEX 0, 0, 50, 50
FONT 9, "Tahoma"
CAPTION "x"
{
  LTEXT "only", 1, 0, 0, 10, 10
}

STRINGTABLE
BEGIN
  1 "one"
  300 "three hundred"
END
)";
  std::string dir = winsys::sim::Root() + "/rc";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/dialogs.rc", std::ios::binary) << script;
  int status;
  std::string out = RunCommand(std::string(tolv_build::BuildPath(TOLVRC_HOST)) + " --res " + dir + "/ours.res " + dir + "/dialogs.rc 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  out = RunCommand(std::string(WINDRES_HOST) + " -O res " + dir + "/dialogs.rc " + dir + "/theirs.res 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  std::string ours = ReadAll(dir + "/ours.res"), theirs = ReadAll(dir + "/theirs.res");
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i], theirs[i]) << "first difference at byte " << i;
  }
}

// An icon file of `images` images (16 by 16 and up, 16 colours) as a painter writes one.
std::string IconFile(int images, uint32_t offsetShift = 0) {
  std::string out;
  auto u16 = [&](uint32_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8 & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  std::vector<std::string> data;
  for (int i = 0; i < images; ++i) {
    const uint32_t side = 16u << i;
    std::string image(40 + 64 + side * side / 2 + side * 4, static_cast<char>(i + 1));
    data.push_back(image);
  }
  u16(0), u16(1), u16(static_cast<uint32_t>(images));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images) + offsetShift;
  for (int i = 0; i < images; ++i) {
    const uint32_t side = 16u << i;
    out += static_cast<char>(side), out += static_cast<char>(side), out += static_cast<char>(16), out += '\0';
    u16(1), u16(4), u32(static_cast<uint32_t>(data[i].size())), u32(offset);
    offset += static_cast<uint32_t>(data[i].size());
  }
  for (const std::string& d : data) out += d;
  return out;
}

// Icons: one RT_ICON per image, numbered from 1 through the script, and the
// directory that names them, as windres lays them out; a bad file is refused.
TEST(ResourceCompiler, IconsMatchWindres) {
  std::string dir = winsys::sim::Root() + "/rc";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/two.ico", std::ios::binary) << IconFile(2);
  std::ofstream(dir + "/bad.ico", std::ios::binary) << IconFile(1, 1);
  Result r = Compile("7 ICON \"bad.ico\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("bad.ico: image 0 lies outside the file"), std::string::npos) << r.output;
  r = Compile("7 ICON \"none.ico\"\n");
  EXPECT_NE(r.output.find("cannot find icon file none.ico"), std::string::npos) << r.output;

  if (std::string(WINDRES_HOST).empty()) GTEST_SKIP() << "windres is not installed";
  std::ofstream(dir + "/icons.rc", std::ios::binary)
      << "LANGUAGE 9, 1\n5 ICON \"two.ico\"\nLANGUAGE 7, 1\n9 ICON \"two.ico\"\n";
  int status;
  std::string out = RunCommand(std::string(tolv_build::BuildPath(TOLVRC_HOST)) + " --res " + dir + "/ours.res " + dir + "/icons.rc 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  out = RunCommand("cd " + dir + " && " + std::string(WINDRES_HOST) + " -O res icons.rc theirs.res 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string ours = ReadAll(dir + "/ours.res"), theirs = ReadAll(dir + "/theirs.res");
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i], theirs[i]) << "first difference at byte " << i;
  }
}

}  // namespace

// A person's steps at a sheet as tolvprint --steps reads them: every step
// of the language, a bad line refused by its number and quoted on one line,
// and only a file of a steps file's size read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tools/tolvprint/sheet_steps.h"
#include "tools/tolvprint/terminal_text.h"

namespace {

namespace fs = std::filesystem;
using tolv_show_sheet::ParseSteps;
using tolv_show_sheet::SheetStep;
using Kind = SheetStep::Kind;

TEST(SheetSteps, EveryStepIsReadWithItsLine) {
  const std::string file =
      "# a comment\n"
      "install stapler\n"
      "code page 932\n"
      "tab 1\r\n"
      "\n"
      "  click 1352\n"
      "select 1351 2\n"
      "type 1343 Anna Maria\n"
      "type 1343\n"
      "type 3531 \xc3\xa9t\xc3\xa9\n"
      "key 0x09\n"
      "key 13\n"
      "ok\n"
      "cancel\n"
      "answer 6\n"
      "snap layout_2-a\n"
      "check\n"
      "check unchanged\n"
      "answer default\n"
      "alt o\n"
      "alt 0x28\n"
      "alt 38\n"
      "focus 1698\n"
      "focus 1698 2 5\n";
  std::vector<SheetStep> steps;
  std::string error;
  ASSERT_TRUE(ParseSteps(file, &steps, &error)) << error;
  const struct {
    Kind kind;
    int line, id, index;
    std::u16string text;
    std::string name;
  } expected[] = {
      {Kind::kInstallStapler, 2, 0, 0, u"", ""}, {Kind::kCodePage, 3, 932, 0, u"", ""},
      {Kind::kTab, 4, 1, 0, u"", ""},
      {Kind::kClick, 6, 1352, 0, u"", ""},       {Kind::kSelect, 7, 1351, 2, u"", ""},
      {Kind::kType, 8, 1343, 0, u"Anna Maria", ""}, {Kind::kType, 9, 1343, 0, u"", ""},
      {Kind::kType, 10, 3531, 0, u"\u00e9t\u00e9", ""}, {Kind::kKey, 11, 9, 0, u"", ""},
      {Kind::kKey, 12, 13, 0, u"", ""},          {Kind::kOk, 13, 0, 0, u"", ""},
      {Kind::kCancel, 14, 0, 0, u"", ""},        {Kind::kAnswer, 15, 6, 0, u"", ""},
      {Kind::kSnap, 16, 0, 0, u"", "layout_2-a"}, {Kind::kCheck, 17, 0, 0, u"", ""},
      {Kind::kCheck, 18, 1, 0, u"", ""},         {Kind::kAnswer, 19, 0, 0, u"", ""},
      // Alt with a letter (its capital) or digit, or with a key by its code.
      {Kind::kKey, 20, 'O', 1, u"", ""},         {Kind::kKey, 21, 0x28, 1, u"", ""},
      {Kind::kKey, 22, 38, 1, u"", ""},
      {Kind::kFocus, 23, 1698, -1, u"", ""},     {Kind::kFocus, 24, 1698, 2, u"", ""},
  };
  ASSERT_EQ(steps.size(), std::size(expected));
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].source);
    EXPECT_EQ(steps[i].kind, expected[i].kind);
    EXPECT_EQ(steps[i].line, expected[i].line);
    EXPECT_EQ(steps[i].id, expected[i].id);
    EXPECT_EQ(steps[i].index, expected[i].index);
    EXPECT_EQ(steps[i].text, expected[i].text);
    EXPECT_EQ(steps[i].name, expected[i].name);
  }
  EXPECT_EQ(steps[3].source, "click 1352");
  EXPECT_EQ(5, steps.back().to);
  // A byte-order mark before the first line is no part of it.
  ASSERT_TRUE(ParseSteps("\xEF\xBB\xBFtab 1\nanswer 10\nanswer 11\n", &steps, &error)) << error;
  ASSERT_EQ(3u, steps.size());
  EXPECT_EQ(Kind::kTab, steps[0].kind);
  EXPECT_EQ("tab 1", steps[0].source);
  EXPECT_EQ(11, steps[2].id);
}

TEST(SheetSteps, ABadLineIsRefusedByItsNumber) {
  const std::string nul(1, '\0');
  const struct {
    std::string file;
    const char* error;
  } cases[] = {
      {"tab 1\njump 3\n", "line 2 (jump 3): no step is called \"jump\""},
      {"click\n", "line 1 (click): the step is written \"click ID\""},
      {"click 12 13\n", "line 1 (click 12 13): the step is written \"click ID\""},
      {"click 0\n", "line 1 (click 0): a control's id is a number from 1 to 65535"},
      {"click 65536\n", "a control's id is a number from 1 to 65535"},
      {"click -4\n", "a control's id"},
      {"click 12a\n", "a control's id"},
      {"select 1351\n", "the step is written \"select ID N\""},
      {"select 1351 -1\n", "an entry is numbered from 0"},
      {"tab 20\n", "a tab is numbered from 0 to 19"},
      {"key 0\n", "a virtual-key code is a number from 1 to 254"},
      {"key 0x100\n", "a virtual-key code"},
      {"alt\n", "the step is written \"alt LETTER\""},
      {"alt +\n", "an accelerator is one letter or digit"},
      {"alt 0x100\n", "Alt goes with one letter or digit, or a virtual-key code from 1 to 254"},
      {"alt ab\n", "Alt goes with one letter or digit, or a virtual-key code"},
      {"focus\n", "the step is written \"focus ID FROM TO\""},
      {"focus 1698 2\n", "the step is written \"focus ID FROM TO\""},
      {"focus 1698 2 -1\n", "a selection runs between places of the field's text"},
      {"ok now\n", "the step is written \"ok\""},
      {"check now\n", "the step is written \"check\" or \"check unchanged\""},
      {"answer 0\n", "a message box is answered with a button's number"},
      {"answer 8\n", "a message box is answered with a button's number"},  // no box has a Close button
      {"answer 9\n", "a message box is answered with a button's number"},  // Help answers nothing
      {"answer 12\n", "a message box is answered with a button's number"},
      {"click 12" + nul + "3\n", "line 1 (click 12\\x003): a control's id"},
      // A bad line is quoted on one line: its control characters escaped,
      // cut after 80 characters with its length.
      {"tab 1\njump" + nul + " 3\x1b[2J\n", "line 2 (jump\\x00 3\\x1B[2J): no step is called \"jump\\x00\""},
      // Nor anything else that does not show as itself: a byte-order mark
      // past the first, a lone C1 byte (CSI to an 8-bit terminal), bytes
      // that are no UTF-8, a right-to-left override.
      {"\xEF\xBB\xBF\xEF\xBB\xBFtab 1\n", "line 1 (\\uFEFFtab 1): no step is called \"\\uFEFFtab\""},
      {"tab 1\n\xEF\xBB\xBFsnap x\n", "line 2 (\\uFEFFsnap x): no step is called \"\\uFEFFsnap\""},
      {"jump \x9B" "2J\n", "line 1 (jump \\x9B2J): no step"},
      {"click 1\xC3\n", "line 1 (click 1\\xC3): a control's id"},
      {"snap a\xE2\x80\xAE" "b\n", "line 1 (snap a\\u202Eb): a picture's name holds only letters, digits, - and _, not "
                                 "\"a\\u202Eb\""},
      {"type\n", "the step is written \"type ID TEXT\""},
      {"type 1343 \xff\xfe\n", "line 1 (type 1343 \\xFF\\xFE): the text is not UTF-8"},
      {"snap a/b\n", "holds only letters, digits, - and _"},
      {"snap tab-01\n", "kept for the run's own pictures"},
      {"snap about\n", "kept for the run's own pictures"},
      {"snap one\nsnap one\n", "line 2 (snap one): the picture one.svg is taken by an earlier snap"},
      {"tab 1\ninstall stapler\n", "line 2 (install stapler): the printer's stapler unit is installed before"},
      {"install finisher\n", "the step is written \"install stapler\""},
      {"code page 437\n", "line 1 (code page 437): the code page is 1252 or 932"},
      {"code page 1000\n", "the code page is 1252 or 932"},
      {"code 932\n", "the step is written \"code page N\""},
      {"tab 1\ncode page 932\n", "line 2 (code page 932): the code page is set before the first step"},
      {"# nothing but a comment\n\n", "the file holds no step"},
  };
  for (const auto& c : cases) {
    std::vector<SheetStep> steps;
    std::string error;
    EXPECT_FALSE(ParseSteps(c.file, &steps, &error)) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
  }
  // A long line is cut after 80 characters, never inside one.
  std::vector<SheetStep> steps;
  std::string error;
  const std::string longLine = "snap " + std::string(2, 'a') + "\xC3\xA9" + std::string(1 << 20, 'b');
  EXPECT_FALSE(ParseSteps("tab 1\n" + longLine + "\n", &steps, &error));
  EXPECT_EQ("line 2 (snap aa\xC3\xA9" + std::string(72, 'b') + "... (1048585 bytes)): a picture's name has 1 to 64 "
            "characters", error);
  // The longest name is 64 characters.
  EXPECT_TRUE(ParseSteps("snap " + std::string(64, 'a') + "\n", &steps, &error)) << error;
  EXPECT_FALSE(ParseSteps("snap " + std::string(65, 'a') + "\n", &steps, &error));
}

// What a person's text holds is shown as it is where it shows as itself, and
// escaped where it does not: each byte that is no part of well-formed UTF-8
// (overlong, a surrogate, beyond U+10FFFF, cut short, a stray continuation)
// and each character that cannot be seen or turns what follows.
TEST(TerminalText, WhatDoesNotShowAsItselfIsEscaped) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Caf\xC3\xA9 \xE5\xA0\xB1 \xF0\x9F\x98\x80 \xE2\x80\x8D", "Caf\xC3\xA9 \xE5\xA0\xB1 \xF0\x9F\x98\x80 \xE2\x80\x8D"},
      {"a\nb\x1B[0m\x7F\xC2\x85\xC2\xA0", "a\nb\\x1B[0m\\x7F\\u0085\xC2\xA0"},
      {"\x9B" "31m \x80 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82", "\\x9B31m \\x80 \\xC0\\xAF \\xED\\xA0\\x80 "
                                                                     "\\xF4\\x90\\x80\\x80 \\xE2\\x82"},
      {"\xE2\x80\xAE \xE2\x81\xA6 \xE2\x80\x8F \xE2\x80\xA8 \xE2\x80\x8B \xEF\xBB\xBF \xC2\xAD",
       "\\u202E \\u2066 \\u200F \\u2028 \\u200B \\uFEFF \\u00AD"},
      // The ends of the lead bytes' ranges, each well-formed or not.
      {"\xDF\xBF \xE0\xA4\x85 \xE0\x9F\xBF \xF5\x80\x80\x80", "\xDF\xBF \xE0\xA4\x85 \\xE0\\x9F\\xBF \\xF5\\x80\\x80\\x80"},
      // The ends of the ranges that do not show as themselves.
      {"\xC2\x9F \xE2\x81\xA0 \xE2\x81\xAF \xEF\xB7\x90 \xEF\xBF\xBB \xF3\xA0\x80\x80 \xF3\xA0\x81\xBF",
       "\\u009F \\u2060 \\u206F \\uFDD0 \\uFFFB \\U000E0000 \\U000E007F"},
      {"\xF3\xA0\x80\x81 \xEF\xBF\xBF \xF4\x8F\xBF\xBF \xF4\x8F\xBF\xBD", "\\U000E0001 \\uFFFF \\U0010FFFF \xF4\x8F\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, tolvprint::Shown(c.text)) << c.text;
  EXPECT_EQ("a\\nb\\u202E", tolvprint::NameShown("a\nb\xE2\x80\xAE"));
}

// Only a file is read, and only up to a steps file's size: a FIFO (which
// would hold the run until a writer came), a device, a folder or a larger
// file is refused, each with its reason, and never opened (inotify sees
// every opening; a writer of the FIFO lets an opening that would wait go on,
// and is let go after the events are read).
TEST(SheetSteps, OnlyAFileOfAStepsFilesSizeIsRead) {
  char root[] = "/tmp/steps-file-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  const fs::path dir = root;
  std::ofstream(dir / "steps.txt") << "tab 1\n";
  fs::create_symlink(dir / "steps.txt", dir / "link.txt");
  ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0644));
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "huge") << "tab 1\n";
  fs::resize_file(dir / "huge", 64u << 20);  // sparse
  std::ofstream(dir / "limit") << std::string(tolv_show_sheet::kMaxStepsFile, '\n');
  const struct {
    const char* name;
    const char* said;  // empty: read
  } cases[] = {
      {"steps.txt", ""},
      {"link.txt", ""},
      {"limit", ""},
      {"fifo", " is a FIFO, not a file: steps are read from a file"},
      {"/dev/null", " is not a file (a device or a socket): steps are read from a file"},
      {"folder", " is a folder"},
      {"huge", " is larger than a steps file can be (at most 4 MB, a step a line)"},
      {"missing", ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.name[0] == '/' ? std::string(c.name) : (dir / c.name).string();
    const bool special = std::string(c.name) == "fifo" || std::string(c.name) == "huge";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    if (special) {
      ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    std::thread writer;
    if (std::string(c.name) == "fifo")
      writer = std::thread([&] {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) close(fd);
      });
    std::string content, error;
    const bool read = tolv_show_sheet::ReadStepsFile(path, &content, &error);
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the file was opened";
    close(watch);
    if (writer.joinable()) {
      const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writer.join();
      close(reader);
    }
    EXPECT_EQ(c.said[0] == 0, read) << error;
    if (c.said[0]) {
      EXPECT_NE(std::string::npos, error.find("the steps file " + path)) << error;
      EXPECT_TRUE(error.ends_with(c.said)) << error;
    } else {
      EXPECT_EQ(std::string(c.name) == "limit" ? tolv_show_sheet::kMaxStepsFile : 6u, content.size());
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

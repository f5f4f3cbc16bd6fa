// A person's steps at a sheet as tolvprint --steps reads them: every step
// of the language, and a bad line refused by its number.
#include <gtest/gtest.h>

#include "tools/tolvprint/sheet_steps.h"

namespace {

using tolv_show_sheet::ParseSteps;
using tolv_show_sheet::SheetStep;
using Kind = SheetStep::Kind;

TEST(SheetSteps, EveryStepIsReadWithItsLine) {
  const std::string file =
      "# a comment\n"
      "install stapler\n"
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
      "snap layout_2-a\n";
  std::vector<SheetStep> steps;
  std::string error;
  ASSERT_TRUE(ParseSteps(file, &steps, &error)) << error;
  const struct {
    Kind kind;
    int line, id, index;
    std::u16string text;
    std::string name;
  } expected[] = {
      {Kind::kInstallStapler, 2, 0, 0, u"", ""}, {Kind::kTab, 3, 1, 0, u"", ""},
      {Kind::kClick, 5, 1352, 0, u"", ""},       {Kind::kSelect, 6, 1351, 2, u"", ""},
      {Kind::kType, 7, 1343, 0, u"Anna Maria", ""}, {Kind::kType, 8, 1343, 0, u"", ""},
      {Kind::kType, 9, 3531, 0, u"\u00e9t\u00e9", ""}, {Kind::kKey, 10, 9, 0, u"", ""},
      {Kind::kKey, 11, 13, 0, u"", ""},          {Kind::kOk, 12, 0, 0, u"", ""},
      {Kind::kCancel, 13, 0, 0, u"", ""},        {Kind::kAnswer, 14, 6, 0, u"", ""},
      {Kind::kSnap, 15, 0, 0, u"", "layout_2-a"},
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
  EXPECT_EQ(steps[2].source, "click 1352");
}

TEST(SheetSteps, ABadLineIsRefusedByItsNumber) {
  const struct {
    const char* file;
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
      {"ok now\n", "the step is written \"ok\""},
      {"answer 0\n", "a message box is answered with a button's number"},
      {"answer 12\n", "a message box is answered with a button's number"},
      {"type\n", "the step is written \"type ID TEXT\""},
      {"type 1343 \xff\xfe\n", "line 1 (type 1343 \xff\xfe): the text is not UTF-8"},
      {"snap a/b\n", "holds only letters, digits, - and _"},
      {"snap tab-01\n", "kept for the run's own pictures"},
      {"snap about\n", "kept for the run's own pictures"},
      {"snap one\nsnap one\n", "line 2 (snap one): the picture one.svg is taken by an earlier snap"},
      {"tab 1\ninstall stapler\n", "line 2 (install stapler): the printer's stapler unit is installed before"},
      {"install finisher\n", "the step is written \"install stapler\""},
      {"# nothing but a comment\n\n", "the file holds no step"},
  };
  for (const auto& c : cases) {
    std::vector<SheetStep> steps;
    std::string error;
    EXPECT_FALSE(ParseSteps(c.file, &steps, &error)) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
  }
  // The longest name is 64 characters.
  std::vector<SheetStep> steps;
  std::string error;
  EXPECT_TRUE(ParseSteps("snap " + std::string(64, 'a') + "\n", &steps, &error)) << error;
  EXPECT_FALSE(ParseSteps("snap " + std::string(65, 'a') + "\n", &steps, &error));
}

}  // namespace

// The names a tolvprint run owns in its output folder: what a later run may
// replace, and what it must carry over untouched.
#include <gtest/gtest.h>

#include "tools/tolvprint/output_folder.h"

namespace {

TEST(OutputFolderNames, ARunOwnsItsSidesTabsAndTheDialogsItOpens) {
  const struct {
    const char* name;
    bool owned;
  } cases[] = {
      {"index.html", true},           {"side-001.svg", true},          {"tab-01.svg", true},
      {"tab-01-dialog-3855.svg", true}, {"tab-12-dialog-7.svg", true},  {"side-12.svg", false},
      {"tab-1-dialog-3855.svg", false}, {"tab-01-dialog-.svg", false},  {"tab-01-dialog-38a5.svg", false},
      {"tab-01-dialog-3855.png", false}, {"tab-0x-dialog-3855.svg", false}, {"side-001-dialog-3855.svg", false},
      {"about.svg", true},            {"notes.txt", false},            {"defaults.txt", true},
      // A dialog a dialog opens, and the pictures a person's steps snap.
      {"tab-01-dialog-3855-2832.svg", true}, {"tab-01-dialog-3855--2832.svg", false},
      {"tab-01-dialog-3855-.svg", false}, {"tab-01-dialog--3855.svg", false},
      {"layout_2-a.svg", true},       {"layout.png", false},           {"a b.svg", false},
      {"tab-x.svg", false},           {"index.svg", false},            {".svg", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvprint::IsRunFile(c.name), c.owned) << c.name;
}

// A list is a run's only as a run writes it: one damaged or edited line
// (line ends, a NUL, a name of a person's, a name without its sum, a cut
// last line) makes the whole list no run's, so that no file of the
// person's is taken for the run's.
TEST(OutputFolderNames, AListIsARunsOnlyAsARunWritesIt) {
  const std::string head =
      "tolvprint wrote this folder: a later run replaces the files named below and keeps every other one.\n";
  const std::string sums = "job.prn 12 00000000000000ff\nwindows/\n";
  const struct {
    std::string list;
    const char* why;  // empty: a run's
  } cases[] = {
      {head, ""},
      {head + sums, ""},
      {head + "job.prn\nwindows\n", ""},  // a list from before the sums
      {head + sums + "job.prn 13 0000000000000100\n", ""},  // written while the files are placed
      {"my list\n" + sums, "its first line is not a run's"},
      {head.substr(0, head.size() - 1) + "\r\n" + sums, "its first line is not a run's"},
      {head + "job.prn 12 00000000000000ff\r\nwindows/\n", "its line 2 is not one a run writes"},
      {head + sums + "side-009.svg\n", "its line 4 is not one a run writes"},
      {head + "job.prn\nside-009.svg 1 0000000000000001\n", "its line 3 is not one a run writes"},
      {head + sums + "notes.txt 1 0000000000000001\n", "its line 4 is not one a run writes"},
      {head + sums + std::string("job.prn\0 12 00000000000000ff\n", 29), "its line 4 is not one a run writes"},
      {head + sums + "\n", "its line 4 is not one a run writes"},
      {head + "job.prn 12 00000000000000FF\n", "its line 2 is not one a run writes"},
      {head + "job.prn 12 0ff\n", "its line 2 is not one a run writes"},
      {head + "job.prn -12 00000000000000ff\n", "its line 2 is not one a run writes"},
      {head + "job.prn 99999999999999999999 00000000000000ff\n", "its line 2 is not one a run writes"},
      {head + "job.prn 12  00000000000000ff\n", "its line 2 is not one a run writes"},
      {head + "job.prn 12 00000000000000ff", "its last line does not end"},
  };
  for (const auto& c : cases) {
    tolvprint::OutputFolder::Listing listed;
    std::string why;
    EXPECT_EQ(tolvprint::ParseRunList(c.list, &listed, &why), *c.why == 0) << c.list;
    EXPECT_EQ(c.why, why) << c.list;
  }
  tolvprint::OutputFolder::Listing listed;
  std::string why;
  ASSERT_TRUE(tolvprint::ParseRunList(head + sums + "job.prn 13 0000000000000100\n", &listed, &why));
  ASSERT_EQ(2u, listed.size());
  ASSERT_EQ(2u, listed["job.prn"].size());
  EXPECT_TRUE(listed["job.prn"][0].summed && !listed["job.prn"][0].folder);
  EXPECT_EQ(12u, listed["job.prn"][0].size);
  EXPECT_EQ(0xffu, listed["job.prn"][0].sum);
  EXPECT_EQ(0x100u, listed["job.prn"][1].sum);
  EXPECT_TRUE(listed["windows"][0].folder);
}

}  // namespace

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

}  // namespace

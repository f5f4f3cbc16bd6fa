// The walk's own replays of an opening (to confirm what a Defaults or a
// change box said) start from the world the opening found: what they store
// never reaches the person's settings or the sheet opened fresh after them.
#include <gtest/gtest.h>

#include <string>

#include "walk_replay.h"

namespace {

// Opened on settings an application kept, the sheet keeps its private
// settings (the custom size among them) in the document property file they
// name, and every OK writes that file again. A Defaults makes the walk replay
// the opening; an arrow steps from what the custom size holds, so a replay
// that started from the file the person's OK had written stepped once more,
// and the sheet opened fresh showed 210.2 for the 210.1 the person stepped to.
struct Arrow {
  const char* what;
  const char* steps;  // in the custom size dialog
};
class WalkProbes : public testing::TestWithParam<Arrow> {};

TEST_P(WalkProbes, ReplaysOfAnOpeningStartFromItsDocumentPropertyFile) {
  const std::string steps = std::string("ok\nopen\ntab 2\nclick 1090\ntab 0\nclick 3855\nclick 1816\n") +
                            GetParam().steps +
                            "snap stepped\nok\nok\nok\nopen\ncheck unchanged\nanswer 7\nanswer 7\ntab 0\n"
                            "click 3855\nclick 1816\nsnap stepped-fresh\ncancel\ncancel\ncancel\n";
  for (const std::string& fault : ReplayFindings(steps, false)) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(CustomSizeArrows, WalkProbes,
                         testing::Values(Arrow{"WidthInMillimetres", "click 3793\n"},
                                         Arrow{"LengthInMillimetres", "click 3794\n"},
                                         Arrow{"WidthInInches", "click 3805\nclick 3793\n"}),
                         [](const testing::TestParamInfo<Arrow>& info) { return std::string(info.param.what); });

// Escape in a dropped list leaves the entry its arrows reached. The Paper
// dialog's tray list took nothing and shows its setting again; the favorites
// box took the favorite as its arrow reached it and keeps naming it (the
// fresh sheet then agrees). Neither is a fault of the step.
TEST(WalkDroppedList, EscapeShowsTheSettingOrTheEntryTheListTook) {
  const char* steps =
      "click 3855\nselect 1016 0\nkey 115\nkey 40\nkey 27\nok\n"
      "select 1013 4\nkey 76\nkey 115\nkey 40\nkey 27\nclick 1355\nkey 27\nok\n";
  for (const std::string& fault : ReplayFindings(steps, true)) ADD_FAILURE() << fault;
}

// The favorite the settings chose (Standard, first) moved down in Manage
// Favorites, whose OK stores the order, and the sheet cancelled: opened again
// on those settings the sheet chooses Standard at its new place, and an
// unchanged OK hands that place back. It names the favorite the settings
// named, so no fault.
TEST(WalkFavorites, AnUnchangedOkKeepsTheFavoriteAMoveBeforeACancelShifted) {
  const char* steps = "ok\nopen\nclick 1356\nclick 1709\nok\ncancel\nopen\ncheck unchanged\nok\n";
  for (const std::string& fault : ReplayFindings(steps, true)) ADD_FAILURE() << fault;
}

// The favorite the settings chose (one saved, so first) deleted in Manage
// Favorites, Standard moved down there, and the sheet cancelled: opened again
// on those settings the sheet chooses Standard, favorite number 1, at its new
// place, as the manage dialog does for a deleted choice, and an unchanged OK
// hands that place back. The favorite the settings named is gone, so no
// fault.
TEST(WalkFavorites, AnUnchangedOkTakesFavoriteOneForTheDeletedFavoriteItOpenedOn) {
  const char* steps =
      "click 1355\ntype 1698 05\nok\nok\nopen\nclick 1356\nclick 1708\nclick 1709\nok\ncancel\n"
      "open\ncheck unchanged\nok\n";
  for (const std::string& fault : ReplayFindings(steps, false)) ADD_FAILURE() << fault;
}

}  // namespace

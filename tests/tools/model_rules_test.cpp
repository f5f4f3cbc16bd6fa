// The greying rules the walk takes from the model and the pages' tables:
// read whole from the sample model, values told from what controls show,
// and checked on the sheet.
#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include "core/settings_model.h"
#include "tools/tolvprint/model_rules.h"
#include "ui/sheet/page_framework.h"
#include "walk_replay.h"

namespace {

using namespace tolv_show_sheet;

// Each rule the sheet greys a setting by, with its conditions as the model
// writes them: one condition, several linked by "or", a boolean greyed by a
// rule for each of its values, a read-only outcome. A rule that greys some
// entries of a list, or that is checked with a change, greys no control.
TEST(ModelRules, TheModelsGreyingRulesAreReadWhole) {
  winsys::sim::SetPrinterInitializeEvent(true);
  tolv_install::SamplePrinter printer;
  std::string error;
  const bool installed = tolv_install::InstallSamplePrinter(&printer, &error);
  winsys::sim::SetPrinterInitializeEvent(false);
  ASSERT_TRUE(installed) << error;
  SettingsModel* model = ddm_Open(printer.handle);
  ASSERT_NE(nullptr, model);
  const std::vector<model_rules::GreyRule> rules = model_rules::Read(model->main, model->linked);
  ddm_Close(model);
  ClosePrinter(printer.handle);
  auto find = [&](uint16_t greyed, std::vector<model_rules::Condition> any) {
    for (const model_rules::GreyRule& r : rules) {
      if (r.greyed != greyed || r.any.size() != any.size()) continue;
      bool same = true;
      for (size_t i = 0; i < any.size(); ++i)
        same = same && r.any[i].setting == any[i].setting && r.any[i].equal == any[i].equal &&
               r.any[i].value == any[i].value;
      if (same) return true;
    }
    return false;
  };
  const struct {
    uint16_t greyed;
    std::vector<model_rules::Condition> any;
    bool read;
  } cases[] = {
      {5147, {{5146, true, 0}}, true},                 // the header's text needs the header
      {465, {{1328, true, 0}}, true},                  // the creep method needs the creep adjustment
      {465, {{321, false, 2}}, true},                  // ... and the booklet
      {450, {{448, true, 0}, {448, true, 1}}, true},   // the fold order needs a tri-fold
      {1285, {{321, false, 1}}, true},                 // a boolean, by a rule for each value
      {1314, {{270, true, 1}}, true},
      {263, {{1281, true, 0}}, true},                  // read-only without manual scaling
      {391, {{270, true, 1}}, false},                  // greys entries of the channel list only
      {341, {{4359, true, 15}}, false},                // checked with a change, and forcing a value
      {16, {{4103, true, 0}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read, find(c.greyed, c.any)) << c.greyed;
}

// The value a control shows, by the model's options: a check box, a radio
// button by its place in its group, a list by the option's name (without
// its description).
TEST(ModelRules, AValueShownIsTheModelsValueOfIt) {
  const std::vector<model_rules::Option> fold = {{0, u"Off"}, {1, u"Half"}, {2, u"Tri-Fold"}};
  const struct {
    int16_t type;
    bool checked;
    int place;
    const char16_t* text;
    bool told;
    uint32_t value;
  } cases[] = {
      {CTL_CHECKBOX, true, -1, u"", true, 1},   {CTL_CHECKBOX, false, -1, u"", true, 0},
      {CTL_RADIO, false, 2, u"", true, 2},      {CTL_RADIO, false, 3, u"", false, 0},
      {CTL_RADIO, false, -1, u"", false, 0},    {CTL_COMBO, false, -1, u"Half", true, 1},
      {CTL_COMBO, false, -1, u"half", false, 0}, {CTL_LISTBOX, false, -1, u"Tri-Fold", true, 2},
      {CTL_EDIT, false, -1, u"Half", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t value = 99;
    EXPECT_EQ(c.told, model_rules::ValueShown(c.type, fold, c.checked, c.place, c.text, &value)) << c.type;
    if (c.told) {
      EXPECT_EQ(c.value, value) << c.type;
    }
  }
}

// On the sheet: the scale stays read-only while manual scaling is off, a
// rule only the model names.
TEST(ModelRules, TheScaleFollowsManualScalingOnTheSheet) {
  for (const std::string& fault : ReplayFindings("tab 1\nclick 1184\nclick 1184\ncancel\n", false))
    ADD_FAILURE() << fault;
}

// Restoring the colour tab's defaults leaves the gradation Normal and the
// Fine image quality another tab shows as it was: the defaults pass, which
// would take Fine back with the gradation, neither asks nor changes it. The
// walk's checks (a Defaults touches nothing of another page) run on each step.
TEST(ModelRules, TheColourDefaultsLeaveAnotherTabsFineQuality) {
  std::vector<tolv_show_sheet::StepNote> notes;
  for (const std::string& fault :
       ReplayFindings("select 1015 1\ntab 2\nanswer 7\nclick 1090\nclick 1090\nok\n", false, &notes))
    ADD_FAILURE() << fault;
  for (const tolv_show_sheet::StepNote& note : notes)
    EXPECT_EQ(std::string::npos, note.note.find("Image Quality")) << note.source << ": " << note.note;
}

// No list holds a value the other settings refuse were it picked now: the
// bypass chosen first and a custom size it cannot take typed after is
// refused at Custom Size's OK, as the other order is, and a size that fits
// is then taken (without the rule the state held both, which only the walk's
// check of the lists saw: the same settings opened fresh say nothing).
TEST(ModelRules, NoListHoldsWhatTheOtherOrderRefuses) {
  std::vector<tolv_show_sheet::StepNote> notes;
  for (const std::string& fault :
       ReplayFindings("click 3855\nselect 1016 3\nselect 1006 8\ntype 3791 100\ntype 3792 1000\nclick 1092\n"
                      "type 3792 400\nclick 1092\nclick 1092\nok\n",
                      false, &notes))
    ADD_FAILURE() << fault;
  int refused = 0;
  for (const tolv_show_sheet::StepNote& note : notes)
    refused += note.note.find("Paper Tray: Bypass 90.0-297.0 x 148.0-432.0 mm") != std::string::npos;
  EXPECT_EQ(1, refused);
}

}  // namespace

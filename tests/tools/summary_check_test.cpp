// The summaries against the controls they speak of: each value a summary
// names is one a control shows, by the same words, and each value shown
// that it speaks of is named.
#include <gtest/gtest.h>
#include <windows.h>

#include "tools/tolvprint/summary_check.h"
#include "walk_replay.h"

namespace {

using namespace tolv_show_sheet::summary_check;

struct Case {
  const char16_t* summary;
  ControlTexts shown;
  const char* fault;  // a few words of the fault told, or nullptr
};

void Expect(const Case& c, const std::string& fault) {
  if (c.fault) {
    EXPECT_NE(std::string::npos, fault.find(c.fault)) << "\"" << fault << "\"";
  } else {
    EXPECT_EQ("", fault);
  }
}

// The finishing dialog's controls, Off but for what a case changes.
ControlTexts Finishing(ControlTexts changed) {
  ControlTexts shown = {{1031, u"on"},  {1018, u"Off"},       {1019, u"Off"},         {1763, u"Left"},
                 {1020, u"Off"}, {1765, u"Face Down"}, {1767, u"Outside first"}};
  for (const auto& [id, text] : changed) shown[id] = text;
  return shown;
}

TEST(SummaryCheck, TheFinishingSummarySaysWhatTheFinishingDialogShows) {
  const Case cases[] = {
      {u"Collated", Finishing({}), nullptr},
      {u"Uncollated", Finishing({}), "where the finishing controls show \"Collated\""},
      {u"Collated, 1 Staple Top Left, Top 2-Hole Punch",
       Finishing({{1018, u"1 Staple, Top Left"}, {1019, u"2-Hole Punch"}, {1763, u"Top"}}), nullptr},
      // A value the controls do not show, or one they show left out.
      {u"Collated, 1 Staple Top Left", Finishing({}), "Staple \"Off\""},
      {u"Collated", Finishing({{1018, u"Saddle Stitch"}}), "show \"Collated, Saddle Stitch\""},
      {u"Collated, Left 2-Hole Punch", Finishing({{1019, u"2-Hole Punch"}, {1763, u"Right"}}),
       "show \"Collated, Right 2-Hole Punch\""},
      // Where the binding edge does not apply, the punch goes on its standard edge.
      {u"Collated, Standard 2-Hole Punch", Finishing({{1019, u"2-Hole Punch"}, {1763, u"Top"}}), nullptr},
      // The fold's line, its detail as its dialog shows it.
      {u"Collated\r\nHalf (Face Down)", Finishing({{1020, u"Half"}}), nullptr},
      {u"Collated\r\nTri-Fold (Outside first)", Finishing({{1020, u"Tri-Fold"}}), nullptr},
      {u"Collated\r\nTri-Fold (Outside First)", Finishing({{1020, u"Tri-Fold"}}), "detail \"Outside First\""},
      {u"Collated\r\nHalf (Face Down)", Finishing({}), "speaks of a fold, \"Half (Face Down)\""},
      {u"Collated", Finishing({{1020, u"Half"}}), "does not name the fold \"Half\""},
      {u"Collated\r\nHalf", Finishing({{1020, u"Tri-Fold"}}), "names the fold \"Half\""},
      // Lines of other dialogs' controls are theirs.
      {u"Collated\r\nBooklet: Letter Portrait, Ledger Landscape", Finishing({}), nullptr},
      // Without its controls in sight, a summary is not compared.
      {u"Uncollated", ControlTexts{{1031, u"on"}}, nullptr},
  };
  for (const Case& c : cases) Expect(c, FinishingFault(c.summary, c.shown));
}

// The Binding dialog's booklet controls, the booklet ticked.
ControlTexts Binding(ControlTexts changed) {
  ControlTexts shown = {{1531, u"on"}, {1529, u"Letter"}, {1007, u"Portrait"}, {1530, u"Ledger"},
                        {1009, u"Left to Right"}};
  for (const auto& [id, text] : changed) shown[id] = text;
  return shown;
}

TEST(SummaryCheck, TheBookletLineSaysWhatTheBindingDialogShows) {
  const Case cases[] = {
      {u"Collated\r\nBooklet: Letter Portrait, Ledger Left to Right", Binding({}), nullptr},
      {u"Collated, Saddle Stitch\r\nBooklet: Letter Landscape (smaller), Ledger Right to Left",
       Binding({{1007, u"Landscape"}, {1009, u"Right to Left"}}), nullptr},
      // Each of the four words the dialog shows.
      {u"Collated\r\nBooklet: A4 Portrait, Ledger Left to Right", Binding({}),
       "where the Binding dialog shows \"Booklet: Letter Portrait, Ledger Left to Right\""},
      {u"Collated\r\nBooklet: Letter Portrait, Ledger Left to Right", Binding({{1007, u"Landscape"}}),
       "shows \"Booklet: Letter Landscape, Ledger Left to Right\""},
      {u"Collated\r\nBooklet: Letter Portrait, A3 Left to Right", Binding({}), "says \"Booklet: Letter Portrait, A3"},
      {u"Collated\r\nBooklet: Letter Portrait, Ledger Left to Right", Binding({{1009, u"Right to Left"}}),
       "Ledger Right to Left\""},
      {u"Collated\r\nBooklet: Letter Portrait", Binding({}), "says \"Booklet: Letter Portrait\""},
      // Ticked and not told, told and not ticked; a saddle stitch's pages
      // and sheet without the booklet are no booklet.
      {u"Collated", Binding({}), "has no booklet line"},
      {u"Collated\r\nBooklet: Letter Portrait, Ledger Left to Right", Binding({{1531, u"off"}}),
       "where Booklet is not ticked"},
      {u"Collated, Saddle Stitch\r\nPages and sheet: Letter Portrait, Ledger Left to Right", Binding({{1531, u"off"}}),
       nullptr},
      {u"Collated", ControlTexts{{1531, u"on"}}, nullptr},
  };
  for (const Case& c : cases) Expect(c, BookletFault(c.summary, c.shown));
}

TEST(SummaryCheck, ThePaperSummaryNamesThePaperAndTrayAsTheirListsDo) {
  const Case cases[] = {
      {u"Letter, Auto Tray", {{1006, u"Letter"}, {1016, u"Auto Tray"}}, nullptr},
      {u"B5, Auto Tray", {{1006, u"B5 (JIS)"}, {1016, u"Auto Tray"}}, "names the paper \"B5\""},
      {u"Paper: A4, Tray 2 (holds Letter, Plain)\r\nCover: Letter", {{1006, u"A4"}, {1016, u"Tray 2"}}, nullptr},
      {u"Letter, Tray 2(Letter, Plain)", {{1006, u"Letter"}, {1016, u"Tray 2"}}, "runs the tray \"Tray 2\" together"},
      {u"Letter, Auto Tray", {{1006, u"Letter"}, {1016, u"Tray 1"}}, "does not name the tray \"Tray 1\""},
      {u"Letter, Auto Tray", {{1006, u"Letter"}}, nullptr},
      {u"Letter, Auto Tray", {{1016, u"Tray 1"}}, nullptr},
  };
  for (const Case& c : cases) Expect(c, PaperFault(c.summary, c.shown));
}

// Windows of the shape the sheet's are: a summary on the window under, and
// a dialog over it with the controls it speaks of. The summary is compared
// as the dialog comes up over it, and only then; a list is read by its
// choice, a check box as on or off, a group of radio buttons by the one on.
struct Windows {
  std::vector<HWND> made;
  HWND Make(const WCHAR* cls, const WCHAR* text, DWORD style, HWND parent, int id) {
    HWND h = CreateWindowExW(0, cls, text, style | WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP), 0, 0, 100, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (!parent) made.push_back(h);
    return h;
  }
  HWND List(HWND parent, int id, const WCHAR* chosen) {
    HWND h = Make(TEXT("COMBOBOX"), TEXT(""), CBS_DROPDOWNLIST, parent, id);
    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("Off")));
    SendMessageW(h, CB_SETCURSEL, SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(chosen)), 0);
    return h;
  }
  ~Windows() {
    for (HWND h : made) DestroyWindow(h);
  }
};

TEST(SummaryCheck, ASummaryIsComparedWithTheDialogThatComesUpOverIt) {
  for (const bool right : {true, false}) {
    Windows w;
    HWND sheet = w.Make(TEXT("STATIC"), TEXT(""), 0, nullptr, 0);
    w.Make(TEXT("STATIC"), right ? TEXT("Uncollated, 1 Staple Top Left, Top 2-Hole Punch") : TEXT("Collated"), 0, sheet,
           3858);
    long checked = 0;
    EXPECT_TRUE(SummaryFaults(tolv_show_sheet::ControlPlace{{sheet}}, &checked).empty());
    EXPECT_EQ(0, checked);  // the summary alone says nothing of the controls

    HWND dialog = w.Make(TEXT("STATIC"), TEXT(""), 0, nullptr, 0);
    w.Make(TEXT("BUTTON"), TEXT("Collate"), BS_AUTOCHECKBOX, dialog, 1031);
    w.List(dialog, 1018, TEXT("1 Staple, Top Left"));
    w.List(dialog, 1019, TEXT("2-Hole Punch"));
    w.List(dialog, 1020, TEXT("Off"));
    w.Make(TEXT("BUTTON"), TEXT("Left"), BS_AUTORADIOBUTTON, dialog, 1763);
    HWND top = w.Make(TEXT("BUTTON"), TEXT("Top"), BS_AUTORADIOBUTTON, dialog, 1769);
    SendMessageW(top, BM_SETCHECK, BST_CHECKED, 0);
    const tolv_show_sheet::ControlPlace place{{dialog, sheet}};
    const std::vector<std::string> faults = SummaryFaults(place, &checked);
    EXPECT_EQ(1, checked);
    EXPECT_EQ(right ? 0u : 1u, faults.size());
    if (!faults.empty()) {
      EXPECT_NE(std::string::npos, faults.front().find("\"Uncollated, 1 Staple Top Left, Top 2-Hole Punch\""))
          << faults.front();
    }
    // The summary under a dialog already open waits for the dialog's OK.
    EXPECT_TRUE(SummaryFaults(place, &checked).empty());
    EXPECT_EQ(1, checked);
    SummaryFaults(tolv_show_sheet::ControlPlace{}, &checked);
  }
}

// On the sheet: a summary under a dialog that opens on the settings it was
// written from says what the dialog's controls show (a paper chosen before,
// a finishing chosen before).
TEST(SummaryCheck, ThePaperSummaryUnderThePaperDialogSaysWhatItShows) {
  for (const std::string& fault :
       ReplayFindings("click 3855\nselect 1006 6\nok\nclick 3855\ncancel\ncancel\n", false))
    ADD_FAILURE() << fault;
}
// The booklet ticked in the Binding dialog, which opens from the finishing
// dialog: the summary on the sheet under both names it as the dialog shows
// it (it said nothing of a booklet without the saddle stitch). A change made
// on the finishing dialog before the Binding dialog opens (the right edge
// turns the binding direction) is not yet the summary's: not compared.
TEST(SummaryCheck, TheBookletLineUnderTheBindingDialogSaysWhatItShows) {
  for (const std::string& fault :
       ReplayFindings("click 3859\nclick 1003\nanswer 6\nclick 1531\nselect 1007 1\nok\nok\n"
                      "click 3859\nclick 1003\ncancel\ncancel\ncancel\n",
                      true))
    ADD_FAILURE() << fault;
}
TEST(SummaryCheck, AChangeOnTheDialogBetweenIsNotYetTheSummarys) {
  for (const std::string& fault : ReplayFindings("click 3859\nclick 1003\nanswer 6\nclick 1531\nok\nok\n"
                                                 "click 3859\nclick 1764\nclick 1003\ncancel\ncancel\ncancel\n",
                                                 true))
    ADD_FAILURE() << fault;
}
TEST(SummaryCheck, TheFinishingSummaryUnderTheFinishingDialogSaysWhatItShows) {
  for (const std::string& fault : ReplayFindings(
           "click 3859\nselect 1018 1\nselect 1019 1\nclick 1769\nselect 1020 1\nok\nclick 3859\ncancel\ncancel\n",
           true))
    ADD_FAILURE() << fault;
}

}  // namespace

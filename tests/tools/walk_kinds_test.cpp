// More of the walk's checks of one step: the keys, a pick, a message's
// words, the manage dialog's buttons and Cancel's stores; each finds its
// kind of fault on a small window or table, and lets what is right pass.
#include <gtest/gtest.h>

#include "conformance/dialog_template.h"
#include "tools/tolvprint/model_rules.h"
#include "tools/tolvprint/picture_check.h"
#include "tools/tolvprint/walk_kinds.h"

namespace {

using namespace tolv_show_sheet::walk_check;

HWND Child(HWND parent, const WCHAR* cls, int id, DWORD style, const WCHAR* text = TEXT("")) {
  return CreateWindowExW(0, cls, text,
                         WS_CHILD | WS_VISIBLE | style, 0, 0, 60, 20, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

HWND Window() {
  return CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                         nullptr);
}

// Tab goes to the next usable tab stop, round to the first, over grey and
// hidden controls and those that are no tab stop; a group of radio buttons
// is entered at its checked one.
TEST(WalkChecks, TabMovesToTheNextUsableTabStop) {
  HWND window = Window();
  HWND first = Child(window, TEXT("EDIT"), 1, WS_TABSTOP);
  HWND grey = Child(window, TEXT("EDIT"), 2, WS_TABSTOP);
  EnableWindow(grey, FALSE);
  HWND label = Child(window, TEXT("STATIC"), 3, 0);
  HWND button = Child(window, TEXT("BUTTON"), 4, WS_TABSTOP | BS_PUSHBUTTON, TEXT("More..."));
  HWND radio1 = Child(window, TEXT("BUTTON"), 5, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, TEXT("Left"));
  HWND radio2 = Child(window, TEXT("BUTTON"), 6, BS_AUTORADIOBUTTON, TEXT("Right"));
  HWND other = Child(window, TEXT("BUTTON"), 7, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, TEXT("Other"));
  SendMessageW(radio2, BM_SETCHECK, BST_CHECKED, 0);
  const struct {
    HWND from, focus;
    bool fault;
  } cases[] = {
      {first, button, false}, {first, grey, true},   {first, label, true},  {first, first, true},
      {button, radio1, false}, {button, radio2, false}, {button, other, true}, {radio2, other, false},
      {other, first, false},   {other, button, true},
  };
  for (const auto& c : cases) {
    const std::string fault = TabFault(window, c.from, c.focus);
    EXPECT_EQ(c.fault, !fault.empty()) << &c - cases << ": \"" << fault << "\"";
  }
  DestroyWindow(window);
}

// A pick from a list stays picked, or a box says why; Enter on a button
// that is not OK or Cancel does not close its window as the default would.
TEST(WalkChecks, APickStaysAndEnterPressesTheFocusedButton) {
  HWND window = Window();
  HWND list = Child(window, TEXT("COMBOBOX"), 1351, CBS_DROPDOWNLIST);
  for (const WCHAR* entry : {TEXT("1"), TEXT("2"), TEXT("4"), TEXT("16")})
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  SendMessageW(list, CB_SETCURSEL, 3, 0);
  EXPECT_EQ(u"16", EntryText(list, 3));
  EXPECT_EQ("", PickFault(list, 3, u"16"));
  SendMessageW(list, CB_SETCURSEL, 0, 0);  // put back to 1 without a word
  EXPECT_NE(std::string::npos, PickFault(list, 3, u"16").find("undone")) << PickFault(list, 3, u"16");
  // The list built anew with the entry elsewhere, still chosen; or the row
  // picked written anew by the pick (a row's edits kept as it is left).
  SendMessageW(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(TEXT("32")));
  SendMessageW(list, CB_SETCURSEL, 4, 0);
  EXPECT_EQ("", PickFault(list, 3, u"16"));
  SendMessageW(list, CB_DELETESTRING, 4, 0);
  SendMessageW(list, CB_INSERTSTRING, 4, reinterpret_cast<LPARAM>(TEXT("16 sheets")));
  SendMessageW(list, CB_SETCURSEL, 4, 0);
  EXPECT_EQ("", PickFault(list, 4, u"16"));
  EXPECT_NE("", PickFault(list, 3, u"16"));
  DestroyWindow(window);

  EXPECT_NE("", EnterOnButtonFault(u"&Fonts...", true, false, false));
  EXPECT_EQ("", EnterOnButtonFault(u"&Fonts...", false, true, false));
  EXPECT_EQ("", EnterOnButtonFault(u"OK", true, false, false));
  EXPECT_EQ("", EnterOnButtonFault(u"Cancel", true, false, false));
}

// A paper list's user-defined size picked opens Custom Size (a box alone,
// refusing the size held from before, is no opening); another entry, a name
// that only begins alike, or the size already shown need not.
TEST(WalkChecks, ThePaperListsCustomSizeOpensCustomSize) {
  const struct {
    std::u16string picked, before;
    bool opened, fault;
  } cases[] = {
      {u"Custom 210 x 297 mm", u"Ledger", false, true}, {u"Custom", u"Letter", false, true},
      {u"Custom 210 x 297 mm", u"Ledger", true, false}, {u"Custom 210 x 297 mm", u"Custom 210 x 297 mm", false, false},
      {u"A4", u"Letter", false, false},                  {u"Customer", u"Letter", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fault, !CustomPickFault(c.picked, c.before, u"Custom", c.opened).empty()) << &c - cases;
  EXPECT_EQ("", CustomPickFault(u"Custom", u"Letter", u"", false)) << "no custom size in the list";
}

// A push button that has the focus shows as the default, else Enter there
// presses the window's default: focused by SetFocus it does not, moved to by
// the dialog manager it does; a focus on a check box is no push button's.
TEST(WalkChecks, AFocusedPushButtonShowsAsTheDefault) {
  conf::TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 160, 80, TEXT("Fonts"));
  t.Item(conf::kButton, TEXT("&Keep"), 301, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 4, 60, 10);
  t.Item(conf::kButton, TEXT("Details..."), 302, BS_PUSHBUTTON | WS_TABSTOP, 4, 20, 60, 14);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 60, 40, 14);
  const std::vector<DWORD> bytes = t.Build();
  HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dialog, nullptr);
  HWND details = GetDlgItem(dialog, 302);
  SetFocus(details);
  const std::string fault = FocusedButtonFault(details);
  EXPECT_NE(std::string::npos, fault.find("\"Details...\"")) << fault;
  EXPECT_NE(std::string::npos, fault.find("1 (\"OK\")")) << fault;
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(details), TRUE);
  EXPECT_EQ("", FocusedButtonFault(details));
  EXPECT_EQ("", FocusedButtonFault(GetDlgItem(dialog, 301)));
  DestroyWindow(dialog);
}

// A message refusing a value gives the range its field takes, under its
// sheet's title (or the title's words after the printer's name).
TEST(WalkChecks, AMessageGivesItsFieldsRangeUnderItsSheetsTitle) {
  const std::u16string sheet = u"Printer 1 Printing Preferences";
  const struct {
    const char16_t* caption;
    const char16_t* text;
    const char16_t* label;
    size_t limit;
    const char* fault;  // a word of the fault, or nullptr
  } cases[] = {
      {u"Printing Preferences", u"Copies must be within 1 - 999.", u"Copies (1 - 999):", 0, nullptr},
      {u"Printer 1 Printing Preferences", u"Copies must be within 1 - 999.", u"Copies (1 - 999):", 0, nullptr},
      {u"Preferences", u"Copies must be within 1 - 999.", u"Copies (1 - 999):", 0, "caption"},
      {u"Default Set Err", u"Copies must be within 1 - 999.", u"Copies (1 - 999):", 0, "caption"},
      {u"Printing Preferences", u"Copies must be within 1 - 9999.", u"Copies (1 - 999):", 0, "9999"},
      {u"Printing Preferences", u"Custom Width must be within 3.5 - 11.7 in.", u"Custom Width (90.0 - 297.0 mm):", 0,
       "range"},
      {u"Printing Preferences", u"Shift must be within -100 to 100.", u"Shift (-100 to 100):", 0, nullptr},
      {u"Printing Preferences", u"Shift must be within -100 to 50.", u"Shift (-100 to 100):", 0, "50"},
      // " to " is a range only after a negative number.
      {u"Printing Preferences", u"Width must be within 90.0 - 297.0 mm, written with the single-byte digits 0 to 9.",
       u"Width (90.0 - 297.0 mm):", 0, nullptr},
      {u"Printing Preferences", u"Comment must be within 1 - 255 characters.", u"Comment:", 255, nullptr},
      {u"Printing Preferences", u"Comment must be within 1 - 255 characters.", u"Comment:", 80, "80"},
      {u"Printing Preferences", u"Enter a name.", u"Name:", 32, nullptr},
  };
  for (const auto& c : cases) {
    const std::string fault = MessageFault(c.caption, c.text, sheet, u"Printer 1", c.label, c.limit);
    if (c.fault)
      EXPECT_NE(std::string::npos, fault.find(c.fault)) << &c - cases << ": \"" << fault << "\"";
    else
      EXPECT_EQ("", fault) << &c - cases;
  }
}

// Manage Favorites' buttons follow the row chosen: Move Up but on the
// first, Move Down but on the last, Delete and the name only for a favorite
// of the person's.
TEST(WalkChecks, ManageFavoritesButtonsFollowTheRow) {
  HWND window = Window();
  HWND list = Child(window, TEXT("LISTBOX"), 1707, 0);
  for (const WCHAR* row : {TEXT("Standard"), TEXT("Mine"), TEXT("Theirs")})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  HWND up = Child(window, TEXT("BUTTON"), 1710, BS_PUSHBUTTON, TEXT("Move Up"));
  HWND down = Child(window, TEXT("BUTTON"), 1709, BS_PUSHBUTTON, TEXT("Move Down"));
  HWND del = Child(window, TEXT("BUTTON"), 1708, BS_PUSHBUTTON, TEXT("Delete"));
  HWND name = Child(window, TEXT("EDIT"), 1705, 0);
  const tolv_show_sheet::PresetValues presets = {{u"Standard", {}}};
  const struct {
    int row;
    bool up, down, del, name;
    const char* fault;
  } cases[] = {
      {0, false, true, false, false, nullptr},  {1, true, true, true, true, nullptr},
      {2, true, false, true, true, nullptr},    {0, true, true, false, false, "1710"},
      {2, true, true, true, true, "1709"},      {0, false, true, true, false, "1708"},
      {1, true, true, true, false, "1705"},
  };
  for (const auto& c : cases) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
    EnableWindow(up, c.up);
    EnableWindow(down, c.down);
    EnableWindow(del, c.del);
    EnableWindow(name, c.name);
    const std::string fault = ManageButtonsFault(window, presets);
    if (c.fault)
      EXPECT_NE(std::string::npos, fault.find(c.fault)) << &c - cases << ": \"" << fault << "\"";
    else
      EXPECT_EQ("", fault) << &c - cases;
  }
  DestroyWindow(window);
}

// The stores a Cancel must leave: a value changed, added or removed is
// told by its path, but for the paths a dialog stored at its own OK.
TEST(WalkChecks, ACancelLeavesEveryStoredValue) {
  const std::map<std::string, std::string> before = StoredValues(
      "tolv-registry 1\nK 0 HKEY_CURRENT_USER\nK 1 \"Printer\"\nV 3 \"Margins\" =2E00\nK 2 \"Favorite\"\n"
      "V 3 \"UserIndex\" =0100\nK 1 \"Other\"\nV 4 \"Unit\" =01000000\n");
  ASSERT_EQ(3u, before.size());
  EXPECT_EQ("", StoreDifference(before, before, {}));
  auto changed = before;
  changed[R"(HKEY_CURRENT_USER\"Printer"\"Margins")"] = "3 =2F00";
  EXPECT_NE(std::string::npos, StoreDifference(before, changed, {}).find("Margins")) << StoreDifference(before, changed, {});
  auto added = before;
  added[R"(HKEY_CURRENT_USER\"Printer"\"Favorite"\"Name")"] = "1 =41";
  EXPECT_NE(std::string::npos, StoreDifference(before, added, {}).find("added"));
  EXPECT_EQ("", StoreDifference(before, added, {"\"Favorite\""}));
  auto removed = before;
  removed.erase(std::prev(removed.end()));
  EXPECT_NE(std::string::npos, StoreDifference(before, removed, {"\"Favorite\""}).find("removed"));
}

// A favorite saved and taken back after another is refused by a message
// of its take (the first is named) or by settings other than it was saved
// with; taken back silently as saved it passes.
TEST(WalkChecks, AFavoriteTakenBackIsAsSaved) {
  const std::u16string adjusted = u"The settings of the favorite \"Mine\" were adjusted: Paper Size: Letter";
  const struct {
    std::vector<std::u16string> told;
    bool same;
    const char* fault;
  } cases[] = {
      {{}, true, ""},
      {{adjusted, u"second"}, true, "\"Mine\" saved and taken again after another says \"The settings"},
      {{adjusted}, false, "says \"The settings of the favorite \"Mine\" were adjusted: Paper Size: Letter\""},
      {{}, false, "\"Mine\" saved and taken again after another holds other settings than it was saved with"},
  };
  for (const auto& c : cases) {
    const std::string fault = FavoriteTakenBackFault(u"Mine", c.told, c.same);
    if (!*c.fault)
      EXPECT_EQ("", fault);
    else
      EXPECT_NE(std::string::npos, fault.find(c.fault)) << fault;
  }
}

// Settings that chose a favorite since deleted open on favorite number 1
// wherever it stands now; a favorite still listed, or another place, is no
// such fallback.
TEST(WalkChecks, ADeletedFavoriteFallsBackOnTheFirst) {
  const std::vector<std::u16string> then = {u"Mine", u"Standard", u"Eco Print"};
  const std::vector<std::u16string> deletedAndMoved = {u"Eco Print", u"Standard"};
  const struct {
    const char* what;
    std::vector<std::u16string> now;
    std::u16string first;
    size_t from, to;
    bool fallsBack;
  } cases[] = {
      {"deleted, the first moved down", deletedAndMoved, u"Standard", 0, 1, true},
      {"deleted, another favorite named", deletedAndMoved, u"Standard", 0, 0, false},
      {"the chosen favorite still listed", {u"Standard", u"Mine", u"Eco Print"}, u"Standard", 0, 0, false},
      {"no first favorite known, an entry read without text", {u"", u"Standard"}, u"", 0, 0, false},
      {"a place past the list then", deletedAndMoved, u"Standard", 3, 1, false},
      {"a place past the list now", deletedAndMoved, u"Standard", 0, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fallsBack, FallsBackOnFirstFavorite(then, c.now, c.first, c.from, c.to)) << c.what;
}

}  // namespace

namespace {

namespace mr = tolv_show_sheet::model_rules;

// A list offers no entry a rule of the model takes out while the rule
// holds: the entry named by its option's value, the rule by any of its
// conditions on what the controls show (a setting not shown holds nothing).
TEST(WalkChecks, AListOffersNoEntryTheRulesTakeOut) {
  const std::vector<mr::EntryRule> rules = {{391, 3, {{270, true, 1}}, "Greyscale has no yellow"},
                                            {391, 2, {{270, true, 4}, {271, false, 8}}, "no cyan"}};
  const std::vector<mr::Option> channels = {{1, u"Black"}, {2, u"Cyan"}, {3, u"Yellow"}};
  const struct {
    std::vector<std::u16string> entries;
    std::map<uint16_t, uint32_t> shown;
    const char* fault;
  } cases[] = {
      {{u"Black", u"Cyan", u"Yellow"}, {{270, 2}, {271, 8}}, nullptr},   // no rule holds
      {{u"Black", u"Cyan"}, {{270, 1}, {271, 8}}, nullptr},              // Yellow taken out
      {{u"Black", u"Cyan", u"Yellow"}, {{270, 1}, {271, 8}}, "Yellow"},
      {{u"Black", u"Cyan"}, {{270, 2}, {271, 4}}, "Cyan"},               // the second condition
      {{u"Black", u"Cyan", u"Yellow"}, {}, nullptr},                     // nothing known
  };
  for (const auto& c : cases) {
    const std::string fault = mr::ForbiddenEntry(rules, 391, channels, c.entries, [&](uint16_t s, uint32_t* v) {
      const auto it = c.shown.find(s);
      if (it == c.shown.end()) return false;
      *v = it->second;
      return true;
    });
    if (c.fault)
      EXPECT_NE(std::string::npos, fault.find(c.fault)) << &c - cases << ": \"" << fault << "\"";
    else
      EXPECT_EQ("", fault) << &c - cases;
  }
  EXPECT_EQ("", mr::ForbiddenEntry(rules, 16, channels, {u"Yellow"}, [](uint16_t, uint32_t* v) { return *v = 1, true; }));
}

}  // namespace

namespace {

namespace pc = tolv_show_sheet::picture_check;

// A value's picture is its own: another value's picture, or none of the
// setting's, is told; either page's picture of the value passes, and a
// value with no picture of its own (or a setting with none) is not judged.
TEST(WalkChecks, AValuePictureShowsItsOwnValue) {
  const struct {
    uint16_t setting;
    const char16_t* name;
    int shown;
    bool fault;
  } cases[] = {
      {270, u"Greyscale", 5315, false}, {270, u"Greyscale", 5316, true}, {270, u"Greyscale", 0, true},
      {271, u"Graphics", 5401, false},  {271, u"Graphics", 5341, true},  {334, u"Document Box", 5355, true},
      {270, u"Sepia", 5316, false},     {16, u"Off", 1, false},
  };
  for (const auto& c : cases) {
    const std::string fault = pc::Fault(1, "it", pc::ValuePicture(c.setting, c.name), "", c.shown);
    EXPECT_EQ(c.fault, !fault.empty()) << &c - cases << ": \"" << fault << "\"";
  }
}

}  // namespace

namespace {

// After its Defaults, a page's settings show their defaults: one that does
// not is told; a setting no usable control shows, or without a default
// known, is not judged.
TEST(WalkChecks, ADefaultsButtonPutsBackItsPagesDefaults) {
  const std::map<uint16_t, std::u16string> defaults = {{270, u"Auto Colour"}, {291, u"Normal"}, {293, u""}};
  EXPECT_EQ("", DefaultsShownFault({{270, u"Auto Colour"}, {291, u"Normal"}, {293, u"Off"}, {16, u"On"}}, defaults));
  EXPECT_EQ("", DefaultsShownFault({{270, u""}}, defaults));
  const std::string fault = DefaultsShownFault({{270, u"Auto Colour"}, {291, u"Fine"}}, defaults);
  EXPECT_NE(std::string::npos, fault.find("291")) << fault;
  EXPECT_NE(std::string::npos, fault.find("Normal")) << fault;
}

}  // namespace

namespace {

// Alt and a letter acts on the control that underlines it: a check box
// toggled, a radio button on, the control after a label focused; a letter
// two controls share, or none, names no control.
TEST(WalkChecks, AnAcceleratorActsOnItsControl) {
  EXPECT_EQ(u'P', Underlined(u"&Printer's own fonts"));
  EXPECT_EQ(u'I', Underlined(u"Sent as p&ictures"));
  EXPECT_EQ(0, Underlined(u"Fish && Chips"));
  HWND window = Window();
  HWND label = Child(window, TEXT("STATIC"), 1, 0, TEXT("&Name:"));
  HWND edit = Child(window, TEXT("EDIT"), 2, WS_TABSTOP);
  HWND box = Child(window, TEXT("BUTTON"), 3, WS_TABSTOP | BS_AUTOCHECKBOX, TEXT("&Collate"));
  HWND radio = Child(window, TEXT("BUTTON"), 4, WS_TABSTOP | BS_AUTORADIOBUTTON, TEXT("&Outlines"));
  Child(window, TEXT("BUTTON"), 5, WS_TABSTOP | BS_PUSHBUTTON, TEXT("&Options..."));
  (void)label;
  EXPECT_EQ(edit, AcceleratorTarget(window, u'N'));
  EXPECT_EQ(box, AcceleratorTarget(window, u'C'));
  EXPECT_EQ(nullptr, AcceleratorTarget(window, u'O'));  // two share it
  EXPECT_EQ(nullptr, AcceleratorTarget(window, u'X'));
  EXPECT_NE("", AcceleratorFault(edit, false, box));
  EXPECT_EQ("", AcceleratorFault(edit, false, edit));
  EXPECT_NE("", AcceleratorFault(box, false, box));  // not toggled
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ("", AcceleratorFault(box, false, edit));
  EXPECT_NE("", AcceleratorFault(radio, false, radio));
  SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ("", AcceleratorFault(radio, false, radio));
  DestroyWindow(window);
}

// A push button pressed does what its text names: OK, Cancel and Close
// close their window, "Name..." opens a dialog; a box says why not.
TEST(WalkChecks, APressDoesWhatItsButtonNames) {
  const struct {
    const char16_t* text;
    bool closed, opened, boxes, fault;
  } cases[] = {
      {u"&Special Pages...", false, true, false, false},  {u"&Special Pages...", false, false, false, true},
      {u"&Special Pages...", false, false, true, false},  {u"OK", true, false, false, false},
      {u"&Cancel", false, false, false, true},            {u"OK", false, false, true, false},
      {u"Move &Up", false, false, false, false},          {u"..", false, false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fault, !PressFault(c.text, c.closed, c.opened, c.boxes).empty())
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " " << c.closed << c.opened
        << c.boxes;
}

// The summary names the layout for pages per sheet other than 1 or a
// booklet, else the scale; a setting not read judges nothing.
TEST(WalkChecks, TheSummaryNamesTheLayoutOrTheScaleByTheSettings) {
  const struct {
    int32_t pages, layout;
    const char16_t* summary;
    bool fault;
  } cases[] = {
      {1, 0, u"Letter, 100%", false},         {1, 0, u"Letter, Scaled to Fit", true},
      {2, 0, u"Letter, Scaled to Fit", false}, {2, 0, u"Letter, 100%", true},
      {1, 2, u"Letter, 100%", true},          {1, 2, u"Letter > A3, Scaled to Fit", false},
      {1, 0, u"Letter > A3, 71%", false},      {1, 0, u"Letter 100%", true},
      {-1, 0, u"Letter, Scaled to Fit", false},
  };
  for (const auto& c : cases) {
    const std::string fault = SummaryTailFault(c.summary, [&](uint16_t id, int32_t* v) {
      *v = id == 295 ? c.pages : c.layout;
      return c.pages >= 0;
    });
    EXPECT_EQ(c.fault, !fault.empty()) << c.pages << " " << c.layout << " " << fault;
  }
}

}  // namespace

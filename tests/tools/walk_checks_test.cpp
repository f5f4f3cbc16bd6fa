// The walk's checks of one step, on what the window showed before and after
// it: each finds its kind of fault, and lets what is right pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "tools/tolvprint/sheet_walk.h"
#include "walk_replay.h"

namespace {

using namespace tolv_show_sheet::walk_check;

const double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A value typed and left: kept as typed (in the field's own form), or
// refused by name with the last good value shown again; never cut, never
// taken outside the range its label names, never refused with a range it
// lies inside.
TEST(WalkChecks, AValueTypedIsKeptOrRefusedByName) {
  const std::u16string copies = u"Copies (1 - 999):", width = u"Custom Width (90.0 - 297.0 mm):";
  const struct {
    const char16_t* typed;
    const char16_t* shown;
    const char16_t* label;
    const char16_t* message;  // the field's own refusal, if one came
    const char* fault;        // a word of the fault told, or nullptr
    Sign sign = Sign::kUnknown;  // whether the field's record takes a sign
  } cases[] = {
      {u"12", u"12", copies.c_str(), nullptr, nullptr},
      {u"1000", u"100", copies.c_str(), nullptr, "cut"},
      {u"65540", u"4", copies.c_str(), nullptr, "became"},
      {u"1000", u"1000", copies.c_str(), nullptr, "outside"},
      {u"1000", u"5", copies.c_str(), u"Copies must be within 1 - 999.", nullptr},
      {u"1000", u"1000", copies.c_str(), u"Copies must be within 1 - 999.", "still shows"},
      {u"148.55", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm.", "within the field's range"},
      // A number with more decimals than its label shows is refused, never
      // taken rounded nor with its zeros dropped, a count's as a length's.
      {u"148.55", u"148.6", width.c_str(), nullptr, "more decimals"},
      {u"210.50", u"210.5", width.c_str(), nullptr, "more decimals"},
      {u"2.5", u"3", copies.c_str(), nullptr, "more decimals"},
      {u"7.00", u"7", copies.c_str(), nullptr, "more decimals"},
      {u"148.5", u"148.5", width.c_str(), nullptr, nullptr},
      {u"148.55", u"5", width.c_str(), u"Custom Width takes one decimal: 90.0 - 297.0 mm.", nullptr},
      {u"148.55", u"5", width.c_str(),
       u"Custom Width must be within 90.0 - 297.0 mm, written with at most one decimal.", nullptr},
      // Past an end by less than the field's last decimal is past it: 297.04
      // is refused rightly though it rounds to 297.0; 296.96 and 297.00 lie
      // inside.
      {u"297.04", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm.", nullptr},
      {u"296.96", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm.", "within the field's range"},
      {u"297.00", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm.", "within the field's range"},
      {u"297.04", u"297.0", width.c_str(), nullptr, "more decimals"},
      {u"297.5", u"297.5", width.c_str(), nullptr, "outside"},
      // Blanks within or around digits make no number a field must take;
      // its refusal names them, not only a range the digits lie in.
      {u"12 4", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm, written without blanks.", nullptr},
      {u" 148", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm, written without blanks.", nullptr},
      {u"12 4", u"5", width.c_str(), u"Custom Width must be within 90.0 - 297.0 mm.", "blank"},
      {u"148 ", u"5", copies.c_str(), u"Copies must be within 1 - 999.", "blank"},
      {u"1 2x", u"5", copies.c_str(), u"Copies must be within 1 - 999.", nullptr},
      // A sign where the range has no negative number is refused with the
      // range; where it has, a zero written with it is in range.
      {u"-0.", u"5", u"Print Hour (0 - 23):", u"Print Hour must be within 0 - 23.", nullptr},
      {u"-0", u"5", u"Brightness (-100 to 100):", u"Brightness must be within -100 to 100.", "within the field's range"},
      // A plus sign or full-width digits: a field that takes no sign refuses
      // "+3" naming the sign (never takes it as 3), one whose range reaches
      // below zero takes it; full-width digits are refused naming them.
      {u"+3", u"3", copies.c_str(), nullptr, "became"},
      {u"+3", u"5", copies.c_str(), u"Copies must be within 1 - 999, written without a sign.", nullptr},
      {u"+3", u"5", copies.c_str(), u"Copies must be within 1 - 999.", "sign"},
      {u"+30", u"30", u"Brightness (-100 to 100):", nullptr, nullptr},
      {u"+30", u"5", u"Brightness (-100 to 100):", u"Brightness must be within -100 to 100.", "within the field's range"},
      {u"\uff13", u"5", copies.c_str(), u"Copies must be within 1 - 999.", "full-width"},
      {u"\uff13", u"5", copies.c_str(), u"Copies must be within 1 - 999, written with the single-byte digits 0 to 9.",
       nullptr},
      {u"\uff13", u"3", copies.c_str(), nullptr, "became"},
      // Whether a field takes a sign is its record's, whatever its label
      // names: Brightness takes "+5" as 5; a field that takes none never
      // takes "+3" as 3, and refuses it naming the sign.
      {u"+5", u"5", u"Brightness:", nullptr, nullptr, Sign::kTaken},
      {u"+3", u"3", u"Sheets per Set:", nullptr, "became", Sign::kRefused},
      {u"+3", u"5", u"Sheets per Set:", u"Sheets per Set must be within 1 - 20.", "sign", Sign::kRefused},
      {u"+3", u"5", u"Sheets per Set:", u"Sheets per Set must be within 1 - 20, written without a sign.", nullptr,
       Sign::kRefused},
      // A fraction in a field of whole numbers is refused for its
      // decimals; a whole number written with zero decimals is too, and not
      // as no whole number.
      {u"7.5", u"5", u"Print Hour (0 - 23):", u"Print Hour must be within 0 - 23, written without decimals.", nullptr},
      {u"7.0", u"5", u"Print Hour (0 - 23):", u"Print Hour must be a whole number within 0 - 23.",
       "within the field's range"},
      {u"7.0", u"5", u"Print Hour (0 - 23):", u"Print Hour must be within 0 - 23, written without decimals.", nullptr},
      // "1.000" in a count reads as a thousand with its digits grouped.
      {u"1.000", u"5", u"Print Hour (0 - 23):",
       u"Print Hour must be within 0 - 23, written without \".\" between its digits.", nullptr},
      // A refusal of another field of the dialog (OK found no user name)
      // leaves what was typed here as it was.
      {u"  ", u"  ", u"Department Name:", u"Enter a user name.", nullptr},
      // Emptied and refused for it, a field stays empty for the text asked.
      {u"", u"", u"Header Text:", u"Print Header is on, so Header Text must not be empty.", nullptr},
      {u"A", u"A", u"Header Text:", u"Header Text must be within 2 - 9 characters.", "still shows"},
      // Named by its whole name: "user name" is not User Code.
      {u"Hello", u"Hello", u"User Code:", u"Enter a user name.", nullptr},
      {u"Hello", u"Hello", u"User Code:", u"User Code must be within 0 - 3 characters.", "still shows"},
      {u"A very long department", u"A very long department", u"Department Name:",
       u"Department Name must be within 0 - 20 characters.", "still shows"},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> messages;
    if (c.message) messages.push_back(c.message);
    const std::string fault = TypedFault(c.typed, c.shown, u"5", c.label, messages, c.sign);
    if (c.fault) {
      EXPECT_NE(std::string::npos, fault.find(c.fault)) << "\"" << fault << "\"";
    } else {
      EXPECT_EQ("", fault);
    }
  }
}

// A unit switch converts each length, rounded: a value typed exactly is
// converted from what was typed (0.1 in is 2.54 mm, shown 3, not 2).
TEST(WalkChecks, AUnitSwitchRoundsEachLength) {
  const struct {
    const char16_t* before;
    const char* from;
    double exact;
    const char16_t* after;
    bool right;
  } cases[] = {
      {u"0.1", "in", 0.1, u"3", true},        {u"0.1", "in", 0.1, u"2", false},
      {u"0.3", "in", 0.25, u"6", true},       {u"0.3", "in", 0.25, u"7", false},
      {u"0.5", "in", 0.5, u"13", true},       {u"0.5", "in", 0.5, u"12", false},
      {u"8.50", "in", 8.5, u"215.9", true},   {u"210.0", "mm", kUnknown, u"8.27", true},
      {u"210.0", "mm", kUnknown, u"8.26", false}, {u"12", "mm", kUnknown, u"0.47", true},
      {u"4.2", "mm", kUnknown, u"0.17", true},     {u"3.54", "in", 3.54, u"90.0", false},
  };
  for (const auto& c : cases) {
    const std::string to = std::string(c.from) == "in" ? "mm" : "in";
    EXPECT_EQ(c.right, UnitSwitch(c.before, c.from, c.exact, c.after, to).empty())
        << UnitSwitch(c.before, c.from, c.exact, c.after, to);
  }
  // 3.54 in is 89.9 mm, below a range of 90.0 - 297.0 mm: shown at its end.
  EXPECT_EQ("", UnitSwitch(u"3.54", "in", 3.54, u"90.0", "mm", u"Width (90.0 - 297.0 mm):"));
  // 11.69 in, the end of the inch range, stands for the end of the
  // millimetre range (297.0 mm shows as 11.69 in); a length short of the end
  // converts as any other.
  const std::u16string mm = u"Width (90.0 - 297.0 mm):", inches = u"Width (3.54 - 11.69 in):";
  EXPECT_EQ("", UnitSwitch(u"11.69", "in", 11.69, u"297.0", "mm", mm, inches));
  EXPECT_NE("", UnitSwitch(u"11.68", "in", 11.68, u"297.0", "mm", mm, inches));
  EXPECT_NE("", UnitSwitch(u"11.69", "in", 11.69, u"296.0", "mm", mm, inches));
  // A length typed with more decimals than the field shows is refused
  // before the switch: converted without a word, rounded or not, it was taken.
  const std::u16string lengthMm = u"Length (148.0 - 1200.0 mm):", lengthIn = u"Length (5.83 - 47.24 in):";
  EXPECT_NE(std::string::npos,
            UnitSwitch(u"5.825", "in", kUnknown, u"148.1", "mm", lengthMm, lengthIn).find("more decimals"));
  EXPECT_NE("", UnitSwitch(u"5.825", "in", kUnknown, u"148.0", "mm", lengthMm, lengthIn));
  EXPECT_EQ("", UnitSwitch(u"5.83", "in", kUnknown, u"148.1", "mm", lengthMm, lengthIn));
  // The fault names the length expected to the digits the field's label
  // gives, though it shows fewer, and before it was rounded.
  EXPECT_EQ("not 10.04 (10.0394 rounded)", UnitSwitch(u"255.0", "mm", kUnknown, u"10.4", "in", inches, mm));
  EXPECT_EQ("not 3 (2.54 rounded)", UnitSwitch(u"0.1", "in", 0.1, u"2", "mm"));
}

// An up-down's arrow steps its field by one of its last shown digit, less
// only at the end of its range; an arrow that moved nothing stood at the end.
TEST(WalkChecks, AnArrowStepsByTheFieldsStep) {
  const std::u16string width = u"Custom Width (3.54 - 11.69 in):", copies = u"Copies:";
  const struct {
    const char16_t* before;
    const char16_t* after;
    const std::u16string* label;
    int direction;
    bool right;
  } cases[] = {
      {u"8.27", u"8.28", &width, 1, true},  {u"8.27", u"8.29", &width, 1, false}, {u"8.27", u"9.01", &width, 1, false},
      {u"8.27", u"8.26", &width, -1, true}, {u"11.68", u"11.69", &width, 1, true}, {u"2", u"3", &copies, 1, true},
      {u"2", u"4", &copies, 1, false},      {u"999", u"999", &copies, 1, true},   {u"3", u"1", &copies, -1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.right, ArrowStep(c.before, c.after, *c.label, c.direction).empty()) << &c - cases;
}

// A box that says what changed automatically names only what changed.
TEST(WalkChecks, AChangeBoxNamesOnlyWhatChanged) {
  const std::map<std::u16string, std::u16string> before = {{u"Staple", u"1 Staple, Top Left"}, {u"Punch", u"Off"}};
  const std::u16string box = u"The following settings were changed automatically:\r\n\r\nStaple: Off\r\nPunch: Off\r\n";
  const std::vector<std::u16string> unchanged = UnchangedNamed(box, before);
  ASSERT_EQ(1u, unchanged.size());
  EXPECT_EQ(u"Punch: Off", unchanged[0]);
  EXPECT_TRUE(UnchangedNamed(u"The following settings were changed automatically:\r\n\r\nStaple: Off\r\n", before).empty());
}

// A box that says what changed automatically names no setting whose bytes
// the step left as they were, whether or not a window showed it: each name
// stands for its cells in the settings before the step and after it.
TEST(WalkChecks, AChangeBoxNamesNoSettingThatHoldsTheSame) {
  const CellsNamed cells = [](const std::u16string& name) -> std::vector<std::pair<size_t, size_t>> {
    if (name == u"Colour Channel") return {{2, 2}};
    if (name == u"Staple") return {{4, 1}, {6, 1}};  // a name for two settings
    return {};
  };
  const std::vector<BYTE> before = {0, 0, 1, 0, 3, 0, 5}, channel = {0, 0, 0, 0, 3, 0, 5},
                          staple = {0, 0, 1, 0, 3, 0, 6}, other = {9, 0, 1, 0, 3, 0, 5};
  const std::u16string box =
      u"The following settings were changed automatically:\r\n\r\nColour Channel: Black\r\nStaple: Off\r\n"
      u"Unknown: On\r\n";
  const struct {
    const std::vector<BYTE>* after;
    std::vector<std::u16string> unchanged;
  } cases[] = {
      {&channel, {u"Staple: Off"}},
      {&staple, {u"Colour Channel: Black"}},
      {&other, {u"Colour Channel: Black", u"Staple: Off"}},
      {&before, {u"Colour Channel: Black", u"Staple: Off"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.unchanged, UnchangedSettings(box, before, *c.after, cells)) << &c - cases;
  // Only a box that tells changes made is looked at.
  EXPECT_TRUE(UnchangedSettings(u"Colour Channel: Black", before, before, cells).empty());
}

// A question of a Defaults button: declined, the settings OK hands back are
// those of before the press, byte for byte; taken, the settings it names
// changed, and only those the button puts back itself: a setting of another
// page is not the button's to change, named in the question or not.
TEST(WalkChecks, ADefaultsQuestionLeavesWhatItsAnswerSays) {
  const CellsNamed cells = [](const std::u16string& name) -> std::vector<std::pair<size_t, size_t>> {
    if (name == u"Image Quality") return {{2, 2}};  // another page's
    if (name == u"Sides") return {{5, 1}};          // the page's own
    return {};
  };
  const std::vector<std::pair<size_t, size_t>> page = {{5, 1}};  // what the button puts back
  const auto whose = [](size_t at) { return "setting at " + std::to_string(at); };
  const std::u16string other =
      u"The following settings will be changed:\r\n\r\nImage Quality: Standard\r\nUnknown: On\r\n\r\n"
      u"Do you want to continue?";
  const std::u16string own = u"The following settings will be changed:\r\n\r\nSides: One\r\n\r\nDo you want to continue?";
  const std::vector<BYTE> before = {0, 0, 1, 0, 0, 7, 0};
  const struct {
    const std::u16string* box;
    bool declined;
    std::vector<BYTE> after;
    const char* fault;  // a word of the fault told, or nullptr
  } cases[] = {
      {&other, true, before, nullptr},
      {&other, true, {0, 0, 0, 0, 0, 7, 0}, "Image Quality"},   // Cancel kept the defaults
      {&other, true, {0, 0, 1, 0, 0, 0, 0}, "setting at 5"},    // ... or the page's own
      {&own, false, {0, 0, 1, 0, 0, 0, 0}, nullptr},            // the page's own, named
      {&other, false, {0, 0, 0, 0, 0, 0, 0}, "setting at 2"},   // another page's, named and changed
      {&other, false, {0, 0, 0, 0, 0, 7, 0}, "setting at 2"},   // ... alone
      {&other, false, {0, 0, 1, 0, 0, 0, 0}, "Image Quality"},  // named, left as it was
      {&own, false, {0, 0, 1, 0, 0, 0, 9}, "setting at 6"},     // one it did not name
      {&own, false, {0, 0, 1, 0, 0, 0}, "setting at 6"},        // shorter
  };
  for (const auto& c : cases) {
    const std::string fault = DefaultsAnswer(*c.box, c.declined, before, c.after, cells, page, whose);
    if (!c.fault) EXPECT_EQ("", fault) << &c - cases;
    else EXPECT_NE(std::string::npos, fault.find(c.fault)) << &c - cases << ": " << fault;
  }
}

// The scale a person did not type follows what it is worked out from: while
// manual scaling is off it holds the fit of the paper onto the output paper
// and its layout, so a Defaults that turns the layout off changes it too (the
// question names the layout alone); typed by hand (manual scaling on), it is
// the person's own and follows nothing.
TEST(WalkChecks, TheScaleFollowsTheLayoutWhileManualScalingIsOff) {
  SettingsBuffer settings{};
  DeviceBuffer device{};
  const std::vector<BYTE> off(settings.bytes, settings.bytes + kDevmodeSize);
  const int32_t on = 1;
  ASSERT_EQ(ITEM_OK, ddm_SetValue(1281, &settings, &device, DDMTYPE_BOOL, sizeof on, &on));
  const std::vector<BYTE> manual(settings.bytes, settings.bytes + kDevmodeSize);
  EXPECT_EQ(std::set<uint16_t>{263}, DerivedSettings(off));
  EXPECT_EQ(std::set<uint16_t>{}, DerivedSettings(manual));
  EXPECT_EQ(std::set<uint16_t>{}, DerivedSettings(std::vector<BYTE>(kDevmodeSize - 1)));  // no DEVMODE whole
}

// A drop-down list shows one of its choices: none chosen among those it
// lists is told, and so is one that is usable and lists none at all (the
// binding shift's list, its value no option, held nothing); a grey empty
// list and a combo box one types into are passed over.
TEST(WalkChecks, AListShowsOneOfItsChoices) {
  HWND parent = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  const struct {
    DWORD style;
    int entries;
    int chosen;  // -1 none
    bool enabled;
    const char* fault;
  } cases[] = {
      {CBS_DROPDOWNLIST, 3, 1, true, nullptr},        {CBS_DROPDOWNLIST, 3, -1, true, "lists 3 choices"},
      {CBS_DROPDOWNLIST, 0, -1, true, "no choice at all"}, {CBS_DROPDOWNLIST, 0, -1, false, nullptr},
      {CBS_DROPDOWN, 0, -1, true, nullptr},
  };
  for (const auto& c : cases) {
    HWND list = CreateWindowExW(0, TEXT("COMBOBOX"), TEXT(""), WS_CHILD | WS_VISIBLE | c.style, 0, 0, 100, 100, parent,
                                nullptr, nullptr, nullptr);
    for (int i = 0; i < c.entries; ++i) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("Left")));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(c.chosen), 0);
    EnableWindow(list, c.enabled);
    const std::string fault = EmptyList(list);
    if (c.fault)
      EXPECT_NE(std::string::npos, fault.find(c.fault)) << &c - cases << ": \"" << fault << "\"";
    else
      EXPECT_EQ("", fault) << &c - cases;
    DestroyWindow(list);
  }
  DestroyWindow(parent);
}

// A label a person sees says something: an empty one just above a field or
// a picture, or just before it, is told; one with words, a hidden one, one
// that stands apart (an empty value text), and the statics that draw no
// text (an icon, an owner-drawn picture) are passed over.
TEST(WalkChecks, AShownLabelHasWords) {
  HWND parent = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
  auto child = [parent](const WCHAR* cls, const WCHAR* text, DWORD style, int x, int y) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, 100, 20, parent, nullptr, nullptr,
                           nullptr);
  };
  child(TEXT("EDIT"), TEXT(""), 0, 10, 30);           // a field under a label's place
  child(TEXT("STATIC"), TEXT(""), SS_ICON, 10, 130);  // a picture under one
  child(TEXT("EDIT"), TEXT(""), 0, 10, 230);          // a field named by the label nearer it
  child(TEXT("STATIC"), TEXT("Scale:"), 0, 10, 205);
  child(TEXT("BUTTON"), TEXT("OK"), BS_PUSHBUTTON, 150, 30);  // a button names itself
  const struct {
    DWORD style;
    const WCHAR* text;
    int x, y;
    bool told;
  } cases[] = {
      {SS_LEFT, TEXT(""), 10, 8, true},          {SS_RIGHT, TEXT(""), 10, 108, true},
      {SS_LEFT, TEXT(""), 150, 130, false},      {SS_LEFT, TEXT("Odd pages"), 10, 8, false},
      {SS_LEFT, TEXT(""), 10, 200, false},       {SS_OWNERDRAW, TEXT(""), 10, 8, false},
      {SS_LEFT, TEXT(""), 10, 190, false},       {SS_LEFT, TEXT(""), 150, 8, false},
  };
  for (const auto& c : cases) {
    HWND label = child(TEXT("STATIC"), c.text, c.style, c.x, c.y);
    EXPECT_EQ(c.told, !EmptyLabel(label).empty()) << &c - cases;
    ShowWindow(label, SW_HIDE);
    EXPECT_EQ("", EmptyLabel(label)) << &c - cases << " hidden";
    DestroyWindow(label);
  }
  DestroyWindow(parent);
}

// The booklet's page pictures in Poster and Booklet stand with words that
// say what they show, in either reading direction, with or without the
// gutter (their label and text were shown empty).
TEST(WalkChecks, TheBookletPagePicturesHaveWords) {
  const std::vector<std::string> told = ReplayFindings(
      "tab 1\nclick 1352\nanswer 6\nclick 1515\nclick 1497\nclick 1505\nclick 1496\ncancel\ncancel\n", false);
  for (const std::string& fault : told) ADD_FAILURE() << fault;
}

// A question answered Yes names every setting its change takes along: a
// notice of automatic changes after it tells of none it did not name.
TEST(WalkChecks, ANoticeAfterAQuestionNamesNothingTheQuestionDidNot) {
  const std::u16string edgeOnly =
      u"2-sided Printing cannot be set to Short Edge with the following settings:\r\n\r\nBinding Edge: Left\r\n"
      u"Pages per Sheet: 2\r\n\r\nThe following settings will be changed:\r\n\r\nBinding Edge: Top\r\n\r\n"
      u"Do you want to continue?";
  const std::u16string both =
      u"2-sided Printing cannot be set to Short Edge with the following settings:\r\n\r\nBinding Edge: Left\r\n"
      u"\r\nThe following settings will be changed:\r\n\r\nBinding Edge: Top\r\nPages per Sheet: 1\r\n\r\n"
      u"Do you want to continue?";
  const std::u16string notice = u"The following settings were changed automatically:\r\n\r\nPages per Sheet: 1";
  EXPECT_EQ(std::vector<std::u16string>{u"Pages per Sheet: 1"}, UnaskedChanges(edgeOnly, notice))
      << "named as in the way, not as changed";
  EXPECT_TRUE(UnaskedChanges(both, notice).empty());
  EXPECT_TRUE(UnaskedChanges(edgeOnly, u"Binding Edge: Top").empty()) << "no notice";
  EXPECT_TRUE(UnaskedChanges(u"Do you want to continue?", notice).empty()) << "no question of changes";
}

}  // namespace

// Number and text edits: what a typed text becomes (fixed-point forms, half
// steps, surplus decimals, signs), lengths in the page's unit, the length
// message of text edits and when it is shown, protected and live-commit texts.
#include "control_page.h"
#include "core/display_units.h"
#include "core/scrambler.h"

namespace {

using namespace control_page;

constexpr int kEdit = 200, kText = 201, kMillimetres = 202, kInches = 203, kUnitLabel = 204;
constexpr uint16_t kMargin = 1825;  // a length: tenths of a millimetre
constexpr uint16_t kName = 297;     // a text of 1 to 8 characters
constexpr uint16_t kSecret = 8212;

const uint32_t kMarginTag[] = {Tag(kMargin)};
const uint32_t kNameTag[] = {Tag(kName)};
const uint32_t kSecretTag[] = {Tag(kSecret)};

struct NumberEdits : ControlPage {
  void AddItems() {
    file.AddItem(4, kMargin, NamedItem("Margin", OPT_KIND_RANGE),
                 {Named("min", dddw::Dword(0)), Named("max", dddw::Dword(2000)), Named("step", dddw::Dword(1))});
    // The secret's limits are those of its stored, scrambled form.
    for (uint16_t id : {kName, kSecret})
      file.AddItem(4, id, NamedItem(id == kName ? "Name" : "Secret", OPT_KIND_TEXT_LENGTH),
                   {Named("min", dddw::I16(1)), Named("max", dddw::I16(id == kName ? 8 : 64)),
                    Named("", dddw::None())});
  }
  void Type(int id, const WCHAR* text) { SetWindowTextW(Item(id), text); }
};

const NumberFormat kOneDecimal{1, 0};
const int kNameChars[] = {9235, ID_NONE};
const TextCharSets kNameSets{kNameChars, nullptr, nullptr, nullptr, 445};

TEST_F(NumberEdits, TypedNumbersInTheirFixedPointForms) {
  AddItems();
  struct Case {
    uint16_t flags;
    const WCHAR* typed;
    int expected;  // EDIT_READ_*
    int32_t value;
  } cases[] = {
      {EDIT_HALF_STEPS, TEXT("12.3"), EDIT_READ_VALID, 120},
      {EDIT_HALF_STEPS, TEXT("12.7"), EDIT_READ_VALID, 125},
      {EDIT_HALF_STEPS, TEXT("12.5"), EDIT_READ_VALID, 125},
      {EDIT_HALF_STEPS, TEXT("12"), EDIT_READ_VALID, 120},
      {0, TEXT("12.3"), EDIT_READ_VALID, 123},
      // More decimals than the field shows are refused, zeros too, never
      // rounded; a field that says so cuts them.
      {0, TEXT("12.35"), EDIT_READ_INVALID, 2001},
      {0, TEXT("12.30"), EDIT_READ_INVALID, 2001},
      {EDIT_EMPTY_OK, TEXT("12.34"), EDIT_READ_VALID, 123},
      {0, TEXT("12."), EDIT_READ_VALID, 120},
      {0, TEXT("1.2.3"), EDIT_READ_INVALID, 2001},
      {0, TEXT("abc"), EDIT_READ_INVALID, 2001},
      {EDIT_SIGNED, TEXT("-0.5"), EDIT_READ_VALID, -5},
      {EDIT_NO_SIGN, TEXT("-0.5"), EDIT_READ_INVALID, 2001},
      {0, TEXT("1234567.8"), EDIT_READ_VALID, 12345678},  // read whole, beyond the edit's 8 characters
      // The one sign stands in front.
      {EDIT_SIGNED, TEXT("+5"), EDIT_READ_INVALID, 2001},
      {EDIT_SIGNED, TEXT("-+5"), EDIT_READ_INVALID, 2001},
      {0, TEXT("1.+5"), EDIT_READ_INVALID, 2001},
      {0, TEXT("1.-5"), EDIT_READ_INVALID, 2001},
      // A number may begin with its decimal mark; the mark alone is none.
      {0, TEXT(".1"), EDIT_READ_VALID, 1},
      {EDIT_SIGNED, TEXT("-.5"), EDIT_READ_VALID, -5},
      {0, TEXT(".15"), EDIT_READ_INVALID, 2001},
      {0, TEXT("."), EDIT_READ_INVALID, 2001},
  };
  static std::vector<NumberEditInfo> infos;
  static std::vector<EditControlInfo> extras;
  infos.clear();
  extras.clear();
  infos.reserve(std::size(cases));
  extras.reserve(std::size(cases));
  std::vector<Control> controls;
  std::vector<ControlRecord> list;
  for (size_t i = 0; i < std::size(cases); ++i) {
    infos.push_back({static_cast<uint16_t>(EDIT_NUMERIC | EDIT_FIXED_POINT | EDIT_LENGTH | cases[i].flags), 8,
                     nullptr, &kOneDecimal, 0, nullptr});
    extras.push_back({&infos.back(), nullptr});
    controls.push_back({nullptr, kEditClass, kEdit + static_cast<int>(i) * 10, ES_AUTOHSCROLL});
    list.push_back({kEdit + static_cast<int>(i) * 10, 1, kMarginTag, CTL_EDIT, nullptr, &extras.back(), ID_NONE,
                    ID_NONE, nullptr});
  }
  OpenPage(controls, list);
  MessageContext context = Context();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int id = kEdit + static_cast<int>(i) * 10;
    Type(id, cases[i].typed);
    int32_t value = 0;
    WCHAR* text = nullptr;
    EXPECT_EQ(cases[i].expected, ctl_ReadNumberEdit(&context, Record(id), &value, &text, &infos[i], 1))
        << "case " << i;
    EXPECT_EQ(cases[i].value, value) << "case " << i << " (an invalid number is one past the maximum)";
    EXPECT_EQ(nullptr, text);
  }

  // A valid number reaches the settings when the edit loses the focus.
  Type(kEdit, TEXT("12.3"));
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(120, Working(kMargin));
  EXPECT_EQ(u"12.0", WindowText(kEdit)) << "the edit shows the stored value";
}

// What a refused number's message names, by the field's kind: a sign in a
// field that takes none (a minus only before a zero: before another number
// it is below the range), full-width digits, whole millimetres or inches
// written in groups of three, more decimals than a length's field takes.
// Null: the range alone names the cause.
TEST_F(NumberEdits, ARefusedNumberNamesTheCauseOfItsForm) {
  AddItems();
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}},
           {{kEdit, 1, kMarginTag, CTL_EDIT, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}});
  const NumberFormat kWholeFormat{0, 0};
  const NumberEditInfo length{EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT, 6, nullptr, &kOneDecimal, 0, nullptr};
  const NumberEditInfo count{EDIT_NUMERIC, 5, nullptr, &kWholeFormat, 0, nullptr};
  const NumberEditInfo level{EDIT_NUMERIC | EDIT_SIGNED, 5, nullptr, &kWholeFormat, 0, nullptr};
  const NumberFormat kTwoDecimals{2, 0};
  const NumberEditInfo hundredths{
      EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT, 6, nullptr, &kTwoDecimals, 0, nullptr};
  const NumberEditInfo cut{
      EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_EMPTY_OK, 6, nullptr, &kOneDecimal, 0, nullptr};
  const std::u16string oneDecimal = u"F must be within 1 - 9, written with at most one decimal.";
  const std::u16string sign = u"F must be within 1 - 9, written without a sign.";
  const std::u16string grouped = u"F must be within 1 - 9, written without \",\" between its digits.";
  const struct {
    const NumberEditInfo* info;
    const WCHAR* typed;
    std::u16string told;  // empty: no cause but the range
  } cases[] = {
      {&count, TEXT("+3"), sign},
      {&count, TEXT("-0"), sign},
      {&count, TEXT("-5"), u""},
      {&count, TEXT("+"), u""},
      {&level, TEXT("+3"), u""},
      {&length, TEXT("-.0"), sign},
      {&length, TEXT("+5.5"), sign},
      {&length, TEXT("-0.1"), u""},
      {&length, TEXT("+\uFF15"), u"F must be within 1 - 9, written with the single-byte digits 0 to 9."},
      // A full-width sign or decimal mark is named as such, whatever the
      // digits; a full-width sign alone is no number.
      {&count, TEXT("\uFF0B3"), u"F must be within 1 - 9, written with single-byte characters only."},
      {&level, TEXT("\uFF0B\uFF13"), u"F must be within 1 - 9, written with single-byte characters only."},
      {&length, TEXT("7\uFF0E0"), u"F must be within 1 - 9, written with single-byte characters only."},
      {&length, TEXT("\uFF0B"), u""},
      // A fraction is refused for its decimals with either sign in front.
      {&level, TEXT("+.5"), u"F must be within 1 - 9, written without decimals."},
      {&level, TEXT("-.4"), u"F must be within 1 - 9, written without decimals."},
      // A whole number written with decimals, zeros all, is refused as a
      // length in whole millimetres is; the mark alone ends the number.
      {&count, TEXT("7.0"), u"F must be within 1 - 9, written without decimals."},
      {&level, TEXT("-7.00"), u"F must be within 1 - 9, written without decimals."},
      {&count, TEXT("7."), u""},
      {&length, TEXT("1,000.5"), grouped},
      {&length, TEXT("-1,000.5"), grouped},
      {&length, TEXT("1,000,000"), grouped},
      {&length, TEXT("999,000.25"), grouped},
      {&length, TEXT("1,000"), u"F must be within 1 - 9, written with \".\" before its decimals."},
      {&length, TEXT("1000,000.5"), u""},
      {&length, TEXT("0,000.5"), u""},
      {&length, TEXT("1,00.5"), u""},
      {&length, TEXT("1,000."), u""},
      {&length, TEXT("1,000.5x"), u""},
      {&length, TEXT("1.000,5"), u""},
      {&length, TEXT(",000.5"), u""},
      {&length, TEXT("1x000.5"), u""},
      // A length takes the decimals its field shows, zeros after them no
      // more than other digits; a field that cuts them takes any.
      {&length, TEXT("5.25"), oneDecimal},
      {&length, TEXT("5.50"), oneDecimal},
      {&length, TEXT(".25"), oneDecimal},
      {&length, TEXT("12.25"), oneDecimal},  // beyond the range as well: the decimals are named
      {&length, TEXT("5.5"), u""},
      {&length, TEXT("5."), u""},
      {&hundredths, TEXT("5.255"), u"F must be within 1 - 9, written with at most two decimals."},
      {&hundredths, TEXT("5.25"), u""},
      {&cut, TEXT("5.25"), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + lstrlenW(c.typed)));
    WCHAR* text = ctl_FormatNumberCause(page, c.info, kMargin, c.typed, TEXT("F"), TEXT("1 - 9"));
    EXPECT_EQ(text ? std::u16string(text) : std::u16string(), c.told);
    if (text) GlobalFree(text);
  }
  EXPECT_EQ(nullptr, ctl_FormatNumberCause(page, nullptr, kMargin, TEXT("+3"), TEXT("F"), TEXT("1 - 9")));
  // A length shown in whole millimetres (a gutter) takes no decimals, though
  // only zeros follow the mark; the mark alone after its digits is none.
  constexpr uint16_t kGutter = 324;
  const NumberEditInfo wholeMm{
      EDIT_NUMERIC | EDIT_NO_SIGN | EDIT_FIXED_POINT | EDIT_LENGTH, 5, nullptr, &kOneDecimal, 0, nullptr};
  for (const WCHAR* typed : {TEXT("2.5"), TEXT("7.0"), TEXT(".5"), TEXT("7.")}) {
    SCOPED_TRACE(std::string(typed, typed + lstrlenW(typed)));
    WCHAR* text = ctl_FormatNumberCause(page, &wholeMm, kGutter, typed, TEXT("F"), TEXT("1 - 9"));
    EXPECT_EQ(text ? std::u16string(text) : std::u16string(),
              lstrcmpW(typed, TEXT("7.")) ? u"F must be within 1 - 9, written without decimals." : u"");
    if (text) GlobalFree(text);
  }
}

int32_t g_handed = -1;
// A page's own range check of 1 to 999, which sees the value as it will be stored.
int32_t CheckCount(MessageContext*, UINT, const ControlRecord*, const NumberEditInfo*, void* value, uint32_t) {
  uint16_t v = 0;
  std::memcpy(&v, value, sizeof v);
  g_handed = v;
  return v >= 1 && v <= 999 ? EDIT_CALLBACK_ACCEPT : EDIT_CALLBACK_REFUSE;
}

// A typed number beyond what its 16-bit setting holds is not narrowed into
// range (65537 is not 1): it is refused with the range named, before the
// page's own check is handed anything.
TEST_F(NumberEdits, NumbersBeyondTheSettingsWidthAreRefusedNotWrapped) {
  constexpr uint16_t kCount = 303;  // a 16-bit setting
  file.AddItem(4, kCount, NamedItem("Count", OPT_KIND_RANGE),
               {Named("min", dddw::U16(1)), Named("max", dddw::U16(999)), Named("step", dddw::U16(1))});
  Open();
  SetWord(kCount, DDMTYPE_WORD, 2);
  static const NumberEditInfo kWhole{EDIT_NUMERIC | EDIT_SIGNED, 11, nullptr, nullptr, 0, CheckCount};
  static const EditControlInfo kExtra{&kWhole, nullptr};
  static const uint32_t kCountTag[] = {Tag(kCount)};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}},
           {{kEdit, 1, kCountTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  const WCHAR* const cases[] = {TEXT("65537"), TEXT("65536"), TEXT("-65535"), TEXT("4294967297")};
  for (size_t i = 0; i < std::size(cases); ++i) {
    MessageContext context = Context();
    g_handed = -1;
    Type(kEdit, cases[i]);
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(EDIT_REFUSED, ctl_ValidateAndApply(&context, WM_NOTIFY, Record(kEdit), &kWhole, 0)) << "case " << i;
    EXPECT_EQ(-1, g_handed) << "case " << i;
    EXPECT_EQ(2, Working(kCount)) << "case " << i;
    EXPECT_EQ(u"2", WindowText(kEdit)) << "case " << i;
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(boxes + 1, log.size()) << "case " << i;
    EXPECT_EQ(u"Count must be within 1 - 999.", log.back().text);
  }
  MessageContext context = Context();
  Type(kEdit, TEXT("999"));
  EXPECT_EQ(EDIT_ACCEPTED, ctl_ValidateAndApply(&context, WM_NOTIFY, Record(kEdit), &kWhole, 0));
  EXPECT_EQ(999, Working(kCount));
}

// Without a check of the page's own, nothing beyond the setting's range is
// stored either: not the number past the maximum that stands for a number
// too wide for the setting, nor one that is not a number at all; each is
// refused with a message naming the setting and its range, the edit shows
// the stored value again and the page is not left.
TEST_F(NumberEdits, NothingBeyondTheRangeIsStored) {
  constexpr uint16_t kCount = 303, kLevel = 13;  // 16-bit settings: unsigned and signed
  file.AddItem(4, kCount, NamedItem("Count", OPT_KIND_RANGE),
               {Named("min", dddw::U16(1)), Named("max", dddw::U16(999)), Named("step", dddw::U16(1))});
  file.AddItem(4, kLevel, NamedItem("Level", OPT_KIND_RANGE),
               {Named("min", dddw::I16(-100)), Named("max", dddw::I16(100)), Named("step", dddw::I16(1))});
  Open();
  SetWord(kCount, DDMTYPE_WORD, 2);
  SetWord(kLevel, DDMTYPE_SHORT, -5);
  static const NumberEditInfo kWhole{EDIT_NUMERIC | EDIT_SIGNED, 11, nullptr, nullptr, EDIT_CHECK_ON_LEAVE, nullptr};
  static const EditControlInfo kExtra{&kWhole, nullptr};
  static const uint32_t kCountTag[] = {Tag(kCount)};
  static const uint32_t kLevelTag[] = {Tag(kLevel)};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}, {nullptr, kEditClass, kText, ES_AUTOHSCROLL}},
           {{kEdit, 1, kCountTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr},
            {kText, 1, kLevelTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  Notify(PSN_SETACTIVE);
  const struct {
    int edit;
    const WCHAR* typed;
  } cases[] = {{kEdit, TEXT("65537")}, {kEdit, TEXT("1000")}, {kEdit, TEXT("0")},  {kEdit, TEXT("12a")},
               {kText, TEXT("4294967295")}, {kText, TEXT("101")}, {kText, TEXT("-101")}};
  for (const auto& c : cases) {
    Type(c.edit, c.typed);
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_NE(0, Notify(PSN_KILLACTIVE)) << std::u16string(c.typed).size();
    EXPECT_EQ(2, Working(kCount));
    EXPECT_EQ(-5, Working(kLevel));
    EXPECT_EQ(c.edit == kEdit ? u"2" : u"-5", WindowText(c.edit));
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(boxes + 1, log.size());
    EXPECT_EQ(c.edit == kEdit ? u"Count must be within 1 - 999." : u"Level must be within -100 to 100.",
              log.back().text);
  }
  Type(kEdit, TEXT("999"));
  Type(kText, TEXT("-100"));
  EXPECT_EQ(0, Notify(PSN_KILLACTIVE));
  EXPECT_EQ(999, Working(kCount));
  EXPECT_EQ(-100, Working(kLevel));
}

// What a length typed in inches is stored as, in a range of 90.0 to 297.0 mm
// (354 to 1169 hundredths of an inch) with a current 210.0 mm.
TEST_F(NumberEdits, AnInchTextKeepsTheCurrentLengthOrStaysInTheRange) {
  AddItems();
  static const NumberEditInfo kLength{EDIT_NUMERIC | EDIT_FIXED_POINT | EDIT_LENGTH, 8, nullptr, &kOneDecimal, 0,
                                      nullptr};
  static const EditControlInfo kExtra{&kLength, nullptr};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}},
           {{kEdit, 1, kMarginTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  State()->unit = 1;
  const struct {
    int32_t value, typed, current, expected;
  } cases[] = {
      {899, 354, 2100, 900},    // the inch minimum converts below the range
      {2971, 1169, 2100, 2970},  // and the maximum above it
      {1500, 591, 2100, 1500},  {2101, 828, 2100, 2101},
      {880, 346, 2100, 880},    // typed below the range: left to the checks
      {2101, 827, 2100, 2100},  // 8.27 shows the current 210.0 mm: kept, not 210.1
      {885, 346, 880, 880},     // outside the range too, the current value's inch form keeps it
      {885, 347, 880, 885},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, ctl_KeepInchValue(page, kMargin, DDMTYPE_LONG, c.typed, c.value, c.current, 900, 2970,
                                            &kLength))
        << c.value << " " << c.typed;
  State()->unit = 0;
  EXPECT_EQ(2101, ctl_KeepInchValue(page, kMargin, DDMTYPE_LONG, 827, 2101, 2100, 900, 2970, &kLength))
      << "millimetres are read as typed";
}

int32_t CheckByte(MessageContext*, UINT, const ControlRecord*, const NumberEditInfo*, void* value, uint32_t) {
  g_handed = *static_cast<const uint8_t*>(value);
  return g_handed <= 200 ? EDIT_CALLBACK_ACCEPT : EDIT_CALLBACK_REFUSE;
}

// An 8-bit setting takes 0 and refuses 256 (not taken as 0) and -1 (which
// no value of the setting's width lies beyond), naming its range.
TEST_F(NumberEdits, AByteSettingTakesZeroAndRefusesWhatItCannotHold) {
  constexpr uint16_t kLevel = 308;  // an 8-bit setting
  file.AddItem(4, kLevel, NamedItem("Level", OPT_KIND_RANGE),
               {Named("min", dddw::U16(0)), Named("max", dddw::U16(200)), Named("step", dddw::U16(1))});
  Open();
  SetWord(kLevel, DDMTYPE_BYTE, 7);
  static const NumberEditInfo kByte{EDIT_NUMERIC | EDIT_SIGNED, 11, nullptr, nullptr, 0, CheckByte};
  static const EditControlInfo kExtra{&kByte, nullptr};
  static const uint32_t kLevelTag[] = {Tag(kLevel)};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}},
           {{kEdit, 1, kLevelTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  MessageContext context = Context();
  for (const WCHAR* typed : {TEXT("256"), TEXT("-1")}) {
    Type(kEdit, typed);
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDOK});
    g_handed = -1;
    EXPECT_EQ(EDIT_REFUSED, ctl_ValidateAndApply(&context, WM_NOTIFY, Record(kEdit), &kByte, 0))
        << std::u16string(typed).size();
    EXPECT_EQ(-1, g_handed) << "refused before the page's check";
    EXPECT_EQ(7, Working(kLevel));
    EXPECT_EQ(u"7", WindowText(kEdit));
    ASSERT_EQ(boxes + 1, winsys::sim::MessageBoxLog().size()) << std::u16string(typed).size();
    EXPECT_EQ(u"Level must be within 0 - 200.", winsys::sim::MessageBoxLog().back().text);
  }
  Type(kEdit, TEXT("0"));
  EXPECT_EQ(EDIT_ACCEPTED, ctl_ValidateAndApply(&context, WM_NOTIFY, Record(kEdit), &kByte, 0));
  EXPECT_EQ(0, Working(kLevel));
}

TEST_F(NumberEdits, LengthsFollowTheUnitRadioButtons) {
  AddItems();
  Open();
  SetWord(kMargin, DDMTYPE_LONG, 100);
  static const NumberEditInfo kLength{EDIT_NUMERIC | EDIT_FIXED_POINT | EDIT_LENGTH, 8, nullptr, &kOneDecimal, 0,
                                      nullptr};
  static const EditControlInfo kExtra{&kLength, nullptr};
  static const UnitRadioInfo kUnits{kMillimetres, kInches, kInches};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL},
            {nullptr, kButtonClass, kMillimetres, BS_AUTORADIOBUTTON | WS_GROUP, TEXT("mm")},
            {nullptr, kButtonClass, kInches, BS_AUTORADIOBUTTON, TEXT("in")},
            {nullptr, kStaticClass, kUnitLabel, SS_LEFT}},
           {{kEdit, 1, kMarginTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr},
            {kMillimetres, 0, nullptr, CTL_NONE, ctl_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
            {kInches, 0, nullptr, CTL_NONE, ctl_UnitRadioHandler, &kUnits, ID_NONE, ID_NONE, nullptr},
            {kUnitLabel, 0, nullptr, CTL_NONE, ctl_UnitTextHandler, nullptr, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(u"10.0", WindowText(kEdit));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kMillimetres));
  EXPECT_EQ(u"mm", WindowText(kUnitLabel));

  SendMessageW(Item(kInches), BM_CLICK, 0, 0);
  EXPECT_EQ(1u, State()->unit);
  EXPECT_EQ(u"0.39", WindowText(kEdit)) << "100 tenths of a millimetre with two decimals in inches";
  EXPECT_EQ(u"in", WindowText(kUnitLabel));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page, kInches));

  // Left without a change, "0.39" keeps the stored 10.0 mm (read back it
  // would be 9.9 mm).
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(100, Working(kMargin));
  EXPECT_EQ(u"0.39", WindowText(kEdit));

  // A length typed in inches is stored in tenths of a millimetre.
  SetWindowTextW(Item(kEdit), TEXT("1.00"));
  Command(kEdit, EN_KILLFOCUS);
  EXPECT_EQ(254, Working(kMargin));

  // The ranges of lengths as label texts: inches convert both limits.
  int decimals = -1;
  WCHAR text[64];
  ASSERT_TRUE(ctl_FormatValueRange(page, kMargin, 0, 2000, 1, &decimals, text, 64));
  EXPECT_EQ(2, decimals);
  EXPECT_EQ(u"0.00 - 7.87 in", std::u16string(text));
  ASSERT_TRUE(ctl_FormatValueRange(page, kMargin, 0, 2000, 0, &decimals, text, 64));
  EXPECT_EQ(u"0.0 - 200.0 mm", std::u16string(text));
}

// A range as labels and messages name it: the limits, and after them the
// setting's unit where it has one (every number field of the sample model).
TEST_F(NumberEdits, ARangeNamesTheUnitOfItsSetting) {
  const struct {
    uint16_t id;
    int32_t min, max;
    const char16_t* shown;
  } cases[] = {
      {11, 25, 400, u"25 - 400 %"},         {263, 25, 400, u"25 - 400 %"},        {1825, 0, 500, u"0.0 - 50.0 mm"},
      {1863, 900, 2970, u"90.0 - 297.0 mm"}, {324, 0, 30, u"0 - 30 mm"},            {268, 0, 30, u"0 - 30 mm"},
      {460, -100, 100, u"-10.0 to 10.0 mm"},  {12, 1, 999, u"1 - 999"},              {274, -100, 100, u"-100 to 100"},
      {402, -3, 3, u"-3 to 3"},               {323, 1, 100, u"1 - 100"},             {451, 0, 23, u"0 - 23"},
      {435, 1, 500, u"1 - 500"},             {306, 7, 600, u"7 - 600 pt"},          {309, -90, 90, u"-90 to 90 degrees"},
      // Each of the others the units name.
      {269, 0, 30, u"0 - 30 mm"},            {461, -100, 100, u"-10.0 to 10.0 mm"},  {1826, 0, 500, u"0.0 - 50.0 mm"},
      {1827, 0, 500, u"0.0 - 50.0 mm"},      {1828, 0, 500, u"0.0 - 50.0 mm"},      {1864, 1480, 12000, u"148.0 - 1200.0 mm"},
      {1856, 0, 1000, u"0 - 1000 %"},        {359, 5, 24, u"5 - 24 pt"},            {310, -90, 90, u"-90 to 90 degrees"},
      {311, -90, 90, u"-90 to 90 degrees"},   {1824, 0, 9, u"0 - 9"},                {1829, 0, 9, u"0 - 9"},
      {1862, 0, 9, u"0 - 9"},                {1865, 0, 9, u"0 - 9"},                {10, 1, 9, u"1 - 9"},
  };
  for (const auto& c : cases) {
    int decimals = -1;
    WCHAR text[64];
    ASSERT_TRUE(ctl_FormatValueRange(nullptr, c.id, c.min, c.max, 0, &decimals, text, 64)) << c.id;
    EXPECT_EQ(std::u16string(c.shown), std::u16string(text)) << c.id;
  }
  // A unit without room (its blank, its name and the end) is left off; a
  // setting without a unit gets none.
  HMODULE resources = dlg_GetResourceModule();
  WCHAR high[8] = TEXT("400");
  EXPECT_EQ(0, uiu_AppendItemUnit(resources, 11, 0, high, 5));
  EXPECT_EQ(u"400", std::u16string(high));
  EXPECT_EQ(0, uiu_AppendItemUnit(resources, 12, 0, high, 8));
  EXPECT_EQ(0, uiu_AppendItemUnit(nullptr, 11, 0, high, 8));
  EXPECT_EQ(0, uiu_AppendItemUnit(GetModuleHandleW(nullptr), 11, 0, high, 8)) << "a module without the unit's name";
  EXPECT_EQ(u"400", std::u16string(high));
  EXPECT_EQ(1, uiu_AppendItemUnit(resources, 11, 0, high, 6));
  EXPECT_EQ(u"400 %", std::u16string(high));
  WCHAR inches[8] = TEXT("1.97"), millimetres[8] = TEXT("50.0");
  ASSERT_EQ(1, uiu_AppendUnitName(resources, 1, inches, 8));
  ASSERT_EQ(1, uiu_AppendUnitName(resources, 0, millimetres, 8));
  EXPECT_EQ(u"1.97 in", std::u16string(inches));
  EXPECT_EQ(u"50.0 mm", std::u16string(millimetres));
}

TEST_F(NumberEdits, TheLengthMessageIsShownWhenThePageIsLeftNotOnCancel) {
  AddItems();
  Open();
  SetText(kName, TEXT("Old"));
  static const NumberEditInfo kNameEdit{0, 20, &kNameSets, nullptr, EDIT_CHECK_ON_LEAVE, nullptr};
  static const EditControlInfo kExtra{&kNameEdit, nullptr};
  OpenPage({{nullptr, kEditClass, kText, ES_AUTOHSCROLL}},
           {{kText, 1, kNameTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(u"Old", WindowText(kText));

  // Cancel does not validate: no message, and the page may go.
  SetWindowTextW(Item(kText), TEXT("far too long"));
  MessageContext context = Context();
  context.buttonAction = ACTION_CANCEL;
  PSHNOTIFY leave{};
  leave.hdr.code = static_cast<UINT>(PSN_KILLACTIVE);
  EXPECT_EQ(0, ctl_NumberEditHandler(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave), Record(kText),
                                     &kExtra));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  // A reset never refuses.
  EXPECT_EQ(0, ctl_NumberEditHandler(&context, UM_RESET_CONTROL, 0, 0, Record(kText), &kExtra));
  EXPECT_EQ(u"Old", WindowText(kText)) << "the stored value again";
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());

  // Leaving the page otherwise shows the range message once and keeps the page.
  SetWindowTextW(Item(kText), TEXT("far too long"));
  winsys::sim::ScriptMessageBoxes({IDOK});
  Notify(PSN_KILLACTIVE);
  EXPECT_EQ(1, GetWindowLongPtrW(page, DWLP_MSGRESULT));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(u"Name must be within 1 - 8 characters.", log[0].text);
  EXPECT_EQ(u"Printing Preferences", log[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), log[0].flags & MB_ICONMASK);
  EXPECT_EQ(u"Old", WindowText(kText));
  EXPECT_EQ(u"Old", WorkingText(kName));

  SetWindowTextW(Item(kText), TEXT("New"));
  Notify(PSN_KILLACTIVE);
  EXPECT_EQ(u"New", WorkingText(kName));
}

// A refused text is named for what refuses it: a character the edit does
// not take while its length fits (up to the edit's last character), else
// its length with the range.
TEST_F(NumberEdits, ARefusedTextNamesItsCharacterOrItsLength) {
  AddItems();
  Open();
  SetText(kName, TEXT("Old"));
  static const NumberEditInfo kShort{0, 8, &kNameSets, nullptr, EDIT_CHECK_ON_LEAVE, nullptr};
  static const NumberEditInfo kLong{EDIT_EMPTY_OK, 20, &kNameSets, nullptr, EDIT_CHECK_ON_LEAVE, nullptr};
  static const EditControlInfo kShortExtra{&kShort, nullptr}, kLongExtra{&kLong, nullptr};
  OpenPage({{nullptr, kEditClass, kText, ES_AUTOHSCROLL}, {nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}},
           {{kText, 1, kNameTag, CTL_EDIT, nullptr, &kShortExtra, ID_NONE, ID_NONE, nullptr},
            {kEdit, 1, kNameTag, CTL_EDIT, nullptr, &kLongExtra, ID_NONE, ID_NONE, nullptr}});
  const std::u16string length = u"Name must be within 1 - 8 characters.";
  auto character = [](const char16_t* c) {
    return u"Name cannot hold the character \"" + std::u16string(c) +
           u"\". Use letters, digits and signs of this computer's character set.";
  };
  const struct {
    int edit;
    const WCHAR* typed;
    std::u16string told;
  } cases[] = {
      {kText, TEXT("ab d"), character(u" ")},
      {kText, TEXT("abcdefg "), character(u" ")},  // as many characters as the edit takes
      {kText, TEXT("ab\u0151"), character(u"\u0151")},
      {kEdit, TEXT("abcdefgh i"), length},  // beyond the range: the length, though a blank is in it too
      {kEdit, TEXT("abcdefghi"), length},
  };
  for (const auto& c : cases) {
    Type(c.edit, c.typed);
    Type(c.edit == kText ? kEdit : kText, TEXT("Old"));
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_NE(0, Notify(PSN_KILLACTIVE)) << (&c - cases);
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(boxes + 1, log.size()) << (&c - cases);
    EXPECT_EQ(c.told, log.back().text) << (&c - cases);
    EXPECT_EQ(u"Old", WorkingText(kName));
  }
  // Refused as the focus leaves it, the field shows its text again selected
  // whole, to be typed over.
  Notify(PSN_SETACTIVE);
  Type(kEdit, TEXT("abcdefghi"));
  winsys::sim::ScriptMessageBoxes({IDOK});
  Command(kEdit, EN_KILLFOCUS);
  DWORD from = 1, to = 0;
  SendMessageW(Item(kEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(u"Old", WindowText(kEdit));
  EXPECT_EQ(0u, from);
  EXPECT_EQ(3u, to);
}

// The job name's message counts from one, whatever its range's minimum.
TEST_F(NumberEdits, TheJobNamesMessageCountsFromOne) {
  constexpr uint16_t kJobName = 5147;
  file.AddItem(4, kJobName, NamedItem("Job Name", OPT_KIND_TEXT_LENGTH),
               {Named("min", dddw::I16(0)), Named("max", dddw::I16(8)), Named("", dddw::None())});
  Open();
  static const uint32_t kTag[] = {Tag(kJobName)};
  static const TextCharSets kSets{kNameChars, nullptr, nullptr, nullptr, 738};
  static const NumberEditInfo kEdit{0, 20, &kSets, nullptr, EDIT_CHECK_ON_LEAVE, nullptr};
  static const EditControlInfo kExtra{&kEdit, nullptr};
  OpenPage({{nullptr, kEditClass, kText, ES_AUTOHSCROLL}},
           {{kText, 1, kTag, CTL_EDIT, nullptr, &kExtra, ID_NONE, ID_NONE, nullptr}});
  SetWindowTextW(Item(kText), TEXT("far too long"));
  winsys::sim::ScriptMessageBoxes({IDOK});
  Notify(PSN_KILLACTIVE);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(u"Job Name must be within 1 - 8 characters.", log[0].text);
}

TEST_F(NumberEdits, ProtectedAndLiveCommitTexts) {
  AddItems();
  Open();
  WCHAR* encoded = nullptr;
  ASSERT_TRUE(scr_ConvertString(1, TEXT("pass"), &encoded));
  SetText(kSecret, encoded);
  GlobalFree(encoded);
  static const NumberEditInfo kSecretEdit{EDIT_PROTECTED, 64, nullptr, nullptr, 0, nullptr};
  static const EditControlInfo kSecretExtra{&kSecretEdit, nullptr};
  static const NumberEditInfo kLive{EDIT_LIVE_COMMIT, 20, nullptr, nullptr, 0, nullptr};
  static const EditControlInfo kLiveExtra{&kLive, nullptr};
  OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}, {nullptr, kEditClass, kText, ES_AUTOHSCROLL}},
           {{kEdit, 1, kSecretTag, CTL_EDIT, nullptr, &kSecretExtra, ID_NONE, ID_NONE, nullptr},
            {kText, 1, kNameTag, CTL_EDIT, nullptr, &kLiveExtra, ID_NONE, ID_NONE, nullptr}});
  EXPECT_EQ(u"pass", WindowText(kEdit)) << "shown decoded";
  SetWindowTextW(Item(kEdit), TEXT("word"));
  Command(kEdit, EN_KILLFOCUS);
  const std::u16string stored = WorkingText(kSecret);
  EXPECT_NE(u"word", stored);
  WCHAR* decoded = nullptr;
  ASSERT_TRUE(scr_ConvertString(2, stored.c_str(), &decoded));
  EXPECT_EQ(u"word", std::u16string(decoded)) << "stored scrambled";
  GlobalFree(decoded);

  // A live-commit text is applied as it is typed, within the item's 8 characters.
  SetWindowTextW(Item(kText), TEXT("abc"));
  EXPECT_EQ(u"abc", WorkingText(kName));
  SetWindowTextW(Item(kText), TEXT("abcdefghij"));
  EXPECT_EQ(u"abcdefgh", WindowText(kText)) << "cut to the item's maximum";
  EXPECT_EQ(u"abcdefgh", WorkingText(kName));
}


// A live-commit text follows a change another control makes to its setting;
// a text edit without a length message shows none.
TEST_F(NumberEdits, ALiveTextFollowsOtherControlsAndAMissingMessageShowsNothing) {
  AddItems();
  Open();
  SetText(kName, TEXT("Old"));
  static const NumberEditInfo kLive{EDIT_LIVE_COMMIT, 20, nullptr, nullptr, 0, nullptr};
  static const EditControlInfo kLiveExtra{&kLive, nullptr};
  static const TextCharSets kSilent{nullptr, nullptr, nullptr, nullptr, ID_NONE};
  static const NumberEditInfo kQuiet{0, 20, &kSilent, nullptr, EDIT_CHECK_ON_LEAVE, nullptr};
  static const EditControlInfo kQuietExtra{&kQuiet, nullptr};
  OpenPage({{nullptr, kEditClass, kText, ES_AUTOHSCROLL}, {nullptr, kEditClass, kEdit, ES_AUTOHSCROLL},
            {nullptr, kButtonClass, kInches, BS_PUSHBUTTON}},
           {{kText, 1, kNameTag, CTL_EDIT, nullptr, &kLiveExtra, ID_NONE, ID_NONE, nullptr},
            {kEdit, 1, kNameTag, CTL_EDIT, nullptr, &kQuietExtra, ID_NONE, ID_NONE, nullptr},
            {kInches, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}});
  SetWindowTextW(Item(kText), TEXT("Typed"));
  EXPECT_EQ(u"Typed", WindowText(kText));
  EXPECT_EQ(u"Typed", WorkingText(kName));
  // Another control's change of the setting: the live text shows it.
  const WCHAR* other = TEXT("Other");
  ddm_StoreValue(kName, sheet->working.settings, sheet->working.device, -1, DDMTYPE_STRING, &other);
  MessageContext context = Context();
  dlg_QueueRefresh(&context, 1, nullptr, Record(kInches));
  dlg_RefreshPage(&context, nullptr);
  EXPECT_EQ(u"Other", WindowText(kText));

  SetWindowTextW(Item(kEdit), TEXT("this is far too long"));
  EXPECT_EQ(EDIT_REFUSED, ctl_ValidateAndApply(&context, WM_NOTIFY, Record(kEdit), &kQuiet, 1));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(nullptr, ctl_GetEditInfo(Record(kInches)));
  EXPECT_EQ(nullptr, ctl_GetEditInfo(nullptr));
}

// A text the edit's character check refuses never reaches the settings,
// whichever moment the check is due at: the focus leaving the edit for OK,
// the validate message and the page being left each keep the stored text
// until the due check refuses the typed one with its message.
TEST_F(NumberEdits, ARefusedTextNeverReachesTheSettingsWhateverTheCheckMoment) {
  static const int kDigits[] = {9219, ID_NONE};
  static const TextCharSets kDigitSets{kDigits, nullptr, nullptr, nullptr, 445};
  struct Case {
    uint8_t moment;
    const char* name;
  };
  AddItems();
  Open();
  for (const Case& c : {Case{EDIT_CHECK_ON_LEAVE, "on leave"}, Case{EDIT_CHECK_ON_KILLFOCUS, "on kill-focus"},
                        Case{EDIT_CHECK_ON_VALIDATE, "on validate"}}) {
    SCOPED_TRACE(c.name);
    SetText(kName, TEXT("123"));
    const NumberEditInfo edit{0, 20, &kDigitSets, nullptr, c.moment, nullptr};
    const EditControlInfo extra{&edit, nullptr};
    OpenPage({{nullptr, kEditClass, kText, ES_AUTOHSCROLL}},
             {{kText, 1, kNameTag, CTL_EDIT, nullptr, &extra, ID_NONE, ID_NONE, nullptr}});
    SetWindowTextW(Item(kText), TEXT("12a"));
    winsys::sim::ScriptMessageBoxes({IDOK});
    const size_t shown = winsys::sim::MessageBoxLog().size();
    MessageContext context = Context();
    Command(kText, EN_KILLFOCUS);
    EXPECT_EQ(u"123", WorkingText(kName)) << "after the focus left";
    const bool validated = ctl_NumberEditHandler(&context, UM_VALIDATE_CONTROL, 0, 0, Record(kText), &extra) == 1;
    EXPECT_EQ(u"123", WorkingText(kName)) << "after the validate message";
    Notify(PSN_KILLACTIVE);
    EXPECT_EQ(u"123", WorkingText(kName)) << "after the page was left";
    // The due check refused it once, with its message, and showed the stored text again.
    EXPECT_EQ(shown + 1, winsys::sim::MessageBoxLog().size());
    EXPECT_EQ(u"123", WindowText(kText));
    EXPECT_EQ(c.moment == EDIT_CHECK_ON_VALIDATE, validated) << "the validate message refuses only when due";

    // A text of digits is taken at any moment.
    SetWindowTextW(Item(kText), TEXT("456"));
    Command(kText, EN_KILLFOCUS);
    Notify(PSN_KILLACTIVE);
    EXPECT_EQ(u"456", WorkingText(kName));
    Close();  // while its records are there
  }
}

}  // namespace

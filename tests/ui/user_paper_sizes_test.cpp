// The user-defined paper sizes dialog: its text rules as tables, and sessions
// of a person at the dialog whose forms and stored device settings are
// checked against what the spooler and the settings core hold for the same
// changes.
#include <commctrl.h>

#include <optional>

#include "core/device_buffer_load.h"
#include "core/settings_blocks.h"
#include "core/units_paper.h"
#include "core/user_store.h"
#include "sheet_dialog_host.h"
#include "ui/pages/user_paper_sizes.h"
#include "ui/shell/printer_events.h"
#include "tools/buildtree/build_tree.h"

namespace user_paper_sizes_test {

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(UserPaperSizesText, LengthsParseInTheirUnitAndRefuseWhatDoesNotFit) {
  struct Case {
    const char16_t* text;
    int unit;
    int expected;
  } cases[] = {
      {u"8.5", CPSZ_INCH, 850},   {u"8.50", CPSZ_INCH, 850},  {u"8.505", CPSZ_INCH, -1},
      {u"8.", CPSZ_INCH, 800},    {u"210", CPSZ_MM, 2100},    {u"210.5", CPSZ_MM, 2105},
      {u".5", CPSZ_MM, 5},        {u".5", CPSZ_INCH, 50},
      {u"21a", CPSZ_MM, -1},      {u"2a.1", CPSZ_MM, -1},     {u"21.a", CPSZ_MM, -1},
      {u"8.5a", CPSZ_INCH, -1},   {u"210.5x", CPSZ_MM, -1},
      // Each end of the digits after the mark, and the characters beside them.
      {u"209.9", CPSZ_MM, 2099},  {u"8.09", CPSZ_INCH, 809},  {u"8.90", CPSZ_INCH, 890},
      {u"20./", CPSZ_MM, -1},     {u"20.:", CPSZ_MM, -1},
      // More decimals than the unit shows are refused, zeros too, never rounded.
      {u"210.55", CPSZ_MM, -1},   {u"210.50", CPSZ_MM, -1},   {u"1199.95", CPSZ_MM, -1}, {u"8.500", CPSZ_INCH, -1},
      {u"", CPSZ_MM, 0},          {u"-1", CPSZ_MM, -1},       {u"1.2.3", CPSZ_MM, -1},
      // A whole part beyond 32 bits is refused, not wrapped into the limits.
      {u"18446744073709552210", CPSZ_MM, -1}, {u"429496729", CPSZ_MM, -1}, {u"214748364", CPSZ_MM, 2147483640},
      {u"214748364.7", CPSZ_MM, 2147483647}, {u"21474836", CPSZ_INCH, 2147483600}, {u"21474837", CPSZ_INCH, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cpsz_ParseLengthWith(c.text, c.unit, '.'), c.expected) << Narrow(c.text);
  EXPECT_EQ(cpsz_ParseLengthWith(u"8,5", CPSZ_INCH, ','), 850) << "the pages' separator";
  EXPECT_EQ(cpsz_ParseLengthWith(u"8.5", CPSZ_INCH, ','), -1);
}

TEST(UserPaperSizesText, LengthsAndLimitsShowInTheirUnit) {
  WCHAR text[24];
  cpsz_FormatLengthWith(2100, CPSZ_MM, '.', text);
  EXPECT_EQ(std::u16string(text), u"210.0");
  cpsz_FormatLengthWith(827, CPSZ_INCH, '.', text);
  EXPECT_EQ(std::u16string(text), u"8.27");
  cpsz_FormatLengthWith(5, CPSZ_INCH, ',', text);
  EXPECT_EQ(std::u16string(text), u"0,05");
  // 1000 and 1003 tenths of a millimetre are 394 and 395 hundredths of an inch.
  EXPECT_EQ(cpsz_DisplayLimit(1000, CPSZ_INCH, 0), 394);
  EXPECT_EQ(cpsz_DisplayLimit(1000, CPSZ_INCH, 1), 390);
  EXPECT_EQ(cpsz_DisplayLimit(1003, CPSZ_INCH, 1), 400);
  EXPECT_EQ(cpsz_DisplayLimit(1003, CPSZ_MM, 1), 1003);
}

TEST(UserPaperSizesText, ListLinesShowWholeMillimetresOrInches) {
  struct Case {
    int width, length;
    uint32_t inch, oneDecimal;
    const char16_t* expected;
  } cases[] = {
      {2100, 2970, 0, 0, u"210 x 297"}, {900, 990, 0, 0, u" 90 x 99"},   {900, 1000, 0, 0, u" 90 x 100"},
      {2159, 2794, 1, 0, u" 8.50 x 11.00"}, {2159, 2794, 1, 1, u" 8.5 x 11.0"},
      // a tenth of a millimetre as the fields show it
      {2159, 3556, 0, 0, u"215.9 x 355.6"}, {901, 995, 0, 0, u" 90.1 x 99.5"},
      {900, 999, 0, 0, u" 90 x 99.9"},
  };
  for (const Case& c : cases) {
    const uint32_t flags[2] = {c.inch, c.oneDecimal};
    WCHAR out[64];
    ASSERT_TRUE(cpsz_FormatSizeText(TEXT("%s x %s"), c.width, c.length, flags, '.', out, 64));
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

// The form names of the custom slots, at install and in the dialog: a long
// name stem gives way to the slot's number within 31 characters.
TEST(UserPaperSizesText, FormNamesKeepTheirNumberWithin31Characters) {
  // paper_GetCustomName reads resource string 16; the test program has none
  // loaded here, so it names the slots "Custom" + number.
  WCHAR name[64];
  ASSERT_TRUE(paper_GetCustomFormName(19, name, 64));
  EXPECT_EQ(std::u16string(name), u"Custom20");
  ASSERT_TRUE(paper_GetCustomFormName(19, name, 5));
  EXPECT_EQ(std::u16string(name), u"Cu20") << "the number stays when the room is short";
  name[0] = 'x';
  EXPECT_FALSE(paper_GetCustomFormName(19, name + 1, 0));
  EXPECT_EQ(name[0], 'x') << "no room, nothing written";
}

struct UserSizesDialogTest : SheetDialogHost {
  static constexpr int kList = 1286, kWidth = 1010, kLength = 1011, kMm = 1565, kInch = 1566, kHasName = 1014;
  static constexpr LONG kInstallMargin = 4200;
  static constexpr int kName = 1204, kRestore = 1304, kOk = 1306, kCancel = 1305, kNoPaper = 1277;
  void SetUp() override {
    SheetDialogHost::SetUp();
    InstallFormsAndSettings();
  }
  void InstallFormsAndSettings() {
    winsys::sim::SetAdministrator(winsys::sim::Admin::Yes);
    // The spooler's initialisation of the printer adds its forms (Custom1 to Custom5).
    ASSERT_TRUE(frm_RegisterDriverForms(printer.handle, model));
    // and its stored device settings.
    auto stored = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, stored.get(), model));
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, stored.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  std::optional<FORM_INFO_1W> Form(const WCHAR* name, std::u16string* formName = nullptr) {
    DWORD needed = 0;
    GetFormW(printer.handle, const_cast<LPWSTR>(name), 1, nullptr, 0, &needed);
    if (needed < sizeof(FORM_INFO_1W)) return std::nullopt;
    std::vector<BYTE> buffer(needed);
    if (!GetFormW(printer.handle, const_cast<LPWSTR>(name), 1, buffer.data(), needed, &needed)) return std::nullopt;
    FORM_INFO_1W form;
    std::memcpy(&form, buffer.data(), sizeof form);
    if (formName) *formName = form.pName;
    form.pName = nullptr;
    return form;
  }
  std::vector<BYTE> StoredDevice() {
    std::vector<BYTE> bytes(sizeof(DeviceBuffer));
    DWORD size = sizeof(DeviceBuffer);
    EXPECT_TRUE(prv_GetPrinterTable(printer.handle, TABLE_PRINTER_DATA, bytes.data(), &size));
    return bytes;
  }
  // The first byte where two device buffers differ (-1: none).
  static int FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i]) return static_cast<int>(i);
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
  }
  static std::u16string Line(HWND dialog, int index) {
    WCHAR text[160] = {};
    SendDlgItemMessageW(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
  }
  // What the settings core makes of the stored device buffer with the slots' values.
  struct SlotValue {
    int slot;
    uint16_t width, length;
    const WCHAR* name;
  };
  std::vector<BYTE> ExpectedDevice(const std::vector<BYTE>& before, const std::vector<SlotValue>& values,
                                   bool sizes) {
    auto d = std::make_unique<DeviceBuffer>();
    std::memcpy(d.get(), before.data(), sizeof(DeviceBuffer));
    for (const SlotValue& v : values) {
      if (sizes) {
        EXPECT_EQ(ddm_SetValue(static_cast<uint16_t>(5889 + v.slot), nullptr, d.get(), DDMTYPE_WORD, 2, &v.width), 0);
        EXPECT_EQ(ddm_SetValue(static_cast<uint16_t>(5909 + v.slot), nullptr, d.get(), DDMTYPE_WORD, 2, &v.length), 0);
      }
      WCHAR name[16] = {};
      lstrcpynW(name, v.name, 15);
      const WCHAR* text = name;
      EXPECT_EQ(ddm_SetValue(static_cast<uint16_t>(5929 + v.slot), nullptr, d.get(), DDMTYPE_STRING, 30, &text), 0);
    }
    // The printer data keeps the default per-user fields.
    uint8_t defaults[kUserSettingInfoSize] = {};
    EXPECT_TRUE(usr_InitUserSettingInfo(ddd_HasFeature(model->main, 0x2000000) ? 1 : 0, defaults));
    EXPECT_TRUE(prv_ApplyUserSettings(d.get(), defaults, 0));
    std::vector<BYTE> bytes(sizeof(DeviceBuffer));
    std::memcpy(bytes.data(), d.get(), sizeof(DeviceBuffer));
    return bytes;
  }
  // A form as the dialog writes it (the whole sheet printable), or as the
  // install added it (`margin` all round).
  void ExpectForm(const WCHAR* name, LONG cx, LONG cy, LONG margin = 0) {
    std::u16string stored;
    auto form = Form(name, &stored);
    ASSERT_TRUE(form.has_value()) << std::string(name, name + lstrlenW(name)).c_str();
    EXPECT_EQ(stored, std::u16string(name));
    EXPECT_EQ(form->Flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(form->Size.cx, cx);
    EXPECT_EQ(form->Size.cy, cy);
    EXPECT_EQ(form->ImageableArea.left, margin);
    EXPECT_EQ(form->ImageableArea.top, margin);
    EXPECT_EQ(form->ImageableArea.right, cx - margin);
    EXPECT_EQ(form->ImageableArea.bottom, cy - margin);
  }
};

TEST_F(UserSizesDialogTest, OkWritesTheFormsTheSizesAndTheNamesOfTheSlotsWithAPaper) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  const std::vector<BYTE> before = StoredDevice();
  ScriptUi({
      ui::Check([](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, kList, LB_GETCOUNT, 0, 0), 20);
        EXPECT_EQ(Line(dialog, 0), u"Custom1\t210 x 297 mm\tCustom1");
        EXPECT_EQ(Text(dialog, kWidth), u"210.0");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kMm), static_cast<UINT>(BST_CHECKED));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kWidth)));
      }),
      ui::Type(kWidth, u"100.5"),
      ui::Type(kLength, u"150"),
      ui::Click(kInch),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Line(dialog, 0), u"Custom1\t 3.96 x  5.91 in\tCustom1") << "the list in the dialog's unit";
        EXPECT_EQ(Text(dialog, kWidth), u"3.96");
        EXPECT_EQ(Text(dialog, kLength), u"5.91");
      }),
      ui::Type(kWidth, u"4.5"),
      ui::Type(kName, u"Big Sheet"),
      ui::Check([](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kNoPaper))) << "slot 1 has its paper";
        for (int id : {kHasName, kName, 1274}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
      }),
      ui::Select(kList, 19),
      ui::Check([](HWND dialog) {
        // Slot 20 has no paper of the driver's: no list offers it, so its
        // form shows as it is, its sizes and name grey, and the dialog
        // says why.
        for (int id : {kWidth, 1029, kLength, 1030, 1275, 1276, 1278, 1279, kHasName, kName, 1274})
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
        EXPECT_EQ(Text(dialog, kName), u"Custom20");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kNoPaper)));
        WCHAR note[128] = {};
        GetDlgItemTextW(dialog, kNoPaper, note, 128);
        EXPECT_EQ(std::u16string(note), u"The printer offers no paper for Custom20: its size and name cannot be set.");
      }),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  // 4.50 in is 114.3 mm.
  ExpectForm(TEXT("Custom1"), 114300, 150000);
  ExpectForm(TEXT("Custom2"), 210000, 297000);
  EXPECT_FALSE(Form(TEXT("Custom20")).has_value()) << "a slot without a paper writes no form";
  std::vector<SlotValue> values = {{0, 1143, 1500, TEXT("Big Sheet")}, {19, 2100, 2970, TEXT("Custom20")}};
  for (int i = 1; i < 19; ++i) {
    static WCHAR names[20][16];
    wsprintfW(names[i], TEXT("Custom%d"), i + 1);
    values.push_back({i, 2100, 2970, names[i]});
  }
  EXPECT_EQ(FirstDifference(StoredDevice(), ExpectedDevice(before, values, true)), -1);
  EXPECT_EQ(Working(5889), 1143);
  EXPECT_EQ(Working(5909), 1500);
  EXPECT_EQ(WorkingText(5929), u"Big Sheet");
  EXPECT_EQ(WorkingText(5929 + 19), u"Custom20");
}

// A printer whose driver data has a custom paper for every slot: each slot's
// size is edited and written as its form.
struct UserSizesTwentyPapersTest : UserSizesDialogTest {
  void SetUp() override {
    SheetDialogHost::SetUp();
    UseModelFile(tolv_build::BuildPathU(TOLV_CUSTOM20_MODEL_DDD));
    InstallFormsAndSettings();
  }
};

TEST_F(UserSizesTwentyPapersTest, SlotsOneAndTwentyTakeSizesInBothUnits) {
  ExpectForm(TEXT("Custom20"), 210000, 297000, kInstallMargin);
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  const std::vector<BYTE> before = StoredDevice();
  ScriptUi({
      ui::Type(kWidth, u"148"),
      ui::Type(kLength, u"210.5"),
      ui::Type(kName, u"Half Sheet"),
      ui::Select(kList, 19),
      ui::Check([](HWND dialog) {
        for (int id : {kWidth, 1029, kLength, 1030, 1275, 1276, 1278, 1279})
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id << ": slot 20 has its paper";
        EXPECT_EQ(Text(dialog, kName), u"Custom20");
        EXPECT_EQ(Line(dialog, 0), u"Custom1\t148 x 210.5 mm\tHalf Sheet");
      }),
      ui::Click(kInch),
      ui::Type(kWidth, u"5.5"),
      ui::Type(kLength, u"8"),
      ui::Type(kName, u"Card Stock 20"),
      ui::Select(kList, 0),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Line(dialog, 19), u"Custom20\t 5.50 x  8.00 in\tCard Stock 20") << "the list in the dialog's unit";
        EXPECT_EQ(Text(dialog, kWidth), u"5.83") << "148 mm in inches";
      }),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  // 5.50 in x 8.00 in are 139.7 mm x 203.2 mm.
  ExpectForm(TEXT("Custom1"), 148000, 210500);
  ExpectForm(TEXT("Custom20"), 139700, 203200);
  ExpectForm(TEXT("Custom19"), 210000, 297000);
  std::vector<SlotValue> values = {{0, 1480, 2105, TEXT("Half Sheet")}, {19, 1397, 2032, TEXT("Card Stock 20")}};
  for (int i = 1; i < 19; ++i) {
    static WCHAR names[20][16];
    wsprintfW(names[i], TEXT("Custom%d"), i + 1);
    values.push_back({i, 2100, 2970, names[i]});
  }
  EXPECT_EQ(FirstDifference(StoredDevice(), ExpectedDevice(before, values, true)), -1);
  EXPECT_EQ(Working(5889 + 19), 1397);
  EXPECT_EQ(Working(5909 + 19), 2032);
  EXPECT_EQ(WorkingText(5929 + 19), u"Card Stock 20");
}

TEST_F(UserSizesDialogTest, WithoutTheRightToWriteFormsOnlyNamesAreWritten) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  const std::vector<BYTE> before = StoredDevice();
  // SetFormW refuses the probe's write-back: the sizes cannot be edited.
  winsys::sim::FailCall("SetFormW", ERROR_ACCESS_DENIED, winsys::sim::kAlways);
  ScriptUi({
      ui::Check([](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kWidth)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1029)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kName)));
      }),
      ui::Type(kName, u"Short"),
      ui::Click(kRestore),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kName), u"Custom1") << "restore defaults gives every slot its form name";
        EXPECT_EQ(Text(dialog, kWidth), u"210.0");
      }),
      ui::Type(kName, u"Letterhead"),
      ui::Click(kOk),
  });
  Press();
  winsys::sim::ClearFaults();
  ExpectForm(TEXT("Custom1"), 210000, 297000, kInstallMargin);
  std::vector<SlotValue> values = {{0, 0, 0, TEXT("Letterhead")}};
  for (int i = 1; i < 20; ++i) {
    static WCHAR names[20][16];
    wsprintfW(names[i], TEXT("Custom%d"), i + 1);
    values.push_back({i, 0, 0, names[i]});
  }
  EXPECT_EQ(FirstDifference(StoredDevice(), ExpectedDevice(before, values, false)), -1);
}

TEST_F(UserSizesDialogTest, WithoutFullAccessNothingIsWrittenAndCancelKeepsEverything) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  const std::vector<BYTE> before = StoredDevice();
  winsys::sim::DenyFullAccess(printer.name, true);
  ScriptUi({ui::Type(kName, u"Other"), ui::Click(kOk)});
  Press();
  winsys::sim::DenyFullAccess(printer.name, false);
  EXPECT_EQ(StoredDevice(), before);
  ExpectForm(TEXT("Custom1"), 210000, 297000, kInstallMargin);

  ScriptUi({ui::Type(kWidth, u"120"), ui::Type(kName, u"Other"), ui::Click(kCancel)});
  Press();
  EXPECT_EQ(StoredDevice(), before);
  ExpectForm(TEXT("Custom1"), 210000, 297000, kInstallMargin);
  EXPECT_EQ(WorkingText(5929), u"Custom1");
}

// The unit a person chose is the one the dialog opens with again after its
// OK (it went back to millimetres); a Cancel or Escape does not keep it, and
// Restore Defaults confirmed gives the unit back to the measurement system,
// which an OK without a choice leaves it following.
TEST_F(UserSizesDialogTest, TheUnitChosenStaysAfterOkUntilAnotherIsChosen) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  std::vector<std::u16string> opened;
  const auto look = ui::Check([&](HWND dialog) {
    opened.push_back(IsDlgButtonChecked(dialog, kInch) == BST_CHECKED ? Text(dialog, kWidth) + u" in"
                                                                       : Text(dialog, kWidth) + u" mm");
  });
  const std::vector<std::vector<winsys::sim::UiStep>> openings{
      {look, ui::Click(kInch), ui::Click(kCancel)},
      {look, ui::Click(kInch), ui::Key(VK_ESCAPE)},
      {look, ui::Click(kInch), ui::Click(kOk)},
      {look, ui::Click(kRestore), ui::Click(kOk)},
      {look, ui::Click(kOk)},
      {look, ui::Click(kCancel)},
  };
  for (const auto& steps : openings) {
    if (&steps == &openings.back()) {
      // The person's measurement system is US now, as the next sheet reads
      // it (for a model that follows it; the sample's is always metric).
      sheet->state->localeMeasure = MEASURE_US;
    }
    ScriptUi(steps);
    Press();
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  }
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"210.0 mm", u"210.0 mm", u"210.0 mm", u"8.27 in", u"210.0 mm",
                                                 u"8.27 in"}));
}

TEST_F(UserSizesDialogTest, SpinStepsMoveBySmallestUnitAndStopAtTheLength) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  auto spin = [](HWND dialog, int position) {
    SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1029)));
    SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1029)));
  };
  ScriptUi({
      ui::Check([&](HWND dialog) {
        spin(dialog, 1);  // a position at or above the last one steps down
        EXPECT_EQ(Text(dialog, kWidth), u"209.9");
        EXPECT_EQ(Line(dialog, 0), u"Custom1\t209.9 x 297 mm\tCustom1");  // as the field shows it
        spin(dialog, 0);  // position 0 steps up
        EXPECT_EQ(Text(dialog, kWidth), u"210.0");
      }),
      ui::Type(kLength, u"250"),
      ui::Type(kWidth, u"297.0"),
      ui::Check([&](HWND dialog) {
        // Above the maximum width the step stops at the (smaller) length.
        spin(dialog, 0);
        EXPECT_EQ(Text(dialog, kWidth), u"250.0");
      }),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  ExpectForm(TEXT("Custom1"), 250000, 250000);
}

// Hundredths of an inch do not hold every tenth of a millimetre: a length
// typed or stepped in inches to what the width shows (5.85 in, the width
// 148.7 mm) is the width's size, never 148.6 mm below it.
TEST_F(UserSizesDialogTest, ALengthInInchesAsTheWidthShowsItIsTheWidthsSize) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  auto down = [](HWND dialog) {
    SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1030)));
    SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1030)));
  };
  const std::vector<winsys::sim::UiStep> typed{ui::Type(kLength, u"5.85"), ui::Click(kMm)};
  const std::vector<winsys::sim::UiStep> stepped{ui::Type(kLength, u"5.86"), ui::Click(kMm), ui::Click(kInch),
                                                 ui::Check(down), ui::Click(kMm)};
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  for (const auto* way : {&typed, &stepped}) {
    std::vector<winsys::sim::UiStep> steps{ui::Type(kWidth, u"148.7"), ui::Type(kLength, u"200"), ui::Click(kInch)};
    steps.insert(steps.end(), way->begin(), way->end());
    steps.push_back(ui::Check([](HWND dialog) { EXPECT_EQ(Text(dialog, kLength), u"148.7"); }));
    steps.push_back(ui::Click(kOk));
    ScriptUi(steps);
    Press();
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    ExpectForm(TEXT("Custom1"), 148700, 148700);
  }
  // A length that is no shorter than the width keeps its own size.
  ScriptUi({ui::Type(kWidth, u"148.5"), ui::Type(kLength, u"200"), ui::Click(kInch), ui::Type(kLength, u"5.85"),
            ui::Click(kMm), ui::Click(kOk)});
  Press();
  ExpectForm(TEXT("Custom1"), 148500, 148600);
  EXPECT_EQ(winsys::sim::MessageBoxLog().size(), boxes) << "nothing refused";
}

TEST_F(UserSizesDialogTest, AFormBeyondTheLimitsShowsTheDefaultSizeAndALongNameIsCut) {
  // Another program's form of the slot's name, 50 cm wide: beyond the limits.
  FORM_INFO_1W wide = {FORM_USER, const_cast<LPWSTR>(TEXT("Custom1")), {500000, 297000}, {0, 0, 500000, 297000}};
  ASSERT_TRUE(SetFormW(printer.handle, const_cast<LPWSTR>(TEXT("Custom1")), 1, reinterpret_cast<BYTE*>(&wide)));
  // A stored name longer than the dialog's 14 characters.
  const WCHAR* longName = TEXT("Twenty Characters 20");
  ASSERT_EQ(ddm_SetValue(5929, settings.get(), device.get(), DDMTYPE_STRING, 2 * lstrlenW(longName) + 2, &longName),
            0);
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  ScriptUi({
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kWidth), u"210.0");
        EXPECT_EQ(Text(dialog, kLength), u"297.0");
        EXPECT_EQ(Text(dialog, kName), u"Twenty Charact");
      }),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(WorkingText(5929), u"Twenty Charact");
  ExpectForm(TEXT("Custom1"), 210000, 297000);
}

// A name is never cut as it is typed: one longer than the slot holds stays in
// its box until the box is left, then is refused with the length the name
// may have, and the name before it comes back ("Étiquette grande" was cut to
// "Étiquette gran" without a word).
// A name of blanks, which the list would show as no name, is refused as such,
// and so is a name another slot has.
TEST_F(UserSizesDialogTest, ANameLongerThanTheSlotHoldsIsRefusedNotCut) {
  const struct {
    const char16_t* typed;
    const char16_t* told;
  } cases[] = {
      {u"\u00c9tiquette grande",
       u"Paper Name must be within 1 - 14 characters (up to 14 single-byte or 7 double-byte characters)."},
      {u"   ", u"Paper Name cannot be made of blanks only: type at least one letter, digit or sign."},
      // Another slot's name, also in another case or with an end blank:
      // two slots of one name would be one paper in the lists.
      {u"Custom2", u"Paper Name \"Custom2\" is already in use. Enter another name."},
      {u"cUSTOM2 ", u"Paper Name \"cUSTOM2\" is already in use. Enter another name."},
  };
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  for (const auto& c : cases) {
    std::u16string typed, after, line;
    winsys::sim::ScriptMessageBoxes({IDOK});
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    ScriptUi({
        ui::Type(kName, c.typed),
        ui::Check([&](HWND dialog) { typed = Text(dialog, kName); }),
        ui::Tab(),
        ui::Check([&](HWND dialog) {
          after = Text(dialog, kName);
          line = Line(dialog, 0);
        }),
        ui::Click(kCancel),
    });
    Press();
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(after, u"Custom1");
    EXPECT_EQ(line, u"Custom1\t210 x 297 mm\tCustom1");
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(log.size(), boxes + 1);
    EXPECT_EQ(log[boxes].text, c.told);
  }
}

// A name is taken without the blanks at its ends, as the list shows it and
// as OK stores it (" Flyer " was kept with its blanks and shown so); a name
// of 14 single-byte characters stays whole.
TEST_F(UserSizesDialogTest, ANameIsTakenWithoutItsEndBlanks) {
  const struct {
    const char16_t* typed;
    const char16_t* kept;
  } cases[] = {{u" Flyer ", u"Flyer"}, {u"Fourteen chars", u"Fourteen chars"}};
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  for (const auto& c : cases) {
    std::u16string after, line;
    ScriptUi({
        ui::Type(kName, c.typed),
        ui::Tab(),
        ui::Check([&](HWND dialog) {
          after = Text(dialog, kName);
          line = Line(dialog, 0);
        }),
        ui::Click(kOk),
    });
    Press();
    EXPECT_EQ(after, c.kept);
    EXPECT_EQ(line, u"Custom1\t210 x 297 mm\t" + std::u16string(c.kept));
    EXPECT_EQ(WorkingText(5929), c.kept);
  }
}

// A name emptied and left is no name: the dialog shows the slot as it shows
// it when it opens on the empty name stored at OK (box clear, name and its
// label grey), and the box gives the slot its form name again.
TEST_F(UserSizesDialogTest, ANameEmptiedAndLeftShowsAsTheDialogOpensOnIt) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  struct Look {
    UINT box;
    BOOL name, label;
    std::u16string text;
    bool operator==(const Look&) const = default;
  };
  auto look = [](HWND dialog) {
    return Look{IsDlgButtonChecked(dialog, kHasName), IsWindowEnabled(GetDlgItem(dialog, kName)),
                IsWindowEnabled(GetDlgItem(dialog, 1274)), Text(dialog, kName)};
  };
  const Look none{BST_UNCHECKED, FALSE, FALSE, u""};
  std::optional<Look> stepped, fresh;
  ScriptUi({
      ui::Type(kName, u"x"),
      ui::Key(VK_BACK),
      ui::Tab(),
      ui::Check([&](HWND dialog) {
        stepped = look(dialog);
        EXPECT_EQ(Line(dialog, 0), u"Custom1\t210 x 297 mm\t");
      }),
      ui::Click(kOk),
  });
  Press();
  EXPECT_EQ(WorkingText(5929), u"");
  ScriptUi({
      ui::Check([&](HWND dialog) { fresh = look(dialog); }),
      ui::Click(kHasName),
      ui::Check([](HWND dialog) {
        EXPECT_EQ(Text(dialog, kName), u"Custom1");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kName)));
      }),
      ui::Click(kCancel),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  ASSERT_TRUE(stepped && fresh);
  EXPECT_TRUE(*fresh == none) << "opened fresh: box " << fresh->box << ", name " << fresh->name;
  EXPECT_TRUE(*stepped == *fresh) << "after the steps: box " << stepped->box << ", name " << stepped->name
                                  << ", label " << stepped->label;
}

// A step of the length from a typed text too short for the paper's margins
// is refused, and the field shows the length it keeps again, not the text
// that was refused.
TEST_F(UserSizesDialogTest, AStepRefusedForTheMarginsShowsTheLengthKept) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  winsys::sim::ScriptMessageBoxes({IDOK});
  ScriptUi({
      ui::Type(kLength, u"0.5"),
      ui::Check([&](HWND dialog) {
        SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1030)));
        EXPECT_EQ(Text(dialog, kLength), u"297.0");
      }),
      ui::Click(kCancel),
  });
  Press();
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), boxes + 1);
  EXPECT_NE(log.back().text.find(u"too small for its margins"), std::u16string::npos);
}

TEST_F(UserSizesDialogTest, AnInvalidOrCrossedSizeWarnsAndIsNotTaken) {
  OpenHost(&kUserSizesDialog, 24, &kUserSizesControls);
  struct Case {
    const char16_t* width;
    const char16_t* length;
    const char16_t* warning;  // a part of the message's text
    const char16_t* shownWidth;
    int unit = kMm;  // the unit typed in, chosen first
  } cases[] = {
      {u"21a", u"297", u"must be within", u"210.0"},
      {u"80", u"297", u"must be within", u"210.0"},
      {u"12 4", u"297", u"Width must be within 90.0 - 297.0 mm, written without blanks.", u"210.0"},
      // Its form, not its range, is what is wrong with a number in range
      // written with a sign, full-width digits, the other decimal mark or
      // grouped digits.
      {u"+148.1", u"297", u"Width must be within 90.0 - 297.0 mm, written without a sign.", u"210.0"},
      {u"\uff11\uff14\uff18", u"297", u"Width must be within 90.0 - 297.0 mm, written with the single-byte digits 0 to 9.",
       u"210.0"},
      {u"148,5", u"297", u"Width must be within 90.0 - 297.0 mm, written with \".\" before its decimals.", u"210.0"},
      {u"210", u"1,000.5", u"Length must be within 148.0 - 1200.0 mm, written without \",\" between its digits.",
       u"210.0"},
      {u"250.1", u"250", u"width must not be more than the length", u"210.0"},
      // More decimals than the field shows are refused by name, range and
      // decimals, inside the range or past an end, never rounded.
      {u"200.55", u"297", u"Width must be within 90.0 - 297.0 mm, written with at most one decimal.", u"210.0"},
      {u"89.95", u"297", u"Width must be within 90.0 - 297.0 mm, written with at most one decimal.", u"210.0"},
      {u"297.01", u"297", u"Width must be within 90.0 - 297.0 mm, written with at most one decimal.", u"210.0"},
      {u"200.50", u"297", u"Width must be within 90.0 - 297.0 mm, written with at most one decimal.", u"210.0"},
      {u"200.5", u"297", nullptr, u"200.5"},
      {u"8.505", u"12", u"Width must be within 3.54 - 11.69 in, written with at most two decimals.", u"8.27", kInch},
      {u"8.5", u"12", nullptr, u"8.50", kInch},
      {u"297", u"297", nullptr, u"297.0"},
      // Each end itself is taken; a length past its own range is refused.
      {u"90", u"297", nullptr, u"90.0"},
      {u"210", u"9999", u"Length must be within", u"210.0"},
  };
  for (const Case& c : cases) {
    std::vector<winsys::sim::UiStep> steps = {ui::Click(c.unit), ui::Type(kLength, c.length),
                                              ui::Type(kWidth, c.width)};
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    if (c.warning) winsys::sim::ScriptMessageBoxes({IDOK});
    steps.push_back(ui::Click(c.unit));
    steps.push_back(ui::Check([&](HWND dialog) { EXPECT_EQ(Text(dialog, kWidth), std::u16string(c.shownWidth)); }));
    steps.push_back(ui::Click(kCancel));
    ScriptUi(steps);
    Press();
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(log.size(), boxes + (c.warning ? 1 : 0)) << Narrow(c.width);
    if (c.warning) {
      EXPECT_NE(log.back().text.find(c.warning), std::u16string::npos)
          << std::string(log.back().text.begin(), log.back().text.end());
    }
  }
}

}  // namespace

namespace {

// Every resource the dialogs and device links load is in the resource file.
TEST(UserPaperSizesResources, EveryStringAndIconTheyLoadExists) {
  ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Check\\tolvres.dll"), tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
  HMODULE resources = LoadLibraryExW(TEXT("C:\\Check\\tolvres.dll"), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(resources, nullptr);
  const UINT strings[] = {16,   265,  372,  373,  374,  377,  379,  425,  460,  461,  466,  477,  700, 728, 5146,
                          9213, 9214, 9220, 9221, 9222, 9235, 9241, 9254, 9255, 9310, 9311, 9600, 9601, 9602};
  for (UINT id : strings) {
    WCHAR text[256] = {};
    EXPECT_GT(LoadStringW(resources, id, text, 256), 0) << id;
  }
  for (UINT id : {1011u, 1012u}) EXPECT_NE(LoadIconW(resources, MAKEINTRESOURCEW(id)), nullptr) << id;
  for (UINT id : {514u, 3790u}) EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << id;
  FreeLibrary(resources);
}

}  // namespace

}  // namespace user_paper_sizes_test

// The services that read through a page's MessageContext: the summary label
// and its text, the current value of a setting, the value icon, and the
// re-check of one margin or paper size.
#include <commctrl.h>
#include <prsht.h>
#include <winsys/resources.h>

#include <string>
#include <vector>

#include "../conformance/dialog_template.h"
#include "core/devmode_merge.h"
#include "core/option_list.h"
#include "sheet_fixture.h"
#include "ui/sheet/context_values.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/summary_label.h"
#include "ui/sheet/value_icon.h"

namespace summary_label_test {

namespace {

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

constexpr int kLabel = 1190;

// A page window with a sheet context over the sample printer's default settings.
struct ContextPage : SheetSettingsTest {
  SheetState state{};
  SheetContext* sheet = nullptr;
  HWND page = nullptr;
  MessageContext context{};
  void SetUp() override {
    SheetSettingsTest::SetUp();
    state.model = model;
    state.printer = printer.handle;
    dlg_LoadFeatureFlags(&state);
    dlg_ReadLocaleMeasure(&state);
    SettingsSnapshot initial{};
    ASSERT_TRUE(dlg_InitSnapshot(&initial));
    std::memcpy(initial.settings, settings.get(), sizeof(SettingsBuffer));
    std::memcpy(initial.device, device.get(), sizeof(DeviceBuffer));
    sheet = dlg_CreateSheetContext(nullptr, &state, &initial, nullptr);
    dlg_FreeSnapshot(&initial);
    ASSERT_NE(nullptr, sheet);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    conf::TemplateBuilder t(WS_POPUP, 200, 100, TEXT("Page"));
    t.Item(conf::kStatic, TEXT(""), kLabel, SS_LEFT, 5, 5, 150, 10);
    const std::vector<DWORD> bytes = t.Build();
    page = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, QuietDialog, 0);
    ASSERT_NE(nullptr, page);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet));
    dlg_InitMessageContext(&context, page, nullptr, 1, PAGE_KIND_SHEET_TAB);
    SetWorking(8, 9);  // A4
  }
  void TearDown() override {
    if (page) DestroyWindow(page);
    for (HWND& tip : state.tooltips)
      if (tip) DestroyWindow(tip);
    if (state.listCache) uiu_ListDestroy(&state.listCache);
    dlg_FreeSheetContext(&sheet);
    SheetSettingsTest::TearDown();
  }
  void SetWorking(uint16_t id, int64_t v) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, sheet->working.settings, sheet->working.device, &type, &length, cell));
    ASSERT_TRUE(ddm_StoreByType(cell, type, static_cast<uint64_t>(v)));
    ASSERT_EQ(1, ddm_StoreValue(id, sheet->working.settings, sheet->working.device, -1, type, cell)) << id;
  }
  std::u16string Summary() {
    WCHAR text[kSummaryChars] = {};
    if (!sum_BuildSummaryText(&context, text, kSummaryChars)) return u"<none>";
    return text;
  }
};

TEST_F(ContextPage, SummaryTextOfPaperOutputAndScale) {
  EXPECT_EQ(u"A4, 100%", Summary());
  SetWorking(1281, 1);
  SetWorking(263, 250);
  EXPECT_EQ(u"A4, 250%", Summary());
  SetWorking(295, 2);
  EXPECT_EQ(u"A4, Scaled to Fit", Summary()) << "pages per sheet: scaled to the layout instead of a scale";
  SetWorking(295, 1);
  SetWorking(321, 2);
  EXPECT_EQ(u"A4, Scaled to Fit", Summary());
  SetWorking(321, 0);
  SetWorking(1281, 0);
  SetWorking(1863, 2970);
  SetWorking(1864, 4200);
  SetWorking(262, 256);
  const std::u16string onto = Summary();
  // The output paper's user-defined size is named with its size, as the paper's is.
  EXPECT_EQ(0u, onto.find(u"A4 > Custom 297 x 420 mm, ")) << std::string(onto.begin(), onto.end());
  // A user-defined paper of no size: no percentage, and nothing divided by zero.
  SetWorking(262, 267);
  SetWorking(8, 256);
  SetWorking(1863, 0);
  SetWorking(383, 1);
  EXPECT_EQ(u"Custom", Summary().substr(0, 6));
  EXPECT_EQ(std::u16string::npos, Summary().find(u'%'));
  int32_t percent = -1;
  EXPECT_EQ(0, sum_GetScalePercent(&context, &percent));
}

TEST_F(ContextPage, SummaryLabelShowsAndKeepsItsText) {
  HWND tip =
      CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, page, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, tip);
  dlg_SetTooltipWindow(&state, PAGE_KIND_SHEET_TAB, tip);
  const ControlRecord record{kLabel, 0, nullptr, CTL_VALUE_TEXT, sum_SummaryLabelHandler, nullptr, ID_NONE, ID_NONE,
                             nullptr};
  std::strcpy(state.summaryText, "old");
  sum_SummaryLabelHandler(&context, WM_INITDIALOG, 0, 0, &record, nullptr);
  EXPECT_STREQ("", state.summaryText);
  EXPECT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  NMHDR active{page, 0, static_cast<UINT>(PSN_SETACTIVE)};
  sum_SummaryLabelHandler(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), &record, nullptr);
  WCHAR shown[64] = {};
  GetDlgItemTextW(page, kLabel, shown, 64);
  EXPECT_EQ(std::u16string(u"A4, 100%"), shown);
  EXPECT_STREQ("A4, 100%", state.summaryText);
  WCHAR tool[64] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = page;
  info.uId = kLabel;
  info.lpszText = tool;
  ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(std::u16string(u"A4, 100%"), tool);
  RECT label{};
  GetWindowRect(GetDlgItem(page, kLabel), &label);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&label), 2);
  EXPECT_TRUE(EqualRect(&label, &info.rect));

  SetWorking(1281, 1);
  SetWorking(263, 50);
  sum_SummaryLabelHandler(&context, UM_REFRESH_CONTROL, 0, 0, &record, nullptr);
  GetDlgItemTextW(page, kLabel, shown, 64);
  EXPECT_EQ(std::u16string(u"A4, 50%"), shown);
}

// A summary too long for the sheet to keep (over 127 ANSI bytes) leaves the
// kept summary alone, and the tool shows the label's text rather than the
// shorter summary shown before it.
TEST_F(ContextPage, SummaryTooLongToKeepShowsTheLabelsTextInTheTool) {
  HWND tip =
      CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, page, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, tip);
  dlg_SetTooltipWindow(&state, PAGE_KIND_SHEET_TAB, tip);
  const ControlRecord record{kLabel, 0, nullptr, CTL_VALUE_TEXT, sum_SummaryLabelHandler, nullptr, ID_NONE, ID_NONE,
                             nullptr};
  const auto toolText = [&] {
    WCHAR text[512] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = page;
    info.uId = kLabel;
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
    return std::u16string(text);
  };
  const auto labelText = [&] {
    WCHAR text[kSummaryChars] = {};
    GetDlgItemTextW(page, kLabel, text, kSummaryChars);
    return std::u16string(text);
  };
  sum_SummaryLabelHandler(&context, WM_INITDIALOG, 0, 0, &record, nullptr);
  NMHDR active{page, 0, static_cast<UINT>(PSN_SETACTIVE)};
  sum_SummaryLabelHandler(&context, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), &record, nullptr);
  ASSERT_EQ(u"A4, 100%", toolText());

  // The paper list is held so the label's lookup finds the entry renamed.
  OptionList* papers = nullptr;
  ASSERT_EQ(0, opt_AcquireList(page, mod_GetResDll(), model, 8, nullptr, &papers));
  int32_t current = -1;
  ASSERT_EQ(1, opt_FindCurrentEntry(sheet, 8, &current));
  OptionEntry* entry = &opt_GetCachedList(sheet, 8)->entries[current];
  WCHAR* const ownName = entry->name;
  struct Case {
    size_t nameChars;
    bool kept;
  } cases[] = {
      {121, true},   // with ", 100%" 127 bytes, the most the sheet keeps
      {122, false},  // one byte too many
      {200, false},
  };
  for (const Case& c : cases) {
    std::u16string name(c.nameChars, u'W');
    entry->name = &name[0];
    sum_SummaryLabelHandler(&context, UM_REFRESH_CONTROL, 0, 0, &record, nullptr);
    const std::u16string summary = name + u", 100%";
    EXPECT_EQ(summary, labelText()) << c.nameChars;
    EXPECT_EQ(summary, toolText()) << c.nameChars;
    EXPECT_EQ(c.kept ? std::string(summary.begin(), summary.end()) : std::string("A4, 100%"), state.summaryText)
        << c.nameChars;
    entry->name = ownName;
    sum_SummaryLabelHandler(&context, UM_REFRESH_CONTROL, 0, 0, &record, nullptr);
    EXPECT_EQ(u"A4, 100%", toolText()) << c.nameChars;
  }
  opt_ReleaseList(page, 8);
}

TEST_F(ContextPage, CurrentValuesAndMarginRechecks) {
  ItemValue v{};
  ASSERT_EQ(1, uiu_GetCurrentItemValue(&context, 8, &v));
  EXPECT_EQ(8, v.functionId);
  EXPECT_EQ(9, v.cell[0]);
  EXPECT_EQ(0, uiu_GetCurrentItemValue(nullptr, 8, &v));
  EXPECT_EQ(0, uiu_GetCurrentItemValue(&context, 9999, &v));

  SetWorking(5889, 450);   // custom slot 1: 45 by 100 mm
  SetWorking(5909, 1000);
  MarginValues margins{{10, 20, 30, 40}};
  struct Case {
    int index;
    uint32_t value;
    int sizeMode, fits;
  } cases[] = {
      {0, 419, 0, 1},   // 419 + 30 < 450 across
      {0, 420, 0, -1},  // reaches the width
      {1, 939, 0, 1},   // down: 939 + 40 < 1000
      {1, 960, 0, -1},
      {4, 224, 0, 1},   // all four: 448 across
      {4, 225, 0, -1},
      {0, 93, 1, 1},    // a new width against the stored margins (46 each)
      {0, 92, 1, -1},
      {1, 92, 1, -1},
      {2, 500, 1, 0},   // a size is a width or a length
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fits, psz_CheckMarginValue(&context, &margins, 262, c.index, c.value, c.sizeMode)) << (&c - cases);
}

// The icon the callback names, from the resource file, on PSN_SETACTIVE and
// refreshes only.
TEST_F(ContextPage, ValueIconsComeFromTheResourceFile) {
  // A 32 by 32 image of 16 colours (header, table, colour and mask rows) and
  // a directory naming it as RT_ICON 7.
  std::vector<BYTE> image(40 + 64 + 32 * 16 + 32 * 4, 0x33);
  const BYTE header[16] = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 4, 0};
  std::memcpy(image.data(), header, sizeof header);
  std::memset(image.data() + 16, 0, 24);
  const uint32_t size = static_cast<uint32_t>(image.size());
  const std::vector<BYTE> group = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0, static_cast<BYTE>(size & 0xFF),
                                   static_cast<BYTE>(size >> 8), 0, 0, 7, 0};
  const winsys_resource table[] = {
      {MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(4242), 0x409, static_cast<DWORD>(group.size()), group.data()},
      {MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(7), 0x409, static_cast<DWORD>(image.size()), image.data()},
  };
  ASSERT_TRUE(winsys_RegisterResources(reinterpret_cast<const void*>(mod_GetResDll()), table, 2));
  HWND icon = CreateWindowExW(0, TEXT("STATIC"), nullptr, WS_CHILD | SS_ICON, 0, 0, 32, 32, page,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(1500)), nullptr, nullptr);
  static const uint32_t kTags[] = {kTagBase | 7};
  const ControlRecord record{1500, 1, kTags, CTL_VALUE_ICON, nullptr, nullptr, ID_NONE, ID_NONE, nullptr};
  static int answer = 0;
  static uint16_t asked = 0;
  const ValueIconCallback callback = [](MessageContext*, uint16_t id, int32_t, int* iconId) {
    asked = id;
    *iconId = 4242;
    return answer;
  };
  EXPECT_EQ(0, uiu_ShowValueIcon(&context, WM_COMMAND, 0, &record, callback));
  EXPECT_EQ(0, asked) << "other messages do not ask";
  answer = 1;
  EXPECT_EQ(0, uiu_ShowValueIcon(&context, UM_REFRESH_CONTROL, 0, &record, callback)) << "the callback declined";
  EXPECT_EQ(nullptr, reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)));
  answer = 0;
  EXPECT_EQ(1, uiu_ShowValueIcon(&context, WM_NOTIFY, PSN_SETACTIVE, &record, callback));
  // The icon is shared: the page's DestroyIcon left it to the static, which still shows it.
  HICON shown = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(shown, &info));
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  winsys_UnregisterResources(reinterpret_cast<const void*>(mod_GetResDll()), table);
  DestroyIcon(shown);  // with its resources gone it is no longer shared
}

}  // namespace

}  // namespace summary_label_test

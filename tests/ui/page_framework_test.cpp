// The page framework over a real page window of the sample printer's sheet:
// the dispatch's rules, item changes through the rules, the picture click,
// the snapshots, and the tab lists of both sheets.
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <map>
#include <memory>

#include "conformance/dialog_template.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/model_config.h"
#include "core/option_list.h"
#include "ui/pages/sheet_pages.h"
#include "ui/shell/property_sheets.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/sheet_context.h"
#include "ui/controls/control_handlers.h"
#include "ui/pages/status_monitor.h"
#include "ui/pages/tab_pages.h"
#include "ui/sheet/tab_lists.h"
#include "ui_fixture.h"

// Its own names, apart from the other sources of its unity batch.
namespace page_framework_test {

namespace {

constexpr int kCombo = 100, kCheck = 101, kLabel = 102, kEdit = 103, kPicture = 104;
constexpr uint32_t Tag(uint16_t id) { return kTagBase | TAG_PASS_ACTIVATE | TAG_PASS_REFRESH | id; }

// What the recording control handler saw, and what each control answers.
struct Calls {
  std::vector<std::pair<int, UINT>> seen;
  std::map<int, int32_t> answers;
  bool Saw(int id, UINT message) const {
    for (const auto& s : seen)
      if (s.first == id && s.second == message) return true;
    return false;
  }
};
Calls g_calls;

int32_t Recording(MessageContext*, UINT message, WPARAM, LPARAM, const ControlRecord* record, const void*) {
  g_calls.seen.push_back({record->controlId, message});
  auto it = g_calls.answers.find(record->controlId);
  return it == g_calls.answers.end() ? 0 : it->second;
}

INT_PTR Answer42(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*) { return 42; }

const uint32_t kDuplexTag[] = {Tag(16)};
const uint32_t kColourTag[] = {Tag(270)};

// A page of kind 4 (page 4) with the given records, opened on the sample printer.
struct PageTest : SamplePrinterTest {
  SheetContext* sheet = nullptr;
  HWND page = nullptr;
  PageControlTable table{};
  PageEntry entry{};
  std::vector<ControlRecord> records;

  void SetUp() override {
    SamplePrinterTest::SetUp();
    ASSERT_TRUE(mod_LoadResDll());
    g_calls = {};
  }
  void TearDown() override {
    if (page) DestroyWindow(page);
    psh_FreeSheet(sheet);
    SamplePrinterTest::TearDown();
  }
  SheetState* State() { return sheet->state; }

  void Open(std::vector<ControlRecord> list, uint32_t mayChange = 1) {
    records = std::move(list);
    table = {records.data(), static_cast<uint16_t>(records.size()), 1990, nullptr, nullptr, 0};
    entry = {4, &table, nullptr};
    auto* state = static_cast<SheetState*>(GlobalAlloc(GPTR, sizeof(SheetState)));
    state->model = ddm_Open(printer.handle);
    state->printer = printer.handle;
    state->mayChange = mayChange;
    state->sheetFlags = SHEET_DOCUMENT | SHEET_APPLICATION;
    state->activePage = PAGE_NONE;
    dlg_LoadFeatureFlags(state);
    dlg_ReadLocaleMeasure(state);
    SettingsSnapshot initial{};
    ASSERT_TRUE(dlg_InitSnapshot(&initial));
    DWORD size = kDevmodeSize;
    int produced = 0;
    void* info = dmx_GetPrinterInfoDevmode(printer.handle, state->model, reinterpret_cast<DEVMODEW*>(initial.settings),
                                           &size, &produced);
    ASSERT_NE(info, nullptr);
    GlobalFree(info);
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, initial.device, state->model));
    sheet = dlg_CreateSheetContext(nullptr, state, &initial, nullptr);
    dlg_FreeSnapshot(&initial);
    ASSERT_NE(sheet, nullptr);
    state->context = sheet;
    state->openCheckDone = 1;
    const PageEntry* entries[] = {&entry};
    state->pages = dlg_CreatePageRuntime(entries, 1);
    conf::TemplateBuilder t(WS_POPUP | WS_CAPTION, 200, 120, TEXT("Page"));
    t.Item(0x85, TEXT(""), kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 5, 80, 60);
    t.Item(0x80, TEXT("Check"), kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 80, 10);
    t.Item(0x82, TEXT(""), kLabel, SS_LEFT, 90, 5, 80, 8);
    t.Item(0x81, TEXT(""), kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 40, 40, 12);
    t.Item(0x82, TEXT(""), kPicture, SS_NOTIFY, 90, 40, 30, 20);
    page = CreateDialogIndirectParamW(mod_GetResDll(), reinterpret_cast<LPCDLGTEMPLATEW>(t.bytes.data()), nullptr,
                                      dlg_DefaultPageProc<4, PAGE_KIND_DIALOG>, reinterpret_cast<LPARAM>(sheet));
    ASSERT_NE(page, nullptr);
  }

  // A MessageContext for the page, as the dispatch makes one.
  MessageContext Context() {
    MessageContext c{};
    dlg_InitMessageContext(&c, page, nullptr, 4, PAGE_KIND_DIALOG);
    return c;
  }
  std::vector<BYTE> Working() const {
    std::vector<BYTE> bytes(sizeof(SettingsBuffer) + sizeof(DeviceBuffer));
    std::memcpy(bytes.data(), sheet->working.settings, sizeof(SettingsBuffer));
    std::memcpy(bytes.data() + sizeof(SettingsBuffer), sheet->working.device, sizeof(DeviceBuffer));
    return bytes;
  }
  int32_t Value(uint16_t id) const {
    int32_t v = -1;
    ddm_GetIntValue(id, sheet->working.settings, sheet->working.device, &v);
    return v;
  }
};

ControlRecord Record(int id, int16_t type, const uint32_t* tags = nullptr, int tagCount = 0,
                     ControlHandler handler = Recording, int label = ID_NONE) {
  return {id, tagCount, tags, type, handler, nullptr, label, ID_NONE, nullptr};
}
ControlRecord PageRecord() { return {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}; }

TEST_F(PageTest, DispatchFollowsTheMessageTableTheProfilesAndTheRouting) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO), Record(kCheck, CTL_CHECKBOX), Record(kEdit, CTL_EDIT),
        Record(IDCANCEL, CTL_BUTTON)});
  g_calls.answers = {{kCombo, 7}, {kCheck, 5}};
  NMHDR queryCancel{page, 0, static_cast<UINT>(PSN_QUERYCANCEL)};
  NMHDR apply{page, 0, static_cast<UINT>(PSN_APPLY)};
  HELPINFO help{};
  help.cbSize = sizeof help;
  const HandlerOverride applyOnly[] = {{Answer42, SLOT_APPLY}};
  const HandlerOverride beyond[] = {{Answer42, kHandlerSlots}};
  struct Case {
    const char* what;
    int16_t kind;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const HandlerOverride* overrides;
    int overrideCount;
    INT_PTR answer;
    int calledControl;  // 0: no control handler runs
  } cases[] = {
      {"notification not in the table", PAGE_KIND_DIALOG, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&queryCancel),
       nullptr, 0, 0, 0},
      {"Escape on a sheet tab is not routed", PAGE_KIND_SHEET_TAB, WM_COMMAND, IDCANCEL, 0, nullptr, 0, 0, 0},
      {"Escape on a dialog is routed", PAGE_KIND_DIALOG, WM_COMMAND, IDCANCEL, 0, nullptr, 0, 0, IDCANCEL},
      {"a command reaches its control", PAGE_KIND_DIALOG, WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELCHANGE), 0, nullptr,
       0, 7, kCombo},
      {"a command for an unlisted control", PAGE_KIND_DIALOG, WM_COMMAND, 999, 0, nullptr, 0, 1, 0},
      {"WM_HELP shows no help", PAGE_KIND_DIALOG, WM_HELP, 0, reinterpret_cast<LPARAM>(&help), nullptr, 0, 1, 0},
      {"WM_CONTEXTMENU shows no help", PAGE_KIND_DIALOG, WM_CONTEXTMENU, 0, 0, nullptr, 0, 1, 0},
      {"a message outside the table", PAGE_KIND_DIALOG, WM_TIMER, 1, 0, nullptr, 0, 0, 0},
      {"a page kind without a profile", 2, WM_COMMAND, MAKEWPARAM(kCombo, 0), 0, nullptr, 0, 0, 0},
      {"an override of slot 5 keeps the routing", PAGE_KIND_DIALOG, WM_COMMAND, MAKEWPARAM(kCombo, 0), 0, applyOnly,
       1, 7, kCombo},
      {"an override of slot 5 answers Apply", PAGE_KIND_DIALOG, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply),
       applyOnly, 1, 42, 0},
      {"an override beyond the last slot silences the page", PAGE_KIND_DIALOG, WM_COMMAND, MAKEWPARAM(kCombo, 0), 0,
       beyond, 1, 0, 0},
      {"a broadcast answers the last differing result", PAGE_KIND_DIALOG, WM_QUERYNEWPALETTE, 0, 0, nullptr, 0, 5,
       kEdit},
  };
  for (const Case& c : cases) {
    g_calls.seen.clear();
    EXPECT_EQ(dlg_RunPageProcedure(page, c.message, c.wParam, c.lParam, 4, c.kind, c.overrides, c.overrideCount),
              c.answer)
        << c.what;
    if (c.calledControl)
      EXPECT_TRUE(g_calls.Saw(c.calledControl, c.message)) << c.what;
    else
      EXPECT_TRUE(g_calls.seen.empty()) << c.what;
  }

  // Scroll messages find their control by window; CommonButtons are not searched there.
  g_calls.seen.clear();
  EXPECT_EQ(dlg_RunPageProcedure(page, WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(page, kCheck)), 4,
                                 PAGE_KIND_DIALOG, nullptr, 0),
            5);
  EXPECT_TRUE(g_calls.Saw(kCheck, WM_HSCROLL));
  // Escape on a dialog reaches the Cancel action of the common buttons.
  const ControlRecord* found = nullptr;
  ASSERT_TRUE(dlg_FindAddressedControl(page, WM_COMMAND, IDCANCEL, 0, records.data(), 4, &found));
  EXPECT_EQ(found, &CommonButtons[2]);
  EXPECT_FALSE(dlg_FindAddressedControl(page, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(page), records.data(),
                                        static_cast<int32_t>(records.size()), &found));

  // The page number query; the item height is not the control's.
  int32_t number = -1;
  EXPECT_EQ(dlg_RunPageProcedure(page, UM_PAGE_QUERY, 0, reinterpret_cast<LPARAM>(&number), 4, PAGE_KIND_DIALOG,
                                 nullptr, 0),
            0);
  EXPECT_EQ(number, 4);
  g_calls.seen.clear();
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_COMBOBOX;
  measure.CtlID = kCombo;
  EXPECT_EQ(dlg_RunPageProcedure(page, WM_MEASUREITEM, kCombo, reinterpret_cast<LPARAM>(&measure), 4,
                                 PAGE_KIND_DIALOG, nullptr, 0),
            0);
  HDC dc = GetDC(page);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(MulDiv(15, GetDeviceCaps(dc, LOGPIXELSY), 96)));
  ReleaseDC(page, dc);
  EXPECT_TRUE(g_calls.seen.empty());

  // A validation broadcast stops at the first control that answers otherwise.
  g_calls.seen.clear();
  g_calls.answers = {{kCheck, 5}, {kEdit, 9}};
  MessageContext context = Context();
  EXPECT_EQ(dlg_SendToControls(&context, UM_VALIDATE_CONTROL, 0, 0, records.data(),
                               static_cast<int32_t>(records.size()), 0),
            5);
  EXPECT_FALSE(g_calls.Saw(kEdit, UM_VALIDATE_CONTROL));
  EXPECT_EQ(dlg_SendToControls(&context, UM_REFRESH_CONTROL, 0, 0, records.data(),
                               static_cast<int32_t>(records.size()), 0),
            9);
}

TEST_F(PageTest, ItemChangesAnswerAcceptedRefusedSameOrFailed) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1, Recording, kLabel)});
  const ControlRecord* combo = &records[1];
  ASSERT_EQ(dlg_GetCurrentItemId(page, combo), 16);
  EXPECT_EQ(Value(16), 1);
  MessageContext context = Context();
  const ItemValue* item = dlg_GetCurrentItemValue(page, combo);
  ASSERT_NE(item, nullptr);
  const int16_t longEdge = 2, off = 1, notAnOption = 9;
  uint16_t* changed = nullptr;

  EXPECT_EQ(dlg_ApplyItemChange(&context, combo, item, DDMTYPE_SHORT, &off, &changed), CHANGE_SAME);
  EXPECT_EQ(dlg_ApplyItemChange(&context, combo, item, DDMTYPE_SHORT, &notAnOption, &changed), CHANGE_FAILED);
  EXPECT_EQ(dlg_ApplyItemChange(&context, nullptr, item, DDMTYPE_SHORT, &longEdge, &changed), CHANGE_FAILED);
  State()->reentry = 1;  // a change is being evaluated (its message box is open)
  EXPECT_EQ(dlg_ApplyItemChange(&context, combo, item, DDMTYPE_SHORT, &longEdge, &changed), CHANGE_REFUSED);
  EXPECT_EQ(State()->reentry, 1u);
  State()->reentry = 0;
  // An item the model configuration enforces is never changed by a control.
  OverrideItem enforced{16, 1, OVR_ENFORCED};
  OverrideTable table{1, 0, &enforced, nullptr};
  OverrideTable* own = State()->model->overrides;
  State()->model->overrides = &table;
  EXPECT_EQ(dlg_ApplyItemChange(&context, combo, item, DDMTYPE_SHORT, &longEdge, &changed), CHANGE_REFUSED);
  State()->model->overrides = own;
  EXPECT_EQ(Value(16), 1);
  EXPECT_EQ(changed, nullptr);

  ASSERT_EQ(dlg_ApplyItemChange(&context, combo, item, DDMTYPE_SHORT, &longEdge, &changed), CHANGE_ACCEPTED);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed[0], 16);
  EXPECT_EQ(Value(16), 2);
  EXPECT_EQ(State()->reentry, 0u);
  // The refresh shows the stored value and evaluates the changed options.
  dlg_QueueRefresh(&context, 1, changed, combo);
  EXPECT_EQ(dlg_RefreshPage(&context, changed), 1);
  EXPECT_TRUE(g_calls.Saw(kCombo, UM_REFRESH_CONTROL));
  EXPECT_EQ(dlg_GetCurrentOptionIndex(page, combo), 1);
  GlobalFree(context.refreshList);
}

// Whatever step of a change runs out of memory, a change that is not
// accepted leaves the working settings exactly as they were.
TEST_F(PageTest, AChangeThatDoesNotGoThroughLeavesTheWorkingSettingsAsBefore) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1)});
  const ControlRecord* combo = &records[1];
  const int16_t longEdge = 2;
  int accepted = 0, refused = 0;
  for (int skip = 0; skip < 200; ++skip) {
    SCOPED_TRACE(skip);
    MessageContext context = Context();
    const ItemValue* item = dlg_GetCurrentItemValue(page, combo);
    ASSERT_NE(item, nullptr);
    const std::vector<BYTE> before = Working();
    uint16_t* changed = nullptr;
    const size_t faults = winsys::sim::InjectedFaults("alloc");
    winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    const int answer = dlg_ApplyItemChange(&context, combo, item, DDMTYPE_SHORT, &longEdge, &changed);
    winsys::sim::ClearFaults();
    const bool injected = winsys::sim::InjectedFaults("alloc") > faults;
    if (answer == CHANGE_ACCEPTED) {
      ++accepted;
      EXPECT_EQ(Value(16), 2);
      GlobalFree(changed);
      if (!injected) break;  // every allocation of the change has had its turn
      std::memcpy(sheet->working.settings, before.data(), sizeof(SettingsBuffer));
      std::memcpy(sheet->working.device, before.data() + sizeof(SettingsBuffer), sizeof(DeviceBuffer));
      dlg_ReloadControlValues(&context, combo);
    } else {
      ++refused;
      EXPECT_TRUE(answer == CHANGE_FAILED || answer == CHANGE_REFUSED) << answer;
      EXPECT_EQ(changed, nullptr);
      EXPECT_TRUE(Working() == before);
    }
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

// A click on a picture steps to the next selectable option; when the current
// value is none of the options and no option can be chosen, one pass ends it.
TEST_F(PageTest, APictureClickMakesOnePassAtMost) {
  Open({PageRecord(), Record(kPicture, CTL_PICTURE, kColourTag, 1)});
  const ControlRecord* picture = &records[1];
  MessageContext context = Context();
  ASSERT_EQ(Value(270), 0);
  for (int i = 0; i < 3; ++i) dlg_SetOptionDisplayState(page, 270, i, i == 2 ? DISP_SHOW : DISP_DIMOUT);
  EXPECT_EQ(dlg_RunPageProcedure(page, UM_PICTURE_CLICK, kPicture, 0, 4, PAGE_KIND_DIALOG, nullptr, 0), 1);
  EXPECT_EQ(Value(270), 2);  // option 1 is dimmed: option 2 is the next selectable one

  // The current value in no option, no option selectable: nothing changes.
  const uint16_t stray = 7;
  ASSERT_EQ(ddm_SetValue(270, sheet->working.settings, sheet->working.device, DDMTYPE_WORD, 2, &stray), ITEM_OK);
  dlg_ReloadControlValues(&context, picture);
  dlg_SyncItemSelection(&context, picture, 1);
  EXPECT_EQ(dlg_GetCurrentOptionIndex(page, picture), -1);
  for (int i = 0; i < 3; ++i) dlg_SetOptionDisplayState(page, 270, i, DISP_DIMOUT);
  EXPECT_EQ(dlg_RunPageProcedure(page, UM_PICTURE_CLICK, kPicture, 0, 4, PAGE_KIND_DIALOG, nullptr, 0), 1);
  EXPECT_EQ(Value(270), 7);
  // A click for a control the page does not list.
  EXPECT_EQ(dlg_RunPageProcedure(page, UM_PICTURE_CLICK, 999, 0, 4, PAGE_KIND_DIALOG, nullptr, 0), 1);
}

// Copies of a snapshot carry the whole fax send list, even one longer than 64 KB.
TEST_F(PageTest, ASnapshotCopyCarriesTheWholeFaxList) {
  Open({PageRecord()});
  const DWORD size = 1442 + 742 * 100;  // 75,642 bytes
  sheet->working.fax = GlobalAlloc(GPTR, size);
  sheet->working.faxSize = size;
  for (DWORD i = 0; i < size; ++i) static_cast<BYTE*>(sheet->working.fax)[i] = static_cast<BYTE>(i * 7);
  ASSERT_TRUE(dlg_RecordAppliedSnapshot(sheet));
  ASSERT_NE(sheet->applied.fax, nullptr);
  EXPECT_EQ(sheet->applied.faxSize, size);
  EXPECT_EQ(std::memcmp(sheet->applied.fax, sheet->working.fax, size), 0);
  // Without a list at the source, the copy has none either.
  ASSERT_TRUE(dlg_RestoreWorkingSnapshot(sheet, 1));
  EXPECT_EQ(sheet->working.fax, nullptr);
  EXPECT_EQ(sheet->working.faxSize, 0u);
}

TEST_F(PageTest, AReadOnlyPageDisablesItsControlsButKeepsTheUsableOnes) {
  static const uint8_t usable = CTLOPT_READONLY_USABLE;
  ControlRecord edit = Record(kEdit, CTL_EDIT);
  edit.options = &usable;
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1, Recording, kLabel), Record(kCheck, CTL_CHECKBOX), edit},
       0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kCombo)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kCheck)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kLabel)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kEdit)));
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, kCombo), GWL_STYLE) & WS_VISIBLE);
}

// ---- tab lists ----

std::vector<int32_t> Pages(const PageEntry* const* list, int32_t count) {
  std::vector<int32_t> pages;
  for (int32_t i = 0; i < count; ++i) pages.push_back(list[i]->page);
  return pages;
}

TEST(TabLists, TabsFollowTheSheetTheProductAndTheDevice) {
  struct Case {
    int sheetKind, productKind;
    std::vector<int32_t> tabs;
  } cases[] = {
      {SHEET_KIND_DEVICE, 1, {5}},
      {SHEET_KIND_DEVICE, 4, {5}},
      {SHEET_KIND_DOCUMENT, 1, {1, 2, 3, 13}},
      {SHEET_KIND_DOCUMENT, 3, {1, 3, 2, 13}},
      {SHEET_KIND_DOCUMENT, 4, {1, 3, 2, 13, 52}},
  };
  for (const Case& c : cases) {
    const PageEntry* tabs[kMaxTabs] = {};
    int32_t count = -1;
    ASSERT_EQ(local_SetWndInfoList(c.sheetKind, c.productKind, c.productKind == 3 || c.productKind == 4, &count, tabs),
              1);
    EXPECT_EQ(Pages(tabs, count), c.tabs) << c.sheetKind << " " << c.productKind;
  }
  int32_t count = 7;
  const PageEntry* tabs[kMaxTabs] = {};
  EXPECT_EQ(local_SetWndInfoList(3, 1, 0, &count, tabs), 0);
  EXPECT_EQ(count, 7);
}

TEST(TabLists, MoreThanTwentyTabsEndWithTheMessage) {
  std::vector<const PageEntry*> many(21, &kTabPage2);
  const PageEntry* tabs[kMaxTabs] = {};
  int32_t count = 0;
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(tab_ChooseTabs(many.data(), 21, 1, &count, tabs), 0);
  EXPECT_EQ(count, kMaxTabs);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, u"Tab's number is too large.\n");
  EXPECT_EQ(log[0].caption, u"local_SetWndInfoList error!");
  // Twenty fit; page 52 is left out unless the product kind is 4.
  many.resize(20);
  many.push_back(&kTabPage52);
  EXPECT_EQ(tab_ChooseTabs(many.data(), 21, 3, &count, tabs), 1);
  EXPECT_EQ(count, kMaxTabs);
}

// The variants of the tabs and the pages their dependents put into the page table.
TEST_F(PageTest, VariantsDecideTemplatesAndThePageTable) {
  Open({PageRecord()});
  SheetState* state = State();
  SettingsBuffer* settings = sheet->working.settings;
  DeviceBuffer* device = sheet->working.device;
  auto setFinisher = [&](uint8_t kind) {
    ASSERT_EQ(ddm_SetValue(4359, settings, device, DDMTYPE_BYTE, 1, &kind), ITEM_OK);
  };
  auto templateOf = [](const PageEntry* e) { return static_cast<int>(reinterpret_cast<uintptr_t>(e->descriptor->templateId)); };
  struct Case {
    const char* what;
    const PageEntry* tab;
    uint8_t finisher;
    uint32_t word0;  // feature word 0 of the sheet
    int templateId;
    std::vector<int32_t> pageTable;
  } cases[] = {
      {"page 1, finisher kind 1", &kTabPage1, 1, 0, 518,
       {1, 20, 35, 36, 53, 40, 21, 37, 48, 10, 41, 22, 42, 44, 43, 55}},
      {"page 1, finisher kind 2", &kTabPage1, 3, 0, 3856,
       {1, 20, 35, 36, 53, 40, 21, 37, 48, 10, 41, 22, 42, 44, 43, 54, 55}},
      {"page 2", &kTabPage2, 1, 0, 566, {2, 16, 14, 29, 28, 39}},
      {"page 3 of a colour device", &kTabPage3, 1, 0, 2231, {3, 11, 26, 27}},
      {"page 5", &kTabPage5, 1, 0, 501, {5, 23, 24}},
      {"page 5 with the device options feature", &kTabPage5, 1, 0x2000000, 3580, {46, 47, 23, 24}},
      {"page 13", &kTabPage13, 1, 0, 504, {13, 4, 8}},
  };
  const uint32_t word0 = state->featureWords[0];
  for (const Case& c : cases) {
    setFinisher(c.finisher);
    state->featureWords[0] = c.word0;
    const PageEntry* chosen = tab_SelectVariant(0, nullptr, settings, c.tab, state);
    ASSERT_NE(chosen, nullptr) << c.what;
    EXPECT_EQ(templateOf(chosen), c.templateId) << c.what;
    int32_t total = 0;
    const PageEntry** expanded = tab_ExpandDependents(&chosen, 1, &total);
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(Pages(expanded, total), c.pageTable) << c.what;
    PageRuntime* runtime = dlg_CreatePageRuntime(expanded, total);
    ASSERT_NE(runtime, nullptr);
    int filled = 0;
    for (int32_t p = 0; p < kPageSlots; ++p) filled += runtime->tables[p] ? 1 : 0;
    EXPECT_EQ(filled, static_cast<int>(c.pageTable.size())) << c.what;
    dlg_FreePageRuntime(&runtime);
    GlobalFree(expanded);
  }
  // Finisher kind 3 (driver feature bit 47) reaches the notice pages instead of 20, 40 and 53.
  state->featureWords[0] = word0;
  state->featureWords[1] |= 1u << 15;
  const PageEntry* notice = tab_SelectVariant(0, nullptr, settings, &kTabPage1, state);
  EXPECT_EQ(templateOf(notice), 580);
  int32_t total = 0;
  const PageEntry** expanded = tab_ExpandDependents(&notice, 1, &total);
  const std::vector<int32_t> pages = Pages(expanded, total);
  GlobalFree(expanded);
  for (int32_t p : {56, 57, 58}) EXPECT_NE(std::find(pages.begin(), pages.end(), p), pages.end()) << p;
  for (int32_t p : {20, 40, 53}) EXPECT_EQ(std::find(pages.begin(), pages.end(), p), pages.end()) << p;
}

}  // namespace

namespace {

const uint32_t kTwoItems[] = {Tag(16), Tag(270)};
const uint32_t kActivationOnly[] = {TAG_PASS_ACTIVATE | 16};
const uint32_t kButtonItem[] = {kTagBase | TAG_PASS_ACTIVATE | TAG_PASS_REFRESH | 0x9020};

TEST_F(PageTest, AccessorsKeepToTheirPagesItemsAndLists) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1), Record(kPicture, CTL_PICTURE, kButtonItem, 1)});
  // Page numbers outside 0..58 find nothing.
  for (int32_t n : {59, PAGE_NONE, -1}) {
    EXPECT_EQ(dlg_GetPageTable(page, n), nullptr) << n;
    EXPECT_EQ(dlg_GetPageControlCount(page, n), -1) << n;
  }
  EXPECT_EQ(dlg_GetPageControlCount(page, 4), 3);
  // A record with one tag has item 0 as its current one even without a state.
  ControlRecord loose = Record(999, CTL_COMBO, kDuplexTag, 1);
  EXPECT_EQ(dlg_GetCurrentItemIndex(page, &loose), 0);
  ControlRecord two = Record(998, CTL_COMBO, kTwoItems, 2);
  EXPECT_EQ(dlg_GetCurrentItemIndex(page, &two), -1);
  // The current entry of a setting's cached list and its name.
  int32_t entry = -1;
  ASSERT_TRUE(opt_FindCurrentEntry(sheet, 16, &entry));
  EXPECT_EQ(entry, 0);
  const WCHAR* name = nullptr;
  ASSERT_TRUE(opt_GetValueName(sheet, 16, &name));
  EXPECT_EQ(std::u16string(name), u"Off");
  EXPECT_FALSE(opt_FindCurrentEntry(sheet, 270, &entry));  // not on this page
  // A caption is had even for a list no page has asked for yet.
  const WCHAR* caption = nullptr;
  ASSERT_EQ(opt_GetItemCaption(sheet, 270, &caption), 1);
  ASSERT_NE(caption, nullptr);
  EXPECT_NE(caption[0], 0);
  EXPECT_NE(opt_GetCachedList(sheet, 270), nullptr);
  EXPECT_EQ(opt_GetItemCaption(sheet, 0xFFF0, &caption), 0) << "a setting without a list";
  EXPECT_EQ(dlg_GetItemTag(&loose, 0), Tag(16));
  EXPECT_EQ(dlg_GetItemTag(&loose, 1), 0u);
  EXPECT_EQ(dlg_CountPageItems(records.data(), static_cast<int32_t>(records.size())), 2);
  // An option list acquired twice stays cached until its second release.
  OptionList* list = nullptr;
  ASSERT_EQ(opt_AcquireList(page, mod_GetResDll(), State()->model, 16, nullptr, &list), 0);
  ASSERT_EQ(list, opt_GetCachedList(sheet, 16));
  EXPECT_EQ(opt_ReleaseList(page, 16), 1);
  EXPECT_EQ(opt_GetCachedList(sheet, 16), list);
  // Item status: dropping one that is gone answers 1.
  EXPECT_EQ(dlg_DropItemStatus(page, 9999), 1);
  // Control data by kind 0 to 2 only, keyed by id and page window.
  int data = 0;
  EXPECT_EQ(dlg_GetControlDataMap(3, page), nullptr);
  EXPECT_EQ(dlg_AddControlData(3, page, 7, page, &data), -1);
  EXPECT_EQ(dlg_AddControlData(2, page, 7, page, &data), 0);
  EXPECT_EQ(dlg_AddControlData(2, page, 7, page, &data), 2);
  EXPECT_EQ(dlg_GetControlData(2, page, 7, page), &data);
  EXPECT_EQ(dlg_GetControlData(2, page, 7, nullptr), nullptr);
  EXPECT_EQ(dlg_RemoveControlData(2, page, 7, page), 1);
  SheetContext* nothing = nullptr;
  EXPECT_EQ(dlg_FreeSheetContext(&nothing), 1);
  EXPECT_EQ(dlg_FreeSheetContext(nullptr), 0);
  MessageContext none{};
  SettingsBuffer* s = nullptr;
  DeviceBuffer* d = nullptr;
  EXPECT_FALSE(dlg_GetSettings(&none, &s, &d));
  const PageEntry* entries[] = {&kTabPage2};
  int32_t total = 0;
  EXPECT_EQ(tab_ExpandDependents(entries, 1, nullptr), nullptr);
  EXPECT_EQ(tab_ChooseTabs(entries, 1, 1, nullptr, nullptr), 0);
  (void)total;
}

TEST_F(PageTest, ItemRangesComeFromFixedRangesOrTheList) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1), Record(kEdit, CTL_EDIT, kDuplexTag, 1)});
  MessageContext context = Context();
  int32_t min = 0, max = 0;
  EXPECT_FALSE(dlg_GetItemRange(&context, &records[1], &min, &max));  // a combo box of 16 has no range
  ASSERT_TRUE(dlg_GetItemRange(&context, &records[2], &min, &max));   // a list of three choices
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 3);
  // Number and text-length lists need two entries.
  OptionList* list = opt_GetCachedList(sheet, 16);
  const uint16_t kind = list->kind;
  const int32_t count = list->count;
  for (uint16_t k : {OPT_KIND_RANGE, OPT_KIND_TEXT_LENGTH}) {
    list->kind = k;
    list->count = 1;
    EXPECT_FALSE(dlg_GetItemRange(&context, &records[2], &min, &max)) << k;
    list->count = 2;
    EXPECT_TRUE(dlg_GetItemRange(&context, &records[2], &min, &max)) << k;
    EXPECT_EQ(min, 1) << k;
    EXPECT_EQ(max, 2) << k;
  }
  list->kind = OPT_KIND_CHOICES;
  list->count = 0;
  EXPECT_FALSE(dlg_GetItemRange(&context, &records[2], &min, &max));
  list->kind = kind;
  list->count = count;
  // Validation of a page without a number broadcasts nothing.
  g_calls.seen.clear();
  MessageContext unnumbered = Context();
  unnumbered.page = PAGE_NONE;
  NMHDR kill{page, 0, static_cast<UINT>(PSN_KILLACTIVE)};
  EXPECT_EQ(dlg_ValidatePage(&unnumbered, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&kill), records.data(),
                             static_cast<int32_t>(records.size())),
            0);
  EXPECT_TRUE(g_calls.seen.empty());
}

TEST_F(PageTest, SelectionPassesAndReloadsFollowTheirRules) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kTwoItems, 2), Record(kEdit, CTL_EDIT, kActivationOnly, 1),
        Record(kPicture, CTL_PICTURE, kButtonItem, 1)});
  const ControlRecord* combo = &records[1];
  MessageContext context = Context();
  ASSERT_EQ(dlg_GetCurrentItemIndex(page, combo), 0);
  // The current item hidden: the control goes to its first selectable item.
  ASSERT_TRUE(dlg_SetItemDisplayState(page, 16, DISP_HIDE));
  ASSERT_TRUE(dlg_SyncItemSelection(&context, records.data(), static_cast<int32_t>(records.size())));
  EXPECT_EQ(dlg_GetCurrentItemIndex(page, combo), 1);
  // A refresh pass leaves items whose tags ask for the activation pass only.
  ASSERT_TRUE(dlg_SetItemDisplayState(page, 16, 5));
  const ControlRecord* edit = &records[2];
  const uint16_t changed[] = {16, 0};
  ASSERT_TRUE(dlg_EvaluatePage(&context, edit, 1, PASS_REFRESH, changed));
  int16_t state = 0;
  int32_t detail = 0;
  ASSERT_TRUE(dlg_GetItemDisplayState(page, 16, &state, &detail));
  EXPECT_EQ(state, 5);
  ASSERT_TRUE(dlg_EvaluatePage(&context, edit, 1, PASS_ACTIVATE, nullptr));
  ASSERT_TRUE(dlg_GetItemDisplayState(page, 16, &state, &detail));
  EXPECT_EQ(state, DISP_SHOW);
  // A pseudo item has no list: a change of it fails; its default is left alone.
  const ItemValue* pseudo = dlg_GetCurrentItemValue(page, &records[3]);
  ASSERT_NE(pseudo, nullptr);
  const uint16_t one = 1;
  uint16_t* list = nullptr;
  EXPECT_EQ(dlg_ApplyItemChange(&context, &records[3], pseudo, DDMTYPE_WORD, &one, &list), CHANGE_FAILED);
  EXPECT_EQ(dlg_ResetPageToDefaults(&context, &records[3], 1), 1);
  EXPECT_EQ(dlg_ApplyDefaultValue(page, nullptr, sheet->working.settings, 16, sheet->working.device), 0);
}

// Apply releases the page's runtime; the next activation rebuilds it and
// shows the stored values again.
TEST_F(PageTest, ApplyReleasesTheRuntimeAndTheNextActivationRebuildsIt) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1)});
  const ControlRecord* combo = &records[1];
  MessageContext context = Context();
  PSHNOTIFY apply{};
  apply.hdr.code = static_cast<UINT>(PSN_APPLY);
  apply.lParam = 1;
  dlg_ApplyPage(&context, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply), records.data(),
                static_cast<int32_t>(records.size()), PAGE_KIND_DIALOG);
  EXPECT_EQ(dlg_GetControlState(page, combo), nullptr);
  EXPECT_EQ(dlg_GetPageTable(page, 4)->reload, 1u);
  const int16_t shortEdge = 3;
  ASSERT_EQ(ddm_SetValue(16, sheet->working.settings, sheet->working.device, DDMTYPE_SHORT, 2, &shortEdge), ITEM_OK);
  PSHNOTIFY active{};
  active.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
  EXPECT_EQ(dlg_ActivatePage(&context, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), records.data(),
                             static_cast<int32_t>(records.size())),
            0);
  EXPECT_EQ(dlg_GetPageTable(page, 4)->reload, 0u);
  EXPECT_EQ(dlg_GetCurrentOptionIndex(page, combo), 2);  // Short Edge, reloaded
  EXPECT_EQ(State()->applyDone, 0u);
}

}  // namespace

namespace {

// The status monitor is on for a page when setting 5199 is on and the driver
// has no web status page (feature -65486).
TEST_F(PageTest, TheStatusMonitorFollowsItsSettingAndTheDriver) {
  Open({PageRecord()});
  struct Case {
    uint32_t on;
    bool webFeature;
    int enabled;
  } cases[] = {{1, false, 1}, {0, false, 0}, {1, true, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(ddm_SetValue(5199, sheet->working.settings, sheet->working.device, DDMTYPE_BOOL, 4, &c.on), ITEM_OK);
    if (c.webFeature)
      State()->featureWords[1] |= 1u << 18;  // bit 50
    else
      State()->featureWords[1] &= ~(1u << 18);
    EXPECT_EQ(smon_IsEnabled(page), c.enabled) << c.on << " " << c.webFeature;
  }
  EXPECT_EQ(smon_IsEnabled(nullptr), 0);
}

// What a control saw in each round of a page refresh.
struct RefreshSeen {
  int control;
  int from;       // the control whose change the refresh is for
  uint16_t first; // the first id of the list the refresh hands to the controls
  bool duplex, colour;
  bool operator==(const RefreshSeen&) const = default;
};
std::vector<RefreshSeen> g_refreshes;

int32_t SeeingRefresh(MessageContext* context, UINT message, WPARAM, LPARAM lParam, const ControlRecord* record,
                      const void*) {
  if (message != UM_REFRESH_CONTROL) return 0;
  const ControlRecord* from = dlg_GetCurrentControl(context);
  const auto* list = reinterpret_cast<const uint16_t*>(lParam);
  g_refreshes.push_back({record->controlId, from ? from->controlId : 0, list ? list[0] : uint16_t{0},
                         dlg_IsInRefreshList(context, 16) != 0, dlg_IsInRefreshList(context, 270) != 0});
  return 0;
}

// As a list a rule narrowed takes an option during the refresh of another
// control's change: it asks twice, the ids of both asks merged, then once
// more without a list of its own, which keeps the ids asked for before.
int32_t NarrowingRefresh(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  const int32_t result = SeeingRefresh(context, message, wParam, lParam, record, extra);
  if (message != UM_REFRESH_CONTROL || dlg_GetCurrentControl(context) == record) return result;
  for (const std::vector<uint16_t>& ids : {std::vector<uint16_t>{16, 0}, std::vector<uint16_t>{270, 16, 0}}) {
    auto* list = static_cast<uint16_t*>(GlobalAlloc(GPTR, ids.size() * sizeof(uint16_t)));
    std::memcpy(list, ids.data(), ids.size() * sizeof(uint16_t));
    dlg_QueueRefresh(context, 1, list, record);
  }
  dlg_QueueRefresh(context, 1, nullptr, record);
  return result;
}

// A refresh a control asks for while the page refreshes neither frees nor
// replaces the list the other controls are still handed: it runs right
// after, once, with its own list (the ids of its asks merged) and its own
// control as the one whose change it is; the caller's list and control are
// theirs again after it.
TEST_F(PageTest, ARefreshAskedForDuringARefreshRunsAfterItWithItsOwnList) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1, NarrowingRefresh),
        Record(kCheck, CTL_CHECKBOX, kColourTag, 1, SeeingRefresh)});
  g_refreshes.clear();
  MessageContext context = Context();
  auto* running = static_cast<uint16_t*>(GlobalAlloc(GPTR, 2 * sizeof(uint16_t)));
  running[0] = 270;
  dlg_QueueRefresh(&context, 1, running, &records[2]);
  EXPECT_EQ(dlg_RefreshPage(&context, running), 1);
  EXPECT_EQ(g_refreshes, (std::vector<RefreshSeen>{{kCombo, kCheck, 270, false, true},
                                                   {kCheck, kCheck, 270, false, true},
                                                   {kCombo, kCombo, 16, true, true},
                                                   {kCheck, kCombo, 16, true, true}}));
  EXPECT_EQ(context.refreshList, running);
  EXPECT_EQ(dlg_GetCurrentControl(&context), &records[2]);
  EXPECT_EQ(context.refresh, 1) << "the caller's own request stands";
  EXPECT_EQ(context.followingList, nullptr);
  EXPECT_EQ(context.following, 0);
  EXPECT_EQ(context.refreshing, 0);
  dlg_QueueRefresh(&context, 0, nullptr, nullptr);
  EXPECT_EQ(context.refreshList, nullptr) << "freed by the next request, as before";
}

// A control that asks for a refresh in every round, and one that asks and
// then withdraws its ask (a refresh asked with no flag).
int g_asks = 0;
template <bool withdraws>
int32_t Asking(MessageContext* context, UINT message, WPARAM, LPARAM, const ControlRecord* record, const void*) {
  if (message != UM_REFRESH_CONTROL) return 0;
  ++g_asks;
  auto* list = static_cast<uint16_t*>(GlobalAlloc(GPTR, 2 * sizeof(uint16_t)));
  list[0] = 16;
  dlg_QueueRefresh(context, 1, list, record);
  if (withdraws) dlg_QueueRefresh(context, 0, nullptr, nullptr);
  return 0;
}

// Refreshes that keep asking for more end after a bounded number of rounds;
// an ask withdrawn within its round runs none (and nothing it held is kept).
TEST_F(PageTest, RefreshesAskedForDuringRefreshesAreBoundedAndCanBeWithdrawn) {
  const struct {
    ControlHandler handler;
    int rounds;
  } cases[] = {{Asking<false>, 1 + 8}, {Asking<true>, 1}};
  for (const auto& c : cases) {
    if (page) DestroyWindow(page);
    page = nullptr;
    psh_FreeSheet(sheet);
    sheet = nullptr;
    Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1, c.handler)});
    g_asks = 0;
    MessageContext context = Context();
    EXPECT_EQ(dlg_RefreshPage(&context, nullptr), 1);
    EXPECT_EQ(g_asks, c.rounds);
    EXPECT_EQ(context.followingList, nullptr);
    EXPECT_EQ(context.following, 0);
  }
}

// The asks kept for the round after a running refresh hold nothing behind
// them: without room to merge two asks' ids the latest ask's own list is
// kept (the earlier freed), and an ask withdrawn frees what was kept.
TEST_F(PageTest, TheAsksKeptForTheNextRoundAreFreedWhenMergedOrWithdrawn) {
  Open({PageRecord(), Record(kCombo, CTL_COMBO, kDuplexTag, 1)});
  MessageContext context = Context();
  context.refreshing = 1;  // as while a page refresh runs
  auto list = [](std::vector<uint16_t> ids) {
    ids.push_back(0);
    auto* made = static_cast<uint16_t*>(GlobalAlloc(GPTR, ids.size() * sizeof(uint16_t)));
    std::memcpy(made, ids.data(), ids.size() * sizeof(uint16_t));
    return made;
  };
  const size_t live = winsys::sim::LiveGlobalBlocks();
  dlg_QueueRefresh(&context, 1, list({16}), &records[1]);
  uint16_t* latest = list({270, 16});
  ASSERT_TRUE(winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY));
  dlg_QueueRefresh(&context, 1, latest, &records[1]);
  EXPECT_EQ(context.followingList, latest);
  EXPECT_EQ(winsys::sim::LiveGlobalBlocks(), live + 1) << "the earlier ask's list is freed";
  dlg_QueueRefresh(&context, 0, nullptr, nullptr);
  EXPECT_EQ(context.followingList, nullptr);
  EXPECT_EQ(context.following, 0);
  EXPECT_EQ(winsys::sim::LiveGlobalBlocks(), live) << "a withdrawn ask keeps nothing";
  context.refreshing = 0;
}

// The lines of the lists one change narrowed are joined with CR LF; a line
// that would not fit is refused whole and leaves the text as it was.
TEST(NarrowedLists, LinesAreJoinedAndALineThatDoesNotFitIsRefusedWhole) {
  NarrowedLists narrowed{};
  EXPECT_EQ(dlg_AddNarrowedLine(&narrowed, TEXT("Pages per Sheet: 1")), 1);
  EXPECT_EQ(dlg_AddNarrowedLine(&narrowed, TEXT("Staple: Off")), 1);
  EXPECT_EQ(std::u16string(narrowed.text), u"Pages per Sheet: 1\r\nStaple: Off");
  const std::u16string before = narrowed.text;
  std::u16string tail(std::size(narrowed.text) - narrowed.length - 2, u'x');  // with CR LF one past the room
  EXPECT_EQ(dlg_AddNarrowedLine(&narrowed, tail.c_str()), 0);
  EXPECT_EQ(std::u16string(narrowed.text), before);
  tail.pop_back();
  EXPECT_EQ(dlg_AddNarrowedLine(&narrowed, tail.c_str()), 1);
  EXPECT_EQ(narrowed.length, static_cast<int>(std::size(narrowed.text)) - 1);
  EXPECT_EQ(dlg_AddNarrowedLine(nullptr, TEXT("x")), 0);
}

}  // namespace

}  // namespace page_framework_test

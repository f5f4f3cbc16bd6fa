// A page of the framework over a small driver data file: the test adds its
// items, lays out a dialog with the controls it needs and binds them with
// records; the page runs as a modal dialog of page 4 (kind 4), opened
// modeless so the test can act on it directly.
#pragma once
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "conformance/dialog_template.h"
#include "core/module_state.h"
#include "core/option_list.h"
#include "core/rule_model.h"
#include "sheet_context_fixture.h"
#include "sheet_fixture.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/help.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/sheet_context.h"
#include "ui/shell/property_sheets.h"

namespace control_page {

using rule_model::C;
using rule_model::kAlwaysOn;

constexpr int32_t kPage = 4;
constexpr uint32_t kBoth = TAG_PASS_ACTIVATE | TAG_PASS_REFRESH;
constexpr uint32_t Tag(uint16_t id) { return kTagBase | kBoth | id; }

inline dddw::Option Named(const char* name, dddw::Value v, std::vector<uint16_t> rules7 = {}) {
  dddw::Option o = rule_model::Opt(std::move(v), std::move(rules7));
  o.name = dddw::S(name);
  return o;
}
inline dddw::Item NamedItem(const char* name, uint8_t attribute = 0, uint16_t defaultOption = 1) {
  dddw::Item i = rule_model::It(defaultOption);
  i.name = dddw::S(name);
  i.attribute = attribute;
  return i;
}

// One control of the page's dialog.
struct Control {
  const WCHAR* className;  // a class name, or null for an atom
  WORD atom;
  int id;
  DWORD style;
  const WCHAR* text = TEXT("");
};

enum : WORD {
  kButtonClass = 0x80,
  kEditClass = 0x81,
  kStaticClass = 0x82,
  kListBoxClass = 0x83,
  kScrollBarClass = 0x84,
  kComboBoxClass = 0x85
};

struct ControlPage : RuleModelOver<SheetResourceTest> {
  SheetContext* sheet = nullptr;
  HWND page = nullptr;
  PageControlTable table{};
  PageEntry entry{};
  std::vector<ControlRecord> records;
  std::vector<HelpPair> helpPairs;
  std::vector<PageEntry> dependents;  // further pages of the runtime (dialogs and nested-sheet pages)

  void SetUp() override {
    RuleModelOver<SheetResourceTest>::SetUp();
    ASSERT_TRUE(mod_LoadResDll());
  }
  void TearDown() override {
    Close();
    RuleModelOver<SheetResourceTest>::TearDown();
  }
  // Closes the page as its dialog ends: reset, then destroyed.
  void Close() {
    CloseSheet(page, sheet);
    page = nullptr;
    sheet = nullptr;
  }
  SheetState* State() { return sheet->state; }

  // Opens the page with the records (the page-level record is put first)
  // over a dialog of the controls; the page is activated as a dialog is.
  void OpenPage(const std::vector<Control>& controls, std::vector<ControlRecord> list, uint32_t mayChange = 1,
                const std::function<void(SheetState*)>& adjust = nullptr) {
    if (!model.main) Open();
    records = {{ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr}};
    records.insert(records.end(), list.begin(), list.end());
    helpPairs.push_back({0, 0});
    table = {records.data(), static_cast<uint16_t>(records.size()), 1990, helpPairs.data(), nullptr, 0};
    entry = {kPage, &table, nullptr};
    sheet = NewSheet(mayChange, adjust);
    ASSERT_NE(sheet, nullptr);
    page = NewPage(controls, sheet);
    ASSERT_NE(page, nullptr);
  }
  // A sheet over the model and the settings with the page's records (and the
  // dependents); null on failure.
  SheetContext* NewSheet(uint32_t mayChange = 1, const std::function<void(SheetState*)>& adjust = nullptr) {
    auto* state = static_cast<SheetState*>(GlobalAlloc(GPTR, sizeof(SheetState)));
    if (!state) return nullptr;
    state->model = &model;
    state->mayChange = mayChange;
    state->sheetFlags = SHEET_DOCUMENT | SHEET_APPLICATION;
    state->activePage = PAGE_NONE;
    state->openCheckDone = 1;
    if (adjust) adjust(state);
    SheetContext* made = NewSheetContext(state, settings.get(), device.get());
    if (!made) return nullptr;
    state->context = made;
    std::vector<const PageEntry*> entries = {&entry};
    for (const PageEntry& e : dependents) entries.push_back(&e);
    state->pages = dlg_CreatePageRuntime(entries.data(), static_cast<int32_t>(entries.size()));
    return made;
  }
  // The page window of the sheet over a dialog of the controls, made on the calling thread.
  static HWND NewPage(const std::vector<Control>& controls, SheetContext* of) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    conf::TemplateBuilder t = PageTemplate();
    short y = 2;
    for (const Control& c : controls) {
      const short height = c.atom == kComboBoxClass || c.atom == kListBoxClass ? 60 : 12;
      if (c.className)
        t.Item(c.className, c.text, static_cast<DWORD>(c.id), c.style, 5, y, 120, height);
      else
        t.Item(c.atom, c.text, static_cast<DWORD>(c.id), c.style, 5, y, 120, height);
      y = static_cast<short>(y + height + 2);
    }
    return CreateTestPage<kPage>(t, of);
  }
  // Closes a page as its dialog ends (reset, then destroyed) and frees its sheet.
  static void CloseSheet(HWND window, SheetContext* of) {
    if (window && IsWindow(window)) {
      PSHNOTIFY n{};
      n.hdr.hwndFrom = window;
      n.hdr.code = static_cast<UINT>(PSN_RESET);
      SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
      DestroyWindow(window);
    }
    if (of) of->state->model = nullptr;  // the fixture's own
    psh_FreeSheet(of);
  }

  // A MessageContext for the page, as the dispatch makes one.
  MessageContext Context() {
    MessageContext c{};
    dlg_InitMessageContext(&c, page, nullptr, kPage, PAGE_KIND_DIALOG);
    return c;
  }
  const ControlRecord* Record(int id) const {
    for (const ControlRecord& r : records)
      if (r.controlId == id) return &r;
    return nullptr;
  }
  HWND Item(int id) const { return GetDlgItem(page, id); }
  std::u16string WindowText(int id) const {
    WCHAR text[512] = {};
    GetWindowTextW(Item(id), text, 512);
    return text;
  }
  // A notification of the sheet to the page.
  LRESULT Notify(int code, WPARAM wParam = 0) {
    PSHNOTIFY n{};
    n.hdr.hwndFrom = page;
    n.hdr.code = static_cast<UINT>(code);
    return SendMessageW(page, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&n));
  }
  LRESULT Command(int id, int code) {
    return SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
  }
  // The working value of a setting.
  int32_t Working(uint16_t id) const {
    int32_t v = -1;
    ddm_GetIntValue(id, sheet->working.settings, sheet->working.device, &v);
    return v;
  }
  std::u16string WorkingText(uint16_t id) const {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    if (ddm_GetValue(id, sheet->working.settings, sheet->working.device, &type, &length, cell) != 0) return u"<none>";
    const WCHAR* text = nullptr;
    std::memcpy(&text, cell, sizeof text);
    return text ? std::u16string(text) : u"";
  }
  void SetWorking(uint16_t id, uint16_t type, int32_t v) {
    uint8_t cell[8] = {};
    ASSERT_EQ(1, ddm_StoreByType(cell, type, static_cast<uint32_t>(v)));
    ASSERT_EQ(1, ddm_StoreValue(id, sheet->working.settings, sheet->working.device, -1, type, cell)) << id;
  }
  // A rule that gives an option of `id` the outcome whenever it is evaluated.
  uint16_t OutcomeRule(uint16_t id, dddw::Value value, uint16_t outcome) {
    return Rule(7, rule_model::MakeRule(C(1, id, std::move(value)), outcome, {C(1, kAlwaysOn, dddw::Bool(true))}));
  }
};

}  // namespace control_page

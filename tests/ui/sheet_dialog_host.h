// A page of the sample printer's sheet that opens one of the package's
// dialogs through a push-button record of the test, as the page that will
// carry the real button does: the dialog runs on a copy of the page's working
// settings and hands them back when it closes.
#pragma once
#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "core/settings_blocks.h"
#include "core/sheet_state.h"
#include "sheet_context_fixture.h"
#include "sheet_fixture.h"
#include "tools/install/ddd_features.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/sheet_context.h"
#include "ui/shell/property_sheets.h"

struct SheetDialogHost : SheetSettingsTest {
  static constexpr int kHostPage = 4;
  static constexpr int kOpenButton = 400;
  // The button's pseudo item, whose state the generic push-button handling shows.
  static constexpr uint32_t kButtonTag[1] = {kTagBase | TAG_PASS_ACTIVATE | TAG_PASS_REFRESH | 0x9001};
  SheetContext* sheet = nullptr;
  HWND page = nullptr;
  ControlRecord records[2] = {};
  PageControlTable table{};
  PageEntry entries[2] = {};
  ModalDialogAction open{};
  ButtonAction action{};

  std::unique_ptr<tolv_install::DddFeatures> sampleData;  // the sample data to return to

  void TearDown() override {
    if (page && IsWindow(page)) DestroyWindow(page);
    if (sheet) sheet->state->model = nullptr;  // the fixture's own
    psh_FreeSheet(sheet);
    SheetSettingsTest::TearDown();
    if (sampleData) {
      EXPECT_TRUE(sampleData->Use(0, 0));
    }
  }

  // The printer's driver data replaced by another build of the model (before
  // OpenHost), with the working settings its defaults.
  void UseModelFile(const char16_t* path) {
    sampleData = std::make_unique<tolv_install::DddFeatures>(printer.dddPath);
    ASSERT_TRUE(CopyFileW(reinterpret_cast<const WCHAR*>(path), printer.dddPath.c_str(), FALSE));
    ddm_Close(model);
    model = ddm_Open(printer.handle);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
  }

  // The host page of a device sheet with the dialog's table beside it.
  // `handler` replaces the button's generic handling; `on` is the printer of
  // the sheet (the sample printer when null).
  void OpenHost(const PageDescriptor* dialog, int32_t dialogPage, const PageControlTable* dialogTable,
                uint16_t sheetFlags = SHEET_DEVICE | SHEET_USER_DEFAULT, ControlHandler handler = nullptr,
                HANDLE on = nullptr) {
    open = {dialog, 0, 0x9001};
    action = dialog ? ButtonAction{ACTION_MODAL_DIALOG, &open} : ButtonAction{ACTION_NONE, nullptr};
    records[0] = {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr};
    records[1] = {kOpenButton, 1, kButtonTag, CTL_BUTTON, handler, &action, ID_NONE, ID_NONE, nullptr};
    table = {records, 2, 1990, nullptr, nullptr, 0};
    entries[0] = {kHostPage, &table, nullptr};
    entries[1] = {dialogPage, dialogTable, nullptr};
    auto* state = static_cast<SheetState*>(GlobalAlloc(GPTR, sizeof(SheetState)));
    state->model = model;
    state->printer = on ? on : printer.handle;
    WString name = Name();
    if (on) {
      void* info = prv_GetPrinterInfo(on, 2);
      if (info) name = static_cast<PRINTER_INFO_2W*>(info)->pPrinterName;
      if (info) GlobalFree(info);
    }
    state->printerName = static_cast<WCHAR*>(GlobalAlloc(GPTR, (name.size() + 1) * sizeof(WCHAR)));
    std::memcpy(state->printerName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    state->mayChange = 1;
    state->sheetFlags = sheetFlags;
    state->activePage = PAGE_NONE;
    state->openCheckDone = 1;
    dlg_LoadFeatureFlags(state);
    dlg_ReadLocaleMeasure(state);
    sheet = NewSheetContext(state, settings.get(), device.get());
    ASSERT_NE(sheet, nullptr);
    state->context = sheet;
    const PageEntry* list[2] = {&entries[0], &entries[1]};
    state->pages = dlg_CreatePageRuntime(list, 2);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    conf::TemplateBuilder t = PageTemplate();
    t.Item(static_cast<WORD>(0x80), TEXT("Open"), kOpenButton, BS_PUSHBUTTON, 5, 5, 60, 14);
    page = CreateTestPage<kHostPage>(t, sheet);
    ASSERT_NE(page, nullptr);
  }
  void Press() { SendMessageW(GetDlgItem(page, kOpenButton), BM_CLICK, 0, 0); }
  // The page becomes active, as a tab does.
  void Activate() {
    PSHNOTIFY n{};
    n.hdr.hwndFrom = page;
    n.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  }

  // The page's working settings after the dialog.
  int32_t Working(uint16_t id) const {
    int32_t v = -1;
    ddm_GetIntValue(id, sheet->working.settings, sheet->working.device, &v);
    return v;
  }
  std::u16string WorkingText(uint16_t id) const {
    uint16_t type = 0;
    uint32_t length = 0;
    const WCHAR* text = nullptr;
    if (ddm_GetValue(id, sheet->working.settings, sheet->working.device, &type, &length, &text) != 0 || !text)
      return u"<none>";
    return text;
  }
};

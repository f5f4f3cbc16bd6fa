// Sheet contexts and page windows of the page tests: a context over working
// copies of given settings, and a dialog page (a caption and its controls)
// run by the framework's default page procedure.
#pragma once
#include <windows.h>

#include <cstring>

#include "conformance/dialog_template.h"
#include "core/module_state.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/sheet_context.h"

// A sheet context over copies of the settings; null on failure.
inline SheetContext* NewSheetContext(SheetState* state, const SettingsBuffer* settings, const DeviceBuffer* device) {
  SettingsSnapshot initial{};
  if (!dlg_InitSnapshot(&initial)) return nullptr;
  std::memcpy(initial.settings, settings, sizeof(SettingsBuffer));
  std::memcpy(initial.device, device, sizeof(DeviceBuffer));
  SheetContext* sheet = dlg_CreateSheetContext(nullptr, state, &initial, nullptr);
  dlg_FreeSnapshot(&initial);
  return sheet;
}

// The template every test page starts from: a captioned popup of 300 x 200 units.
inline conf::TemplateBuilder PageTemplate() { return conf::TemplateBuilder(WS_POPUP | WS_CAPTION, 300, 200, TEXT("Page")); }

// Page `page` of the sheet on the template, run by the default page procedure.
template <int page>
HWND CreateTestPage(const conf::TemplateBuilder& t, SheetContext* sheet) {
  return CreateDialogIndirectParamW(mod_GetResDll(), reinterpret_cast<LPCDLGTEMPLATEW>(t.bytes.data()), nullptr,
                                    dlg_DefaultPageProc<page, PAGE_KIND_DIALOG>, reinterpret_cast<LPARAM>(sheet));
}

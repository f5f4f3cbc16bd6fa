// The default page handlers for the life of a page: initialisation of the
// three page kinds, activation, validation, apply, reset and the warnings of
// the open-time check. They move the settings between the snapshots of the
// SheetContext and report the result to the common property-sheet host.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/sheet_state.h"
#include "ui/sheet/page_framework.h"

INT_PTR dlg_OnInitSheetPage(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnInitNestedPage(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnInitModalDialog(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnSetActive(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnKillActive(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnApply(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnReset(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnWizardFinish(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR dlg_OnShowWarnings(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);

int dlg_InitPageCommon(HWND page, WPARAM wParam, LPARAM lParam, SheetContext* sheet, int32_t pageNumber,
                       MessageContext* context, const ControlRecord** records, int32_t* count, int16_t kind);
int dlg_RunOpenCheck(HWND page, SheetContext* sheet);
int dlg_ActivatePage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                     const ControlRecord* records, int32_t count);
int dlg_ValidatePage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                     const ControlRecord* records, int32_t count);
int dlg_ApplyPage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                  const ControlRecord* records, int32_t count, int16_t kind);
int dlg_ResetPage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                  const ControlRecord* records, int32_t count, int16_t kind);
// The custom size (paper 256) in the DEVMODE's own size fields, which say
// it is given there: the settings then name it as the sheet's OK hands it
// back, and the paper check takes it as a size rather than a form number.
int dlg_SyncCustomPaperFields(SettingsBuffer* settings, DeviceBuffer* device);
int dlg_SyncPublicFields(HWND page, SheetState* state, SettingsBuffer* settings, DeviceBuffer* device);

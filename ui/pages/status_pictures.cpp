// The status pictures of the first page. The pictures draw as every picture
// does (the generic picture handling); these procedures add the status tool
// on a click and the link picture's polling.
#include "ui/pages/status_pictures.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/sheet_state.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/status_monitor.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t kFeatureWebStatus = 0xFFFF0032;  // -65486: no status tool, no polling
const WCHAR kLinkValue[] = TEXT("BidiLink");

bool Polls(HWND page) {
  SheetState* state = dlg_GetSheetState(page);
  return state && !ddd_TestFeatureFlag(state->featureWords, kFeatureWebStatus);
}

// The status tool for the sheet's printer, over the page, while the monitor is on.
void LaunchFromPage(HWND page) {
  SheetState* state = dlg_GetSheetState(page);
  if (state && smon_IsEnabled(page)) smon_LaunchTool(state->printer, page, 1);
}

UINT NotifyCodeOf(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 0;
  return reinterpret_cast<const NMHDR*>(lParam)->code;
}

}  // namespace

int pg_UpdateBidiLink(HWND page, int32_t controlId) {
  HWND picture = GetDlgItem(page, controlId);
  if (!picture) return 0;
  bool linked = false;
  SheetState* state = dlg_GetSheetState(page);
  if (state && smon_IsEnabled(page)) {
    void* data = nullptr;
    DWORD size = 0, type = 0;
    if (smon_ReadValue(state->printer, &data, &size, &type, kLinkValue) == SMON_READ_OK) {
      uint16_t first = 0;
      if (data && size >= sizeof first) std::memcpy(&first, data, sizeof first);
      linked = first == 1;
    }
    if (data) GlobalFree(data);
  }
  return ctl_SetWindowState(picture, linked ? DISP_SHOW : DISP_HIDE);
}

LRESULT pg_StatusPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  HWND page = GetParent(control);
  switch (message) {
    case WM_LBUTTONDOWN:
      LaunchFromPage(page);
      break;
    case WM_SETCURSOR:
      if (!smon_IsEnabled(page)) return FALSE;
      break;
  }
  return pic_DefPictureProc(control, message, wParam, lParam, record);
}

LRESULT pg_BidiPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  HWND page = GetParent(control);
  switch (message) {
    case WM_TIMER:
      if (wParam != kLinkTimerId) break;
      // A tick that arrives after the sheet is gone has nothing to update.
      if (dlg_GetSheetState(page) && record) pg_UpdateBidiLink(page, record->controlId);
      return 0;
    case WM_LBUTTONDOWN:
      LaunchFromPage(page);
      break;
    case WM_SETCURSOR:
      if (!smon_IsEnabled(page)) return FALSE;
      break;
    case WM_DESTROY:
      KillTimer(control, kLinkTimerId);
      break;
  }
  return pic_DefPictureProc(control, message, wParam, lParam, record);
}

int32_t pg_BidiPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  HWND picture = GetDlgItem(context->window, record->controlId);
  const UINT code = NotifyCodeOf(message, lParam);
  const int32_t result = pic_PictureControlHandler(context, message, wParam, lParam, record, extra);
  if (code == static_cast<UINT>(PSN_SETACTIVE)) {
    if (picture && Polls(context->window)) SetTimer(picture, kLinkTimerId, kLinkPollMilliseconds, nullptr);
    pg_UpdateBidiLink(context->window, record->controlId);
  } else if (code == static_cast<UINT>(PSN_KILLACTIVE) || code == static_cast<UINT>(PSN_RESET) ||
             message == WM_DESTROY) {
    // Cancel sends no PSN_KILLACTIVE: the timer ends at a reset and with the page too.
    if (picture) KillTimer(picture, kLinkTimerId);
  } else if (message == UM_REFRESH_CONTROL) {
    pg_UpdateBidiLink(context->window, record->controlId);
  }
  return result;
}

// The status button of page 1: the status tool, or the printer's web page or
// local device tool on drivers whose printers serve their own status page.
// Both variants run the generic push-button handling first.
#include "ui/pages/status_button.h"

#include <winspool.h>

#include "core/ddd_reader.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/device_links.h"
#include "ui/pages/status_monitor.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr uint32_t kFeatureWebStatus = DddFeatureBit(50);  // -65486
constexpr uint16_t kIdStatusMonitor = 5199;
constexpr int kHeaderDataFile = 8;
constexpr int kStateHidden = 6, kStateDisabled = 1, kStateShown = 0;

bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || ctl::IsNotify(message, lParam, PSN_SETACTIVE);
}

HWND ButtonOf(MessageContext* context, const ControlRecord* record) {
  return GetDlgItem(context->window, record->controlId);
}

bool MonitorOn(MessageContext* context) {
  uint32_t on = 0;
  return ddm_GetUIntValue(kIdStatusMonitor, context->settings, context->device, &on) && on;
}

// Whether the web-page button has something to open on this printer.
bool WebPageAvailable(MessageContext* context) {
  SheetState* state = dlg_GetSheetState(context->window);
  if (!state || !state->model) return false;
  if (devopt_IsLocalBidiPort(state->printer, state->model)) {
    WCHAR* tool = devopt_FindLocalTool(context->window);
    if (tool) GlobalFree(tool);
    return tool != nullptr;
  }
  void* info = prv_GetPrinterInfo(state->printer, 2);
  if (!info) return false;
  const bool local = ctl_IsLocalPortName(static_cast<PRINTER_INFO_2W*>(info)->pPortName) != 0;
  GlobalFree(info);
  if (local) return false;
  WCHAR* file = nullptr;
  const bool named = ddd_GetHeaderString(state->model->main, kHeaderDataFile, &file) == DDD_OK && file && lstrlenW(file) > 1;
  if (file) GlobalFree(file);
  return named;
}

}  // namespace

int32_t ctl_StatusToolButton(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  const int32_t result = ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
  if (!context || !record) return result;
  if (message == WM_COMMAND && MonitorOn(context)) {
    SheetState* state = dlg_GetSheetState(context->window);
    if (state) smon_LaunchTool(state->printer, context->window, 0);
  } else if (IsStateMessage(message, lParam) && !MonitorOn(context)) {
    ctl_SetWindowState(ButtonOf(context, record), kStateHidden);
  }
  return result;
}

int32_t ctl_WebPageButton(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                          const ControlRecord* record, const void* extra) {
  const int32_t result = ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
  if (!context || !record) return result;
  if (message == WM_COMMAND) return devopt_OpenDeviceWebPage(context->window) ? 0 : result;
  if (IsStateMessage(message, lParam))
    ctl_SetWindowState(ButtonOf(context, record), WebPageAvailable(context) ? kStateShown : kStateDisabled);
  return result;
}

int32_t ctl_StatusButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  if (uiu_HasDriverFeature(context ? dlg_GetSheetState(context->window) : nullptr, kFeatureWebStatus))
    return ctl_WebPageButton(context, message, wParam, lParam, record, extra);
  return ctl_StatusToolButton(context, message, wParam, lParam, record, extra);
}

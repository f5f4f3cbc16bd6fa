// The icon of a setting's current value: a static control, subclassed while
// its page is active, that paints the current option's icon with its palette.
#include <prsht.h>

#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"

namespace {

bool IsNotify(UINT message, LPARAM lParam, int code) { return ctl::IsNotify(message, lParam, code); }

// The current option's entry of the icon control's record on its page.
const OptionEntry* CurrentEntry(HWND page, const ControlRecord* record) {
  const OptionList* list = opt_GetCurrentList(page, record);
  const int32_t i = dlg_GetCurrentOptionIndex(page, record);
  if (!list || !list->entries || i < 0 || i >= list->count) return nullptr;
  return &list->entries[i];
}

// Realises the current option's palette on the control. The number of
// palette entries that changed.
UINT RealizeCurrentPalette(HWND page, const ControlRecord* record, HWND control) {
  const OptionEntry* entry = CurrentEntry(page, record);
  if (!entry || !entry->palette || !control) return 0;
  HDC dc = GetDC(control);
  if (!dc) return 0;
  HPALETTE old = SelectPalette(dc, entry->palette, FALSE);
  const UINT changed = RealizePalette(dc);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(control, dc);
  return changed == GDI_ERROR ? 0 : changed;
}

WNDPROC PreviousProcedure(HWND control) {
  HWND page = GetParent(control);
  return reinterpret_cast<WNDPROC>(dlg_GetControlData(CTLDATA_ICONS, page, GetDlgCtrlID(control), page));
}

LRESULT CALLBACK IconWindowProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = PreviousProcedure(control);
  if (message == WM_SHOWWINDOW) {
    DefWindowProcW(control, message, wParam, lParam);
    return 0;
  }
  if (message == WM_PAINT) {
    HWND page = GetParent(control);
    int32_t number = PAGE_NONE;
    SendMessageW(page, UM_PAGE_QUERY, 0, reinterpret_cast<LPARAM>(&number));
    if (number != PAGE_NONE) {
      const ControlRecord* record = dlg_FindControl(page, number, GetDlgCtrlID(control));
      const OptionEntry* entry = record ? CurrentEntry(page, record) : nullptr;
      PAINTSTRUCT paint{};
      BeginPaint(control, &paint);
      if (entry && entry->icon) SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(entry->icon), 0);
      EndPaint(control, &paint);
    }
  }
  return previous ? CallWindowProcW(previous, control, message, wParam, lParam)
                  : DefWindowProcW(control, message, wParam, lParam);
}

void Refresh(MessageContext* context, const ControlRecord* record, const IconControlInfo* info) {
  HWND control = ctl::ControlOf(context, record);
  if (!control) return;
  RealizeCurrentPalette(context->window, record, control);
  if (info && (info->stateFlag & 0x01) && !(info->skipFlag & 0x01)) {
    int16_t state = DISP_SHOW;
    ctl_RefreshControlState(context->window, record, &state);
  }
  InvalidateRect(control, nullptr, TRUE);
}

void Subclass(MessageContext* context, const ControlRecord* record, const IconControlInfo* info) {
  HWND control = ctl::ControlOf(context, record);
  if (!control || dlg_GetControlData(CTLDATA_ICONS, context->window, record->controlId, context->window)) return;
  RECT size{0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  AdjustWindowRectEx(&size, static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)));
  SetWindowPos(control, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto previous = reinterpret_cast<void*>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  if (!previous ||
      dlg_AddControlData(CTLDATA_ICONS, context->window, record->controlId, context->window, previous) != 0)
    return;
  if (info && info->subclass == 1 &&
      !SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IconWindowProc)))
    dlg_RemoveControlData(CTLDATA_ICONS, context->window, record->controlId, context->window);
}

void Unsubclass(MessageContext* context, const ControlRecord* record) {
  auto previous = reinterpret_cast<WNDPROC>(
      dlg_GetControlData(CTLDATA_ICONS, context->window, record->controlId, context->window));
  if (!previous) return;
  HWND control = ctl::ControlOf(context, record);
  if (control) SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  dlg_RemoveControlData(CTLDATA_ICONS, context->window, record->controlId, context->window);
}

// Each icon control keeps the IconControlInfo its page hands it.
const IconControlInfo* InfoOf(const void* extra) { return static_cast<const IconControlInfo*>(extra); }

}  // namespace

int32_t ctl_IconHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const IconControlInfo* info = InfoOf(extra);
  if (IsNotify(message, lParam, PSN_SETACTIVE)) {
    Subclass(context, record, info);
    Refresh(context, record, info);
    return 0;
  }
  if (IsNotify(message, lParam, PSN_RESET) || IsNotify(message, lParam, PSN_APPLY)) {
    Unsubclass(context, record);
    return 0;
  }
  switch (message) {
    case UM_REFRESH_CONTROL:
      Refresh(context, record, info);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: {
      HWND control = ctl::ControlOf(context, record);
      if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == control) return 0;
      const UINT changed = RealizeCurrentPalette(context->window, record, control);
      if (changed) InvalidateRect(control, nullptr, TRUE);
      return static_cast<int32_t>(changed);
    }
    case UM_CONTROL_INFO:
      if (!lParam) return 1;
      *reinterpret_cast<const IconControlInfo**>(lParam) = info;
      return 0;
  }
  return 0;
}

// Value icons of static controls.
#include "ui/sheet/value_icon.h"

#include <prsht.h>

#include "core/module_state.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/sheet_context.h"

int uiu_ShowValueIcon(MessageContext* context, UINT message, int notification, const ControlRecord* record,
                      ValueIconCallback callback) {
  if (!context || !record || !callback) return 0;
  const bool shows = (message == WM_NOTIFY && notification == static_cast<int>(PSN_SETACTIVE)) || message == UM_REFRESH_CONTROL;
  if (!shows) return 0;
  int iconId = 0;
  const uint16_t shown = dlg_GetCurrentItemId(context->window, record);
  if (callback(context, shown, record->controlId, &iconId) != 0) return 0;
  HICON icon = LoadIconW(mod_GetResDll(), MAKEINTRESOURCEW(iconId));
  if (!icon) return 0;
  SendDlgItemMessageW(context->window, record->controlId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  DestroyIcon(icon);
  return 1;
}

// What the page files share when they write their tables and handlers: item
// tags, the messages on which controls show their settings, a setting read
// with a fallback, and the default handler of a page kind.
#pragma once
#include <windows.h>
#include <prsht.h>

#include <cstdint>

#include "core/settings_model.h"
#include "ui/sheet/page_framework.h"

// The tag of a setting shown on a page: it takes part in the activation and
// refresh passes of the rules.
constexpr uint32_t pg_Tag(uint16_t functionId) {
  return kTagBase | TAG_PASS_ACTIVATE | TAG_PASS_REFRESH | functionId;
}
// The tag of a pseudo item (a button's, ITEM_BLANK), which takes no pass.
constexpr uint32_t pg_PseudoTag(uint16_t functionId) { return kTagBase | functionId; }

// Activation (PSN_SETACTIVE) or the refresh message: a control shows its
// settings again.
inline bool pg_IsShowMessage(UINT message, LPARAM lParam) {
  if (message == UM_REFRESH_CONTROL) return true;
  return message == WM_NOTIFY && lParam &&
         reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE);
}

// A setting of the message's working settings as a signed number, or
// `fallback` when it cannot be read.
inline int32_t pg_SettingOr(MessageContext* context, uint16_t functionId, int32_t fallback) {
  int32_t v = fallback;
  if (!context || !ddm_GetIntValue(functionId, context->settings, context->device, &v)) return fallback;
  return v;
}

// The framework's own handler of the message for a page of `kind`, for a
// page handler that replaces it and still wants its work done. Its answer,
// or 0 when the kind has none.
inline INT_PTR pg_CallDefaultHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page,
                                     int16_t kind, PageCall* call) {
  PageHandler handler = nullptr;
  int slot = 0;
  if (!dlg_LookupHandler(message, wParam, lParam, kind, &handler, &slot) || !handler) return 0;
  return handler(window, message, wParam, lParam, page, call);
}

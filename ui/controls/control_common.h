// Small helpers the generic control handlers share: the notification code of
// a message, option values in the constraint engine's convention, and a
// change handed to the item change with its refresh queued.
#pragma once
#include <windows.h>
#include <prsht.h>

#include <cstdint>
#include <cstring>

#include "core/option_list.h"
#include "core/settings_model.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/sheet_context.h"

namespace ctl {

constexpr WPARAM kReactivation = static_cast<WPARAM>(-201);

// The notification code of a WM_NOTIFY, 0 for any other message.
inline UINT NotifyCode(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 0;
  return reinterpret_cast<const NMHDR*>(lParam)->code;
}
inline bool IsNotify(UINT message, LPARAM lParam, int code) {
  return message == WM_NOTIFY && NotifyCode(message, lParam) == static_cast<UINT>(code);
}

// Option i's value as the engine takes it: numbers point to the cell, a
// string is the text itself. Null out of range.
inline const void* OptionValue(const OptionList* list, int32_t i) {
  if (!list || !list->entries || i < 0 || i >= list->count) return nullptr;
  if (list->valueType == DDMTYPE_STRING) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, list->entries[i].value, sizeof text);
    return text;
  }
  return list->entries[i].value;
}

// A value cell read as a signed 32-bit number by its type.
inline int32_t CellNumber(const void* cell, uint16_t type) {
  int32_t v = 0;
  if (!ddm_ReadIntByType(cell, type, &v)) return 0;
  return v;
}

// Hands a new value of the record's item to the item change; an accepted
// change queues the refresh of what changed with this record.
inline int ApplyChange(MessageContext* context, const ControlRecord* record, const ItemValue* item, uint16_t type,
                       const void* value) {
  uint16_t* changed = nullptr;
  const int answer = dlg_ApplyItemChange(context, record, item, type, value, &changed);
  if (answer == CHANGE_ACCEPTED)
    dlg_QueueRefresh(context, 1, changed, record);
  else if (changed)
    GlobalFree(changed);
  return answer;
}

// The generic handler of the control being called, when a page-specific
// handler chains to it.
inline int32_t ChainDefault(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  ControlHandler generic = dlg_GetDefaultHandler(context);
  if (!generic || generic == record->handler) return 0;
  return generic(context, message, wParam, lParam, record, extra);
}

// A notification of the sheet that a button's action hands to a page's steps.
struct SheetNotice {
  PSHNOTIFY notice{};
  SheetNotice(HWND page, int code, LPARAM lParam = 0) {
    notice.hdr.hwndFrom = page;
    notice.hdr.code = static_cast<UINT>(code);
    notice.lParam = lParam;
  }
  LPARAM Param() { return reinterpret_cast<LPARAM>(&notice); }
};

inline HWND ControlOf(MessageContext* context, const ControlRecord* record) {
  return context && record ? GetDlgItem(context->window, record->controlId) : nullptr;
}

}  // namespace ctl

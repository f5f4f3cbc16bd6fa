// The value-icon service for the pages' icon statics.
#include "ui/pages/page_icons.h"

#include <prsht.h>

#include "ui/sheet/value_icon.h"

int pg_ShowIcon(MessageContext* context, UINT message, LPARAM lParam, const ControlRecord* record,
                PageIconChoice choose) {
  const int code = message == WM_NOTIFY && lParam ? static_cast<int>(reinterpret_cast<const NMHDR*>(lParam)->code) : 0;
  return uiu_ShowValueIcon(context, message, code, record, choose);
}

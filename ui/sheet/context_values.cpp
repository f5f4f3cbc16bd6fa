// Values read through a MessageContext.
#include "ui/sheet/context_values.h"

#include "ui/sheet/sheet_context.h"

int uiu_GetCurrentItemValue(MessageContext* context, uint16_t functionId, ItemValue* value) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!value || !dlg_GetSettings(context, &settings, &device)) return 0;
  ItemValue v{};
  v.functionId = functionId;
  if (ddm_GetValue(functionId, settings, device, &v.type, &v.length, v.cell) != 0) return 0;
  *value = v;
  return 1;
}

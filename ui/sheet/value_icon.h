// The icon of a static control that shows the current value of its setting.
#pragma once
#include <windows.h>

#include <cstdint>

struct MessageContext;
struct ControlRecord;

// Answers the icon id (a resource of the resource file) for the setting the
// control shows: 0 with the id, any other answer leaves the control alone.
typedef int (*ValueIconCallback)(MessageContext* context, uint16_t functionId, int32_t controlId, int* iconId);

// At PSN_SETACTIVE (message WM_NOTIFY with that notification) and at
// UM_REFRESH_CONTROL: the callback's icon is loaded, set with STM_SETICON and
// the loaded handle destroyed. 1 when an icon was set, else 0.
int uiu_ShowValueIcon(MessageContext* context, UINT message, int notification, const ControlRecord* record,
                      ValueIconCallback callback);

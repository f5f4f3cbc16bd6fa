// The icon of a static that follows settings, for page files whose tables
// also use the list controls' value icons (a different callback of the
// same name): the value-icon service under a name of its own.
#pragma once
#include <windows.h>

#include <cstdint>

struct MessageContext;
struct ControlRecord;

// Answers the icon id for the control: 0 with the id, any other answer
// leaves the control alone.
typedef int (*PageIconChoice)(MessageContext* context, uint16_t functionId, int32_t controlId, int* iconId);

// At activation and refresh: the chosen icon set on the static. 1 when set.
int pg_ShowIcon(MessageContext* context, UINT message, LPARAM lParam, const ControlRecord* record,
                PageIconChoice choose);

// Setting values read through the MessageContext of a dispatched message.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"

struct MessageContext;

// The setting's current value in the context's working buffers (strings
// point into them). 1 when read, 0 otherwise.
int uiu_GetCurrentItemValue(MessageContext* context, uint16_t functionId, ItemValue* value);

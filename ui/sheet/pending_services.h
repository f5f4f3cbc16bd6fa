// Services of the neighbouring parts of the shell that the framework calls:
// conflict handling, the checks on apply and tooltips.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/settings_model.h"

struct MessagePair;
struct SheetState;

int cfl_CheckChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                    ConflictSet* set);
int psz_CheckSettingsOnApply(HMODULE resources, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                             int sheetArgument, DeviceBuffer* device, int resolutionArgument, uint32_t flags,
                             int marginCheck, int messageId, const uint32_t unitFlags[2], HWND page,
                             MessagePair** pair);
const WCHAR* psz_GetMessageText(const MessagePair* pair, int index, int* status);
int psz_FreeMessagePair(MessagePair** pair);
HWND lst_CreateTooltip(HWND owner, int maxTipWidth);

#include "ui/sheet/driver_features.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/window_services.h"

// Services of the neighbouring parts of the shell that the framework calls:
// conflict handling, the checks on apply and tooltips.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/settings_model.h"

struct SheetState;

int cfl_CheckChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                    ConflictSet* set);


#include "ui/sheet/driver_features.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/tooltips.h"
#include "ui/sheet/window_services.h"

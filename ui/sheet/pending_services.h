// Services of the neighbouring parts of the shell that the framework calls:
// conflict handling, the checks on apply and tooltips.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/settings_model.h"

struct SheetState;

#include "ui/sheet/conflict_handling.h"


#include "ui/sheet/driver_features.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/tooltips.h"
#include "ui/sheet/window_services.h"

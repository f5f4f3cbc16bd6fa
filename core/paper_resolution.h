// The resolution cap of a page: at most 28000 dots along its longer side.
#pragma once
#include "core/settings_model.h"

// Lowers the resolution (FunctionIDs 20 and 21) to 600, 300 or 200 when the
// paper's longer side at the current resolution would exceed 28000 dots.
// 1 when the resolution fits or was lowered; 0 when the paper size is missing
// or even 200 dots per inch would not fit (nothing changes then).
int paper_LimitResolution(SettingsBuffer* settings);

// The favorites controls' state of a document sheet, as far as the sheet's
// opening and closing need it.
#include "ui/pages/favorites_ui.h"

#include "core/sheet_state.h"

int favui_CreateState(SheetState* state) { return state ? 1 : 0; }

int favui_SaveAndRelease(SheetState* state, SettingsBuffer*, DeviceBuffer*, int) { return state ? 1 : 0; }

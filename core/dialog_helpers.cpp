// Small helpers of the property-sheet shell that the settings core calls.
// They live here so the core (which the renderer links too) never depends on UI code.
#include "core/dialog_helpers.h"

void uiu_GlobalFree(void* block) { GlobalFree(block); }

void dlg_FreeIfSet(void* block) {
  if (block) GlobalFree(block);
}

int dlg_ReturnZero() { return 0; }

// Small helpers of the property-sheet shell that the settings core calls.
#pragma once
#include <windows.h>

// GlobalFree of the block (GlobalFree itself ignores null); no result.
void uiu_GlobalFree(void* block);
// GlobalFree of the block when it is not null.
void dlg_FreeIfSet(void* block);
// The answer of every switched-off feature test (the job-code feature among them).
int dlg_ReturnZero();

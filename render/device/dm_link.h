// The renderer's link to the settings data-access library (tolvdm): loaded
// by the first PDEV of the process, shared by the PDEVs after it and freed
// with the last one. While it is bound the core's value calls go through its
// "dma_GetValue" and "dma_SetValue".
#pragma once
#include <windows.h>

#include <cstdint>

// Id of the string in tolvgr's own string table that names the library.
#define IDS_DMA_LIBRARY_NAME 32766

// Takes one reference to the link, loading the library from the folder of
// `instance` (named by its string IDS_DMA_LIBRARY_NAME) when no reference is
// held. TRUE when the link is bound afterwards. A failure keeps no reference
// and leaves nothing loaded, so the next call tries again.
BOOL dmb_Load(HINSTANCE instance);
// Drops one reference; the last one frees the library and unbinds the core's
// value access. Without a reference it does nothing.
void dmb_Release();
// References held (tests and diagnostics).
uint16_t dmb_References();

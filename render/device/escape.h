// DrvEscape's helpers inside the renderer: the stamp and annotation
// questions of the user-interface library, and what the escapes leave in a
// PDEV (freed with the job or the PDEV, moved by DrvResetPDEV).
#pragma once
#include <windows.h>

#include <cstdint>

struct Pdev;

// Escape 0x5001: which decorations are due at the end of a page (0) or of
// the document (1), and where, into the 44-byte record. 1, or -1 when the
// job's pages per sheet is 0.
int esc_QueryOverlayDue(Pdev* pdev, uint32_t endOfDocument, void* out);
// Escape 0x5004: the axis that shifts the next decoration by (x, y) pixels.
// 1, or -1 when a step failed.
int esc_SetOverlayOffset(Pdev* pdev, int32_t x, int32_t y);

// The header set and the application data block, freed with the job.
void esc_FreeJobData(Pdev* pdev);
// Everything the escapes keep, freed with the PDEV.
void esc_FreePdevData(Pdev* pdev);
// DrvResetPDEV: the header set, the job-code blocks, the annotation and the
// job origin go to the new PDEV; the old one keeps nothing of them.
void esc_MoveJobData(Pdev* newPdev, Pdev* oldPdev);

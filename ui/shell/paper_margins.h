// The paper margins the renderer is told at the start of every page
// (escape 0x5010), and the stored margins of a driver paper.
#pragma once
#include <windows.h>

#include <cstdint>

// The four stored margins of a paper in the order the renderer takes them
// (third, fourth, first, second), 46 each when none are stored: from the
// user's margins when perUser is non-zero and they exist, else from the
// printer's table. 0, or -1 without a context or model (out still usable).
int doc_GetPaperMargins(HANDLE printer, int16_t paperId, int perUser, uint16_t out[4]);
// DOCUMENTEVENT_STARTPAGE: sends the margins of the PDEV's paper (paper id
// 256 and 46 each when the paper is not a driver paper). 1 or -1.
int doc_SendPaperMargins(HANDLE printer, HDC hdc);

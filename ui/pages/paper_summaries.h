// The two summary texts of the main pages: the special-pages summary (the
// document's paper with its source, size and media, and a line for each
// special page) and the layout summary (output layout, scaling, papers and
// finishing).
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

constexpr int32_t kSpecialPagesSummaryControl = 3854;
// The byte budget of the layout summary on the main page.
constexpr int kLayoutSummaryBudget = 510;

// The special-pages summary written into control 3854. 1, or 0 with the
// control's text unchanged.
int psum_ShowSpecialPages(MessageContext* context);
// The special-pages summary into `out` (capacity characters). 1, or 0.
int psum_BuildSpecialPages(MessageContext* context, WCHAR* out, int capacity);
// The layout summary into `buffer` (room for budget / 2 characters): every
// appended text costs twice its length, and an append that would leave no
// budget ends the summary. 1, or 0 with what was appended so far.
int psum_BuildLayoutSummary(MessageContext* context, WCHAR* buffer, int budget);
// The layout summary (budget 510 bytes) written into the control: 1, or 0
// when it was not built whole (the control then shows what was built).
int psum_ShowLayoutSummary(MessageContext* context, int32_t controlId);

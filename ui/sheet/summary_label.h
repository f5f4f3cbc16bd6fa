// The summary label of the main pages: the paper, the output paper and the
// scale in one line, with a tooltip of the same text.
#pragma once
#include <windows.h>

#include <cstdint>

struct MessageContext;
struct ControlRecord;

// Characters of a summary text, terminator included.
constexpr int kSummaryChars = 256;

// The text: the paper's display name (its bracket suffix and joiner taken off
// without a paper list), the output paper after resource string 9242 when it
// is not the paper itself, then resource string 9244 for a layout (setting
// 295 not 1 or 321 is 2) or the scale in string 9243; a scale that cannot be
// had is left out. 1, 0 when the paper's name cannot be had.
int sum_BuildSummaryText(MessageContext* context, WCHAR* text, int capacity);
// The summary's scale percentage for the context's working settings. 1, 0
// when it cannot be had (an empty paper among them).
int sum_GetScalePercent(MessageContext* context, int32_t* percent);
// The control handler of the summary label: at WM_INITDIALOG its tooltip tool
// is added (the label is hidden on printers of product kind 3 or 4); at
// PSN_SETACTIVE and UM_REFRESH_CONTROL the text is built and shown, kept as
// the sheet's summary (at most 127 ANSI bytes) and given to the tool.
int32_t sum_SummaryLabelHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra);

// The paper margins tab of the image sheet: user-defined margins per paper,
// edited for several papers in turn and stored at apply per user or in the
// printer's margin table. The page's record (the margins of every paper of
// its list, the printer's minimums, the range and the model key) hangs on
// the page window from WM_INITDIALOG until Cancel, the window's end or an
// apply that stored everything.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/number_text.h"
#include "ui/sheet/page_framework.h"

// The margins of one paper in page order: left, top, right, bottom.
struct MarginPaper {
  uint16_t paper;
  MarginValues margins;
};

struct MarginPageState {
  int32_t reset;  // the defaults button was pressed: the stored margins go at apply
  MarginValues minimum, maximum, defaults, zero;
  int32_t minimumCount;
  MarginPaper* minimums;  // the printer's minimum margins, one per paper record of the driver data
  int32_t userCount;
  MarginPaper* users;  // the margins being edited, one per entry of the paper list (1824)
  WCHAR* modelKey;     // the model's registry key
};

INT_PTR CALLBACK mpg_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The record of a margins page window, or null.
MarginPageState* mpg_GetPageState(HWND page);

// Display order (top, bottom, right, left) to page order (left, top, right,
// bottom) and back.
void mpg_DisplayToPage(const int32_t display[4], MarginValues* page);
void mpg_PageToDisplay(const MarginValues* page, int32_t display[4]);

// The icon of margin picture `controlId` (1661-1664) for the orientation
// value, taking at most `optionCount` of the two orientation values. 1 with
// *icon, 0 when no icon is set.
int mpg_GetMarginIconId(int32_t controlId, int32_t orientation, int32_t optionCount, int32_t* icon);

// The range warning's limit text: whole part, the separator, one digit (one
// decimal) or two zero-padded digits. `out` holds `capacity` characters.
void mpg_FormatLimit(int32_t value, int decimals, WCHAR separator, WCHAR* out, int capacity);

// Handlers of the page's controls.
int32_t mpg_PageHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t mpg_PaperListHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t mpg_UnitRadioHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t mpg_MarginEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t mpg_SpinHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t mpg_PictureHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t mpg_ResetHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

extern const PageControlTable kMarginPageControls;

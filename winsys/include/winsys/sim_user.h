// The user service's part of the control API of the simulated Windows: windows (winsys/src/user).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// Live windows (created and not yet destroyed), for leak checks in tests.
WINSYS_API size_t LiveWindows();

// Dialog base units (pixels per 4 horizontal and 8 vertical dialog units)
// that dialogs use for MapDialogRect and their layout: the default dialog
// font's average character width and height.
struct DialogBaseUnits {
  int x = 6;
  int y = 13;
};
WINSYS_API void SetDialogBaseUnits(const DialogBaseUnits& units);

// A text an owner-drawn control's owner drew into one of its items while it
// handled the WM_DRAWITEM the control sent (TextOutW, ExtTextOutW, each line
// DrawTextW draws): the characters drawn, the box they take (in the DC's
// logical units, as the item's rectangle is), the rectangle the drawing was
// clipped to when it was (ETO_CLIPPED, or DrawTextW's rectangle), and
// whether DrawTextW cut the line and ended it with its ellipsis.
struct OwnerDrawnText {
  std::u16string text;
  RECT box{};
  bool clipped = false;
  RECT clip{};
  bool ellipsis = false;
};
// The last drawing of one item of an owner-drawn control: a list's row, a
// combo box's selection field (`field`), a button or a static (item 0). Its
// rectangle (DRAWITEMSTRUCT's rcItem) and the texts drawn into it; `serial`
// grows with every drawing, so a caller looks at those made since it last
// looked. A drawing of the focus alone (ODA_FOCUS) adds its texts to the
// drawing before it.
struct OwnerDrawnItem {
  HWND control = nullptr;
  UINT item = 0;
  bool field = false;
  RECT rect{};
  std::vector<OwnerDrawnText> texts;
  uint64_t serial = 0;
};
// The items of live controls last drawn after drawing `since` (0: every
// item kept), in the order they were drawn.
WINSYS_API std::vector<OwnerDrawnItem> OwnerDrawnItems(uint64_t since = 0);

}  // namespace winsys::sim

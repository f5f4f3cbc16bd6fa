// Owner-drawn list entries: the standard drawing of a list control's entry
// and the icon drawing the pages use for their own owner-drawn lists.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/controls/control_records.h"

// Draws an entry's text at (x, y) instead of TextOutW.
typedef void (*EntryTextCallback)(HDC dc, int x, int y, const WCHAR* text);

// Draws one entry (ODA_DRAWENTIRE or ODA_SELECT of a valid entry): the
// background by state, the item-data icon or colour square, the value icon,
// the text (read from the control, its length asked first, when none is
// given). 1 when drawn.
int ctl_DrawIconTextItem(MessageContext* context, const ControlRecord* record, const ListControlInfo* info,
                         const DRAWITEMSTRUCT* item, int index, EntryTextCallback textCallback, const WCHAR* text,
                         ULONG_PTR itemData);
// The standard drawing with the entry's own item data.
int32_t ctl_DrawListEntry(MessageContext* context, const ControlRecord* record, const ListControlInfo* info,
                          const DRAWITEMSTRUCT* item, int index);
// Draws an icon at (x, y); on a right-to-left DC a 32 x 32 icon is drawn
// mirrored, keeping its transparent right margin on the right. 1 when drawn.
// The option (mode 1) an entry shows, by its text and position among the
// listed options; -1 when none.
int32_t ctl_OptionOfEntry(MessageContext* context, const ControlRecord* record, const WCHAR* text, int32_t position);
int ctl_DrawIconRtl(HDC dc, int x, int y, HICON icon);
// A 32 x 32 icon made ready for a right-to-left DC, which mirrors what it
// draws: its picture moved right by its transparent right margin (16 or 8
// columns, or none), the margin put on the left. Null when it cannot be read.
HICON ctl_MirrorIcon(HICON icon);
// 16 or 8 when that many columns at the right of a 1-bit mask (GetBitmapBits
// rows of `rowBytes`) are all transparent (set), else 0.
int ctl_TransparentRightMargin(const uint8_t* mask, int rowBytes, int width, int height);

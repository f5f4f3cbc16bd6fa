// The nested colour sheet (levels per colour range: page 11; channel balance
// with its painted sample: page 26; source profiles: page 27), the check of
// a chosen profile file, and the layout dialog (16) that page 2 opens.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/controls/control_records.h"
#include "ui/sheet/page_framework.h"

// ---- the colour sheet, as the image page's buttons open it ----
// Buttons 1087, 1091 and 1088 of the image page open the sheet on its first,
// second or third tab: the ButtonAction of each (ACTION_NESTED_SHEET).
extern const ButtonAction kColourSheetButtons[3];
// The sheet's three pages in tab order (11, 26, 27).
extern const PageDescriptor* const kColourSheetPages[3];

// The control tables of pages 11 (506), 26 (512), 27 (507) and dialog 16 (529).
extern const PageControlTable kColourLevelsControls;
extern const PageControlTable kColourBalanceControls;
extern const PageControlTable kColourProfilesControls;
extern const PageControlTable kLayoutDialogControls;

// Page procedures: the colour pages mirror the nested sheet's tabs for a
// right-to-left user-interface language when they open.
INT_PTR CALLBACK pg11_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg26_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg27_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg16_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- levels (page 11, and the image page's colour variant) ----
// A level control shows, of its four settings, the one of the colour range
// (item 272) when ranges are separate (item 1314 on), else its last.
int32_t adj_GroupItemHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// The window procedure of the bitmap samples beside the levels: the bitmap of
// the control's PictureDescriptor stretched over it, mirrored for a
// right-to-left user-interface language.
LRESULT adj_BitmapSampleProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record);

// ---- channel balance (page 26) ----
// The channel (item 391) as the page uses it: 0-3, any other value 0.
int32_t pg26_Channel(int32_t value);
// How many cells of a row the level value colours: the number of the first
// level bit set (0 when none); `row` 0-2.
int pg26_CellsOfValue(int row, uint32_t value);
// The colour of row `row` for `channel` (0x00BBGGRR); a channel outside 0-3 takes channel 0's.
COLORREF pg26_RowColour(int row, int32_t channel);
int32_t pg26_ChannelItemHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg26_SampleHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// Paints one cell: the place of `cellId` in the client coordinates of
// `sampleId`, black, with the colour inside a one-pixel frame.
// Greys the sample's grid, its cells and its legend ("Levels -3 to +3 ...")
// while the balance cannot be used, and makes them usable again.
void pg26_GreyLegend(HWND page, int32_t sampleId, bool usable);
void pg26_PaintCell(HWND page, HDC dc, int32_t sampleId, int32_t cellId, COLORREF colour,
                    COLORREF frame = RGB(0, 0, 0));

// ---- source profiles (page 27) ----
// The longest profile path: in characters as stored, in bytes of its ANSI form.
constexpr int kProfilePathChars = 128;
// Checks a profile file before it is used: 1 usable, 0 after a warning (381
// with the file's name when it cannot be opened, its path is too long or has
// no exact ANSI form; 388 when it is no RGB monitor or scanner profile).
int icc_ValidateProfileFile(HWND window, HMODULE resources, const WCHAR* path);
int pg27_OnProfileChosen(MessageContext* context, const WCHAR* path, int nameOffset, int extensionOffset);
int pg27_OnModeProfileChosen(MessageContext* context, const WCHAR* path, int nameOffset, int extensionOffset);
int32_t pg27_ProfileChoiceHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg27_ProfileModeHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg27_ProfileLabelHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg27_DefaultsHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

// ---- the layout dialog (16) ----
// The controls shown only for the mode that needs them (item 321 = 2).
extern const int32_t kLayoutModeControls[5];
int32_t pg16_ShowByModeHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg16_GroupItemHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg16_CaptionHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// The range of Sheets per Set (323) in its value text 1503.
int32_t pg16_SetsRangeHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// The words of the booklet's page pictures (1498 for 1531's odd pages, 1504
// for 1508's even ones): where the fold stands and whether the gutter is
// beside it, by settings 322 and 1291.
int32_t pg16_PagesWordsHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

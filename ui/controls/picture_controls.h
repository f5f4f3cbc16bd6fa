// Picture controls: static controls of the pages that show bitmaps (the
// value of a setting, the printer with its options, the colour sample,
// icons beside colour controls). Each picture is built for one paint as a
// list of bitmaps, drawn opaque or with magenta as the transparent colour
// over the page background, the button face or a pattern, double-buffered.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "ui/sheet/page_framework.h"

struct SheetState;
struct SettingsBuffer;
struct DeviceBuffer;

// Answers of the picture functions.
enum : int {
  PIC_OK = 0,
  PIC_BAD_ARGUMENT = 1,
  PIC_NO_MEMORY = 2,   // also a palette that cannot be made
  PIC_UNREADABLE = 3,  // a setting that cannot be read
  PIC_NO_RESOURCE = 5,
  PIC_FAILED = 6,
};

// One bitmap of a picture, drawn at (x, y) in its own size. A list is a
// GlobalAlloc array ended by an entry with a null bitmap; it owns its bitmaps.
struct BitmapEntry {
  HBITMAP bitmap;
  int32_t x;
  int32_t y;
};

typedef int (*BitmapChoiceCallback)(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list,
                                    HPALETTE* palette);
typedef LRESULT (*PictureWindowProc)(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                     const ControlRecord* record);

// Background modes.
enum : int32_t { PIC_BACK_PAGE = 1, PIC_BACK_BUTTON_FACE = 2, PIC_BACK_PATTERN = 3 };
// Background values handed to the drawing: 0 the page background (the saved
// screen copy), kPatternBackground the pattern of bitmap 374, any other value
// a colour (the button face).
constexpr COLORREF kPatternBackground = 0x808000;
constexpr int32_t kPatternBitmapId = 374;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The extra data of a control record of type CTL_PICTURE.
struct PictureDescriptor {
  BitmapChoiceCallback choose;   // or null
  int32_t bitmapId;              // used without a callback; 0 none
  PictureWindowProc windowProc;  // or null
  int32_t clickCommand;          // 0 none; else a click posts UM_PICTURE_CLICK with it
  int32_t drawFlag;              // 1 transparent through an off-screen bitmap, 0 opaque
  int32_t backgroundMode;        // PIC_BACK_*, any other value none
  int32_t eraseOption;           // with PIC_BACK_PAGE: a refreshed background is marked erase pending
};

// ---- the generic handler and the subclass ----
int32_t pic_PictureControlHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra);
int pic_Subclass(HWND page, int32_t controlId);
LRESULT CALLBACK pic_PictureWndProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT pic_DefPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record);
// The window procedure the statics had before they were subclassed.
LRESULT pic_CallPreviousProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// ---- painting ----
int pic_PaintPicture(HWND page, HWND control, const PictureDescriptor* descriptor);
int pic_DrawBitmapList(HMODULE resources, HWND control, HDC dc, const RECT* rect, const BitmapEntry* list,
                       HPALETTE palette, int drawFlag, int backgroundFlag, COLORREF background);
int pic_DrawOnControl(HMODULE resources, HWND control, const BitmapEntry* list, HPALETTE palette, int drawFlag,
                      int backgroundFlag, COLORREF background);
int pic_DrawBitmapEntry(HDC dc, const BitmapEntry* entry, int transparent);
int pic_FillBackground(HMODULE resources, HWND control, HDC dc, const RECT* rect, COLORREF background,
                       HPALETTE palette);
// A mask of the bitmap: white where it is magenta, black elsewhere (new bitmap in *mask).
int pic_MakeTransparencyMask(HDC dc, HBITMAP bitmap, const BITMAP* info, HBITMAP* mask);
int pic_MaskToBlackWhite(HDC dc, HBITMAP mask, const BITMAP* info);

// ---- the saved screen background ----
int pic_SaveBackground(HWND control, int erasePending);
int pic_RefreshBackground(SheetState* state, int32_t controlId, HWND control, int eraseOption);
int pic_Invalidate(HWND page, int32_t controlId);

// ---- loading ----
// A new list of `count` entries (all null), or null.
BitmapEntry* pic_NewBitmapList(int32_t count);
int pic_FreeBitmapList(BitmapEntry* list);
int pic_LoadValueBitmap(HMODULE resources, HWND page, int32_t controlId, int32_t bitmapId, BitmapEntry** list,
                        HPALETTE* palette);
int pic_LoadPageValueBitmap(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette);
int pic_LoadResourceBitmap(HMODULE resources, HWND window, int32_t bitmapId, HPALETTE* palette, HBITMAP* bitmap);
// A packed DIB of `size` bytes (checked against its header first) as a device bitmap.
int pic_CreateDdbFromDib(HMODULE resources, HWND window, const void* dib, size_t size, HPALETTE* palette,
                         HBITMAP* bitmap);
HBITMAP pic_DibToDdbWithPalette(HWND window, const BITMAPINFOHEADER* header, const void* bits, HPALETTE palette);
// The locked DIB of bitmap resource `id` and its size, or null.
const BITMAPINFOHEADER* pic_FindBitmapResource(HMODULE module, int32_t id, HGLOBAL* resource, DWORD* size);
void pic_FreeResource(HGLOBAL resource);
HBITMAP pic_MirrorBitmap(HBITMAP bitmap);
// Turns the bitmap's colours into their grey, in place, as a page printed in
// greyscale shows them; the colour of its top left pixel (the transparent
// key of the pictures) stays. 1, or 0 when its pixels cannot be read or written.
int pic_GreyBitmap(HBITMAP bitmap);
// A picture of what a colour setting does shows it as the page prints: the
// bitmap greyed (pic_GreyBitmap) while the page's colour mode (270) is
// greyscale. 1 when greyed, 0 in colour or without the page's settings.
int pic_GreyInGreyscale(HWND page, HBITMAP bitmap);
int pic_LoadHeaderPicture(HMODULE resources, SheetState* state, HWND control, int32_t controlId, BitmapEntry** list,
                          HPALETTE* palette);
// The picture of DDD header entry `entry` (1 or 40) as a one-entry list.
int pic_LoadEntryPicture(HMODULE resources, SheetState* state, HWND window, int entry, BitmapEntry** list,
                         HPALETTE* palette);
// The page's number (UM_PAGE_QUERY), PAGE_NONE when it gives none.
int32_t pic_QueryPage(HWND page);

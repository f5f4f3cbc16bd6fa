// Picture controls: the subclassed statics, their painting with a magenta
// colour key over a background, the saved screen background, and bitmaps
// loaded from the resource file and from packed DIBs of the driver data.
#include "ui/controls/picture_controls.h"

#include <prsht.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/byte_access.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/packed_dib.h"
#include "ui/controls/sample_image.h"
#include "ui/sheet/sheet_context.h"

namespace {

const WCHAR kRecordProperty[] = TEXT("QRM_BITMAPTBL");

// The statics' own window procedure, taken from the first control subclassed.
WNDPROC g_previousProc = nullptr;

// A packed DIB copied into an aligned BITMAPINFO of its header and table,
// with its pixel rows left where they are.
struct DibCopy {
  BITMAPINFO* info = nullptr;  // GlobalAlloc
  const uint8_t* bits = nullptr;
  PackedDibLayout layout{};
  ~DibCopy() {
    if (info) GlobalFree(info);
  }
  bool Take(const void* dib, size_t size) {
    if (!pic_CheckPackedDib(dib, size, &layout)) return false;
    const size_t head = layout.bitsOffset;
    info = static_cast<BITMAPINFO*>(GlobalAlloc(GPTR, head));
    if (!info) return false;
    std::memcpy(&info->bmiHeader, &layout.header, sizeof layout.header);
    const ByteSpan span(dib, size);
    const ByteSpan table = span.Sub(layout.tableOffset, head - layout.tableOffset);
    std::memcpy(reinterpret_cast<uint8_t*>(info) + layout.tableOffset, table.data, table.size);
    bits = static_cast<const uint8_t*>(dib) + head;
    return true;
  }
  // Through a palette: 256 colours named, or 8 bits with none named.
  bool NeedsPalette() const {
    return layout.header.biClrUsed == 256 || (layout.header.biClrUsed == 0 && layout.header.biBitCount == 8);
  }
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A memory DC compatible with `dc` holding `bitmap`; the bitmap is given back at the end.
struct MemoryDc {
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
  MemoryDc(HDC compatible, HBITMAP bitmap) {
    dc = CreateCompatibleDC(compatible);
    if (dc && bitmap) previous = SelectObject(dc, bitmap);
  }
  ~MemoryDc() {
    if (!dc) return;
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
};

// Fills a rectangle with a brush by a pattern copy.
void PaintRect(HDC dc, const RECT& r, HBRUSH brush) {
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, r.left, r.top, Width(r), Height(r), PATCOPY);
  if (old) SelectObject(dc, old);
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush) return;
  PaintRect(dc, r, brush);
  DeleteObject(brush);
}

const ControlRecord* RecordOf(HWND control) {
  return static_cast<const ControlRecord*>(GetPropW(control, kRecordProperty));
}

int OneEntryList(HBITMAP bitmap, BitmapEntry** list) {
  *list = pic_NewBitmapList(1);
  if (!*list) {
    DeleteObject(bitmap);
    return PIC_NO_MEMORY;
  }
  (*list)[0] = {bitmap, 0, 0};
  return PIC_OK;
}

// A device bitmap of a checked DIB, through a palette or as the screen makes it.
int DdbFromCopy(HWND window, const DibCopy& copy, HPALETTE* palette, HBITMAP* bitmap) {
  if (copy.NeedsPalette()) {
    HPALETTE own = palette && *palette ? *palette : pic_PaletteFromDib(&copy.info->bmiHeader);
    if (!own) return PIC_NO_MEMORY;
    *bitmap = pic_DibToDdbWithPalette(window, &copy.info->bmiHeader, copy.bits, own);
    if (palette && !*palette)
      *palette = own;  // the caller draws through it and deletes it
    else if (!palette)
      DeleteObject(own);
    return *bitmap ? PIC_OK : PIC_FAILED;
  }
  HDC screen = GetDC(window);
  if (!screen) return PIC_FAILED;
  *bitmap = CreateDIBitmap(screen, &copy.info->bmiHeader, CBM_INIT, copy.bits, copy.info, DIB_RGB_COLORS);
  ReleaseDC(window, screen);
  return *bitmap ? PIC_OK : PIC_FAILED;
}

}  // namespace

// ---------------------------------------------------------------- lists

BitmapEntry* pic_NewBitmapList(int32_t count) {
  if (count < 0) return nullptr;
  return static_cast<BitmapEntry*>(GlobalAlloc(GPTR, sizeof(BitmapEntry) * (static_cast<size_t>(count) + 1)));
}

int pic_FreeBitmapList(BitmapEntry* list) {
  if (!list) return 1;
  for (BitmapEntry* e = list; e->bitmap; ++e) DeleteObject(e->bitmap);
  GlobalFree(list);
  return 0;
}

int32_t pic_QueryPage(HWND page) {
  int32_t number = PAGE_NONE;
  if (page) SendMessageW(page, UM_PAGE_QUERY, 0, reinterpret_cast<LPARAM>(&number));
  return number;
}

// ---------------------------------------------------------------- loading

const BITMAPINFOHEADER* pic_FindBitmapResource(HMODULE module, int32_t id, HGLOBAL* resource, DWORD* size) {
  if (resource) *resource = nullptr;
  if (size) *size = 0;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* dib = loaded ? LockResource(loaded) : nullptr;
  if (!dib) return nullptr;
  if (resource) *resource = loaded;
  if (size) *size = SizeofResource(module, found);
  return static_cast<const BITMAPINFOHEADER*>(dib);
}

void pic_FreeResource(HGLOBAL resource) {
  if (resource) FreeResource(resource);
}

HBITMAP pic_DibToDdbWithPalette(HWND window, const BITMAPINFOHEADER* header, const void* bits, HPALETTE palette) {
  if (!header || !bits || !palette) return nullptr;
  HDC screen = GetDC(window);
  if (!screen) return nullptr;
  HBITMAP bitmap = nullptr;
  HDC memory = CreateCompatibleDC(screen);
  if (memory) {
    HPALETTE old = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
    const int rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    bitmap = CreateCompatibleBitmap(screen, header->biWidth, rows);
    if (bitmap && SetDIBits(memory, bitmap, 0, static_cast<UINT>(rows), bits,
                            reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS) == 0) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
    if (old) SelectPalette(memory, old, FALSE);
    DeleteDC(memory);
  }
  ReleaseDC(window, screen);
  return bitmap;
}

int pic_LoadResourceBitmap(HMODULE resources, HWND window, int32_t bitmapId, HPALETTE* palette, HBITMAP* bitmap) {
  if (!bitmap) return PIC_BAD_ARGUMENT;
  *bitmap = nullptr;
  HGLOBAL resource = nullptr;
  DWORD size = 0;
  const BITMAPINFOHEADER* dib = pic_FindBitmapResource(resources, bitmapId, &resource, &size);
  if (!dib) return PIC_NO_RESOURCE;
  DibCopy copy;
  int rc = PIC_FAILED;
  if (copy.Take(dib, size)) {
    if (copy.NeedsPalette()) {
      rc = DdbFromCopy(window, copy, palette, bitmap);
    } else {
      *bitmap = LoadBitmapW(resources, MAKEINTRESOURCEW(bitmapId));
      rc = *bitmap ? PIC_OK : PIC_FAILED;
    }
  }
  pic_FreeResource(resource);
  return rc;
}

int pic_CreateDdbFromDib(HMODULE resources, HWND window, const void* dib, size_t size, HPALETTE* palette,
                         HBITMAP* bitmap) {
  (void)resources;
  if (!bitmap) return PIC_BAD_ARGUMENT;
  *bitmap = nullptr;
  DibCopy copy;
  if (!copy.Take(dib, size)) return PIC_FAILED;  // a DIB that does not match its header is not drawn
  return DdbFromCopy(window, copy, palette, bitmap);
}

int pic_LoadValueBitmap(HMODULE resources, HWND page, int32_t controlId, int32_t bitmapId, BitmapEntry** list,
                        HPALETTE* palette) {
  (void)controlId;
  if (!list) return PIC_FAILED;
  *list = nullptr;
  HBITMAP bitmap = nullptr;
  const int rc = pic_LoadResourceBitmap(resources, page, bitmapId, palette, &bitmap);
  if (rc == PIC_NO_MEMORY) return rc;
  if (rc != PIC_OK) return PIC_FAILED;
  return OneEntryList(bitmap, list);
}

int pic_LoadPageValueBitmap(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  if (list) *list = nullptr;
  const int32_t number = pic_QueryPage(page);
  if (number == PAGE_NONE) return PIC_FAILED;
  const ControlRecord* record = dlg_FindControl(page, number, controlId);
  if (!record || !record->extra) return PIC_FAILED;
  int32_t bitmapId = 0;
  std::memcpy(&bitmapId, record->extra, sizeof bitmapId);
  return pic_LoadValueBitmap(resources, page, controlId, bitmapId, list, palette) == PIC_OK ? PIC_OK : PIC_FAILED;
}

int pic_LoadEntryPicture(HMODULE resources, SheetState* state, HWND window, int entry, BitmapEntry** list,
                         HPALETTE* palette) {
  if (!list) return PIC_FAILED;
  *list = nullptr;
  if (!state || !state->model) return PIC_FAILED;
  DddPictureRecord* record = ddd_GetEntryPicture(state->model->main, state->model->linked, entry, nullptr, nullptr);
  if (!record) return PIC_FAILED;
  HBITMAP bitmap = nullptr;
  int rc = pic_CreateDdbFromDib(resources, window, record->dib, record->dibSize, palette, &bitmap);
  DddRecord* r = record;
  ddd_FreeRecord(&r);
  if (rc != PIC_OK) return rc == PIC_NO_MEMORY ? rc : PIC_FAILED;
  return OneEntryList(bitmap, list);
}

int pic_LoadHeaderPicture(HMODULE resources, SheetState* state, HWND control, int32_t controlId, BitmapEntry** list,
                          HPALETTE* palette) {
  (void)controlId;
  return pic_LoadEntryPicture(resources, state, control, 1, list, palette);
}

HBITMAP pic_MirrorBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return nullptr;
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HBITMAP mirrored = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
  bool ok = false;
  if (mirrored) {
    MemoryDc from(screen, bitmap);
    MemoryDc to(screen, mirrored);
    if (from.dc && to.dc) {
      // A right-to-left destination takes the copy as its mirror image.
      SetLayout(to.dc, LAYOUT_RTL);
      ok = BitBlt(to.dc, 0, 0, info.bmWidth, info.bmHeight, from.dc, 0, 0, SRCCOPY) != FALSE;
    }
  }
  ReleaseDC(nullptr, screen);
  if (!ok && mirrored) {
    DeleteObject(mirrored);
    mirrored = nullptr;
  }
  return mirrored;
}

int pic_GreyBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return 0;
  const size_t count = static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight);
  std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[count]());
  if (!pixels) return 0;
  BITMAPINFO bmi{};
  // Top-down rows of 32 bits: the first pixel read is the top left one.
  bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  const UINT rows = static_cast<UINT>(info.bmHeight);
  int ok = GetDIBits(screen, bitmap, 0, rows, pixels.get(), &bmi, DIB_RGB_COLORS) != 0;
  if (ok) {
    const uint32_t key = pixels[0] & 0xFFFFFF;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = pixels[i] & 0xFFFFFF;
      if (p == key) continue;
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const uint32_t y = (r * 299 + g * 587 + b * 114 + 500) / 1000;
      pixels[i] = (y << 16) | (y << 8) | y;
    }
    ok = SetDIBits(screen, bitmap, 0, rows, pixels.get(), &bmi, DIB_RGB_COLORS) != 0;
  }
  ReleaseDC(nullptr, screen);
  return ok;
}

int pic_GreyInGreyscale(HWND page, HBITMAP bitmap) {
  constexpr int32_t kColourMode = 270, kGreyscale = 1;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  int32_t mode = 0;
  if (!bitmap || !dlg_GetPageSettings(page, &settings, &device) ||
      !ddm_GetIntValue(kColourMode, settings, device, &mode) || mode != kGreyscale)
    return 0;
  return pic_GreyBitmap(bitmap);
}

// ---------------------------------------------------------------- drawing

int pic_MaskToBlackWhite(HDC dc, HBITMAP mask, const BITMAP* info) {
  if (!dc || !mask || !info) return 0;
  const int width = info->bmWidth, height = info->bmHeight;
  const size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
  const size_t head = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[head + stride * static_cast<size_t>(height)]());
  if (!block) return 0;
  auto* bmi = reinterpret_cast<BITMAPINFO*>(block.get());
  uint8_t* bits = block.get() + head;
  bmi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  if (GetDIBits(dc, mask, 0, static_cast<UINT>(height), bits, bmi, DIB_RGB_COLORS) == 0) return 0;
  int white = -1, black = -1;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = bmi->bmiColors[i];
    if (white < 0 && c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255) white = i;
    if (black < 0 && c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0) black = i;
  }
  if (white < 0 || black < 0) return 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t& p = bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
      if (p != white) p = static_cast<uint8_t>(black);
    }
  return SetDIBits(dc, mask, 0, static_cast<UINT>(height), bits, bmi, DIB_RGB_COLORS) != 0 ? 1 : 0;
}

int pic_MakeTransparencyMask(HDC dc, HBITMAP bitmap, const BITMAP* info, HBITMAP* mask) {
  if (!mask) return 0;
  *mask = nullptr;
  if (!dc || !bitmap || !info) return 0;
  const int w = info->bmWidth, h = info->bmHeight;
  HBITMAP made = CreateCompatibleBitmap(dc, w, h);
  if (!made) return 0;
  bool ok = false;
  {
    MemoryDc maskDc(dc, made);
    MemoryDc picture(dc, bitmap);
    if (maskDc.dc && picture.dc) {
      // Magenta, inverted, XORed with the picture: white exactly where the picture is magenta.
      FillColor(maskDc.dc, RECT{0, 0, w, h}, kMagenta);
      ok = BitBlt(maskDc.dc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT) &&
           BitBlt(maskDc.dc, 0, 0, w, h, picture.dc, 0, 0, SRCINVERT);
    }
  }
  // Every other colour is made black through an 8-bit copy, at every screen
  // depth: a mask left as it is would let the picture's bits into the
  // destination, on an 8-bit screen too.
  if (ok) ok = pic_MaskToBlackWhite(dc, made, info) == 1;
  if (!ok) {
    DeleteObject(made);
    return 0;
  }
  *mask = made;
  return 1;
}

int pic_DrawBitmapEntry(HDC dc, const BitmapEntry* entry, int transparent) {
  BITMAP info{};
  if (!dc || !entry || !entry->bitmap || !GetObjectW(entry->bitmap, sizeof info, &info)) return 0;
  const int w = info.bmWidth, h = info.bmHeight;
  if (!transparent) {
    MemoryDc picture(dc, entry->bitmap);
    return picture.dc && BitBlt(dc, entry->x, entry->y, w, h, picture.dc, 0, 0, SRCCOPY) ? 1 : 0;
  }
  HBITMAP mask = nullptr;
  if (!pic_MakeTransparencyMask(dc, entry->bitmap, &info, &mask)) return 0;
  HBITMAP work = CreateCompatibleBitmap(dc, w, h);
  bool ok = false;
  if (work) {
    MemoryDc maskDc(dc, mask);
    MemoryDc picture(dc, entry->bitmap);
    MemoryDc workDc(dc, work);
    ok = maskDc.dc && picture.dc && workDc.dc &&
         BitBlt(dc, entry->x, entry->y, w, h, maskDc.dc, 0, 0, SRCAND) &&
         BitBlt(maskDc.dc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT) &&
         BitBlt(workDc.dc, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY) &&
         BitBlt(workDc.dc, 0, 0, w, h, maskDc.dc, 0, 0, SRCAND) &&
         BitBlt(dc, entry->x, entry->y, w, h, workDc.dc, 0, 0, SRCPAINT);
  }
  if (work) DeleteObject(work);
  DeleteObject(mask);
  return ok ? 1 : 0;
}

int pic_FillBackground(HMODULE resources, HWND control, HDC dc, const RECT* rect, COLORREF background,
                       HPALETTE palette) {
  if (!dc || !rect) return 0;
  if (background == kPatternBackground) {
    HBITMAP pattern = nullptr;
    HPALETTE own = palette;
    if (pic_LoadResourceBitmap(resources, control, kPatternBitmapId, &own, &pattern) != PIC_OK) return 0;
    if (own && own != palette) DeleteObject(own);
    HBRUSH brush = CreatePatternBrush(pattern);
    if (brush) {
      PaintRect(dc, *rect, brush);
      DeleteObject(brush);
    }
    DeleteObject(pattern);
    return brush ? 1 : 0;
  }
  if (background == 0) {
    const PictureNode* saved = dlg_FindPictureNode(dlg_GetSheetState(GetParent(control)), control);
    if (saved && saved->bitmap) {
      MemoryDc copy(dc, saved->bitmap);
      if (copy.dc && BitBlt(dc, rect->left, rect->top, Width(*rect), Height(*rect), copy.dc, 0, 0, SRCCOPY)) return 1;
    }
  }
  FillColor(dc, *rect, GetSysColor(COLOR_BTNFACE));
  return 1;
}

int pic_DrawBitmapList(HMODULE resources, HWND control, HDC dc, const RECT* rect, const BitmapEntry* list,
                       HPALETTE palette, int drawFlag, int backgroundFlag, COLORREF background) {
  if (!dc || !rect || !list) return PIC_BAD_ARGUMENT;
  HPALETTE oldPalette = nullptr;
  if (palette) {
    oldPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  int rc = PIC_OK;
  HBITMAP offscreen = drawFlag ? CreateCompatibleBitmap(dc, rect->right, rect->bottom) : nullptr;
  {
    MemoryDc buffer(dc, offscreen);
    HDC target = dc;
    if (drawFlag) {
      target = offscreen ? buffer.dc : nullptr;
      if (target && palette) {
        SelectPalette(target, palette, FALSE);
        RealizePalette(target);
      }
    }
    if (!target) {
      rc = PIC_FAILED;
    } else {
      if (backgroundFlag) pic_FillBackground(resources, control, target, rect, background, palette);
      for (const BitmapEntry* e = list; e->bitmap; ++e)
        if (!pic_DrawBitmapEntry(target, e, drawFlag)) {
          rc = PIC_FAILED;
          break;
        }
      if (drawFlag && !BitBlt(dc, rect->left, rect->top, Width(*rect), Height(*rect), target, rect->left, rect->top,
                              SRCCOPY))
        rc = PIC_FAILED;
    }
  }
  if (offscreen) DeleteObject(offscreen);
  if (palette) SelectPalette(dc, oldPalette, FALSE);
  return rc;
}

namespace {

// The control's client area as the screen shows it, in a new bitmap.
HBITMAP CopyOfScreen(HWND control) {
  RECT client{};
  if (!GetClientRect(control, &client)) return nullptr;
  HDC screen = GetDC(control);
  if (!screen) return nullptr;
  HBITMAP copy = CreateCompatibleBitmap(screen, Width(client), Height(client));
  bool ok = false;
  if (copy) {
    MemoryDc memory(screen, copy);
    ok = memory.dc && BitBlt(memory.dc, 0, 0, Width(client), Height(client), screen, 0, 0, SRCCOPY);
  }
  ReleaseDC(control, screen);
  if (!ok && copy) DeleteObject(copy);
  return ok ? copy : nullptr;
}

// The pixels of a bitmap, as 32-bit rows.
std::vector<uint32_t> PixelsOf(HDC dc, HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &info, DIB_RGB_COLORS) != bm.bmHeight)
    return {};
  return pixels;
}

// Whether the screen under the control still shows what the control last
// drew there: nothing else (the page) has painted it since.
bool ShowsItsOwnDrawing(HWND control, const PictureNode* node) {
  if (!node || !node->shown) return false;
  HBITMAP now = CopyOfScreen(control);
  if (!now) return false;
  HDC dc = GetDC(control);
  const std::vector<uint32_t> before = PixelsOf(dc, node->shown), after = PixelsOf(dc, now);
  ReleaseDC(control, dc);
  DeleteObject(now);
  return !before.empty() && before == after;
}

// The saved background put back on the screen under the control.
void PutBackground(HWND control, const PictureNode* node) {
  RECT client{};
  if (!node->bitmap || !GetClientRect(control, &client)) return;
  HDC screen = GetDC(control);
  if (!screen) return;
  {
    MemoryDc memory(screen, node->bitmap);
    if (memory.dc) BitBlt(screen, 0, 0, Width(client), Height(client), memory.dc, 0, 0, SRCCOPY);
  }
  ReleaseDC(control, screen);
}

}  // namespace

int pic_DrawOnControl(HMODULE resources, HWND control, const BitmapEntry* list, HPALETTE palette, int drawFlag,
                      int backgroundFlag, COLORREF background) {
  RECT client{};
  if (!control || !GetClientRect(control, &client)) return PIC_BAD_ARGUMENT;
  HDC dc = GetDC(control);
  if (!dc) return PIC_FAILED;
  const int rc = pic_DrawBitmapList(resources, control, dc, &client, list, palette, drawFlag, backgroundFlag,
                                    background);
  ReleaseDC(control, dc);
  // What a drawing over the saved background left on the screen, so that a
  // later copy of the background can tell it from the page's.
  PictureNode* node = sys_IsOsAtLeast51() && backgroundFlag && background == 0
                          ? dlg_FindPictureNode(dlg_GetSheetState(GetParent(control)), control)
                          : nullptr;
  if (node && rc == PIC_OK) {
    if (node->shown) DeleteObject(node->shown);
    node->shown = CopyOfScreen(control);
  }
  return rc;
}

int pic_PaintPicture(HWND page, HWND control, const PictureDescriptor* descriptor) {
  if (!page || !control || !descriptor) return 0;
  HMODULE resources = dlg_GetResourceModule();
  const int32_t controlId = GetDlgCtrlID(control);
  BitmapEntry* list = nullptr;
  HPALETTE palette = nullptr;
  int rc = PIC_FAILED;
  if (descriptor->choose)
    rc = descriptor->choose(resources, page, controlId, &list, &palette);
  else if (descriptor->bitmapId)
    rc = pic_LoadValueBitmap(resources, page, controlId, descriptor->bitmapId, &list, &palette);
  int drawn = 0;
  if (rc == PIC_OK && list) {
    const int mode = descriptor->backgroundMode;
    const bool background = mode == PIC_BACK_PAGE || mode == PIC_BACK_BUTTON_FACE || mode == PIC_BACK_PATTERN;
    const COLORREF value = mode == PIC_BACK_BUTTON_FACE ? GetSysColor(COLOR_BTNFACE)
                           : mode == PIC_BACK_PATTERN   ? kPatternBackground
                                                        : 0;
    drawn = pic_DrawOnControl(resources, control, list, palette, descriptor->drawFlag, background, value) == PIC_OK;
  }
  if (palette) DeleteObject(palette);
  pic_FreeBitmapList(list);
  return drawn;
}

// ---------------------------------------------------------------- saved background

int pic_SaveBackground(HWND control, int erasePending) {
  if (!sys_IsOsAtLeast51()) return PIC_OK;
  SheetState* state = dlg_GetSheetState(GetParent(control));
  RECT client{};
  if (!state || !GetClientRect(control, &client)) return PIC_FAILED;
  if (dlg_FindPictureNode(state, control)) return PIC_OK;
  HBITMAP copy = CopyOfScreen(control);
  if (copy && dlg_AddPictureNode(state, control, copy, nullptr, erasePending ? 1 : 0, 0)) return PIC_OK;
  if (copy) DeleteObject(copy);
  return PIC_FAILED;
}

int pic_RefreshBackground(SheetState* state, int32_t controlId, HWND control, int eraseOption) {
  if (!sys_IsOsAtLeast51() || !state) return 1;
  const PictureNode* old = dlg_FindPictureNode(state, control);
  const int pending = old && old->values[1] == 0 ? eraseOption : 0;
  (void)controlId;
  // A picture is never copied as its own background: while the screen still
  // shows the control's own drawing, its box is erased to the background it
  // was drawn over, which is then copied again (a page that has painted
  // there since gives its new background).
  if (ShowsItsOwnDrawing(control, old)) PutBackground(control, old);
  dlg_RemovePictureNode(state, control);
  pic_SaveBackground(control, pending);
  return 1;
}

int pic_Invalidate(HWND page, int32_t controlId) {
  HWND control = GetDlgItem(page, controlId);
  if (!control) return PIC_FAILED;
  PictureNode* node = sys_IsOsAtLeast51() ? dlg_FindPictureNode(dlg_GetSheetState(page), control) : nullptr;
  if (node && node->values[0]) {
    // The page draws its background again under the control, and it is captured anew.
    node->values[0] = 0;
    node->values[1] = 1;
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(page, &r, TRUE);
  } else {
    InvalidateRect(control, nullptr, FALSE);
  }
  return PIC_OK;
}

// ---------------------------------------------------------------- subclass and handler

LRESULT pic_CallPreviousProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_previousProc ? CallWindowProcW(g_previousProc, control, message, wParam, lParam)
                        : DefWindowProcW(control, message, wParam, lParam);
}

int pic_Subclass(HWND page, int32_t controlId) {
  HWND control = GetDlgItem(page, controlId);
  if (!control) return 1;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  if (current == pic_PictureWndProc) return 1;
  if (!g_previousProc) g_previousProc = current;
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pic_PictureWndProc));
  return 1;
}

LRESULT CALLBACK pic_PictureWndProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const ControlRecord* record = RecordOf(control)) {
    const auto* descriptor = static_cast<const PictureDescriptor*>(record->extra);
    if (descriptor && descriptor->windowProc) return descriptor->windowProc(control, message, wParam, lParam, record);
    return pic_DefPictureProc(control, message, wParam, lParam, record);
  }
  return pic_SamplePictureProc(control, message, wParam, lParam);
}

LRESULT pic_DefPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  HWND page = GetParent(control);
  const auto* descriptor = record ? static_cast<const PictureDescriptor*>(record->extra) : nullptr;
  SheetState* state = dlg_GetSheetState(page);
  if (!descriptor || !state) return pic_CallPreviousProc(control, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      RemovePropW(control, kRecordProperty);
      break;
    case WM_PAINT: {
      // The background first (an erase due is done, and the screen under the
      // picture copied, as the paint begins), then the picture over it: the
      // picture is never copied as its own background.
      PAINTSTRUCT paint{};
      BeginPaint(control, &paint);
      pic_PaintPicture(page, control, descriptor);
      EndPaint(control, &paint);
      break;
    }
    case WM_ERASEBKGND:
      if (descriptor->backgroundMode == PIC_BACK_PAGE)
        pic_RefreshBackground(state, GetDlgCtrlID(control), control, descriptor->eraseOption);
      return 1;
    case WM_SETCURSOR:
      if (descriptor->clickCommand) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return 1;
      }
      break;
    case WM_LBUTTONDOWN:
      if (descriptor->clickCommand) PostMessageW(page, UM_PICTURE_CLICK, static_cast<WPARAM>(descriptor->clickCommand), 0);
      break;
  }
  return pic_CallPreviousProc(control, message, wParam, lParam);
}

int32_t pic_PictureControlHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  HWND page = context->window;
  HWND control = GetDlgItem(page, record->controlId);
  switch (message) {
    case WM_INITDIALOG:
      if (control) {
        SetPropW(control, kRecordProperty, const_cast<ControlRecord*>(record));
        pic_Subclass(page, record->controlId);
      }
      return 0;
    case WM_NOTIFY:
      if (!lParam || reinterpret_cast<const NMHDR*>(lParam)->code != static_cast<UINT>(PSN_SETACTIVE)) return 0;
      [[fallthrough]];
    case UM_REFRESH_CONTROL: {
      pic_Invalidate(page, record->controlId);
      if (dlg_GetCurrentItemId(page, record) == ITEM_BLANK) {
        ctl_SetWindowState(control, DISP_HIDE);
      } else {
        int16_t state = DISP_SHOW;
        ctl_RefreshControlState(page, record, &state);
      }
      return 0;
    }
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wParam) == page) return 0;
      [[fallthrough]];
    case WM_QUERYNEWPALETTE:
      if (control) InvalidateRect(control, nullptr, FALSE);
      return 0;
  }
  return 0;
}

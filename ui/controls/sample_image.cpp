// The pictures of the colour and image pages.
#include "ui/controls/sample_image.h"

#include <prsht.h>

#include <cstring>

#include "core/color_adjust.h"
#include "core/settings_model.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/packed_dib.h"
#include "ui/sheet/sheet_context.h"

namespace {

const WCHAR kSampleProperty[] = TEXT("QRM_SAMPLEIMAGE");

// The colour sample of a page: the locked resource DIB and a copy of its
// header and colour table that the colour settings recolour.
struct SampleImage {
  HGLOBAL resource;
  const uint8_t* dib;
  PackedDibLayout layout;
  BITMAPINFO* copy;  // GlobalAlloc: header, then the colour table
  RGBQUAD* original;  // GlobalAlloc: the colour table as the resource holds it
};

SampleImage* SampleOf(HWND page) { return static_cast<SampleImage*>(GetPropW(page, kSampleProperty)); }

struct GroupIds {
  uint16_t a, b, c;
};
const GroupIds kGroups[4] = {{275, 279, 283}, {276, 280, 284}, {277, 281, 285}, {274, 278, 282}};

const int32_t kPageValueIds[] = {1105, 1761, 1762, 3841, 4026, 4027, 4028};
const int32_t kSubclassedIds[] = {1105, 1187, 1217, 1282, 1285, 1310, 1761, 1762, 1766,
                                  3841, 4026, 4027, 4028, 4308, 4309};

template <size_t N>
bool In(const int32_t (&ids)[N], int32_t id) {
  for (int32_t i : ids)
    if (i == id) return true;
  return false;
}

bool IsIconControl(int32_t id) { return id == 1199 || id == 1205 || id == 1508 || id == 1531; }

void Repaint(HWND page, int32_t id) {
  if (HWND control = GetDlgItem(page, id)) InvalidateRect(control, nullptr, FALSE);
}

// One paint of a colour-page picture: the list, its drawing and the cleanup.
void PaintSamplePicture(HWND page, HWND control, int32_t id) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!dlg_GetPageSettings(page, &settings, &device)) return;
  HMODULE resources = dlg_GetResourceModule();
  BitmapEntry* list = nullptr;
  HPALETTE palette = nullptr;
  int rc = PIC_FAILED, draw = 1, back = 1;
  COLORREF value = 0;
  if (In(kPageValueIds, id)) {
    rc = pic_LoadPageValueBitmap(resources, page, id, &list, &palette);
  } else if (id == 4308 || id == 4309) {
    rc = pic_LoadPageValueBitmap(resources, page, id, &list, &palette);
    value = GetSysColor(COLOR_BTNFACE);
  } else if (id == 1187 || id == 1310) {
    rc = ill_ComposeDevicePicture(resources, page, id, &list, &palette);
  } else if (id == 1217) {
    rc = pic_LoadHeaderPicture(resources, dlg_GetSheetState(page), control, id, &list, &palette);
    value = GetSysColor(COLOR_BTNFACE);
  } else if (id == 1282) {
    rc = pic_PaintSampleImage(page, control, &list, &palette);
    draw = back = 0;
  } else if (id == 1285) {
    rc = ill_BuildColorIllustration(resources, control, id, settings, device, &list, &palette);
    draw = back = 0;
  }
  if (rc == PIC_OK && list) pic_DrawOnControl(resources, control, list, palette, draw, back, value);
  if (palette) DeleteObject(palette);
  pic_FreeBitmapList(list);
}

bool ReadSetting(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, int32_t* out) {
  return ddm_GetIntValue(id, settings, device, out) != 0;
}

}  // namespace

// ---------------------------------------------------------------- the statics

LRESULT pic_SamplePictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND page = GetParent(control);
  const int32_t id = GetDlgCtrlID(control);
  if (IsIconControl(id) && message != WM_DESTROY) return pic_CallPreviousProc(control, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(control, &paint);
      PaintSamplePicture(page, control, id);
      EndPaint(control, &paint);
      return 0;
    }
    case WM_DESTROY:
      if (IsIconControl(id))
        if (HANDLE icon = reinterpret_cast<HANDLE>(SendMessageW(control, STM_SETICON, 0, 0)))
          DestroyIcon(static_cast<HICON>(icon));
      break;
    case WM_ERASEBKGND:
      if (In(kPageValueIds, id)) pic_RefreshBackground(dlg_GetSheetState(page), id, control, 0);
      if (id == 1187 || id == 1310) pic_RefreshBackground(dlg_GetSheetState(page), id, control, 1);
      return 1;
  }
  return pic_CallPreviousProc(control, message, wParam, lParam);
}

int32_t pic_SamplePageHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  HWND page = context->window;
  const int32_t id = record->controlId;
  switch (message) {
    case WM_INITDIALOG:
      // The icon statics too, so that the icon they show goes with them.
      if (In(kSubclassedIds, id) || IsIconControl(id)) pic_Subclass(page, id);
      return 0;
    case WM_NOTIFY: {
      const UINT code = lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
      if (code == static_cast<UINT>(PSN_KILLACTIVE) || code == static_cast<UINT>(PSN_APPLY) ||
          code == static_cast<UINT>(PSN_RESET)) {
        if (id == 1282) pic_FreeSampleImage(page);
      } else if (code == static_cast<UINT>(PSN_SETACTIVE)) {
        if (id == 1282) pic_LoadSampleImage(page);
        if (IsIconControl(id)) pic_ShowSettingIcon(page, id);
        if (id == 1187 || id == 1310) {
          HWND control = GetDlgItem(page, id);
          if (PictureNode* node = dlg_FindPictureNode(dlg_GetSheetState(page), control)) node->values[0] = 1;
          pic_Invalidate(page, id);
        }
      }
      return 0;
    }
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wParam) == page) return 0;
      [[fallthrough]];
    case WM_QUERYNEWPALETTE:
      Repaint(page, id);
      return 0;
    case UM_REFRESH_CONTROL:
      if (id == 1187 || id == 1282 || id == 1285 || id == 1310 || id == 1340 || id == 1766) Repaint(page, id);
      if (IsIconControl(id)) pic_ShowSettingIcon(page, id);
      return 0;
  }
  return 0;
}

// ---------------------------------------------------------------- colour sample

int pic_LoadSampleImage(HWND page) {
  if (!page) return 0;
  if (SampleOf(page)) return 1;
  HGLOBAL resource = nullptr;
  DWORD size = 0;
  const BITMAPINFOHEADER* dib = pic_FindBitmapResource(dlg_GetResourceModule(), kSampleBitmapId, &resource, &size);
  PackedDibLayout layout{};
  if (!dib || !pic_CheckPackedDib(dib, size, &layout) || layout.colors == 0) {
    pic_FreeResource(resource);
    return 0;
  }
  auto* sample = static_cast<SampleImage*>(GlobalAlloc(GPTR, sizeof(SampleImage)));
  auto* copy = static_cast<BITMAPINFO*>(GlobalAlloc(GPTR, layout.bitsOffset));
  auto* original = static_cast<RGBQUAD*>(GlobalAlloc(GPTR, sizeof(RGBQUAD) * layout.colors));
  if (!sample || !copy || !original || !SetPropW(page, kSampleProperty, sample)) {
    if (sample) GlobalFree(sample);
    if (copy) GlobalFree(copy);
    if (original) GlobalFree(original);
    pic_FreeResource(resource);
    return 0;
  }
  std::memcpy(copy, dib, layout.bitsOffset);
  copy->bmiHeader = layout.header;
  std::memcpy(original, reinterpret_cast<const uint8_t*>(dib) + layout.tableOffset, sizeof(RGBQUAD) * layout.colors);
  *sample = {resource, reinterpret_cast<const uint8_t*>(dib), layout, copy, original};
  return 1;
}

void pic_FreeSampleImage(HWND page) {
  SampleImage* sample = page ? SampleOf(page) : nullptr;
  if (!sample) return;
  RemovePropW(page, kSampleProperty);
  GlobalFree(sample->copy);
  GlobalFree(sample->original);
  pic_FreeResource(sample->resource);
  GlobalFree(sample);
}

int pic_ReadColorGroup(SettingsBuffer* settings, DeviceBuffer* device, int group, ColorGroup* out) {
  if (!out || group < 0 || group > 3) return 0;
  const GroupIds& ids = kGroups[group];
  return ReadSetting(settings, device, ids.a, &out->brightness) &&
                 ReadSetting(settings, device, ids.b, &out->saturation) &&
                 ReadSetting(settings, device, ids.c, &out->contrast) && ReadSetting(settings, device, 270, &out->mode) &&
                 ReadSetting(settings, device, 271, &out->type)
             ? 1
             : 0;
}

int pic_RecolorPaletteRange(const RGBQUAD* source, RGBQUAD* table, uint32_t colors, int first, int last,
                            const ColorGroup* group) {
  if (!source || !table || !group || first < 0) return 0;
  // Only the entries the colour table has.
  if (last >= static_cast<int>(colors)) last = static_cast<int>(colors) - 1;
  if (last < first) return 0;
  const int count = last - first + 1;
  BYTE in[3 * 256], out[3 * 256];
  for (int i = 0; i < count; ++i) {
    const RGBQUAD& c = source[first + i];
    in[3 * i] = c.rgbBlue, in[3 * i + 1] = c.rgbGreen, in[3 * i + 2] = c.rgbRed;
  }
  std::memcpy(out, in, static_cast<size_t>(3 * count));
  if (group->brightness || group->saturation || group->contrast) {
    ColorAdjustMatrix matrix{};
    icc_BuildColorAdjust(&matrix, group->brightness, group->saturation, group->contrast);
    icc_ApplyColorAdjust(&matrix, in, out, count);
  }
  if (group->mode == 1) {
    BYTE grey[256];
    gfx_RgbToGrey(out, grey, count, 1);
    for (int i = 0; i < count; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = grey[i];
  }
  for (int i = 0; i < count; ++i) {
    RGBQUAD& c = table[first + i];
    c.rgbBlue = out[3 * i], c.rgbGreen = out[3 * i + 1], c.rgbRed = out[3 * i + 2];
  }
  return count;
}

int pic_ApplyColorGroup(SettingsBuffer* settings, DeviceBuffer* device, int group, const RGBQUAD* source,
                        RGBQUAD* table, uint32_t colors, int first, int last) {
  ColorGroup values{};
  if (!pic_ReadColorGroup(settings, device, group, &values)) return 0;
  pic_RecolorPaletteRange(source, table, colors, first, last, &values);
  return 1;
}

int pic_RecolorSample(SettingsBuffer* settings, DeviceBuffer* device, const RGBQUAD* source, RGBQUAD* table,
                      uint32_t colors) {
  int32_t split = 0;
  if (!ReadSetting(settings, device, 1314, &split)) return 0;
  if (split == 1)
    return pic_ApplyColorGroup(settings, device, 2, source, table, colors, 2, 97) &&
                   pic_ApplyColorGroup(settings, device, 0, source, table, colors, 98, 113) &&
                   pic_ApplyColorGroup(settings, device, 1, source, table, colors, 114, 127)
               ? 1
               : 0;
  return pic_ApplyColorGroup(settings, device, 3, source, table, colors, 2, 127);
}

int pic_PaintSampleImage(HWND page, HWND control, BitmapEntry** list, HPALETTE* palette) {
  if (!list || !palette) return PIC_BAD_ARGUMENT;
  *list = nullptr;
  SampleImage* sample = SampleOf(page);
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!sample || !dlg_GetPageSettings(page, &settings, &device)) return PIC_FAILED;
  if (!pic_RecolorSample(settings, device, sample->original, sample->copy->bmiColors, sample->layout.colors))
    return PIC_UNREADABLE;
  HPALETTE made = pic_PaletteFromDib(&sample->copy->bmiHeader);
  if (!made) return PIC_NO_MEMORY;
  HBITMAP bitmap = pic_DibToDdbWithPalette(control, &sample->copy->bmiHeader, sample->dib + sample->layout.bitsOffset,
                                           made);
  *list = bitmap ? pic_NewBitmapList(1) : nullptr;
  if (!*list) {
    if (bitmap) DeleteObject(bitmap);
    DeleteObject(made);
    return bitmap ? PIC_NO_MEMORY : PIC_FAILED;
  }
  (*list)[0] = {bitmap, 0, 0};
  *palette = made;
  return PIC_OK;
}

// ---------------------------------------------------------------- setting icons

int32_t pic_OutputIconId(int32_t controlId, int32_t s267, int32_t s437) {
  // Rows by setting 267: control 1199 with 437 of 2 or 3, otherwise; 1205 with 437 of 1 or 3, otherwise.
  static const int32_t kRows[9][4] = {
      {363, 363, 363, 363}, {999, 359, 369, 364}, {997, 360, 370, 365}, {999, 359, 369, 364}, {996, 361, 372, 366},
      {998, 362, 371, 367}, {998, 362, 371, 367}, {997, 360, 370, 365}, {996, 361, 372, 366}};
  if (s267 < 0 || s267 > 8) return 0;
  if (controlId == 1199) return kRows[s267][(s437 == 2 || s437 == 3) ? 0 : 1];
  if (controlId == 1205) return kRows[s267][(s437 == 1 || s437 == 3) ? 2 : 3];
  return 0;
}

int32_t pic_ColorIconId(int32_t controlId, int32_t s1291, int32_t s322) {
  const bool a = s1291 != 0, b = s322 != 0;
  if (controlId == 1508) return a ? (b ? 803 : 804) : (b ? 805 : 806);
  if (controlId == 1531) return a ? (b ? 802 : 808) : (b ? 801 : 807);
  return 0;
}

int pic_ShowSettingIcon(HWND page, int32_t controlId) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  HWND control = GetDlgItem(page, controlId);
  if (!control || !dlg_GetPageSettings(page, &settings, &device)) return 0;
  int32_t first = 0, second = 0, icon = 0;
  if (controlId == 1199 || controlId == 1205) {
    if (!ReadSetting(settings, device, 267, &first) || !ReadSetting(settings, device, 437, &second)) return 0;
    icon = pic_OutputIconId(controlId, first, second);
  } else {
    if (!ReadSetting(settings, device, 1291, &first) || !ReadSetting(settings, device, 322, &second)) return 0;
    icon = pic_ColorIconId(controlId, first, second);
  }
  if (!icon) return 0;
  HANDLE loaded = LoadImageW(dlg_GetResourceModule(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
  if (!loaded) return 0;
  // The static keeps the new icon; the one it showed before is destroyed.
  HANDLE previous = reinterpret_cast<HANDLE>(SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(loaded), 0));
  if (previous && previous != loaded) DestroyIcon(static_cast<HICON>(previous));
  // A static that shows no icons does not take it: it is not kept anywhere.
  if (reinterpret_cast<HANDLE>(SendMessageW(control, STM_GETICON, 0, 0)) != loaded) {
    DestroyIcon(static_cast<HICON>(loaded));
    return 0;
  }
  return 1;
}

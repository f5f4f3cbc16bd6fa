// The pictures of the colour and image pages: the colour sample recoloured
// by the colour settings, the value pictures, the composed printer and the
// header picture, and the icons that show the output settings.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/controls/picture_controls.h"

// The statics of the colour and image pages that carry no control record.
LRESULT pic_SamplePictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
int32_t pic_SamplePageHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);

// ---- the colour sample (bitmap 373) ----
constexpr int32_t kSampleBitmapId = 373;
// 1 when the page holds the sample (loaded now or before), 0 when it cannot be loaded.
int pic_LoadSampleImage(HWND page);
void pic_FreeSampleImage(HWND page);
int pic_PaintSampleImage(HWND page, HWND control, BitmapEntry** list, HPALETTE* palette);

// The three settings of a colour group (0 to 3) with 270 and 271.
struct ColorGroup {
  int32_t brightness, saturation, contrast;
  int32_t mode;  // 270
  int32_t type;  // 271
};
int pic_ReadColorGroup(SettingsBuffer* settings, DeviceBuffer* device, int group, ColorGroup* out);
// Entries first..last of `source` recoloured into `table`; entries beyond the
// `colors` the table has are left alone. The number of entries written.
int pic_RecolorPaletteRange(const RGBQUAD* source, RGBQUAD* table, uint32_t colors, int first, int last,
                            const ColorGroup* group);
int pic_ApplyColorGroup(SettingsBuffer* settings, DeviceBuffer* device, int group, const RGBQUAD* source,
                        RGBQUAD* table, uint32_t colors, int first, int last);
// Recolours the whole table by setting 1314: three ranges, or one. 1, 0 when a setting cannot be read.
int pic_RecolorSample(SettingsBuffer* settings, DeviceBuffer* device, const RGBQUAD* source, RGBQUAD* table,
                      uint32_t colors);

// ---- setting icons ----
// The icon of control 1199 or 1205 for settings 267 and 437; 0 for none.
int32_t pic_OutputIconId(int32_t controlId, int32_t s267, int32_t s437);
// The icon of control 1508 or 1531 for settings 1291 and 322; 0 for none.
int32_t pic_ColorIconId(int32_t controlId, int32_t s1291, int32_t s322);
int pic_ShowSettingIcon(HWND page, int32_t controlId);

// The input-tray icon strip of the main pages: one tooltip tool over each
// tray the driver data draws in the printer picture, naming the tray's
// paper; and the information panel's record with its six tools.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;
struct SheetState;

constexpr int kTrayRows = 13;
constexpr int kTrayTextChars = 128;

// One sheet's strip (GlobalAlloc, zero-filled).
struct IconStrip {
  HWND tooltip;  // the sheet's tooltip window of the tabs (not owned)
  uint32_t trayMask;
  WCHAR texts[kTrayRows][kTrayTextChars];
};

struct TrayRow {
  uint16_t source;      // paper source; also the tool id
  uint32_t bit;
  uint16_t positionItem;  // the DDD item whose option names the tray's place
  uint16_t installed;     // the installed-option setting
};
extern const TrayRow kTrayTable[kTrayRows];

// The picture control the trays are placed over.
constexpr int32_t kPrinterPictureId = 1187;

// The mask of the trays the driver data's input sources (kind 5) list. 1, 0 when they cannot be read.
int lst_TrayMaskFromDdd(SettingsModel* model, uint32_t* mask);
// The tray's rectangle over a picture at `picture` (page coordinates). 1, 0 when the DDD does not give it.
int lst_TrayIconRect(SettingsModel* model, const TrayRow* row, const RECT* picture, RECT* out);
// 1, 2 or 3 by the tray's paper-size value (the source's pseudo item 32770), the media value and the feature words.
int lst_TrayTextKind(SettingsModel* model, uint16_t source, int32_t paperSize, int32_t media, const uint32_t features[3]);
// The tooltip text of a tray, cut to `capacity` characters. 1, 0 when a value or name cannot be read.
int lst_TrayPaperText(HWND page, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                      uint16_t source, WCHAR* out, int capacity);

int lst_IconStripCreate(HWND page);
int lst_IconStripAddTools(HWND page);
int lst_IconStripUpdate(MessageContext* context, HWND page);
void lst_IconStripFree(SheetState* state);

// The information panel: six lines of 256 characters with a shown flag.
constexpr int kInfoPanelLines = 6;
constexpr int kInfoLineChars = 256;
constexpr UINT_PTR kInfoFirstTool = 7000;
struct InfoPanelLine {
  uint32_t shown;
  WCHAR text[kInfoLineChars];
};
struct InfoPanelLines {
  InfoPanelLine lines[kInfoPanelLines];
};
int lst_InfoPanelCreate(MessageContext* context);
int lst_InfoPanelFree(SheetState* state);

// The handler of a printer picture: makes the bitmap static (and on printers
// of product kinds other than 3 and 4 the information panel), then the
// generic picture handling.
int32_t pic_PrinterPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra);

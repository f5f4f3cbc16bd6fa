// The stamp (a text or a logo bitmap, placed or tiled) and the print
// annotation, drawn by this library on the printer DC at the end of a page
// and before the end of the document, between the renderer's overlay
// brackets so that the renderer treats the drawing as the driver's own.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

// What the renderer answers to EscQueryOverlayDue (44 bytes): what is due,
// and two areas in device pixels {left, top, right, bottom}: the page's
// printable area and the sheet side.
struct OverlayDue {
  uint32_t stampOnAddedPage;
  uint32_t stampOnThisPage;
  uint32_t annotation;
  float first[4];
  float second[4];
};
constexpr size_t kOverlayDueBytes = 44;

// The ENDPAGE (endOfDocument 0) or ENDDOC (1) work: asks the renderer what is
// due and draws it, a stamp on an added page and the annotation at the end of
// the document on one new page. 1, or -1 (also without a DC).
int ovl_DrawDue(HDC hdc, int endOfDocument);
// The stamp of the settings inside EscStampOverlay. 1, or -1.
int ovl_DrawStamp(HDC hdc, SettingsBuffer* settings, const OverlayDue& due);
// The annotation lines inside EscAnnotationOverlay. 1, or -1.
int ovl_DrawAnnotation(HDC hdc, SettingsBuffer* settings, const OverlayDue& due);
// A logo from a BMP file, `scale` in tenths of a percent, placed (placement
// not 0) or tiled over the page area. 1 (also when the file cannot be read
// or the logo has no size), or -1.
int ovl_DrawLogo(HDC hdc, const OverlayDue& due, int dpi, int placement, const WCHAR* path, int transparent, int scale,
                 int useFirstArea);
// A text (its font's height and width in points, its escapement the angle),
// framed by nothing (0), a rectangle (1) or an ellipse (2), placed or tiled. 1, or -1.
int ovl_DrawText(HDC hdc, const OverlayDue& due, int dpi, int placement, const LOGFONTW& font, const WCHAR* text,
                 COLORREF colour, int frame, int useFirstArea);

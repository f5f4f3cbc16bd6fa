// The font entry points GDI may call for the device fonts of a PDEV. The
// PDEV announces no device fonts, so GDI has no reason to call them; when
// called they answer from the fonts built at enable. Face indexes are
// 1-based; a bad PDEV or index answers with ERROR_INVALID_PARAMETER. The
// Unicode glyph set of the Shift-JIS fonts is read here once per process.
#include <windows.h>
#include <winddi.h>

#include <cmath>
#include <cstdlib>

#include "core/module_state.h"
#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/device_fonts.h"
#include "render/device/pdev.h"

namespace {

constexpr uint16_t kYResolution = 21;

const DeviceFontRecord* FontOf(DHPDEV dhpdev, ULONG face) {
  const Pdev* pdev = reinterpret_cast<const Pdev*>(dhpdev);
  const DeviceFontRecord* font = pdev_IsValid(pdev) ? fnt_DeviceFont(pdev, face) : nullptr;
  if (!font) SetLastError(ERROR_INVALID_PARAMETER);
  return font;
}

// A point of the font's space through a transform (XF_LTOFX: 28.4 results).
bool Apply(XFORMOBJ* xform, ULONG mode, LONG x, LONG y, POINTL& out) {
  POINTL in{x, y};
  return xform && XFORMOBJ_bApplyXform(xform, mode, 1, &in, &out);
}

// Whole pixels in 28.4: ((v x w) >> 12) + 8 with the low four bits cleared.
LONG Scaled(int64_t v, int64_t w) { return static_cast<LONG>((((v * w) >> 12) + 8) & ~int64_t{15}); }
LONG Rounded(int64_t v) { return static_cast<LONG>((v + 8) & ~int64_t{15}); }

// The advance width of a glyph in font units.
int32_t GlyphWidth(const DeviceFontRecord* font, HGLYPH) { return fnt_Ifi(font)->fwdAveCharWidth; }

LONG GlyphAndBitmap(const DeviceFontRecord* font, FONTOBJ* fo, HGLYPH hg, GLYPHDATA* gd) {
  XFORMOBJ* xform = FONTOBJ_pxoGetXform(fo);
  const IFIMETRICS* ifi = fnt_Ifi(font);
  POINTL base{}, top{}, bottom{};
  if (!Apply(xform, XF_LTOFX, 4096, 0, base) || !Apply(xform, XF_LTOFX, 0, ifi->rclFontBox.top, top) ||
      !Apply(xform, XF_LTOFX, 0, ifi->rclFontBox.bottom, bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!gd) return 0;
  const int64_t w = GlyphWidth(font, hg);
  *gd = GLYPHDATA{};
  gd->hg = hg;
  gd->fxD = gd->fxAB = Scaled(fnt_VectorLength(base.x, base.y), w);
  gd->fxA = 0;
  const int64_t inkTop = fnt_VectorLength(top.x, top.y);
  const int64_t inkBottom = fnt_VectorLength(bottom.x, bottom.y);
  gd->fxInkTop = Rounded(ifi->rclFontBox.top < 0 ? -inkTop : inkTop);
  gd->fxInkBottom = Rounded(ifi->rclFontBox.bottom < 0 ? -inkBottom : inkBottom);
  gd->ptqD.x.u.HighPart = Scaled(base.x, w);
  gd->ptqD.y.u.HighPart = Scaled(base.y, w);
  return 0;
}

float Length(const POINTL& p) { return static_cast<float>(std::sqrt(double(p.x) * p.x + double(p.y) * p.y)); }

LONG MaxExtents(Pdev* pdev, const DeviceFontRecord* font, FONTOBJ* fo, void* buffer, ULONG size) {
  XFORMOBJ* xform = FONTOBJ_pxoGetXform(fo);
  const IFIMETRICS* ifi = fnt_Ifi(font);
  const LONG em = ifi->fwdUnitsPerEm, top = ifi->rclFontBox.top, bottom = ifi->rclFontBox.bottom;
  const bool constant = (ifi->flInfo & FM_INFO_CONSTANT_WIDTH) != 0;
  const bool dbcsFixed = (ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
  const bool fixedPitch = (ifi->jWinPitchAndFamily & 0x03) == FIXED_PITCH;
  LONG descent = std::labs(bottom);
  if (fixedPitch && !dbcsFixed) {
    descent = std::labs(bottom) + em + bottom - top;
    if (descent < 0) descent = 0;
  }
  POINTL base{}, side{}, ascender{}, descender{}, maxInc{}, underline{}, strike{}, thickness{};
  if (!Apply(xform, XF_LTOFX, em, 0, base) || !Apply(xform, XF_LTOFX, 0, -em, side) ||
      !Apply(xform, XF_LTOFX, 0, top, ascender) || !Apply(xform, XF_LTOFX, 0, descent, descender) ||
      !Apply(xform, XF_LTOL, ifi->fwdMaxCharInc, 0, maxInc) ||
      !Apply(xform, XF_LTOL, 0, -ifi->fwdUnderscorePosition, underline) ||
      !Apply(xform, XF_LTOL, 0, -ifi->fwdStrikeoutPosition, strike) ||
      !Apply(xform, XF_LTOL, 0, ifi->fwdUnderscoreSize, thickness)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!buffer) return sizeof(FD_DEVICEMETRICS);
  if (size < sizeof(FD_DEVICEMETRICS)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  FD_DEVICEMETRICS dm{};
  const float baseLength = Length(base), sideLength = Length(side);
  if (baseLength > 0) dm.pteBase = POINTE{base.x / baseLength, base.y / baseLength};
  if (sideLength > 0) dm.pteSide = POINTE{side.x / sideLength, side.y / sideLength};
  dm.cxMax = fnt_VectorLength(maxInc.x, maxInc.y);
  dm.lD = constant ? static_cast<LONG>(dm.cxMax) : 0;
  dm.fxMaxAscender = Rounded(fnt_VectorLength(ascender.x, ascender.y));
  dm.fxMaxDescender = Rounded(fnt_VectorLength(descender.x, descender.y));
  dm.ptlUnderline1 = underline;
  dm.ptlStrikeOut = strike;
  dm.ptlULThickness = dm.ptlSOThickness = thickness;

  // Leading: the em height in pixels, the external leading in points by family.
  const int64_t e = std::llabs(static_cast<int64_t>(fnt_VectorLength(side.x, side.y)) >> 4);
  const int64_t yDpi = pdev_GetValue(pdev, kYResolution);
  const int64_t points = yDpi > 0 ? e * 72 / yDpi : 0;
  int64_t external;
  switch (ifi->jWinPitchAndFamily & 0xF0) {
    case FF_ROMAN: external = 2; break;
    case FF_SWISS: external = points <= 12 ? 2 : points == 13 ? 3 : 4; break;
    default: external = em ? points * 196 / em : 0; break;
  }
  int64_t internal = em ? (top - bottom - em) * e / em : 0;
  if (internal < 0) internal = 0;
  if (!(fixedPitch || dbcsFixed)) {
    const int64_t ext = external * yDpi / 72 - internal;
    dm.lNonLinearIntLeading = static_cast<LONG>(internal * 16);
    if (ext >= 0) dm.lNonLinearExtLeading = static_cast<LONG>(ext * 16);
  }
  memcpy(buffer, &dm, sizeof dm);
  return sizeof(FD_DEVICEMETRICS);
}

// ---- the Unicode glyph set (process-wide, under the font lock) ----
GlyphTable g_unicodeTable;
alignas(8) uint8_t g_unicodeSetBytes[kUnicodeGlyphSetBytes];
FD_GLYPHSET* g_unicodeSet = nullptr;

constexpr int kUnicodeTableName = 6;
constexpr int kUnicodeTableType = 260;

}  // namespace

FD_GLYPHSET* fnt_GetGlyphSet(Pdev* pdev, ULONG face) {
  const IFIMETRICS* ifi = fnt_Ifi(fnt_DeviceFont(pdev, face));
  if (!ifi) return nullptr;
  if (ifi->jWinCharSet != SHIFTJIS_CHARSET) return ddi_SharedGlyphSet();
  FontLock lock;
  if (!g_unicodeSet) {
    ULONG size = 0;
    const auto* resource = static_cast<const uint8_t*>(
        EngFindResource(mod_GetResDll(), kUnicodeTableName, kUnicodeTableType, &size));
    if (!resource || fnt_ReadGlyphTable(resource, size, g_unicodeTable) != FNT_OK) return nullptr;
    g_unicodeSet = fnt_MakeUnicodeGlyphSet(g_unicodeTable, g_unicodeSetBytes, sizeof g_unicodeSetBytes);
  }
  return g_unicodeSet;
}

void fnt_ForgetUnicodeGlyphSet() { g_unicodeSet = nullptr; }

DDI_EXPORT PVOID APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  trc_Enter(TEXT("DrvQueryFont"));
  const IFIMETRICS* ifi = fnt_Ifi(FontOf(dhpdev, iFace));
  if (ifi && pid) *pid = 0;
  trc_Leave(TEXT("DrvQueryFont RetValue = 0x%08X"), static_cast<unsigned>(reinterpret_cast<uintptr_t>(ifi)));
  return const_cast<IFIMETRICS*>(ifi);
}

DDI_EXPORT PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  trc_Enter(TEXT("DrvQueryFontTree"));
  PVOID result = nullptr;
  if (const DeviceFontRecord* font = FontOf(dhpdev, iFace)) {
    if (pid) *pid = 0;
    if (iMode == QFT_KERNPAIRS) {
      if (font->kernCount && font->kernAt)
        result = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(font) + font->kernAt);
    } else if (iMode == QFT_GLYPHSET) {
      result = fnt_GetGlyphSet(reinterpret_cast<Pdev*>(dhpdev), iFace);
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
  }
  trc_Leave(TEXT("DrvQueryFontTree RetValue = 0x%08X"), static_cast<unsigned>(reinterpret_cast<uintptr_t>(result)));
  return result;
}

DDI_EXPORT LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                                          PVOID pv, ULONG cjSize) {
  trc_Enter(TEXT("DrvQueryFontData"));
  LONG result = -1;  // FD_ERROR
  const DeviceFontRecord* font = pfo ? FontOf(dhpdev, pfo->iFace) : nullptr;
  if (!pfo) SetLastError(ERROR_INVALID_PARAMETER);
  if (font) {
    if (iMode == QFD_GLYPHANDBITMAP)
      result = GlyphAndBitmap(font, pfo, hg, pgd);
    else if (iMode == QFD_MAXEXTENTS)
      result = MaxExtents(reinterpret_cast<Pdev*>(dhpdev), font, pfo, pv, cjSize);
    else
      SetLastError(ERROR_INVALID_PARAMETER);
  }
  trc_Leave(TEXT("DrvQueryFontData RetValue = %ld"), static_cast<long>(result));
  return result;
}

DDI_EXPORT BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg,
                                               PVOID pvWidths, ULONG cGlyphs) {
  trc_Enter(TEXT("DrvQueryAdvanceWidths"));
  BOOL result = FALSE;
  const DeviceFontRecord* font = pfo ? FontOf(dhpdev, pfo->iFace) : nullptr;
  if (!pfo) SetLastError(ERROR_INVALID_PARAMETER);
  if (font) {
    POINTL base{};
    if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
      SetLastError(ERROR_INVALID_PARAMETER);
    } else if (cGlyphs == 0) {
      result = TRUE;
    } else if (!phg || !pvWidths || !Apply(FONTOBJ_pxoGetXform(pfo), XF_LTOFX, 4096, 0, base)) {
      SetLastError(ERROR_INVALID_PARAMETER);
    } else {
      const int64_t scale = fnt_VectorLength(base.x, base.y);
      auto* widths = static_cast<USHORT*>(pvWidths);
      for (ULONG i = 0; i < cGlyphs; ++i)
        widths[i] = static_cast<USHORT>(Scaled(scale, GlyphWidth(font, phg[i])));
      result = TRUE;
    }
  }
  trc_Leave(TEXT("DrvQueryAdvanceWidths RetValue = %d"), result);
  return result;
}

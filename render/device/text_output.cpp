// DrvTextOut: every glyph of a string goes to the drawing library as a
// glyph description, its outline (the normal case) or its bitmap (the bold
// simulation of two Chinese faces, which outlines cannot thicken well), at
// the glyph's position. The opaque rectangle, the underline and strike-out
// rectangles and the text colour pass the same front end as other drawing.
#include "render/device/text_output.h"

#include <cmath>
#include <vector>

#include "core/module_state.h"
#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/draw_output.h"
#include "render/device/glyph_records.h"
#include "render/device/pdev.h"
#include "render/job/draw_stream.h"
#include "render/job/job_flow.h"
#include "render/job/recorder.h"

namespace {

constexpr uint16_t kXResolution = 20;
constexpr UINT kBoldSwitchString = 18;
constexpr int kDrawFill = 2;
constexpr int kUseText = 2;  // the kind of the text colour

// Device colour bytes of a solid colour, in the order the palette keeps them.
void ColorBytes(ULONG color, uint8_t out[3]) {
  out[0] = static_cast<uint8_t>(color);
  out[1] = static_cast<uint8_t>(color >> 8);
  out[2] = static_cast<uint8_t>(color >> 16);
}

// The text colour: ROP mode from the mix, then the brush's solid colour as
// a stamp decoration or through the text colour pipeline.
bool SetTextColor(Pdev* pdev, GraphicsState* gs, BRUSHOBJ* brush, ULONG mix) {
  if (gst_SetRopMode(gs, 1, static_cast<int32_t>(mix & 0xFF)) != 0) return false;
  const ULONG solid = brush->iSolidColor == 0xFFFFFFFF ? 0 : brush->iSolidColor;
  uint8_t bytes[3];
  ColorBytes(solid, bytes);
  if (out_DecorationDrawing(pdev)) {
    if (out_Classify(pdev, bytes, 1, 1, nullptr, 0, 4, 24) != 0) return false;
    if (out_StampColorMode(pdev)) {
      const uint32_t swapped = ((solid & 0xFF) << 16) | (solid & 0xFF00) | ((solid >> 16) & 0xFF);
      return gst_SetGreyMask(gs, kUseText, swapped) == 0;
    }
    return gst_SetSolidColor(gs, kUseText, kDrawSpaceRgb, bytes) == 0;
  }
  uint8_t converted[3] = {};
  const int rc = out_ConvertColors(pdev, bytes, converted, 1, 1, kColorText);
  if (rc != kColorRgb && rc != kColorGrey) return false;
  return gst_SetSolidColor(gs, kUseText, rc == kColorGrey ? kDrawSpaceGrey : kDrawSpaceRgb, converted) == 0;
}

// A name inside the IFIMETRICS at an offset from its start, or null.
const WCHAR* IfiName(const IFIMETRICS* ifi, PTRDIFF at) {
  if (!ifi || at <= 0 || static_cast<ULONG>(at) >= ifi->cjThis) return nullptr;
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + at);
}

uint32_t ReadBoldSwitch() {
  WCHAR text[32] = {};
  HMODULE res = mod_GetResDll();
  if (!res || LoadStringW(res, kBoldSwitchString, text, 32) <= 0) return 0;
  return txt_BoldSwitch(text);
}

// What every glyph of one call shares.
struct GlyphRun {
  Pdev* pdev;
  GraphicsState* gs;
  FONTOBJ* font;
  bool bitmaps;
  float emPoints;
  uint8_t embolden;
  bool italic;
  const WCHAR* text;  // the string's UTF-16 codes, or null
  ULONG textLength;
  std::vector<PATHDATA> records;
  std::vector<uint8_t> record;
};

bool DrawOutline(GlyphRun& run, HGLYPH glyph, const POINTL& at, ULONG index) {
  HGLYPH hg = glyph;
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(run.font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data ||
      !data->gdf.ppo)
    return false;
  PATHOBJ* path = data->gdf.ppo;
  run.records.clear();
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  for (BOOL more = TRUE; more;) {
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.count || pd.flags) run.records.push_back(pd);
  }
  if (glyph_BuildOutline(run.records.data(), run.records.size(), run.emPoints, run.embolden, run.italic,
                         run.record) != GLYPH_OK)
    return false;
  const uint32_t code = run.text && index < run.textLength ? static_cast<uint16_t>(run.text[index]) : 0;
  const uint32_t value = (run.font->iUniq << 16) | code;
  return rec_DrawDataFont(run.gs->channel, static_cast<float>(at.x), static_cast<float>(at.y), value,
                          run.record.data()) == 0;
}

bool DrawBitmap(GlyphRun& run, HGLYPH glyph, const POINTL& at) {
  HGLYPH hg = glyph;
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(run.font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data ||
      !data->gdf.pgb)
    return false;
  const GLYPHBITS* bits = data->gdf.pgb;
  if (bits->sizlBitmap.cx < 0 || bits->sizlBitmap.cy < 0) return false;
  if (glyph_BuildBitmap(static_cast<float>(bits->ptlOrigin.x), static_cast<float>(bits->ptlOrigin.y),
                        static_cast<uint32_t>(bits->sizlBitmap.cx), static_cast<uint32_t>(bits->sizlBitmap.cy),
                        bits->aj, run.record) != GLYPH_OK)
    return false;
  return gst_DrawDataFontAt(run.gs, run.record.data(), static_cast<float>(at.x), static_cast<float>(at.y)) == 0;
}

// Every glyph of the string, from its own array or enumerated in chunks.
bool DrawGlyphs(GlyphRun& run, STROBJ* str) {
  auto drawChunk = [&](const GLYPHPOS* glyphs, ULONG count, ULONG& index, POINTL& first) {
    for (ULONG i = 0; i < count; ++i, ++index) {
      if (index == 0) first = glyphs[i].ptl;
      const POINTL at =
          str->ulCharInc ? txt_FixedPitchPosition(first, index, str->ulCharInc, str->flAccel) : glyphs[i].ptl;
      const bool drawn = run.bitmaps ? DrawBitmap(run, glyphs[i].hg, at) : DrawOutline(run, glyphs[i].hg, at, index);
      if (!drawn) return false;
    }
    return true;
  };
  ULONG index = 0;
  POINTL first{0, 0};
  if (str->pgp) return drawChunk(str->pgp, str->cGlyphs, index, first);
  STROBJ_vEnumStart(str);
  for (BOOL more = TRUE; more;) {
    ULONG count = 0;
    GLYPHPOS* glyphs = nullptr;
    more = STROBJ_bEnum(str, &count, &glyphs);
    if (count && !glyphs) return false;
    if (!drawChunk(glyphs, count, index, first)) return false;
  }
  return true;
}

bool PrepareRun(GlyphRun& run, STROBJ* str) {
  FONTOBJ* font = run.font;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi) return false;
  const bool bold = (font->flFontType & FO_SIM_BOLD) != 0;
  run.italic = (font->flFontType & FO_SIM_ITALIC) != 0;
  // The system class as a version: NT 4, Windows 2000 (5.0), later (5.1 on).
  const DWORD major = run.gs->osClass >= 2 ? 5 : 4, minor = run.gs->osClass >= 3 ? 1 : 0;
  run.bitmaps = glyph_UseBitmaps(major, minor, bold, IfiName(ifi, ifi->dpwszFamilyName),
                                 IfiName(ifi, ifi->dpwszFaceName));
  if (!run.bitmaps) {
    const int32_t xDpi = pdev_GetValue(run.pdev, kXResolution);
    run.emPoints = txt_EmPoints(FONTOBJ_pxoGetXform(font), ifi->fwdUnitsPerEm, xDpi);
    run.embolden = bold ? glyph_EmboldenValue(ReadBoldSwitch(), run.emPoints, xDpi, run.gs->osClass) : 0;
  }
  run.text = str->pwszOrg;
  run.textLength = str->pwszOrg ? str->cGlyphs : 0;
  return true;
}

BOOL TextOut(SURFOBJ* surface, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
             BRUSHOBJ* fore, BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  Pdev* pdev = surface && str && font && fore ? pdev_FromSurface(surface) : nullptr;
  if (!pdev || (pdev->state & PS_DOC_FAILED)) return FALSE;
  // A fax that sends only its cover sheet drops the document's text.
  if (pdev->faxJob && pdev->job.faxCoverOnly) return TRUE;
  GraphicsState* gs = out_Graphics(pdev);
  // Outside a document there is no output to draw into: the call is dropped.
  if (!gs) return TRUE;
  if (img_FlushPending(pdev, true) != 0 || out_EnsurePageContent(pdev) == -1) return FALSE;
  if (!out_DecorationSkipsClip(pdev) && !bmp_SetClip(pdev, out_DecorationDrawing(pdev) ? nullptr : clip, nullptr))
    return FALSE;

  if (opaque) {
    if (!opaqueBrush) return FALSE;
    const uint32_t rop4 = bmp_MixToRop4(mix);
    if (!bmp_ApplyBrush(pdev, kUseFill, brushOrigin, opaqueBrush, &rop4) || gst_SetFillMode(gs, 1) != 0 ||
        gst_SetDrawMode(gs, kDrawFill) != 0 || gst_DrawRectangle(gs, out_Normalised(*opaque)) != 0)
      return FALSE;
  }

  if (gst_SetDrawMode(gs, kDrawFill) != 0 || !SetTextColor(pdev, gs, fore, mix)) return FALSE;
  GlyphRun run{};
  run.pdev = pdev;
  run.gs = gs;
  run.font = font;
  if (!PrepareRun(run, str) || !DrawGlyphs(run, str)) return FALSE;

  if (extra) {
    if (!bmp_ApplyBrush(pdev, kUseFill, brushOrigin, fore, nullptr) || gst_SetFillMode(gs, 1) != 0) return FALSE;
    for (const RECTL* r = extra; r->left || r->top || r->right || r->bottom; ++r)
      if (gst_DrawRectangle(gs, out_Normalised(*r)) != 0) return FALSE;
  }
  return TRUE;
}

}  // namespace

POINTL txt_FixedPitchPosition(const POINTL& first, ULONG index, ULONG increment, FLONG accel) {
  const int64_t step = static_cast<int64_t>(index) * increment * ((accel & SO_REVERSED) ? -1 : 1);
  POINTL at = first;
  if (accel & SO_VERTICAL)
    at.y = static_cast<LONG>(at.y + step);
  else
    at.x = static_cast<LONG>(at.x + step);
  return at;
}

float txt_EmPoints(XFORMOBJ* xform, int32_t unitsPerEm, int32_t xDpi) {
  if (!xform || xDpi <= 0) return 0.0f;
  POINTL em{0, unitsPerEm};
  POINTFIX fx{};
  if (!XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &em, &fx)) return 0.0f;
  const double length = std::sqrt(static_cast<double>(fx.x) * fx.x + static_cast<double>(fx.y) * fx.y);
  return static_cast<float>(length * 0.0625 * 72.0 / xDpi);
}

uint32_t txt_BoldSwitch(const WCHAR* text) {
  if (!text || !*text) return 0;
  return wcstoul(text, nullptr, 0);
}

DDI_EXPORT BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                    MIX mix) {
  trc_Enter(TEXT("DrvTextOut"));
  BOOL result = FALSE;
  // Containers below can run out of memory: the failure is the call's FALSE.
  try {
    result = TextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  } catch (...) {
    result = FALSE;
  }
  trc_Leave(TEXT("DrvTextOut RetValue = %d"), result);
  return result;
}

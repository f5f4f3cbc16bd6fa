// The services the output cores call, with their pass-through defaults, and
// the raster-operation tables.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/device/colour_output.h"
#include "render/device/draw_output.h"
#include "render/device/image_classify.h"
#include "render/device/image_codec.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

namespace {

BOOL EngineStretchBltRop(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                         void* adjustment, POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                         POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4) {
  return EngStretchBltROP(target, source, mask, clip, xlate, static_cast<COLORADJUSTMENT*>(adjustment),
                          halftoneOrigin, targetRect, sourceRect, maskPoint, mode, brush, rop4);
}

int MarkPageColor(void* pdev) { return job_MarkPageColor(static_cast<Pdev*>(pdev)); }

// The page colour classification of the job: direct data, or an indexed
// image's palette, which stands for the colours the image can show. Without
// a job there is no word to write and nothing to classify.
int ClassifyForJob(Pdev* pdev, const uint8_t* data, uint32_t width, uint32_t height, const uint8_t* palette,
                   uint32_t paletteCount, int kind, int bits) {
  if (!pdev || !pdev->colorClass) return 0;
  const ImgPageColorState page{job_IsPageColorDecided(pdev) ? 1 : 0, job_IsColorDetectOff(pdev) ? 1 : 0,
                               MarkPageColor, pdev};
  if (kind == 4 && bits == 24)
    return img_ClassifyColors(pdev->colorClass, &pdev->job.colors, &page, data,
                              static_cast<uint32_t>(std::min<uint64_t>(uint64_t{width} * 3 * height, UINT32_MAX)),
                              width, height, nullptr, 0, kind, bits);
  return img_ClassifyColors(pdev->colorClass, &pdev->job.colors, &page, palette, paletteCount * 3, paletteCount, 1,
                            nullptr, 0, 4, 24);
}

// The services of a running job: the engine's own drawing, the job flow,
// the page colour classification, the job's colour pipeline and the
// compression stage.
const OutputServices kDefaults = [] {
  OutputServices s{};
  s.engBitBlt = EngBitBlt;
  s.engStretchBltRop = EngineStretchBltRop;
  s.clipPath = CLIPOBJ_ppoGetPath;
  s.deletePath = EngDeletePath;
  s.ensurePageContent = job_EnsurePageContent;
  s.decorationDrawing = job_IsDecorationDrawing;
  s.decorationSkipsClip = [](Pdev* pdev) { return job_DecorationSkipsClip(pdev) != 0; };
  s.stampColorMode = [](Pdev* pdev) { return job_GetStampColorMode(pdev) != 0; };
  s.turnBuffer = job_ImageTurnBuffer;
  s.setAxis = job_SetAxis;
  s.classify = ClassifyForJob;
  s.convertColors = clr_OutConvertColors;
  s.prepareImage = clr_OutPrepareImage;
  s.convertImage = clr_OutConvertImage;
  s.processPending = clr_OutProcessPending;
  s.compressBlock = img_CompressImage;
  return s;
}();
const OutputServices* g_services = &kDefaults;

}  // namespace

const OutputServices& out_Services() { return *g_services; }

const OutputServices* out_SetServices(const OutputServices* services) {
  const OutputServices* previous = g_services;
  g_services = services ? services : &kDefaults;
  return previous == &kDefaults ? nullptr : previous;
}

int out_EnsurePageContent(Pdev* pdev) {
  auto fn = out_Services().ensurePageContent;
  return fn ? fn(pdev) : 0;
}
bool out_DecorationDrawing(Pdev* pdev) {
  auto fn = out_Services().decorationDrawing;
  return fn && fn(pdev);
}
bool out_DecorationSkipsClip(Pdev* pdev) {
  auto fn = out_Services().decorationSkipsClip;
  return fn && fn(pdev);
}
bool out_StampColorMode(Pdev* pdev) {
  auto fn = out_Services().stampColorMode;
  return fn && fn(pdev);
}
ImgRowBuffer* out_TurnBuffer(Pdev* pdev) {
  auto fn = out_Services().turnBuffer;
  return fn ? fn(pdev) : nullptr;
}
int out_SetAxis(Pdev* pdev, const float matrix[6]) {
  auto fn = out_Services().setAxis;
  if (fn) return fn(pdev, matrix);
  GraphicsState* gs = out_Graphics(pdev);
  return gs ? gst_SetAxis(gs, matrix) : -1;
}

int out_Classify(Pdev* pdev, const uint8_t* data, uint32_t width, uint32_t height, const uint8_t* palette,
                 uint32_t paletteCount, int kind, int bits) {
  auto fn = out_Services().classify;
  return fn ? fn(pdev, data, width, height, palette, paletteCount, kind, bits) : 0;
}

int out_ConvertColors(Pdev* pdev, const uint8_t* in, uint8_t* out, uint32_t pixelsPerRow, uint32_t rows, int cls,
                      bool classified) {
  if (auto fn = out_Services().convertColors) return fn(pdev, in, out, pixelsPerRow, rows, cls, classified);
  std::memmove(out, in, size_t{pixelsPerRow} * rows * 3);
  return kColorRgb;
}

GraphicsState* out_Graphics(Pdev* pdev) { return pdev ? pdev->graphics : nullptr; }
ClipPathCache* out_Clip(Pdev* pdev) { return pdev ? &pdev->clip : nullptr; }

int out_SetGraphicsColor(Pdev* pdev, int use, const uint8_t bytes[3], bool classified) {
  uint8_t converted[3] = {};
  const int rc = out_ConvertColors(pdev, bytes, converted, 1, 1, kColorGraphics, classified);
  if (rc != kColorRgb && rc != kColorGrey) return -1;
  return gst_SetSolidColor(out_Graphics(pdev), static_cast<uint8_t>(use),
                           rc == kColorGrey ? kDrawSpaceGrey : kDrawSpaceRgb, converted);
}

uint8_t bmp_R2FromRop3(uint8_t rop3) {
  // The sixteen ROP3s that use only the pattern and the destination, in R2 order.
  static const uint8_t kRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                    0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  for (uint8_t i = 0; i < 16; ++i)
    if (kRop3[i] == rop3) return static_cast<uint8_t>(i + 1);
  return 13;
}

uint32_t bmp_MixToRop4(ULONG mix) {
  // R2 codes modulo 16 (0 stands for R2_WHITE) to their ROP3 bytes.
  static const uint8_t kFromR2[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                      0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
  return (uint32_t{kFromR2[(mix >> 8) & 0xF]} << 8) | kFromR2[mix & 0xF];
}

// The DDI functions tolvgr exports: the three GDI calls by name and the 25 of
// the function table DrvEnableDriver hands GDI.
#pragma once
#include <windows.h>
#include <winddi.h>

// Exported functions carry default visibility; the export list decides the rest.
#define DDI_EXPORT extern "C" __attribute__((visibility("default")))

DDI_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
DDI_EXPORT void APIENTRY DrvDisableDriver(void);
DDI_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);

DDI_EXPORT DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                                         ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                         LPWSTR pwszDeviceName, HANDLE hDriver);
DDI_EXPORT BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
DDI_EXPORT void APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
DDI_EXPORT void APIENTRY DrvDisablePDEV(DHPDEV dhpdev);
DDI_EXPORT HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev);
DDI_EXPORT void APIENTRY DrvDisableSurface(DHPDEV dhpdev);
DDI_EXPORT BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                   POINTL* pptlBrush, ROP4 rop4);
DDI_EXPORT BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                       RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
DDI_EXPORT BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                     POINTL* pptlSrc);
DDI_EXPORT BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                    MIX mix);
DDI_EXPORT PVOID APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
DDI_EXPORT PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                                           ULONG_PTR* pid);
DDI_EXPORT LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                                          PVOID pv, ULONG cjSize);
DDI_EXPORT BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                               ULONG cGlyphs);
DDI_EXPORT BOOL APIENTRY DrvSendPage(SURFOBJ* pso);
DDI_EXPORT BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                       POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
DDI_EXPORT BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                     MIX mix, FLONG flOptions);
DDI_EXPORT BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                              BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                              POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
DDI_EXPORT BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                         XLATEOBJ* pxlo, ULONG iHatch);
DDI_EXPORT BOOL APIENTRY DrvStartPage(SURFOBJ* pso);
DDI_EXPORT BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
DDI_EXPORT ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
DDI_EXPORT BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl);
DDI_EXPORT ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, void* pfo);
DDI_EXPORT BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);

// The shared 256-glyph set of the device fonts (null before DrvEnableDriver).
FD_GLYPHSET* ddi_SharedGlyphSet();

// The font lock over the process-wide glyph sets (nothing before DrvEnableDriver).
void ddi_EnterFontLock();
void ddi_LeaveFontLock();
struct FontLock {
  FontLock() { ddi_EnterFontLock(); }
  ~FontLock() { ddi_LeaveFontLock(); }
  FontLock(const FontLock&) = delete;
  FontLock& operator=(const FontLock&) = delete;
};

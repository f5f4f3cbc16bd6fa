// The engine's drawing objects as a driver sees them (BRUSHOBJ, CLIPOBJ,
// PATHOBJ, XLATEOBJ, XFORMOBJ, LINEATTRS) and the services that read them.
// Layouts are the Windows x64 ones. Included from winddi.h.
#pragma once
#include <stddef.h>
#include <stdint.h>

WINSYS_BEGIN_C

// SURFOBJ.fjBitmap: the first row is the top one.
#ifndef BMF_TOPDOWN
#define BMF_TOPDOWN 0x0001
#endif

typedef LONG FIX;
typedef FLOAT FLOATL;
typedef struct _POINTFIX { FIX x; FIX y; } POINTFIX, *PPOINTFIX;
typedef struct _RECTFX { FIX xLeft; FIX yTop; FIX xRight; FIX yBottom; } RECTFX, *PRECTFX;
typedef union _FLOAT_LONG { FLOATL e; LONG l; } FLOAT_LONG, *PFLOAT_LONG;

typedef struct _BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF: not a solid brush
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ;

#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ;

#define CT_RECTANGLES 0
#define TC_RECTANGLES 4
#define CD_ANY 4
typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;

#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ;

#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
} PATHDATA;

#define XO_TABLE 0x00000001
#define XO_TRIVIAL 0x00000002
typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
} XLATEOBJ;

#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ;
typedef struct _XFORML {
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
} XFORML;

#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS;

#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2
typedef ULONG MIX;
typedef ULONG ROP4;

#if defined(__cplusplus) && UINTPTR_MAX > 0xFFFFFFFFu
static_assert(sizeof(BRUSHOBJ) == 24 && offsetof(BRUSHOBJ, pvRbrush) == 8, "BRUSHOBJ x64");
static_assert(sizeof(CLIPOBJ) == 24 && offsetof(CLIPOBJ, iDComplexity) == 20, "CLIPOBJ x64");
static_assert(sizeof(PATHDATA) == 16 && offsetof(PATHDATA, pptfx) == 8, "PATHDATA x64");
static_assert(sizeof(XLATEOBJ) == 24 && offsetof(XLATEOBJ, cEntries) == 12 && offsetof(XLATEOBJ, pulXlate) == 16,
              "XLATEOBJ x64");
static_assert(sizeof(LINEATTRS) == 40 && offsetof(LINEATTRS, cstyle) == 20 && offsetof(LINEATTRS, pstyle) == 24,
              "LINEATTRS x64");
#endif

// Brushes: the driver's realized form lives with the engine's brush and is
// freed with it.
WINSYS_API PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
WINSYS_API PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
WINSYS_API ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
WINSYS_API void APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo);
// Clip regions: cEnumStart answers the rectangle count; bEnum fills an
// ENUMRECTS of cj bytes with as many as fit and says whether more follow.
WINSYS_API ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
WINSYS_API BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
WINSYS_API BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
WINSYS_API void APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
WINSYS_API ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
// The outline of a clip region as a path (one closed rectangle per clip
// rectangle); the driver gives it back with EngDeletePath.
WINSYS_API PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
WINSYS_API void APIENTRY EngDeletePath(PATHOBJ* ppo);

typedef struct tagCOLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
#ifdef __cplusplus
static_assert(sizeof(COLORADJUSTMENT) == 24, "COLORADJUSTMENT");
#endif
#define BLACKONWHITE 1
#define COLORONCOLOR 3
#define HALFTONE 4

// The engine's own blits, for raster operations a driver leaves to it: the
// result is worked out on the engine's bitmaps; on a device surface (which
// the engine cannot read) against a white destination, and handed to the
// driver's DrvCopyBits.
WINSYS_API BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                   POINTL* pptlBrush, ROP4 rop4);
WINSYS_API BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);

// The blit entry points as the GDI client calls them.
typedef BOOL(APIENTRY* PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                      POINTL* pptlBrush, ROP4 rop4);
typedef BOOL(APIENTRY* PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                        RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL(APIENTRY* PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
typedef BOOL(APIENTRY* PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                             RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                             BRUSHOBJ* pbo, DWORD rop4);
typedef BOOL(APIENTRY* PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                            XLATEOBJ* pxlo, ULONG iHatch);

// The path-drawing entry points as the GDI client calls them.
typedef BOOL(APIENTRY* PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
typedef BOOL(APIENTRY* PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                        MIX mix, FLONG flOptions);
typedef BOOL(APIENTRY* PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                                 BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                                 POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);

WINSYS_END_C

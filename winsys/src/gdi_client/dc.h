// The DC table of the GDI client: window, display, memory and printer DCs,
// their state and its saved copies. A printer DC also holds the driver it
// loaded and the PDEV and surface the driver enabled (printer_dc.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi_objects.h"
#include "region.h"

namespace winsys::gdi {

// True while DrawTextW draws a line it cut and ended with its ellipsis (the
// record of owner-drawn texts notes it).
extern thread_local bool tDrawTextCut;

// A pen or brush as selected: the DC keeps its own copy, so deleting the
// object later never leaves the DC pointing at freed memory.
struct PenAttrs {
  int style = PS_SOLID;  // PS_SOLID ... PS_USERSTYLE, PS_NULL
  int width = 0;         // 0: one device pixel (cosmetic)
  COLORREF color = 0;
  bool geometric = false;  // ExtCreatePen's PS_GEOMETRIC
  ULONG endCap = ENDCAP_ROUND;
  ULONG join = JOIN_ROUND;
  std::vector<DWORD> userStyle;  // PS_USERSTYLE: dash and gap lengths
};
// A DIB: rows padded to 4 bytes, bottom-up unless topDown.
struct BitmapObject : GdiObject {
  LONG width = 0, height = 0;
  WORD bitCount = 0;
  bool topDown = false;
  size_t stride = 0;
  std::vector<RGBQUAD> palette;  // 1, 4 and 8 bits
  std::vector<BYTE> bits;
  // A device-dependent bitmap (CreateBitmap, CreateCompatibleBitmap ...):
  // a monochrome one takes the DC's text and background colours in blits.
  bool device = false;
  // Made by CreateBitmap in a format of its own choosing: a memory DC takes
  // it only when it is monochrome or in the screen's format.
  bool planar = false;
  // The memory DC it is selected into (one at a time), and a DeleteObject
  // that waits until it is deselected.
  HDC selectedInto = nullptr;
  bool deletePending = false;
};
struct BrushAttrs {
  UINT style = BS_SOLID;  // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN / BS_DIBPATTERNPT
  COLORREF color = 0xFFFFFF;
  int hatch = 0;
  ULONG_PTR patternSource = 0;  // BS_PATTERN: the bitmap it was made from, as GetObjectW answers it
  std::shared_ptr<const BitmapObject> pattern;
};
struct PenObject : GdiObject {
  PenAttrs attrs;
};
struct BrushObject : GdiObject {
  BrushAttrs attrs;
};

// A logical font: the application's description, kept as given (a face
// name may fill all 32 characters). `id` tells realizations of fonts apart.
struct FontObject : GdiObject {
  LOGFONTW lf{};
  ULONG id = 0;
};

struct DcState {
  PenAttrs pen;
  BrushAttrs brush;
  HGDIOBJ penHandle = nullptr;    // null: the default black pen
  HGDIOBJ brushHandle = nullptr;  // null: the default white brush
  POINT position{0, 0};           // the current position, logical units
  // Logical to device: (p - windowOrg) * viewportExt / windowExt + viewportOrg;
  // the extents count only in MM_ANISOTROPIC.
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  int polyFillMode = ALTERNATE;
  std::shared_ptr<const Region> clip;  // device units; null: no clip
  std::shared_ptr<BitmapObject> bitmap;  // a memory DC's selected bitmap
  HGDIOBJ bitmapHandle = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int mapMode = MM_TEXT;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int rop2 = R2_COPYPEN;  // kept and answered; drawing always copies
  std::shared_ptr<const FontObject> font;  // null: the stock system font
  HGDIOBJ fontHandle = nullptr;
  // World to page (world_transform.cpp): only GM_ADVANCED sets one.
  int graphicsMode = GM_COMPATIBLE;
  XFORM world{1, 0, 0, 1, 0, 0};
  DWORD layout = 0;                // SetLayout: LAYOUT_RTL mirrors raster DCs
  int stretchMode = BLACKONWHITE;  // SetStretchBltMode
};

enum class DcKind { Window, Display, Memory, Printer };

// A path bracket: figures collected in device 28.4 between BeginPath and
// EndPath, drawn (and dropped) by StrokePath, FillPath or StrokeAndFillPath.
enum class PathPhase { None, Open, Closed };
struct PathBracket {
  PathPhase phase = PathPhase::None;
  std::vector<sim::PathRecord> records;
};

struct PrinterDevice;  // printer_dc.cpp

// What SaveDC keeps: the state and the path bracket with its figures (an
// open bracket is open again after RestoreDC, a closed path drawable).
struct SavedDc {
  DcState state;
  PathBracket path;
};

struct Dc : GdiObject {
  DcKind kind = DcKind::Display;
  HWND window = nullptr;  // GetDC's window (null: the desktop)
  DcState state;
  std::vector<SavedDc> saved;
  PathBracket path;
  std::shared_ptr<PrinterDevice> printer;
  ~Dc() override;
};

// Stock objects carry their type but lie outside the handle table (bit 31
// set), so they are never reported as leaks and never deleted.
constexpr uintptr_t kStockHandleBit = uintptr_t{1} << 31;
// The stock pens and brushes (draw.cpp): the object behind a stock handle,
// or the handle of a stock index; null when it is none.
std::shared_ptr<PenObject> StockPen(const void* h);
std::shared_ptr<BrushObject> StockBrush(const void* h);
HGDIOBJ StockDrawingObject(int index);

// The largest device coordinate whose 28.4 form fits a FIX.
constexpr LONG kMaxFixCoordinate = 0x7FFFFFFF >> 4;
// CreateHatchBrush takes hatch styles below this.
constexpr int kHatchStyles = 12;

std::shared_ptr<Dc> FindDc(HDC hdc);
// What a DC can draw on, in device units: the printer's surface, a memory
// DC's bitmap (1 x 1 without one), the screen.
RECT DcBounds(const Dc& dc);
// Logical to device units (rounded, halves away from zero); false
// (ERROR_ARITHMETIC_OVERFLOW) when a point does not fit.
bool DevicePoints(const DcState& s, const POINT* in, size_t count, std::vector<POINT>* out);
// One shape of 28.4 device figures, as a drawing call makes it (draw.cpp):
// added to the open path bracket, or drawn at once, stroked with the pen
// and, when closed, filled with the brush.
BOOL DrawShape(Dc& dc, std::vector<sim::PathRecord> shape, bool closed);

// World transforms (world_transform.cpp). With a world transform other than
// the identity, logical points pass it before the window-to-viewport
// mapping; the answers are rounded to whole device units, false
// (ERROR_ARITHMETIC_OVERFLOW) when one does not fit.
bool WorldIsIdentity(const DcState& s);
bool WorldToDevice(const DcState& s, double x, double y, POINT* out);
// The same in device 28.4 (false when it does not fit a FIX).
bool WorldToDeviceFix(const DcState& s, double x, double y, POINT* out);
bool DeviceToWorld(const DcState& s, const POINT& in, POINT* out);
// The whole world-to-device transform, as GDI hands it to a driver's
// drawing calls (the XFORMOBJ of a stroke).
XFORML WorldToDeviceXform(const DcState& s);

// Printer DCs (printer_dc.cpp).
HDC CreatePrinterDc(LPCWSTR device, const DEVMODEW* devmode);
// Gives back everything the printer DC `hdc` holds (document, surface, PDEV,
// printer handle, driver, user-interface library); called by DeleteDC.
void ReleasePrinter(Dc& dc, HDC hdc);
int PrinterDeviceCaps(const Dc& dc, int index);
RECT PrinterBounds(const Dc& dc);  // the surface the driver enabled
// Hands one path to the printer's driver: a stroke (strokeColor set), a
// fill (fillColor set) or both. FALSE when the DC has no surface yet or the
// driver draws no paths.
struct PathDraw {
  const PenAttrs* pen = nullptr;      // stroke with this pen
  const BrushAttrs* brush = nullptr;  // fill with this brush
  FLONG fillMode = FP_ALTERNATEMODE;
};
BOOL PrinterDrawPath(Dc& dc, PATHOBJ* path, const PathDraw& draw);
// Hands one blit to the printer's driver (DrvBitBlt, DrvStretchBlt or
// DrvStretchBltROP, whichever GDI would call; the engine's own blit when the
// driver does not hook it). `source` null: no source. Device rectangles.
struct BlitDraw {
  const BitmapObject* source = nullptr;
  RECTL dest{};  // may be inverted (a mirrored stretch)
  RECTL src{};   // in the source's top-down pixel rows
  DWORD rop4 = 0xCCCC;
  const BrushAttrs* brush = nullptr;  // null: the DC's brush
  const BitmapObject* mask = nullptr;  // MaskBlt's monochrome mask (not stretched)
  POINTL maskPoint{0, 0};              // in the mask's top-down pixel rows
};
BOOL PrinterBlit(Dc& dc, const BlitDraw& draw);
// StretchBlt onto a printer DC from a memory DC's bitmap (blit.cpp).
BOOL PrinterStretchBlt(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int xs, int ys, int ws, int hs, DWORD rop);
// Hands one string to the printer's driver (DrvTextOut). The font and the
// string are the caller's; device rectangles; `extra` holds the underline and
// strike-out rectangles (the call adds the all-zero end).
struct TextDraw {
  FONTOBJ* font = nullptr;
  STROBJ* str = nullptr;
  COLORREF fore = 0;
  const COLORREF* back = nullptr;  // with an opaque rectangle
  const RECTL* opaque = nullptr;
  const RECTL* clipTo = nullptr;   // ETO_CLIPPED
  std::vector<RECTL> extra;
  MIX mix = (R2_COPYPEN << 8) | R2_COPYPEN;
};
BOOL PrinterTextOut(Dc& dc, const TextDraw& draw);
// The font selected into a DC state (the stock system font when none).
std::shared_ptr<const FontObject> SelectedFont(const DcState& state);
// SelectObject, DeleteObject and GetObjectW of fonts (text.cpp); false when
// the handle is not a font.
bool SelectFont(DcState& state, HGDIOBJ h, HGDIOBJ* previous);
bool DeleteFontObject(HGDIOBJ h);
int FontObjectInfo(HGDIOBJ h, int c, void* pv);  // -1: not a font
// The line height (the cell height) and the advances, in logical units, of
// the font the application selected into the DC; false when it selected
// none, or the font cannot be measured.
bool SelectedFontMeasure(HDC hdc, int* lineHeight, std::function<int(char16_t)>* advance);

// A packed DIB's header and colours as a bitmap with zeroed rows of the
// right size (blit.cpp); false (with the last error) for a DIB the client
// does not take: 1, 4, 8, 24 and 32 bits, BI_RGB, DIB_RGB_COLORS, rows of
// at most `rowsRoom` bytes (checked before they are made).
bool ReadDib(const BITMAPINFO* info, UINT usage, BitmapObject* out, uint64_t rowsRoom = UINT64_MAX);
// A DIB pattern brush of a packed DIB in a block of `size` bytes (SIZE_MAX:
// the caller vouches for what the header declares); null with
// ERROR_INVALID_PARAMETER for a DIB ReadDib refuses or one that declares
// more than the block holds.
HBRUSH PackedDibBrush(const void* packed, size_t size, UINT usage);
// A DIB and its rows (null: zeroed rows) as the printer's driver takes them:
// what ReadDib takes, besides DIB_PAL_COLORS (the table's indexes resolved
// through the DC's selected palette) and 16-bit or BI_BITFIELDS rows (made
// 32-bit). False with the last error for a DIB it does not take.
bool ReadDibWithRows(HDC hdc, const BITMAPINFO* info, UINT usage, const void* bits, BitmapObject* out);
int PrinterEscape(Dc& dc, int escape, int cjIn, const void* in, int cjOut, void* out);

}  // namespace winsys::gdi

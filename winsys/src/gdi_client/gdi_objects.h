// GDI objects and their handle table, shared by the GDI client (DCs) and the
// GDI engine (surfaces, palettes, PDEVs). GDI handles are not kernel handles:
// their values never meet the kernel table's, so CloseHandle on one fails and
// DeleteDC on a kernel handle fails, as on Windows. A handle carries its type
// in bits 24-30; a deleted handle is never handed out again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"
#include "winddi.h"
#include "winsys/sim_gdi_draw.h"
#include "winsys/sim_gdi_text.h"

namespace winsys::gdi {

enum class ObjectType : uint8_t {
  Dc = 1,
  Pdev = 2,       // the engine's record of one enabled PDEV (HDEV)
  Surface = 5,    // HSURF
  Palette = 8,    // HPALETTE
  Brush = 0x10,   // HBRUSH
  Pen = 0x30,     // HPEN
  Bitmap = 0x50,  // HBITMAP
  Region = 0x04,  // HRGN
  Memory = 0x20,  // EngAllocMem blocks (glyph sets ...), counted but not handles
  // Display side (display_*.cpp): logical palettes and icons; fonts (text.cpp).
  LogicalPalette = 0x0B,
  Icon = 0x0C,
  Font = 0x0A,  // HFONT
};
const char* TypeName(ObjectType type);

struct GdiObject {
  virtual ~GdiObject() = default;
  // Handles of the objects this one owns and deletes with itself.
  virtual void OwnedHandles(std::vector<uintptr_t>* out) const { (void)out; }
  ObjectType type = ObjectType::Dc;
  HDEV owner = nullptr;  // the PDEV that was being served when the driver made it
};

// Adds an object; answers its handle value (never 0).
uintptr_t AddObject(std::shared_ptr<GdiObject> object, ObjectType type);
// The object behind a handle of that type, or null.
std::shared_ptr<GdiObject> FindObject(uintptr_t handle, ObjectType type);
template <class T>
std::shared_ptr<T> FindAs(const void* handle, ObjectType type) {
  return std::static_pointer_cast<T>(FindObject(reinterpret_cast<uintptr_t>(handle), type));
}
bool RemoveObject(uintptr_t handle, ObjectType type);
// Live objects of one type, or of every type for ObjectType(0).
size_t LiveObjects(ObjectType type);
// The live objects of one type.
std::vector<std::shared_ptr<GdiObject>> ObjectsOfType(ObjectType type);
// Objects still attributed to a PDEV: "2 Surface" ... (empty when none).
std::vector<std::string> ObjectsOwnedBy(HDEV owner);

// The PDEV that the client is serving on this thread: objects the driver
// makes during a Drv* call are counted against it.
HDEV CurrentPdev();
class ServingPdev {
 public:
  explicit ServingPdev(HDEV hdev);
  ~ServingPdev();
  ServingPdev(const ServingPdev&) = delete;
  ServingPdev& operator=(const ServingPdev&) = delete;

 private:
  HDEV previous_;
};

// What the client needs of the engine. The engine (winsys/src/gdi) registers
// it at load; the i386 tree has no engine, and printer DCs fail there.
struct EngineLink {
  // A new engine PDEV for a device; null when the engine refuses.
  HDEV (*createPdev)(const std::u16string& device);
  // Records the driver's PDEV once DrvEnablePDEV answered it.
  void (*bindPdev)(HDEV hdev, DHPDEV dhpdev);
  // Deletes the engine PDEV after DrvDisablePDEV and answers the leak report
  // (what the driver took for it and did not give back; empty when clean).
  std::vector<std::string> (*deletePdev)(HDEV hdev);
  // The SURFOBJ of a surface the driver associated with hdev; null otherwise.
  SURFOBJ* (*associatedSurface)(HSURF hsurf, HDEV hdev);
  // Called after each Drv* call: per-call objects of the call are poisoned.
  void (*endCall)();
  // The drawing objects a drawing call hands the driver (one set per call).
  PATHOBJ* (*createPath)(FLONG fl, const std::vector<sim::PathRecord>& records);
  void (*deletePath)(PATHOBJ* path);
  BRUSHOBJ* (*createBrush)(ULONG solidColor);
  void (*deleteBrush)(BRUSHOBJ* brush);
  XFORMOBJ* (*createXform)(const XFORML& matrix);
  void (*deleteXform)(XFORMOBJ* xform);
  void (*rewindPath)(PATHOBJ* path);
  CLIPOBJ* (*createClip)(BYTE complexity, const RECTL& bounds, const std::vector<RECTL>& rects);
  void (*deleteClip)(CLIPOBJ* clip);
  BRUSHOBJ* (*createPatternBrush)(sim::BrushRealizer realize);
  SURFOBJ* (*createBitmap)(SIZEL size, ULONG format, bool topDown, const void* bits);
  void (*deleteBitmap)(SURFOBJ* bitmap);
  XLATEOBJ* (*createXlate)(USHORT sourceType, USHORT destinationType, const std::vector<ULONG>& table,
                           const std::vector<ULONG>& destinationColors);
  void (*deleteXlate)(XLATEOBJ* xlate);
  // The HOOK_ flags a device surface was associated with.
  FLONG (*surfaceHooks)(SURFOBJ* surface);
  // A palette's mode and (PAL_INDEXED) colours; false for no such palette.
  bool (*paletteOf)(HPALETTE palette, ULONG* mode, std::vector<ULONG>* colors);
  // The engine's own blits, for what the driver does not hook.
  PFN_DrvBitBlt bitBlt;
  PFN_DrvStretchBltROP stretchBltRop;
  // The realized font and the string of one text call.
  FONTOBJ* (*createFont)(const sim::FontObjSpec& spec);
  void (*deleteFont)(FONTOBJ* font);
  STROBJ* (*createString)(const std::u16string& text, const std::vector<GLYPHPOS>& glyphs, FLONG flAccel,
                          ULONG ulCharInc, const RECTL& background);
  void (*deleteString)(STROBJ* str);
  // Empties the log of engine services called (sim::EngineCalls).
  void (*forgetCalls)();
};
void SetEngineLink(const EngineLink* link);
const EngineLink* Engine();

// What the engine needs of the client: the driver behind a device surface,
// for the engine's own blits to hand their result back.
struct ClientLink {
  // The driver's DrvCopyBits for the PDEV of a device surface; FALSE when
  // the surface is not a printer DC's or the driver has no DrvCopyBits.
  BOOL (*copyBits)(SURFOBJ* dest, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* destRect, POINTL* srcPoint);
};
void SetClientLink(const ClientLink* link);
const ClientLink* Client();

}  // namespace winsys::gdi

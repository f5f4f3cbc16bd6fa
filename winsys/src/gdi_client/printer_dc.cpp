// Printer DCs: GDI's side of a printer graphics driver. CreateDCW loads the
// printer's user-interface library (the configuration file of its
// DRIVER_INFO) for the document events and its rendering library (the driver
// path), enables the driver once per load, then a PDEV from the job DEVMODE
// the document events answer (else the application's) and its surface; the
// document calls become document events and DDI calls on that surface;
// DeleteDC gives everything back, and the driver is disabled and unloaded
// with its last DC.
#include <cstddef>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "../internal.h"
#include "dc.h"
#include "document_events.h"
#include "winspool.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct Driver {
  std::u16string path;
  HMODULE module = nullptr;
  int users = 0;
  PFN table[INDEX_LAST + 1] = {};
  PFN_DrvDisableDriver disable = nullptr;
};

struct PrinterDcState {
  std::mutex lock;
  std::map<std::u16string, std::shared_ptr<Driver>> drivers;  // by folded path
  std::vector<std::string> calls;
  std::vector<std::string> leaks;
  std::map<HDEV, PrinterDevice*> devices;  // enabled PDEVs, for the engine's blits
};

PrinterDcState& PrinterDcs() {
  static auto* s = new PrinterDcState;
  return *s;
}

internal::ResetHook g_resetPrinterDc([] {
  PrinterDcState& s = PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  s.drivers.clear();
  s.calls.clear();
  s.leaks.clear();
  s.devices.clear();
});

// Drivers still enabled (their last DC not deleted), for the end-of-test leak check.
std::vector<std::string> DriverLines() {
  PrinterDcState& s = PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<std::string> lines;
  for (const auto& [key, d] : s.drivers) lines.push_back(internal::ToUtf8(d->path));
  return lines;
}
sim::LeakReporterRegistration g_leaksPrinterDc("graphics driver", &DriverLines);

void LogCall(const std::string& call, bool ok) {
  PrinterDcState& s = PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  s.calls.push_back(call + (ok ? " -> ok" : " -> failed"));
}

std::u16string Folded(const std::u16string& path) {
  std::u16string out;
  for (char16_t c : path) out += internal::FoldCase(c);
  return out;
}

// Loads the library and enables the driver, or takes one more use of a
// driver already enabled. Null (with the last error) when it cannot.
std::shared_ptr<Driver> LoadDriver(const std::u16string& path) {
  PrinterDcState& s = PrinterDcs();
  {
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.drivers.find(Folded(path));
    if (it != s.drivers.end()) {
      ++it->second->users;
      return it->second;
    }
  }
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return nullptr;
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(reinterpret_cast<void*>(GetProcAddress(module, "DrvEnableDriver")));
  auto query =
      reinterpret_cast<PFN_DrvQueryDriverInfo>(reinterpret_cast<void*>(GetProcAddress(module, "DrvQueryDriverInfo")));
  auto disable =
      reinterpret_cast<PFN_DrvDisableDriver>(reinterpret_cast<void*>(GetProcAddress(module, "DrvDisableDriver")));
  auto fail = [&](DWORD error) -> std::shared_ptr<Driver> {
    FreeLibrary(module);
    SetLastError(error);
    return nullptr;
  };
  if (!enable || !query || !disable) return fail(ERROR_BAD_DRIVER);
  // A printer driver here runs in user mode; a kernel-mode one is not loaded.
  DWORD userMode = 0, needed = 0;
  const BOOL queried = query(DRVQUERY_USERMODE, &userMode, sizeof userMode, &needed);
  LogCall("DrvQueryDriverInfo", queried);
  if (!queried || !userMode) return fail(ERROR_BAD_DRIVER);
  DRVENABLEDATA ded = {};
  const BOOL enabled = enable(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded);
  LogCall("DrvEnableDriver", enabled);
  if (!enabled) return fail(ERROR_BAD_DRIVER);
  auto d = std::make_shared<Driver>();
  d->path = path;
  d->module = module;
  d->users = 1;
  d->disable = disable;
  for (ULONG i = 0; ded.pdrvfn && i < ded.c; ++i)
    if (ded.pdrvfn[i].iFunc <= INDEX_LAST) d->table[ded.pdrvfn[i].iFunc] = ded.pdrvfn[i].pfn;
  const int required[] = {INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV, INDEX_DrvEnableSurface,
                          INDEX_DrvDisableSurface};
  for (int index : required) {
    if (!d->table[index]) {
      disable();
      LogCall("DrvDisableDriver", true);
      return fail(ERROR_BAD_DRIVER);
    }
  }
  std::lock_guard<std::mutex> g(s.lock);
  s.drivers[Folded(path)] = d;
  return d;
}

void ReleaseDriver(const std::shared_ptr<Driver>& d) {
  PrinterDcState& s = PrinterDcs();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (--d->users > 0) return;
    s.drivers.erase(Folded(d->path));
  }
  d->disable();
  LogCall("DrvDisableDriver", true);
  FreeLibrary(d->module);
}

}  // namespace

struct PrinterDevice {
  std::shared_ptr<Driver> driver;
  HANDLE printer = nullptr;
  std::u16string name;
  HDEV hdev = nullptr;
  DHPDEV dhpdev = nullptr;
  HSURF hsurf = nullptr;
  SURFOBJ* surface = nullptr;
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};
  HSURF patterns[HS_DDI_MAX] = {};
  DWORD jobId = 0;
  bool docStarted = false;
  bool pageOpen = false;
  DocumentEvents events;

  template <class F>
  F Fn(ULONG index) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(driver->table[index]));
  }
};

namespace {

// One DDI call for a PDEV: objects the driver makes count against it, and
// the call's per-call objects are poisoned when it returns.
template <class Call>
auto Serve(HDEV hdev, Call call) {
  ServingPdev serving(hdev);
  auto result = call();
  if (const EngineLink* e = Engine()) e->endCall();
  return result;
}

void ServeVoid(HDEV hdev, const std::function<void()>& call) {
  Serve(hdev, [&] {
    call();
    return 0;
  });
}

// The job DEVMODE for a PDEV of the printer: the one the document event
// answered, else the application's DEVMODE, else the printer's own. A
// DEVMODE whose declared size cannot hold its own header (up to dmFields) is
// handed on as none: a copy of what it declares would be shorter than the
// fields the driver must read to judge it.
std::vector<BYTE> JobDevmode(HANDLE printer, const DEVMODEW* answered, const DEVMODEW* application) {
  constexpr size_t kHeaderSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  if (answered) application = answered;
  if (application) {
    if (application->dmSize < kHeaderSize) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(application);
    return std::vector<BYTE>(bytes, bytes + application->dmSize + application->dmDriverExtra);
  }
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  if (!dm) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

std::u16string DriverPath(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return u"";
  const auto* di = reinterpret_cast<DRIVER_INFO_2W*>(info.data());
  return di->pDriverPath ? std::u16string(di->pDriverPath) : std::u16string();
}

void ReportLeaks(const PrinterDevice& p, HDEV hdev) {
  const EngineLink* e = Engine();
  if (!e || !hdev) return;
  std::vector<std::string> leaks = e->deletePdev(hdev);
  if (leaks.empty()) return;
  std::string line = "PDEV of " + internal::ToUtf8(p.name) + ":";
  for (size_t i = 0; i < leaks.size(); ++i) line += (i ? ", " : " ") + leaks[i];
  PrinterDcState& s = PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  s.leaks.push_back(line);
}

// Enables a PDEV (and completes it) for a DEVMODE; the engine PDEV and the
// driver's, or false with both null and the engine PDEV deleted.
bool EnablePdev(PrinterDevice& p, const std::vector<BYTE>& devmode, HDEV* hdev, DHPDEV* dhpdev, GDIINFO* gdiInfo,
                DEVINFO* devInfo) {
  const EngineLink* e = Engine();
  *hdev = e->createPdev(p.name);
  *dhpdev = nullptr;
  if (!*hdev) return false;
  std::vector<BYTE> dm(devmode);  // the driver gets its own copy
  std::u16string name = p.name;
  *gdiInfo = GDIINFO{};
  *devInfo = DEVINFO{};
  *dhpdev = Serve(*hdev, [&] {
    return p.Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(
        dm.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, HS_DDI_MAX, p.patterns,
        sizeof(GDIINFO), reinterpret_cast<ULONG*>(gdiInfo), sizeof(DEVINFO), devInfo, *hdev, name.data(), p.printer);
  });
  LogCall("DrvEnablePDEV", *dhpdev != nullptr);
  if (!*dhpdev) {
    const DWORD error = GetLastError();
    ReportLeaks(p, *hdev);
    *hdev = nullptr;
    SetLastError(error ? error : ERROR_INVALID_PARAMETER);
    return false;
  }
  e->bindPdev(*hdev, *dhpdev);
  {
    PrinterDcState& s = PrinterDcs();
    std::lock_guard<std::mutex> g(s.lock);
    s.devices[*hdev] = &p;
  }
  ServeVoid(*hdev, [&] { p.Fn<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(*dhpdev, *hdev); });
  LogCall("DrvCompletePDEV", true);
  return true;
}

void DisablePdev(PrinterDevice& p, HDEV hdev, DHPDEV dhpdev) {
  {
    PrinterDcState& s = PrinterDcs();
    std::lock_guard<std::mutex> g(s.lock);
    s.devices.erase(hdev);
  }
  ServeVoid(hdev, [&] { p.Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(dhpdev); });
  LogCall("DrvDisablePDEV", true);
  ReportLeaks(p, hdev);
}

bool EnableSurface(PrinterDevice& p) {
  p.hsurf = Serve(p.hdev, [&] { return p.Fn<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(p.dhpdev); });
  p.surface = p.hsurf ? Engine()->associatedSurface(p.hsurf, p.hdev) : nullptr;
  LogCall("DrvEnableSurface", p.surface != nullptr);
  return p.surface != nullptr;
}

void DisableSurface(PrinterDevice& p) {
  ServeVoid(p.hdev, [&] { p.Fn<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(p.dhpdev); });
  LogCall("DrvDisableSurface", true);
  p.hsurf = nullptr;
  p.surface = nullptr;
}

// Ends the document on the driver and in the spooler.
bool EndDocument(PrinterDevice& p, bool abort) {
  bool ok = true;
  if (auto endDoc = p.Fn<PFN_DrvEndDoc>(INDEX_DrvEndDoc)) {
    ok = Serve(p.hdev, [&] { return endDoc(p.surface, abort ? ED_ABORTDOC : 0); }) != FALSE;
    LogCall(abort ? "DrvEndDoc(ED_ABORTDOC)" : "DrvEndDoc", ok);
  }
  const BOOL spooled = abort ? AbortPrinter(p.printer) : EndDocPrinter(p.printer);
  p.docStarted = false;
  p.pageOpen = false;
  p.jobId = 0;
  return ok && spooled;
}

std::shared_ptr<PrinterDevice> PrinterOf(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc->printer;
}

// The printer of a DC with a document under way; null (ERROR_INVALID_PARAMETER) without one.
std::shared_ptr<PrinterDevice> DocumentOf(HDC hdc) {
  auto p = PrinterOf(hdc);
  if (p && !p->docStarted) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return p;
}

}  // namespace

HDC CreatePrinterDc(LPCWSTR device, const DEVMODEW* devmode) {
  if (!Engine()) {
    SetLastError(ERROR_NOT_SUPPORTED);  // a build without the GDI engine
    return nullptr;
  }
  auto p = std::make_shared<PrinterDevice>();
  p->name = device;
  std::u16string name = p->name;
  if (!OpenPrinterW(name.data(), &p->printer, nullptr)) return nullptr;
  auto closePrinter = [&](DWORD error) -> HDC {
    ClosePrinter(p->printer);
    SetLastError(error);
    return nullptr;
  };
  // The user-interface library hands GDI the job DEVMODE before the driver
  // sees the DC; a failure there ends the creation with no further event.
  LoadDocumentEvents(p->printer, p->name, &p->events);
  DEVMODEW* answered = nullptr;
  DOCEVENT_CREATEDCPRE pre{nullptr, name.data(), const_cast<DEVMODEW*>(devmode), FALSE};
  if (SendDocumentEvent(p->events, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof answered, &answered) ==
      DOCUMENTEVENT_FAILURE) {
    const DWORD error = GetLastError();
    UnloadDocumentEvents(&p->events);
    return closePrinter(error ? error : ERROR_INVALID_PARAMETER);
  }
  // After a successful CREATEDCPRE the library keeps a record of the DC: a
  // creation that fails later frees its DEVMODE and that record as a DC
  // that is deleted would.
  auto giveUp = [&](DWORD error) -> HDC {
    SendDocumentEvent(p->events, nullptr, DOCUMENTEVENT_CREATEDCPOST, &answered);
    SendDocumentEvent(p->events, nullptr, DOCUMENTEVENT_DELETEDC);
    UnloadDocumentEvents(&p->events);
    return closePrinter(error);
  };
  const std::vector<BYTE> dm = JobDevmode(p->printer, answered, devmode);
  const std::u16string path = DriverPath(p->printer);
  if (path.empty()) return giveUp(ERROR_UNKNOWN_PRINTER_DRIVER);
  p->driver = LoadDriver(path);
  if (!p->driver) return giveUp(GetLastError());
  if (!EnablePdev(*p, dm, &p->hdev, &p->dhpdev, &p->gdiInfo, &p->devInfo)) {
    const DWORD error = GetLastError();
    ReleaseDriver(p->driver);
    return giveUp(error);
  }
  if (!EnableSurface(*p)) {
    DisablePdev(*p, p->hdev, p->dhpdev);
    ReleaseDriver(p->driver);
    return giveUp(ERROR_INVALID_PARAMETER);
  }
  auto dc = std::make_shared<Dc>();
  dc->kind = DcKind::Printer;
  dc->printer = p;
  HDC hdc = reinterpret_cast<HDC>(AddObject(dc, ObjectType::Dc));
  SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_CREATEDCPOST, &answered);
  return hdc;
}

void ReleasePrinter(Dc& dc, HDC hdc) {
  std::shared_ptr<PrinterDevice> p = std::move(dc.printer);
  if (!p) return;
  if (p->docStarted) {
    SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_ABORTDOC);
    EndDocument(*p, true);
  }
  SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_DELETEDC);
  DisableSurface(*p);
  DisablePdev(*p, p->hdev, p->dhpdev);
  ClosePrinter(p->printer);
  ReleaseDriver(p->driver);
  UnloadDocumentEvents(&p->events);
}

int PrinterDeviceCaps(const Dc& dc, int index) {
  const GDIINFO& g = dc.printer->gdiInfo;
  switch (index) {
    case DRIVERVERSION: return static_cast<int>(g.ulVersion);
    case TECHNOLOGY: return static_cast<int>(g.ulTechnology);
    case HORZSIZE: return static_cast<int>(g.ulHorzSize);
    case VERTSIZE: return static_cast<int>(g.ulVertSize);
    case HORZRES: return static_cast<int>(g.ulHorzRes);
    case VERTRES: return static_cast<int>(g.ulVertRes);
    case BITSPIXEL: return static_cast<int>(g.cBitsPixel);
    case PLANES: return static_cast<int>(g.cPlanes);
    case NUMCOLORS: return static_cast<int>(g.ulNumColors);
    case LOGPIXELSX: return static_cast<int>(g.ulLogPixelsX);
    case LOGPIXELSY: return static_cast<int>(g.ulLogPixelsY);
    case ASPECTX: return static_cast<int>(g.ulAspectX);
    case ASPECTY: return static_cast<int>(g.ulAspectY);
    case ASPECTXY: return static_cast<int>(g.ulAspectXY);
    case PHYSICALWIDTH: return g.szlPhysSize.cx;
    case PHYSICALHEIGHT: return g.szlPhysSize.cy;
    case PHYSICALOFFSETX: return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return g.ptlPhysOffset.y;
  }
  return 0;
}

namespace {

// The cosmetic pen is one device pixel wide; a wider one (or one made with
// PS_GEOMETRIC) is geometric, with the pen's joins and ends. Dashed and
// dotted pens carry their style as dash and gap lengths: in pixels for a
// cosmetic pen, in multiples of the width for a geometric one (as a
// geometric pen's style array is in world units).
LINEATTRS LineAttrs(const PenAttrs& pen, std::vector<FLOAT_LONG>* styles) {
  LINEATTRS la{};
  const bool geometric = pen.geometric || pen.width > 1;
  if (geometric) {
    la.fl = LA_GEOMETRIC;
    la.iJoin = pen.join;
    la.iEndCap = pen.endCap;
    la.elWidth.e = static_cast<FLOATL>(pen.width < 1 ? 1 : pen.width);
    la.eMiterLimit = 10.0f;
  } else {
    la.elWidth.l = 1;
  }
  std::vector<DWORD> dashes;
  switch (pen.style) {
    case PS_DASH: dashes = {6, 2}; break;
    case PS_DOT: dashes = {1, 1}; break;
    case PS_DASHDOT: dashes = {3, 2, 1, 2}; break;
    case PS_DASHDOTDOT: dashes = {3, 1, 1, 1, 1, 1}; break;
    case PS_USERSTYLE: dashes = pen.userStyle; break;
  }
  if (!dashes.empty()) {
    styles->clear();
    const ULONG unit = geometric && pen.style != PS_USERSTYLE ? static_cast<ULONG>(la.elWidth.e) : 1;
    for (DWORD d : dashes) {
      FLOAT_LONG v{};
      if (geometric)
        v.e = static_cast<FLOATL>(d) * static_cast<FLOATL>(unit);
      else
        v.l = static_cast<LONG>(d);
      styles->push_back(v);
    }
    la.fl |= LA_STYLED;
    la.cstyle = static_cast<ULONG>(styles->size());
    la.pstyle = styles->data();
  }
  return la;
}

}  // namespace

namespace {

// The DC's clip for a call, cut to the surface: trivial without a clip
// region, a rectangle or a complex clip of its rectangles. Null when
// nothing of the surface is left to draw on.
// `limit` narrows it further (a device rectangle).
CLIPOBJ* MakeClip(const Dc& dc, const PrinterDevice& p, const RECTL* limit = nullptr) {
  const EngineLink* e = Engine();  // a printer DC exists only with an engine
  const RECTL surface{0, 0, p.surface->sizlBitmap.cx, p.surface->sizlBitmap.cy};
  if (!dc.state.clip && !limit) return e->createClip(DC_TRIVIAL, surface, {surface});
  Region cut = RegionFromRect(0, 0, surface.right, surface.bottom);
  if (dc.state.clip) cut = CombineRegions(*dc.state.clip, cut, RGN_AND);
  if (limit) cut = CombineRegions(cut, RegionFromRect(limit->left, limit->top, limit->right, limit->bottom), RGN_AND);
  if (cut.rects.empty()) return nullptr;
  std::vector<RECTL> rects;
  for (const RECT& r : cut.rects) rects.push_back(RECTL{r.left, r.top, r.right, r.bottom});
  const RECT box = RegionBox(cut);
  return e->createClip(rects.size() == 1 ? DC_RECT : DC_COMPLEX, RECTL{box.left, box.top, box.right, box.bottom},
                       rects);
}

// The device's palette: its mode and, for an indexed one, its colours.
struct DevicePalette {
  ULONG mode = PAL_RGB;
  std::vector<ULONG> colors;
};
DevicePalette PaletteOf(const PrinterDevice& p) {
  DevicePalette pal;
  if (!p.devInfo.hpalDefault || !Engine()->paletteOf(p.devInfo.hpalDefault, &pal.mode, &pal.colors))
    pal.mode = PAL_RGB;
  return pal;
}

// A COLORREF in the device's colour form: PAL_RGB keeps it, PAL_BGR and
// bit fields carry red in the high byte, an indexed palette answers its
// nearest entry.
ULONG ToDeviceColor(const DevicePalette& pal, COLORREF c) {
  const ULONG r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (pal.mode) {
    case PAL_RGB: return c & 0xFFFFFF;
    case PAL_INDEXED: {
      ULONG best = 0;
      int64_t bestDistance = INT64_MAX;
      for (size_t i = 0; i < pal.colors.size(); ++i) {
        const ULONG e = pal.colors[i];  // palette entries are PALETTEENTRY-ordered: red in the low byte
        const int64_t dr = int64_t(e & 0xFF) - r, dg = int64_t((e >> 8) & 0xFF) - g, db = int64_t((e >> 16) & 0xFF) - b;
        const int64_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<ULONG>(i);
        }
      }
      return best;
    }
    default: return (r << 16) | (g << 8) | b;
  }
}

// The translation of a DIB's colours to the device: a table for 1, 4 and 8
// bits, a change of byte order (or none) for 24 and 32 bits.
XLATEOBJ* MakeXlate(const DevicePalette& pal, const BitmapObject& bmp) {
  const EngineLink* e = Engine();
  if (bmp.bitCount <= 8) {
    std::vector<ULONG> table;
    for (const RGBQUAD& q : bmp.palette) table.push_back(ToDeviceColor(pal, RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
    return e->createXlate(PAL_INDEXED, static_cast<USHORT>(pal.mode), table, {});
  }
  return e->createXlate(PAL_BGR, static_cast<USHORT>(pal.mode == PAL_BITFIELDS ? PAL_BGR : pal.mode), {}, pal.colors);
}

SURFOBJ* MakeSourceSurface(const BitmapObject& bmp) {
  const ULONG format = bmp.bitCount == 1 ? BMF_1BPP : bmp.bitCount == 4 ? BMF_4BPP : bmp.bitCount == 8 ? BMF_8BPP
                       : bmp.bitCount == 16 ? BMF_16BPP : bmp.bitCount == 24 ? BMF_24BPP : BMF_32BPP;
  return Engine()->createBitmap(SIZEL{bmp.width, bmp.height}, format, bmp.topDown, bmp.bits.data());
}

// The BRUSHOBJ of a DC brush: a solid colour, or a brush the driver
// realizes when it first asks for it.
BRUSHOBJ* MakeBrush(PrinterDevice& p, const DevicePalette& pal, const BrushAttrs& brush);

// The eight rows of the hatch patterns, one bit a pixel (the first pixel in
// the top bit); a 0 bit is the hatch line.
constexpr BYTE kHatchRows[HS_DDI_MAX][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},  // HS_HORIZONTAL
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},  // HS_VERTICAL
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // HS_FDIAGONAL
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // HS_BDIAGONAL
    {0xF7, 0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7},  // HS_CROSS
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // HS_DIAGCROSS
};

BRUSHOBJ* MakeBrush(PrinterDevice& p, const DevicePalette& pal, const BrushAttrs& brush) {
  const EngineLink* e = Engine();
  if (brush.style == BS_SOLID) return e->createBrush(ToDeviceColor(pal, brush.color));
  auto realize = p.Fn<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush);
  SURFOBJ* target = p.surface;
  return e->createPatternBrush([realize, target, pal, brush](BRUSHOBJ* bo) -> BOOL {
    if (!realize) return FALSE;  // a driver without DrvRealizeBrush draws no patterns
    const EngineLink* engine = Engine();
    SURFOBJ* pattern = nullptr;
    XLATEOBJ* xlate = nullptr;
    ULONG hatch = HS_DDI_MAX;
    if (brush.style == BS_HATCHED) {
      hatch = static_cast<ULONG>(brush.hatch);
      BYTE rows[8][4] = {};
      for (int y = 0; y < 8; ++y) rows[y][0] = kHatchRows[hatch][y];
      pattern = engine->createBitmap(SIZEL{8, 8}, BMF_1BPP, true, rows);
      // index 0 the hatch colour, 1 the background
      xlate = engine->createXlate(PAL_INDEXED, static_cast<USHORT>(pal.mode),
                                  {ToDeviceColor(pal, brush.color), ToDeviceColor(pal, 0xFFFFFF)}, {});
    } else if (brush.pattern) {
      pattern = MakeSourceSurface(*brush.pattern);
      xlate = MakeXlate(pal, *brush.pattern);
    }
    const BOOL ok = pattern ? realize(bo, target, pattern, nullptr, xlate, hatch) : FALSE;
    engine->deleteXlate(xlate);
    engine->deleteBitmap(pattern);
    return ok;
  });
}

}  // namespace

namespace {

// The engine's blits hand their result to the driver of the surface's PDEV,
// inside the driver call that asked for them.
BOOL CopyBitsToDriver(SURFOBJ* dest, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* destRect,
                      POINTL* srcPoint) {
  PrinterDevice* p = nullptr;
  {
    PrinterDcState& s = PrinterDcs();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = dest ? s.devices.find(dest->hdev) : s.devices.end();
    if (it != s.devices.end()) p = it->second;
  }
  if (!p || p->surface != dest) return FALSE;
  auto copyBits = p->Fn<PFN_DrvCopyBits>(INDEX_DrvCopyBits);
  if (!copyBits || !(Engine()->surfaceHooks(dest) & HOOK_COPYBITS)) return FALSE;
  ServingPdev serving(p->hdev);
  const BOOL ok = copyBits(dest, source, clip, xlate, destRect, srcPoint);
  LogCall("DrvCopyBits", ok != FALSE);
  return ok;
}

const ClientLink kClientLink = {&CopyBitsToDriver};
struct ClientRegistration {
  ClientRegistration() { SetClientLink(&kClientLink); }
} g_clientRegistration;

}  // namespace

RECT PrinterBounds(const Dc& dc) {
  const PrinterDevice* p = dc.printer.get();
  if (!p || !p->surface) return RECT{0, 0, 0, 0};
  return RECT{0, 0, p->surface->sizlBitmap.cx, p->surface->sizlBitmap.cy};
}

BOOL PrinterDrawPath(Dc& dc, PATHOBJ* path, const PathDraw& draw) {
  PrinterDevice* p = dc.printer.get();
  if (!p || !p->surface || !path || (!draw.pen && !draw.brush)) return FALSE;
  auto strokeFill = p->Fn<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath);
  auto stroke = p->Fn<PFN_DrvStrokePath>(INDEX_DrvStrokePath);
  auto fill = p->Fn<PFN_DrvFillPath>(INDEX_DrvFillPath);
  const EngineLink* e = Engine();
  CLIPOBJ* clipObj = MakeClip(dc, *p);
  if (!clipObj) return TRUE;  // all clipped away
  CLIPOBJ& clip = *clipObj;
  // The path is in device coordinates; the transform carries a geometric
  // pen's width and dashes from world units to the device.
  XFORMOBJ* xform = e->createXform(WorldToDeviceXform(dc.state));
  const DevicePalette pal = PaletteOf(*p);
  BRUSHOBJ* penBrush = draw.pen ? e->createBrush(ToDeviceColor(pal, draw.pen->color)) : nullptr;
  BRUSHOBJ* fillBrush = draw.brush ? MakeBrush(*p, pal, *draw.brush) : nullptr;
  std::vector<FLOAT_LONG> styles;
  LINEATTRS la = draw.pen ? LineAttrs(*draw.pen, &styles) : LINEATTRS{};
  POINTL origin{0, 0};
  const MIX mix = (R2_COPYPEN << 8) | R2_COPYPEN;
  BOOL ok = FALSE;
  std::string name;
  if (penBrush && fillBrush && strokeFill) {
    name = "DrvStrokeAndFillPath";
    ok = Serve(p->hdev, [&] {
      return strokeFill(p->surface, path, &clip, xform, penBrush, &la, fillBrush, &origin, mix, draw.fillMode);
    });
  } else if ((!fillBrush || fill) && (!penBrush || stroke)) {
    ok = TRUE;
    if (fillBrush) {
      name = "DrvFillPath";
      ok = Serve(p->hdev, [&] { return fill(p->surface, path, &clip, fillBrush, &origin, mix, draw.fillMode); });
    }
    if (ok && penBrush) {
      e->rewindPath(path);
      name += name.empty() ? "DrvStrokePath" : "+DrvStrokePath";
      ok = Serve(p->hdev, [&] { return stroke(p->surface, path, &clip, xform, penBrush, &origin, &la, mix); });
    }
  }
  if (!name.empty()) LogCall(name, ok != FALSE);
  e->deleteBrush(penBrush);
  e->deleteBrush(fillBrush);
  e->deleteXform(xform);
  e->deleteClip(clipObj);
  return ok;
}

BOOL PrinterBlit(Dc& dc, const BlitDraw& draw) {
  PrinterDevice* p = dc.printer.get();
  if (!p || !p->surface) return FALSE;
  const EngineLink* e = Engine();
  CLIPOBJ* clip = MakeClip(dc, *p);
  if (!clip) return TRUE;  // all clipped away
  const DevicePalette pal = PaletteOf(*p);
  SURFOBJ* source = draw.source ? MakeSourceSurface(*draw.source) : nullptr;
  SURFOBJ* mask = draw.mask ? MakeSourceSurface(*draw.mask) : nullptr;
  POINTL maskPoint = draw.maskPoint;
  XLATEOBJ* xlate = draw.source ? MakeXlate(pal, *draw.source) : nullptr;
  const BYTE fore = static_cast<BYTE>(draw.rop4), back = static_cast<BYTE>(draw.rop4 >> 8);
  const bool usesBrush = (((fore >> 4) ^ fore) & 0x0F) || (((back >> 4) ^ back) & 0x0F);
  const BrushAttrs& brushAttrs = draw.brush ? *draw.brush : dc.state.brush;
  BRUSHOBJ* brush = usesBrush && brushAttrs.style != BS_NULL ? MakeBrush(*p, pal, brushAttrs) : nullptr;
  RECTL dest = draw.dest, src = draw.src;
  POINTL srcPoint{src.left, src.top}, origin{0, 0};
  const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const bool stretch = draw.source && (dw != src.right - src.left || dh != src.bottom - src.top);
  const FLONG hooks = e->surfaceHooks(p->surface);
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  const ULONG mode = BLACKONWHITE;
  BOOL ok = FALSE;
  std::string name;
  auto bitBlt = p->Fn<PFN_DrvBitBlt>(INDEX_DrvBitBlt);
  auto stretchBlt = p->Fn<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt);
  auto stretchRop = p->Fn<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP);
  if ((!source && draw.source) || (!mask && draw.mask)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else if (!stretch) {
    const bool hooked = (hooks & HOOK_BITBLT) && bitBlt;
    name = hooked ? "DrvBitBlt" : "EngBitBlt";
    ok = Serve(p->hdev, [&] {
      return (hooked ? bitBlt : e->bitBlt)(p->surface, source, mask, clip, xlate, &dest, source ? &srcPoint : nullptr,
                                            mask ? &maskPoint : nullptr, brush, &origin, draw.rop4);
    });
  } else if (draw.rop4 == 0xCCCC && (hooks & HOOK_STRETCHBLT) && stretchBlt) {
    name = "DrvStretchBlt";
    ok = Serve(p->hdev, [&] {
      return stretchBlt(p->surface, source, nullptr, clip, xlate, &ca, &origin, &dest, &src, nullptr, mode);
    });
  } else {
    const bool hooked = (hooks & HOOK_STRETCHBLTROP) && stretchRop;
    name = hooked ? "DrvStretchBltROP" : "EngStretchBltROP";
    ok = Serve(p->hdev, [&] {
      return (hooked ? stretchRop : e->stretchBltRop)(p->surface, source, nullptr, clip, xlate, &ca, &origin, &dest,
                                                       &src, nullptr, mode, brush, draw.rop4);
    });
  }
  if (!name.empty()) LogCall(name, ok != FALSE);
  e->deleteBrush(brush);
  e->deleteXlate(xlate);
  e->deleteBitmap(source);
  e->deleteBitmap(mask);
  e->deleteClip(clip);
  return ok;
}

// A driver that does not hook DrvTextOut gets no text: the engine has no
// text drawing of its own for a device surface, so the call fails with
// ERROR_NOT_SUPPORTED rather than dropping the text unseen.
BOOL PrinterTextOut(Dc& dc, const TextDraw& draw) {
  PrinterDevice* p = dc.printer.get();
  if (!p || !p->surface || !draw.font || !draw.str) return FALSE;
  const EngineLink* e = Engine();
  auto textOut = p->Fn<PFN_DrvTextOut>(INDEX_DrvTextOut);
  if (!textOut || !(e->surfaceHooks(p->surface) & HOOK_TEXTOUT)) {
    LogCall("EngTextOut", false);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  CLIPOBJ* clip = MakeClip(dc, *p, draw.clipTo);
  if (!clip) return TRUE;  // all clipped away
  const DevicePalette pal = PaletteOf(*p);
  BRUSHOBJ* fore = e->createBrush(ToDeviceColor(pal, draw.fore));
  BRUSHOBJ* back = draw.opaque && draw.back ? e->createBrush(ToDeviceColor(pal, *draw.back)) : nullptr;
  std::vector<RECTL> extra = draw.extra;
  if (!extra.empty()) extra.push_back(RECTL{0, 0, 0, 0});
  RECTL opaque = draw.opaque ? *draw.opaque : RECTL{};
  POINTL origin{0, 0};
  const BOOL ok = Serve(p->hdev, [&] {
    return textOut(p->surface, draw.str, draw.font, clip, extra.empty() ? nullptr : extra.data(),
                   back ? &opaque : nullptr, fore, back, &origin, draw.mix);
  });
  LogCall("DrvTextOut", ok != FALSE);
  // The font dies with the call: a driver that hung data on it frees it now.
  auto destroy = p->Fn<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont);
  if (destroy && draw.font->pvConsumer) {
    ServeVoid(p->hdev, [&] { destroy(draw.font); });
  }
  e->deleteBrush(fore);
  e->deleteBrush(back);
  e->deleteClip(clip);
  return ok;
}

int PrinterEscape(Dc& dc, int escape, int cjIn, const void* in, int cjOut, void* out) {
  PrinterDevice& p = *dc.printer;
  auto drvEscape = p.Fn<PFN_DrvEscape>(INDEX_DrvEscape);
  if (!drvEscape) return 0;
  if (cjIn < 0 || cjOut < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ULONG answer = Serve(p.hdev, [&] {
    return drvEscape(p.surface, static_cast<ULONG>(escape), static_cast<ULONG>(cjIn), const_cast<void*>(in),
                     static_cast<ULONG>(cjOut), out);
  });
  LogCall("DrvEscape(" + std::to_string(escape) + ")", true);
  return static_cast<int>(answer);
}

namespace {

// The DC's new PDEV and surface for a DEVMODE; the DC, or null when the
// driver refuses (the old PDEV then stays) or no surface comes of it.
HDC ResetPdev(PrinterDevice* p, HDC hdc, const std::vector<BYTE>& dm) {
  auto resetPdev = p->Fn<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  HDEV hdev = nullptr;
  DHPDEV dhpdev = nullptr;
  GDIINFO gdiInfo;
  DEVINFO devInfo;
  if (!EnablePdev(*p, dm, &hdev, &dhpdev, &gdiInfo, &devInfo)) return nullptr;
  if (resetPdev) {
    const BOOL moved = Serve(hdev, [&] { return resetPdev(p->dhpdev, dhpdev); });
    LogCall("DrvResetPDEV", moved);
    if (!moved) {
      DisablePdev(*p, hdev, dhpdev);
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  DisableSurface(*p);
  DisablePdev(*p, p->hdev, p->dhpdev);
  p->hdev = hdev;
  p->dhpdev = dhpdev;
  p->gdiInfo = gdiInfo;
  p->devInfo = devInfo;
  if (!EnableSurface(*p)) {
    // The DC has no surface to draw on: its document cannot go on.
    if (p->docStarted) {
      AbortPrinter(p->printer);
      p->docStarted = false;
    }
    return nullptr;
  }
  return hdc;
}

}  // namespace

}  // namespace winsys::gdi

namespace winsys::sim {

std::vector<std::string> DriverCalls() {
  auto& s = gdi::PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  return s.calls;
}

std::vector<std::string> GdiLeakReports() {
  auto& s = gdi::PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  return s.leaks;
}

void ForgetGdiCalls() {
  {
    auto& s = gdi::PrinterDcs();
    std::lock_guard<std::mutex> g(s.lock);
    s.calls.clear();
  }
  gdi::ForgetDocumentEventCalls();
  if (const gdi::EngineLink* e = gdi::Engine()) e->forgetCalls();
}

size_t LoadedGraphicsDrivers() {
  auto& s = gdi::PrinterDcs();
  std::lock_guard<std::mutex> g(s.lock);
  return s.drivers.size();
}

}  // namespace winsys::sim

using winsys::gdi::PrinterDevice;
using winsys::gdi::DocumentOf;
using winsys::gdi::PrinterOf;
using winsys::gdi::SendDocumentEvent;

extern "C" {

int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  auto p = PrinterOf(hdc);
  if (!p) return SP_ERROR;
  if (!lpdi || p->docStarted) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // The user-interface library may stop the document before it starts.
  const DOCINFOW* info = lpdi;
  if (SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_STARTDOCPRE, &info) == DOCUMENTEVENT_FAILURE) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  std::u16string docName = lpdi->lpszDocName ? lpdi->lpszDocName : u"";
  DOC_INFO_1W doc = {docName.data(), const_cast<LPWSTR>(lpdi->lpszOutput), const_cast<LPWSTR>(lpdi->lpszDatatype)};
  const DWORD job = StartDocPrinterW(p->printer, 1, reinterpret_cast<LPBYTE>(&doc));
  if (!job) return SP_ERROR;
  p->jobId = job;
  p->docStarted = true;
  if (auto startDoc = p->Fn<PFN_DrvStartDoc>(INDEX_DrvStartDoc)) {
    const BOOL ok = winsys::gdi::Serve(p->hdev, [&] { return startDoc(p->surface, docName.data(), job); });
    winsys::gdi::LogCall("DrvStartDoc", ok);
    if (!ok) {
      // The driver could not begin the job: it is ended and dropped.
      const DWORD error = GetLastError();
      winsys::gdi::EndDocument(*p, true);
      SetLastError(error ? error : ERROR_PRINT_CANCELLED);
      return SP_ERROR;
    }
  }
  // Told the job id, the library may still stop the job: it is dropped as AbortDoc drops it.
  DWORD jobId = job;
  if (SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_STARTDOCPOST, &jobId) == DOCUMENTEVENT_FAILURE) {
    SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_ABORTDOC);
    winsys::gdi::EndDocument(*p, true);
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  return static_cast<int>(job);
}

int WINAPI EndDoc(HDC hdc) {
  auto p = DocumentOf(hdc);
  if (!p) return SP_ERROR;
  if (SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_ENDDOCPRE) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
  const bool ended = winsys::gdi::EndDocument(*p, false);
  SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_ENDDOCPOST);
  return ended ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc) {
  auto p = DocumentOf(hdc);
  if (!p) return SP_ERROR;
  SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_ABORTDOC);
  return winsys::gdi::EndDocument(*p, true) ? 1 : SP_ERROR;
}

int WINAPI StartPage(HDC hdc) {
  auto p = DocumentOf(hdc);
  if (!p) return SP_ERROR;
  if (SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_STARTPAGE) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
  if (!StartPagePrinter(p->printer)) return SP_ERROR;
  BOOL ok = TRUE;
  if (auto startPage = p->Fn<PFN_DrvStartPage>(INDEX_DrvStartPage)) {
    ok = winsys::gdi::Serve(p->hdev, [&] { return startPage(p->surface); });
    winsys::gdi::LogCall("DrvStartPage", ok);
  }
  p->pageOpen = ok != FALSE;
  return ok ? 1 : SP_ERROR;
}

int WINAPI EndPage(HDC hdc) {
  auto p = DocumentOf(hdc);
  if (!p) return SP_ERROR;
  if (SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_ENDPAGE) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
  BOOL ok = TRUE;
  if (auto sendPage = p->Fn<PFN_DrvSendPage>(INDEX_DrvSendPage)) {
    ok = winsys::gdi::Serve(p->hdev, [&] { return sendPage(p->surface); });
    winsys::gdi::LogCall("DrvSendPage", ok);
  }
  p->pageOpen = false;
  const BOOL spooled = EndPagePrinter(p->printer);
  return ok && spooled ? 1 : SP_ERROR;
}

// A new PDEV from the DEVMODE (the one the document event answers, else the
// application's); the driver moves what it keeps from the old one (a running
// job) with DrvResetPDEV, then the old PDEV goes. Between the pages of a
// document only.
HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
  auto p = PrinterOf(hdc);
  if (!p) return nullptr;
  if (p->pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DEVMODEW* given = lpdm;
  DEVMODEW* answered = nullptr;
  if (SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof given, &given, sizeof answered, &answered) ==
      DOCUMENTEVENT_FAILURE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::vector<BYTE> dm = winsys::gdi::JobDevmode(p->printer, answered, lpdm);
  // The library frees its DEVMODE and sends the new PDEV its job data, whatever the reset came to.
  HDC result = winsys::gdi::ResetPdev(p.get(), hdc, dm);
  const DWORD error = GetLastError();
  SendDocumentEvent(p->events, hdc, DOCUMENTEVENT_RESETDCPOST, &answered);
  SetLastError(error);
  return result;
}

}  // extern "C"


// The world of the fuzz targets that draw as an application does, through
// winsys's GDI client on a printer DC of the sample model: one printer and
// one DC of each printer job mode (the fax mode needs destinations to end a
// job), made on first use and kept for the life of the program with the
// PDEV and the loaded driver, and a document kept open on each: an input is
// one page of it, so that it pays for its own drawing and not for a DC and
// a job (starting one, the renderer opens its model twice). The document
// ends every kPagesPerDocument pages; when the program is given inputs to
// run (files, not corpus folders), every input is a document of its own, so
// that an input run alone is checked whole. The DC's state and the objects
// an input made go with its page.
//
// Guarantees checked (besides what the target checks of its calls): every
// page ends (EndPage succeeds); every document ends (EndDoc succeeds) and
// its job is whole (not aborted, its job information counting every page
// printed, its closing bytes those of an empty page's job in the same
// mode); and once the documents of all modes have ended (they end
// together), the GDI objects alive are those alive before they began:
// whatever the driver took from the engine for the pages (realized
// brushes, paths, surfaces, memory) it gave back.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <sys/stat.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_flags.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/printer_dc_world.h"

namespace drawing {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The input, read from its start; reads past its end give zeros.
class Reader : public FuzzInput {
 public:
  using FuzzInput::FuzzInput;
  // `n` bytes: those left in the input, then zeros.
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> out(n, 0);
    size_t taken = 0;
    const uint8_t* p = Take(n, &taken);
    if (taken) std::memcpy(out.data(), p, taken);
    return out;
  }
};

// The GDI objects an input made, deleted after the DC's state is restored.
class Objects {
 public:
  template <class H>
  H Keep(H object) {
    if (object) objects_.push_back(reinterpret_cast<HGDIOBJ>(object));
    return object;
  }
  void KeepDc(HDC dc) {
    if (dc) dcs_.push_back(dc);
  }
  void DeleteAll() {
    for (HDC dc : dcs_) Check(DeleteDC(dc) != FALSE);
    for (HGDIOBJ o : objects_) Check(DeleteObject(o) != FALSE);
    dcs_.clear();
    objects_.clear();
  }

 private:
  std::vector<HGDIOBJ> objects_;
  std::vector<HDC> dcs_;
};

// The printer job modes: JobModes() but the fax.
inline size_t PrinterModeCount() {
  size_t n = 0;
  while (n < JobModes().size() && !JobModes()[n].fax) ++n;
  return n;
}

class DrawingDcs {
 public:
  static constexpr int kPagesPerDocument = 16;
  // Every input a document of its own (inputs run one by one).
  void OneDocumentPerInput() { pagesPerDocument_ = 1; }

  struct Page {
    HDC dc = nullptr;
    size_t mode = 0;
    int saved = 0;  // the DC's state before the input
  };

  // Begins the input's page on the mode's DC, and a document when none is open.
  Page Begin(size_t mode) {
    // Every mode's DC is made at once, before any document is open.
    if (kept_.empty()) {
      kept_.resize(PrinterModeCount());
      for (size_t m = 0; m < kept_.size(); ++m) Dc(m);
    }
    Kept& kept = Dc(mode);
    if (!kept.job) {
      if (!OpenDocuments()) idleLive_ = winsys::sim::LiveGdiObjects();
      kept.job = StartDocument(kept.dc);
      kept.printed = 0;
    }
    Page page;
    page.dc = kept.dc;
    page.mode = mode;
    Check(StartPage(kept.dc) > 0);
    page.saved = SaveDC(kept.dc);
    Check(page.saved > 0);
    return page;
  }

  // Ends the page, restores the DC and deletes what the input made; ends
  // the document once it holds kPagesPerDocument pages.
  void End(Page& page, Objects& objects) {
    Kept& kept = Dc(page.mode);
    Check(RestoreDC(page.dc, page.saved) != FALSE);
    Check(EndPage(page.dc) > 0);
    objects.DeleteAll();
    winsys::sim::ForgetGdiCalls();
    // The documents of the other modes end with it: the objects alive are
    // compared with those alive when no document was open.
    if (++kept.printed == pagesPerDocument_) {
      for (Kept& k : kept_)
        if (k.job) EndDocument(k);
      Check(winsys::sim::LiveGdiObjects() == idleLive_);
      SharedPrinterDcWorld().ForgetDrawing();
    }
  }

 private:
  static constexpr size_t kClosingBytes = 16;

  struct Kept {
    HDC dc = nullptr;
    std::u16string name;
    std::vector<BYTE> closing;  // the last bytes of an empty page's job
    bool countsPages = false;   // whether its job information counts the pages printed
    int job = 0;                // the open document's job
    int printed = 0;            // its pages
  };

  size_t OpenDocuments() const {
    size_t n = 0;
    for (const Kept& k : kept_) n += k.job != 0;
    return n;
  }

  static int StartDocument(HDC dc) {
    DOCINFOW doc = {sizeof doc, TEXT("Drawing"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    Check(job > 0);
    return job;
  }

  // The pages the job information of a job counts; -1 without it.
  static long LogicalPages(const std::vector<BYTE>& bytes) {
    static const char kKey[] = "@PJL COMMENT QVJOBINFO LOGICALPAGES=";
    const auto at = std::search(bytes.begin(), bytes.end(), kKey, kKey + sizeof kKey - 1);
    if (at == bytes.end()) return -1;
    long n = 0;
    for (auto p = at + (sizeof kKey - 1); p != bytes.end() && *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
    return n;
  }

  void EndDocument(Kept& kept) {
    Check(EndDoc(kept.dc) > 0);
    winsys::sim::JobRecord record;
    Check(winsys::sim::FindJob(static_cast<DWORD>(kept.job), &record));
    Check(!record.aborted && !record.spooling);
    if (kept.countsPages) Check(LogicalPages(record.bytes) == kept.printed);
    Check(record.bytes.size() >= kept.closing.size() &&
          std::equal(kept.closing.begin(), kept.closing.end(), record.bytes.end() - kept.closing.size()));
    Forget(kept, kept.job);
    kept.job = 0;
  }

  // The job leaves the queue and the spooler's records, and the logs of the
  // calls made go: nothing of a document stays to grow with the next ones.
  static void Forget(const Kept& kept, int job) {
    HANDLE printer = nullptr;
    std::u16string name = kept.name;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    Check(OpenPrinterW(&name[0], &printer, &all) != FALSE);
    Check(SetJobW(printer, static_cast<DWORD>(job), 0, nullptr, JOB_CONTROL_DELETE) != FALSE);
    ClosePrinter(printer);
    Check(winsys::sim::ForgetJobs(kept.name) == 1);
    winsys::sim::ForgetGdiCalls();
  }

  Kept& Dc(size_t mode) {
    Kept& kept = kept_[mode];
    if (kept.dc) return kept;
    PrinterDcWorld& world = SharedPrinterDcWorld();
    kept.name = u"Drawing " + std::u16string(1, static_cast<char16_t>(u'0' + mode));
    world.Open(JobModes()[mode], kept.name.c_str());
    world.Keep();
    kept.dc = CreateDCW(nullptr, kept.name.c_str(), nullptr,
                        reinterpret_cast<const DEVMODEW*>(world.Devmode(mode).data()));
    Check(kept.dc != nullptr);
    // The job of two empty pages: whether it counts them, and its closing bytes.
    const int job = StartDocument(kept.dc);
    for (int i = 0; i < 2; ++i) Check(StartPage(kept.dc) > 0 && EndPage(kept.dc) > 0);
    Check(EndDoc(kept.dc) > 0);
    winsys::sim::JobRecord record;
    Check(winsys::sim::FindJob(static_cast<DWORD>(job), &record) && record.bytes.size() >= kClosingBytes);
    kept.countsPages = LogicalPages(record.bytes) == 2;
    kept.closing.assign(record.bytes.end() - kClosingBytes, record.bytes.end());
    Forget(kept, job);
    return kept;
  }

  std::vector<Kept> kept_;
  int pagesPerDocument_ = kPagesPerDocument;
  size_t idleLive_ = 0;  // GDI objects alive while no document is open
};

inline DrawingDcs& SharedDrawingDcs() {
  static DrawingDcs* dcs = new DrawingDcs();
  return *dcs;
}

// LLVMFuzzerInitialize of the drawing targets: inputs named on the command
// line as files are run one by one, each a document of its own. The open
// document holds each page's memory until it ends, so that every input
// would look like a leak to libFuzzer's check after each input, be run a
// second time and have the heap scanned (four times the cost): that check
// is off by default. A leak is still reported by LeakSanitizer at the end
// of the run, and the GDI objects are checked at the end of each document.
inline void Initialize(int* argc, char*** argv) {
  fuzz_DefaultFlags(argc, argv, {"-entropic_feature_frequency_threshold=16", "-detect_leaks=0"});
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    struct stat st {};
    if (arg[0] != '-' && stat(arg, &st) == 0 && S_ISREG(st.st_mode)) SharedDrawingDcs().OneDocumentPerInput();
  }
}

// LLVMFuzzerTestOneInput of the drawing targets: the input's job mode, then
// up to `maxSteps` of the target's steps on its page.
template <class Step>
int DrawInput(const uint8_t* data, size_t size, int maxSteps, Step step) {
  if (size < 1) return 0;
  Reader in(data, size);
  DrawingDcs& dcs = SharedDrawingDcs();
  DrawingDcs::Page page = dcs.Begin(in.Byte() % PrinterModeCount());
  Objects objects;
  for (int steps = 0; steps < maxSteps && !in.Done(); ++steps) step(page.dc, in, objects);
  dcs.End(page, objects);
  return 0;
}

// ---- what every drawing target does to the DC's state ----

// A clip of the input: none, a rectangle, a region of two rectangles (a
// complex clip), or a rectangle cut from the current clip.
inline void Clip(HDC dc, Reader& in, Objects& objects) {
  const uint8_t kind = in.Byte() % 4;
  const int x = in.I16(), y = in.I16(), w = in.I16(), h = in.I16();
  switch (kind) {
    case 0: SelectClipRgn(dc, nullptr); break;
    case 1: {
      HRGN region = objects.Keep(CreateRectRgn(x, y, x + w, y + h));
      SelectClipRgn(dc, region);
      break;
    }
    case 2: {
      HRGN region = objects.Keep(CreateRectRgn(x, y, x + w, y + h));
      const int dx = in.I16(), dy = in.I16();
      HRGN second = objects.Keep(CreateRectRgn(x + dx, y + dy, x + dx + w / 2, y + dy + h * 2));
      CombineRgn(region, region, second, RGN_OR);
      SelectClipRgn(dc, region);
      break;
    }
    default: IntersectClipRect(dc, x, y, x + w, y + h); break;
  }
}

// A transform of the input: a world transform of small factors, a mapping
// mode with extents, or an origin.
inline void Transform(HDC dc, Reader& in) {
  const uint8_t kind = in.Byte() % 3;
  if (kind == 0) {
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM x{};
    x.eM11 = static_cast<FLOAT>(in.I16()) / 4096.0f;
    x.eM12 = static_cast<FLOAT>(in.I16()) / 4096.0f;
    x.eM21 = static_cast<FLOAT>(in.I16()) / 4096.0f;
    x.eM22 = static_cast<FLOAT>(in.I16()) / 4096.0f;
    x.eDx = static_cast<FLOAT>(in.I16());
    x.eDy = static_cast<FLOAT>(in.I16());
    SetWorldTransform(dc, &x);
  } else if (kind == 1) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, in.I16(), in.I16(), nullptr);
    SetViewportExtEx(dc, in.I16(), in.I16(), nullptr);
  } else {
    SetViewportOrgEx(dc, in.I16(), in.I16(), nullptr);
  }
}

// A DIB of the input, with the bits its header declares: a format (1, 4, 8,
// 16, 24 or 32 bits, 16 and 32 also as bit fields), a width and height of
// at most 256 (a negative height top-down), a colour table of the length
// the header gives.
struct Dib {
  std::vector<uint8_t> info;  // BITMAPINFOHEADER, masks or colour table
  std::vector<uint8_t> bits;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  LONG Width() const { return Info()->bmiHeader.biWidth; }
  LONG Height() const { return std::abs(Info()->bmiHeader.biHeight); }
};

inline Dib ReadDib(Reader& in) {
  static const WORD kBits[] = {1, 4, 8, 16, 24, 32, 16, 32};
  const uint8_t format = in.Byte() % 8;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 1 + in.Byte() % 256;
  const int16_t height = in.I16() % 257;
  h.biHeight = height ? height : 1;
  h.biPlanes = 1;
  h.biBitCount = kBits[format];
  h.biCompression = format >= 6 ? BI_BITFIELDS : BI_RGB;
  h.biClrUsed = h.biBitCount <= 8 ? in.Byte() % (1u << h.biBitCount | 1) : 0;
  Dib dib;
  size_t table = 0;
  if (h.biCompression == BI_BITFIELDS) table = 12;
  else if (h.biBitCount <= 8) table = 4 * (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount);
  dib.info.resize(sizeof h);
  std::memcpy(dib.info.data(), &h, sizeof h);
  std::vector<uint8_t> colours = in.Bytes(table);
  if (h.biCompression == BI_BITFIELDS) {
    // Masks of the input, or the usual ones when the input gives none.
    const uint32_t usual[3] = {h.biBitCount == 16 ? 0xF800u : 0xFF0000u, h.biBitCount == 16 ? 0x07E0u : 0xFF00u,
                               h.biBitCount == 16 ? 0x001Fu : 0xFFu};
    for (int i = 0; i < 3; ++i) {
      uint32_t m = 0;
      std::memcpy(&m, colours.data() + 4 * i, 4);
      if (!m) std::memcpy(colours.data() + 4 * i, &usual[i], 4);
    }
  }
  dib.info.insert(dib.info.end(), colours.begin(), colours.end());
  const size_t stride = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const size_t size = stride * static_cast<size_t>(std::abs(h.biHeight));
  // The input's bytes, repeated over the whole block so that large images
  // come of short inputs.
  const size_t given = std::min<size_t>(in.Byte() * 8u, size);
  std::vector<uint8_t> pattern = in.Bytes(given);
  dib.bits.resize(size);
  for (size_t i = 0; i < size; ++i) dib.bits[i] = pattern.empty() ? static_cast<uint8_t>(i * 37) : pattern[i % pattern.size()];
  return dib;
}

// The packed form (header, table, bits) a DIB pattern brush takes.
inline std::vector<uint8_t> Packed(const Dib& dib) {
  std::vector<uint8_t> packed = dib.info;
  packed.insert(packed.end(), dib.bits.begin(), dib.bits.end());
  return packed;
}

// A brush of the input: solid, hatched, a DIB pattern, or the null brush.
inline HBRUSH ReadBrush(Reader& in, Objects& objects) {
  const uint8_t kind = in.Byte() % 4;
  const COLORREF colour = in.U32() & 0xFFFFFF;
  switch (kind) {
    case 0: return objects.Keep(CreateSolidBrush(colour));
    case 1: return objects.Keep(CreateHatchBrush(in.Byte() % 6, colour));
    case 2: {
      const Dib dib = ReadDib(in);
      const std::vector<uint8_t> packed = Packed(dib);
      return objects.Keep(CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS));
    }
    default: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
}

}  // namespace drawing

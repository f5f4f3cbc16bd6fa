// Fuzz target: the DEVMODE an application hands CreateDC, and a second one
// it hands ResetDC between the pages of a job, through winsys's GDI client to
// the renderer's DrvEnablePDEV and DrvResetPDEV on the sample model's printer
// (or the fax product's), in each job mode.
//
// Input: a byte picking the job mode, a flags byte (bit 0: ResetDC after the
// first page; bit 1: the first DEVMODE starts empty rather than from the
// mode's job DEVMODE; bit 2: likewise the second), then each DEVMODE's
// patches: a count byte (at most 16), and for each patch a u16 offset
// (little-endian, below 4096), a length byte and the bytes written there.
// The second DEVMODE starts from the first as the application made it.
//
// The application's block is exactly as long as its own dmSize and
// dmDriverExtra say (GDI copies that much), and at least the 72 bytes that
// hold them, so dmSize, dmDriverExtra, dmFields and the private part may
// disagree with one another and with the driver's layout as they like; any
// read past the block is caught by the sanitizer.
//
// Guarantees checked: nothing is read past the application's blocks; a
// ResetDC between pages that is refused leaves the DC's page as it was; the
// job's calls after either answer without harm, and the DC is deleted. The
// renderer takes the settings of a DEVMODE in its own job layout as they
// are (on a printer the user-interface library's document event makes that
// DEVMODE from checked settings; here, as in the printer-escape target, the
// renderer answers the events), so a forged one may describe a page of no
// size or fail the job: the page's extent, the pages and the job's end are
// not required to succeed.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_flags.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/printer_dc_world.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

using Reader = FuzzInput;

// The application's DEVMODE: `base` with the input's patches applied.
std::vector<BYTE> Patched(std::vector<BYTE> base, Reader& input) {
  const int patches = input.Byte() % 17;
  for (int i = 0; i < patches; ++i) {
    const size_t offset = input.U16() % 4096;
    const size_t length = input.Byte();
    if (base.size() < offset + length) base.resize(offset + length, 0);
    for (size_t k = 0; k < length; ++k) base[offset + k] = input.Byte();
  }
  return base;
}

// A heap block of exactly the size the DEVMODE declares (dmSize +
// dmDriverExtra, at least the header up to dmFields).
std::vector<BYTE> Block(std::vector<BYTE> dm) {
  if (dm.size() < 72) dm.resize(72, 0);
  size_t declared = static_cast<size_t>(dm[68] | dm[69] << 8) + static_cast<size_t>(dm[70] | dm[71] << 8);
  if (declared < 72) declared = 72;
  dm.resize(declared, 0);
  dm.shrink_to_fit();
  return dm;
}

const DEVMODEW* Devmode(const std::vector<BYTE>& block) { return reinterpret_cast<const DEVMODEW*>(block.data()); }

struct Page {
  int width, height, dpiX, dpiY;
  explicit Page(HDC dc)
      : width(GetDeviceCaps(dc, PHYSICALWIDTH)),
        height(GetDeviceCaps(dc, PHYSICALHEIGHT)),
        dpiX(GetDeviceCaps(dc, LOGPIXELSX)),
        dpiY(GetDeviceCaps(dc, LOGPIXELSY)) {}
  bool operator==(const Page& o) const {
    return width == o.width && height == o.height && dpiX == o.dpiX && dpiY == o.dpiY;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_PreferShortRareFeatureList(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  PrinterDcWorld& world = SharedPrinterDcWorld();
  Reader input(data, size);
  const size_t mode = input.Byte() % JobModes().size();
  const uint8_t flags = input.Byte();
  const std::vector<BYTE>& job = world.Devmode(mode);
  const std::vector<BYTE> first = Patched(flags & 2 ? std::vector<BYTE>() : job, input);
  const std::vector<BYTE> second = Patched(flags & 4 ? std::vector<BYTE>() : first, input);
  const std::vector<BYTE> block = Block(first);
  world.Open(JobModes()[mode]);
  HDC dc = CreateDCW(nullptr, PrinterDcWorld::kName, nullptr, Devmode(block));
  if (dc) {
    DOCINFOW doc = {sizeof doc, TEXT("Fuzz"), nullptr, nullptr, 0};
    if (StartDocW(dc, &doc) > 0) {
      if (StartPage(dc) > 0) {
        Rectangle(dc, 100, 100, 600, 400);
        EndPage(dc);
      }
      if (flags & 1) {
        const std::vector<BYTE> again = Block(second);
        const Page before(dc);
        if (ResetDCW(dc, Devmode(again)) != dc) Check(Page(dc) == before);
        if (StartPage(dc) > 0) {
          Rectangle(dc, 100, 100, 600, 400);
          EndPage(dc);
        }
      }
      EndDoc(dc);
    }
    Check(DeleteDC(dc) != FALSE);
  }
  world.Close();
  return 0;
}

// Fuzz target: tolvui's document events as an application's printer DC sends
// them through winsys's GDI client, on a printer of the sample model whose
// configuration file is tolvui and whose graphics driver is the renderer.
// The application's DEVMODE reaches tolvui at CREATEDCPRE (and a second one
// at RESETDCPRE between two pages), where the job DEVMODE is built from it;
// its DOCINFOW reaches tolvui at STARTDOCPRE, where the document's names are
// recorded. The printer, tolvui and the renderer stay loaded across inputs.
//
// Input: a flags byte (bit 0: a page, then ResetDC with the second DEVMODE
// and another page; bit 1: CreateDC without a DEVMODE; bit 2: no page at
// all; bit 3: AbortDoc in place of EndDoc), each DEVMODE as a u16 length and
// its bytes (placed in a block of exactly the size its own dmSize and
// dmDriverExtra declare), then the DOCINFOW: the document name, output and
// data type, each a length byte (255: none) and that many UTF-16 units, and
// a byte of fwType.
//
// Checked: the application's DEVMODE and DOCINFOW stay as they were; a DC
// made from a DEVMODE that is not already a job DEVMODE (those GDI hands the
// renderer unchanged) has a page of some size at some resolution, before and
// after a ResetDC; once the DC is deleted every GDI object the input made is
// gone; and the spooler keeps no job of the input, nor its record.
#include <windows.h>
#include <winsys/sim.h>
#include <winsys/sim_gdi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/job_records.h"
#include "tests/fuzz/devmode_world.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/ui_printer_world.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class Reader : public FuzzInput {
 public:
  using FuzzInput::FuzzInput;
  // Up to `n` bytes, as many as are left.
  std::vector<BYTE> Bytes(size_t n) {
    size_t taken = 0;
    const uint8_t* p = Take(n, &taken);
    return std::vector<BYTE>(p, p + taken);
  }
  // A text of UTF-16 units ended by a NUL, or none (a null pointer).
  bool Text(std::u16string* text) {
    const uint8_t units = Byte();
    if (units == 255) return false;
    for (int i = 0; i < units && !Done(); ++i) text->push_back(static_cast<char16_t>(U16()));
    return true;
  }
};

// The application's DEVMODE: its bytes in a block of exactly its declared size.
std::vector<BYTE> ApplicationDevmode(Reader& input) {
  const size_t length = input.Byte() | (input.Byte() << 8);
  const std::vector<BYTE> bytes = input.Bytes(length);
  static const uint8_t kNothing = 0;
  std::vector<BYTE> block = DeclaredDevmode(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
  block.shrink_to_fit();
  return block;
}

bool IsJobDevmode(const std::vector<BYTE>& block) {
  if (block.size() != sizeof(JobDevmode)) return false;
  const auto* job = reinterpret_cast<const JobDevmode*>(block.data());
  return job->trailerSize == kJobDevmodeTrailerSize;
}

bool HasPage(HDC dc) {
  return GetDeviceCaps(dc, PHYSICALWIDTH) > 0 && GetDeviceCaps(dc, PHYSICALHEIGHT) > 0 &&
         GetDeviceCaps(dc, LOGPIXELSX) > 0 && GetDeviceCaps(dc, LOGPIXELSY) > 0;
}

void DrawPage(HDC dc) {
  if (StartPage(dc) > 0) {
    Rectangle(dc, 100, 100, 600, 400);
    EndPage(dc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SharedUiPrinterWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 32768) return 0;
  Reader input(data, size);
  const uint8_t flags = input.Byte();
  const std::vector<BYTE> first = ApplicationDevmode(input);
  const std::vector<BYTE> second = ApplicationDevmode(input);
  std::u16string name, output, datatype;
  const bool hasName = input.Text(&name), hasOutput = input.Text(&output), hasDatatype = input.Text(&datatype);
  DOCINFOW doc = {sizeof doc, hasName ? reinterpret_cast<LPCWSTR>(name.c_str()) : nullptr,
                  hasOutput ? reinterpret_cast<LPCWSTR>(output.c_str()) : nullptr,
                  hasDatatype ? reinterpret_cast<LPCWSTR>(datatype.c_str()) : nullptr, input.Byte()};
  const DOCINFOW docBefore = doc;
  const std::u16string nameBefore = name, outputBefore = output, datatypeBefore = datatype;

  const std::vector<BYTE> firstBefore = first, secondBefore = second;
  const size_t objects = winsys::sim::LiveGdiObjects();
  const bool own = (flags & 2) != 0;
  HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(UiPrinterWorld::kPrinter), nullptr,
                     own ? nullptr : reinterpret_cast<const DEVMODEW*>(first.data()));
  if (dc) {
    Check(own || IsJobDevmode(first) || HasPage(dc));
    if (StartDocW(dc, &doc) > 0) {
      if (!(flags & 4)) DrawPage(dc);
      if (flags & 1) {
        const bool reset = ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(second.data())) == dc;
        Check(!reset || IsJobDevmode(second) || HasPage(dc));
        DrawPage(dc);
      }
      if (flags & 8) {
        AbortDoc(dc);
      } else {
        EndDoc(dc);
      }
    }
    Check(DeleteDC(dc) != FALSE);
  }
  // The printer keeps no job of the input: its queue stays as short as it started.
  static HANDLE printer = [] {
    HANDLE h = nullptr;
    std::u16string name = UiPrinterWorld::kPrinter;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(reinterpret_cast<LPWSTR>(&name[0]), &h, &all)) UiPrinterWorld::Fail("the printer's handle");
    return h;
  }();
  SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PURGE);
  // Nor does the spooler keep the records of its jobs (each holds the job's
  // bytes): memory stays flat however many inputs run.
  winsys::sim::ForgetJobs(UiPrinterWorld::kPrinter);
  Check(winsys::sim::Jobs(UiPrinterWorld::kPrinter).empty());
  Check(first == firstBefore && second == secondBefore);
  Check(std::memcmp(&doc, &docBefore, sizeof doc) == 0 && name == nameBefore && output == outputBefore &&
        datatype == datatypeBefore);
  Check(winsys::sim::LiveGdiObjects() == objects);
  return 0;
}

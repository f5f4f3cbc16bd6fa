// Fuzz target: escapes an application (or the user-interface library) sends
// on a printer DC, in sequences, through winsys's GDI client to the renderer
// of the sample model's printer: the application escapes (pass-through,
// feature query, images, colour sub-mode, duplex and pages-per-sheet
// overrides, data block) and the private escapes' handlers (paper margins,
// application state, data blocks, decoration offset, ...), before and after
// StartDoc and StartPage, in each job mode. State carries from one escape to
// the next within an input; each input has a printer and a DC of its own.
//
// Input: the first byte picks the job mode; then steps, each led by a byte:
// its value mod 10 is 0-4 an escape, 5 StartDoc, 6 StartPage, 7 EndPage, 8 a
// rectangle, 9 EndDoc. An escape step: a byte picking the code, u16 input
// size, u16 output size (both little-endian), a flags byte (bit 0: no input
// pointer, bit 1: no output pointer), then the input bytes.
//
// Guarantees checked: every block is allocated at exactly its declared size
// (the sanitizer catches any access past it); an escape that answers 0 or
// an error leaves the state an application and the user-interface library
// can read back (application escape state, data block, settings, side
// counter) as it was, but for the page an escape that draws may have begun;
// a started job ends (EndPage and EndDoc succeed) whatever came before,
// but for a fax job without destinations it can dial, which fails.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_flags.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/printer_dc_world.h"

namespace {

const int kCodes[] = {QUERYESCSUPPORT, SETCOPYCOUNT, GETTECHNOLOGY, 4209,   4210,   4211,   4212,   4216,   0x5001,
                      0x5002,          0x5003,       0x5004,        0x5006, 0x5007, 0x5008, 0x5009, 0x500A, 0x5010,
                      0x5020,          0x5021,       0x5023,        0x5024, 0x5025, 0x5028, 0x5029, 0x502A, 0x502B,
                      0x502C,          0x502D,       0x502E,        0x502F, 0x5030, 0x5031, 0x5100};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
constexpr uint16_t kMaxOutput = 8192;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A block of exactly `size` bytes (malloc(0) for an empty one, so that any
// access is caught), or no pointer at all.
struct Block {
  uint8_t* data = nullptr;
  Block(size_t size, bool none, const uint8_t* from = nullptr) {
    if (none) return;
    data = static_cast<uint8_t*>(std::malloc(size));
    if (size) std::memset(data, 0xA5, size);
    if (from && size) std::memcpy(data, from, size);
  }
  ~Block() { std::free(data); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
};

int Escape(HDC dc, int code, const void* in, int inSize, void* out, int outSize) {
  return ExtEscape(dc, code, inSize, static_cast<LPCSTR>(in), outSize, static_cast<LPSTR>(out));
}

// What the DC's application and the user-interface library can read back.
struct State {
  uint8_t appState[12] = {};
  uint32_t dataSize = 0;
  std::vector<uint8_t> data;
  std::vector<uint8_t> settings = std::vector<uint8_t>(kSettingsBufferSize);
  uint32_t side = 0;

  // Only the application escape state is kept by an escape that may have begun the page.
  bool Same(const State& o, bool whole) const {
    return std::memcmp(appState, o.appState, sizeof appState) == 0 &&
           (!whole || (dataSize == o.dataSize && data == o.data && settings == o.settings && side == o.side));
  }
};

State ReadState(HDC dc) {
  State s;
  Check(Escape(dc, 0x5028, nullptr, 0, s.appState, sizeof s.appState) == 1);
  const uint16_t askSize = 0, askBlock = 1;
  Check(Escape(dc, 0x502E, &askSize, 2, &s.dataSize, 4) == 1);
  if (s.dataSize) {
    s.data.resize(s.dataSize);
    Check(Escape(dc, 0x502E, &askBlock, 2, s.data.data(), static_cast<int>(s.dataSize)) == 1);
  }
  Check(Escape(dc, 0x5002, nullptr, 0, s.settings.data(), static_cast<int>(s.settings.size())) == 1);
  Check(Escape(dc, 0x500A, nullptr, 0, &s.side, 4) == 1);
  return s;
}

// A refusal the escape is meant to leave a trace of: 4216 with a length of
// 1, 2 or 3 drops the data block it replaces.
bool RefusalDropsData(int code, const uint8_t* in, size_t inSize) {
  if (code != 4216 || !in || inSize < 4) return false;
  uint32_t n = 0;
  std::memcpy(&n, in, 4);
  return n >= 1 && n <= 3;
}

// The escapes that draw (an image block, the decoration offset) begin the
// page's content before they look at their record, and with it the job's
// output, which applies the application's overrides to the settings (or
// fails the job, which frees the job's data block).
bool MayBeginPage(int code) { return code == 4210 || code == 0x5004; }

using Reader = FuzzInput;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_PreferShortRareFeatureList(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  PrinterDcWorld& world = SharedPrinterDcWorld();
  Reader input(data, size);
  const size_t mode = input.Byte() % JobModes().size();
  world.Open(JobModes()[mode]);
  HDC dc = CreateDCW(nullptr, PrinterDcWorld::kName, nullptr, reinterpret_cast<const DEVMODEW*>(world.Devmode(mode).data()));
  Check(dc != nullptr);
  bool document = false, page = false;
  // A fax job is sent only to destinations it can dial: without them (none
  // taken, or a number the job refuses) its output fails, and so may its end.
  const bool fax = JobModes()[mode].fax;
  auto ends = [&](int answer) { Check(answer > 0 || fax); };
  int steps = 0;
  while (!input.Done() && ++steps <= 64) {
    const uint8_t step = input.Byte() % 10;
    if (step <= 4) {
      const int code = kCodes[input.Byte() % kCodeCount];
      const uint16_t inSize = input.U16();
      uint16_t outSize = input.U16();
      if (outSize > kMaxOutput) outSize = kMaxOutput;
      const uint8_t flags = input.Byte();
      size_t taken = 0;
      const uint8_t* bytes = input.Take(inSize, &taken);
      Block in(taken, flags & 1, bytes);
      Block out(outSize, flags & 2);
      const State before = ReadState(dc);
      const int answer = Escape(dc, code, in.data, static_cast<int>(taken), out.data, outSize);
      if (answer <= 0 && !RefusalDropsData(code, in.data, taken))
        Check(ReadState(dc).Same(before, !MayBeginPage(code)));
      continue;
    }
    switch (step) {
      case 5:
        if (!document) {
          DOCINFOW doc = {sizeof doc, TEXT("Fuzz"), nullptr, nullptr, 0};
          document = StartDocW(dc, &doc) > 0;
        }
        break;
      case 6:
        if (document && !page) page = StartPage(dc) > 0;
        break;
      case 7:
        if (page) ends(EndPage(dc));
        page = false;
        break;
      case 8:
        if (page) Rectangle(dc, 100, 100, 600, 400);
        break;
      default:
        if (page) ends(EndPage(dc));
        if (document) ends(EndDoc(dc));
        document = page = false;
        break;
    }
  }
  if (page) ends(EndPage(dc));
  if (document) ends(EndDoc(dc));
  Check(DeleteDC(dc) != FALSE);
  world.Close();
  return 0;
}

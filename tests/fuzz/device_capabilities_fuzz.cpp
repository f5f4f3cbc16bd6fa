// Fuzz target: the spooler's and applications' capability queries
// (DrvDeviceCapabilities) on the sample printer, each with the caller's
// DEVMODE in a block of exactly the size its dmSize and dmDriverExtra
// declare (at least the 72 bytes that hold them). The first byte picks the
// query; the rest is the DEVMODE, or none when the input holds one byte.
//
// As a caller does, the query is asked first without an output buffer for
// its count, then again with a buffer of exactly that many entries.
// Guarantees checked: nothing is written past that buffer (and the
// dependency list's closing character 0; a query that
// writes no entries gets an empty block, so any write is caught), the second
// answer is the count the first one gave, and the caller's DEVMODE is left
// as it was.
#include <windows.h>
#include <winddiui.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/devmode_world.h"
#include "tests/fuzz/fuzz_flags.h"

extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR name, WORD index, void* output,
                                              PDEVMODEW devmode);

namespace {

// Each query and the bytes of one entry of its answer (0: none written).
const struct {
  WORD index;
  size_t entry;
} kQueries[] = {
    {DC_PAPERNAMES, 64 * sizeof(WCHAR)}, {DC_PAPERSIZE, sizeof(POINT)}, {DC_PAPERS, sizeof(WORD)},
    {DC_BINS, sizeof(WORD)}, {DC_BINNAMES, 24 * sizeof(WCHAR)}, {DC_ENUMRESOLUTIONS, 2 * sizeof(LONG)},
    {DC_MEDIAREADY, 64 * sizeof(WCHAR)}, {DC_FILEDEPENDENCIES, 64 * sizeof(WCHAR)}, {DC_FIELDS, 0},
    {DC_SIZE, 0}, {DC_EXTRA, 0}, {DC_VERSION, 0}, {DC_DRIVER, 0}, {DC_COPIES, 0}, {DC_DUPLEX, 0},
    {DC_ORIENTATION, 0}, {DC_MINEXTENT, 0}, {DC_MAXEXTENT, 0}, {DC_COLORDEVICE, 0}, {DC_TRUETYPE, 0},
    {DC_PRINTRATE, 0}, {DC_PRINTRATEPPM, 0}, {DC_PRINTRATEUNIT, 0}, {DC_STAPLE, 0}, {DC_COLLATE, 0},
    {DC_NUP, 0}, {DC_PERSONALITY, 0}, {DC_MEDIATYPES, 0},
};
constexpr size_t kQueryCount = sizeof kQueries / sizeof kQueries[0];
// More entries than any printer of the model offers: not asked for again.
constexpr DWORD kMaxEntries = 4096;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_PreferShortRareFeatureList(argc, argv);
  StoreDefaultsInPrinter(SharedDevmodeWorld());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 70000) return 0;
  DevmodeWorld& world = SharedDevmodeWorld();
  const auto& query = kQueries[data[0] % kQueryCount];
  std::vector<BYTE> devmode;
  if (size > 1) devmode = DeclaredDevmode(data + 1, size - 1);
  const std::vector<BYTE> given = devmode;
  DEVMODEW* dm = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
  WCHAR name[] = TEXT("Office");
  const DWORD count = DrvDeviceCapabilities(world.printer, name, query.index, nullptr, dm);
  Check(devmode == given);
  if (count == static_cast<DWORD>(-1) || (query.entry && count > kMaxEntries)) return 0;
  // The dependency list ends in a character 0, written even when it is empty.
  const size_t bytes = count * query.entry + (query.index == DC_FILEDEPENDENCIES ? sizeof(WCHAR) : 0);
  // malloc(0) for a query that writes no entries: any write is caught.
  void* block = std::malloc(bytes);
  const DWORD again = DrvDeviceCapabilities(world.printer, name, query.index, block, dm);
  Check(again == count);
  Check(devmode == given);
  std::free(block);
  return 0;
}

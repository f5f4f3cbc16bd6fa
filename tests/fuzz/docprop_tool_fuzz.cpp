// Fuzz target: a document-property exchange file on disk as an outside tool
// reads it through the data-access library (loaded and bound by name, as
// tools do): DMA_ReplaceDocProp into blocks of the sizes the input asks for,
// then of the sizes the library reports, DMA_ExtractDocProp writing the
// blocks back, and DMA_ExtractOneTime writing the fax block to the one-time
// file. Input: three u16 block sizes (0: no block), then the file.
//
// Checked: a sizing answer names blocks that lie within the file, and blocks
// of exactly those sizes are filled with the file's bytes in order; a block
// the caller gave is never written past (each is a heap block of exactly its
// size); blocks large enough are taken, smaller ones answered with the sizes;
// what ExtractDocProp writes is the blocks one after the other and reads back
// as the same blocks; the one-time file holds the fax block.
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/sim_file.h"
#include "core/item_engine.h"
#include "dataaccess/dma_api.h"
#include "tools/buildtree/build_tree.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

const WCHAR kExchange[] = TEXT("C:\\QVF1.tmp");
const WCHAR kOneTime[] = TEXT("C:\\QVF2.tmp");

struct Library {
  decltype(&::DMA_ReplaceDocProp) replace = nullptr;
  decltype(&::DMA_ExtractDocProp) extract = nullptr;
  decltype(&::DMA_ExtractOneTime) oneTime = nullptr;
  decltype(&::DMA_SetStringData) setString = nullptr;
  SettingsBuffer settings{};
  DeviceBuffer device{};
  BYTE faxHeader[1442] = {};
  DmaContext context{};

  Library() {
    const std::u16string path = u"C:\\Windows\\System32\\tolvdm.dll";
    HMODULE module = nullptr;
    if (!winsys::sim::PlaceModule(path.c_str(), tolv_build::BuildPath(TOLV_FUZZ_DATA_ACCESS)) ||
        !(module = LoadLibraryW(path.c_str())))
      Fail("the data-access library");
    Bind(module, "DMA_ReplaceDocProp", &replace);
    Bind(module, "DMA_ExtractDocProp", &extract);
    Bind(module, "DMA_ExtractOneTime", &oneTime);
    Bind(module, "DMA_SetStringData", &setString);
    context.settings = &settings;
    context.device = &device;
    context.faxHeader = faxHeader;
    std::strcpy(context.header + kDmaModelNameAt, "VMZ 220B");
    SetPath(374, kExchange);
    SetPath(375, kOneTime);
  }
  template <typename T>
  static void Bind(HMODULE module, const char* name, T* out) {
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!*out) Fail(name);
  }
  void SetPath(WORD dmaid, const WCHAR* path) {
    std::string ansi;
    for (const WCHAR* p = path; *p; ++p) ansi += static_cast<char>(*p);
    if (setString(&context, dmaid, ansi.c_str(), static_cast<DWORD>(ansi.size() + 1)) != 1) Fail("a file setting");
  }
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "%s cannot be set up\n", what);
    std::abort();
  }
};

// The caller's three blocks, each a heap block of exactly its size (one byte
// for an empty block that is given, none for one that is not).
struct Blocks {
  std::unique_ptr<BYTE[]> data[3];
  DocPropBlocks blocks{};
  Blocks(DWORD ndev, DWORD tmb, DWORD fax, bool giveEmpty = true) {
    const DWORD sizes[3] = {ndev, tmb, fax};
    DocPropBlock* parts[3] = {&blocks.ndev, &blocks.tmb, &blocks.fax};
    for (int i = 0; i < 3; ++i) {
      const DWORD room = sizes[i] ? sizes[i] : giveEmpty ? 1 : 0;
      if (room) {
        data[i].reset(new BYTE[room]);
        std::memset(data[i].get(), 0xA5, room);
      }
      *parts[i] = {data[i].get(), sizes[i]};
    }
  }
  std::string Part(int i) const {
    const DocPropBlock* parts[3] = {&blocks.ndev, &blocks.tmb, &blocks.fax};
    return parts[i]->data ? std::string(static_cast<const char*>(parts[i]->data), parts[i]->length) : std::string();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Library* library = new Library();
  Library& dm = *library;
  if (size < 6 || size > 65536 + 6) return 0;
  DWORD asked[3];
  for (int i = 0; i < 3; ++i) asked[i] = data[2 * i] | (data[2 * i + 1] << 8);
  const std::string file(reinterpret_cast<const char*>(data + 6), size - 6);
  Check(sim_file::Write(kExchange, file.data(), file.size()));

  // The sizes, from a call without blocks.
  Blocks none(0, 0, 0, false);
  const int sizing = dm.replace(&dm.context, &none.blocks);
  if (sizing != DMA_E_MORE_DATA) {
    Check(sizing < 0);
    return 0;
  }
  const DWORD ndev = none.blocks.ndev.length, tmb = none.blocks.tmb.length, fax = none.blocks.fax.length;
  Check(static_cast<uint64_t>(ndev) + tmb + fax <= file.size());

  // Blocks of exactly those sizes hold the file's bytes in order.
  Blocks exact(ndev, tmb, fax);
  Check(dm.replace(&dm.context, &exact.blocks) == 1);
  Check(exact.Part(0) == file.substr(0, ndev) && exact.Part(1) == file.substr(ndev, tmb) &&
        exact.Part(2) == file.substr(ndev + tmb, fax));

  // The caller's own sizes: taken when each block is large enough.
  Blocks own(asked[0], asked[1], asked[2], false);
  const int taken = dm.replace(&dm.context, &own.blocks);
  const bool room = asked[0] && asked[0] >= ndev && asked[1] && asked[1] >= tmb && (!fax || asked[2] >= fax);
  Check(taken == (room ? 1 : DMA_E_MORE_DATA));
  if (taken == DMA_E_MORE_DATA)
    Check(own.blocks.ndev.length == ndev && own.blocks.tmb.length == tmb && own.blocks.fax.length == fax);

  // Written back, the blocks follow one another and read back unchanged.
  Check(dm.extract(&dm.context, &exact.blocks) == 1);
  const std::string written = sim_file::Read(kExchange);
  Check(written == exact.Part(0) + exact.Part(1) + exact.Part(2));
  Blocks again(ndev, tmb, fax);
  const int reread = dm.replace(&dm.context, &again.blocks);
  Check(reread == 1);
  for (int i = 0; i < 3; ++i) Check(again.Part(i) == exact.Part(i));

  // The one-time file holds the fax block.
  if (fax) {
    Check(dm.oneTime(&dm.context, &exact.blocks) == 1);
    Check(sim_file::Read(kOneTime) == exact.Part(2));
  }
  return 0;
}

// Fuzz target: the device-font queries GDI may make of a PDEV
// (DrvQueryFont, DrvQueryFontTree, DrvQueryFontData, DrvQueryAdvanceWidths)
// with the face indexes, modes, glyph handles, font transforms and buffer
// sizes GDI hands them, over the device fonts a PDEV builds at enable from
// the driver data's font records (the input's font blocks, as a DDD's).
//
// Input: a count byte of queries (at most 16), each 12 bytes: the entry
// point, the face index, the mode, an i16 em height in pixels, an i16
// escapement (tenths of a degree), a u16 glyph handle, a glyph count, a
// u16 buffer size; then up to eight font blocks, each ended by the separator
// "#FNT" (the last needs none), as the device-font target reads them.
//
// The PDEV holds what enable gives the font entry points (its private heap,
// its driver data, the device fonts built from it); the font lock and the
// shared 256-glyph set of DrvEnableDriver are this program's own (the driver
// entry that makes them is not linked).
//
// Guarantees checked: a face index outside the offered fonts answers null,
// FD_ERROR or FALSE with ERROR_INVALID_PARAMETER; an offered face's
// IFIMETRICS and kerning pairs lie inside its record; the glyph data, the
// device metrics and the widths are written only into blocks of exactly the
// size asked for (the sanitizer catches any write past them), the metrics'
// answer is never more than the block, and every width is whole pixels in
// 28.4.
#include <windows.h>
#include <winddi.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ddd_reader.h"
#include "render/device/ddi_entry.h"
#include "render/device/device_fonts.h"
#include "render/device/pdev.h"
#include "tests/fuzz/font_blocks.h"

// What DrvEnableDriver would make: a font lock (one thread here) and the
// shared glyph set of the single-byte device fonts.
void ddi_EnterFontLock() {}
void ddi_LeaveFontLock() {}
FD_GLYPHSET* ddi_SharedGlyphSet() {
  static FD_GLYPHSET set{};
  return &set;
}

namespace {

constexpr size_t kMaxQueries = 16;
constexpr size_t kQueryBytes = 12;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Query {
  uint8_t entry, face, mode;
  int16_t em, escapement;
  uint16_t glyph;
  uint8_t glyphs;
  uint16_t bufferSize;
};

Query ReadQuery(const uint8_t* q) {
  Query r;
  r.entry = q[0] % 4;
  r.face = q[1];
  r.mode = q[2];
  std::memcpy(&r.em, q + 3, 2);
  std::memcpy(&r.escapement, q + 5, 2);
  std::memcpy(&r.glyph, q + 7, 2);
  r.glyphs = q[9];
  std::memcpy(&r.bufferSize, q + 10, 2);
  return r;
}

// [at, at + bytes) inside the record.
void RequireInside(const DeviceFontRecord* font, const void* at, size_t bytes) {
  const auto* base = reinterpret_cast<const uint8_t*>(font);
  const auto* p = static_cast<const uint8_t*>(at);
  Check(p >= base && static_cast<size_t>(p - base) + bytes <= font->totalSize);
}

void Invalid(bool answered) { Check(!answered && GetLastError() == ERROR_INVALID_PARAMETER); }

void Ask(Pdev* pdev, const Query& q) {
  const DHPDEV dh = reinterpret_cast<DHPDEV>(pdev);
  const DeviceFontRecord* font = fnt_DeviceFont(pdev, q.face);
  SetLastError(0);
  if (q.entry == 0) {
    ULONG_PTR id = 1;
    const void* ifi = DrvQueryFont(dh, 0, q.face, &id);
    if (!font) return Invalid(ifi != nullptr);
    Check(ifi == fnt_Ifi(font) && id == 0);
    RequireInside(font, ifi, static_cast<const IFIMETRICS*>(ifi)->cjThis);
    return;
  }
  if (q.entry == 1) {
    ULONG_PTR id = 1;
    const void* tree = DrvQueryFontTree(dh, 0, q.face, q.mode, &id);
    if (!font) return Invalid(tree != nullptr);
    if (q.mode == QFT_KERNPAIRS && tree)
      RequireInside(font, tree, (font->kernCount + 1u) * sizeof(FD_KERNINGPAIR));
    if (q.mode != QFT_KERNPAIRS && q.mode != QFT_GLYPHSET) Invalid(tree != nullptr);
    return;
  }
  // The font GDI realized: DejaVu Sans at the input's size and turn, its
  // face the queried one.
  winsys::sim::FontObjSpec spec;
  spec.file = winsys::sim::kDejaVuSans;
  spec.em64 = static_cast<LONG>(q.em) * 64;
  spec.dpi = 600;
  spec.escapement = q.escapement;
  FONTOBJ* fo = winsys::sim::CreateFontObjFor(spec);
  if (!fo) return;
  fo->iFace = q.face;
  if (q.entry == 2) {
    const ULONG mode = q.mode % 2 ? QFD_MAXEXTENTS : QFD_GLYPHANDBITMAP;
    auto gd = std::make_unique<GLYPHDATA>();
    // A block of exactly the size given, even of none (without a block the
    // query asks for the size).
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[q.bufferSize]);
    const bool withBuffer = q.mode & 2;
    const LONG answer = DrvQueryFontData(dh, fo, mode, q.glyph, q.mode & 4 ? nullptr : gd.get(),
                                         withBuffer ? buffer.get() : nullptr, q.bufferSize);
    if (!font) {
      Invalid(answer != -1);
    } else if (mode == QFD_MAXEXTENTS && withBuffer && answer != -1) {
      Check(answer >= 0 && answer <= q.bufferSize);
    }
  } else {
    const ULONG mode = q.mode % 3 == 0 ? QAW_GETWIDTHS : q.mode % 3 == 1 ? QAW_GETEASYWIDTHS : q.mode;
    std::vector<HGLYPH> handles(q.glyphs);
    for (size_t i = 0; i < handles.size(); ++i) handles[i] = static_cast<HGLYPH>(q.glyph + i);
    std::vector<USHORT> widths(q.glyphs, 0xFFFF);
    widths.shrink_to_fit();
    const BOOL answer = DrvQueryAdvanceWidths(dh, fo, mode, handles.data(), widths.data(), q.glyphs);
    if (!font) {
      Invalid(answer != FALSE);
    } else if (answer) {
      for (USHORT w : widths) Check((w & 15) == 0);
    }
  }
  winsys::sim::DeleteFontObj(fo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t queries = data[0] % (kMaxQueries + 1);
  if (size < 1 + queries * kQueryBytes) return 0;
  const uint8_t* fonts = data + 1 + queries * kQueryBytes;
  const std::vector<uint8_t> bytes =
      fontblocks::FontRecordsDdd(fontblocks::Split(fonts, size - static_cast<size_t>(fonts - data)), 0);
  DddImage main{}, linked{};
  if (ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2) != DDD_OK) return 0;
  auto pdev = std::make_unique<Pdev>();
  pdev->magic = pdev->magicEnd = kPdevMagic;
  pdev->heap = HeapCreate(0, 0, 0);
  pdev->mainDdd = &main;
  pdev->linkedDdd = &linked;
  fnt_BuildDeviceFonts(pdev.get());
  for (size_t i = 0; i < queries; ++i) Ask(pdev.get(), ReadQuery(data + 1 + i * kQueryBytes));
  HeapDestroy(pdev->heap);
  ddd_CloseBoth(&main, &linked);
  return 0;
}

// Fuzz target: the printer fonts' resources of the driver data and what the
// renderer builds from them.
//
// The first input byte even: the rest is up to eight font blocks, each ended
// by the separator "#FNT" (the last needs none). Each block is read, and its
// device-font record and IFIMETRICS are built into blocks of exactly their
// size; then all of them, as the font records of a DDD (record i lists the
// installed TrueType family as its first name when bit i + 1 of the first
// byte is set), become the device fonts of a PDEV as at enable. A refused
// block yields no record and leaves the PDEV without device fonts; every
// offset, size and count of a record and its IFIMETRICS lies inside it.
//
// The first byte odd: the rest is the Unicode glyph table of the double-byte
// fonts. A read table fits its fixed storage and its runs add up to its
// glyphs; the glyph set built over it fills a block of exactly its size and
// each run points at its own handles.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <winddi.h>

#include "core/ddd_reader.h"
#include "render/device/device_fonts.h"
#include "render/device/pdev.h"
#include "tests/fuzz/font_blocks.h"

namespace {

using fontblocks::Block;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// A copy in a block of exactly `size` bytes, so that a read past it is seen.
std::unique_ptr<uint8_t[]> Exact(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(block.get(), data, size);
  return block;
}

// A NUL-terminated UTF-16 name at `at`, after the IFIMETRICS and before `end`.
void RequireName(const uint8_t* base, PTRDIFF at, size_t end) {
  Require(at >= static_cast<PTRDIFF>(sizeof(IFIMETRICS)) && at % sizeof(WCHAR) == 0);
  for (size_t p = static_cast<size_t>(at);; p += sizeof(WCHAR)) {
    Require(p + sizeof(WCHAR) <= end);
    WCHAR c;
    std::memcpy(&c, base + p, sizeof c);
    if (!c) return;
  }
}

// An IFIMETRICS of `bound` bytes: its names, simulations and size inside it.
void CheckIfi(const uint8_t* ifiBytes, size_t bound, const DeviceFontMetrics& m) {
  Require(bound >= sizeof(IFIMETRICS));
  IFIMETRICS ifi;
  std::memcpy(&ifi, ifiBytes, sizeof ifi);
  Require(ifi.cjThis == bound);
  Require(ifi.dpFontSim > 0 && ifi.dpFontSim % 8 == 0);
  const size_t sim = static_cast<size_t>(ifi.dpFontSim);
  Require(sim + sizeof(FONTSIM) <= bound);
  // The names end before the simulations begin.
  for (PTRDIFF at : {ifi.dpwszFaceName, ifi.dpwszFamilyName, ifi.dpwszStyleName, ifi.dpwszUniqueName})
    RequireName(ifiBytes, at, sim);
  FONTSIM s;
  std::memcpy(&s, ifiBytes + sim, sizeof s);
  for (PTRDIFF at : {s.dpBold, s.dpItalic, s.dpBoldItalic})
    Require(at >= static_cast<PTRDIFF>(sizeof(FONTSIM)) && sim + static_cast<size_t>(at) + sizeof(FONTDIFF) <= bound);
  Require(ifi.cKerningPairs == m.kerning.size());
  const auto* face = reinterpret_cast<const char16_t*>(ifiBytes + ifi.dpwszFaceName);
  const auto* family = reinterpret_cast<const char16_t*>(ifiBytes + ifi.dpwszFamilyName);
  Require(std::u16string(face) == m.faceName && std::u16string(family) == m.familyName);
}

// A device-font record of `bound` bytes built from `block` of `size` bytes.
void CheckRecord(const uint8_t* record, size_t bound, const uint8_t* block, size_t size,
                 const DeviceFontMetrics& m) {
  Require(bound >= sizeof(DeviceFontRecord));
  DeviceFontRecord head;
  std::memcpy(&head, record, sizeof head);
  Require(head.version == 0x10000 && head.totalSize == bound);
  Require(head.ifiAt >= sizeof head && head.ifiAt % 8 == 0 && head.ifiAt + sizeof(IFIMETRICS) <= bound);
  IFIMETRICS ifi;
  std::memcpy(&ifi, record + head.ifiAt, sizeof ifi);
  // The IFIMETRICS, then the kerning pairs, then the copy of the block.
  const uint64_t ifiEnd = uint64_t{head.ifiAt} + ifi.cjThis;
  const uint64_t kernBytes = head.kernCount ? (uint64_t{head.kernCount} + 1) * sizeof(FD_KERNINGPAIR) : 0;
  Require(head.kernCount == m.kerning.size());
  Require(head.kernCount ? head.kernAt >= ifiEnd && head.kernAt % 2 == 0 : head.kernAt == 0);
  const uint64_t kernEnd = head.kernCount ? head.kernAt + kernBytes : ifiEnd;
  Require(head.blockSize == size && head.blockAt >= kernEnd && uint64_t{head.blockAt} + size == bound);
  Require(std::memcmp(record + head.blockAt, block, size) == 0);
  CheckIfi(record + head.ifiAt, static_cast<size_t>(ifi.cjThis), m);
  if (head.kernCount) {
    FD_KERNINGPAIR last;
    std::memcpy(&last, record + head.kernAt + head.kernCount * sizeof last, sizeof last);
    Require(last.wcFirst == 0 && last.wcSecond == 0 && last.fwdKern == 0);
  }
  Require(head.fontId == m.fontId && std::memcmp(head.widths, m.widths, sizeof head.widths) == 0);
}

// The blocks as the font records of a DDD, made the device fonts of a PDEV.
void CheckPdevFonts(const std::vector<Block>& blocks, uint8_t installed, bool allRead) {
  const std::vector<uint8_t> bytes = fontblocks::FontRecordsDdd(blocks, installed);
  DddImage main{}, linked{};
  Require(ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2) == DDD_OK);
  Pdev pdev{};
  pdev.heap = HeapCreate(0, 0, 0);
  pdev.mainDdd = &main;
  pdev.linkedDdd = &linked;
  const int built = fnt_BuildDeviceFonts(&pdev);
  // An empty block is a record without data: refused as a block is.
  Require(built == (allRead ? 1 : 0));
  if (!built) {
    Require(pdev.deviceFonts == nullptr && fnt_DeviceFont(&pdev, 1) == nullptr);
  } else {
    const DeviceFontSet* set = pdev.deviceFonts;
    Require(set && set->nameCount == blocks.size());
    // Every block has its name; the offered fonts are the blocks in order,
    // less repeated families and installed faces.
    std::vector<size_t> offered;
    std::vector<DeviceFontMetrics> read(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      Require(fnt_ReadFontBlock(blocks[i].data, blocks[i].size, read[i]) == FNT_OK);
      const auto* name = reinterpret_cast<const char16_t*>(set->names[i].faceName);
      Require(std::char_traits<char16_t>::length(name) <= 32 && name == read[i].faceName);
      const bool repeated = i > 0 && read[i].familyName == read[i - 1].familyName;
      if (!repeated && !(installed & (1u << i))) offered.push_back(i);
    }
    Require(set->count == offered.size());
    for (uint32_t face = 1; face <= set->count; ++face) {
      const DeviceFontRecord* font = fnt_DeviceFont(&pdev, face);
      Require(font != nullptr);
      const size_t i = offered[face - 1];
      CheckRecord(reinterpret_cast<const uint8_t*>(font), HeapSize(pdev.heap, 0, font), blocks[i].data, blocks[i].size,
                  read[i]);
      Require(fnt_Ifi(font) == reinterpret_cast<const IFIMETRICS*>(reinterpret_cast<const uint8_t*>(font) + font->ifiAt));
    }
    Require(fnt_DeviceFont(&pdev, 0) == nullptr && fnt_DeviceFont(&pdev, set->count + 1) == nullptr);
  }
  HeapDestroy(pdev.heap);
  ddd_CloseBoth(&main, &linked);
}

void FontBlocks(const uint8_t* data, size_t size, uint8_t installed) {
  const std::vector<Block> blocks = fontblocks::Split(data, size);
  bool allRead = true;
  for (const Block& b : blocks) {
    const std::unique_ptr<uint8_t[]> block = Exact(b.data, b.size);
    DeviceFontMetrics m;
    const int read = fnt_ReadFontBlock(block.get(), b.size, m);
    // Fresh vectors: what is built is allocated at exactly its size.
    std::vector<uint8_t> record;
    Require(fnt_BuildDeviceFontRecord(block.get(), b.size, record) == read);
    if (read != FNT_OK) {
      Require(record.empty());
      allRead = false;
      continue;
    }
    Require(m.faceName.size() <= 32 && m.familyName.size() <= 32);
    CheckRecord(record.data(), record.size(), block.get(), b.size, m);
    std::vector<uint8_t> ifi;
    fnt_BuildIfiMetrics(m, ifi);
    CheckIfi(ifi.data(), ifi.size(), m);
    DeviceFontRecord head;
    std::memcpy(&head, record.data(), sizeof head);
    Require(std::memcmp(record.data() + head.ifiAt, ifi.data(), ifi.size()) == 0);
  }
  CheckPdevFonts(blocks, installed, allRead);
}

void GlyphTableResource(const uint8_t* data, size_t size) {
  static GlyphTable* table = new GlyphTable();
  // The storage the renderer keeps the glyph set in, of its fixed size.
  static uint8_t* fixed = new uint8_t[kUnicodeGlyphSetBytes];
  const std::unique_ptr<uint8_t[]> resource = Exact(data, size);
  if (fnt_ReadGlyphTable(resource.get(), size, *table) != FNT_OK) {
    Require(table->runCount == 0 && table->glyphCount == 0);  // a refused table holds nothing
    return;
  }
  Require(table->runCount <= kGlyphTableMaxRuns && table->glyphCount <= kGlyphTableMaxGlyphs);
  uint64_t total = 0;
  for (uint32_t i = 0; i < table->runCount; ++i) total += table->runs[i].count;
  Require(total == table->glyphCount);

  const size_t needed = offsetof(FD_GLYPHSET, awcrun) + size_t{table->runCount} * sizeof(WCRUN);
  Require(needed <= kUnicodeGlyphSetBytes);
  Require(fnt_MakeUnicodeGlyphSet(*table, fixed, kUnicodeGlyphSetBytes) == reinterpret_cast<FD_GLYPHSET*>(fixed));
  // One byte short is refused; the exact size is filled, nothing past it.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[needed]);
  Require(fnt_MakeUnicodeGlyphSet(*table, exact.get(), needed - 1) == nullptr);
  FD_GLYPHSET* set = fnt_MakeUnicodeGlyphSet(*table, exact.get(), needed);
  Require(set == reinterpret_cast<FD_GLYPHSET*>(exact.get()));
  Require(set->cjThis == needed && set->cRuns == table->runCount && set->cGlyphsSupported == table->glyphCount);
  Require(std::memcmp(exact.get(), fixed, needed) == 0);
  const size_t handlesAt = 16 + 8 * size_t{table->runCount};
  uint32_t next = 0;
  for (uint32_t i = 0; i < set->cRuns; ++i) {
    const WCRUN& run = set->awcrun[i];
    Require(run.phg == reinterpret_cast<HGLYPH*>(&table->handles[next]));
    Require(next + uint64_t{run.cGlyphs} <= table->glyphCount);
    // Each run's handles are the resource's own, in order.
    for (uint32_t g = 0; g < run.cGlyphs; ++g)
      Require(std::memcmp(&run.phg[g], resource.get() + handlesAt + 4 * size_t{next + g}, 4) == 0);
    next += run.cGlyphs;
  }
  Require(next == set->cGlyphsSupported);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 18) return 0;
  if (data[0] & 1)
    GlyphTableResource(data + 1, size - 1);
  else
    FontBlocks(data + 1, size - 1, static_cast<uint8_t>(data[0] >> 1));
  return 0;
}

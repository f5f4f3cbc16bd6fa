// The device fonts of a PDEV: one record per offered DDD font (its
// IFIMETRICS, widths, kerning pairs and a copy of its block) in the PDEV's
// private heap, and the Unicode glyph set built over a read glyph table.
#include <cstring>
#include <string>
#include <new>
#include <vector>

#include <wingdi.h>
#include <winnls.h>
#include <winuser.h>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "render/device/device_fonts.h"
#include "render/device/pdev.h"

namespace {

constexpr size_t Align8(size_t n) { return (n + 7) & ~size_t{7}; }

template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, const T& value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

WCHAR Cp1252(uint8_t c) {
  WCHAR w = 0;
  const char ch = static_cast<char>(c);
  if (MultiByteToWideChar(1252, 0, &ch, 1, &w, 1) != 1) return c;
  return w;
}

// The family names of the TrueType fonts installed on the system. Running
// out of memory stops the enumeration (no exception crosses the system's
// call) and is thrown again once the DC is given back.
struct TrueTypeNames {
  std::vector<std::u16string> names;
  bool outOfMemory = false;
};
int CALLBACK CollectTrueType(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
  auto* collected = reinterpret_cast<TrueTypeNames*>(param);
  if (!(type & TRUETYPE_FONTTYPE)) return 1;
  try {
    collected->names.emplace_back(reinterpret_cast<const char16_t*>(font->lfFaceName));
    return 1;
  } catch (const std::bad_alloc&) {
    collected->outOfMemory = true;
    return 0;
  }
}

std::vector<std::u16string> InstalledTrueTypeFamilies() {
  TrueTypeNames collected;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return {};
  EnumFontFamiliesW(dc, nullptr, CollectTrueType, reinterpret_cast<LPARAM>(&collected));
  ReleaseDC(desktop, dc);
  if (collected.outOfMemory) throw std::bad_alloc();
  return std::move(collected.names);
}

// The DDD's font records of a build, freed whichever way the build ends.
struct FontRecords {
  std::vector<DddRecord*> items;
  ~FontRecords() {
    for (DddRecord*& r : items) ddd_FreeRecord(&r);
  }
};

bool Listed(const std::vector<std::u16string>& names, const WCHAR* name) {
  if (!name) return false;
  const std::u16string wanted(reinterpret_cast<const char16_t*>(name));
  for (const std::u16string& n : names)
    if (n == wanted) return true;
  return false;
}

}  // namespace

void fnt_BuildIfiMetrics(const DeviceFontMetrics& m, std::vector<uint8_t>& out) {
  DeviceFontIfiValues v;
  fnt_IfiValues(m, v);
  const size_t faceAt = sizeof(IFIMETRICS);
  const size_t familyAt = faceAt + (m.faceName.size() + 1) * sizeof(WCHAR);
  const size_t familyEnd = familyAt + m.familyName.size() * sizeof(WCHAR);  // its terminator
  const size_t simAt = Align8(familyEnd + sizeof(WCHAR));
  const size_t diffAt = simAt + sizeof(FONTSIM);
  const size_t total = diffAt + 3 * sizeof(FONTDIFF);
  out.assign(total, 0);

  IFIMETRICS ifi{};
  ifi.cjThis = static_cast<ULONG>(total);
  ifi.dpwszFaceName = static_cast<PTRDIFF>(faceAt);
  ifi.dpwszFamilyName = static_cast<PTRDIFF>(familyAt);
  ifi.dpwszStyleName = ifi.dpwszUniqueName = static_cast<PTRDIFF>(familyEnd);
  ifi.dpFontSim = static_cast<PTRDIFF>(simAt);
  ifi.lItalicAngle = v.italicAngle;
  ifi.jWinCharSet = m.charSet;
  ifi.jWinPitchAndFamily = v.pitchAndFamily;
  ifi.usWinWeight = m.weight;
  ifi.flInfo = FM_INFO_ARB_XFORMS | FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED;
  if (m.fixedPitch)
    ifi.flInfo |= m.doubleByte ? FM_INFO_OPTICALLY_FIXED_CPI | FM_INFO_DBCS_FIXED_PITCH
                               : FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_CPI;
  if (m.strikeOut) ifi.fsSelection |= FM_SEL_STRIKEOUT;
  if (m.underline) ifi.fsSelection |= FM_SEL_UNDERSCORE;
  ifi.fsType = FM_NO_EMBEDDING;
  ifi.fwdUnitsPerEm = 1000;
  ifi.fwdLowestPPEm = v.lowestPPEm;
  ifi.fwdWinAscender = ifi.fwdMacAscender = ifi.fwdTypoAscender = v.ascender;
  ifi.fwdWinDescender = v.descender;
  ifi.fwdMacDescender = ifi.fwdTypoDescender = static_cast<FWORD>(-v.descender);
  ifi.fwdMacLineGap = ifi.fwdTypoLineGap = v.lineGap;
  ifi.fwdAveCharWidth = static_cast<FWORD>(m.aveCharWidth);
  ifi.fwdMaxCharInc = static_cast<FWORD>(m.maxCharInc);
  ifi.fwdCapHeight = v.capHeight;
  ifi.fwdXHeight = v.xHeight;
  const ByteSpan etm(m.extMetrics, sizeof m.extMetrics);
  auto field = [&](size_t at) {
    int16_t value = 0;
    etm.I16(at, value);
    return value;
  };
  ifi.fwdSuperscriptYOffset = field(24);
  ifi.fwdSubscriptYOffset = field(26);
  ifi.fwdSuperscriptYSize = field(28);
  ifi.fwdSubscriptYSize = field(30);
  ifi.fwdUnderscoreSize = v.underscoreSize;
  ifi.fwdUnderscorePosition = v.underscorePosition;
  ifi.fwdStrikeoutSize = v.strikeoutSize;
  ifi.fwdStrikeoutPosition = v.strikeoutPosition;
  ifi.chFirstChar = m.firstChar;
  ifi.chLastChar = m.lastChar;
  ifi.chDefaultChar = m.defaultChar;
  ifi.chBreakChar = m.breakChar;
  if (m.charSet == SHIFTJIS_CHARSET) {
    ifi.chBreakChar = 0x20;
    ifi.chDefaultChar = 0xA5;
    ifi.wcBreakChar = 0x20;
    ifi.wcDefaultChar = 0xFF65;
    ifi.wcFirstChar = 0;
    ifi.wcLastChar = 0xFFE5;
  } else {
    ifi.wcDefaultChar = Cp1252(ifi.chDefaultChar);
    ifi.wcBreakChar = Cp1252(ifi.chBreakChar);
    WCHAR low = 0xFFFF, high = 0;
    for (int c = 0; c < 256; ++c) {
      const WCHAR w = Cp1252(static_cast<uint8_t>(c));
      if (w < low) low = w;
      if (w > high) high = w;
    }
    ifi.wcFirstChar = low;
    ifi.wcLastChar = high;
  }
  ifi.ptlBaseline = POINTL{1, 0};
  ifi.ptlAspect = POINTL{m.horizRes, m.vertRes};
  ifi.ptlCaret = POINTL{v.caretX, v.caretY};
  ifi.rclFontBox = RECTL{0, v.boxTop, v.boxRight, v.boxBottom};
  std::memcpy(ifi.achVendId, "Unkn", 4);
  ifi.cKerningPairs = static_cast<ULONG>(m.kerning.size());
  ifi.panose.bFamilyType = ifi.panose.bSerifStyle = v.panoseFamily;
  ifi.panose.bWeight = v.panoseWeight;
  ifi.panose.bProportion = v.panoseProportion;
  Put(out, 0, ifi);
  std::memcpy(out.data() + faceAt, m.faceName.data(), m.faceName.size() * sizeof(WCHAR));
  std::memcpy(out.data() + familyAt, m.familyName.data(), m.familyName.size() * sizeof(WCHAR));

  // Bold, italic and bold italic, each from the regular face.
  FONTSIM sim{};
  sim.dpBold = static_cast<PTRDIFF>(diffAt - simAt);
  sim.dpItalic = sim.dpBold + static_cast<PTRDIFF>(sizeof(FONTDIFF));
  sim.dpBoldItalic = sim.dpItalic + static_cast<PTRDIFF>(sizeof(FONTDIFF));
  Put(out, simAt, sim);
  FONTDIFF regular{};
  regular.bWeight = ifi.panose.bWeight;
  regular.usWinWeight = ifi.usWinWeight;
  regular.fsSelection = ifi.fsSelection;
  regular.fwdAveCharWidth = ifi.fwdAveCharWidth;
  regular.fwdMaxCharInc = ifi.fwdMaxCharInc;
  regular.ptlCaret = ifi.ptlCaret;
  auto bolder = [](FONTDIFF d) {
    d.bWeight = static_cast<BYTE>(d.bWeight + 1);
    d.usWinWeight = static_cast<USHORT>(d.usWinWeight + 300);
    d.fwdAveCharWidth = static_cast<FWORD>(d.fwdAveCharWidth + 1);
    d.fwdMaxCharInc = static_cast<FWORD>(d.fwdMaxCharInc + 1);
    d.fsSelection |= FM_SEL_BOLD;
    return d;
  };
  auto slanted = [](FONTDIFF d) {
    d.fsSelection |= FM_SEL_ITALIC;
    d.ptlCaret = POINTL{1, 3};
    return d;
  };
  Put(out, diffAt, bolder(regular));
  Put(out, diffAt + sizeof(FONTDIFF), slanted(regular));
  Put(out, diffAt + 2 * sizeof(FONTDIFF), slanted(bolder(regular)));
}

int fnt_BuildDeviceFontRecord(const uint8_t* block, size_t size, std::vector<uint8_t>& out) {
  DeviceFontMetrics m;
  const int rc = fnt_ReadFontBlock(block, size, m);
  if (rc != FNT_OK) return rc;
  std::vector<uint8_t> ifi;
  fnt_BuildIfiMetrics(m, ifi);
  const size_t ifiAt = Align8(sizeof(DeviceFontRecord));
  const size_t kernAt = Align8(ifiAt + ifi.size());
  const size_t kernBytes = m.kerning.empty() ? 0 : (m.kerning.size() + 1) * sizeof(FD_KERNINGPAIR);
  const size_t blockAt = kernAt + kernBytes;
  const size_t total = blockAt + size;
  if (total > UINT32_MAX) return FNT_BAD_BLOCK;
  out.assign(total, 0);
  DeviceFontRecord head{};
  head.version = 0x10000;
  head.totalSize = static_cast<uint32_t>(total);
  head.ifiAt = static_cast<uint32_t>(ifiAt);
  head.kernCount = static_cast<uint32_t>(m.kerning.size());
  head.kernAt = kernBytes ? static_cast<uint32_t>(kernAt) : 0;
  head.blockSize = static_cast<uint32_t>(size);
  head.blockAt = size ? static_cast<uint32_t>(blockAt) : 0;
  head.fontId = m.fontId;
  std::memcpy(head.extMetrics, m.extMetrics, sizeof head.extMetrics);
  head.glyphTable = 0;
  std::memcpy(head.widths, m.widths, sizeof head.widths);
  Put(out, 0, head);
  std::memcpy(out.data() + ifiAt, ifi.data(), ifi.size());
  for (size_t i = 0; i < m.kerning.size(); ++i) {
    const FD_KERNINGPAIR pair{m.kerning[i].first, m.kerning[i].second, m.kerning[i].amount};
    Put(out, kernAt + i * sizeof pair, pair);
  }
  if (size) std::memcpy(out.data() + blockAt, block, size);
  return FNT_OK;
}

int fnt_BuildDeviceFonts(Pdev* pdev) {
  if (!pdev || !pdev->heap) return 0;
  pdev->deviceFonts = nullptr;
  // The DDD's font records in ordinal order, read whole (with their blocks).
  FontRecords held;
  std::vector<DddRecord*>& records = held.items;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    const int rc = ddd_GetRecordByOrdinal(1, pdev->mainDdd, pdev->linkedDdd, 11, ordinal, &record);
    if (rc != DDD_OK || !record) {
      if (record) ddd_FreeRecord(&record);
      break;
    }
    try {
      records.push_back(record);
    } catch (...) {
      ddd_FreeRecord(&record);
      throw;
    }
  }
  if (records.empty()) return 1;

  const std::vector<std::u16string> installed = InstalledTrueTypeFamilies();
  HANDLE heap = pdev->heap;
  auto* set = static_cast<DeviceFontSet*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(DeviceFontSet)));
  auto* fonts =
      static_cast<DeviceFontRecord**>(HeapAlloc(heap, HEAP_ZERO_MEMORY, records.size() * sizeof(DeviceFontRecord*)));
  auto* names =
      static_cast<DeviceFontName*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, records.size() * sizeof(DeviceFontName)));
  bool ok = set && fonts && names;
  std::u16string previousFamily;
  std::vector<uint8_t> built;
  for (size_t i = 0; ok && i < records.size(); ++i) {
    const auto* font = static_cast<const DddFontRecord*>(records[i]);
    DeviceFontMetrics m;
    if (!font->data || fnt_ReadFontBlock(font->data, font->dataSize, m) != FNT_OK) {
      ok = false;
      break;
    }
    DeviceFontName& name = names[set->nameCount++];
    std::memcpy(name.faceName, m.faceName.data(), m.faceName.size() * sizeof(WCHAR));
    name.pitchAndFamily = m.pitchAndFamily;
    name.charSet = m.charSet;
    name.weight = static_cast<int16_t>(m.weight);
    name.italic = m.italic ? 1 : 0;
    // A second record of the same family, or a font whose TrueType face the
    // system has, is not offered.
    const bool repeated = i > 0 && m.familyName == previousFamily;
    previousFamily = m.familyName;
    if (repeated || (font->names1.count && Listed(installed, font->names1.items[0]))) continue;
    if (fnt_BuildDeviceFontRecord(font->data, font->dataSize, built) != FNT_OK) {
      ok = false;
      break;
    }
    auto* record = static_cast<DeviceFontRecord*>(HeapAlloc(heap, 0, built.size()));
    if (!record) {
      ok = false;
      break;
    }
    std::memcpy(record, built.data(), built.size());
    fonts[set->count++] = record;
  }
  if (!ok) {
    if (fonts && set)
      for (uint32_t i = 0; i < set->count; ++i) HeapFree(heap, 0, fonts[i]);
    if (fonts) HeapFree(heap, 0, fonts);
    if (names) HeapFree(heap, 0, names);
    if (set) HeapFree(heap, 0, set);
    return 0;
  }
  set->fonts = fonts;
  set->names = names;
  pdev->deviceFonts = set;
  return 1;
}

const DeviceFontRecord* fnt_DeviceFont(const Pdev* pdev, ULONG face) {
  if (!pdev || !pdev->deviceFonts || face < 1 || face > pdev->deviceFonts->count) return nullptr;
  return pdev->deviceFonts->fonts[face - 1];
}

const IFIMETRICS* fnt_Ifi(const DeviceFontRecord* font) {
  if (!font) return nullptr;
  return reinterpret_cast<const IFIMETRICS*>(reinterpret_cast<const uint8_t*>(font) + font->ifiAt);
}

FD_GLYPHSET* fnt_MakeUnicodeGlyphSet(GlyphTable& table, void* storage, size_t size) {
  const size_t needed = offsetof(FD_GLYPHSET, awcrun) + size_t{table.runCount} * sizeof(WCRUN);
  if (!storage || needed > size) return nullptr;
  std::memset(storage, 0, needed);
  auto* set = static_cast<FD_GLYPHSET*>(storage);
  set->cjThis = static_cast<ULONG>(needed);
  set->flAccel = table.accelerators;
  set->cGlyphsSupported = table.glyphCount;
  set->cRuns = table.runCount;
  uint32_t next = 0;
  for (uint32_t i = 0; i < table.runCount; ++i) {
    WCRUN& run = set->awcrun[i];
    run.wcLow = table.runs[i].first;
    run.cGlyphs = table.runs[i].count;
    run.phg = reinterpret_cast<HGLYPH*>(&table.handles[next]);
    next += table.runs[i].count;
  }
  return set;
}

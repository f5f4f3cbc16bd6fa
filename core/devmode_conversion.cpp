#include "core/devmode_conversion.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include <winsys/crt.h>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "core/device_buffer_load.h"
#include "core/devmode_layouts.h"
#include "core/devmode_merge.h"
#include "core/model_config.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"

// The public DEVMODE header fields read from outside bytes.
static_assert(sizeof(DEVMODEW) == 220, "DEVMODEW layout");
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64, "dmSpecVersion");
static_assert(offsetof(DEVMODEW, dmDriverVersion) == 66, "dmDriverVersion");
static_assert(offsetof(DEVMODEW, dmSize) == 68, "dmSize");
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70, "dmDriverExtra");
static_assert(offsetof(DEVMODEW, dmFields) == 72, "dmFields");

namespace {

constexpr size_t kSpecVersionAt = 64, kSizeAt = 68, kDriverExtraAt = 70;
// A private part of this size or less cannot hold the version header.
constexpr uint32_t kMinDriverExtra = 68;
constexpr int kNameChars = 32;
// The private header after dmSize: version, mark, model name.
constexpr size_t kPrivateMarkAt = 2, kPrivateNameAt = 4;

// The version conversions of old layouts step through.
constexpr uint32_t kFieldLayoutVersion = 0x5003;

// The input as the conversion reads it: a copy of its bytes in a zero-filled
// settings buffer. `length` bytes belong to the DEVMODE and may be read;
// `whole` bytes were copied (a stored favorite also carries its "NDEV001" area).
struct Source {
  SettingsBuffer* buffer;
  size_t length;
  size_t whole;
  ByteSpan Span() const { return ByteSpan(buffer->bytes, length); }
};

struct VersionHeader {
  uint32_t size, specVersion, driverExtra, version, mark, driverVersion;
  WCHAR name[kNameChars + 1];
};

// Everything one conversion works in.
struct Work {
  SettingsBuffer input;
  SettingsBuffer defaults;
  DeviceBuffer device;  // the defaults' device buffer
  SettingsBuffer scratch;
  SettingsBuffer copy;
};

// ---- values through the item engine ----

bool GetU(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, uint32_t* value) {
  return ddm_GetUIntValue(id, settings, device, value) != 0;
}

bool On(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  uint32_t v = 0;
  return GetU(settings, device, id, &v) && v != 0;
}

// Writes a number in the setting's own type (and the settings that follow it).
bool SetU(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, uint32_t value) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(id, settings, device, &type, &length, cell)) return false;
  uint8_t out[8] = {};
  if (!ddm_StoreByType(out, type, value)) return false;
  return ddm_StoreValue(id, settings, device, -1, type, out) == 1;
}

bool ApplyDefault(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  return ddm_ApplyDefault(model, settings, id, device) == 1;
}

// A DEVMODE-area value of the input, only when its whole cell lies inside the input.
bool InputU(const Source& in, uint16_t id, uint32_t* value) {
  uint16_t stored = 0, area = 0;
  uint32_t cellSize = 0;
  uint64_t offset = 0;
  if (dma_LookupItem(id, &stored, nullptr, nullptr, &cellSize, in.buffer, nullptr, nullptr, &offset, &area) ||
      area != AREA_DEVMODE) {
    return false;
  }
  const uint32_t bytes = cellSize ? cellSize : ddm_NumericTypeSize(stored);
  if (!bytes || !in.Span().Has(static_cast<size_t>(offset), bytes)) return false;
  return GetU(in.buffer, nullptr, id, value);
}

// A field of an old layout at a byte offset, `width` 1, 2 or 4 bytes. A field
// the version does not have yet (it came with version `since`) reads as 0; one
// it should have but that lies beyond the input fails.
bool OldField(const Source& in, uint32_t v, uint32_t since, size_t at, int width, uint32_t* out) {
  *out = 0;
  if (v < since) return true;
  const ByteSpan span = in.Span();
  if (width == 1) {
    uint8_t b = 0;
    if (!span.U8(at, b)) return false;
    *out = b;
    return true;
  }
  if (width == 2) {
    uint16_t w = 0;
    if (!span.U16(at, w)) return false;
    *out = w;
    return true;
  }
  return span.U32(at, *out);
}

// ---- headers ----

bool ReadName(ByteSpan span, size_t at, WCHAR* name) {
  if (!span.Has(at, 2 * kNameChars)) return false;
  int n = 0;
  for (; n < kNameChars; ++n) {
    uint16_t c = 0;
    span.U16(at + 2 * n, c);
    if (!c) break;
    name[n] = static_cast<WCHAR>(c);
  }
  name[n] = 0;
  return true;
}

bool InputHeader(const Source& in, VersionHeader* h) {
  const ByteSpan span = in.Span();
  uint16_t size = 0, spec = 0, extra = 0, version = 0, mark = 0;
  if (!span.U16(kSizeAt, size) || !span.U16(kSpecVersionAt, spec) || !span.U16(kDriverExtraAt, extra)) return false;
  if (extra <= kMinDriverExtra) return false;
  if (!span.U16(size, version) || !span.U16(size + kPrivateMarkAt, mark) ||
      !ReadName(span, size + kPrivateNameAt, h->name)) {
    return false;
  }
  h->size = size;
  h->specVersion = spec;
  h->driverExtra = extra;
  h->version = version;
  h->mark = mark;
  h->driverVersion = 0;
  return true;
}

bool DefaultHeader(Work* w, VersionHeader* h) {
  SettingsBuffer* d = &w->defaults;
  if (!GetU(d, &w->device, 4, &h->size) || !GetU(d, &w->device, 2, &h->specVersion) ||
      !GetU(d, &w->device, 5, &h->driverExtra) || !GetU(d, &w->device, 257, &h->version) ||
      !GetU(d, &w->device, 258, &h->mark) || !GetU(d, &w->device, 3, &h->driverVersion)) {
    return false;
  }
  // The model name as the defaults hold it, in the current layout.
  return h->size == sizeof(DEVMODEW) && ReadName(ByteSpan(d->bytes, kDevmodeSize), h->size + kPrivateNameAt, h->name);
}

bool SameModel(const VersionHeader& a, const VersionHeader& b) { return _wcsnicmp(a.name, b.name, kNameChars) == 0; }

// ---- the printer ----

// The printer opened by name; full access when asked, else no access named.
HANDLE OpenByName(const WCHAR* name, bool full) {
  if (!name) return nullptr;
  WCHAR copy[MAX_PATH + 1] = {};
  lstrcpynW(copy, name, MAX_PATH + 1);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(copy, &printer, full ? &all : nullptr) ? printer : nullptr;
}

struct PrinterHandle {
  HANDLE h = nullptr;
  ~PrinterHandle() {
    if (h) ClosePrinter(h);
  }
};

// The printer's stored "TMBINFO" block and fax send list, kept while its
// "NDEV001" area is replaced.
struct StoredBlocks {
  void* tmb = nullptr;
  DWORD tmbLength = 0;
  void* fax = nullptr;
  DWORD faxLength = 0;
  ~StoredBlocks() {
    if (tmb) GlobalFree(tmb);
    prv_FreeFaxSendList(fax);
  }
  // Loads the stored blocks, the "NDEV001" area into `ndev` (the default area
  // when none is stored); false when even that cannot be had.
  bool Load(HANDLE printer, SettingsModel* model, BYTE* ndev) {
    if (!prv_LoadBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, nullptr, ndev, &tmb, &tmbLength) &&
        !prv_GetDefaultNdevBlock(printer, ndev)) {
      return false;
    }
    uint16_t count = 0;
    fax = prv_GetFaxSendList(printer, 0, 0, nullptr, &count);
    if (fax) faxLength = kFaxHeaderSize + kFaxDestinationSize * count;
    return true;
  }
  bool Save(HANDLE printer, SettingsModel* model, const BYTE* ndev) {
    return prv_SaveBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, fax, faxLength, ndev, tmb, tmbLength) == 1;
  }
};

// ---- the old layouts ----

// Copies one value of an old layout into the settings.
bool CopyOldValue(const Source& in, const DevmodeLayoutRun& run, uint16_t id, size_t at, SettingsBuffer* out,
                  DeviceBuffer* device) {
  const ByteSpan span = in.Span();
  if (run.type == DDMTYPE_STRING) {
    uint32_t cellSize = 0;
    if (dma_LookupItem(id, nullptr, nullptr, nullptr, &cellSize, out, device, nullptr, nullptr, nullptr) ||
        cellSize < 2 || !span.Has(at, run.size)) {
      return false;
    }
    // The text up to its terminator, shortened to what the current cell holds.
    WCHAR text[kSettingsBufferSize / 2];
    const size_t most = (cellSize - 2) / 2;
    size_t n = 0;
    for (; n < run.size / 2 && n < most; ++n) {
      uint16_t c = 0;
      span.U16(at + 2 * n, c);
      if (!c) break;
      text[n] = static_cast<WCHAR>(c);
    }
    text[n] = 0;
    const WCHAR* p = text;
    return ddm_SetValue(id, out, device, DDMTYPE_STRING, static_cast<int32_t>(2 * n + 2), &p) == ITEM_OK;
  }
  if (run.type == DDMTYPE_LOGFONT) {
    BYTE font[sizeof(LOGFONTW)] = {};
    if (run.size != sizeof font || !span.Copy(at, font, sizeof font)) return false;
    const BYTE* p = font;
    return ddm_SetValue(id, out, device, DDMTYPE_LOGFONT, sizeof font, &p) == ITEM_OK;
  }
  const uint32_t n = ddm_NumericTypeSize(run.type);
  uint8_t value[8] = {};
  if (!n || !span.Copy(at, value, n)) return false;
  return ddm_SetValue(id, out, device, run.type, static_cast<int32_t>(n), value) == ITEM_OK;
}

bool CopyOldLayout(const Source& in, uint32_t v, const DevmodeLayoutRange& range, SettingsBuffer* out,
                   DeviceBuffer* device) {
  for (size_t t = 0; t < range.count && range.tables[t].minVersion <= v; ++t) {
    const DevmodeLayoutTable& table = range.tables[t];
    for (size_t r = 0; r < table.count; ++r) {
      const DevmodeLayoutRun& run = table.runs[r];
      for (uint32_t id = run.first; id <= run.last; ++id) {
        const size_t at = run.offset + static_cast<size_t>(run.step) * (id - run.first);
        if (!CopyOldValue(in, run, static_cast<uint16_t>(id), at, out, device)) return false;
      }
    }
  }
  return true;
}

// Where the rules of both old layouts read a field: {kind 1 offset, kind 2 offset}.
struct OldPlace {
  size_t at[2];
  int width[2];
  uint32_t since[2];
};
constexpr OldPlace kOld266{{312, 304}, {2, 2}, {0x100, 0x5000}};
constexpr OldPlace kOld323{{1352, 1203}, {2, 1}, {0x3000, 0x5000}};

bool Old(const Source& in, uint32_t v, int kind, const OldPlace& p, uint32_t* out) {
  const int k = kind == 1 ? 0 : 1;
  return OldField(in, v, p.since[k], p.at[k], p.width[k], out);
}

// Rules of layout kind 1, read from the old DEVMODE.
bool Kind1Rules(SettingsModel* model, const Source& in, uint32_t v, uint32_t modelCode, bool haveCode,
                SettingsBuffer* s, DeviceBuffer* d) {
  auto old = [&](size_t at, int width, uint32_t* out) { return OldField(in, v, 0x100, at, width, out); };
  uint32_t x = 0;
  if (v == 0x100) {
    if (!old(308, 2, &x)) return false;
    const uint32_t feed = (x == 0 || x > 6) ? 1 : (x <= 2 ? 2 : 4);
    if (!SetU(s, d, 295, feed)) return false;
    if (!old(342, 2, &x)) return false;
    if (x == 2 && !SetU(s, d, 270, 0)) return false;
  }
  if (v == 0x2000) {
    if (!old(1014, 2, &x)) return false;
    if (x == 0) {
      if (!SetU(s, d, 296, 0x202) || !SetU(s, d, 321, 0)) return false;
    } else if (!SetU(s, d, 296, x) || !SetU(s, d, 321, 1)) {
      return false;
    }
  }
  if (v < 0x3003) {
    auto round = [&](uint16_t id) {
      uint32_t value = 0;
      return GetU(s, d, id, &value) && SetU(s, d, id, static_cast<uint16_t>((value + 5) / 10 * 10));
    };
    if (!round(268) || !round(269)) return false;
    if (v >= 0x3000 && !round(324)) return false;
    if (!old(316, 4, &x) || !SetU(s, d, 331, x != 0 ? 1 : 0)) return false;
    if (!SetU(s, d, 291, 0)) return false;
    if (!old(346, 2, &x) || !SetU(s, d, 390, (x == 3 || x == 5) ? 0 : x)) return false;
    if (!old(344, 2, &x)) return false;
    if (x == 1) {
      if (!SetU(s, d, 348, 150)) return false;
    } else if (x == 8) {
      if (!SetU(s, d, 348, 200)) return false;
    } else {
      return false;
    }
  }
  if (v >= 0x4000 && v < 0x4004) {
    if (!old(88, 2, &x)) return false;
    if (x == 0x107 && !SetU(s, d, 13, 15)) return false;
  }
  if (v < 0x4005) {
    if (!old(304, 4, &x) || !SetU(s, d, 18, x != 0 ? 1 : 0)) return false;
  }
  if (v >= 0x4000 && v < 0x4003) {
    if (!old(342, 2, &x) || !SetU(s, d, 270, x == 3 ? 0 : x) || !SetU(s, d, 1289, 0)) return false;
  }
  uint32_t oldMark = 0;
  if (!old(222, 2, &oldMark)) return false;
  if (((v == 0x4004 && oldMark < 0x180A) || (v != 0x4004 && v < 0x4007)) && !ApplyDefault(model, s, d, 1324)) {
    return false;
  }
  if (v < 0x4000 || v == 0x4003) {
    if (!ApplyDefault(model, s, d, 13)) return false;
    if (!old(310, 2, &x)) return false;
    if (x == 0x102 && !ApplyDefault(model, s, d, 265)) return false;
  }
  if (haveCode && (modelCode & 0xFFF0) == 0x10 && !ApplyDefault(model, s, d, 1302)) return false;
  if (!old(344, 2, &x)) return false;
  if (x == 0x101) {
    if (!haveCode) return false;
    if ((modelCode & 0xFFF0) == 0x30 && !SetU(s, d, 271, 1)) return false;
  }
  return true;
}

// Step one of a two-step conversion: a DEVMODE of an old layout into the
// settings of version 0x5003, in `w->scratch`.
bool ConvertOldLayout(SettingsModel* model, const Source& in, uint32_t v, const VersionHeader& current,
                      const WCHAR* printerName, Work* w) {
  const DevmodeLayoutRange* range = dmx_FindLayoutRange(v);
  if (!range) return false;
  SettingsBuffer* s = &w->scratch;
  DeviceBuffer* d = &w->device;
  std::memcpy(s, &w->defaults, sizeof *s);
  if (!CopyOldLayout(in, v, *range, s, d)) return false;
  if (!SetU(s, d, 4, current.size) || !SetU(s, d, 5, current.driverExtra)) return false;

  uint32_t code = 0;
  const bool haveCode = GetU(nullptr, d, 5137, &code);
  uint32_t x = 0;
  if (range->kind == 1) {
    if (!Kind1Rules(model, in, v, code, haveCode, s, d)) return false;
    // Two device settings the old layout did not carry come from the printer.
    PrinterHandle printer;
    printer.h = OpenByName(printerName, true);
    std::unique_ptr<DeviceBuffer> device(new (std::nothrow) DeviceBuffer{});
    uint32_t a = 0, b = 0;
    if (!printer.h || !device || !prv_LoadDeviceBuffer(printer.h, device.get(), model) ||
        !GetU(nullptr, device.get(), 5135, &a) || !GetU(nullptr, device.get(), 5132, &b) ||
        !SetU(s, d, 440, a) || !SetU(s, d, 438, b)) {
      return false;
    }
  } else if (v == 0x5000) {
    uint32_t quality = 0, old443 = 0, old271 = 0;
    if (!OldField(in, v, 0x5000, 90, 4, &quality) || !OldField(in, v, 0x5000, 2614, 1, &old443) ||
        !OldField(in, v, 0x5000, 318, 2, &old271)) {
      return false;
    }
    if (quality == (300u | (300u << 16)) && old443 == 0 && old271 == 0x308 && !SetU(s, d, 14, 600u | (600u << 16))) {
      return false;
    }
  }

  const int kind = range->kind;
  if (v < 0x5001 && !SetU(s, d, 3, kFieldLayoutVersion)) return false;
  if (v < 0x5002) {
    bool on = false;
    if (kind == 1) {
      if (!OldField(in, v, 0x3000, 1348, 4, &x)) return false;
      on = x != 0;
    } else {
      if (!OldField(in, v, 0x5000, 288, 4, &x)) return false;
      on = (x & 0x200) != 0;
    }
    if (!SetU(s, d, 446, on ? 2 : 0)) return false;
    if (!Old(in, v, kind, kOld323, &x)) return false;
    if (x > 20 && !SetU(s, d, 323, 20)) return false;
  }
  if (v <= 0x5001) {
    static const uint16_t kMap[][2] = {{2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},  {8, 9}, {9, 10},
                                       {10, 11}, {11, 12}, {12, 15}, {13, 16}, {15, 2},  {18, 17}, {19, 1}};
    if (!Old(in, v, kind, kOld266, &x)) return false;
    for (const auto& m : kMap) {
      if (m[0] == x) {
        if (!SetU(s, d, 444, m[1])) return false;
        break;
      }
    }
  }
  // The converted "NDEV001" area becomes the printer's stored one.
  PrinterHandle printer;
  printer.h = OpenByName(printerName, true);
  if (!printer.h) return false;
  StoredBlocks blocks;
  std::unique_ptr<BYTE[]> ignored(new (std::nothrow) BYTE[kNdevSize]);
  if (!ignored || !blocks.Load(printer.h, model, ignored.get())) return false;
  return blocks.Save(printer.h, model, s->bytes + kNdevOffset);
}

// Field conversion of a DEVMODE of the current layout family but an older
// mark, into `out`. `h` is the header the source is taken with.
bool ConvertFields(SettingsModel* model, const Source& in, const VersionHeader& h, const VersionHeader& current,
                   const WCHAR* printerName, Work* w, SettingsBuffer* out) {
  DeviceBuffer* d = &w->device;
  std::memcpy(out, &w->defaults, sizeof *out);
  const size_t pub = h.size < current.size ? h.size : current.size;
  const size_t priv = h.driverExtra < current.driverExtra ? h.driverExtra : current.driverExtra;
  const ByteSpan span = in.Span();
  if (!span.Copy(0, out->bytes, pub) || !span.Copy(h.size, out->bytes + current.size, priv)) return false;
  if (!SetU(out, d, 3, current.driverVersion) || !SetU(out, d, 4, current.size) ||
      !SetU(out, d, 5, current.driverExtra) || !SetU(out, d, 257, current.version) ||
      !SetU(out, d, 258, current.mark)) {
    return false;
  }
  if (pub + priv < static_cast<size_t>(h.size) + h.driverExtra) return false;  // larger than the current layout

  const uint32_t v = h.version;
  uint32_t code = 0;
  if (!GetU(nullptr, d, 5137, &code)) return false;
  if ((code & 0xFFF0) == 0x20 && !ApplyDefault(model, out, d, 271)) return false;
  uint32_t x = 0;
  if (!InputU(in, 350, &x)) return false;
  if (x == 0 && !ApplyDefault(model, out, d, 350)) return false;
  if (v < 0x5005) {
    const uint32_t a = (On(out, d, 1308) ? 1 : 0) + (On(out, d, 1311) ? 2 : 0);
    const uint32_t b = (On(out, d, 1306) ? 1 : 0) + (On(out, d, 1309) ? 2 : 0);
    if (!SetU(out, d, 454, a) || !SetU(out, d, 455, b)) return false;
  }
  if (v < 0x5040 && ddd_HasFeature(model->main, 0xFFFF002D)) {
    uint32_t duplexKind = 0, folded = 0;
    if (!InputU(in, 321, &duplexKind) || !InputU(in, 1328, &folded)) return false;
    if (duplexKind != 2) {
      if (!SetU(out, d, 1328, 0)) return false;
    } else if (folded) {
      if (!SetU(out, d, 1328, 0) || !SetU(out, d, 320, 11) || !SetU(out, d, 448, 5) || !SetU(out, d, 465, 2)) {
        return false;
      }
    }
  }
  if (v <= 0x5004) {
    // Settings that moved from the device settings into the DEVMODE and the
    // "NDEV001" area are taken from the printer; its stored area keeps them.
    PrinterHandle printer;
    printer.h = OpenByName(printerName, true);
    std::unique_ptr<DeviceBuffer> device(new (std::nothrow) DeviceBuffer{});
    if (!printer.h || !device || !prv_LoadDeviceBuffer(printer.h, device.get(), model)) return false;
    SettingsBuffer* copy = &w->copy;
    std::memcpy(copy, out, sizeof *copy);
    StoredBlocks blocks;
    if (!blocks.Load(printer.h, model, copy->bytes + kNdevOffset)) return false;
    static const uint16_t kMoved[][2] = {{5651, 456},  {5652, 457},  {5649, 1332}, {5648, 1333},
                                         {5650, 1334}, {5653, 1859}, {5654, 1860}};
    for (const auto& m : kMoved) {
      if (!GetU(nullptr, device.get(), m[0], &x) || !SetU(copy, device.get(), m[1], x)) return false;
    }
    if (!blocks.Save(printer.h, model, copy->bytes + kNdevOffset)) return false;
    std::memcpy(out->bytes, copy->bytes, kDevmodeSize);
  }
  return true;
}

// The decision and the conversion. `w->input` holds the source; the defaults
// are built here. DMX_FAILED only when they cannot be.
int Upgrade(const Source& in, SettingsBuffer* out, const WCHAR* printerName, SettingsModel* model, Work* w) {
  if (ddm_SetDefaults(model, &w->defaults, &w->device, printerName) != 1) return DMX_FAILED;
  VersionHeader current{}, found{};
  if (DefaultHeader(w, &current) && InputHeader(in, &found) && found.size == current.size &&
      found.specVersion == current.specVersion && SameModel(found, current) && found.mark <= current.mark &&
      !(found.mark == current.mark && found.version != current.version)) {
    if (found.mark == current.mark) {
      std::memcpy(out, &w->defaults, sizeof *out);
      std::memcpy(out->bytes, in.buffer->bytes, in.whole);
      return DMX_UNCHANGED;
    }
    if (found.version >= kFieldLayoutVersion) {
      if (ConvertFields(model, in, found, current, printerName, w, out)) return DMX_CONVERTED;
    } else if (ConvertOldLayout(model, in, found.version, current, printerName, w)) {
      VersionHeader taken = current;
      taken.version = kFieldLayoutVersion;
      const Source scratch{&w->scratch, kSettingsBufferSize, kSettingsBufferSize};
      if (ConvertFields(model, scratch, taken, current, printerName, w, out)) return DMX_CONVERTED;
    }
  }
  std::memcpy(out, &w->defaults, sizeof *out);
  return DMX_DEFAULTS;
}

size_t Smaller(size_t a, size_t b) { return a < b ? a : b; }

// Copies a caller's DEVMODE into a zero-filled settings buffer, as far as its
// own sizes reach and never beyond `limit` bytes.
Source LoadDevmode(const DEVMODEW* devmode, size_t limit, SettingsBuffer* into) {
  const size_t n = dmx_ReadDevmodeWithin(devmode, limit, into);
  return Source{into, n, n};
}

constexpr size_t kNoLimit = ~static_cast<size_t>(0);

int ConvertDevmode(const WCHAR* printerName, SettingsModel* model, const DEVMODEW* input, size_t inputLimit,
                   DEVMODEW* output, DWORD* outputSize, DWORD mode) {
  if (!outputSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -2;
  }
  if (!model) return -2;
  if (mode != CDM_CONVERT && mode != CDM_DRIVER_DEFAULT) return -2;
  if (*outputSize < kDevmodeSize) {
    *outputSize = kDevmodeSize;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  *outputSize = kDevmodeSize;
  if (!output || (mode == CDM_CONVERT && !input)) return -2;
  std::unique_ptr<Work> w(new (std::nothrow) Work);
  if (!w) return -2;
  SettingsBuffer* result = &w->copy;
  if (mode == CDM_CONVERT) {
    const Source in = LoadDevmode(input, inputLimit, &w->input);
    const int r = Upgrade(in, result, printerName, model, w.get());
    if (r == DMX_FAILED) return -2;
    std::memcpy(output, result->bytes, kDevmodeSize);
    return r == DMX_CONVERTED ? 1 : (r == DMX_UNCHANGED ? 2 : 3);
  }
  // The driver's defaults for this printer, with its device settings and the
  // form name of its default paper.
  std::memset(result, 0, sizeof *result);
  bool ok = ddm_SetDefaults(model, result, &w->device, printerName) == 1;
  PrinterHandle printer;
  if (ok) printer.h = OpenByName(printerName, false);
  ok = ok && printer.h && prv_LoadDeviceBuffer(printer.h, &w->device, model) == 1 &&
       dmx_SyncFormName(model, printer.h, result, &w->device) == 1;
  std::memcpy(output, result->bytes, kDevmodeSize);
  return ok ? 3 : -2;
}

}  // namespace

int dmx_UpgradeDevmode(const DEVMODEW* input, SettingsBuffer* output, const WCHAR* printerName,
                       SettingsModel* model) {
  if (!input || !output || !model) return DMX_FAILED;
  std::unique_ptr<Work> w(new (std::nothrow) Work);
  if (!w) return DMX_FAILED;
  const Source in = LoadDevmode(input, kNoLimit, &w->input);
  return Upgrade(in, output, printerName, model, w.get());
}

int dmx_UpgradeStoredDevmode(HANDLE printer, const void* stored, DWORD storedLength, SettingsBuffer* output) {
  if (!printer || !stored || !output) return DMX_FAILED;
  auto* info = static_cast<PRINTER_INFO_1W*>(prv_GetPrinterInfo(printer, 1));
  if (!info) return DMX_FAILED;
  SettingsModel* model = ddm_Open(printer);
  std::unique_ptr<Work> w(model ? new (std::nothrow) Work : nullptr);
  int result = DMX_FAILED;
  if (w) {
    // The DEVMODE is read within its own sizes and the stored length; the
    // whole stored length is kept for the "NDEV001" area.
    const size_t whole = Smaller(storedLength, kSettingsBufferSize);
    std::memset(&w->input, 0, sizeof w->input);
    std::memcpy(w->input.bytes, stored, whole);
    const ByteSpan span(w->input.bytes, whole);
    uint16_t size = 0, extra = 0;
    span.U16(kSizeAt, size);
    span.U16(kDriverExtraAt, extra);
    const size_t devmodeEnd = static_cast<size_t>(size) + extra;
    const Source in{&w->input, Smaller(devmodeEnd, whole), whole};
    result = Upgrade(in, output, info->pName, model, w.get());
    if (result == DMX_CONVERTED) {
      // What was stored after the older DEVMODE is its "NDEV001" area.
      if (devmodeEnd < whole) {
        std::memcpy(output->bytes + kNdevOffset, w->input.bytes + devmodeEnd, Smaller(whole - devmodeEnd, kNdevSize));
      }
      if (!ApplyDefault(model, output, &w->device, 1793)) {
        std::memcpy(output, &w->defaults, sizeof *output);
        result = DMX_DEFAULTS;
      }
    }
  }
  if (model) ddm_Close(model);
  GlobalFree(info);
  return result;
}

int dmx_ConvertDevmode(const WCHAR* printerName, SettingsModel* model, const DEVMODEW* input, DEVMODEW* output,
                       DWORD* outputSize, DWORD mode) {
  return ConvertDevmode(printerName, model, input, kNoLimit, output, outputSize, mode);
}

PRINTER_INFO_2W* dmx_GetPrinterInfoDevmode(HANDLE printer, SettingsModel* model, DEVMODEW* buffer, DWORD* size,
                                           int* produced) {
  if (produced) *produced = 0;
  if (!printer || !model || !buffer || !size) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(printer, 2));
  if (!info) return nullptr;
  std::unique_ptr<SettingsBuffer> defaults;
  std::unique_ptr<SettingsBuffer> converted(new (std::nothrow) SettingsBuffer{});
  const DEVMODEW* source = info->pDevMode;
  // The spooler's DEVMODE is read no further than the block it came in.
  size_t limit = kNoLimit;
  if (source) {
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    const BYTE* at = reinterpret_cast<const BYTE*>(source);
    const size_t blockSize = GlobalSize(info);
    limit = at >= base && at < base + blockSize ? static_cast<size_t>(base + blockSize - at) : 0;
  }
  bool ok = converted != nullptr;
  if (ok && !source) {
    // A printer without a DEVMODE stands on the defaults.
    defaults.reset(new (std::nothrow) SettingsBuffer{});
    std::unique_ptr<DeviceBuffer> device(new (std::nothrow) DeviceBuffer{});
    ok = defaults && device && ddm_SetDefaults(model, defaults.get(), device.get(), info->pPrinterName) == 1;
    source = ok ? reinterpret_cast<const DEVMODEW*>(defaults->bytes) : nullptr;
  }
  // Converted into a whole settings buffer, so that the enforced values never
  // reach beyond the caller's DEVMODE.
  DWORD scratchSize = kDevmodeSize;
  ok = ok && *size >= kDevmodeSize &&
       ConvertDevmode(info->pPrinterName, model, source, limit, reinterpret_cast<DEVMODEW*>(converted->bytes),
                      &scratchSize, CDM_CONVERT) > 0;
  if (ok && model->overrides) cfg_ApplyOverrides(model->overrides, converted.get(), nullptr, 1);
  if (!ok) {
    if (*size < kDevmodeSize) {
      *size = kDevmodeSize;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
    }
    GlobalFree(info);
    return nullptr;
  }
  std::memcpy(buffer, converted->bytes, kDevmodeSize);
  *size = kDevmodeSize;
  info->pDevMode = buffer;
  if (produced) *produced = 1;
  return info;
}

int dmx_IsDevmodePrintable(const DEVMODEW* devmode) {
  if (!devmode) return 0;
  std::unique_ptr<SettingsBuffer> copy(new (std::nothrow) SettingsBuffer);
  if (!copy) return 0;
  LoadDevmode(devmode, kNoLimit, copy.get());
  for (uint16_t id : {2, 4, 5, 258}) {
    if (!ddm_ValidateValue(nullptr, id, copy.get(), nullptr, SVR_VALIDATE)) return 0;
  }
  return 1;
}

uint32_t prv_GetSettingsSize(uint16_t kind) {
  return kind == 1 ? static_cast<uint32_t>(kDevmodeSize) : static_cast<uint32_t>(kSettingsBufferSize);
}

void* prv_AllocSettingsBuffer(uint16_t kind) { return GlobalAlloc(GPTR, prv_GetSettingsSize(kind)); }

int prv_CopySettingsBuffer(void* destination, const void* source, uint16_t kind) {
  if (!destination || !source) return 0;
  std::memcpy(destination, source, prv_GetSettingsSize(kind));
  return 1;
}

int prv_ClearSettingsBuffer(void* buffer, uint16_t kind) {
  if (!buffer) return 0;
  std::memset(buffer, 0, prv_GetSettingsSize(kind));
  return 1;
}

#include "core/font_substitution.h"

#include <cstring>

#include "core/ddd_reader.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"

namespace {

constexpr DWORD kInitialBytes = 1279;
constexpr DWORD kGrowBytes = 1280;
constexpr DWORD kMaxUnits = kFontSubTableLimit / sizeof(WCHAR);

// Code units a walk of the table may read: the block's own size when it is a
// global block, else the largest table there can be.
DWORD UnitLimit(const WCHAR* table) {
  const SIZE_T bytes = GlobalSize(const_cast<WCHAR*>(table));
  if (!bytes) return kMaxUnits;
  return static_cast<DWORD>(bytes / sizeof(WCHAR) < kMaxUnits ? bytes / sizeof(WCHAR) : kMaxUnits);
}

// Length of the string at `at`, or -1 when it has no terminator below `limit`.
long StringUnits(const WCHAR* table, DWORD at, DWORD limit) {
  for (DWORD i = at; i < limit; ++i) {
    if (!table[i]) return static_cast<long>(i - at);
  }
  return -1;
}

// Walks the pairs. Units up to and including the final terminator, or 0 when
// the table is malformed; `found` receives the unit offset of the pair whose
// first string equals `name` (or stays -1).
DWORD Walk(const WCHAR* table, const WCHAR* name, long* found) {
  if (found) *found = -1;
  if (!table) return 0;
  const DWORD limit = UnitLimit(table);
  const long nameUnits = name ? StringUnits(name, 0, kMaxUnits) : -1;
  DWORD at = 0;
  while (at < limit) {
    if (!table[at]) return at + 1;
    const long first = StringUnits(table, at, limit);
    if (first < 0) return 0;
    const long second = StringUnits(table, at + first + 1, limit);
    if (second < 0) return 0;
    if (found && *found < 0 && first == nameUnits && !std::memcmp(table + at, name, first * sizeof(WCHAR))) {
      *found = static_cast<long>(at);
    }
    at += static_cast<DWORD>(first + 1 + second + 1);
  }
  return 0;
}

void Put(BYTE* block, DWORD* used, const WCHAR* text, DWORD units) {
  std::memcpy(block + *used, text, units * sizeof(WCHAR));
  *used += units * sizeof(WCHAR);
}

}  // namespace

DWORD fsub_TableSize(const WCHAR* table) { return Walk(table, nullptr, nullptr) * sizeof(WCHAR); }

WCHAR* fsub_BuildDefault(SettingsModel* model) {
  if (!model || !model->main) return nullptr;
  DWORD capacity = kInitialBytes;
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, capacity));
  if (!block) return nullptr;
  DWORD used = 0;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    const int rc = ddd_GetRecordByOrdinal(0, model->main, model->linked, 11, ordinal, &record);
    if (rc == DDD_ENOTFOUND) break;
    const DddFontRecord* font = static_cast<const DddFontRecord*>(record);
    bool ok = rc == DDD_OK && font && font->name;
    const long deviceUnits = ok ? StringUnits(font->name, 0, kMaxUnits) : -1;
    for (uint16_t i = 0; ok && i < font->names1.count; ++i) {
      const WCHAR* trueType = font->names1.items[i];
      const long trueTypeUnits = trueType ? StringUnits(trueType, 0, kMaxUnits) : -1;
      if (trueTypeUnits < 0 || deviceUnits < 0) {
        ok = false;
        break;
      }
      const DWORD pair = static_cast<DWORD>(trueTypeUnits + 1 + deviceUnits + 1) * sizeof(WCHAR);
      while (ok && used + pair + sizeof(WCHAR) > capacity) {
        // Grow: a new block, the pairs so far copied over, the old one freed.
        if (capacity + kGrowBytes > kFontSubTableLimit) {
          ok = false;
          break;
        }
        BYTE* grown = static_cast<BYTE*>(GlobalAlloc(GPTR, capacity + kGrowBytes));
        if (!grown) {
          ok = false;
          break;
        }
        std::memcpy(grown, block, used);
        GlobalFree(block);
        block = grown;
        capacity += kGrowBytes;
      }
      if (!ok) break;
      Put(block, &used, trueType, static_cast<DWORD>(trueTypeUnits + 1));
      Put(block, &used, font->name, static_cast<DWORD>(deviceUnits + 1));
    }
    if (record) ddd_FreeRecord(&record);
    if (!ok) {
      GlobalFree(block);
      return nullptr;
    }
  }
  block[used] = 0;
  block[used + 1] = 0;
  return reinterpret_cast<WCHAR*>(block);
}

const WCHAR* fsub_FindSubstitute(const WCHAR* table, const WCHAR* trueTypeName) {
  if (!table || !trueTypeName) return nullptr;
  long found = -1;
  if (!Walk(table, trueTypeName, &found) || found < 0) return nullptr;
  const WCHAR* first = table + found;
  return first + StringUnits(first, 0, kMaxUnits) + 1;
}

WCHAR* fsub_SetPair(const WCHAR* table, const WCHAR* trueTypeName, const WCHAR* deviceFont) {
  if (!table || !trueTypeName) return nullptr;
  long found = -1;
  const DWORD units = Walk(table, trueTypeName, &found);
  if (!units) return nullptr;
  const long nameUnits = StringUnits(trueTypeName, 0, kMaxUnits);
  const long deviceUnits = deviceFont ? StringUnits(deviceFont, 0, kMaxUnits) : 0;
  if (nameUnits < 0 || deviceUnits < 0) return nullptr;
  if (deviceFont && nameUnits + 1 + deviceUnits + 1 > kFontSubPairLimit) return nullptr;

  // The pair's span in the old table and what replaces it.
  DWORD cutAt = units - 1, cutUnits = 0;
  if (found >= 0) {
    cutAt = static_cast<DWORD>(found);
    const DWORD first = static_cast<DWORD>(StringUnits(table, cutAt, units) + 1);
    cutUnits = first + static_cast<DWORD>(StringUnits(table, cutAt + first, units) + 1);
  }
  const bool insert = deviceFont != nullptr;
  const DWORD insertUnits = insert ? static_cast<DWORD>(nameUnits + 1 + deviceUnits + 1) : 0;
  if (!insert && found < 0) cutUnits = 0;  // absent and nothing given: an equal copy
  const DWORD newUnits = units - cutUnits + insertUnits;
  if (newUnits * sizeof(WCHAR) >= kFontSubTableLimit) return nullptr;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, newUnits * sizeof(WCHAR)));
  if (!out) return nullptr;
  DWORD w = 0;
  std::memcpy(out, table, cutAt * sizeof(WCHAR));
  w = cutAt;
  if (insert) {
    std::memcpy(out + w, trueTypeName, (nameUnits + 1) * sizeof(WCHAR));
    w += static_cast<DWORD>(nameUnits + 1);
    std::memcpy(out + w, deviceFont, (deviceUnits + 1) * sizeof(WCHAR));
    w += static_cast<DWORD>(deviceUnits + 1);
  }
  const DWORD rest = units - cutAt - cutUnits;  // the pairs after the cut and the terminator
  std::memcpy(out + w, table + cutAt + cutUnits, rest * sizeof(WCHAR));
  return out;
}

WCHAR* fsub_LoadStored(HANDLE printer) {
  if (!printer) return nullptr;
  DWORD size = 0;
  if (!prv_GetPrinterTable(printer, TABLE_FONT_SUBSTITUTION, nullptr, &size)) return nullptr;
  // Stored bytes are outside data: whole code units, below the table limit.
  if (size < sizeof(WCHAR) || size % sizeof(WCHAR) || size >= kFontSubTableLimit) return nullptr;
  WCHAR* table = static_cast<WCHAR*>(GlobalAlloc(GPTR, size));
  if (!table) return nullptr;
  DWORD got = size;
  if (!prv_GetPrinterTable(printer, TABLE_FONT_SUBSTITUTION, table, &got) || got != size ||
      !fsub_TableSize(table)) {
    GlobalFree(table);
    return nullptr;
  }
  return table;
}

WCHAR* fsub_Load(HANDLE printer) {
  if (!printer) return nullptr;
  if (WCHAR* stored = fsub_LoadStored(printer)) return stored;
  SettingsModel* model = ddm_Open(printer);
  if (!model) return nullptr;
  WCHAR* table = fsub_BuildDefault(model);
  ddm_Close(model);
  return table;
}

int fsub_Save(HANDLE printer, void* /*unused*/, const WCHAR* table) {
  const DWORD size = fsub_TableSize(table);
  if (!printer || !size) return 0;
  return prv_SetPrinterTable(printer, table, size, TABLE_FONT_SUBSTITUTION) ? 1 : 0;
}

int fsub_InstallDefault(HANDLE printer, void* unused, SettingsModel* model) {
  if (!printer) return 0;
  DWORD size = 0;
  if (prv_GetPrinterTable(printer, TABLE_FONT_SUBSTITUTION, nullptr, &size) && size) return 1;
  WCHAR* table = fsub_BuildDefault(model);
  if (!table) return 0;
  const int rc = fsub_Save(printer, unused, table);
  GlobalFree(table);
  return rc;
}

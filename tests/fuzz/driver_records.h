// The driver data the PJL header and rule fuzz targets read, and their input.
//
// An input is a control block and a list of chunks. The chunks replace the
// sample model's PJL header entries (kind 15), rules (kinds 7 and 8) and value
// arrays (kind 20) with the records they carry, keyed by their ordinals, set
// settings before the job, and give the document name. The records are added
// to a copy of the sample model's main DDD and its sections of those kinds
// point to them; everything else (items, options, papers, the header entries
// but the feature words and product kind the control block may change) stays
// the sample model's.
//
// Control block (kControlSize bytes, zeros when the input is shorter):
//   0     flags (kFlag*)
//   1     bits 0-1 the evaluation mode, bits 2-4 product kind (0 keeps the model's)
//   2-3   FunctionID of the change; 4-7 its value (in the setting's width)
//   8-9   bytes taken off the estimate for the header buffer
//   10-11 BKTP number; 12-13 IWASIDE2START value
//   14    fax range: first (low nibble), last (high nibble); 15 destinations in the send list
//   16-19, 20-23 flipped bits of feature word 0 and of feature word 1
// Chunk: u8 tag, u16 length, that many bytes (fewer at the end). Tag % 6:
//   0 PJL header entry, 1 table-7 rule, 2 table-8 rule, 3 value array
//   (their fields after the key), 4 a setting: u16 FunctionID and the value
//   (UTF-16 for a text), 5 the document name (UTF-16).
#pragma once
#include <windows.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/ddd_format.h"
#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/module_locks.h"
#include "core/pjl_header.h"
#include "core/settings_model.h"
#include "tools/buildtree/build_tree.h"

namespace driver_records {

using Bytes = std::vector<uint8_t>;

constexpr size_t kControlSize = 24;
enum : uint8_t {
  kFlagJobControl = 1,   // the job-control library's lines at the placeholder
  kFlagFaxRange = 2,     // the request names fax destinations
  kFlagAnsiMode = 4,     // built on the oldest systems: no UTF-8 string mode
  kFlagCodePage932 = 8,  // a double-byte ANSI code page
  kFlagUseItem = 16,     // the change looks up the item, not its option
  kFlagNoValue = 32,     // the change is the setting's current value
  kFlagAllRanges = 64,   // the sheet pass walks the first range table too
};
enum : uint8_t { kTagPjl, kTagRule7, kTagRule8, kTagArray, kTagSetting, kTagDocumentName, kTagCount };
// The record kind of each record tag.
constexpr uint16_t kTagKind[4] = {15, 7, 8, 20};

struct Chunk {
  uint8_t tag;
  Bytes bytes;
};

struct Input {
  uint8_t control[kControlSize] = {};
  std::vector<Chunk> chunks;

  uint8_t Flags() const { return control[0]; }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(control[at] | (control[at + 1] << 8)); }
  uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
};

inline Input Parse(const uint8_t* data, size_t size) {
  Input in;
  const size_t head = size < kControlSize ? size : kControlSize;
  if (head) std::memcpy(in.control, data, head);
  size_t at = head;
  while (at + 3 <= size) {
    Chunk c;
    c.tag = static_cast<uint8_t>(data[at] % kTagCount);
    size_t n = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    if (n > size - at) n = size - at;
    c.bytes.assign(data + at, data + at + n);
    at += n;
    in.chunks.push_back(std::move(c));
  }
  return in;
}

inline Bytes Serialize(const Input& in) {
  Bytes out(in.control, in.control + kControlSize);
  for (const Chunk& c : in.chunks) {
    out.push_back(c.tag);
    out.push_back(static_cast<uint8_t>(c.bytes.size()));
    out.push_back(static_cast<uint8_t>(c.bytes.size() >> 8));
    out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  }
  return out;
}

inline Bytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the layout of a main DDD, as the writer lays it out ----

inline uint32_t Get32(const Bytes& b, size_t at) {
  return at + 4 <= b.size()
             ? static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24
             : 0;
}
inline uint16_t Get16(const Bytes& b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Add32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Add16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Offset of the section index.
inline size_t SectionIndexAt(const Bytes& file) {
  return ddd_format::kOffEntry1 + Get32(file, ddd_format::kOffEntries);
}

// Where the index names the section of a kind.
inline size_t SectionSlotAt(const Bytes& file, uint16_t kind) {
  return SectionIndexAt(file) + ddd_format::kSectionIndexHead +
         static_cast<size_t>(ddd_format::KindSlot(kind)) * ddd_format::kSectionIndexEntry + 3;
}

// Offset of header entry `key` (walked as the reader walks the entries), or 0.
inline size_t EntryAt(const Bytes& file, int key) {
  using namespace ddd_format;
  size_t at = kOffEntry1;
  for (int k = 1; k < key; ++k) {
    const EntryLayout& row = kEntryLayout[k];
    uint32_t count = 1;
    if (row.count == kStored) {
      count = Get16(file, at);
      at += 2;
    }
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t size = row.size;
      if (row.size == kStored) {
        size = Get16(file, at);
        at += 2;
      }
      at += size;
    }
    if (at > file.size()) return 0;
  }
  return at;
}

// The field bytes of the main file's own records of a kind, in ordinal order.
inline std::vector<Bytes> RecordsOf(const Bytes& file, uint16_t kind) {
  std::vector<Bytes> out;
  const uint32_t section = Get32(file, SectionSlotAt(file, kind));
  const uint16_t count = Get16(file, section + 4);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t entry = section + ddd_format::kSectionHead + static_cast<size_t>(i) * ddd_format::kSectionEntry;
    if (entry + ddd_format::kSectionEntry > file.size() || file[entry] != ddd_format::kFileMain) continue;
    const uint32_t at = Get32(file, entry + 3);
    const uint32_t size = Get32(file, at);  // the key and the fields
    if (size < 2 || static_cast<uint64_t>(at) + 4 + size > file.size()) continue;
    out.emplace_back(file.begin() + at + ddd_format::kRecordHead, file.begin() + at + 4 + size);
  }
  return out;
}

// The sample model's main file with the input's records in place of its own
// of kinds 7, 8, 15 and 20, and the control block's feature and product bits.
// `file` keeps its room from one input to the next.
inline void SpliceRecords(const Bytes& sample, const Input& in, Bytes& file) {
  file.assign(sample.begin(), sample.end());
  if (const size_t word0 = EntryAt(file, ddd_format::kEntryFeatureWord0))
    Put32(file, word0, Get32(file, word0) ^ in.U32(16));
  const size_t words12 = EntryAt(file, ddd_format::kEntryFeatureWords12);
  if (words12 && Get16(file, words12) >= 1) Put32(file, words12 + 2, Get32(file, words12 + 2) ^ in.U32(20));
  const uint8_t kind = (in.control[1] >> 2) & 7;
  if (const size_t product = EntryAt(file, ddd_format::kEntryProductKind); product && kind >= 1 && kind <= 4)
    file[product] = static_cast<uint8_t>(kind - 1);  // stored as the kind less one
  for (int tag = kTagPjl; tag <= kTagArray; ++tag) {
    std::vector<std::pair<uint16_t, uint32_t>> listed;
    for (const Chunk& c : in.chunks) {
      if (c.tag != tag) continue;
      const uint16_t key = static_cast<uint16_t>(listed.size() + 1);
      listed.emplace_back(key, static_cast<uint32_t>(file.size()));
      Add32(file, static_cast<uint32_t>(2 + c.bytes.size()));
      Add16(file, key);
      file.insert(file.end(), c.bytes.begin(), c.bytes.end());
    }
    Put32(file, SectionSlotAt(file, kTagKind[tag]), static_cast<uint32_t>(file.size()));
    Add32(file, static_cast<uint32_t>(2 + ddd_format::kSectionEntry * listed.size()));
    Add16(file, static_cast<uint16_t>(listed.size()));
    for (const auto& [key, at] : listed) {
      file.push_back(ddd_format::kFileMain);
      Add16(file, key);
      Add32(file, at);
    }
  }
}

// ---- the world: the sample model and its default settings ----

struct World {
  Bytes mainBytes, linkedBytes;
  DddImage main{}, linked{};
  SettingsModel model{};
  SettingsBuffer defaults{};
  DeviceBuffer device{};
  Bytes faxList;

  World() {
    const std::string dir = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
    mainBytes = ReadHostFile(dir + "/VMZ220B.DDD");
    linkedBytes = ReadHostFile(dir + "/VMZ220BX.DDD");
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    SYSTEMTIME now = {};
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 7;
    now.wHour = 9;
    now.wMinute = 5;
    winsys::sim::SetVirtualClock(now);
    if (ddd_LoadImageFromBytes(mainBytes.data(), mainBytes.size(), &main, nullptr, ddd_format::kFileMain) ||
        ddd_LoadImageFromBytes(linkedBytes.data(), linkedBytes.size(), &linked, &main, ddd_format::kFileLinked)) {
      std::fprintf(stderr, "the sample model cannot be read\n");
      std::abort();
    }
    model.main = &main;
    model.linked = &linked;
    if (ddm_SetDefaults(&model, &defaults, &device, TEXT("Office")) != 1) {
      std::fprintf(stderr, "the sample model has no defaults\n");
      std::abort();
    }
    // Four destinations of a fax send list, each a fax number.
    faxList.assign(1442 + 742 * 4, 0);
    const char tag[] = "VSND001";
    for (size_t i = 0; tag[i]; ++i) faxList[2 * i] = static_cast<uint8_t>(tag[i]);
    for (size_t d = 0; d < 4; ++d) {
      const size_t at = 1442 + 742 * d;
      faxList[at] = 0;
      const char number[] = "5550100";
      for (size_t i = 0; number[i]; ++i) faxList[at + 2 + 2 * i] = static_cast<uint8_t>(number[i] + (i == 6 ? d : 0));
    }
  }
};

inline World& SharedWorld() {
  static World* world = new World();
  return *world;
}

// The driver data of one input, loaded as the driver loads a model's files.
struct Model {
  DddImage main{}, linked{};
  SettingsModel model{};
  bool loaded = false;

  Model(World& w, const Input& in) {
    static Bytes file;
    SpliceRecords(w.mainBytes, in, file);
    loaded = ddd_LoadImageFromBytes(file.data(), file.size(), &main, nullptr, ddd_format::kFileMain) == DDD_OK &&
             ddd_LoadImageFromBytes(w.linkedBytes.data(), w.linkedBytes.size(), &linked, &main,
                                    ddd_format::kFileLinked) == DDD_OK;
    model.main = &main;
    model.linked = &linked;
  }
  ~Model() { ddd_CloseBoth(&main, &linked); }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
};

// The type a setting is stored with (its presented type when it has one), 0 when unlisted.
inline uint16_t SettingType(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t stored = 0, presented = 0;
  if (dma_LookupItem(functionId, &stored, &presented, nullptr, nullptr, settings, device, nullptr, nullptr, nullptr))
    return 0;
  return presented ? presented : stored;
}

// The UTF-16 text of a chunk from byte `from` on.
inline std::basic_string<WCHAR> ChunkText(const Bytes& chunk, size_t from) {
  std::basic_string<WCHAR> text;
  for (size_t i = from; i + 1 < chunk.size(); i += 2) text.push_back(static_cast<WCHAR>(Get16(chunk, i)));
  return text;
}

// Stores a setting chunk as the pages would: refused values change nothing.
inline void StoreSetting(const Bytes& chunk, SettingsBuffer* settings, DeviceBuffer* device) {
  if (chunk.size() < 2) return;
  const uint16_t id = Get16(chunk, 0);
  const uint16_t type = SettingType(id, settings, device);
  if (!type) return;
  if (type == DDMTYPE_STRING) {
    const std::basic_string<WCHAR> text = ChunkText(chunk, 2);
    const WCHAR* value = text.c_str();
    ddm_StoreValue(id, settings, device, -1, type, &value);
    return;
  }
  const uint32_t size = ddm_NumericTypeSize(type);
  if (!size) return;
  uint8_t cell[8] = {};
  std::memcpy(cell, chunk.data() + 2, std::min<size_t>(size, chunk.size() - 2));
  ddm_SetValue(id, settings, device, type, static_cast<int32_t>(size), cell);
}

// The settings of a job: the model's defaults with the input's settings stored.
struct Buffers {
  SettingsBuffer settings;
  DeviceBuffer device;
};
inline std::unique_ptr<Buffers> JobSettings(const World& w, const Input& in) {
  auto b = std::make_unique<Buffers>();
  b->settings = w.defaults;
  b->device = w.device;
  for (const Chunk& c : in.chunks)
    if (c.tag == kTagSetting) StoreSetting(c.bytes, &b->settings, &b->device);
  return b;
}

// One input: its driver data loaded and the settings of its job.
struct Job {
  World& world;
  const Input in;
  Model model;
  const std::unique_ptr<Buffers> buffers;

  Job(const uint8_t* data, size_t size)
      : world(SharedWorld()), in(Parse(data, size)), model(world, in), buffers(JobSettings(world, in)) {}
};

// The text settings of the item table.
inline const std::vector<uint16_t>& TextSettings(SettingsBuffer* settings, DeviceBuffer* device) {
  static const std::vector<uint16_t> ids = [settings, device] {
    std::vector<uint16_t> out;
    for (uint32_t row = 0; row < 12; ++row) {
      for (uint32_t j = 0;; ++j) {
        const uint16_t id = dma_GetRangeItemId(row, j);
        if (!id) break;
        uint16_t stored = 0;
        if (!dma_LookupItem(id, &stored, nullptr, nullptr, nullptr, settings, device, nullptr, nullptr, nullptr) &&
            stored == DDMTYPE_STRING)
          out.push_back(id);
      }
    }
    return out;
  }();
  return ids;
}

// Every text setting that reads is ended within the length reported (what
// a store that wrote past a cell, or half a text, would break).
inline bool SettingsValid(SettingsBuffer* settings, DeviceBuffer* device) {
  for (uint16_t id : TextSettings(settings, device)) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    if (ddm_GetValue(id, settings, device, &type, &length, cell) || type != DDMTYPE_STRING) continue;
    const uint8_t* text = nullptr;
    std::memcpy(&text, cell, sizeof text);
    if (!text || length < 2 || length % 2 || text[length - 2] || text[length - 1]) return false;
  }
  return true;
}

}  // namespace driver_records

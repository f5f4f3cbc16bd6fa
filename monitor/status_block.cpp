// The device ID's entries (manufacturer, model, command set) and the packed
// status block of its STS entry: decoding, the values it sets, the options
// and bins it reports, and the configuration answered as "LM_" values.
#include <cstring>
#include <initializer_list>

#include "core/byte_access.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

constexpr char kSupportedModel[] = "R314m for Verdalyne MZ220 b";

// Status-code translation: raw code ranges and the status code they become.
struct CodeRange {
  DWORD first, last, code;
};
const CodeRange kTranslation[] = {
    {0x800, 0x801, 4},     {0x102, 0x102, 7},     {0x106, 0x106, 7},     {0x108, 0x108, 7},
    {0x10A, 0x10A, 7},     {0x10C, 0x10D, 7},     {0x110, 0x110, 7},     {0x11A, 0x11C, 7},
    {0x11E, 0x11E, 7},     {0x300, 0x30A, 7},     {0x900, 0x903, 9},     {0x907, 0x90C, 9},
    {0xF00, 0xF00, 10},    {0xD01, 0xD04, 12},    {0xD05, 0xD08, 13},    {0xD11, 0xD14, 13},
    {0xC00, 0xC00, 18},    {0xC02, 0xC07, 18},    {0xD09, 0xD10, 19},    {0xD19, 0xD1C, 19},
    {0x1002, 0x1002, 22},  {0x1004, 0x1004, 22},  {0x1001, 0x1001, 23},  {0xD1D, 0xD1D, 25},
    {0xB00, 0xB00, 27},    {0xB02, 0xB03, 29},    {0x0, 0x1, 35},        {0x9, 0x9, 35},
    {0x700, 0x70B, 35},    {0xA01, 0xA05, 35},    {0xA07, 0xA09, 35},    {0x1100, 0x1100, 35},
    {0x1102, 0x1102, 35},  {0x1103, 0x1103, 38},  {0x1106, 0x1107, 38},  {0x1600, 0x1600, 38},
    {0x1005, 0x1005, 40},  {0x1200, 0x1203, 40},  {0x1308, 0x130B, 43},  {0x1300, 0x1307, 45},
    {0x1104, 0x1105, 50},  {0x803, 0x805, 52},    {0x130C, 0x130D, 52},  {0x1310, 0x1310, 52},
    {0x1400, 0x1401, 52},  {0x1500, 0x1500, 52},  {0x1601, 0x1601, 52},  {0x130E, 0x130E, 54},
};

struct CodeRow {
  DWORD code, icon, word0, word1, flags;
};
const CodeRow kCodeRows[] = {
    {4, 0, 0, 0, 0x1},           {7, 1, 0, 0x80, 0},        {9, 1, 0, 0, 0x8000000},   {10, 1, 0, 0, 0x8000},
    {11, 1, 0x200, 0, 0},        {12, 1, 0, 0, 0x2000},     {13, 1, 0x8000, 0, 0},     {14, 1, 0, 0x80000000, 0},
    {15, 1, 0x4000, 0, 0},       {16, 1, 0, 0x4, 0},        {17, 1, 0, 0x8, 0},        {18, 1, 0, 0, 0x10000},
    {19, 1, 0, 0, 0x4000},       {20, 1, 0, 0, 0x4000},     {21, 1, 0, 0x200000, 0},   {22, 1, 0, 0, 0x4000000},
    {23, 1, 0, 0, 0x40000},      {24, 2, 0, 0x1000000, 0},  {25, 1, 0x20, 0, 0},       {27, 1, 0, 0, 0x200000},
    {28, 1, 0x1000, 0, 0},       {29, 1, 0x2000, 0, 0},     {30, 1, 0x40, 0, 0},       {32, 1, 0, 0, 0x1000000},
    {33, 1, 0, 0, 0x40000000},   {34, 1, 0, 0, 0x800000},   {35, 1, 0, 0, 0x1000},     {37, 2, 0, 0, 0x201},
    {38, 0, 0, 0, 0x11},         {39, 0, 0, 0, 0x11},       {40, 0, 0, 0, 0x9},        {42, 2, 0, 0, 0x801},
    {43, 2, 0, 0, 0x3},          {44, 2, 0, 0, 0x3},        {45, 2, 0, 0, 0x20001},    {46, 2, 0, 0, 0x20001},
    {47, 2, 0, 0x800000, 0x1},   {48, 2, 0, 0x20000, 0x1},  {49, 0, 0, 0, 0x1},        {50, 0, 0, 0, 0x41},
    {52, 0, 0, 0, 0x1},          {54, 2, 0x100, 0, 0x1},
};

// 6-bit paper-size code → paper size and orientation flags (code 0 ends: 0xFFFF/3).
struct PaperRow {
  WORD size, orientation;
};
const PaperRow kPaperRows[] = {
    {0xFFFF, 3}, {8, 3},   {9, 3},  {11, 3},   {12, 3},   {13, 3},  {1, 3},    {4, 3},  {41, 3},
    {5, 3},      {1234, 3}, {58, 3}, {1236, 3}, {7, 3},    {6, 3},   {43, 3},   {69, 3}, {20, 3},
    {37, 3},     {28, 3},  {27, 3}, {31, 3},   {1237, 3}, {91, 3},  {1239, 3}, {256, 1}, {1238, 1},
    {73, 3},     {9, 2},   {1, 2},  {37, 2},   {27, 2},   {31, 2},  {1237, 2}, {43, 2},
};
// 6-bit media code → media type (code 0 and codes without a row: 15).
const BYTE kMediaRows[] = {15, 0,  2,  6,  1,  39, 4,  5,  23, 10, 13, 12, 24, 19, 3,  7,  27, 29, 25,
                           26, 33, 28, 31, 35, 32, 41, 34, 36, 37, 51, 38, 40, 43, 44, 42, 52, 46, 45};

struct ConfigRow {
  const char* name;
  size_t offset;  // into ConfigBlock
  DWORD size;
};
const ConfigRow kConfigRows[] = {
    {"LM_SysName", offsetof(ConfigBlock, systemName), 64},
    {"LM_MemorySizeInKByte", offsetof(ConfigBlock, memoryKb), 4},
    {"LM_MemorySizeInMByte", offsetof(ConfigBlock, memoryMb), 4},
    {"LM_HardDisk", offsetof(ConfigBlock, hardDisk), 2},
    {"LM_RamDisk", offsetof(ConfigBlock, ramDisk), 2},
    {"LM_DuplexModule", offsetof(ConfigBlock, duplexModule), 2},
    {"LM_Finisher", offsetof(ConfigBlock, finisher), 2},
    {"LM_InputTray", offsetof(ConfigBlock, inputTrays), 0},  // 4 + 32 x count
};

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 0;
  return -1;
}

// A value's length: up to the next ';' or the end, within `limit` characters.
size_t ValueLength(const char* value, size_t limit) {
  size_t n = 0;
  while (n < limit && value[n] && value[n] != ';') ++n;
  return n;
}

// A counted value's pairs are read through the byte accessor: the block is
// ours, but its count decides how far the walk goes.
struct OptionList {
  DWORD count = 0;
  BYTE pairs[64 * 8] = {};
};

// Reads "PrinterOptConfig" into `list`; false when it has no data.
bool ReadOptions(PortRecord* port, OptionList& list) {
  StatusValue* value = stv_Find("PrinterOptConfig", port);
  if (!value || !value->data) return false;
  DWORD count = 0;
  std::memcpy(&count, value->data, 4);
  list.count = count > 64 ? 64 : count;
  std::memcpy(list.pairs, value->data + 4, list.count * 8);
  return true;
}

bool PairIs(const BYTE* pair, WORD key, WORD key2) {
  ByteSpan span(pair, 8);
  uint16_t a = 0, b = 0;
  span.U16(0, a);
  span.U16(2, b);
  return a == key && b == key2;
}

WORD KeyOf(const BYTE* pair) {
  uint16_t a = 0;
  ByteSpan(pair, 2).U16(0, a);
  return a;
}

// Inserts a pair: after the first pair whose key is not below the new key
// and whose next pair's key is below it, or at the end.
void InsertPair(OptionList& list, const BYTE* pair) {
  if (list.count >= 64) return;
  WORD key = KeyOf(pair);
  DWORD at = list.count;
  for (DWORD i = 0; i + 1 < list.count; ++i)
    if (KeyOf(list.pairs + i * 8) >= key && KeyOf(list.pairs + (i + 1) * 8) < key) {
      at = i + 1;
      break;
    }
  std::memmove(list.pairs + (at + 1) * 8, list.pairs + at * 8, (list.count - at) * 8);
  std::memcpy(list.pairs + at * 8, pair, 8);
  ++list.count;
}

// Rebuilds "PrinterOptConfig" from `pairs` (each inserted in turn); 1 when it changed.
BOOL StoreOptions(PortRecord* port, const OptionList& source) {
  StatusValue* value = stv_Find("PrinterOptConfig", port);
  if (!value) return FALSE;
  OptionList rebuilt;
  for (DWORD i = 0; i < source.count; ++i) InsertPair(rebuilt, source.pairs + i * 8);
  DWORD size = 4 + rebuilt.count * 8;
  auto* block = static_cast<BYTE*>(lm_Alloc(size));
  if (!block) return FALSE;
  std::memcpy(block, &rebuilt.count, 4);
  std::memcpy(block + 4, rebuilt.pairs, rebuilt.count * 8);
  return stv_Replace(value, block, size);
}

bool HasJobs(const PortRecord* port) { return port->jobHead != nullptr; }

// The decoded block's fields, read big-endian by offset.
struct Block {
  ByteSpan span;
  DWORD U32(size_t at) const {
    uint32_t v = 0;
    span.U32BE(at, v);
    return v;
  }
  WORD U16(size_t at) const {
    uint16_t v = 0;
    span.U16BE(at, v);
    return v;
  }
  BYTE U8(size_t at) const {
    uint8_t v = 0;
    span.U8(at, v);
    return v;
  }
};

DWORD Translate(DWORD raw) {
  for (const CodeRange& r : kTranslation)
    if (raw >= r.first && raw <= r.last) return r.code;
  return raw;
}

const CodeRow* RowOf(DWORD code) {
  for (const CodeRow& row : kCodeRows)
    if (row.code == code) return &row;
  return nullptr;
}

// Stores a u32 value (created when needed) and marks it changed when it changed.
bool StoreNumber(const char* name, DWORD number, PortRecord* port) { return stv_StoreU32(name, number, port) != 0; }

bool StoreBytes(const char* name, const void* bytes, PortRecord* port) {
  StatusValue* value = stv_Find(name, port);
  if (!value || !stv_Store(value, bytes, FALSE)) return false;
  value->changed = 1;
  return true;
}

bool ApplyBins(const Block& block, PortRecord* port, DWORD* code) {
  bool changed = false;
  WORD binWord = block.U16(30), paperWord = block.U16(48);
  DWORD binKind = binWord >> 14;
  constexpr DWORD kSize = 16;
  auto* bins = static_cast<BYTE*>(lm_Alloc(kSize));
  BYTE firstLevel = 0;
  WORD firstBin = 0;
  ConfigBlock& config = port->configBlock;
  if (bins && binKind) {
    static const WORD kKinds[4] = {0, 2001, 1, 3};
    DWORD count = 1;
    WORD id = 2001, kind = kKinds[binKind], paper = 0xFFFF;
    firstLevel = (binWord & 0x1000) ? 0xFE : 0;
    firstBin = id;
    std::memcpy(bins, &count, 4);
    std::memcpy(bins + 4, &id, 2);
    std::memcpy(bins + 6, &kind, 2);
    std::memcpy(bins + 8, &paper, 2);
    bins[10] = firstLevel;
    bins[11] = 0x0F;
  }
  if (binKind) {
    config.inputTrays.count = 1;
    config.inputTrays.records[0] = InputTrayRecord{1, 3, 1, 0, 10000, 0xFFFFFFFF, 0xFFFFFFFF, 3};
  } else {
    config.inputTrays.count = 0;
  }
  if (bins) {
    StatusValue* value = stv_Find("PrinterBinConfig", port);
    if (value && (!value->data || stv_Size(value) < kSize || std::memcmp(value->data, bins, kSize) != 0)) {
      lm_Free(value->data);
      value->data = bins;
      value->changed = 1;
      changed = true;
    } else {
      lm_Free(bins);
    }
  }
  static const WORD kFeederBins[8] = {2001, 1, 2, 0, 0, 0, 0, 0};
  WORD feeder = kFeederBins[paperWord >> 13];
  if (HasJobs(port)) changed |= StoreNumber("CurrentFeeder", firstBin, port);
  DWORD sizeCode = paperWord & 0x3F, mediaCode = (paperWord >> 7) & 0x3F;
  const PaperRow& paper = sizeCode < sizeof(kPaperRows) / sizeof(kPaperRows[0]) ? kPaperRows[sizeCode] : kPaperRows[0];
  BYTE media = mediaCode < sizeof(kMediaRows) ? kMediaRows[mediaCode] : kMediaRows[0];
  BYTE noPaper[8] = {};
  std::memcpy(noPaper, &feeder, 2);
  std::memcpy(noPaper + 2, &paper.size, 2);
  noPaper[4] = media;
  std::memcpy(noPaper + 6, &paper.orientation, 2);
  port->feederEmptyMark = 0;
  if (firstLevel == 0 && *code == 22) {
    if (HasJobs(port)) *code = 34;
    else port->feederEmptyMark = 1;
  }
  changed |= StoreBytes("ErrNoPaper2", noPaper, port);
  return changed;
}

BYTE SupplyState(WORD word) {
  static const BYTE kStates[4] = {1, 10, 0xFF, 0};
  return kStates[word & 0x3];
}

bool ApplySupplies(const Block& block, PortRecord* port) {
  bool changed = StoreNumber("ErrHWError", (DWORD{block.U16(4)} << 16) | block.U16(6), port);
  changed |= StoreNumber("ErrHWErrorDetail", block.U32(8), port);
  BYTE supplies[4];
  for (int n = 0; n < 4; ++n) {
    WORD word = block.U16(16 + 2 * n);
    BYTE result = SupplyState(word);
    if ((word & 0x4) && result != 10) result = 3;
    else if (word & 0x8) result = 11;
    else if (word & 0x10) result = 4;
    else if (word & 0x40) result = 7;
    else if (word & 0x80) result = 8;
    else if (word & 0x8000) result = 14;
    if ((word & 0x7F03) == 0x7703) result = 6;
    else if ((word & 0x7F03) == 0x7701) result = 17;
    supplies[n] = result;
  }
  changed |= StoreBytes("ErrSupplies", supplies, port);
  WORD periodic = block.U16(28);
  BYTE result = SupplyState(periodic) == 10 ? 2 : SupplyState(periodic);
  if (result == 0xFF) {
    if (periodic & 0x4) result = 3;
    else if (periodic & 0x40) result = 7;
    else if (periodic & 0x80) result = 5;
  }
  BYTE periodicValue[4] = {result, 0x02, 0xFF, 0x00};
  changed |= StoreBytes("ErrPeriodicChange", periodicValue, port);
  port->unitKb = block.U8(56);
  port->freeUnits = block.U8(57);
  port->freeBytes = DWORD{port->freeUnits} * port->unitKb * 1024;
  return changed;
}

// The printer is idle after the last job's end: its waiting jobs are done.
// A port without a thread ends them at once; with a thread, a second idle
// report at least 3,000 ms after EndDocPort does.
void EndJobWait(PortRecord* port) {
  lm_Lock(port);
  bool thread = port->wakeEvent != nullptr;
  lm_Unlock(port);
  if (!thread) {
    lm_EjectAllJobs(port);
    port->jobEndWaitPending = 0;
    port->jobEndWaitMark = 0;
    port->jobEndStepDone = 1;
  } else if (lm_TimerElapsed(&port->jobEndWaitMark, FALSE, 3000) && port->jobEndStepDone == 0) {
    port->jobEndWaitMark = 0;
    lm_EjectAllJobs(port);
    port->jobEndWaitPending = 0;
    port->jobEndStepDone = 1;
  } else {
    port->jobEndStepDone = 0;
  }
}

bool ApplyStatusCode(const Block& block, PortRecord* port, DWORD code) {
  cfg_Bind(port);
  bool jobRunning = lm_Has(port, ST_JOB) && !lm_Has(port, ST_JOB_CANCELLED);
  if ((code == 43 || code == 45 || code == 49 || code == 50 || code == 52) && !jobRunning) {
    port->cancelAcknowledged = 1;
    if (port->jobEndWaitPending) EndJobWait(port);
    if (HasJobs(port) && !lm_Has(port, ST_JOB)) {
      if (port->idleCount == 2) {
        lm_EndJobRecords(port, TRUE);
        port->idleCount = 0;
      } else {
        ++port->idleCount;
      }
    } else {
      port->idleCount = 0;
    }
  }
  if (code == 7) port->cancelAcknowledged = 1;
  if (block.U8(12) == 2 && code != 40 && !HasJobs(port)) port->cancelAcknowledged = 1;
  if (code == 4) stv_ChangeJobStatus(port, JS_CANCELLING, TRUE);
  else if (!lm_Has(port, ST_JOB_CANCELLED)) stv_ChangeJobStatus(port, JS_CANCELLING, FALSE);
  if (block.U8(24) == 1 && code == 40) code = 54;
  const CodeRow* row = RowOf(code);
  bool changed = false;
  DWORD icon = 0;
  if (stv_Lookup("PrinterExtConfig", port, TRUE)) {
    changed |= StoreNumber("PrinterExtConfig", block.U8(25) == 1 && code == 52 ? 2 : 0, port);
    DWORD words[3] = {row ? row->word0 : 0, row ? row->word1 : 0, row ? row->flags : 0};
    if (StatusValue* status = stv_Find("PrinterStatus", port)) {
      stv_Store(status, words, TRUE);
      status->changed = 1;
      changed = true;
    }
    icon = row ? row->icon : 0;
  }
  changed |= StoreNumber("IconState", icon, port);
  return changed;
}

// A text value: at most 63 characters, NUL-filled; changed when it differs.
BOOL StoreText(const char* name, const char* value, size_t length, PortRecord* port) {
  char text[64] = {};
  std::memcpy(text, value, length < 63 ? length : 63);
  StatusValue* entry = stv_Find(name, port);
  if (!entry) return FALSE;
  lm_Lock(port);
  BOOL changed = stv_Store(entry, text, FALSE);
  if (changed) entry->changed = 1;
  lm_Unlock(port);
  return changed;
}

}  // namespace

BYTE* dev_DecodeStatusBlock(const char* text, size_t length) {
  if (!text || ValueLength(text, length) != kStatusBlockText) return nullptr;
  auto* block = static_cast<BYTE*>(lm_Alloc(kStatusBlockRoom));
  if (!block) return nullptr;
  size_t at = 0, out = 0;
  while (at < kStatusBlockText) {
    if (Base64Value(text[at]) < 0) {
      ++at;
      continue;
    }
    // A group needs four alphabet characters inside the value, and room for
    // its three bytes inside the block.
    if (at + 4 > kStatusBlockText || out + 3 > kStatusBlockBytes) {
      lm_Free(block);
      return nullptr;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = Base64Value(text[at + i]);
      if (v[i] < 0) {
        lm_Free(block);
        return nullptr;
      }
    }
    block[out++] = static_cast<BYTE>((v[0] << 2) | (v[1] >> 4));
    block[out++] = static_cast<BYTE>(((v[1] & 0xF) << 4) | (v[2] >> 2));
    block[out++] = static_cast<BYTE>(((v[2] & 0x3) << 6) | v[3]);
    at += 4;
  }
  return block;
}

BOOL dev_ApplyStatusBlock(const BYTE* bytes, PortRecord* port) {
  Block block{ByteSpan(bytes, kStatusBlockBytes)};
  DWORD raw = block.U32(0);
  bool changed = false;
  DWORD code = Translate(raw);
  // Every value changes under the port lock, which publishing holds too.
  lm_Lock(port);
  if (StatusValue* fw = stv_Find("FWStatus", port)) {
    stv_Store(fw, &raw, TRUE);
    fw->changed = 1;
    changed = true;
  }
  port->supplyCodeMark = (code == 19 || code == 43 || code == 45) ? 1 : 0;
  DWORD mb = DWORD{block.U8(13)} * 32;
  port->configBlock.memoryMb = mb;
  port->configBlock.memoryKb = mb * 1024;
  StatusValue* memory = stv_Lookup("PrinterMemory", port, TRUE);
  if (memory && block.U8(13)) changed |= StoreNumber("PrinterMemory", mb * 1024, port);
  changed |= StoreNumber("ErrCoverOpen", block.U16(14) ^ 0xFFu, port);
  BYTE toner[4];
  for (int n = 0; n < 4; ++n) {
    BYTE level = (block.U16(16 + 2 * n) >> 8) & 0x7F;
    toner[n] = level == 0x77 ? 0xFE : level == 0x7F ? 0xFF : level;
  }
  changed |= StoreBytes("TonerRemain", toner, port);
  changed |= StoreNumber("ErrPaperJam", block.U32(52), port);
  changed |= ApplyBins(block, port, &code);
  for (WORD n = 1; n <= 4; ++n) {
    WORD key = static_cast<WORD>(8000 + n);
    if (block.U16(14 + 2 * n) & 0x20) changed |= dev_AddOption(key, key, 1, port) != 0;
    else changed |= dev_RemoveOption(key, key, port) != 0;
  }
  changed |= ApplySupplies(block, port);
  changed |= ApplyStatusCode(block, port, code);
  lm_Unlock(port);
  return changed;
}

BOOL dev_HasOption(WORD key, WORD key2, PortRecord* port) {
  OptionList list;
  if (!ReadOptions(port, list)) return FALSE;
  for (DWORD i = 0; i < list.count; ++i)
    if (PairIs(list.pairs + i * 8, key, key2)) return TRUE;
  return FALSE;
}

BOOL dev_AddOption(WORD key, WORD key2, DWORD value, PortRecord* port) {
  if (dev_HasOption(key, key2, port)) return FALSE;
  OptionList list;
  ReadOptions(port, list);
  if (list.count >= 64) return FALSE;
  BYTE* pair = list.pairs + list.count * 8;
  std::memcpy(pair, &key, 2);
  std::memcpy(pair + 2, &key2, 2);
  std::memcpy(pair + 4, &value, 4);
  ++list.count;
  return StoreOptions(port, list);
}

BOOL dev_RemoveOption(WORD key, WORD key2, PortRecord* port) {
  OptionList list;
  if (!ReadOptions(port, list)) return StoreOptions(port, list);
  OptionList kept;
  for (DWORD i = 0; i < list.count; ++i)
    if (!PairIs(list.pairs + i * 8, key, key2)) std::memcpy(kept.pairs + 8 * kept.count++, list.pairs + i * 8, 8);
  return StoreOptions(port, kept);
}

BOOL dev_SetManufacturer(const char* value, size_t length, PortRecord* port) {
  return StoreText("PrinterManufacturer", value, length, port);
}

BOOL dev_SetModel(const char* value, size_t length, PortRecord* port) {
  std::memset(port->configBlock.systemName, 0, sizeof(port->configBlock.systemName));
  std::memcpy(port->configBlock.systemName, value, length < 63 ? length : 63);
  return StoreText("PrinterModel", value, length, port);
}

BOOL dev_SetEmulations(const char*, size_t, PortRecord* port) {
  // No emulation names are known: the list always comes out empty.
  StatusValue* entry = stv_Find("EmulationInfo", port);
  if (!entry) return FALSE;
  auto* block = static_cast<BYTE*>(lm_Alloc(4));
  if (!block) return FALSE;
  lm_Lock(port);
  BOOL changed = stv_Replace(entry, block, 4);
  lm_Unlock(port);
  return changed;
}

namespace {

// Walks the entries of a device ID; `identity` is the reduced walk that
// recognises only the manufacturer and the model.
bool WalkDeviceId(const char* text, PortRecord* port, bool identity) {
  bool changed = false;
  size_t length = std::strlen(text);
  size_t at = 0;
  while (at < length) {
    const char* entry = text + at;
    size_t rest = length - at;
    auto starts = [&](const char* key, size_t n) { return rest >= n && std::memcmp(entry, key, n) == 0; };
    const char* value = nullptr;
    int kind = 0;  // 1 manufacturer, 2 model, 3 command set, 4 status block
    if (starts("MANUFACTURER:", 13)) value = entry + 13, kind = 1;
    else if (starts("MFG:", 4)) value = entry + 4, kind = 1;
    else if (starts("MDL:", 4)) value = entry + 4, kind = 2;
    else if (identity && starts("MODEL:", 6)) value = entry + 6, kind = 2;
    else if (!identity && starts("CMD:", 4)) value = entry + 4, kind = 3;
    else if (!identity && starts("STS:", 4)) value = entry + 4, kind = 4;
    if (value) {
      size_t valueLength = ValueLength(value, length - static_cast<size_t>(value - text));
      if (kind == 1) {
        changed |= dev_SetManufacturer(value, valueLength, port) != 0;
      } else if (kind == 2) {
        if (identity && valueLength < sizeof(kSupportedModel)) {
          char probe[sizeof(kSupportedModel)] = {};
          std::memcpy(probe, value, valueLength);
          if (std::strstr(kSupportedModel, probe)) {
            value = kSupportedModel;
            valueLength = sizeof(kSupportedModel) - 1;
          }
        }
        changed |= dev_SetModel(value, valueLength, port) != 0;
      } else if (kind == 3) {
        changed |= dev_SetEmulations(value, valueLength, port) != 0;
      } else if (BYTE* block = dev_DecodeStatusBlock(value, valueLength)) {
        if (dev_ApplyStatusBlock(block, port)) {
          stv_PublishChanged(port);
          stv_PublishPortStatusAll(port);
        }
        lm_Free(block);
      }
    }
    const char* semicolon = static_cast<const char*>(std::memchr(entry, ';', rest));
    if (!semicolon) break;
    at = static_cast<size_t>(semicolon - text) + 1;
  }
  return changed;
}

}  // namespace

void dev_ParseDeviceId(const char* text, PortRecord* port) {
  if (text) WalkDeviceId(text, port, false);
}

void dev_ParseIdentity(const char* text, PortRecord* port) {
  if (text && WalkDeviceId(text, port, true)) stv_PublishChanged(port);
}

void cfg_Bind(PortRecord* port) {
  port->configStamp = GetTickCount();
  port->configBound = 1;
}

BOOL cfg_IsStale(const PortRecord* port) {
  if (!port->configBound) return TRUE;
  DWORD now = GetTickCount();
  return now < port->configStamp || now - port->configStamp >= kConfigFreshMs;
}

BOOL cfg_IsConfigName(LPCWSTR name) {
  if (!name) return FALSE;
  for (const ConfigRow& row : kConfigRows) {
    size_t i = 0;
    while (row.name[i] && name[i] == static_cast<WCHAR>(row.name[i])) ++i;
    if (!row.name[i] && !name[i]) return TRUE;
  }
  return FALSE;
}

BOOL cfg_Lookup(PortRecord* port, LPCWSTR name, BYTE* destination, DWORD length, DWORD* size) {
  if (!name) return FALSE;
  char ansi[256];
  size_t n = 0;
  for (; name[n]; ++n) {
    if (n >= 255 || name[n] > 0x7F) return FALSE;
    ansi[n] = static_cast<char>(name[n]);
  }
  ansi[n] = 0;
  for (const ConfigRow& row : kConfigRows) {
    if (std::strcmp(row.name, ansi) != 0) continue;
    const BYTE* field = reinterpret_cast<const BYTE*>(&port->configBlock) + row.offset;
    DWORD rowSize = row.size;
    if (!rowSize) {
      DWORD count = port->configBlock.inputTrays.count;
      rowSize = 4 + 32 * (count > 5 ? 5 : count);
    }
    if (destination) {
      if (length == 0) {
        if (size) *size = rowSize;
        return TRUE;
      }
      std::memcpy(destination, field, length < rowSize ? length : rowSize);
      return TRUE;
    }
    if (length) return FALSE;
    if (size) *size = rowSize;
    return TRUE;
  }
  return FALSE;
}

BOOL cfg_Answer(PortRecord* port, LPCWSTR name, BYTE* buffer, DWORD size, DWORD* returned) {
  if (cfg_IsStale(port)) lm_ReadDeviceId(port);
  if (lm_Has(port, ST_OFFLINE)) {
    // The offline answer is a u32: never written into a smaller buffer.
    if (!buffer || size < 4) {
      if (returned) *returned = 4;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    const DWORD offline = 0xFFFFFFFF;
    std::memcpy(buffer, &offline, 4);
    if (returned) *returned = 4;
    return TRUE;
  }
  DWORD needed = 0;
  if (!cfg_Lookup(port, name, buffer, size, &needed)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (size == 0) {
    if (returned) *returned = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (returned) {
    DWORD full = 0;
    cfg_Lookup(port, name, nullptr, 0, &full);
    *returned = full < size ? full : size;
  }
  return TRUE;
}

}  // namespace tolvlm

// The drawing library's binding: pool, names, parameter blocks, open and close.
#include "render/job/zk_binding.h"

#include <cstring>

#include "core/ddd_reader.h"
#include "core/driver_files.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/text_convert.h"

namespace {

// ---- settings ----

uint32_t CellNumber(const uint8_t* cell, uint32_t length) {
  if (length == 1) return cell[0];
  if (length == 2) return static_cast<uint32_t>(cell[0] | (cell[1] << 8));
  uint32_t v = 0;
  std::memcpy(&v, cell, 4);
  return v;
}

// The effective value of a numeric setting; 0 when it cannot be read.
uint32_t Effective(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  uint32_t value = 0;
  if (ddm_GetEffectiveTyped(id, settings, device, &type, &length, cell)) return 0;
  return ddm_ReadUIntByType(cell, type, &value) ? value : 0;
}

// The stored value of a numeric setting; 0 when it cannot be read. The
// blocks read settings as stored, but for the resolutions and the media
// value, which take the effective ones.
uint32_t Stored(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  uint32_t value = 0;
  return ddm_GetUIntValue(id, settings, device, &value) ? value : 0;
}

// ---- option block ----

constexpr uint32_t kOptionHead[22] = {236, 0, 1, 1, 0, 0, 4, 4, 1, 3, 8, 0, 1, 1, 0, 0, 8, 0, 4, 4, 1, 3};

uint32_t PrintQualityValue(SettingsBuffer* s, DeviceBuffer* d) {
  const uint32_t a = Stored(s, d, 270), b = Stored(s, d, 471);
  if (a == 1) return b == 0 ? 10 : b == 1 ? 7 : b == 2 ? 8 : 9;
  if (b == 0) return Stored(s, d, 390) == 2 ? 2 : 1;
  return b == 1 ? 4 : b == 2 ? 5 : 6;
}

// ---- colour block ----

constexpr uint32_t kTemperatures[12] = {5000, 6500, 9300, 0, 10, 14, 18, 22, 26, 0, 0, 0};
constexpr uint32_t kGammas[20] = {10, 14, 18, 22, 26};
constexpr uint32_t kClearedFlags = 0x18 | 0x380 | 0x20 | 0x40;
constexpr uint32_t kSetFlags = 0x400 | 0x800;

void SetCodes(ZkColorBlock* b, uint32_t a, uint32_t c, uint32_t d) {
  b->renderingCode[0] = a;
  b->renderingCode[1] = c;
  b->renderingCode[2] = d;
}

// ---- paths ----

// Driver folder (this library's) followed by the companion name of DDD string 12.
int CompanionPath(HANDLE printer, char* field) {
  SettingsModel* model = ddm_Open(printer);
  if (!model) return -1;
  WCHAR* name = nullptr;
  int rc = -1;
  WCHAR path[MAX_PATH + 1] = {};
  if (ddd_GetHeaderString(model->main, 12, &name) == DDD_OK && name && mod_GetFolder(path, sizeof path)) {
    zkb_MarkCompanionName(name);
    const int folder = lstrlenW(path);
    if (folder + lstrlenW(name) <= MAX_PATH) {
      lstrcpynW(path + folder, name, MAX_PATH + 1 - folder);
      rc = zkb_AnsiPath(path, field);
    }
  }
  if (name) GlobalFree(name);
  ddm_Close(model);
  return rc;
}

// A fresh temporary file name of the renderer, the file itself deleted.
int WorkFilePath(char* field) {
  WCHAR folder[MAX_PATH + 1] = {};
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, TEXT("QVP"), 0, path)) return -1;
  DeleteFileW(path);
  // The field holds 259 bytes: a longer path fails the open rather than being cut.
  return zkb_AnsiPath(path, field);
}

int DebugPath(char* field) {
  static const WCHAR kTail[] = TEXT("\\Spool\\Drivers\\x64\\3\\QVDBG.tmp");
  WCHAR path[MAX_PATH + 64] = {};
  const UINT n = GetSystemDirectoryW(path, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return -1;
  lstrcpynW(path + n, kTail, static_cast<int>(sizeof path / sizeof path[0]) - static_cast<int>(n));
  return zkb_AnsiPath(path, field);
}

// ---- the library ----

ZkEntryTable* BindLibrary(OutputChannel* channel, HANDLE printer) {
  WCHAR* path = ddd_GetDLLName(printer, 12);
  if (!path) return nullptr;
  zkb_RewriteLibraryName(path);
  auto* table = static_cast<ZkEntryTable*>(zkb_PoolAlloc(channel, sizeof(ZkEntryTable)));
  if (table) {
    table->module = mod_LoadLibraryInContext(path, 0);
    bool complete = table->module != nullptr;
    // Slot n lies n pointers into the table (its layout is asserted with the type).
    for (int i = 0; complete && i < kZkExportCount; ++i) {
      void* proc = reinterpret_cast<void*>(GetProcAddress(table->module, kZkExportNames[i]));
      complete = proc != nullptr;
      std::memcpy(reinterpret_cast<char*>(table) + sizeof(void*) * (i + 1), &proc, sizeof proc);
    }
    if (!complete) {
      if (table->module) FreeLibrary(table->module);
      zkb_PoolFree(channel, table);
      table = nullptr;
    }
  }
  GlobalFree(path);
  return table;
}

int Initialize(ZkContext* c, HANDLE printer) {
  ZkDataFileBlock data = {};
  data.size = sizeof data;
  WCHAR* path = ddd_GetDLLName(printer, 13);
  const int rc = path ? zkb_AnsiPath(path, data.path) : -1;
  if (path) GlobalFree(path);
  if (rc) return -1;
  c->handle = c->table->ZK_Initialize(c->workFile, c->printer, c->options, c->color, c->debug, &data);
  return c->handle ? 0 : -1;
}

// The bound context, or null.
ZkContext* Bound(OutputChannel* channel) {
  ZkContext* c = channel ? channel->zk : nullptr;
  return c && c->table && c->handle ? c : nullptr;
}

void DropPending(OutputChannel* channel, ZkContext* c) {
  zkb_PoolFree(channel, c->pendingData);
  zkb_PoolFree(channel, c->pendingPalette);
  c->pendingData = nullptr;
  c->pendingPalette = nullptr;
  c->pendingState = ZK_PENDING_NONE;
  c->expected = c->received = 0;
  std::memset(&c->pendingMask, 0, sizeof c->pendingMask);
  std::memset(&c->pendingImage, 0, sizeof c->pendingImage);
}

// Colour bytes of a 0x00RRGGBB colour (or the low byte for grey).
void ColorBytes(uint16_t space, uint32_t color, uint8_t out[3]) {
  if (space == 3) {
    out[0] = static_cast<uint8_t>(color);
    out[1] = out[2] = 0;
    return;
  }
  out[0] = static_cast<uint8_t>(color >> 16);
  out[1] = static_cast<uint8_t>(color >> 8);
  out[2] = static_cast<uint8_t>(color);
}

ZkResult CallImageMask(ZkContext* c, const uint8_t* data) {
  const ZkImageMaskArgs& a = c->pendingMask;
  return c->table->ZK_DrawImageMask(c->handle, a.x, a.y, a.transform[0], a.transform[1], a.transform[2],
                                    a.transform[3], a.transform[4], a.transform[5], a.width, a.height, a.polarity,
                                    a.length, data);
}

ZkResult CallImage(ZkContext* c, const uint8_t* palette, const uint8_t* mask, const uint8_t* data) {
  const ZkImageArgs& a = c->pendingImage;
  return c->table->ZK_DrawImage(c->handle, a.left, a.top, a.matrix[0], a.matrix[1], a.matrix[2], a.matrix[3],
                                a.matrix[4], a.matrix[5], a.width, a.height, a.maskFlag != 1, a.maskKind != 0,
                                a.maskBytes, a.sourceFlag != 1, a.imageKind, a.paletteKind, a.paletteEntries,
                                a.paletteBytes, palette, 1, a.bitsPerComponent, a.compression, a.dataBytes, mask,
                                data, 0);
}

}  // namespace

// ---- the counted pool ----

void* zkb_PoolAlloc(OutputChannel* channel, size_t size) {
  if (!channel || size == 0) return nullptr;
  void* block = GlobalAlloc(GPTR, size);
  if (block) ++channel->pooled;
  return block;
}

void zkb_PoolFree(OutputChannel* channel, void* block) {
  if (!block) return;
  GlobalFree(block);
  if (channel && channel->pooled) --channel->pooled;
}

// ---- names and numbers ----

int zkb_RewriteLibraryName(WCHAR* name) {
  if (!name) return 0;
  const int length = lstrlenW(name);
  for (int i = length > 3 ? length - 4 : length - 1; i >= 1; --i) {
    if (name[i] != TEXT('?')) continue;
    if (name[i + 1] != TEXT('S') && name[i + 1] != TEXT('s')) return 0;
    name[i] = TEXT('z');
    name[i + 1] = TEXT('d');
    return 1;
  }
  return 0;
}

void zkb_MarkCompanionName(WCHAR* name) {
  if (!name) return;
  for (int i = lstrlenW(name) - 1; i >= 1; --i) {
    if (name[i] == TEXT('?')) {
      name[i] = TEXT('I');
      return;
    }
  }
}

int32_t zkb_MulDivRound(int32_t a, int32_t b, int32_t c) {
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t quotient = product / c;
  return static_cast<int32_t>(quotient + ((product % c) * 10 / c > 4 ? 1 : 0));
}

void zkb_MulDivBoth(int32_t a, int32_t b, int32_t c, int16_t* whole, float* exact) {
  if (whole) *whole = static_cast<int16_t>(zkb_MulDivRound(a, b, c));
  if (exact) *exact = static_cast<float>(a) * static_cast<float>(b) / static_cast<float>(c);
}

int zkb_AnsiPath(const WCHAR* path, char* field) {
  if (!path || !field) return -1;
  const int needed = txt_WideToMbCounted(CP_ACP, path, nullptr, 0);
  if (needed <= 0 || needed > static_cast<int>(kZkAnsiPathField)) return -1;
  std::memset(field, 0, kZkAnsiPathField);
  return txt_WideToMbCounted(CP_ACP, path, field, static_cast<int>(kZkAnsiPathField)) > 0 ? 0 : -1;
}

// ---- parameter blocks ----

void zkb_FillOptionBlock(SettingsBuffer* s, DeviceBuffer* d, ZkOptionBlock* block) {
  for (int i = 0; i < 22; ++i) block->slot[i] = kOptionHead[i];
  block->slot[kZkOptionPdlKind] = kZkPdlKindEntry;
  block->slot[56] = 0x2001;
  block->slot[57] = 5;
  int pairs = 0;
  auto add = [&](uint32_t id, uint32_t value) {
    block->slot[kZkOptionPairIds + pairs] = id;
    block->slot[kZkOptionPairValues + pairs] = value;
    ++pairs;
  };
  if (Stored(s, d, 1325)) add(0x3001, 5);
  if (Stored(s, d, 1319)) add(0x3002, PrintQualityValue(s, d));
  if (const uint32_t v = Stored(s, d, 1861)) add(0x3004, v == 1 ? 0x104 : v == 2 ? 0x205 : 0x306);
  if (Stored(s, d, 1318))
    add(0x3003, 35);
  else if (Stored(s, d, 1320))
    add(0x3003, 70);
}

uint32_t zkb_MediaPairValue(SettingsModel* model, uint32_t v) {
  if (!model || !model->main) return 0;
  uint32_t result = 0;
  const uint16_t count = ddd_GetRecordCount(model->main, 22);
  for (uint32_t ordinal = 1; ordinal <= count; ++ordinal) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(1, model->main, model->linked, 22, ordinal, &record) != DDD_OK || !record) continue;
    uint16_t values = 0;
    if (ddd_GetSettingListCount(record, &values) == DDD_OK && !(values & 1)) {
      for (uint16_t i = 0; i + 1 < values; i += 2) {
        const DddValue* first = nullptr;
        const DddValue* second = nullptr;
        if (ddd_GetSettingListEntry(record, i, &first) || ddd_GetSettingListEntry(record, i + 1, &second)) break;
        if (!first->data || !second->data || first->length == 0 || second->length == 0) continue;
        uint8_t a[4] = {}, b[4] = {};
        std::memcpy(a, first->data, first->length < 4 ? first->length : 4);
        std::memcpy(b, second->data, second->length < 4 ? second->length : 4);
        if (static_cast<uint32_t>(b[0] | (b[1] << 8)) == v) {
          result = CellNumber(a, first->length < 4 ? first->length : 4);
          break;
        }
      }
    }
    ddd_FreeRecord(&record);
  }
  return result;
}

uint8_t zkb_ColorCode(uint32_t value) {
  static const struct {
    uint32_t bits;
    uint8_t code;
  } kCodes[] = {{16, 1},           {32, 2},           {64, 3},          {1 | 256, 253},   {2 | 512, 254},
                {4 | 1024, 255},   {4096 | 0x100000, 1}, {8192 | 0x200000, 2}, {0x4000 | 0x400000, 3},
                {0x10000, 253},    {0x20000, 254},    {0x40000, 255}};
  for (const auto& c : kCodes)
    if (value & c.bits) return c.code;
  return 0;
}

int zkb_FillColorBlock(SettingsBuffer* s, DeviceBuffer* d, ZkColorBlock* b) {
  uint32_t* flags = b->classFlags;
  const uint32_t objects = Stored(s, d, 273);
  if (Stored(s, d, 1314) == 1) {
    if (objects & 1) flags[0] = Stored(s, d, 1309) == 1 ? 3 : 1;
    if (objects & 2) flags[1] = Stored(s, d, 1306) == 1 ? 3 : 1;
    if (objects & 4) flags[2] = 1;
  } else {
    if (objects & 7) flags[0] = flags[1] = flags[2] = 1;
    if (Stored(s, d, 1309) == 1) flags[0] |= 3;
    if (Stored(s, d, 1306) == 1) flags[1] |= 3;
  }
  if (Stored(s, d, 286) == 1) {
    const int16_t t = static_cast<int16_t>(Stored(s, d, 287));
    const int16_t g = static_cast<int16_t>(Stored(s, d, 288));
    if (t < 0 || t > 11 || g < 0 || g > 19) return -1;
    for (int i = 0; i < 3; ++i) {
      flags[i] |= 1;
      b->tone[i].temperature = kTemperatures[t];
      b->tone[i].gamma = kGammas[g];
    }
  }
  for (int i = 0; i < 3; ++i) flags[i] = (flags[i] & ~kClearedFlags) | kSetFlags;
  b->one = 1;
  if (Stored(s, d, 270) == 1) {
    b->colorModel = 4;
    SetCodes(b, 1, 1, 2);
  } else {
    b->colorModel = 3;
    switch (Stored(s, d, 293)) {
      case 1:
        SetCodes(b, 13, 13, 14);
        break;
      case 2:
        switch (Stored(s, d, 390)) {
          case 1:
            SetCodes(b, 5, 5, 6);
            break;
          case 2:
            SetCodes(b, 3, 3, 4);
            break;
          case 6:
            SetCodes(b, 7, 7, 8);
            break;
          case 9:
            SetCodes(b, 9, 9, 10);
            break;
          default:
            SetCodes(b, 1, 1, 2);
        }
        break;
      case 3: {
        const uint32_t v = Stored(s, d, 23);
        if (v == 2)
          SetCodes(b, 15, 15, 16);
        else if (v == 3)
          SetCodes(b, 17, 17, 18);
        else
          SetCodes(b, 19, 19, 20);
        break;
      }
      default:
        for (int i = 0; i < 3; ++i) flags[i] |= 0x1000;
        SetCodes(b, 21, 21, 21);
    }
  }
  if (Stored(s, d, 1355)) SetCodes(b, 23, 23, 24);
  if (Stored(s, d, 1320) == 1) std::memset(b->classSettings, 0x80, sizeof b->classSettings);
  if (Stored(s, d, 1318) == 1) b->classSettings[0] = b->classSettings[4] = b->classSettings[8] = 77;
  static const uint16_t kFirstIds[4] = {401, 398, 395, 392};
  for (int item = 0; item < 4; ++item) {
    for (int k = 0; k < 3; ++k) {
      const uint8_t code = zkb_ColorCode(Stored(s, d, static_cast<uint16_t>(kFirstIds[item] + k)));
      for (int group = 0; group < 3; ++group) b->colorCodes[group][item * 4 + k] = code;
    }
  }
  return 0;
}

void zkb_FillWorkFileNumbers(SettingsBuffer* s, DeviceBuffer* d, ZkWorkFileBlock* b) {
  b->size = sizeof *b;
  b->resolution16 = 600;
  b->resolution18 = 600;
  b->resolutionX = static_cast<uint16_t>(Effective(s, d, 20));
  b->resolutionY = static_cast<uint16_t>(Effective(s, d, 21));
  b->raster24 = b->raster26 = Stored(s, d, 1302) == 1 ? 200 : 600;
  b->band28 = static_cast<uint16_t>(zkb_MulDivRound(3048, b->resolution16, 254));
  b->band30 = static_cast<uint16_t>(zkb_MulDivRound(9000, b->resolution18, 254));
  const uint32_t depth = Stored(s, d, 16);
  b->colorDepth = depth == 3 || (depth == 2 && Stored(s, d, 321) == 2) ? 3 : depth == 2 ? 2 : 1;
}

// ---- opening and closing ----

int zkb_Open(OutputChannel* channel, const ZkJobSource& source) {
  if (!channel || !channel->spooler || channel->zk) return -1;
  channel->pooled = 0;
  auto* c = static_cast<ZkContext*>(zkb_PoolAlloc(channel, sizeof(ZkContext)));
  if (!c) return -1;
  channel->zk = c;
  c->outputBuffer = static_cast<uint8_t*>(zkb_PoolAlloc(channel, kZkOutputBufferSize));
  c->chain = static_cast<ZkBufferChain*>(zkb_PoolAlloc(channel, sizeof(ZkBufferChain)));
  if (!c->outputBuffer || !c->chain) return -1;
  c->outputBufferSize = kZkOutputBufferSize;
  c->chain->size = kZkOutputBufferSize;
  c->chain->node = {c->outputBuffer, kZkOutputBufferSize, 0, 0, nullptr};
  c->chain->first = c->chain->current = &c->chain->node;
  c->page48.size = sizeof c->page48;
  c->page20.size = sizeof c->page20;

  c->options = static_cast<ZkOptionBlock*>(zkb_PoolAlloc(channel, sizeof(ZkOptionBlock)));
  if (!c->options) return -1;
  zkb_FillOptionBlock(source.settings, source.device, c->options);
  SettingsModel* model = ddm_Open(source.printer);
  const uint32_t media = zkb_MediaPairValue(model, Effective(source.settings, source.device, 4355));
  if (model) ddm_Close(model);
  c->options->slot[kZkOptionMediaValue] = media ? media : 64;

  c->printer = static_cast<ZkPrinterBlock*>(zkb_PoolAlloc(channel, sizeof(ZkPrinterBlock)));
  if (!c->printer) return -1;
  c->printer->size = sizeof(ZkPrinterBlock);
  c->printer->printer = reinterpret_cast<uintptr_t>(channel->spooler);
  if (CompanionPath(source.printer, c->printer->path)) return -1;

  c->table = BindLibrary(channel, source.printer);
  if (!c->table) return -1;

  c->color = static_cast<ZkColorBlock*>(zkb_PoolAlloc(channel, sizeof(ZkColorBlock)));
  if (!c->color || zkb_FillColorBlock(source.settings, source.device, c->color)) return -1;
  c->workFile = static_cast<ZkWorkFileBlock*>(zkb_PoolAlloc(channel, sizeof(ZkWorkFileBlock)));
  if (!c->workFile) return -1;
  zkb_FillWorkFileNumbers(source.settings, source.device, c->workFile);
  if (WorkFilePath(c->workFile->path)) return -1;
  c->debug = static_cast<ZkDebugBlock*>(zkb_PoolAlloc(channel, sizeof(ZkDebugBlock)));
  if (!c->debug) return -1;
  c->debug->size = sizeof(ZkDebugBlock);
  if (DebugPath(c->debug->path)) return -1;

  return Initialize(c, source.printer);
}

int zkb_Close(OutputChannel* channel) {
  ZkContext* c = channel ? channel->zk : nullptr;
  if (!c) return 0;
  int result = 0;
  if (c->table && c->handle) result |= static_cast<int>(c->table->ZK_Finalize(c->handle));
  DropPending(channel, c);
  zkb_PoolFree(channel, c->chain);
  zkb_PoolFree(channel, c->color);
  zkb_PoolFree(channel, c->options);
  zkb_PoolFree(channel, c->printer);
  zkb_PoolFree(channel, c->workFile);
  zkb_PoolFree(channel, c->jobHeader);
  zkb_PoolFree(channel, c->jobTrailer);
  zkb_PoolFree(channel, c->debug);
  zkb_PoolFree(channel, c->outputBuffer);
  if (c->table) {
    if (c->table->module && !FreeLibrary(c->table->module)) result |= -1;
    zkb_PoolFree(channel, c->table);
  }
  zkb_PoolFree(channel, c);
  channel->zk = nullptr;
  if (channel->pooled) OutputDebugStringW(TEXT("drawing-library pool not empty at close"));
  return result;
}

int zkb_SendJobBlob(OutputChannel* channel, const uint8_t* blob, int header) {
  ZkContext* c = Bound(channel);
  if (!c || !blob) return -1;
  const ZkResult r = header ? c->table->ZK_SendJobHeader(c->handle, blob) : c->table->ZK_SendJobTrailer(c->handle, blob);
  return r == -1 ? -1 : 0;
}

// ---- wrappers ----

#define ZK_BOUND_OR_FAIL            \
  ZkContext* c = Bound(channel);       \
  if (!c) return -1

ZkResult zkw_SetAxis(OutputChannel* channel, const float m[6]) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetAxis(c->handle, m[0], m[1], m[2], m[3], m[4], m[5]);
}
ZkResult zkw_InitClip(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_InitClip(c->handle);
}
ZkResult zkw_SetRectangleClip(OutputChannel* channel, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ZK_BOUND_OR_FAIL;
  const int32_t leftTop[2] = {left, top};
  const int32_t rightBottom[2] = {right, bottom};
  return c->table->ZK_SetRectangleClip(c->handle, 1, leftTop, rightBottom);
}
ZkResult zkw_ClipPath(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_ClipPath(c->handle, 2);
}
ZkResult zkw_SetLineWidth(OutputChannel* channel, float width) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetLineWidth(c->handle, width);
}
ZkResult zkw_SetLineCap(OutputChannel* channel, uint16_t cap) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetLineCap(c->handle, cap);
}
ZkResult zkw_SetLineJoin(OutputChannel* channel, uint16_t join) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetLineJoin(c->handle, join);
}
ZkResult zkw_SetMiterLimit(OutputChannel* channel, float limit) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetMiterLimit(c->handle, limit);
}
ZkResult zkw_SetLineType(OutputChannel* channel, uint16_t style, float offset, uint16_t count, const float* dashes) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetLineType(c->handle, style, offset, count, count ? dashes : nullptr);
}
ZkResult zkw_SetLineType16(OutputChannel* channel, uint16_t style, uint16_t offset, uint16_t count,
                           const uint16_t* dashes) {
  ZK_BOUND_OR_FAIL;
  if (count == 0) return c->table->ZK_SetLineType(c->handle, style, offset, 0, nullptr);
  if (!dashes) return -1;
  auto* lengths = static_cast<float*>(zkb_PoolAlloc(channel, sizeof(float) * count));
  if (!lengths) return -1;
  for (uint16_t i = 0; i < count; ++i) lengths[i] = dashes[i];
  const ZkResult r = c->table->ZK_SetLineType(c->handle, style, offset, count, lengths);
  zkb_PoolFree(channel, lengths);
  return r;
}
ZkResult zkw_AdjustStroke(OutputChannel* channel, uint32_t value) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_AdjustStroke(c->handle, value);
}
ZkResult zkw_SetFillMode(OutputChannel* channel, uint16_t mode) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetFillMode(c->handle, mode);
}
ZkResult zkw_SetDrawMode(OutputChannel* channel, uint16_t mode) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetDrawMode(c->handle, mode);
}
ZkResult zkw_SetRopMode(OutputChannel* channel, uint16_t rop, uint32_t value) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetRopMode(c->handle, rop, value);
}
ZkResult zkw_SetSolidColor(OutputChannel* channel, uint16_t kind, uint16_t space, uint32_t color) {
  ZK_BOUND_OR_FAIL;
  uint8_t bytes[3];
  ColorBytes(space, color, bytes);
  return c->table->ZK_SetSolidColor(c->handle, kind, space, bytes);
}
ZkResult zkw_SetHatchPattern(OutputChannel* channel, int32_t x, int32_t y, uint16_t hatch, uint16_t fgSpace,
                             uint32_t fg, uint16_t bgSpace, uint32_t bg, uint16_t bgMode, uint8_t styleByte) {
  ZK_BOUND_OR_FAIL;
  const int32_t origin[2] = {x, y};
  uint8_t fgBytes[3], bgBytes[3];
  ColorBytes(fgSpace, fg, fgBytes);
  ColorBytes(bgSpace, bg, bgBytes);
  return c->table->ZK_SetHatchPattern(c->handle, origin, hatch, fgSpace, bgSpace, styleByte >> 4, fgBytes, bgBytes,
                                      bgMode, static_cast<uint8_t>(styleByte & 0x0F));
}
ZkResult zkw_SetMaskPattern(OutputChannel* channel, int32_t x, int32_t y, uint16_t kind, uint16_t fgSpace, uint32_t fg,
                            uint16_t bgSpace, uint32_t bg, uint16_t bgMode, uint16_t width, uint16_t height,
                            const uint8_t* bits) {
  ZK_BOUND_OR_FAIL;
  const int32_t origin[2] = {x, y};
  uint8_t fgBytes[3], bgBytes[3];
  ColorBytes(fgSpace, fg, fgBytes);
  ColorBytes(bgSpace, bg, bgBytes);
  return c->table->ZK_SetMaskPattern(c->handle, origin, kind, fgSpace, bgSpace, 1, fgBytes, bgBytes, bgMode, width,
                                     height, bits);
}
ZkResult zkw_SetRasterPattern(OutputChannel* channel, int32_t x, int32_t y, const uint16_t f[6], uint32_t byteCount,
                              const uint8_t* bytes) {
  ZK_BOUND_OR_FAIL;
  const int32_t origin[2] = {x, y};
  return c->table->ZK_SetRasterPattern(c->handle, origin, f[0], f[1], f[2], f[3], f[4], f[5], byteCount, bytes);
}
ZkResult zkw_SetGraphicsMode(OutputChannel* channel, uint16_t firstFlag, uint16_t secondFlag) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetGraphicsMode(c->handle, secondFlag, firstFlag);
}
void zkw_SetBackgroundColor(OutputChannel* channel, uint8_t space, uint8_t mode, uint32_t color) {
  ZkContext* c = channel ? channel->zk : nullptr;
  if (!c) return;
  c->backgroundSpace = space;
  c->backgroundMode = mode;
  c->backgroundColor = space == 3 ? (color & 0xFF) * 0x010101u : color & 0xFFFFFF;
}
ZkResult zkw_InitPath(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_InitPath(c->handle);
}
ZkResult zkw_ClosePath(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_ClosePath(c->handle);
}
ZkResult zkw_DrawPath(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_DrawPath(c->handle);
}
ZkResult zkw_AddLinePath(OutputChannel* channel, uint16_t count, const float* points) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_AddLinePath(c->handle, count, points);
}

namespace {

// Runs `call` over `n` floats converted from `convert(i)`, taken from the pool.
template <typename Convert, typename Call>
ZkResult WithFloats(OutputChannel* channel, size_t n, Convert convert, Call call) {
  if (n == 0) return call(static_cast<const float*>(nullptr));
  auto* values = static_cast<float*>(zkb_PoolAlloc(channel, sizeof(float) * n));
  if (!values) return -1;
  for (size_t i = 0; i < n; ++i) values[i] = convert(i);
  const ZkResult r = call(values);
  zkb_PoolFree(channel, values);
  return r;
}

}  // namespace

ZkResult zkw_AddLinePath16(OutputChannel* channel, uint16_t count, const int16_t* points) {
  ZK_BOUND_OR_FAIL;
  if (count && !points) return -1;
  return WithFloats(
      channel, 2u * count, [&](size_t i) { return static_cast<float>(points[i]); },
      [&](const float* v) { return c->table->ZK_AddLinePath(c->handle, count, v); });
}
ZkResult zkw_AddLinePathFix(OutputChannel* channel, uint16_t count, const int32_t* points) {
  ZK_BOUND_OR_FAIL;
  if (count && !points) return -1;
  return WithFloats(
      channel, 2u * count, [&](size_t i) { return static_cast<float>(points[i]) * 0.0625f; },
      [&](const float* v) { return c->table->ZK_AddLinePath(c->handle, count, v); });
}
ZkResult zkw_AddRectanglePath(OutputChannel* channel, float a, float b) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_AddRectanglePath(c->handle, a, b);
}
ZkResult zkw_DrawLine(OutputChannel* channel, uint16_t count, const float* values) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_DrawLine(c->handle, count, values);
}
ZkResult zkw_DrawLine16(OutputChannel* channel, uint16_t count, const int16_t* values) {
  ZK_BOUND_OR_FAIL;
  if (!values) return -1;
  return WithFloats(
      channel, 2u * count + 2, [&](size_t i) { return static_cast<float>(values[i]); },
      [&](const float* v) { return c->table->ZK_DrawLine(c->handle, count, v); });
}
ZkResult zkw_DrawRectangle(OutputChannel* channel, float left, float top, float right, float bottom) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_DrawRectangle(c->handle, left, top, right, bottom, 1);
}
ZkResult zkw_MovePoint(OutputChannel* channel, float x, float y) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_MovePoint(c->handle, x, y);
}
ZkResult zkw_Shape6(OutputChannel* channel, int slot, const float v[6]) {
  ZK_BOUND_OR_FAIL;
  PFN_ZK_AddEllipseArcPath f = nullptr;  // every six-float entry point has this shape
  switch (slot) {
    case 41: f = c->table->ZK_AddEllipseArcPath; break;
    case 42: f = c->table->ZK_AddEllipseChordPath; break;
    case 43: f = c->table->ZK_AddEllipsePiePath; break;
    case 45: f = c->table->ZK_AddRoundRectanglePath; break;
    case 47: f = c->table->ZK_DrawEllipseArc; break;
    case 48: f = c->table->ZK_DrawEllipseChord; break;
    case 50: f = c->table->ZK_DrawEllipsePie; break;
    case 52: f = c->table->ZK_DrawRoundRectangle; break;
    default: return -1;
  }
  return f(c->handle, v[0], v[1], v[2], v[3], v[4], v[5]);
}
ZkResult zkw_Shape5(OutputChannel* channel, int slot, const float v[5]) {
  ZK_BOUND_OR_FAIL;
  PFN_ZK_DrawCircleArc f = slot == 46 ? c->table->ZK_DrawCircleArc : slot == 49 ? c->table->ZK_DrawCirclePie : nullptr;
  if (!f) return -1;
  return f(c->handle, v[0], v[1], v[2], v[3], v[4]);
}
ZkResult zkw_AddBezierPath(OutputChannel* channel, uint16_t segments, const float* points) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_AddBezierPath(c->handle, segments, points);
}
ZkResult zkw_DrawBezier(OutputChannel* channel, uint16_t segments, float x, float y, const float* points) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_DrawBezier(c->handle, segments, x, y, points);
}
ZkResult zkw_DrawDataFont(OutputChannel* channel, float x, float y, uint32_t value, const uint8_t* glyphBlock) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_DrawDataFont(c->handle, x, y, value, glyphBlock);
}

ZkResult zkw_DrawImageMask(OutputChannel* channel, const ZkImageMaskArgs& args) {
  ZK_BOUND_OR_FAIL;
  DropPending(channel, c);
  c->pendingMask = args;
  if (args.length == 0) {
    const ZkResult r = CallImageMask(c, nullptr);
    DropPending(channel, c);
    return r;
  }
  c->pendingData = static_cast<uint8_t*>(zkb_PoolAlloc(channel, args.length));
  if (!c->pendingData) {
    DropPending(channel, c);
    return -1;
  }
  c->pendingState = ZK_PENDING_MASK;
  c->expected = args.length;
  return 0;
}

ZkResult zkw_DrawImage(OutputChannel* channel, const ZkImageArgs& args) {
  ZK_BOUND_OR_FAIL;
  DropPending(channel, c);
  c->pendingImage = args;
  c->pendingImage.palette = nullptr;
  const uint64_t length = static_cast<uint64_t>(args.dataBytes) + args.maskBytes;
  if (length > 0xFFFFFFFFu || (args.paletteBytes && !args.palette)) {
    DropPending(channel, c);
    return -1;
  }
  if (args.paletteBytes) {
    c->pendingPalette = static_cast<uint8_t*>(zkb_PoolAlloc(channel, args.paletteBytes));
    if (!c->pendingPalette) {
      DropPending(channel, c);
      return -1;
    }
    std::memcpy(c->pendingPalette, args.palette, args.paletteBytes);
  }
  if (length == 0) {
    const ZkResult r = CallImage(c, c->pendingPalette, nullptr, nullptr);
    DropPending(channel, c);
    return r;
  }
  c->pendingData = static_cast<uint8_t*>(zkb_PoolAlloc(channel, static_cast<size_t>(length)));
  if (!c->pendingData) {
    DropPending(channel, c);
    return -1;
  }
  c->pendingState = ZK_PENDING_IMAGE;
  c->expected = static_cast<uint32_t>(length);
  return 0;
}

namespace {

// length more bytes of the pending image are in: the library is called when
// the last arrives. A count beyond what it awaits drops it.
ZkResult Received(OutputChannel* channel, ZkContext* c, uint32_t length) {
  if (length > c->expected - c->received) {
    DropPending(channel, c);
    return -1;
  }
  c->received += length;
  if (c->received < c->expected) return 0;
  ZkResult r = 0;
  if (c->pendingState == ZK_PENDING_MASK) {
    r = CallImageMask(c, c->pendingData);
  } else {
    const uint32_t maskBytes = c->pendingImage.maskBytes;
    r = CallImage(c, c->pendingPalette, maskBytes ? c->pendingData : nullptr,
                  c->pendingImage.dataBytes ? c->pendingData + maskBytes : nullptr);
  }
  DropPending(channel, c);
  return r;
}

}  // namespace

ZkResult zkw_ImageData(OutputChannel* channel, const uint8_t* bytes, uint32_t length) {
  ZK_BOUND_OR_FAIL;
  if (c->pendingState == ZK_PENDING_NONE) return -1;
  if (length > c->expected - c->received || (length && !bytes)) {
    DropPending(channel, c);
    return -1;
  }
  if (length) std::memcpy(c->pendingData + c->received, bytes, length);
  return Received(channel, c, length);
}

uint8_t* zkw_ImageDataRoom(OutputChannel* channel, uint32_t* room) {
  ZkContext* c = Bound(channel);
  if (!c || c->pendingState == ZK_PENDING_NONE || !room) return nullptr;
  *room = c->expected - c->received;
  return c->pendingData + c->received;
}

ZkResult zkw_ImageDataWritten(OutputChannel* channel, uint32_t length) {
  ZK_BOUND_OR_FAIL;
  if (c->pendingState == ZK_PENDING_NONE) return -1;
  return Received(channel, c, length);
}

ZkResult zkw_StartJob(OutputChannel* channel, uint16_t kind, uint16_t smoothingA, uint16_t smoothingB) {
  ZK_BOUND_OR_FAIL;
  const ZkResult r = c->table->ZK_StartJob(c->handle, kind);
  if (static_cast<uint32_t>(r)) return r;
  return c->table->ZK_SetRasterSmoothingMode(c->handle, smoothingA, smoothingB);
}
ZkResult zkw_EndJob(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_EndJob(c->handle);
}
ZkResult zkw_StartPage(OutputChannel* channel, const ZkPageBlock20* page20, const ZkPrinterBlock* printer,
                       const ZkPageBlock48* page48) {
  ZK_BOUND_OR_FAIL;
  if (c->table->ZK_StartPage(c->handle, page20 ? page20 : &c->page20, printer ? printer : c->printer,
                             page48 ? page48 : &c->page48) == -1)
    return -1;
  return c->table->ZK_SetColorParameter(c->handle, c->color) == -1 ? -1 : 0;
}
ZkResult zkw_EndPage(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_EndPage(c->handle, 0);
}
ZkResult zkw_ShowPage(OutputChannel* channel) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_ShowPage(c->handle);
}
ZkResult zkw_SetPatternResolution(OutputChannel* channel, uint16_t resolution) {
  ZK_BOUND_OR_FAIL;
  return c->table->ZK_SetPatternResolution(c->handle, resolution);
}

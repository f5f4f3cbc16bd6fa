// The application escapes 4209 to 4216 and the overrides they leave in the
// PDEV's application escape state until the job applies them.
#include <windows.h>

#include <cstring>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/settings_model.h"
#include "render/device/escape_records.h"
#include "render/device/pdev.h"
#include "render/job/app_escapes.h"
#include "render/job/job_flow.h"

namespace {

constexpr uint32_t kSrcCopy = 0xCC0020;
constexpr uint16_t kMaxBlockId = 0x3FFF;
constexpr uint32_t kMaxAppData = 0xFFFD;
constexpr int kColourClassEntry = 5;
constexpr uint16_t kDmDuplex = 16;
constexpr uint16_t kDmFields = 6;
constexpr uint32_t kDmDuplexField = 0x1000;

bool PassThrough(Pdev* pdev) { return pdev->appEscape.passThrough != 0; }

// The 8-byte record of 4209 and 4212: its size word, sub-code and argument.
// -1 without input, -4 for any other size.
LONG ReadControl(ULONG inSize, const void* in, uint16_t* sub, uint16_t* argument) {
  if (!in) return -1;
  const ByteSpan record(in, inSize);
  uint32_t size = 0;
  if (!record.U32(0, size) || size != 8 || !record.U16(4, *sub) || !record.U16(6, *argument)) return -4;
  return 0;
}

int16_t Get(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id) {
  int32_t v = 0;
  ddm_GetIntValue(id, settings, device, &v);
  return static_cast<int16_t>(v);
}

void Put(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, uint16_t type, int16_t value) {
  ddm_SetValue(id, settings, device, type, sizeof value, &value);
}

// The settings the overrides replace, in the order of the saved values.
struct Override {
  uint16_t id;
  uint16_t type;
  int16_t AppEscapeState::*value;
};
constexpr Override kOverrides[] = {
    {295, DDMTYPE_WORD, &AppEscapeState::pagesPerSheet}, {264, DDMTYPE_WORD, &AppEscapeState::layout},
    {294, DDMTYPE_WORD, &AppEscapeState::override294},   {321, DDMTYPE_WORD, &AppEscapeState::override321},
    {296, DDMTYPE_WORD, &AppEscapeState::override296},   {kDmDuplex, DDMTYPE_SHORT, &AppEscapeState::duplex},
};
constexpr int kSavedColour = 6;
constexpr uint16_t kLayoutKind = 321;
constexpr uint16_t kPosterSize = 296;
constexpr int16_t kPosterLayout = 1;
constexpr uint16_t kColourSetting = 270;

void FreeAppData(Pdev* pdev) { esc_FreeBlock(&pdev->appDataBlock, &pdev->appDataSize); }

}  // namespace

LONG esc_AppControl(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out) {
  uint16_t sub = 0, argument = 0;
  if (const LONG bad = ReadControl(inSize, in, &sub, &argument)) return bad;
  switch (sub) {
    case 1:
    case 2:
      pdev->appEscape.passThrough = sub == 1 ? 1 : 0;
      return 1;
    case 3: {
      if (!out) return -1;
      MutableByteSpan answer(out, outSize);
      uint32_t declared = 0;
      answer.Read().U32(0, declared);
      if (outSize != 18 && declared != 18) return -4;
      if (outSize < 18) return -4;  // never written beyond the caller's buffer
      AppFeature feature{};
      if (app_CheckFeature(pdev, argument, &feature) != 0) return -3;
      answer.PutU32(0, 18);
      answer.PutU16(4, feature.escape);
      answer.PutU32(6, feature.bits);
      answer.PutU32(10, feature.value2);
      answer.PutU32(14, feature.value3);
      return 1;
    }
    case 25989:
      if (!out) return -1;
      if (outSize < 4) return -4;
      std::memcpy(out, "EPVQ", 4);
      return 1;
    default:
      return -2;
  }
}

LONG esc_AppImage(Pdev* pdev, ULONG inSize, const void* in, ULONG, void*) {
  if (!PassThrough(pdev) || app_CheckFeature(pdev, 0x1102, nullptr) != 0) return 0;
  if (!in) return -1;
  AppImageBlock block;
  if (app_ReadImageBlock(static_cast<const uint8_t*>(in), inSize, &block) != 0) return -4;
  if (block.rop != kSrcCopy) return 0;
  if (job_EnsurePageContent(pdev) != 0) return -1;
  AppEscapeState& state = pdev->appEscape;
  if (state.currentBlock == 0) {
    if (block.offset != 0 || block.blockId != 0) return -4;
    state.blockCounter = state.blockCounter >= kMaxBlockId ? 1 : static_cast<uint16_t>(state.blockCounter + 1);
    state.currentBlock = state.blockCounter;
    state.expectedBytes = block.totalBytes;
    state.receivedBytes = 0;
  } else if (block.blockId != state.currentBlock) {
    state.currentBlock = 0;
    state.expectedBytes = state.receivedBytes = 0;
    return -4;
  }
  if (block.offset != state.receivedBytes) return -4;
  if (block.dataBytes > state.expectedBytes - state.receivedBytes) return -4;
  const uint16_t id = state.currentBlock;
  state.receivedBytes += block.dataBytes;
  const bool complete = state.receivedBytes == state.expectedBytes;
  if (complete) {
    state.currentBlock = 0;
    state.expectedBytes = state.receivedBytes = 0;
  }
  if (app_FlushImages(pdev) != 1) return -1;
  if (const int drawn = app_DrawImageBlock(pdev, block)) return drawn;
  // The side's colour is known once the whole image is in: a side buffered
  // until then must not be played between the blocks of one image.
  if (complete && !job_IsPageColorDecided(pdev)) job_MarkPageColor(pdev);
  job_ClearColorSetFlag(pdev);
  return id;
}

LONG esc_AppMode(Pdev* pdev, ULONG inSize, const void* in, ULONG, void*) {
  if (!PassThrough(pdev) || app_CheckFeature(pdev, 0x1103, nullptr) != 0) return 0;
  if (!in) return -1;
  uint16_t sub = 0;
  if (!ByteSpan(in, inSize).U16(0, sub)) return -4;
  if (sub < 4609 || sub > 4613) return -3;
  AppEscapeState& state = pdev->appEscape;
  switch (sub) {
    case 4609:
    case 4610:
      if (pdev->state & PS_DOC_STARTED) return -6;
      state.subModeOn = sub == 4609 ? 1 : 0;
      if (sub == 4609) state.subModeValue = 0;
      return 1;
    default:
      if (!state.subModeOn) return -6;
      state.subModeValue = sub == 4611 ? 1 : sub == 4612 ? 2 : 0;
      return 1;
  }
}

LONG esc_AppDuplexNup(Pdev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (!PassThrough(pdev) || app_CheckFeature(pdev, 0x1104, nullptr) != 0) return 0;
  uint16_t sub = 0, argument = 0;
  if (const LONG bad = ReadControl(inSize, in, &sub, &argument)) return bad == -1 ? -4 : bad;
  AppEscapeState& state = pdev->appEscape;
  MutableByteSpan answer(out, out ? outSize : 0);
  switch (sub) {
    case 4865: {
      if (!answer.Has(0, 2)) return -4;
      const int32_t duplex = job_Setting(pdev, kDmDuplex);
      if (duplex < 1 || duplex > 3) return -1;
      answer.PutU16(0, static_cast<uint16_t>(4880 + duplex));
      return 1;
    }
    case 4866:
      if (argument == 4881) {
        state.duplex = 1;
      } else if (argument == 4882 || argument == 4883) {
        if (!(static_cast<uint32_t>(job_Setting(pdev, kDmFields)) & kDmDuplexField)) return -6;
        state.duplex = static_cast<int16_t>(argument - 4880);
      } else if (argument == 4884) {
        state.duplex = -1;
      } else {
        return -5;
      }
      return 1;
    case 4867: {
      if (!answer.Has(0, 2)) return -4;
      if (job_Setting(pdev, 321) != 0) {
        answer.PutU16(0, 0);
        return 1;
      }
      const int32_t n = job_Setting(pdev, 295);
      if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32) return -1;
      answer.PutU16(0, static_cast<uint16_t>(n));
      return 1;
    }
    case 4868: {
      static const struct {
        uint16_t pages;
        int16_t layout;
      } kLayouts[] = {{1, 0}, {2, 1}, {4, 3}, {8, 3}, {16, 3}, {32, 3}};
      if (argument == 0) {
        state.pagesPerSheet = state.layout = state.override294 = state.override321 = state.override296 = -1;
        return 1;
      }
      for (const auto& l : kLayouts) {
        if (l.pages != argument) continue;
        state.pagesPerSheet = static_cast<int16_t>(argument);
        state.layout = l.layout;
        state.override294 = 1;
        state.override321 = -1;
        state.override296 = 0;
        return 1;
      }
      return -5;
    }
    default:
      return -3;
  }
}

LONG esc_AppData(Pdev* pdev, ULONG inSize, const void* in, ULONG, void*) {
  if (!in) return -1;
  const ByteSpan record(in, inSize);
  uint32_t n = 0;
  if (!record.U32(0, n) || n >= kMaxAppData || !record.Has(4, n)) return -4;
  if (n < 4) {
    // Too short to be a block: none is kept. An empty one simply clears it.
    FreeAppData(pdev);
    return n == 0 ? 1 : -1;
  }
  if (!pdev->appDataBlock || pdev->appDataSize != n) {
    FreeAppData(pdev);
    pdev->appDataBlock = GlobalAlloc(GPTR, n);
    if (!pdev->appDataBlock) return -1;
    pdev->appDataSize = n;
  }
  std::memcpy(pdev->appDataBlock, record.data + 4, n);
  return 1;
}

int esc_InitAppState(Pdev* pdev) {
  AppEscapeState& s = pdev->appEscape;
  std::memset(&s, 0, sizeof s);
  s.pagesPerSheet = s.layout = s.override294 = s.override321 = s.override296 = s.duplex = -1;
  s.subModeValue = -1;
  const uint32_t colourClass = pdev->mainDdd ? ddd_GetEntryValue(pdev->mainDdd, kColourClassEntry, 1, 0) : 0;
  if (colourClass == 0xFF) return -1;
  s.jobVersion = job_GetAppJobVersion(pdev);
  s.duplexDetails = static_cast<uint32_t>(job_Setting(pdev, 4103));
  s.colourDevice = colourClass == 2 ? 1 : 0;
  return 0;
}

void esc_ApplyAppState(SettingsBuffer* settings, DeviceBuffer* device, AppEscapeState* state) {
  if (state->applied) esc_RestoreAppState(settings, device, state);
  // Saved in the state's order: 295, 264, 294, 321, 296, dmDuplex, 270.
  for (int i = 0; i < 6; ++i) {
    const Override& o = kOverrides[i];
    state->saved[i] = Get(settings, device, o.id);
    const int16_t value = state->*o.value;
    // A poster keeps its size: pages per sheet does not lay out posters (one
    // page a side whatever it says), and a poster of size 0 fails the job.
    // The layout override comes first, so this is the job's own layout.
    if (o.id == kPosterSize && Get(settings, device, kLayoutKind) == kPosterLayout) continue;
    if (value != -1) Put(settings, device, o.id, o.type, value);
  }
  state->saved[kSavedColour] = Get(settings, device, kColourSetting);
  if (state->subModeOn) Put(settings, device, kColourSetting, DDMTYPE_WORD, 0);
  state->applied = 1;
}

void esc_RestoreAppState(SettingsBuffer* settings, DeviceBuffer* device, AppEscapeState* state) {
  if (!state->applied) return;
  for (int i = 0; i < 6; ++i) Put(settings, device, kOverrides[i].id, kOverrides[i].type, state->saved[i]);
  Put(settings, device, kColourSetting, DDMTYPE_WORD, state->saved[kSavedColour]);
  state->applied = 0;
}

void app_EndJob(Pdev* pdev) { esc_RestoreAppState(&pdev->settings, pdev->device, &pdev->appEscape); }

ULONG app_QueryEscape(Pdev* pdev, ULONG code) {
  switch (code) {
    case kEscAppControl:
      return 1;
    case kEscAppImage:
    case kEscAppMode:
    case kEscAppDuplexNup:
    case kEscAppData:
      return pdev && PassThrough(pdev) ? 1 : 0;
    default:
      return 0;
  }
}

ULONG app_Escape(Pdev* pdev, ULONG code, ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (!pdev) return static_cast<ULONG>(-1);
  LONG answer = 0;
  switch (code) {
    case kEscAppControl: answer = esc_AppControl(pdev, inSize, in, outSize, out); break;
    case kEscAppImage: answer = esc_AppImage(pdev, inSize, in, outSize, out); break;
    case kEscAppMode: answer = esc_AppMode(pdev, inSize, in, outSize, out); break;
    case kEscAppDuplexNup: answer = esc_AppDuplexNup(pdev, inSize, in, outSize, out); break;
    case kEscAppData: answer = esc_AppData(pdev, inSize, in, outSize, out); break;
    default: answer = 0; break;
  }
  return static_cast<ULONG>(answer);
}

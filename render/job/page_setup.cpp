// The page setup of every sheet side: which source feeds it, which paper it
// is printed on, colour or monochrome, front or back; when a change of
// source or paper ends a half-filled duplex sheet; and blank sheets (covers,
// separators, empty backs), which are a page setup alone.
#include <cmath>
#include <cstring>

#include "core/ddd_reader.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/zk_binding.h"

namespace {

constexpr uint32_t kFeatureDefaultSource = 0x10;
constexpr uint32_t kFeatureOrientationCode = DddFeatureBit(57);
constexpr int16_t kSourceAuto = 7;
constexpr uint8_t kCustomPaperId = 255;
constexpr uint16_t kNoPaperId = 0xFFFF;

bool Feature(Pdev* pdev, uint32_t flag) { return job_HasFeature(pdev, flag); }

// The DDD record of an input source (kind 5) or output tray (kind 6); null when the DDD has none.
DddRangeRecord* ReadRange(Pdev* pdev, uint16_t kind, int16_t key) {
  DddRecord* record = nullptr;
  if (!pdev->mainDdd || key <= 0 ||
      ddd_ReadRecord(0, pdev->mainDdd, pdev->linkedDdd, kind, static_cast<uint16_t>(key), 0, &record) != DDD_OK)
    return nullptr;
  if (record->kind != kind) {
    ddd_FreeRecord(&record);
    return nullptr;
  }
  return static_cast<DddRangeRecord*>(record);
}

void Free(DddRangeRecord* record) {
  DddRecord* r = record;
  if (r) ddd_FreeRecord(&r);
}

// The duplex byte of a source or output tray: 1 both sides, 2 one side
// only, 0 no data. Missing data passes: no byte, a record written before
// the byte existed, a source the DDD does not list.
bool RangeAllowsDuplex(Pdev* pdev, uint16_t kind, int16_t key) {
  DddRangeRecord* record = ReadRange(pdev, kind, key);
  if (!record) return true;
  const bool pass = record->dataVersion < 512 || record->extraByte != 2;
  Free(record);
  return pass;
}

bool SamePaper(const PaperGeometry& a, const PaperGeometry& b) {
  return a.code == b.code && a.width == b.width && a.length == b.length;
}


int32_t DeviceUnits(int32_t tenths, int32_t resolution) {
  int16_t whole = 0;
  float exact = 0;
  zkb_MulDivBoth(tenths, resolution, 254, &whole, &exact);
  return whole;
}

void PutI32(uint8_t* at, int32_t v) { std::memcpy(at, &v, 4); }
void PutU16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }

// Fills the drawing library's two page blocks for the side. The 48-byte
// block carries the paper: six sizes and offsets in device units, then the
// paper id, size code, tray code, output tray, rotation, orientation code,
// colour, colour code, blank-sheet flag and duplex side, then a custom size
// in tenths of a millimetre. The 20-byte block carries the resolution, the
// page setup kind, the side within the sheet and the content flag.
int FillPageValues(Pdev* pdev, const PageSetupBlock& b) {
  if (!pdev->channel || !pdev->channel->zk) return -1;
  ZkContext* zk = pdev->channel->zk;
  const PageGeometry& g = pdev->geometry;
  const int32_t dpi = g.resolutionX > 0 ? g.resolutionX : 600;
  std::memset(&zk->page48, 0, sizeof zk->page48);
  std::memset(&zk->page20, 0, sizeof zk->page20);
  zk->page48.size = sizeof zk->page48;
  zk->page20.size = sizeof zk->page20;
  uint8_t* p = zk->page48.body;
  const PaperGeometry& paper = b.paper;
  PutI32(p + 0, DeviceUnits(paper.width, dpi));
  PutI32(p + 4, DeviceUnits(paper.length, dpi));
  PutI32(p + 8, DeviceUnits(paper.printableWidth, dpi));
  PutI32(p + 12, DeviceUnits(paper.printableLength, dpi));
  PutI32(p + 16, DeviceUnits(paper.offsetLeft, dpi));
  PutI32(p + 20, DeviceUnits(paper.offsetTop, dpi));
  const bool custom = b.paperId == kCustomPaperId;
  const bool rotated = lay_IsSourceFeedRotated(pdev, b.source, paper.code);
  const bool portrait = job_Setting(pdev, 7) != 2;
  const bool disagrees = portrait == (rotated != (g.slotRotation != 0));
  p[24] = b.paperId;
  p[25] = custom ? 2 : 1;
  p[26] = b.trayCode;
  p[27] = static_cast<uint8_t>(job_Setting(pdev, 266));
  p[28] = rotated ? 1 : 0;
  p[29] = Feature(pdev, kFeatureOrientationCode) && disagrees ? 3 : 1;
  const bool mono = job_Setting(pdev, 270) == 1 || b.kind == kSetupMonochrome;
  p[30] = mono ? 1 : 2;
  p[31] = b.kind == kSetupMonochrome ? 4 : 0;
  p[32] = b.contentFlag == 0 ? 1 : 0;
  const bool sided = g.duplexBinding == 1 || g.duplexBinding == 2 || pdev->layout.booklet;
  p[33] = sided ? (b.sideInSheet == 1 ? 2 : 1) : 0;
  if (custom) {
    PutU16(p + 34, static_cast<uint16_t>(std::lround(b.width * 10.0f)));
    PutU16(p + 36, static_cast<uint16_t>(std::lround(b.length * 10.0f)));
  }
  uint8_t* q = zk->page20.body;
  PutU16(q + 0, static_cast<uint16_t>(dpi));
  PutU16(q + 2, static_cast<uint16_t>(g.resolutionY > 0 ? g.resolutionY : dpi));
  PutU16(q + 4, b.kind);
  PutU16(q + 6, static_cast<uint16_t>(b.sideInSheet));
  PutI32(q + 8, b.contentFlag);
  return 0;
}

bool Records(const Pdev* pdev, uint32_t kinds) {
  const uint32_t want = RF_EXTENT | RF_SIDE | kinds;
  return (pdev->job.record & want) == want;
}

}  // namespace

DddPaperRecord* psu_ReadPaper(Pdev* pdev, int16_t code) {
  DddRecord* record = nullptr;
  if (!pdev->mainDdd || code <= 0 ||
      ddd_ReadRecord(0, pdev->mainDdd, pdev->linkedDdd, 10, static_cast<uint16_t>(code), 0, &record) != DDD_OK)
    return nullptr;
  if (record->kind != 10) {
    ddd_FreeRecord(&record);
    return nullptr;
  }
  return static_cast<DddPaperRecord*>(record);
}

int psu_PaperId(uint16_t dddId, bool custom, int16_t widthTenths, int16_t lengthTenths, uint8_t* id, float* width,
                float* length) {
  *id = 0;
  *width = *length = 0;
  if (!custom) {
    if (dddId == kNoPaperId) return -1;
    *id = static_cast<uint8_t>(dddId);
    return 0;
  }
  if (dddId != kNoPaperId) return -1;
  if (widthTenths == 2100 && lengthTenths == 2970) {
    *id = 2;
    return 0;
  }
  *id = kCustomPaperId;
  *width = static_cast<float>(widthTenths) / 10.0f;
  *length = static_cast<float>(lengthTenths) / 10.0f;
  return 0;
}

uint8_t job_TrayCode(Pdev* pdev, int16_t source) {
  DddRangeRecord* record = ReadRange(pdev, 5, source);
  const uint8_t code = record ? static_cast<uint8_t>(record->value) : 0;
  Free(record);
  return code;
}

bool job_IsDuplexCapable(Pdev* pdev, const PaperGeometry& paper, int16_t source) {
  bool pass = true;
  if (source == kSourceAuto) {
    pass = paper.duplexRange != 0;
  } else if (source != 0) {
    pass = RangeAllowsDuplex(pdev, 5, source);
    if (pass && source == 4) pass = paper.duplexRange != 0;
  }
  const int32_t tray = job_Setting(pdev, 266);
  if (pass && tray != 0) pass = RangeAllowsDuplex(pdev, 6, static_cast<int16_t>(tray));
  return pass;
}

int16_t job_DuplexRange(Pdev* pdev, int16_t width, int16_t length) {
  if (!pdev->mainDdd) return 1;
  int16_t value = static_cast<int16_t>(job_Setting(pdev, 16));
  if (value != 2 && value != 3) value = 2;
  uint16_t kind = 0;
  DddRecord* option = nullptr;
  uint16_t pairs = 0;
  if (ddd_GetItem(1, pdev->mainDdd, pdev->linkedDdd, 16, &value, &kind, &option) == DDD_OK && option) {
    if (kind == 13 || kind == 14) pairs = static_cast<const DddOptionRecord*>(option)->further;
    ddd_FreeRecord(&option);
  }
  DddRecord* record = nullptr;
  if (pairs == 0 || ddd_ReadRecord(0, pdev->mainDdd, pdev->linkedDdd, 17, pairs, 0, &record) != DDD_OK) return 1;
  int16_t inside = 1;
  if (record->kind == 17) {
    const auto* range = static_cast<const DddPairRecord*>(record);
    inside = width >= range->first.x && width <= range->second.x && length >= range->first.y &&
                     length <= range->second.y
                 ? 1
                 : 0;
  }
  ddd_FreeRecord(&record);
  return inside;
}

bool job_NeedsBlankBack(Pdev* pdev, int type) {
  const JobLayout& l = pdev->layout;
  if (l.sides != 2) return false;
  if (type == 2) return job_IsDuplexCapable(pdev, pdev->geometry.side, l.frontCoverSource);
  // Copies the driver makes each start on a sheet of their own: the last
  // sheet of a copy gets its blank back.
  return pdev->job.sideInSheet == 1 && job_IsDuplexCapable(pdev, pdev->geometry.side, pdev->geometry.currentSource) &&
         !l.booklet && (l.reverseOrder || l.twoPassDuplex || (type == 1 && l.driverCopies));
}

int16_t job_SelectPaperSource(Pdev* pdev) {
  JobLayout& l = pdev->layout;
  int16_t source = 0;
  bool fromDefault = false;
  if (Feature(pdev, kFeatureDefaultSource) && (job_Setting(pdev, 457) & 0xFF) != 2) {
    source = static_cast<int16_t>(job_Setting(pdev, 13));
    fromDefault = true;
    if (source == 15) {
      source = static_cast<int16_t>(job_Setting(pdev, 265));
      fromDefault = false;
    }
  } else {
    source = static_cast<int16_t>(job_Setting(pdev, 265));
    if (source == 258) {
      source = static_cast<int16_t>(job_Setting(pdev, 13));
      fromDefault = true;
    }
  }
  if (fromDefault && l.frontCoverMode == 1) l.frontCoverMode = 0;
  const uint16_t side = pdev->job.side;
  if (side == 0) {
    l.firstSideSource = source;
    if (l.frontCoverMode == 1 && !job_IsDuplexCapable(pdev, pdev->geometry.side, l.frontCoverSource))
      l.frontCoverOneSided = 1;
  }
  if (l.booklet || l.pagesPerSheet > 1) source = l.firstSideSource;
  if (l.frontCoverMode == 1) {
    const bool take = l.sides == 1 ? side == 0 : side == 0 || (side == 1 && !l.frontCoverOneSided);
    if (take)
      source = l.frontCoverSource;
    else
      l.frontCoverMode = 0;
    if (take && side == 0) pdev->job.frontCoverTaken = 1;
  }
  return source;
}

void job_TestSetupChange(Pdev* pdev, bool* changed, bool* sizeChanged) {
  JobLayout& l = pdev->layout;
  PageGeometry& g = pdev->geometry;
  *changed = *sizeChanged = false;
  if (l.sourceMayChange || l.frontCoverMode == 1) {
    int16_t source = job_SelectPaperSource(pdev);
    if (source < 0) source = kSourceAuto;
    if (source != g.currentSource) {
      g.currentSource = source;
      *changed = true;
    }
  }
  if (l.paperMayChange) {
    bool differs;
    if (!pdev->outputPaper.dddPaper) {
      differs = !SamePaper(g.current, g.previous);
    } else {
      differs = !SamePaper(g.side, g.current);
      if (differs) g.current = g.side;
    }
    if (differs) *changed = *sizeChanged = true;
    if (l.frontCoverMode == 1 && l.sides == 2 && pdev->job.side == 1) {
      const int32_t v = job_Setting(pdev, 265);
      const int32_t source = Feature(pdev, kFeatureDefaultSource) ? static_cast<uint16_t>(v) : static_cast<int16_t>(v);
      if (source == kSourceAuto) g.currentSource = kSourceAuto;
    }
  }
  if (l.twoPassDuplex) {
    if (!pdev->job.twoPassPaperSet) {
      pdev->job.twoPassPaper = g.side;
      pdev->job.twoPassPaperSet = 1;
    } else if (!SamePaper(pdev->job.twoPassPaper, g.side)) {
      l.twoPassDuplex = 0;
      pdev->job.twoPass |= 0x100;
    }
  }
}

uint8_t job_ContentSetupKind(Pdev* pdev) {
  if (pdev->layout.colorMode != 0) return static_cast<uint8_t>(pdev->layout.colorMode);
  return pdev->job.colorKind == 2 ? kSetupColor : kSetupMonochrome;
}

uint8_t job_BlankSetupKind(Pdev* pdev) { return pdev->layout.colorMode != 0 ? kSetupAsJob : kSetupMonochrome; }

int job_StartPageFromSetup(Pdev* pdev, const PageSetupBlock& block) {
  if (FillPageValues(pdev, block) != 0) return -1;
  if (job_AddPageInfo(pdev, block.paperId == kCustomPaperId) != 0) return -1;
  return gst_StartPage(pdev->graphics);
}

int job_EmitPageSetup(Pdev* pdev, int16_t source, uint8_t kind) {
  PageSetupBlock block{};
  block.kind = kind;
  block.trayCode = job_TrayCode(pdev, source);
  block.source = source;
  pdev->job.source = source;
  pdev->job.trayCode = block.trayCode;
  const PageGeometry& g = pdev->geometry;
  DddPaperRecord* paper = psu_ReadPaper(pdev, g.current.code ? g.current.code : g.side.code);
  if (!paper) return -1;
  const bool custom = paper->minSize.x != paper->maxSize.x || paper->minSize.y != paper->maxSize.y;
  const PaperGeometry& size = g.current.width ? g.current : g.side;
  const int found = psu_PaperId(paper->paperNumber, custom, size.width, size.length, &block.paperId, &block.width,
                                &block.length);
  DddRecord* r = paper;
  ddd_FreeRecord(&r);
  if (found != 0) return -1;
  block.paper = g.side;
  block.contentFlag = pdev->job.contentFlag;
  block.sideInSheet = pdev->job.sideInSheet;
  if (Records(pdev, RF_SETUP)) {
    if (FillPageValues(pdev, block) != 0) return -1;
    return chn_WriteBlock(pdev->channel, kBlockPageSetup, kPageSetupBlockSize, &block) == 0 ? 0 : -1;
  }
  return job_StartPageFromSetup(pdev, block);
}

int job_ShowPage(Pdev* pdev) {
  if (Records(pdev, RF_SHOW)) return chn_WriteBlock(pdev->channel, kBlockShowPage, 0, nullptr) == 0 ? 0 : -1;
  return gst_ShowPage(pdev->graphics);
}

int job_EndPage(Pdev* pdev) {
  if (Records(pdev, RF_END)) return chn_WriteBlock(pdev->channel, kBlockEndPage, 0, nullptr) == 0 ? 0 : -1;
  return gst_EndPage(pdev->graphics);
}

int job_EmitBlankSheet(Pdev* pdev, int16_t source) {
  static const float kIdentity[6] = {1, 0, 0, 1, 0, 0};
  JobState& job = pdev->job;
  const int32_t content = job.contentFlag;
  job.flags |= JF_SIDE;
  job.contentFlag = 0;
  job.record |= RF_BLANK_SETUP;
  int result = job_EmitPageSetup(pdev, source, job_BlankSetupKind(pdev));
  job.record &= ~RF_BLANK_SETUP;
  job.contentFlag = content;
  if (result == 0) result = job_SetAxis(pdev, kIdentity);
  if (result == 0 && pdev->layout.twoPassDuplex) result = job_ShowPage(pdev);
  if (result == 0) result = job_EndPage(pdev);
  job.flags &= ~JF_SIDE;
  return result;
}

int job_EmitBlankBack(Pdev* pdev, int needed) {
  JobState& job = pdev->job;
  if (job.sideInSheet != 1) return 0;
  int result = 0;
  const bool recording = pdev->layout.recorded && (job.record & RF_EXTENT);
  if (recording) result = job_BeginSideRecording(pdev, RF_SETUP | RF_WHOLE);
  if (result == 0 && (pdev->layout.twoPassDuplex || pdev->layout.reverseOrder || needed))
    result = job_EmitBlankSheet(pdev, pdev->geometry.currentSource);
  if (recording && (job.record & RF_SIDE) && job_CloseRecordedSide(pdev) != 0) result = -1;
  ++job.side;
  job.slot = 0;
  ++job.sideInSheet;
  job.decorationSide = 0;
  return result;
}

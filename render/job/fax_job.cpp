// Fax jobs: the destination list of escape 0x5024, the cover sheet drawn as
// a sheet side of its own, and the split of a recorded fax document into
// one spooler job per destination, each with its own header and cover.
#include <cstring>
#include <memory>
#include <new>

#include "core/ddd_reader.h"
#include "core/driver_files.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/fax_cover.h"
#include "render/job/job_flow.h"
#include "render/job/output_channel.h"
#include "render/job/zk_binding.h"
#include "render/job/zk_library.h"

namespace {

constexpr int16_t kA4Code = 9;
constexpr uint8_t kCustomPaperId = 255;
constexpr uint16_t kNoPaperId = 0xFFFF;
constexpr int kCoverFontEntry = 27;
constexpr int kTemplateString = 28;
constexpr DWORD kTemplateBlock = 16384;

void CopyText(Pdev* pdev, uint16_t id, WCHAR* out, size_t units) {
  std::memset(out, 0, units * sizeof(WCHAR));
  const WCHAR* text = pdev_GetString(pdev, id);
  for (size_t i = 0; text && i + 1 < units && text[i]; ++i) out[i] = text[i];
}

CoverData ReadCoverData(Pdev* pdev) {
  CoverData d{};
  d.layoutVariant = static_cast<uint16_t>(job_Setting(pdev, 1804));
  CopyText(pdev, 1805, d.date, sizeof d.date / sizeof(WCHAR));
  d.groupCover = pdev->job.faxDestinations >= 2 ? static_cast<uint16_t>(job_Setting(pdev, 379)) : 0;
  CopyText(pdev, 1806, d.groupName, sizeof d.groupName / sizeof(WCHAR));
  d.honorific = static_cast<uint16_t>(job_Setting(pdev, 1807));
  d.secondHonorific = static_cast<uint16_t>(job_Setting(pdev, 1808));
  d.dialPrefix = static_cast<uint16_t>(job_Setting(pdev, 1809));
  CopyText(pdev, 1820, d.senderName, sizeof d.senderName / sizeof(WCHAR));
  CopyText(pdev, 1821, d.senderAddress, sizeof d.senderAddress / sizeof(WCHAR));
  CopyText(pdev, 1822, d.senderPhone, sizeof d.senderPhone / sizeof(WCHAR));
  CopyText(pdev, 1823, d.senderFax, sizeof d.senderFax / sizeof(WCHAR));
  return d;
}

FaxOptions ReadFaxOptions(Pdev* pdev) {
  FaxOptions o{};
  CopyText(pdev, 5141, o.prefixA, 7);
  o.flagA = static_cast<uint32_t>(job_Setting(pdev, 5142));
  CopyText(pdev, 5143, o.prefixB, 7);
  o.flagB = static_cast<uint32_t>(job_Setting(pdev, 5144));
  o.flagN = static_cast<uint32_t>(job_Setting(pdev, 5145));
  return o;
}

void FreePaper(DddPaperRecord* paper) {
  DddRecord* r = paper;
  if (r) ddd_FreeRecord(&r);
}

// The cover's own paper: the DDD's A4 with its printable area centred and
// its two margin pairs as the four margins.
bool A4Record(Pdev* pdev, PaperGeometry* out, uint8_t* paperId) {
  DddPaperRecord* a4 = psu_ReadPaper(pdev, kA4Code);
  if (!a4) return false;
  PaperGeometry p{};
  p.code = kA4Code;
  p.width = static_cast<int16_t>(a4->minSize.x);
  p.length = static_cast<int16_t>(a4->minSize.y);
  p.printableWidth = static_cast<int16_t>(a4->minPrintable.x);
  p.printableLength = static_cast<int16_t>(a4->minPrintable.y);
  p.offsetLeft = static_cast<int16_t>((p.width - p.printableWidth) / 2);
  p.offsetTop = static_cast<int16_t>((p.length - p.printableLength) / 2);
  p.marginLeft = static_cast<int16_t>(a4->margin1.x);
  p.marginTop = static_cast<int16_t>(a4->margin1.y);
  p.marginRight = static_cast<int16_t>(a4->margin2.x);
  p.marginBottom = static_cast<int16_t>(a4->margin2.y);
  p.duplexRange = job_DuplexRange(pdev, p.width, p.length);
  *paperId = static_cast<uint8_t>(a4->paperNumber);
  FreePaper(a4);
  *out = p;
  return true;
}

// The paper id and size the drawing library gets for a side's paper.
bool PaperIdOf(Pdev* pdev, const PaperGeometry& paper, PageSetupBlock* block) {
  DddPaperRecord* record = psu_ReadPaper(pdev, paper.code);
  if (!record) return false;
  const bool custom = record->minSize.x != record->maxSize.x || record->minSize.y != record->maxSize.y;
  const int found =
      psu_PaperId(record->paperNumber, custom, paper.width, paper.length, &block->paperId, &block->width, &block->length);
  FreePaper(record);
  return found == 0;
}

// The two fonts of the cover's texts, from header entry 27 and the DDD's
// font records (taken by ordinal).
struct CoverFontSet {
  DeviceFontMetrics metrics[2];
  CoverFonts fonts{};
};
void ReadCoverFonts(Pdev* pdev, CoverFontSet* set) {
  for (int i = 0; i < 2; ++i) {
    set->fonts.metrics[i] = nullptr;
    uint16_t id = 0;
    if (!pdev->mainDdd || ddd_ReadEntryElement(pdev->mainDdd, kCoverFontEntry, 2, i, &id) != DDD_OK) id = 0;
    set->fonts.id[i] = id;
    DddRecord* record = nullptr;
    if (id == 0 || ddd_GetRecordByOrdinal(1, pdev->mainDdd, pdev->linkedDdd, 11, id, &record) != DDD_OK) continue;
    const auto* font = record->kind == 11 ? static_cast<const DddFontRecord*>(record) : nullptr;
    if (font && font->data && fnt_ReadFontBlock(font->data, font->dataSize, set->metrics[i]) == FNT_OK)
      set->fonts.metrics[i] = &set->metrics[i];
    ddd_FreeRecord(&record);
  }
}

// Bytes of the cover written through the channel: the drawing library
// writes its own output past the channel's buffer, so they go out whole
// before its next call.
int WriteCoverBytes(Pdev* pdev, uint32_t n, const void* bytes) {
  if (chn_Write(pdev->channel, n, bytes) != static_cast<int64_t>(n)) return -1;
  return chn_Flush(pdev->channel) == 0 ? 0 : -1;
}

// The cover template of the printer package, copied unread.
int CopyTemplate(Pdev* pdev) {
  WCHAR* path = ddd_GetDLLName(pdev->layout.printer ? pdev->layout.printer : pdev->printer, kTemplateString);
  if (!path) return -1;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  GlobalFree(path);
  if (file == INVALID_HANDLE_VALUE) return -1;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kTemplateBlock]);
  int result = block ? 0 : -1;
  DWORD got = 0;
  while (result == 0 && ReadFile(file, block.get(), kTemplateBlock, &got, nullptr) && got > 0)
    result = WriteCoverBytes(pdev, got, block.get());
  CloseHandle(file);
  return result;
}

// The text records of the cover, sized first and written with the length built.
int WriteTextItems(Pdev* pdev, const CoverRecord& record) {
  std::unique_ptr<CoverItems> items(new (std::nothrow) CoverItems);
  if (!items) return -1;
  if (!cov_BuildItems(record, ReadCoverData(pdev), ReadFaxOptions(pdev), mod_GetResDll(), items.get())) return -1;
  const int32_t size = cov_StreamSize(*items);
  if (size < 0) return -1;
  std::unique_ptr<CoverFontSet> fonts(new (std::nothrow) CoverFontSet);
  std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!fonts || !stream) return -1;
  ReadCoverFonts(pdev, fonts.get());
  const PageGeometry& g = pdev->geometry;
  const int32_t written = cov_WriteStream(*items, fonts->fonts, g.resolutionX > 0 ? g.resolutionX : 600,
                                          g.resolutionY > 0 ? g.resolutionY : 600, stream.get(),
                                          static_cast<uint32_t>(size));
  if (written < 0) return -1;
  return WriteCoverBytes(pdev, static_cast<uint32_t>(written), stream.get());
}

// Draws one cover sheet as a sheet side of its own; -1 on any failure (the
// caller aborts the job).
int DrawCoverSheet(Pdev* pdev, const CoverRecord& record) {
  GraphicsState* gs = pdev->graphics;
  if (!gs || !pdev->channel) return -1;
  JobState& job = pdev->job;
  const PageGeometry saved = pdev->geometry;
  PaperGeometry a4{};
  uint8_t a4Id = 0;
  if (!A4Record(pdev, &a4, &a4Id)) return -1;
  job.flags |= JF_SIDE;

  // The paper of the cover page.
  PageSetupBlock block{};
  block.kind = kSetupMonochrome;
  block.trayCode = 0;
  block.source = pdev->geometry.currentSource;
  block.contentFlag = 2;
  block.sideInSheet = 0;
  bool paper = true;
  if (job.faxCoverOnly || job.faxCoverStyle == 2) {
    block.paper = a4;
    block.paperId = a4Id;
  } else if (job.faxPerDestination) {
    block.paper = job.faxFirstPaper;
    paper = PaperIdOf(pdev, block.paper, &block);
  } else {
    block.paper = pdev->geometry.current.width ? pdev->geometry.current : pdev->geometry.side;
    paper = PaperIdOf(pdev, block.paper, &block);
  }
  int result = paper ? 0 : -1;
  const int32_t content = job.contentFlag;
  job.contentFlag = 2;
  if (result == 0) result = job_StartPageFromSetup(pdev, block);
  job.contentFlag = content;
  const JobLayout& l = pdev->layout;
  if (result == 0 && l.graphicsMode[0] != 0xFFFFFFFFu && l.graphicsMode[1] != 0xFFFFFFFFu)
    result = gst_SetGraphicsMode(gs, static_cast<int32_t>(l.graphicsMode[0]), static_cast<int32_t>(l.graphicsMode[1]));
  job.flags |= JF_CONTENT;

  if (result == 0 && job.faxCoverStyle == 2) {
    const std::vector<uint8_t> name = cov_FileNameRecord(pdev_GetString(pdev, 1830));
    if (!name.empty()) result = WriteCoverBytes(pdev, static_cast<uint32_t>(name.size()), name.data());
  }
  static const float kIdentity[6] = {1, 0, 0, 1, 0, 0};
  pdev->geometry.side = pdev->geometry.current = a4;
  if (result == 0) result = gst_SetAxis(gs, kIdentity);
  if (result == 0 && job.faxCoverStyle == 1) result = CopyTemplate(pdev);
  pdev->geometry.resolutionX = saved.resolutionX;
  pdev->geometry.resolutionY = saved.resolutionY;
  if (result == 0) result = gst_SetAxis(gs, kIdentity);
  if (result == 0) result = WriteTextItems(pdev, record);

  job.flags &= ~(JF_CONTENT | JF_RESET);
  if (result == 0) result = gst_ShowPage(gs);
  if (result == 0) result = gst_EndPage(gs);
  pdev->geometry = saved;
  job.flags &= ~JF_SIDE;
  return result;
}

// The drawing library writes into the spooler job its printer block names:
// the channel's, from destination to destination.
void FollowChannel(Pdev* pdev) {
  OutputChannel* channel = pdev->channel;
  if (channel->zk && channel->zk->printer && channel->spooler)
    channel->zk->printer->printer = reinterpret_cast<uintptr_t>(channel->spooler);
}

uint32_t SendListLength(const Pdev* pdev) {
  return static_cast<uint32_t>(kFaxHeaderSize + kFaxDestinationSize * pdev->job.faxSendCount);
}

}  // namespace

int fax_TakeSendList(Pdev* pdev, const uint8_t* block, uint32_t size) {
  return job_SetFaxDestinations(pdev, size, block);
}

int job_DrawFaxCover(Pdev* pdev, int destination) {
  CoverRecord record;
  int result = -1;
  if (destination >= 0 && destination <= 0xFFFF &&
      cov_GetCoverRecord(pdev->job.faxSendList, SendListLength(pdev), static_cast<uint16_t>(destination), &record))
    result = DrawCoverSheet(pdev, record);
  if (result != 0) job_Abort(pdev);
  return result;
}

int job_ReplayPerDestination(Pdev* pdev) {
  std::unique_ptr<CoverRecord> record(new (std::nothrow) CoverRecord);
  if (!record || !pdev->graphics || !pdev->channel) return -1;
  JobState& job = pdev->job;
  const int32_t cache = gst_SwapCacheEnable(pdev->graphics, 0);
  OutputChannel* channel = pdev->channel;
  const JobLayout& l = pdev->layout;
  int result = 0;
  for (uint16_t i = 0; i < job.faxDestinations; ++i) {
    int step = 0;
    if (job.faxCover && !cov_GetCoverRecord(job.faxSendList, SendListLength(pdev), i, record.get())) step = -1;
    if (i > 0 && chn_OpenRawJob(channel, l.printer, l.outputFile, l.documentName, nullptr) != 0) {
      result = -1;
      continue;
    }
    FollowChannel(pdev);
    if (step == 0) {
      step = job_BeginJobOutput(pdev, i);
      if (step == 0 && job.faxCover && DrawCoverSheet(pdev, *record) != 0) {
        // A failed cover ends the job: the destination's own job is closed
        // first, then nothing further is sent on freed resources.
        if (channel->spooler != l.printer) chn_CloseRawJob(channel, 0);
        if (channel->zk && channel->zk->printer)
          channel->zk->printer->printer = reinterpret_cast<uintptr_t>(l.printer);
        job_Abort(pdev);
        return -1;
      }
      if (step == 0) {
        step |= job_Replay(pdev);
        step |= job_SendTrailer(pdev);
      }
    }
    result |= step;
    // A RAW job that fell back to the DC's own handle is the DC's to end.
    if (channel->spooler == l.printer)
      chn_Close(channel, result == 0 ? 1 : 0);
    else
      chn_CloseRawJob(channel, result == 0 ? 1 : 0);
  }
  // The library's last words go into the DC's own job.
  if (channel->zk && channel->zk->printer) channel->zk->printer->printer = reinterpret_cast<uintptr_t>(l.printer);
  gst_SwapCacheEnable(pdev->graphics, cache);
  return result;
}

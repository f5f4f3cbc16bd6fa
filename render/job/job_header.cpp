#include "render/job/job_header.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/byte_access.h"
#include "core/pjl_header.h"
#include "core/settings_blocks.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/layout_transforms.h"
#include "render/job/output_channel.h"
#include "render/job/recorder.h"
#include "render/job/zk_binding.h"
#include "render/job/zk_library.h"

namespace {

// The placeholder or text of `patch` bytes written over text[offset..]: only
// when it fits wholly inside the text.
void Overwrite(std::vector<char>* text, int32_t offset, const char* patch, uint32_t length) {
  if (offset <= 0 || static_cast<uint64_t>(offset) + length > text->size()) return;
  std::memcpy(text->data() + offset, patch, length);
}

// A pair of ASCII texts through the core's string mode (UTF-8 or ANSI).
std::vector<char> Pair(const char* a, const char* b) {
  std::u16string wa(a, a + std::strlen(a)), wb(b, b + std::strlen(b));
  char buffer[96];
  PjlWriter w = pjl_MakeWriter(buffer, sizeof buffer);
  const int32_t n = pjl_AppendTextPair(reinterpret_cast<const WCHAR*>(wa.c_str()),
                                       reinterpret_cast<const WCHAR*>(wb.c_str()), &w);
  if (n < 0) return {};
  return std::vector<char>(buffer, buffer + w.length);
}

}  // namespace

int jhdr_ReadSlot(const uint8_t* block, uint32_t size, uint32_t index, PjlHeaderSlot* slot) {
  if (!block || !slot) return -1;
  const ByteSpan b(block, size);
  uint32_t count = 0, slotSize = 0;
  if (!b.U32(0, count) || !b.U32(4, slotSize) || size < kPjlBlockHead) return -1;
  if (slotSize < 4 || index >= count) return -1;
  const uint64_t needed = kPjlBlockHead + static_cast<uint64_t>(count) * (slotSize + 8ull);
  if (needed > size) return -1;
  const size_t at = kPjlBlockHead + static_cast<size_t>(index) * slotSize;
  const size_t arrays = kPjlBlockHead + static_cast<size_t>(count) * slotSize;
  int32_t length = 0, bktp = 0, sideStart = 0;
  if (!b.I32(at, length) || !b.I32(arrays + 4ull * index, bktp) ||
      !b.I32(arrays + 4ull * count + 4ull * index, sideStart))
    return -1;
  if (length < 0 || static_cast<uint32_t>(length) > slotSize - 4) return -1;
  slot->text = reinterpret_cast<const char*>(block + at + 4);
  slot->length = static_cast<uint32_t>(length);
  slot->bktpOffset = bktp;
  slot->sideStartOffset = sideStart;
  return 0;
}

uint16_t jhdr_SideStartValue(uint32_t sidesBeforeSecondPass, bool dropped) {
  return dropped ? 65535 : static_cast<uint16_t>(sidesBeforeSecondPass + 1);
}

void jhdr_PatchText(std::vector<char>* text, const PjlHeaderSlot& slot, const HeaderPatches& p) {
  char number[16];
  if (p.sideStart) {
    std::snprintf(number, sizeof number, "%5u", static_cast<unsigned>(p.sideStartValue));
    const std::vector<char> line = Pair("@PJL SET IWASIDE2START=", number);
    if (!line.empty()) Overwrite(text, slot.sideStartOffset, line.data(), static_cast<uint32_t>(line.size()));
  }
  if (p.bktp) {
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(p.bktpValue));
    std::vector<char> mark;
    if (p.jobProp) {
      const std::string value = std::string("\"@BKTP=") + number + "\"";
      mark = Pair("@PJL SET JOBPROP=", value.c_str());
    } else {
      mark = Pair("@BKTP=", number);
    }
    if (!mark.empty()) Overwrite(text, slot.bktpOffset, mark.data(), static_cast<uint32_t>(mark.size()));
  }
}

uint32_t jhdr_StreamHeaderLine(int32_t v, char* out) {
  if (v < 0x03000000) v = 0x03000000;
  if (v > 0x03010000) v = 0x03010000;
  char line[64];
  const int n = std::snprintf(line, sizeof line, ") HP-PCL XL;2;0;QVXPL2-%d.%d.%d%c", (v >> 16) & 0xFF,
                              (v >> 8) & 0xFF, v & 0xFF, 10);
  if (out) std::memcpy(out, line, static_cast<size_t>(n));
  return static_cast<uint32_t>(n);
}

std::vector<uint8_t> jhdr_MakeBlob(const char* payload, uint32_t length) {
  std::vector<uint8_t> blob(8 + static_cast<size_t>(length));
  MutableByteSpan out(blob.data(), blob.size());
  out.PutU32(0, length + 8);
  out.PutU32(4, length);
  if (length) std::memcpy(blob.data() + 8, payload, length);
  return blob;
}

int jhdr_BuildTrailer(bool comments, JobInfoBuilder* builder, std::vector<uint8_t>* blob) {
  if (!blob) return -1;
  const char* endLine = comments ? "@PJL EOJ" : "@EOJO";
  std::vector<char> payload;
  char uel[16];
  PjlWriter w = pjl_MakeWriter(uel, sizeof uel);
  if (pjl_WriteUel(&w) < 0) return -1;
  payload.assign(uel, uel + w.length);
  if (comments) {
    char piece[kJobInfoPiece];
    // Measured first, then written: both passes resume the builder's cursor.
    size_t measured = 0;
    int more = 1;
    while (more) {
      const int32_t n = jinf_Write(builder, piece, &more);
      if (n < 0) return -1;
      measured += static_cast<size_t>(n);
    }
    const size_t end = payload.size() + measured;
    payload.reserve(end);
    more = 1;
    while (more) {
      const int32_t n = jinf_Write(builder, piece, &more);
      if (n < 0 || payload.size() + static_cast<size_t>(n) > end) return -1;
      payload.insert(payload.end(), piece, piece + n);
    }
  }
  payload.insert(payload.end(), endLine, endLine + std::strlen(endLine));
  payload.push_back('\n');
  *blob = jhdr_MakeBlob(payload.data(), static_cast<uint32_t>(payload.size()));
  return 0;
}

// ---- the blobs of a job ----

namespace {

// The booklet sheet sides of the pages recorded so far (a one-sided front
// cover takes a side of its own).
uint16_t BookletSides(const Pdev* pdev) {
  const int last = static_cast<int>(pdev->job.extentSides) - 1;
  return static_cast<uint16_t>(bkl_Sides(0, last, pdev->layout.frontCoverOneSided ? 1 : 0));
}

bool TwoPass(const Pdev* pdev) { return pdev->layout.twoPassDuplex || (pdev->job.twoPass & 0x100); }

// The stream header line of a drawing library that produces PCL XL.
std::vector<char> StreamHeaderLine(Pdev* pdev) {
  const ZkContext* zk = pdev->channel ? pdev->channel->zk : nullptr;
  if (!zk || !zk->options || zk->options->slot[kZkOptionPdlKind] != kZkPdlKindPclXl) return {};
  char line[64];
  const uint32_t n = jhdr_StreamHeaderLine(static_cast<int32_t>(job_GetJobVersion(pdev)), line);
  return std::vector<char>(line, line + n);
}

// The header text built by the settings core for destination d.
int BuildCoreHeader(Pdev* pdev, int destination, const HeaderPatches& patches, std::vector<char>* text) {
  const int32_t estimate = pjl_EstimateHeaderSize(pdev->mainDdd, pdev->linkedDdd);
  if (estimate <= 0) return -1;
  PjlHeaderRequest request{};
  request.settings = &pdev->firstPageSettings;
  request.device = pdev->device;
  request.jobCodeGiven = 0;
  request.documentName = pdev->layout.documentName;
  request.jobControlLines = 1;
  const JobState& job = pdev->job;
  FaxDestinationRange range{};
  if (pdev->faxJob && !job.faxCoverOnly) {
    const uint16_t last = static_cast<uint16_t>(job.faxDestinations - 1);
    range.first = job.faxPerDestination ? static_cast<uint16_t>(destination) : 0;
    range.last = job.faxPerDestination ? static_cast<uint16_t>(destination) : last;
    range.list = job.faxSendList;
    range.listLength = static_cast<uint32_t>(kFaxHeaderSize + kFaxDestinationSize * job.faxSendCount);
    request.faxRange = &range;
  }
  request.printer = pdev->layout.printer ? pdev->layout.printer : pdev->printer;
  request.bktpNumber = patches.bktp ? patches.bktpValue : 0;
  request.sideStartValue = patches.sideStartValue;
  text->assign(static_cast<size_t>(estimate) + 1, 0);
  const int32_t n = pjl_BuildHeader(pdev->mainDdd, pdev->linkedDdd, &request, text->data(),
                                    static_cast<uint32_t>(text->size()));
  if (n < 0) return -1;
  text->resize(static_cast<size_t>(n));
  return 0;
}

// Attaches a blob to the drawing library's context (which frees it when it
// closes, replacing an earlier one) and sends it.
int SendBlob(Pdev* pdev, const std::vector<uint8_t>& bytes, bool header) {
  OutputChannel* channel = pdev->channel;
  uint8_t* blob = channel ? static_cast<uint8_t*>(zkb_PoolAlloc(channel, bytes.size())) : nullptr;
  if (!blob) return -1;
  std::memcpy(blob, bytes.data(), bytes.size());
  if (channel->zk) {
    uint8_t*& slot = header ? channel->zk->jobHeader : channel->zk->jobTrailer;
    zkb_PoolFree(channel, slot);
    slot = blob;
  }
  const int result = rec_SendJobHeader(&pdev->drawChannel, blob, static_cast<uint32_t>(bytes.size()), header);
  if (!channel->zk) zkb_PoolFree(channel, blob);
  return result;
}

}  // namespace

JobInfoJob job_InfoValues(Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  const PageGeometry& g = pdev->geometry;
  const JobState& state = pdev->job;
  const bool fax = pdev->faxJob != 0;
  JobInfoJob j;
  j.pdl = 4;
  const uint32_t version = job_GetJobVersion(pdev);
  std::snprintf(j.pdlVersion, sizeof j.pdlVersion, "%d.%d.%d", static_cast<int>((version >> 16) & 0xFF),
                static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
  j.jobType = l.formRegistration ? 3 : ((fax && !state.faxCoverOnly) || l.jobType == 4) ? 1 : 0;
  if (fax && state.faxDelayed)
    j.storedJobType = 3;
  else
    j.storedJobType = l.jobType == 1 ? 1 : l.jobType == 2 ? 2 : l.jobType == 3 ? 5 : 0;
  const int32_t copies = l.copies > 0 ? l.copies : 1;
  if (l.driverCopies) {
    j.jobCopies = j.pageCopies = 1;
  } else if (l.collate || l.jobType == 2) {
    j.jobCopies = copies;
    j.pageCopies = 1;
  } else {
    j.jobCopies = 1;
    j.pageCopies = copies;
  }
  j.duplex = (l.booklet || g.duplexBinding == 1) ? 2 : g.duplexBinding == 2 ? 1 : 0;
  j.pagesPerSheet = (l.poster || l.booklet) ? 1 : g.pagesPerSheet;
  const int32_t tiles = l.poster ? l.posterColumns * l.posterRows : 1;
  j.posterTiles = tiles;
  if (!l.booklet) {
    j.bookletType = 0;
    j.bookletThreshold = 1;
  } else {
    j.bookletType = l.bookletDivision == 1 ? 2 : l.bookletDivision == 2 ? 3 : 1;
    j.bookletThreshold = j.bookletType >= 2 ? l.bookletDivisionValue : 0;
  }
  j.pageOrder = l.reverseOrder ? 1 : 0;
  j.slipSheet = l.slipSheetMode == 1 || l.slipSheetMode == 2 ? l.slipSheetMode : 0;
  j.tonerSave = l.tonerSave ? 1 : 0;
  j.logicalPages = state.logicalPages;
  // A fax's cover sheet prints once, on a sheet of its own before the
  // pages, whatever their layout: a booklet or a poster counts it too.
  const uint32_t cover = fax && state.faxCover && !state.faxCoverOnly ? 1u : 0u;
  // Every copy counts, whether the printer or the driver makes it: the
  // sheet counters hold one copy's sheets either way. A fax with its cover
  // goes out once, whatever its layout.
  const uint32_t printed = cover ? 1u : static_cast<uint32_t>(copies);
  if (l.booklet)
    j.estimatedSheets = printed * ((state.side + 3u) / 4u) + cover;
  else if (l.poster)
    j.estimatedSheets = state.sheet * printed * static_cast<uint32_t>(tiles) + cover;
  else if (l.formRegistration)
    j.estimatedSheets = 0;
  else
    j.estimatedSheets = state.sheet * printed + cover;
  return j;
}

int job_SendHeaderBlob(Pdev* pdev, int destination) {
  if (!pdev || destination < 0) return -1;
  const JobLayout& l = pdev->layout;
  HeaderPatches patches{};
  if (TwoPass(pdev)) {
    patches.sideStart = true;
    // The sides of pass one over all copies, their cover sheets included.
    job_CountTwoPassSides(pdev);
    patches.sideStartValue = jhdr_SideStartValue(pdev->job.twoPassSides, (pdev->job.twoPass & 0x100) != 0);
  }
  if (l.bookletTrayMark) {
    patches.bktp = true;
    patches.bktpValue = BookletSides(pdev);
    patches.jobProp = l.jobInfoComments != 0;
  }
  std::vector<char> text;
  if (pdev->headerBlock) {
    PjlHeaderSlot slot{};
    if (jhdr_ReadSlot(pdev->headerBlock, pdev->headerBlockSize, static_cast<uint32_t>(destination), &slot) != 0)
      return -1;
    text.assign(slot.text, slot.text + slot.length);
    jhdr_PatchText(&text, slot, patches);
  } else if (BuildCoreHeader(pdev, destination, patches, &text) != 0) {
    return -1;
  }
  const std::vector<char> line = StreamHeaderLine(pdev);
  text.insert(text.end(), line.begin(), line.end());
  return SendBlob(pdev, jhdr_MakeBlob(text.data(), static_cast<uint32_t>(text.size())), true);
}

int job_SendTrailerBlob(Pdev* pdev) {
  if (!pdev || !pdev->jobInfo) return -1;
  jinf_SetJob(pdev->jobInfo, job_InfoValues(pdev));
  std::vector<uint8_t> bytes;
  if (jhdr_BuildTrailer(pdev->layout.jobInfoComments != 0, pdev->jobInfo, &bytes) != 0) return -1;
  return SendBlob(pdev, bytes, false);
}

int job_AddPageInfo(Pdev* pdev, bool custom) {
  if (!pdev || !pdev->jobInfo) return -1;
  const JobLayout& l = pdev->layout;
  const PageGeometry& g = pdev->geometry;
  const PaperGeometry& paper = g.current.width ? g.current : g.side;
  JobInfoPageInput in{};
  in.paperWidth = paper.width;
  in.paperLength = paper.length;
  in.custom = custom;
  in.blank = pdev->job.contentFlag == 0;
  in.colourMode = l.colorMode;
  in.pageColourKind = static_cast<int32_t>(pdev->job.colorKind);
  in.countColours = l.colorCountMode != 0;
  in.colourCount = pdev->job.colors.count;  // the colours counted on the side
  in.paperSource = pdev->job.source;
  in.booklet = l.booklet != 0;
  in.duplexBinding = g.duplexBinding;
  in.formRegistration = l.formRegistration != 0;
  return jinf_AddPage(pdev->jobInfo, in);
}

int job_CreateJobInfo(Pdev* pdev) {
  if (!pdev->jobInfo) pdev->jobInfo = new (std::nothrow) JobInfoBuilder;
  if (!pdev->jobInfo) return -1;
  jinf_Init(pdev->jobInfo);
  return 0;
}

void job_FreeJobInfo(Pdev* pdev) {
  delete pdev->jobInfo;
  pdev->jobInfo = nullptr;
}

// DrvEscape: the renderer's answer to ExtEscape on a printer DC. Applications
// ask what is supported, set the copy count and use their own escapes; the
// user-interface library hands over the job's settings, headers, fax
// destinations and annotation, asks which stamps are due and brackets the
// decorations it draws. Every block comes from outside the driver: its size
// and pointer are checked against the escape's row before anything is read
// or written.
#include <windows.h>
#include <winddi.h>

#include <cstring>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "core/job_records.h"
#include "core/system_info.h"
#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/escape.h"
#include "render/device/escape_records.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

namespace {

constexpr uint32_t kFeatureAccountNames = 0x2000000;
constexpr uint32_t kFeatureLetterRegion = 0x400000;
constexpr uint16_t kCopyCountMaximumEntry = 4;

struct Call {
  Pdev* pdev;
  ULONG inSize;
  const void* in;
  ULONG outSize;
  void* out;

  ByteSpan In() const { return ByteSpan(in, in ? inSize : 0); }
  uint32_t InU32() const {
    uint32_t v = 0;
    In().U32(0, v);
    return v;
  }
  uint16_t InU16() const {
    uint16_t v = 0;
    In().U16(0, v);
    return v;
  }
  void OutU32(uint32_t v) const { MutableByteSpan(out, outSize).PutU32(0, v); }
};

bool WindowClosed(const Pdev* pdev) { return (pdev->layout.jobDataWindow & kJobDataIgnored) != 0; }

LONG QuerySupport(Pdev* pdev, uint16_t code) {
  const EscapeRow* row = esc_FindRow(code);
  if (!row) return 0;
  const bool valid = pdev_IsValid(pdev);
  switch (row->query) {
    case kQueryCopyCount: return valid && !job_Setting(pdev, 1333) ? 999 : 0;
    // 4209 is always there; the others follow the pass-through switch,
    // which an unchecked PDEV cannot tell.
    case kQueryApplication: return static_cast<LONG>(app_QueryEscape(valid ? pdev : nullptr, code));
    default: return row->query;
  }
}

LONG SetCopyCount(const Call& c) {
  Pdev* pdev = c.pdev;
  if (job_Setting(pdev, 1333)) return -1;
  const uint32_t request = c.InU32();
  const uint32_t maximum = pdev->mainDdd ? ddd_GetEntryValue(pdev->mainDdd, kCopyCountMaximumEntry, 2, 0) : 0;
  int64_t copies = pdev->copyCount;
  if (maximum) copies = request < maximum ? request : maximum;
  if (copies < 1) copies = 1;
  pdev->copyCount = static_cast<int32_t>(copies);
  if (esc_Given(4, c.outSize, c.out)) c.OutU32(static_cast<uint32_t>(copies));
  const uint16_t value = static_cast<uint16_t>(copies);
  ddm_SetValue(12, &pdev->settings, pdev->device, DDMTYPE_SHORT, sizeof value, &value);
  return 1;
}

LONG GetTechnology(const Call& c) {
  std::memcpy(c.out, "QRM", 4);
  return 1;
}

// Escapes 0x5003 and 0x5008: a decoration the user-interface library draws
// begins (1) or ends (any other value).
LONG Decoration(const Call& c, bool stamp) {
  Pdev* pdev = c.pdev;
  if (esc_Given(4, c.outSize, c.out))
    c.OutU32(stamp ? (job_IsDecorationDrawing(pdev) ? 1u : 0u) : pdev->job.annotation);
  if (!esc_Given(4, c.inSize, c.in)) return 1;
  const uint32_t on = c.InU32() == 1 ? 1 : 0;
  const int result = stamp ? job_SetDecorationMode(pdev, on, pdev->job.annotation) : job_SetDecorationMode(pdev, 0, on);
  return result == 0 ? 1 : -1;
}

// The user-and-host part of the annotation from the account settings,
// where the DDD and the settings name one; null for the record's own.
const WCHAR* AccountHostPart(Pdev* pdev) {
  uint16_t source = 0;
  const int32_t kind = job_Setting(pdev, 5163);
  if (!job_HasFeature(pdev, kFeatureAccountNames)) {
    if (kind == 0 && job_Setting(pdev, 5127) == 7) source = 5121;
    if (kind == 1 && job_Setting(pdev, 5178) == 7) source = 5150;
  } else if (kind != 0) {
    source = job_Setting(pdev, 5165) == 1 ? 5174 : job_Setting(pdev, 5178) == 7 ? 5150 : 0;
  } else {
    source = job_Setting(pdev, 5164) == 1 ? 5174 : job_Setting(pdev, 5127) == 7 ? 5121 : 0;
  }
  if (!source) return nullptr;
  const WCHAR* text = pdev_GetString(pdev, source);
  return text && text[0] ? text : nullptr;
}

LONG SetAnnotation(const Call& c) {
  Pdev* pdev = c.pdev;
  if (!pdev->escapes.annotation) pdev->escapes.annotation = esc_CreateAnnotationStore();
  if (!pdev->escapes.annotation) return -1;
  return esc_StoreAnnotation(pdev->escapes.annotation, c.in, AccountHostPart(pdev));
}

LONG GetAnnotation(const Call& c) {
  Pdev* pdev = c.pdev;
  const JobLayout& l = pdev->layout;
  AnnotationView view{};
  view.on = l.stampOverrideTaken ? 1 : 0;
  for (int i = 0; i < 6; ++i) view.placement[i] = l.stampOverride[i];
  view.documentName = l.documentName;
  view.documentChars = kJobNameChars;
  view.sideCounter = pdev->job.side;
  return esc_ReadAnnotation(pdev->escapes.annotation, view, c.out);
}

// Escape 0x5010: the margins of the page; the job DEVMODE's own margins win
// for the paper it names.
LONG SetPaperMargins(const Call& c) {
  Pdev* pdev = c.pdev;
  const ByteSpan in = c.In();
  EscapeData& e = pdev->escapes;
  uint16_t record[5] = {};
  for (size_t i = 0; i < 5; ++i) in.U16(2 * i, record[i]);
  const MarginOverride& trailer = pdev->marginOverride;
  if (record[0] == trailer.driverPaperId) {
    e.marginPaperId = trailer.driverPaperId;
    std::memcpy(e.margins, trailer.margins, sizeof e.margins);
  } else {
    e.marginPaperId = record[0];
    std::memcpy(e.margins, record + 1, sizeof e.margins);
  }
  e.marginsSet = 1;
  return 1;
}

// Escape 0x5021: 0 opens the job-data window, which stays closed unless the
// job is open and its first page has not begun; 1 closes the bracket.
LONG JobDataBracket(const Call& c) {
  Pdev* pdev = c.pdev;
  uint32_t& window = pdev->layout.jobDataWindow;
  const uint32_t flags = pdev->job.flags;
  switch (c.InU16()) {
    case 0:
      if (!(flags & JF_OPEN) || (flags & JF_OUTPUT))
        window |= kJobDataIgnored;
      else
        window &= ~kJobDataIgnored;
      break;
    case 1: window = (window & ~kJobDataIgnored) | kJobDataReceived; break;
    default: break;
  }
  return 1;
}

LONG SetJobHeaders(const Call& c) {
  Pdev* pdev = c.pdev;
  uint8_t* block = nullptr;
  uint32_t size = 0;
  if (esc_CopyHeaderSet(c.in, c.inSize, &block, &size) != 0) return -1;
  if (pdev->headerBlock) GlobalFree(pdev->headerBlock);
  pdev->headerBlock = block;
  pdev->headerBlockSize = size;
  return 1;
}

LONG GetAppEscapeState(const Call& c) {
  const AppEscapeState& a = c.pdev->appEscape;
  MutableByteSpan out(c.out, c.outSize);
  std::memset(c.out, 0, c.outSize);
  out.PutU32(0, a.passThrough);
  out.PutU32(4, a.subModeOn);
  out.PutU16(8, static_cast<uint16_t>(a.subModeValue));
  return 1;
}

LONG SetAppEscapeState(const Call& c) {
  AppEscapeState& a = c.pdev->appEscape;
  const ByteSpan in = c.In();
  uint16_t value = 0;
  in.U32(0, a.passThrough);
  in.U32(4, a.subModeOn);
  in.U16(8, value);
  a.subModeValue = static_cast<int16_t>(value);
  return 1;
}

LONG QueryNewJob(const Call& c) {
  const bool open = (c.pdev->job.flags & JF_OPEN) != 0;
  if (c.pdev->startDocAnnounced) {
    c.OutU32(open ? 0 : 1);
    return 1;
  }
  c.OutU32(open ? 1 : 0);
  return open ? 1 : -1;
}

LONG GetAppDataBlock(const Call& c) {
  Pdev* pdev = c.pdev;
  switch (c.InU16()) {
    case 0:
      if (!esc_Given(4, c.outSize, c.out)) return -1;
      c.OutU32(pdev->appDataBlock ? pdev->appDataSize : 0);
      return 1;
    case 1:
      if (!pdev->appDataBlock || !pdev->appDataSize || !esc_Given(pdev->appDataSize, c.outSize, c.out)) return -1;
      std::memcpy(c.out, pdev->appDataBlock, pdev->appDataSize);
      return 1;
    default: return -1;
  }
}

// Escape 0x5100: the paper region the user-interface library decided.
LONG SyncGeometryFlag(const Call& c) {
  Pdev* pdev = c.pdev;
  const int own = job_HasFeature(pdev, kFeatureLetterRegion) ? sys_GetLocalePaperRegion(1) : PAPER_REGION_OTHER;
  const uint16_t region = c.InU16();
  if (region == PAPER_REGION_LETTER || region == PAPER_REGION_OTHER) sys_SetLocalePaperRegion(region);
  if (pdev->outputPaper.fromDdd && region != own && !pdev_ComputeOutputPaper(pdev)) return -1;
  return 1;
}

LONG ReplaceBlock(const Call& c, void** block, uint32_t* size) {
  return esc_ReplaceBlock(block, size, c.in, c.inSize) == 0 ? 1 : -1;
}

// The escapes that need a valid PDEV, once their blocks matched their row.
LONG Handle(ULONG code, const Call& c) {
  Pdev* pdev = c.pdev;
  EscapeData& e = pdev->escapes;
  switch (code) {
    case SETCOPYCOUNT: return SetCopyCount(c);
    case GETTECHNOLOGY: return GetTechnology(c);
    case 4209:
    case 4210:
    case 4211:
    case 4212:
    case 4216: return static_cast<LONG>(app_Escape(pdev, code, c.inSize, c.in, c.outSize, c.out));
    case 0x5001: return esc_QueryOverlayDue(pdev, esc_Given(4, c.inSize, c.in) ? c.InU32() : 0, c.out);
    case 0x5002: std::memcpy(c.out, pdev->settings.bytes, kSettingsBufferSize); return 1;
    case 0x5003: return Decoration(c, true);
    case 0x5004: {
      int32_t x = 0, y = 0;
      c.In().I32(0, x);
      c.In().I32(4, y);
      return esc_SetOverlayOffset(pdev, x, y);
    }
    case 0x5005: std::memcpy(pdev->settings.bytes, c.in, kSettingsBufferSize); return 1;
    case 0x5006: return GetAnnotation(c);
    case 0x5007: return SetAnnotation(c);
    case 0x5008: return Decoration(c, false);
    case 0x5009: c.OutU32(pdev->faxJob ? 1 : 0); return 1;
    case 0x500A: c.OutU32(pdev->job.side); return 1;
    case 0x500B:
      if (!pdev->device) return -1;
      std::memcpy(pdev->device, c.in, kDeviceBufferSize);
      return 1;
    case 0x5010: return SetPaperMargins(c);
    case 0x5020: pdev->startDocAnnounced = 1; return 1;
    case 0x5021: return JobDataBracket(c);
    case 0x5023:
      return esc_CopyDocumentName(pdev->layout.documentName, kJobNameChars, c.in, c.inSize) == 0 ? 1 : -1;
    case 0x5024: return fax_TakeSendList(pdev, static_cast<const uint8_t*>(c.in), c.inSize) == 0 ? 1 : -1;
    case 0x5025: return SetJobHeaders(c);
    case 0x5028: return GetAppEscapeState(c);
    case 0x5029: return SetAppEscapeState(c);
    case 0x502A: return QueryNewJob(c);
    case 0x502B: pdev->layout.startDocMark = c.InU32(); return 1;
    case 0x502C:
      std::memcpy(e.jobOrigin, c.in, kJobOriginSize);
      e.jobOriginSet = 1;
      return 1;
    case 0x502D: return ReplaceBlock(c, &e.jobCodeList, &e.jobCodeListSize);
    case 0x502E: return GetAppDataBlock(c);
    case 0x502F: return ReplaceBlock(c, &e.jobCodeExtra, &e.jobCodeExtraSize);
    case 0x5030: std::memcpy(e.jobCodeStamp, c.in, sizeof e.jobCodeStamp); return 1;
    case 0x5031: return ReplaceBlock(c, &pdev->appDataBlock, &pdev->appDataSize);
    case 0x5100: return SyncGeometryFlag(c);
    default: return 0;
  }
}

LONG Escape(SURFOBJ* surface, ULONG code, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  if (!surface) return -1;
  Pdev* pdev = reinterpret_cast<Pdev*>(surface->dhpdev);
  if (code == QUERYESCSUPPORT) {
    uint16_t queried = 0;
    if (!ByteSpan(in, in ? inSize : 0).U16(0, queried)) return -1;
    return QuerySupport(pdev, queried);
  }
  if (!pdev_IsValid(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const EscapeRow* row = esc_FindRow(code);
  if (!row) return 0;
  if (!esc_BlocksMatch(*row, inSize, in, outSize, out)) {
    // A missing technology buffer is just no answer; a short one is an error.
    if (row->badSize == 0 && !(code == GETTECHNOLOGY && !out)) SetLastError(ERROR_INVALID_PARAMETER);
    return row->badSize;
  }
  if (row->window != kWindowNone && WindowClosed(pdev)) return row->window == kWindowIgnored ? 1 : -1;
  return Handle(code, Call{pdev, inSize, in, outSize, out});
}

}  // namespace

DDI_EXPORT ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  trc_Enter(TEXT("DrvEscape"));
  const LONG result = Escape(pso, iEsc, cjIn, pvIn, cjOut, pvOut);
  trc_Leave(TEXT("DrvEscape RetValue = %ld"), static_cast<long>(result));
  return static_cast<ULONG>(result);
}

void esc_FreeJobData(Pdev* pdev) {
  if (pdev->headerBlock) GlobalFree(pdev->headerBlock);
  pdev->headerBlock = nullptr;
  pdev->headerBlockSize = 0;
  esc_FreeBlock(&pdev->appDataBlock, &pdev->appDataSize);
}

void esc_FreePdevData(Pdev* pdev) {
  esc_FreeJobData(pdev);
  EscapeData& e = pdev->escapes;
  esc_FreeAnnotationStore(&e.annotation);
  esc_FreeBlock(&e.jobCodeList, &e.jobCodeListSize);
  esc_FreeBlock(&e.jobCodeExtra, &e.jobCodeExtraSize);
}

void esc_MoveJobData(Pdev* newPdev, Pdev* oldPdev) {
  if (newPdev->headerBlock) GlobalFree(newPdev->headerBlock);
  newPdev->headerBlock = oldPdev->headerBlock;
  newPdev->headerBlockSize = oldPdev->headerBlockSize;
  oldPdev->headerBlock = nullptr;
  oldPdev->headerBlockSize = 0;
  EscapeData& to = newPdev->escapes;
  EscapeData& from = oldPdev->escapes;
  esc_FreeBlock(&to.jobCodeList, &to.jobCodeListSize);
  esc_FreeBlock(&to.jobCodeExtra, &to.jobCodeExtraSize);
  to.jobCodeList = from.jobCodeList;
  to.jobCodeListSize = from.jobCodeListSize;
  to.jobCodeExtra = from.jobCodeExtra;
  to.jobCodeExtraSize = from.jobCodeExtraSize;
  std::memcpy(to.jobCodeStamp, from.jobCodeStamp, sizeof to.jobCodeStamp);
  from.jobCodeList = from.jobCodeExtra = nullptr;
  from.jobCodeListSize = from.jobCodeExtraSize = 0;
  // The job-data window is closed once pages have begun, so what the
  // user-interface library sends again after the reset would be ignored:
  // the annotation and the job origin go along with the job.
  esc_FreeAnnotationStore(&to.annotation);
  to.annotation = from.annotation;
  from.annotation = nullptr;
  std::memcpy(to.jobOrigin, from.jobOrigin, sizeof to.jobOrigin);
  to.jobOriginSet = from.jobOriginSet;
}

// The PJL job header block of a document: one header for the job, or for a
// fax job one per destination (setting 379 off) or one naming all of them.
// The renderer fills the two placeholders of each header later.
#include <cstring>

#include "core/job_records.h"
#include "core/pjl_header.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "ui/shell/document_context.h"
#include "ui/shell/document_events.h"
#include "ui/shell/job_escapes.h"

namespace {

constexpr uint32_t kHeadSize = sizeof(PjlHeaderBlock);
constexpr uint32_t kLengthWord = 4;  // each slot starts with its text's length

// The destinations of a fax job: the headers to build and the range each names.
struct FaxPlan {
  void* list = nullptr;  // a copy of the document's list (or of the printer's)
  uint32_t length = 0;
  uint16_t count = 0;    // destinations in the list
  uint32_t headers = 1;
  bool oneForAll = false;
  uint16_t named = 0;    // destinations the one header names
};

// n follows setting 380, but never past the list's destinations, and at least one.
FaxPlan PlanFax(DocumentContext* c) {
  FaxPlan plan;
  plan.list = prv_GetFaxSendList(c->printer, 0, c->faxListLength, c->faxList, &plan.count);
  if (!plan.list) return plan;
  plan.length = kFaxHeaderSize + kFaxDestinationSize * plan.count;
  int32_t wanted = doc_Setting(380, &c->settings, &c->device);
  if (wanted > plan.count) wanted = plan.count;
  if (wanted < 1) wanted = 1;
  plan.oneForAll = doc_Setting(379, &c->settings, &c->device) != 0;
  plan.headers = plan.oneForAll ? 1 : static_cast<uint32_t>(wanted);
  plan.named = static_cast<uint16_t>(wanted);
  return plan;
}

}  // namespace

int doc_BuildHeaderBlock(HANDLE printer, HDC hdc) {
  DocumentContext* c = doc_FindContext(printer);
  if (!c) return 1;
  // The block of an earlier build (before a reset) never goes again: every
  // path that builds none leaves none.
  if (c->headerBlock) GlobalFree(c->headerBlock);
  c->headerBlock = nullptr;
  if (!c->model || doc_Setting(1333, &c->settings, &c->device) != 1) return 1;
  uint32_t faxProduct = 0;
  if (!doc_Escape(hdc, EscQueryFaxProduct, nullptr, 0, &faxProduct, sizeof faxProduct)) return 1;
  FaxPlan fax;
  if (faxProduct) fax = PlanFax(c);
  const uint32_t n = fax.headers;
  const int32_t estimate = pjl_EstimateHeaderSize(c->model->main, c->model->linked);
  const uint32_t wire = estimate >= 0 ? dlg_PjlHeaderBlockSize(n, static_cast<uint32_t>(estimate)) : 0;
  const uint64_t allocation = wire ? static_cast<uint64_t>(wire) + 4ull * n : 0;
  BYTE* block = allocation && allocation <= 0xFFFFFFFFu
                    ? static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(allocation)))
                    : nullptr;
  if (!block) {
    prv_FreeFaxSendList(fax.list);
    return 1;
  }
  const uint32_t b = static_cast<uint32_t>(estimate);
  const PjlHeaderBlock head{n, b, kHeadSize, kHeadSize + b * n, kHeadSize + b * n + 4 * n};
  std::memcpy(block, &head, sizeof head);
  int result = 1;
  for (uint32_t i = 0; i < n && result == 1; ++i) {
    FaxDestinationRange range{};
    PjlHeaderRequest request{};
    request.settings = &c->settings;
    request.device = &c->device;
    request.documentName = c->documentName;
    request.jobControlLines = 1;
    request.printer = printer;
    if (fax.list) {
      range.first = static_cast<uint16_t>(fax.oneForAll ? 0 : i);
      range.last = static_cast<uint16_t>(fax.oneForAll ? fax.named - 1 : i);
      range.list = fax.list;
      range.listLength = fax.length;
      request.faxRange = &range;
    }
    BYTE* slot = block + kHeadSize + static_cast<size_t>(b) * i;
    // The text shares its slot with its length word.
    const uint32_t room = b > kLengthWord ? b - kLengthWord : 0;
    const int32_t length = pjl_BuildHeader(c->model->main, c->model->linked, &request,
                                           reinterpret_cast<char*>(slot + kLengthWord), room);
    if (length < 0) {
      result = -1;
      break;
    }
    std::memcpy(slot, &length, sizeof length);
    const int32_t bktp = static_cast<int32_t>(request.bktpOffset);
    const int32_t sideStart = static_cast<int32_t>(request.sideStartOffset);
    std::memcpy(block + head.bktpOffsets + 4 * static_cast<size_t>(i), &bktp, sizeof bktp);
    std::memcpy(block + head.sideStartOffsets + 4 * static_cast<size_t>(i), &sideStart, sizeof sideStart);
  }
  prv_FreeFaxSendList(fax.list);
  if (result != 1) {
    GlobalFree(block);
    return -1;
  }
  c->headerBlock = block;
  return 1;
}

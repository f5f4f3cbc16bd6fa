// The job data of a started document, sent to the renderer at
// DOCUMENTEVENT_STARTDOCPOST and again after a ResetDC: the renderer takes
// it only from the opening of its output to the end of the first page, so
// the same sequence can go twice.
#include <cstring>

#include "core/job_records.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "ui/shell/document_context.h"
#include "ui/shell/document_events.h"
#include "ui/shell/job_escapes.h"

namespace {

constexpr uint32_t kFeatureLetterRegion = 0x400000;

// The paper region the renderer is to follow.
uint16_t PaperRegion(SettingsModel* model) {
  if (!ddd_HasFeature(model->main, kFeatureLetterRegion)) return PAPER_REGION_OTHER;
  return static_cast<uint16_t>(sys_GetLocalePaperRegion(1));
}

}  // namespace

int doc_SendJobData(HANDLE printer, HDC hdc) {
  DocumentContext* c = doc_FindContext(printer);
  if (!c) return -1;
  if (!c->documentStarted) return 1;
  doc_Escape(hdc, EscGetSettings, nullptr, 0, &c->settings, sizeof c->settings);
  bool ok = doc_BuildHeaderBlock(printer, hdc) == 1;
  // Every escape goes even after one failed; each failure shows in the answer.
  auto send = [&](bool sent) { ok = sent && ok; };
  send(doc_EscapeU16(hdc, EscJobDataBracket, 0));
  send(c->model && doc_EscapeU16(hdc, EscSyncGeometryFlag, PaperRegion(c->model)));
  send(doc_Escape(hdc, EscSetDocName, c->documentName, sizeof c->documentName));
  send(doc_Escape(hdc, EscSetSettings, &c->settings, sizeof c->settings));
  send(doc_Escape(hdc, EscSetDeviceBuffer, &c->device, sizeof c->device));
  send(doc_Escape(hdc, EscSetAnnotation, &c->annotation, sizeof c->annotation));
  send(doc_Escape(hdc, EscSetAppEscapeState, c->appEscapeState, sizeof c->appEscapeState));
  if (c->warningShown) send(doc_EscapeU32(hdc, EscSetStartDocMark, 1));
  if (c->faxProduct) send(doc_Escape(hdc, EscSetFaxSendList, c->faxList, c->faxList ? c->faxListLength : 0));
  if (c->headerBlock) {
    PjlHeaderBlock head;
    std::memcpy(&head, c->headerBlock, sizeof head);
    send(doc_Escape(hdc, EscSetJobHeaders, c->headerBlock, dlg_PjlHeaderBlockSize(head.count, head.slotSize)));
  }
  send(doc_Escape(hdc, EscSetJobOrigin, &c->origin, sizeof c->origin));
  send(doc_EscapeU16(hdc, EscJobDataBracket, 1));
  return ok ? 1 : -1;
}

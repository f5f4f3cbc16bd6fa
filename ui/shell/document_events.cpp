// DrvDocumentEvent: GDI's call at every step of a printer DC's life. The
// DC's document context lives from CREATEDCPRE to DELETEDC; the job DEVMODE
// handed to GDI at CREATEDCPRE and RESETDCPRE is freed again at their POST
// events.
#include <winddiui.h>

#include <cstring>
#include <new>

#include "core/trace_log.h"
#include "ui/shell/document_context.h"
#include "ui/shell/document_events.h"
#include "ui/shell/export_frame.h"
#include "ui/shell/job_devmode.h"
#include "ui/shell/paper_margins.h"
#include "ui/shell/print_stamps.h"

namespace {

// The pointer an event's block holds (the DEVMODE or DOCINFOW of the event);
// null when the block is too small for one.
template <class T>
T* PointerIn(ULONG size, void* block) {
  if (!block || size < sizeof(T*)) return nullptr;
  T* pointer = nullptr;
  std::memcpy(&pointer, block, sizeof pointer);
  return pointer;
}

// The DEVMODE out of a PRE event goes to *pvOut.
DEVMODEW** DevmodeOut(ULONG size, void* block) {
  return block && size >= sizeof(DEVMODEW*) ? static_cast<DEVMODEW**>(block) : nullptr;
}

void FreeHandedOut(ULONG size, void* block) {
  if (DEVMODEW* devmode = PointerIn<DEVMODEW>(size, block)) GlobalFree(devmode);
}

int CreateDcPre(HANDLE printer, ULONG cbIn, void* pvIn, ULONG cbOut, void* pvOut) {
  DEVMODEW** out = DevmodeOut(cbOut, pvOut);
  if (!pvIn || cbIn < sizeof(DOCEVENT_CREATEDCPRE) || !out) return DOCUMENTEVENT_FAILURE;
  DOCEVENT_CREATEDCPRE pre;
  std::memcpy(&pre, pvIn, sizeof pre);
  DocumentContext* context = doc_CreateContext(printer);
  if (!context) return DOCUMENTEVENT_FAILURE;
  if (doc_BuildJobDevmode(printer, pre.pdm, out) == 1) return DOCUMENTEVENT_SUCCESS;
  // GDI sends no DELETEDC after a failed CREATEDCPRE: the context goes now.
  doc_DiscardContext(context);
  return DOCUMENTEVENT_FAILURE;
}

int Dispatch(HANDLE printer, HDC hdc, int event, ULONG cbIn, void* pvIn, ULONG cbOut, void* pvOut) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: return CreateDcPre(printer, cbIn, pvIn, cbOut, pvOut);
    case DOCUMENTEVENT_CREATEDCPOST: FreeHandedOut(cbIn, pvIn); return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_RESETDCPRE: {
      DEVMODEW** out = DevmodeOut(cbOut, pvOut);
      if (!out) return DOCUMENTEVENT_FAILURE;
      return doc_BuildJobDevmode(printer, PointerIn<const DEVMODEW>(cbIn, pvIn), out) == 1 ? DOCUMENTEVENT_SUCCESS
                                                                                           : DOCUMENTEVENT_FAILURE;
    }
    case DOCUMENTEVENT_RESETDCPOST: FreeHandedOut(cbIn, pvIn); return doc_SendJobData(printer, hdc);
    case DOCUMENTEVENT_STARTDOCPRE: return doc_StartDocument(printer, hdc, PointerIn<const DOCINFOW>(cbIn, pvIn));
    case DOCUMENTEVENT_STARTPAGE: return doc_SendPaperMargins(printer, hdc);
    // The stamps and annotation due at the end of a page or of the document.
    case DOCUMENTEVENT_ENDPAGE: return ovl_DrawDue(hdc, 0);
    case DOCUMENTEVENT_ENDDOCPRE: return ovl_DrawDue(hdc, 1);
    case DOCUMENTEVENT_DELETEDC: doc_DeleteContext(printer); return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOCPOST: {
      DWORD jobId = 0;
      if (pvIn && cbIn >= sizeof jobId) std::memcpy(&jobId, pvIn, sizeof jobId);
      return doc_StartDocumentPost(printer, hdc, jobId);
    }
    default: return DOCUMENTEVENT_UNSUPPORTED;
  }
}

}  // namespace

// DOCUMENTEVENT_SUCCESS (1), DOCUMENTEVENT_UNSUPPORTED (0) for an event the
// driver does not handle, or DOCUMENTEVENT_FAILURE (-1), which stops the
// DC's creation or reset, or the document.
TOLV_EXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                        PVOID pvOut) {
  trc_Enter(TEXT("DrvDocumentEvent"));
  if (!hPrinter) return DOCUMENTEVENT_FAILURE;
  ExportFrame frame{ExportFrame::Entered{}};
  int result = DOCUMENTEVENT_FAILURE;
  try {
    result = Dispatch(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
  } catch (const std::bad_alloc&) {
    result = DOCUMENTEVENT_FAILURE;
  }
  return frame.Leave(TEXT("DrvDocumentEvent RetValue = %d"), result);
}

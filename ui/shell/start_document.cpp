// The start of a document (DOCUMENTEVENT_STARTDOCPRE) and the job user check.
#include <cstring>
#include <memory>
#include <new>

#include <winspool.h>

#include <winsys/crt.h>

#include "core/device_buffer_load.h"
#include "core/fax_temp_files.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "ui/shell/document_context.h"
#include "ui/shell/document_events.h"
#include "ui/shell/job_devmode.h"
#include "ui/shell/job_escapes.h"
#include "ui/shell/job_start_prompt.h"
#include "ui/shell/print_annotation.h"

namespace {

constexpr UINT kNoUserMessage = 9328;
constexpr UINT kNoUserCaption = 6;
constexpr int kResourceTextChars = 257;
constexpr int kExchangePathChars = 260;

bool Separator(WCHAR c) { return c == '\\' || c == '/'; }

// The document's "NDEV001" area and fax send list: from the exchange file
// named in setting 374 (never a pipe), else from the printer's stores (the
// user's key when setting 439 is 1), else the default area without a list.
void MergeDocumentBlocks(DocumentContext* c) {
  BYTE* area = c->settings.bytes + kNdevOffset;
  WCHAR path[kExchangePathChars] = {};
  doc_ReadText(374, &c->settings, &c->device, path, kExchangePathChars);
  const bool usable = path[0] && !doc_IsPipePath(path);
  void* fax = nullptr;
  bool loaded = usable && prv_LoadBlocks(c->printer, c->model, path, 0, &fax, area, nullptr, nullptr);
  if (!loaded) {
    const int mode = doc_Setting(439, &c->settings, &c->device) == 1 ? BLOCKS_USER_KEY : BLOCKS_PRINTER_DATA;
    loaded = prv_LoadBlocks(c->printer, c->model, nullptr, mode, &fax, area, nullptr, nullptr);
  }
  if (!loaded) prv_GetDefaultNdevBlock(c->printer, area);
  if (!fax) return;
  // The loader hands out only a whole list: its length follows from its count.
  uint16_t count = 0;
  std::memcpy(&count, static_cast<BYTE*>(fax) + 16, sizeof count);
  c->faxList = fax;
  c->faxListLength = kFaxHeaderSize + kFaxDestinationSize * count;
}

// The identity of the job: the document name in the context and the job origin.
int RecordNames(DocumentContext* c, const DOCINFOW* info) {
  c->documentName[0] = 0;
  if (!info) return 1;
  const WCHAR* name = info->lpszDocName ? info->lpszDocName : TEXT("");
  lstrcpynW(c->documentName, name, kDocumentNameChars);
  JobOrigin& origin = c->origin;
  DWORD size = kDocumentNameChars;
  if (!GetComputerNameW(origin.computerName, &size)) return -1;
  lstrcpynW(origin.documentName, name, kDocumentNameChars);
  sys_GetUserName(origin.userName, kUserNameChars);
  auto* printer = static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(c->printer, 2));
  if (!printer) return -1;
  lstrcpynW(origin.printerName, printer->pPrinterName ? printer->pPrinterName : TEXT(""), kDocumentNameChars);
  GlobalFree(printer);
  return 1;
}

}  // namespace

int doc_IsPipePath(const WCHAR* path) {
  if (!path || lstrlenW(path) < 9) return 0;
  return Separator(path[0]) && Separator(path[1]) && (path[2] == '.' || path[2] == '?') && Separator(path[3]) &&
                 _wcsnicmp(path + 4, TEXT("pipe"), 4) == 0 && Separator(path[8])
             ? 1
             : 0;
}

int doc_CheckJobUser(HANDLE printer, HDC hdc) {
  if (!hdc) return -1;
  DocumentContext* c = doc_FindContext(printer);
  if (!c) return 1;
  const int32_t jobType = doc_Setting(334, &c->settings, &c->device);
  if (jobType != 1 && jobType != 2) return 1;
  WCHAR user[26] = {};
  doc_ReadText(5129, &c->settings, &c->device, user, 26);
  if (user[0]) return 1;
  WCHAR text[kResourceTextChars] = {}, caption[kResourceTextChars] = {};
  LoadStringW(mod_GetResDll(), kNoUserMessage, text, kResourceTextChars);
  LoadStringW(mod_GetResDll(), kNoUserCaption, caption, kResourceTextChars);
  mod_MessageBox(nullptr, text, caption, MB_SYSTEMMODAL);
  return -1;
}

int doc_StartDocument(HANDLE printer, HDC hdc, const DOCINFOW* info) {
  DocumentContext* c = hdc ? doc_FindContext(printer) : nullptr;
  if (!c) return -1;
  doc_ClearJobState(c);
  doc_ResetJobFields(c);
  if (!c->model) return -1;
  c->documentStarted = 1;
  if (!doc_EscapeU32(hdc, EscNotifyStartDoc, 1)) return -1;
  if (!doc_Escape(hdc, EscGetSettings, nullptr, 0, &c->settings, sizeof c->settings)) return -1;
  if (RecordNames(c, info) != 1) return -1;
  if (!prv_LoadDeviceBuffer(printer, &c->device, c->model)) return -1;
  sys_GetUserName(c->userName, kUserNameChars);
  if (!doc_Escape(hdc, EscGetAppEscapeState, nullptr, 0, c->appEscapeState, sizeof c->appEscapeState)) return -1;
  fax_PurgeTempFiles(c->model, nullptr, nullptr);
  MergeDocumentBlocks(c);
  uint32_t faxProduct = 0;
  if (!doc_Escape(hdc, EscQueryFaxProduct, nullptr, 0, &faxProduct, sizeof faxProduct)) return -1;
  c->faxProduct = faxProduct;
  // A stopped job still leaves the renderer the settings and annotation it had.
  int result = doc_CheckJobUser(printer, hdc);
  if (result == 1) result = doc_JobStartPrompt(printer, hdc, &c->settings, &c->device, c->model, c->faxProduct);
  doc_SettleHeaderSwitch(c->model, &c->settings, &c->device);
  if (!doc_Escape(hdc, EscSetSettings, &c->settings, sizeof c->settings)) result = -1;
  if (doc_BuildAnnotation(&c->annotation, printer, hdc, &c->settings, &c->device, c->documentName, c->model) != 1)
    result = -1;
  return result == 1 ? 1 : -1;
}

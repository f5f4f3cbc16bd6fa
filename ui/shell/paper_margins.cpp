// The paper margins of a page (see paper_margins.h).
#include "ui/shell/paper_margins.h"

#include <memory>
#include <new>

#include "core/job_records.h"
#include "core/margin_store.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "ui/shell/document_context.h"
#include "ui/shell/job_escapes.h"

namespace {

constexpr uint16_t kNoDriverPaper = 256;

// The stored margins of a paper: the user's, else the printer's table, else the defaults.
void StoredMargins(HANDLE printer, SettingsModel* model, int16_t paperId, int perUser, int32_t stored[4]) {
  mrg_SetDefault(stored);
  const uint32_t id = static_cast<uint16_t>(paperId);
  if (perUser) {
    WCHAR* modelKey = nullptr;
    if (ddd_GetRegistryBasePath(model->main, 0, &modelKey) != DDD_OK) modelKey = nullptr;
    const int found = mrg_ReadUserMargin(printer, model, modelKey, id, stored);
    if (modelKey) GlobalFree(modelKey);
    if (found == 1) return;
    mrg_SetDefault(stored);
  }
  MarginTable* table = mrg_LoadTable(printer);
  if (!table) return;
  if (mrg_FindInTable(table, id, stored) != 1) mrg_SetDefault(stored);
  mrg_FreeTable(table);
}

}  // namespace

int doc_GetPaperMargins(HANDLE printer, int16_t paperId, int perUser, uint16_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint16_t>(kDefaultMargin);
  DocumentContext* context = doc_FindContext(printer);
  if (!context || !context->model) return -1;
  int32_t stored[4];
  StoredMargins(printer, context->model, paperId, perUser, stored);
  static const int kOrder[4] = {2, 3, 0, 1};
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint16_t>(stored[kOrder[i]]);
  return 0;
}

int doc_SendPaperMargins(HANDLE printer, HDC hdc) {
  if (!hdc) return -1;
  std::unique_ptr<SettingsBuffer> settings(new (std::nothrow) SettingsBuffer());
  if (!settings || !doc_Escape(hdc, EscGetSettings, nullptr, 0, settings.get(), sizeof(SettingsBuffer))) return -1;
  PaperMarginEscape record{kNoDriverPaper, {46, 46, 46, 46}};
  DocumentContext* context = doc_FindContext(printer);
  int16_t paperId = 0;
  uint16_t margins[4];
  if (context && context->model &&
      paper_FormToPaperId(context->model, printer, doc_Setting(8, settings.get(), nullptr), &paperId) == 1 &&
      doc_GetPaperMargins(printer, paperId, doc_Setting(463, settings.get(), nullptr), margins) == 0) {
    record.paperId = static_cast<uint16_t>(paperId);
    for (int i = 0; i < 4; ++i) record.margins[i] = margins[i];
  }
  return doc_Escape(hdc, EscSetPaperMargins, &record, sizeof record) ? 1 : -1;
}

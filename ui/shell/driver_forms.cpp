// The driver's papers as spooler forms, so that applications and the spooler
// can name them: added at printer initialisation and upgrade, never twice.
#include <windows.h>
#include <winspool.h>

#include "core/ddd_reader.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/units_paper.h"
#include "ui/shell/printer_events.h"

namespace {

constexpr uint16_t kPaperKind = 10;
constexpr uint16_t kUserDefinedSize = 256;
constexpr int kFormNameChars = 64;
// The size every custom slot's form is registered with (A4, 1/1000 mm).
constexpr LONG kCustomFormWidth = 210000;
constexpr LONG kCustomFormLength = 297000;

bool FormExists(HANDLE printer, const WCHAR* name) {
  DWORD needed = 0;
  GetFormW(printer, const_cast<LPWSTR>(name), 1, nullptr, 0, &needed);
  return needed != 0;
}

}  // namespace

int frm_AddDriverForm(HANDLE printer, const DddRecord* paper, const WCHAR* name) {
  if (!paper || paper->kind != kPaperKind || !name) return 0;
  const uint16_t code = static_cast<const DddPaperRecord*>(paper)->key;
  DddPoint size{}, first{}, second{};
  if (ddd_GetPaperMinSize(paper, &size) != DDD_OK || ddd_GetPaperMargins(paper, &first, &second) != DDD_OK) return 0;
  FORM_INFO_1W form{};
  form.Flags = FORM_PRINTER;
  form.pName = const_cast<LPWSTR>(name);
  if (ddm_IsCustomPaperCode(code)) {
    form.Size = {kCustomFormWidth, kCustomFormLength};
  } else {
    form.Size = {static_cast<LONG>(size.x) * 100, static_cast<LONG>(size.y) * 100};
  }
  form.ImageableArea.left = static_cast<LONG>(first.x) * 100;
  form.ImageableArea.top = static_cast<LONG>(second.y) * 100;
  form.ImageableArea.right = form.Size.cx - static_cast<LONG>(second.x) * 100;
  form.ImageableArea.bottom = form.Size.cy - static_cast<LONG>(first.y) * 100;
  return AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)) ? 1 : 0;
}

int frm_RegisterDriverForms(HANDLE printer, SettingsModel* model) {
  if (!model) return 0;
  int result = 1;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    if (ddd_GetRecordByOrdinal(0, model->main, model->linked, kPaperKind, ordinal, &record) != DDD_OK || !record)
      break;
    const uint16_t code = static_cast<const DddPaperRecord*>(record)->key;
    if (code != kUserDefinedSize && !paper_IsBuiltinForm(printer, code)) {
      WCHAR name[kFormNameChars] = {};
      if (ddm_IsCustomPaperCode(code)) {
        paper_GetCustomFormName(ddm_CustomPaperCodeToSlot(code), name, kFormNameChars);
      } else if (const WCHAR* own = ddd_GetName(record)) {
        lstrcpynW(name, own, kFormNameChars);
      }
      if (name[0] && !FormExists(printer, name) && !frm_AddDriverForm(printer, record, name)) result = 0;
    }
    ddd_FreeRecord(&record);
  }
  return result;
}

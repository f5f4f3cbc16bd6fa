// Questions about the spooler's forms, and the stubs of a facility the system
// does not provide.
#include <cstring>

#include "core/paper_list.h"
#include "core/text_convert.h"

namespace {

// The forms of a printer, freed on scope exit.
struct FormArray {
  FORM_INFO_1W* forms = nullptr;
  DWORD count = 0;
  int status = 0;
  explicit FormArray(HANDLE printer) {
    DWORD needed = 0;
    status = paper_EnumForms(printer, &forms, &needed, &count);
  }
  ~FormArray() {
    if (forms) GlobalFree(forms);
  }
  FormArray(const FormArray&) = delete;
  FormArray& operator=(const FormArray&) = delete;
  // Form `number` from 1, or null.
  const FORM_INFO_1W* At(int number) const {
    if (status != PAPER_FORMS_OK || number < 1 || static_cast<DWORD>(number) > count) return nullptr;
    return &forms[number - 1];
  }
};


}  // namespace

int paper_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* needed, DWORD* count) {
  if (!forms || !needed || !count) return PAPER_FORMS_ESPOOLER;
  *forms = nullptr;
  *needed = 0;
  *count = 0;
  DWORD size = 0, returned = 0;
  if (EnumFormsW(printer, 1, nullptr, 0, &size, &returned)) return PAPER_FORMS_OK;  // no forms at all
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return PAPER_FORMS_ESPOOLER;
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (!block) return PAPER_FORMS_ENOMEM;
  if (!EnumFormsW(printer, 1, block, size, &size, &returned)) {
    GlobalFree(block);
    return PAPER_FORMS_ESPOOLER;
  }
  *forms = reinterpret_cast<FORM_INFO_1W*>(block);
  *needed = size;
  *count = returned;
  return PAPER_FORMS_OK;
}

int paper_IsBuiltinForm(HANDLE printer, int formNumber) {
  FormArray all(printer);
  const FORM_INFO_1W* form = all.At(formNumber);
  return form && (form->Flags & FORM_BUILTIN) ? 1 : 0;
}

WCHAR* paper_GetFormName(HANDLE printer, int formNumber) {
  FormArray all(printer);
  const FORM_INFO_1W* form = all.At(formNumber);
  return form ? txt_DuplicateGlobal(form->pName) : nullptr;
}

int paper_IsDddPaperCode(SettingsModel* model, int code) {
  if (!model) return 0;
  const int16_t value = static_cast<int16_t>(code);
  return ddm_IsValueAllowed(model, 8, &value) ? 1 : 0;
}

int paper_FormToPaperId(SettingsModel* model, HANDLE printer, int formNumber, int16_t* paperId) {
  if (!model || !paperId) return 2;
  FormArray all(printer);
  if (all.status == PAPER_FORMS_ENOMEM) return 10;
  const FORM_INFO_1W* form = all.At(formNumber);
  if (!form) return 2;
  if ((form->Flags & FORM_BUILTIN) && paper_IsDddPaperCode(model, formNumber)) {
    *paperId = static_cast<int16_t>(formNumber);
    return 1;
  }
  for (uint16_t i = 1;; ++i) {
    int code = 0;
    DddRecord* option = ddm_GetOption(model, 8, i, &code);
    if (!option) return code == 3 ? 10 : 2;
    const void* value = nullptr;
    const WCHAR* name = nullptr;
    uint16_t type = 0;
    ddm_GetOptionFields(model, option, &value, &name, &type, nullptr);
    int32_t v = 0;
    const bool hit = name && form->pName && !lstrcmpW(name, form->pName) && value &&
                     ddm_ReadIntByType(value, type, &v);
    ddm_FreeOption(option);
    if (hit) {
      *paperId = static_cast<int16_t>(v);
      return 1;
    }
  }
}

// ---- switched-off facility ----

int sys_StubOpenClose(int) { return -100; }
int sys_StubState() { return -101; }

int sys_StubQuery(HANDLE handle, const DEVMODEW* devmode, DeviceBuffer* device, StubResult** result) {
  if (!handle || !devmode || !device || !result) return -1;
  void* probe = GlobalAlloc(GPTR, 16);
  if (!probe) return -5;
  GlobalFree(probe);
  return -100;
}

int sys_StubFreeResult(StubResult* result) {
  if (!result) return -1;
  if (result->buffer) GlobalFree(result->buffer);
  GlobalFree(result);
  return 1;
}

// Small helpers that only the renderer uses (see renderer_support.h).
#include "render/device/renderer_support.h"

#include <cstring>

#include "core/paper_list.h"

void img_MaskWhite(uint8_t* bits, uint32_t stride, uint32_t width, uint32_t rows) {
  if (!bits) return;
  for (uint32_t y = 0; y < rows; ++y) {
    uint8_t* p = bits + static_cast<size_t>(y) * stride;
    for (uint32_t x = 0; x < width; ++x, p += 3) {
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      p[0] = p[1] = p[2] = 0;
    }
  }
}

void img_InvertBytes(uint8_t* bits, uint32_t stride, uint32_t rowBytes, uint32_t rows) {
  if (!bits) return;
  for (uint32_t y = 0; y < rows; ++y) {
    uint8_t* p = bits + static_cast<size_t>(y) * stride;
    for (uint32_t x = 0; x < rowBytes; ++x) p[x] = static_cast<uint8_t>(~p[x]);
  }
}

void txt_CopyBounded(WCHAR* buffer, const WCHAR* text, int n) {
  if (!buffer || n <= 0) return;
  int i = 0;
  if (text)
    for (; i < n - 1 && text[i]; ++i) buffer[i] = text[i];
  for (; i < n; ++i) buffer[i] = 0;
}

int txt_AnsiToWideBytes(const char* text, WCHAR* buffer, int bufferBytes) {
  if (!text || !buffer || bufferBytes < 2) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, bufferBytes / 2);
  return n > 0 ? n * 2 : 0;
}

int txt_AnsiToWide(const char* text, WCHAR* buffer, int n) {
  if (!text || !buffer) return 0;
  if (n < 1) n = static_cast<int>(std::strlen(text)) + 1;
  const int length = static_cast<int>(std::strlen(text));
  const int fit = length < n - 1 ? length : n - 1;
  const int written = fit > 0 ? MultiByteToWideChar(CP_ACP, 0, text, fit, buffer, n - 1) : 0;
  buffer[written > 0 ? written : 0] = 0;
  return written > 0 ? written : 0;
}

void prv_CopyDocArea(SettingsBuffer* to, const SettingsBuffer* from) {
  if (!to || !from || to == from) return;
  std::memcpy(to->bytes + kNdevOffset, from->bytes + kNdevOffset, kNdevSize);
}

int paper_GetFormByName(HANDLE printer, const WCHAR* name, FORM_INFO_1W** form) {
  if (!name || !form) return 10;
  *form = nullptr;
  DWORD needed = 0;
  WCHAR* formName = const_cast<WCHAR*>(name);
  if (!GetFormW(printer, formName, 1, nullptr, 0, &needed)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return 2;
  }
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed ? needed : sizeof(FORM_INFO_1W)));
  if (!block) return 10;
  if (!GetFormW(printer, formName, 1, block, needed, &needed)) {
    GlobalFree(block);
    return 3;
  }
  *form = reinterpret_cast<FORM_INFO_1W*>(block);
  return 1;
}

int paper_FindBuiltinForm(HANDLE printer, const WCHAR* name) {
  if (!name) return 0;
  FORM_INFO_1W* forms = nullptr;
  DWORD needed = 0, count = 0;
  if (paper_EnumForms(printer, &forms, &needed, &count) != PAPER_FORMS_OK) return 0;
  int number = 0;
  for (DWORD i = 0; i < count && !number; ++i)
    if (forms[i].pName && !lstrcmpW(forms[i].pName, name) && (forms[i].Flags & FORM_BUILTIN))
      number = static_cast<int>(i) + 1;
  if (forms) GlobalFree(forms);
  return number;
}

int paper_GetFormByNumber(HANDLE printer, int n, FORM_INFO_1W** form) {
  if (!form || n < 1) return 10;
  *form = nullptr;
  FORM_INFO_1W* forms = nullptr;
  DWORD needed = 0, count = 0;
  const int status = paper_EnumForms(printer, &forms, &needed, &count);
  if (status == PAPER_FORMS_ENOMEM) return 10;
  if (status != PAPER_FORMS_OK || count == 0) {
    if (forms) GlobalFree(forms);
    return 3;
  }
  int rc = 2;
  if (static_cast<DWORD>(n) <= count) {
    const FORM_INFO_1W& f = forms[n - 1];
    const size_t nameBytes = f.pName ? (static_cast<size_t>(lstrlenW(f.pName)) + 1) * sizeof(WCHAR) : 0;
    BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, sizeof(FORM_INFO_1W) + nameBytes));
    if (!block) {
      rc = 10;
    } else {
      auto* copy = reinterpret_cast<FORM_INFO_1W*>(block);
      *copy = f;
      copy->pName = nullptr;
      if (nameBytes) {
        std::memcpy(block + sizeof(FORM_INFO_1W), f.pName, nameBytes);
        copy->pName = reinterpret_cast<WCHAR*>(block + sizeof(FORM_INFO_1W));
      }
      *form = copy;
      rc = 1;
    }
  }
  GlobalFree(forms);
  return rc;
}

int paper_GetFormGeometry(HANDLE printer, const WCHAR* name, int n, uint16_t geometry[6]) {
  if (!geometry) return 10;
  FORM_INFO_1W* form = nullptr;
  const int rc = name ? paper_GetFormByName(printer, name, &form) : paper_GetFormByNumber(printer, n, &form);
  if (rc != 1) return rc;
  const LONG values[6] = {form->Size.cx, form->Size.cy, form->ImageableArea.left, form->ImageableArea.top,
                          form->ImageableArea.right, form->ImageableArea.bottom};
  for (int i = 0; i < 6; ++i) geometry[i] = static_cast<uint16_t>((values[i] + 50) / 100);
  GlobalFree(form);
  return 1;
}

int ddd_GetRangeValue(const DddRecord* record, uint16_t* value) {
  if (!record || !value || record->kind != 5) return 1;
  *value = static_cast<const DddRangeRecord*>(record)->value;
  return 0;
}

int ddd_GetRangeByte(const DddRecord* record, uint8_t* value) {
  if (!record || !value || (record->kind != 5 && record->kind != 6) || record->dataVersion < 512) return 1;
  *value = static_cast<const DddRangeRecord*>(record)->extraByte;
  return 0;
}

int32_t ddd_GetPaperValue(const DddRecord* record) {
  if (!record || record->kind != 10) return 0;
  return static_cast<int16_t>(static_cast<const DddPaperRecord*>(record)->paperNumber);
}

uint32_t ddd_GetFontRecordDataSize(const DddRecord* record) {
  if (!record || record->kind != 11) return 0;
  return static_cast<const DddFontRecord*>(record)->dataSize;
}

int job_StubGetStatus() { return -100; }

int job_StubRequest(HANDLE handle, int mode, const void* request) {
  if (!request) return -1;
  if (!handle) return -10;
  return mode == 1 ? -7 : -9;
}

// The print annotation of a document (see print_annotation.h).
#include "ui/shell/print_annotation.h"

#include <cstring>

#include "core/message_format.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "core/text_convert.h"
#include "ui/shell/document_context.h"

namespace {

constexpr uint32_t kFeatureAccountNames = 0x2000000;
constexpr int kUserNameBuffer = 1024;
constexpr int kUserPartBytes = 63;  // in the ANSI code page, without the terminator
constexpr int kHostPartBytes = 31;
constexpr UINT kTimeFormat = 5178;
constexpr UINT kDateFormats[3] = {5179, 5180, 5181};  // by LOCALE_IDATE: month, day or year first
constexpr int kTimeChars = 5;
constexpr int kDateCapacity = 11;
constexpr DWORD kComputerNameChars = 16;  // a computer name has at most 15 characters

// `text` passed through the ANSI code page into `field` (capacity units):
// empty when its ANSI form is longer than `limit` bytes.
void ThroughAnsi(const WCHAR* text, int limit, WCHAR* field, int capacity) {
  field[0] = 0;
  char ansi[kUserNameBuffer * 2 + 1];
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, static_cast<int>(sizeof ansi), nullptr, nullptr);
  if (bytes <= 0 || bytes - 1 > limit) return;
  if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, field, capacity) <= 0) field[0] = 0;
}

bool On(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device) {
  return doc_Setting(functionId, settings, device) == 1;
}

void Date(WCHAR* field) {
  WCHAR order[4] = {};
  int kind = 2;
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, order, 4) > 0 && order[1] == 0 && order[0] >= u'0' &&
      order[0] <= u'2')
    kind = order[0] - u'0';
  WCHAR format[257] = {};
  if (LoadStringW(mod_GetResDll(), kDateFormats[kind], format, 257) <= 0) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  WCHAR month[8], day[8];
  wsprintfW(month, TEXT("%02d"), now.wMonth);
  wsprintfW(day, TEXT("%02d"), now.wDay);
  mod_FormatPositional(field, kDateCapacity, format, static_cast<int>(now.wYear), month, day);
}

// The time through the format of the resource file, kept only when it fits the field.
void Time(WCHAR* field) {
  WCHAR format[11] = {};
  if (LoadStringW(mod_GetResDll(), kTimeFormat, format, 11) <= 0) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  WCHAR text[1025] = {};  // wsprintfW writes at most 1024 characters
  wsprintfW(text, format, now.wHour, now.wMinute);
  if (lstrlenW(text) <= kTimeChars) lstrcpynW(field, text, kTimeChars + 1);
}

}  // namespace

int doc_BuildAnnotation(PrintAnnotation* annotation, HANDLE printer, HDC hdc, SettingsBuffer* settings,
                        DeviceBuffer* device, const WCHAR* documentName, SettingsModel* model) {
  (void)printer;
  (void)hdc;
  std::memset(annotation, 0, sizeof *annotation);
  const bool user = On(1296, settings, device), host = On(1297, settings, device);
  const bool document = On(1298, settings, device), date = On(1300, settings, device);
  const bool time = On(1301, settings, device);
  WCHAR name[kUserNameBuffer] = {};
  if (user || host) sys_GetUserName(name, kUserNameBuffer);
  if (user) ThroughAnsi(name, kUserPartBytes, annotation->user, 64);
  if (host) {
    WCHAR part[kUserNameBuffer + kComputerNameChars + 1];
    lstrcpynW(part, name, kUserNameBuffer);
    if (!(model && ddd_HasFeature(model->main, kFeatureAccountNames))) {
      WCHAR computer[kComputerNameChars] = {};
      DWORD size = kComputerNameChars;
      if (!GetComputerNameW(computer, &size)) lstrcpynW(computer, TEXT("UnkownHost"), kComputerNameChars);
      lstrcatW(part, TEXT("\\"));
      lstrcatW(part, computer);
    }
    ThroughAnsi(part, kHostPartBytes, annotation->userAndHost, 32);
  }
  if (document && documentName) lstrcpynW(annotation->documentName, documentName, kDocumentNameChars);
  if (date) Date(annotation->date);
  if (time) Time(annotation->time);
  const bool anyText = user || host || document || On(1299, settings, device);
  annotation->on = date || time || anyText ? 1 : 0;
  return 1;
}

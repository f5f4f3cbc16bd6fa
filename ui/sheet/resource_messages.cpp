// Resource texts and message boxes of the pages.
#include "ui/sheet/resource_messages.h"

#include <cstdarg>

#include "core/message_format.h"
#include "core/module_state.h"

int uiu_FormatResourceString(void* /*unused*/, WCHAR** text, int capacity, UINT id, ...) {
  if (!text) return 0;
  *text = nullptr;
  if (capacity < 1) capacity = 256;
  HMODULE resources = mod_GetResDll();
  WCHAR* format = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(capacity) * sizeof(WCHAR)));
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(capacity) * sizeof(WCHAR)));
  int ok = format && out && resources && LoadStringW(resources, id, format, capacity) > 0;
  if (ok) {
    va_list args;
    va_start(args, id);
    mod_FormatPositionalV(out, capacity, format, args);
    va_end(args);
    *text = out;
  } else if (out) {
    GlobalFree(out);
  }
  if (format) GlobalFree(format);
  return ok;
}

int uiu_ShowMessage(HWND window, int captionId, const WCHAR* caption, UINT type, int textId, const WCHAR* text) {
  WCHAR captionText[128] = {}, bodyText[256] = {};
  HMODULE resources = mod_GetResDll();
  if (captionId == kNoResourceId) {
    lstrcpynW(captionText, caption ? caption : TEXT(""), 128);
  } else if (!resources || LoadStringW(resources, static_cast<UINT>(captionId), captionText, 128) <= 0) {
    return -1;
  }
  const WCHAR* body = bodyText;
  if (textId == kNoResourceId) {
    body = text ? text : TEXT("");
  } else if (resources) {
    LoadStringW(resources, static_cast<UINT>(textId), bodyText, 256);
  }
  const int answer = mod_MessageBox(window, body, captionText, type);
  return answer > 0 ? answer : -1;
}

int uiu_ShowSheetMessage(HWND window, UINT type, int textId, const WCHAR* text) {
  WCHAR caption[128] = {};
  if (!mod_LoadSheetCaption(window, caption, 128)) return -1;
  return uiu_ShowMessage(window, kNoResourceId, caption, type, textId, text);
}

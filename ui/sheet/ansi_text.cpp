// ANSI forms of page texts and the cuts made on them.
#include "ui/sheet/ansi_text.h"

#include <winsys/crt.h>

#include <cstring>
#include <initializer_list>

#include "core/module_state.h"
#include "core/text_convert.h"

int uiu_WideToAnsi(const WCHAR* text, char** narrow, int* length) {
  if (!text || !narrow || !length) return 0;
  return txt_ConvertToMultiByte(text, narrow, length, 0);
}

int uiu_AnsiToWide(const char* narrow, WCHAR** text, int* length) {
  if (!narrow || !text || !length) return 0;
  return txt_ConvertToWide(narrow, text, length, 0);
}

int uiu_WideToAnsiStrict(const WCHAR* text, char** narrow, int* length) {
  if (!narrow || !length) return 0;
  *narrow = nullptr;
  *length = 0;
  if (!text) return 0;
  const int units = lstrlenW(text);
  BOOL usedDefault = FALSE;
  const int needed =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, units, nullptr, 0, nullptr, &usedDefault);
  if ((needed <= 0 && units > 0) || usedDefault) return 0;
  char* out = static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(needed) + 1));
  if (!out) return 0;
  const int written = units == 0 ? 0
                                 : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, units, out, needed,
                                                       nullptr, &usedDefault);
  if (written != needed || usedDefault) {
    GlobalFree(out);
    return 0;
  }
  *narrow = out;
  *length = written;
  return 1;
}

int uiu_AnsiByteLength(const WCHAR* text) {
  if (!text) return 0;
  const int needed = txt_WideToMbCounted(0, text, nullptr, 0);
  return needed > 0 ? needed - 1 : 0;
}

namespace {

// Converts ANSI bytes back into a caller's buffer that held a text at least
// as long (removal and cuts only shorten a text).
void PutBack(const char* narrow, int bytes, WCHAR* text) {
  const int units = lstrlenW(text);
  const int n = bytes == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, narrow, bytes, text, units);
  text[n > 0 ? n : 0] = 0;
}

}  // namespace

int uiu_RemoveChars(WCHAR* text, const WCHAR* set) {
  if (!text || !set) return 0;
  char* narrow = nullptr;
  char* chars = nullptr;
  int length = 0, setLength = 0;
  if (!uiu_WideToAnsiStrict(text, &narrow, &length)) return 0;
  if (!uiu_WideToAnsiStrict(set, &chars, &setLength)) {
    GlobalFree(narrow);
    return 0;
  }
  int out = 0;
  for (int i = 0; i < length;) {
    const BYTE b = static_cast<BYTE>(narrow[i]);
    if (IsDBCSLeadByte(b) && i + 1 < length) {
      narrow[out++] = narrow[i++];
      narrow[out++] = narrow[i++];
      continue;
    }
    bool drop = false;
    for (int k = 0; k < setLength; ++k) {
      if (IsDBCSLeadByte(static_cast<BYTE>(chars[k]))) {
        ++k;  // a double-byte character of the set matches no single byte
        continue;
      }
      if (static_cast<BYTE>(chars[k]) == b) drop = true;
    }
    if (!drop) narrow[out++] = narrow[i];
    ++i;
  }
  PutBack(narrow, out, text);
  GlobalFree(narrow);
  GlobalFree(chars);
  return 1;
}

int uiu_TruncateAnsi(int maximumBytes, WCHAR* text, int* cut) {
  if (!text || !cut || maximumBytes < 0) return 0;
  *cut = 0;
  char* narrow = nullptr;
  int length = 0;
  if (!uiu_WideToAnsiStrict(text, &narrow, &length)) return 0;
  int end = 0;
  while (end < length) {
    const int step = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(narrow[end])) && end + 1 < length ? 2 : 1;
    if (end + step > maximumBytes) break;
    end += step;
  }
  if (end < length) {
    PutBack(narrow, end, text);
    *cut = 1;
  }
  GlobalFree(narrow);
  return 1;
}

int uiu_AppendBounded(WCHAR* buffer, const WCHAR* text, int capacity) {
  if (!buffer || !text || capacity < 1) return 0;
  txt_BoundedAppend(buffer, capacity, text);
  return 1;
}

int uiu_ExtractParenthesized(WCHAR* out, int capacity, int* length, const WCHAR* text, WCHAR open, WCHAR close) {
  if (!out || capacity < 1 || !length || !text) return 0;
  *length = 0;
  out[0] = 0;
  if (lstrlenW(text) <= 1) return 0;
  const WCHAR* first = wcschr(text, open);
  if (!first) return 0;
  const WCHAR* inside = first + 1;
  if (inside[0] == close && inside[1] == 0) return 1;
  const WCHAR* last = wcsrchr(inside, close);
  if (!last) return 0;
  int n = static_cast<int>(last - inside);
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(out, inside, static_cast<size_t>(n) * sizeof(WCHAR));
  out[n] = 0;
  *length = n;
  return 1;
}

const WCHAR* uiu_FileNameOfPath(const WCHAR* path) {
  if (!path) return nullptr;
  const WCHAR* slash = wcsrchr(path, TEXT('\\'));
  return slash ? slash + 1 : path;
}

void uiu_StripBracketSuffix(WCHAR* text, int mode) {
  if (!text) return;
  if (mode == 2) {
    WCHAR* open = wcsrchr(text, TEXT('('));
    WCHAR* close = wcsrchr(text, TEXT(')'));
    if (!open || !close || close < open) return;
    std::memmove(open, close + 1, (static_cast<size_t>(lstrlenW(close + 1)) + 1) * sizeof(WCHAR));
    return;
  }
  bool cutAny = false;
  for (WCHAR mark : {TEXT('('), TEXT('[')}) {
    if (WCHAR* at = wcsrchr(text, mark)) {
      *at = 0;
      cutAny = true;
    }
  }
  if (mode != 1 || !cutAny) return;
  WCHAR joiner[64] = {};
  HMODULE resources = mod_GetResDll();
  if (!resources || LoadStringW(resources, 2009, joiner, 64) <= 0) return;
  const int n = lstrlenW(text), j = lstrlenW(joiner);
  if (j > 0 && n >= j && std::memcmp(text + n - j, joiner, static_cast<size_t>(j) * sizeof(WCHAR)) == 0)
    text[n - j] = 0;
}

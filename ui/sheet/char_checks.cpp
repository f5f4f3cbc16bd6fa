// Number forms and character tables of edits.
#include "ui/sheet/char_checks.h"

#include <winsys/crt.h>

#include <cctype>
#include <cstring>
#include <string>

#include "core/module_state.h"
#include "core/text_convert.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/resource_messages.h"

namespace {

constexpr int kTableTextLimit = 264;
constexpr int kTableStringLimit = 255;
constexpr int kNoId = -3;

// The first character of a resource string in the ANSI code page (strings of
// at most 6 characters), or 0 when it has none.
char FirstAnsiChar(UINT id) {
  WCHAR text[7] = {};
  HMODULE resources = mod_GetResDll();
  if (!resources || LoadStringW(resources, id, text, 7) <= 0) return 0;
  char narrow[16] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, 1, narrow, sizeof narrow, nullptr, nullptr);
  return n == 1 ? narrow[0] : 0;
}

bool IsLead(BYTE b) { return IsDBCSLeadByte(b) != 0; }

// A table loaded for one ids argument; null ids give no table.
struct Table {
  BYTE* bytes = nullptr;
  bool wanted = false;
  bool failed = false;
  explicit Table(const int* ids) : wanted(ids != nullptr) {
    if (ids) {
      bytes = uiu_LoadByteTable(ids);
      failed = bytes == nullptr;
    }
  }
  ~Table() {
    if (bytes) GlobalFree(bytes);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
};

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] << 8 | p[1]); }

bool InDoubleRanges(const BYTE* t, WORD c) {
  for (; Word(t) != 0; t += 4)
    if (c >= Word(t) && c <= Word(t + 2)) return true;
  return false;
}
bool InDoublePairs(const BYTE* t, WORD c) {
  for (; t && Word(t) != 0; t += 2)
    if (Word(t) == c) return true;
  return false;
}
bool InSingleRanges(const BYTE* t, BYTE c) {
  for (; t[0] != 0; t += 2)
    if (c >= t[0] && c <= t[1]) return true;
  return false;
}
bool InSingleBytes(const BYTE* t, BYTE c) {
  for (; t && t[0] != 0; ++t)
    if (t[0] == c) return true;
  return false;
}

}  // namespace

int uiu_CheckNumberForm(uint32_t flags, int maximumDecimals, const char* text, int* length, char* copy) {
  if (!text || !length || !copy || *length < 0) return 0;
  copy[0] = 0;
  const char minus = FirstAnsiChar(IDS_SIGN_MINUS), plus = FirstAnsiChar(IDS_SIGN_PLUS);
  const char point = FirstAnsiChar(IDS_DECIMAL_POINT);
  const char* from = text;
  int n = *length;
  if ((flags & CHK_NUMERIC) && n > 0 && ((minus && text[0] == minus) || (plus && text[0] == plus))) {
    if (flags & CHK_SIGN_REFUSED) return 0;
    if (flags & CHK_SIGN_DROPPED) {
      ++from;
      --n;
      *length = n;
    }
  }
  std::memcpy(copy, from, static_cast<size_t>(n));
  copy[n] = 0;
  if ((flags & CHK_FIXED_POINT) && point) {
    char* separator = std::strchr(copy, point);
    if (separator) {
      if (std::strchr(separator + 1, point)) return 0;
      const int decimals = static_cast<int>(std::strlen(separator + 1));
      if (decimals > maximumDecimals && !(flags & CHK_EMPTY_OK)) return 0;
      std::memmove(separator, separator + 1, static_cast<size_t>(decimals) + 1);
    }
  }
  return copy[0] != 0;
}

int uiu_ParseHexBytes(const WCHAR* text, BYTE* bytes) {
  if (!text) return 0;
  int count = 0;
  const WCHAR* p = text;
  while (*p) {
    WCHAR* end = nullptr;
    const ULONG value = wcstoul(p, &end, 16);
    if (!end || end == p) break;  // not a number: the table ends here
    if (bytes) bytes[count] = static_cast<BYTE>(value);
    ++count;
    p = end;
    while (*p == TEXT(' ') || *p == TEXT('\t')) ++p;
    if (!*p || (p[0] == TEXT(',') && p[1] == 0)) break;
    ++p;  // the separator
  }
  return count;
}

BYTE* uiu_LoadByteTable(const int* ids) {
  if (!ids) return nullptr;
  HMODULE resources = mod_GetResDll();
  WCHAR joined[kTableTextLimit + 1] = {};
  int used = 0;
  auto add = [&](const WCHAR* part) {
    const int n = lstrlenW(part);
    if (used + n > kTableTextLimit) return false;
    std::memcpy(joined + used, part, static_cast<size_t>(n) * sizeof(WCHAR));
    used += n;
    joined[used] = 0;
    return true;
  };
  for (const int* id = ids; *id != kNoId && *id != 0; ++id) {
    WCHAR text[kTableStringLimit + 1] = {};
    if (resources) LoadStringW(resources, static_cast<UINT>(*id), text, kTableStringLimit + 1);
    if (!add(text) || !add(TEXT(","))) return nullptr;
  }
  if (!add(TEXT("0,0,0,0"))) return nullptr;
  const int count = uiu_ParseHexBytes(joined, nullptr);
  // Four zero bytes more than the numbers: a table whose text stops early
  // still ends where a reader stops.
  BYTE* table = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(count) + 4));
  if (!table) return nullptr;
  uiu_ParseHexBytes(joined, table);
  return table;
}

int uiu_CheckTextChars(const WCHAR* text, const int* allowedSingle, const int* allowedDouble,
                       const int* forbiddenSingle, const int* forbiddenDouble, uint32_t flags, int maximumDecimals) {
  if (!text) return 0;
  char* narrow = nullptr;
  int length = 0;
  if (!uiu_WideToAnsiStrict(text, &narrow, &length)) return 0;
  int valid = 0;
  char* copy = static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(length) + 1));
  const char* checked = narrow;
  int checkedLength = length;
  if (!copy) {
    valid = 0;
  } else if (length == 0) {
    valid = (flags & CHK_EMPTY_OK) ? 1 : 0;
    checkedLength = -1;
  } else if (flags & (CHK_NUMERIC | CHK_FIXED_POINT)) {
    if (uiu_CheckNumberForm(flags, maximumDecimals, narrow, &checkedLength, copy)) {
      checked = copy;
      checkedLength = static_cast<int>(std::strlen(copy));
    } else {
      checkedLength = -1;
    }
  }
  if (copy && checkedLength >= 0) {
    Table single(allowedSingle), dbcs(allowedDouble), badSingle(forbiddenSingle), badDouble(forbiddenDouble);
    static const int kBlankIds[] = {IDS_DOUBLE_BYTE_BLANKS, kNoId};
    Table blanks(kBlankIds);
    valid = !(single.failed || dbcs.failed || badSingle.failed || badDouble.failed || blanks.failed);
    int blankBytes = 0;
    for (int i = 0; valid && i < checkedLength;) {
      const BYTE b = static_cast<BYTE>(checked[i]);
      if (IsLead(b)) {
        if (i + 1 >= checkedLength) {
          valid = 0;
          break;
        }
        const WORD c = static_cast<WORD>(b << 8 | static_cast<BYTE>(checked[i + 1]));
        if (dbcs.wanted && (Word(dbcs.bytes) == 0 || !InDoubleRanges(dbcs.bytes, c))) valid = 0;
        if (InDoublePairs(badDouble.bytes, c)) valid = 0;
        if (InDoublePairs(blanks.bytes, c)) blankBytes += 2;
        i += 2;
      } else {
        if (single.wanted && !InSingleRanges(single.bytes, b)) valid = 0;
        if (InSingleBytes(badSingle.bytes, b)) valid = 0;
        if (std::isspace(b)) ++blankBytes;
        ++i;
      }
    }
    if (valid && (flags & CHK_NOT_BLANK) && blankBytes == checkedLength) valid = 0;
  }
  if (copy) GlobalFree(copy);
  GlobalFree(narrow);
  return valid;
}

int uiu_FindRefusedChar(const WCHAR* text, const int* allowedSingle, const int* allowedDouble,
                        const int* forbiddenSingle, const int* forbiddenDouble, int* units) {
  if (!text) return -1;
  for (int i = 0; text[i];) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const int n = pair ? 2 : 1;
    WCHAR one[3] = {text[i], pair ? text[i + 1] : WCHAR(0), 0};
    if (!uiu_CheckTextChars(one, allowedSingle, allowedDouble, forbiddenSingle, forbiddenDouble, CHK_EMPTY_OK, 0)) {
      if (units) *units = n;
      return i;
    }
    i += n;
  }
  return -1;
}

namespace {
bool IsBlank(WCHAR c) { return c == ' ' || c == '\t' || c == 0x3000; }
}  // namespace

bool uiu_BlankOnly(const WCHAR* text) {
  if (!text || !text[0]) return false;
  for (; *text; ++text)
    if (!IsBlank(*text)) return false;
  return true;
}

void uiu_TrimBlanks(WCHAR* text) {
  if (!text) return;
  int from = 0, to = lstrlenW(text);
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  for (int i = from; i < to; ++i) text[i - from] = text[i];
  text[to - from] = 0;
}

bool uiu_SameName(const WCHAR* a, const WCHAR* b) {
  std::basic_string<WCHAR> left(a ? a : TEXT("")), right(b ? b : TEXT(""));
  uiu_TrimBlanks(&left[0]);
  uiu_TrimBlanks(&right[0]);
  return lstrcmpiW(left.c_str(), right.c_str()) == 0;
}

namespace {

// A warning on the sheet that names the field (`caption`) a text was refused for.
void ShowFieldWarning(HWND window, UINT textId, const WCHAR* caption) {
  constexpr int kMessageChars = 256;
  WCHAR* message = nullptr;
  uiu_FormatResourceString(nullptr, &message, kMessageChars, textId, caption ? caption : TEXT(""));
  if (message) {
    uiu_ShowSheetMessage(window, MB_ICONWARNING, kNoResourceId, message);
    GlobalFree(message);
  }
}

}  // namespace

void uiu_ShowBlankOnly(HWND window, const WCHAR* caption) {
  constexpr UINT kBlankOnlyText = 7643;  // "%1s cannot be made of blanks only: ..."
  ShowFieldWarning(window, kBlankOnlyText, caption);
}

void uiu_ShowRefusedHiddenChar(HWND window, const WCHAR* caption) {
  constexpr UINT kHiddenCharText = 755;  // "%1s cannot hold a character typed. ..."
  ShowFieldWarning(window, kHiddenCharText, caption);
}

int uiu_ShowRefusedChar(HWND window, const WCHAR* caption, const WCHAR* text, const int* allowedSingle,
                        const int* allowedDouble, const int* forbiddenSingle, const int* forbiddenDouble) {
  constexpr UINT kRefusedCharText = 745;  // "%1s cannot hold the character "%2s". ..."
  constexpr int kMessageChars = 256;
  int units = 0;
  const int at = uiu_FindRefusedChar(text, allowedSingle, allowedDouble, forbiddenSingle, forbiddenDouble, &units);
  if (at < 0) return 0;
  WCHAR refused[3] = {text[at], units == 2 ? text[at + 1] : WCHAR(0), 0};
  WCHAR* message = nullptr;
  uiu_FormatResourceString(nullptr, &message, kMessageChars, kRefusedCharText, caption ? caption : TEXT(""), refused);
  if (message) {
    uiu_ShowSheetMessage(window, MB_ICONWARNING, kNoResourceId, message);
    GlobalFree(message);
  }
  return 1;
}

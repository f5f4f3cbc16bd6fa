// Text writers of the PJL job header builder: the bounded writer, the
// process-wide string mode and the character checks.
#include <cstring>
#include <new>
#include <string>

#include "core/pjl_internal.h"
#include "core/text_convert.h"

namespace {

// 0xFFFF until the first append or build; 1 (UTF-8) once a header was built
// on an NT-based system. Never set back: a process keeps one encoding.
uint16_t g_stringMode = 0xFFFF;

bool Utf8Mode() {
  if (g_stringMode == 0xFFFF) g_stringMode = 0;
  return g_stringMode == 1;
}

int32_t Put(PjlWriter* out, const char* bytes, size_t n) {
  if (!out || !out->buffer || out->capacity == 0) return PJL_E_NULL_BUFFER;
  // Room for the bytes and the terminating zero; never past the buffer.
  if (out->length >= out->capacity || n > static_cast<size_t>(out->capacity - out->length - 1)) return PJL_E_NO_ROOM;
  if (n) std::memcpy(out->buffer + out->length, bytes, n);
  out->length += static_cast<uint32_t>(n);
  out->buffer[out->length] = 0;
  return static_cast<int32_t>(n);
}

bool ToMultiByte(UINT codePage, const WCHAR* text, std::string& out) {
  out.clear();
  if (!text[0]) return true;
  const int n = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  if (WideCharToMultiByte(codePage, 0, text, -1, &out[0], n, nullptr, nullptr) <= 0) return false;
  out.resize(static_cast<size_t>(n - 1));
  return true;
}

bool InRanges(uint32_t value, const uint16_t* ranges, int pairs) {
  for (int i = 0; ranges && i < pairs; ++i)
    if (value >= ranges[2 * i] && value <= ranges[2 * i + 1]) return true;
  return false;
}

}  // namespace

void pjl_SetUtf8Mode() { g_stringMode = 1; }
int pjl_IsUtf8Mode() { return g_stringMode == 1 ? 1 : 0; }
void pjl_ForgetStringMode() { g_stringMode = 0xFFFF; }

PjlWriter pjl_MakeWriter(char* buffer, uint32_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  return PjlWriter{buffer, capacity, 0};
}

int32_t pjl_WriteUel(PjlWriter* out) {
  if (!out || !out->buffer) return PJL_E_NULL_BUFFER;
  static const char kUel[] = "\x1B%-12345X";
  return Put(out, kUel, 9);
}

int32_t pjl_WriteLineFeed(PjlWriter* out) {
  if (!out || !out->buffer) return PJL_E_NULL_BUFFER;
  const WCHAR lf[2] = {'\n', 0};
  return pjl_AppendText(lf, out);
}

int32_t pjl_AppendText(const WCHAR* text, PjlWriter* out) {
  if (!out || !out->buffer) return PJL_E_NULL_BUFFER;
  if (!text) return 0;
  try {
    std::string bytes;
    if (!ToMultiByte(Utf8Mode() ? CP_UTF8 : CP_ACP, text, bytes)) return PJL_E_NO_MEMORY;
    return Put(out, bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    return PJL_E_NO_MEMORY;
  }
}

int32_t pjl_AppendNarrow(const char* text, PjlWriter* out) {
  if (!out || !out->buffer) return PJL_E_NULL_BUFFER;
  if (!text) return 0;
  if (!Utf8Mode() || !text[0]) return Put(out, text, std::strlen(text));
  int size = 0;
  char* utf8 = txt_AnsiToUtf8Alloc(text, &size);
  if (!utf8) return PJL_E_NO_MEMORY;
  const int32_t rc = Put(out, utf8, size > 0 ? static_cast<size_t>(size - 1) : 0);
  GlobalFree(utf8);
  return rc;
}

int32_t pjl_AppendTextPair(const WCHAR* a, const WCHAR* b, PjlWriter* out) {
  const int32_t first = pjl_AppendText(a, out);
  if (first < 0) return first;
  const int32_t second = pjl_AppendText(b, out);
  if (second < 0) return second;
  return first + second;
}

int pjl_CheckText(const WCHAR* text, const uint16_t* singleRanges, int singlePairs, const uint16_t* doubleRanges,
                  int doublePairs) {
  if (!text || !text[0]) return 0;
  try {
    // A character the code page cannot carry fails the check: it would
    // reach the printer as the code page's default character ('?').
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return 0;
    std::string ansi(static_cast<size_t>(n), '\0');
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, &ansi[0], n, nullptr, &usedDefault) != n ||
        usedDefault)
      return 0;
    ansi.resize(static_cast<size_t>(n - 1));
    // The single-byte range above 0xA0 stands for the letters a double-byte
    // code page has in one byte; a single-byte code page has its letters
    // (the accented Latin ones, say) anywhere from 0xA0 on.
    CPINFO info{};
    const bool singleByte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    const bool upperHalf = singleByte && InRanges(0xA1, singleRanges, singlePairs);
    bool onlyBlanks = true;
    for (size_t i = 0; i < ansi.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(ansi[i]);
      if (IsDBCSLeadByte(b)) {
        if (i + 1 >= ansi.size()) return 0;
        const unsigned char t = static_cast<unsigned char>(ansi[i + 1]);
        if (!InRanges(b * 256u + t, doubleRanges, doublePairs)) return 0;
        if (!(b == 0x81 && t == 0x40)) onlyBlanks = false;
        ++i;
        continue;
      }
      if (!InRanges(b, singleRanges, singlePairs) && !(upperHalf && b >= 0xA0)) return 0;
      if (!(b == ' ' || (b >= 9 && b <= 13))) onlyBlanks = false;
    }
    return onlyBlanks ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int pjl_CheckUnicodeText(const WCHAR* text) {
  if (!text || !text[0]) return 0;
  bool onlyBlanks = true;
  for (size_t i = 0; text[i]; ++i) {
    const WCHAR c = text[i];
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return 0;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (!(text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)) return 0;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return 0;
    }
    if (c != ' ' && c != 0x3000) onlyBlanks = false;
  }
  return onlyBlanks ? 0 : 1;
}

PjlWString pjl_Ascii(const char* text) {
  PjlWString out;
  for (; text && *text; ++text) out.push_back(static_cast<WCHAR>(static_cast<unsigned char>(*text)));
  return out;
}

void pjl_StripUnsafe(PjlWString& text) {
  size_t kept = 0;
  for (WCHAR c : text)
    if (!(c < 0x20 || c == 0x7F || c == '"')) text[kept++] = c;
  text.resize(kept);
}

void pjl_StripUnsafe(std::string& text) {
  size_t kept = 0;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!(c < 0x20 || c == 0x7F || c == '"')) text[kept++] = ch;
  }
  text.resize(kept);
}

int32_t pjl_AppendValue(const PjlText& text, PjlWriter* out) {
  return text.isNarrow ? pjl_AppendNarrow(text.narrow.c_str(), out) : pjl_AppendText(text.wide.c_str(), out);
}

int32_t pjl_AppendTextCut(const WCHAR* text, uint32_t maxBytes, PjlWriter* out) {
  if (!out || !out->buffer) return PJL_E_NULL_BUFFER;
  if (!text) return 0;
  try {
    const bool utf8 = Utf8Mode();
    std::string bytes;
    if (!ToMultiByte(utf8 ? CP_UTF8 : CP_ACP, text, bytes)) return PJL_E_NO_MEMORY;
    if (bytes.size() > maxBytes) {
      size_t cut = 0;
      if (utf8) {
        cut = maxBytes;  // back to the first byte of the character that would be split
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
      } else {
        for (size_t i = 0; i < bytes.size();) {
          const size_t step = IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
          if (i + step > maxBytes) break;
          i += step;
          cut = i;
        }
      }
      bytes.resize(cut);
    }
    return Put(out, bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    return PJL_E_NO_MEMORY;
  }
}

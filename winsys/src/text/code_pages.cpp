// Code pages: the process ANSI/OEM code pages, GetCPInfo, lead bytes and the
// two conversions MultiByteToWideChar and WideCharToMultiByte with Windows'
// argument rules, default characters and error codes.
#include <iconv.h>

#include <atomic>
#include <iterator>
#include <cstring>
#include <mutex>
#include <new>

#include "../internal.h"
#include "code_page_tables.h"
#include "winsys/sim.h"

namespace winsys::text {
namespace {

std::atomic<UINT> g_ansiCodePage{1252};
internal::ResetHook g_resetCodePages([] { g_ansiCodePage = 1252; });

// 0x80-0x9F of code page 1252. Windows gives the five bytes that have no
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D) the C1 control of the same value.
constexpr uint16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80-0xFF of code page 437 (the OEM code page that goes with 1252).
constexpr uint16_t k437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

struct SingleByteTable {
  CodePageTable table{};
  uint16_t reverse[65536];
};

SingleByteTable* MakeSingleByte(UINT id, const char16_t* name, const uint16_t* high, unsigned highFirst) {
  auto* s = new SingleByteTable;  // lives for the process
  CodePageTable& t = s->table;
  t.id = id;
  t.maxCharSize = 1;
  t.defaultChar = '?';
  t.unicodeDefault = u'?';
  t.name = name;
  for (unsigned b = 0; b < 256; ++b) t.toWide[b] = static_cast<uint16_t>(b);
  if (high)
    for (unsigned b = highFirst; b < 256 && b - highFirst < 128; ++b) t.toWide[b] = high[b - highFirst];
  for (unsigned i = 0; i < 65536; ++i) s->reverse[i] = kNoMapping;
  for (unsigned b = 0; b < 256; ++b)
    if (t.toWide[b] != kNoMapping && s->reverse[t.toWide[b]] == kNoMapping)
      s->reverse[t.toWide[b]] = static_cast<uint16_t>(b);
  t.fromWide = s->reverse;
  return s;
}

const CodePageTable* Table1252() {
  static SingleByteTable* t = [] {
    SingleByteTable* s = MakeSingleByte(1252, u"1252  (ANSI - Latin I)", nullptr, 0);
    for (unsigned b = 0x80; b < 0xA0; ++b) {
      s->reverse[b] = kNoMapping;  // U+0080.. are not all 1252 characters
    }
    for (unsigned b = 0x80; b < 0xA0; ++b) {
      s->table.toWide[b] = k1252High[b - 0x80];
      s->reverse[k1252High[b - 0x80]] = static_cast<uint16_t>(b);
    }
    return s;
  }();
  return &t->table;
}

const CodePageTable* Table437() {
  static SingleByteTable* t = MakeSingleByte(437, u"437   (OEM - United States)", k437High, 0x80);
  return &t->table;
}

// The other Windows single-byte code pages, read once from the host's
// converter. Bytes it has no character for become the C1 control of the
// same value in 0x80-0x9F, as Windows maps them, and stay unmapped above.
struct HostCodePage {
  UINT id;
  const char* hostName;
  const char16_t* name;
};
constexpr HostCodePage kHostCodePages[] = {
    {874, "CP874", u"874   (ANSI/OEM - Thai)"},
    {850, "CP850", u"850   (OEM - Multilingual Latin I)"},
    {1250, "CP1250", u"1250  (ANSI - Central Europe)"},
    {1251, "CP1251", u"1251  (ANSI - Cyrillic)"},
    {1253, "CP1253", u"1253  (ANSI - Greek)"},
    {1254, "CP1254", u"1254  (ANSI - Turkish)"},
    {1255, "CP1255", u"1255  (ANSI - Hebrew)"},
    {1256, "CP1256", u"1256  (ANSI - Arabic)"},
    {1257, "CP1257", u"1257  (ANSI - Baltic)"},
    {1258, "CP1258", u"1258  (ANSI/OEM - Viet Nam)"},
};

SingleByteTable* MakeFromHost(const HostCodePage& cp) {
  iconv_t cd = iconv_open("UTF-16LE", cp.hostName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  uint16_t high[128];
  for (unsigned b = 0x80; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8];
    char* ip = &in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0 && sizeof out - ol == 2;
    high[b - 0x80] = ok ? static_cast<uint16_t>(out[0] | out[1] << 8) : (b < 0xA0 ? static_cast<uint16_t>(b) : kNoMapping);
  }
  iconv_close(cd);
  return MakeSingleByte(cp.id, cp.name, high, 0x80);
}

const CodePageTable* TableFromHost(UINT id) {
  static SingleByteTable* tables[std::size(kHostCodePages)] = {};
  static std::once_flag once[std::size(kHostCodePages)];
  for (size_t i = 0; i < std::size(kHostCodePages); ++i) {
    if (kHostCodePages[i].id != id) continue;
    std::call_once(once[i], [i] { tables[i] = MakeFromHost(kHostCodePages[i]); });
    return tables[i] ? &tables[i]->table : nullptr;
  }
  return nullptr;
}

const CodePageTable* Table28591() {
  static SingleByteTable* t = MakeSingleByte(28591, u"28591 (ISO 8859-1 Latin I)", nullptr, 0);
  return &t->table;
}

UINT ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return g_ansiCodePage.load();
    case CP_OEMCP:
      return g_ansiCodePage.load() == 932 ? 932 : 437;
    default:
      return codePage;
  }
}

// Collects converted units into the caller's buffer, or only counts them
// when the buffer size is 0.
template <class T>
struct Sink {
  T* out;
  int capacity;  // 0: count only
  int count = 0;
  bool overflow = false;
  // Appends n units at once (a multibyte character is never split).
  void Put(const T* units, int n) {
    if (overflow) return;
    if (capacity > 0) {
      if (count + n > capacity) {
        overflow = true;
        return;
      }
      for (int i = 0; i < n; ++i) out[count + i] = units[i];
    } else if (count > INT32_MAX - n) {
      overflow = true;
      return;
    }
    count += n;
  }
  void Put(T unit) { Put(&unit, 1); }
};

// UTF-8 -> UTF-16. Each maximal ill-formed subsequence becomes one U+FFFD.
bool DecodeUtf8(const unsigned char* s, size_t n, Sink<WCHAR>& out) {
  bool valid = true;
  size_t i = 0;
  while (i < n && !out.overflow) {
    unsigned b = s[i];
    if (b < 0x80) {
      out.Put(static_cast<WCHAR>(b));
      ++i;
      continue;
    }
    unsigned need, cp, lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) { need = 1; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) {
      need = 2; cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3; cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      valid = false;
      out.Put(static_cast<WCHAR>(0xFFFD));
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= need; ++k) {
      if (i + k >= n) break;
      unsigned t = s[i + k];
      unsigned low = k == 1 ? lo : 0x80, high = k == 1 ? hi : 0xBF;
      if (t < low || t > high) break;
      cp = cp << 6 | (t & 0x3F);
    }
    if (k <= need) {
      valid = false;
      out.Put(static_cast<WCHAR>(0xFFFD));
      i += k;
      continue;
    }
    i += need + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      WCHAR pair[2] = {static_cast<WCHAR>(0xD800 + (cp >> 10)), static_cast<WCHAR>(0xDC00 + (cp & 0x3FF))};
      out.Put(pair, 2);
    } else {
      out.Put(static_cast<WCHAR>(cp));
    }
  }
  return valid;
}

bool EncodeUtf8(const WCHAR* s, size_t n, Sink<char>& out) {
  bool valid = true;
  for (size_t i = 0; i < n && !out.overflow; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      valid = false;
      c = 0xFFFD;
    }
    char b[4];
    int len;
    if (c < 0x80) { b[0] = static_cast<char>(c); len = 1; }
    else if (c < 0x800) { b[0] = static_cast<char>(0xC0 | c >> 6); b[1] = static_cast<char>(0x80 | (c & 0x3F)); len = 2; }
    else if (c < 0x10000) {
      b[0] = static_cast<char>(0xE0 | c >> 12); b[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      b[2] = static_cast<char>(0x80 | (c & 0x3F)); len = 3;
    } else {
      b[0] = static_cast<char>(0xF0 | c >> 18); b[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      b[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F)); b[3] = static_cast<char>(0x80 | (c & 0x3F)); len = 4;
    }
    out.Put(b, len);
  }
  return valid;
}

bool IsTrail932(unsigned t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

bool DecodeTable(const CodePageTable& t, const unsigned char* s, size_t n, Sink<WCHAR>& out) {
  bool valid = true;
  size_t i = 0;
  while (i < n && !out.overflow) {
    unsigned b = s[i];
    if (t.pairWide && IsLeadByte(t, static_cast<BYTE>(b))) {
      if (i + 1 < n && IsTrail932(s[i + 1])) {
        uint16_t w = t.pairWide[b << 8 | s[i + 1]];
        if (w == kNoMapping) {
          valid = false;
          w = t.unicodeDefault;
        }
        out.Put(static_cast<WCHAR>(w));
        i += 2;
      } else {
        // A lead byte without a trail byte; what follows is read on its own.
        valid = false;
        out.Put(static_cast<WCHAR>(t.unicodeDefault));
        ++i;
      }
      continue;
    }
    uint16_t w = t.toWide[b];
    if (w == kNoMapping) {
      valid = false;
      w = t.unicodeDefault;
    }
    out.Put(static_cast<WCHAR>(w));
    ++i;
  }
  return valid;
}

bool EncodeTable(const CodePageTable& t, const WCHAR* s, size_t n, const char* defaultChar, Sink<char>& out) {
  char def[2] = {static_cast<char>(t.defaultChar), 0};
  int defLen = 1;
  if (defaultChar) {
    def[0] = defaultChar[0];
    if (t.pairWide && IsLeadByte(t, static_cast<BYTE>(def[0])) && defaultChar[1]) {
      def[1] = defaultChar[1];
      defLen = 2;
    }
  }
  bool usedDefault = false;
  for (size_t i = 0; i < n && !out.overflow; ++i) {
    uint16_t m = t.fromWide[s[i]];
    if (m == kNoMapping) {
      usedDefault = true;
      out.Put(def, defLen);
    } else if (m >= 0x100) {
      char pair[2] = {static_cast<char>(m >> 8), static_cast<char>(m & 0xFF)};
      out.Put(pair, 2);
    } else {
      out.Put(static_cast<char>(m));
    }
  }
  return !usedDefault;
}

template <class T>
int Finish(const Sink<T>& sink, int capacity) {
  if (sink.overflow) {
    SetLastError(capacity > 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  return sink.count;
}

}  // namespace

const CodePageTable* FindCodePage(UINT codePage) {
  switch (ResolveCodePage(codePage)) {
    case 1252: return Table1252();
    case 437: return Table437();
    case 28591: return Table28591();
    case 932: return CodePage932();
    default: return TableFromHost(ResolveCodePage(codePage));
  }
}

}  // namespace winsys::text

using winsys::text::CodePageTable;
using winsys::text::FindCodePage;

namespace {
bool KnownCodePage(UINT codePage) {
  return winsys::text::ResolveCodePage(codePage) == CP_UTF8 || FindCodePage(codePage) != nullptr;
}
}  // namespace

WINSYS_BEGIN_C

UINT WINAPI GetACP(void) { return winsys::text::g_ansiCodePage.load(); }

UINT WINAPI GetOEMCP(void) { return winsys::text::ResolveCodePage(CP_OEMCP); }

BOOL WINAPI IsValidCodePage(UINT CodePage) {
  // The pseudo code pages (CP_ACP ...) are not code pages of their own.
  if (CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_MACCP || CodePage == CP_THREAD_ACP) return FALSE;
  return KnownCodePage(CodePage) ? TRUE : FALSE;
}

BOOL WINAPI GetCPInfoExW(UINT CodePage, DWORD dwFlags, LPCPINFOEXW lpCPInfoEx) {
  if (!lpCPInfoEx || dwFlags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UINT id = winsys::text::ResolveCodePage(CodePage);
  CPINFOEXW info;
  std::memset(&info, 0, sizeof info);
  const char16_t* name;
  if (id == CP_UTF8) {
    info.MaxCharSize = 4;
    info.DefaultChar[0] = '?';
    info.UnicodeDefaultChar = u'?';
    name = u"65001 (UTF-8)";
  } else if (const CodePageTable* t = FindCodePage(id)) {
    info.MaxCharSize = t->maxCharSize;
    info.DefaultChar[0] = t->defaultChar;
    for (int i = 0; i < 4; ++i) info.LeadByte[i] = t->leadRanges[i];
    info.UnicodeDefaultChar = t->unicodeDefault;
    name = t->name;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info.CodePage = id;
  for (size_t i = 0; name[i] && i + 1 < MAX_PATH; ++i) info.CodePageName[i] = name[i];
  *lpCPInfoEx = info;
  return TRUE;
}

BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  if (!lpCPInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CPINFOEXW ex;
  if (!GetCPInfoExW(CodePage, 0, &ex)) return FALSE;
  lpCPInfo->MaxCharSize = ex.MaxCharSize;
  std::memcpy(lpCPInfo->DefaultChar, ex.DefaultChar, sizeof ex.DefaultChar);
  std::memcpy(lpCPInfo->LeadByte, ex.LeadByte, sizeof ex.LeadByte);
  return TRUE;
}

BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  const CodePageTable* t = FindCodePage(CodePage);
  if (!t) {
    if (winsys::text::ResolveCodePage(CodePage) != CP_UTF8) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return winsys::text::IsLeadByte(*t, TestChar) ? TRUE : FALSE;
}

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  using namespace winsys::text;
  if (!lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 || (!lpWideCharStr && cchWideChar > 0) ||
      static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT id = ResolveCodePage(CodePage);
  const CodePageTable* table = id == CP_UTF8 ? nullptr : FindCodePage(id);
  if (id != CP_UTF8 && !table) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD allowed = id == CP_UTF8 ? MB_ERR_INVALID_CHARS
                                : (MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS);
  if ((dwFlags & ~allowed) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t length = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const auto* bytes = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  Sink<WCHAR> sink{lpWideCharStr, cchWideChar};
  bool valid = table ? DecodeTable(*table, bytes, length, sink) : DecodeUtf8(bytes, length, sink);
  if (!valid && (dwFlags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Finish(sink, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  using namespace winsys::text;
  if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 || (!lpMultiByteStr && cbMultiByte > 0) ||
      static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT id = ResolveCodePage(CodePage);
  const CodePageTable* table = id == CP_UTF8 ? nullptr : FindCodePage(id);
  if (id != CP_UTF8 && !table) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (id == CP_UTF8) {
    if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    if (lpDefaultChar || lpUsedDefaultChar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  } else if (dwFlags & ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                                           WC_NO_BEST_FIT_CHARS)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t length = cchWideChar < 0 ? winsys::internal::Length(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  Sink<char> sink{lpMultiByteStr, cbMultiByte};
  if (table) {
    bool exact = EncodeTable(*table, lpWideCharStr, length, lpDefaultChar, sink);
    if (lpUsedDefaultChar) *lpUsedDefaultChar = exact ? FALSE : TRUE;
  } else {
    bool valid = EncodeUtf8(lpWideCharStr, length, sink);
    if (!valid && (dwFlags & WC_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  }
  return Finish(sink, cbMultiByte);
}

WINSYS_END_C

namespace winsys::sim {
bool SetAnsiCodePage(UINT codePage) {
  if (codePage != 1252 && codePage != 932) return false;
  if (codePage == 932 && !winsys::text::CodePage932()) return false;
  winsys::text::g_ansiCodePage = codePage;
  return true;
}
}  // namespace winsys::sim

namespace winsys::internal {

std::u16string AnsiToWide(std::string_view text) {
  std::u16string out;
  if (text.empty()) return out;
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  out.resize(static_cast<size_t>(n));
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(n));
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace winsys::internal

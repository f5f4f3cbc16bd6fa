// Case mapping and character classes over UTF-16 (the host's Unicode tables
// through its C.UTF-8 locale, with a Latin fallback), and the linguistic
// comparison behind lstrcmp and lstrcmpi.
#include "char_classes.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "../internal.h"

namespace winsys::text {
namespace {

locale_t UnicodeLocale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

bool IsSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

WCHAR ToUpper(WCHAR c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<WCHAR>(c - 32) : c;
  if (IsSurrogate(c)) return c;
  if (locale_t l = UnicodeLocale()) {
    wint_t u = towupper_l(c, l);
    return u <= 0xFFFF ? static_cast<WCHAR>(u) : c;
  }
  return internal::FoldCase(c);
}

WCHAR ToLower(WCHAR c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<WCHAR>(c + 32) : c;
  if (IsSurrogate(c)) return c;
  if (locale_t l = UnicodeLocale()) {
    wint_t u = towlower_l(c, l);
    return u <= 0xFFFF ? static_cast<WCHAR>(u) : c;
  }
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  return c;
}

bool IsAlpha(WCHAR c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (IsSurrogate(c)) return false;
  if (locale_t l = UnicodeLocale()) return iswalpha_l(c, l) && !iswdigit_l(c, l);
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool IsUpper(WCHAR c) { return IsAlpha(c) && ToLower(c) != c; }
bool IsLower(WCHAR c) { return IsAlpha(c) && ToUpper(c) != c; }

bool IsDigit(WCHAR c) {
  if (c >= '0' && c <= '9') return true;
  return c >= 0xFF10 && c <= 0xFF19;  // full-width digits
}

bool IsSpace(WCHAR c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
  if (c < 0x80) return false;
  if (c == 0xA0 || c == 0x85) return true;
  if (locale_t l = UnicodeLocale()) return iswspace_l(c, l);
  return c == 0x3000;
}

bool IsControl(WCHAR c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool IsPunct(WCHAR c) {
  if (c < 0x80) return c > 0x20 && c < 0x7F && !IsAlpha(c) && !IsDigit(c);
  if (IsSurrogate(c) || IsControl(c) || IsSpace(c)) return false;
  if (locale_t l = UnicodeLocale()) return iswpunct_l(c, l) && !iswalpha_l(c, l);
  return c < 0xC0 && c != 0xA0;
}

bool IsPrint(WCHAR c) { return !IsControl(c) && !IsSurrogate(c) && c != 0xFFFF && c != 0xFFFE; }

namespace {

// The letter an accented Latin-1 letter sorts with.
WCHAR BaseLetter(WCHAR c) {
  static const char kBase[] =
      "AAAAAAACEEEEIIII"  // C0-CF
      "DNOOOOO*OUUUUYTs"  // D0-DF
      "aaaaaaaceeeeiiii"  // E0-EF
      "dnooooo/ouuuuyty";  // F0-FF
  if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7 && c != 0xDF && c != 0xDE && c != 0xFE)
    return static_cast<WCHAR>(kBase[c - 0xC0]);
  return c;
}

bool IsIgnorable(WCHAR c) { return c == '-' || c == '\'' || c == 0xAD; }

// Primary weight: class in the top bits, then the character within the class.
uint32_t Primary(WCHAR c) {
  if (IsDigit(c)) return (2u << 20) | (c >= 0xFF10 ? c - 0xFF10 : c - '0');
  if (IsAlpha(c)) return (3u << 20) | ToUpper(BaseLetter(c));
  if (c < 0x80 || IsPunct(c) || IsSpace(c) || IsControl(c)) return (1u << 20) | c;
  return (4u << 20) | c;
}

}  // namespace

int CompareLinguistic(const WCHAR* a, size_t na, const WCHAR* b, size_t nb, bool ignoreCase) {
  // Level 1: class and base letter; level 2: accents; level 3: case
  // (lower before upper); level 4: the ignorable characters.
  size_t i = 0, j = 0;
  int accent = 0, kase = 0;
  while (true) {
    while (i < na && IsIgnorable(a[i])) ++i;
    while (j < nb && IsIgnorable(b[j])) ++j;
    if (i == na || j == nb) break;
    uint32_t pa = Primary(a[i]), pb = Primary(b[j]);
    if (pa != pb) return pa < pb ? -1 : 1;
    WCHAR la = ToUpper(a[i]), lb = ToUpper(b[j]);
    if (!accent && la != lb) accent = la < lb ? -1 : 1;
    if (!kase && !ignoreCase && a[i] != b[j] && la == lb) kase = IsLower(a[i]) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  if (accent) return accent;
  if (kase) return kase;
  // Only ignorable characters differ: compare them in order.
  std::u16string ia, ib;
  for (size_t k = 0; k < na; ++k)
    if (IsIgnorable(a[k])) ia.push_back(a[k]);
  for (size_t k = 0; k < nb; ++k)
    if (IsIgnorable(b[k])) ib.push_back(b[k]);
  if (ia != ib) {
    if (ia.size() != ib.size()) return ia.size() < ib.size() ? -1 : 1;
    return ia < ib ? -1 : 1;
  }
  return 0;
}

}  // namespace winsys::text

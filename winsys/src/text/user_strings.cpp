// The lstr* functions, wsprintf and the USER character functions.
#include <cstring>
#include <new>
#include <string>

#include "../internal.h"
#include "char_classes.h"
#include "format.h"

namespace {

// wsprintf writes at most 1024 characters, the terminator included.
constexpr size_t kWsprintfLimit = 1024;

template <class C>
int StoreLimited(C* out, const std::basic_string<C>& text) {
  size_t n = text.size() < kWsprintfLimit - 1 ? text.size() : kWsprintfLimit - 1;
  std::memcpy(out, text.data(), n * sizeof(C));
  out[n] = 0;
  return static_cast<int>(n);
}

int CompareWide(const WCHAR* a, const WCHAR* b, bool ignoreCase) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return winsys::text::CompareLinguistic(a, winsys::internal::Length(a), b, winsys::internal::Length(b), ignoreCase);
}

int CompareAnsi(const char* a, const char* b, bool ignoreCase) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  try {
    std::u16string wa = winsys::internal::AnsiToWide(a), wb = winsys::internal::AnsiToWide(b);
    return winsys::text::CompareLinguistic(wa.data(), wa.size(), wb.data(), wb.size(), ignoreCase);
  } catch (const std::bad_alloc&) {
    int r = std::strcmp(a, b);
    return r < 0 ? -1 : r > 0;
  }
}

template <class C>
C* CopyBounded(C* dst, const C* src, int max) {
  if (!dst || !src) return nullptr;
  if (max <= 0) return dst;  // no room, not even for the terminator
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

}  // namespace

WINSYS_BEGIN_C

int WINAPI lstrlenW(LPCWSTR lpString) { return lpString ? static_cast<int>(winsys::internal::Length(lpString)) : 0; }
int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  size_t n = winsys::internal::Length(lpString2);
  std::memmove(lpString1, lpString2, (n + 1) * sizeof(WCHAR));
  return lpString1;
}

LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  return CopyBounded(lpString1, lpString2, iMaxLength);
}

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  return CopyBounded(lpString1, lpString2, iMaxLength);
}

LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  lstrcpyW(lpString1 + winsys::internal::Length(lpString1), lpString2);
  return lpString1;
}

LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  lstrcpyA(lpString1 + std::strlen(lpString1), lpString2);
  return lpString1;
}

int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) { return CompareWide(lpString1, lpString2, false); }
int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) { return CompareWide(lpString1, lpString2, true); }
int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return CompareAnsi(lpString1, lpString2, false); }
int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) { return CompareAnsi(lpString1, lpString2, true); }

int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
  if (!lpOut || !lpFmt) return 0;
  try {
    std::u16string text;
    va_list args;
    va_copy(args, arglist);
    winsys::text::FormatWide(text, lpFmt, args, winsys::text::FormatFlavour::User);
    va_end(args);
    return StoreLimited(lpOut, text);
  } catch (const std::bad_alloc&) {
    lpOut[0] = 0;
    return 0;
  }
}

int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) {
  if (!lpOut || !lpFmt) return 0;
  try {
    std::string text;
    va_list args;
    va_copy(args, arglist);
    winsys::text::FormatNarrow(text, lpFmt, args, winsys::text::FormatFlavour::User);
    va_end(args);
    return StoreLimited(lpOut, text);
  } catch (const std::bad_alloc&) {
    lpOut[0] = 0;
    return 0;
  }
}

int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
  va_list args;
  va_start(args, lpFmt);
  int n = wvsprintfW(lpOut, lpFmt, args);
  va_end(args);
  return n;
}

int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list args;
  va_start(args, lpFmt);
  int n = wvsprintfA(lpOut, lpFmt, args);
  va_end(args);
  return n;
}

LPWSTR WINAPI CharUpperW(LPWSTR lpsz) {
  uintptr_t v = reinterpret_cast<uintptr_t>(lpsz);
  if (v >> 16 == 0) return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(winsys::text::ToUpper(static_cast<WCHAR>(v))));
  for (WCHAR* p = lpsz; *p; ++p) *p = winsys::text::ToUpper(*p);
  return lpsz;
}

LPWSTR WINAPI CharLowerW(LPWSTR lpsz) {
  uintptr_t v = reinterpret_cast<uintptr_t>(lpsz);
  if (v >> 16 == 0) return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(winsys::text::ToLower(static_cast<WCHAR>(v))));
  for (WCHAR* p = lpsz; *p; ++p) *p = winsys::text::ToLower(*p);
  return lpsz;
}

DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = winsys::text::ToUpper(lpsz[i]);
  return cchLength;
}

DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = winsys::text::ToLower(lpsz[i]);
  return cchLength;
}

LPWSTR WINAPI CharNextW(LPCWSTR lpsz) {
  if (!lpsz) return nullptr;
  return const_cast<LPWSTR>(*lpsz ? lpsz + 1 : lpsz);
}

LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent) {
  if (!lpszStart || !lpszCurrent) return const_cast<LPWSTR>(lpszCurrent);
  return const_cast<LPWSTR>(lpszCurrent > lpszStart ? lpszCurrent - 1 : lpszStart);
}

LPSTR WINAPI CharNextA(LPCSTR lpsz) {
  if (!lpsz) return nullptr;
  if (!*lpsz) return const_cast<LPSTR>(lpsz);
  if (IsDBCSLeadByte(static_cast<BYTE>(*lpsz)) && lpsz[1]) return const_cast<LPSTR>(lpsz + 2);
  return const_cast<LPSTR>(lpsz + 1);
}

LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (!lpszStart || !lpszCurrent) return const_cast<LPSTR>(lpszCurrent);
  LPCSTR prev = lpszStart;
  for (LPCSTR p = lpszStart; p < lpszCurrent && *p;) {
    prev = p;
    LPCSTR next = CharNextA(p);
    if (next == p) break;
    p = next;
  }
  return const_cast<LPSTR>(prev);
}

BOOL WINAPI IsCharAlphaW(WCHAR ch) { return winsys::text::IsAlpha(ch) ? TRUE : FALSE; }
BOOL WINAPI IsCharAlphaNumericW(WCHAR ch) {
  return (winsys::text::IsAlpha(ch) || winsys::text::IsDigit(ch)) ? TRUE : FALSE;
}
BOOL WINAPI IsCharUpperW(WCHAR ch) { return winsys::text::IsUpper(ch) ? TRUE : FALSE; }
BOOL WINAPI IsCharLowerW(WCHAR ch) { return winsys::text::IsLower(ch) ? TRUE : FALSE; }

WINSYS_END_C

// The C runtime's wide string functions over WCHAR, with the meaning they have
// in the Windows C runtime's "C" locale.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "../internal.h"
#include "char_classes.h"
#include "format.h"
#include "winsys/crt.h"

namespace {

using winsys::internal::Length;

WCHAR AsciiLower(WCHAR c) { return (c >= 'A' && c <= 'Z') ? static_cast<WCHAR>(c + 32) : c; }

int DigitValue(WCHAR c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Reads [space][sign][prefix]digits. The magnitude saturates at `limit`
// (overflow set); *end is the first unread character, or the text itself when
// no digit was read.
uint64_t ParseMagnitude(const WCHAR* s, const WCHAR** end, int base, uint64_t limit, bool* negative, bool* overflow,
                        bool* valid) {
  *negative = false;
  *overflow = false;
  *valid = true;
  const WCHAR* p = s;
  if (end) *end = s;
  if (base < 0 || base == 1 || base > 36) {
    *valid = false;
    return 0;
  }
  while (winsys::text::IsSpace(*p)) ++p;
  if (*p == '-' || *p == '+') *negative = *p++ == '-';
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == '0' ? 8 : 10;
  }
  uint64_t value = 0;
  bool any = false;
  for (; DigitValue(*p) < base; ++p) {
    any = true;
    unsigned d = static_cast<unsigned>(DigitValue(*p));
    if (value > (limit - d) / static_cast<unsigned>(base)) *overflow = true;
    else value = value * static_cast<unsigned>(base) + d;
  }
  if (!any) return 0;
  if (end) *end = p;
  return *overflow ? limit : value;
}

template <class T, class U>
T ParseSigned(const WCHAR* s, WCHAR** end, int base, T min, T max) {
  if (!s) {
    errno = EINVAL;
    return 0;
  }
  bool negative, overflow, valid;
  const WCHAR* e;
  uint64_t limit = static_cast<uint64_t>(max) + 1;  // the magnitude of min
  uint64_t m = ParseMagnitude(s, &e, base, limit, &negative, &overflow, &valid);
  if (end) *end = const_cast<WCHAR*>(e);
  if (!valid) {
    errno = EINVAL;
    return 0;
  }
  if (overflow || (!negative && m > static_cast<uint64_t>(max))) {
    errno = ERANGE;
    return negative ? min : max;
  }
  return negative ? static_cast<T>(0 - static_cast<U>(m)) : static_cast<T>(m);
}

template <class T>
T ParseUnsigned(const WCHAR* s, WCHAR** end, int base, T max) {
  if (!s) {
    errno = EINVAL;
    return 0;
  }
  bool negative, overflow, valid;
  const WCHAR* e;
  uint64_t m = ParseMagnitude(s, &e, base, max, &negative, &overflow, &valid);
  if (end) *end = const_cast<WCHAR*>(e);
  if (!valid) {
    errno = EINVAL;
    return 0;
  }
  if (overflow) {
    errno = ERANGE;
    return max;
  }
  // A minus sign negates in the unsigned type, as C specifies.
  return negative ? static_cast<T>(0 - static_cast<T>(m)) : static_cast<T>(m);
}

errno_t StoreNumber(uint64_t magnitude, bool negative, WCHAR* buffer, size_t size, int radix) {
  if (!buffer || size == 0) return EINVAL;
  buffer[0] = 0;
  if (radix < 2 || radix > 36) return EINVAL;
  char16_t buf[72];
  int n = 0;
  do {
    unsigned d = static_cast<unsigned>(magnitude % static_cast<unsigned>(radix));
    buf[n++] = static_cast<char16_t>(d < 10 ? '0' + d : 'a' + d - 10);
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude);
  size_t need = static_cast<size_t>(n) + (negative ? 1 : 0) + 1;
  if (need > size) return ERANGE;
  size_t k = 0;
  if (negative) buffer[k++] = u'-';
  while (n) buffer[k++] = buf[--n];
  buffer[k] = 0;
  return 0;
}

WCHAR* StoreUnchecked(uint64_t magnitude, bool negative, WCHAR* buffer, int radix) {
  if (!buffer) return nullptr;
  if (StoreNumber(magnitude, negative, buffer, 72, radix) != 0) buffer[0] = 0;
  return buffer;
}

uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// Copies text (length n) into the caller's buffer by the rules of each
// function family; answers the function's result.
enum class Fit { Standard, Snprintf, Secure };

int Store(const std::u16string& text, WCHAR* buffer, size_t size, Fit fit) {
  size_t n = text.size();
  switch (fit) {
    case Fit::Standard:  // swprintf: cut to size - 1, always terminated, -1 when cut
      if (!buffer || size == 0) return -1;
      if (n >= size) {
        std::memcpy(buffer, text.data(), (size - 1) * sizeof(WCHAR));
        buffer[size - 1] = 0;
        return -1;
      }
      break;
    case Fit::Snprintf:  // _snwprintf: up to size characters, terminated only when there is room
      if (n > size) {
        if (buffer) std::memcpy(buffer, text.data(), size * sizeof(WCHAR));
        return -1;
      }
      if (!buffer) return size == 0 ? static_cast<int>(n) : -1;
      std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
      if (n < size) buffer[n] = 0;
      return static_cast<int>(n);
    case Fit::Secure:  // swprintf_s: all or nothing
      if (!buffer || size == 0) {
        errno = EINVAL;
        return -1;
      }
      if (n >= size) {
        buffer[0] = 0;
        errno = ERANGE;
        return -1;
      }
      break;
  }
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n > INT_MAX ? INT_MAX : n);
}

bool FormatRuntime(std::u16string& text, const WCHAR* format, va_list args) {
  if (!format) {
    errno = EINVAL;
    return false;
  }
  try {
    va_list copy;
    va_copy(copy, args);
    winsys::text::FormatWide(text, format, copy, winsys::text::FormatFlavour::Runtime);
    va_end(copy);
    return true;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
}

}  // namespace

size_t wcslen(const WCHAR* s) { return Length(s); }

size_t wcsnlen(const WCHAR* s, size_t maxCount) {
  size_t n = 0;
  if (s)
    while (n < maxCount && s[n]) ++n;
  return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  size_t n = Length(src);
  std::memmove(dst, src, (n + 1) * sizeof(WCHAR));
  return dst;
}

WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) {
  size_t i = 0;
  for (; i < count && src[i]; ++i) dst[i] = src[i];
  for (; i < count; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + Length(dst), src);
  return dst;
}

WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count) {
  WCHAR* p = dst + Length(dst);
  size_t i = 0;
  for (; i < count && src[i]; ++i) p[i] = src[i];
  p[i] = 0;
  return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b ? 0 : (*a < *b ? -1 : 1);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) break;
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
  size_t n = Length(find);
  if (n == 0) return s;
  for (; *s; ++s)
    if (*s == *find && wcsncmp(s, find, n) == 0) return s;
  return nullptr;
}

const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* set) {
  for (; *s; ++s)
    for (const WCHAR* k = set; *k; ++k)
      if (*s == *k) return s;
  return nullptr;
}

size_t wcsspn(const WCHAR* s, const WCHAR* set) {
  size_t n = 0;
  for (; s[n]; ++n) {
    const WCHAR* k = set;
    while (*k && *k != s[n]) ++k;
    if (!*k) break;
  }
  return n;
}

size_t wcscspn(const WCHAR* s, const WCHAR* set) {
  size_t n = 0;
  for (; s[n]; ++n)
    for (const WCHAR* k = set; *k; ++k)
      if (*k == s[n]) return n;
  return n;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) {
    errno = EINVAL;
    return INT_MAX;
  }
  WCHAR ca, cb;
  do {
    ca = AsciiLower(*a++);
    cb = AsciiLower(*b++);
  } while (ca && ca == cb);
  return static_cast<int>(ca) - static_cast<int>(cb);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
  if (count == 0) return 0;
  if (!a || !b) {
    errno = EINVAL;
    return INT_MAX;
  }
  for (size_t i = 0; i < count; ++i) {
    WCHAR ca = AsciiLower(a[i]), cb = AsciiLower(b[i]);
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    if (!ca) break;
  }
  return 0;
}

WCHAR* _wcsupr(WCHAR* s) {
  if (s)
    for (WCHAR* p = s; *p; ++p) *p = (*p >= 'a' && *p <= 'z') ? static_cast<WCHAR>(*p - 32) : *p;
  return s;
}

WCHAR* _wcslwr(WCHAR* s) {
  if (s)
    for (WCHAR* p = s; *p; ++p) *p = AsciiLower(*p);
  return s;
}

errno_t _wcsupr_s(WCHAR* s, size_t size) {
  if (!s) return EINVAL;
  if (wcsnlen(s, size) >= size) {
    if (size) s[0] = 0;
    return EINVAL;
  }
  _wcsupr(s);
  return 0;
}

errno_t _wcslwr_s(WCHAR* s, size_t size) {
  if (!s) return EINVAL;
  if (wcsnlen(s, size) >= size) {
    if (size) s[0] = 0;
    return EINVAL;
  }
  _wcslwr(s);
  return 0;
}

WCHAR* _wcsdup(const WCHAR* s) {
  if (!s) return nullptr;
  size_t bytes = (Length(s) + 1) * sizeof(WCHAR);
  auto* p = static_cast<WCHAR*>(std::malloc(bytes));
  if (p) std::memcpy(p, s, bytes);
  else errno = ENOMEM;
  return p;
}

errno_t wcscpy_s(WCHAR* dst, size_t size, const WCHAR* src) { return wcsncpy_s(dst, size, src, (size_t)-2); }

errno_t wcsncpy_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count) {
  if (!dst || size == 0) return errno = EINVAL;
  if (!src) {
    dst[0] = 0;
    return count == 0 ? 0 : (errno = EINVAL);
  }
  size_t n = count == _TRUNCATE ? wcsnlen(src, size) : wcsnlen(src, count < size ? count : size);
  if (n >= size) {
    if (count == _TRUNCATE) {
      std::memmove(dst, src, (size - 1) * sizeof(WCHAR));
      dst[size - 1] = 0;
      return STRUNCATE;
    }
    dst[0] = 0;
    return errno = ERANGE;
  }
  std::memmove(dst, src, n * sizeof(WCHAR));
  dst[n] = 0;
  return 0;
}

errno_t wcscat_s(WCHAR* dst, size_t size, const WCHAR* src) { return wcsncat_s(dst, size, src, (size_t)-2); }

errno_t wcsncat_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count) {
  if (!dst || size == 0) return errno = EINVAL;
  size_t used = wcsnlen(dst, size);
  if (used >= size) {  // no terminator within the buffer
    dst[0] = 0;
    return errno = EINVAL;
  }
  if (!src) {
    if (count == 0) return 0;
    dst[0] = 0;
    return errno = EINVAL;
  }
  errno_t r = wcsncpy_s(dst + used, size - used, src, count);
  if (r == ERANGE) dst[0] = 0;
  return r;
}

int _wtoi(const WCHAR* s) { return ParseSigned<int, uint32_t>(s, nullptr, 10, INT_MIN, INT_MAX); }
LONG _wtol(const WCHAR* s) { return ParseSigned<LONG, uint32_t>(s, nullptr, 10, INT32_MIN, INT32_MAX); }
LONGLONG _wtoi64(const WCHAR* s) { return ParseSigned<LONGLONG, uint64_t>(s, nullptr, 10, INT64_MIN, INT64_MAX); }

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
  return ParseSigned<LONG, uint32_t>(s, end, base, INT32_MIN, INT32_MAX);
}
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) { return ParseUnsigned<ULONG>(s, end, base, UINT32_MAX); }
LONGLONG _wcstoi64(const WCHAR* s, WCHAR** end, int base) {
  return ParseSigned<LONGLONG, uint64_t>(s, end, base, INT64_MIN, INT64_MAX);
}
ULONGLONG _wcstoui64(const WCHAR* s, WCHAR** end, int base) {
  return ParseUnsigned<ULONGLONG>(s, end, base, UINT64_MAX);
}

// The signed forms write a minus sign only in radix 10; other radixes show
// the two's complement of the value's own width.
WCHAR* _itow(int value, WCHAR* buffer, int radix) {
  if (radix == 10) return StoreUnchecked(Magnitude(value), value < 0, buffer, radix);
  return StoreUnchecked(static_cast<uint32_t>(value), false, buffer, radix);
}
WCHAR* _ltow(LONG value, WCHAR* buffer, int radix) { return _itow(value, buffer, radix); }
WCHAR* _ultow(ULONG value, WCHAR* buffer, int radix) { return StoreUnchecked(value, false, buffer, radix); }
WCHAR* _i64tow(LONGLONG value, WCHAR* buffer, int radix) {
  if (radix == 10) return StoreUnchecked(Magnitude(value), value < 0, buffer, radix);
  return StoreUnchecked(static_cast<uint64_t>(value), false, buffer, radix);
}
WCHAR* _ui64tow(ULONGLONG value, WCHAR* buffer, int radix) { return StoreUnchecked(value, false, buffer, radix); }

errno_t _itow_s(int value, WCHAR* buffer, size_t size, int radix) {
  if (radix == 10) return StoreNumber(Magnitude(value), value < 0, buffer, size, radix);
  return StoreNumber(static_cast<uint32_t>(value), false, buffer, size, radix);
}
errno_t _ltow_s(LONG value, WCHAR* buffer, size_t size, int radix) { return _itow_s(value, buffer, size, radix); }
errno_t _ultow_s(ULONG value, WCHAR* buffer, size_t size, int radix) {
  return StoreNumber(value, false, buffer, size, radix);
}
errno_t _i64tow_s(LONGLONG value, WCHAR* buffer, size_t size, int radix) {
  if (radix == 10) return StoreNumber(Magnitude(value), value < 0, buffer, size, radix);
  return StoreNumber(static_cast<uint64_t>(value), false, buffer, size, radix);
}
errno_t _ui64tow_s(ULONGLONG value, WCHAR* buffer, size_t size, int radix) {
  return StoreNumber(value, false, buffer, size, radix);
}

WCHAR towupper(WCHAR c) { return winsys::text::ToUpper(c); }
WCHAR towlower(WCHAR c) { return winsys::text::ToLower(c); }
int iswdigit(WCHAR c) { return winsys::text::IsDigit(c); }
int iswxdigit(WCHAR c) { return DigitValue(c) < 16 && c < 0x80; }
int iswspace(WCHAR c) { return winsys::text::IsSpace(c); }
int iswalpha(WCHAR c) { return winsys::text::IsAlpha(c); }
int iswalnum(WCHAR c) { return winsys::text::IsAlpha(c) || winsys::text::IsDigit(c); }
int iswupper(WCHAR c) { return winsys::text::IsUpper(c); }
int iswlower(WCHAR c) { return winsys::text::IsLower(c); }
int iswpunct(WCHAR c) { return winsys::text::IsPunct(c); }
int iswcntrl(WCHAR c) { return winsys::text::IsControl(c); }
int iswprint(WCHAR c) { return winsys::text::IsPrint(c); }

int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
  std::u16string text;
  if (!FormatRuntime(text, format, args)) return -1;
  return Store(text, buffer, count, Fit::Standard);
}

int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vswprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
  std::u16string text;
  if (!FormatRuntime(text, format, args)) return -1;
  return Store(text, buffer, count, Fit::Snprintf);
}

int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int vswprintf_s(WCHAR* buffer, size_t size, const WCHAR* format, va_list args) {
  std::u16string text;
  if (!FormatRuntime(text, format, args)) {
    if (buffer && size) buffer[0] = 0;
    return -1;
  }
  return Store(text, buffer, size, Fit::Secure);
}

int swprintf_s(WCHAR* buffer, size_t size, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vswprintf_s(buffer, size, format, args);
  va_end(args);
  return n;
}

int _vsnwprintf_s(WCHAR* buffer, size_t size, size_t count, const WCHAR* format, va_list args) {
  if (!buffer || size == 0) {
    errno = EINVAL;
    return -1;
  }
  std::u16string text;
  if (!FormatRuntime(text, format, args)) {
    buffer[0] = 0;
    return -1;
  }
  if (count == _TRUNCATE) {
    if (text.size() >= size) {
      std::memcpy(buffer, text.data(), (size - 1) * sizeof(WCHAR));
      buffer[size - 1] = 0;
      return -1;
    }
    return Store(text, buffer, size, Fit::Secure);
  }
  bool cut = text.size() > count;
  if (cut) text.resize(count);
  int n = Store(text, buffer, size, Fit::Secure);
  return cut ? -1 : n;
}

int _snwprintf_s(WCHAR* buffer, size_t size, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf_s(buffer, size, count, format, args);
  va_end(args);
  return n;
}

int _vscwprintf(const WCHAR* format, va_list args) {
  std::u16string text;
  if (!FormatRuntime(text, format, args)) return -1;
  return text.size() > INT_MAX ? -1 : static_cast<int>(text.size());
}

int _scwprintf(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vscwprintf(format, args);
  va_end(args);
  return n;
}

size_t wcstombs(char* dst, const WCHAR* src, size_t size) {
  if (!src) {
    errno = EINVAL;
    return static_cast<size_t>(-1);
  }
  size_t n = 0;
  for (; src[n]; ++n) {
    if (src[n] > 0xFF) {
      errno = EILSEQ;
      return static_cast<size_t>(-1);
    }
    if (dst) {
      if (n == size) return n;
      dst[n] = static_cast<char>(src[n]);
    }
  }
  if (dst && n < size) dst[n] = 0;
  return n;
}

size_t mbstowcs(WCHAR* dst, const char* src, size_t count) {
  if (!src) {
    errno = EINVAL;
    return static_cast<size_t>(-1);
  }
  size_t n = 0;
  for (; src[n]; ++n) {
    if (dst) {
      if (n == count) return n;
      dst[n] = static_cast<unsigned char>(src[n]);
    }
  }
  if (dst && n < count) dst[n] = 0;
  return n;
}

namespace {

struct PathParts {
  size_t driveEnd = 0, dirEnd = 0, nameEnd = 0, end = 0;
};

PathParts SplitPath(const WCHAR* path) {
  PathParts p;
  p.end = Length(path);
  if (p.end >= 2 && path[1] == ':') p.driveEnd = 2;
  p.dirEnd = p.driveEnd;
  for (size_t i = p.driveEnd; i < p.end; ++i)
    if (path[i] == '\\' || path[i] == '/') p.dirEnd = i + 1;
  p.nameEnd = p.end;
  for (size_t i = p.end; i > p.dirEnd; --i)
    if (path[i - 1] == '.') {
      p.nameEnd = i - 1;
      break;
    }
  return p;
}

void CopyPart(WCHAR* out, const WCHAR* from, size_t n) {
  if (!out) return;
  std::memcpy(out, from, n * sizeof(WCHAR));
  out[n] = 0;
}

}  // namespace

void _wsplitpath(const WCHAR* path, WCHAR* drive, WCHAR* dir, WCHAR* fname, WCHAR* ext) {
  if (!path) {
    errno = EINVAL;
    return;
  }
  PathParts p = SplitPath(path);
  // The unchecked form keeps to the documented maximum of each part.
  auto cap = [](size_t n, size_t max) { return n < max ? n : max - 1; };
  CopyPart(drive, path, cap(p.driveEnd, _MAX_DRIVE));
  CopyPart(dir, path + p.driveEnd, cap(p.dirEnd - p.driveEnd, _MAX_DIR));
  CopyPart(fname, path + p.dirEnd, cap(p.nameEnd - p.dirEnd, _MAX_FNAME));
  CopyPart(ext, path + p.nameEnd, cap(p.end - p.nameEnd, _MAX_EXT));
}

errno_t _wsplitpath_s(const WCHAR* path, WCHAR* drive, size_t driveSize, WCHAR* dir, size_t dirSize, WCHAR* fname,
                      size_t fnameSize, WCHAR* ext, size_t extSize) {
  auto clear = [&] {
    if (drive && driveSize) drive[0] = 0;
    if (dir && dirSize) dir[0] = 0;
    if (fname && fnameSize) fname[0] = 0;
    if (ext && extSize) ext[0] = 0;
  };
  if (!path || (drive && !driveSize) || (!drive && driveSize) || (dir && !dirSize) || (!dir && dirSize) ||
      (fname && !fnameSize) || (!fname && fnameSize) || (ext && !extSize) || (!ext && extSize)) {
    clear();
    return errno = EINVAL;
  }
  PathParts p = SplitPath(path);
  if ((drive && p.driveEnd >= driveSize) || (dir && p.dirEnd - p.driveEnd >= dirSize) ||
      (fname && p.nameEnd - p.dirEnd >= fnameSize) || (ext && p.end - p.nameEnd >= extSize)) {
    clear();
    return errno = ERANGE;
  }
  CopyPart(drive, path, p.driveEnd);
  CopyPart(dir, path + p.driveEnd, p.dirEnd - p.driveEnd);
  CopyPart(fname, path + p.dirEnd, p.nameEnd - p.dirEnd);
  CopyPart(ext, path + p.nameEnd, p.end - p.nameEnd);
  return 0;
}

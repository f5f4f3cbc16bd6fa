// The printf engine: %[flags][width][.precision][size]type with the Windows
// meanings: long is 32 bits, %s takes the string of the function's own width
// and %S the other one, h and l (or w) force narrow and wide, I64/ll/I/z/j/t sizes.
#include "format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../internal.h"

namespace winsys::text {
namespace {

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  enum Size { None, Short, Char, Long, LongLong, Pointer, LongDouble, Wide, Narrow } size = None;
};

template <class C>
void Pad(std::basic_string<C>& out, int n, C c) {
  if (n > 0) out.append(static_cast<size_t>(n), c);
}

template <class C>
void AppendAscii(std::basic_string<C>& out, const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<C>(static_cast<unsigned char>(s[i])));
}

// Pads a finished piece (sign/prefix kept in front of zero padding).
template <class C>
void Emit(std::basic_string<C>& out, const Spec& s, const std::basic_string<C>& prefix,
          const std::basic_string<C>& body, bool zeroPad) {
  int len = static_cast<int>(prefix.size() + body.size());
  int pad = s.width > len ? s.width - len : 0;
  if (s.left) {
    out += prefix;
    out += body;
    Pad(out, pad, static_cast<C>(' '));
  } else if (zeroPad) {
    out += prefix;
    Pad(out, pad, static_cast<C>('0'));
    out += body;
  } else {
    Pad(out, pad, static_cast<C>(' '));
    out += prefix;
    out += body;
  }
}

template <class C>
void FormatInteger(std::basic_string<C>& out, const Spec& s, C type, uint64_t magnitude, bool negative) {
  unsigned base = 10;
  const char* digits = "0123456789abcdef";
  if (type == 'x') base = 16;
  if (type == 'X' || type == 'p') { base = 16; digits = "0123456789ABCDEF"; }
  if (type == 'o') base = 8;
  char buf[32];
  int n = 0;
  for (uint64_t v = magnitude; v; v /= base) buf[n++] = digits[v % base];
  std::basic_string<C> body;
  int minDigits = s.precision >= 0 ? s.precision : 1;
  for (int i = n; i < minDigits; ++i) body.push_back(static_cast<C>('0'));
  for (int i = n - 1; i >= 0; --i) body.push_back(static_cast<C>(buf[i]));
  if (type == 'o' && s.alt && (body.empty() || body[0] != '0')) body.insert(body.begin(), static_cast<C>('0'));
  std::basic_string<C> prefix;
  bool isSigned = type == 'd' || type == 'i';
  if (negative) prefix.push_back(static_cast<C>('-'));
  else if (isSigned && s.plus) prefix.push_back(static_cast<C>('+'));
  else if (isSigned && s.space) prefix.push_back(static_cast<C>(' '));
  if (s.alt && magnitude != 0 && (type == 'x' || type == 'X')) {
    prefix.push_back(static_cast<C>('0'));
    prefix.push_back(static_cast<C>(type));
  }
  Emit(out, s, prefix, body, s.zero && !s.left && s.precision < 0);
}

// A narrow string for wide output, or a wide string for narrow output.
std::u16string Widen(const char* text, int maxChars, FormatFlavour flavour) {
  size_t n = std::strlen(text);
  if (flavour == FormatFlavour::Runtime) {
    std::u16string w;
    for (size_t i = 0; i < n && (maxChars < 0 || static_cast<int>(w.size()) < maxChars); ++i)
      w.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    return w;
  }
  std::u16string w = internal::AnsiToWide(std::string_view(text, n));
  if (maxChars >= 0 && w.size() > static_cast<size_t>(maxChars)) w.resize(static_cast<size_t>(maxChars));
  return w;
}

std::string Narrow(const WCHAR* text, int maxChars, FormatFlavour flavour) {
  size_t n = internal::Length(text);
  if (maxChars >= 0 && n > static_cast<size_t>(maxChars)) n = static_cast<size_t>(maxChars);
  if (flavour == FormatFlavour::Runtime) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : '?');
    return s;
  }
  return internal::WideToAnsi(std::u16string_view(text, n));
}

template <class C>
void AppendString(std::basic_string<C>& out, const Spec& s, std::basic_string<C> body) {
  if (s.precision >= 0 && body.size() > static_cast<size_t>(s.precision)) body.resize(static_cast<size_t>(s.precision));
  Emit(out, s, std::basic_string<C>(), body, s.zero && !s.left);
}

template <class C>
std::basic_string<C> Convert(const char* text, int maxChars, FormatFlavour f);
template <>
std::basic_string<char16_t> Convert<char16_t>(const char* text, int maxChars, FormatFlavour f) {
  return Widen(text, maxChars, f);
}
template <>
std::basic_string<char> Convert<char>(const char* text, int maxChars, FormatFlavour) {
  size_t n = std::strlen(text);
  if (maxChars >= 0 && n > static_cast<size_t>(maxChars)) n = static_cast<size_t>(maxChars);
  return std::string(text, n);
}
template <class C>
std::basic_string<C> Convert(const WCHAR* text, int maxChars, FormatFlavour f);
template <>
std::basic_string<char16_t> Convert<char16_t>(const WCHAR* text, int maxChars, FormatFlavour) {
  size_t n = internal::Length(text);
  if (maxChars >= 0 && n > static_cast<size_t>(maxChars)) n = static_cast<size_t>(maxChars);
  return std::u16string(text, n);
}
template <>
std::basic_string<char> Convert<char>(const WCHAR* text, int maxChars, FormatFlavour f) {
  return Narrow(text, maxChars, f);
}

template <class C>
void Format(std::basic_string<C>& out, const C* f, va_list args, FormatFlavour flavour) {
  constexpr bool kWide = sizeof(C) == 2;
  while (*f) {
    if (*f != '%') {
      out.push_back(*f++);
      continue;
    }
    const C* start = f++;
    Spec s;
    for (;; ++f) {
      if (*f == '-') s.left = true;
      else if (*f == '+') s.plus = true;
      else if (*f == ' ') s.space = true;
      else if (*f == '#') s.alt = true;
      else if (*f == '0') s.zero = true;
      else break;
    }
    if (*f == '*') {
      s.width = va_arg(args, int);
      if (s.width < 0) { s.left = true; s.width = s.width == INT32_MIN ? 0 : -s.width; }
      ++f;
    } else {
      while (*f >= '0' && *f <= '9') s.width = s.width < 100000 ? s.width * 10 + (*f++ - '0') : (++f, s.width);
    }
    if (*f == '.') {
      ++f;
      s.precision = 0;
      if (*f == '*') {
        s.precision = va_arg(args, int);
        if (s.precision < 0) s.precision = -1;
        ++f;
      } else {
        while (*f >= '0' && *f <= '9')
          s.precision = s.precision < 100000 ? s.precision * 10 + (*f++ - '0') : (++f, s.precision);
      }
    }
    // Size prefixes.
    if (*f == 'h') {
      ++f;
      s.size = Spec::Short;
      if (*f == 'h') { ++f; s.size = Spec::Char; }
    } else if (*f == 'l') {
      ++f;
      s.size = Spec::Long;
      if (*f == 'l') { ++f; s.size = Spec::LongLong; }
    } else if (*f == 'w') {
      ++f;
      s.size = Spec::Wide;
    } else if (*f == 'L') {
      ++f;
      s.size = Spec::LongDouble;
    } else if (*f == 'I') {
      if (f[1] == '6' && f[2] == '4') { f += 3; s.size = Spec::LongLong; }
      else if (f[1] == '3' && f[2] == '2') { f += 3; s.size = Spec::Long; }
      else { ++f; s.size = Spec::Pointer; }
    } else if (*f == 'z' || *f == 't') {
      ++f;
      s.size = Spec::Pointer;
    } else if (*f == 'j') {
      ++f;
      s.size = Spec::LongLong;
    }
    C type = *f;
    if (!type) {  // a lone '%' (and its flags) at the end is dropped
      break;
    }
    ++f;
    switch (type) {
      case '%':
        out.push_back(static_cast<C>('%'));
        break;
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
        if (type == 'o' && flavour == FormatFlavour::User) {
          out.push_back(type);  // wsprintf has no octal
          break;
        }
        bool isSigned = type == 'd' || type == 'i';
        // wsprintf: a precision of 0 means 1, so a zero value still shows.
        if (flavour == FormatFlavour::User && s.precision == 0) s.precision = 1;
        uint64_t magnitude;
        bool negative = false;
        if (s.size == Spec::LongLong || (s.size == Spec::Pointer && sizeof(void*) == 8)) {
          uint64_t v = va_arg(args, uint64_t);
          if (isSigned && static_cast<int64_t>(v) < 0) { negative = true; v = 0 - v; }
          magnitude = v;
        } else {
          uint32_t v = va_arg(args, unsigned int);
          // wsprintf knows 'h' only for characters and strings: on a number it
          // prints the full int.
          if (flavour == FormatFlavour::User && (s.size == Spec::Short || s.size == Spec::Char)) s.size = Spec::None;
          if (s.size == Spec::Short) v = isSigned ? static_cast<uint32_t>(static_cast<int16_t>(v)) : (v & 0xFFFF);
          if (s.size == Spec::Char) v = isSigned ? static_cast<uint32_t>(static_cast<int8_t>(v)) : (v & 0xFF);
          if (isSigned && static_cast<int32_t>(v) < 0) { negative = true; v = 0 - v; }
          magnitude = v;
        }
        FormatInteger(out, s, type, magnitude, negative);
        break;
      }
      case 'p': {
        uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        Spec p = s;
        p.precision = static_cast<int>(sizeof(void*) * 2);
        FormatInteger(out, p, static_cast<C>('p'), static_cast<uint64_t>(v), false);
        break;
      }
      case 'c': case 'C': {
        int v = va_arg(args, int);
        // c is the function's own width, C the other; h forces narrow, l/w wide.
        bool wideArg = (type == 'c') == kWide;
        if (s.size == Spec::Short) wideArg = false;
        if (s.size == Spec::Long || s.size == Spec::Wide) wideArg = true;
        std::basic_string<C> body;
        if (wideArg) {
          WCHAR w[2] = {static_cast<WCHAR>(v), 0};
          body = w[0] ? Convert<C>(w, -1, flavour) : std::basic_string<C>(1, C());
        } else {
          char a[2] = {static_cast<char>(v), 0};
          body = a[0] ? Convert<C>(a, -1, flavour) : std::basic_string<C>(1, C());
        }
        Spec cs = s;
        cs.precision = -1;
        AppendString(out, cs, body);
        break;
      }
      case 's': case 'S': {
        bool wideArg = (type == 's') == kWide;
        if (s.size == Spec::Short) wideArg = false;
        if (s.size == Spec::Long || s.size == Spec::Wide) wideArg = true;
        const void* p = va_arg(args, const void*);
        std::basic_string<C> body;
        if (!p) body = Convert<C>("(null)", -1, flavour);
        else if (wideArg) body = Convert<C>(static_cast<const WCHAR*>(p), s.precision, flavour);
        else body = Convert<C>(static_cast<const char*>(p), s.precision, flavour);
        AppendString(out, s, body);
        break;
      }
      case 'n':
        if (flavour == FormatFlavour::User) {
          out.push_back(type);
          break;
        }
        (void)va_arg(args, void*);  // writing through %n is refused, as the runtime does by default
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        if (flavour == FormatFlavour::Runtime) {
          double v = va_arg(args, double);
          char spec[32];
          int k = 0;
          spec[k++] = '%';
          if (s.left) spec[k++] = '-';
          if (s.plus) spec[k++] = '+';
          if (s.space) spec[k++] = ' ';
          if (s.alt) spec[k++] = '#';
          if (s.zero) spec[k++] = '0';
          spec[k++] = '*';
          spec[k++] = '.';
          spec[k++] = '*';
          spec[k++] = static_cast<char>(type);
          spec[k] = 0;
          int precision = s.precision < 0 ? (type == 'a' || type == 'A' ? -1 : 6) : s.precision;
          char buf[512];
          int n = std::snprintf(buf, sizeof buf, spec, s.width, precision, v);
          if (n >= static_cast<int>(sizeof buf)) {
            std::string big(static_cast<size_t>(n) + 1, '\0');
            std::snprintf(big.data(), big.size(), spec, s.width, precision, v);
            AppendAscii(out, big.data(), static_cast<size_t>(n));
          } else if (n > 0) {
            AppendAscii(out, buf, static_cast<size_t>(n));
          }
          break;
        }
        [[fallthrough]];  // wsprintf has no floating point
      default:
        // A character with no meaning as a type is copied without its '%'.
        if (flavour == FormatFlavour::User) out.push_back(type);
        else out.append(start, f);
        break;
    }
  }
}

}  // namespace

void FormatWide(std::u16string& out, const WCHAR* format, va_list args, FormatFlavour flavour) {
  Format<char16_t>(out, format, args, flavour);
}

void FormatNarrow(std::string& out, const char* format, va_list args, FormatFlavour flavour) {
  Format<char>(out, format, args, flavour);
}

}  // namespace winsys::text

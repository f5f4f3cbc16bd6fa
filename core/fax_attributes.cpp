// Fax destination attribute lines (see fax_attributes.h).
#include "core/fax_attributes.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/byte_access.h"
#include "core/scrambler.h"
#include "core/settings_blocks.h"
#include "core/text_convert.h"

namespace {

using WString = std::basic_string<WCHAR>;

// The list's tag as every stored block has it: UTF-16 with its NUL.
const char kFaxTag[16] = {'V', 0, 'S', 0, 'N', 0, 'D', 0, '0', 0, '0', 0, '1', 0, 0, 0};
constexpr size_t kFaxCountAt = 16;

// Characters that would end or reshape a PJL line or its quoting: a value
// taken from a stored list must not be able to add commands to the job.
bool IsUnsafeInPjl(WCHAR c) { return c < 0x20 || c == 0x7F || c == '"'; }

// A UTF-16 text field of `units` code units at `offset`, read bytewise (the
// record may lie anywhere), ending at its terminator or at the field's end.
WString ReadField(const FaxDestination* d, uint32_t offset, uint32_t units) {
  ByteSpan span(d->bytes, sizeof d->bytes);
  WString out;
  for (uint32_t i = 0; i < units; ++i) {
    uint16_t u = 0;
    if (!span.U16(offset + 2 * i, u) || u == 0) break;
    if (!IsUnsafeInPjl(static_cast<WCHAR>(u))) out.push_back(static_cast<WCHAR>(u));
  }
  return out;
}

uint16_t ReadWord(const FaxDestination* d, uint32_t offset) {
  uint16_t v = 0;
  ByteSpan(d->bytes, sizeof d->bytes).U16(offset, v);
  return v;
}

WString Clean(const WCHAR* text, size_t capacity) {
  WString out;
  for (size_t i = 0; text && i < capacity && text[i]; ++i)
    if (!IsUnsafeInPjl(text[i])) out.push_back(text[i]);
  return out;
}

WString Ascii(const char* text) {
  WString out;
  for (; *text; ++text) out.push_back(static_cast<WCHAR>(static_cast<unsigned char>(*text)));
  return out;
}

// The ANSI form of a field; false when the conversion fails.
bool ToAnsi(const WString& text, std::string& out) {
  char* bytes = nullptr;
  int32_t length = 0;
  if (!fax_WideToAnsiAlloc(text.c_str(), &bytes, &length)) return false;
  out.assign(bytes, static_cast<size_t>(length));
  GlobalFree(bytes);
  return true;
}

// The protected form (mode 1) or the plain form of a protected text (mode 2).
bool Convert(int mode, const WString& text, WString& out) {
  WCHAR* result = nullptr;
  if (!scr_ConvertString(mode, text.c_str(), &result)) return false;
  out = result;
  GlobalFree(result);
  return true;
}

// "1,23" -> "00010023": one- and two-digit items as four-digit groups.
bool ConvertList(const WString& list, WString& out) {
  out.clear();
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    const size_t end = comma == WString::npos ? list.size() : comma;
    const size_t n = end - start;
    if (n == 1)
      out += Ascii("000");
    else if (n == 2)
      out += Ascii("00");
    else
      return false;  // an empty item between commas, or more than two characters
    out.append(list, start, n);
    if (comma == WString::npos) break;
    start = comma + 1;  // an empty item after the last comma ends the list
  }
  return out.size() <= 80;
}

struct FieldText {
  std::string text;  // ANSI: field 0, then "{...}" for every further field
  int32_t d = 0;     // counted length of fields 0-4
  int32_t e = 0;     // counted length of fields 5 and 6
};

// Appends field `number`; `counted` overrides the length the field adds (the
// plain length of a protected text), -1 for its ANSI length plus the braces.
bool AddField(FieldText& f, bool first, const WString& text, int32_t* total, int32_t counted = -1) {
  std::string ansi;
  if (!ToAnsi(text, ansi)) return false;
  if (first) {
    if (ansi.empty()) return false;
    f.text = ansi;
    *total += static_cast<int32_t>(ansi.size());
    return true;
  }
  f.text += '{';
  f.text += ansi;
  f.text += '}';
  *total += counted >= 0 ? counted : static_cast<int32_t>(ansi.size()) + 2;
  return true;
}

WString Number(const char* format, int a, int b, int c = 0) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return Ascii(buffer);
}

int32_t AnsiLength(const WString& text) {
  std::string ansi;
  return ToAnsi(text, ansi) ? static_cast<int32_t>(ansi.size()) : -1;
}

bool BuildFields(int kind, const FaxDestination* dest, const FaxOptions* options, int decode, FieldText& f) {
  const WString number = ReadField(dest, kFaxNumber, kFaxNumberUnits);
  if (ReadWord(dest, kFaxEntryKind) == 1) {
    WString quoted = Ascii("'") + number + Ascii("'");
    return AddField(f, true, quoted, &f.d);
  }
  const bool protect = kind == FAX_LINE_FAEN;
  WString prefix;
  uint32_t g = options->flagN;
  switch (ReadWord(dest, kFaxPrefixChoice)) {
    case 2:
      prefix = Clean(options->prefixA, 64);
      g = options->flagA;
      break;
    case 1:
      prefix = Clean(options->prefixB, 64);
      g = options->flagB;
      break;
    default:
      break;
  }
  if (!AddField(f, true, prefix + number, &f.d)) return false;

  const uint16_t addressKind = ReadWord(dest, kFaxAddressKind);
  if (addressKind == 2) {
    WString groups;
    if (!ConvertList(ReadField(dest, kFaxField1List, kFaxField1ListUnits), groups)) return false;
    const int flag = ReadWord(dest, kFaxField1Flag) == 1 ? 1 : 0;
    if (!AddField(f, false, Number("%d%04d%d", 1, ReadWord(dest, kFaxField1Number), flag) + groups, &f.d))
      return false;
  } else if (addressKind == 1) {
    const WString head = Number("%d%04d", 4, ReadWord(dest, kFaxField4Number));
    const WString sub = ReadField(dest, kFaxSubAddress, kFaxSubAddressUnits);
    if (protect && !sub.empty()) {
      // Limits count the plain text, not its longer protected form.
      WString stored, plain;
      if (decode) {
        stored = sub;
        if (!Convert(2, sub, plain)) return false;
      } else {
        plain = sub;
        if (!Convert(1, sub, stored)) return false;
      }
      const int32_t plainLength = AnsiLength(plain);
      if (plainLength < 0 || !AddField(f, false, head + stored, &f.d, 5 + plainLength + 2)) return false;
    } else if (!AddField(f, false, head + sub, &f.d)) {
      return false;
    }
  }
  if (!AddField(f, false, Number("%d%d", 2, g ? 1 : 0), &f.d)) return false;
  const uint16_t resolution = ReadWord(dest, kFaxResolution);
  if (resolution > 2) return false;
  if (!AddField(f, false, Number("%d%d", 3, resolution * 2), &f.d)) return false;

  const WString fifth = ReadField(dest, kFaxField5, kFaxField56Units);
  if (!fifth.empty() && !AddField(f, false, Ascii("5") + fifth, &f.e)) return false;
  const WString sixth = ReadField(dest, kFaxField6, kFaxField56Units);
  if (!sixth.empty()) {
    if (protect) {
      WString stored, plain;
      if (decode) {
        stored = sixth;
        if (!Convert(2, sixth, plain)) return false;
      } else {
        plain = sixth;
        if (!Convert(1, sixth, stored)) return false;
      }
      const int32_t plainLength = AnsiLength(plain);
      if (plainLength < 0 || !AddField(f, false, Ascii("6") + stored, &f.e, plainLength + 3)) return false;
    } else if (!AddField(f, false, Ascii("6") + sixth, &f.e)) {
      return false;
    }
  }
  return true;
}

bool IsWholeList(ByteSpan list, uint16_t* count) {
  char tag[16];
  uint16_t n = 0;
  if (!list.Copy(0, tag, 16) || std::memcmp(tag, kFaxTag, 16) != 0 || !list.U16(kFaxCountAt, n)) return false;
  if (static_cast<uint64_t>(kFaxHeaderSize) + static_cast<uint64_t>(kFaxDestinationSize) * n > list.size)
    return false;
  *count = n;
  return true;
}

}  // namespace

int fax_WriteAttribute(int kind, const FaxDestination* destination, const FaxOptions* options, uint32_t bufferSize,
                       int quoted, int decode, char* line, int32_t* length) {
  if (!destination || !options || !length) return 0;
  *length = 0;
  try {
    FieldText f;
    if (!BuildFields(kind, destination, options, decode, f)) return 0;
    if (f.d > 128 || f.e > 46) {
      *length = -1;
      return 0;
    }
    std::string text;
    if (quoted) text += "@PJL SET JOBPROP=\"";
    text += kind == FAX_LINE_FAEN ? "@FAEN=" : "@FANU=";
    text += f.text;
    if (quoted) text += '"';
    text += "\r\n";
    // The terminating zero must fit as well.
    if (static_cast<uint64_t>(text.size()) + 1 > bufferSize) return 0;
    if (line) std::memcpy(line, text.c_str(), text.size() + 1);
    *length = static_cast<int32_t>(text.size());
    return 1;
  } catch (const std::bad_alloc&) {
    *length = 0;
    return 0;
  }
}

int fax_GetListHeader(const void* list, uint32_t length, void* header) {
  uint16_t n = 0;
  if (!list || !header || !IsWholeList(ByteSpan(list, length), &n)) return 0;
  std::memcpy(header, list, kFaxHeaderSize);
  return 1;
}

int fax_GetListEntry(const void* list, uint32_t length, uint16_t index, FaxDestination* entry) {
  uint16_t n = 0;
  const ByteSpan span(list, length);
  if (!list || !entry || !IsWholeList(span, &n) || index >= n) return 0;
  return span.Copy(kFaxHeaderSize + static_cast<size_t>(kFaxDestinationSize) * index, entry->bytes,
                   kFaxDestinationSize)
             ? 1
             : 0;
}

int fax_WideToAnsiAlloc(const WCHAR* text, char** out, int32_t* length) {
  if (!out || !length) return 0;
  int n = 0;
  if (!txt_ConvertToMultiByte(text, out, &n, CP_ACP)) return 0;
  *length = n;
  return 1;
}

int fax_AnsiToWideAlloc(const char* text, WCHAR** out, int32_t* count) {
  if (!out || !count) return 0;
  int n = 0;
  if (!txt_ConvertToWide(text, out, &n, CP_ACP)) return 0;
  *count = n;
  return 1;
}

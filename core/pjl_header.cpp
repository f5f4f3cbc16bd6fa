// The PJL job header builder (see pjl_header.h): the size estimate, the
// build of one header, the entry loop over the driver data's PJL header
// entries and the placeholder lines.
#include "core/pjl_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/fax_attributes.h"
#include "core/pjl_internal.h"
#include "core/settings_blocks.h"
#include "core/system_info.h"

namespace {

constexpr int kHeaderEntryBaseSize = 2;
constexpr int kHeaderEntryFaxCount = 24;
constexpr int kHeaderEntryFaxLine = 25;
constexpr uint32_t kEntryFlagsVersion = 1280;
constexpr uint32_t kDocumentNameMaxBytes = 640;  // within the estimate's share of the comment lines
constexpr uint32_t kFaxLineBuffer = 512;

int32_t Num(const PjlHeaderRequest* r, uint16_t functionId, uint16_t type, int32_t fallback = -1) {
  int32_t v = 0;
  return pjl_ReadNumber(r, functionId, type, &v) == 1 ? v : fallback;
}

bool Same(const WCHAR* a, const char* b) {
  if (!a) return false;
  size_t i = 0;
  for (; b[i]; ++i)
    if (a[i] != static_cast<unsigned char>(b[i])) return false;
  return a[i] == 0;
}

bool Empty(const WCHAR* text) { return !text || !text[0]; }

bool Equal(const WCHAR* a, const WCHAR* b) {
  if (!a) a = TEXT("");
  if (!b) b = TEXT("");
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

bool Contains(const WCHAR* haystack, const PjlWString& needle) {
  return PjlWString(haystack).find(needle) != PjlWString::npos;
}

// Keeps at most 127 units and the terminator.
void Remember(WCHAR (&field)[128], const WCHAR* text) {
  size_t i = 0;
  for (; text && text[i] && i < 127; ++i) field[i] = text[i];
  field[i] = 0;
}

// Frees a record on every path out of a scope.
struct RecordHolder {
  DddRecord* record = nullptr;
  ~RecordHolder() {
    if (record) ddd_FreeRecord(&record);
  }
  // ddd_FreeRecord's answer: 0 when freed.
  int Release() {
    if (!record) return DDD_OK;
    return ddd_FreeRecord(&record);
  }
};

// The memory test: true when the entry is passed over.
bool PassOver(PjlBuild& b, const DddPjlEntryRecord* e) {
  PjlEntryMemory& m = b.memory;
  const bool q = b.Quoted();
  const bool hasText = !Empty(e->text);
  enum { kKeyword, kAttribute, kAttributeName } what = kKeyword;
  PjlWString name;
  if (q && hasText && e->functionId) {
    what = kAttribute;
  } else if (q && hasText && Same(e->keyword, "@PJL SET JOBPROP=")) {
    const WCHAR* text = e->text;
    if (*text == '"') ++text;
    const WCHAR* equals = text;
    while (*equals && *equals != '=') ++equals;
    if (!*equals) return false;  // kept, nothing remembered
    name.assign(text, static_cast<size_t>(equals - text) + 1);
    what = kAttributeName;
  }
  bool same;
  switch (what) {
    case kAttribute: same = Equal(m.attribute, e->text); break;
    case kAttributeName: same = Contains(m.attribute, name); break;
    default: same = Equal(m.keyword, e->keyword); break;
  }
  if (same && m.remembered) return true;
  if (!(m.mode & 1)) return false;
  uint16_t flags = 0;
  if (e->dataVersion >= kEntryFlagsVersion && ddd_GetVersionedFlags(e, &flags) == DDD_OK && (flags & 1)) return false;
  switch (what) {
    case kAttribute: Remember(m.attribute, e->text); break;
    case kAttributeName: Remember(m.attribute, name.c_str()); break;
    default: Remember(m.keyword, e->keyword); break;  // also the quoted case with another keyword
  }
  m.remembered = 1;
  return true;
}

int32_t SettingType(const PjlHeaderRequest* r, uint16_t functionId) {
  uint16_t stored = 0, presented = 0;
  if (dma_LookupItem(functionId, &stored, &presented, nullptr, nullptr, r->settings, r->device, nullptr, nullptr,
                     nullptr))
    return 0;
  return presented ? presented : stored;
}

// The text of one entry without its LF: bytes written, or an error.
int32_t FormatEntry(PjlBuild& b, const DddPjlEntryRecord* e) {
  if (Empty(e->keyword)) return PJL_E_NO_KEYWORD;
  if (!e->functionId) {
    if (Empty(e->text)) return PJL_E_NO_TEXT;
    return pjl_AppendTextPair(e->keyword, e->text, b.out);
  }
  PjlText value;
  const int rc = pjl_FormatEntryValue(b, e->functionId, &value);
  if (rc >= 0) {
    // Setting texts must not be able to add lines or end a quoted value.
    pjl_StripUnsafe(value.wide);
    pjl_StripUnsafe(value.narrow);
  }
  const uint32_t start = b.out->length;
  if (!b.Quoted()) {
    if (rc < 0) return rc;
    const int32_t k = pjl_AppendText(e->keyword, b.out);
    if (k < 0) return k;
    const int32_t v = pjl_AppendValue(value, b.out);
    if (v < 0) return v;
    return static_cast<int32_t>(b.out->length - start);
  }
  if (rc < 0 || value.Empty()) return 0;  // left out
  static const WCHAR kQuote[2] = {'"', 0};
  const bool quote = !Empty(e->text) ||
                     (SettingType(b.request, e->functionId) == DDMTYPE_STRING && e->functionId != 435);
  int32_t n = pjl_AppendText(e->keyword, b.out);
  if (n >= 0 && quote) n = pjl_AppendText(kQuote, b.out);
  if (n >= 0 && !Empty(e->text)) n = pjl_AppendText(e->text, b.out);
  if (n >= 0) n = pjl_AppendValue(value, b.out);
  if (n >= 0 && quote) n = pjl_AppendText(kQuote, b.out);
  if (n < 0) return n;
  return static_cast<int32_t>(b.out->length - start);
}

int32_t AppendAscii(PjlBuild& b, const char* text) { return pjl_AppendText(pjl_Ascii(text).c_str(), b.out); }

int32_t LineFeed(PjlBuild& b) { return pjl_WriteLineFeed(b.out); }

#define PJL_TRY(expr)          \
  do {                         \
    const int32_t rc_ = (expr); \
    if (rc_ < 0) return rc_;   \
  } while (0)

int32_t BktpLine(PjlBuild& b) {
  const PjlHeaderRequest* r = b.request;
  if (Num(r, 321, DDMTYPE_WORD) != 2 || !b.Bit(26) || Num(r, 446, DDMTYPE_BYTE) != 1) return 0;
  const bool finishing = b.Feature(45) ? Num(r, 465, DDMTYPE_BYTE) == 2 : Num(r, 1328, DDMTYPE_BOOL) == 1;
  if (!finishing || (b.Feature(42) && Num(r, 334, DDMTYPE_WORD) == 3)) return 0;
  const uint32_t before = b.out->length;
  char line[64];
  if (r->bktpNumber)
    std::snprintf(line, sizeof line, b.Quoted() ? "@PJL SET JOBPROP=\"@BKTP=%d\"" : "@BKTP=%d",
                  static_cast<int>(r->bktpNumber));
  else
    std::snprintf(line, sizeof line, "%*s", b.Quoted() ? 38 : 20, "");
  PJL_TRY(AppendAscii(b, line));
  PJL_TRY(LineFeed(b));
  b.request->bktpOffset = r->bktpNumber ? 0 : before;
  return 0;
}

int32_t FaxLines(PjlBuild& b) {
  const PjlHeaderRequest* r = b.request;
  const int kind = ddd_GetProductKind(b.main);
  const bool faxHeader =
      kind == 2 || (kind == 4 && Num(r, 334, DDMTYPE_WORD) == 5 && Num(r, 4125, DDMTYPE_DWORD, 0) != 0);
  if (!faxHeader || !r->faxRange) return 0;
  const FaxDestinationRange& range = *r->faxRange;
  const int32_t n = Num(r, 380, DDMTYPE_WORD, 0);
  if (!(range.first <= range.last && range.last < n)) return PJL_E_SETTING;
  BYTE header[kFaxHeaderSize];
  if (!fax_GetListHeader(range.list, range.listLength, header)) return PJL_E_SETTING;
  const uint16_t count = static_cast<uint16_t>(header[16] | (header[17] << 8));
  if (count != n) return 0;

  FaxOptions options{};
  PjlWString prefix;
  if (pjl_EffectiveText(r, 5141, &prefix)) {
    prefix.resize(std::min<size_t>(prefix.size(), 63));
    std::memcpy(options.prefixA, prefix.c_str(), (prefix.size() + 1) * sizeof(WCHAR));
  }
  if (pjl_EffectiveText(r, 5143, &prefix)) {
    prefix.resize(std::min<size_t>(prefix.size(), 63));
    std::memcpy(options.prefixB, prefix.c_str(), (prefix.size() + 1) * sizeof(WCHAR));
  }
  options.flagA = pjl_Effective(r, 5142);
  options.flagB = pjl_Effective(r, 5144);
  options.flagN = pjl_Effective(r, 5145);
  const int lineKind = b.Bit(30) ? FAX_LINE_FAEN : FAX_LINE_FANU;
  for (uint32_t i = range.first; i <= range.last; ++i) {
    FaxDestination entry;
    char line[kFaxLineBuffer];
    int32_t length = 0;
    if (!fax_GetListEntry(range.list, range.listLength, static_cast<uint16_t>(i), &entry) ||
        !fax_WriteAttribute(lineKind, &entry, &options, kFaxLineBuffer, b.Quoted() ? 1 : 0, 0, line, &length))
      return PJL_E_SETTING;
    PJL_TRY(pjl_AppendNarrow(line, b.out));
  }
  return 0;
}

int32_t PlaceholderLines(PjlBuild& b) {
  PJL_TRY(BktpLine(b));
  if (b.request->jobControlLines) PJL_TRY(pjl_WriteNjclLines(b));
  PJL_TRY(FaxLines(b));
  return 0;
}

// The job-mode line of UTF-8 headers: the first passing "@PJL JOB MODE=" entry.
int32_t JobModeLine(PjlBuild& b) {
  for (uint32_t ordinal = 1;; ++ordinal) {
    RecordHolder h;
    const int rc = ddd_GetRecordByOrdinal(1, b.main, b.linked, 15, ordinal, &h.record);
    if (rc == DDD_ENOTFOUND) return PJL_E_SETTING;
    if (rc != DDD_OK || !h.record) return PJL_E_RECORD;
    const DddPjlEntryRecord* e = static_cast<const DddPjlEntryRecord*>(h.record);
    if (PassOver(b, e)) continue;
    const int holds = pjl_TestConditions(b.main, b.linked, b.request, e->conditions.items, e->conditions.count);
    if (holds < 0) return holds;
    if (!holds || !Same(e->keyword, "@PJL JOB MODE=")) continue;
    PJL_TRY(FormatEntry(b, e));
    PJL_TRY(LineFeed(b));
    Remember(b.memory.keyword, e->keyword);
    b.memory.remembered = 1;
    return 0;
  }
}

int32_t CommentLines(PjlBuild& b) {
  SYSTEMTIME now;
  char text[32];
  GetLocalTime(&now);
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
  PJL_TRY(AppendAscii(b, "@PJL COMMENT "));
  PJL_TRY(AppendAscii(b, "DATE="));
  PJL_TRY(AppendAscii(b, text));
  PJL_TRY(LineFeed(b));
  GetLocalTime(&now);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  PJL_TRY(AppendAscii(b, "@PJL COMMENT "));
  PJL_TRY(AppendAscii(b, "TIME="));
  PJL_TRY(AppendAscii(b, text));
  PJL_TRY(LineFeed(b));
  static const uint16_t kSingle[] = {0x20, 0x7E, 0xA1, 0xDF};
  static const uint16_t kDouble[] = {0x8000, 0xFFFF};
  // The comment carries the name as the header's strings go: in UTF-8 every
  // character a name may hold, in the ANSI code page what that can carry.
  const WCHAR* name = b.request->documentName;
  if (name && (pjl_IsUtf8Mode() ? pjl_CheckUnicodeText(name) : pjl_CheckText(name, kSingle, 2, kDouble, 1))) {
    PJL_TRY(AppendAscii(b, "@PJL COMMENT "));
    PJL_TRY(AppendAscii(b, "DNAME="));
    PJL_TRY(pjl_AppendTextCut(name, kDocumentNameMaxBytes, b.out));
    PJL_TRY(LineFeed(b));
  }
  return 0;
}

int32_t EntryLoop(PjlBuild& b) {
  for (uint32_t ordinal = 1;; ++ordinal) {
    RecordHolder h;
    const int rc = ddd_GetRecordByOrdinal(1, b.main, b.linked, 15, ordinal, &h.record);
    if (rc == DDD_ENOTFOUND) return 0;
    if (rc != DDD_OK || !h.record) return PJL_E_RECORD;
    const DddPjlEntryRecord* e = static_cast<const DddPjlEntryRecord*>(h.record);
    if (PassOver(b, e)) continue;
    const int holds = pjl_TestConditions(b.main, b.linked, b.request, e->conditions.items, e->conditions.count);
    if (holds < 0) return holds;
    if (!holds) continue;
    if (e->keyword && e->keyword[0] == '%') {
      PJL_TRY(PlaceholderLines(b));
    } else {
      const int32_t n = FormatEntry(b, e);
      if (n < 0) return n;
      if (n > 0) PJL_TRY(LineFeed(b));
    }
    if (h.Release() != DDD_OK) return PJL_E_RECORD;
  }
}

int32_t Build(PjlBuild& b) {
  ddd_GetFeatureFlags(b.main, b.words);
  b.word0 = b.words[0];
  DWORD os = 0;
  if (sys_GetOsKind(&os) == 1 && os != OS_KIND_9X_40) pjl_SetUtf8Mode();
  std::memset(&b.memory, 0, sizeof b.memory);
  if (Num(b.request, 336, DDMTYPE_WORD) == 1) b.memory.mode |= 1;

  PJL_TRY(pjl_WriteUel(b.out));
  if (pjl_IsUtf8Mode()) {
    PJL_TRY(JobModeLine(b));
    PJL_TRY(AppendAscii(b, "@PJL SET STRINGCODESET="));
    PJL_TRY(AppendAscii(b, "UTF8"));
    PJL_TRY(LineFeed(b));
  }
  PJL_TRY(CommentLines(b));
  if (b.Feature(55) && Num(b.request, 16, DDMTYPE_SHORT) != 1) {
    const uint32_t before = b.out->length;
    char number[16];
    std::snprintf(number, sizeof number, "%5d", static_cast<int>(b.request->sideStartValue));
    PJL_TRY(AppendAscii(b, "@PJL SET IWASIDE2START="));
    PJL_TRY(AppendAscii(b, number));
    PJL_TRY(LineFeed(b));
    b.request->sideStartOffset = before;
  }
  PJL_TRY(EntryLoop(b));
  return static_cast<int32_t>(b.out->length);
}

}  // namespace

int32_t pjl_EstimateHeaderSize(const DddImage* main, const DddImage* linked) {
  const int32_t base = static_cast<int32_t>(ddd_GetEntryValue(main, kHeaderEntryBaseSize, 4, 0));
  if (base <= 0) return PJL_E_ESTIMATE;
  uint32_t words[3] = {};
  ddd_GetFeatureFlags(main, words);
  const auto bit = [&](int n) { return ((words[0] >> n) & 1) != 0; };
  const bool q = bit(18);
  int64_t sum = static_cast<int64_t>(base) + 9;
  if (q) sum += 20;
  sum += 98;
  if (bit(26)) sum += q ? 41 : 23;
  if (bit(2)) sum += q ? 37 : 18;
  if (bit(3)) sum += q ? 67 : 48;
  if (bit(21)) sum += q ? 66 : 47;
  sum += q ? 66 : 47;
  sum += 178;
  const int kind = ddd_GetProductKind(main);
  if (kind == 2 || kind == 4) {
    const uint32_t count = ddd_GetEntryValue(main, kHeaderEntryFaxCount, 2, 0);
    const uint32_t line = ddd_GetEntryValue(main, kHeaderEntryFaxLine, 2, 0);
    if (!count || !line) return PJL_E_ESTIMATE;
    sum += static_cast<int64_t>(count) * line + (q ? 40 : 21);
  }
  sum += 718;
  // Every counted character may take up to three bytes once converted to UTF-8.
  sum *= 3;
  return sum > 0x7FFFFFFF ? PJL_E_ESTIMATE : static_cast<int32_t>(sum);
}

int32_t pjl_BuildHeader(const DddImage* main, const DddImage* linked, PjlHeaderRequest* request, char* buffer,
                        uint32_t capacity) {
  if (!buffer || !capacity) return PJL_E_NULL_BUFFER;
  PjlWriter out = pjl_MakeWriter(buffer, capacity);
  if (!main || !request || !request->settings) return PJL_E_ARGUMENT;
  PjlBuild b{};
  b.main = main;
  b.linked = linked;
  b.request = request;
  b.out = &out;
  int32_t rc;
  try {
    rc = Build(b);
  } catch (const std::bad_alloc&) {
    rc = PJL_E_NO_MEMORY;
  }
  pjl_FreeNjcl(b);
  return rc;
}

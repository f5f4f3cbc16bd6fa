// Setting values of the PJL job header: reads, the condition lists of the
// header entries, and the value texts of the entries' FunctionIDs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <winspool.h>
#include <winsys/crt.h>

#include "core/byte_access.h"
#include "core/driver_files.h"
#include "core/item_engine.h"
#include "core/module_locks.h"
#include "core/pjl_internal.h"
#include "core/scrambler.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "core/units_paper.h"

namespace {

constexpr uint16_t kTypeIndirect = 128;

int EngineError(uint16_t rc) { return rc == ITEM_ENORANGE ? PJL_E_ARGUMENT : PJL_E_READ; }

// A value of `size` bytes at `at`, sign-extended when the type is signed.
int64_t LoadNumber(const uint8_t* at, uint32_t size, bool isSigned) {
  uint64_t v = 0;
  for (uint32_t i = 0; i < size; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  if (isSigned && size < 8 && (v >> (8 * size - 1)) & 1) v |= ~0ULL << (8 * size);
  return static_cast<int64_t>(v);
}

bool IsSignedType(uint16_t type) { return type == DDMTYPE_SHORT || type == DDMTYPE_LONG || type == DDMTYPE_INT; }

int32_t Truncate(int64_t v, uint16_t type) {
  switch (type) {
    case DDMTYPE_SHORT: return static_cast<int16_t>(v);
    case DDMTYPE_WORD: return static_cast<uint16_t>(v);
    case DDMTYPE_BYTE: return static_cast<uint8_t>(v);
    default: return static_cast<int32_t>(v);
  }
}

// UTF-16 units of a text inside a settings buffer (any alignment), at most maxUnits.
PjlWString ReadUnits(const void* at, uint32_t maxUnits) {
  PjlWString out;
  const uint8_t* p = static_cast<const uint8_t*>(at);
  for (uint32_t i = 0; p && i < maxUnits; ++i) {
    const WCHAR u = static_cast<WCHAR>(p[2 * i] | (p[2 * i + 1] << 8));
    if (!u) break;
    out.push_back(u);
  }
  return out;
}

PjlWString Printf(const char* format, long a, long b = 0, long c = 0, long d = 0, long e = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
  return pjl_Ascii(buffer);
}

// A setting read leniently for a test: the fallback when it cannot be read.
int32_t Num(const PjlHeaderRequest* r, uint16_t functionId, uint16_t type, int32_t fallback = -1) {
  int32_t v = 0;
  return pjl_ReadNumber(r, functionId, type, &v) == 1 ? v : fallback;
}

}  // namespace

// ---- reads ----

int pjl_ReadNumber(const PjlHeaderRequest* request, uint16_t functionId, uint16_t type, int32_t* value) {
  if (!request || !value) return PJL_E_ARGUMENT;
  uint16_t t = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const uint16_t rc = ddm_GetValue(functionId, request->settings, request->device, &t, &length, cell);
  if (rc) return EngineError(rc);
  const uint32_t size = ddm_NumericTypeSize(t);
  if (!size) return PJL_E_READ;
  *value = Truncate(LoadNumber(cell, size, IsSignedType(t)), type);
  return 1;
}

int pjl_ReadText(const PjlHeaderRequest* request, uint16_t functionId, PjlWString* text) {
  if (!request || !text) return PJL_E_ARGUMENT;
  uint16_t t = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const uint16_t rc = ddm_GetValue(functionId, request->settings, request->device, &t, &length, cell);
  if (rc) return EngineError(rc);
  if (t != DDMTYPE_STRING) return PJL_E_READ;
  const void* at = nullptr;
  std::memcpy(&at, cell, sizeof at);
  *text = ReadUnits(at, length / 2);
  return 1;
}

uint32_t pjl_Effective(const PjlHeaderRequest* request, uint16_t functionId) {
  return static_cast<uint32_t>(ddm_GetEffectiveValue(request->settings, request->device, functionId, 0));
}

bool pjl_EffectiveText(const PjlHeaderRequest* request, uint16_t functionId, PjlWString* text) {
  uint16_t t = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetEffectiveTyped(functionId, request->settings, request->device, &t, &length, cell) ||
      t != DDMTYPE_STRING)
    return false;
  const void* at = nullptr;
  std::memcpy(&at, cell, sizeof at);
  *text = ReadUnits(at, length / 2);
  return true;
}

int pjl_GetValue(uint16_t functionId, const PjlHeaderRequest* request, uint16_t type, void* cell) {
  if (!cell) return PJL_E_READ;
  if (type == DDMTYPE_STRING) {
    uint16_t t = 0;
    uint32_t length = 0;
    uint8_t raw[8] = {};
    const uint16_t rc = ddm_GetValue(functionId, request->settings, request->device, &t, &length, raw);
    if (rc) return EngineError(rc);
    if (t != DDMTYPE_STRING) return PJL_E_READ;
    std::memcpy(cell, raw, sizeof(void*));
    return 1;
  }
  const uint32_t size = ddm_NumericTypeSize(type);
  if (!size) return PJL_E_READ;
  int32_t v = 0;
  const int rc = pjl_ReadNumber(request, functionId, type, &v);
  if (rc != 1) return rc;
  std::memcpy(cell, &v, size);  // the low bytes: the value in the type's width
  return 1;
}

int pjl_ValueDiffers(uint16_t functionId, const PjlHeaderRequest* request, uint16_t type, const void* reference) {
  if (!reference) return PJL_E_READ;
  if (type == DDMTYPE_STRING) {
    PjlWString current;
    const int rc = pjl_ReadText(request, functionId, &current);
    if (rc != 1) return rc;
    return current == PjlWString(static_cast<const WCHAR*>(reference)) ? 0 : 1;
  }
  uint8_t cell[8] = {};
  const int rc = pjl_GetValue(functionId, request, type, cell);
  if (rc != 1) return rc;
  return std::memcmp(cell, reference, ddm_NumericTypeSize(type)) ? 1 : 0;
}

// ---- conditions ----

namespace {

struct Current {
  uint16_t type;
  uint32_t length;
  uint8_t cell[8];
};

// Whether "current op reference[i]" holds: 1, 0 or an error.
int Compare(uint8_t op, const Current& v, const DddValue& ref, uint16_t i) {
  if (op == 0 || op == 9 || op >= 13) return PJL_E_OPERATOR;
  if (ref.type != v.type) return PJL_E_TYPE_MISMATCH;
  if (v.type == DDMTYPE_STRING) {
    if (op != 1 && op != 2) return PJL_E_BOOL_OPERATOR;
    if (ref.owned != kOwnedString || !ref.data) return PJL_E_TYPE;
    const void* at = nullptr;
    std::memcpy(&at, v.cell, sizeof at);
    const bool equal = ReadUnits(at, v.length / 2) == PjlWString(static_cast<const WCHAR*>(ref.data));
    return op == 2 ? !equal : equal;
  }
  const uint32_t size = ddm_NumericTypeSize(v.type);
  if (!size) return PJL_E_TYPE;
  if (v.type == DDMTYPE_BOOL && op != 1 && op != 2) return PJL_E_BOOL_OPERATOR;
  if (v.length != size || ref.length != size) return PJL_E_LENGTH;
  const ByteSpan refs(ref.data, static_cast<size_t>(ref.length) * ref.count);
  if (!refs.Has(static_cast<size_t>(i) * size, size)) return PJL_E_LENGTH;
  const bool isSigned = v.type == DDMTYPE_SHORT || v.type == DDMTYPE_LONG || v.type == DDMTYPE_INT;
  const int64_t a = LoadNumber(v.cell, size, isSigned);
  const int64_t b = LoadNumber(refs.data + static_cast<size_t>(i) * size, size, isSigned);
  switch (op) {
    case 2: return a != b;
    case 3: return a < b;
    case 4: return a <= b;
    case 5: return a > b;
    case 6: return a >= b;
    default: return a == b;  // 1, 7, 8, 10, 11, 12
  }
}

int TestOne(const DddImage* main, const DddImage* linked, const PjlHeaderRequest* request, const DddCondition& c) {
  if (!c.value.data || c.value.count == 0) return 0;  // no reference
  Current v{};
  const uint16_t rc = ddm_GetValue(c.functionId, request->settings, request->device, &v.type, &v.length, v.cell);
  if (rc) return EngineError(rc);
  DddValue resolved{};
  const DddValue* refs = &c.value;
  if (c.value.type == kTypeIndirect) {
    if (ddd_CopyValue(&c.value, &resolved) != DDD_OK) return PJL_E_CONDITION_VALUE;
    if (ddd_ResolveValueArray(main, linked, &resolved) != DDD_OK) {
      ddd_FreeValue(&resolved);
      return PJL_E_CONDITION_VALUE;
    }
    refs = &resolved;
  }
  int result;
  if (refs->count == 0 || !refs->data) {
    result = c.op == 1 ? 0 : c.op == 2 ? 1 : PJL_E_CONDITION_VALUE;
  } else {
    result = c.op == 2 ? 1 : 0;
    for (uint16_t i = 0; i < refs->count; ++i) {
      const int holds = Compare(c.op, v, *refs, i);
      if (holds < 0) {
        result = holds;
        break;
      }
      if (c.op == 2 && !holds) {
        result = 0;  // equal to one of the references
        break;
      }
      if (c.op != 2 && holds) {
        result = 1;
        break;
      }
    }
  }
  if (refs == &resolved) ddd_FreeValue(&resolved);
  return result;
}

bool EndsGroup(uint8_t link) { return link == 3 || link == 4 || link == 6; }

// Moves from `at` over the rest of a group that can no longer change the
// answer. Answers the status it yields; *next is where the walk goes on.
int Skip(const DddCondition* c, uint16_t n, uint16_t at, int status, uint8_t stop, uint32_t* next) {
  for (uint32_t j = at;; ++j) {
    if (j >= n) {
      *next = n;
      return status;
    }
    const uint8_t link = c[j].link;
    if (link == 3 || link == 4) {
      *next = j + 1;
      return status;
    }
    if (link == 5) {
      uint32_t k = j;
      if (status)
        for (k = j + 1; k < n && !EndsGroup(c[k].link); ++k) {
        }
      *next = k + 1;
      return 0;
    }
    if (link == 6) {
      *next = j + 1;
      return !status;
    }
    if (link == stop) {
      *next = j + 1;
      return 0;
    }
  }
}

}  // namespace

int pjl_TestConditions(const DddImage* main, const DddImage* linked, const PjlHeaderRequest* request,
                       const DddCondition* conditions, uint16_t count) {
  if (!count) return 1;
  if (!conditions || !request) return PJL_E_ARGUMENT;
  uint32_t i = 0;
  while (i < count) {
    int r = TestOne(main, linked, request, conditions[i]);
    if (r < 0) return r;
    const uint8_t link = conditions[i].link;
    if (link == 5 || link == 6) r = !r;
    uint32_t next = i + 1;
    switch (link) {
      case 4:
      case 6:
        return r;
      case 1:
      case 2:
        if ((link == 1 && !r) || (link == 2 && r)) {
          if (Skip(conditions, count, static_cast<uint16_t>(i), r, link == 1 ? 0 : 1, &next)) return 1;
        }
        break;
      case 3:
        if (r) return 1;
        break;
      case 5:
        if (!r) {
          uint32_t k = i + 1;
          while (k < count && !EndsGroup(conditions[k].link)) ++k;
          next = k + 1;
        }
        break;
      default:
        return PJL_E_LINK;
    }
    i = next;
  }
  return 0;
}

// ---- value texts ----

int pjl_FormatValue(const PjlHeaderRequest* request, uint16_t functionId, PjlText* text, uint16_t* typeOut) {
  uint16_t t = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const uint16_t rc = ddm_GetValue(functionId, request->settings, request->device, &t, &length, cell);
  if (rc) return EngineError(rc);
  if (typeOut) *typeOut = t;
  text->isNarrow = false;
  if (t == DDMTYPE_STRING) {
    const void* at = nullptr;
    std::memcpy(&at, cell, sizeof at);
    text->wide = ReadUnits(at, length / 2);
    return 1;
  }
  if (t == 7 || t == DDMTYPE_LOGFONT) return PJL_E_TYPE;
  const uint32_t size = ddm_NumericTypeSize(t);
  if (!size) return PJL_E_FORMAT_TYPE;
  if (length != size) return PJL_E_LENGTH;
  const int64_t v = LoadNumber(cell, size, IsSignedType(t));
  switch (t) {
    case DDMTYPE_BOOL: text->wide = pjl_Ascii(v == 1 ? "ON" : "OFF"); break;
    case DDMTYPE_SHORT:
    case DDMTYPE_LONG:
    case DDMTYPE_INT: text->wide = Printf("%ld", static_cast<long>(v)); break;
    default: text->wide = Printf("%lu", static_cast<long>(v)); break;
  }
  return 1;
}

bool pjl_IsFaxJob(const PjlBuild& build) { return ddd_IsFaxJob(build.main, build.request->settings) == 1; }

namespace {

const uint16_t kNameSingle[] = {0x20, 0x7E, 0xA1, 0xDF};
const uint16_t kNameDouble[] = {0x8140, 0xFCFC};

std::string ToAnsi(const PjlWString& text) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Cut to at most `limit` bytes without splitting a double-byte character.
void CutAnsi(std::string& text, size_t limit) {
  size_t cut = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > limit) break;
    i += step;
    cut = i;
  }
  text.resize(cut);
}

struct PaperRow {
  uint16_t code;
  const char* text;
};
const PaperRow kPapers[] = {{8, "A3"},         {9, "A4"},         {11, "A5"},        {70, "A6"},
                            {12, "B4"},        {13, "B5"},        {1, "INCH85_11"},  {14, "INCH85_13"},
                            {5, "INCH85_14"},  {3, "INCH11_17"},  {6, "INCH55_85"},  {259, "INCH8_10"},
                            {260, "INCH12_18"}, {261, "SRA3"},    {257, "8KAI"},     {258, "16KAI"},
                            {43, "HAGAKI"}};

int PaperKeyword(const PjlBuild& b, uint16_t functionId, PjlText* text) {
  int32_t v = 0;
  const int rc = pjl_ReadNumber(b.request, functionId, DDMTYPE_WORD, &v);
  if (rc != 1) return rc;
  if (!ddm_IsCustomPaperCode(static_cast<uint16_t>(v))) {
    for (const PaperRow& row : kPapers)
      if (row.code == v) {
        text->wide = pjl_Ascii(row.text);
        return 1;
      }
    return PJL_E_SETTING;
  }
  // A custom paper: its size in millimetres from the spooler form of its slot.
  WCHAR name[64] = {};
  if (!paper_GetCustomName(ddm_CustomPaperCodeToSlot(static_cast<uint16_t>(v)), name, 64)) return PJL_E_SETTING;
  DWORD needed = 0;
  GetFormW(b.request->printer, name, 1, nullptr, 0, &needed);
  if (!needed) return PJL_E_SETTING;
  std::vector<BYTE> form(needed);
  if (!GetFormW(b.request->printer, name, 1, form.data(), needed, &needed) || needed < sizeof(FORM_INFO_1W))
    return PJL_E_SETTING;
  FORM_INFO_1W info;
  std::memcpy(&info, form.data(), sizeof info);
  const long w = (info.Size.cx / 100 + 5) / 10;
  const long l = (info.Size.cy / 100 + 5) / 10;
  const int32_t where = Num(b.request, 409, DDMTYPE_WORD);
  uint16_t directionId;
  if (where == 4)
    directionId = 412;
  else if (where == 264)
    directionId = 413;
  else
    return PJL_E_SETTING;
  int32_t d = 0;
  const int rd = pjl_ReadNumber(b.request, directionId, DDMTYPE_WORD, &d);
  if (rd != 1) return rd;
  const long a = static_cast<uint16_t>(d == 2 ? w : l), c = static_cast<uint16_t>(d == 2 ? l : w);
  text->wide = Printf("UNFIXED:%ld:%ld", a, c);
  return 1;
}

int FeedDirection(const PjlBuild& b, uint16_t functionId, PjlText* text) {
  int32_t v = 0;
  bool use412 = false;
  if (functionId == 412) {
    static const uint16_t kPairs[3][2] = {{404, 407}, {405, 408}, {406, 409}};
    for (const auto& pair : kPairs) {
      int32_t on = 0, where = 0;
      int rc = pjl_ReadNumber(b.request, pair[0], DDMTYPE_WORD, &on);
      if (rc != 1) return rc;
      rc = pjl_ReadNumber(b.request, pair[1], DDMTYPE_WORD, &where);
      if (rc != 1) return rc;
      if (on == 1 && where == 4) use412 = true;
    }
  }
  const int rc = use412 ? pjl_ReadNumber(b.request, 412, DDMTYPE_WORD, &v)
                        : pjl_ReadNumber(b.request, 438, DDMTYPE_BYTE, &v);
  if (rc != 1) return rc;
  text->wide = pjl_Ascii(v == 2 ? "SEF" : "LEF");
  return 1;
}

int PageList(const PjlBuild& b, PjlText* text) {
  std::vector<uint16_t> pages;
  for (uint16_t id = 1834; id <= 1853; ++id) {
    int32_t v = 0;
    const int rc = pjl_ReadNumber(b.request, id, DDMTYPE_WORD, &v);
    if (rc != 1) return rc;
    if (v >= 2 && v <= 9998) pages.push_back(static_cast<uint16_t>(v));
  }
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i) text->wide.push_back(':');
    text->wide += Printf("%ld", static_cast<long>(pages[i]));
  }
  return 1;
}

void UserName(PjlText* text) {
  WCHAR name[257] = {};
  sys_GetUserName(name, 257);
  std::string ansi = ToAnsi(name);
  bool valid = !ansi.empty(), blanks = true, full = false;
  std::string kept;
  for (size_t i = 0; valid && i < ansi.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ansi[i]);
    if (IsDBCSLeadByte(c)) {
      const unsigned char t = i + 1 < ansi.size() ? static_cast<unsigned char>(ansi[i + 1]) : 0;
      if (c < 0x81 || c > 0xFC || t < 0x40 || t > 0xFC) {
        valid = false;
        break;
      }
      if (!(c == 0x81 && t == 0x40)) blanks = false;
      // The name is cut at the first character that no longer fits: a later
      // single byte must not close the gap a double-byte character left.
      full = full || kept.size() + 2 > 255;
      if (!full) kept.append(ansi, i, 2);
      ++i;
      continue;
    }
    if (!((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF))) {
      valid = false;
      break;
    }
    if (c != 0x20) blanks = false;
    full = full || kept.size() + 1 > 255;
    if (!full) kept.push_back(static_cast<char>(c));
  }
  text->isNarrow = true;
  text->narrow = valid && !blanks ? kept : std::string("UnknownUser");
}

int DelayedTime(const PjlBuild& b, PjlText* text) {
  int32_t h = 0, m = 0;
  int rc = pjl_ReadNumber(b.request, 451, DDMTYPE_BYTE, &h);
  if (rc != 1) return rc;
  rc = pjl_ReadNumber(b.request, 452, DDMTYPE_BYTE, &m);
  if (rc != 1) return rc;
  static struct tm s_when;  // process-wide, under the lock
  ModuleLock lock(LOCK_DELAYED_TIME);
  const __time64_t now = _time64(nullptr);
  if (_localtime64_s(&s_when, &now) != 0) return 1;  // nothing written
  if (s_when.tm_hour * 100 + s_when.tm_min > h * 100 + m) {
    s_when.tm_mday += 1;  // the time has passed today: tomorrow
    if (_mktime64(&s_when) == -1) return 1;
  }
  text->wide = Printf("%04ld:%02ld:%02ld:%02ld:%02ld", s_when.tm_year + 1900L, s_when.tm_mon + 1L,
                      static_cast<long>(s_when.tm_mday), static_cast<long>(h), static_cast<long>(m));
  return 1;
}

int Setting329(const PjlBuild& b, PjlText* text) {
  int32_t locked = 0;
  const int rc = pjl_ReadNumber(b.request, 1321, DDMTYPE_BOOL, &locked);
  if (rc != 1) return rc;
  if (locked != 0) return 1;
  uint32_t cellSize = 0;
  BYTE* cell = nullptr;
  const uint16_t er = dma_LookupItem(329, nullptr, nullptr, nullptr, &cellSize, b.request->settings,
                                     b.request->device, &cell, nullptr, nullptr);
  if (er) return EngineError(er);
  if (!cell || !cellSize) return PJL_E_READ;
  // The cell holds 8-bit text; a text that fills it is cut to leave its terminator.
  size_t n = 0;
  while (n < cellSize && cell[n]) ++n;
  if (n == cellSize) {
    cell[cellSize - 1] = 0;
    n = cellSize - 1;
  }
  if (!n) return 1;
  text->isNarrow = true;
  text->narrow.assign(reinterpret_cast<const char*>(cell), n);
  // Into one header only: the cell becomes the empty text (its terminator).
  static const WCHAR kEmpty[1] = {0};
  const WCHAR* empty = kEmpty;
  ddm_SetValue(329, b.request->settings, b.request->device, DDMTYPE_STRING, sizeof(WCHAR), &empty);
  return 1;
}

}  // namespace

void pjl_DocumentNameValue(const PjlBuild& b, PjlText* text) {
  text->isNarrow = true;
  text->narrow.clear();
  const WCHAR* name = b.request->documentName;
  const bool wide = b.Bit(1);
  if (!name || !pjl_CheckText(name, kNameSingle, 2, kNameDouble, wide ? 1 : 0)) return;
  std::string ansi = ToAnsi(name);
  const size_t limit = wide ? 24 : 12;
  if (ansi.size() > limit) {
    if (!wide) return;
    CutAnsi(ansi, limit);
  }
  text->narrow = ansi;
}

int pjl_FormatEntryValue(PjlBuild& b, uint16_t functionId, PjlText* text) {
  const PjlHeaderRequest* r = b.request;
  *text = PjlText();
  switch (functionId) {
    case 12:
      if (b.Bit(16) && b.Bit(17) && pjl_Effective(r, 4099) == 0 && pjl_Effective(r, 8211) == 0 &&
          pjl_Effective(r, 8205) >= 0x01010903u && Num(r, 18, DDMTYPE_SHORT) == 1) {
        text->wide = pjl_Ascii("1");
        return 1;
      }
      return pjl_FormatValue(r, functionId, text, nullptr);
    case 329:
      return Setting329(b, text);
    case 410:
    case 411:
      return PaperKeyword(b, functionId, text);
    case 412:
    case 438:
      return FeedDirection(b, functionId, text);
    case 435: {
      PjlWString value;
      const int rc = pjl_ReadText(r, 435, &value);
      if (rc != 1) return rc;
      const size_t first = value.find_first_not_of(static_cast<WCHAR>('0'));
      text->wide = first == PjlWString::npos ? PjlWString() : value.substr(first);
      return 1;
    }
    case 1831: {
      int32_t mode = 0;
      const int rc = pjl_ReadNumber(r, 335, DDMTYPE_WORD, &mode);
      if (rc != 1) return rc;
      if (mode == 1) {
        pjl_DocumentNameValue(b, text);
        return 1;
      }
      if (mode != 0) return PJL_E_DOCNAME_MODE;
      uint16_t t = 0;
      uint32_t length = 0;
      uint8_t cell[8] = {};
      if (ddm_GetValue(1831, r->settings, r->device, &t, &length, cell)) return PJL_E_SETTING;
      return pjl_FormatValue(r, functionId, text, nullptr);
    }
    case 1834:
      return PageList(b, text);
    case 8193:
      if (Num(r, 5203, DDMTYPE_WORD) == 1 || Num(r, 1333, DDMTYPE_WORD) != 1) UserName(text);
      return 1;
    case 8201:
      if (r->jobCodeGiven == 1) {
        text->isNarrow = true;
        text->narrow.assign(r->jobCode, strnlen(r->jobCode, sizeof r->jobCode));
      }
      return 1;
    case 32784:
      return DelayedTime(b, text);
    case 36902:
      pjl_DocumentNameValue(b, text);
      return 1;
    case 1800:
      if (pjl_IsFaxJob(b)) {
        if ((pjl_Effective(r, 1800) & 0xFFFF) == 1) {
          text->wide = Printf("%02ld:%02ld", static_cast<long>(pjl_Effective(r, 1801) & 0xFFFF),
                              static_cast<long>(pjl_Effective(r, 1802) & 0xFFFF));
          return 1;
        }
      }
      return pjl_FormatValue(r, functionId, text, nullptr);
    case 1865:
      if (pjl_IsFaxJob(b)) {
        // Only the protected form goes out: an empty or unprotectable text writes nothing.
        PjlWString plain;
        WCHAR* protectedText = nullptr;
        if (pjl_EffectiveText(r, 1865, &plain) && !plain.empty() &&
            scr_ConvertString(1, plain.c_str(), &protectedText)) {
          text->wide = protectedText;
          GlobalFree(protectedText);
        }
        return 1;
      }
      return pjl_FormatValue(r, functionId, text, nullptr);
    default:
      return pjl_FormatValue(r, functionId, text, nullptr);
  }
}

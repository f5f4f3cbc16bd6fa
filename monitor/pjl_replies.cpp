// The PJL reply parser: the printer's answers to the monitor's queries and
// its unsolicited USTATUS messages, which arrive in pieces and end with a
// form feed, turned into status values of the port. Every skip and every
// read stays inside the line it belongs to.
#include <cstring>

#include "monitor/status_values.h"

namespace tolvlm {

namespace {

constexpr char kFormFeed = '\f';
constexpr int kEnded = 5;
constexpr int kIncomplete = 6;
constexpr DWORD kInquireMode = 0x1;
constexpr DWORD kPhasePrinting = 0x2, kPhaseStart = 0x100, kPhaseEnd = 0x200;
constexpr size_t kJobInfoSize = 320;
constexpr DWORD kEndPause = 100;

// Command handlers: (text after the command line, out cursor) → 5 or 6.
using CommandHandler = int (*)(const char* text, const char** out, PortRecord* port, DWORD* requestWord);
// Key handlers: (text after the key, out cursor) → 1 done or 0 incomplete.
using KeyHandler = int (*)(const char* text, const char** out, PortRecord* port, const char* key);

struct Key {
  const char* text;
  KeyHandler handler;
};

// The end of the line that starts at `text`: its '\n', or NULL when the line
// is not complete (the text or the reply ends first).
const char* LineEnd(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') return p;
    if (*p == kFormFeed) return nullptr;
  }
  return nullptr;
}

size_t LineLength(const char* text) {
  size_t n = 0;
  while (text[n] && text[n] != '\n' && text[n] != '\r' && text[n] != kFormFeed) ++n;
  return n;
}

const char* FormFeed(const char* text) { return std::strchr(text, kFormFeed); }

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The longest key of the table that prefixes the text.
const Key* LongestKey(const Key* keys, size_t count, const char* text) {
  const Key* best = nullptr;
  for (size_t i = 0; i < count; ++i)
    if (StartsWith(text, keys[i].text) && (!best || std::strlen(keys[i].text) > std::strlen(best->text)))
      best = &keys[i];
  return best;
}

DWORD Decimal(const char* text, size_t limit) {
  DWORD value = 0;
  for (size_t i = 0; i < limit && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Under the port lock: stores a u32 value and marks it changed when it changed.
void StoreLocked(const char* name, DWORD number, PortRecord* port) {
  lm_Lock(port);
  stv_StoreU32(name, number, port);
  lm_Unlock(port);
}

// ---- key handlers ----

int SkipLine(const char* text, const char** out, PortRecord*, const char*) {
  const char* end = LineEnd(text);
  if (!end) return 0;
  *out = end + 1;
  return 1;
}

int DisplayText(const char* text, const char** out, PortRecord* port, const char*) {
  const char* end = LineEnd(text);
  if (!end) return 0;
  *out = end + 1;
  if (text[0] != '=' || text[1] != '"') return 1;
  const char* value = text + 2;
  int length = static_cast<int>(end - value);
  WCHAR wide[256] = {};
  int converted = length > 0 ? MultiByteToWideChar(CP_UTF8, 0, value, length > 255 ? 255 : length, wide, 255) : 0;
  BYTE block[132] = {};
  DWORD lead = 16;
  std::memcpy(block, &lead, 4);
  WCHAR shown[32] = {};
  for (int i = 0; i < converted && i < 32 && wide[i] != '\r'; ++i) shown[i] = wide[i] == 0x2713 ? u'V' : wide[i];
  if (shown[23] == 0xE001 && shown[31] == 0xE002)
    for (int i = 23; i <= 31; ++i) shown[i] = u' ';
  std::memcpy(block + 4, shown, sizeof(shown));
  lm_Lock(port);
  if (StatusValue* v = stv_Find("PrinterDisplay", port))
    if (stv_Store(v, block, FALSE)) v->changed = 1;
  lm_Unlock(port);
  return 1;
}

// A new zero-filled job-information block for the parser (the old one freed
// unless someone else holds it).
void NewJobInfo(PortRecord* port) {
  ReplyParserState& s = port->reply;
  StatusValue* v = stv_Find("PrintingJobInfo2", port);
  if (!v) return;
  auto* block = static_cast<BYTE*>(lm_Alloc(kJobInfoSize));
  if (!block) return;
  if (s.jobInfo && s.jobInfo != v->data) lm_Free(s.jobInfo);
  s.jobInfo = block;
  s.jobInfoSize = kJobInfoSize;
}

int JobStart(const char* text, const char** out, PortRecord* port, const char*) {
  const char* end = LineEnd(text);
  if (!end) return 0;
  *out = end + 1;
  lm_Lock(port);
  if (stv_Find("PrintingJobInfo2", port)) {
    NewJobInfo(port);
    port->reply.phase = (port->reply.phase & ~kPhaseEnd) | kPhaseStart | kPhasePrinting;
  }
  lm_Unlock(port);
  return 1;
}

int JobEnd(const char* text, const char** out, PortRecord* port, const char*) {
  const char* end = LineEnd(text);
  if (!end) return 0;
  *out = end + 1;
  port->jobPageCount = 0;
  lm_Lock(port);
  StatusValue* v = stv_Find("PrintingJobInfo2", port);
  if (v && v->data) {
    NewJobInfo(port);
    DWORD phase = v->flags & ~kPhasePrinting;
    if (port->jobInfoQueue.first && port->jobInfoQueue.first->value.data) phase |= kPhasePrinting;
    port->reply.phase = phase | kPhaseEnd;
  }
  lm_Unlock(port);
  return 1;
}

int JobCancelled(const char* text, const char** out, PortRecord* port, const char*) {
  const char* end = LineEnd(text);
  if (!end) return 0;
  *out = end + 1;
  lm_Lock(port);
  if (text[0] != '=' || end - text < 2) {
    if (port->postscriptJob) port->hostCancelSeen = 1;
  } else if (StartsWith(text + 1, "HOST_CANCELED")) {
    port->cancelAcknowledged = 1;
    lm_Unlock(port);
    lm_EndJobRecords(port, TRUE);
    return 1;
  }
  lm_Unlock(port);
  return 1;
}

bool StartedNotEnded(DWORD phase) { return (phase & (kPhaseStart | kPhaseEnd)) == kPhaseStart; }

// The parser's block leaves it: the block is released to its new owner.
void ReleaseJobInfo(ReplyParserState& s) {
  s.jobInfo = nullptr;
  s.jobInfoSize = 0;
}

void DropJobInfoQueue(PortRecord* port, const BYTE* keep) {
  for (JobInfoNode* node = port->jobInfoQueue.first; node;) {
    JobInfoNode* next = node->next;
    if (node->value.data != keep) lm_Free(node->value.data);
    lm_Free(node);
    node = next;
  }
  port->jobInfoQueue = JobInfoQueue{};
}

// A start reported while the one before it still waits for its end: the
// block waits in the queue behind it.
void QueueJobInfo(PortRecord* port) {
  ReplyParserState& s = port->reply;
  auto* node = static_cast<JobInfoNode*>(lm_Alloc(sizeof(JobInfoNode)));
  if (!node) return;
  *node = JobInfoNode{};
  StatusValue* v = stv_Find("PrintingJobInfo2", port);
  node->value = *v;
  node->value.data = s.jobInfo;
  node->value.flags = s.phase;
  node->value.changed = 1;
  JobInfoNode** tail = &port->jobInfoQueue.first;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  ++port->jobInfoQueue.count;
  ReleaseJobInfo(s);
}

// The block becomes the value; a first start also becomes the queue's only node.
// True when it is an end that replaced the value's start.
bool InstallJobInfo(PortRecord* port, StatusValue* v) {
  ReplyParserState& s = port->reply;
  bool ended = false;
  if (!v->data || !(s.phase & kPhaseEnd)) {
    auto* node = static_cast<JobInfoNode*>(lm_Alloc(sizeof(JobInfoNode)));
    auto* copy = static_cast<BYTE*>(lm_Alloc(kJobInfoSize));
    if (!node || !copy) {
      lm_Free(node);
      lm_Free(copy);
      return false;
    }
    DropJobInfoQueue(port, v->data);
    if (v->data != s.jobInfo) lm_Free(v->data);
    v->data = s.jobInfo;
    v->flags = s.phase;
    v->changed = 1;
    std::memcpy(copy, s.jobInfo, kJobInfoSize);
    *node = JobInfoNode{};
    node->value = *v;
    node->value.data = copy;
    port->jobInfoQueue.first = node;
    port->jobInfoQueue.count = 1;
  } else {
    for (JobInfoNode* node = port->jobInfoQueue.first; node; node = node->next)
      if (node->value.data == v->data) node->value.data = nullptr;
    if (v->data != s.jobInfo) lm_Free(v->data);
    v->data = s.jobInfo;
    v->flags = s.phase;
    v->changed = 1;
    const DWORD one = 1;
    std::memcpy(port->pageAccumulator + sizeof(port->pageAccumulator) - 4, &one, 4);
    ended = true;
  }
  ReleaseJobInfo(s);
  port->jobPageCount = 0;
  return ended;
}

int JobName(const char* text, const char** out, PortRecord* port, const char*) {
  const char* end = LineEnd(text);
  if (!end) return 0;
  *out = end + 1;
  ReplyParserState& s = port->reply;
  const char* value = text[0] == '=' ? text + 1 : text;
  size_t length = static_cast<size_t>(end - value);
  DWORD jobId = 0;
  if (length >= 7 && std::memcmp(value, "\"MSJOB ", 7) == 0) {
    jobId = Decimal(value + 7, length - 7);
  } else {
    if (port->postscriptJob && port->hostCancelSeen) {
      port->hostCancelSeen = 0;
      return 1;
    }
    if (!(length >= 1 && value[0] == '"') && !(length >= 2 && value[0] == '0' && value[1] == '3')) return 0;
    const char* name = value[0] == '"' ? value + 1 : value;
    char jcid[25] = {};
    size_t n = 0;
    while (name + n < end && n < 24 && name[n] != '"' && name[n] != '\r') {
      jcid[n] = name[n];
      ++n;
    }
    lm_Lock(port);
    JobRecord* record = lm_FindJobByJcid(jcid, (s.phase & kPhaseEnd) ? 0x2 : 0x1, port);
    if (record) {
      jobId = record->jobId;
      if (!(s.phase & kPhaseEnd)) record->startJcid[0] = 0;
    }
    lm_Unlock(port);
    if (!record) return 1;
  }
  lm_Lock(port);
  StatusValue* v = stv_Find("PrintingJobInfo2", port);
  bool ended = false;
  if (v && s.jobInfo && s.jobInfoSize >= kJobInfoSize) {
    std::memcpy(s.jobInfo + 288, &jobId, 4);
    if (StartedNotEnded(s.phase) && StartedNotEnded(v->flags)) QueueJobInfo(port);
    else ended = InstallJobInfo(port, v);
  }
  lm_Unlock(port);
  // Gives the printer's end of job time to settle before it is published.
  if (ended) Sleep(kEndPause);
  return 1;
}

// ---- variables (INFO VARIABLES entries and INQUIRE answers) ----

struct Keyword {
  const char* text;
  DWORD value;
};
const Keyword kOnOff[] = {{"ON", 1}, {"OFF", 0}};
const Keyword kMedia[] = {{"NORMAL", 16},  {"HEAVY", 18},    {"OHP", 2},      {"CARD", 3},   {"RECYCLE", 16},
                          {"COATED", 17},  {"LABEL", 6},     {"ENVELOPE", 7}, {"MLIGHT", 11}, {"COATED2", 17},
                          {"SHEAVY", 18},  {"NOSEL", 14},    {"USER", 19}};
const Keyword kDirection[] = {{"SHORT", 0}, {"LONG", 1}};
const Keyword kOutTray[] = {{"OUTTRAY1", 1}, {"OUTTRAY2", 2}};

template <size_t N>
bool MatchKeyword(const char* value, const char* end, const Keyword (&table)[N], DWORD* out) {
  for (const Keyword& k : table) {
    size_t n = std::strlen(k.text);
    if (static_cast<size_t>(end - value) >= n && std::memcmp(value, k.text, n) == 0) {
      *out = k.value;
      return true;
    }
  }
  return false;
}

// The value of a variable entry: after the first '=' of the entry, or after
// its first line break while an INQUIRE is answered. NULL when there is none.
const char* VariableValue(const char* text, const char* entryEnd, PortRecord* port) {
  char mark = (port->reply.mode & kInquireMode) ? '\n' : '=';
  for (const char* p = text; p < entryEnd; ++p)
    if (*p == mark) return p + 1;
  return nullptr;
}

// Every variable handler gets the whole entry: [text, entryEnd).
int Variable(const char* key, const char* text, const char* entryEnd, PortRecord* port) {
  const char* value = VariableValue(text, entryEnd, port);
  if (!value) return 1;
  DWORD number = 0;
  size_t rest = static_cast<size_t>(entryEnd - text);
  if (std::strcmp(key, "INTRAY") == 0) {
    if (rest >= 5 && std::memcmp(text, "MTDIR", 5) == 0 && MatchKeyword(value, entryEnd, kDirection, &number))
      StoreLocked("OppIntrayMTDir", number, port);
  } else if (std::strcmp(key, "PAPER") == 0) {
    if (rest >= 4 && std::memcmp(text, "SORT", 4) == 0) {
      if (MatchKeyword(value, entryEnd, kOnOff, &number)) StoreLocked("OppPaperSort", number, port);
    } else if (rest >= 4 && std::memcmp(text, "TYPE", 4) == 0) {
      char digit = rest > 4 ? text[4] : 0;
      char name[16] = "OppPaperType";
      if (digit >= '1' && digit <= '5') name[12] = digit;
      if (MatchKeyword(value, entryEnd, kMedia, &number)) StoreLocked(name, number, port);
    }
  } else if (std::strcmp(key, "POWERSAVETIME") == 0) {
    number = Decimal(value, static_cast<size_t>(entryEnd - value));
    StoreLocked(rest >= 1 && text[0] == '2' ? "OppPowerSaveTime2" : "OppPowerSaveTime", number, port);
  } else if (std::strcmp(key, "OUTBIN") == 0) {
    if (MatchKeyword(value, entryEnd, kOutTray, &number)) StoreLocked("OppOuttray", number, port);
  }
  return 1;
}

const char* const kVariableKeys[] = {"COPIES", "ORIENTATION", "RET",    "ECONOMODE",    "INTRAY", "POWERSAVE",
                                     "PAPER",  "TIMEOUT",     "DUPLEX", "BINDPOSITION", "POWERSAVETIME", "OUTBIN"};

const char* LongestVariableKey(const char* text) {
  const char* best = nullptr;
  for (const char* key : kVariableKeys)
    if (StartsWith(text, key) && (!best || std::strlen(key) > std::strlen(best))) best = key;
  return best;
}

// ---- configuration entries ----

int Configuration(const char* key, const char* text, const char* entryEnd, PortRecord* port) {
  size_t rest = static_cast<size_t>(entryEnd - text);
  if (std::strcmp(key, "INTRAY") == 0) {
    DWORD n = Decimal(text, rest);
    // The number's first digit is followed by "TYPE": bounded by the entry.
    if (n == 0 || rest < 5 || std::memcmp(text + 1, "TYPE", 4) != 0) return 1;
    const char* equals = static_cast<const char*>(std::memchr(text, '=', rest));
    if (!equals) return 1;
    size_t valueLength = static_cast<size_t>(entryEnd - equals - 1);
    WORD kind = 0;
    if (valueLength >= 5 && std::memcmp(equals + 1, "LARGE", 5) == 0) kind = 3;
    else if (valueLength >= 6 && std::memcmp(equals + 1, "NORMAL", 6) == 0) kind = 2;
    if (!kind) return 1;
    lm_Lock(port);
    StatusValue* bins = stv_Find("PrinterBinConfig", port);
    if (bins && bins->data) {
      DWORD count = 0;
      std::memcpy(&count, bins->data, 4);
      for (DWORD i = 0; i < count && i < 64; ++i) {
        BYTE* record = bins->data + 4 + i * 12;
        WORD id = 0, old = 0;
        std::memcpy(&id, record, 2);
        std::memcpy(&old, record + 2, 2);
        if (id != n) continue;
        if (old != kind) {
          std::memcpy(record + 2, &kind, 2);
          bins->changed = 1;
        }
        break;
      }
    }
    lm_Unlock(port);
  } else if (std::strcmp(key, "DUPLEX") == 0) {
    lm_Lock(port);
    dev_AddOption(1, 1, 0, port);
    lm_Unlock(port);
  } else if (std::strcmp(key, "OUT TRAYS") == 0) {
    if (rest >= 8 && std::memcmp(text, "OUTTRAY2", 8) == 0) {
      lm_Lock(port);
      dev_AddOption(6001, 6001, 0, port);
      lm_Unlock(port);
    }
  }
  return 1;
}

const char* const kConfigKeys[] = {"INTRAY", "DUPLEX", "OUT TRAYS", "PAPER", "LANGUAGES", "USTATUS", "MEMORY"};

const char* LongestConfigKey(const char* text) {
  const char* best = nullptr;
  for (const char* key : kConfigKeys)
    if (StartsWith(text, key) && (!best || std::strlen(key) > std::strlen(best))) best = key;
  return best;
}

// The entry at `text`: its line and the lines after it that begin with a
// tab. Returns the end of the entry (after its last '\n'), or NULL when the
// entry is not complete yet.
const char* EntryEnd(const char* text) {
  const char* end = LineEnd(text);
  if (!end) return nullptr;
  ++end;
  while (*end == '\t') {
    const char* next = LineEnd(end);
    if (!next) return nullptr;
    end = next + 1;
  }
  // A following tab line may still be on its way.
  if (!*end) return nullptr;
  return end;
}

// Walks configuration or variables entries.
int WalkEntries(const char* text, const char** out, PortRecord* port, bool variables) {
  const char* at = text;
  while (*at && *at != kFormFeed) {
    const char* end = EntryEnd(at);
    if (!end) break;
    const char* key = variables ? LongestVariableKey(at) : LongestConfigKey(at);
    if (key) {
      const char* after = at + std::strlen(key);
      if (variables) Variable(key, after, end, port);
      else Configuration(key, after, end, port);
    }
    at = end;
    port->reply.hasSaved = 0;
  }
  *out = at;
  return *at == kFormFeed ? kEnded : kIncomplete;
}

// ---- key walkers ----

template <size_t N>
int WalkKeys(const Key (&keys)[N], const char* text, const char** out, PortRecord* port) {
  const char* at = text;
  while (*at && *at != kFormFeed) {
    const Key* key = LongestKey(keys, N, at);
    if (!key) break;
    const char* next = at;
    if (!key->handler(at + std::strlen(key->text), &next, port, key->text)) break;
    at = next;
  }
  *out = at;
  return *at == kFormFeed ? kEnded : kIncomplete;
}

const Key kDeviceKeys[] = {{"CODE", SkipLine}, {"DISPLAY", DisplayText}, {"ONLINE", SkipLine}};
const Key kEndOfJobKeys[] = {{"END", SkipLine}, {"NAME", JobName}, {"PAGE", SkipLine}};
const Key kJobKeys[] = {{"START", JobStart},         {"END", JobEnd},    {"NAME", JobName},
                        {"PAGE", SkipLine},          {"DISPLAY", DisplayText}, {"CANCELED", JobCancelled},
                        {"RESULT", JobCancelled}};

int DeviceReply(const char* text, const char** out, PortRecord* port, DWORD*) {
  return WalkKeys(kDeviceKeys, text, out, port);
}
int EndOfJobReply(const char* text, const char** out, PortRecord* port, DWORD*) {
  return WalkKeys(kEndOfJobKeys, text, out, port);
}
int JobReply(const char* text, const char** out, PortRecord* port, DWORD*) {
  return WalkKeys(kJobKeys, text, out, port);
}

int VariablesReply(const char* text, const char** out, PortRecord* port, DWORD* requestWord) {
  int r = WalkEntries(text, out, port, true);
  if (r == kEnded && requestWord) *requestWord |= 0x80000000u;
  return r;
}

int ConfigurationReply(const char* text, const char** out, PortRecord* port, DWORD*) {
  if (port->reply.lastResult == kEnded) {
    lm_Lock(port);
    dev_RemoveOption(1001, 1001, port);
    dev_RemoveOption(1, 1, port);
    lm_Unlock(port);
  }
  return WalkEntries(text, out, port, false);
}

// "name CR LF value": the value of the variable follows the line break.
int InquireReply(const char* text, const char** out, PortRecord* port, DWORD*) {
  const char* formFeed = FormFeed(text);
  if (!formFeed) {
    *out = text;
    return kIncomplete;
  }
  *out = formFeed;
  const char* key = LongestVariableKey(text);
  if (key) {
    port->reply.mode |= kInquireMode;
    Variable(key, text + std::strlen(key), formFeed, port);
    port->reply.mode &= ~kInquireMode;
  }
  return kEnded;
}

// The reply's first line directly followed by its form feed.
const char* LineBeforeFormFeed(const char* text) {
  const char* end = LineEnd(text);
  return end && end[1] == kFormFeed ? end : nullptr;
}

int PageNumber(const char* text, const char** out, PortRecord* port, DWORD*) {
  const char* end = LineBeforeFormFeed(text);
  if (!end) {
    *out = text;
    return kIncomplete;
  }
  *out = end + 1;
  DWORD number = Decimal(text, static_cast<size_t>(end - text));
  if (!number) return kEnded;
  lm_Lock(port);
  StatusValue* v = stv_Find("PrintingJobInfo2", port);
  if (v && v->data) {
    v->changed = 1;
    DWORD pages = 0;
    std::memcpy(&pages, v->data + 292, 4);
    if (pages == 0) port->jobPageCount = 0;
    if (number != port->jobPageCount) {
      pages += number - port->jobPageCount;
      std::memcpy(v->data + 292, &pages, 4);
      port->jobPageCount = number;
    }
  }
  lm_Unlock(port);
  return kEnded;
}

int PageCount(const char* text, const char** out, PortRecord* port, DWORD*) {
  const char* end = LineBeforeFormFeed(text);
  if (!end) {
    *out = text;
    return kIncomplete;
  }
  *out = end + 1;
  // "PAGECOUNT=" and the number: the skip stays inside the line.
  constexpr size_t kSkip = 10;
  size_t line = static_cast<size_t>(end - text);
  if (line > kSkip) StoreLocked("PageCount", Decimal(text + kSkip, line - kSkip), port);
  return kEnded;
}

int UnitSerial(const char* text, const char** out, PortRecord* port, DWORD*) {
  const char* end = LineEnd(text);
  if (!end) {
    *out = text;
    return kIncomplete;
  }
  size_t line = LineLength(text);
  std::memset(port->unitSerial, 0, sizeof(port->unitSerial));
  std::memcpy(port->unitSerial, text, line < 7 ? line : 7);
  if (port->utilityWrite) {
    lm_Lock(port);
    if (StatusValue* v = stv_Find("UnitSerial", port)) {
      BYTE value[32] = {};
      if (v->data) std::memcpy(value, v->data, sizeof(value));
      std::memcpy(value, port->unitSerial, 8);
      if (stv_Store(v, value, FALSE)) v->changed = 1;
    }
    lm_Unlock(port);
  }
  *out = end + 1;
  return end[1] == kFormFeed ? kEnded : kIncomplete;
}

const char* const kLanguages[] = {"ENGLISH", "FRENCH",  "GERMAN",     "ITALIAN", "SPANISH",   "DANISH", "DUTCH",
                                  "FINNISH", "NORWEGIAN", "POLISH",   "PORTUGUESE", "SWEDISH", "CHINESE", "JAPANESE",
                                  "BRAZILIAN", "RUSSIAN", "TURKISH",  "CZECH",   "HUNGARIAN"};

int PanelLanguage(const char* text, const char** out, PortRecord* port, DWORD*) {
  const char* end = LineEnd(text);
  if (!end) {
    *out = text;
    return kIncomplete;
  }
  size_t line = LineLength(text);
  size_t compared = line < 16 ? line : 16;
  WORD code = 0;
  for (size_t i = 0; i < sizeof(kLanguages) / sizeof(kLanguages[0]); ++i) {
    size_t n = std::strlen(kLanguages[i]);
    if (n <= compared && std::memcmp(text, kLanguages[i], n) == 0) {
      code = static_cast<WORD>(i + 1);
      break;
    }
  }
  port->displayLang = code;
  if (port->utilityWrite) StoreLocked("DisplayLang", code, port);
  *out = end + 1;
  return end[1] == kFormFeed ? kEnded : kIncomplete;
}

}  // namespace

struct ReplyCommand {
  const char* text;
  CommandHandler handler;
};

namespace {

const ReplyCommand kCommands[] = {
    {"@PJL INFO STATUS", DeviceReply},        {"@PJL USTATUS EOJ", EndOfJobReply},
    {"@PJL USTATUS DEVICE", DeviceReply},     {"@PJL USTATUS JOB", JobReply},
    {"@PJL USTATUS PAGE", PageNumber},        {"@PJL INFO PAGECOUNT", PageCount},
    {"@PJL INFO VARIABLES", VariablesReply},  {"@PJL INQUIRE", InquireReply},
    {"@PJL INFO CONFIG", ConfigurationReply}, {"@PJL INFO UNITSERIAL", UnitSerial},
    {"@PJL DINQUIRE LANG", PanelLanguage},
};

int Dispatch(const char* text, const char** out, PortRecord* port, DWORD* requestWord) {
  ReplyParserState& s = port->reply;
  *out = text;
  auto skip = [&]() {
    const char* formFeed = FormFeed(text);
    if (!formFeed) {
      *out = text + std::strlen(text);
      s.skipping = 1;
      return kIncomplete;
    }
    *out = formFeed;
    s.skipping = 0;
    return kEnded;
  };
  if (s.skipping) {
    if (!*text) return kEnded;
    return skip();
  }
  if (s.lastResult == kIncomplete && s.command) {
    // The reply's form feed ends it, whatever its handler still waited for.
    if (*text == kFormFeed) return kEnded;
    return s.command->handler(text, out, port, requestWord);
  }
  for (const ReplyCommand& command : kCommands) {
    if (!StartsWith(text, command.text)) continue;
    const char* after = text + std::strlen(command.text);
    const char* end = LineEnd(after);
    if (!end) break;
    s.command = &command;
    // A new reply starts here, whatever the text before it left unfinished.
    s.lastResult = kEnded;
    const char* handed = command.handler == InquireReply ? (*after == ' ' ? after + 1 : after) : end + 1;
    return command.handler(handed, out, port, requestWord);
  }
  if (text[0] == '@' && !LineEnd(text) && !FormFeed(text)) return kIncomplete;
  return skip();
}

}  // namespace

void (*rpl_resetLook)(PortRecord* port) = nullptr;

void rpl_ResetParser(PortRecord* port, BOOL withValue) {
  // The value and the queue that may hold the parser's block change under
  // the lock on every thread (the end of a port's job records frees the
  // queue on the spooler's thread while a port thread parses), so whether
  // the block is held, and its free, are decided under the lock too.
  lm_Lock(port);
  ReplyParserState& s = port->reply;
  s.hasSaved = 0;
  lm_Free(s.savedText);
  s.savedText = nullptr;
  s.lastResult = kEnded;
  s.skipping = 0;
  s.mode = 0;
  s.command = nullptr;
  if (withValue) {
    s.reserved = 0;
    StatusValue* v = stv_Find("PrintingJobInfo2", port);
    JobInfoNode* first = port->jobInfoQueue.first;
    if (rpl_resetLook) rpl_resetLook(port);
    bool held = (v && s.jobInfo == v->data) || (first && first->value.data == s.jobInfo);
    if (s.jobInfo && !held) lm_Free(s.jobInfo);
    s.jobInfo = nullptr;
    s.jobInfoSize = 0;
  }
  s.repeatCount = 0;
  s.phase = 0;
  lm_Unlock(port);
}

int rpl_ParseReplies(const char* text, size_t* cursor, PortRecord* port, DWORD* requestWord, BOOL publish) {
  ReplyParserState& s = port->reply;
  const char* at = text + *cursor;
  const char* out = at;
  int result = Dispatch(at, &out, port, requestWord);
  lm_Lock(port);
  s.lastResult = result == kEnded || result == kIncomplete ? static_cast<DWORD>(result) : s.lastResult;
  lm_Unlock(port);
  if (result == kEnded) {
    if (publish) {
      stv_PublishChanged(port);
      stv_ResetErrorValues(port, TRUE);
      stv_PublishPortStatusAll(port);
    }
    rpl_ResetParser(port, publish);
    if (*out == kFormFeed) ++out;
    *cursor = static_cast<size_t>(out - text);
    return 0;
  }
  if (result != kIncomplete) return 2;
  if (s.skipping && out != at) {
    *cursor = static_cast<size_t>(out - text);
    return kIncomplete;
  }
  if (s.skipping) return kIncomplete;
  *cursor = static_cast<size_t>(out - text);
  const char* rest = text + *cursor;
  if (s.hasSaved && s.savedText && std::strcmp(s.savedText, rest) == 0 && s.repeatCount) {
    // The reply has not grown over the last calls: give it up.
    rpl_ResetParser(port, TRUE);
    const char* formFeed = FormFeed(rest);
    if (formFeed) {
      s.lastResult = kEnded;
      rpl_ResetParser(port, FALSE);
      *cursor = static_cast<size_t>(formFeed + 1 - text);
      return 0;
    }
    s.skipping = 1;
    s.lastResult = kIncomplete;
    *cursor = std::strlen(text);
    return 1;
  }
  // Only the same text again counts as a repeat: a reply that grew between
  // calls starts its count anew, so one that spans many reads is kept.
  s.repeatCount = s.hasSaved && s.savedText && std::strcmp(s.savedText, rest) == 0 ? 1 : 0;
  lm_Free(s.savedText);
  s.savedText = lm_DupA(rest);
  s.hasSaved = s.savedText != nullptr;
  return 1;
}

}  // namespace tolvlm

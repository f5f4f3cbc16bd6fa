// The status value table of a port: lookups, stores, publishing to the
// status manager's connections, the port status given to the spooler, and
// the resets of values when the printer's condition is unknown.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/byte_access.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

constexpr uint64_t kAll = ~0ULL;
constexpr uint64_t kNotOldModels = 0xFFFFFFF0FFFFFFFFULL;

// name, visibility, size, elementSize, publish type, groups, flags.
struct Template {
  const char* name;
  uint64_t visibility;
  int32_t size;
  DWORD elementSize;
  DWORD type;
  DWORD groups;
  DWORD flags;
};
const Template kTemplate[kStatusValueCount] = {
    {"ErrPeriodicChange", kAll, 4, 0, 1, 0, 3},    {"ErrConsumables", kAll, 4, 0, 1, 0, 3},
    {"TonerRemain", kAll, 4, 0, 1, 0x1, 3},        {"DrumRemain", kAll, 4, 0, 1, 0x1, 3},
    {"CRURemain", kAll, 4, 0, 1, 0x1, 3},          {"ErrBinError", kAll, 4, 0, 1, 0, 3},
    {"ErrHWError", kAll, 4, 0, 1, 0x2, 3},         {"ErrHWErrorDetail", kAll, 4, 0, 1, 0x2, 3},
    {"ErrSupplies", kAll, 4, 0, 1, 0, 3},          {"ErrSupplies2", kAll, 4, 0, 1, 0, 3},
    {"ErrPaperJam", kAll, 4, 0, 1, 0, 3},          {"ErrJamZone", kAll, 4, 0, 1, 0, 3},
    {"ErrPaperSizeError", kAll, 4, 0, 1, 0, 3},    {"ErrNoPaper2", kAll, 8, 0, 1, 0, 3},
    {"ErrCoverOpen", kAll, 4, 0, 1, 0x1, 3},       {"PowerSaveEnd", kAll, 4, 0, 1, 0x2, 3},
    {"CurrentFeeder", kAll, 4, 0, 1, 0x2, 3},      {"PrinterBinConfig", kAll, -1, 12, 1, 0x2, 3},
    {"PrinterExtConfig", kAll, 4, 0, 1, 0x1, 3},   {"PrinterStatus", kAll, 12, 0, 8, 0x1, 3},
    {"FWStatus", kAll, 4, 0, 8, 0x1, 3},           {"PrinterDisplay2", kAll, 260, 0, 1, 0x8, 3},
    {"PrinterDisplay", kAll, 132, 0, 1, 0x8, 3},   {"UnitSerial", kAll, 32, 0, 9, 0x10, 3},
    {"DisplayLang", kAll, 4, 0, 9, 0x20, 3},       {"PrinterExtStatus", kAll, 4, 0, 1, 0x1, 3},
    {"PrinterManufacturer", kAll, 32, 0, 1, 0x2, 3}, {"PrinterModel", kAll, 64, 0, 1, 0x2, 3},
    {"JobStatus", kAll, 4, 0, 6, 0, 3},            {"SendingJobInfo", kAll, 292, 0, 2, 0, 0},
    {"PrintingJobInfo2", kAll, 320, 0, 2, 0, 0},   {"PrinterQueue", kAll, 4, 0, 5, 0, 0},
    {"PrinterOptConfig", kAll, -1, 8, 9, 0x2, 3},  {"PrinterMemory", kAll, 4, 0, 9, 0x2, 3},
    {"EmulationInfo", kAll, -1, 4, 9, 0x2, 3},     {"PageCount", kAll, 4, 0, 9, 0, 3},
    {"PrinterName", kAll, 0, 0, 0, 0, 0},          {"Port", kAll, 0, 0, 0, 0, 0},
    {"OppPowerSaveTime", kAll, 4, 0, 9, 0x4, 3},   {"OppPowerSaveTime2", kNotOldModels, 4, 0, 9, 0x4, 3},
    {"OppPaperType", kAll, 4, 0, 9, 0x4, 3},       {"OppPaperType1", kAll, 4, 0, 9, 0x4, 3},
    {"OppPaperType2", kAll, 4, 0, 9, 0x4, 3},      {"OppPaperType3", kAll, 4, 0, 9, 0x4, 3},
    {"OppPaperType4", kAll, 4, 0, 9, 0x4, 3},      {"OppPaperType5", kNotOldModels, 4, 0, 9, 0x4, 3},
    {"OppIntrayMTDir", kAll, 4, 0, 9, 0x4, 3},     {"OppPaperSort", kAll, 4, 0, 9, 0x4, 3},
    {"OppOuttray", kAll, 4, 0, 9, 0x4, 3},         {"SpooledFileInfo", kAll, 300, 0, 6, 0, 3},
    {"CurrentStatus", kAll, 0, 0, 0, 0x1, 0},      {"PrinterStatusEx", kAll, 0, 0, 0, 0x1, 0},
    {"PortEx", kAll, 0, 0, 0, 0x1, 0},             {"IconState", kAll, 4, 0, 1, 0x2, 3},
};

// word0 mask, word1 mask, flags mask, PRINTER_STATUS bits, PORT_STATUS, severity.
struct PortStatusRow {
  DWORD word0, word1, flags, printerStatus, portStatus, severity;
};
const PortStatusRow kPortStatusRows[] = {
    {0, 0x100, 0, 0x100000, 0, 0},        {0, 0x200, 0, 0x1000, 0, 0},
    {0, 0x80, 0, 0x100000, 8, 1},         {0, 0, 0x20, 0x8000, 0, 0},
    {0x80, 0, 0, 0x100000, 8, 1},         {0, 0, 0x8000, 0x400000, 7, 1},
    {0, 0, 0x2000, 0x100000, 8, 1},       {0x8000, 0, 0, 0x100000, 8, 1},
    {0, 0x80000000, 0, 0x100000, 8, 1},   {0, 0x1000000, 0, 0x100000, 8, 1},
    {0, 0x4, 0, 0x100000, 8, 1},          {0, 0, 0x10000, 0x8, 2, 1},
    {0, 0, 0x1000000, 0x800, 8, 1},       {0x8, 0, 0, 0x100000, 8, 1},
    {0, 0x8, 0, 0x40, 5, 1},              {0, 0x10, 0, 0x100000, 8, 1},
    {0, 0, 0x4000, 0x40000, 6, 2},        {0, 0, 0x40000, 0x40, 5, 1},
    {0, 0, 0x80000, 0x100000, 8, 2},      {0, 0, 0x100000, 0x200000, 9, 1},
    {0x1000, 0, 0, 0x100000, 8, 1},       {0, 0, 0x200000, 0x200000, 9, 1},
    {0, 0, 0x400000, 0x200000, 9, 1},     {0x2000, 0, 0, 0x100000, 8, 1},
    {0, 0, 0x40000000, 0x10, 3, 1},       {0, 0, 0x800000, 0x10, 3, 1},
    {0, 0, 0x4000000, 0x40, 5, 1},        {0x10, 0, 0, 0x100000, 8, 1},
    {0x20, 0, 0, 0x100000, 8, 1},         {0x100, 0, 0, 0x100000, 8, 2},
    {0, 0, 0x8000000, 0x100000, 8, 1},    {0, 0, 0x20000, 0x20000, 10, 2},
    {0, 0x40000000, 0, 0x100000, 1, 1},   {0, 0, 0x80000, 0x100000, 8, 2},
    {0, 0x200000, 0, 0x100000, 8, 2},     {0x200, 0, 0, 0x100000, 8, 2},
    {0x4000, 0, 0, 0x100000, 8, 2},       {0, 0, 0x1000, 0x80, 1, 1},
    {0, 0, 0x100, 0, 0, 0},               {0, 0, 0x8000000, 0x200, 0, 0},
    {0, 0, 0x10000000, 0x200, 0, 0},      {0, 0, 0x200, 0x200, 0, 0},
    {0, 0, 0x10, 0x10000, 11, 3},         {0, 0x8000, 0, 0x10000, 11, 3},
    {0, 0, 0x8, 0x400, 0, 0},             {0, 0x4000, 0, 0x100000, 8, 2},
    {0, 0, 0x2, 0x20000, 10, 2},          {0, 0x800000, 0, 0x100000, 8, 2},
    {0, 0x1000000, 0, 0, 0, 2},           {0, 0x20000, 0, 0x100000, 8, 2},
    {0, 0, 0x800, 0x100000, 8, 2},        {0, 0, 0x4, 0, 0, 0},
    {0, 0, 0x40, 0, 0, 0},                {0, 0, 0x1, 0, 0, 0},
    {0, 0x10000, 0, 0, 0, 0},
};
static_assert(sizeof(kPortStatusRows) / sizeof(kPortStatusRows[0]) == 55, "port-status rows");

struct ErrorResetRow {
  const char* name;
  DWORD word0, word1, flags;
  bool keptByBlock;  // the status block of the supported model keeps it
};
const ErrorResetRow kErrorResetRows[] = {
    {"ErrPaperJam", 0, 0x8, 0x1010000, false},      {"ErrJamZone", 0, 0x8, 0x1010000, false},
    {"ErrPaperSizeError", 0, 0, 0x40000, false},    {"ErrNoPaper2", 0, 0, 0x4840000, false},
    {"ErrCoverOpen", 0, 0, 0x8000, false},          {"ErrHWError", 0, 0x80, 0, true},
    {"ErrHWErrorDetail", 0, 0x80, 0, true},         {"ErrSupplies", 0, 0x80000000, 0x26002, true},
    {"ErrSupplies2", 0, 0x80000000, 0x26002, true}, {"ErrBinError", 0, 0x40004010, 0, false},
    {"ErrPeriodicChange", 0, 0, 0x80800, true},     {"ErrConsumables", 0, 0, 0x80800, true},
};

bool Visible(const StatusValue& value, uint64_t mask) { return value.visibility == kAll || (value.visibility & mask); }
bool Shares(const ManagerNode* node, const PortRecord* port) { return (node->modelMask & lm_PortModelMask(port)) != 0; }
bool CanCall(const ManagerNode* node) { return node->manager && node->updateStatus; }
bool Muted(const ManagerNode* node) { return (node->nodeFlags & NODE_MUTED) != 0; }
bool Hits(const DWORD words[3], DWORD word0, DWORD word1, DWORD flags) {
  return (words[0] & word0) || (words[1] & word1) || (words[2] & flags);
}

// The words of "PrinterStatus", zeros when it has no data; false when the value is missing.
bool ReadWords(PortRecord* port, DWORD words[3]) {
  StatusValue* value = stv_Find("PrinterStatus", port);
  words[0] = words[1] = words[2] = 0;
  if (!value) return false;
  if (value->data) std::memcpy(words, value->data, 12);
  return true;
}

int Call(ManagerNode* node, const char* name, const BYTE* data, DWORD size) {
  return node->updateStatus(node->manager, name, data, size);
}

// Delivers to every connection (types 1, 8 and 9); 0 when not delivered.
int DeliverToNodes(PortRecord* port, StatusValue& value, DWORD size) {
  int result = 1;
  for (ManagerNode* node = port->managerNodes; node; node = node->next) {
    if (value.publishType == 9 && (!Shares(node, port) || Muted(node))) continue;
    if (!CanCall(node)) return 0;
    if (Muted(node)) continue;
    const BYTE* data = value.data;
    static const DWORD kNotAvailable[3] = {0, 0x200, 0};
    if (value.publishType == 8 && size >= 12) {
      DWORD word1 = 0;
      std::memcpy(&word1, value.data + 4, 4);
      if (!(word1 & 0x11F00) && !Shares(node, port)) data = reinterpret_cast<const BYTE*>(kNotAvailable);
    }
    if (Call(node, value.name, data, size) != 0) result = 0;
  }
  return result;
}

int DeliverToJobNodes(PortRecord* port, StatusValue& value, DWORD size) {
  int result = 1;
  for (JobRecord* record = port->jobHead; record; record = record->next) {
    ManagerNode* node = record->node;
    if (!node) {
      result = 0;
      continue;
    }
    if ((node->nodeFlags & NODE_SERVED) || !CanCall(node)) continue;
    if (Muted(node) || Call(node, value.name, value.data, size) == 0) node->nodeFlags |= NODE_SERVED;
  }
  for (ManagerNode* node = port->managerNodes; node; node = node->next) node->nodeFlags &= ~NODE_SERVED;
  return result;
}

// The job-information values ("SendingJobInfo", "PrintingJobInfo2") carry the
// job id at byte 288 and, in the longer one, the pages printed after it.
constexpr size_t kJobIdAt = 288, kPagesAt = 292;
constexpr DWORD kInfoPrinting = 0x2, kInfoStart = 0x100, kInfoEnd = 0x200;
constexpr DWORD kJobInfoPause = 150;

void PutU32(BYTE* data, DWORD size, size_t at, DWORD number) {
  if (at + 4 <= size) std::memcpy(data + at, &number, 4);
}
DWORD GetU32(const BYTE* data, DWORD size, size_t at) {
  DWORD number = 0;
  if (at + 4 <= size) std::memcpy(&number, data + at, 4);
  return number;
}

// A start reported for a job further down the queue: the printer has finished
// every job before it, so each of those connections hears of its job once
// more and then of no job, and its record goes.
void CloseOutEarlierJobs(PortRecord* port, const StatusValue& value, DWORD size, JobRecord* found) {
  std::vector<BYTE> scratch(size, 0);
  PutU32(scratch.data(), size, kPagesAt, GetU32(value.data, size, kPagesAt));
  ManagerNode* last = nullptr;
  bool first = true;
  while (port->jobHead && port->jobHead != found) {
    JobRecord* record = port->jobHead;
    ManagerNode* node = record->node;
    if (node && CanCall(node)) {
      bool skip = first && ((value.flags & kInfoEnd) || (record->flags & JOB_START_REPORTED));
      int result = 0;
      if (!skip && !Muted(node)) {
        PutU32(scratch.data(), size, kJobIdAt, record->jobId);
        result = Call(node, value.name, scratch.data(), size);
      }
      if (result == 0) {
        PutU32(scratch.data(), size, kJobIdAt, 0);
        Call(node, value.name, scratch.data(), size);
      }
    }
    last = node;
    first = false;
    lm_CompleteFirstJob(port);
  }
  if ((value.flags & kInfoEnd) && last && CanCall(last)) {
    PutU32(scratch.data(), size, kJobIdAt, found->jobId);
    Call(last, value.name, scratch.data(), size);
  }
}

// The start and end of a job were both reported: the entry moves on to the
// start that was queued behind it, or empties. The start stays queued (the
// next end looks for it there), so the entry takes a copy of it: each block
// has one owner.
void NextQueuedJobInfo(PortRecord* port, StatusValue& value, DWORD size, ManagerNode* node, bool delivered) {
  JobInfoQueue& queue = port->jobInfoQueue;
  JobInfoNode* head = queue.first;
  if (head && head->next) {
    JobInfoNode* next = head->next;
    if (head->value.data != value.data && head->value.data != next->value.data) lm_Free(head->value.data);
    lm_Free(head);
    queue.first = next;
    if (queue.count) --queue.count;
    BYTE* copy = next->value.data ? static_cast<BYTE*>(lm_Alloc(size)) : nullptr;
    if (copy) {
      std::memcpy(copy, next->value.data, size);
    } else {
      // No room for a copy: the queued start gives its block up to the entry.
      copy = next->value.data;
      next->value.data = nullptr;
    }
    if (value.data != copy) lm_Free(value.data);
    value.data = copy;
    value.flags = next->value.flags;
    if (delivered) {
      Sleep(kJobInfoPause);
      std::memset(port->pageAccumulator, 0, sizeof(port->pageAccumulator));
      if (!Muted(node) && value.data) Call(node, value.name, value.data, size);
    }
    return;
  }
  if (head) {
    if (head->value.data != value.data) lm_Free(head->value.data);
    lm_Free(head);
  }
  queue.first = nullptr;
  queue.count = 0;
  lm_Free(value.data);
  value.data = nullptr;
  value.flags = 0;
  value.changed = 0;
}

// The job-information values go to the node of the job they name.
int DeliverJobInfo(PortRecord* port, StatusValue& value, DWORD size) {
  if (size < kJobIdAt + 4) return 0;
  DWORD jobId = GetU32(value.data, size, kJobIdAt);
  JobRecord* record = port->jobHead;
  while (record && record->jobId != jobId) record = record->next;
  if (!record) return 0;
  if ((value.flags & kInfoStart) && record != port->jobHead) CloseOutEarlierJobs(port, value, size, record);
  ManagerNode* node = record->node;
  if (!node) return -1;
  if (value.flags & kInfoEnd) {
    PutU32(value.data, size, kJobIdAt, 0);
    if (value.flags & kInfoStart) PutU32(value.data, size, kPagesAt, 0);
  }
  bool delivered = false;
  if (CanCall(node)) {
    if (value.flags & kInfoStart) {
      if (value.flags & kInfoEnd) Sleep(kJobInfoPause);
      else if (GetU32(value.data, size, kPagesAt) == 0)
        std::memset(port->pageAccumulator, 0, sizeof(port->pageAccumulator));
    }
    delivered = Muted(node) || Call(node, value.name, value.data, size) == 0;
  }
  if (value.flags & kInfoStart) record->flags |= JOB_START_REPORTED;
  if (!(value.flags & kInfoEnd)) return 1;
  value.flags &= ~kInfoEnd;
  if (!(value.flags & kInfoStart)) return 1;
  value.flags &= ~kInfoStart;
  NextQueuedJobInfo(port, value, size, node, delivered);
  if (port->jobHead && port->jobHead->jobId == jobId) {
    lm_CompleteFirstJob(port);
    if (lm_IsUsb(port))
      while (port->jobHead && port->jobHead->jobId == jobId) lm_CompleteFirstJob(port);
  }
  if (!port->jobHead) stv_SetJobActive(port, FALSE);
  return 1;
}

int Deliver(PortRecord* port, StatusValue& value, DWORD size) {
  switch (value.publishType) {
    case 1:
    case 8:
    case 9:
      return DeliverToNodes(port, value, size);
    case 2:
      return DeliverJobInfo(port, value, size);
    case 5:
      return DeliverToJobNodes(port, value, size);
    case 6: {
      ManagerNode* node = port->jobNode;
      if (!node) return 0;
      if (Muted(node)) return 1;
      if (!CanCall(node)) return 0;
      return Call(node, value.name, value.data, size) == 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

void stv_FreeJobInfoQueue(PortRecord* port) {
  lm_Lock(port);
  for (JobInfoNode* node = port->jobInfoQueue.first; node;) {
    JobInfoNode* next = node->next;
    lm_Free(node->value.data);
    lm_Free(node);
    node = next;
  }
  port->jobInfoQueue = JobInfoQueue{};
  lm_Unlock(port);
}

void stv_InitTable(PortRecord* port) {
  for (size_t i = 0; i < kStatusValueCount; ++i) {
    const Template& t = kTemplate[i];
    StatusValue& v = port->statusTable[i];
    v = StatusValue{};
    v.name = t.name;
    v.visibility = t.visibility;
    v.size = t.size;
    v.elementSize = t.elementSize;
    v.publishType = t.type;
    v.groups = t.groups;
    v.flags = t.flags;
  }
  port->statusTable[kStatusValueCount] = StatusValue{};
  port->reply = ReplyParserState{};
  port->reply.lastResult = 5;
}

void stv_FreeTable(PortRecord* port) {
  rpl_ResetParser(port, TRUE);
  stv_FreeJobInfoQueue(port);
  for (StatusValue* v = port->statusTable; v->name; ++v) {
    lm_Free(v->data);
    v->data = nullptr;
  }
}

StatusValue* stv_FindForNode(const char* name, const ManagerNode* node, PortRecord* port) {
  if (!name) return nullptr;
  uint64_t mask = node ? node->modelMask : lm_PortModelMask(port);
  for (StatusValue* v = port->statusTable; v->name; ++v)
    if (std::strcmp(v->name, name) == 0 && Visible(*v, mask)) return v;
  return nullptr;
}

StatusValue* stv_Find(const char* name, PortRecord* port) { return stv_FindForNode(name, nullptr, port); }

StatusValue* stv_Lookup(const char* name, PortRecord* port, BOOL create) {
  StatusValue* v = stv_Find(name, port);
  if (!v || !create || v->data) return v;
  if (v->size <= 0) return nullptr;
  v->data = static_cast<BYTE*>(lm_Alloc(static_cast<size_t>(v->size)));
  return v->data ? v : nullptr;
}

DWORD stv_Size(const StatusValue* value) {
  if (value->size >= 0) return static_cast<DWORD>(value->size);
  if (!value->data) return 0xFFFFFFFF;
  DWORD count = 0;
  std::memcpy(&count, value->data, 4);
  return value->elementSize * count + 4;
}

BOOL stv_Store(StatusValue* value, const void* source, BOOL force) {
  if (!value || value->size <= 0) return FALSE;
  size_t size = static_cast<size_t>(value->size);
  if (!value->data) {
    value->data = static_cast<BYTE*>(lm_Alloc(size));
    if (!value->data) return FALSE;
  } else if (!force && std::memcmp(value->data, source, size) == 0) {
    return FALSE;
  }
  std::memcpy(value->data, source, size);
  return TRUE;
}

BOOL stv_Replace(StatusValue* value, BYTE* block, DWORD size) {
  if (!value) {
    lm_Free(block);
    return FALSE;
  }
  if (value->data && stv_Size(value) == size && std::memcmp(value->data, block, size) == 0) {
    lm_Free(block);
    return FALSE;
  }
  lm_Free(value->data);
  value->data = block;
  value->changed = 1;
  return TRUE;
}

BOOL stv_StoreU32(const char* name, DWORD number, PortRecord* port) {
  StatusValue* v = stv_Find(name, port);
  if (!v || v->size != 4) return FALSE;
  if (!stv_Store(v, &number, FALSE)) return FALSE;
  v->changed = 1;
  return TRUE;
}

DWORD stv_GroupsOfNames(const char* text, const ManagerNode* node, PortRecord* port) {
  if (port->jobEndWaitPending) {
    for (const char* name : {"PrinterQueue", "PrintingJobInfo2"})
      if (StatusValue* v = stv_Find(name, port)) v->groups = 0x2;
  }
  DWORD groups = 0;
  char name[64];
  while (text && *text) {
    const char* end = std::strchr(text, ';');
    size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
    if (length < sizeof(name)) {
      std::memcpy(name, text, length);
      name[length] = 0;
      if (StatusValue* v = stv_FindForNode(name, node, port)) groups |= v->groups;
    }
    if (!end) break;
    text = end + 1;
  }
  return groups;
}

int stv_PublishChanged(PortRecord* port) {
  int count = 0;
  lm_Lock(port);
  for (StatusValue* v = port->statusTable; v->name; ++v) {
    if (!v->changed || !v->data) continue;
    DWORD size = stv_Size(v);
    if (size == 0 || size == 0xFFFFFFFF) continue;
    if (Deliver(port, *v, size) == 0) continue;
    if (port->republish) {
      port->republish = 0;
      count += stv_PublishChanged(port);
    }
    v->changed = 0;
    ++count;
    if (!(v->flags & SV_KEEP)) {
      lm_Free(v->data);
      v->data = nullptr;
    }
  }
  lm_Unlock(port);
  return count;
}

BOOL stv_MarkAllChanged(PortRecord* port) {
  for (StatusValue* v = port->statusTable; v->name; ++v)
    if (v->data && (v->publishType & 9)) v->changed = 1;
  return TRUE;
}

int stv_SendSnapshot(PortRecord* port, ManagerNode* node) {
  if (!port || !node) return -1;
  int count = 0;
  lm_Lock(port);
  for (StatusValue* v = port->statusTable; v->name; ++v) {
    if (!(v->flags & SV_SNAPSHOT) || !v->data || std::strcmp(v->name, "SpooledFileInfo") == 0) continue;
    DWORD type = v->publishType;
    if (type != 1 && type != 6 && type != 8 && type != 9) continue;
    DWORD size = stv_Size(v);
    if (size == 0 || size == 0xFFFFFFFF || !Shares(node, port) || !CanCall(node)) continue;
    if (Call(node, v->name, v->data, size) == 0) ++count;
  }
  lm_Unlock(port);
  return count;
}

void stv_PortStatusOf(const DWORD words[3], DWORD* portStatus, DWORD* severity) {
  *portStatus = 0;
  *severity = 0;
  for (const PortStatusRow& row : kPortStatusRows)
    if (Hits(words, row.word0, row.word1, row.flags)) {
      *portStatus = row.portStatus;
      *severity = row.severity;
      return;
    }
}

DWORD stv_PrinterStatusBitsOf(const DWORD words[3]) {
  DWORD bits = 0;
  for (const PortStatusRow& row : kPortStatusRows)
    if (Hits(words, row.word0, row.word1, row.flags)) bits |= row.printerStatus;
  return bits;
}

BOOL stv_SetPortStatus(PortRecord* port, const DWORD words[3]) {
  PORT_INFO_3W info{};
  ManagerNode* first = port->managerNodes;
  if (first && Shares(first, port)) stv_PortStatusOf(words, &info.dwStatus, &info.dwSeverity);
  port->portSeverity = info.dwSeverity;
  return SetPortW(nullptr, port->portName, 3, reinterpret_cast<LPBYTE>(&info));
}

BOOL stv_PublishPortStatus(PortRecord* port, ManagerNode* node, const DWORD* words) {
  if (!node || !node->printer || !node->manager) return FALSE;
  DWORD adjusted[3] = {0, 0, 0};
  if (words) std::memcpy(adjusted, words, sizeof(adjusted));
  if ((adjusted[2] & (0x2 | 0x20000)) && !port->supplyCodeMark) adjusted[2] = 0x800;
  else if ((adjusted[2] & 0x4000) && !port->supplyCodeMark) adjusted[2] = 0x80000;
  if ((adjusted[2] & 0x4000000) && port->feederEmptyMark) adjusted[2] = 0x800000;
  DWORD bits = stv_PrinterStatusBitsOf(adjusted);
  if (words && !(adjusted[1] & 0xF00) && !Shares(node, port)) bits = 0x1000;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, TEXT("PAVLISP:OpenPrinterMutex"));
  if (!mutex) return FALSE;
  BOOL result = FALSE;
  if (WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0) {
    result = stv_SetPortStatus(port, adjusted);
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
  if (result) node->lastPrinterStatus = bits;
  return result;
}

BOOL stv_PublishPortStatusAll(PortRecord* port) {
  StatusValue* value = stv_Find("PrinterStatus", port);
  if (!value || !value->data) return FALSE;
  DWORD words[3];
  std::memcpy(words, value->data, sizeof(words));
  BOOL all = TRUE;
  for (ManagerNode* node = port->managerNodes; node; node = node->next)
    if (!stv_PublishPortStatus(port, node, words)) all = FALSE;
  return all;
}

BOOL stv_ResetPrinterStatus(PortRecord* port, BOOL publish) {
  lm_Lock(port);
  StatusValue* value = stv_Find("PrinterStatus", port);
  DWORD words[3] = {0, lm_IsUsb(port) ? 0x800u : 0x400u, 0};
  BOOL stored = value && stv_Store(value, words, TRUE);
  if (stored && publish) value->changed = 1;
  lm_Unlock(port);
  if (!stored) return FALSE;
  if (publish) {
    stv_PublishChanged(port);
    stv_PublishPortStatusAll(port);
  }
  return TRUE;
}

BOOL stv_ResetErrorValues(PortRecord* port, BOOL markChanged) {
  DWORD words[3];
  lm_Lock(port);
  if (!ReadWords(port, words)) {
    lm_Unlock(port);
    return FALSE;
  }
  bool offline = lm_Has(port, ST_OFFLINE);
  bool modelKnown = (lm_PortModelMask(port) & kSupportedModelBit) != 0;
  bool undetermined = offline || (words[1] & 0x100) || !modelKnown;
  for (const ErrorResetRow& row : kErrorResetRows) {
    StatusValue* value = stv_Lookup(row.name, port, TRUE);
    if (!value) continue;
    if (!undetermined && row.keptByBlock) continue;
    BYTE defaults[8];
    std::memset(defaults, 0xFF, sizeof(defaults));
    size_t size = static_cast<size_t>(value->size);
    if (!Hits(words, row.word0, row.word1, row.flags) && std::memcmp(value->data, defaults, size) != 0 &&
        std::strcmp(row.name, "ErrCoverOpen") != 0) {
      std::memcpy(value->data, defaults, size);
      if (markChanged) value->changed = 1;
    }
    if (undetermined && (std::strcmp(row.name, "ErrCoverOpen") == 0 || std::strcmp(row.name, "ErrSupplies") == 0 ||
                         std::strcmp(row.name, "ErrSupplies2") == 0)) {
      std::memcpy(value->data, defaults, 4);
      value->changed = 1;
      markChanged = TRUE;
    }
  }
  lm_Unlock(port);
  if (markChanged) stv_PublishChanged(port);
  return TRUE;
}

void stv_ResetJobStatus(PortRecord* port) {
  DWORD zero = 0;
  lm_Lock(port);
  if (StatusValue* value = stv_Find("JobStatus", port)) stv_Store(value, &zero, TRUE);
  lm_Unlock(port);
}

BOOL stv_ResetUndeterminedValues(PortRecord* port, BOOL force) {
  DWORD words[3];
  lm_Lock(port);
  if (!ReadWords(port, words)) {
    lm_Unlock(port);
    return FALSE;
  }
  bool undetermined =
      lm_Has(port, ST_OFFLINE) || (words[1] & 0x100) || !(lm_PortModelMask(port) & kSupportedModelBit);
  bool changed = false;
  if (undetermined) {
    for (const char* name : {"PrinterDisplay2", "PrinterDisplay"}) {
      StatusValue* value = stv_Find(name, port);
      if (!value) continue;
      auto* block = static_cast<BYTE*>(lm_Alloc(static_cast<size_t>(value->size)));
      if (!block) continue;
      lm_Free(value->data);
      value->data = block;
      value->changed = 1;
      changed = true;
    }
    for (const char* name : {"IconState", "TonerRemain", "DrumRemain", "CRURemain"}) {
      StatusValue* value = stv_Find(name, port);
      if (!value) continue;
      DWORD unknown = 0xFFFFFFFF;
      stv_Store(value, &unknown, TRUE);
      value->changed = 1;
      changed = true;
    }
    if (StatusValue* value = stv_Find("PrinterBinConfig", port)) {
      constexpr DWORD kSize = 4 + 6 * 12;
      auto* block = static_cast<BYTE*>(lm_Alloc(kSize));
      if (block) {
        DWORD count = 6;
        std::memcpy(block, &count, 4);
        for (WORD n = 0; n < 6; ++n) {
          BYTE* record = block + 4 + n * 12;
          WORD id = n == 0 ? 2001 : n, kind = n == 0 ? 2001 : 3, paper = n == 0 ? 0xFFFF : 9;
          std::memcpy(record, &id, 2);
          std::memcpy(record + 2, &kind, 2);
          std::memcpy(record + 4, &paper, 2);
          record[6] = n == 0 ? 0xFF : 0xF9;
        }
        lm_Free(value->data);
        value->data = block;
        value->changed = 1;
        changed = true;
      }
    }
  }
  lm_Unlock(port);
  if (changed || force) stv_PublishChanged(port);
  return TRUE;
}

namespace {

// The document and user names of the spooler's job, cut to their fields; both
// empty when the spooler does not answer. False when it gave no job.
bool ReadJobNames(ManagerNode* node, DWORD jobId, BYTE* data) {
  if (node->printerOpened) WaitForSingleObject(node->printerOpened, INFINITE);
  if (!node->printer) OpenPrinterW(node->printerName, &node->printer, nullptr);
  if (!node->printer) return false;
  DWORD needed = 0;
  GetJobW(node->printer, jobId, 1, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_1W)) return false;
  auto* buffer = static_cast<BYTE*>(lm_Alloc(needed));
  if (!buffer) return false;
  bool answered = GetJobW(node->printer, jobId, 1, buffer, needed, &needed) != 0;
  const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer);
  answered = answered && info->JobId != 0;
  if (answered) {
    const struct {
      LPWSTR text;
      size_t at, room;
    } fields[] = {{info->pDocument, 0, 256}, {info->pUserName, 256, 32}};
    for (const auto& field : fields) {
      char* ansi = field.text ? lm_WideToAnsi(field.text) : nullptr;
      if (ansi) std::memcpy(data + field.at, ansi, strnlen(ansi, field.room - 1));
      lm_Free(ansi);
    }
  }
  lm_Free(buffer);
  return answered;
}

}  // namespace

BOOL stv_SetSendingJobInfo(PortRecord* port, BOOL started) {
  ManagerNode* node = port->jobNode;
  StatusValue* value = stv_Find("SendingJobInfo", port);
  if (!node || !value) return FALSE;
  constexpr size_t kUserAt = 256, kSize = 292;
  BYTE* block = nullptr;
  if (started) {
    block = static_cast<BYTE*>(lm_Alloc(kSize));
    if (!block) return FALSE;
    std::memset(block, 0, kSize);
    if (!ReadJobNames(node, port->jobId, block)) {
      lm_SetState(port, ST_JOB_INFO_MISSING);
      std::memset(block, 0, kSize);
    }
  }
  lm_Lock(port);
  if (started) {
    lm_Free(value->data);
    value->data = block;
    value->flags = (value->flags & ~kInfoEnd) | kInfoPrinting;
  } else {
    if (!value->data) {
      lm_Unlock(port);
      return FALSE;
    }
    std::memset(value->data, 0, kJobIdAt);
    value->flags = (value->flags & ~kInfoPrinting) | kInfoEnd;
  }
  static_assert(kUserAt + 32 == kJobIdAt, "names, then the job id");
  PutU32(value->data, kSize, kJobIdAt, port->jobId);
  value->changed = 1;
  lm_Unlock(port);
  stv_PublishChanged(port);
  return TRUE;
}

BOOL stv_SetJobActive(PortRecord* port, BOOL active) {
  lm_Lock(port);
  StatusValue* value = stv_Lookup("PrinterStatus", port, TRUE);
  if (!value) {
    lm_Unlock(port);
    return FALSE;
  }
  DWORD words[3];
  std::memcpy(words, value->data, sizeof(words));
  if (active) words[2] |= 0x8;
  else words[2] &= ~0x8u;
  BOOL changed = stv_Store(value, words, FALSE);
  if (changed) value->changed = 1;
  lm_Unlock(port);
  if (!changed) return FALSE;
  stv_PublishChanged(port);
  stv_PublishPortStatusAll(port);
  return TRUE;
}

BOOL stv_UpdateExtStatus(PortRecord* port) {
  lm_Lock(port);
  stv_StoreU32("PrinterExtStatus", lm_IsUsb(port) ? 7 : 1, port);
  bool nodes = port->managerNodes != nullptr;
  if (nodes)
    if (StatusValue* value = stv_Find("PrinterExtStatus", port)) value->changed = 1;
  lm_Unlock(port);
  if (nodes) {
    stv_PublishChanged(port);
    stv_PublishPortStatusAll(port);
  }
  return TRUE;
}

BOOL stv_ChangeJobStatus(PortRecord* port, DWORD bits, BOOL set) {
  lm_Lock(port);
  ManagerNode* node = port->jobNode;
  StatusValue* value = stv_Find("JobStatus", port);
  BOOL changed = FALSE;
  BYTE current[4] = {};
  DWORD needed = 0;
  if (node && value && value->data && node->manager && node->getStatus &&
      node->getStatus(node->manager, "JobStatus", current, sizeof(current), &needed) == 0) {
    DWORD old = 0;
    std::memcpy(&old, current, 4);
    DWORD now = set ? old | bits : old & ~bits;
    if (now != old) {
      // The manager's value goes out changed; the entry keeps its own data.
      BYTE own[4];
      std::memcpy(own, value->data, 4);
      std::memcpy(value->data, &now, 4);
      Deliver(port, *value, 4);
      std::memcpy(value->data, own, 4);
      changed = TRUE;
    }
  }
  lm_Unlock(port);
  return changed;
}

void stv_ResetForJob(PortRecord* port) {
  // A port thread that ends while a job is open (its status manager went
  // away) leaves the job's bytes to come. A header not yet sent whole stays
  // due, whatever ended the thread: one not begun goes before the job's
  // first byte; of one the printer holds part of, the rest goes with the
  // queue, so it goes again whole, behind the UEL it opens with.
  bool headerDue = lm_Has(port, ST_JOB) && lm_Has(port, ST_HEADER_DUE);
  __atomic_and_fetch(&port->state, kStateKeptOverJobs, __ATOMIC_SEQ_CST);
  stv_ResetErrorValues(port, TRUE);
  stv_ResetJobStatus(port);
  stv_ResetUndeterminedValues(port, TRUE);
  port->parserContinued = 0;
  port->receiving = 0;
  if (port->pendingLength) lm_DropPending(port);
  if (headerDue) lm_SetState(port, ST_HEADER_DUE);
  lm_Lock(port);
  rpl_ResetParser(port, TRUE);
  lm_FreeJobRecords(port);
  stv_FreeJobInfoQueue(port);
  lm_Unlock(port);
  if (!port->utilityWrite)
    for (ManagerNode* node = port->managerNodes; node; node = node->next) stv_PublishPortStatus(port, node, nullptr);
  lm_SetFlag(port->busy, 0);
}

}  // namespace tolvlm

namespace tolvlm {

BOOL stv_EndPrintingJobInfo(PortRecord* port, DWORD jobId) {
  lm_Lock(port);
  StatusValue* value = stv_Find("PrintingJobInfo2", port);
  BOOL changed = FALSE;
  if (value && value->data) {
    DWORD size = stv_Size(value);
    PutU32(value->data, size, kJobIdAt, jobId);
    PutU32(value->data, size, kPagesAt, 0);
    value->flags = (value->flags & ~kInfoPrinting) | kInfoEnd;
    value->changed = 1;
    changed = TRUE;
  }
  lm_Unlock(port);
  return changed;
}

}  // namespace tolvlm

namespace tolvlm {

namespace {

// Input bins are the records whose bin id is below 1000 (the others are
// output bins); `bytes` is a "PrinterBinConfig" value, its count first.
DWORD InputBinsOf(const BYTE* bytes, size_t size) {
  ByteSpan value(bytes, size);
  uint32_t count = 0;
  if (!value.U32(0, count)) return 0;
  DWORD bins = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id = 0;
    if (!value.U16(4 + size_t{i} * 12, id) || 4 + (size_t{i} + 1) * 12 > size) break;
    if (id < 1000) ++bins;
  }
  return bins;
}

}  // namespace

DWORD lm_CountInputBins(PortRecord* port, ManagerNode* node) {
  lm_Lock(port);
  StatusValue* value = stv_Find("PrinterBinConfig", port);
  if (value && value->data) {
    DWORD bins = InputBinsOf(value->data, stv_Size(value));
    lm_Unlock(port);
    return bins;
  }
  lm_Unlock(port);
  // The port has not read its bins: the status manager may know them.
  if (!node || !node->manager || !node->getStatus) return 0;
  DWORD needed = 0;
  int sizing = node->getStatus(node->manager, "PrinterBinConfig", nullptr, 0, &needed);
  if ((sizing != 0 && sizing != -33 && sizing != -36) || needed == 0) return 0;
  auto* bytes = static_cast<BYTE*>(lm_Alloc(needed));
  if (!bytes) return 0;
  DWORD got = 0;
  DWORD bins = node->getStatus(node->manager, "PrinterBinConfig", bytes, needed, &got) == 0 ? InputBinsOf(bytes, needed) : 0;
  lm_Free(bytes);
  return bins;
}

}  // namespace tolvlm

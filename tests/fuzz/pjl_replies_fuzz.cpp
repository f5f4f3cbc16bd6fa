// Fuzz target: the printer's PJL replies, handed to the parser in two reads
// split where the first input byte says, each read joined to the rest the
// parser kept, and then the same rest again until the parser gives it up.
// The port follows three queued jobs of a printer with a status-manager
// connection, so the job messages reach the job records, the queue of job
// information and their delivery; the second input byte sets the port's
// state (bit 0x1 a job open whose header went out, 0x2 a PostScript job,
// 0x4 the connection muted, 0x8 the manager refusing every value). Each
// block keeps one owner: a block shared or freed twice traps.
#include <cstdint>
#include <string>
#include <vector>

#include <winsys/sim.h>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

namespace {

int g_managerAnswer = 0;

int Update(HANDLE, const char*, const BYTE*, DWORD) { return g_managerAnswer; }

// The manager's "JobStatus" (no bits), the only value the monitor reads.
int Read(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  if (needed) *needed = 4;
  if (std::string(name) != "JobStatus") return -2;
  if (!buffer) return -33;
  if (size < 4) return -36;
  std::memset(buffer, 0, 4);
  return 0;
}

// The printer's node, and three jobs queued for it, named by their ids in
// both the header's and the trailer's form.
void FollowJobs(PortRecord* port, uint8_t state) {
  auto* node = static_cast<ManagerNode*>(lm_Alloc(sizeof(ManagerNode)));
  if (!node) __builtin_trap();
  node->refs = 1;
  node->manager = reinterpret_cast<HANDLE>(1);
  node->updateStatus = Update;
  node->getStatus = Read;
  node->modelMask = kSupportedModelBit;
  node->nodeFlags = (state & 0x4) ? NODE_MUTED : 0;
  port->managerNodes = node;
  port->jobNode = node;
  for (DWORD id = 1; id <= 3; ++id) {
    lm_AddJobRecord(id, port);
    char jcid[kJcidField] = "03000000000000000000000";
    jcid[23] = static_cast<char>('0' + id);
    lm_SetJobJcid(jcid, 0x3, port);
  }
  port->jobId = 3;
  if (state & 0x1) lm_SetState(port, ST_JOB | ST_HEADER_SENT);
  port->postscriptJob = (state & 0x2) ? 1 : 0;
  g_managerAnswer = (state & 0x8) ? -1 : 0;
  stv_ResetJobStatus(port);
}

void ForgetJobs(PortRecord* port) {
  lm_Lock(port);
  lm_FreeJobRecords(port);
  lm_Unlock(port);
  ManagerNode* node = port->managerNodes;
  port->managerNodes = nullptr;
  port->jobNode = nullptr;
  lm_ReleaseNode(node);
}

// The job list is whole and the job information's block is held once.
void CheckOwners(PortRecord* port) {
  JobRecord* last = nullptr;
  int records = 0;
  for (JobRecord* r = port->jobHead; r; r = r->next) {
    last = r;
    if (++records > 3) __builtin_trap();
  }
  if (last != port->jobTail) __builtin_trap();
  StatusValue* info = stv_Find("PrintingJobInfo2", port);
  for (JobInfoNode* n = port->jobInfoQueue.first; n; n = n->next) {
    if (n->value.data && info && n->value.data == info->data) __builtin_trap();
    if (n->value.data && n->value.data == port->reply.jobInfo) __builtin_trap();
  }
}

// One read: the kept rest and the new bytes; returns the new rest.
std::string Parse(monitor_fuzz::Port& port, const std::string& kept, const std::string& piece, DWORD* word) {
  std::string joined = kept + piece;
  std::vector<char> text(joined.begin(), joined.end());
  text.push_back(0);
  const size_t length = std::char_traits<char>::length(text.data());
  size_t cursor = 0;
  int guard = 0;
  while (cursor < length) {
    int result = rpl_ParseReplies(text.data(), &cursor, port.get(), word, TRUE);
    if (cursor > length) __builtin_trap();
    CheckOwners(port.get());
    if (result == 2) break;
    if (result == 1) return std::string(text.data() + cursor);
    if (++guard > 100000) __builtin_trap();  // every completed reply moves the cursor
  }
  return std::string();
}

// The world the target runs in: a virtual clock (the job messages wait a
// few hundred milliseconds), and misuse of a heap traps.
bool Prepare() {
  SYSTEMTIME start{2026, 3, 0, 2, 9, 0, 0, 0};
  winsys::sim::SetVirtualClock(start);
  winsys::sim::SetMisuseHook([](const std::string&) { __builtin_trap(); });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = Prepare();
  (void)prepared;
  if (size < 2 || size > 8192) return 0;
  const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = input.empty() ? 0 : data[0] % (input.size() + 1);
  monitor_fuzz::Port port;
  FollowJobs(port.get(), data[1]);
  DWORD word = 0;
  std::string kept = Parse(port, std::string(), input.substr(0, split), &word);
  kept = Parse(port, kept, input.substr(split), &word);
  // A rest that never grows is given up: each stuck reply within two more
  // reads; a read without new bytes may still take a line of an unfinished reply.
  size_t steps = 1;
  for (char c : input) steps += c == '\f' || c == '\n';
  for (size_t call = 0; call < 2 * steps + 1 && !kept.empty(); ++call) kept = Parse(port, kept, std::string(), &word);
  if (!kept.empty() && !port->reply.skipping) __builtin_trap();
  // Whatever the replies left, the jobs end and the port's values go.
  lm_EndJobRecords(port.get(), (data[1] & 0x1) != 0);
  CheckOwners(port.get());
  stv_ResetForJob(port.get());
  ForgetJobs(port.get());
  return 0;
}

// Fuzz target: the printer's PJL replies, handed to the parser in two reads
// split where the first input byte says, each read joined to the rest the
// parser kept, and then the same rest again until the parser gives it up.
// The port follows three queued jobs of a printer with a status-manager
// connection, so the job messages reach the job records, the queue of job
// information and their delivery. The second input byte sets the port's
// state: bit 0x1 a job open whose header went out, 0x2 a PostScript job,
// 0x4 the connection muted, 0x8 the manager refusing every value, 0x10
// publishing off (as the port's requests parse), 0x20 the port holding the
// printer's bins (which INFO CONFIG's tray types update), 0x40 the node
// holding a spooler handle of the printer (cancel, delete, last page
// ejected reach the spooler), 0x80 a second connection on the port. The
// third byte picks the printer status the port last knew (some end jobs
// when published). Each block keeps one owner: a block shared or freed
// twice traps.
#include <cstdint>
#include <string>
#include <vector>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

namespace {

// "PrinterStatus" words: none, ready, and conditions that stop or end jobs.
const DWORD kPrinterStatus[8][3] = {{0, 0, 0},      {0, 0x800, 0},        {0, 0x100, 0},      {0x80, 0, 0},
                                    {0, 0, 0x8000}, {0, 0, 0x2},          {0, 0, 0x4000000},  {0, 0x80000000, 0}};

// The port's state before the replies.
void SetUp(PortRecord* port, uint8_t state, uint8_t status) {
  port->jobNode = monitor_fuzz::AddManagerNode(port, (state & 0x4) != 0, (state & 0x40) != 0);
  if (state & 0x80) monitor_fuzz::AddManagerNode(port, false, (state & 0x40) != 0);
  monitor_fuzz::FollowJobs(port);
  if (state & 0x1) lm_SetState(port, ST_JOB | ST_HEADER_SENT);
  port->postscriptJob = (state & 0x2) ? 1 : 0;
  monitor_fuzz::g_managerAnswer = (state & 0x8) ? -1 : 0;
  stv_ResetJobStatus(port);
  if (state & 0x20) {
    // Four input bins and an output bin, as the device ID's status block leaves them.
    constexpr DWORD kBins = 5;
    auto* bins = static_cast<BYTE*>(lm_Alloc(4 + kBins * 12));
    if (!bins) __builtin_trap();
    std::memcpy(bins, &kBins, 4);
    for (WORD n = 0; n < kBins; ++n) {
      const WORD id = n == 4 ? 2001 : static_cast<WORD>(n + 1), kind = n == 4 ? 2001 : 2, paper = 9;
      std::memcpy(bins + 4 + n * 12, &id, 2);
      std::memcpy(bins + 6 + n * 12, &kind, 2);
      std::memcpy(bins + 8 + n * 12, &paper, 2);
    }
    if (!stv_Replace(stv_Find("PrinterBinConfig", port), bins, 4 + kBins * 12)) __builtin_trap();
  }
  const DWORD* words = kPrinterStatus[status % 8];
  if (words[0] | words[1] | words[2]) stv_Store(stv_Find("PrinterStatus", port), words, TRUE);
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
std::string Parse(monitor_fuzz::Port& port, const std::string& kept, const std::string& piece, DWORD* word,
                  BOOL publish) {
  std::string joined = kept + piece;
  std::vector<char> text(joined.begin(), joined.end());
  text.push_back(0);
  const size_t length = std::char_traits<char>::length(text.data());
  size_t cursor = 0;
  int guard = 0;
  while (cursor < length) {
    int result = rpl_ParseReplies(text.data(), &cursor, port.get(), word, publish);
    if (cursor > length) __builtin_trap();
    CheckOwners(port.get());
    if (result == 2) break;
    if (result == 1) return std::string(text.data() + cursor);
    if (++guard > 100000) __builtin_trap();  // every completed reply moves the cursor
  }
  return std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = monitor_fuzz::PrepareWorld();
  if (!prepared) __builtin_trap();
  if (size < 3 || size > 8192) return 0;
  const std::string input(reinterpret_cast<const char*>(data + 3), size - 3);
  const size_t split = input.empty() ? 0 : data[0] % (input.size() + 1);
  const BOOL publish = (data[1] & 0x10) ? FALSE : TRUE;
  monitor_fuzz::Port port;
  SetUp(port.get(), data[1], data[2]);
  DWORD word = 0;
  std::string kept = Parse(port, std::string(), input.substr(0, split), &word, publish);
  kept = Parse(port, kept, input.substr(split), &word, publish);
  // A rest that never grows is given up: each stuck reply within two more
  // reads; a read without new bytes may still take a line of an unfinished reply.
  size_t steps = 1;
  for (char c : input) steps += c == '\f' || c == '\n';
  for (size_t call = 0; call < 2 * steps + 1 && !kept.empty(); ++call)
    kept = Parse(port, kept, std::string(), &word, publish);
  if (!kept.empty() && !port->reply.skipping) __builtin_trap();
  // Whatever the replies left, the jobs end and the port's values go.
  lm_EndJobRecords(port.get(), (data[1] & 0x1) != 0);
  CheckOwners(port.get());
  stv_ResetForJob(port.get());
  monitor_fuzz::ForgetJobs(port.get());
  return 0;
}

// Fuzz target: the reading of the printer's replies from the port below, as
// the port thread and the port's requests do it: reads of at most 1 KB until
// the printer has nothing more, a reply that is not complete kept for the
// next call (never more than 64 KB of it), a NUL the printer sends inside a
// read. Input: a state byte, a byte that sets how many bytes the printer
// sends before it pauses (1 + b x 97), a repeat count (1 + r % 80, up to a
// little more than the 64 KB kept, so a reply may outgrow what is kept, and
// up to 80 pauses), then
// the printer's bytes. The state byte:
// bit 0x1 publishing off (a port request's reading), 0x2 a job open whose
// header went out, 0x4 the node holding a spooler handle of the printer, 0x8
// an empty read failing with ERROR_GEN_FAILURE, as a USB printer says it has
// nothing to send.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

namespace {

constexpr size_t kMaxRemainder = 65536;
constexpr size_t kMaxPauses = 80;

// The printer: its bytes, and where it pauses. A pause answers the reads of
// one call with nothing: the read and the retry an empty read gets (only the
// read when an empty read fails, which is not retried).
struct Printer {
  std::string stream;
  size_t at = 0;
  size_t burst = 0;  // bytes sent before each pause
  size_t sinceStop = 0;
  int emptyOwed = 0;
  bool failEmpty = false;
} g_printer;

BOOL WINAPI ReadPort(HANDLE, LPBYTE buffer, DWORD size, LPDWORD read) {
  if (size > 1024) __builtin_trap();  // reads of at most 1 KB
  *read = 0;
  size_t n = g_printer.stream.size() - g_printer.at;
  if (g_printer.emptyOwed > 0) {
    --g_printer.emptyOwed;
    n = 0;
  }
  if (n > size) n = size;
  if (n > g_printer.burst - g_printer.sinceStop) n = g_printer.burst - g_printer.sinceStop;
  std::memcpy(buffer, g_printer.stream.data() + g_printer.at, n);
  g_printer.at += n;
  g_printer.sinceStop += n;
  *read = static_cast<DWORD>(n);
  if (g_printer.sinceStop == g_printer.burst) {
    g_printer.sinceStop = 0;
    g_printer.emptyOwed = g_printer.failEmpty ? 1 : 2;
  }
  if (n == 0 && g_printer.failEmpty) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = monitor_fuzz::PrepareWorld();
  if (!prepared) __builtin_trap();
  if (size < 3 || size > 16384) return 0;
  const uint8_t state = data[0];
  g_printer = Printer{};
  g_printer.burst = 1 + static_cast<size_t>(data[1]) * 97;
  g_printer.failEmpty = (state & 0x8) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  // Repeated to at most a little more than the rest the monitor keeps, and
  // to at most kMaxPauses pauses: each call of the monitor may parse again
  // the whole rest it keeps, so a stream of many short bursts would cost
  // thousands of calls of up to 64 KB each without reaching anything new.
  const size_t most = std::min(kMaxRemainder + 4096, g_printer.burst * kMaxPauses);
  for (int r = 1 + data[2] % 80; r > 0 && g_printer.stream.size() < most; --r) g_printer.stream += bytes;
  if (g_printer.stream.size() > most) g_printer.stream.resize(most);

  monitor_fuzz::Port port;
  port->jobNode = monitor_fuzz::AddManagerNode(port.get(), false, (state & 0x4) != 0);
  monitor_fuzz::FollowJobs(port.get());
  if (state & 0x2) lm_SetState(port.get(), ST_JOB | ST_HEADER_SENT);
  stv_ResetJobStatus(port.get());
  port->lowerMonitor.pfnReadPort = ReadPort;
  lm_SetState(port.get(), ST_LOWER_OPEN);  // the job's own opening of the port below

  const BOOL publish = (state & 0x1) ? FALSE : TRUE;
  // Calls until the printer has sent everything, and two more that find nothing.
  const size_t limit = 3 * (g_printer.stream.size() / g_printer.burst) + 6;
  size_t call = 0, quiet = 0;
  for (; call < limit && quiet < 2; ++call) {
    if (g_printer.at == g_printer.stream.size()) ++quiet;
    if (!lm_ReadReplies(port.get(), publish)) __builtin_trap();
    if (port->replyRemainder && std::strlen(port->replyRemainder) > kMaxRemainder) __builtin_trap();
    if (!lm_Has(port.get(), ST_LOWER_OPEN)) __builtin_trap();  // a port it did not open stays open
  }
  if (g_printer.at != g_printer.stream.size()) __builtin_trap();  // every byte was read
  lm_EndJobRecords(port.get(), (state & 0x2) != 0);
  stv_ResetForJob(port.get());
  monitor_fuzz::ForgetJobs(port.get());
  return 0;
}

// Fuzz target: the first buffer of a served job, which any application may
// send raw, scanned for its PJL (the driver's job id, the job mode, the
// language entered) in a block of exactly its size, as the monitor's write
// path scans it. The port follows the job on a printer with a status-manager
// connection; the first input byte sets the port's state: bit 0x1 the
// connection muted, 0x2 the node holding a spooler handle of the printer,
// 0x4 a PostScript job already seen on the port. The scan may blank an empty
// id and nothing else; the ids it leaves fit their fields, and the job's
// header and trailer are built from them as the job goes on.
#include <cstdint>
#include <cstring>
#include <memory>

#include "monitor_fuzz_port.h"

using namespace tolvlm;

namespace {

bool Terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = monitor_fuzz::PrepareWorld();
  if (!prepared) __builtin_trap();
  if (size < 1 || size > 65536) return 0;
  const uint8_t state = data[0];
  const DWORD length = static_cast<DWORD>(size - 1);
  monitor_fuzz::Port port;
  port->jobNode = monitor_fuzz::AddManagerNode(port.get(), (state & 0x1) != 0, (state & 0x2) != 0);
  lm_AddJobRecord(7, port.get());
  port->jobId = 7;
  lm_SetState(port.get(), ST_JOB);
  lm_MakeJcid(port->jcid);
  port->postscriptJob = (state & 0x4) ? 1 : 0;
  stv_ResetJobStatus(port.get());

  std::unique_ptr<BYTE[]> buffer(new BYTE[length ? length : 1]);
  if (length) std::memcpy(buffer.get(), data + 1, length);
  lm_ScanJobStream(port.get(), buffer.get(), length);
  lm_SetJobJcid(port->jcid, 0x1, port.get());

  if (port->languageState != 1 && port->languageState != 2 && port->languageState != -1) __builtin_trap();
  if (!Terminated(port->jcid, sizeof port->jcid) || !Terminated(port->trailerJcid, sizeof port->trailerJcid))
    __builtin_trap();
  for (DWORD i = 0; i < length; ++i)
    if (buffer[i] != data[1 + i] && buffer[i] != ' ') __builtin_trap();

  char header[kHeaderCapacity];
  if (lm_BuildPjlHeader(header, sizeof header, port->jcid, port.get()) >= sizeof header) __builtin_trap();
  if (!port->trailerJcid[0]) lm_MakeJcid(port->trailerJcid);
  char trailer[256];
  const DWORD trailerLength = lm_BuildPjlTrailer(trailer, sizeof trailer, port->trailerJcid, port.get());
  if (trailerLength >= sizeof trailer || std::strlen(trailer) != trailerLength) __builtin_trap();
  lm_SetJobJcid(port->trailerJcid, 0x2, port.get());
  if (!lm_FindJobByJcid(port->trailerJcid, 0x2, port.get())) __builtin_trap();
  monitor_fuzz::ForgetJobs(port.get());
  return 0;
}

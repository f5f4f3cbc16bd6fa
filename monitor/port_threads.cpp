// The port threads that keep a port's picture of its printer current, and
// the status-off message that ends the printer's unsolicited status.
#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {

namespace {
// UEL, the command and its line end, UEL: 35 bytes.
const char kUstatusOff[] = "\x1B%-12345X@PJL USTATUSOFF\r\n\x1B%-12345X";
constexpr DWORD kUstatusOffLength = sizeof(kUstatusOff) - 1;
static_assert(kUstatusOffLength == 35, "status-off text");
}  // namespace

BOOL lm_SendUstatusOff(PortRecord* port) {
  lm_Lock(port);
  StatusValue* status = stv_Find("PrinterStatus", port);
  DWORD words[3] = {};
  bool known = status && status->data && stv_Size(status) >= 12;
  if (known) std::memcpy(words, status->data, 12);
  lm_Unlock(port);
  if ((known && (words[1] & 0x100)) || !lm_Has(port, ST_DEVICE_OK) || (words[2] & (0x1000 | 0x200))) return FALSE;
  bool opened = false;
  if (!lm_Has(port, ST_LOWER_OPEN)) {
    if (!lm_OpenForMonitor(port)) return FALSE;
    opened = true;
  }
  DWORD sent = 0;
  lm_WriteQueued(port, reinterpret_cast<const BYTE*>(kUstatusOff), kUstatusOffLength, &sent, FALSE);
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  lm_DropPending(port);
  return TRUE;
}

// Only USB and serial ports have a printer to poll. The polling thread itself
// is not in place yet: a port without one still answers every request.
BOOL lm_StartPollThread(PortRecord* port) {
  if (!(port->kind & (KIND_USB | KIND_COM))) return FALSE;
  return FALSE;
}

}  // namespace tolvlm

// The IEEE 1284 device ID of the printer on a USB port: asking for it,
// checking it, and deciding whether it names the supported model.
#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

struct ModelRow {
  const char* model;
  size_t modelLength;
  const WCHAR* driver;
  size_t driverLength;
  uint64_t mask;
};

const ModelRow kModelTable[] = {
    {"R314m for Verdalyne MZ220 b", 27, TEXT("NV R314m for Verdalyne MZ220 b"), 30, 0x0000004000000000ULL},
    {nullptr, 0, nullptr, 0, 0},
};

constexpr size_t kDeviceIdBuffer = 2048;
constexpr size_t kMaxClosingBlanks = 256;

// A device ID ends with ';', or with ';' and a run of at most 256 blanks.
bool Acceptable(const char* text) {
  size_t end = std::strlen(text);
  size_t last = end;
  while (last > 0 && text[last - 1] == ' ') --last;
  if (end - last > kMaxClosingBlanks) return false;
  return last > 0 && text[last - 1] == ';';
}

// Ends the jobs the monitor follows on a printer that went away.
void EndPrinterJobs(PortRecord* port) {
  if (!port->jobHead) return;
  stv_ChangeJobStatus(port, JS_CANCELLING, TRUE);
  Sleep(100);
  if (!(lm_Has(port, ST_JOB) && lm_Has(port, ST_HEADER_SENT))) stv_ChangeJobStatus(port, JS_CANCELLING, FALSE);
  lm_EndJobRecords(port, TRUE);
}

// A printer that is not the supported model: its status is "not available".
// "PrinterStatus" {0, condition, busy bit kept}: 0x100 offline, 0x200 not
// the supported printer. The start values go with it.
void MarkUnavailable(PortRecord* port, DWORD condition) {
  lm_Lock(port);
  StatusValue* status = stv_Lookup("PrinterStatus", port, TRUE);
  bool changed = false;
  if (status) {
    DWORD words[3];
    std::memcpy(words, status->data, sizeof(words));
    DWORD wanted[3] = {0, condition, words[2] & 0x8};
    if (stv_Store(status, wanted, FALSE)) {
      status->changed = 1;
      changed = true;
    }
  }
  lm_Unlock(port);
  if (!changed) return;
  stv_ResetErrorValues(port, TRUE);
  stv_ResetUndeterminedValues(port, FALSE);
  stv_PublishChanged(port);
  if (condition == 0x200) stv_PublishPortStatusAll(port);
}

}  // namespace

uint64_t lm_DriverModelMask(LPCWSTR printerName) {
  if (!printerName) return 0;
  WCHAR path[600];
  static const WCHAR kPrinters[] = TEXT("System\\CurrentControlSet\\control\\Print\\Printers\\");
  size_t at = 0;
  for (const WCHAR* p = kPrinters; *p; ++p) path[at++] = *p;
  for (const WCHAR* p = printerName; *p && at + 1 < sizeof(path) / sizeof(path[0]); ++p)
    path[at++] = *p == '\\' ? ',' : *p;
  path[at] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  WCHAR driver[257] = {};
  DWORD type = 0, size = 512;
  LONG r = RegQueryValueExW(key, TEXT("Printer Driver"), nullptr, &type, reinterpret_cast<BYTE*>(driver), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return 0;
  driver[256] = 0;
  for (const ModelRow* row = kModelTable; row->model; ++row)
    if (lstrcmpiW(row->driver, driver) == 0) return row->mask;
  return 0;
}

void lm_ReadDriverModelMask(LPCWSTR printerName, PortRecord* port) {
  if (uint64_t mask = lm_DriverModelMask(printerName)) port->driverModelMask = mask;
}

namespace {

// The model the device ID names: the value of its last "MODEL:" or "MDL:"
// key, cut out of the text in place; NULL without one.
const char* ModelOf(char* text) {
  const char* model = nullptr;
  // key:value; pairs; each value ends with a NUL in the copy.
  char* at = text;
  for (;;) {
    char* colon = std::strchr(at, ':');
    char* semicolon = std::strchr(at, ';');
    if (!colon || !semicolon || semicolon < colon) break;
    *colon = 0;
    *semicolon = 0;
    if (std::strcmp(at, "MODEL") == 0 || std::strcmp(at, "MDL") == 0) model = colon + 1;
    at = semicolon + 1;
  }
  return model;
}

// Whether the model belongs to the printer's driver; sets the port's model bits.
BOOL MatchModel(PortRecord* port, const char* model) {
  const ModelRow* row = kModelTable;
  for (; row->model; ++row) {
    if (!std::strstr(row->model, model)) continue;
    if (row->mask == port->driverModelMask) {
      lm_SetFlag(port->recognised, 1);
      lm_SetPortModelMask(port, row->mask);
      return TRUE;
    }
    lm_SetFlag(port->recognised, 0);
  }
  lm_SetPortModelMask(port, row->mask);
  return FALSE;
}

}  // namespace

BOOL lm_RecognizeModel(PortRecord* port, char* text) {
  if (!port->driverModelMask) {
    PrinterNameCopy printer(port);
    lm_ReadDriverModelMask(printer.name, port);
  }
  uint64_t before = lm_PortModelMask(port);
  const char* model = ModelOf(text);
  BOOL recognised = model ? MatchModel(port, model) : FALSE;
  // A printer whose model changed while nothing is being followed: every
  // status tool gets the values anew, with the values the new model has.
  lm_Lock(port);
  if (!lm_Has(port, ST_JOB) && !port->jobHead && lm_PortModelMask(port) != before)
    for (ManagerNode* node = port->managerNodes; node; node = node->next) stv_SendSnapshot(port, node);
  lm_Unlock(port);
  return recognised;
}

BOOL lm_ReadDeviceId(PortRecord* port) {
  if (!lm_IsUsb(port)) return TRUE;
  bool opened = false;
  bool budget = (port->portMode & 0x2) != 0;
  if (!lm_Has(port, ST_LOWER_OPEN)) {
    if (!lm_OpenForMonitor(port)) {
      lm_DropPending(port);
      if (!lm_Has(port, ST_OFFLINE)) {
        MarkUnavailable(port, 0x100);
        EndPrinterJobs(port);
      }
      port->portMode = 0;
      lm_ClearState(port, ST_DEVICE_OK | ST_PARSER_JOB_OPEN);
      lm_SetState(port, ST_OFFLINE);
      return FALSE;
    }
    opened = true;
  }
  int tries = (port->afterReset || lm_Has(port, ST_JOB)) ? 3 : 1;
  port->afterReset = 0;
  char answer[kDeviceIdBuffer];
  bool got = false, gaveUp = false;
  for (int attempt = 0; attempt < tries && !got; ++attempt) {
    if (attempt) Sleep(1000);
    if (budget && port->receiving) {
      gaveUp = true;
      break;
    }
    if (budget) Sleep(200);
    std::memset(answer, 0, sizeof(answer));
    DWORD returned = 0;
    lm_Lock(port);
    BOOL ok = port->lowerMonitor.pfnGetPrinterDataFromPort &&
              port->lowerMonitor.pfnGetPrinterDataFromPort(port->lowerHandle, IOCTL_PAR_QUERY_DEVICE_ID, nullptr,
                                                          nullptr, 0, reinterpret_cast<LPWSTR>(answer),
                                                          kDeviceIdBuffer - 1, &returned);
    lm_Unlock(port);
    got = ok && returned >= 1;
  }
  answer[kDeviceIdBuffer - 1] = 0;
  BOOL result = FALSE;
  if (gaveUp) {
    result = FALSE;
  } else if (got) {
    if (Acceptable(answer)) {
      lm_ClearState(port, ST_OFFLINE);
      char entries[kDeviceIdBuffer];  // recognition cuts its text into pieces
      std::memcpy(entries, answer, sizeof(entries));
      if (lm_RecognizeModel(port, answer)) {
        if (!lm_Has(port, ST_DEVICE_OK)) {
          lm_SetState(port, ST_DEVICE_OK);
          stv_MarkAllChanged(port);
        }
        dev_ParseDeviceId(entries, port);
        result = TRUE;
      } else {
        MarkUnavailable(port, 0x200);
        dev_ParseIdentity(entries, port);
        lm_ClearState(port, ST_DEVICE_OK);
      }
    }
  } else {
    lm_DropPending(port);
    bool wasOffline = lm_Has(port, ST_OFFLINE);
    if (!wasOffline) MarkUnavailable(port, 0x100);
    if (!wasOffline && !lm_Has(port, ST_HEADER_DUE) && (!budget || !lm_Has(port, ST_JOB) || port->receiving))
      EndPrinterJobs(port);
    lm_SetState(port, ST_OFFLINE);
    if (!lm_Has(port, ST_JOB)) port->portMode = 0;
    lm_ClearState(port, ST_DEVICE_OK | ST_PARSER_JOB_OPEN);
  }
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  return result;
}

}  // namespace tolvlm

// A port record of the language monitor for its fuzz targets: a USB port of
// the supported model with a fresh status table, without a port below or a
// status-manager connection; and what the targets add to it: the printer's
// status-manager connections and the jobs the port follows.
#pragma once
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>

#include "monitor/status_values.h"

namespace monitor_fuzz {

class Port {
 public:
  Port() {
    static const bool attached = tolvlm::lm_ProcessAttach();
    if (!attached) __builtin_trap();
    static const WCHAR kName[] = TEXT("USB001");
    record_ = static_cast<tolvlm::PortRecord*>(tolvlm::lm_Alloc(sizeof(tolvlm::PortRecord) + sizeof(kName)));
    if (!record_) __builtin_trap();
    record_->portName = reinterpret_cast<LPWSTR>(record_ + 1);
    std::memcpy(record_->portName, kName, sizeof(kName));
    record_->kind = tolvlm::KIND_USB;
    record_->modelMask = tolvlm::kSupportedModelBit;
    record_->utilityWrite = 1;
    record_->portLock = static_cast<CRITICAL_SECTION*>(tolvlm::lm_Alloc(sizeof(CRITICAL_SECTION)));
    InitializeCriticalSection(record_->portLock);
    tolvlm::stv_InitTable(record_);
  }
  ~Port() {
    tolvlm::stv_FreeTable(record_);
    tolvlm::lm_Free(record_->replyRemainder);
    DeleteCriticalSection(record_->portLock);
    tolvlm::lm_Free(record_->portLock);
    tolvlm::lm_Free(record_);
  }
  tolvlm::PortRecord* operator->() const { return record_; }
  tolvlm::PortRecord* get() const { return record_; }

 private:
  tolvlm::PortRecord* record_;
};

// The world the monitor's targets run in: a virtual clock (job messages wait
// a few hundred milliseconds), misuse of a heap traps, and the spooler's
// printer "Office" on USB001, whose handle a manager node may hold.
inline const char16_t kPrinter[] = u"Office";

inline bool PrepareWorld() {
  SYSTEMTIME start{2026, 3, 0, 2, 9, 0, 0, 0};
  winsys::sim::SetVirtualClock(start);
  winsys::sim::SetMisuseHook([](const std::string&) { __builtin_trap(); });
  winsys::sim::AddPort(u"USB001", u"USB Monitor");
  winsys::sim::DriverSpec driver;
  driver.name = u"Sample";
  driver.driverFile.name = u"TOLVGR.DLL";
  driver.configFile.name = u"TOLVUI.DLL";
  driver.dataFile.name = u"VMZ220B.DDD";
  winsys::sim::PrinterSpec printer;
  printer.name = kPrinter;
  printer.driver = u"Sample";
  printer.port = u"USB001";
  printer.attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  return winsys::sim::InstallDriver(driver) && winsys::sim::InstallPrinter(printer);
}

// The status manager of every connection: "JobStatus" (no bits) is the only
// value it answers; each update answers g_managerAnswer (0 taken, else refused).
inline int g_managerAnswer = 0;

inline int ManagerUpdate(HANDLE, const char*, const BYTE*, DWORD) { return g_managerAnswer; }

inline int ManagerRead(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  if (needed) *needed = 4;
  if (std::string(name) != "JobStatus") return -2;
  if (!buffer) return -33;
  if (size < 4) return -36;
  std::memset(buffer, 0, 4);
  return 0;
}

// A printer's node with a status-manager connection, appended to the port's
// list (which holds its reference); with `printerHandle` it holds a spooler
// handle of the printer, so job controls and port status reach the spooler.
inline tolvlm::ManagerNode* AddManagerNode(tolvlm::PortRecord* port, bool muted, bool printerHandle) {
  auto* node = static_cast<tolvlm::ManagerNode*>(tolvlm::lm_Alloc(sizeof(tolvlm::ManagerNode)));
  if (!node) __builtin_trap();
  node->refs = 1;
  node->manager = reinterpret_cast<HANDLE>(1);
  node->managerLive = 1;
  node->updateStatus = ManagerUpdate;
  node->getStatus = ManagerRead;
  node->modelMask = tolvlm::kSupportedModelBit;
  node->nodeFlags = muted ? tolvlm::NODE_MUTED : 0;
  std::u16string name = kPrinter;
  if (printerHandle && !OpenPrinterW(&name[0], &node->printer, nullptr)) __builtin_trap();
  tolvlm::ManagerNode** tail = &port->managerNodes;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return node;
}

// The jobs 1-3 queued for the port's job node, each named by its id in both
// the header's and the trailer's form ("0300...000n").
inline void FollowJobs(tolvlm::PortRecord* port) {
  for (DWORD id = 1; id <= 3; ++id) {
    tolvlm::lm_AddJobRecord(id, port);
    char jcid[tolvlm::kJcidField] = "03000000000000000000000";
    jcid[23] = static_cast<char>('0' + id);
    tolvlm::lm_SetJobJcid(jcid, 0x3, port);
  }
  port->jobId = 3;
}

// The jobs and the connections go, as when the port closes.
inline void ForgetJobs(tolvlm::PortRecord* port) {
  tolvlm::lm_Lock(port);
  tolvlm::lm_FreeJobRecords(port);
  tolvlm::lm_Unlock(port);
  tolvlm::lm_FreeNodes(port);
}

}  // namespace monitor_fuzz

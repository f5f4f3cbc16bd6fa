// A port record of the language monitor for its fuzz targets: a USB port of
// the supported model with a fresh status table, without a port below or a
// status-manager connection.
#pragma once
#include <cstring>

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
    DeleteCriticalSection(record_->portLock);
    tolvlm::lm_Free(record_->portLock);
    tolvlm::lm_Free(record_);
  }
  tolvlm::PortRecord* operator->() const { return record_; }
  tolvlm::PortRecord* get() const { return record_; }

 private:
  tolvlm::PortRecord* record_;
};

}  // namespace monitor_fuzz

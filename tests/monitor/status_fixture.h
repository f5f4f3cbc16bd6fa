// A port of the monitor with a status-manager connection whose value calls
// are recorded, and readers of the port's status values.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "monitor/status_values.h"
#include "monitor_fixture.h"

namespace monitor_test {

struct Delivery {
  HANDLE manager;
  std::string name;
  std::vector<BYTE> data;
};

// The recording double of the status manager: every delivered value, and
// the result the next calls give.
struct ManagerRecorder {
  std::vector<Delivery> deliveries;
  int result = 0;
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Delivery& d : deliveries) names.push_back(d.name);
    return names;
  }
  const Delivery* Last(const std::string& name) const {
    for (auto it = deliveries.rbegin(); it != deliveries.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
};
inline ManagerRecorder& Recorder() {
  static ManagerRecorder recorder;
  return recorder;
}
inline int RecordUpdate(HANDLE manager, const char* name, const BYTE* data, DWORD size) {
  Recorder().deliveries.push_back({manager, name, std::vector<BYTE>(data, data + size)});
  return Recorder().result;
}
// The manager's value as the recorder holds it: the last delivery of the
// name ("JobStatus" is 0 until one came), sized and read as the manager is.
inline int RecordRead(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  static const std::vector<BYTE> kNoJob(4, 0);
  const Delivery* last = Recorder().Last(name);
  const std::vector<BYTE>* value = last ? &last->data : std::string(name) == "JobStatus" ? &kNoJob : nullptr;
  if (needed) *needed = value ? static_cast<DWORD>(value->size()) : 0;
  if (!value) return -2;
  if (!buffer) return -33;
  if (size < value->size()) return -36;
  std::memcpy(buffer, value->data(), value->size());
  return 0;
}
// The job status bits the manager holds.
inline DWORD ManagerJobStatus() {
  BYTE value[4] = {};
  RecordRead(nullptr, "JobStatus", value, 4, nullptr);
  return value[0] | (value[1] << 8) | (value[2] << 16) | (static_cast<DWORD>(value[3]) << 24);
}

inline std::vector<BYTE> LittleEndian(std::initializer_list<DWORD> words) {
  std::vector<BYTE> bytes;
  for (DWORD w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(w >> (8 * i)));
  return bytes;
}

class StatusTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    Recorder() = ManagerRecorder{};
    port_ = Open(u"USB001");
    ASSERT_NE(port_, nullptr);
    // The table's own tests start from the template, without the values
    // the port's opening set, but for "JobStatus", which lives as long as
    // the port.
    ResetTable();
    tolvlm::stv_ResetJobStatus(port_);
    port_->modelMask = tolvlm::kSupportedModelBit;
  }

  // A status-manager connection for the port's printer, recorded.
  tolvlm::ManagerNode* Connect(uint64_t modelMask = tolvlm::kSupportedModelBit, HANDLE manager = Handle(1)) {
    tolvlm::ManagerNode* node = tolvlm::lm_NodeFor(port_, kPrinter.c_str());
    if (!node) return nullptr;
    node->manager = manager;
    node->updateStatus = RecordUpdate;
    node->getStatus = RecordRead;
    node->modelMask = modelMask;
    return node;
  }
  static HANDLE Handle(uintptr_t n) { return reinterpret_cast<HANDLE>(n); }

  // Every value empty again, as at port open.
  void ResetTable() {
    tolvlm::stv_FreeTable(port_);
    tolvlm::stv_InitTable(port_);
  }

  // The data of a value, or empty when it has none (or does not exist).
  std::vector<BYTE> Data(const char* name) const {
    tolvlm::StatusValue* v = tolvlm::stv_Find(name, port_);
    if (!v || !v->data) return {};
    DWORD size = tolvlm::stv_Size(v);
    return std::vector<BYTE>(v->data, v->data + size);
  }
  DWORD U32(const char* name) const {
    std::vector<BYTE> d = Data(name);
    if (d.size() < 4) return 0xDEADBEEF;
    return d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<DWORD>(d[3]) << 24);
  }
  // Every value with data, by name.
  std::map<std::string, std::vector<BYTE>> Table() const {
    std::map<std::string, std::vector<BYTE>> table;
    for (tolvlm::StatusValue* v = port_->statusTable; v->name; ++v)
      if (v->data) table[v->name] = Data(v->name);
    return table;
  }

  tolvlm::PortRecord* port_ = nullptr;
};

}  // namespace monitor_test

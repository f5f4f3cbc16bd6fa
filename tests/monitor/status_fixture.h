// A port of the monitor with a status-manager connection whose value calls
// are recorded, and readers of the port's status values.
#pragma once
#include <cstring>
#include <map>
#include <memory>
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

// A lock for what a test shares with the monitor's threads (a winsys one,
// as the monitor's own waits are).
class FixtureLock {
 public:
  FixtureLock() { InitializeCriticalSection(&section_); }
  ~FixtureLock() { DeleteCriticalSection(&section_); }
  FixtureLock(const FixtureLock&) = delete;
  FixtureLock& operator=(const FixtureLock&) = delete;
  struct Held {
    explicit Held(FixtureLock& lock) : section(&lock.section_) { EnterCriticalSection(section); }
    ~Held() { LeaveCriticalSection(section); }
    CRITICAL_SECTION* section;
  };

 private:
  CRITICAL_SECTION section_;
};

// The recording double of the status manager: every delivered value, and
// the result the next calls give. The monitor delivers from its port threads
// while the test reads: every use holds the recorder's lock, and readers get
// copies.
class ManagerRecorder {
 public:
  // Forgets every delivery; the calls succeed again.
  void Clear() {
    FixtureLock::Held held(lock_);
    deliveries_.clear();
    result_ = 0;
  }
  void Add(Delivery delivery) {
    FixtureLock::Held held(lock_);
    deliveries_.push_back(std::move(delivery));
  }
  void SetResult(int result) {
    FixtureLock::Held held(lock_);
    result_ = result;
  }
  int Result() {
    FixtureLock::Held held(lock_);
    return result_;
  }
  std::vector<Delivery> Deliveries() {
    FixtureLock::Held held(lock_);
    return deliveries_;
  }
  std::vector<std::string> Names() {
    FixtureLock::Held held(lock_);
    std::vector<std::string> names;
    for (const Delivery& d : deliveries_) names.push_back(d.name);
    return names;
  }
  // The last delivery of the name, or none.
  std::shared_ptr<const Delivery> Last(const std::string& name) {
    FixtureLock::Held held(lock_);
    for (auto it = deliveries_.rbegin(); it != deliveries_.rend(); ++it)
      if (it->name == name) return std::make_shared<const Delivery>(*it);
    return nullptr;
  }

 private:
  FixtureLock lock_;
  std::vector<Delivery> deliveries_;
  int result_ = 0;
};
inline ManagerRecorder& Recorder() {
  static ManagerRecorder* recorder = new ManagerRecorder;  // outlives the threads of the last test
  return *recorder;
}
inline int RecordUpdate(HANDLE manager, const char* name, const BYTE* data, DWORD size) {
  Recorder().Add({manager, name, std::vector<BYTE>(data, data + size)});
  return Recorder().Result();
}
// The manager's value as the recorder holds it: the last delivery of the
// name ("JobStatus" is 0 until one came), sized and read as the manager is.
inline int RecordRead(HANDLE, const char* name, BYTE* buffer, DWORD size, DWORD* needed) {
  static const std::vector<BYTE> kNoJob(4, 0);
  std::shared_ptr<const Delivery> last = Recorder().Last(name);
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
    Recorder().Clear();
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

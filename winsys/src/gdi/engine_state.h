// The engine's call log, its injected faults and the objects of one Drv* call.
#pragma once
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "winddi.h"

namespace winsys::gdi {

// Logs a call of an engine service.
void LogEngineCall(const char* function, const std::string& detail, bool failed);
// Empties that log.
void ForgetEngineCalls();
// True when an injected fault makes this call fail; the failure is logged.
bool EngineFault(const char* function, const std::string& detail);

// Objects the engine lends a driver for one call only (CLIPOBJ, BRUSHOBJ ...):
// zero-filled, valid until the call returns; then they are overwritten and
// freed, so a driver that keeps a pointer reads poison (and ASan reports it).
void* CallObject(size_t size);
void EndCallObjects();

// Bits per pixel of a BMF_ format (0 for an unknown one).
ULONG BitmapBits(ULONG format);
// Whether a SURFOBJ is one of the engine's live bitmaps (draw_objects.cpp).
bool IsEngineBitmap(SURFOBJ* so);
// Whether a SURFOBJ is a live device surface of the engine (engine.cpp).
bool IsDeviceSurface(SURFOBJ* so);

// The live records of one kind of object a driver is handed (its public
// part first): a pointer that is not one of them is refused rather than read.
template <typename Record>
class LiveRecords {
 public:
  void Add(Record* r) {
    std::lock_guard<std::mutex> g(lock_);
    live_.insert(r);
  }
  // False when the record was not live (deleted already, or never made).
  bool Remove(const void* p) {
    std::lock_guard<std::mutex> g(lock_);
    return live_.erase(p) != 0;
  }
  Record* Find(const void* p) {
    std::lock_guard<std::mutex> g(lock_);
    return live_.count(p) ? static_cast<Record*>(const_cast<void*>(p)) : nullptr;
  }
  // One line per live record, for the leak report.
  std::vector<std::string> Lines(const std::string& line) {
    std::lock_guard<std::mutex> g(lock_);
    return std::vector<std::string>(live_.size(), line);
  }

 private:
  std::mutex lock_;
  std::set<const void*> live_;
};

}  // namespace winsys::gdi

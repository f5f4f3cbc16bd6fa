// The log a stand-in keeps of its calls, as its test control hands it out.
#pragma once
#include <cstring>
#include <string>

// Copies the log into the buffer, cut to capacity and terminated; answers the
// log's full length.
inline int standin_CopyLog(const std::string& log, char* buffer, int capacity) {
  if (buffer && capacity > 0) {
    const size_t n = log.size() < static_cast<size_t>(capacity - 1) ? log.size() : static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, log.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int>(log.size());
}

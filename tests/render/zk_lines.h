// Reading what the drawing-library stand-in wrote into a print job: the
// lines of a page, and the summary it gives of the bytes a call points at.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zklines {

// "<count>#<FNV-1a 32-bit hash in eight lower-case hex digits>".
inline std::string Summary(const std::vector<uint8_t>& bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  char text[32];
  std::snprintf(text, sizeof text, "%zu#%08x", bytes.size(), h);
  return text;
}

// The lines a job's first page drew: after the page's set-up (its last
// line is ZK_AdjustStroke), before its ZK_ShowPage.
inline std::vector<std::string> PageLines(int jobId) {
  winsys::sim::JobRecord record;
  EXPECT_TRUE(winsys::sim::FindJob(static_cast<DWORD>(jobId), &record));
  std::vector<std::string> lines;
  bool inPage = false;
  std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
  for (std::string line; std::getline(in, line);) {
    const std::string name = line.substr(0, line.find(' '));
    if (name == "ZK_ShowPage") break;
    if (inPage) lines.push_back(line);
    if (name == "ZK_AdjustStroke") inPage = true;
  }
  return lines;
}

}  // namespace zklines

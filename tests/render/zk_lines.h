// Reading what the drawing-library stand-in wrote into a print job: the
// lines of a page, and the summary it gives of the bytes a call points at.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standins/zk/zk_standin.h"
#include "tools/buildtree/build_tree.h"

namespace zklines {

// The drawing-library stand-in of an installed driver folder, loaded for its
// test controls (the driver's own load is the same module).
struct StandinControls {
  ~StandinControls() {
    if (module) FreeLibrary(module);
  }
  // True when the stand-in and its controls were found.
  bool Load(const std::u16string& driverFolder) {
    module = LoadLibraryW((driverFolder + u"ZKzd220.DLL").c_str());
    if (!module) return false;
    reset = reinterpret_cast<ZkTestResetFn>(reinterpret_cast<void*>(GetProcAddress(module, "ZkTest_Reset")));
    imageData =
        reinterpret_cast<ZkTestImageDataFn>(reinterpret_cast<void*>(GetProcAddress(module, "ZkTest_ImageData")));
    pageBlock =
        reinterpret_cast<ZkTestPageBlockFn>(reinterpret_cast<void*>(GetProcAddress(module, "ZkTest_PageBlock")));
    return reset && imageData && pageBlock;
  }
  HMODULE module = nullptr;
  ZkTestResetFn reset = nullptr;
  ZkTestImageDataFn imageData = nullptr;
  ZkTestPageBlockFn pageBlock = nullptr;
};

#ifdef TOLV_RENDER_GOLDEN
// Compares the lines with a golden file of the render tests;
// TOLV_UPDATE_GOLDEN=1 writes the file from the lines instead (and skips).
inline void ExpectGoldenLines(const std::string& name, const std::vector<std::string>& lines) {
  const std::string golden = std::string(tolv_build::SourcePath(TOLV_RENDER_GOLDEN)) + "/" + name;
  if (std::getenv("TOLV_UPDATE_GOLDEN")) {
    std::ofstream out(golden, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
    GTEST_SKIP() << "golden lines written to " << golden;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::vector<std::string> expected;
  for (std::string l; std::getline(in, l);) expected.push_back(l);
  EXPECT_EQ(expected, lines);
}
#endif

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

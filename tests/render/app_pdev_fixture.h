// A PDEV of the sample printer as GDI enables it, for the application
// escapes: its spooler job opened on demand, the document started and
// ended through the document entry points, and the lines the drawing
// library stand-in wrote into the job.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gdi_driver_fixture.h"
#include "render/device/ddi_entry.h"
#include "render/device/pdev.h"
#include "render/job/app_escapes.h"
#include "render/job/job_flow.h"

class AppPdev : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    if (!HasFatalFailure()) EnableDriver();
  }
  void TearDown() override {
    if (pdev && (pdev->state & PS_DOC_STARTED)) DrvEndDoc(&surface, ED_ABORTDOC);
    Close();
    SamplePrinterDriver::TearDown();
  }
  // A PDEV with the given settings (each in its own value type).
  Pdev* Enable(const std::vector<std::pair<uint16_t, int32_t>>& settings = {}) {
    std::vector<BYTE> devmode = Job();
    for (const auto& s : settings) SetAny(devmode, s.first, s.second);
    pdev = reinterpret_cast<Pdev*>(EnableJob(devmode));
    EXPECT_NE(nullptr, pdev);
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    return pdev;
  }
  // Starts the document (its spooler job first, as GDI has it) and its first page.
  bool StartDocument() {
    WCHAR name[] = TEXT("Application");
    DOC_INFO_1W doc = {name, nullptr, nullptr};
    jobId = StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&doc));
    EXPECT_NE(0u, jobId);
    return jobId && DrvStartDoc(&surface, name, jobId) && DrvStartPage(&surface);
  }
  bool EndDocument() { return DrvSendPage(&surface) && DrvEndDoc(&surface, 0); }
  void Close() {
    if (pdev) library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    pdev = nullptr;
    if (jobId) EndDocPrinter(printer.handle);
    jobId = 0;
  }
  // The escape as DrvEscape hands it over, answered as a signed value.
  LONG Escape(ULONG code, const std::vector<uint8_t>& in, ULONG outSize = 0, void* out = nullptr) {
    return static_cast<LONG>(app_Escape(pdev, code, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(),
                                        outSize, out));
  }
  // The 8-byte record of escapes 4209 and 4212.
  static std::vector<uint8_t> Control(uint16_t sub, uint16_t argument = 0, uint32_t size = 8) {
    return {static_cast<uint8_t>(size),        static_cast<uint8_t>(size >> 8),  static_cast<uint8_t>(size >> 16),
            static_cast<uint8_t>(size >> 24),  static_cast<uint8_t>(sub),        static_cast<uint8_t>(sub >> 8),
            static_cast<uint8_t>(argument),    static_cast<uint8_t>(argument >> 8)};
  }
  // The job's bytes as lines (the stand-in writes one per library call).
  std::vector<std::string> JobLines() {
    winsys::sim::JobRecord record;
    EXPECT_TRUE(winsys::sim::FindJob(jobId, &record));
    std::vector<std::string> lines;
    std::istringstream in(std::string(record.bytes.begin(), record.bytes.end()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string JobBytes() {
    winsys::sim::JobRecord record;
    EXPECT_TRUE(winsys::sim::FindJob(jobId, &record));
    return std::string(record.bytes.begin(), record.bytes.end());
  }
  // Sets a numeric setting in whatever value type its item has.
  void SetAny(std::vector<BYTE>& devmode, uint16_t id, int32_t value) { SetIn(Settings(devmode), id, value); }
  void SetOnPdev(uint16_t id, int32_t value) { SetIn(&pdev->settings, id, value); }
  static void SetIn(SettingsBuffer* settings, uint16_t id, int32_t value) {
    DeviceBuffer device{};
    ASSERT_EQ(ITEM_OK, SetSetting(settings, &device, id, value)) << id;
  }

  Pdev* pdev = nullptr;
  SURFOBJ surface{};
  DWORD jobId = 0;
};

// The job DEVMODE a printer DC of the sample driver is enabled with.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include <windows.h>
#include <winspool.h>

#include "tools/install/job_devmode.h"
#include "tools/install/sample_install.h"

namespace {

int16_t Field(const std::vector<BYTE>& job, size_t offset) {
  int16_t v = 0;
  std::memcpy(&v, job.data() + offset, sizeof v);
  return v;
}

// The sample model names no resolution: the job prints at 600 x 600 dpi
// whatever the application's DEVMODE leaves out, and the drawing library is
// never told a vertical resolution of 0.
TEST(JobDevmode, ResolutionIsSquareAndNeverZero) {
  tolv_install::SamplePrinter printer;
  std::string error;
  ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
  DEVMODEW copies{};
  copies.dmSize = sizeof copies;
  copies.dmFields = DM_COPIES | DM_DUPLEX | DM_COLLATE;
  copies.dmCopies = 2;
  copies.dmDuplex = DMDUP_SIMPLEX;
  copies.dmCollate = DMCOLLATE_TRUE;
  struct Case {
    const char* name;
    const DEVMODEW* application;
  } const cases[] = {{"no application DEVMODE", nullptr}, {"copies, duplex and collation only", &copies}};
  for (const Case& c : cases) {
    const std::vector<BYTE> job = tolv_install::BuildJobDevmode(printer.handle, c.application);
    ASSERT_GE(job.size(), sizeof(DEVMODEW)) << c.name;
    EXPECT_EQ(600, Field(job, offsetof(DEVMODEW, dmPrintQuality))) << c.name;
    EXPECT_EQ(600, Field(job, offsetof(DEVMODEW, dmYResolution))) << c.name;
  }
  ClosePrinter(printer.handle);
}

}  // namespace

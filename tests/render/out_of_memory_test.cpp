// Memory that runs out inside the rendering library's exports: whichever of
// its allocations fails, DrvEnablePDEV answers null and DrvStartDoc FALSE,
// with ERROR_NOT_ENOUGH_MEMORY, never an exception out of the export, and
// nothing the call took is left behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

#include "gdi_driver_fixture.h"
#include "new_faults.h"

namespace {

namespace sim = winsys::sim;

class OutOfMemory : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    if (!HasFatalFailure()) EnableDriver();
  }
  // Every allocation of the library in turn fails once; `call` answers
  // whether the export succeeded. Answers how many allocations there were.
  template <class Call>
  size_t FailEachAllocation(const Call& call) {
    size_t skip = 0;
    for (;; ++skip) {
      bool ok;
      size_t failed;
      SetLastError(0);
      {
        newfaults::Rule rule(library.module, skip);
        ok = call();
        failed = newfaults::Failed();
      }
      if (!failed) {
        EXPECT_TRUE(ok) << "no allocation failed";
        return skip;
      }
      EXPECT_FALSE(ok) << "allocation " << skip;
      EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError()) << "allocation " << skip;
      if (skip > 5000) {
        ADD_FAILURE() << "no end";
        return skip;
      }
    }
  }
};

TEST_F(OutOfMemory, EnablingAPdev) {
  const std::vector<BYTE> devmode = Job();
  const size_t allocations = FailEachAllocation([&] {
    DHPDEV pdev = EnableJob(devmode);
    if (pdev) library.disablePdev(pdev);
    return pdev != nullptr;
  });
  EXPECT_GT(allocations, 0u) << "paper names and device fonts are built in containers";
}

TEST_F(OutOfMemory, StartingADocumentWithTheColourLibrarysMessage) {
  // A profile that cannot be read: the colour library's message asks
  // whether to print without it (OK).
  std::vector<BYTE> devmode = Job();
  DeviceBuffer device{};
  for (const auto& s : std::vector<std::pair<uint16_t, int32_t>>{{293, 2}, {286, 2}, {1303, 1}})
    ASSERT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, s.first, s.second)) << s.first;
  const WCHAR* path = TEXT("C:\\profiles\\gone.icc");
  ASSERT_EQ(1, ddm_StoreValue(1832, Settings(devmode), &device, -1, DDMTYPE_STRING, &path));
  auto startDoc = library.Get<PFN_DrvStartDoc>("DrvStartDoc");
  auto endDoc = library.Get<PFN_DrvEndDoc>("DrvEndDoc");
  WCHAR name[] = TEXT("Memory");
  const size_t allocations = FailEachAllocation([&] {
    DHPDEV pdev = EnableJob(devmode);
    if (!pdev) return false;
    const DWORD jobId = StartSpoolerJob(name);
    SURFOBJ surface{};
    surface.dhpdev = pdev;
    sim::ScriptMessageBoxes({IDOK});
    const BOOL started = startDoc(&surface, name, jobId);
    const DWORD error = GetLastError();
    sim::ScriptMessageBoxes({});
    endDoc(&surface, ED_ABORTDOC);
    library.disablePdev(pdev);
    EndDocPrinter(printer.handle);
    SetLastError(error);
    return started != FALSE;
  });
  EXPECT_GT(allocations, 0u);
  EXPECT_FALSE(sim::MessageBoxLog().empty()) << "the message was asked";
}

}  // namespace

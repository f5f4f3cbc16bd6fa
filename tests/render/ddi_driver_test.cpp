// Driver enable as GDI calls it: the refusals, the function table in its
// order, the driver information query, and a failed enable that keeps nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winsys/sim.h>

#include "app_pdev_fixture.h"
#include "core/trace_log.h"
#include "gdi_driver_fixture.h"
#include "render/device/draw_output.h"

namespace {

using DriverEnable = SamplePrinterDriver;

TEST_F(DriverEnable, RefusesAnOldEngineOrAShortBuffer) {
  struct Case {
    ULONG version, size;
    bool data;
  };
  const Case refused[] = {{0x1FFFF, 16, true}, {0x20000, 15, true}, {0x30100, 16, false}};
  for (const Case& c : refused) {
    DRVENABLEDATA ded{};
    SetLastError(0);
    EXPECT_FALSE(library.enableDriver(c.version, c.size, c.data ? &ded : nullptr)) << std::hex << c.version;
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL), GetLastError());
    EXPECT_EQ(nullptr, ded.pdrvfn);
  }
  EXPECT_EQ(0u, winsys::sim::LiveGdiObjects());  // no glyph set was made
}

TEST_F(DriverEnable, HandsGdiTheTableOf25FunctionsInItsOrder) {
  DRVENABLEDATA ded{};
  ASSERT_TRUE(library.enableDriver(0x20000, 16, &ded));
  enabled = true;
  struct Entry {
    ULONG index;
    const char* name;
  };
  const Entry expected[] = {
      {0, "DrvEnablePDEV"},       {7, "DrvResetPDEV"},         {1, "DrvCompletePDEV"},
      {2, "DrvDisablePDEV"},      {3, "DrvEnableSurface"},     {4, "DrvDisableSurface"},
      {18, "DrvBitBlt"},          {20, "DrvStretchBlt"},       {19, "DrvCopyBits"},
      {23, "DrvTextOut"},         {26, "DrvQueryFont"},        {27, "DrvQueryFontTree"},
      {28, "DrvQueryFontData"},   {53, "DrvQueryAdvanceWidths"}, {32, "DrvSendPage"},
      {14, "DrvStrokePath"},      {15, "DrvFillPath"},         {16, "DrvStrokeAndFillPath"},
      {12, "DrvRealizeBrush"},    {33, "DrvStartPage"},        {35, "DrvStartDoc"},
      {24, "DrvEscape"},          {34, "DrvEndDoc"},           {37, "DrvGetGlyphMode"},
      {69, "DrvStretchBltROP"},
  };
  EXPECT_EQ(0x20000u, ded.iDriverVersion);
  ASSERT_EQ(25u, ded.c);
  for (ULONG i = 0; i < ded.c; ++i) {
    EXPECT_EQ(expected[i].index, ded.pdrvfn[i].iFunc) << i;
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library.module, expected[i].name)),
              reinterpret_cast<void*>(ded.pdrvfn[i].pfn))
        << expected[i].name;
  }
  // The shared glyph set of 256 glyphs lives until DrvDisableDriver.
  const auto calls = winsys::sim::EngineCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("EngComputeGlyphSet", calls.back().function);
  EXPECT_EQ(1u, winsys::sim::LiveGdiObjects());
  library.disableDriver();
  enabled = false;
  EXPECT_EQ(0u, winsys::sim::LiveGdiObjects());
}

TEST_F(DriverEnable, AFailedGlyphSetFailsTheEnableAndKeepsNothing) {
  ASSERT_TRUE(winsys::sim::FailCall("EngComputeGlyphSet", ERROR_NOT_ENOUGH_MEMORY));
  DRVENABLEDATA ded{};
  EXPECT_FALSE(library.enableDriver(0x20000, 16, &ded));
  EXPECT_EQ(0u, winsys::sim::LiveGdiObjects());
  // Nothing was left half made: the next enable and its disable work as usual.
  ASSERT_TRUE(library.enableDriver(0x20000, 16, &ded));
  library.disableDriver();
  EXPECT_EQ(0u, winsys::sim::LiveGdiObjects());
}

TEST_F(DriverEnable, QueryDriverInfoAnswersUserModeInFourBytes) {
  struct Case {
    DWORD query, size;
    bool buffer;
    BOOL result;
    DWORD error, needed;
  };
  const Case cases[] = {
      {DRVQUERY_USERMODE, 4, true, TRUE, 0, 4},
      {DRVQUERY_USERMODE, 8, true, TRUE, 0, 4},
      {DRVQUERY_USERMODE, 3, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
      {DRVQUERY_USERMODE, 4, false, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
      {2, 4, true, FALSE, ERROR_INVALID_PARAMETER, 0xAAAA},
  };
  for (const Case& c : cases) {
    BYTE buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    DWORD needed = 0xAAAA;
    SetLastError(0);
    EXPECT_EQ(c.result, library.queryDriverInfo(c.query, c.buffer ? buffer : nullptr, c.size, &needed)) << c.size;
    EXPECT_EQ(c.needed, needed) << c.size;
    if (c.result) {
      DWORD value = 0;
      memcpy(&value, buffer, 4);
      EXPECT_EQ(1u, value);
      EXPECT_EQ(0xEE, buffer[4]);  // only four bytes written
    } else {
      EXPECT_EQ(c.error, GetLastError()) << c.size;
      EXPECT_EQ(0xEE, buffer[0]);
    }
  }
}

TEST_F(DriverEnable, GlyphModeIsGlyphHandles) {
  auto mode = library.Get<ULONG(APIENTRY*)(DHPDEV, void*)>("DrvGetGlyphMode");
  ASSERT_NE(nullptr, mode);
  EXPECT_EQ(static_cast<ULONG>(FO_HGLYPHS), mode(nullptr, nullptr));
}

}  // namespace

namespace {

// The trace log's IN line of a drawing export is written before its body
// runs, so what the body traces (here the engine, which a mixed raster
// operation goes back to) comes between the export's IN and OUT lines.
class DrawingExportTrace : public AppPdev {
 protected:
  void TearDown() override {
    out_SetServices(nullptr);
    trc_Shutdown();
    AppPdev::TearDown();
  }
  static std::string LogText() {
    HANDLE f = CreateFileW(TEXT("c:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt"), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string text(1 << 20, '\0');
    DWORD got = 0;
    ReadFile(f, &text[0], static_cast<DWORD>(text.size()), &got, nullptr);
    CloseHandle(f);
    text.resize(got);
    return text;
  }
};

TEST_F(DrawingExportTrace, TheEntryLineComesBeforeTheBody) {
  HANDLE cfg = CreateFileW((printer.driverFolder + u"tolv.cfg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, cfg);
  const std::string text = "[LOG]\r\nLog=0x3\r\n";
  DWORD written = 0;
  WriteFile(cfg, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(cfg);
  trc_ReloadConfig();
  ASSERT_NE(nullptr, Enable({{270, 2}}));
  ASSERT_TRUE(StartDocument());
  OutputServices services{};
  services.engBitBlt = [](SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                          POINTL*, DWORD) -> BOOL {
    trc_Enter(TEXT("Engine"));
    trc_Leave(TEXT("Engine"));
    return TRUE;
  };
  out_SetServices(&services);
  RECTL target{0, 0, 10, 10};
  POINTL at{0, 0};
  EXPECT_TRUE(DrvBitBlt(&surface, nullptr, nullptr, nullptr, nullptr, &target, &at, &at, nullptr, nullptr, 0xCCF0));
  out_SetServices(nullptr);
  const std::string log = LogText();
  const size_t in = log.find("IN <<DrvBitBlt"), engine = log.find("IN <<Engine"), out = log.find("OUT>>DrvBitBlt");
  ASSERT_NE(std::string::npos, in) << log;
  ASSERT_NE(std::string::npos, engine);
  EXPECT_LT(in, engine);
  EXPECT_LT(engine, out);
}

}  // namespace

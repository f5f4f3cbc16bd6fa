// A PDEV in the middle of a page for the output cores: its front end calls
// the logging drawing-library double at once (one line per call), its clip
// state is that of a fresh page, its image cache is empty, and its settings
// answer from a small table (FunctionID 21, the Y resolution, is 600).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>

#include <map>
#include <string>
#include <vector>

#include "core/value_link.h"
#include "render/device/ddi_entry.h"
#include "render/device/draw_output.h"
#include "render/device/pdev.h"
#include "tests/render/draw_double.h"
#include <winsys/sim.h>
#include <winsys/sim_gdi_draw.h>

namespace outputtest {

// Setting values the fixture's settings answer, by FunctionID.
inline std::map<uint16_t, int32_t>& Settings() {
  static std::map<uint16_t, int32_t> values;
  return values;
}

inline uint16_t GetSetting(uint16_t id, SettingsBuffer*, DeviceBuffer*, uint16_t* type, uint32_t* length, void* value,
                           uint16_t* area) {
  auto it = Settings().find(id);
  if (it == Settings().end()) return ITEM_ENOTLISTED;
  *type = DDMTYPE_LONG;
  *length = 4;
  std::memcpy(value, &it->second, 4);
  if (area) *area = 0;
  return ITEM_OK;
}

// A 28.4 point of whole pixels.
inline POINTFIX Px(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

class OutputTest : public testing::Test {
 protected:
  void SetUp() override {
    drawdouble::Calls() = drawdouble::State();
    out_SetServices(&passThrough);  // no job flow, engine, colour or compression behind the PDEV
    Settings() = {{21, 600}};
    ddm_BindValueAccess(GetSetting, nullptr);
    pdev.magic = pdev.magicEnd = kPdevMagic;
    pdev.heap = HeapCreate(0, 0, 0);
    stream.mode = kDrawModePrinter;
    pdev.graphics = gst_Create(&pdev, 1, &stream.ch);
    ASSERT_NE(nullptr, pdev.graphics);
    bmp_ResetClipState(&pdev);
    ASSERT_EQ(0, img_CreateSpool(&pdev.imageSpool, &pdev.imageCache, &pdev.settings, nullptr));
    device.dhpdev = reinterpret_cast<DHPDEV>(&pdev);
    device.iType = STYPE_DEVICE;
  }
  void TearDown() override {
    out_SetServices(nullptr);
    img_DestroySpool(&pdev.imageSpool, &pdev.imageCache);
    pth_ResetClipCache(&pdev.clip, pdev.heap);
    gst_Destroy(pdev.graphics);
    HeapDestroy(pdev.heap);
    ddm_BindValueAccess(nullptr, nullptr);
  }
  std::vector<std::string>& Log() { return drawdouble::Calls().log; }
  // The calls so far, then a clean log.
  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(Log());
    return calls;
  }

  Pdev pdev{};
  SURFOBJ device{};
  drawdouble::MemoryStream stream;
  const OutputServices passThrough{};
};

// A bitmap surface over bytes the test owns, rows lDelta apart from pvScan0.
inline SURFOBJ Bitmap(ULONG format, LONG width, LONG height, std::vector<uint8_t>& bits, LONG delta) {
  SURFOBJ so{};
  so.iType = STYPE_BITMAP;
  so.iBitmapFormat = format;
  so.sizlBitmap = {width, height};
  so.pvBits = so.pvScan0 = bits.empty() ? nullptr : bits.data();
  so.cjBits = static_cast<ULONG>(bits.size());
  so.lDelta = delta;
  so.fjBitmap = BMF_TOPDOWN;
  return so;
}

}  // namespace outputtest

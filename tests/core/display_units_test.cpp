// Unit flags of a page, stored and displayed values, and the sheet state a
// page window keeps.
#include "core/display_units.h"

#include <gtest/gtest.h>
#include <winnls.h>
#include <winsys/sim.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/sheet_state.h"

namespace {

int64_t Convert(int direction, uint16_t id, uint16_t type, int64_t in, int* result) {
  uint8_t cell[8] = {}, out[8] = {};
  const bool wide = (id >= 392 && id <= 403) || id == 1856;
  if (wide) {
    const int32_t v = static_cast<int32_t>(in);
    std::memcpy(cell, &v, 4);
  } else {
    const int16_t v = static_cast<int16_t>(in);
    std::memcpy(cell, &v, 2);
  }
  *result = uiu_ConvertItemValue(direction, id, type, cell, out);
  if (wide) {
    int32_t v;
    std::memcpy(&v, out, 4);
    // stored step values are unsigned; displayed steps and 1856 are signed
    const bool storedStep = id != 1856 && direction == UNIT_TO_STORED;
    return storedStep ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
  }
  int16_t v;
  std::memcpy(&v, out, 2);
  return v;
}

TEST(DisplayUnits, ConvertItemValue) {
  struct Case {
    int direction;
    uint16_t id, type;
    int64_t in, out;
  } cases[] = {
      // base 256: steps double from 256 at step -3
      {UNIT_TO_STORED, 393, DDMTYPE_DWORD, -3, 256},
      {UNIT_TO_STORED, 393, DDMTYPE_DWORD, 0, 2048},
      {UNIT_TO_STORED, 393, DDMTYPE_DWORD, -5, 128},
      {UNIT_TO_DISPLAY, 393, DDMTYPE_DWORD, 100, -4},
      {UNIT_TO_DISPLAY, 393, DDMTYPE_DWORD, 256, -3},
      {UNIT_TO_DISPLAY, 393, DDMTYPE_DWORD, 300, -2},
      {UNIT_TO_STORED, 392, DDMTYPE_DWORD, 2, 32},
      {UNIT_TO_STORED, 392, DDMTYPE_DWORD, -5, 0},  // half of base 1: a stored 0 is a value, not a refusal
      {UNIT_TO_STORED, 394, DDMTYPE_DWORD, -1, 0x40000},
      // the largest steps whose stored value still fits 32 bits
      {UNIT_TO_STORED, 392, DDMTYPE_DWORD, 28, 0x80000000ll},
      {UNIT_TO_STORED, 393, DDMTYPE_DWORD, 20, 0x80000000ll},
      {UNIT_TO_STORED, 394, DDMTYPE_DWORD, 12, 0x80000000ll},
      {UNIT_TO_DISPLAY, 392, DDMTYPE_DWORD, 0xFFFFFFFFll, 29},
      // tenths: shown in units, rounded half away from zero (12.7 mm is 13)
      {UNIT_TO_DISPLAY, 268, DDMTYPE_SHORT, -15, -2},
      {UNIT_TO_DISPLAY, 311, DDMTYPE_SHORT, 19, 2},
      {UNIT_TO_DISPLAY, 311, DDMTYPE_SHORT, 14, 1},
      {UNIT_TO_DISPLAY, 324, DDMTYPE_SHORT, 127, 13},
      {UNIT_TO_STORED, 324, DDMTYPE_SHORT, -7, -70},
      {UNIT_TO_STORED, 1856, DDMTYPE_SHORT, 4000, 32767},
      {UNIT_TO_STORED, 1856, DDMTYPE_SHORT, -4000, -32768},
      {UNIT_TO_STORED, 1856, DDMTYPE_WORD, -5, 0},
      {UNIT_TO_STORED, 1856, DDMTYPE_WORD, 7000, 0xFFFF},
      {UNIT_TO_STORED, 1856, DDMTYPE_LONG, 7000, 70000},
  };
  for (const Case& c : cases) {
    int result = 0;
    EXPECT_EQ(c.out, Convert(c.direction, c.id, c.type, c.in, &result)) << c.id << " " << c.in;
    EXPECT_EQ(1, result) << c.id;
  }

  // One step more needs 33 bits: refused, and the output is not written.
  for (uint16_t id : {392, 393, 394}) {
    const int32_t beyond = id == 392 ? 29 : id == 393 ? 21 : 13;
    for (int32_t step : {beyond, 100, 0x7FFFFFFF}) {
      uint8_t cell[8] = {}, out[8] = {0xAA, 0xAA, 0xAA, 0xAA};
      std::memcpy(cell, &step, 4);
      EXPECT_EQ(-1, uiu_ConvertItemValue(UNIT_TO_STORED, id, DDMTYPE_DWORD, cell, out)) << id << " " << step;
      EXPECT_EQ(0xAA, out[0]);
    }
  }

  int result = -1;
  Convert(UNIT_TO_DISPLAY, 8, DDMTYPE_SHORT, 9, &result);
  EXPECT_EQ(0, result);  // needs no conversion: the caller keeps its value
  Convert(3, 268, DDMTYPE_SHORT, 9, &result);
  EXPECT_EQ(0, result);
  uint8_t cell[8] = {};
  EXPECT_EQ(0, uiu_ConvertItemValue(UNIT_TO_DISPLAY, 268, DDMTYPE_SHORT, nullptr, cell));
  EXPECT_EQ(0, uiu_ConvertItemValue(UNIT_TO_DISPLAY, 268, DDMTYPE_SHORT, cell, nullptr));
}

TEST(DisplayUnits, DisplayLengthInHundredthsOfAnInch) {
  EXPECT_EQ(100, uiu_ToDisplayLength(254, 8));
  EXPECT_EQ(-100, uiu_ToDisplayLength(-254, 8));
  EXPECT_EQ(19, uiu_ToDisplayLength(254, 268));   // margins clamp
  EXPECT_EQ(-19, uiu_ToDisplayLength(-254, 324));
  EXPECT_EQ(4, uiu_ToDisplayLength(10, 269));
}

TEST(DisplayUnits, UnitFlagsFollowFeaturesAndMeasurement) {
  const uint32_t bit34 = 1u << 2, bit35 = 1u << 3;  // bits of feature word 1
  struct Case {
    uint32_t word1, measure;
    int result;
    uint32_t inch, oneDecimal;
  } cases[] = {
      {0, MEASURE_US, 1, 0, 0},
      {bit34, MEASURE_US, 1, 1, 0},
      {bit34, MEASURE_METRIC, 1, 0, 0},
      {bit34 | bit35, MEASURE_US, 1, 1, 1},
      {bit35, MEASURE_METRIC, 1, 0, 1},
      {bit34, MEASURE_UNKNOWN, 0, 0, 0},  // measurement could not be read
      {0, MEASURE_UNKNOWN, 1, 0, 0},      // and is not needed
  };
  for (const Case& c : cases) {
    SheetState state = {};
    state.featureWords[1] = c.word1;
    state.localeMeasure = c.measure;
    uint32_t flags[2] = {7, 7};
    ASSERT_EQ(c.result, uiu_GetUnitFlags(&state, flags)) << c.word1 << " " << c.measure;
    if (c.result) {
      EXPECT_EQ(c.inch, flags[UNIT_FLAG_INCH]);
      EXPECT_EQ(c.oneDecimal, flags[UNIT_FLAG_ONE_DECIMAL]);
    }
  }
  uint32_t flags[2];
  EXPECT_EQ(0, uiu_GetUnitFlags(nullptr, flags));
  SheetState state = {};
  EXPECT_EQ(0, uiu_GetUnitFlags(&state, nullptr));
}

TEST(DisplayUnits, LocaleMeasureReadOnlyWhenTheFeatureAsks) {
  winsys::sim::SetLocaleValue(LOCALE_IMEASURE, u"1");
  SheetState state = {};
  EXPECT_EQ(1, dlg_ReadLocaleMeasure(&state));
  EXPECT_EQ(MEASURE_METRIC, state.localeMeasure);  // mask 0x800000 clear
  state.featureWords[0] = 0x800000;
  EXPECT_EQ(1, dlg_ReadLocaleMeasure(&state));
  EXPECT_EQ(MEASURE_US, state.localeMeasure);
  winsys::sim::FailCall("GetLocaleInfoW", ERROR_INVALID_PARAMETER, winsys::sim::kAlways);
  EXPECT_EQ(0, dlg_ReadLocaleMeasure(&state));
  EXPECT_EQ(MEASURE_UNKNOWN, state.localeMeasure);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

TEST(SheetStateOfWindow, KeptInTheDialogUserSlot) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = TEXT("TolvPage");
  ASSERT_NE(0, RegisterClassW(&wc));
  HWND page = CreateWindowExW(0, TEXT("TolvPage"), TEXT(""), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(nullptr, dlg_GetSheetState(page));  // no context yet

  SheetState state = {};
  SheetContext context = {&state};
  // The slot follows the message result and the dialog procedure.
  const int slot = sizeof(void*) == 8 ? 16 : 8;
  SetWindowLongPtrW(page, slot, reinterpret_cast<LONG_PTR>(&context));
  EXPECT_EQ(&state, dlg_GetSheetState(page));
  EXPECT_EQ(nullptr, dlg_GetSheetState(nullptr));
  DestroyWindow(page);
}

}  // namespace

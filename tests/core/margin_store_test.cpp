// The printer's and the user's paper margin stores.
#include "core/margin_store.h"

#include <gtest/gtest.h>

#include "tests/core/office_printer.h"
#include <winspool.h>
#include <winsys/sim.h>

#include <array>
#include <cstring>
#include <string>

#include "core/settings_blocks.h"
#include "core/settings_model.h"

namespace {

typedef std::array<int32_t, 4> Four;

const WCHAR* kModelKey = TEXT("Software\\Verdalyne\\Models\\MZ220 b\\");

TEST(MarginOrder, PortraitAndLandscape) {
  const struct {
    int orientation;
    Four display, stored;
  } kCases[] = {{MARGIN_PORTRAIT, {1, 2, 3, 4}, {1, 2, 4, 3}}, {MARGIN_LANDSCAPE, {1, 2, 3, 4}, {3, 4, 1, 2}}};
  for (const auto& c : kCases) {
    Four display = c.display, stored{}, back{};
    ASSERT_EQ(1, mrg_ConvertOrder(MARGIN_TO_STORED, c.orientation, stored.data(), display.data()));
    EXPECT_EQ(c.stored, stored);
    ASSERT_EQ(1, mrg_ConvertOrder(MARGIN_TO_DISPLAY, c.orientation, stored.data(), back.data()));
    EXPECT_EQ(c.display, back);
  }
  Four a{}, b{};
  EXPECT_EQ(-5, mrg_ConvertOrder(MARGIN_TO_STORED, 3, a.data(), b.data()));
  EXPECT_EQ(-5, mrg_ConvertOrder(3, MARGIN_PORTRAIT, a.data(), b.data()));
  EXPECT_EQ(-5, mrg_GetDefault(a.data(), 0));
}

struct Margins : OfficePrinter {};

TEST_F(Margins, PrinterTableStoresRecordsAndFallsBackToDefaults) {
  MarginTable* table = mrg_LoadTable(printer);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(0u, table->count);
  Four shown{};
  ASSERT_EQ(1, mrg_GetMargin(printer, model, 9, shown.data(), kModelKey, table, 0, MARGIN_LANDSCAPE));
  EXPECT_EQ((Four{46, 46, 46, 46}), shown);
  // An empty table is not saved and leaves the stored value alone.
  EXPECT_EQ(-5, mrg_SaveTable(printer, table));
  winsys::sim::PrinterValue value;
  EXPECT_FALSE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PaperMarginArraySize", &value));

  Four a{1, 2, 3, 4}, b{5, 6, 7, 8};
  ASSERT_EQ(1, mrg_SetInTable(printer, 9, a.data(), table, MARGIN_PORTRAIT));
  ASSERT_EQ(1, mrg_SetInTable(printer, 0x10011, b.data(), table, MARGIN_LANDSCAPE));
  ASSERT_EQ(1, mrg_SetInTable(printer, 9, b.data(), table, MARGIN_PORTRAIT));  // replaces
  EXPECT_EQ(2u, table->count);
  EXPECT_EQ(40u, table->size);
  ASSERT_EQ(1, mrg_SaveTable(printer, table));
  EXPECT_EQ(1, mrg_FreeTable(table));
  EXPECT_EQ(-100, mrg_FreeTable(nullptr));

  ASSERT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PaperMarginArray1", &value));
  const BYTE first[20] = {9, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0};
  ASSERT_EQ(40u, value.data.size());
  EXPECT_EQ(0, std::memcmp(first, value.data.data(), 20));

  table = mrg_LoadTable(printer);
  ASSERT_EQ(2u, table->count);
  ASSERT_EQ(1, mrg_GetFromTable(printer, 0x11, shown.data(), table, MARGIN_LANDSCAPE));  // low 16 bits match
  EXPECT_EQ(b, shown);
  EXPECT_EQ(-100, mrg_GetFromTable(printer, 12, shown.data(), table, MARGIN_LANDSCAPE));
  mrg_FreeTable(table);

  ASSERT_EQ(1, mrg_ResetMargins(printer, model, 0, kModelKey));
  EXPECT_FALSE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PaperMarginArray1", &value));
}

TEST_F(Margins, UserStoreIsSeededFromTheModelKeyAndFallsBackToThePrinter) {
  HKEY machine = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\Verdalyne\\Models\\MZ220 b\\Paper Margin"), &machine));
  const BYTE seeded[20] = {7, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(machine, TEXT("7"), 0, REG_BINARY, seeded, 20));
  RegCloseKey(machine);

  // The first access copies the machine-wide values.
  Four shown{};
  ASSERT_EQ(1, mrg_GetUserMargin(printer, model, kModelKey, 7, shown.data(), MARGIN_PORTRAIT));
  EXPECT_EQ((Four{10, 20, 40, 30}), shown);

  Four mine{1, 2, 3, 4};
  ASSERT_EQ(1, mrg_WriteUserMargin(printer, model, kModelKey, 5, mine.data(), MARGIN_LANDSCAPE));
  Four stored{};
  ASSERT_EQ(1, mrg_ReadUserMargin(printer, model, kModelKey, 5, stored.data()));
  EXPECT_EQ((Four{3, 4, 1, 2}), stored);
  ASSERT_EQ(1, mrg_GetMargin(printer, model, 5, shown.data(), kModelKey, nullptr, 1, MARGIN_LANDSCAPE));
  EXPECT_EQ(mine, shown);

  // Without a user value the printer's record, then the defaults.
  MarginTable* table = mrg_LoadTable(printer);
  Four printerMargins{11, 12, 13, 14};
  ASSERT_EQ(1, mrg_SetInTable(printer, 6, printerMargins.data(), table, MARGIN_PORTRAIT));
  ASSERT_EQ(1, mrg_GetMargin(printer, model, 6, shown.data(), kModelKey, table, 1, MARGIN_PORTRAIT));
  EXPECT_EQ(printerMargins, shown);
  ASSERT_EQ(1, mrg_GetMargin(printer, model, 8, shown.data(), kModelKey, table, 1, MARGIN_PORTRAIT));
  EXPECT_EQ((Four{46, 46, 46, 46}), shown);
  mrg_FreeTable(table);

  // A value of another length is not a margin record.
  HKEY key = nullptr;
  ASSERT_EQ(1, mrg_OpenUserKey(printer, model, kModelKey, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("4"), 0, REG_BINARY, seeded, 19));
  RegCloseKey(key);
  EXPECT_EQ(-2, mrg_ReadUserMargin(printer, model, kModelKey, 4, stored.data()));

  // Reset empties the user's key; the seed is not copied again.
  ASSERT_EQ(1, mrg_ResetMargins(printer, model, 1, kModelKey));
  EXPECT_EQ(-2, mrg_ReadUserMargin(printer, model, kModelKey, 5, stored.data()));
  EXPECT_EQ(-2, mrg_ReadUserMargin(printer, model, kModelKey, 7, stored.data()));
}

}  // namespace

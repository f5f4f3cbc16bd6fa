// The custom-size dialog: a typed inch value keeps to the item's range.
#include "core/units_paper.h"
#include <gtest/gtest.h>

#include "ui/pages/custom_size_dialog.h"

namespace {

TEST(CustomSizeInch, ATypedInchValueKeepsToTheRangeOrTheCurrentValue) {
  struct Case {
    int32_t value, typed, expected;
  } cases[] = {
      // 900..2970 tenths of a millimetre are 354..1169 hundredths of an inch.
      {899, 354, 900},   {2971, 1169, 2970}, {1500, 591, 1500},
      {2101, 827, 2101},  {880, 346, 880},
  };
  for (const Case& c : cases)
    EXPECT_EQ(usz_KeepInchValue(c.value, c.typed, 900, 2970, 2100), c.expected) << c.value << " " << c.typed;
  // Outside the range, the inch form of the current value keeps the current value.
  EXPECT_EQ(usz_KeepInchValue(885, 346, 900, 2970, 880), 880);
  EXPECT_EQ(usz_KeepInchValue(885, 347, 900, 2970, 880), 885);
}

}  // namespace

#include "core/conflict_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ConflictTable, RowsAreUniqueAndEndWithZero) {
  std::set<uint16_t> seen;
  const ConflictTableRow* row = ConflictTable;
  for (; row->functionId != 0; ++row) {
    EXPECT_TRUE(seen.insert(row->functionId).second) << "FunctionID " << row->functionId << " listed twice";
  }
  EXPECT_EQ(58u, seen.size());
}

TEST(ConflictTable, EffectiveFlagsByFunctionIdAndNewValue) {
  struct Case {
    uint16_t functionId;
    int hasValue;
    uint16_t flags;
  } const cases[] = {
      {12, 0, 12},    {12, 1, 12},   {8210, 1, 12},  {323, 0, 12},   // mode 2 defers to the flags
      {274, 1, 8},    {285, 0, 8},   {1856, 1, 8},   {403, 1, 8},
      {36865, 1, 16}, {272, 0, 16},
      {296, 0, 36},   {296, 1, 68},                                  // a new layout asks about the page fit
      {321, 1, 100},  {262, 1, 68},  {8, 0, 100},
      {7, 0, 1},      {7, 1, 132},   {295, 1, 132},                  // a new orientation derives finishing
      {1333, 1, 36},
      {13, 0, 4},     {13, 1, 4},    {0, 1, 4},      {65535, 0, 4},  // no row: flags 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.flags, cfl_GetEffectiveFlags(c.functionId, c.hasValue)) << c.functionId << " value " << c.hasValue;
  }
  const ConflictTableRow missing = cfl_GetConflictRow(14);
  EXPECT_EQ(14, missing.functionId);
  EXPECT_EQ(4, missing.flags);
  EXPECT_EQ(2, missing.mode);
}

}  // namespace

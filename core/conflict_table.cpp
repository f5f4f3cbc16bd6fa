#include "core/conflict_table.h"

// Row order matters only for readers of the table itself; lookups take the
// first row of a FunctionID.
const ConflictTableRow ConflictTable[] = {
    // number fields whose range is checked, then the change asked about
    {11, 12, 2}, {12, 12, 2}, {1814, 12, 2}, {1801, 12, 2}, {1802, 12, 2}, {1812, 12, 2}, {8210, 12, 2}, {323, 12, 2},
    // number fields whose range is checked
    {451, 8, 2}, {452, 8, 2}, {268, 8, 2}, {269, 8, 2}, {460, 8, 2}, {461, 8, 2},
    {274, 8, 2}, {275, 8, 2}, {276, 8, 2}, {277, 8, 2}, {278, 8, 2}, {279, 8, 2},
    {280, 8, 2}, {281, 8, 2}, {282, 8, 2}, {283, 8, 2}, {284, 8, 2}, {285, 8, 2},
    {324, 8, 2}, {401, 8, 2}, {392, 8, 2}, {395, 8, 2}, {398, 8, 2}, {393, 8, 2},
    {402, 8, 2}, {396, 8, 2}, {399, 8, 2}, {403, 8, 2}, {394, 8, 2}, {397, 8, 2},
    {400, 8, 2}, {263, 8, 2}, {306, 8, 2}, {359, 8, 2}, {385, 8, 2}, {311, 8, 2},
    {309, 8, 2}, {310, 8, 2}, {1863, 8, 2}, {1864, 8, 2}, {1856, 8, 2},
    // new stamp and the item decided by its own check
    {36865, 16, 2}, {272, 16, 2},
    // layout, paper and output changes that may need the page-fit question
    {296, 36, 68}, {321, 100, 2}, {262, 68, 2}, {8, 100, 2},
    // orientation and feed: finishing positions follow a new value
    {295, 1, 132}, {7, 1, 132},
    {1333, 36, 2},
    {0, 0, 0},
};

ConflictTableRow cfl_GetConflictRow(uint16_t functionId) {
  if (functionId != 0) {
    for (const ConflictTableRow* row = ConflictTable; row->functionId != 0; ++row) {
      if (row->functionId == functionId) return *row;
    }
  }
  return ConflictTableRow{functionId, kConflictDefaultFlags, kConflictDefaultMode};
}

uint16_t cfl_GetEffectiveFlags(uint16_t functionId, int hasNewValue) {
  const ConflictTableRow row = cfl_GetConflictRow(functionId);
  if (hasNewValue && (row.mode & kConflictModeUseFlags) == 0) return row.mode;
  return row.flags;
}

// How the property sheet reacts to a change of each setting: the conflict
// flags that pick the decision after the constraint engine has evaluated the
// change, and a second column used when the change carries a new value.
#pragma once
#include <windows.h>

#include <cstdint>

struct ConflictTableRow {
  uint16_t functionId;  // 0 ends the table
  uint16_t flags;       // conflict flags of a change to the current value
  uint16_t mode;        // flags for a change with a new value, unless it has bit 0x2
};
static_assert(sizeof(ConflictTableRow) == 6, "ConflictTableRow layout");

// Flags and mode of a FunctionID that has no row.
constexpr uint16_t kConflictDefaultFlags = 4;
constexpr uint16_t kConflictDefaultMode = 2;
// A mode with this bit defers to the flags column.
constexpr uint16_t kConflictModeUseFlags = 0x2;

// The static table, ended by a row whose FunctionID is 0.
extern const ConflictTableRow ConflictTable[];

// The row of a FunctionID; for one without a row (and for 0) a row with
// flags 4 and mode 2. Never null.
ConflictTableRow cfl_GetConflictRow(uint16_t functionId);
// The flags that decide a change: the mode column when a new value is given
// and the mode lacks bit 0x2, else the flags column.
uint16_t cfl_GetEffectiveFlags(uint16_t functionId, int hasNewValue);

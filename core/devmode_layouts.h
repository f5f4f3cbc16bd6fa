// The private DEVMODE layouts of older driver versions, as runs of
// FunctionIDs with the type and byte offset each had in the old DEVMODE.
#pragma once
#include <cstddef>
#include <cstdint>

// FunctionIDs first..last of one value type. The cell of ID first + k lies at
// offset + k * step; a step of 0 keeps every ID of the run on one cell.
// `size` is the byte size of a text (UTF-16) or font (LOGFONTW) cell.
struct DevmodeLayoutRun {
  uint16_t first, last;
  uint16_t type;  // a ValueType (DDMTYPE_*)
  uint32_t offset;
  uint32_t step;
  uint32_t size;
};

// The rows a layout gained at one version: a DEVMODE of version v carries
// every sub-table of its range whose minimal version is at most v.
struct DevmodeLayoutTable {
  uint16_t minVersion;
  const DevmodeLayoutRun* runs;
  size_t count;
};

struct DevmodeLayoutRange {
  uint16_t firstVersion, lastVersion;
  int kind;  // 1 the layout up to 0x4007, 2 the layout 0x5000 to 0x5002
  const DevmodeLayoutTable* tables;
  size_t count;
};

// The range that holds version v, or null.
const DevmodeLayoutRange* dmx_FindLayoutRange(uint32_t version);

// What an application switched with its own escapes on the printer DC, and
// the job values those overrides replaced while they are applied.
#pragma once
#include <cstdint>

struct AppEscapeState {
  uint32_t passThrough;    // 1 while the application pass-through mode is on
  uint32_t jobVersion;     // the job's drawing-stream version
  uint32_t duplexDetails;  // setting 4103
  uint32_t colourDevice;   // 1 when the model prints colour
  uint16_t blockCounter;   // last image block id handed out, 1..0x3FFF
  uint16_t currentBlock;   // id of the image being received, 0 when none
  uint32_t expectedBytes;  // total size of the image being received
  uint32_t receivedBytes;  // bytes received so far
  int16_t pagesPerSheet;   // overrides, -1 when not set
  int16_t layout;
  int16_t override294;
  int16_t override321;
  int16_t override296;
  int16_t duplex;
  int16_t subModeValue;  // 0, 1 or 2; -1 when not set
  uint32_t subModeOn;    // 1 while the colour sub-mode is on
  uint32_t applied;      // 1 while the overrides are applied to the settings
  int16_t saved[7];      // settings 295, 264, 294, 321, 296, dmDuplex, 270
};

// Stamp fonts written as resource string ids: the built-in stamps and the
// default stamp font take their heights, angles, charset and face name from
// the resource file, so a translated resource file can change them.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// A LOGFONTW whose numbers and face name are resource strings (decimal texts).
struct StampFontDefinition {
  uint16_t heightId;
  int16_t width;
  uint16_t escapementId;
  uint16_t orientationId;
  int16_t weight;
  uint8_t italic, underline, strikeOut, padding;
  uint16_t charsetId;
  uint8_t outPrecision, clipPrecision, quality, pitchAndFamily;
  uint16_t faceId;
};
static_assert(sizeof(StampFontDefinition) == 22, "StampFontDefinition layout");
static_assert(offsetof(StampFontDefinition, charsetId) == 14 && offsetof(StampFontDefinition, faceId) == 20,
              "StampFontDefinition layout");

// Expands the definition: a missing number string reads as 0, a missing face
// name becomes "Undefined" (at most 31 characters are taken).
void stp_ExpandFontDefinition(LOGFONTW* font, const StampFontDefinition* definition);
// The default stamp font: the font item default of the settings model.
// Height, escapement, orientation, charset and face name from the resource
// file; width 0, weight 400, quality 2, the rest 0.
void stp_GetDefaultFont(LOGFONTW* font);

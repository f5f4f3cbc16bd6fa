// Unit flags of a page and the stored and displayed forms of numeric settings.
#include "core/display_units.h"

#include <cstring>

#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/units_paper.h"

namespace {

bool IsTenthsItem(uint16_t id) { return id == 268 || id == 269 || id == 311 || id == 324 || id == 1856; }
bool IsStepItem(uint16_t id) { return id >= 392 && id <= 403; }
bool IsWideItem(uint16_t id) { return IsStepItem(id) || id == 1856; }

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return v < low ? low : (v > high ? high : v); }

// The base of a step item: 1, 256 or 0x10000 by its place in its group of three.
uint32_t StepBase(uint16_t id) {
  static const uint32_t kBases[3] = {1, 256, 0x10000};
  return kBases[(id - 392) % 3];
}

// The stored value of a display step, or -1 when it does not fit 32 bits.
int64_t StepToStored(uint16_t id, int32_t step) {
  const uint64_t base = StepBase(id);
  if (step < -3) return static_cast<int64_t>(base / 2);
  const int64_t exponent = static_cast<int64_t>(step) + 3;
  if (exponent >= 32) return -1;
  const uint64_t stored = base << exponent;
  return stored > 0xFFFFFFFFull ? -1 : static_cast<int64_t>(stored);
}

int32_t StoredToStep(uint16_t id, uint32_t stored) {
  uint64_t v = StepBase(id);
  if (stored < v) return -4;
  int32_t step = -3;
  while (v < stored) {
    v *= 2;
    ++step;
  }
  return step;
}

}  // namespace

int uiu_GetUnitFlags(const SheetState* state, uint32_t flags[2]) {
  if (!state || !flags) return 0;
  const bool inchFeature = ddd_TestFeatureFlag(state->featureWords, DddFeatureBit(34)) != 0;
  if (inchFeature && state->localeMeasure != MEASURE_METRIC && state->localeMeasure != MEASURE_US) return 0;
  flags[UNIT_FLAG_INCH] = inchFeature && state->localeMeasure == MEASURE_US ? 1 : 0;
  flags[UNIT_FLAG_ONE_DECIMAL] = ddd_TestFeatureFlag(state->featureWords, DddFeatureBit(35)) ? 1 : 0;
  return 1;
}

int uiu_ConvertItemValue(int direction, uint16_t functionId, uint16_t valueType, const void* value, void* out) {
  if (!value || !out) return 0;
  if (direction != UNIT_TO_STORED && direction != UNIT_TO_DISPLAY) return 0;
  if (!IsTenthsItem(functionId) && !IsStepItem(functionId)) return 0;

  int64_t v;
  if (IsWideItem(functionId)) {
    int32_t wide;
    std::memcpy(&wide, value, sizeof wide);
    // Step items hold unsigned stored values; 1856 is a signed count of tenths.
    v = IsStepItem(functionId) && direction == UNIT_TO_DISPLAY ? static_cast<int64_t>(static_cast<uint32_t>(wide))
                                                               : wide;
  } else {
    int16_t narrow;
    std::memcpy(&narrow, value, sizeof narrow);
    v = narrow;
  }

  int64_t result;
  if (IsStepItem(functionId)) {
    result = direction == UNIT_TO_STORED ? StepToStored(functionId, static_cast<int32_t>(v))
                                         : StoredToStep(functionId, static_cast<uint32_t>(v));
    // A step whose stored value needs more than 32 bits is refused, not cut.
    if (direction == UNIT_TO_STORED && result < 0) return -1;
  } else if (direction == UNIT_TO_DISPLAY) {
    result = (v + (v < 0 ? -5 : 5)) / 10;  // rounds half away from zero: 12.7 mm is shown as 13
  } else {
    result = v * 10;
    if (functionId == 1856 && valueType == DDMTYPE_WORD) result = Clamp(result, 0, 0xFFFF);
    if (functionId == 1856 && valueType == DDMTYPE_SHORT) result = Clamp(result, -0x8000, 0x7FFF);
    // A 16-bit item keeps its stored value within 16 bits rather than wrapping.
    if (!IsWideItem(functionId)) result = Clamp(result, -0x8000, 0x7FFF);
  }

  if (IsWideItem(functionId)) {
    const uint32_t wide = static_cast<uint32_t>(result);
    std::memcpy(out, &wide, sizeof wide);
  } else {
    const int16_t narrow = static_cast<int16_t>(result);
    std::memcpy(out, &narrow, sizeof narrow);
  }
  return 1;
}

int uiu_ToDisplayLength(int mm10, uint16_t functionId) {
  int inch100 = paper_Mm10ToInch100(mm10);
  if (functionId == 268 || functionId == 269 || functionId == 324) {
    if (inch100 < -19) inch100 = -19;
    if (inch100 > 19) inch100 = 19;
  }
  return inch100;
}

namespace {

// Resource strings of the units.
enum : UINT { kIdsMillimetres = 460, kIdsInches = 461, kIdsPercent = 462, kIdsPoints = 463, kIdsDegrees = 464 };

bool IsLengthItem(uint16_t id) {
  return id == 268 || id == 269 || id == 324 || id == 460 || id == 461 || (id >= 1825 && id <= 1828) ||
         id == 1863 || id == 1864 || ddm_IsCustomSlotSizeId(id);
}

UINT ItemUnitText(uint16_t id, int inch) {
  if (IsLengthItem(id)) return inch ? kIdsInches : kIdsMillimetres;
  switch (id) {
    case 11:    // the reported scale
    case 263:   // the manual scale
    case 1856:  // the logo's scale
      return kIdsPercent;
    case 306:  // the font heights of the stamp and the header
    case 359:
      return kIdsPoints;
    case 309:  // the stamp's escapement and orientation
    case 310:
    case 311:
      return kIdsDegrees;
    default:
      return 0;
  }
}

// Appends " " and resource string id to text.
int AppendUnit(HMODULE resources, UINT id, WCHAR* text, int capacity) {
  WCHAR name[16] = {};
  if (!id || !resources || !text || LoadStringW(resources, id, name, 16) <= 0) return 0;
  const int length = lstrlenW(text);
  if (length + 1 + lstrlenW(name) >= capacity) return 0;
  text[length] = TEXT(' ');
  lstrcpynW(text + length + 1, name, capacity - length - 1);
  return 1;
}

}  // namespace

int uiu_AppendUnitName(HMODULE resources, int unit, WCHAR* text, int capacity) {
  return AppendUnit(resources, unit == 1 ? kIdsInches : kIdsMillimetres, text, capacity);
}

int uiu_AppendItemUnit(HMODULE resources, uint16_t functionId, int inch, WCHAR* text, int capacity) {
  return AppendUnit(resources, ItemUnitText(functionId, inch), text, capacity);
}

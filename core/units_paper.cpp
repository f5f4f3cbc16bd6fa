// Length conversions, paper helpers and the input-tray table.
#include "core/units_paper.h"

#include <cstdint>

namespace {

struct TrayItemIds {
  WORD bin;
  WORD ids[TRAY_ITEM_COUNT];
};

constexpr TrayItemIds kTrayTable[] = {
    {1, {6145, 6160, 6175, 6190, 6205}},   {3, {6146, 6161, 6176, 6191, 6206}},
    {2, {6147, 6162, 6177, 6192, 6207}},   {257, {6148, 6163, 6178, 6193, 6208}},
    {261, {6149, 6164, 6179, 6194, 6209}}, {262, {6150, 6165, 6180, 6195, 6210}},
    {11, {6151, 6166, 6181, 6196, 6211}},  {265, {6152, 6167, 6182, 6197, 6212}},
    {266, {6153, 6168, 6183, 6198, 6213}}, {267, {6154, 6169, 6184, 6199, 6214}},
    {268, {6155, 6170, 6185, 6200, 6215}}, {269, {6156, 6171, 6186, 6201, 6216}},
    {270, {6157, 6172, 6187, 6202, 6217}}, {272, {6158, 6173, 6188, 6203, 6218}},
    {271, {6159, 6174, 6189, 6204, 6219}}, {273, {6220, 6235, 6250, 6265, 6280}},
};
static_assert(sizeof(kTrayTable) / sizeof(kTrayTable[0]) == 16, "sixteen trays");

// Computed in 64 bits so that no int input overflows on the way.
int Convert(int value, int64_t multiply, int64_t divide) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int64_t result = (magnitude * multiply / divide + 5) / 10;
  return static_cast<int>(value < 0 ? -result : result);
}

}  // namespace

int paper_Mm10ToInch100(int value) { return Convert(value, 1000, 254); }
int paper_Inch100ToMm10(int value) { return Convert(value, 254, 10); }

int paper_SplitHundredths(int oneDigit, int value, int* whole, int* fraction) {
  if (!whole || !fraction) return 0;
  const unsigned v = static_cast<WORD>(value);
  *whole = static_cast<int>(v / 100);
  *fraction = static_cast<int>(oneDigit ? (v % 100) / 10 : v % 100);
  return 1;
}

int paper_GetTrayItemIds(int bin, WORD ids[TRAY_ITEM_COUNT]) {
  if (!ids) return 0;
  for (const TrayItemIds& row : kTrayTable) {
    if (row.bin != bin) continue;
    for (int i = 0; i < TRAY_ITEM_COUNT; ++i) ids[i] = row.ids[i];
    return 1;
  }
  return 0;
}

int paper_GetTrayCustomSizeIds(int paperSizeId, WORD* widthId, WORD* lengthId) {
  if (!widthId || !lengthId) return 0;
  for (const TrayItemIds& row : kTrayTable) {
    if (row.ids[TRAY_ITEM_PAPER_SIZE] != paperSizeId) continue;
    *widthId = row.ids[TRAY_ITEM_CUSTOM_WIDTH];
    *lengthId = row.ids[TRAY_ITEM_CUSTOM_LENGTH];
    return 1;
  }
  return 0;
}

// Defaults of the DDD adjusted to the user's locale: paper sizes in Letter
// regions, the country values of two installable options, and the units
// setting for UI languages other than Japanese.
#include <cstring>

#include "core/ddd_internal.h"
#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/system_info.h"

namespace {

struct CountryRow {
  uint16_t country;
  uint8_t first, second;
};
// LOCALE_ICOUNTRY: first and second country value. Countries not listed give 0, 0.
const CountryRow kCountries[] = {
    {1, 4, 0},   {2, 4, 0},   {7, 0, 0},   {20, 0, 0},  {27, 0, 0},  {30, 0, 0},  {31, 0, 0},  {32, 0, 0},
    {33, 0, 0},  {34, 0, 0},  {36, 0, 0},  {39, 0, 0},  {40, 0, 0},  {41, 0, 0},  {43, 0, 0},  {44, 0, 0},
    {45, 0, 0},  {46, 0, 0},  {47, 0, 0},  {48, 0, 0},  {49, 0, 0},  {51, 3, 0},  {52, 3, 0},  {54, 3, 0},
    {55, 3, 0},  {56, 3, 0},  {57, 3, 0},  {58, 3, 0},  {60, 2, 0},  {61, 0, 0},  {62, 2, 0},  {63, 2, 0},
    {64, 0, 0},  {65, 2, 0},  {66, 2, 0},  {81, 1, 0},  {82, 2, 0},  {84, 2, 0},  {86, 2, 1},  {90, 0, 0},
    {91, 0, 0},  {212, 0, 0}, {351, 0, 0}, {353, 0, 0}, {358, 0, 0}, {359, 0, 0}, {420, 0, 0}, {593, 3, 0},
    {852, 2, 1}, {886, 2, 0},
};
static_assert(sizeof kCountries / sizeof kCountries[0] == 50, "50 countries");

constexpr int kUnreadable = 254;
int g_countryValue[2] = {-1, -1};  // cached per process under LOCK_LOCALE

int ComputeCountryValue(int which, bool flag) {
  WCHAR text[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16) <= 0) return kUnreadable;
  uint32_t country = 0;
  for (int i = 0; text[i] >= '0' && text[i] <= '9' && i < 8; ++i) country = country * 10 + (text[i] - '0');
  int value = 0;
  for (const CountryRow& row : kCountries)
    if (row.country == country) value = which == 1 ? row.first : row.second;
  if (which == 1 && flag) value = value == 2 ? 1 : value == 3 ? 0 : value;
  return value;
}

void SetLow(DddValue* value, uint32_t v, size_t bytes) {
  if (!value->data || value->length < bytes || value->owned != kOwnedBytes) return;
  std::memcpy(value->data, &v, bytes);  // the low bytes of a little-endian cell
}

}  // namespace

int ddd_GetCountryValue(int which, int flag) {
  if (which != 1 && which != 2) return kUnreadable;
  ModuleLock lock(LOCK_LOCALE);
  int& cached = g_countryValue[which - 1];
  if (cached < 0) cached = ComputeCountryValue(which, flag != 0);
  return cached;
}

void ddd_ForgetCountryValues() {
  ModuleLock lock(LOCK_LOCALE);
  g_countryValue[0] = g_countryValue[1] = -1;
}

int ddd_GetDefaultValue(const DddImage* main, const DddImage* linked, uint16_t id, DddValue* value,
                        uint16_t* type) {
  int status = ddd_ReadDefaultOption(main, linked, id, value, type);
  if (status != DDD_OK) return status;
  // The feature words are read only for the defaults that depend on them.
  uint32_t words[3] = {};
  switch (id) {
    case 8:
    case 327:
    case 1824:
    case 1883:
      ddd_GetFeatureFlags(main, words);
      if ((words[0] & (1u << 22)) && sys_GetLocalePaperRegion(1) == PAPER_REGION_LETTER)
        SetLow(value, id == 327 ? 3 : 1, 2);
      break;
    case 4356:
      ddd_GetFeatureFlags(main, words);
      if (ddd_TestFeatureFlag(words, DddFeatureBit(32))) {
        int v = ddd_GetCountryValue(1, ddd_TestFeatureFlag(words, DddFeatureBit(39)));
        if (v != kUnreadable) SetLow(value, static_cast<uint32_t>(v), 1);
      }
      break;
    case 4358:
      ddd_GetFeatureFlags(main, words);
      if (ddd_TestFeatureFlag(words, DddFeatureBit(33))) {
        int v = ddd_GetCountryValue(2, 0);
        if (v != kUnreadable) SetLow(value, static_cast<uint32_t>(v), 1);
      }
      break;
    case 1804: {
      DWORD language = 0;
      if (mod_GetResLangId(&language) && language != 1041) SetLow(value, 1, 1);
      break;
    }
    default:
      break;
  }
  return DDD_OK;
}

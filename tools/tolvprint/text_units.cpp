#include "tools/tolvprint/text_units.h"

#include <cstring>

namespace tolvprint {

namespace {

uint32_t Unit(const WCHAR* text, size_t i) {
  WCHAR u;
  std::memcpy(&u, reinterpret_cast<const BYTE*>(text) + 2 * i, sizeof u);
  return u;
}

}  // namespace

std::string Utf8Units(const WCHAR* text, size_t maxUnits) {
  std::basic_string<WCHAR> units;
  for (size_t i = 0; i < maxUnits && Unit(text, i); ++i) units += static_cast<WCHAR>(Unit(text, i));
  if (units.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace tolvprint

// The character ranges of a prompt field and the ANSI resource strings they
// are made of (see job_start_prompt.h).
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/module_state.h"
#include "core/text_convert.h"
#include "ui/shell/job_start_prompt.h"

namespace {

constexpr UINT kRangePrefix = 9266;
constexpr int kResourceChars = 257;

char* CopyToGlobal(const std::string& text) {
  auto* copy = static_cast<char*>(GlobalAlloc(GPTR, text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The texts of the ids joined by commas, paired up into ranges.
bool ListText(const UINT* ids, int count, std::string* out) {
  std::string joined;
  for (int i = 0; i < count; ++i) {
    char* text = res_LoadAnsiString(mod_GetResDll(), ids[i]);
    if (!text) return false;
    if (i) joined += ',';
    joined += text;
    GlobalFree(text);
  }
  bool dash = true;
  for (char& c : joined) {
    if (c != ',') continue;
    if (dash) c = '-';
    dash = !dash;
  }
  // Each piece is a value or a range lower-upper of hexadecimal numbers.
  out->clear();
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find(',', start);
    if (end == std::string::npos) end = joined.size();
    std::string piece = joined.substr(start, end - start);
    const size_t dashAt = piece.find('-');
    if (dashAt != std::string::npos) {
      const unsigned long lower = std::strtoul(piece.substr(0, dashAt).c_str(), nullptr, 16);
      const unsigned long upper = std::strtoul(piece.substr(dashAt + 1).c_str(), nullptr, 16);
      if (upper < lower) piece.clear();
      else if (upper == lower) piece.resize(dashAt);
    }
    if (!piece.empty()) {
      if (!out->empty()) *out += ',';
      *out += piece;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

char* res_LoadAnsiString(HMODULE module, UINT id) {
  WCHAR text[kResourceChars] = {};
  if (!module || LoadStringW(module, id, text, kResourceChars) <= 0) return nullptr;
  char* ansi = nullptr;
  int length = 0;
  return txt_ConvertToMultiByte(text, &ansi, &length, 0) ? ansi : nullptr;
}

int cpr_BuildCharRanges(char** out, const UINT* first, int firstCount, const UINT* second, int secondCount) {
  if (!out) return 0;
  *out = nullptr;
  char* prefix = res_LoadAnsiString(mod_GetResDll(), kRangePrefix);
  if (!prefix) return 0;
  std::string text = prefix;
  GlobalFree(prefix);
  std::string a, b;
  if (!ListText(first, firstCount, &a) || !ListText(second, secondCount, &b)) return 0;
  text += a;
  if (!a.empty() && !b.empty()) text += ',';
  text += b;
  *out = CopyToGlobal(text);
  return *out ? 1 : 0;
}

// The built-in printui.dll: only its string 15380, the title of the system's
// printing-preferences window, which drivers compare with their host window's
// caption. Besides the module in the system folder, a test can install
// language fallbacks (C:\Windows\MUI\Fallback\<language>\printui.dll.mui),
// each answering the string in its language: the fallback module shows the
// text of the folder it was last loaded from.
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::comctl {

namespace {

constexpr UINT kCaptionId = 15380;
const char16_t kDefaultCaption[] = u"Printing Preferences";

// A string-table block holding only the caption, as tools/rc lays blocks out.
struct CaptionBlock {
  std::vector<unsigned char> bytes;
  winsys_resource entry{};
  void Set(const std::u16string& text) {
    bytes.clear();
    for (UINT i = 0; i < 16; ++i) {
      const size_t n = i == kCaptionId % 16 ? text.size() : 0;
      bytes.push_back(static_cast<unsigned char>(n & 0xFF));
      bytes.push_back(static_cast<unsigned char>(n >> 8));
      for (size_t k = 0; k < n; ++k) {
        bytes.push_back(static_cast<unsigned char>(text[k] & 0xFF));
        bytes.push_back(static_cast<unsigned char>(text[k] >> 8));
      }
    }
    entry = {MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(kCaptionId / 16 + 1), 0, static_cast<DWORD>(bytes.size()),
             bytes.data()};
  }
};

struct State {
  std::mutex lock;
  std::u16string systemCaption = kDefaultCaption;
  std::map<WORD, std::u16string> fallbacks;
  CaptionBlock system, fallback;
};
State& S() {
  static auto* s = new State;
  return *s;
}

// Which fallback folder a path names: C:\Windows\MUI\Fallback\XXXX\ (0: none).
WORD FallbackLanguage(std::u16string_view folder) {
  const std::u16string prefix = u"C:\\WINDOWS\\MUI\\FALLBACK\\";
  if (folder.size() != prefix.size() + 5 || folder.back() != u'\\') return 0;
  unsigned value = 0;
  for (size_t i = 0; i < folder.size() - 1; ++i) {
    char16_t c = folder[i];
    if (i < prefix.size()) {
      if ((c >= u'a' && c <= u'z' ? c - 32 : c) != prefix[i]) return 0;
      continue;
    }
    int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    if (digit < 0) return 0;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<WORD>(value);
}

bool ServesFallbackFolder(std::u16string_view folder) {
  const WORD language = FallbackLanguage(folder);
  auto& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = language ? s.fallbacks.find(language) : s.fallbacks.end();
  if (it == s.fallbacks.end()) return false;
  s.fallback.Set(it->second);
  return true;
}

const internal::BuiltinExport kNoExports[] = {{"", nullptr, 0}};
internal::BuiltinModule kPrintUi = {u"printui.dll", kNoExports, 0};
internal::BuiltinModule kPrintUiMui = {u"printui.dll.mui", kNoExports, 0, false, &ServesFallbackFolder};
internal::BuiltinModuleRegistration printUiRegistration(&kPrintUi);
internal::BuiltinModuleRegistration printUiMuiRegistration(&kPrintUiMui);

// The tables are registered once; their blocks change in place.
struct Tables {
  Tables() {
    auto& s = S();
    s.system.Set(s.systemCaption);
    s.fallback.Set(u"");
    internal::RegisterBuiltinResources(&kPrintUi, &s.system.entry, 1);
    internal::RegisterBuiltinResources(&kPrintUiMui, &s.fallback.entry, 1);
  }
} g_tables;

internal::ResetHook g_reset([] {
  auto& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.systemCaption = kDefaultCaption;
  s.system.Set(s.systemCaption);
  s.fallbacks.clear();
});

}  // namespace

}  // namespace winsys::comctl

namespace winsys::sim {

void SetPrintUiCaption(WORD language, const std::u16string& text) {
  auto& s = comctl::S();
  std::lock_guard<std::mutex> g(s.lock);
  if (language == 0) {
    s.systemCaption = text;
    s.system.Set(text);
  } else if (text.empty()) {
    s.fallbacks.erase(language);
  } else {
    s.fallbacks[language] = text;
  }
}

}  // namespace winsys::sim

// The system's printui.dll as drivers read it: string 15380 from the module in
// the system folder, or from a language fallback under the Windows folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <string>

namespace sim = winsys::sim;

namespace {

std::u16string Caption(const std::u16string& path) {
  HMODULE m = LoadLibraryW(path.c_str());
  if (!m) return u"<" + std::u16string(GetLastError() == ERROR_MOD_NOT_FOUND ? u"not found" : u"error") + u">";
  WCHAR text[260] = {};
  int n = LoadStringW(m, 15380, text, 260);
  FreeLibrary(m);
  return std::u16string(text, text + n);
}

TEST(PrintUi, CaptionFromTheSystemModuleAndTheLanguageFallbacks) {
  WCHAR windows[MAX_PATH], system[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::u16string systemModule = std::u16string(system) + u"\\printui.dll";
  const std::u16string german = std::u16string(windows) + u"\\MUI\\Fallback\\0407\\printui.dll.mui";
  const std::u16string french = std::u16string(windows) + u"\\MUI\\Fallback\\040c\\printui.dll.mui";
  EXPECT_EQ(Caption(systemModule), u"Printing Preferences");
  EXPECT_EQ(Caption(german), u"<not found>");
  sim::SetPrintUiCaption(0x0407, u"Druckeinstellungen");
  sim::SetPrintUiCaption(0x040C, u"Options d'impression");
  sim::SetPrintUiCaption(0, u"Preferences");
  struct Case {
    std::u16string path;
    std::u16string caption;
  } cases[] = {
      {german, u"Druckeinstellungen"},
      {french, u"Options d'impression"},  // lower-case hex digits name the folder too
      {german, u"Druckeinstellungen"},    // each load shows its own folder's text
      {std::u16string(windows) + u"\\MUI\\Fallback\\0411\\printui.dll.mui", u"<not found>"},
      {std::u16string(windows) + u"\\MUI\\Fallback\\407\\printui.dll.mui", u"<not found>"},
      {std::u16string(windows) + u"\\MUI\\0407\\printui.dll.mui", u"<not found>"},
      {systemModule, u"Preferences"},
  };
  for (const auto& c : cases) EXPECT_EQ(Caption(c.path), c.caption);
  sim::SetPrintUiCaption(0x0407, u"");
  EXPECT_EQ(Caption(german), u"<not found>");
  sim::SetSystemModuleAbsent(u"printui.dll", true);
  EXPECT_EQ(Caption(systemModule), u"<not found>");
}

}  // namespace

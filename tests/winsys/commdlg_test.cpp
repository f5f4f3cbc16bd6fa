// File dialogs answered from the script, and the help requests: WinHelpW and
// HtmlHelpW bound by ordinal from the built-in hhctrl.ocx.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <htmlhelp.h>
#include <winsys/sim.h>

#include <string>

namespace sim = winsys::sim;

namespace {

struct Dialog {
  WCHAR file[16] = TEXT("start.txt");
  WCHAR title[8] = {};
  OPENFILENAMEW ofn{};
  Dialog() {
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 16;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 8;
    ofn.lpstrFilter = TEXT("Bitmaps\0*.bmp\0All\0*.*\0");
    ofn.nFilterIndex = 2;
    ofn.lpstrTitle = TEXT("Pick");
    ofn.Flags = OFN_PATHMUSTEXIST;
  }
};

TEST(FileDialogs, AnswersFillPathOffsetsAndName) {
  sim::ScriptFileDialogs({{false, u"C:\\d\\pic.bmp", 0}, {false, u"C:\\d.x\\name", 0}, {false, u"C:\\d\\noext", 0}});
  Dialog a;
  ASSERT_TRUE(GetOpenFileNameW(&a.ofn));
  EXPECT_EQ(std::u16string(a.file), u"C:\\d\\pic.bmp");
  EXPECT_EQ(a.ofn.nFileOffset, 5);
  EXPECT_EQ(a.ofn.nFileExtension, 9);
  EXPECT_EQ(std::u16string(a.title), u"pic.bmp");
  // A dot in a folder is no extension; the default extension is added.
  Dialog b;
  b.ofn.lpstrDefExt = TEXT("bmp");
  ASSERT_TRUE(GetSaveFileNameW(&b.ofn));
  EXPECT_EQ(std::u16string(b.file), u"C:\\d.x\\name.bmp");
  EXPECT_EQ(b.ofn.nFileExtension, 12);
  EXPECT_EQ(std::u16string(b.title), u"name.bm");  // the name is cut to its buffer
  // Without a default extension the offset points at the terminator.
  Dialog c;
  ASSERT_TRUE(GetOpenFileNameW(&c.ofn));
  EXPECT_EQ(c.ofn.nFileExtension, 10);
  auto calls = sim::FileDialogCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FALSE(calls[0].save);
  EXPECT_TRUE(calls[1].save);
  EXPECT_EQ(calls[0].initialFile, u"start.txt");
  EXPECT_EQ(calls[0].filter, (std::vector<std::u16string>{u"Bitmaps", u"*.bmp", u"All", u"*.*"}));
  EXPECT_EQ(calls[0].filterIndex, 2u);
  EXPECT_EQ(calls[0].title, u"Pick");
  EXPECT_EQ(calls[1].defaultExtension, u"bmp");
}

TEST(FileDialogs, CancelAndErrors) {
  sim::ScriptFileDialogs({{true, u"", 0}, {false, u"", CDERR_DIALOGFAILURE}, {false, u"C:\\folder\\longer.txt", 0},
                          {false, u"C:\\a\\b.txt", 0}});
  Dialog d;
  EXPECT_FALSE(GetOpenFileNameW(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // cancelled
  EXPECT_FALSE(GetOpenFileNameW(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_DIALOGFAILURE));
  // 20 characters and the terminator do not fit 16: the buffer says what would.
  EXPECT_FALSE(GetOpenFileNameW(&d.ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(d.file[0], 21);
  // Refusals before any answer is used.
  struct Case {
    DWORD size;
    bool noFile;
    DWORD maxFile;
    DWORD error;
  } cases[] = {{sizeof(OPENFILENAMEW) - 1, false, 16, CDERR_STRUCTSIZE},
               {OPENFILENAME_SIZE_VERSION_400W + 4, false, 16, CDERR_STRUCTSIZE},
               {sizeof(OPENFILENAMEW), true, 16, CDERR_INITIALIZATION},
               {sizeof(OPENFILENAMEW), false, 0, CDERR_INITIALIZATION}};
  for (const auto& c : cases) {
    Dialog e;
    e.ofn.lStructSize = c.size;
    e.ofn.nMaxFile = c.maxFile;
    if (c.noFile) e.ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameW(&e.ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.size << " " << c.maxFile;
  }
  EXPECT_FALSE(GetSaveFileNameW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  // The old structure size is accepted and a later success clears the error.
  Dialog f;
  f.ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  EXPECT_TRUE(GetOpenFileNameW(&f.ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(sim::PendingFileDialogs(), 0u);
}

TEST(FileDialogs, UnscriptedDialogIsReported) {
  sim::ExpectMisuse();
  Dialog d;
  EXPECT_FALSE(GetOpenFileNameW(&d.ofn));
  ASSERT_EQ(sim::Misuses().size(), 1u);
  EXPECT_NE(sim::Misuses()[0].find("\"Pick\""), std::string::npos);
}

TEST(Help, WinHelpAndHtmlHelpByOrdinalAreLogged) {
  EXPECT_TRUE(WinHelpW(nullptr, TEXT("C:\\h\\driver.hlp"), HELP_CONTEXT, 77));
  sim::SetWinHelpResult(FALSE);
  EXPECT_FALSE(WinHelpW(nullptr, TEXT("C:\\h\\driver.hlp"), HELP_QUIT, 0));
  HMODULE hh = LoadLibraryW(TEXT("hhctrl.ocx"));
  ASSERT_NE(hh, nullptr);
  auto html = reinterpret_cast<PFN_HtmlHelpW>(reinterpret_cast<void*>(GetProcAddress(hh, MAKEINTRESOURCEA(15))));
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(GetProcAddress(hh, MAKEINTRESOURCEA(14)), nullptr);
  html(nullptr, TEXT("C:\\h\\driver.chm"), HH_HELP_CONTEXT, 9999);
  FreeLibrary(hh);
  const auto calls = sim::HelpCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FALSE(calls[0].html);
  EXPECT_EQ(calls[0].data, 77u);
  EXPECT_EQ(calls[1].command, static_cast<UINT>(HELP_QUIT));
  EXPECT_TRUE(calls[2].html);
  EXPECT_EQ(calls[2].file, u"C:\\h\\driver.chm");
  EXPECT_EQ(calls[2].command, static_cast<UINT>(HH_HELP_CONTEXT));
  sim::SetSystemModuleAbsent(u"hhctrl.ocx", true);
  EXPECT_EQ(LoadLibraryW(TEXT("hhctrl.ocx")), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace

// What only the simulation shows of messages and modal loops: timers on the
// virtual clock, messages sent from other threads while a modal loop runs,
// message boxes beside UI scripts, and the images of statics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <winsys/sim.h>

#include "../conformance/dialog_template.h"

// Its own names, apart from the other sources of its unity batch.
namespace user_messages_test {

namespace {

using namespace winsys::sim;

SYSTEMTIME Noon() {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 1;
  t.wDay = 2;
  t.wHour = 12;
  return t;
}

std::vector<std::string> g_heard;

std::vector<DWORD> SmallDialog() {
  conf::TemplateBuilder t(WS_POPUP | WS_CAPTION, 100, 60, TEXT("Tolv small"));
  t.Item(conf::kButton, TEXT("Go"), 100, BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 14);
  t.Item(conf::kStatic, TEXT(""), 101, SS_ICON, 50, 4, 20, 20);
  t.Item(conf::kStatic, TEXT(""), 102, SS_BITMAP, 70, 4, 20, 20);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 40, 40, 14);
  return t.Build();
}

INT_PTR CALLBACK TimerProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetTimer(h, 7, 30000, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER) g_heard.push_back("timer " + std::to_string(wp) + " at " + std::to_string(GetTickCount() / 1000));
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    KillTimer(h, 7);
    EndDialog(h, IDOK);
  }
  if (msg == WM_APP) {
    g_heard.push_back("app from another thread");
    SetWindowLongPtrW(h, DWLP_MSGRESULT, 99);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == 100) {
    int answer = MessageBoxW(h, TEXT("Really?"), TEXT("Tolv"), MB_YESNO);
    g_heard.push_back("box answered " + std::to_string(answer));
  }
  return FALSE;
}

INT_PTR RunSmallDialog() {
  static std::vector<DWORD> tmpl;
  tmpl = SmallDialog();
  return DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, TimerProc, 0);
}

TEST(UserMessages, TimersFireOnTheVirtualClockWhileTheLoopWaits) {
  SetVirtualClock(Noon());
  SetTickCount(0);
  g_heard.clear();
  ScriptUi({ui::Wait(95000), ui::Ok()});
  EXPECT_EQ(RunSmallDialog(), IDOK);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"timer 7 at 30", "timer 7 at 60", "timer 7 at 90"}));
  EXPECT_EQ(GetTickCount(), 95000u);
}

struct Sender {
  HWND target = nullptr;
  LRESULT answer = 0;
  HANDLE ready = nullptr;
};

DWORD WINAPI SendFromWorker(LPVOID param) {
  auto* s = static_cast<Sender*>(param);
  WaitForSingleObject(s->ready, INFINITE);
  s->answer = SendMessageW(s->target, WM_APP, 0, 0);
  return 0;
}

TEST(UserMessages, ModalLoopAnswersMessagesSentFromAnotherThread) {
  SetVirtualClock(Noon());
  g_heard.clear();
  Sender sender;
  sender.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, SendFromWorker, &sender, 0, nullptr);
  ScriptUi({ui::Check([&](HWND dlg) {
              sender.target = dlg;
              SetEvent(sender.ready);
            }),
            ui::Wait(1000), ui::Ok()});
  EXPECT_EQ(RunSmallDialog(), IDOK);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(sender.answer, 99);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"app from another thread"}));
  CloseHandle(thread);
  CloseHandle(sender.ready);
}

TEST(UserMessages, MessageBoxesAnswerBesideTheScript) {
  g_heard.clear();
  ScriptMessageBoxes({IDNO});
  ScriptUi({ui::Click(100), ui::Ok()});
  EXPECT_EQ(RunSmallDialog(), IDOK);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"box answered 7"}));
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_TRUE(MessageBoxLog()[0].scripted);
  EXPECT_EQ(MessageBoxLog()[0].text, u"Really?");
}

TEST(UserMessages, ImagesByType) {
  ScriptUi({ui::Check([](HWND dlg) {
              HWND icon = GetDlgItem(dlg, 101), bitmap = GetDlgItem(dlg, 102);
              HICON first = reinterpret_cast<HICON>(0x1234), second = reinterpret_cast<HICON>(0x5678);
              EXPECT_EQ(SendMessageW(icon, STM_SETICON, (WPARAM)first, 0), 0);
              EXPECT_EQ(SendMessageW(icon, STM_SETICON, (WPARAM)second, 0), (LRESULT)first);
              EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), (LRESULT)second);
              // A bitmap static takes bitmaps only; an icon static icons and cursors.
              EXPECT_EQ(SendMessageW(bitmap, STM_SETIMAGE, IMAGE_ICON, (LPARAM)first), 0);
              EXPECT_EQ(SendMessageW(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
              EXPECT_EQ(SendMessageW(bitmap, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)0x42), 0);
              EXPECT_EQ(SendMessageW(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), 0x42);
              EXPECT_EQ(SendMessageW(icon, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)0x42), 0);
              EXPECT_EQ(SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, (LPARAM)first), (LRESULT)second);
              // Their text stays empty: it names the resource.
              EXPECT_EQ(GetWindowTextLengthW(icon), 0);
              // A button answers for the type of image it was given.
              HWND button = GetDlgItem(dlg, 100);
              EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, 0x42), 0);
              EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0x42);
              EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), 0);
            }),
            ui::Ok()});
  EXPECT_EQ(RunSmallDialog(), IDOK);
}

// A window shown is erased at once, its child after it, before either
// paints: the child finds its parent's background on the screen when it is
// erased (a picture that keeps what lies under it), and neither paint erases
// again.
LRESULT CALLBACK ErasePaintProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const std::string who = GetParent(h) ? "child" : "top";
  if (msg == WM_ERASEBKGND) {
    g_heard.push_back("erase " + who);
    return 1;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    g_heard.push_back("paint " + who);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

TEST(UserMessages, AShownWindowIsErasedWithItsChildrenBeforeAnyPaints) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ErasePaintProc;
  wc.lpszClassName = TEXT("TolvErasePaint");
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND top = CreateWindowExW(0, wc.lpszClassName, TEXT(""), WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, wc.lpszClassName, TEXT(""), WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, top, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(top && child);
  g_heard.clear();
  ShowWindow(top, SW_SHOWNA);
  UpdateWindow(top);
  UpdateWindow(child);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"erase top", "erase child", "paint top", "paint child"}));
  DestroyWindow(top);
  UnregisterClassW(wc.lpszClassName, nullptr);
}

TEST(UserMessages, LiveWindowIsReportedAsALeak) {
  HWND w = CreateWindowExW(0, TEXT("Static"), TEXT("left"), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  auto leaks = Leaks();
  bool found = false;
  for (const auto& l : leaks) found = found || l.find("\"left\"") != std::string::npos;
  EXPECT_TRUE(found);
  DestroyWindow(w);
}

}  // namespace

}  // namespace user_messages_test

// The pixels a top-level window keeps of its own: made when it is first
// drawn on where it can be seen, as large as what of it the screen shows,
// and gone with the window, whichever way the window goes.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

namespace sim = winsys::sim;

namespace {

HWND Popup(int x, int y, int w, int h, bool visible = true) {
  return CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, w, h, nullptr,
                         nullptr, nullptr, nullptr);
}

bool Paint(HWND h, COLORREF color) {
  HDC dc = GetDC(h);
  RECT all{};
  GetClientRect(h, &all);
  HBRUSH brush = CreateSolidBrush(color);
  const bool drawn = FillRect(dc, &all, brush) != 0;
  DeleteObject(brush);
  ReleaseDC(h, dc);
  return drawn;
}

// 32-bit pixels of a w x h area.
size_t Bytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

DWORD WINAPI LeaveAWindow(void*) {
  HWND h = Popup(10, 10, 300, 200);
  return h && Paint(h, RGB(255, 0, 0)) ? 0 : 1;
}

}  // namespace

// A surface comes with the first drawing a person could see and goes with
// its window: destroyed, or left behind by a thread that ended.
TEST(WindowSurfaces, AreMadeByADrawingThatCanBeSeenAndGoWithTheirWindow) {
  ASSERT_EQ(sim::WindowSurfaceBytes(), 0u);
  // Read or drawn on while hidden, a window has nothing of its own; a huge
  // one least of all.
  HWND huge = Popup(0, 0, 8000, 8000, false);
  ASSERT_NE(huge, nullptr);
  HDC dc = GetDC(huge);
  EXPECT_EQ(GetPixel(dc, 10, 10), CLR_INVALID);
  EXPECT_TRUE(Paint(huge, RGB(0, 255, 0)));
  EXPECT_EQ(sim::WindowSurfaceBytes(), 0u);
  // Shown, it is read before it is drawn on (black, as an undrawn surface
  // is), then drawn on: it keeps only what the 1024 x 768 screen shows of it.
  ShowWindow(huge, SW_SHOWNA);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(sim::WindowSurfaceBytes(), 0u);
  EXPECT_TRUE(Paint(huge, RGB(0, 255, 0)));
  EXPECT_EQ(GetPixel(dc, 1023, 767), RGB(0, 255, 0));
  EXPECT_EQ(sim::WindowSurfaceBytes(), Bytes(1024, 768));
  ReleaseDC(huge, dc);
  EXPECT_TRUE(DestroyWindow(huge));
  EXPECT_EQ(sim::WindowSurfaceBytes(), 0u);

  // Windows whose threads ended without destroying them.
  std::vector<HANDLE> threads;
  for (int i = 0; i < 10; ++i) threads.push_back(CreateThread(nullptr, 0, LeaveAWindow, nullptr, 0, nullptr));
  for (HANDLE t : threads) {
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(t);
  }
  EXPECT_EQ(sim::LiveWindows(), 0u);
  EXPECT_EQ(sim::WindowSurfaceBytes(), 0u);
}

namespace {

// The race of a drawing on one thread with DestroyWindow on the window's
// own: the drawing stops where it has found the window and waits there
// while the window is destroyed.
struct DrawDuringDestroy {
  HWND window = nullptr;
  DWORD drawer = 0;
  HANDLE found = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~DrawDuringDestroy() {
    CloseHandle(found);
    CloseHandle(destroyed);
  }
};

void HoldTheDrawing(HWND, void* context) {
  auto* race = static_cast<DrawDuringDestroy*>(context);
  if (GetCurrentThreadId() != race->drawer) return;
  SetEvent(race->found);
  WaitForSingleObject(race->destroyed, INFINITE);
}

DWORD WINAPI DrawOnIt(void* context) {
  auto* race = static_cast<DrawDuringDestroy*>(context);
  race->drawer = GetCurrentThreadId();
  Paint(race->window, RGB(0, 0, 255));
  return 0;
}

}  // namespace

TEST(WindowSurfaces, ADrawingDuringDestroyWindowBringsNoSurfaceBack) {
  DrawDuringDestroy race;
  race.window = Popup(100, 100, 200, 100);
  ASSERT_NE(race.window, nullptr);
  ASSERT_TRUE(Paint(race.window, RGB(255, 0, 0)));
  ASSERT_EQ(sim::WindowSurfaceBytes(), Bytes(200, 100));
  sim::SetWindowSurfaceHook(HoldTheDrawing, &race);
  HANDLE drawer = CreateThread(nullptr, 0, DrawOnIt, &race, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(race.found, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(DestroyWindow(race.window));
  SetEvent(race.destroyed);
  ASSERT_EQ(WaitForSingleObject(drawer, INFINITE), WAIT_OBJECT_0);
  CloseHandle(drawer);
  sim::SetWindowSurfaceHook(nullptr, nullptr);
  EXPECT_EQ(sim::WindowSurfaceBytes(), 0u);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 150, 150), RGB(0, 0, 0));  // nothing of it on the screen
  for (POINT off : {POINT{-1, 10}, POINT{1024, 10}, POINT{10, 768}, POINT{2000, 2000}})
    EXPECT_EQ(GetPixel(screen, off.x, off.y), CLR_INVALID) << off.x << ", " << off.y;
  ReleaseDC(nullptr, screen);
}

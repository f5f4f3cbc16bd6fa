// The window table's control calls: live windows for leak checks, and Reset.
#include <gtest/gtest.h>

#include <winsys/sim.h>

namespace {

TEST(Windows, LiveWindowsAndReset) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = TEXT("TolvLive");
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND top = CreateWindowExW(0, TEXT("TolvLive"), TEXT("top"), WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
  CreateWindowExW(0, TEXT("TolvLive"), TEXT("child"), WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(winsys::sim::LiveWindows(), 2u);
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(winsys::sim::LiveWindows(), 0u);
  CreateWindowExW(0, TEXT("TolvLive"), TEXT("left over"), WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  winsys::sim::Reset();  // a fresh world has no windows and no classes
  EXPECT_EQ(winsys::sim::LiveWindows(), 0u);
  EXPECT_EQ(FindWindowW(nullptr, TEXT("left over")), nullptr);
  EXPECT_EQ(CreateWindowExW(0, TEXT("TolvLive"), TEXT(""), 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_NE(RegisterClassW(&wc), 0);
}

}  // namespace

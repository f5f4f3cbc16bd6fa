// LoadIconW reads its directory and image from the module's resources: bytes
// that do not hold what their headers promise give no icon.
#include <gtest/gtest.h>
#include <winsys/resources.h>
#include <winsys/sim.h>

#include <cstring>
#include <vector>

namespace {

int g_anchor;

// A 32 by 32 image of 16 colours: header, table, colour rows, mask rows.
std::vector<BYTE> Image(int side = 32) {
  std::vector<BYTE> b(40, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, static_cast<uint32_t>(side), 4);
  put(8, static_cast<uint32_t>(side * 2), 4);
  put(12, 1, 2);
  put(14, 4, 2);
  b.resize(40 + 64 + static_cast<size_t>(side * side / 2) + static_cast<size_t>(side) * 4, 0x11);
  return b;
}

// The directory of one image: {0, 1, 1} and the entry naming RT_ICON `id`.
std::vector<BYTE> Group(WORD id, uint32_t bytes, WORD count = 1) {
  std::vector<BYTE> g = {0, 0, 1, 0, static_cast<BYTE>(count), 0, 32, 32, 16, 0, 1, 0, 4, 0};
  for (int i = 0; i < 4; ++i) g.push_back(static_cast<BYTE>(bytes >> (8 * i)));
  g.push_back(static_cast<BYTE>(id));
  g.push_back(0);
  return g;
}

HICON LoadWith(const std::vector<BYTE>& group, const std::vector<BYTE>& image) {
  const winsys_resource table[] = {
      {MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(50), 0x409, static_cast<DWORD>(group.size()), group.data()},
      {MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(7), 0x409, static_cast<DWORD>(image.size()), image.data()},
  };
  EXPECT_TRUE(winsys_RegisterResources(&g_anchor, table, 2));
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(50));
  winsys_UnregisterResources(&g_anchor, table);
  return icon;
}

TEST(Icons, ImagesAreReadWithinTheirBytes) {
  const std::vector<BYTE> image = Image();
  HICON icon = LoadWith(Group(7, static_cast<uint32_t>(image.size())), image);
  ASSERT_NE(nullptr, icon);
  EXPECT_TRUE(DestroyIcon(icon));

  std::vector<BYTE> cut = image;
  cut.pop_back();  // the last mask row is short
  EXPECT_EQ(nullptr, LoadWith(Group(7, static_cast<uint32_t>(cut.size())), cut));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());

  std::vector<BYTE> group = Group(7, static_cast<uint32_t>(image.size()), 2);  // two entries promised, one there
  EXPECT_EQ(nullptr, LoadWith(group, image));
  EXPECT_EQ(nullptr, LoadWith(Group(8, static_cast<uint32_t>(image.size())), image)) << "no such image";

  std::vector<BYTE> wide = image;
  wide[4] = 0;
  wide[5] = 2;  // 512 pixels wide
  EXPECT_EQ(nullptr, LoadWith(Group(7, static_cast<uint32_t>(wide.size())), wide));
}

}  // namespace

// LoadIconW reads its directory and image from the module's resources: bytes
// that do not hold what their headers promise give no icon.
#include <gtest/gtest.h>
#include <winsys/resources.h>
#include <winsys/sim.h>

#include <cstring>
#include <vector>

namespace {

int g_anchor;

// A square image of `bits` colours (16 by default): header, table, colour
// rows, mask rows.
std::vector<BYTE> Image(int side = 32, int bits = 4) {
  std::vector<BYTE> b(40, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, static_cast<uint32_t>(side), 4);
  put(8, static_cast<uint32_t>(side * 2), 4);
  put(12, 1, 2);
  put(14, static_cast<uint32_t>(bits), 2);
  const size_t table = bits <= 8 ? (size_t{1} << bits) * 4 : 0;
  const size_t stride = (static_cast<size_t>(side) * static_cast<size_t>(bits) + 31) / 32 * 4;
  const size_t mask = (static_cast<size_t>(side) + 31) / 32 * 4;
  b.resize(40 + table + stride * static_cast<size_t>(side) + mask * static_cast<size_t>(side), 0x11);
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

  std::vector<BYTE> wide = Image(257);  // wider than an icon may be
  EXPECT_EQ(nullptr, LoadWith(Group(7, static_cast<uint32_t>(wide.size())), wide));
  const std::vector<BYTE> deep = Image(32, 24);
  icon = LoadWith(Group(7, static_cast<uint32_t>(deep.size())), deep);
  EXPECT_NE(nullptr, icon) << "24 bits per pixel";
  DestroyIcon(icon);
  std::vector<BYTE> odd = Image(32, 2);  // no such depth
  EXPECT_EQ(nullptr, LoadWith(Group(7, static_cast<uint32_t>(odd.size())), odd));
}

// Of two images of the icon size the deeper one is taken.
TEST(Icons, TheDeeperImageOfTheSameSize) {
  std::vector<BYTE> shallow = Image(32, 4), deep = Image(32, 8);
  shallow.resize(60);  // cut short: only the deeper image can be read
  std::vector<BYTE> group = {0, 0, 1, 0, 2, 0};
  const std::vector<BYTE> first = Group(7, static_cast<uint32_t>(shallow.size())),
                          second = Group(8, static_cast<uint32_t>(deep.size()));
  group.insert(group.end(), first.begin() + 6, first.end());
  group.insert(group.end(), second.begin() + 6, second.end());
  group[6 + 14 + 6] = 8;  // the second entry's depth
  const winsys_resource table[] = {
      {MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(50), 0x409, static_cast<DWORD>(group.size()), group.data()},
      {MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(7), 0x409, static_cast<DWORD>(shallow.size()), shallow.data()},
      {MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(8), 0x409, static_cast<DWORD>(deep.size()), deep.data()},
  };
  ASSERT_TRUE(winsys_RegisterResources(&g_anchor, table, 3));
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(50));
  winsys_UnregisterResources(&g_anchor, table);
  ASSERT_NE(nullptr, icon);
  DestroyIcon(icon);
}

TEST(Icons, TheSystemIconsRunFromApplicationToShield) {
  for (UINT id = 32512; id <= 32518; ++id) EXPECT_NE(nullptr, LoadIconW(nullptr, MAKEINTRESOURCEW(id))) << id;
  EXPECT_EQ(nullptr, LoadIconW(nullptr, MAKEINTRESOURCEW(32519)));
  EXPECT_EQ(nullptr, LoadIconW(nullptr, MAKEINTRESOURCEW(32511)));
  for (UINT id = 32512; id <= 32518; ++id) DestroyIcon(LoadIconW(nullptr, MAKEINTRESOURCEW(id)));
}

}  // namespace

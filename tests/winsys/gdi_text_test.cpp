// The string object a driver's DrvTextOut reads (STROBJ_vEnumStart and
// STROBJ_bEnum) and EngFindResource over a module's resources.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winsys/resources.h>
#include <winsys/sim.h>

#include <vector>

namespace sim = winsys::sim;

namespace {

std::vector<GLYPHPOS> Positions(size_t n) {
  std::vector<GLYPHPOS> glyphs(n);
  for (size_t i = 0; i < n; ++i) glyphs[i] = GLYPHPOS{static_cast<HGLYPH>(100 + i), nullptr, {LONG(10 * i), 50}};
  return glyphs;
}

// Every glyph is handed out once, in order, in chunks no longer than the
// engine's; the last chunk answers FALSE; a restart starts over.
TEST(GdiText, StringsAreEnumeratedInChunks) {
  const ULONG chunk = sim::kStrObjChunk;
  const size_t lengths[] = {1, chunk, chunk + 1, 3 * chunk + 5};
  for (size_t n : lengths) {
    const std::vector<GLYPHPOS> glyphs = Positions(n);
    STROBJ* so = sim::CreateStrObj(std::u16string(n, u'x'), glyphs, SO_HORIZONTAL, 0, RECTL{0, 0, 10, 10});
    ASSERT_NE(nullptr, so);
    EXPECT_EQ(n, so->cGlyphs);
    EXPECT_EQ(n <= chunk, so->pgp != nullptr) << n;
    for (int pass = 0; pass < 2; ++pass) {
      STROBJ_vEnumStart(so);
      std::vector<HGLYPH> seen;
      BOOL more = TRUE;
      while (more) {
        ULONG count = 0;
        GLYPHPOS* pos = nullptr;
        more = STROBJ_bEnum(so, &count, &pos);
        ASSERT_LE(count, chunk);
        ASSERT_TRUE(count == 0 || pos != nullptr);
        for (ULONG i = 0; i < count; ++i) {
          EXPECT_EQ(LONG(10 * seen.size()), pos[i].ptl.x);
          seen.push_back(pos[i].hg);
        }
        if (more) {
          EXPECT_EQ(chunk, count);
        }
      }
      ASSERT_EQ(n, seen.size()) << n;
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(100 + i, seen[i]);
    }
    sim::DeleteStrObj(so);
  }
}

TEST(GdiText, ForeignStringsAreRefused) {
  STROBJ fake{};
  ULONG count = 7;
  GLYPHPOS* pos = reinterpret_cast<GLYPHPOS*>(&fake);
  EXPECT_FALSE(STROBJ_bEnum(&fake, &count, &pos));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(nullptr, pos);
  STROBJ_vEnumStart(&fake);  // ignored
  STROBJ* so = sim::CreateStrObj(u"a", Positions(1), 0, 0, RECTL{});
  EXPECT_FALSE(STROBJ_bEnum(so, nullptr, &pos));
  sim::DeleteStrObj(so);
}

TEST(GdiText, FindResourceAnswersBytesAndSize) {
  alignas(4) static const unsigned char table[] = {1, 2, 3, 4, 5, 6};
  static const winsys_resource resources[] = {{MAKEINTRESOURCEW(260), MAKEINTRESOURCEW(6), 0, sizeof table, table}};
  ASSERT_TRUE(winsys_RegisterResources(resources, resources, 1));
  HMODULE self = GetModuleHandleW(nullptr);
  ULONG size = 99;
  const void* bytes = EngFindResource(self, 6, 260, &size);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(sizeof table, size);
  EXPECT_EQ(0, memcmp(bytes, table, sizeof table));

  struct Case {
    HANDLE module;
    int name, type;
  } refused[] = {{self, 7, 260}, {self, 6, 261}, {nullptr, 6, 260}, {self, 0, 260}, {self, 6, 0}, {self, 0x10006, 260}};
  for (const Case& c : refused) {
    size = 99;
    EXPECT_EQ(nullptr, EngFindResource(c.module, c.name, c.type, &size)) << c.name << " " << c.type;
    EXPECT_EQ(0u, size);
  }
  EXPECT_EQ(nullptr, EngFindResource(self, 6, 260, nullptr));
  ASSERT_TRUE(sim::FailCall("EngFindResource", ERROR_NOT_ENOUGH_MEMORY, 1, 0));
  EXPECT_EQ(nullptr, EngFindResource(self, 6, 260, &size));
  EXPECT_NE(nullptr, EngFindResource(self, 6, 260, &size));
  winsys_UnregisterResources(resources, resources);
}

}  // namespace

// Fonts made, drawn and deleted in several threads at once: the faces kept
// open between fonts are handed to one font at a time, so each thread's
// glyphs stay those of its own size.
#include <gtest/gtest.h>
#include <winddi.h>
#include <winsys/sim.h>

#include <cstddef>
#include <thread>
#include <vector>

namespace sim = winsys::sim;

namespace {

std::vector<BYTE> GlyphBits(FONTOBJ* fo, char32_t c) {
  HGLYPH hg = sim::GlyphOf(fo, c);
  void* out = nullptr;
  if (FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &out) != 1 || !out) return {};
  const GLYPHBITS* gb = static_cast<GLYPHDATA*>(out)->gdf.pgb;
  const size_t n = offsetof(GLYPHBITS, aj) + (size_t(gb->sizlBitmap.cx) + 7) / 8 * size_t(gb->sizlBitmap.cy);
  const BYTE* p = reinterpret_cast<const BYTE*>(gb);
  return std::vector<BYTE>(p, p + n);
}

TEST(FontThreads, EachFontKeepsItsOwnFaceWhileItLives) {
  FONTOBJ* probe = sim::CreateFontObj(sim::kDejaVuSans, 12, 300, 0, 1);
  if (!probe) GTEST_SKIP() << "this tree draws no glyphs";
  sim::DeleteFontObj(probe);
  constexpr int kThreads = 4, kRounds = 60;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &mismatches] {
      const LONG em = 10 + 9 * t;  // each thread its own size
      std::vector<BYTE> first;
      for (int i = 0; i < kRounds; ++i) {
        FONTOBJ* fo = sim::CreateFontObj(sim::kDejaVuSans, em, 300, 0, static_cast<ULONG>(t + 1));
        if (!fo) {
          ++mismatches[t];
          continue;
        }
        const std::vector<BYTE> bits = GlyphBits(fo, U'W');
        if (first.empty()) first = bits;
        if (bits.empty() || bits != first) ++mismatches[t];
        sim::DeleteFontObj(fo);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, mismatches[t]) << "thread " << t;
}

}  // namespace

// Writes the seed corpus of the application-text fuzz target into the
// folder given: in each printer job mode, text in the installed faces at
// several sizes, bold and italic simulated, turned by an escapement and by a
// world transform, with its own advances, opaque and clipped, under a
// complex clip; and the two Chinese faces simulated bold, whose glyphs go as
// bitmaps.
#include <cstdint>
#include <string>
#include <vector>

#include "seed_files.h"
#include "tests/fuzz/drawing_seeds.h"

namespace {

using drawseeds::Bytes;
using drawseeds::Input;

enum : uint8_t { kFont, kTextOut, kExtTextOut, kColours, kClip, kTransform, kBrush };
// Indexes into the target's faces.
enum : uint8_t { kArial, kTimes, kCourier, kSans, kSerif, kMono, kKaiTi, kFangSong, kKaiTiVertical, kUnknown };

Input& Font(Input& in, int height, int escapement, int weight, uint8_t flags, uint8_t face) {
  return in.Byte(kFont).Values({height, 0, escapement, escapement}).Byte(static_cast<uint8_t>(weight / 4))
      .Byte(flags).Byte(0).Byte(0).Byte(face);
}

Input& Text(Input& in, int x, int y, const std::u16string& text) {
  in.Byte(kTextOut).Values({x, y}).Byte(static_cast<uint8_t>(text.size()));
  for (char16_t c : text) in.I16(c);
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<Bytes> seeds;
  for (uint8_t mode = 0; mode < drawseeds::kPrinterModes; ++mode) {
    Input faces(mode);
    Font(faces, -100, 0, 400, 0, kArial);
    Text(faces, 300, 300, u"Quarterly report");
    Font(faces, -240, 0, 700, 1, kTimes);
    Text(faces, 300, 600, u"Bold italic gy");
    Font(faces, 80, 900, 400, 6, kCourier);
    Text(faces, 1000, 1000, u"Turned, underlined");
    Font(faces, -60, 0, 700, 0, kUnknown);
    Text(faces, 300, 1500, u"\u00C4\u00DF\u20AC \u0416 \u3042");
    seeds.push_back(faces.bytes);

    Input chinese(mode);
    Font(chinese, -120, 0, 700, 0, kKaiTi);
    Text(chinese, 300, 300, u"\u6977\u4F53 bold");
    Font(chinese, -120, 0, 700, 1, kFangSong);
    Text(chinese, 300, 600, u"\u4EFF\u5B8B");
    Font(chinese, -120, 0, 400, 0, kKaiTiVertical);
    Text(chinese, 300, 900, u"\u6977");
    seeds.push_back(chinese.bytes);

    Input laid(mode);
    laid.Byte(kColours).U32(0x2040C0).U32(0xE0E0E0).Byte(1).Byte(0);
    Font(laid, -150, 0, 400, 0, kSerif);
    // Opaque and clipped, with advances of its own.
    const std::u16string text = u"Advances";
    laid.Byte(kExtTextOut).Values({200, 200}).Byte(6).Values({150, 150, 900, 400}).Byte(static_cast<uint8_t>(text.size()));
    for (char16_t c : text) laid.I16(c);
    laid.Byte(1);
    for (size_t i = 0; i < text.size(); ++i) laid.I16(static_cast<int>(60 + 10 * i));
    laid.Byte(0);
    laid.Byte(kClip).Byte(2).Values({100, 100, 1500, 300, 300, 200});
    Text(laid, 150, 250, u"Clipped by two rectangles");
    laid.Byte(kTransform).Byte(0).Values({2896, 2896, -2896, 2896, 1500, 300});
    Text(laid, 0, 0, u"Turned by the world");
    laid.Byte(kBrush).Byte(1).U32(0x808080).Byte(5);
    Font(laid, -90, 0, 400, 0, kMono);
    Text(laid, 0, 300, u"Fixed pitch");
    seeds.push_back(laid.bytes);
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}

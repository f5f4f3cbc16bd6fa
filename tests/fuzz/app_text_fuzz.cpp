// Fuzz target: the text an application draws on a printer DC of the sample
// model, through winsys's GDI client to the renderer's DrvTextOut with the
// glyph outlines (and, for the two Chinese faces simulated bold, the glyph
// bitmaps) of the fonts it selects: any height, width, escapement, weight,
// italic, underline and strike-out, strings of any characters with their own
// advances, opaque and clipped rectangles, under clips and transforms.
//
// Input: a byte picking the job mode, then steps, each led by a byte (its
// value mod 7): 0 a font selected (i16 height, i16 width, i16 escapement,
// i16 orientation, a weight byte (x 4), a flags byte: italic, underline,
// strike-out, a charset byte, a pitch-and-family byte, a byte picking the
// face), 1 TextOutW (i16 x, i16 y, a length byte mod 64, UTF-16 units),
// 2 ExtTextOutW (i16 x, i16 y, an options byte, an i16 rectangle, a length
// byte, the units, a byte saying whether advances follow, an i16 advance for
// each unit, a byte giving the rectangle without options), 3 colours, background mode and alignment, 4 a clip, 5 a
// transform, 6 a brush selected.
//
// Guarantees checked, besides those of the drawing world (the page and job
// end whole, everything the page took is given back: the realized fonts'
// glyph paths and bits included): the application's string and advances are
// left as they were.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/drawing_dc_world.h"

namespace {

using drawing::Check;
using drawing::Objects;
using drawing::Reader;

constexpr int kMaxSteps = 24;
constexpr size_t kMaxUnits = 64;

// Faces an application asks for: installed ones, aliases, the two Chinese
// faces whose simulated bold goes as glyph bitmaps (also with the at sign of
// vertical text), and names no font has.
const WCHAR* const kFaces[] = {
    TEXT("Arial"), TEXT("Times New Roman"), TEXT("Courier New"), TEXT("DejaVu Sans"), TEXT("DejaVu Serif"),
    TEXT("DejaVu Sans Mono"), u"\u6977\u4F53_GB2312", u"\u4EFF\u5B8B_GB2312", u"@\u6977\u4F53_GB2312",
    TEXT("No Such Face"), TEXT(""),
};
constexpr size_t kFaceCount = sizeof kFaces / sizeof kFaces[0];

HFONT ReadFont(Reader& in, Objects& objects) {
  LOGFONTW lf{};
  lf.lfHeight = in.I16();
  lf.lfWidth = in.I16() % 4096;
  lf.lfEscapement = in.I16();
  lf.lfOrientation = in.I16();
  lf.lfWeight = in.Byte() * 4;
  const uint8_t flags = in.Byte();
  lf.lfItalic = flags & 1;
  lf.lfUnderline = (flags >> 1) & 1;
  lf.lfStrikeOut = (flags >> 2) & 1;
  lf.lfCharSet = in.Byte();
  lf.lfPitchAndFamily = in.Byte();
  const WCHAR* face = kFaces[in.Byte() % kFaceCount];
  for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  return objects.Keep(CreateFontIndirectW(&lf));
}

std::vector<WCHAR> ReadString(Reader& in) {
  std::vector<WCHAR> units(in.Byte() % (kMaxUnits + 1));
  for (WCHAR& u : units) u = static_cast<WCHAR>(in.U16());
  return units;
}

void Step(HDC dc, Reader& in, Objects& objects) {
  switch (in.Byte() % 7) {
    case 0: {
      HFONT font = ReadFont(in, objects);
      if (font) SelectObject(dc, font);
      break;
    }
    case 1: {
      const int x = in.I16(), y = in.I16();
      const std::vector<WCHAR> text = ReadString(in);
      const std::vector<WCHAR> given = text;
      TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
      Check(text == given);
      break;
    }
    case 2: {
      const int x = in.I16(), y = in.I16();
      const UINT options = in.Byte() & (ETO_OPAQUE | ETO_CLIPPED);
      RECT rect{};
      rect.left = in.I16();
      rect.top = in.I16();
      rect.right = in.I16();
      rect.bottom = in.I16();
      const std::vector<WCHAR> text = ReadString(in);
      std::vector<INT> advances;
      if (in.Byte() & 1)
        for (size_t i = 0; i < text.size(); ++i) advances.push_back(in.I16());
      const bool withRect = options || (in.Byte() & 1);
      const std::vector<WCHAR> givenText = text;
      const std::vector<INT> givenAdvances = advances;
      ExtTextOutW(dc, x, y, options, withRect ? &rect : nullptr, text.data(), static_cast<UINT>(text.size()),
                  advances.empty() ? nullptr : advances.data());
      Check(text == givenText && advances == givenAdvances);
      break;
    }
    case 3:
      SetTextColor(dc, in.U32() & 0xFFFFFF);
      SetBkColor(dc, in.U32() & 0xFFFFFF);
      SetBkMode(dc, in.Byte() & 1 ? OPAQUE : TRANSPARENT);
      SetTextAlign(dc, in.Byte() & (TA_UPDATECP | TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE));
      break;
    case 4: drawing::Clip(dc, in, objects); break;
    case 5: drawing::Transform(dc, in); break;
    default: SelectObject(dc, drawing::ReadBrush(in, objects)); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawing::Initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return drawing::DrawInput(data, size, kMaxSteps, Step);
}

// tolvpictures: draws the bitmaps and icons of the resource file tolvres and
// writes the resource script that names them; with --ddd, draws the sample
// model's pictures instead (the printer and its options, the logos, the
// favorites' icons) as bitmap files for dddc.
//
//   tolvpictures <folder>
//   tolvpictures --ddd <folder>
//
// Every picture is a small line drawing of what its value does, drawn at the
// size the sheets show it: the value illustrations and the fixed pictures of
// the pages fill a picture control (60 x 39 pixels at 96 dpi) over a magenta
// (transparent) ground, so the page shows around the drawing. The colour
// illustrations are 8-bit with their own palette; the colour sample 373 keeps
// its palette ranges 2-97, 98-113 and 114-127 for the three colour groups the
// colour pages recolour. Icons are 32 x 32; those of the output settings keep
// a transparent right margin (8 columns for 359 to 372, 16 for 801 to 808).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "picture_canvas.h"

namespace {

using namespace pictures;

constexpr int kPictureWidth = 60, kPictureHeight = 39;

Canvas Picture() { return Canvas(kPictureWidth, kPictureHeight, kKey); }

// A portrait or landscape sheet centred in a picture; answers its rectangle.
struct Box {
  int x, y, w, h;
};
Box CentredSheet(Canvas& c, bool landscape, int dx = 0) {
  const int w = landscape ? 36 : 24, h = landscape ? 26 : 33;
  const Box b{(c.w - w) / 2 - 1 + dx, (c.h - h) / 2 - 1, w, h};
  c.Sheet(b.x, b.y, b.w, b.h);
  return b;
}
void Lines(Canvas& c, const Box& b, Rgb colour = kText) { c.TextLines(b.x + 3, b.y + 4, b.w - 6, b.h - 7, colour); }

// ---- colour: modes, image types, matching, intents, gradation

// A little scene (sky, sun, hill) in a rectangle, in colour or grey.
void Scene(Canvas& c, const Box& b, bool colour) {
  const auto g = [&](Rgb x) {
    const auto v = static_cast<unsigned char>((x.r * 30 + x.g * 59 + x.b * 11) / 100);
    return colour ? x : Rgb{v, v, v};
  };
  c.Fill(b.x, b.y, b.w, b.h, g(kLightBlue));
  c.Disc(b.x + b.w - 6, b.y + 5, 3, g(kYellow));
  for (int x = 0; x < b.w; ++x) {
    const int top = b.y + b.h / 2 + std::abs(x - b.w / 3) / 3;
    c.Fill(b.x + x, top, 1, b.y + b.h - top, g(kGreen));
  }
  c.Fill(b.x + 4, b.y + b.h - 9, 6, 5, g(kRed));
}

void ColourMode(Canvas& c, int mode) {  // 0 auto, 1 greyscale, 2 colour
  const Box s = CentredSheet(c, false);
  const Box in{s.x + 3, s.y + 3, s.w - 6, s.h - 14};
  Scene(c, in, mode != 1);
  Lines(c, {s.x, s.y + s.h - 12, s.w, 12});
  if (mode == 0)  // colour where the page has colour: the left half in grey
    for (int y = in.y; y < in.y + in.h; ++y)
      for (int x = in.x; x < in.x + in.w / 2; ++x) {
        const Rgb p = c.At(x, y);
        const auto v = static_cast<unsigned char>((p.r * 30 + p.g * 59 + p.b * 11) / 100);
        c.Set(x, y, Rgb{v, v, v});
      }
}

// Image types: 0 photograph, 1 chart, 2 text with a picture.
void Motif(Canvas& c, const Box& b, int kind) {
  if (kind == 0) {
    Scene(c, {b.x + 3, b.y + 3, b.w - 6, b.h - 6}, true);
  } else if (kind == 1) {
    const int base = b.y + b.h - 4;
    const Rgb bars[] = {kBlue, kRed, kGreen, kOrange};
    for (int i = 0; i < 4; ++i) c.Fill(b.x + 4 + i * 4, base - 5 - (i * 7) % 13, 3, 5 + (i * 7) % 13, bars[i]);
    c.Line(b.x + 3, base, b.x + b.w - 4, base, kEdge);
  } else {
    c.Fill(b.x + 3, b.y + 3, b.w - 6, 10, kLightBlue);
    c.Disc(b.x + 8, b.y + 8, 3, kOrange);
    c.TextLines(b.x + 3, b.y + 16, b.w - 6, b.h - 19);
  }
}

void Gradation(Canvas& c, int steps) {  // a grey ramp of so many steps (0: smooth)
  const Box s = CentredSheet(c, true);
  const int n = s.w - 6;
  for (int x = 0; x < n; ++x) {
    int v = x * 255 / (n - 1);
    if (steps > 0) v = (x * steps / n) * 255 / (steps - 1);
    const auto g = static_cast<unsigned char>(255 - v);
    c.Fill(s.x + 3 + x, s.y + 4, 1, s.h - 8, Rgb{g, g, g});
  }
}

// Colour matching: a screen and the page printed from it, duller without
// matching, as on the screen, or more vivid.
void Matching(Canvas& c, int kind) {
  c.Box(3, 6, 24, 18, kDark, kInk);
  Scene(c, {5, 8, 20, 14}, true);
  c.Fill(12, 24, 6, 3, kDark);
  c.Fill(8, 27, 14, 2, kDark);
  // Off prints the colours as they come, not matched to the screen: in
  // colour still, only duller; the arrow grey, no matching between them.
  c.Arrow(29, 15, 33, 15, kind == 0 ? kGrey : kBlue);
  c.Sheet(37, 4, 20, 28);
  Scene(c, {39, 6, 16, 14}, true);
  if (kind == 0)
    for (int y = 6; y < 20; ++y)
      for (int x = 39; x < 55; ++x) {
        const Rgb p = c.At(x, y);
        const int v = (p.r * 30 + p.g * 59 + p.b * 11) / 100;
        const auto half = [v](unsigned char k) { return static_cast<unsigned char>((k + v) / 2); };
        c.Set(x, y, Rgb{half(p.r), half(p.g), half(p.b)});
      }
  if (kind == 2) c.Fill(41, 14, 4, 4, kRed);
  c.TextLines(39, 23, 16, 7);
}

// ---- job types

void Padlock(Canvas& c, int x, int y) {
  c.Ring(x + 5, y + 4, 4, kInk);
  c.Box(x, y + 5, 11, 9, kYellow, kInk);
  c.Fill(x + 5, y + 8, 1, 3, kInk);
}

void JobType(Canvas& c, int value) {
  switch (value) {
    case 0: {  // print at once: a page leaving the printer
      const Box s = CentredSheet(c, false, -8);
      Lines(c, s);
      c.Arrow(s.x + s.w + 5, 19, s.x + s.w + 14, 19, kBlue);
      break;
    }
    case 1: {  // secure print: held behind a lock
      const Box s = CentredSheet(c, false, -6);
      Lines(c, s);
      Padlock(c, s.x + s.w + 2, 14);
      break;
    }
    case 2: {  // sample print: one copy out, the rest waiting
      for (int i = 3; i >= 1; --i) c.Sheet(30 + 2 * i, 3 + 2 * i, 20, 26);
      c.Sheet(6, 5, 20, 26);
      c.Number(13, 15, 1, kBlue);
      c.Thick(14, 11, 16, 9, kBlue);
      break;
    }
    case 3: {  // a document box: the job stored in a box on the printer
      c.Sheet(8, 3, 18, 24);
      c.TextLines(11, 7, 12, 16);
      c.Arrow(28, 15, 34, 22, kBlue);
      c.Box(34, 18, 22, 16, kOrange, kInk);
      c.Line(34, 23, 55, 23, kInk);
      c.Fill(42, 26, 6, 2, kInk);
      break;
    }
    case 4: {  // delayed print: a clock
      const Box s = CentredSheet(c, false, -10);
      Lines(c, s);
      c.Disc(44, 19, 11, kPaper);
      c.Ring(44, 19, 11, kInk);
      c.Thick(44, 19, 44, 11, kInk);
      c.Thick(44, 19, 50, 19, kRed);
      break;
    }
    default: {  // a fax: a page over a telephone line
      const Box s = CentredSheet(c, false, -10);
      Lines(c, s);
      for (int i = 0; i < 3; ++i) c.Ring(36, 19, 4 + 4 * i, kBlue);
      c.Fill(28, 0, 8, 39, kKey);
      c.Box(44, 22, 12, 10, kDark, kInk);
      c.Fill(42, 18, 16, 4, kDark);
      break;
    }
  }
}

// ---- 2-sided, staple, punch

// Two sheets: a front page (1) and the back (2) turned over the binding edge.
// `rightBound`: the sheets bound at their right edge, read right to left:
// the first page is the right one and the turn goes to the left.
void Duplex(Canvas& c, int value, bool landscape, bool rightBound = false) {
  if (value == 1) {
    const Box s = CentredSheet(c, landscape);
    c.Number(s.x + s.w / 2 - 1, s.y + s.h / 2 - 2, 1, kBlue);
    return;
  }
  const bool longEdge = value == 2;
  // The binding edge: a portrait page's long edge is its side, a landscape page's its top.
  const bool sideBinding = longEdge != landscape;
  const int w = landscape ? 24 : 17, h = landscape ? 17 : 24;
  if (sideBinding) {
    // Both sheets whole inside the picture, their shadows (2 pixels) too,
    // side by side about the turn.
    const int gap = std::min(9, kPictureWidth - 2 * w - 2 - 4), x = (kPictureWidth - 2 * w - gap - 2) / 2;
    c.Sheet(x, 7, w, h);
    c.Sheet(x + w + gap, 7, w, h);
    c.Number(x + w / 2 - 1, 7 + h / 2 - 2, rightBound ? 2 : 1, kBlue);
    c.Number(x + w + gap + w / 2 - 1, 7 + h / 2 - 2, rightBound ? 1 : 2, kBlue);
    c.Thick(x + w, 5, x + w + gap, 5, kBlue);  // the turn about the side
    if (rightBound) c.Head(x + w - 1, 6, -1, 0, kBlue, 2);
    else c.Head(x + w + gap + 1, 6, 1, 0, kBlue, 2);
  } else {
    c.Sheet(30 - w - 2, 2, w, h);
    c.Sheet(32, 2 + 12, w, h);
    c.Number(30 - w - 2 + w / 2 - 1, 2 + h / 2 - 2, 1, kBlue);
    c.Number(32 + w / 2 - 1, 14 + h / 2 - 2, 2, kBlue);
    c.Arrow(28, 2 + h / 2, 35, 2 + h / 2, kBlue);
  }
}

void Staple(Canvas& c, int x, int y, bool horizontal) {
  if (horizontal) c.Fill(x - 2, y, 5, 2, kInk);
  else c.Fill(x, y - 2, 2, 5, kInk);
}

// Staple positions: 0 none, 1 top left, 2 two on the left, 3 top right, 4 two
// on the right, 5 two at the top, 6 bottom left, 7 two at the bottom, 8 top
// left across the corner, 9 saddle stitch (two in the middle fold), 10 and 11
// two and three along the long edge.
void StaplePicture(Canvas& c, int value, bool landscape) {
  const Box s = CentredSheet(c, landscape);
  Lines(c, s);
  const int l = s.x + 3, r = s.x + s.w - 5, t = s.y + 3, b = s.y + s.h - 5, mx = s.x + s.w / 2, my = s.y + s.h / 2;
  switch (value) {
    case 0: break;
    case 1: Staple(c, l + 1, t, true); break;
    case 2: Staple(c, l, my - 6, false), Staple(c, l, my + 5, false); break;
    case 3: Staple(c, r, t, true); break;
    case 4: Staple(c, r + 1, my - 6, false), Staple(c, r + 1, my + 5, false); break;
    case 5: Staple(c, mx - 7, t, true), Staple(c, mx + 7, t, true); break;
    case 6: Staple(c, l + 1, b, true); break;
    case 7: Staple(c, mx - 7, b + 1, true), Staple(c, mx + 7, b + 1, true); break;
    case 8: c.Thick(l, t + 3, l + 3, t, kInk); break;
    case 9:
      c.Dashed(mx, s.y + 1, mx, s.y + s.h - 2, kGrey);
      Staple(c, mx, my - 7, false), Staple(c, mx, my + 7, false);
      break;
    default:
      for (int i = 0; i < (value == 10 ? 2 : 3); ++i) Staple(c, l, s.y + 7 + i * (s.h - 14) / (value == 10 ? 1 : 2), false);
      break;
  }
}

// Punch: 0 none, 1 two holes left, 2 two at the top, 3 three left, 4 four at the top, 5 two right;
// the holes blue, as the binding edge they are punched on is drawn in the other pictures. Two
// holes on the right of a landscape sheet stand on its right edge as on a portrait one's.
void PunchPicture(Canvas& c, int value, bool landscape) {
  const Box s = CentredSheet(c, landscape);
  // The text keeps clear of holes on the right as it does of those on the left.
  c.TextLines(value == 5 ? s.x + 3 : s.x + 6, s.y + 6, s.w - 10, s.h - 9);
  const int n = value == 3 ? 3 : value == 4 ? 4 : value == 0 ? 0 : 2;
  for (int i = 0; i < n; ++i) {
    const bool top = value == 2 || value == 4;
    const int span = (top ? s.w : s.h) - 12;
    const int along = 6 + (n > 1 ? i * span / (n - 1) : span / 2);
    const int x = top ? s.x + along : value == 5 ? s.x + s.w - 4 : s.x + 3;
    const int y = top ? s.y + 3 : s.y + along;
    c.Disc(x, y, 1, kBlue);
  }
}

// ---- layout: pages per sheet, booklet, fold, offset

// The cells of an n-up sheet: columns and rows for portrait (landscape swaps).
void Grid(int n, bool landscape, int* cols, int* rows) {
  int a = 1, b = 1;  // a across the short side
  switch (n) {
    case 2: a = 1, b = 2; break;
    case 4: a = 2, b = 2; break;
    case 8: a = 2, b = 4; break;
    case 16: a = 4, b = 4; break;
    case 32: a = 4, b = 8; break;
  }
  // Two pages on a portrait sheet lie one above the other; on a landscape one side by side.
  *cols = landscape ? b : a;
  *rows = landscape ? a : b;
}

// n pages on one sheet in the given order: 1 left to right, 2 right to left,
// 3 across then down, 4 across from the right, 5 down then across, 6 down
// from the right; framed pages when `frames`. The order shows as numbers
// (when they fit) and a blue path through the pages; `mirrored` runs the
// order the other way across (a sheet bound on the other side).
void PagesPerSheet(Canvas& c, int n, int order, bool frames, bool landscape, bool mirrored) {
  const Box s = CentredSheet(c, landscape);
  int cols = 1, rows = 1;
  Grid(n, landscape, &cols, &rows);
  const int cw = (s.w - 4) / cols, ch = (s.h - 4) / rows;
  const bool fromRight = (order == 2 || order == 4 || order == 6) != mirrored, downFirst = order == 5 || order == 6;
  std::vector<std::pair<int, int>> centres;
  for (int i = 0; i < n; ++i) {
    int col = downFirst ? i / rows : i % cols, row = downFirst ? i % rows : i / cols;
    if (fromRight) col = cols - 1 - col;
    const int x = s.x + 2 + col * cw, y = s.y + 2 + row * ch;
    if (frames) c.Frame(x, y, cw - 1, ch - 1, kGrey);
    if (n == 1) {
      c.TextLines(x + 2, y + 3, cw - 5, ch - 6);
    } else if (cw >= 7 && ch >= 7 && i < 9) {
      c.Number(x + cw / 2 - 2, y + ch / 2 - 3, i + 1, kInk);
    } else {
      c.Fill(x + 1, y + 1, cw - 3, ch - 3, kLightGrey);
    }
    centres.emplace_back(x + cw / 2, y + ch / 2);
  }
  if (n > 1 && (cw < 7 || ch < 7 || n > 9))
    for (size_t i = 1; i < centres.size(); ++i)
      c.Line(centres[i - 1].first, centres[i - 1].second, centres[i].first, centres[i].second, kBlue);
  else if (n > 1)
    c.Head(centres[1].first + (centres[1].first > centres[0].first ? -4 : centres[1].first < centres[0].first ? 4 : 0),
           centres[1].second + (centres[1].second > centres[0].second ? -5 : 0),
           centres[1].first > centres[0].first ? 1 : centres[1].first < centres[0].first ? -1 : 0,
           centres[1].first == centres[0].first ? 1 : 0, kBlue, 1);
}

// A booklet: an open spread of two pages folded in the middle, of three sizes;
// with a cover, the outer sheet is coloured.
void Booklet(Canvas& c, int size, bool cover, bool landscape) {
  const int h = landscape ? 18 + 3 * size : 22 + 4 * size, w = landscape ? h * 3 / 2 : h * 3 / 4;
  const int x = 30 - w, y = (39 - h) / 2;
  if (cover) {
    c.Fill(x - 2, y + 2, 2 * w + 4, h, kBlue);
  }
  c.Sheet(x, y, w, h);
  c.Sheet(30, y, w, h);
  c.Line(30, y, 30, y + h - 1, kEdge);
  c.TextLines(x + 3, y + 4, w - 6, h - 8);
  c.TextLines(33, y + 4, w - 6, h - 8);
}

// A folded sheet: half fold (one fold) or letter fold (two), outward when `outside`, the flag a second pass.
void Fold(Canvas& c, bool letter, bool outside, bool again, bool landscape) {
  const Box s = CentredSheet(c, landscape);
  Lines(c, s);
  const int parts = letter ? 3 : 2;
  for (int i = 1; i < parts; ++i) c.Dashed(s.x + i * s.w / parts, s.y + 1, s.x + i * s.w / parts, s.y + s.h - 2, kBlue);
  if (again) c.Dashed(s.x + 1, s.y + s.h / 2, s.x + s.w - 2, s.y + s.h / 2, kBlue);
  // The fold's direction: a small chevron under the sheet.
  const int m = s.x + s.w / 2;
  c.Line(m - 3, 37 - (outside ? 0 : 2), m, 37 - (outside ? 2 : 0), kBlue);
  c.Line(m, 37 - (outside ? 2 : 0), m + 3, 37 - (outside ? 0 : 2), kBlue);
}

// The fold setting's pictures: 0 none, 1 half, 2 letter, then Z, double and gate folds. The creases
// cross the sheet's long side: across a portrait page, down a landscape one.
void FoldSetting(Canvas& c, int value, bool landscape) {
  const Box s = CentredSheet(c, landscape);
  Lines(c, s);
  const int parts[] = {0, 2, 3, 3, 4, 4};
  const int n = parts[value];
  for (int i = 1; i < n; ++i) {
    if (landscape) c.Dashed(s.x + i * s.w / n, s.y + 1, s.x + i * s.w / n, s.y + s.h - 2, kBlue);
    else c.Dashed(s.x + 1, s.y + i * s.h / n, s.x + s.w - 2, s.y + i * s.h / n, kBlue);
  }
}

// Output stacked straight or shifted job by job.
void Offset(Canvas& c, bool shifted) {
  for (int i = 0; i < 3; ++i) {
    const int dx = shifted && i % 2 ? 8 : 0;
    c.Sheet(14 + dx, 24 - 8 * i, 26, 10);
    c.Line(17 + dx, 28 - 8 * i, 34 + dx, 28 - 8 * i, kText);
  }
}

// ---- the fixed pictures of the main pages

void FavoritesSign(Canvas& c) {  // a page with a star
  const Box s = CentredSheet(c, false, -8);
  Lines(c, s);
  const int cx = 44, cy = 20;
  const int pts[][2] = {{0, -10}, {3, -3}, {10, -3}, {4, 2}, {6, 9}, {0, 5}, {-6, 9}, {-4, 2}, {-10, -3}, {-3, -3}};
  for (int y = -10; y <= 10; ++y)
    for (int x = -10; x <= 10; ++x) {  // inside the star: an even-odd test against its ten edges
      bool in = false;
      for (int i = 0, j = 9; i < 10; j = i++)
        if ((pts[i][1] > y) != (pts[j][1] > y) &&
            x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
          in = !in;
      if (in) c.Set(cx + x, cy + y, kYellow);
    }
  for (int i = 0, j = 9; i < 10; j = i++) c.Line(cx + pts[j][0], cy + pts[j][1], cx + pts[i][0], cy + pts[i][1], kOrange);
}

void SmallPrinter(Canvas& c, int x, int y) {
  c.Box(x, y + 6, 26, 14, kBody, kDark);
  c.Box(x + 5, y, 16, 7, kPaper, kEdge);
  c.Box(x + 4, y + 20, 18, 5, kPaper, kEdge);
  c.Fill(x + 19, y + 9, 3, 2, kGreen);
}

void PrinterLink(Canvas& c) {  // a computer and the printer answering it
  c.Box(3, 8, 18, 14, kDark, kInk);
  c.Fill(5, 10, 14, 10, kLightBlue);
  c.Fill(8, 22, 8, 3, kDark);
  c.Arrow(23, 13, 29, 13, kGreen);
  c.Arrow(29, 19, 23, 19, kGreen);
  SmallPrinter(c, 32, 6);
}

void NoticeWizard(Canvas& c) {  // a bell that rings when the printer needs care
  SmallPrinter(c, 3, 8);
  c.Disc(44, 18, 8, kYellow);
  c.Fill(36, 19, 17, 8, kKey);
  c.Fill(36, 18, 17, 7, kYellow);
  c.Frame(35, 25, 19, 2, kOrange);
  c.Disc(44, 29, 2, kOrange);
  c.Line(55, 8, 58, 5, kOrange), c.Line(33, 8, 30, 5, kOrange);
}

// The notice wizard's choices: 0 no notices, 1 a message on the screen, 2 a mail.
void Notice(Canvas& c, int value) {
  if (value == 0) {
    SmallPrinter(c, 16, 6);
    return;
  }
  SmallPrinter(c, 2, 6);
  c.Arrow(30, 18, 35, 18, kBlue);
  if (value == 1) {
    c.Box(38, 8, 20, 16, kDark, kInk);
    c.Fill(40, 10, 16, 12, kPaper);
    c.Fill(42, 13, 2, 6, kRed), c.Fill(42, 20, 2, 1, kRed);
  } else {
    c.Box(38, 10, 20, 14, kPaper, kEdge);
    c.Line(38, 10, 47, 18, kEdge), c.Line(57, 10, 48, 18, kEdge);
  }
}

// ---- the colour sample and the colour illustrations (8-bit)

// The sample's palette: 0 white, 1 black, 2-97 warm tones (the house and the
// sun), 98-113 the sky's blues, 114-127 the meadow's greens, the rest greys.
std::vector<Rgb> SamplePalette() {
  std::vector<Rgb> p(256);
  p[0] = kPaper, p[1] = kInk;
  for (int i = 2; i <= 97; ++i) {
    const int t = i - 2;  // from deep red to yellow
    p[static_cast<size_t>(i)] = Rgb{static_cast<unsigned char>(180 + t * 75 / 95), static_cast<unsigned char>(40 + t * 180 / 95), 40};
  }
  for (int i = 98; i <= 113; ++i) {
    const int t = i - 98;
    p[static_cast<size_t>(i)] = Rgb{static_cast<unsigned char>(60 + t * 8), static_cast<unsigned char>(110 + t * 7), 230};
  }
  for (int i = 114; i <= 127; ++i) {
    const int t = i - 114;
    p[static_cast<size_t>(i)] = Rgb{static_cast<unsigned char>(30 + t * 5), static_cast<unsigned char>(110 + t * 8), 50};
  }
  for (int i = 128; i < 256; ++i) {
    const auto v = static_cast<unsigned char>((i - 128) * 2);
    p[static_cast<size_t>(i)] = Rgb{v, v, v};
  }
  return p;
}

// The sample scene in palette indices: sky, sun, meadow and a house.
std::vector<unsigned char> SampleScene(int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int i = 98 + y * 16 / h;  // the sky, lighter towards the horizon
      const int dx = x - w * 4 / 5, dy = y - h / 5;
      if (dx * dx + dy * dy <= 25) i = 90;                              // the sun
      if (std::abs(x - w / 2) + 2 * std::abs(y - h / 6) <= 5) i = 0;   // a white cloud
      if (y == 3 + std::abs(x - 8) / 2 && std::abs(x - 8) <= 3) i = 1;  // a black bird
      if (y > h / 2 + std::abs(x - w / 3) / 4) i = 114 + (y - h / 2) * 13 / h;  // the meadow
      if (x >= w / 5 && x < w / 5 + 14 && y >= h / 2 - 2 && y < h - 6) i = 8 + (x - w / 5) * 3;  // the house
      if (y >= h / 2 - 8 && y < h / 2 - 2 && std::abs(x - (w / 5 + 7)) <= y - (h / 2 - 9)) i = 2;  // its roof
      if (x >= w / 5 + 5 && x < w / 5 + 9 && y >= h - 12 && y < h - 6) i = 1;  // the door
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) i = 208;  // a grey frame
      px[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(i);
    }
  return px;
}

// A colour illustration: the scene on a page, in grey for the greyscale ids,
// otherwise its colours strengthened or softened by the matching the id stands for.
Bytes ColourIllustration(int id) {
  std::vector<Rgb> palette = SamplePalette();
  const bool grey = id >= 901 && id <= 903;
  const int strength = id % 3;  // 0 natural, 1 vivid, 2 soft
  for (Rgb& p : palette) {
    const int v = (p.r * 30 + p.g * 59 + p.b * 11) / 100;
    const auto mix = [&](int ch) {
      const int out = strength == 1 ? v + (ch - v) * 3 / 2 : strength == 2 ? v + (ch - v) / 2 : ch;
      return static_cast<unsigned char>(grey ? v : std::clamp(out, 0, 255));
    };
    p = Rgb{mix(p.r), mix(p.g), mix(p.b)};
  }
  palette[0] = kPaper, palette[1] = kInk;
  palette[255] = Rgb{160, 160, 160};
  std::vector<unsigned char> scene = SampleScene(kPictureWidth - 8, kPictureHeight - 8);
  std::vector<unsigned char> px(static_cast<size_t>(kPictureWidth * kPictureHeight), 0);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      unsigned char& p = px[static_cast<size_t>(y * kPictureWidth + x)];
      if (x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1) p = 255;  // the page's edge
      else if (x >= 4 && y >= 4 && x < kPictureWidth - 4 && y < kPictureHeight - 4)
        p = scene[static_cast<size_t>((y - 4) * (kPictureWidth - 8) + x - 4)];
    }
  return Dib8(kPictureWidth, kPictureHeight, palette, px);
}

// ---- icons

// An output icon: a page with an arrow towards where it goes (four ways) on
// a pale tile of the left `width` columns; the rest is transparent.
Canvas OutputIcon(int id, int width) {
  Canvas c(32, 32, kKey);
  const int w = std::min(width, 32);
  c.Box(0, 0, w, 32, Rgb{236, 241, 248}, kLightGrey);
  const int pw = w * 2 / 3, px = (w - pw) / 2;
  c.Sheet(px, 4, pw, 22);
  c.TextLines(px + 2, 8, pw - 4, 14);
  const int way = id % 4;
  const Rgb colours[] = {kBlue, kGreen, kOrange};
  const Rgb a = colours[id % 3];
  const int cx = px + pw / 2, cy = 15;
  if (id == 363) return c;  // no binding shift: the page stays where it is
  switch (way) {
    case 0: c.Arrow(cx, cy + 2, cx, cy - 6, a); break;
    case 1: c.Arrow(cx - 4, cy, cx + 4, cy, a); break;
    case 2: c.Arrow(cx, cy - 6, cx, cy + 2, a); break;
    default: c.Arrow(cx + 4, cy, cx - 4, cy, a); break;
  }
  return c;
}

// A binding icon: the front page (359-362 and 996-999) or the back page
// (364-372, shown grey) with its binding edge drawn thick and an arrow from
// it into the page, the way its text is shifted: the left edge (359, 364,
// 369, 999: binding shifts 1 and 3), the top (360, 365, 370, 997: 2 and
// 7), the right (361, 366, 372, 996: 4 and 8) or the bottom (362, 367, 371,
// 998: 5 and 6). 363: no binding shift, the page as it is. Drawn on a
// pale tile of the left `width` columns; the rest is transparent.
// The row of an icon table whose first column is `id`: its second column,
// and whether its third is 1.
template <size_t N>
bool IconRow(const int (&table)[N][3], int id, int* value, bool* flag) {
  for (const auto& row : table)
    if (row[0] == id) {
      *value = row[1];
      *flag = row[2] == 1;
      return true;
    }
  return false;
}

bool BindingEdge(int id, int* edge, bool* back) {
  static const int kEdges[][3] = {{359, 0, 0}, {360, 1, 0}, {361, 2, 0}, {362, 3, 0}, {999, 0, 0}, {997, 1, 0},
                                  {996, 2, 0}, {998, 3, 0}, {364, 0, 1}, {365, 1, 1}, {366, 2, 1}, {367, 3, 1},
                                  {369, 0, 1}, {370, 1, 1}, {372, 2, 1}, {371, 3, 1}};
  return IconRow(kEdges, id, edge, back);
}

Canvas BindingIcon(int id, int width) {
  Canvas c(32, 32, kKey);
  const int w = std::min(width, 32);
  c.Box(0, 0, w, 32, Rgb{236, 241, 248}, kLightGrey);
  const int pw = std::min(w - 4, 20), ph = 26, px = (w - pw) / 2, py = 3;
  int edge = 0;
  bool back = false;
  c.Sheet(px, py, pw, ph);
  if (!BindingEdge(id, &edge, &back)) {
    c.TextLines(px + 3, py + 4, pw - 6, ph - 8);  // no shift: the page as it is
    return c;
  }
  if (back) c.Fill(px + 1, py + 1, pw - 2, ph - 2, kLightGrey);
  // The text, moved away from the binding edge.
  const int shift = 3;
  const int tx = px + 3 + (edge == 0 ? shift : 0), ty = py + 4 + (edge == 1 ? shift : 0);
  c.TextLines(tx, ty, pw - 6 - (edge == 0 || edge == 2 ? shift : 0), ph - 8 - (edge == 1 || edge == 3 ? shift : 0));
  const int cx = px + pw / 2, cy = py + ph / 2;
  switch (edge) {
    case 0: c.Fill(px, py, 3, ph, kBlue); c.Arrow(px + 4, cy, px + 11, cy, kOrange); break;
    case 1: c.Fill(px, py, pw, 3, kBlue); c.Arrow(cx, py + 4, cx, py + 11, kOrange); break;
    case 2: c.Fill(px + pw - 3, py, 3, ph, kBlue); c.Arrow(px + pw - 5, cy, px + pw - 12, cy, kOrange); break;
    default: c.Fill(px, py + ph - 3, pw, 3, kBlue); c.Arrow(cx, py + ph - 5, cx, py + ph - 12, kOrange); break;
  }
  return c;
}

// A booklet page icon (801-808): a page of the booklet, an odd one (1) or
// an even one (2) numbered at its outer foot, with its fold drawn thick on
// the edge it is bound at and, with a gutter, a pale band beside the fold
// that keeps the text away from it. Read from left to right the odd pages
// are folded on their left, read from right to left on their right; the
// even pages the other way.
bool BookletPage(int id, bool* foldRight, bool* gutter, bool* even) {
  static const int kPages[][4] = {{801, 1, 0, 0}, {802, 1, 1, 0}, {803, 0, 1, 1}, {804, 1, 1, 1},
                                  {805, 0, 0, 1}, {806, 1, 0, 1}, {807, 0, 0, 0}, {808, 0, 1, 0}};
  for (const auto& row : kPages)
    if (row[0] == id) {
      *foldRight = row[1] == 1, *gutter = row[2] == 1, *even = row[3] == 1;
      return true;
    }
  return false;
}

Canvas BookletPageIcon(bool foldRight, bool gutter, bool even, int width) {
  Canvas c(32, 32, kKey);
  const int w = std::min(width, 32);
  c.Box(0, 0, w, 32, Rgb{236, 241, 248}, kLightGrey);
  const int pw = w - 4, ph = 26, px = 1, py = 2;
  c.Sheet(px, py, pw, ph);
  const int fold = 2, band = gutter ? 3 : 0;
  c.Fill(foldRight ? px + pw - fold : px, py, fold, ph, kBlue);
  if (gutter) c.Fill(foldRight ? px + pw - fold - band : px + fold, py + 1, band, ph - 2, kLightBlue);
  const int inner = fold + band + 1, outer = 2;
  c.TextLines(px + (foldRight ? outer : inner), py + 3, pw - inner - outer, ph - 12);
  c.Number(foldRight ? px + outer : px + pw - outer - 3, py + ph - 7, even ? 2 : 1, kInk);
  return c;
}

// A watermark icon: a page (1645's icons upright, 1646's lying) with the
// watermark drawn where it stands: in the middle (891-893, 1003), at the
// top left (875, 897, 898, 1001), the top right (894-896, 1004), the bottom
// left (888-890, 1002) or the bottom right (885-887, 1005).
bool WatermarkPlace(int id, int* place, bool* lying) {
  static const int kPlaces[][3] = {{893, 0, 0}, {1003, 0, 0}, {875, 1, 0}, {1001, 1, 0}, {896, 2, 0}, {1004, 2, 0},
                                   {890, 3, 0}, {1002, 3, 0}, {887, 4, 0}, {1005, 4, 0}, {891, 0, 1}, {892, 0, 1},
                                   {897, 1, 1}, {898, 1, 1}, {894, 2, 1}, {895, 2, 1}, {888, 3, 1}, {889, 3, 1},
                                   {885, 4, 1}, {886, 4, 1}};
  return IconRow(kPlaces, id, place, lying);
}

Canvas WatermarkIcon(int place, bool lying) {
  Canvas c(32, 32, kKey);
  const int pw = lying ? 28 : 20, ph = lying ? 20 : 28, px = (32 - pw) / 2 - 1, py = (32 - ph) / 2 - 1;
  c.Sheet(px, py, pw, ph);
  c.TextLines(px + 3, py + 3, pw - 6, ph - 6);
  const int mw = 9, mh = 6;
  const int left = px + 2, right = px + pw - 2 - mw, top = py + 2, bottom = py + ph - 2 - mh;
  const int mx = place == 0 ? px + (pw - mw) / 2 : (place == 1 || place == 3) ? left : right;
  const int my = place == 0 ? py + (ph - mh) / 2 : (place == 1 || place == 2) ? top : bottom;
  c.Box(mx, my, mw, mh, kLightBlue, kBlue);
  return c;
}

// A margin icon: a page with one margin shaded: 0 top, 1 bottom, 2 left, 3 right.
Canvas MarginIcon(int side, bool landscape) {
  Canvas c(32, 32, kKey);
  const int w = landscape ? 28 : 20, h = landscape ? 20 : 28, x = (32 - w) / 2 - 1, y = (32 - h) / 2 - 1;
  c.Sheet(x, y, w, h);
  const int m = 5;
  const int rx = side == 3 ? x + w - m - 1 : x + 1, ry = side == 1 ? y + h - m - 1 : y + 1;
  const int rw = side >= 2 ? m : w - 2, rh = side >= 2 ? h - 2 : m;
  c.Fill(rx, ry, rw, rh, kLightBlue);
  c.Dashed(side == 3 ? rx : side == 2 ? rx + rw : x + 1, side == 1 ? ry : side == 0 ? ry + rh : y + 1,
           side == 2 ? rx + rw : side == 3 ? rx : x + w - 2, side == 0 ? ry + rh : side == 1 ? ry : y + h - 2, kBlue);
  return c;
}

// ---- the illustration of one bitmap id

struct Range {
  int first, last;
};
// The illustrations of setting values, orientations and finishing.
const Range kIllustrations[] = {
    {5314, 5318}, {5320, 5325}, {5327, 5327}, {5329, 5330}, {5334, 5334}, {5337, 5349}, {5352, 5408},
    {5410, 5514}, {5547, 5650}, {5657, 5657}, {5659, 5660}, {5662, 5673},
};
// The colour-mode illustrations.
const Range kColourIllustrations[] = {
    {895, 903}, {905, 926}, {930, 933}, {935, 948}, {1013, 1015}, {1331, 1333},
};
struct IconRange {
  int first, last, margin;
};
const IconRange kIcons[] = {{359, 372, 8}, {801, 808, 16}, {996, 999, 0}, {875, 900, 0}, {1001, 1005, 0}};

// The pages-per-sheet rows: row r of 37 gives the pages, their order and the frames.
void NUpRow(int row, int* n, int* order, bool* frames) {
  if (row == 0) {
    *n = 1, *order = 1, *frames = false;
  } else if (row <= 4) {
    *n = 2, *order = row <= 2 ? 1 : 2, *frames = (row - 1) % 2;
  } else {
    const int group = (row - 5) / 8;  // 4, 8, 16, 32 pages
    *n = 4 << group;
    *order = 3 + (row - 5 - 8 * group) / 2;
    *frames = (row - 5) % 2;
  }
}

Canvas Illustration(int id) {
  Canvas c = Picture();
  if (id >= 5314 && id <= 5316) ColourMode(c, id - 5314);
  else if (id == 5317) Matching(c, 0);
  else if (id == 5318) Matching(c, 1);
  else if (id == 5399 || id == 5320) Matching(c, 2);
  else if (id >= 5321 && id <= 5330) Motif(c, CentredSheet(c, false), (id - 5321) % 3);  // rendering intents
  else if (id == 5334) Gradation(c, 5);
  else if (id >= 5337 && id <= 5340) Gradation(c, id == 5337 ? 0 : 5 + 3 * (id - 5338));
  else if ((id >= 5341 && id <= 5349) || (id >= 5400 && id <= 5408)) {
    const int i = id >= 5400 ? id - 5400 : id - 5341;
    Motif(c, CentredSheet(c, false), i == 2 ? 0 : i % 3 == 2 ? 2 : i % 2);
  } else if (id >= 5352 && id <= 5357) {
    const int values[] = {0, 1, 2, 4, 3, 5};  // 5355 is the delayed print, 5356 the box
    JobType(c, values[id - 5352]);
  } else if (id == 5358 || id == 5646) Duplex(c, 1, id == 5646);
  else if (id >= 5359 && id <= 5362) Duplex(c, id <= 5360 ? 2 : 3, id == 5360 || id == 5362);
  else if (id == 5662 || id == 5663) Duplex(c, id == 5662 ? 2 : 3, id == 5663, true);
  else if (id == 5363) StaplePicture(c, 0, false);
  else if (id >= 5364 && id <= 5379) StaplePicture(c, (id - 5362) / 2, (id - 5362) % 2 == 1);
  else if (id >= 5380 && id <= 5382) StaplePicture(c, id - 5371, false);
  else if (id == 5383) PunchPicture(c, 0, false);
  else if (id >= 5384 && id <= 5391) PunchPicture(c, (id - 5382) / 2, (id - 5384) % 2 == 1);
  else if (id == 5392) PunchPicture(c, 5, false);
  else if (id == 5669 || id == 5670) PunchPicture(c, 5, id == 5670);  // two holes on the right edge
  // No staples, no holes and no fold on a landscape sheet, as 5363, 5383 and 5393 on a portrait one.
  else if (id == 5671) StaplePicture(c, 0, true);
  else if (id == 5672) PunchPicture(c, 0, true);
  else if (id == 5673) FoldSetting(c, 0, true);
  else if (id >= 5393 && id <= 5398) FoldSetting(c, id - 5393, false);
  else if (id >= 5664 && id <= 5668) FoldSetting(c, id - 5663, true);
  else if (id >= 5410 && id <= 5589) {
    const int p = id <= 5514 ? id - 5410 : id - 5442, row = p / 4, k = p % 4;
    int n = 1, order = 1;
    bool frames = false;
    NUpRow(row, &n, &order, &frames);
    PagesPerSheet(c, n, order, frames, k >= 2, k % 2 == 1);
  } else if (id >= 5590 && id <= 5613) {
    const int i = id - 5590;
    Booklet(c, i / 8, (i / 4) % 2 == 1, (i % 4) >= 2);
    if (i % 2) c.MirrorX();
  } else if (id >= 5614 && id <= 5645) {
    const int i = id - 5614, row = i / 4, k = i % 4;
    Fold(c, row >= 4, (row / 2) % 2 == 1, row % 2 == 1, k >= 2);
    if (k % 2) c.MirrorX();
  } else if (id >= 5647 && id <= 5650) Offset(c, id == 5648 || id == 5649);
  else if (id >= 5657 && id <= 5660) Notice(c, id == 5657 ? 0 : id - 5658);
  return c;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// ---- the sample model's pictures

// The printer and its options, placed by the model's picture records over a
// picture control of 60 x 39: the body 46 x 30 at (0, 0), the large-capacity
// tray 46 x 9 under it, the finisher 14 x 24 at its right, the side tray
// 8 x 8 on its left side and the status lamp 4 x 4 on its panel. The trays'
// places in the model (its pairs 70-73) follow the drawers drawn here.
Canvas PrinterBody() {
  Canvas c(46, 30, kKey);
  c.Box(0, 4, 46, 26, kBody, kDark);          // the body
  c.Box(6, 0, 30, 5, kPaper, kEdge);          // paper in the output tray
  c.Fill(2, 6, 42, 2, kLightGrey);            // the output slot's shadow
  c.Box(30, 8, 13, 6, kDark, kInk);           // the panel
  c.Fill(32, 10, 6, 2, kLightBlue);
  for (int i = 0; i < 2; ++i) {               // trays 1 and 2 (the model's pairs 70, 71)
    c.Box(4, 15 + 7 * i, 38, 6, kBody, kDark);
    c.Fill(20, 17 + 7 * i, 6, 2, kDark);      // the handle
  }
  return c;
}
Canvas LargeCapacityTray() {  // pair 72
  Canvas c(46, 9, kKey);
  c.Box(0, 0, 46, 9, kBody, kDark);
  c.Box(4, 1, 38, 6, kBody, kDark);
  c.Fill(20, 3, 6, 2, kDark);
  return c;
}
Canvas Finisher() {  // a tower at the right with two catch trays
  Canvas c(14, 24, kKey);
  c.Box(2, 0, 12, 24, kBody, kDark);
  c.Box(0, 5, 6, 2, kPaper, kEdge);
  c.Box(0, 13, 6, 2, kPaper, kEdge);
  c.Fill(9, 2, 3, 1, kInk), c.Fill(9, 4, 3, 1, kInk);  // the stapler's mark
  return c;
}
Canvas SideTray() {  // the bypass, opened on the left: pair 73
  Canvas c(8, 8, kKey);
  c.Line(0, 7, 7, 0, kDark);
  c.Line(1, 7, 7, 1, kDark);
  c.Box(0, 6, 6, 2, kPaper, kEdge);
  return c;
}
Canvas StatusLamp() {
  Canvas c(4, 4, kKey);
  c.Fill(0, 0, 4, 4, kGreen);
  return c;
}
// The maker's logo of the About dialog (32 x 32): a blue tile with the
// maker's initial, a white V, over a light swoosh; unlike the sample page
// beside it, no sheet of paper.
Canvas Logo() {
  Canvas c(32, 32, kBlue);
  c.Frame(0, 0, 32, 32, kDark);
  for (int t = 0; t < 4; ++t) {
    c.Line(7 + t, 6, 14 + t, 25, kPaper);
    c.Line(24 - t, 6, 17 - t, 25, kPaper);
  }
  for (int x = 4; x < 28; ++x) c.Set(x, 28 - (x - 4) / 8, kLightBlue);
  return c;
}
// A favorite's icon, 12 x 12: a tile of its colour (its corners included) with a white mark.
Canvas FavoriteIcon(Rgb colour, int mark) {
  Canvas c(12, 12, colour);
  switch (mark) {
    case 0: c.Fill(3, 2, 6, 8, kPaper); break;                                     // a plain page
    case 1: c.Ring(6, 6, 4, kPaper), c.Line(6, 6, 6, 3, kPaper), c.Line(6, 6, 8, 6, kPaper); break;  // last used: a clock
    case 2: c.Disc(6, 6, 3, kPaper), c.Line(3, 9, 6, 6, colour); break;            // eco: a leaf
    case 3: c.Fill(2, 3, 4, 6, kPaper), c.Fill(7, 3, 4, 6, kPaper); break;         // a booklet: two pages
    case 4: c.Frame(3, 2, 6, 8, kPaper), c.Line(4, 4, 7, 4, kPaper); break;        // a draft: an outlined page
    default: c.Disc(6, 4, 2, kPaper), c.Fill(3, 7, 7, 3, kPaper); break;           // one's own: a person
  }
  return c;
}

int WriteModelPictures(const std::string& folder) {
  bool ok = true;
  const auto bmp = [&](const std::string& name, const Canvas& c) { ok = Write(folder + "/" + name, BitmapFile(Dib24(c))) && ok; };
  bmp("printer-body.bmp", PrinterBody());
  bmp("printer-large-capacity-tray.bmp", LargeCapacityTray());
  bmp("printer-finisher.bmp", Finisher());
  bmp("printer-side-tray.bmp", SideTray());
  bmp("printer-status-lamp.bmp", StatusLamp());
  bmp("logo.bmp", Logo());
  const struct {
    const char* name;
    Rgb colour;
  } favorites[] = {{"standard", {0xC0, 0x30, 0x30}}, {"last-used", {0x80, 0x40, 0xA0}}, {"eco", {0x2E, 0x8B, 0x57}},
                   {"booklet", {0x1E, 0x60, 0xC0}},  {"draft", {0x80, 0x80, 0x80}},     {"own", {0xE0, 0x80, 0x20}}};
  for (int i = 0; i < 6; ++i)
    ok = Write(folder + "/favorite-" + favorites[i].name + ".bmp", BitmapFile(IconDib(FavoriteIcon(favorites[i].colour, i)))) && ok;
  if (!ok) {
    fprintf(stderr, "tolvpictures: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--ddd") return WriteModelPictures(argv[2]);
  if (argc != 2) {
    fprintf(stderr, "usage: tolvpictures <folder> | tolvpictures --ddd <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string script = "// The bitmaps and icons of tolvres, written by tolvpictures.\n";
  bool ok = true;
  auto bitmap = [&](int id, const Bytes& dib) {
    const std::string name = "picture-" + std::to_string(id) + ".bmp";
    ok = Write(folder + "/" + name, BitmapFile(dib)) && ok;
    script += std::to_string(id) + " BITMAP \"" + name + "\"\n";
  };
  for (const Range& r : kIllustrations)
    for (int id = r.first; id <= r.last; ++id) bitmap(id, Dib24(Illustration(id)));
  for (const Range& r : kColourIllustrations)
    for (int id = r.first; id <= r.last; ++id) bitmap(id, ColourIllustration(id));
  // The fixed pictures of the main pages: the favorites sign, the printer link and the notice wizard.
  {
    Canvas favorites = Picture(), link = Picture(), wizard = Picture();
    FavoritesSign(favorites);
    PrinterLink(link);
    NoticeWizard(wizard);
    bitmap(5350, Dib24(favorites));
    bitmap(5651, Dib24(link));
    bitmap(5661, Dib24(wizard));
  }
  // The notice wizard's banners (120 x 24): a soft band, lighter to the right,
  // with a white bottom row, under the headlines drawn over them.
  for (int id = 5654; id <= 5656; ++id) {
    Canvas c(120, 24, kPaper);
    for (int x = 0; x < 120; ++x) {
      const auto v = static_cast<unsigned char>(190 + x * 60 / 119);
      c.Fill(x, 0, 1, 23, Rgb{v, static_cast<unsigned char>(std::min(255, v + 15)), 255});
    }
    c.Fill(104, 4, 12, 15, kPaper);
    c.Number(108, 9, id - 5653, kBlue);  // the step
    bitmap(id, Dib24(c));
  }
  // The samples beside the colour levels (48 x 16), each showing what its
  // setting moves, from less at the left to more at the right (the left
  // third held, so a mirrored copy shows): brightness a ramp from dark to
  // light, saturation from grey to a full colour, contrast two bands (upper
  // and lower) drawing apart from one grey to black and white.
  for (int id = 5138; id <= 5140; ++id) {
    Canvas c(48, 16, kPaper);
    for (int x = 0; x < 48; ++x) {
      const int t = std::max(0, x - 16) * 255 / 31;  // 0 to 255 over the right two thirds
      const auto u = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
      if (id == 5138) {
        c.Fill(x, 0, 1, 16, Rgb{u(t), u(t), u(t)});
      } else if (id == 5139) {
        c.Fill(x, 0, 1, 16, Rgb{u(128 + t * 92 / 255), u(128 - t * 88 / 255), u(128 - t * 88 / 255)});
      } else {
        c.Fill(x, 0, 1, 8, Rgb{u(128 + t / 2), u(128 + t / 2), u(128 + t / 2)});
        c.Fill(x, 8, 1, 8, Rgb{u(128 - t / 2), u(128 - t / 2), u(128 - t / 2)});
      }
    }
    bitmap(id, Dib24(c));
  }
  // The colour sample: the scene, its palette in the ranges the colour groups recolour.
  bitmap(373, Dib8(kPictureWidth, kPictureHeight, SamplePalette(), SampleScene(kPictureWidth, kPictureHeight)));
  // The background pattern: a light checkerboard.
  {
    Canvas c(8, 8, kPaper);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if ((x + y) % 2) c.Set(x, y, Rgb{228, 232, 240});
    bitmap(374, Dib24(c));
  }
  const int margins[][3] = {{876, 0, 0}, {900, 0, 1}, {882, 1, 0}, {881, 1, 1}, {884, 2, 0}, {883, 2, 1}, {880, 3, 0}, {879, 3, 1}};
  for (const IconRange& r : kIcons)
    for (int id = r.first; id <= r.last; ++id) {
      Canvas icon = OutputIcon(id, 32 - r.margin);
      int edge = 0, place = 0;
      bool back = false, lying = false;
      bool foldRight = false, gutter = false, even = false;
      if (id == 363 || BindingEdge(id, &edge, &back)) icon = BindingIcon(id, 32 - r.margin);
      if (BookletPage(id, &foldRight, &gutter, &even)) icon = BookletPageIcon(foldRight, gutter, even, 32 - r.margin);
      if (WatermarkPlace(id, &place, &lying)) icon = WatermarkIcon(place, lying);
      for (const auto& m : margins)
        if (m[0] == id) icon = MarginIcon(m[1], m[2] == 1);
      const std::string name = "icon-" + std::to_string(id) + ".ico";
      ok = Write(folder + "/" + name, IconFile(icon)) && ok;
      script += std::to_string(id) + " ICON \"" + name + "\"\n";
    }
  std::ofstream rc(folder + "/tolvres-pictures.rc");
  rc << script;
  if (!ok || !rc) {
    fprintf(stderr, "tolvpictures: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

// Which pages of the sample document a sheet side shows, and where each
// lands, told from the printer stand-in's lines as the sheet pictures read
// them: every axis set on the side places one page (or none, for drawing on
// the sheet itself), and the marks drawn under it are mapped back onto the
// page, where the sample document's title bar and first chart bar stand.
#pragma once
#include <array>
#include <cmath>
#include <vector>

#include "tools/sheets/sheet_picture.h"

namespace sample_pages {

struct Placed {
  int page = 0;                  // 1 first
  std::array<double, 6> axis{};  // where the side's axis put it
};

// The title bar (the page's first rectangle) runs from 5 to 95 hundredths of
// the page's width, 4 from its top; the first bar of the chart stands on 88
// hundredths at 12, (8 + 7 x page mod 20) hundredths high. A page is told by
// that height (pages 1 to 8 differ); a side's axis under which no such pair
// is drawn places no page. Positions are page pixels, the lengths of a
// rectangle one pixel short (its right and bottom edges are inclusive).
inline std::vector<Placed> PagesOnSide(const sheets::Side& side) {
  std::vector<Placed> pages;
  for (size_t a = 0; a < side.axisMatrices.size(); ++a) {
    const std::array<double, 6>& m = side.axisMatrices[a];
    const double det = m[0] * m[3] - m[1] * m[2];
    if (std::fabs(det) < 1e-9) continue;
    // The sheet's point (x, y) on the page: the inverse of the axis.
    auto onPage = [&](double x, double y, double* px, double* py) {
      x -= m[4];
      y -= m[5];
      *px = (x * m[3] - y * m[2]) / det;
      *py = (y * m[0] - x * m[1]) / det;
    };
    struct Box {
      double left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (const sheets::Mark& mark : side.marks) {
      if (mark.axis != static_cast<int>(a) || mark.kind != "rectangle") continue;
      double x1, y1, x2, y2;
      onPage(mark.left, mark.top, &x1, &y1);
      onPage(mark.right, mark.bottom, &x2, &y2);
      boxes.push_back({std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2), std::fmax(y1, y2)});
    }
    if (boxes.empty()) continue;
    const Box& title = boxes[0];
    const double u = (title.right - title.left + 1) / 90;
    if (u < 1 || std::fabs(title.left - 5 * u) > 3 || std::fabs(title.top - 4 * u) > 3) continue;
    for (const Box& bar : boxes) {
      if (std::fabs(bar.left - 12 * u) > 3 || std::fabs(bar.bottom + 1 - 88 * u) > 3) continue;
      const long height = std::lround((bar.bottom + 1 - bar.top) / u);
      int found = 0;
      for (int page = 1; page <= 8; ++page)
        if (height == 8 + (7 * page) % 20) found = page;
      if (found) {
        pages.push_back({found, m});
        break;
      }
    }
  }
  return pages;
}

// The one page a side shows, 0 when it shows none or several.
inline int PageOnSide(const sheets::Side& side) {
  const std::vector<Placed> pages = PagesOnSide(side);
  return pages.size() == 1 ? pages[0].page : 0;
}

}  // namespace sample_pages

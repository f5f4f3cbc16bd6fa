// Stamp placement geometry.
#include "core/stamp_geometry.h"

#include <cmath>
#include <cstdint>

int gfx_ComputeStampLayout(FLOAT W, FLOAT H, FLOAT w, FLOAT h, SHORT angle, int mode, int anchor,
                           StampLayout* layout) {
  if (!layout) return -1;
  const float a = static_cast<float>(angle * 3.1415926536 / 180);
  const float cosA = std::cos(a), sinA = std::sin(a);

  float x, y, width, height;
  if (mode == STAMP_MODE_ROTATE_CENTER) {
    x = -(w / 2 * cosA + h / 2 * sinA - w / 2);
    y = -(-w / 2 * sinA + h / 2 * cosA - h / 2);
    width = w;
    height = h;
  } else {
    float c = cosA, s = sinA;
    if (a >= 0) {
      x = 0;
      y = w * s;
    } else {
      c = std::cos(-a);
      s = std::sin(-a);
      x = h * s;
      y = 0;
    }
    width = w * c + h * s;
    height = w * s + h * c;
  }

  int answer;
  if (anchor != 0) {
    switch (anchor & 0xF00) {
      case STAMP_ANCHOR_CENTER: x += W / 2 - width / 2; break;
      case STAMP_ANCHOR_RIGHT: x += W - width; break;
      default: break;
    }
    switch (anchor & 0xF) {
      case STAMP_ANCHOR_MIDDLE: y += H / 2 - height / 2; break;
      case STAMP_ANCHOR_BOTTOM: y += H - height; break;
      default: break;
    }
    layout->columns = 0;
    layout->rows = 0;
    answer = 1;
  } else {
    // A cell without a positive size cannot tile the page (and would divide by zero).
    if (!(width > 0) || !(height > 0)) return -1;
    auto count = [](float page, float cell) -> WORD {
      const float n = std::ceil(page / cell);
      if (!(n > 0)) return 0;
      return n >= 65535.0f ? 0xFFFF : static_cast<WORD>(n);
    };
    layout->columns = count(W, width);
    layout->rows = count(H, height);
    const int64_t tiles = static_cast<int64_t>(layout->columns) * layout->rows;
    answer = static_cast<int>(tiles > 0x7FFFFFF ? 0x7FFFFFF : tiles);
  }
  layout->cellWidth = width;
  layout->cellHeight = height;
  layout->offsetX = x;
  layout->offsetY = y;
  layout->m11 = cosA;
  layout->m12 = sinA;
  layout->m21 = -sinA;
  layout->m22 = cosA;
  return answer;
}

int gfx_MapStampPoint(const StampLayout* layout, FLOAT x, FLOAT y, int tile, StampPoint* out) {
  if (!layout || !out) return -1;
  float px = x * layout->m11 + y * layout->m12 + layout->offsetX;
  float py = x * layout->m21 + y * layout->m22 + layout->offsetY;
  if (layout->columns != 0 || layout->rows != 0) {
    const int64_t tiles = static_cast<int64_t>(layout->columns) * layout->rows;
    if (tile < 0 || tile >= tiles) return -1;
    px += layout->cellWidth * static_cast<float>(tile % layout->columns);
    py += layout->cellHeight * static_cast<float>(tile / layout->columns);
  }
  out->x = px;
  out->y = py;
  return 0;
}

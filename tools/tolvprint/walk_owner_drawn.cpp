// The walk's check of the texts drawn into owner-drawn entries (see
// walk_owner_drawn.h).
#include "tools/tolvprint/walk_owner_drawn.h"

#include <algorithm>
#include <cstdio>

#include "tools/tolvprint/sheet_drawing.h"

namespace tolv_show_sheet::walk_check {

namespace {

bool EndsInEllipsis(const std::u16string& text) {
  return (text.size() >= 3 && text.compare(text.size() - 3, 3, u"...") == 0) ||
         (!text.empty() && text.back() == u'\u2026');
}

std::string Box(const RECT& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%ld, %ld) - (%ld, %ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

}  // namespace

std::string OwnerDrawnTextFault(const winsys::sim::OwnerDrawnItem& item) {
  for (const winsys::sim::OwnerDrawnText& t : item.texts) {
    // Blanks drawn past the edge show nothing of the text.
    if (t.text.find_first_not_of(u' ') == std::u16string::npos) continue;
    RECT room = item.rect;
    if (t.clipped) {
      room.left = std::max(room.left, t.clip.left);
      room.top = std::max(room.top, t.clip.top);
      room.right = std::min(room.right, t.clip.right);
      room.bottom = std::min(room.bottom, t.clip.bottom);
    }
    if (t.box.left >= room.left && t.box.right <= room.right && t.box.top >= room.top && t.box.bottom <= room.bottom)
      continue;
    // (Appended piece by piece: g++ 12 at -O3 warns falsely on a chain of + with literals.)
    std::string fault = "the text \"";
    fault += Utf8(t.text);
    fault += "\" takes ";
    fault += Box(t.box);
    fault += ", past its entry's ";
    fault += Box(room);
    fault += t.ellipsis || EndsInEllipsis(t.text) ? ", its ellipsis cut off with it" : ", and ends in no ellipsis";
    return fault;
  }
  return "";
}

}  // namespace tolv_show_sheet::walk_check

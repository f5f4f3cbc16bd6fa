// The record of the texts an owner-drawn control's owner draws into its
// items (winsys/sim_user.h): SendDrawItem opens a drawing on this thread for
// the DRAWITEMSTRUCT's DC, the display side's text calls note what they draw
// on that DC, and the drawing is kept on the control's window when the
// owner returns, so it goes with the window.
#include <algorithm>
#include <atomic>

#include "user_internal.h"

namespace winsys::user {

namespace {

struct Drawing {
  HDC dc = nullptr;
  sim::OwnerDrawnItem item;
  UINT action = 0;
};

// A WM_DRAWITEM handler may make another control draw: the innermost drawing is the one on top.
thread_local std::vector<Drawing> t_drawings;
std::atomic<uint64_t> g_serial{0};

}  // namespace

OwnerDrawnScope::OwnerDrawnScope(const DRAWITEMSTRUCT& dis) {
  Drawing d;
  d.dc = dis.hDC;
  d.action = dis.itemAction;
  d.item.control = dis.hwndItem;
  d.item.item = dis.itemID;
  d.item.field = (dis.itemState & ODS_COMBOBOXEDIT) != 0;
  d.item.rect = dis.rcItem;
  t_drawings.push_back(std::move(d));
}

OwnerDrawnScope::~OwnerDrawnScope() {
  if (t_drawings.empty()) return;
  Drawing d = std::move(t_drawings.back());
  t_drawings.pop_back();
  auto w = d.item.control ? Find(d.item.control) : nullptr;
  if (!w) return;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  sim::OwnerDrawnItem& kept = w->ownerDrawn[{d.item.item, d.item.field}];
  if (d.action & (ODA_DRAWENTIRE | ODA_SELECT)) {
    kept = std::move(d.item);
  } else if (!d.item.texts.empty()) {
    // The focus alone drawn: what it drew joins the item's drawing.
    if (!kept.control) kept = d.item, kept.texts.clear();
    kept.texts.insert(kept.texts.end(), d.item.texts.begin(), d.item.texts.end());
  } else {
    if (!kept.control) w->ownerDrawn.erase({d.item.item, d.item.field});
    return;
  }
  kept.serial = ++g_serial;
}

bool RecordingOwnerDrawn(HDC dc) { return dc && !t_drawings.empty() && t_drawings.back().dc == dc; }

void NoteOwnerDrawnText(HDC dc, const WCHAR* text, UINT count, const RECT& box, const RECT* clip, bool ellipsis) {
  if (!RecordingOwnerDrawn(dc)) return;
  sim::OwnerDrawnText t;
  if (text) t.text.assign(text, count);
  t.box = box;
  t.clipped = clip != nullptr;
  if (clip) t.clip = *clip;
  t.ellipsis = ellipsis;
  t_drawings.back().item.texts.push_back(std::move(t));
}

}  // namespace winsys::user

namespace winsys::sim {

std::vector<OwnerDrawnItem> OwnerDrawnItems(uint64_t since) {
  user::Table& t = user::T();
  std::vector<OwnerDrawnItem> out;
  {
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (const auto& [handle, w] : t.windows)
      for (const auto& [key, item] : w->ownerDrawn)
        if (item.serial > since) out.push_back(item);
  }
  std::sort(out.begin(), out.end(), [](const OwnerDrawnItem& a, const OwnerDrawnItem& b) { return a.serial < b.serial; });
  return out;
}

}  // namespace winsys::sim

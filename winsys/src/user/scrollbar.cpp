// Scroll bars: the bars of windows (SB_HORZ, SB_VERT) and scroll bar
// controls (SB_CTL) share one rule for range, page and position; a control
// reports a user's scrolling to its parent as WM_HSCROLL/WM_VSCROLL and
// leaves its position to the parent, as Windows does.
#include <algorithm>

#include "user_internal.h"

namespace winsys::user {
namespace {

struct ScrollData : ControlData {
  SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  UINT arrows = ESB_ENABLE_BOTH;
};

std::shared_ptr<ScrollData> Data(HWND h) {
  auto w = Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (!w->control) w->control = std::make_shared<ScrollData>();
  return std::static_pointer_cast<ScrollData>(w->control);
}

// The highest position: max - page + 1 with a page, else max.
int MaxPos(const SCROLLINFO& s) {
  if (s.nPage == 0) return s.nMax;
  return std::max(s.nMin, s.nMax - static_cast<int>(s.nPage) + 1);
}

// Applies `in` to `s` as SetScrollInfo does and answers the new position.
int Apply(SCROLLINFO& s, const SCROLLINFO& in) {
  if (in.fMask & SIF_RANGE) {
    s.nMin = in.nMin;
    s.nMax = in.nMax;
  }
  if (in.fMask & SIF_PAGE) s.nPage = in.nPage;
  // The page never exceeds the range.
  UINT range = static_cast<UINT>(static_cast<int64_t>(s.nMax) - s.nMin + 1);
  if (s.nMax < s.nMin) range = 0;
  if (s.nPage > range) s.nPage = range;
  if (in.fMask & SIF_POS) s.nPos = in.nPos;
  s.nPos = std::clamp(s.nPos, s.nMin, std::max(s.nMin, MaxPos(s)));
  return s.nPos;
}

void Fill(const SCROLLINFO& s, SCROLLINFO& out) {
  if (out.fMask & SIF_RANGE) {
    out.nMin = s.nMin;
    out.nMax = s.nMax;
  }
  if (out.fMask & SIF_PAGE) out.nPage = s.nPage;
  if (out.fMask & SIF_POS) out.nPos = s.nPos;
  if (out.fMask & SIF_TRACKPOS) out.nTrackPos = s.nTrackPos;
}

SCROLLINFO* BarOf(HWND h, int bar) {
  auto w = FindOrFail(h);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return &w->scroll[bar];
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = Data(h);
  if (!d) return 0;
  SCROLLINFO& s = d->info;
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      int old = s.nPos;
      SCROLLINFO in{sizeof in, SIF_POS, 0, 0, 0, static_cast<int>(wp), 0};
      Apply(s, in);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return s.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // The range alone changes: the position stays where it was.
      int old = s.nPos;
      s.nMin = static_cast<int>(wp);
      s.nMax = static_cast<int>(lp);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s.nMin;
      if (lp) *reinterpret_cast<int*>(lp) = s.nMax;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* in = reinterpret_cast<const SCROLLINFO*>(lp);
      if (!in || (in->cbSize != sizeof(SCROLLINFO) && in->cbSize != sizeof(SCROLLINFO) - sizeof(int))) return 0;
      int pos = Apply(s, *in);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* out = reinterpret_cast<SCROLLINFO*>(lp);
      if (!out || (out->cbSize != sizeof(SCROLLINFO) && out->cbSize != sizeof(SCROLLINFO) - sizeof(int))) return FALSE;
      if (!(out->fMask & SIF_ALL)) return FALSE;
      Fill(s, *out);
      return TRUE;
    }
    case SBM_ENABLE_ARROWS:
      d->arrows = static_cast<UINT>(wp);
      return TRUE;
    case WM_PAINT:
      PaintAskingColor(h, WM_CTLCOLORSCROLLBAR);
      return 0;
    case kUiTrackPos:
      s.nTrackPos = static_cast<int>(wp);
      return 0;
    case WM_KEYDOWN: {
      int code = -1;
      switch (wp) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
      }
      HWND parent = GetParent(h);
      if (code >= 0 && parent)
        SendMessageW(parent, (StyleOf(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0),
                     reinterpret_cast<LPARAM>(h));
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::user

using namespace winsys::user;

extern "C" {

int WINAPI SetScrollInfo(HWND h, int bar, LPCSCROLLINFO in, BOOL redraw) {
  if (!in) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(in)));
  std::lock_guard<std::recursive_mutex> g(T().lock);
  SCROLLINFO* s = BarOf(h, bar);
  if (!s) return 0;
  if (s->cbSize == 0) *s = SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  return Apply(*s, *in);
}

BOOL WINAPI GetScrollInfo(HWND h, int bar, LPSCROLLINFO out) {
  if (!out) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageW(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(out)));
  std::lock_guard<std::recursive_mutex> g(T().lock);
  SCROLLINFO* s = BarOf(h, bar);
  if (!s) return FALSE;
  if (s->cbSize == 0) *s = SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  if (!(out->fMask & SIF_ALL)) return FALSE;
  Fill(*s, *out);
  return TRUE;
}

int WINAPI SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(h, bar, &old)) return 0;
  SCROLLINFO in{sizeof in, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(h, bar, &in, redraw);
  return old.nPos;
}

int WINAPI GetScrollPos(HWND h, int bar) {
  SCROLLINFO s{sizeof s, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(h, bar, &s) ? s.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND h, int bar, int low, int high, BOOL redraw) {
  SCROLLINFO in{sizeof in, SIF_RANGE, low, high, 0, 0, 0};
  if (bar != SB_CTL && !BarOf(h, bar)) return FALSE;
  SetScrollInfo(h, bar, &in, redraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND h, int bar, LPINT low, LPINT high) {
  SCROLLINFO s{sizeof s, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(h, bar, &s)) return FALSE;
  if (low) *low = s.nMin;
  if (high) *high = s.nMax;
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageW(h, SBM_ENABLE_ARROWS, arrows, 0));
  return FindOrFail(h) ? TRUE : FALSE;
}

BOOL WINAPI ShowScrollBar(HWND h, int, BOOL) { return FindOrFail(h) ? TRUE : FALSE; }

}  // extern "C"

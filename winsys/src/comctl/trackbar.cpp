// The trackbar (msctls_trackbar32): a position in a range with line and page
// sizes; setting the position by message notifies nothing, while each user
// step moves it and then sends WM_HSCROLL (WM_VSCROLL with TBS_VERT) with the
// TB_ code, followed by TB_ENDTRACK when the key or button is released.
#include <vector>

#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

struct TrackbarData : user::ControlData {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  int ticFrequency = 1;
  std::vector<int> tics;
  int selStart = 0, selEnd = 0;
  HWND buddies[2] = {nullptr, nullptr};  // left/top, right/bottom
};

int Clamp(const TrackbarData& d, int v) { return v < d.min ? d.min : v > d.max ? d.max : v; }

void Tell(HWND h, int code, int pos) {
  HWND parent = NotifyTarget(h);
  if (!parent) return;
  const bool vertical = (GetWindowLongW(h, GWL_STYLE) & TBS_VERT) != 0;
  const WORD at = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? static_cast<WORD>(pos) : 0;
  SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, at), reinterpret_cast<LPARAM>(h));
}

void Move(HWND h, TrackbarData& d, int code) {
  int to = d.pos;
  switch (code) {
    case TB_LINEUP: to -= d.line; break;
    case TB_LINEDOWN: to += d.line; break;
    case TB_PAGEUP: to -= d.page; break;
    case TB_PAGEDOWN: to += d.page; break;
    case TB_TOP: to = d.min; break;
    case TB_BOTTOM: to = d.max; break;
  }
  d.pos = Clamp(d, to);
  InvalidateRect(h, nullptr, FALSE);
  Tell(h, code, d.pos);
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = ControlOf<TrackbarData>(h);
  if (!d) return 0;
  switch (msg) {
    case TBM_GETPOS: return d->pos;
    case TBM_SETPOS:
      d->pos = Clamp(*d, static_cast<int>(lp));
      if (wp) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_SETPOSNOTIFY:
      d->pos = Clamp(*d, static_cast<int>(lp));
      Tell(h, TB_THUMBPOSITION, d->pos);
      return 0;
    case TBM_GETRANGEMIN: return d->min;
    case TBM_GETRANGEMAX: return d->max;
    case TBM_SETRANGE:
      d->min = static_cast<short>(LOWORD(lp));
      d->max = static_cast<short>(HIWORD(lp));
      if (d->max < d->min) d->max = d->min;
      d->pos = Clamp(*d, d->pos);
      d->page = (d->max - d->min) / 5 > 0 ? (d->max - d->min) / 5 : 1;
      return 0;
    case TBM_SETRANGEMIN:
      d->min = static_cast<int>(lp);
      if (d->max < d->min) d->max = d->min;
      d->pos = Clamp(*d, d->pos);
      return 0;
    case TBM_SETRANGEMAX:
      d->max = static_cast<int>(lp);
      if (d->min > d->max) d->min = d->max;
      d->pos = Clamp(*d, d->pos);
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = d->page;
      d->page = lp == -1 ? (d->max - d->min) / 5 : static_cast<int>(lp);
      return old;
    }
    case TBM_GETPAGESIZE: return d->page;
    case TBM_SETLINESIZE: {
      const int old = d->line;
      d->line = static_cast<int>(lp);
      return old;
    }
    case TBM_GETLINESIZE: return d->line;
    case TBM_SETTICFREQ:
      d->ticFrequency = wp > 0 ? static_cast<int>(wp) : 1;
      return 0;
    case TBM_SETTIC:
      if (static_cast<int>(lp) < d->min || static_cast<int>(lp) > d->max) return FALSE;
      d->tics.push_back(static_cast<int>(lp));
      return TRUE;
    case TBM_GETTIC:
      return wp < d->tics.size() ? d->tics[wp] : -1;
    case TBM_CLEARTICS:
      d->tics.clear();
      return 0;
    case TBM_GETNUMTICS: {
      const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
      if (style & TBS_NOTICKS) return 0;
      // The two ends, and the marks in between.
      int inner = (style & TBS_AUTOTICKS) ? (d->max - d->min - 1) / d->ticFrequency : static_cast<int>(d->tics.size());
      return 2 + (inner > 0 ? inner : 0);
    }
    case TBM_SETSEL:
      d->selStart = static_cast<short>(LOWORD(lp));
      d->selEnd = static_cast<short>(HIWORD(lp));
      return 0;
    case TBM_SETSELSTART: d->selStart = static_cast<int>(lp); return 0;
    case TBM_SETSELEND: d->selEnd = static_cast<int>(lp); return 0;
    case TBM_GETSELSTART: return d->selStart;
    case TBM_GETSELEND: return d->selEnd;
    case TBM_CLEARSEL: d->selStart = d->selEnd = 0; return 0;
    case TBM_SETBUDDY: {
      HWND& slot = d->buddies[wp ? 0 : 1];
      HWND old = slot;
      slot = reinterpret_cast<HWND>(lp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TBM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddies[wp ? 0 : 1]);
    case user::kUiTrackPos:  // the user drags the thumb to wp (the script sends the scroll messages)
      d->pos = Clamp(*d, static_cast<int>(wp));
      return 0;
    case WM_KEYDOWN: {
      int code = -1;
      switch (wp) {
        case VK_LEFT: case VK_UP: code = TB_LINEUP; break;
        case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN; break;
        case VK_PRIOR: code = TB_PAGEUP; break;
        case VK_NEXT: code = TB_PAGEDOWN; break;
        case VK_HOME: code = TB_TOP; break;
        case VK_END: code = TB_BOTTOM; break;
      }
      if (code >= 0) Move(h, *d, code);
      return 0;
    }
    case WM_KEYUP:
      switch (wp) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
          Tell(h, TB_ENDTRACK, d->pos);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::comctl

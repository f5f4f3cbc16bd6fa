// The up-down control (msctls_updown32): a position in a range (the default
// range runs from 100 down to 0), a buddy window that shows the position
// (UDS_SETBUDDYINT) and takes the arrow keys (UDS_ARROWKEYS), and for each
// step of the user UDN_DELTAPOS (which the parent may refuse) followed by
// WM_VSCROLL / WM_HSCROLL SB_THUMBPOSITION, then SB_ENDSCROLL when released.
#include <string>

#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

const WCHAR kBuddyProp[] = u"winsys.updown";
const WCHAR kBuddyProcProp[] = u"winsys.updown.proc";

struct UpDownData : user::ControlData {
  int lower = 100;
  int upper = 0;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  std::vector<UDACCEL> accel{{0, 1}};
};

bool Vertical(HWND h) { return !(GetWindowLongW(h, GWL_STYLE) & UDS_HORZ); }

int Clamp(const UpDownData& d, int v) {
  const int lo = d.lower < d.upper ? d.lower : d.upper, hi = d.lower < d.upper ? d.upper : d.lower;
  return v < lo ? lo : v > hi ? hi : v;
}

std::u16string Format(HWND h, const UpDownData& d, int v) {
  char buf[40];
  if (d.base == 16) {
    snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(v));
  } else {
    snprintf(buf, sizeof buf, "%d", v);
    if (!(GetWindowLongW(h, GWL_STYLE) & UDS_NOTHOUSANDS)) {
      std::string s = buf, out;
      size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
      for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        size_t left = s.size() - 1 - i;
        if (s[i] != '-' && left > 0 && left % 3 == 0 && digits > 3) out += ',';
      }
      snprintf(buf, sizeof buf, "%s", out.c_str());
    }
  }
  std::string s = buf;
  return std::u16string(s.begin(), s.end());
}

void ShowInBuddy(HWND h, const UpDownData& d) {
  if (!d.buddy || !(GetWindowLongW(h, GWL_STYLE) & UDS_SETBUDDYINT)) return;
  SetWindowTextW(d.buddy, Format(h, d, d.pos).c_str());
}

// Reads the buddy's text as the position (UDS_SETBUDDYINT); false when it is
// no number.
bool ReadBuddy(HWND h, UpDownData& d) {
  if (!d.buddy || !(GetWindowLongW(h, GWL_STYLE) & UDS_SETBUDDYINT)) return true;
  WCHAR text[64];
  int n = GetWindowTextW(d.buddy, text, 64);
  long long v = 0;
  bool negative = false, any = false;
  for (int i = 0; i < n; ++i) {
    char16_t c = text[i];
    if (c == u',' ) continue;
    if (c == u'-' && !any && !negative) {
      negative = true;
      continue;
    }
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    any = true;
    if (v > 0x7FFFFFFF) return false;
  }
  if (!any) return false;
  d.pos = Clamp(d, static_cast<int>(negative ? -v : v));
  return true;
}

// One step of the user: up (towards the upper end) or down.
void Step(HWND h, bool up) {
  auto d = ControlOf<UpDownData>(h);
  if (!d) return;
  ReadBuddy(h, *d);
  const int inc = d->accel.empty() ? 1 : static_cast<int>(d->accel[0].nInc);
  const int delta = (d->upper >= d->lower) == up ? inc : -inc;
  // The scroll message follows every step, taken or refused, with the position.
  auto tell = [h] {
    auto now = ControlOf<UpDownData>(h);
    HWND parent = NotifyTarget(h);
    if (now && parent)
      SendMessageW(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(now->pos)), reinterpret_cast<LPARAM>(h));
  };
  NMUPDOWN n{};
  n.iPos = d->pos;
  n.iDelta = delta;
  if (Notify(h, UDN_DELTAPOS, &n.hdr)) {  // the parent refused the step
    tell();
    return;
  }
  d = ControlOf<UpDownData>(h);
  if (!d) return;
  int next = d->pos + n.iDelta;
  const int lo = d->lower < d->upper ? d->lower : d->upper, hi = d->lower < d->upper ? d->upper : d->lower;
  if (next < lo || next > hi) {
    if (GetWindowLongW(h, GWL_STYLE) & UDS_WRAP) next = next < lo ? hi : lo;
    else next = Clamp(*d, next);
  }
  if (next != d->pos) {
    d->pos = next;
    ShowInBuddy(h, *d);
  }
  tell();
}

void EndSteps(HWND h) {
  if (HWND parent = NotifyTarget(h))
    SendMessageW(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
}

// The buddy's arrow keys step the control (UDS_ARROWKEYS).
LRESULT CALLBACK BuddyProc(HWND b, UINT msg, WPARAM wp, LPARAM lp) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(b, kBuddyProcProp));
  HWND updown = static_cast<HWND>(GetPropW(b, kBuddyProp));
  if (updown && IsWindow(updown) && (wp == VK_UP || wp == VK_DOWN) && (msg == WM_KEYDOWN || msg == WM_KEYUP)) {
    if (msg == WM_KEYDOWN) Step(updown, wp == VK_UP);
    else EndSteps(updown);
    return 0;
  }
  if (msg == WM_GETDLGCODE && updown) return (old ? CallWindowProcW(old, b, msg, wp, lp) : 0) | DLGC_WANTARROWS;
  if (msg == WM_NCDESTROY) {
    RemovePropW(b, kBuddyProp);
    RemovePropW(b, kBuddyProcProp);
    if (old) SetWindowLongPtrW(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProcW(old, b, msg, wp, lp) : DefWindowProcW(b, msg, wp, lp);
}

void Unhook(HWND buddy) {
  if (!buddy || !IsWindow(buddy) || !GetPropW(buddy, kBuddyProcProp)) return;
  auto old = reinterpret_cast<WNDPROC>(GetPropW(buddy, kBuddyProcProp));
  SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  RemovePropW(buddy, kBuddyProp);
  RemovePropW(buddy, kBuddyProcProp);
}

HWND SetBuddy(HWND h, UpDownData& d, HWND buddy) {
  HWND old = d.buddy;
  Unhook(old);
  d.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
  if (d.buddy && (GetWindowLongW(h, GWL_STYLE) & UDS_ARROWKEYS)) {
    SetPropW(d.buddy, kBuddyProp, h);
    SetPropW(d.buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(
                                           SetWindowLongPtrW(d.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc))));
  }
  ShowInBuddy(h, d);
  return old;
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = ControlOf<UpDownData>(h);
  if (!d) return 0;
  switch (msg) {
    case WM_CREATE:
      if (GetWindowLongW(h, GWL_STYLE) & UDS_AUTOBUDDY) SetBuddy(h, *d, GetWindow(h, GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      Unhook(d->buddy);
      return 0;
    case UDM_SETRANGE:
      d->upper = static_cast<short>(LOWORD(lp));
      d->lower = static_cast<short>(HIWORD(lp));
      d->pos = Clamp(*d, d->pos);
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(d->upper), static_cast<WORD>(d->lower));
    case UDM_SETRANGE32:
      d->lower = static_cast<int>(wp);
      d->upper = static_cast<int>(lp);
      d->pos = Clamp(*d, d->pos);
      return 0;
    case UDM_GETRANGE32:
      if (wp) *reinterpret_cast<int*>(wp) = d->lower;
      if (lp) *reinterpret_cast<int*>(lp) = d->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      ReadBuddy(h, *d);
      const int old = d->pos;
      d->pos = Clamp(*d, msg == UDM_SETPOS ? static_cast<short>(LOWORD(lp)) : static_cast<int>(lp));
      ShowInBuddy(h, *d);
      return msg == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
    }
    // Without a buddy whose number is read (UDS_SETBUDDYINT) the error is reported.
    case UDM_GETPOS: {
      const bool ok = ReadBuddy(h, *d) && d->buddy && (GetWindowLongW(h, GWL_STYLE) & UDS_SETBUDDYINT);
      return MAKELONG(static_cast<WORD>(d->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool ok = ReadBuddy(h, *d) && d->buddy && (GetWindowLongW(h, GWL_STYLE) & UDS_SETBUDDYINT);
      if (lp) *reinterpret_cast<BOOL*>(lp) = ok ? FALSE : TRUE;
      return d->pos;
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(h, *d, reinterpret_cast<HWND>(wp)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddy);
    case UDM_SETBASE: {
      if (wp != 10 && wp != 16) return 0;
      const int old = d->base;
      d->base = static_cast<int>(wp);
      ShowInBuddy(h, *d);
      return old;
    }
    case UDM_GETBASE: return d->base;
    case UDM_SETACCEL: {
      auto* a = reinterpret_cast<const UDACCEL*>(lp);
      if (!a || wp == 0) return FALSE;
      d->accel.assign(a, a + wp);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* a = reinterpret_cast<UDACCEL*>(lp);
      const size_t n = std::min<size_t>(wp, d->accel.size());
      for (size_t i = 0; a && i < n; ++i) a[i] = d->accel[i];
      return static_cast<LRESULT>(d->accel.size());
    }
    case WM_LBUTTONDOWN: {
      // The first half is the up (or right) arrow.
      RECT r;
      GetClientRect(h, &r);
      const bool vertical = Vertical(h);
      const int at = vertical ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
      const int half = vertical ? (r.bottom - r.top) / 2 : (r.right - r.left) / 2;
      Step(h, vertical ? at < half : at >= half);
      return 0;
    }
    case WM_LBUTTONUP:
      EndSteps(h);
      return 0;
    case WM_KEYDOWN:
      if ((GetWindowLongW(h, GWL_STYLE) & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN)) Step(h, wp == VK_UP);
      return 0;
    case WM_KEYUP:
      if ((GetWindowLongW(h, GWL_STYLE) & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN)) EndSteps(h);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::comctl

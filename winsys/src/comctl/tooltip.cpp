// The tooltip control (tooltips_class32): tools (a window, or a rectangle of
// one, with a text, a string resource or LPSTR_TEXTCALLBACKW), the delays on
// the winsys clock, and the notifications to the window that owns a tool:
// TTN_GETDISPINFOW for a callback text, TTN_SHOW when the tip shows, TTN_POP
// when it goes. With TTF_SUBCLASS the tool's window hands its mouse messages
// to the tooltip itself; otherwise the owner relays them (TTM_RELAYEVENT).
#include <string>
#include <vector>

#include "comctl_internal.h"

namespace winsys::comctl {

namespace {

const WCHAR kToolTipProp[] = u"winsys.tooltip";
const WCHAR kToolProcProp[] = u"winsys.tooltip.proc";
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

struct Tool {
  TTTOOLINFOW info{};
  std::u16string text;
  bool callback = false;
};
struct TooltipData : user::ControlData {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;   // the tool under the mouse
  bool shown = false;
  int maxWidth = -1;
  int delays[4] = {500, 100, 5000, 500};  // TTDT_AUTOMATIC, RESHOW, AUTOPOP, INITIAL
};

bool ValidSize(UINT size) { return size >= TTTOOLINFOW_V1_SIZE && size <= sizeof(TTTOOLINFOW) + sizeof(void*); }

int FindTool(const TooltipData& d, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < d.tools.size(); ++i)
    if (d.tools[i].info.hwnd == hwnd && d.tools[i].info.uId == id) return static_cast<int>(i);
  return -1;
}

void SetText(Tool& t, HINSTANCE instance, LPCWSTR text) {
  t.callback = text == LPSTR_TEXTCALLBACKW;
  t.text.clear();
  if (t.callback || !text) return;
  if (IS_INTRESOURCE(text)) {
    WCHAR buf[512];
    int n = LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buf, 512);
    t.text.assign(buf, buf + (n > 0 ? n : 0));
  } else {
    t.text = text;
  }
}

// The window whose mouse messages a tool follows.
HWND ToolWindow(const TTTOOLINFOW& info) {
  return (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
}

LRESULT CALLBACK SubclassProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(w, kToolProcProp));
  HWND tip = static_cast<HWND>(GetPropW(w, kToolTipProp));
  if (tip && IsWindow(tip) && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE)) {
    MSG m{w, msg, wp, lp, 0, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  if (msg == WM_NCDESTROY) {
    RemovePropW(w, kToolTipProp);
    RemovePropW(w, kToolProcProp);
    if (old) SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProcW(old, w, msg, wp, lp) : DefWindowProcW(w, msg, wp, lp);
}

void Subclass(HWND tip, HWND w) {
  if (!w || !IsWindow(w) || GetPropW(w, kToolProcProp)) return;
  SetPropW(w, kToolTipProp, tip);
  SetPropW(w, kToolProcProp,
           reinterpret_cast<HANDLE>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc))));
}

void Unsubclass(HWND tip, HWND w) {
  if (!w || !IsWindow(w) || GetPropW(w, kToolTipProp) != tip) return;
  auto old = reinterpret_cast<WNDPROC>(GetPropW(w, kToolProcProp));
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  RemovePropW(w, kToolTipProp);
  RemovePropW(w, kToolProcProp);
}

NMHDR Header(HWND tip, const Tool& t, UINT code) {
  NMHDR h{};
  h.hwndFrom = tip;
  h.idFrom = t.info.uId;
  h.code = code;
  return h;
}

// The text of a tool, asking its owner for a callback text.
std::u16string TextOf(HWND tip, Tool& t) {
  if (!t.callback) return t.text;
  NMTTDISPINFOW info{};
  info.hdr = Header(tip, t, TTN_GETDISPINFOW);
  info.uFlags = t.info.uFlags;
  info.lParam = t.info.lParam;
  info.lpszText = info.szText;
  SendMessageW(t.info.hwnd, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  std::u16string text;
  if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
    WCHAR buf[512];
    int n = LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)), buf, 512);
    text.assign(buf, buf + (n > 0 ? n : 0));
  } else if (info.lpszText) {
    text = info.lpszText;
  }
  if (info.uFlags & TTF_DI_SETITEM) {
    t.text = text;
    t.callback = false;
  }
  return text;
}

void Pop(HWND tip, TooltipData& d) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  if (d.shown && d.current >= 0 && d.current < static_cast<int>(d.tools.size())) {
    d.shown = false;
    ShowWindow(tip, SW_HIDE);
    NMHDR h = Header(tip, d.tools[static_cast<size_t>(d.current)], TTN_POP);
    SendMessageW(d.tools[static_cast<size_t>(d.current)].info.hwnd, WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h));
  }
  d.shown = false;
}

void Show(HWND tip, TooltipData& d) {
  KillTimer(tip, kShowTimer);
  if (d.current < 0 || d.current >= static_cast<int>(d.tools.size()) || !d.active) return;
  Tool& t = d.tools[static_cast<size_t>(d.current)];
  std::u16string text = TextOf(tip, t);
  if (text.empty()) return;  // nothing to show
  SetWindowTextW(tip, text.c_str());
  NMHDR h = Header(tip, t, TTN_SHOW);
  SendMessageW(t.info.hwnd, WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h));
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  d.shown = true;
  SetTimer(tip, kPopTimer, static_cast<UINT>(d.delays[TTDT_AUTOPOP]), nullptr);
}

// The tool under a mouse message of `w`, or -1.
int HitTool(const TooltipData& d, HWND w, POINT pt) {
  for (size_t i = 0; i < d.tools.size(); ++i) {
    const TTTOOLINFOW& info = d.tools[i].info;
    if (ToolWindow(info) != w) continue;
    if ((info.uFlags & TTF_IDISHWND) || PtInRect(&info.rect, pt)) return static_cast<int>(i);
  }
  return -1;
}

void Relay(HWND tip, TooltipData& d, const MSG& m) {
  if (m.message == WM_MOUSELEAVE || m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
    Pop(tip, d);
    if (m.message == WM_MOUSELEAVE) d.current = -1;
    return;
  }
  if (m.message != WM_MOUSEMOVE) return;
  const int hit = HitTool(d, m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
  if (hit == d.current) return;
  Pop(tip, d);
  d.current = hit;
  if (hit >= 0 && d.active) SetTimer(tip, kShowTimer, static_cast<UINT>(d.delays[TTDT_INITIAL]), nullptr);
}

void CopyOut(const Tool& t, TTTOOLINFOW* out) {
  UINT size = out->cbSize;
  LPWSTR buffer = out->lpszText;
  std::memcpy(out, &t.info, std::min<size_t>(size, sizeof(TTTOOLINFOW)));
  out->cbSize = size;
  out->lpszText = t.callback ? LPSTR_TEXTCALLBACKW : buffer;
  if (!t.callback && buffer) {
    // The caller's buffer is taken to hold 80 characters, as Windows assumes.
    const size_t n = std::min<size_t>(t.text.size(), 79);
    std::copy_n(t.text.begin(), n, buffer);
    buffer[n] = 0;
  }
}

}  // namespace

LRESULT CALLBACK TooltipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = ControlOf<TooltipData>(h);
  if (!d) return 0;
  auto* ti = reinterpret_cast<TTTOOLINFOW*>(lp);
  switch (msg) {
    case TTM_ADDTOOLW: {
      if (!ti || !ValidSize(ti->cbSize)) return FALSE;
      Tool t;
      std::memcpy(&t.info, ti, std::min<size_t>(ti->cbSize, sizeof(TTTOOLINFOW)));
      t.info.cbSize = sizeof(TTTOOLINFOW);
      SetText(t, ti->hinst, ti->lpszText);
      t.info.lpszText = nullptr;
      const int at = FindTool(*d, t.info.hwnd, t.info.uId);
      if (at >= 0) d->tools[static_cast<size_t>(at)] = t;
      else d->tools.push_back(t);
      if (t.info.uFlags & TTF_SUBCLASS) Subclass(h, ToolWindow(t.info));
      return TRUE;
    }
    case TTM_DELTOOLW: {
      if (!ti || !ValidSize(ti->cbSize)) return 0;
      const int at = FindTool(*d, ti->hwnd, ti->uId);
      if (at < 0) return 0;
      if (at == d->current) {
        Pop(h, *d);
        d->current = -1;
      } else if (at < d->current) {
        --d->current;
      }
      const HWND w = ToolWindow(d->tools[static_cast<size_t>(at)].info);
      d->tools.erase(d->tools.begin() + at);
      bool stillUsed = false;
      for (const Tool& t : d->tools) stillUsed = stillUsed || ToolWindow(t.info) == w;
      if (!stillUsed) Unsubclass(h, w);
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(d->tools.size());
    case TTM_ENUMTOOLSW:
      if (!ti || !ValidSize(ti->cbSize) || wp >= d->tools.size()) return FALSE;
      CopyOut(d->tools[wp], ti);
      return TRUE;
    case TTM_GETTOOLINFOW: {
      if (!ti || !ValidSize(ti->cbSize)) return FALSE;
      const int at = FindTool(*d, ti->hwnd, ti->uId);
      if (at < 0) return FALSE;
      CopyOut(d->tools[static_cast<size_t>(at)], ti);
      return TRUE;
    }
    case TTM_GETCURRENTTOOLW:
      if (d->current < 0 || !d->shown) return FALSE;
      if (ti && ValidSize(ti->cbSize)) CopyOut(d->tools[static_cast<size_t>(d->current)], ti);
      return TRUE;
    case TTM_SETTOOLINFOW: {
      if (!ti || !ValidSize(ti->cbSize)) return 0;
      const int at = FindTool(*d, ti->hwnd, ti->uId);
      if (at < 0) return 0;
      Tool& t = d->tools[static_cast<size_t>(at)];
      std::memcpy(&t.info, ti, std::min<size_t>(ti->cbSize, sizeof(TTTOOLINFOW)));
      t.info.cbSize = sizeof(TTTOOLINFOW);
      SetText(t, ti->hinst, ti->lpszText);
      t.info.lpszText = nullptr;
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      if (!ti || !ValidSize(ti->cbSize)) return 0;
      const int at = FindTool(*d, ti->hwnd, ti->uId);
      if (at >= 0) SetText(d->tools[static_cast<size_t>(at)], ti->hinst, ti->lpszText);
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      if (!ti || !ValidSize(ti->cbSize)) return 0;
      const int at = FindTool(*d, ti->hwnd, ti->uId);
      if (at >= 0) d->tools[static_cast<size_t>(at)].info.rect = ti->rect;
      return 0;
    }
    case TTM_GETTEXTW: {
      if (!ti || !ValidSize(ti->cbSize) || !ti->lpszText) return 0;
      const int at = FindTool(*d, ti->hwnd, ti->uId);
      if (at < 0 || wp == 0) return 0;
      std::u16string text = TextOf(h, d->tools[static_cast<size_t>(at)]);
      const size_t n = std::min<size_t>(text.size(), wp - 1);
      std::copy_n(text.begin(), n, ti->lpszText);
      ti->lpszText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case TTM_ACTIVATE:
      d->active = wp != 0;
      if (!d->active) Pop(h, *d);
      return 0;
    case TTM_SETDELAYTIME: {
      int value = static_cast<short>(LOWORD(lp));
      if (wp == TTDT_AUTOMATIC) {
        const int initial = value < 0 ? 500 : value;
        d->delays[TTDT_INITIAL] = initial;
        d->delays[TTDT_AUTOPOP] = initial * 10;
        d->delays[TTDT_RESHOW] = initial / 5;
      } else if (wp <= TTDT_INITIAL) {
        static const int defaults[] = {500, 100, 5000, 500};
        d->delays[wp] = value < 0 ? defaults[wp] : value;
      }
      return 0;
    }
    case TTM_GETDELAYTIME: return wp <= TTDT_INITIAL ? d->delays[wp == TTDT_AUTOMATIC ? TTDT_AUTOPOP : wp] : 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = d->maxWidth;
      d->maxWidth = static_cast<int>(lp);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return d->maxWidth;
    case TTM_POP:
      Pop(h, *d);
      return 0;
    case TTM_POPUP:
      if (d->current >= 0) Show(h, *d);
      return 0;
    case TTM_RELAYEVENT:
      if (auto* m = reinterpret_cast<const MSG*>(lp)) Relay(h, *d, *m);
      return 0;
    case WM_TIMER:
      if (wp == kShowTimer) Show(h, *d);
      else if (wp == kPopTimer) Pop(h, *d);
      return 0;
    case WM_DESTROY:
      KillTimer(h, kShowTimer);
      KillTimer(h, kPopTimer);
      for (const Tool& t : d->tools) Unsubclass(h, ToolWindow(t.info));
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::comctl

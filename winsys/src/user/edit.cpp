// Edits: the text with its selection, the limit, one level of undo,
// read-only and number-only edits, password characters, and EN_
// notifications (EN_UPDATE then EN_CHANGE after each change; single-line
// edits send them on WM_SETTEXT too).
#include <algorithm>

#include "user_internal.h"

namespace winsys::user {
namespace {

struct EditData : ControlData {
  std::u16string text;
  size_t selStart = 0, selEnd = 0;  // selEnd is where the caret is
  size_t limit = 0x7FFE;           // 32,766 by default; EM_LIMITTEXT 0 lifts it
  bool modified = false;
  bool canUndo = false;
  std::u16string undoText;
  size_t undoStart = 0, undoEnd = 0;
  WCHAR password = 0;
  WORD leftMargin = 0, rightMargin = 0;
  bool focused = false;
  bool typing = false;  // typed characters since the last other change undo as one
  size_t first = 0;     // a single-line edit: the first character it shows (scrolled sideways)
};

std::shared_ptr<EditData> Data(HWND h) {
  auto w = Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  if (!w->control) w->control = std::make_shared<EditData>();
  return std::static_pointer_cast<EditData>(w->control);
}

bool Multiline(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

// The edit field of a combo box.
bool InCombo(HWND h) {
  HWND parent = GetParent(h);
  WCHAR cls[16];
  return parent && GetClassNameW(parent, cls, 16) && internal::EqualNoCase(cls, u"ComboBox");
}

size_t Lo(const EditData& d) { return std::min(d.selStart, d.selEnd); }
size_t Hi(const EditData& d) { return std::max(d.selStart, d.selEnd); }

void Changed(HWND h) {
  NotifyParent(h, EN_UPDATE);
  if (IsWindow(h)) NotifyParent(h, EN_CHANGE);
}

std::u16string Filter(HWND h, std::u16string s) {
  DWORD style = StyleOf(h);
  for (auto& c : s) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 32);
    if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  }
  if (!Multiline(h)) {
    // A single-line edit keeps the text up to the first line break.
    size_t cut = s.find_first_of(u"\r\n");
    if (cut != std::u16string::npos) s.resize(cut);
  }
  return s;
}

// How wide `count` characters of `text` from `from` are drawn in the edit's
// font; 0 where they cannot be measured (no font face).
LONG TextWidth(HWND h, const std::u16string& text, size_t from, size_t count) {
  if (count == 0) return 0;
  HDC dc = GetDC(h);
  if (!dc) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  if (!GetTextExtentPoint32W(dc, text.data() + from, static_cast<int>(count), &size)) size.cx = 0;
  if (old) SelectObject(dc, old);
  ReleaseDC(h, dc);
  return size.cx;
}

// The width a single-line edit shows its text in: inside its border and
// its margins.
LONG BorderWidth(HWND h) {
  return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2 : (StyleOf(h) & WS_BORDER) ? 1 : 0;
}

LONG ShownWidth(HWND h, const EditData& d) {
  RECT client{};
  GetClientRect(h, &client);
  return std::max<LONG>(0, client.right - 2 * BorderWidth(h) - d.leftMargin - d.rightMargin);
}

void KeepCaretInView(HWND h, EditData& d);

// A single-line edit without ES_AUTOHSCROLL never scrolls, so it takes only
// what its width shows: the longest start of `add` that, put in place of the
// selection, still fits (what a layer without fonts cannot measure fits).
size_t FittingPart(HWND h, const EditData& d, const std::u16string& add) {
  if (Multiline(h) || (StyleOf(h) & ES_AUTOHSCROLL) || add.empty()) return add.size();
  const size_t lo = Lo(d), hi = Hi(d);
  const LONG width = ShownWidth(h, d);
  auto fits = [&](size_t n) {
    std::u16string whole = d.text.substr(0, lo) + add.substr(0, n) + d.text.substr(hi);
    if (d.password) whole.assign(whole.size(), d.password);
    return TextWidth(h, whole, 0, whole.size()) <= width;
  };
  if (fits(add.size())) return add.size();
  size_t in = 0, out = add.size();  // fits(in), !fits(out)
  while (out - in > 1) {
    const size_t mid = in + (out - in) / 2;
    (fits(mid) ? in : out) = mid;
  }
  // A character of two halves is kept whole or not at all.
  if (in > 0 && add[in - 1] >= 0xD800 && add[in - 1] <= 0xDBFF) --in;
  return in;
}

// Replaces the selection with `add` as typing or EM_REPLACESEL does; false
// when the limit leaves no room (EN_MAXTEXT).
bool Replace(HWND h, EditData& d, std::u16string add, bool undoable, bool byUser) {
  add = Filter(h, add);
  size_t lo = Lo(d), hi = Hi(d);
  size_t room = d.limit - std::min(d.limit, d.text.size() - (hi - lo));
  bool cut = false;
  if (add.size() > room) {
    add.resize(room);
    cut = true;
  }
  if (const size_t fit = FittingPart(h, d, add); fit < add.size()) {
    add.resize(fit);
    cut = true;
  }
  if (cut && add.empty()) {
    // Nothing fits: the parent hears of the limit, then of the (empty) change.
    NotifyParent(h, EN_MAXTEXT);
    if (IsWindow(h)) Changed(h);
    return false;
  }
  bool typed = undoable && byUser && add.size() == 1 && lo == hi;
  if (undoable && !(typed && d.typing)) {
    d.undoText = d.text;
    d.undoStart = d.selStart;
    d.undoEnd = d.selEnd;
    d.canUndo = true;
  }
  d.typing = typed;
  d.text.replace(lo, hi - lo, add);
  d.selStart = d.selEnd = lo + add.size();
  d.modified = d.modified || byUser;
  KeepCaretInView(h, d);
  InvalidateRect(h, nullptr, TRUE);
  Changed(h);
  if (cut && IsWindow(h)) NotifyParent(h, EN_MAXTEXT);
  return true;
}

// A single-line edit keeps its caret in view: a caret that would stand
// past the right edge scrolls the text left until it stands a third of the
// width short of that edge; one left of the first character shown scrolls
// it back until the caret stands a third of the width in (or the text
// starts at the left edge).
void KeepCaretInView(HWND h, EditData& d) {
  if (Multiline(h)) return;
  const size_t caret = std::min(d.selEnd, d.text.size());
  d.first = std::min(d.first, d.text.size());
  if (!(StyleOf(h) & ES_AUTOHSCROLL)) {
    d.first = 0;
    return;
  }
  const LONG width = ShownWidth(h, d), third = width / 3;
  const size_t before = d.first;
  if (caret < d.first) {
    d.first = caret;
    while (d.first > 0 && TextWidth(h, d.text, d.first, caret - d.first) < third) --d.first;
  } else if (TextWidth(h, d.text, d.first, caret - d.first) > width) {
    while (d.first < caret && TextWidth(h, d.text, d.first, caret - d.first) > width - third) ++d.first;
  }
  if (d.first != before) InvalidateRect(h, nullptr, TRUE);
}

size_t LineStart(const std::u16string& t, size_t line) {
  size_t at = 0;
  for (size_t l = 0; l < line; ++l) {
    size_t nl = t.find(u'\n', at);
    if (nl == std::u16string::npos) return std::u16string::npos;
    at = nl + 1;
  }
  return at;
}

size_t LineEnd(const std::u16string& t, size_t start) {
  size_t nl = t.find(u'\n', start);
  size_t end = nl == std::u16string::npos ? t.size() : nl;
  if (end > start && t[end - 1] == u'\r') --end;
  return end;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto d = Data(h);
  if (!d) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) d->text = Filter(h, cs->lpszName);
      if (cs && (cs->style & ES_PASSWORD) && !(cs->style & ES_MULTILINE)) d->password = u'*';
      return TRUE;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multiline(h)) code |= DLGC_WANTALLKEYS;
      auto* m = reinterpret_cast<const MSG*>(lp);
      // A combo box's field keeps Enter and Escape from the dialog manager
      // while its list is dropped: they close the list, not the dialog.
      if (m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE) && InCombo(h) &&
          SendMessageW(GetParent(h), CB_GETDROPPEDSTATE, 0, 0))
        code |= DLGC_WANTMESSAGE;
      // A multi-line edit without ES_WANTRETURN leaves Enter to the dialog; Escape always.
      if (m && m->message == WM_KEYDOWN && Multiline(h) &&
          (m->wParam == VK_ESCAPE || (m->wParam == VK_RETURN && !(StyleOf(h) & ES_WANTRETURN))))
        code &= ~DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lp);
      d->text = Filter(h, text ? std::u16string(text) : std::u16string());
      d->selStart = d->selEnd = 0;
      d->first = 0;
      d->canUndo = false;
      d->typing = false;
      d->modified = false;
      InvalidateRect(h, nullptr, TRUE);
      if (!Multiline(h) && !InCombo(h)) Changed(h);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lp);
      if (!buffer || wp == 0) return 0;
      size_t n = std::min(d->text.size(), static_cast<size_t>(wp) - 1);
      d->text.copy(buffer, n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(d->text.size());
    case EM_GETSEL: {
      size_t lo = Lo(*d), hi = Hi(*d);
      if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(lo);
      if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(hi);
      return MAKELONG(std::min<size_t>(lo, 0xFFFF), std::min<size_t>(hi, 0xFFFF));
    }
    case EM_SETSEL: {
      auto start = static_cast<long long>(static_cast<int>(wp));
      auto end = static_cast<long long>(static_cast<int>(lp));
      size_t n = d->text.size();
      if (start == -1) {
        d->selStart = d->selEnd = Hi(*d);  // -1 removes the selection
        KeepCaretInView(h, *d);
        return 0;
      }
      auto clamp = [n](long long v) { return v < 0 ? n : std::min<size_t>(static_cast<size_t>(v), n); };
      d->selStart = clamp(start);
      d->selEnd = clamp(end);
      d->typing = false;
      if (d->selStart > d->selEnd) std::swap(d->selStart, d->selEnd);
      KeepCaretInView(h, *d);
      return 0;
    }
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lp);
      Replace(h, *d, text ? std::u16string(text) : std::u16string(), wp != 0, false);
      return 0;
    }
    case EM_LIMITTEXT:
      d->limit = wp ? static_cast<size_t>(wp) : (Multiline(h) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(d->limit);
    case EM_CANUNDO:
      return d->canUndo ? TRUE : FALSE;
    case WM_UNDO:
    case EM_UNDO: {
      if (!d->canUndo || (StyleOf(h) & ES_READONLY)) return d->canUndo ? TRUE : FALSE;
      // Undo swaps: a second undo redoes.
      std::swap(d->text, d->undoText);
      std::swap(d->selStart, d->undoStart);
      std::swap(d->selEnd, d->undoEnd);
      d->typing = false;
      d->modified = true;
      KeepCaretInView(h, *d);
      InvalidateRect(h, nullptr, TRUE);
      Changed(h);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      d->canUndo = false;
      d->undoText.clear();
      return 0;
    case EM_GETMODIFY:
      return d->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      d->modified = wp != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(h);
      SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      if (Multiline(h)) return 0;
      d->password = static_cast<WCHAR>(wp);
      {
        DWORD style = StyleOf(h);
        SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(wp ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
      }
      return 0;
    case EM_GETPASSWORDCHAR:
      return d->password;
    case EM_SETMARGINS:
      if (wp & EC_LEFTMARGIN) d->leftMargin = LOWORD(lp) == EC_USEFONTINFO ? 0 : LOWORD(lp);
      if (wp & EC_RIGHTMARGIN) d->rightMargin = HIWORD(lp) == EC_USEFONTINFO ? 0 : HIWORD(lp);
      return 0;
    case EM_GETMARGINS:
      return MAKELONG(d->leftMargin, d->rightMargin);
    case EM_GETRECT: {
      // The rectangle the text is drawn in: inside the border and the margins.
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      RECT client{};
      GetClientRect(h, &client);
      const LONG border = BorderWidth(h);
      r->left = border + d->leftMargin;
      r->right = r->left + ShownWidth(h, *d);
      r->top = border;
      r->bottom = std::max(r->top, client.bottom - border);
      return 0;
    }
    case EM_GETLINECOUNT:
      return Multiline(h) ? static_cast<LRESULT>(std::count(d->text.begin(), d->text.end(), u'\n') + 1) : 1;
    case EM_LINEINDEX: {
      if (static_cast<int>(wp) == -1) return LineStart(d->text, static_cast<size_t>(std::count(
                                                                   d->text.begin(), d->text.begin() + Hi(*d), u'\n')));
      size_t at = LineStart(d->text, wp);
      return at == std::u16string::npos ? -1 : static_cast<LRESULT>(at);
    }
    case EM_LINEFROMCHAR: {
      size_t at = static_cast<int>(wp) == -1 ? Hi(*d) : std::min<size_t>(wp, d->text.size());
      return static_cast<LRESULT>(std::count(d->text.begin(), d->text.begin() + static_cast<long>(at), u'\n'));
    }
    case EM_LINELENGTH: {
      size_t at = static_cast<int>(wp) == -1 ? Lo(*d) : std::min<size_t>(wp, d->text.size());
      size_t start = d->text.rfind(u'\n', at ? at - 1 : 0);
      start = (start == std::u16string::npos || start >= at) ? 0 : start + 1;
      if (!Multiline(h)) start = 0;
      return static_cast<LRESULT>(LineEnd(d->text, start) - start);
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<LPWSTR>(lp);
      if (!buffer) return 0;
      size_t start = Multiline(h) ? LineStart(d->text, wp) : 0;
      if (start == std::u16string::npos) return 0;
      size_t len = LineEnd(d->text, start) - start;
      WORD max = *reinterpret_cast<WORD*>(buffer);
      size_t n = std::min<size_t>(len, max);
      d->text.copy(buffer, n, start);
      return static_cast<LRESULT>(n);  // not terminated, as Windows leaves it
    }
    case EM_SCROLLCARET:
      KeepCaretInView(h, *d);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      // A single-line edit answers the first character it shows.
      return Multiline(h) ? 0 : static_cast<LRESULT>(std::min(d->first, d->text.size()));
    case WM_CLEAR:
    case WM_CUT:
      if (!(StyleOf(h) & ES_READONLY) && Lo(*d) != Hi(*d)) Replace(h, *d, u"", true, true);
      return 0;
    case WM_CHAR: {
      WCHAR c = static_cast<WCHAR>(wp);
      if (StyleOf(h) & ES_READONLY) return 0;
      if (c == 0x1A) return EditProc(h, EM_UNDO, 0, 0);  // Ctrl+Z
      if (c == VK_BACK) {
        if (Lo(*d) == Hi(*d)) {
          if (Lo(*d) == 0) return 0;
          d->selStart = Lo(*d) - 1;
          d->selEnd = d->selStart + 1;
        }
        Replace(h, *d, u"", true, true);
        return 0;
      }
      if (c == VK_RETURN) {
        if (Multiline(h)) Replace(h, *d, u"\r\n", true, true);
        return 0;
      }
      if (c < 0x20 && c != VK_TAB) return 0;
      if (c == VK_TAB && !Multiline(h)) return 0;
      if ((StyleOf(h) & ES_NUMBER) && (c < '0' || c > '9')) {
        MessageBeep(0);  // the user is told the key is refused
        return 0;
      }
      Replace(h, *d, std::u16string(1, c), true, true);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+Up or Alt+Down in a combo box's field drops or closes its list.
      if (InCombo(h) && (wp == VK_UP || wp == VK_DOWN) && (HIWORD(lp) & KF_ALTDOWN))
        return SendMessageW(GetParent(h), WM_SYSKEYDOWN, wp, lp);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_KEYDOWN: {
      // A combo box's field hands its list's keys to the combo box: F4 and
      // the arrows, and Enter or Escape while the list is dropped.
      if (InCombo(h) && (wp == VK_F4 || wp == VK_UP || wp == VK_DOWN ||
                         ((wp == VK_RETURN || wp == VK_ESCAPE) && SendMessageW(GetParent(h), CB_GETDROPPEDSTATE, 0, 0))))
        return SendMessageW(GetParent(h), WM_KEYDOWN, wp, lp);
      size_t n = d->text.size();
      switch (wp) {
        case VK_LEFT: d->selStart = d->selEnd = Lo(*d) == Hi(*d) && Lo(*d) > 0 ? Lo(*d) - 1 : Lo(*d); break;
        case VK_RIGHT: d->selStart = d->selEnd = Lo(*d) == Hi(*d) && Hi(*d) < n ? Hi(*d) + 1 : Hi(*d); break;
        case VK_HOME: d->selStart = d->selEnd = 0; break;
        case VK_END: d->selStart = d->selEnd = n; break;
        case VK_DELETE:
          if (StyleOf(h) & ES_READONLY) break;
          if (Lo(*d) == Hi(*d)) {
            if (Lo(*d) >= n) break;
            d->selEnd = Lo(*d) + 1;
            d->selStart = Lo(*d);
          }
          Replace(h, *d, u"", true, true);
          break;
      }
      KeepCaretInView(h, *d);
      return 0;
    }
    case WM_LBUTTONDOWN:
      FocusFromClick(h);
      return 0;
    case WM_PAINT:
      // Read-only and disabled edits paint as statics.
      PaintAskingColor(h, (StyleOf(h) & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
      return 0;
    case WM_SETFOCUS:
      d->focused = true;
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focused = false;
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace winsys::user

// The windows of a sheet as SVG pictures. Each is drawn from its windows:
// every visible control at its place with its class's look (frames and
// group boxes, check and radio states, the selected list entry, edit
// texts), disabled controls grey, the focus dotted, the tab names across the
// top and the sheet's buttons at the bottom. Picture statics and owner-drawn
// lists carry their own pixels, copied from the screen as the page drew
// them. Each control is a group carrying its id, class and state, so a
// picture can be read back.
#include "tools/tolvprint/sheet_drawing.h"

#include <commctrl.h>
#include <prsht.h>
#include <winsys/sim.h>

#include "core/scrambler.h"
#include "tools/rc/picture_font.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

namespace tolv_show_sheet {

std::string Utf8(const std::u16string& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// Text for XML: the five special characters escaped, tabs and line breaks as
// blanks, other control characters dropped.
std::string Xml(const std::u16string& text) {
  std::string out;
  for (char c : Utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t':
      case '\n':
        out += ' ';  // a column or line break reads as a blank
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

std::u16string WithoutPrefixes(const std::u16string& text) {
  std::u16string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != u'&') {
      out += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == u'&') {
      out += u'&';  // "&&" is drawn as one '&'
      ++at;
    }
  }
  return out;
}

std::u16string WindowText(HWND h) {
  WCHAR text[512] = {};
  GetWindowTextW(h, text, 512);
  std::u16string out;
  for (const WCHAR* p = text; *p; ++p) out += static_cast<char16_t>(*p);
  // A label's or a button's '&' marks its shortcut letter and is not drawn;
  // an edit, a list, a combo box or a caption shows '&' as typed.
  const std::u16string cls = ClassOf(h);
  const bool marks = cls == u"BUTTON" || (cls == u"STATIC" && !(GetWindowLongW(h, GWL_STYLE) & SS_NOPREFIX));
  return marks ? WithoutPrefixes(out) : out;
}

std::u16string ClassOf(HWND h) {
  WCHAR name[64] = {};
  GetClassNameW(h, name, 64);
  std::u16string out;
  for (const WCHAR* p = name; *p; ++p) out += static_cast<char16_t>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  return out;
}

namespace {

std::u16string ListText(HWND h, UINT getText, LRESULT index) {
  WCHAR text[256] = {};
  if (index < 0 || SendMessageW(h, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)) < 0) return u"";
  return text;
}

struct Canvas {
  std::ostringstream svg;
  HWND origin;  // coordinates are this window's client coordinates
  // What lies behind the controls: a tab page is white, a dialog grey.
  const char* ground = "#f0f0f0";
  // Whether pictures carry their pixels (read from the screen, after the
  // control paints itself once more).
  bool pixels = true;

  RECT Place(HWND h) const {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, origin, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void Rect(const RECT& r, const char* fill, const char* stroke, const char* extra = "") {
    svg << "<rect x=\"" << r.left << "\" y=\"" << r.top << "\" width=\"" << (r.right - r.left) << "\" height=\""
        << (r.bottom - r.top) << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\"" << extra << "/>\n";
  }
  void Text(int x, int y, const std::u16string& text, const char* colour, const char* anchor = "start") {
    if (text.empty()) return;
    svg << "<text x=\"" << x << "\" y=\"" << y << "\" fill=\"" << colour << "\" text-anchor=\"" << anchor
        << "\">" << Xml(text) << "</text>\n";
  }
};

}  // namespace

bool Shown(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

namespace {

// How wide a text is drawn in the pictures' face.
double TextWidth(const std::u16string& text) { return picture_font::Width(text.data(), text.size()); }

// The whole characters of `text`, from its start, that `room` pixels hold.
std::u16string Fit(const std::u16string& text, double room) {
  size_t n = 0;
  for (double x = 0; n < text.size(); ++n) {
    x += TextWidth(text.substr(n, 1));
    if (x > room + 0.25) break;
  }
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;  // a pair stays whole
  return text.substr(0, n);
}

// A text placed as `anchor` says at `x`, drawn only between `left` and
// `right`, as a control clips what it draws to its box: a text wider than
// that shows the characters from its start that fit.
void ClippedText(Canvas& c, LONG left, LONG right, int x, int y, const std::u16string& text, const char* colour,
                 const char* anchor = "start") {
  const double width = TextWidth(text);
  const std::string a = anchor;
  const double from = a == "middle" ? x - width / 2 : a == "end" ? x - width : x;
  if (from >= left - 0.25 && from + width <= right + 0.25) {
    c.Text(x, y, text, colour, anchor);
    return;
  }
  const int start = static_cast<int>(std::max<double>(left, from));
  c.Text(start, y, Fit(text, right - start), colour);
}

// A list entry's columns, split at its tabs.
std::vector<std::u16string> Columns(const std::u16string& entry) {
  std::vector<std::u16string> cells;
  size_t from = 0;
  for (size_t tab; (tab = entry.find(u'\t', from)) != std::u16string::npos; from = tab + 1)
    cells.push_back(entry.substr(from, tab - from));
  cells.push_back(entry.substr(from));
  return cells;
}

}  // namespace

std::u16string TabName(HWND tab, int index) {
  WCHAR name[128] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = name;
  item.cchTextMax = 128;
  SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  std::u16string text;
  for (const WCHAR* p = name; *p; ++p) text += static_cast<char16_t>(*p);
  return text;
}

namespace {

// The client area of a control as the screen shows it, as a BMP data
// address for an SVG image; "" when it cannot be read.
std::string ClientPixels(HWND h, int maxRows = 0) {
  RECT client{};
  GetClientRect(h, &client);
  const int w = client.right, rows = maxRows > 0 ? std::min<int>(maxRows, client.bottom) : client.bottom;
  if (w <= 0 || rows <= 0) return "";
  // The control paints itself now, so that a drawing it still waits to
  // make is in the picture; the picture is then what a person sees at its
  // place: the screen, windows over it included.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  POINT at{0, 0};
  ClientToScreen(h, &at);
  const int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> file(54 + static_cast<size_t>(stride) * rows, 0);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, w, rows);
  HGDIOBJ old = SelectObject(memory, copy);
  bool ok = BitBlt(memory, 0, 0, w, rows, screen, at.x, at.y, SRCCOPY) != FALSE;
  SelectObject(memory, old);
  ok = ok && GetDIBits(memory, copy, 0, static_cast<UINT>(rows), file.data() + 54, &info, DIB_RGB_COLORS) == rows;
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!ok) return "";
  auto put32 = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  std::memcpy(file.data() + 14, &info.bmiHeader, sizeof info.bmiHeader);
  std::string text(((file.size() + 2) / 3) * 4 + 1, '\0');
  int written = 0;
  if (scr_Base64Encode(file.data(), static_cast<int>(file.size()), &text[0], &written,
                       static_cast<int>(text.size())) != SCR_OK)
    return "";
  text.resize(static_cast<size_t>(written));
  return "data:image/bmp;base64," + text;
}

// Whether a control draws its own pixels: picture statics and owner-drawn lists.
bool DrawsItsOwnPixels(const std::u16string& cls, DWORD style) {
  if (cls == u"STATIC") {
    const DWORD kind = style & 0x1F;
    return kind == SS_ICON || kind == SS_BITMAP || kind == SS_OWNERDRAW || kind == SS_ENHMETAFILE;
  }
  if (cls == u"LISTBOX") return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  if (cls == u"COMBOBOX") return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  return false;
}

// The control's own pixels at its client area's place (at most `maxRows`
// of them, 0 for all). false when they cannot be read.
bool DrawPixels(Canvas& c, HWND h, int maxRows = 0) {
  if (!c.pixels) return false;
  const std::string data = ClientPixels(h, maxRows);
  if (data.empty()) return false;
  POINT at{0, 0};
  ClientToScreen(h, &at);
  ScreenToClient(c.origin, &at);
  RECT client{};
  GetClientRect(h, &client);
  const LONG rows = maxRows > 0 ? std::min<LONG>(maxRows, client.bottom) : client.bottom;
  c.svg << "<image x=\"" << at.x << "\" y=\"" << at.y << "\" width=\"" << client.right << "\" height=\"" << rows
        << "\" href=\"" << data << "\"/>\n";
  return true;
}

// A window's scroll bar: its track and its thumb, from the bar's scroll
// information.
void DrawScrollBar(Canvas& c, HWND h, int bar, const RECT& track) {
  c.Rect(track, "#e8e8e8", "#c0c0c0");
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(h, bar, &info) || info.nMax < info.nMin) return;
  const bool vertical = bar == SB_VERT;
  const LONG length = vertical ? track.bottom - track.top : track.right - track.left;
  const LONG range = info.nMax - info.nMin + 1;
  const LONG page = std::max<LONG>(1, static_cast<LONG>(info.nPage));
  const LONG thumb = std::max<LONG>(8, length * std::min(page, range) / range);
  const LONG at = range > page ? (length - thumb) * (info.nPos - info.nMin) / (range - page) : 0;
  const RECT r = vertical ? RECT{track.left + 2, track.top + at, track.right - 2, track.top + at + thumb}
                          : RECT{track.left + at, track.top + 2, track.left + at + thumb, track.bottom - 2};
  c.Rect(r, "#c8c8c8", "#a0a0a0");
}

// A tree's rows as the screen shows them: from its first visible row, as
// many as fit above its horizontal bar, each at the place its text has in
// the tree (scrolled with it), a button before a row with rows under it,
// the selected row highlighted (blue with the focus, grey without it while
// the tree keeps its selection shown), a text cut where the tree's edge
// clips it, and the scroll bars the tree shows.
void DrawTree(Canvas& c, HWND h, const RECT& r, bool enabled) {
  const char* ink = enabled ? "#000000" : "#a0a0a0";
  c.Rect(r, enabled ? "#ffffff" : "#f0f0f0", "#7a7a7a");
  const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT client{};
  GetClientRect(h, &client);
  const int frame = (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2 : (style & WS_BORDER) ? 1 : 0;
  // The rows' area, in the picture.
  const RECT area{r.left + frame, r.top + frame, r.right - frame - ((style & WS_VSCROLL) ? bar : 0),
                  r.bottom - frame - ((style & WS_HSCROLL) ? bar : 0)};
  const bool focused = GetFocus() == h;
  const HTREEITEM selected = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_GETNEXTITEM, TVGN_CARET, 0));
  const int indent = static_cast<int>(SendMessageW(h, TVM_GETINDENT, 0, 0));
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); item;
       item = reinterpret_cast<HTREEITEM>(
           SendMessageW(h, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
    RECT row{}, text{};
    *reinterpret_cast<HTREEITEM*>(&row) = item;
    *reinterpret_cast<HTREEITEM*>(&text) = item;
    if (!SendMessageW(h, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)) ||
        !SendMessageW(h, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)))
      break;
    OffsetRect(&row, r.left, r.top);
    OffsetRect(&text, r.left, r.top);
    if (row.bottom > area.bottom) break;  // the rest lies below what the tree shows
    WCHAR line[256] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_STATE;
    tv.hItem = item;
    tv.pszText = line;
    tv.cchTextMax = 256;
    tv.stateMask = TVIS_EXPANDED;
    SendMessageW(h, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    const bool parent = SendMessageW(h, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)) != 0;
    const int mid = (row.top + row.bottom) / 2;
    const int buttonX = text.left - indent / 2 - 1;
    if (parent && (style & TVS_HASBUTTONS) && buttonX - 4 >= area.left) {
      c.Rect({buttonX - 4, mid - 4, buttonX + 5, mid + 5}, "#ffffff", "#808080");
      c.svg << "<path d=\"M" << buttonX - 2 << " " << mid << " h5";
      if (!(tv.state & TVIS_EXPANDED)) c.svg << " M" << buttonX << " " << mid - 2 << " v5";
      c.svg << "\" stroke=\"" << ink << "\" fill=\"none\"/>\n";
    }
    // The part of the text that stands within the area, whole characters.
    std::u16string shown;
    double x = text.left + 2, start = -1;
    for (const WCHAR* p = line; *p; ++p) {
      const double w = TextWidth(std::u16string(1, static_cast<char16_t>(*p)));
      if (x >= area.left && x + w <= area.right) {
        if (start < 0) start = x;
        shown += static_cast<char16_t>(*p);
      } else if (start >= 0) {
        break;
      }
      x += w;
    }
    const bool highlighted = item == selected && (focused || (style & TVS_SHOWSELALWAYS));
    if (highlighted) {
      const RECT mark{std::max(text.left, area.left), row.top, std::min(text.right, area.right), row.bottom};
      if (mark.right > mark.left) c.Rect(mark, focused && enabled ? "#3399ff" : "#d9d9d9", "none");
    }
    if (start >= 0)
      c.Text(static_cast<int>(start), row.top + 12, shown, highlighted && focused && enabled ? "#ffffff" : ink);
  }
  if (style & WS_VSCROLL) DrawScrollBar(c, h, SB_VERT, {area.right, area.top, area.right + bar, area.bottom});
  if (style & WS_HSCROLL) DrawScrollBar(c, h, SB_HORZ, {area.left, area.bottom, area.right, area.bottom + bar});
}

// One control: its look by class and style, in a group that names it.
// With `look`, the control is also described apart, drawn without what
// follows the focus (its dotted frame, the default button's emphasis).
void DrawControl(Canvas& c, HWND h, ControlLook* look = nullptr) {
  const std::u16string cls = ClassOf(h);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
  const bool enabled = IsWindowEnabled(h) != 0;
  const char* ink = enabled ? "#000000" : "#a0a0a0";
  const char* face = enabled ? "#ffffff" : "#f0f0f0";
  const RECT r = c.Place(h);
  const int midY = (r.top + r.bottom) / 2 + 4;
  std::u16string text = WindowText(h);
  // An edit that holds a password shows a mark for each of its characters,
  // in the picture and in what the picture tells of it.
  if (cls == u"EDIT") {
    const LRESULT mark = SendMessageW(h, EM_GETPASSWORDCHAR, 0, 0);
    if (mark) text.assign(text.size(), static_cast<char16_t>(mark));
  }
  std::string state = enabled ? "enabled" : "disabled";
  c.svg << "<g class=\"control\" data-id=\"" << GetDlgCtrlID(h) << "\" data-class=\"" << Xml(cls) << "\"";
  Canvas inner{std::ostringstream(), c.origin, c.ground, c.pixels};
  std::string compared;  // what a comparison takes of the drawing, when not the drawing itself
  std::function<void(Canvas&)> drawBar;  // a list's scroll bar
  if (cls == u"BUTTON") {
    const DWORD kind = style & 0x0F;
    if (kind == BS_GROUPBOX) {
      // The frame, broken where its caption stands on it.
      inner.Rect({r.left, r.top + 6, r.right, r.bottom}, "none", "#808080");
      if (!text.empty()) {
        // The frame is broken as wide as the caption is drawn, on what lies behind it.
        const int captionRight = std::min<int>(static_cast<int>(r.right) - 2,
                                               r.left + 8 + static_cast<int>(TextWidth(text)) + 2);
        inner.Rect({r.left + 4, r.top, captionRight, r.top + 12}, c.ground, "none");
      }
      ClippedText(inner, r.left + 6, r.right - 6, r.left + 6, r.top + 10, text, ink);
    } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE) {
      const bool checked = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
      state += checked ? " checked" : "";
      inner.Rect({r.left, midY - 10, r.left + 12, midY + 2}, face, ink);
      if (checked)
        inner.svg << "<path d=\"M" << r.left + 2 << " " << midY - 4 << " l3 4 l5 -8\" stroke=\"" << ink
                  << "\" fill=\"none\" stroke-width=\"2\"/>\n";
      ClippedText(inner, r.left + 16, r.right, r.left + 16, midY, text, ink);
    } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
      const bool checked = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
      state += checked ? " checked" : "";
      inner.svg << "<circle cx=\"" << r.left + 6 << "\" cy=\"" << midY - 4 << "\" r=\"6\" fill=\"" << face
                << "\" stroke=\"" << ink << "\"/>\n";
      if (checked)
        inner.svg << "<circle cx=\"" << r.left + 6 << "\" cy=\"" << midY - 4 << "\" r=\"3\" fill=\"" << ink << "\"/>\n";
      ClippedText(inner, r.left + 16, r.right, r.left + 16, midY, text, ink);
    } else {
      // The default button's emphasis follows the focus among the push
      // buttons; a comparison leaves it out, as it leaves out the focus.
      const bool isDefault = kind == BS_DEFPUSHBUTTON && !look;
      inner.Rect(r, enabled ? "#e8e8e8" : "#f0f0f0", ink, isDefault ? " stroke-width=\"2\" rx=\"3\"" : " rx=\"3\"");
      ClippedText(inner, r.left + 3, r.right - 3, (r.left + r.right) / 2, midY, text, ink, "middle");
    }
  } else if (cls == u"EDIT") {
    // A read-only edit shows its text on the face of a disabled one, as
    // the up-down beside it (disabled with it) does.
    const bool readOnly = enabled && (style & ES_READONLY) != 0;
    if (readOnly) state += " readonly";
    // A single-line edit shows its text from the first character it
    // shows (scrolled to keep its caret in view), as far as its box holds.
    // What is compared of it leaves the scrolling out: it follows where the
    // caret was, as the focus does.
    const bool lines = (style & ES_MULTILINE) != 0;
    const auto first = lines ? 0 : static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0)));
    auto drawEdit = [&](Canvas& on, size_t from) {
      on.Rect(r, readOnly ? "#f0f0f0" : face, "#7a7a7a");
      ClippedText(on, r.left + 3, r.right - 3, r.left + 3, midY, from < text.size() ? text.substr(from) : u"", ink);
    };
    drawEdit(inner, first);
    if (look && first > 0) {
      Canvas unscrolled{std::ostringstream(), c.origin, c.ground, c.pixels};
      drawEdit(unscrolled, 0);
      compared = unscrolled.svg.str();
    }
  } else if (cls == u"COMBOBOX") {
    const bool editable = (style & 3) == CBS_DROPDOWN;
    if (editable) state += " editable";
    RECT box = r;
    box.bottom = std::min(r.bottom, r.top + 21);  // the selection field; the list is closed
    const int mid = (box.top + box.bottom) / 2 + 4;
    // An editable box shows what its field holds: a name typed is no entry of its list.
    if (editable) {
      WCHAR typed[512] = {};
      GetWindowTextW(h, typed, 512);
      text = typed;
    } else {
      text = ListText(h, CB_GETLBTEXT, SendMessageW(h, CB_GETCURSEL, 0, 0));
    }
    inner.Rect(box, face, "#7a7a7a");
    ClippedText(inner, box.left + 3, box.right - 16, box.left + 3, mid, text, ink);
    inner.svg << "<path d=\"M" << box.right - 13 << " " << mid - 7 << " l4 4 l4 -4\" stroke=\"" << ink
              << "\" fill=\"none\"/>\n";
  } else if (cls == u"LISTBOX") {
    inner.Rect(r, face, "#7a7a7a");
    const LRESULT count = SendMessageW(h, LB_GETCOUNT, 0, 0), selected = SendMessageW(h, LB_GETCURSEL, 0, 0);
    // Rows that do not all fit are drawn from the list's top row, beside a
    // scroll bar whose thumb shows where they stand among all of them.
    // The rows as high as the list's own (what LB_GETITEMHEIGHT answers),
    // inside its border: the rows a person sees, the selected one among them.
    const LRESULT itemHeight = SendMessageW(h, LB_GETITEMHEIGHT, 0, 0);
    const int rowHeight = itemHeight > 0 && itemHeight < 100 ? static_cast<int>(itemHeight) : 15;
    const LRESULT fit = std::max<LRESULT>(1, (r.bottom - r.top - 2) / rowHeight);
    const LRESULT top = count > fit ? std::clamp<LRESULT>(SendMessageW(h, LB_GETTOPINDEX, 0, 0), 0, count - fit) : 0;
    RECT area = r;  // the rows, left of the scroll bar when there is one
    if (count > fit) area.right -= 16;
    // The bar stands over the rows' place: an owner-drawn list's own
    // picture, copied over the rows, leaves it showing.
    drawBar = [&, area, count, fit, top](Canvas& on) {
      if (count <= fit) return;
      const int bar = 16;
      const RECT track{area.right, r.top + 1, r.right - 1, r.bottom - 1};
      on.Rect(track, "#f0f0f0", "#c8c8c8");
      const int arrow = std::min(bar, static_cast<int>(track.bottom - track.top) / 3);
      const int mid = (track.left + track.right) / 2;
      on.svg << "<path d=\"M" << mid - 4 << " " << track.top + arrow / 2 + 2 << " l4 -4 l4 4 M" << mid - 4 << " "
                << track.bottom - arrow / 2 - 2 << " l4 4 l4 -4\" stroke=\"" << ink << "\" fill=\"none\"/>\n";
      const int span = static_cast<int>(track.bottom - track.top) - 2 * arrow;
      const int thumbTop = track.top + arrow + static_cast<int>(span * top / count);
      const int thumbHeight = std::max(8, static_cast<int>(span * fit / count));
      on.Rect({track.left + 2, thumbTop, track.right - 2, std::min<LONG>(thumbTop + thumbHeight, track.bottom - arrow)},
                 enabled ? "#c0c0c0" : "#dcdcdc", "none");
    };
    if (!DrawsItsOwnPixels(cls, style)) drawBar(inner);
    std::vector<int> columnAt{0};
    for (LRESULT i = 0; i < count; ++i) {
      const std::vector<std::u16string> cells = Columns(ListText(h, LB_GETTEXT, i));
      if (columnAt.size() < cells.size()) columnAt.resize(cells.size(), 0);
      for (size_t k = 0; k + 1 < cells.size(); ++k)
        columnAt[k + 1] = std::max(columnAt[k + 1], columnAt[k] + static_cast<int>(TextWidth(cells[k])) + 12);
    }
    for (size_t k = 1; k < columnAt.size(); ++k) columnAt[k] = std::max(columnAt[k], columnAt[k - 1]);
    for (LRESULT i = top; i < count && area.top + 1 + (i - top + 1) * rowHeight <= area.bottom; ++i) {
      const int y = area.top + 1 + static_cast<int>(i - top) * rowHeight;
      if (i == selected)
        inner.Rect({area.left + 1, y, area.right - 1, y + rowHeight}, enabled ? "#3399ff" : "#c0c0c0", "none");
      // An entry of a name and its value (a tab between them) is drawn in
      // two columns: the name at the left, the value at the right. More
      // columns stand apart, each as far right as the widest text of the
      // column before it needs.
      const std::vector<std::u16string> cells = Columns(ListText(h, LB_GETTEXT, i));
      const char* colour = i == selected ? "#ffffff" : ink;
      if (cells.size() == 2) {
        ClippedText(inner, area.left + 3, area.right - 4, area.left + 3, y + rowHeight - 3, cells[0], colour);
        ClippedText(inner, area.left + 3, area.right - 4, area.right - 4, y + rowHeight - 3, cells[1], colour, "end");
      } else {
        for (size_t k = 0; k < cells.size(); ++k)
          ClippedText(inner, area.left + 3, area.right - 2, area.left + 3 + columnAt[k], y + rowHeight - 3, cells[k],
                      colour);
      }
    }
    if (selected >= 0) text = ListText(h, LB_GETTEXT, selected);
  } else if (cls == u"MSCTLS_UPDOWN32") {
    inner.Rect(r, "#e8e8e8", ink);
    inner.svg << "<path d=\"M" << r.left + 2 << " " << (r.top + r.bottom) / 2 - 2 << " l" << (r.right - r.left - 4) / 2
              << " -4 l" << (r.right - r.left - 4) / 2 << " 4 M" << r.left + 2 << " " << (r.top + r.bottom) / 2 + 2
              << " l" << (r.right - r.left - 4) / 2 << " 4 l" << (r.right - r.left - 4) / 2 << " -4\" stroke=\"" << ink
              << "\" fill=\"none\"/>\n";
  } else if (cls == u"MSCTLS_TRACKBAR32") {
    const LRESULT position = SendMessageW(h, TBM_GETPOS, 0, 0);
    const LRESULT low = SendMessageW(h, TBM_GETRANGEMIN, 0, 0), high = SendMessageW(h, TBM_GETRANGEMAX, 0, 0);
    const int x = r.left + 4 + static_cast<int>(high > low ? (position - low) * (r.right - r.left - 8) / (high - low) : 0);
    inner.Rect({r.left + 4, (r.top + r.bottom) / 2 - 2, r.right - 4, (r.top + r.bottom) / 2 + 2}, "#e0e0e0", "#7a7a7a");
    inner.Rect({x - 4, r.top + 2, x + 4, r.bottom - 2}, "#d0d0d0", ink);
    text = u"";
  } else if (cls == u"SCROLLBAR") {
    inner.Rect(r, "#e0e0e0", "#7a7a7a");
  } else if (cls == u"STATIC") {
    const DWORD kind = style & 0x1F;
    if (kind == SS_ICON || kind == SS_BITMAP || kind == SS_OWNERDRAW || kind == SS_ENHMETAFILE) {
      // Picture controls without pixels of their own: an outline.
      if (!DrawPixels(inner, h)) inner.Rect(r, "#fafafa", "#b0b0b0", " stroke-dasharray=\"3 2\"");
    } else if (kind == SS_ETCHEDFRAME || kind == SS_BLACKFRAME || kind == SS_GRAYFRAME) {
      inner.Rect(r, "none", "#808080");
    } else {
      // A text of several lines, one below the other, aligned as its style
      // says; a line wider than the control breaks between words, as the
      // screen breaks it (a word wider than the control is cut at its edge).
      const bool right = kind == SS_RIGHT, centre = kind == SS_CENTER;
      const bool wraps = kind == SS_LEFT || right || centre;
      const int x = right ? r.right : centre ? (r.left + r.right) / 2 : r.left;
      const char* anchor = right ? "end" : centre ? "middle" : "start";
      const double room = static_cast<double>(r.right - r.left);
      int y = r.top + 11;
      // One line, clipped to the box; a line below the box is not shown
      // (the first always is).
      auto line = [&](const std::u16string& one) {
        if (y == r.top + 11 || y + 2 <= r.bottom) ClippedText(inner, r.left, r.right, x, y, one, ink, anchor);
        y += 13;
      };
      std::u16string pending;
      auto put = [&](const std::u16string& whole) {
        std::u16string out;
        size_t from = 0;
        while (wraps && from < whole.size()) {
          const size_t space = whole.find(u' ', from);
          const std::u16string word = whole.substr(from, space == std::u16string::npos ? std::u16string::npos : space - from);
          const std::u16string longer = out.empty() ? word : out + u" " + word;
          if (!out.empty() && TextWidth(longer) > room) {
            line(out);
            out = word;
          } else {
            out = longer;
          }
          if (space == std::u16string::npos) break;
          from = space + 1;
        }
        line(wraps ? out : whole);
      };
      for (size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != u'\n') {
          if (text[at] != u'\r') pending += text[at];
          continue;
        }
        put(pending);
        pending.clear();
      }
    }
  } else if (cls == u"SYSTABCONTROL32") {
    inner.Rect(r, "none", "#a0a0a0");
  } else if (cls == u"SYSTREEVIEW32") {
    DrawTree(inner, h, r, enabled);
  } else {
    inner.Rect(r, "none", "#c0c0c0");
    ClippedText(inner, r.left + 2, r.right - 2, r.left + 2, midY, text, ink);
  }
  if (cls == u"COMBOBOX" && DrawsItsOwnPixels(cls, style)) {
    // The owner draws the field, inside the frame (the list is closed); the
    // frame and the drop-down button stay the control's.
    RECT box = r;
    box.bottom = std::min(r.bottom, r.top + 21);
    if (DrawPixels(inner, h, static_cast<int>(box.bottom - box.top))) {
      const int mid = (box.top + box.bottom) / 2 + 4;
      inner.Rect(box, "none", "#7a7a7a");
      inner.svg << "<path d=\"M" << r.right - 13 << " " << mid - 7 << " l4 4 l4 -4\" stroke=\"" << ink
                << "\" fill=\"none\"/>\n";
    }
  } else if (cls == u"LISTBOX" && DrawsItsOwnPixels(cls, style)) {
    if (DrawPixels(inner, h)) inner.Rect(r, "none", "#7a7a7a");
    if (drawBar) drawBar(inner);
  }
  if (look) {
    look->id = GetDlgCtrlID(h);
    look->cls = Utf8(cls);
    look->state = state;
    look->box = r;
    look->text = Utf8(text);
    look->drawing = compared.empty() ? inner.svg.str() : compared;
    look->focused = GetFocus() == h;
  }
  if (GetFocus() == h) {
    // The dotted focus frame stands inside the control (a combo box: its
    // field), as the screen draws it, clear of the label above it; a check
    // box's or radio button's surrounds its text, clear of its box or circle.
    state += " focus";
    const LONG bottom = cls == u"COMBOBOX" ? std::min(r.bottom, r.top + 21) : r.bottom;
    const DWORD kind = style & 0x0F;
    const bool marked = cls == u"BUTTON" && (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                                             kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON ||
                                             kind == BS_AUTORADIOBUTTON);
    RECT row{};
    const LRESULT caret = cls == u"LISTBOX" ? std::max<LRESULT>(0, SendMessageW(h, LB_GETCURSEL, 0, 0)) : -1;
    const bool rowShown = caret >= 0 && SendMessageW(h, LB_GETCOUNT, 0, 0) > 0 &&
                          SendMessageW(h, LB_GETITEMRECT, static_cast<WPARAM>(caret), reinterpret_cast<LPARAM>(&row)) > 0;
    if (cls == u"LISTBOX") {
      // A list's focus frame surrounds its caret's row, when the row is shown.
      OffsetRect(&row, r.left, r.top);
      if (rowShown && row.top >= r.top && row.bottom <= r.bottom)
        inner.Rect(row, "none", "#000000", " stroke-dasharray=\"1 1\"");
    } else if (marked && !text.empty()) {
      const LONG right = std::min<LONG>(r.right, r.left + 16 + static_cast<LONG>(TextWidth(text) + 0.5) + 2);
      inner.Rect({r.left + 14, std::max<LONG>(r.top, midY - 10), right, std::min<LONG>(r.bottom, midY + 3)}, "none",
                 "#000000", " stroke-dasharray=\"1 1\"");
    } else if (!marked) {
      inner.Rect({r.left + 2, r.top + 2, r.right - 2, bottom - 2}, "none", "#000000", " stroke-dasharray=\"1 1\"");
    }
  }
  // The box the control takes on the screen (a combo box: its field, the
  // list being closed), for a reader that checks where its texts stand.
  const LONG boxBottom = cls == u"COMBOBOX" ? std::min(r.bottom, r.top + 21) : r.bottom;
  c.svg << " data-state=\"" << state << "\" data-box=\"" << r.left << " " << r.top << " " << r.right << " "
        << boxBottom << "\" data-text=\"" << Xml(text) << "\">\n" << inner.svg.str() << "</g>\n";
}

// The tab control's names across the top, the current one raised.
void DrawTabs(Canvas& c, HWND tab) {
  const RECT r = c.Place(tab);
  const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
  const int current = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
  int x = r.left;
  c.Rect({r.left, r.top + 22, r.right, r.bottom}, "#ffffff", "#a0a0a0");
  for (int i = 0; i < count; ++i) {
    const std::u16string text = TabName(tab, i);
    const int width = 14 + 7 * static_cast<int>(text.size());
    c.svg << "<g class=\"tab\" data-index=\"" << i << "\" data-current=\"" << (i == current ? 1 : 0) << "\">\n";
    c.Rect({x, r.top + (i == current ? 0 : 3), x + width, r.top + 22}, i == current ? "#ffffff" : "#ececec",
           "#a0a0a0");
    c.Text(x + width / 2, r.top + 16, text, "#000000", "middle");
    c.svg << "</g>\n";
    x += width;
  }
}

void DrawChildren(Canvas& c, HWND parent, HWND skipTab, std::vector<ControlLook>* looks = nullptr) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!Shown(h) || h == skipTab) continue;
    if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      // A page: its controls, on the white of the tab control when the
      // sheet has one.
      const char* ground = c.ground;
      if (skipTab) c.ground = "#ffffff";
      DrawChildren(c, h, nullptr, looks);
      c.ground = ground;
      continue;
    }
    if (looks) looks->emplace_back();
    DrawControl(c, h, looks ? &looks->back() : nullptr);
  }
}

// A drop-down list open (F4, Alt+Down) over the window: its entries under
// its field, the one its keys reached marked, as the screen shows it; the
// field alone would read that entry as the setting.
void DrawDroppedLists(Canvas& c, HWND parent, LONG bottom) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!Shown(h)) continue;
    if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      DrawDroppedLists(c, h, bottom);
      continue;
    }
    if (ClassOf(h) != u"COMBOBOX" || !SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0)) continue;
    const RECT r = c.Place(h);
    const int count = static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0));
    constexpr int kRow = 16, kShown = 8;
    // The rows shown: from the first, or so that the entry reached is in view.
    const int first = std::max(0, std::min(current - kShown + 1, count - kShown));
    const int rows = std::min(kShown, count - first);
    const LONG top = std::min(r.bottom, r.top + 21);
    const RECT box{r.left, top, r.right, std::min<LONG>(bottom, top + rows * kRow + 2)};
    c.svg << "<g class=\"dropped-list\" data-id=\"" << GetDlgCtrlID(h) << "\">\n";
    c.Rect(box, "#ffffff", "#000000");
    // More entries than rows: a scroll bar, its thumb where the rows shown
    // stand among them (the picture read as the whole list).
    const LONG barLeft = count > rows ? box.right - 15 : box.right;
    if (count > rows && count > 0) {
      const LONG track = box.bottom - box.top - 2;
      c.Rect({barLeft, box.top + 1, box.right - 1, box.bottom - 1}, "#f0f0f0", "none",
             " class=\"dropped-list-scroll\"");
      c.Rect({barLeft + 2, box.top + 1 + track * first / count, box.right - 3,
              box.top + 1 + track * (first + rows) / count},
             "#c0c0c0", "none");
    }
    for (int i = 0; i < rows; ++i) {
      const int entry = first + i;
      const LRESULT length = SendMessageW(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
      std::u16string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, u'\0');
      if (length > 0)
        SendMessageW(h, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(&text[0]));
      text.resize(length > 0 ? static_cast<size_t>(length) : 0);
      const LONG y = box.top + 1 + i * kRow;
      if (y + kRow > box.bottom) break;
      if (entry == current) c.Rect({box.left + 1, y, barLeft - 1, y + kRow}, "#0078d7", "none");
      ClippedText(c, box.left + 2, barLeft - 2, box.left + 3, y + 12, text,
                  entry == current ? "#ffffff" : "#000000");
    }
    c.svg << "</g>\n";
  }
}

}  // namespace

// The sheet as it stands: frame, caption (the window's, or `title`), tabs,
// the current page, the buttons.
std::string DrawSheet(HWND sheet, const std::u16string& title, std::vector<ControlLook>* looks) {
  // What a person sees is the screen after the message loop has painted a
  // tab just selected: the page's own background first, then its controls.
  // Read before that, a control that draws nothing over its place (a
  // picture with no bitmap for its value) would show the tab that was there.
  UpdateWindow(sheet);
  Canvas c{std::ostringstream(), sheet};
  RECT client;
  GetClientRect(sheet, &client);
  const int captionHeight = 24;
  std::ostringstream out;
  c.svg << "<rect x=\"0\" y=\"0\" width=\"" << client.right << "\" height=\"" << client.bottom
        << "\" fill=\"#f0f0f0\"/>\n";
  HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  if (tab && Shown(tab)) DrawTabs(c, tab);
  DrawChildren(c, sheet, tab, looks);
  DrawDroppedLists(c, sheet, client.bottom);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << client.right << "\" height=\""
      << client.bottom + captionHeight << "\" font-family=\"" << picture_font::kFamily << "\" font-size=\"" << picture_font::kPixelSize << "\">\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << client.right << "\" height=\"" << captionHeight
      << "\" fill=\"#2b579a\"/>\n<text x=\"8\" y=\"16\" fill=\"#ffffff\" font-size=\"12\">"
      << Xml(title.empty() ? WindowText(sheet) : title) << "</text>\n<g transform=\"translate(0," << captionHeight
      << ")\">\n"
      << c.svg.str() << "</g>\n</svg>\n";
  return out.str();
}


std::vector<ControlLook> LookOf(HWND window, bool pixels) {
  if (pixels) UpdateWindow(window);
  Canvas c{std::ostringstream(), window};
  c.pixels = pixels;
  std::vector<ControlLook> looks;
  HWND tab = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETTABCONTROL, 0, 0));
  DrawChildren(c, window, tab && Shown(tab) ? tab : nullptr, &looks);
  return looks;
}

namespace {

// The words of a message box's buttons, in the order they stand, with the
// answers they give.
struct BoxButton {
  int answer;
  const char16_t* text;
};
std::vector<BoxButton> BoxButtons(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {{IDOK, u"OK"}};
  }
}

}  // namespace

bool BoxHasButton(UINT flags, int answer) {
  for (const BoxButton& b : BoxButtons(flags))
    if (b.answer == answer) return true;
  return false;
}

std::string DrawMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags, int answer) {
  // The text's lines, as the box breaks them (CR LF or LF).
  std::vector<std::u16string> lines(1);
  for (char16_t ch : text) {
    if (ch == u'\n') lines.emplace_back();
    else if (ch != u'\r') lines.back() += ch;
  }
  constexpr int kIcon = 32, kLeft = 12, kTextLeft = kLeft + kIcon + 12, kLine = 13, kButtonWidth = 75,
                kButtonHeight = 23, kButtonGap = 8, kCaptionHeight = 24;
  const std::vector<BoxButton> buttons = BoxButtons(flags);
  int textWidth = 0;
  for (const std::u16string& line : lines)
    textWidth = std::max(textWidth, static_cast<int>(picture_font::Width(line.data(), line.size()) + 1));
  const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int width = std::max({kTextLeft + textWidth + kLeft, buttonsWidth + 2 * kLeft, 200});
  const int textHeight = static_cast<int>(lines.size()) * kLine;
  const int body = std::max(kIcon, textHeight) + 2 * kLeft;
  const int height = body + kButtonHeight + 2 * kLeft;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height + kCaptionHeight
      << "\" font-family=\"" << picture_font::kFamily << "\" font-size=\"" << picture_font::kPixelSize << "\">\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << kCaptionHeight
      << "\" fill=\"#2b579a\"/>\n<text x=\"8\" y=\"16\" fill=\"#ffffff\" font-size=\"12\">" << Xml(caption)
      << "</text>\n<g transform=\"translate(0," << kCaptionHeight << ")\">\n<rect x=\"0\" y=\"0\" width=\"" << width
      << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n<rect x=\"0\" y=\"" << body << "\" width=\"" << width
      << "\" height=\"" << height - body << "\" fill=\"#f0f0f0\"/>\n";
  // The icon the box names: a blue i, a yellow triangle with !, a red
  // cross or a blue question mark.
  const UINT icon = flags & MB_ICONMASK;
  const int cx = kLeft + kIcon / 2, cy = kLeft + kIcon / 2;
  if (icon == MB_ICONWARNING) {
    svg << "<path d=\"M" << cx << " " << kLeft << " L" << kLeft + kIcon << " " << kLeft + kIcon << " L" << kLeft
        << " " << kLeft + kIcon << " Z\" fill=\"#f7c600\" stroke=\"#8a6d00\"/>\n<text x=\"" << cx << "\" y=\""
        << kLeft + kIcon - 5 << "\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">!</text>\n";
  } else if (icon != 0) {
    const char* fill = icon == MB_ICONERROR ? "#d13438" : "#1f6fc5";
    const char* mark = icon == MB_ICONERROR ? "\xc3\x97" : icon == MB_ICONQUESTION ? "?" : "i";
    svg << "<circle cx=\"" << cx << "\" cy=\"" << cy << "\" r=\"" << kIcon / 2 << "\" fill=\"" << fill
        << "\"/>\n<text x=\"" << cx << "\" y=\"" << cy + 7 << "\" text-anchor=\"middle\" fill=\"#ffffff\" "
        << "font-size=\"20\" font-weight=\"bold\">" << mark << "</text>\n";
  }
  // The text, one static per line, so that a reader finds each line's place.
  const int textTop = kLeft + std::max(0, (kIcon - textHeight) / 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int top = textTop + static_cast<int>(i) * kLine;
    svg << "<g class=\"control\" data-id=\"65535\" data-class=\"STATIC\" data-state=\"enabled\" data-box=\""
        << kTextLeft << " " << top << " " << width - kLeft << " " << top + kLine << "\" data-text=\"" << Xml(lines[i])
        << "\">\n";
    if (!lines[i].empty())
      svg << "<text x=\"" << kTextLeft << "\" y=\"" << top + 11 << "\" fill=\"#000000\" text-anchor=\"start\">"
          << Xml(lines[i]) << "</text>\n";
    svg << "</g>\n";
  }
  // The buttons at the bottom right; the one that answered the box framed.
  int x = width - kLeft - buttonsWidth;
  const int y = body + kLeft;
  for (const BoxButton& b : buttons) {
    const bool chosen = b.answer == answer;
    svg << "<g class=\"control\" data-id=\"" << b.answer << "\" data-class=\"BUTTON\" data-state=\"enabled"
        << (chosen ? " focus" : "") << "\" data-box=\"" << x << " " << y << " " << x + kButtonWidth << " "
        << y + kButtonHeight << "\" data-text=\"" << Xml(b.text) << "\">\n<rect x=\"" << x << "\" y=\"" << y
        << "\" width=\"" << kButtonWidth << "\" height=\"" << kButtonHeight << "\" fill=\"#e8e8e8\" stroke=\"#000000\" rx=\"3\""
        << (chosen ? " stroke-width=\"2\"" : "") << "/>\n<text x=\"" << x + kButtonWidth / 2 << "\" y=\""
        << y + kButtonHeight / 2 + 4 << "\" fill=\"#000000\" text-anchor=\"middle\">" << Xml(b.text)
        << "</text>\n</g>\n";
    x += kButtonWidth + kButtonGap;
  }
  svg << "</g>\n</svg>\n";
  return svg.str();
}

}  // namespace tolv_show_sheet

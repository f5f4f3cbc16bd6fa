// tolvdlglayout: lays out dialog templates from a control listing and writes
// them as a resource script (DIALOGEX), so the resource file stand-in has a
// template for every page with the controls the pages bind.
//
//   tolvdlglayout listing.lst out.rc
//
// Listing lines: "TEMPLATE caption \"TEXT\"", "TEMPLATE dialog [ok | own OK
// CANCEL] [help ID]" (a modal dialog: popup style and OK and Cancel buttons,
// OK alone, or buttons of its own in their places, and the Help button ID
// beside them), "TEMPLATE columns N" (a fixed number
// of columns), "TEMPLATE size W H", "TEMPLATE end" (closes the group above), or "TEMPLATE ID KIND [also TEMPLATE...]", where a
// quoted text after the kind is the control's own text (a button's or a radio
// button's caption), and "at X Y W H" after the text places the control
// there, outside the columns; "wide" after the kind (or the text) lays the
// control across all columns, above them; "password" after it makes an edit
// show a mark for each character instead of the text (ES_PASSWORD). "fits \"TEXT\"" names the longest text a control
// shows that the pages set at run time (a label composed from a setting's
// caption and range, a caption formatted with a number): the layout gives it
// room as it gives a control's own text.
//
// The controls are cut into blocks that stay together: a label just above
// the field it names (so the longest label the pages set is never cut by its
// control), the field with its up-down (its buddy) and a unit text at its
// right, and a picture of the field's value beside it; a group with its
// members inside its frame, below its caption; a sample with its cells (hidden
// placeholders, row by row, seven to a row). The blocks fill two columns in
// listing order, as even as they allow, or three when two are not enough (the
// page growing wider); push buttons stand at the right of their column, the
// defaults button at the bottom right of a page. The columns are as wide as
// their widest text needs, measured with the advances of the face the sheet
// pictures draw in (a group as wide as its caption, a label as its text).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "picture_font.h"

namespace {

struct Control {
  int id;
  std::string kind;
  std::string text;
  std::string fits;    // the longest text the pages set into it, when that is not its own
  bool fixed = false;  // placed by the listing ("at X Y W H"), outside the columns
  bool wide = false;   // across the columns, above them ("wide")
  bool password = false;  // an edit that shows a mark for each character it holds ("password")
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct Template {
  std::string caption;
  bool dialog = false;
  bool okOnly = false;  // a dialog closed by OK alone
  int ok = 1092, cancel = 1091;  // the buttons that close the dialog
  int help = 0;                  // a Help button beside them (0: none)
  int columns = 0;               // 0: two or three as the controls need
  int width = 0, height = 0;     // 0: the usual size of a page or dialog
  std::vector<Control> controls;
};

struct Kind {
  const char* name;
  const char* className;
  unsigned style;
  int width, height;  // dialog units of a whole row
};

// Styles: WS_CHILD | WS_VISIBLE (0x50000000) plus the kind's own; WS_TABSTOP 0x10000.
const Kind kKinds[] = {
    {"combo", "ComboBox", 0x50210003, 110, 14},     // CBS_DROPDOWNLIST, WS_VSCROLL, WS_TABSTOP
    {"editcombo", "ComboBox", 0x50210042, 110, 14},  // CBS_DROPDOWN, CBS_AUTOHSCROLL, WS_VSCROLL, WS_TABSTOP
    // CBS_DROPDOWNLIST, CBS_OWNERDRAWFIXED, CBS_HASSTRINGS, WS_VSCROLL, WS_TABSTOP
    {"ownercombo", "ComboBox", 0x50210213, 110, 14},
    // LBS_NOTIFY, LBS_OWNERDRAWFIXED, LBS_HASSTRINGS, WS_VSCROLL, WS_BORDER, WS_TABSTOP
    {"ownerlist", "ListBox", 0x50a10051, 110, 60},
    // TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT, TVS_SHOWSELALWAYS (the row a person
    // picked stays marked while a button has the focus), WS_BORDER, WS_TABSTOP
    {"tree", "SysTreeView32", 0x50810027, 110, 120},
    {"list", "ListBox", 0x50a10001, 110, 40},       // LBS_NOTIFY, WS_VSCROLL, WS_BORDER, WS_TABSTOP
    {"tablist", "ListBox", 0x50a10081, 110, 60},    // the same with LBS_USETABSTOPS: a name and its value
    {"edit", "Edit", 0x50810080, 110, 14},          // ES_AUTOHSCROLL, WS_BORDER, WS_TABSTOP
    // The number edits show their own formatted values: the up-down does not write its buddy (no UDS_SETBUDDYINT).
    {"updown", "msctls_updown32", 0x500000b4, 10, 14},  // ALIGNRIGHT, AUTOBUDDY, ARROWKEYS, NOTHOUSANDS
    {"radio", "Button", 0x50010009, 110, 10},       // BS_AUTORADIOBUTTON
    {"check", "Button", 0x50010003, 110, 10},       // BS_AUTOCHECKBOX
    {"button", "Button", 0x50010000, 70, 14},       // BS_PUSHBUTTON
    {"text", "Static", 0x50000000, 110, 8},         // SS_LEFT
    {"lines", "Static", 0x50000000, 110, 26},       // a text of up to three lines
    {"summary", "Static", 0x50000000, 110, 44},     // a summary of up to five lines
    {"label", "Static", 0x50000000, 110, 8},
    {"unit", "Static", 0x50000000, 18, 8},          // a unit text beside its edit
    {"scale", "Static", 0x50000000, 40, 8},         // a text at an end of a trackbar; SS_RIGHT at the right end
    {"marker", "Static", 0x40000000, 40, 8},        // a place the dialog reads, not shown (no WS_VISIBLE)
    {"end", "", 0, 0, 0},                           // closes the group above it
    {"picture", "Static", 0x5000010d, 40, 24},      // SS_OWNERDRAW, SS_NOTIFY
    {"icon", "Static", 0x50000003, 20, 20},         // SS_ICON
    {"bitmap", "Static", 0x5000000e, 40, 24},       // SS_BITMAP: takes the size of the bitmap set into it
    {"group", "Button", 0x50000007, 110, 12},       // BS_GROUPBOX
    {"trackbar", "msctls_trackbar32", 0x50010001, 110, 16},  // TBS_AUTOTICKS, WS_TABSTOP
    {"scroll", "ScrollBar", 0x50000000, 110, 10},   // SBS_HORZ
    {"sample", "Static", 0x5000010d, 110, 38},      // a painted sample: SS_OWNERDRAW, SS_NOTIFY
    {"cell", "Static", 0x5000000d, 13, 10},         // a place of the sample's painting: SS_OWNERDRAW, draws nothing itself
};
constexpr int kCellsPerRow = 7;
const Kind kRightScale = {"scale", "Static", 0x50000002, 40, 8};  // SS_RIGHT

const Kind* FindKind(const std::string& name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

constexpr int kMargin = 7;
constexpr int kColumnWidth = 115;  // two columns fill a page of 252
constexpr int kColumnGap = 8;
constexpr int kGap = 3;
constexpr int kLabelGap = 1;
constexpr int kGroupTop = 11;    // a group's caption line above its first member
constexpr int kGroupInset = 6;   // members stand this far in from the frame
constexpr int kGroupBottom = 5;
constexpr int kBesideGap = 4;    // between a control and the picture or unit beside it
constexpr int kUnitWidth = 18;   // a unit text ("mm") beside its edit
constexpr int kButtonWidth = 92;  // a push button's width in the flow: its longest caption fits
constexpr int kDefaultsButton = 1090;

struct Placed {
  Control control;
  const Kind* kind;
  int x, y, cx, cy;
};

bool Is(const Control& c, const char* kind) { return c.kind == kind; }

bool TakesLabel(const Control& c) {
  return Is(c, "combo") || Is(c, "edit") || Is(c, "list") || Is(c, "tablist") || Is(c, "editcombo") ||
         Is(c, "ownercombo") || Is(c, "ownerlist") || Is(c, "tree") || Is(c, "summary");
}
bool IsPicture(const Control& c) { return Is(c, "picture") || Is(c, "icon") || Is(c, "bitmap"); }

// A block: controls that stay together in one column, at places relative to
// its top left, and its height.
struct Block {
  std::vector<Placed> items;
  int height = 0;
};

int NeededWidth(const Placed& p);

// Cuts the controls [from, to) of a template into blocks `width` wide.
std::vector<Block> MakeBlocks(const std::vector<Control>& cs, size_t from, size_t to, int width);

// The block that starts at cs[*i]; *i moves past it.
Block NextBlock(const std::vector<Control>& cs, size_t* i, size_t to, int width) {
  Block b;
  const Control& c = cs[*i];
  const Kind* k = FindKind(c.kind);
  auto add = [&](const Control& control, int x, int y, int cx, int cy) {
    b.items.push_back({control, FindKind(control.kind), x, y, cx, cy});
    b.height = std::max(b.height, y + cy);
  };
  if (Is(c, "group")) {
    // The group's members up to its "end", laid out inside its frame.
    size_t end = *i + 1;
    for (int depth = 1; end < to; ++end) {
      if (Is(cs[end], "group")) ++depth;
      if (Is(cs[end], "end") && --depth == 0) break;
    }
    int y = kGroupTop;
    for (Block& inner : MakeBlocks(cs, *i + 1, end, width - 2 * kGroupInset)) {
      for (Placed& p : inner.items) b.items.push_back({p.control, p.kind, p.x + kGroupInset, p.y + y, p.cx, p.cy});
      y += inner.height + kGap;
    }
    const int height = std::max(y - kGap, kGroupTop) + kGroupBottom;
    b.items.insert(b.items.begin(), Placed{c, k, 0, 0, width, height});
    b.height = height;
    *i = end < to ? end + 1 : end;
    return b;
  }
  if (Is(c, "radio")) {  // a run of radio buttons is one choice: it stays together
    size_t n = *i;
    for (int y = 0; n < to && Is(cs[n], "radio"); ++n, y += k->height + kGap) add(cs[n], 0, y, width, k->height);
    *i = n;
    return b;
  }
  if (Is(c, "cell")) {  // cells are placed with their sample
    ++*i;
    return b;
  }
  if (Is(c, "sample")) {
    add(c, 0, 0, width, k->height);
    size_t n = *i + 1;
    for (int cell = 0; n < to && Is(cs[n], "cell"); ++n, ++cell) {
      const Kind* ck = FindKind("cell");
      // The same gap between the cells of a row as between the rows.
      add(cs[n], 2 + (cell % kCellsPerRow) * (ck->width + 2), 2 + (cell / kCellsPerRow) * (ck->height + 2),
          ck->width, ck->height);
    }
    b.height = k->height;
    *i = n;
    return b;
  }
  if (Is(c, "trackbar")) {  // the texts of its two ends below it
    add(c, 0, 0, width, k->height);
    size_t n = *i + 1;
    for (int end = 0; n < to && end < 2 && Is(cs[n], "scale"); ++n, ++end) {
      add(cs[n], end ? width / 2 : 0, k->height + kLabelGap, width / 2, 8);
      if (end) b.items.back().kind = &kRightScale;
    }
    *i = n;
    return b;
  }
  // A label above the field it names; the field with its up-down, a unit
  // text or a picture of its value beside it.
  size_t n = *i;
  int y = 0;
  if (Is(c, "label") && n + 1 < to && TakesLabel(cs[n + 1])) {
    add(c, 0, 0, width, k->height);
    y = k->height + kLabelGap;
    ++n;
  }
  const Control& field = cs[n];
  if (!TakesLabel(field)) {
    // A control of its own: buttons keep a button's width, at the right of
    // the column; pictures their size; the rest the column's width.
    const Kind* fk = FindKind(field.kind);
    if (Is(field, "button")) {
      const int w = std::min(width, kButtonWidth);
      add(field, width - w, 0, w, fk->height);
    } else if (IsPicture(field)) {
      add(field, 0, 0, std::min(width, fk->width), fk->height);
    } else {
      add(field, 0, 0, width, fk->height);
    }
    *i = n + 1;
    return b;
  }
  const Kind* fk = FindKind(field.kind);
  int fieldWidth = width, right = width;
  size_t next = n + 1;
  const bool spin = next < to && Is(cs[next], "updown");
  const bool unit = next + (spin ? 1 : 0) < to && Is(cs[next + (spin ? 1 : 0)], "unit");
  const size_t after = next + (spin ? 1 : 0) + (unit ? 1 : 0);
  const bool picture = after < to && IsPicture(cs[after]);
  if (picture) {
    const Kind* pk = FindKind(cs[after].kind);
    right = width - pk->width - kBesideGap;
    fieldWidth = right;
    // The label ends where the picture starts; a label that needs more room
    // keeps the block's width, the picture standing below it beside the field.
    int pictureTop = 0;
    if (y && NeededWidth(b.items.front()) > right) {
      pictureTop = y;
    } else if (y) {
      b.items.front().cx = right;
    }
    add(cs[after], width - pk->width, pictureTop, pk->width, pk->height);
  }
  if (unit) fieldWidth = right - kUnitWidth - kBesideGap;
  add(field, 0, y, fieldWidth, fk->height);
  Placed& edit = b.items.back();
  if (spin) {
    const Kind* sk = FindKind("updown");
    edit.cx -= sk->width;
    add(cs[next], edit.cx, y, sk->width, fk->height);
  }
  if (unit) add(cs[next + (spin ? 1 : 0)], right - kUnitWidth, y + 3, kUnitWidth, 8);
  *i = picture ? after + 1 : after;
  return b;
}

std::vector<Block> MakeBlocks(const std::vector<Control>& cs, size_t from, size_t to, int width) {
  std::vector<Block> out;
  for (size_t i = from; i < to;) {
    if (Is(cs[i], "end")) {  // a stray end
      ++i;
      continue;
    }
    Block b = NextBlock(cs, &i, to, width);
    if (!b.items.empty()) out.push_back(std::move(b));
  }
  return out;
}

// Dialog units to the pixels of the sheet pictures (base units 6 x 13).
constexpr double kPixelsPerUnit = 1.5;

// The width in dialog units a placed control needs for its longest text: the
// text as drawn, and what its kind draws beside it (a box or circle, a
// frame's corners, a drop-down arrow, a border).
int NeededWidth(const Placed& p) {
  const std::string& text = p.control.fits.empty() ? p.control.text : p.control.fits;
  if (text.empty() || Is(p.control, "marker")) return 0;
  double extra = 1;
  if (Is(p.control, "check") || Is(p.control, "radio")) extra = 16 + 1;
  if (Is(p.control, "group")) extra = 6 + 2 + 4 + 1;
  if (Is(p.control, "button")) extra = 10;
  if (p.control.kind.find("combo") != std::string::npos) extra = 3 + 16;
  if (Is(p.control, "ownercombo")) extra += 20;  // the entry's icon before its text
  if (Is(p.control, "edit")) extra = 3 + 3;
  if (Is(p.control, "tree")) extra = 19 * 3 + 2 * 2 + 17;  // a row three levels deep, its margins, the bar
  return static_cast<int>(std::ceil((picture_font::Width(text.data(), text.size()) + extra) / kPixelsPerUnit));
}

// How much wider the blocks must be for every text to fit: 0 when they fit.
int Shortfall(const std::vector<Block>& blocks) {
  int short_ = 0;
  for (const Block& b : blocks)
    for (const Placed& p : b.items) short_ = std::max(short_, NeededWidth(p) - p.cx);
  return short_;
}

// Places the blocks in `columns` columns no taller than `height`, each
// column filled in order before the next; false when they do not fit.
bool Fill(const std::vector<Block>& blocks, int columns, int columnWidth, int height, std::vector<Placed>* out,
          int top = 0) {
  int column = 0, y = 0;
  std::vector<Placed> placed;
  for (const Block& b : blocks) {
    if (y > 0 && y + b.height > height) ++column, y = 0;
    if (column >= columns || b.height > height) return false;
    const int x = kMargin + column * (columnWidth + kColumnGap);
    for (const Placed& p : b.items) placed.push_back({p.control, p.kind, x + p.x, kMargin + top + y + p.y, p.cx, p.cy});
    y += b.height + kGap;
  }
  *out = std::move(placed);
  return true;
}

// Lays the template out in two columns (three when two do not fit the page,
// which then grows wider; taller only when three do not fit either), the
// columns as even as the blocks allow, then the bottom row of buttons and the
// controls the listing places itself.
std::vector<Placed> Layout(const Template& t, int* width, int* height) {
  // The buttons of the bottom row are placed apart from the columns.
  const auto bottom = [&t](const Control& c) {
    return c.id == kDefaultsButton || (t.dialog && (c.id == t.ok || c.id == t.cancel || (t.help && c.id == t.help)));
  };
  std::vector<Control> flow;
  std::copy_if(t.controls.begin(), t.controls.end(), std::back_inserter(flow),
               [&](const Control& c) { return !bottom(c) && !c.fixed && !c.wide; });
  std::vector<Control> across;
  std::copy_if(t.controls.begin(), t.controls.end(), std::back_inserter(across),
               [&](const Control& c) { return !bottom(c) && !c.fixed && c.wide; });
  // A template of one column takes the page's width.
  // The columns grow until their widest text fits.
  int columnWidth = t.columns == 1 ? *width - 2 * kMargin : kColumnWidth;
  std::vector<Block> blocks = MakeBlocks(flow, 0, flow.size(), columnWidth);
  for (int more; (more = Shortfall(blocks)) > 0 && columnWidth < 400;) {
    columnWidth += more;
    blocks = MakeBlocks(flow, 0, flow.size(), columnWidth);
  }
  const bool bottomRow = std::any_of(t.controls.begin(), t.controls.end(), bottom);
  const int reserved = (t.dialog || bottomRow) ? 14 + kGap + 3 : 0;
  // The controls across the columns, above them, as wide as two columns.
  std::vector<Placed> above;
  int top = 0;
  for (const Block& b : MakeBlocks(across, 0, across.size(), 2 * columnWidth + kColumnGap)) {
    for (const Placed& p : b.items) above.push_back({p.control, p.kind, kMargin + p.x, kMargin + top + p.y, p.cx, p.cy});
    top += b.height + kGap;
  }
  int room = *height - 2 * kMargin - reserved - top;
  int low = 0;
  for (const Block& b : blocks) low = std::max(low, b.height);
  // Two columns when they fit the page, else three, the page growing
  // taller only when three do not fit either; the shortest columns that fit.
  std::vector<Placed> out;
  int columns = t.columns ? t.columns : 2, best = low;
  while (!Fill(blocks, columns, columnWidth, best, &out, top)) {
    if (++best > room && columns == 2 && !t.columns) columns = 3, best = low;
  }
  room = std::max(room, best);
  out.insert(out.begin(), above.begin(), above.end());
  *width = std::max(*width, 2 * kMargin + columns * columnWidth + (columns - 1) * kColumnGap);
  *height = std::max(*height, room + top + 2 * kMargin + reserved);
  // The bottom row: a page's defaults button at the right; a dialog's at the
  // left, and its OK and Cancel (or OK alone) at the right.
  const Kind* button = FindKind("button");
  const int y = *height - kMargin - 14;
  const auto place = [&](int id, int x) {
    const auto listed = std::find_if(t.controls.begin(), t.controls.end(), [id](const Control& c) { return c.id == id; });
    out.push_back({listed != t.controls.end() ? *listed : Control{id, "button", "", ""}, button, x, y, 50, 14});
  };
  if (std::any_of(t.controls.begin(), t.controls.end(), [](const Control& c) { return c.id == kDefaultsButton; }))
    place(kDefaultsButton, t.dialog ? kMargin : *width - kMargin - 50);
  for (const Control& c : t.controls)
    if (c.fixed) out.push_back({c, FindKind(c.kind), c.x, c.y, c.cx, c.cy});
  if (t.dialog) {
    // OK, Cancel and Help in that order, the last at the right edge.
    const int helpRoom = t.help ? 50 + 4 : 0;
    place(t.ok, (t.okOnly ? *width - kMargin - 50 : *width - kMargin - 2 * 50 - 4) - helpRoom);
    if (!t.okOnly) place(t.cancel, *width - kMargin - 50 - helpRoom);
    if (t.help) place(t.help, *width - kMargin - 50);
  }
  return out;
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

bool Fail(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
  return false;
}

bool Read(const char* path, std::map<int, Template>* templates) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = std::string(path) + ":" + std::to_string(number);
    const size_t hash = line.find('#');
    if (hash != std::string::npos && line.find('"') == std::string::npos) line.resize(hash);
    std::istringstream words(line);
    int id = 0;
    if (!(words >> id)) continue;
    std::string second;
    if (!(words >> second)) return Fail(where, "a template id alone");
    Template& t = (*templates)[id];
    if (second == "caption") {
      const size_t open = line.find('"'), close = line.rfind('"');
      if (open == std::string::npos || close == open) return Fail(where, "caption needs a quoted text");
      t.caption = line.substr(open + 1, close - open - 1);
      continue;
    }
    if (second == "dialog") {
      t.dialog = true;
      // "ok": closed by OK alone; "own OK CANCEL": by buttons of its own.
      std::string which;
      if (words >> which) {
        t.okOnly = which == "ok";
        if (which == "own" && !(words >> t.ok >> t.cancel)) return Fail(where, "'own' needs its OK and Cancel ids");
        if (which != "help" && !(words >> which)) which.clear();
        if (which == "help" && !(words >> t.help)) return Fail(where, "'help' needs the Help button's id");
      }
      continue;
    }
    if (second == "size") {
      if (!(words >> t.width >> t.height) || t.width < 50 || t.height < 30) return Fail(where, "size takes a width and a height");
      continue;
    }
    if (second == "columns") {
      if (!(words >> t.columns) || t.columns < 1 || t.columns > 3) return Fail(where, "columns takes 1 to 3");
      continue;
    }
    if (second == "end") {
      t.controls.push_back({0, "end", "", ""});
      continue;
    }
    // "fits \"TEXT\"": taken out of the line before the rest is read.
    std::string fits;
    const size_t fitsAt = line.find(" fits \"");
    if (fitsAt != std::string::npos) {
      const size_t from = fitsAt + 7, close = line.find('"', from);
      if (close == std::string::npos) return Fail(where, "'fits' needs a quoted text");
      fits = line.substr(from, close - from);
      line.erase(fitsAt, close + 1 - fitsAt);
      words.str(line);
      words.clear();
      words >> id >> second;
    }
    Control c{std::atoi(second.c_str()), "", "", ""};
    c.fits = fits;
    if (!(words >> c.kind) || !FindKind(c.kind)) return Fail(where, "unknown control kind '" + c.kind + "'");
    const size_t open = line.find('"');
    if (open != std::string::npos) {
      const size_t close = line.find('"', open + 1);
      if (close == std::string::npos) return Fail(where, "a control text needs its closing quote");
      c.text = line.substr(open + 1, close - open - 1);
      words.str(line.substr(close + 1));
      words.clear();
    }
    std::string also;
    if (words >> also && also == "wide") {
      c.wide = true;
      also.clear();
      words >> also;
    }
    if (!also.empty() && also == "password") {
      if (c.kind != "edit") return Fail(where, "'password' is for an edit");
      c.password = true;
      also.clear();
      words >> also;
    }
    if (!also.empty() && also == "at") {
      c.fixed = true;
      if (!(words >> c.x >> c.y >> c.cx >> c.cy)) return Fail(where, "'at' takes x, y, width and height");
      also.clear();
      words >> also;
    }
    t.controls.push_back(c);
    if (!also.empty()) {
      if (also != "also") return Fail(where, "expected 'also' before further templates");
      for (int other; words >> other;) (*templates)[other].controls.push_back(c);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolvdlglayout listing.lst out.rc\n");
    return 2;
  }
  std::map<int, Template> templates;
  if (!Read(argv[1], &templates)) return 1;
  std::ostringstream rc;
  rc << "// Dialog templates laid out by tolvdlglayout from " << "the control listing. Do not edit.\n\n";
  for (auto& [id, t] : templates) {
    int width = t.width ? t.width : t.dialog ? 260 : 252;
    int height = t.height ? t.height : t.dialog ? 200 : 218;
    std::vector<Placed> placed = Layout(t, &width, &height);
    // Popup dialogs (DS_MODALFRAME, WS_POPUP, WS_CAPTION, WS_SYSMENU) or child
    // pages (WS_CHILD, WS_CAPTION, DS_CONTROL); both DS_SETFONT.
    const unsigned style = t.dialog ? 0x80C800C0u : 0x40C00440u;
    rc << id << " DIALOGEX 0, 0, " << width << ", " << height << "\n";
    rc << "STYLE 0x" << std::hex << style << std::dec << "\n";
    if (!t.caption.empty()) rc << "CAPTION " << Quote(t.caption) << "\n";
    rc << "FONT 8, \"MS Shell Dlg\"\nBEGIN\n";
    bool afterRadio = false;
    for (const Placed& p : placed) {
      std::string text = p.control.text;
      if (text.empty() && p.control.id == 1092) text = "OK";
      if (text.empty() && p.control.id == 1091) text = "Cancel";
      if (text.empty() && p.control.id == 1090) text = "Defaults";
      unsigned style = t.dialog && p.control.id == t.ok ? (p.kind->style | 1) : p.kind->style;
      // Each run of radio buttons is a group of its own (WS_GROUP on its
      // first button and on the control after its last): a button clicked
      // takes the check from its own group's buttons only.
      const bool radio = std::string(p.kind->name) == "radio";
      if (radio != afterRadio) style |= 0x20000;
      afterRadio = radio;
      if (p.control.password) style |= 0x20;  // ES_PASSWORD
      // The resource compiler makes a control visible unless told not to.
      rc << "  CONTROL " << Quote(text) << ", " << p.control.id << ", " << Quote(p.kind->className) << ", 0x"
         << std::hex << style << (style & 0x10000000 ? "" : " | NOT 0x10000000") << std::dec << ", " << p.x
         << ", " << p.y << ", " << p.cx << ", " << (std::string(p.kind->name).find("combo") != std::string::npos ? 80 : p.cy) << "\n";
    }
    rc << "END\n\n";
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << rc.str();
  return out ? 0 : 1;
}

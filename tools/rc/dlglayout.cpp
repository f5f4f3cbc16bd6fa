// tolvdlglayout: lays out dialog templates from a control listing and writes
// them as a resource script (DIALOGEX), so the resource file stand-in has a
// template for every page with the controls the pages bind.
//
//   tolvdlglayout listing.lst out.rc
//
// Listing lines: "TEMPLATE caption \"TEXT\"", "TEMPLATE dialog" (a modal
// dialog: popup style and OK and Cancel buttons), or "TEMPLATE ID KIND [also
// TEMPLATE...]", where a quoted text after the kind is the control's own text
// (a button's or a radio button's caption). Controls are placed in columns in
// listing order; a label sits on its own line just above the control after
// it, so the longest label the pages set is never cut by its control; an
// up-down sits at the right end of the edit before it (its buddy); cells (hidden
// placeholders) fill the sample before them row by row, seven to a row. The
// page grows wider when its controls need more columns.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Control {
  int id;
  std::string kind;
  std::string text;
};

struct Template {
  std::string caption;
  bool dialog = false;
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
    // TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT, WS_BORDER, WS_TABSTOP
    {"tree", "SysTreeView32", 0x50810007, 110, 120},
    {"list", "ListBox", 0x50a10001, 110, 40},       // LBS_NOTIFY, WS_VSCROLL, WS_BORDER, WS_TABSTOP
    {"edit", "Edit", 0x50810080, 110, 14},          // ES_AUTOHSCROLL, WS_BORDER, WS_TABSTOP
    // The number edits show their own formatted values: the up-down does not write its buddy (no UDS_SETBUDDYINT).
    {"updown", "msctls_updown32", 0x500000b4, 10, 14},  // ALIGNRIGHT, AUTOBUDDY, ARROWKEYS, NOTHOUSANDS
    {"radio", "Button", 0x50010009, 110, 10},       // BS_AUTORADIOBUTTON
    {"check", "Button", 0x50010003, 110, 10},       // BS_AUTOCHECKBOX
    {"button", "Button", 0x50010000, 70, 14},       // BS_PUSHBUTTON
    {"text", "Static", 0x50000000, 110, 8},         // SS_LEFT
    {"label", "Static", 0x50000000, 110, 8},
    {"picture", "Static", 0x5000010d, 40, 24},      // SS_OWNERDRAW, SS_NOTIFY
    {"icon", "Static", 0x50000003, 20, 20},         // SS_ICON
    {"bitmap", "Static", 0x5000000e, 40, 24},       // SS_BITMAP: takes the size of the bitmap set into it
    {"group", "Button", 0x50000007, 110, 12},       // BS_GROUPBOX
    {"trackbar", "msctls_trackbar32", 0x50010001, 110, 16},  // TBS_AUTOTICKS, WS_TABSTOP
    {"scroll", "ScrollBar", 0x50000000, 110, 10},   // SBS_HORZ
    {"sample", "Static", 0x5000010d, 110, 38},      // a painted sample: SS_OWNERDRAW, SS_NOTIFY
    {"cell", "Static", 0x4000000d, 14, 10},         // a hidden place of the sample's painting: SS_OWNERDRAW, draws nothing itself
};
constexpr int kCellsPerRow = 7;

const Kind* FindKind(const std::string& name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

constexpr int kMargin = 7;
constexpr int kColumn = 118;  // column pitch: 110 for the controls, 8 between
constexpr int kGap = 3;
constexpr int kLabelGap = 1;

struct Placed {
  Control control;
  const Kind* kind;
  int x, y, cx, cy;
};

std::vector<Placed> Layout(const Template& t, int height, int* width) {
  std::vector<Placed> out;
  int column = 0, y = kMargin;
  const int bottom = height - kMargin - (t.dialog ? 20 : 0);
  auto place = [&](int rowHeight) {
    if (y + rowHeight > bottom && y > kMargin) {
      ++column;
      y = kMargin;
    }
    const int at = y;
    y += rowHeight + kGap;
    return at;
  };
  int sample = -1, cells = 0;
  for (size_t i = 0; i < t.controls.size(); ++i) {
    const Control& c = t.controls[i];
    const Kind* k = FindKind(c.kind);
    if (c.kind == "cell" && sample >= 0) {
      const Placed& area = out[static_cast<size_t>(sample)];
      const int slot = cells % kCellsPerRow, row = cells / kCellsPerRow;
      ++cells;
      out.push_back({c, k, area.x + 2 + slot * (k->width + 1), area.y + 2 + row * (k->height + 2), k->width,
                     k->height});
      continue;
    }
    if (c.kind == "sample") sample = static_cast<int>(out.size()), cells = 0;
    if (c.kind == "updown" && !out.empty() && out.back().kind && std::string(out.back().kind->name) == "edit") {
      Placed& edit = out.back();
      edit.cx -= k->width;
      out.push_back({c, k, edit.x + edit.cx, edit.y, k->width, edit.cy});
      continue;
    }
    const Kind* next = i + 1 < t.controls.size() ? FindKind(t.controls[i + 1].kind) : nullptr;
    const auto takesLabel = [](const Kind* k) {
      const std::string n = k->name;
      return n == "combo" || n == "edit" || n == "list" || n == "editcombo" || n == "ownercombo";
    };
    if (c.kind == "label" && next && takesLabel(next)) {
      const Control& n = t.controls[++i];
      const int rowY = place(k->height + kLabelGap + next->height);
      const int x = kMargin + column * kColumn;
      out.push_back({c, k, x, rowY, k->width, k->height});
      out.push_back({n, next, x, rowY + k->height + kLabelGap, next->width, next->height});
      continue;
    }
    const int rowY = place(k->height);
    out.push_back({c, k, kMargin + column * kColumn, rowY, k->width, k->height});
  }
  *width = std::max(*width, kMargin + (column + 1) * kColumn - 1);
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
      continue;
    }
    Control c{std::atoi(second.c_str()), "", ""};
    if (!(words >> c.kind) || !FindKind(c.kind)) return Fail(where, "unknown control kind '" + c.kind + "'");
    const size_t open = line.find('"');
    if (open != std::string::npos) {
      const size_t close = line.find('"', open + 1);
      if (close == std::string::npos) return Fail(where, "a control text needs its closing quote");
      c.text = line.substr(open + 1, close - open - 1);
      words.str(line.substr(close + 1));
      words.clear();
    }
    t.controls.push_back(c);
    std::string also;
    if (words >> also) {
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
    int width = t.dialog ? 260 : 252;
    const int height = t.dialog ? 200 : 218;
    std::vector<Placed> placed = Layout(t, height, &width);
    if (t.dialog) {
      const auto listed = [&](int control) {
        return std::any_of(t.controls.begin(), t.controls.end(), [&](const Control& c) { return c.id == control; });
      };
      const Kind* button = FindKind("button");
      if (!listed(1092)) placed.push_back({{1092, "button", ""}, button, width - 2 * (50 + 4) - kMargin + 4, height - 21, 50, 14});
      if (!listed(1091)) placed.push_back({{1091, "button", ""}, button, width - 50 - kMargin, height - 21, 50, 14});
    }
    // Popup dialogs (DS_MODALFRAME, WS_POPUP, WS_CAPTION, WS_SYSMENU) or child
    // pages (WS_CHILD, WS_CAPTION, DS_CONTROL); both DS_SETFONT.
    const unsigned style = t.dialog ? 0x80C800C0u : 0x40C00440u;
    rc << id << " DIALOGEX 0, 0, " << width << ", " << height << "\n";
    rc << "STYLE 0x" << std::hex << style << std::dec << "\n";
    if (!t.caption.empty()) rc << "CAPTION " << Quote(t.caption) << "\n";
    rc << "FONT 8, \"MS Shell Dlg\"\nBEGIN\n";
    for (const Placed& p : placed) {
      std::string text = p.control.text;
      if (text.empty() && p.control.id == 1092) text = "OK";
      if (text.empty() && p.control.id == 1091) text = "Cancel";
      if (text.empty() && p.control.id == 1090) text = "Defaults";
      rc << "  CONTROL " << Quote(text) << ", " << p.control.id << ", " << Quote(p.kind->className) << ", 0x"
         << std::hex << (p.control.id == 1092 ? (p.kind->style | 1) : p.kind->style) << std::dec << ", " << p.x
         << ", " << p.y << ", " << p.cx << ", " << (std::string(p.kind->name).find("combo") != std::string::npos ? 80 : p.cy) << "\n";
    }
    rc << "END\n\n";
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << rc.str();
  return out ? 0 : 1;
}

// The sheet pictures as a person reads them. Each picture of both sheets
// (every tab and every dialog a button opens, in its default state, and the
// states of a table that switches each choice a control depends on, off
// and on, through tolvprint --steps) is read back and its texts measured
// with the advances of the face the pictures draw in: no text runs past its
// control's box or the frame of the group around it, no text lies under
// another control or off its page, and no two texts of one control are
// drawn over each other; every field and every group of radio buttons is
// named by a text; nothing usable is named by a grey label or stands in a
// grey group, and an up-down and its edit are usable or grey together; and
// in each state of the table the controls whose choice is off are grey,
// those whose choice is on usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/buildtree/build_tree.h"
#include "tools/rc/picture_font.h"

namespace sheet_fit {

namespace fs = std::filesystem;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(const Box& b, double slack = 0.5) const {
    return b.left >= left - slack && b.right <= right + slack && b.top >= top - slack && b.bottom <= bottom + slack;
  }
  bool Overlaps(const Box& b, double slack = 0.5) const {
    return b.left < right - slack && left < b.right - slack && b.top < bottom - slack && top < b.bottom - slack;
  }
  bool HoldsCentreOf(const Box& b) const {
    const double x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    return x > left && x < right && y > top && y < bottom;
  }
};

struct Text {
  std::string text;
  Box box;
};

// The pixels (0xRRGGBB, rows from the top) of the BMP a control's <image>
// carries; empty without one.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y * width + x)]; }
  bool Uniform() const {
    for (uint32_t p : px)
      if (p != px.front()) return false;
    return true;
  }
};

Image ReadImage(const std::string& body) {
  Image image;
  const std::string key = "href=\"data:image/bmp;base64,";
  const size_t at = body.find(key);
  if (at == std::string::npos) return image;
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = at + key.size(); i < body.size() && body[i] != '"'; ++i) {
    const char ch = body[i];
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* found = ch ? std::strchr(alphabet, ch) : nullptr;
    if (!found) continue;  // padding
    bits = (bits << 6) | static_cast<uint32_t>(found - alphabet);
    if ((count += 6) >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFF);
  }
  auto u32 = [&bytes](size_t o) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(bytes[o + static_cast<size_t>(k)]);
    return v;
  };
  if (bytes.size() < 54) return image;
  const int32_t width = static_cast<int32_t>(u32(18)), height = static_cast<int32_t>(u32(22));
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  if (width <= 0 || height <= 0 || u32(10) + stride * static_cast<size_t>(height) > bytes.size()) return image;
  image.width = width, image.height = height;
  // Rows bottom up: the top row is the last.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t o = u32(10) + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
      image.px.push_back((static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + 2])) << 16) |
                         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + 1])) << 8) |
                         static_cast<uint8_t>(bytes[o]));
    }
  return image;
}

struct Control {
  int id = 0;
  std::string cls, state;
  std::string own;  // the control's own text (its window text), as it would be drawn whole
  Box box;
  bool group = false;
  bool radio = false;
  bool check = false;  // a check box
  long corner = -1;  // a picture's top left pixel, -1 for no picture
  Image image;       // a picture's pixels
  Box focus;         // the dotted focus frame, when the control has the focus
  bool focused = false;
  bool scrollBar = false;  // a tree's or list's scroll bar is drawn
  bool markedRow = false;  // a tree's or list's selected row is marked
  std::vector<Text> texts;
};

std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = element.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return element.substr(from, element.find('"', from) - from);
}

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  return s;
}

// A text element's box: its advance width placed by its anchor, from the
// ascent of a capital to the descent of a g.
Text ReadText(const std::string& element, const std::string& content) {
  Text t;
  t.text = Unescape(content);
  const double x = std::atof(Attribute(element, "x").c_str()), y = std::atof(Attribute(element, "y").c_str());
  const double w = picture_font::Utf8Width(t.text.data(), t.text.size());
  const std::string anchor = Attribute(element, "text-anchor");
  const double left = anchor == "middle" ? x - w / 2 : anchor == "end" ? x - w : x;
  t.box = {left, y - 8, left + w, y + 2};
  return t;
}


// The controls of a picture with their boxes and texts.
std::vector<Control> ReadControls(const std::string& svg) {
  std::vector<Control> controls;
  for (size_t at = svg.find("<g class=\"control\""); at != std::string::npos;
       at = svg.find("<g class=\"control\"", at + 1)) {
    const size_t head = svg.find('>', at), end = svg.find("</g>", at);
    const std::string element = svg.substr(at, head - at);
    Control c;
    c.id = std::atoi(Attribute(element, "data-id").c_str());
    c.cls = Attribute(element, "data-class");
    c.state = Attribute(element, "data-state");
    c.own = Unescape(Attribute(element, "data-text"));
    std::istringstream box(Attribute(element, "data-box"));
    box >> c.box.left >> c.box.top >> c.box.right >> c.box.bottom;
    const std::string body = svg.substr(head + 1, end - head - 1);
    if (c.cls == "STATIC" || c.cls == "COMBOBOX") {
      c.image = ReadImage(body);
      if (!c.image.px.empty()) c.corner = c.image.px.front();
    }
    c.group = c.cls == "BUTTON" && body.find("<rect") != std::string::npos &&
              std::atof(Attribute(body.substr(body.find("<rect")), "y").c_str()) > c.box.top;
    c.radio = c.cls == "BUTTON" && body.find("<circle") != std::string::npos;
    c.check = c.cls == "BUTTON" && body.find("width=\"12\" height=\"12\"") != std::string::npos;
    if (c.cls == "LISTBOX") {
      // A list's bar is drawn over its rows' place, an owner-drawn list's
      // own picture among them, not under it.
      const size_t track = body.rfind("fill=\"#f0f0f0\" stroke=\"#c8c8c8\""), image = body.find("<image");
      c.scrollBar = track != std::string::npos && (image == std::string::npos || track > image);
      c.markedRow = body.find("fill=\"#3399ff\"") != std::string::npos;
    }
    if (c.cls == "SYSTREEVIEW32") {
      c.scrollBar = body.find("fill=\"#e8e8e8\" stroke=\"#c0c0c0\"") != std::string::npos;
      c.markedRow = body.find("fill=\"#3399ff\"") != std::string::npos || body.find("fill=\"#d9d9d9\"") != std::string::npos;
    }
    const size_t dots = body.find("stroke-dasharray=\"1 1\"");
    if (dots != std::string::npos) {
      const std::string rect = body.substr(body.rfind("<rect", dots), dots - body.rfind("<rect", dots));
      c.focused = true;
      c.focus.left = std::atof(Attribute(rect, "x").c_str());
      c.focus.top = std::atof(Attribute(rect, "y").c_str());
      c.focus.right = c.focus.left + std::atof(Attribute(rect, "width").c_str());
      c.focus.bottom = c.focus.top + std::atof(Attribute(rect, "height").c_str());
    }
    for (size_t t = body.find("<text "); t != std::string::npos; t = body.find("<text ", t + 1)) {
      const size_t open = body.find('>', t), close = body.find("</text>", t);
      c.texts.push_back(ReadText(body.substr(t, open - t), body.substr(open + 1, close - open - 1)));
    }
    controls.push_back(std::move(c));
  }
  return controls;
}

// The white page of the tab control (below its names, drawn before any
// control), or none.
bool TabPage(const std::string& svg, Box* page) {
  const size_t at = svg.find("fill=\"#ffffff\" stroke=\"#a0a0a0\"");
  if (at == std::string::npos || at > svg.find("<g class=\"control\"")) return false;
  const std::string r = svg.substr(svg.rfind("<rect", at), 200);
  page->left = std::atof(Attribute(r, "x").c_str());
  page->top = std::atof(Attribute(r, "y").c_str());
  page->right = page->left + std::atof(Attribute(r, "width").c_str());
  page->bottom = page->top + std::atof(Attribute(r, "height").c_str());
  return true;
}

std::string Name(const Control& c) { return std::to_string(c.id) + " (" + c.cls + ")"; }

// Every flaw of one picture, one line each.
std::vector<std::string> Flaws(const std::string& svg) {
  std::vector<std::string> flaws;
  const std::vector<Control> controls = ReadControls(svg);
  Box page;
  const bool tabbed = TabPage(svg, &page);
  Box whole{0, 0, std::atof(Attribute(svg, "width").c_str()), std::atof(Attribute(svg, "height").c_str()) - 24};
  for (const Control& c : controls) {
    // The dotted focus frame stands inside its control, clear of the label
    // above it.
    if (c.focused && !c.box.Contains(c.focus)) flaws.push_back("the focus frame of " + Name(c) + " runs past its box");
    // A check box's or radio button's surrounds its text, clear of its box
    // or circle (12 pixels at its left).
    if (c.focused && (c.radio || c.check) && !c.texts.empty() &&
        (c.focus.left < c.box.left + 12 || !c.focus.Contains(c.texts.front().box, 1.5)))
      flaws.push_back("the focus frame of " + Name(c) + " does not surround its text alone");
    // Help stands in the row of OK and Cancel.
    if (c.cls == "BUTTON" && !c.texts.empty() && c.texts[0].text == "Help")
      for (const Control& o : controls)
        if (o.cls == "BUTTON" && !o.texts.empty() && o.texts[0].text == "OK" && std::abs(o.box.top - c.box.top) > 2)
          flaws.push_back("the Help button " + Name(c) + " stands apart from OK and Cancel");
    // What the owner of a combo box draws in its field stays clear of the
    // drop-down arrow at its right (its last 15 pixels).
    if (c.cls == "COMBOBOX" && !c.image.px.empty()) {
      bool under = false;
      for (int y = 0; y < c.image.height && !under; ++y)
        for (int x = std::max(0, c.image.width - 15); x < c.image.width && !under; ++x) {
          const uint32_t p = c.image.At(x, y);
          under = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
        }
      if (under) flaws.push_back("the drawing in the field of " + Name(c) + " runs under its drop-down arrow");
    }
    // No two pictures are drawn on one place (a picture and the picture
    // placed over it to stand in for it).
    for (const Control& o : controls)
      if (&o < &c && c.cls == "STATIC" && o.cls == "STATIC" && c.corner >= 0 && o.corner >= 0 &&
          c.box.Contains(o.box, 2) && o.box.Contains(c.box, 2))
        flaws.push_back("the picture " + Name(c) + " is drawn over the picture " + Name(o));
    // A picture on a tab page stands on the page's white, not on a grey box.
    if (tabbed && c.cls == "STATIC" && c.corner == 0xF0F0F0 && page.HoldsCentreOf(c.box))
      flaws.push_back("the picture " + Name(c) + " stands on a grey box on the white page");
    // An up-down and the edit it steps (its buddy, at its left), or a
    // trackbar and the number edit above it, look alike: both usable, or
    // both not.
    if (c.cls == "MSCTLS_UPDOWN32" || c.cls == "MSCTLS_TRACKBAR32") {
      for (const Control& e : controls) {
        const bool buddy = std::abs(e.box.right - c.box.left) <= 1 && e.box.top < c.box.bottom && c.box.top < e.box.bottom;
        const bool above = e.box.bottom <= c.box.top + 2 && e.box.bottom >= c.box.top - 12 && e.box.left < c.box.right &&
                           e.box.right > c.box.left;
        if (e.cls != "EDIT" || !(c.cls == "MSCTLS_UPDOWN32" ? buddy : above)) continue;
        const bool spinUsable = c.state.find("disabled") == std::string::npos;
        const bool editUsable = e.state.find("disabled") == std::string::npos &&
                                e.state.find("readonly") == std::string::npos;
        if (spinUsable != editUsable)
          flaws.push_back(std::string(c.cls == "MSCTLS_UPDOWN32" ? "the up-down " : "the trackbar ") + Name(c) + " is " +
                          (spinUsable ? "usable" : "grey") + " beside the " +
                          (editUsable ? "usable" : "grey") + " edit " + Name(e));
      }
    }
    // A static's or a button's own text is drawn whole (over as many lines
    // as it breaks into) or ends in an ellipsis: a line the box has no room
    // for is not drawn at all, so a text cut between words looks whole.
    if ((c.cls == "STATIC" || c.cls == "BUTTON") && !c.own.empty() && !c.texts.empty()) {
      std::string drawn, own;
      for (const Text& t : c.texts) drawn += t.text;
      // An '&' marks the letter after it ("&&" is drawn as one).
      for (size_t k = 0; k < c.own.size(); ++k) {
        if (c.own[k] == '&' && k + 1 < c.own.size()) ++k;
        own += c.own[k];
      }
      auto bare = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
      };
      const bool ellipsis = (drawn.size() >= 3 && drawn.compare(drawn.size() - 3, 3, "...") == 0) ||
                            (drawn.size() >= 3 && drawn.compare(drawn.size() - 3, 3, "\xE2\x80\xA6") == 0);
      if (bare(drawn) != bare(own) && !ellipsis)
        flaws.push_back("the text \"" + own + "\" of " + Name(c) + " is drawn cut, as \"" + drawn + "\"");
    }
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const Text& t = c.texts[i];
      const std::string what = "the text \"" + t.text + "\" of " + Name(c);
      // Within its control (a group's caption within its frame, short of its corners).
      Box inside = c.box;
      if (c.group) inside.left += 4, inside.right -= 4;
      if (c.cls == "COMBOBOX") inside.right -= 15;  // the drop-down arrow
      if (t.box.left < inside.left - 0.5 || t.box.right > inside.right + 0.5)
        flaws.push_back(what + " runs past its control's box");
      // A static's lines, broken between words, stay within its height.
      if (c.cls == "STATIC" && t.box.bottom > c.box.bottom + 0.5) flaws.push_back(what + " runs below its control's box");
      // An accelerator letter the text does not hold is not left behind in
      // brackets ("Insert Sheet(Y):").
      for (size_t at = t.text.find('('); at != std::string::npos; at = t.text.find('(', at + 1))
        if (at + 2 < t.text.size() && t.text[at + 2] == ')' && std::isalnum(static_cast<unsigned char>(t.text[at + 1])) &&
            (at + 3 == t.text.size() || t.text[at + 3] == ':' || t.text.compare(at + 3, 3, "...") == 0))
          flaws.push_back(what + " holds an accelerator letter its words do not have");
      // On its page.
      if (!whole.Contains(t.box) || (tabbed && page.HoldsCentreOf(c.box) && !page.Contains(t.box)))
        flaws.push_back(what + " lies off its page");
      // Apart from the control's other texts.
      for (size_t k = i + 1; k < c.texts.size(); ++k)
        if (t.box.Overlaps(c.texts[k].box)) flaws.push_back(what + " is drawn over \"" + c.texts[k].text + "\"");
      for (const Control& o : controls) {
        if (&o == &c) continue;
        // Inside the frame of every group around its control.
        if (o.group && o.box.HoldsCentreOf(c.box) && !c.group && !o.box.Contains(t.box))
          flaws.push_back(what + " runs past the frame of group " + Name(o));
        // Not under another control or a picture; not under a button.
        if (!o.group && o.box.Overlaps(t.box))
          flaws.push_back(what + (o.cls == "BUTTON" && !o.radio && !o.check ? " runs under the button " : " lies under ") +
                          Name(o));
        // Not over another control's text (a text wrapped onto the label
        // under it), whichever box each stands in.
        if (&o < &c)
          for (const Text& u : o.texts)
            if (t.box.Overlaps(u.box)) flaws.push_back(what + " is drawn over the text \"" + u.text + "\" of " + Name(o));
      }
    }
  }
  return flaws;
}

bool Grey(const Control& c) { return c.state.find("disabled") != std::string::npos; }
bool Usable(const Control& c) { return !Grey(c) && c.state.find("readonly") == std::string::npos; }

// The controls a person sets a value in (not an up-down: its edit is the
// one named).
bool IsField(const Control& c) {
  return c.cls == "COMBOBOX" || c.cls == "EDIT" || c.cls == "LISTBOX" || c.cls == "MSCTLS_TRACKBAR32" ||
         c.cls == "SYSTREEVIEW32";
}

// The control whose text names `c`: a text just above it or just before it
// on its row (nullptr: none), or the caption of a group around it (*group).
// Of several such texts, the nearest names it (the text at the end of a
// trackbar above a field is not that field's name).
const Control* NameOf(const Control& c, const std::vector<Control>& controls, const Control** group) {
  *group = nullptr;
  const Control* nearest = nullptr;
  double gap = 1e9;
  for (const Control& o : controls) {
    if (&o == &c) continue;
    const bool captioned = !o.texts.empty() && !o.texts.front().text.empty();
    if (!captioned || IsField(o)) continue;
    if (o.group) {
      if (o.box.HoldsCentreOf(c.box) && (!*group || (*group)->box.Contains(o.box))) *group = &o;
      continue;
    }
    if (o.cls == "BUTTON") continue;  // a button, radio or check box names only itself
    for (const Text& t : o.texts) {
      const bool above = t.box.bottom <= c.box.top + 2 && t.box.bottom >= c.box.top - 24 &&
                         t.box.left < c.box.right && t.box.right > c.box.left;
      const bool before = t.box.right <= c.box.left + 2 && t.box.right >= c.box.left - 40 &&
                          t.box.top < c.box.bottom && t.box.bottom > c.box.top;
      const double away = above ? c.box.top - t.box.bottom : c.box.left - t.box.right;
      if ((above || before) && away < gap) nearest = &o, gap = away;
    }
  }
  return nearest;
}

// Every field and every group of radio buttons a text names: a field by a
// text above it or before it, or its group's caption (a trackbar under its
// number edit shares the edit's name); a group of radio buttons by the
// caption of the group box around it or a text above its first button.
std::vector<std::string> NamingFlaws(const std::vector<Control>& controls) {
  std::vector<std::string> flaws;
  for (const Control& c : controls) {
    const Control* group = nullptr;
    if (IsField(c)) {
      bool named = NameOf(c, controls, &group) || group;
      if (!named && c.cls == "MSCTLS_TRACKBAR32")
        for (const Control& o : controls)
          named = named || (o.cls == "EDIT" && o.box.bottom <= c.box.top + 2 && o.box.bottom >= c.box.top - 30 &&
                            o.box.left < c.box.right && o.box.right > c.box.left);
      if (!named) flaws.push_back("the field " + Name(c) + " is named by no text");
    } else if (c.radio) {
      // The first of its column: no radio button just above it.
      bool first = true;
      for (const Control& o : controls)
        first = first && !(o.radio && &o != &c && std::abs(o.box.left - c.box.left) <= 4 &&
                           o.box.bottom <= c.box.top + 2 && o.box.bottom >= c.box.top - 12);
      if (first && !NameOf(c, controls, &group) && !group)
        flaws.push_back("the radio buttons from " + Name(c) + " (\"" + (c.texts.empty() ? "" : c.texts[0].text) +
                        "\") are named by no caption");
    }
  }
  return flaws;
}

// Nothing that looks grey can be used: no usable field under a grey label,
// no usable control in a grey group.
std::vector<std::string> GreyFlaws(const std::vector<Control>& controls) {
  std::vector<std::string> flaws;
  for (const Control& c : controls) {
    if (!Usable(c) || c.group) continue;
    const Control* group = nullptr;
    const Control* label = IsField(c) ? NameOf(c, controls, &group) : nullptr;
    if (label && Grey(*label))
      flaws.push_back("the field " + Name(c) + " is usable under the grey label " + Name(*label));
    for (const Control& o : controls)
      if (o.group && Grey(o) && o.box.HoldsCentreOf(c.box))
        flaws.push_back(Name(c) + " is usable in the grey group " + Name(o));
  }
  return flaws;
}

// ---- one name, one thing ----

// A name as a person compares it: without case, a closing colon or "...",
// and a plural's "s".
std::string Plain(std::string name) {
  for (const char* end : {"...", ":"})
    if (name.size() >= std::strlen(end) && name.compare(name.size() - std::strlen(end), std::string::npos, end) == 0)
      name.erase(name.size() - std::strlen(end));
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (name.size() > 2 && name.back() == 's') name.pop_back();
  return name;
}

// The names of the places a picture shows: its window's title and its tabs
// (or only the tab shown, with `current`).
std::vector<std::string> PlaceNames(const std::string& svg, bool current = false) {
  std::vector<std::string> names;
  const size_t title = svg.find("font-size=\"12\">");
  if (title != std::string::npos && title < svg.find("<g ")) {
    const size_t from = title + std::strlen("font-size=\"12\">");
    names.push_back(Unescape(svg.substr(from, svg.find("</text>", from) - from)));
  }
  for (size_t at = svg.find("<g class=\"tab\""); at != std::string::npos; at = svg.find("<g class=\"tab\"", at + 1)) {
    const size_t text = svg.find("<text ", at), open = svg.find('>', text), close = svg.find("</text>", text);
    const bool shown = svg.compare(svg.find("data-current=", at), 16, "data-current=\"1\"") == 0;
    if (text < svg.find("</g>", at) && (shown || !current)) names.push_back(Unescape(svg.substr(open + 1, close - open - 1)));
  }
  return names;
}

// The names of the settings a picture shows: a label's text before its
// colon, and the name of an entry of a list of settings and their values
// (the text at its left whose row ends in a value at its right).
std::vector<std::string> SettingNames(const std::vector<Control>& controls) {
  std::vector<std::string> names;
  for (const Control& c : controls) {
    if (c.cls == "STATIC" && c.texts.size() == 1 && c.texts[0].text.size() > 1 && c.texts[0].text.back() == ':')
      names.push_back(c.texts[0].text);
    if (c.cls != "LISTBOX") continue;
    for (const Text& t : c.texts)
      for (const Text& value : c.texts)
        if (&value != &t && std::abs(value.box.top - t.box.top) < 1 && value.box.left > t.box.right &&
            std::abs(value.box.right - (c.box.right - 4)) < 1)
          names.push_back(t.text);
  }
  return names;
}

// Words many settings share as values (a switch, a side, the usual choice).
bool SharedWord(const std::string& name) {
  static const char* const kShared[] = {"off", "on", "none", "auto", "left", "right", "top", "bottom", "standard",
                                        "normal", "portrait", "landscape", "custom"};
  for (const char* w : kShared)
    if (Plain(name) == w) return true;
  return false;
}

// In one picture, a choice of one setting (a radio button or check box) is
// not named as the value another control shows, unless the name is a word
// many settings share.
std::vector<std::string> SameNameFlaws(const std::vector<Control>& controls) {
  std::vector<std::string> flaws;
  for (const Control& c : controls) {
    if (c.cls != "BUTTON" || c.group || c.texts.empty() || SharedWord(c.texts[0].text)) continue;
    for (const Control& o : controls)
      if (o.cls == "COMBOBOX" && !o.texts.empty() && Plain(o.texts[0].text) == Plain(c.texts[0].text))
        flaws.push_back("the choice \"" + c.texts[0].text + "\" of " + Name(c) + " is named as the value " + Name(o) +
                        " shows");
  }
  return flaws;
}

// Across the pictures of one sheet: no setting is named as a dialog or a
// tab is (in the singular or the plural), unless the setting stands on that
// tab or dialog, or its picture holds the button that opens it. Names of one
// word (Paper, Layout) name a kind of thing more than one thing and are not
// compared.
std::vector<std::string> PlaceNameFlaws(const std::map<std::string, std::string>& pictures) {
  std::map<std::string, std::string> places;  // plain name -> the picture of the place
  for (const auto& [file, svg] : pictures)
    for (const std::string& name : PlaceNames(svg)) places.emplace(Plain(name), file);
  std::vector<std::string> flaws;
  for (const auto& [file, svg] : pictures) {
    const std::vector<Control> controls = ReadControls(svg);
    for (const std::string& name : SettingNames(controls)) {
      const auto place = places.find(Plain(name));
      if (place == places.end() || name.find(' ') == std::string::npos) continue;
      bool opens = false;
      for (const Control& c : controls)
        opens = opens || (c.cls == "BUTTON" && !c.texts.empty() && Plain(c.texts[0].text) == place->first);
      for (const std::string& here : PlaceNames(svg, true)) opens = opens || Plain(here) == place->first;
      if (!opens)
        flaws.push_back(file + ": the setting \"" + name + "\" is named as the place of " + place->second);
    }
  }
  return flaws;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The reader finds the flaws it is meant to find: a text past its box, past
// its group's frame, under another control, two texts over each other, an
// up-down whose state is not its edit's, a field or a group of radio
// buttons that no text names, and a usable control under a grey label or
// in a grey group.
TEST(SheetFit, TheReaderFindsEachKindOfFlaw) {
  const std::string head = "<svg width=\"400\" height=\"324\"><g transform=\"translate(0,24)\">\n";
  auto control = [](int id, const char* cls, const char* box, const std::string& texts,
                    const char* state = "enabled", const char* own = "") {
    return "<g class=\"control\" data-id=\"" + std::to_string(id) + "\" data-class=\"" + cls + "\" data-state=\"" +
           state + "\" data-box=\"" + box + "\" data-text=\"" + own + "\">\n" + texts + "</g>\n";
  };
  auto text = [](int x, int y, const char* t, const char* anchor = "start") {
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" fill=\"#000\" text-anchor=\"" +
           anchor + "\">" + t + "</text>\n";
  };
  const std::string frame = "<rect x=\"10\" y=\"16\" width=\"200\" height=\"100\"/>\n";
  const std::string circle = "<circle cx=\"26\" cy=\"66\" r=\"6\"/>\n";
  struct Case {
    std::string body;
    const char* flaw;  // nullptr: none
  } cases[] = {
      {control(1, "STATIC", "20 30 200 43", text(20, 41, "Short")), nullptr},
      {control(1, "STATIC", "20 30 60 40", text(20, 41, "A label far too long for its box")), "runs past its control's box"},
      {control(2, "BUTTON", "10 10 210 110", frame + text(16, 20, "Group")) +
           control(3, "STATIC", "20 30 200 40", text(20, 41, "A text that runs on well past the frame")),
       "runs past the frame of group 2"},
      {control(4, "STATIC", "20 30 200 40", text(20, 41, "Label over")) +
           control(5, "EDIT", "60 28 150 44", ""),
       "lies under 5"},
      {control(6, "LISTBOX", "20 30 300 50", text(23, 41, "Custom1") + text(296, 41, "210 x 297 mm Custom1", "end")),
       "the field 6 (LISTBOX) is named by no text"},
      {control(6, "LISTBOX", "20 30 150 50", text(23, 41, "Custom1") + text(146, 41, "210 x 297 mm Custom1", "end")),
       "is drawn over"},
      {control(7, "STATIC", "20 300 200 320", text(20, 318, "Below")), "off its page"},
      {control(7, "STATIC", "20 30 200 43", text(20, 41, "Two lines") + text(20, 54, "of a label")),
       "runs below its control's box"},
      {control(7, "STATIC", "20 30 200 43", text(20, 41, "Insert Sheet(Y):")), "holds an accelerator letter"},
      // A summary whose last words found no room on a line of its box, and
      // texts drawn whole: broken over lines, its accelerator's '&' and "&&",
      // or cut with an ellipsis.
      {control(7, "STATIC", "20 30 200 43", text(20, 41, "Custom 200 x 280 mm, Scaled to"), "enabled",
               "Custom 200 x 280 mm, Scaled to Fit"),
       "\"Custom 200 x 280 mm, Scaled to Fit\" of 7 (STATIC) is drawn cut, as \"Custom 200 x 280 mm, Scaled to\""},
      {control(7, "STATIC", "20 30 200 56", text(20, 41, "Custom 200 x 280 mm,") + text(20, 54, "Scaled to Fit"),
               "enabled", "Custom 200 x 280 mm, Scaled to Fit"),
       nullptr},
      {control(7, "BUTTON", "20 30 200 43", text(36, 41, "Printer's own fonts & forms"), "enabled",
               "&amp;Printer's own fonts &amp;&amp; forms"),
       nullptr},
      {control(7, "STATIC", "20 30 200 43", text(20, 41, "Custom 200 x 280 mm, Sc..."), "enabled",
               "Custom 200 x 280 mm, Scaled to Fit"),
       nullptr},
      // A summary wrapped onto the label under it; a text under a button.
      {control(7, "STATIC", "20 30 200 43", text(20, 41, "Front Cover:") + text(20, 54, "Printed")) +
           control(8, "STATIC", "20 50 200 63", text(20, 59, "Favorites:")),
       "\"Favorites:\" of 8 (STATIC) is drawn over the text \"Printed\""},
      {control(7, "STATIC", "20 30 200 56", text(20, 41, "Papers: Letter Portrait, Inches")) +
           control(8, "BUTTON", "110 34 210 56", "<rect x=\"110\" y=\"34\" width=\"100\" height=\"22\"/>" +
                                                 text(160, 49, "Finishing...", "middle")),
       "runs under the button 8"},
      // A focus frame through a check box.
      {"<g class=\"control\" data-id=\"9\" data-class=\"BUTTON\" data-state=\"enabled focus\" "
       "data-box=\"20 30 200 46\">\n<rect x=\"20\" y=\"32\" width=\"12\" height=\"12\"/>\n" +
           text(36, 42, "Off") + "<rect x=\"22\" y=\"32\" width=\"176\" height=\"12\" stroke-dasharray=\"1 1\"/>\n</g>\n",
       "does not surround its text alone"},
      {"<g class=\"control\" data-id=\"9\" data-class=\"BUTTON\" data-state=\"enabled focus\" "
       "data-box=\"20 30 200 46\">\n<rect x=\"20\" y=\"32\" width=\"12\" height=\"12\"/>\n" +
           text(36, 42, "Off") + "<rect x=\"34\" y=\"32\" width=\"22\" height=\"13\" stroke-dasharray=\"1 1\"/>\n</g>\n",
       nullptr},
      {control(7, "BUTTON", "20 30 200 53", text(110, 45, "Binding(F)...", "middle")), "holds an accelerator letter"},
      {"<g class=\"control\" data-id=\"8\" data-class=\"EDIT\" data-state=\"enabled readonly\" "
       "data-box=\"20 30 100 50\">\n</g>\n<g class=\"control\" data-id=\"9\" data-class=\"MSCTLS_UPDOWN32\" "
       "data-state=\"enabled\" data-box=\"100 30 110 50\">\n</g>\n",
       "is usable beside the grey edit"},
      {"<g class=\"control\" data-id=\"8\" data-class=\"EDIT\" data-state=\"disabled\" "
       "data-box=\"20 30 100 50\">\n</g>\n<g class=\"control\" data-id=\"9\" data-class=\"MSCTLS_TRACKBAR32\" "
       "data-state=\"enabled\" data-box=\"20 56 100 80\">\n</g>\n",
       "the trackbar 9 (MSCTLS_TRACKBAR32) is usable beside the grey edit"},
      // Named fields and radio buttons, and unnamed ones.
      {control(10, "STATIC", "20 30 200 43", text(20, 41, "Copies:")) + control(11, "EDIT", "20 45 200 66", ""),
       nullptr},
      {control(12, "BUTTON", "20 60 200 76", circle + text(36, 70, "Off")) +
           control(13, "BUTTON", "20 81 200 97", "<circle cx=\"26\" cy=\"87\" r=\"6\"/>\n" + text(36, 91, "On")),
       "the radio buttons from 12 (BUTTON) (\"Off\") are named by no caption"},
      {control(2, "BUTTON", "10 10 210 110", frame + text(16, 20, "Layout")) +
           control(12, "BUTTON", "20 60 200 76", circle + text(36, 70, "Off")),
       nullptr},
      // Grey and usable.
      {control(10, "STATIC", "20 30 200 43", text(20, 41, "Copies:"), "disabled") +
           control(11, "EDIT", "20 45 200 66", ""),
       "the field 11 (EDIT) is usable under the grey label 10"},
      {control(2, "BUTTON", "10 10 210 110", frame + text(16, 20, "Poster"), "disabled") +
           control(14, "BUTTON", "20 60 200 76", text(36, 70, "Overlap")),
       "14 (BUTTON) is usable in the grey group 2"},
      // A choice named as another control's value, unless the name is a shared word.
      {control(10, "STATIC", "20 30 200 43", text(20, 41, "Style:")) + control(15, "COMBOBOX", "20 45 200 66", text(23, 59, "Split")) +
           control(12, "BUTTON", "20 80 200 96", circle + text(36, 90, "Split")),
       "the choice \"Split\" of 12 (BUTTON) is named as the value 15 (COMBOBOX) shows"},
      {control(10, "STATIC", "20 30 200 43", text(20, 41, "Style:")) + control(15, "COMBOBOX", "20 45 200 66", text(23, 59, "Off")) +
           control(2, "BUTTON", "10 70 210 110", "<rect x=\"10\" y=\"76\" width=\"200\" height=\"34\"/>\n" +
                                                     text(16, 80, "Fold")) +
           control(12, "BUTTON", "20 86 200 102", "<circle cx=\"26\" cy=\"92\" r=\"6\"/>\n" + text(36, 96, "Off")),
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string svg = head + c.body + "</g></svg>";
    std::vector<std::string> flaws = Flaws(svg);
    const std::vector<Control> controls = ReadControls(svg);
    for (const auto& more : {NamingFlaws(controls), GreyFlaws(controls), SameNameFlaws(controls)})
      flaws.insert(flaws.end(), more.begin(), more.end());
    if (!c.flaw) {
      EXPECT_TRUE(flaws.empty()) << c.body << (flaws.empty() ? "" : flaws[0]);
      continue;
    }
    bool found = false;
    for (const std::string& f : flaws) found = found || f.find(c.flaw) != std::string::npos;
    EXPECT_TRUE(found) << c.body << ": expected \"" << c.flaw << "\"";
  }
  // A setting named as a dialog of another picture (plural or not), unless
  // its own picture holds the button that opens that dialog.
  const std::string dialog = "<svg width=\"400\" height=\"324\"><text x=\"8\" y=\"16\" font-size=\"12\">Colour Profiles</text>"
                             "<g transform=\"translate(0,24)\"></g></svg>";
  const std::string list = head + control(16, "LISTBOX", "20 30 200 80", text(23, 41, "Colour Profile") +
                                                                          text(196, 41, "Photo", "end")) + "</g></svg>";
  const std::string label = head + control(10, "STATIC", "20 30 200 43", text(20, 41, "Colour Profiles:")) +
                            control(17, "BUTTON", "20 60 120 80", text(70, 74, "Colour Profiles...", "middle")) + "</g></svg>";
  std::vector<std::string> flaws = PlaceNameFlaws({{"dialog", dialog}, {"list", list}, {"label", label}});
  ASSERT_EQ(flaws.size(), 1u);
  EXPECT_EQ(flaws[0], "list: the setting \"Colour Profile\" is named as the place of dialog");
}

// The states a person's choices give, each switching a choice that other
// controls depend on off or on, reached by steps and snapped: the controls
// that must then be grey, usable, or not shown at all. Each state snapped
// is kept: the sheet is closed with OK there, and the next state's steps go
// on from the sheet opened fresh on what it handed back, at the same tab and
// dialog (unless the sheet refuses that OK, when they go on from the state
// as it stands).
struct State {
  const char* sheet;  // preferences or device
  const char* steps;  // run before the snap
  const char* name;   // the snap
  std::vector<int> grey, usable, hidden;
  const char* notShown = nullptr;  // a text no control of the state shows
  // A picture that shows the state's setting: drawn, and unlike its picture
  // in the state before that names it, by at least `change` levels of a
  // colour channel somewhere.
  int picture = 0, change = 1;
  // Where in that picture its blue mark stands (the binding edge, the
  // watermark, the punched holes): "left", "top", "right", "top-left",
  // "bottom-right" or "centre".
  const char* mark = nullptr;
  // A tree or list holding more rows than it shows: its scroll bar drawn,
  // and the row a person picked marked.
  int rows = 0;
  const char* shown = nullptr;  // a text a control of the state shows
};

// Whether the blue of a picture (a binding edge, a watermark: blue well
// above red and green) stands where `where` says on the page it shows (the
// page's outline: its dark grey edge), by the centre of its pixels.
bool MarkStands(const Image& image, const std::string& where) {
  double sx = 0, sy = 0, n = 0;
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
      if (b - std::max(r, g) >= 60) sx += x, sy += y, ++n;
      if (p == 0x505050) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (n == 0 || right <= left || bottom <= top) return false;
  const double fx = (sx / n - left) / (right - left), fy = (sy / n - top) / (bottom - top);
  if (where == "left") return fx < 0.25;
  if (where == "top") return fy < 0.25;
  if (where == "top-left") return fx < 0.35 && fy < 0.35;
  if (where == "right") return fx > 0.75;
  if (where == "top-right") return fx > 0.65 && fy < 0.35;
  if (where == "bottom-left") return fx < 0.35 && fy > 0.65;
  if (where == "bottom-right") return fx > 0.65 && fy > 0.65;
  return std::abs(fx - 0.5) < 0.1 && std::abs(fy - 0.5) < 0.1;
}

const std::vector<int> kPosterControls = {1475, 1476, 1477};
// Fold and staple (1517) needs the finisher as well, which the plain
// preferences lack: it stays grey with the booklet.
const std::vector<int> kBookletControls = {1507, 1518, 2983, 2984, 2985, 2986, 1496, 1497, 1521, 1505, 1506};
// Sheets per Set is the split's: grey while the booklet is folded whole.
const std::vector<int> kSheetsPerSet = {1500, 1501, 1502};
const std::vector<int> kFoldAndStaple = {1517};
const std::vector<int> kCreepMethod = {2988, 2987};
const std::vector<int> kGutterWidth = {1511, 1509, 1510, 1533};
const std::vector<int> kFrontShift = {1202, 1204, 1029, 1208};
const std::vector<int> kBackShift = {1203, 1010, 1206, 1209};
const std::vector<int> kBalance = {2606, 1228, 1260, 2600, 2603, 1261, 2601, 2604, 1262, 2602, 2605};
const std::vector<int> kBalanceGroups = {2608, 2609, 2610};  // Highlights, Midtones, Shadows
const std::vector<int> kSaturation = {1106, 1099, 3533, 1101, 1149, 1148};
const std::vector<int> kAccountTexts = {1298, 1061, 3522, 3523, 3529, 3531};
const std::vector<int> kPromptOptions = {3525, 3526, 3527};
const std::vector<int> kLoginPassword = {3530, 3532};
const std::vector<int> kUserFields = {1299, 1343, 1300, 1347};
const std::vector<int> kProfileControls = {1190, 1191, 1192, 1196, 1195, 1081, 1000, 1082, 1001};
const std::vector<int> kPaperSizeFields = {1275, 1010, 1029, 1278, 1276, 1011, 1030, 1279};

std::vector<int> Join(std::initializer_list<std::vector<int>> lists) {
  std::vector<int> all;
  for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
  return all;
}

const std::vector<State>& States() {
  static const std::vector<State> states = {
      // The Options tab: the header's text follows the header.
      {"preferences", "tab 3", "header-off", {3293, 3294}, {}, {}},
      {"preferences", "click 3292", "header-on", {}, {3293, 3294}, {}},
      // A header text longer than its field: drawn inside it, its '&' as typed.
      {"preferences", "type 3294 A & B Quarterly figures of the northern sales region\nkey 9", "header-long", {},
       {3293, 3294}, {}, nullptr, 0, 1, nullptr, 0, "A & B"},
      {"preferences", "click 3292", "header-off-again", {3293, 3294}, {}, {}},
      // The Layout tab: the page order follows the pages per sheet (1, 2, 4).
      {"preferences", "tab 1", "nup-1", {1176, 1107}, {}, {}},
      {"preferences", "answer 1\nselect 1351 1", "nup-2-message", {}, {}, {}},
      {"preferences", "", "nup-2", {}, {1176, 1107}, {}},
      {"preferences", "select 1351 2", "nup-4", {}, {1176, 1107}, {}},
      {"preferences", "select 1351 0", "nup-1-again", {1176, 1107}, {}, {}},
      // The layout dialog: the poster's and the booklet's settings follow
      // the layout, the creep method the creep adjustment, the gutter width
      // the gutter.
      {"preferences", "click 1352", "layout-off",
       Join({kPosterControls, kBookletControls, kSheetsPerSet, kFoldAndStaple, kCreepMethod, kGutterWidth}), {}, {}},
      {"preferences", "click 1514", "layout-poster",
       Join({kBookletControls, kSheetsPerSet, kFoldAndStaple, kCreepMethod, kGutterWidth}), kPosterControls, {}},
      {"preferences", "click 1515", "booklet-question", {}, {}, {}},
      {"preferences", "", "layout-booklet",
       Join({kPosterControls, kSheetsPerSet, kFoldAndStaple, kCreepMethod, kGutterWidth}), kBookletControls, {}},
      {"preferences", "click 1521", "booklet-creep", kGutterWidth, kCreepMethod, {}},
      {"preferences", "click 1505", "booklet-gutter", {}, Join({kCreepMethod, kGutterWidth}), {}},
      {"preferences", "click 1521\nclick 1505", "booklet-plain",
       Join({kSheetsPerSet, kFoldAndStaple, kCreepMethod, kGutterWidth}), kBookletControls, {}},
      // The saddle style's split is the only choice of that name.
      {"preferences", "select 2984 1", "booklet-saddle-split", {}, {2984}, {}},
      {"preferences", "click 1518", "booklet-sets", {}, kSheetsPerSet, {}},
      // The image sheet's binding: the shifts follow the binding shift, the
      // back shift both sides.
      {"preferences", "cancel\nclick 1354", "binding-off", Join({{1201}, kFrontShift, kBackShift}), {}, {}},
      {"preferences", "select 1006 1", "binding-left", kBackShift, Join({{1201}, kFrontShift}), {}},
      {"preferences", "click 1201", "binding-both-sides", {}, Join({{1201, 1205}, kFrontShift, kBackShift}), {}},
      {"preferences", "click 1201", "binding-one-side", kBackShift, Join({{1201}, kFrontShift}), {}},
      // The colour sheet: a colour range follows the separate ranges, the
      // balance's channel and levels the balance; greyscale greys what only
      // colours have (the saturation, the ranges, the balance of cyan,
      // magenta and yellow).
      {"preferences", "cancel\ntab 2\nclick 1087", "ranges-off", {3530, 1098}, Join({kSaturation, {1317}}), {}},
      {"preferences", "click 1317", "ranges-on", {}, {3530, 1098}, {}},
      // A group's caption greys with its contents.
      {"preferences", "click 1311\ntab 1", "balance-off", Join({kBalance, kBalanceGroups}), {1227}, {}},
      {"preferences", "click 1227", "balance-on", {}, Join({kBalance, kBalanceGroups}), {}},
      {"preferences", "cancel\nselect 1079 1\nclick 1087", "greyscale-adjustment",
       Join({kSaturation, {1317, 3530, 1098, 3594}}), {1094, 1103}, {}},
      // In greyscale the balance's channel list offers its one channel: no
      // choice, so grey with its label, while the balance stays usable.
      {"preferences", "tab 1", "greyscale-balance", {1228, 2606}, {1227}, {}, "Magenta"},
      // The colour tab's pictures show their settings: each image type its
      // own picture, the colour adjustment's sample its levels plainly.
      {"preferences", "cancel\nselect 1079 0\nselect 1080 0", "image-type-standard", {}, {}, {}, nullptr, 2233},
      {"preferences", "select 1080 1", "image-type-photo", {}, {}, {}, nullptr, 2233},
      {"preferences", "select 1080 2", "image-type-graphics", {}, {}, {}, nullptr, 2233},
      {"preferences", "", "gradation-normal", {}, {}, {}, nullptr, 2236},
      // The colour matching's detail shows with its own label: the matching
      // style for perceptual matching, the matching method for saturation.
      {"preferences", "select 1093 1", "matching-style", {}, {1084, 1224}, {}},
      {"preferences", "select 1093 2", "matching-method", {}, {1084, 1224}, {}},
      {"preferences", "select 1093 0", "matching-off", {}, {}, {1224}},
      // Without colour matching the job takes no colour correction: every
      // control of the profiles' tab is grey.
      {"preferences", "click 1088", "profiles-without-matching", kProfileControls, {}, {}},
      {"preferences", "cancel\nselect 1225 1", "gradation-fine", {}, {}, {}, nullptr, 2236},
      {"preferences", "click 1087", "levels-plain", {}, {}, {}, nullptr, 1282},
      {"preferences", "type 1094 100\nkey 9", "levels-bright", {}, {}, {}, nullptr, 1282, 40},
      {"preferences", "type 1094 0\nkey 9\ntype 1103 100\nkey 9", "levels-contrast", {}, {}, {}, nullptr, 1282, 40},
      // The binding tab's pictures show the binding edge of the front page,
      // and of the back page only while both sides are shifted; the
      // watermark tab's where the watermark stands.
      {"preferences", "cancel\ntab 1\nclick 1354\nselect 1006 0", "binding-picture-off", {}, {}, {1205}, nullptr, 1199},
      {"preferences", "select 1006 1", "binding-picture-left", {}, {}, {1205}, nullptr, 1199, 1, "left"},
      {"preferences", "select 1006 2", "binding-picture-top", {}, {}, {1205}, nullptr, 1199, 1, "top"},
      {"preferences", "click 1201", "binding-picture-top-both", {}, {1205}, {}},
      {"preferences", "tab 1", "watermark-centre", {}, {}, {}, nullptr, 1645, 1, "centre"},
      {"preferences", "select 1648 1", "watermark-top-left", {}, {}, {}, nullptr, 1645, 1, "top-left"},
      {"preferences", "select 1648 2", "watermark-top-right", {}, {}, {}, nullptr, 1645, 1, "top-right"},
      {"preferences", "select 1648 3", "watermark-bottom-left", {}, {}, {}, nullptr, 1645, 1, "bottom-left"},
      {"preferences", "select 1648 4", "watermark-bottom-right", {}, {}, {}, nullptr, 1645, 1, "bottom-right"},
      // The favorites box names a changed favorite whole.
      {"preferences", "cancel\ntab 0\nselect 1012 1", "favorite-changed", {}, {1013}, {}},
      // The settings of a favorite with its changes open: more rows than
      // the tree shows, scrolled to the row picked down in it.
      {"preferences", "click 1356\nselect 1707 3\nselect 1759 20", "favorite-tree", {}, {1759}, {}, nullptr, 0, 1, nullptr,
       1759},
      // The About dialog shows the maker's logo once (its header picture
      // would show it again).
      {"preferences", "cancel\ntab 3\nclick 3312", "about-dialog", {}, {1221}, {1217}},
      // A printed front cover adds its line to the paper's summary, the
      // tray it comes from named.
      {"preferences", "ok\ntab 0\nclick 3855\nclick 1004\nselect 1558 1\nok\nok", "front-cover", {}, {}, {}, nullptr, 0, 1, nullptr,
       0, "Front Cover: Printed, Paper Tray"},
      // The 2-sided picture and the bypass tray's feed direction, switched
      // on and back: each picture whole (the same-state check compares it
      // with a fresh one's).
      {"preferences", "select 1012 1", "duplex-long", {}, {}, {}, nullptr, 3838},
      {"preferences", "select 1012 0", "duplex-off", {}, {}, {}, nullptr, 3838},
      {"preferences", "select 1012 1", "duplex-long-again", {}, {}, {}, nullptr, 3838},
      {"preferences", "click 3855\nclick 2832\nselect 3462 1", "feed-short", {}, {}, {}, nullptr, 3465},
      {"preferences", "select 3462 0", "feed-long", {}, {}, {}, nullptr, 3465},
      // A custom size of a form's size (the custom size's default, 210 x 297
      // mm): the printer takes it for A4, which the sheet opened fresh shows.
      {"preferences", "cancel\ncancel\nclick 3855\nselect 1006 8\nok", "custom-size-of-a-form", {}, {}, {}, nullptr, 0, 1,
       nullptr, 0, "Custom 210 x 297 mm"},
      // The margins' Defaults shows the first paper of its list, not the
      // document's (A4 now): the list is a place, which a fresh opening
      // is brought back to. The gradation goes back to Normal first: Fine
      // without fine image quality, any Defaults would ask to take it back.
      {"preferences", "ok\ntab 2\nselect 1225 0\ntab 1\nclick 1354\ntab 2\nclick 1090", "margins-defaults", {}, {1361},
       {}, nullptr, 0, 1, nullptr, 0, "Letter"},
      // Seven favorites, two of them saved with long names (one the longest
      // a name holds, 32 characters) and an '&': the list shows six rows
      // beside its scroll bar, every name and the comment inside their
      // boxes, the name's '&' as typed.
      {"preferences",
       "ok\ntab 0\nclick 1355\ntype 1698 Monthly Sales Brochure, R&D Nord\ntype 1700 A long comment that "
       "says what this favorite is for and who uses it every month\nok\nclick 1355\ntype 1698 A&B Karte\nok\nclick 1356",
       "favorites-seven", {}, {1707}, {}, nullptr, 0, 1, nullptr, 1707, "R&D"},
      // The long name in the favorites box (drawn by its owner) stops before its arrow (seen with the
      // focus gone on, on the field's white).
      {"preferences", "cancel\nselect 1013 1\nkey 9", "favorite-long-name", {}, {1013}, {}, nullptr, 0, 1, nullptr, 0,
       "Monthly Sales Brochure"},
      // That favorite, in use, deleted in Manage Favorites (its question
      // snapped first): the dialog's list no longer names it, and the
      // favorites box beneath, painted again after each step, draws only
      // what the page reads.
      {"preferences", "click 1356\nselect 1707 1\nclick 1708\nsnap favorite-delete-question", "favorite-deleted", {},
       {1707}, {},
       "Monthly Sales Brochure, R&D Nord"},
      // A custom paper whose size takes decimals: the summaries of the paper's
      // dialogs and of Poster and Booklet name it with the scale or the
      // layout ("Scaled to Fit"), each whole (the booklet's question of the
      // 2-sided Long Edge set before answered Yes).
      {"preferences", "cancel\nclick 3855\nclick 1816\ntype 3791 139.7\ntype 3792 228.6\nok\nclick 1004",
       "custom-paper-special", {}, {}, {}, nullptr, 0, 1, nullptr, 0, "Custom 139.7 x 228.6 mm,"},
      {"preferences", "cancel\nclick 1001", "custom-paper-inserts", {}, {}, {}, nullptr, 0, 1, nullptr, 0,
       "Custom 139.7 x 228.6 mm,"},
      {"preferences", "cancel\nok\ntab 1\nclick 1352\nclick 1515\nsnap custom-paper-booklet-question", "custom-paper-booklet", {}, {}, {}, nullptr, 0, 1,
       nullptr, 0, "Fit"},
      // The bypass's media type follows the paper source: grey while the
      // pages come from a tray, usable once they come from the bypass.
      {"preferences", "cancel\ntab 0\nclick 3855\nselect 1016 0\nclick 1001", "inserts-from-a-tray", {2710, 2711}, {},
       {}},
      {"preferences", "cancel\nselect 1016 3\nclick 1004", "special-from-the-bypass", {}, {1561, 1562}, {}},
      // The first tab of the printer with its stapler unit (template 3856):
      // the layout summary and the finishing button in place of the
      // finishing controls.
      {"stapler", "", "stapler-basic", {}, {3858, 3859}, {1018, 1019}, nullptr, 0, 1, nullptr, 0, "Finishing:"},
      // The punch picture shows the holes on the binding edge chosen beside
      // it (a printer without a finisher greys the punch: these states need
      // one).
      {"stapler", "click 3859\nselect 1019 1", "punch-left", {}, {1019, 1763, 1769, 1764}, {}, nullptr, 3851, 1, "left"},
      {"stapler", "click 1769", "punch-top", {}, {}, {}, nullptr, 3851, 1, "top"},
      {"stapler", "click 1764", "punch-right", {}, {}, {}, nullptr, 3851, 1, "right"},
      // A set bound on the right is read from right to left: the binding
      // dialog's direction follows the edge.
      {"stapler", "click 1003", "binding-right-edge", {}, {1780, 1782, 1781}, {}, nullptr, 0, 1, nullptr, 0,
       "The pages are read from right to left."},
      // The layout summary in every line it takes: a saddle stitch (which
      // opens the booklet's binding dialog) with a punch, uncollated and
      // folded; then stapled and punched, each value named by what it does.
      {"stapler", "cancel\ncancel\nclick 3859\nselect 1018 3\nok\nselect 1019 1\nclick 1764\nclick 1031\nselect 1020 1\nok",
       "stapler-saddle", {}, {3858, 3859}, {}},
      {"stapler", "click 3859\nselect 1018 1\nselect 1020 0\nok", "stapler-punched", {}, {3858, 3859}, {}, nullptr, 0, 1,
       nullptr, 0, "1 Staple Top Left"},
      // The longest staple choice is shown whole before the drop-down arrow
      // (it was cut to "1 Staple, Top L").
      {"stapler", "click 3859\nselect 1018 1", "staple-top-left", {}, {1018}, {}, nullptr, 0, 1, nullptr, 0,
       "1 Staple, Top Left"},
      // The device sheet: the identification mode and details follow the
      // identification, the log level the job log.
      {"device", "", "identification-off", {3473, 3474, 3581}, {}, {}},
      {"device", "click 3484", "identification-on", {}, {3473, 3474, 3581}, {}},
      {"device", "", "job-log-off", {3482, 3483}, {}, {}},
      {"device", "click 3470", "job-log-on", {}, {3482, 3483}, {}},
      // The identification details: the texts follow the account choice,
      // the login password the login text, the user's name and code fields
      // (and their labels) the user type.
      {"device", "click 3581", "account-typed", Join({kPromptOptions, kLoginPassword}), kAccountTexts, kUserFields},
      {"device", "type 3531 login\nkey 9", "login-text", kPromptOptions, Join({kAccountTexts, kLoginPassword}), {}},
      {"device", "type 3531\nkey 9", "login-empty", Join({kPromptOptions, kLoginPassword}), kAccountTexts, {}},
      {"device", "select 1061 3", "user-other-name", {}, kUserFields, {}},
      {"device", "select 1061 0", "user-logon-name", {}, {}, kUserFields},
      {"device", "click 3524", "account-asked", Join({kAccountTexts, kLoginPassword}), kPromptOptions, {}},
      {"device", "click 3521", "account-typed-again", Join({kPromptOptions, kLoginPassword}), kAccountTexts, {}},
      // A department name in kanji (the device sheet's system has code page
      // 932) longer than its field: drawn inside it, each character a full em.
      {"device", "type 3523 \u55B6\u696D\u90E8\u7B2C\u4E00\u8AB2\u6771\u4EAC\u672C\u793E\u7D4C\u7406\u90E8\u9580\u62C5\u5F53\nkey 9",
       "department-kanji-long", {}, kAccountTexts, {}, nullptr, 0, 1, nullptr, 0, "\u55B6\u696D\u90E8\u7B2C"},
      // The user-defined paper sizes: a slot the driver gives no paper
      // shows its size grey, labels and units too; a slot with its paper
      // lets them be changed.
      {"device", "cancel\nclick 1065\nselect 1286 5", "paper-sizes-fixed", kPaperSizeFields, {}, {}},
      {"device", "select 1286 0", "paper-sizes-free", {}, kPaperSizeFields, {}},
  };
  return states;
}

// The steps file of one sheet's states ("stapler": the preferences of the
// printer with its stapler unit; the device sheet's system in code page 932,
// where a name may be written in kanji).
std::string StepsOf(const std::string& sheet) {
  std::string steps = sheet == "stapler" ? "install stapler\n" : sheet == "device" ? "code page 932\n" : "";
  for (const State& s : States())
    if (sheet == s.sheet) steps += std::string(s.steps) + "\nsnap " + s.name + "\n";
  return steps;
}

// The controls of a picture by id (a hidden control is not drawn).
const Control* Find(const std::vector<Control>& controls, int id) {
  for (const Control& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

// The first text a control of a picture shows, "" when it is not drawn.
std::string FirstText(const std::string& svg, int id) {
  const std::vector<Control> controls = ReadControls(svg);
  const Control* c = Find(controls, id);
  return c && !c->texts.empty() ? c->texts[0].text : std::string();
}

// Every flaw of a picture: texts, names and grey.
std::vector<std::string> AllFlaws(const std::string& svg) {
  std::vector<std::string> flaws = Flaws(svg);
  const std::vector<Control> controls = ReadControls(svg);
  for (const auto& more : {NamingFlaws(controls), GreyFlaws(controls), SameNameFlaws(controls)})
    flaws.insert(flaws.end(), more.begin(), more.end());
  return flaws;
}


struct SheetRun {
  int code = -1;
  std::string log;
};

SheetRun RunSheet(const fs::path& root, const std::string& kind, const fs::path& out, const std::string& steps,
                  const std::string& more = "") {
  std::string command = std::string(tolv_build::BuildPath(TOLVPRINT)) + " --show-sheet " + kind + " --out " + out.string();
  if (!steps.empty()) {
    const fs::path file = root / (kind + "-steps.txt");
    std::ofstream(file) << steps;
    command += " --steps " + file.string();
  }
  command += more;
  const fs::path log = root / (kind + (steps.empty() ? "" : "-steps") + ".log");
  SheetRun run;
  run.code = std::system((command + " > " + log.string() + " 2>&1").c_str());
  run.log = ReadAll(log);
  return run;
}

// A person's steps run through tolvprint: a bad line is refused by its
// number before anything is touched; good steps snap the window on top, a
// message box the step before brought up, and name a step the screen could
// not do (a grey control) by its line.
TEST(SheetSteps, StepsAreRefusedOrRunAndSnapped) {
  char root[] = "/tmp/sheet-steps-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  const fs::path out = fs::path(root) / "out";
  SheetRun run = RunSheet(root, "preferences", out, "tab 1\nclick\n");
  EXPECT_EQ(2 << 8, run.code) << run.log;
  EXPECT_NE(std::string::npos, run.log.find("line 2 (click): the step is written \"click ID\"")) << run.log;
  EXPECT_FALSE(fs::exists(out));
  run = RunSheet(root, "preferences", out, "tab 1\nsnap layout\nclick 1352\nclick 1515\nsnap question\nsnap booklet\n"
                                            "click 1476\n");
  ASSERT_EQ(0, run.code) << run.log;
  EXPECT_NE(std::string::npos, run.log.find("line 4 (click 1515): a message box \"Printing Preferences\" came up: "
                                            "\"Layout cannot be set to Booklet"))
      << run.log;
  EXPECT_NE(std::string::npos, run.log.find("line 7 (click 1476): could not be done: control 1476 is disabled or hidden"))
      << run.log;
  const std::string layout = ReadAll(out / "layout.svg"), question = ReadAll(out / "question.svg"),
                    booklet = ReadAll(out / "booklet.svg");
  EXPECT_NE(std::string::npos, layout.find(">Layout</text>")) << "the layout tab";
  EXPECT_NE(std::string::npos, question.find("data-text=\"Do you want to continue?\""));
  EXPECT_NE(std::string::npos, question.find("data-id=\"6\" data-class=\"BUTTON\" data-state=\"enabled focus\""))
      << "answered Yes";
  EXPECT_NE(std::string::npos, booklet.find("data-id=\"1515\" data-class=\"BUTTON\" data-state=\"enabled checked"));
  EXPECT_NE(std::string::npos, ReadAll(out / "index.html").find("question.svg"));
  // The sheet closed with OK opens again on what it handed back.
  const fs::path reopened = fs::path(root) / "reopened";
  run = RunSheet(root, "preferences", reopened, "select 1012 1\nok\nopen\nsnap again\nopen\ncancel\n");
  ASSERT_EQ(0, run.code) << run.log;
  EXPECT_NE(std::string::npos, run.log.find("line 5 (open): could not be done: the sheet is open")) << run.log;
  const std::string again = ReadAll(reopened / "again.svg");
  const size_t duplex = again.find("data-id=\"1012\"");
  ASSERT_NE(std::string::npos, duplex);
  EXPECT_NE(std::string::npos, again.substr(duplex, again.find('>', duplex) - duplex).find("data-text=\"Long Edge\""))
      << "the 2-sided printing kept";
  std::error_code ec;
  fs::remove_all(root, ec);
}

// A choice from a list starts, as the mouse does, by giving the list the
// focus: the field it leaves refuses what it holds, and the choice goes no
// further. A click on the tab shown only takes the focus: the value typed is
// checked and kept, not shown over by the page again.
TEST(SheetSteps, AStepFocusesItsControlFirst) {
  char root[] = "/tmp/sheet-focus-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  const fs::path out = fs::path(root) / "out";
  const std::string log =
      RunSheet(root, "preferences", out,
               "type 1011 Hello\nselect 1012 1\nsnap box\nsnap refused\ntype 1011 5\ntab 0\nsnap kept\n")
          .log;
  EXPECT_NE(std::string::npos, log.find("line 2 (select 1012 1): went no further: a message box came up")) << log;
  EXPECT_NE(std::string::npos, log.find("line 2 (select 1012 1): a message box \"Printing Preferences\" came up: "
                                        "\"Copies must be within 1 - 999.\""))
      << log;
  EXPECT_EQ("Off", FirstText(ReadAll(out / "refused.svg"), 1012)) << "the choice went no further";
  EXPECT_EQ("5", FirstText(ReadAll(out / "kept.svg"), 1011));
  std::error_code ec;
  fs::remove_all(root, ec);
}

// A folder of a test's own for its runs, removed with all in it.
struct RunFolder {
  char root[32] = "/tmp/sheet-walk-XXXXXX";
  RunFolder() { EXPECT_NE(nullptr, mkdtemp(root)); }
  ~RunFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
};

// A step on a control of another kind (a choice from a label, typing into
// a check box, dragging a drop-down list ...) is refused with the control's
// kind and changes nothing: the focus stays in the field typed into, which
// runs no check, and the sheet is pictured as before, byte for byte.
TEST(SheetSteps, AStepOnAControlOfAnotherKindIsRefusedAndChangesNothing) {
  const struct {
    const char* step;
    const char* said;
  } steps[] = {
      {"select 1698 0", "control 1698 is a label: select picks an entry of a combo box, a list box or a tree"},
      {"type 1179 Hello", "control 1179 is a label: type types into a field or a combo box that takes typing"},
      {"scroll 1015 2", "control 1015 is a drop-down list: scroll drags a slider or a scroll bar"},
      {"type 1015 Hello", "control 1015 is a drop-down list: type"},
      {"select 1031 1", "control 1031 is a check box: select"},
      {"type 1763 x", "control 1763 is a radio button: type"},
      {"scroll 3773 1", "control 3773 is a group box: scroll"},
      {"select 3855 0", "control 3855 is a button: select"},
      {"type 1029 5", "control 1029 is an up-down: type"},
      {"select 1011 0", "control 1011 is a field: select"},
  };
  std::string script = "type 1011 0\nsnap before\n";
  for (const auto& s : steps) script += std::string(s.step) + "\n";
  const RunFolder folder;
  const fs::path out = fs::path(folder.root) / "out";
  const SheetRun run = RunSheet(folder.root, "preferences", out, script + "snap after\n");
  ASSERT_EQ(0, run.code) << run.log;
  for (const auto& s : steps) {
    const int line = static_cast<int>(&s - steps) + 3;
    EXPECT_NE(std::string::npos, run.log.find("line " + std::to_string(line) + " (" + s.step + "): could not be done: " +
                                              s.said))
        << run.log;
  }
  EXPECT_EQ(std::string::npos, run.log.find("message box")) << run.log;
  EXPECT_TRUE(ReadAll(out / "before.svg") == ReadAll(out / "after.svg"));
}

// A name typed into an editable list box is drawn in its field, though it is
// none of the list's entries (the Save Favorite name was drawn empty).
TEST(SheetSteps, ANameTypedIntoAnEditableListIsDrawn) {
  char root[] = "/tmp/sheet-typed-name-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  const fs::path out = fs::path(root) / "out";
  const SheetRun run = RunSheet(root, "preferences", out, "click 1355\ntype 1698 My Letter\nsnap save\n");
  ASSERT_EQ(0, run.code) << run.log;
  const std::vector<Control> controls = ReadControls(ReadAll(out / "save.svg"));
  const Control* field = Find(controls, 1698);
  ASSERT_NE(nullptr, field);
  ASSERT_EQ(1u, field->texts.size());
  EXPECT_EQ("My Letter", field->texts[0].text);
  std::error_code ec;
  fs::remove_all(root, ec);
}

// A password a person types is drawn as marks, in the picture and in what
// the picture tells of its control: the text itself appears nowhere.
TEST(SheetSteps, APasswordIsDrawnAsMarks) {
  char root[] = "/tmp/sheet-password-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  const fs::path out = fs::path(root) / "out";
  const SheetRun run = RunSheet(root, "device", out,
                                "click 3484\nclick 3581\ntype 3531 login\ntype 3532 secret\nsnap password\n");
  ASSERT_EQ(0, run.code) << run.log;
  const std::string svg = ReadAll(out / "password.svg");
  const std::vector<Control> controls = ReadControls(svg);
  const Control* field = Find(controls, 3532);
  ASSERT_NE(nullptr, field);
  ASSERT_EQ(1u, field->texts.size());
  EXPECT_EQ("******", field->texts[0].text);
  EXPECT_EQ(std::string::npos, svg.find("secret"));
  std::error_code ec;
  fs::remove_all(root, ec);
}

// Every picture of one sheet (the preferences, the printer properties, or
// the preferences of the printer with its stapler unit), every dialog in
// its default state and every state of the table: every text whole and
// apart, every field and radio group named, nothing usable that looks grey,
// and each state's controls grey, usable or hidden as its choices say. Each
// sheet is a test of its own: the three took minutes together.
void ExpectEveryDialogWholeNamedAndFollowingItsChoices(const char* kind) {
  char root[] = "/tmp/sheet-fit-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  size_t pictures = 0, states = 0;
  for (const State& s : States()) states += std::string(kind) == s.sheet;
  {
    const std::string sheet = std::string(kind) == "device" ? "device" : "preferences";
    for (const bool steps : {false, true}) {
      if (!steps && std::string(kind) == "stapler") continue;  // its dialogs are among the preferences'
      const fs::path out = fs::path(root) / (std::string(kind) + (steps ? "-states" : ""));
      // Each state is also compared with the sheet opened fresh on the
      // settings it holds, at the same tab and dialog.
      const SheetRun run = RunSheet(root, sheet, out, steps ? StepsOf(kind) : std::string(), steps ? " --same-state" : "");
      ASSERT_EQ(0, run.code) << run.log;
      if (steps) {
        EXPECT_NE(std::string::npos, run.log.find("states compared with the sheet opened fresh")) << run.log;
      }
      // Every step of the table could be done.
      EXPECT_EQ(std::string::npos, run.log.find("could not be done")) << run.log;
      EXPECT_EQ(std::string::npos, run.log.find("misuse")) << run.log;
      std::map<std::string, std::string> read;  // file -> picture
      for (const fs::directory_entry& e : fs::directory_iterator(out)) {
        if (e.path().extension() != ".svg") continue;
        ++pictures;
        const std::string where = out.filename().string() + "/" + e.path().filename().string();
        read[where] = ReadAll(e.path());
        for (const std::string& flaw : AllFlaws(read[where])) ADD_FAILURE() << where << ": " << flaw;
      }
      for (const std::string& flaw : PlaceNameFlaws(read)) ADD_FAILURE() << flaw;
      if (!steps) continue;
      std::map<int, Image> pictured;  // each picture as the last state that names it showed it
      for (const State& s : States()) {
        if (std::string(kind) != s.sheet) continue;
        const std::string file = std::string(s.name) + ".svg";
        const std::vector<Control> controls = ReadControls(ReadAll(out / file));
        ASSERT_FALSE(controls.empty()) << file;
        for (int id : s.grey) {
          const Control* c = Find(controls, id);
          EXPECT_TRUE(c && Grey(*c)) << file << ": " << id << (c ? " is usable" : " is not shown") << ", its choice being off";
        }
        for (int id : s.usable) {
          const Control* c = Find(controls, id);
          EXPECT_TRUE(c && !Grey(*c)) << file << ": " << id << (c ? " is grey" : " is not shown") << ", its choice being on";
        }
        for (int id : s.hidden) EXPECT_EQ(nullptr, Find(controls, id)) << file << ": " << id << " is shown";
        if (s.picture) {
          const Control* c = Find(controls, s.picture);
          ASSERT_TRUE(c && !c->image.px.empty()) << file << ": picture " << s.picture << " is not drawn";
          EXPECT_FALSE(c->image.Uniform()) << file << ": picture " << s.picture << " is blank";
          const auto before = pictured.find(s.picture);
          if (before != pictured.end()) {
            const Image& was = before->second;
            int moved = 0;
            if (was.width == c->image.width && was.height == c->image.height)
              for (size_t i = 0; i < was.px.size(); ++i)
                for (int shift : {0, 8, 16})
                  moved = std::max(moved, std::abs(static_cast<int>((was.px[i] >> shift) & 0xFF) -
                                                   static_cast<int>((c->image.px[i] >> shift) & 0xFF)));
            else
              moved = 255;
            EXPECT_GE(moved, s.change) << file << ": picture " << s.picture << " is (nearly) the one of the state before";
          }
          if (s.mark) {
            EXPECT_TRUE(MarkStands(c->image, s.mark)) << file << ": picture " << s.picture << " is not marked " << s.mark;
          }
          pictured[s.picture] = c->image;
        }
        if (s.rows) {
          const Control* c = Find(controls, s.rows);
          EXPECT_TRUE(c && c->scrollBar) << file << ": " << s.rows << " shows no scroll bar";
          EXPECT_TRUE(c && c->markedRow) << file << ": " << s.rows << " marks no selected row";
        }
        if (s.shown) {
          bool found = false;
          for (const Control& c : controls)
            for (const Text& t : c.texts) found = found || t.text.find(s.shown) != std::string::npos;
          EXPECT_TRUE(found) << file << ": no control shows \"" << s.shown << "\"";
        }
        if (s.notShown) {
          for (const Control& c : controls)
            for (const Text& t : c.texts) EXPECT_NE(t.text, s.notShown) << file << ": " << Name(c) << " shows it";
        }
      }
    }
  }
  // A picture of each state (and of each dialog as it opens, but for the
  // stapler's, which are among the preferences').
  EXPECT_GE(pictures, states + (std::string(kind) == "stapler" ? 0 : 1));
  std::error_code ec;
  fs::remove_all(root, ec);
}

TEST(SheetFit, EveryPreferencesDialogInEveryStateIsWholeNamedAndFollowsItsChoices) {
  ExpectEveryDialogWholeNamedAndFollowingItsChoices("preferences");
}

TEST(SheetFit, EveryDeviceDialogInEveryStateIsWholeNamedAndFollowsItsChoices) {
  ExpectEveryDialogWholeNamedAndFollowingItsChoices("device");
}

TEST(SheetFit, EveryStaplerDialogInEveryStateIsWholeNamedAndFollowsItsChoices) {
  ExpectEveryDialogWholeNamedAndFollowingItsChoices("stapler");
}

}  // namespace sheet_fit

namespace sheet_fit {

// A walk of each sheet (the preferences, the printer properties, and the
// preferences of the printer with its stapler unit) with a fixed seed: every
// step it takes, and every check after it, finds nothing.
// Each walk is a test of its own, so that no one test runs all three.
void ExpectWalkFindsNothing(const char* kind, const char* more) {
  char root[] = "/tmp/sheet-walk-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  const fs::path out = fs::path(root) / kind;
  const SheetRun run = RunSheet(root, kind, out, "", more);
  EXPECT_EQ(0, run.code) << kind << more << "\n" << run.log;
  EXPECT_NE(std::string::npos, run.log.find("same-state checks")) << run.log;
  EXPECT_NE(std::string::npos, run.log.find(": 0 faults")) << run.log;
  std::error_code ec;
  fs::remove_all(root, ec);
}

TEST(SheetWalk, ThePreferencesWalkedWithAFixedSeedFindNothing) {
  ExpectWalkFindsNothing("preferences", " --walk 300 --seed 1");
}

TEST(SheetWalk, TheDeviceSheetWalkedWithAFixedSeedFindsNothing) {
  ExpectWalkFindsNothing("device", " --walk 250 --seed 2");
}

TEST(SheetWalk, ThePreferencesWithTheStaplerWalkedWithAFixedSeedFindNothing) {
  ExpectWalkFindsNothing("preferences", " --walk 250 --seed 3 --stapler");
}

// A short walk whose step 44 deletes the favorite in use in Manage Favorites
// (saved at step 24): the window beneath, painted again after the step, draws
// nothing the dialog freed.
TEST(SheetWalk, AWalkThatDeletesTheFavoriteInUseFindsNothing) {
  ExpectWalkFindsNothing("preferences", " --walk 44 --seed 4");
}

// The walk's own steps on from a pick it steered to (Pages per Sheet 16,
// then Poster and Booklet) are judged by no look an earlier step took: this
// walk's step 53 cancels Poster and Booklet, which leaves the sheet showing
// the 16 it found there, not the 1 of before the pick.
TEST(SheetWalk, TheWalksOwnStepsAfterAPickAreJudgedByNoEarlierLook) {
  ExpectWalkFindsNothing("preferences", " --walk 60 --seed 70001");
}

// Steps replayed with the same-state check (into `name` of the folder),
// which finds nothing; `compared` states were compared with a fresh sheet.
SheetRun ReplayFindsNothing(const RunFolder& folder, const char* kind, const std::string& name, const char* steps,
                            int compared = 0) {
  const SheetRun run = RunSheet(folder.root, kind, fs::path(folder.root) / name, steps, " --same-state");
  EXPECT_EQ(0, run.code) << steps << "\n" << run.log;
  EXPECT_NE(std::string::npos, run.log.find(": 0 faults")) << steps << "\n" << run.log;
  if (compared) {
    const std::string states = compared == 1 ? " state compared with the sheet opened fresh on its settings"
                                             : " states compared with the sheet opened fresh on their settings";
    EXPECT_NE(std::string::npos, run.log.find(" " + std::to_string(compared) + states)) << run.log;
  }
  return run;
}

// Two things a person's Cancel does not undo, as the walk's check knows:
// the user-defined paper sizes dialog stores its sizes at its own OK (the
// printer's forms with them), so the printer properties' Cancel after it
// leaves them; a favorite deleted in the manage dialog (asked and
// confirmed) stays deleted when the dialog is cancelled, and the favorites
// box then shows another (also when another favorite's name is the deleted
// one's after a leading blank).
TEST(SheetWalk, WhatADialogStoredOnItsOwnIsNoFaultOfACancelAfterIt) {
  const RunFolder folder;
  const struct {
    const char* kind;
    const char* steps;
  } replays[] = {{"device", "click 1065\ntype 1010 148\nkey 9\nclick 1306\ncancel\n"},
                 {"preferences", "click 1355\ntype 1698 Mine\nclick 1092\nclick 1356\nclick 1708\ncancel\ncancel\n"},
                 {"preferences",
                  "click 1355\ntype 1698 1.2.3\nclick 1092\nclick 1355\ntype 1698  1.2.3\nclick 1092\n"
                  "click 1356\nclick 1708\ncancel\ncancel\n"}};
  for (const auto& r : replays)
    ReplayFindsNothing(folder, r.kind, std::string(r.kind) + std::to_string(&r - replays), r.steps);
}

// A width typed in inches, then Restore Defaults (the unit back to mm) and
// another width typed in mm and taken by the inch button's click: the
// field holds the width typed last, so the switch back to mm shows it
// (90.1), not the inches typed before it converted (90.2).
TEST(SheetWalk, AUnitSwitchConvertsTheLengthTypedLast) {
  const RunFolder folder;
  ReplayFindsNothing(folder, "device", "units",
                     "check\nclick 1065\nclick 1566\ntype 1010 3.55\nkey 9\nclick 1304\ntype 1010 90.1\n"
                     "click 1566\nclick 1565\n");
}

// A favorite saved on a custom size, another favorite chosen, and the
// saved one again: it comes back on its size without a word (it came back
// as Letter, after a message that it was adjusted), as the walk's check of
// a favorite taken back sees it.
TEST(SheetWalk, AFavoriteSavedOnACustomSizeIsTakenBackAsSaved) {
  const RunFolder folder;
  const SheetRun run = ReplayFindsNothing(
      folder, "preferences", "custom",
      "click 3855\nselect 1006 8\ntype 3791 150\nkey 9\ntype 3792 200\nkey 9\nok\nok\nclick 1355\n"
      "type 1698 Mine\nkey 13\nselect 1013 1\nselect 1013 0\ncancel\n");
  EXPECT_EQ(std::string::npos, run.log.find("a message box")) << run.log;
}

// What Manage Favorites stores at once stays when the sheet is then
// cancelled, so the settings the printer keeps still hold the chosen
// favorite's place in the list as it was; the sheet opened on them chooses
// by what was stored, which an unchanged OK hands back:
// - the favorite saved comes first, the one chosen last of six, deleted:
//   that place is past the end of the shorter list, and the first favorite
//   is chosen;
// - the favorite saved and chosen, renamed and moved down: it is chosen at
//   its new place, under its new name.
TEST(SheetWalk, AnUnchangedOkFollowsWhatManageFavoritesStored) {
  const RunFolder folder;
  const struct {
    const char* name;
    const char* steps;
    const char* said;
  } replays[] = {
      {"gone",
       "check\nclick 1355\ntype 1698 Mine\nclick 1092\nselect 1013 5\nok\nopen\nclick 1356\nclick 1708\ncancel\n"
       "cancel\nopen\ncheck unchanged\nok\n",
       "\"Do you want to delete the selected favorite?\", answered Yes"},
      {"renamed", "check\nclick 1355\ntype 1698 23\nok\nok\nopen\nclick 1356\ntype 1705 1\nclick 1709\nselect 1707 1\n"
                  "key 13\ncancel\nopen\ncheck unchanged\nok\n",
       nullptr},
  };
  for (const auto& r : replays) {
    const SheetRun run = RunSheet(folder.root, "preferences", fs::path(folder.root) / r.name, r.steps);
    EXPECT_EQ(0, run.code) << run.log;
    if (r.said) {
      EXPECT_NE(std::string::npos, run.log.find(r.said)) << run.log;
    }
    EXPECT_NE(std::string::npos, run.log.find(": 0 faults")) << r.name << "\n" << run.log;
  }
}

// States the sheet reaches that a fresh opening on their settings shows
// the same:
// - a grey field and a summary show what the settings hold: the reported
//   scale switched off is the driver data's default either way (the
//   printer takes no scale then); the layout summary of a staple position
//   the turned page names no option for is what could be built, not the
//   text it showed before the turn;
// - "Printer's own fonts" chosen after "Sent as pictures" was stored stays
//   chosen (the DEVMODE's TrueType option follows the font switch, not the
//   other way round);
// - the finishing dialog opened while the copies field still waited to
//   paint its typed number keeps its punch picture on the dialog's own
//   background: the sheet under the dialog does not paint over it;
// - a picture shown after a dialog closed over its place takes the page as
//   its background, not what the dialog showed there; a picture refreshed
//   while a message box still covers it does too;
// - (the check's own) an open drop-down list was compared by the entry its
//   keys reached, as if it were the setting.
TEST(SheetWalk, StatesReachedByStepsAreAsOpenedFresh) {
  const RunFolder folder;
  const struct {
    const char* name;
    const char* steps;
  } replays[] = {
      {"scale", "tab 3\nselect 3300 0\nselect 3303 1\ntype 1010 400\nkey 9\nselect 3303 0\nsnap scale-off\n"},
      {"turned", "install stapler\nclick 3859\nselect 1018 2\nok\nclick 3859\nclick 1003\nselect 1007 1\nok\nok\n"
                 "snap staple-turned\n"},
      {"fonts", "tab 3\nclick 3311\nclick 1036\nok\nok\nopen\ntab 3\nclick 3311\nclick 1035\nsnap fonts\n"},
      {"finishing", "install stapler\ntype 1011 2\nclick 3859\nsnap finishing\n"},
      {"uncovered", "click 1355\ncancel\ntab 2\nclick 1087\ncancel\nselect 1093 1\nsnap back\n"},
      {"covered", "click 1003\nclick 1531\nkey 13\nsnap back\n"},
      // A favorite's name typed with an end blank, not yet saved: the way
      // back types it again as it stands in the editable list's field.
      {"name", "click 1355\ntype 1698 1\nkey 32\nkey 9\nsnap name\n"},
      // A pick that refreshes Sheets per Set with no booklet on leaves its
      // range text hidden, as the mode hides it at the opening.
      {"sets", "install stapler\ntab 1\nclick 1354\ncancel\nclick 1352\nselect 2982 1\nsnap sets\n"},
      // A dropped list shows the entry its keys reached, which is no
      // setting until Enter (Escape gives back the one held).
      {"dropped", "click 3855\nfocus 1006\nkey 115\nkey 67\nsnap dropped\nkey 27\n"},
  };
  for (const auto& r : replays) ReplayFindsNothing(folder, "preferences", r.name, r.steps, 1);
  // Its picture shows the list open under its field, the entry reached
  // marked (a closed field alone read that entry as the setting).
  const std::string dropped = ReadAll(fs::path(folder.root) / "dropped" / "dropped.svg");
  EXPECT_NE(std::string::npos, dropped.find("<g class=\"dropped-list\" data-id=\"1006\">")) << dropped;
  EXPECT_NE(std::string::npos, dropped.find("class=\"dropped-list-scroll\"")) << "nine entries in eight rows";
  EXPECT_NE(std::string::npos, dropped.find("fill=\"#ffffff\" text-anchor=\"start\">Custom 210 x 297 mm<")) << dropped;
}

// Custom Size opened by its entry of the paper list undoes that pick when
// cancelled; on the same-state check's way back the entry is picked on a
// sheet showing A4 (the custom size of A4's size is handed back as A4), so
// its Cancel shows A4 again, as before that pick. The down arrow in the
// focused list picks Custom as well.
TEST(SheetWalk, ACancelOfADialogAPickOpenedOnTheWayBackShowsTheStateBeforeThePick) {
  const RunFolder folder;
  ReplayFindsNothing(folder, "preferences", "custom",
                     "click 3855\nselect 1006 7\nselect 1006 8\nsnap custom\ncancel\nsnap ledger\n", 2);
  ReplayFindsNothing(folder, "preferences", "arrow", "click 3855\nselect 1006 7\nkey 40\ncancel\n");
}

// The Bypass Tray button asks to set the tray to Bypass and then opens its
// dialog; a Yes to it is part of the press, so that dialog's Cancel shows
// the tray from before the question (Auto Tray), whether the button was
// clicked or pressed by a key.
// The model's rules are read from the settings of the dialog on top: its
// question (Film Tray takes the tray to Auto Tray) moves a setting the
// Paper dialog beneath still shows as Bypass, so Bypass Media Type is grey.
TEST(SheetWalk, TheRulesReadTheSettingsOfTheDialogOnTop) {
  const RunFolder folder;
  ReplayFindsNothing(folder, "preferences", "film",
                     "click 3855\nclick 2832\nok\nok\nclick 3855\nclick 1001\nselect 1210 2\n");
}

TEST(SheetWalk, ACancelOfADialogAQuestionOpenedShowsTheStateBeforeTheQuestion) {
  const RunFolder folder;
  const char* const steps[] = {"click 3855\nanswer 6\nclick 2832\ncancel\nclick 2832\nkey 27\n",
                               "click 3855\nanswer 6\nselect 1016 2\nclick 2832\ncancel\n"};
  for (const char* s : steps) ReplayFindsNothing(folder, "preferences", "bypass" + std::to_string(s == steps[0]), s);
}

// What a field shows while a person is still typing is no value the walk's
// checks judge as taken or refused, each replayed with them:
// - a blank typed after a number ("297.0 "), refused with the range, is no
//   number refused within its range;
// - an up arrow clicked on a partly typed "8." steps from the value the
//   field holds, not from the typing;
// - the text a length field shows already (674.0 mm shown as 26.54 in),
//   typed again, leaves the length it holds, which a unit switch shows
//   again (674.0 mm, not 26.54 in converted); so does the value shown
//   typed in another form ("0" over the "0.0" in of a 1 mm shift); a
//   length typed in inches as the width shows it (5.85 in, the width
//   148.7 mm) is the width's length, not 148.6 mm.
TEST(SheetWalk, TypingNotYetTakenIsNoFault) {
  const RunFolder folder;
  const struct {
    const char* kind;
    const char* steps;
  } replays[] = {
      {"preferences", "check\nclick 3855\nselect 1006 8\ntype 3791 297.0\nkey 32\nkey 9\n"},
      // Alt and a letter leaving a number refused for its blank: the field
      // shows its last good value again, which is no typing.
      {"preferences", "check\nclick 3855\nselect 1006 8\ntype 3791 12 4\nalt L\n"},
      // A read-only field (a margin while User Margins is off) takes no
      // typing: a value past its range typed there was never refused.
      {"preferences", "check\ntab 1\nclick 1354\ntab 2\ntype 1681 50.01\nkey 9\n"},
      // An accelerator refused for the field it leaves, then pressing User
      // Margins off: the read-only field shows the printer's margin.
      {"preferences", "check\ntab 1\nclick 1354\ntab 2\nclick 1658\ntype 1681 2\nkey 9\ntype 1681 1000\nalt U\n"},
      {"preferences", "install stapler\ncheck\nselect 1699 1\nclick 3833\ntype 3374 8.\nclick 3375\nkey 9\n"},
      {"preferences", "check\nclick 3855\nselect 1006 8\ntype 3792 674.0\nkey 9\nclick 3805\ntype 3792 26.54\nkey 9\n"
                      "click 3804\n"},
      {"preferences", "check\ntab 1\nclick 1354\nselect 1006 1\ntype 1204 1\nkey 9\nclick 1758\ntype 1204 0\nkey 9\n"
                      "click 1757\n"},
      {"device", "check\nclick 1065\ntype 1010 148.7\nkey 9\ntype 1011 200\nkey 9\nclick 1566\ntype 1011 5.85\nkey 9\n"
                 "click 1565\n"},
      // A Defaults question taken as the field is left puts the field's
      // default back: no refusal of what was typed.
      {"preferences", "check\nselect 1015 1\ntab 2\nclick 1087\nscroll 1101 48\ntype 1099 05\nanswer 6\nclick 1090\n"},
      // Enter's OK refused for another field (no user name) leaves the
      // password typed not yet taken: a character refused after it takes
      // the field back to the text it had before.
      {"device", "check\nclick 3484\nclick 3581\nselect 1061 1\ntype 3531    \nkey 9\nselect 1061 3\ntype 3532 8.50\n"
                 "key 13\ntype 3532 \u6f22\u5b57\ntype 3531 99\n"},
      // Typing into a combo box's field is its field's: a text typed over
      // one a key edited is the one looked at, and a name picked from the
      // list replaces what was typed.
      {"preferences", "check\nclick 1355\ntype 1698 99999\nkey 8\ntype 1698 1000\nkey 9\n"},
      {"preferences", "check\nclick 1355\ntype 1698 Mine\nok\nclick 1355\ntype 1698 59\nkey 32\nselect 1698 0\nkey 9\n"},
      // A name refused for a character goes back to the name typed before
      // it, which nothing refused, not to the one the field was left with.
      {"preferences", "check\nclick 1355\ntype 1698 12\nkey 9\ntype 1698 Zo\u00eb's file\ntype 1698 \u6f22\u5b57\nkey 9\n"},
      // Custom Size's OK refused by the bypass's range after the field took
      // the length: a blank typed in it then is refused, and the field shows
      // the length it took, its last good value too.
      {"preferences", "check\nclick 3855\nselect 1016 3\nclick 1816\ntype 3792 1199.9\nkey 13\nkey 32\nkey 9\n"},
      // A field that takes a sign (Brightness, a level of the colour
      // balance) takes "+5" as 5, though its label names no range.
      {"preferences", "check\ntab 2\nclick 1087\ntype 1094 +5\nkey 9\n"},
      {"preferences", "check\ntab 2\nclick 1091\nclick 1227\nselect 1228 1\ntype 2600 +3\nkey 9\n"},
  };
  for (const auto& r : replays) {
    const SheetRun run = RunSheet(folder.root, r.kind, fs::path(folder.root) / std::to_string(&r - replays), r.steps);
    EXPECT_EQ(0, run.code) << r.steps << "\n" << run.log;
    EXPECT_NE(std::string::npos, run.log.find(": 0 faults")) << r.steps << "\n" << run.log;
  }
}

// The replays that confirm an opening's answers start from the registry as
// the opening found it: the header text its OK stored for the user (outside
// the settings handed back) would let the first leaving of the tab pass in a
// replay, and the Defaults pressed after it be looked for on another tab.
// That Defaults leaves the fine image quality of the first tab as it is,
// and asks nothing about it.
TEST(SheetWalk, AnOpeningsRepliesStartFromWhatItFound) {
  const RunFolder folder;
  const SheetRun run =
      RunSheet(folder.root, "preferences", fs::path(folder.root) / "header",
               "check\nselect 1015 1\ntab 3\nclick 3292\ntab 1\ntype 3294 Hello\nkey 9\nanswer 6\nclick 1090\nok\n");
  EXPECT_EQ(0, run.code) << run.log;
  EXPECT_EQ(std::string::npos, run.log.find("Image Quality: Standard")) << "another tab's setting named\n" << run.log;
  EXPECT_NE(std::string::npos, run.log.find(": 0 faults")) << run.log;
}

// The same-state check replays a person's steps as written and reaches each
// state's dialog again the way the steps did:
// - a value typed and not yet left is snapped as typed, in its dialog
//   (the identification details, the user-defined paper sizes), compared
//   once left, and the steps after the snap go on in that dialog;
// - Custom Size, opened by choosing its entry of the paper size list, is
//   opened again by that entry and compared, with the windows under it.
TEST(SheetWalk, TheSameStateCheckReplaysTheStepsAsWrittenInTheirDialog) {
  const RunFolder folder;
  const struct {
    const char* kind;
    const char* steps;
    const char* snap;   // the snap of a typed value
    int id;             // the field typed into
    const char* shown;  // in the snap
    const char* title;  // of the snap
  } replays[] = {
      {"device", "click 3484\nclick 3581\nclick 3521\ntype 3523 Sales\nsnap a\ntype 3523 Sales-7\nsnap a2\n", "a2", 3523,
       "Sales-7", "Details"},
      {"device", "click 1065\ntype 1010 148\nsnap b\ntype 1010 150\nsnap b2\n", "b2", 1010, "150",
       "User-Defined Paper Sizes"},
      {"preferences", "click 3855\nselect 1006 8\nsnap c\ntype 3791 148\nsnap c2\n", "c2", 3791, "148", "Custom Size"},
  };
  for (const auto& r : replays) {
    const std::string name = std::string(r.kind) + std::to_string(&r - replays);
    ReplayFindsNothing(folder, r.kind, name, r.steps, 2);
    const std::string svg = ReadAll(fs::path(folder.root) / name / (std::string(r.snap) + ".svg"));
    EXPECT_NE(std::string::npos, svg.find(std::string(">") + r.title + "<")) << r.steps;
    if (r.id) {
      EXPECT_EQ(r.shown, FirstText(svg, r.id)) << r.steps;
    }
  }
}

// The 2-sided picture shows the order that prints: sheets bound at their
// right edge read right to left, the first page on the right (the long edge
// of a portrait page and the short edge of a landscape one both bind at the
// side); it showed 1 then 2 from the left whatever the binding edge. The
// walk's picture check knows the binding edge and finds each state right.
TEST(SheetWalk, TheTwoSidedPictureReadsFromTheBindingEdge) {
  const RunFolder folder;
  ReplayFindsNothing(folder, "preferences", "bound",
                     "check\nselect 1012 1\nclick 1764\nclick 1763\nclick 1764\ntab 1\nselect 1355 1\ntab 0\n"
                     "select 1012 2\nclick 1763\nclick 1764\n");
}

// The windows under the one on top are compared with the sheet opened
// fresh too, pictures and all where a person sees them: a picture of the
// sheet beside the finishing dialog seen otherwise after the steps (a trial
// fault) is told, with the sheet pictured both ways. (A picture a dialog
// covers shows the dialog there, opened fresh as well: no fault, as the
// replays of Custom Size and Finishing above show.)
TEST(SheetWalk, APictureUnderADialogIsComparedWhereItIsSeen) {
  const RunFolder folder;
  setenv("TOLVPRINT_WALK_TRIAL_FAULT", "picture 3838", 1);
  const fs::path out = fs::path(folder.root) / "under";
  const SheetRun run = RunSheet(folder.root, "preferences", out, "install stapler\nclick 3859\nsnap f\n", " --same-state");
  unsetenv("TOLVPRINT_WALK_TRIAL_FAULT");
  EXPECT_EQ(1 << 8, run.code) << run.log;
  EXPECT_NE(std::string::npos,
            run.log.find("under it, in window 1 (the sheet is 1; f-window-1.svg, f-fresh-window-1.svg), 3838 (STATIC) "
                         "is drawn otherwise"))
      << run.log;
  for (const char* picture : {"f.svg", "f-fresh.svg"})
    EXPECT_NE(std::string::npos, ReadAll(out / picture).find(">Finishing<")) << picture;
  for (const char* picture : {"f-window-1.svg", "f-fresh-window-1.svg"})
    EXPECT_NE(std::string::npos, ReadAll(out / picture).find("data-id=\"3838\"")) << picture;
}

// Manage Favorites is compared with the dialog opened fresh: the favorite
// a person chose in its list is chosen again (their place, as the dialog
// starts on the favorite in use); its tree of that favorite's settings is
// compared by its rows, not by which a person opened or chose, as a fresh
// dialog starts its tree anew. The last used settings' favorite holds what
// the sheet's OK that ends the steps hands back, opened fresh.
TEST(SheetWalk, ManageFavoritesIsAsOpenedFresh) {
  const RunFolder folder;
  const char* const replays[] = {
      "click 1356\nselect 1707 2\nsnap m\n",
      "type 1011 3\nkey 9\nclick 1356\nselect 1707 1\nsnap m\n",
      "click 1355\ntype 1698 Mine\nclick 1092\nclick 1356\nselect 1707 0\nselect 1759 2\nkey 39\nkey 9\nsnap m\n",
  };
  for (const char* steps : replays) ReplayFindsNothing(folder, "preferences", "manage", steps, 1);
}

// A look at what the steps handed back (two more sheets opened on them, a
// "changed automatically" box confirmed) leaves the world as the person's
// steps left it: their answer to the boxes (the paper source's question
// after it is answered No, as the steps said), and the last used settings
// their OK stored (the colour mode set to Colour again after the box, not
// the Greyscale the look's own OK handed back).
TEST(SheetWalk, ALookAtWhatTheStepsHandedBackLeavesThePersonsWorld) {
  const RunFolder folder;
  // The cyan channel of the colour balance first: greyscale then takes the
  // black one and says so.
  const char* const box = "check\ntab 2\nclick 1087\ntab 1\nclick 1227\nselect 1228 1\nok\ntab 0\nselect 1615 1\n";
  const std::string answered = std::string("check\nanswer 7\n") + (box + 6) + "ok\nopen\nclick 3855\nclick 2832\n",
                    reopened = std::string(box) + "select 1615 2\nok\nopen\nclick 1356\nselect 1707 1\nsnap m\n";
  const SheetRun answer = ReplayFindsNothing(folder, "preferences", "answer", answered.c_str());
  EXPECT_NE(std::string::npos, answer.log.find("changed automatically")) << answer.log;
  EXPECT_NE(std::string::npos, answer.log.find("\"Bypass\". Do you want to continue?\", answered No\n")) << answer.log;
  const SheetRun used = ReplayFindsNothing(folder, "preferences", "used", reopened.c_str());
  EXPECT_NE(std::string::npos, used.log.find("changed automatically")) << used.log;
  const std::string tree = ReadAll(fs::path(folder.root) / "used" / "m.svg");
  EXPECT_NE(std::string::npos, tree.find("Last Used")) << "the last used settings shown";
  EXPECT_NE(std::string::npos, tree.find("Colour Mode : Colour")) << "what the person's OK stored";
  EXPECT_EQ(std::string::npos, tree.find("Greyscale")) << "what the look's own OK handed back";
}

// A key pressed after a tab is shown goes to that tab, never to a field of
// the page it left: the colour mode chosen on the first tab stays as the
// colour tab shows it, the colour settings grey the saturation of
// greyscale, and their Cancel leaves the mode shown.
TEST(SheetWalk, AKeyAfterATabGoesToTheTabShown) {
  const RunFolder folder;
  ReplayFindsNothing(folder, "preferences", "keys", "select 1615 1\ntab 2\nkey 40\nclick 1087\ncancel\nsnap back\n");
  EXPECT_EQ("Greyscale", FirstText(ReadAll(fs::path(folder.root) / "keys" / "back.svg"), 1079));
}

// The sheet opened fresh at the last state's place and closed with OK at
// once (nothing follows it) hands back what it was given: on its way back
// it declines what a message box offers. The bypass button asks to set the
// paper source to its tray; the fresh sheet asks it where the person said
// No, and where the person was not asked (a custom size of A4's size, which
// the bypass tray does not take, is handed back as A4, which it does). A
// Yes there changed the paper source of an unchanged OK.
TEST(SheetWalk, ALookAtTheSameDialogDeclinesWhatItIsOffered) {
  const RunFolder folder;
  // The second: the custom size a pick opened, cancelled, takes the pick
  // back; the bypass asked for then is the settings' own, which the look
  // finds chosen already (nothing to decline).
  const struct {
    const char* steps;
    bool declined;
  } replays[] = {
      {"answer 7\nclick 3855\nselect 1016 2\nclick 2832\nanswer 2\nselect 3462 0\nsnap bypass\n", true},
      {"click 3855\nselect 1006 8\ncancel\nclick 2832\nsnap question\nsnap bypass\n", false},
  };
  for (const auto& r : replays) {
    const SheetRun run = ReplayFindsNothing(folder, "preferences", "look", r.steps, 1);
    EXPECT_EQ(r.declined, run.log.find("\"Bypass\". Do you want to continue?\", answered No\n") != std::string::npos)
        << run.log;
  }
}

// The same-state check runs the steps as a run of them does: a message box
// the steps give no answer for gets its default button after a state's
// fresh sheet is reached again (whose way back declines what a box offers)
// as before it, so each box is answered as in the run without the check,
// and every snap pictures the same window, byte for byte (the booklet
// taken, the paper source set to the bypass tray).
TEST(SheetWalk, TheSameStateCheckAnswersAndSnapsAsTheStepsAlone) {
  const RunFolder folder;
  const char* const replays[] = {
      "tab 1\nclick 1352\nsnap a\nclick 1515\nsnap q\nsnap b\nok\nsnap c\n",
      "click 3855\nsnap a\nselect 1016 2\nclick 2832\nsnap q\nsnap b\n",
  };
  for (const char* steps : replays) {
    const fs::path plain = fs::path(folder.root) / "plain";
    const SheetRun alone = RunSheet(folder.root, "preferences", plain, steps);
    ASSERT_EQ(0, alone.code) << alone.log;
    const SheetRun checked = ReplayFindsNothing(folder, "preferences", "checked", steps);
    // The notes under the steps' lines (the boxes and their answers), but
    // the check's word that it compares no message box it is given to snap.
    const auto notes = [](const std::string& log) {
      std::string lines;
      std::istringstream in(log);
      for (std::string line; std::getline(in, line);)
        if (line.compare(0, 16, "tolvprint: line ") == 0 && line.find(": not compared with") == std::string::npos)
          lines += line + "\n";
      return lines;
    };
    EXPECT_NE(std::string::npos, notes(alone.log).find("answered Yes")) << alone.log;
    EXPECT_EQ(notes(alone.log), notes(checked.log)) << steps;
    EXPECT_NE(std::string::npos, checked.log.find("(snap q): not compared with the sheet opened fresh: it pictures a "
                                                  "message box"))
        << checked.log;
    for (const char* snap : {"a.svg", "q.svg", "b.svg"})
      EXPECT_TRUE(ReadAll(plain / snap) == ReadAll(fs::path(folder.root) / "checked" / snap)) << steps << snap;
    // The fresh sheet is pictured only for a state found different.
    EXPECT_FALSE(fs::exists(fs::path(folder.root) / "checked" / "a-fresh.svg"));
  }
}

// The steps after a snap the same-state check compared act on what they
// act on without the check: the comparison (whose OK closes every window)
// runs in a copy of the run, so the steps go on from where they left the
// focus (the name typed into Save Favorite; the paper list a pick focused),
// with the field's text and selection, the entry its list shows, the list
// dropped, and a Cancel of a dialog or of the sheet after the snap undoes
// what it undoes without the check (it undid nothing the check's OK had
// stored). So each snap pictures the same window as a run without the
// check, byte for byte, and every step runs. Alt and Down drops a list as F4
// does.
TEST(SheetWalk, TheStepsAfterAComparedSnapActOnWhatTheyActOnWithoutTheCheck) {
  const RunFolder folder;
  const char* const replays[] = {
      "click 3855\nselect 1006 1\nsnap a\nclick 1091\nsnap b\nselect 1012 1\nsnap c\ncancel\nopen\nsnap d\n",
      "click 1355\ntype 1698 Alpha\nclick 1092\nclick 1355\ntype 1698 Gam\nsnap a\nkey 115\nkey 40\nkey 27\nsnap b\n"
      "click 1091\nsnap c\n",
      "click 1355\ntype 1698 Alpha\nclick 1092\nclick 1355\nalt 0x28\nkey 40\nsnap a\nkey 13\nsnap b\nkey 115\n"
      "key 40\nkey 27\nsnap c\nkey 40\nsnap d\n",
      // Escape in a list Alt and Down dropped gives back the entry held as
      // it dropped (the check kept that entry only for F4, and called the
      // Escape a fault).
      "click 3855\nselect 1006 3\nsnap a\nfocus 1006\nalt 0x28\nkey 40\nkey 27\nsnap b\n",
      "click 3855\nselect 1006 3\nsnap a\nkey 40\nsnap b\nalt 0x28\nkey 13\nsnap c\n",
  };
  for (const char* steps : replays) {
    const fs::path plain = fs::path(folder.root) / "plain", checked = fs::path(folder.root) / "checked";
    const SheetRun alone = RunSheet(folder.root, "preferences", plain, steps);
    ASSERT_EQ(0, alone.code) << alone.log;
    const SheetRun run = ReplayFindsNothing(folder, "preferences", "checked", steps);
    EXPECT_EQ(std::string::npos, run.log.find("not run")) << run.log;
    size_t snaps = 0;
    for (const auto& entry : fs::directory_iterator(plain)) {
      if (entry.path().extension() != ".svg") continue;
      ++snaps;
      EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(checked / entry.path().filename()))
          << steps << entry.path().filename();
    }
    EXPECT_GE(snaps, 2u) << steps;
  }
  // Enter in the list Alt and Down dropped picks its entry: the Paper
  // dialog stays open.
  EXPECT_NE(std::string::npos, ReadAll(fs::path(folder.root) / "plain" / "c.svg").find("data-id=\"1006\""));
}

// The same-state check counts the file's steps as a run of them does:
// every step, with the states the check reopened between them; only those
// left waiting for an open step after the sheet closed are not run, each
// named by its line.
TEST(SheetWalk, TheSameStateCheckCountsTheStepsRun) {
  const RunFolder folder;
  const struct {
    const char* steps;
    const char* summary;
    const char* note;
  } runs[] = {
      {"snap one\n", "tolvprint: 1 step run on the printing preferences sheet of \"Verdalyne MZ220 b\": 1 picture",
       nullptr},
      {"tab 3\nclick 3311\nsnap fonts\nok\nsnap options\n",
       "tolvprint: 5 steps run on the printing preferences sheet of \"Verdalyne MZ220 b\": 2 pictures", nullptr},
      {"tab 3\nok\nclick 3311\nsnap fonts\n",
       "tolvprint: 2 of 4 steps run on the printing preferences sheet of \"Verdalyne MZ220 b\" (it was closed before "
       "the others): 0 pictures",
       "tolvprint: line 4 (snap fonts): not run: the sheet was closed before it\n"},
  };
  for (const auto& r : runs) {
    const SheetRun run = ReplayFindsNothing(folder, "preferences", "count", r.steps);
    EXPECT_NE(std::string::npos, run.log.find(r.summary)) << r.steps << "\n" << run.log;
    if (r.note) {
      EXPECT_NE(std::string::npos, run.log.find(r.note)) << run.log;
    }
  }
}

// A fault's steps may hold what a person typed: told on the terminal with
// what does not show as itself escaped (a right-to-left override), written
// into the steps file as typed, so that a replay types it again.
TEST(SheetWalk, AFaultsStepsAreToldEscapedAndKeptAsTyped) {
  const RunFolder folder;
  const fs::path out = fs::path(folder.root) / "typed";
  setenv("TOLVPRINT_WALK_TRIAL_FAULT", "click 3855", 1);
  const SheetRun run = RunSheet(folder.root, "preferences", out, "check\ntype 1011 2\xE2\x80\xAE\nclick 3855\n");
  unsetenv("TOLVPRINT_WALK_TRIAL_FAULT");
  EXPECT_EQ(1 << 8, run.code) << run.log;
  EXPECT_NE(std::string::npos, run.log.find("\ntype 1011 2\\u202E\nclick 3855\n")) << run.log;
  EXPECT_EQ(std::string::npos, run.log.find("\xE2\x80\xAE")) << run.log;
  EXPECT_NE(std::string::npos, ReadAll(out / "walk-fault-01.txt").find("\ntype 1011 2\xE2\x80\xAE\n"));
}

// A step of a file that cannot be done is told as its line's note with the
// checks on as without them, and is no fault of the sheet: it was filed as a
// same-state fault with exit code 1, and a run with the walk's checks alone
// claimed states compared with a fresh sheet and wrote its faults under the
// same-state name. A state the comparison cannot reach is told too.
TEST(SheetWalk, AFilesStepThatCannotBeDoneIsANoteWithTheChecksOn) {
  const RunFolder folder;
  const struct {
    const char* name;
    const char* steps;
    const char* extra;
    const char* closing;
  } cases[] = {
      {"checked", "check\ntab 0\ntype 3791 200\n", "", "tolvprint: the checks after each step: 0 faults\n"},
      {"same-state", "tab 0\nsnap a\ntype 3791 200\n", " --same-state",
       "tolvprint: 1 state compared with the sheet opened fresh on its settings: 0 faults\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SheetRun run = RunSheet(folder.root, "preferences", fs::path(folder.root) / c.name, c.steps, c.extra);
    EXPECT_EQ(0, run.code) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("(type 3791 200): could not be done: no control 3791")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find(c.closing)) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find("fault 1")) << run.log;
  }
  // A state whose OK is refused (Details with no user name for "Other
  // Name"), or asks a question the steps never saw (Custom Size opened by
  // the output paper's pick beside the film tray), cannot be handed back as
  // it stands, so it is not compared: its snap's line says so, in the run
  // itself and in a copy of it (it went unsaid), and the check's own OK is
  // told as its own.
  const std::string refused = "click 3484\nclick 3581\nselect 1061 3\nsnap s\n";
  const std::string asked = "click 3855\nclick 1001\nclick 1211\nselect 1210 2\nclick 1092\nclick 1092\ntab 1\n"
                            "select 1008 2\nsnap s\n";
  const struct {
    const char* name;
    const char* kind;
    std::string steps;
    const char* why;
  } states[] = {
      {"refused", "device", refused, "the OK that hands its settings back was refused or declined"},
      {"refused-cancel", "device", refused + "cancel\n", "the OK that hands its settings back was refused or declined"},
      {"asked", "preferences", asked, "a message came up as its OK handed its settings back"},
      {"asked-cancel", "preferences", asked + "cancel\n", "a message came up as its OK handed its settings back"},
      {"box", "preferences", "type 1011 0\nkey 9\nsnap s\nanswer 1\nsnap t\n",
       "it pictures a message box, not a window"},
  };
  for (const auto& c : states) {
    SCOPED_TRACE(c.name);
    const SheetRun run = RunSheet(folder.root, c.kind, fs::path(folder.root) / c.name, c.steps, " --same-state");
    EXPECT_EQ(0, run.code) << run.log;
    EXPECT_NE(std::string::npos, run.log.find(std::string("(snap s): not compared with the sheet opened fresh: ") +
                                              c.why))
        << run.log;
    if (std::string(c.name) != "box") {
      EXPECT_NE(std::string::npos, run.log.find("(ok, the same-state check's own): a message box")) << run.log;
    }
  }
}

// A fault a walk finds is told with the steps that lead to it and its
// picture: replayed as a steps file, the steps are looked at by the same
// checks, which tell the fault again (exit 1) and show the sheet as the
// fault found it, picture for picture; without the fault the replay finds
// nothing. A trial fault, told at a chosen step, stands in for one: in a
// dialog, and once the sheet closed (the sheet opened again pictures it).
TEST(SheetWalk, AFaultIsToldWithStepsThatShowItAgain) {
  const RunFolder folder;
  for (const char* trial : {"click 1003", "closed"}) {
    const fs::path out = fs::path(folder.root) / "walk", replay = fs::path(folder.root) / "replay";
    setenv("TOLVPRINT_WALK_TRIAL_FAULT", trial, 1);
    const SheetRun run = RunSheet(folder.root, "preferences", out, "", " --walk 60 --seed 7");
    EXPECT_EQ(1 << 8, run.code) << run.log;
    EXPECT_NE(std::string::npos, run.log.find(std::string("fault 1: a trial fault at \"") + (trial[0] == 'c' && trial[1] == 'l' && trial[2] == 'i' ? trial : "")))
        << run.log;
    const std::string steps = ReadAll(out / "walk-fault-01.txt");
    ASSERT_FALSE(steps.empty()) << run.log;
    // The log tells the steps too, as the file holds them.
    EXPECT_NE(std::string::npos, run.log.find(steps.substr(steps.find('\n') + 1))) << run.log;
    const SheetRun again = RunSheet(folder.root, "preferences", replay, steps);
    EXPECT_EQ(1 << 8, again.code) << again.log;
    EXPECT_NE(std::string::npos, again.log.find("fault 1: a trial fault at \"")) << again.log;
    const std::string seen = ReadAll(out / "walk-fault-01.svg");
    EXPECT_FALSE(seen.empty()) << trial;
    EXPECT_EQ(seen, ReadAll(replay / "walk-fault-01.svg")) << trial;
    unsetenv("TOLVPRINT_WALK_TRIAL_FAULT");
    const SheetRun clean = RunSheet(folder.root, "preferences", replay, steps);
    EXPECT_EQ(0, clean.code) << clean.log;
    EXPECT_NE(std::string::npos, clean.log.find(": 0 faults")) << clean.log;
  }
}

}  // namespace sheet_fit

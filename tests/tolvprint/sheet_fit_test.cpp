// The sheet pictures as a person reads them: every text whole. Each picture
// of both sheets (every tab and every dialog a button opens) is read back
// from tolvprint --show-sheet and its texts measured with the advances of
// the face the pictures draw in: no text runs past its control's box or the
// frame of the group around it, no text lies under another control or off
// its page, and no two texts of one control are drawn over each other; an
// up-down and its edit are usable or grey together.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

struct Control {
  int id = 0;
  std::string cls, state;
  Box box;
  bool group = false;
  long corner = -1;  // a picture's top left pixel, -1 for no picture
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

long CornerPixel(const std::string& body);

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
    std::istringstream box(Attribute(element, "data-box"));
    box >> c.box.left >> c.box.top >> c.box.right >> c.box.bottom;
    const std::string body = svg.substr(head + 1, end - head - 1);
    if (c.cls == "STATIC") c.corner = CornerPixel(body);
    c.group = c.cls == "BUTTON" && body.find("<rect") != std::string::npos &&
              std::atof(Attribute(body.substr(body.find("<rect")), "y").c_str()) > c.box.top;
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

// The top left pixel (0xRRGGBB) of the BMP a control's <image> carries, or
// -1 without one.
long CornerPixel(const std::string& body) {
  const std::string key = "href=\"data:image/bmp;base64,";
  const size_t at = body.find(key);
  if (at == std::string::npos) return -1;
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
  if (bytes.size() < 54) return -1;
  const int32_t width = static_cast<int32_t>(u32(18)), height = static_cast<int32_t>(u32(22));
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  // Rows bottom up: the top row is the last.
  const size_t top = u32(10) + stride * static_cast<size_t>(height > 0 ? height - 1 : 0);
  if (width <= 0 || top + 3 > bytes.size()) return -1;
  return (static_cast<uint8_t>(bytes[top + 2]) << 16) | (static_cast<uint8_t>(bytes[top + 1]) << 8) |
         static_cast<uint8_t>(bytes[top]);
}

// Every flaw of one picture, one line each.
std::vector<std::string> Flaws(const std::string& svg) {
  std::vector<std::string> flaws;
  const std::vector<Control> controls = ReadControls(svg);
  Box page;
  const bool tabbed = TabPage(svg, &page);
  Box whole{0, 0, std::atof(Attribute(svg, "width").c_str()), std::atof(Attribute(svg, "height").c_str()) - 24};
  for (const Control& c : controls) {
    // A picture on a tab page stands on the page's white, not on a grey box.
    if (tabbed && c.corner == 0xF0F0F0 && page.HoldsCentreOf(c.box))
      flaws.push_back("the picture " + Name(c) + " stands on a grey box on the white page");
    // An up-down and the edit it steps (its buddy, at its left) look alike:
    // both usable, or both not.
    if (c.cls == "MSCTLS_UPDOWN32") {
      for (const Control& e : controls) {
        if (e.cls != "EDIT" || std::abs(e.box.right - c.box.left) > 1 || e.box.top >= c.box.bottom ||
            c.box.top >= e.box.bottom)
          continue;
        const bool spinUsable = c.state.find("disabled") == std::string::npos;
        const bool editUsable = e.state.find("disabled") == std::string::npos &&
                                e.state.find("readonly") == std::string::npos;
        if (spinUsable != editUsable)
          flaws.push_back("the up-down " + Name(c) + " is " + (spinUsable ? "usable" : "grey") + " beside the " +
                          (editUsable ? "usable" : "grey") + " edit " + Name(e));
      }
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
        // Not under another control or a picture.
        if (!o.group && o.box.Overlaps(t.box)) flaws.push_back(what + " lies under " + Name(o));
      }
    }
  }
  return flaws;
}

// The controls a person sets a value in (not an up-down: its edit is the
// one named) and those of them a text names: a text just above it or just
// before it on its row, or the caption of a group around it; a trackbar
// under its number edit is named with it.
struct Labels {
  size_t fields = 0, named = 0;
  std::vector<std::string> unnamed;
};

void CountLabels(const std::vector<Control>& controls, const std::string& where, Labels* labels) {
  for (const Control& c : controls) {
    if (c.cls != "COMBOBOX" && c.cls != "EDIT" && c.cls != "LISTBOX" && c.cls != "MSCTLS_TRACKBAR32" &&
        c.cls != "SYSTREEVIEW32")
      continue;
    ++labels->fields;
    bool named = false;
    for (const Control& o : controls) {
      if (&o == &c || named) continue;
      const bool captioned = !o.texts.empty() && !o.texts.front().text.empty();
      if (!captioned || o.cls == "COMBOBOX" || o.cls == "EDIT" || o.cls == "LISTBOX") continue;
      if (o.group) {
        named = o.box.HoldsCentreOf(c.box);
        continue;
      }
      for (const Text& t : o.texts) {
        const bool above = t.box.bottom <= c.box.top + 2 && t.box.bottom >= c.box.top - 24 &&
                           t.box.left < c.box.right && t.box.right > c.box.left;
        const bool before = t.box.right <= c.box.left + 2 && t.box.right >= c.box.left - 40 &&
                            t.box.top < c.box.bottom && t.box.bottom > c.box.top;
        named = named || above || before;
      }
    }
    // A trackbar under its number edit shares the edit's name.
    if (!named && c.cls == "MSCTLS_TRACKBAR32")
      for (const Control& o : controls)
        named = named || (o.cls == "EDIT" && o.box.bottom <= c.box.top + 2 && o.box.bottom >= c.box.top - 30 &&
                          o.box.left < c.box.right && o.box.right > c.box.left);
    if (named) ++labels->named;
    else labels->unnamed.push_back(where + ": " + Name(c));
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The reader finds the flaws it is meant to find: a text past its box, past
// its group's frame, under another control, two texts over each other, and
// an up-down whose state is not its edit's.
TEST(SheetFit, TheReaderFindsEachKindOfFlaw) {
  const std::string head = "<svg width=\"400\" height=\"324\"><g transform=\"translate(0,24)\">\n";
  auto control = [](int id, const char* cls, const char* box, const std::string& texts) {
    return "<g class=\"control\" data-id=\"" + std::to_string(id) + "\" data-class=\"" + cls +
           "\" data-state=\"enabled\" data-box=\"" + box + "\" data-text=\"\">\n" + texts + "</g>\n";
  };
  auto text = [](int x, int y, const char* t, const char* anchor = "start") {
    return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" fill=\"#000\" text-anchor=\"" +
           anchor + "\">" + t + "</text>\n";
  };
  const std::string frame = "<rect x=\"10\" y=\"16\" width=\"200\" height=\"100\"/>\n";
  struct Case {
    std::string body;
    const char* flaw;  // nullptr: none
  } cases[] = {
      {control(1, "STATIC", "20 30 200 40", text(20, 41, "Short")), nullptr},
      {control(1, "STATIC", "20 30 60 40", text(20, 41, "A label far too long for its box")), "runs past its control's box"},
      {control(2, "BUTTON", "10 10 210 110", frame + text(16, 20, "Group")) +
           control(3, "STATIC", "20 30 200 40", text(20, 41, "A text that runs on well past the frame")),
       "runs past the frame of group 2"},
      {control(4, "STATIC", "20 30 200 40", text(20, 41, "Label over")) +
           control(5, "EDIT", "60 28 150 44", ""),
       "lies under 5"},
      {control(6, "LISTBOX", "20 30 300 50", text(23, 41, "Custom1") + text(296, 41, "210 x 297 mm Custom1", "end")),
       nullptr},
      {control(6, "LISTBOX", "20 30 150 50", text(23, 41, "Custom1") + text(146, 41, "210 x 297 mm Custom1", "end")),
       "is drawn over"},
      {control(7, "STATIC", "20 300 200 320", text(20, 318, "Below")), "off its page"},
      {"<g class=\"control\" data-id=\"8\" data-class=\"EDIT\" data-state=\"enabled readonly\" "
       "data-box=\"20 30 100 50\">\n</g>\n<g class=\"control\" data-id=\"9\" data-class=\"MSCTLS_UPDOWN32\" "
       "data-state=\"enabled\" data-box=\"100 30 110 50\">\n</g>\n",
       "is usable beside the grey edit"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> flaws = Flaws(head + c.body + "</g></svg>");
    if (!c.flaw) {
      EXPECT_TRUE(flaws.empty()) << c.body << (flaws.empty() ? "" : flaws[0]);
      continue;
    }
    bool found = false;
    for (const std::string& f : flaws) found = found || f.find(c.flaw) != std::string::npos;
    EXPECT_TRUE(found) << c.body << ": expected \"" << c.flaw << "\"";
  }
}

// Every picture of both sheets, every text whole, and at least 95 in 100 of
// the fields named by a text.
TEST(SheetFit, EveryTextOfBothSheetsIsWholeAndApart) {
  char root[] = "/tmp/sheet-fit-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(root));
  Labels labels;
  for (const char* kind : {"preferences", "device"}) {
    const fs::path out = fs::path(root) / kind;
    const std::string command = std::string(tolv_build::BuildPath(TOLVPRINT)) + " --show-sheet " + kind +
                                " --out " + out.string() + " > " + (fs::path(root) / "log").string() + " 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << ReadAll(fs::path(root) / "log");
    size_t pictures = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(out)) {
      if (e.path().extension() != ".svg") continue;
      ++pictures;
      const std::string svg = ReadAll(e.path());
      CountLabels(ReadControls(svg), std::string(kind) + "/" + e.path().filename().string(), &labels);
      for (const std::string& flaw : Flaws(svg))
        ADD_FAILURE() << kind << "/" << e.path().filename().string() << ": " << flaw;
    }
    EXPECT_GT(pictures, 0u) << kind;
  }
  // Nearly every field says what it sets.
  ASSERT_GT(labels.fields, 0u);
  std::string unnamed;
  for (const std::string& u : labels.unnamed) unnamed += "\n  " + u;
  EXPECT_GE(labels.named * 100, labels.fields * 95) << labels.named << " of " << labels.fields
                                                    << " fields are named; unnamed:" << unnamed;
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace sheet_fit

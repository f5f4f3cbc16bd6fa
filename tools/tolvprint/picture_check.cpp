// The finishing pictures against what their settings draw (see
// picture_check.h).
#include "tools/tolvprint/picture_check.h"

#include "tools/tolvprint/model_rules.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "ui/sheet/page_framework.h"

#include <cstdlib>
#include <map>

namespace tolv_show_sheet {

namespace picture_check {

namespace {

// The resource module's pictures of a punch: by their holes, a portrait
// sheet and one turned sideways. Two holes on the right, and a landscape
// sheet with no holes, are pictures of their own, after the landscape folds.
enum PunchRow { kNoHoles = 0, kTwoLeft = 1, kTwoTop = 2, kThreeLeft = 3, kFourTop = 4, kTwoRight };
Drawn PunchRowDrawn(int row, const char* what) {
  if (row == kNoHoles) return {5383, 5672, what};
  if (row == kTwoRight) return {5669, 5670, what};
  return {5382 + 2 * row, 5383 + 2 * row, what};
}
// Its pictures of staples: none (its landscape sheet after the punch's
// right edge), one at the top left, two on the left (rows 1 to 8 in both
// shapes), a saddle stitch down the fold (9, one shape).
Drawn StapleRowDrawn(int row, const char* what) {
  if (row == 0) return {5363, 5671, what};
  if (row >= 9) return {5371 + row, 5371 + row, what};
  return {5362 + 2 * row, 5363 + 2 * row, what};
}

}  // namespace

Drawn Punch(const std::u16string& punch, const std::u16string& edge) {
  if (punch == u"Off") return PunchRowDrawn(kNoHoles, "no holes");
  if (punch != u"2-Hole Punch") return {};
  // The holes are punched on the binding edge.
  if (edge == u"Left") return PunchRowDrawn(kTwoLeft, "two holes on the left edge");
  if (edge == u"Top") return PunchRowDrawn(kTwoTop, "two holes on the top edge");
  if (edge == u"Right") return PunchRowDrawn(kTwoRight, "two holes on the right edge");
  return {};
}

Drawn Staple(const std::u16string& staple) {
  if (staple == u"Off") return StapleRowDrawn(0, "no staples");
  if (staple == u"1 Staple, Top Left") return StapleRowDrawn(1, "one staple at the top left");
  if (staple == u"2 Staples, Left") return StapleRowDrawn(2, "two staples on the left edge");
  if (staple == u"Saddle Stitch") return StapleRowDrawn(9, "staples down the fold");
  return {};
}

Drawn Fold(const std::u16string& fold) {
  // The pictures of the folds: a flat sheet, then two and three panels,
  // the sheet and its creases turned with a landscape page.
  if (fold == u"Off") return {5393, 5673, "a flat sheet"};
  if (fold == u"Half") return {5394, 5664, "a sheet folded in half"};
  if (fold == u"Tri-Fold") return {5395, 5665, "a sheet folded in three"};
  return {};
}

Drawn Duplex(const std::u16string& duplex, const std::u16string& edge) {
  // One side printed, or the back turned over the long or the short edge;
  // sheets bound at the right read from right to left.
  const bool right = edge == u"Right";
  if (duplex == u"Off") return {5358, 5646, "one side printed"};
  if (duplex == u"Long Edge")
    return {right ? 5662 : 5359, 5360,
            right ? "the back turned over the long edge, read right to left" : "the back turned over the long edge"};
  if (duplex == u"Short Edge")
    return {5361, right ? 5663 : 5362,
            right ? "the back turned over the short edge, read right to left" : "the back turned over the short edge"};
  return {};
}

namespace {

// The value pictures: (setting, value name, bitmap, the bitmap another page
// draws it with, a colour picture).
struct ValuePictureRow {
  uint16_t setting;
  const char16_t* name;
  int bitmap, other;
  bool colour;
};
const ValuePictureRow kValuePictures[] = {
    {334, u"Normal Print", 5352, 5352, false},   {334, u"Secure Print", 5353, 5353, false},
    {334, u"Sample Print", 5354, 5354, false},   {334, u"Document Box", 5356, 5356, false},
    {334, u"Delayed Print", 5355, 5355, false},  {270, u"Auto Colour", 5314, 5314, false},
    {270, u"Greyscale", 5315, 5315, false},      {270, u"Colour", 5316, 5316, false},
    {271, u"Photo", 5341, 5400, true},           {271, u"Graphics", 5342, 5401, true},
    {271, u"Standard", 5346, 5405, true},        {293, u"Off", 5317, 5317, true},
    {293, u"Perceptual", 5318, 5318, true},      {293, u"Saturation", 5399, 5399, true},
    {390, u"Photo", 5321, 5321, true},           {390, u"Presentation", 5322, 5322, true},
    {291, u"Normal", 5334, 5334, false},         {291, u"Fine", 5337, 5337, false},
    // The feed direction with the duplex unit, or without it.
    {438, u"Long Edge First", 5648, 5649, false}, {438, u"Short Edge First", 5647, 5650, false},
};

}  // namespace

Drawn ValuePicture(uint16_t setting, const std::u16string& name) {
  for (const ValuePictureRow& row : kValuePictures)
    if (row.setting == setting && name == row.name) return {row.bitmap, row.other, "its value's picture"};
  return {};
}

std::vector<int> ValuePictureFamily(uint16_t setting) {
  std::vector<int> ids;
  for (const ValuePictureRow& row : kValuePictures)
    if (row.setting == setting) ids.push_back(row.bitmap), ids.push_back(row.other);
  return ids;
}

bool ColourPicture(uint16_t setting) {
  for (const ValuePictureRow& row : kValuePictures)
    if (row.setting == setting) return row.colour;
  return false;
}

std::vector<int> FoldFamily() { return {5393, 5394, 5395, 5396, 5397, 5398, 5664, 5665, 5666, 5667, 5668, 5673}; }
std::vector<int> DuplexFamily() { return {5358, 5646, 5359, 5360, 5361, 5362, 5662, 5663}; }

std::vector<int> PunchFamily() {
  // The model's punch values' pictures: none, two holes on the binding
  // edge, three and four (a value 5 it does not have draws as two right).
  std::vector<int> ids;
  for (int id = 5383; id <= 5391; ++id) ids.push_back(id);
  ids.push_back(5669), ids.push_back(5670), ids.push_back(5672);
  return ids;
}
std::vector<int> StapleFamily() {
  std::vector<int> ids;
  for (int id = 5363; id <= 5382; ++id) ids.push_back(id);
  ids.push_back(5671);
  return ids;
}

std::string Fault(int control, const std::string& label, const Drawn& expected, const std::string& orientation,
                  int shown) {
  if (!expected.portrait) return "";
  const bool portrait = shown == expected.portrait && orientation != "landscape";
  const bool landscape = shown == expected.landscape && orientation != "portrait";
  if (portrait || landscape) return "";
  std::string due = std::to_string(orientation == "landscape" ? expected.landscape : expected.portrait);
  if (orientation.empty() && expected.landscape != expected.portrait)
    due += " or " + std::to_string(expected.landscape);
  return "the picture " + std::to_string(control) + " beside " + label + " does not show " + expected.what +
         (orientation.empty() ? "" : " on a " + orientation + " sheet") + " (picture " + due + "), but " +
         (shown ? "picture " + std::to_string(shown) : std::string("none of its pictures"));
}

std::string OnePageFault(const std::vector<Seen>& seen) {
  const Seen* portrait = nullptr;
  const Seen* landscape = nullptr;
  for (const Seen& s : seen) {
    if (s.expected.portrait == s.expected.landscape) continue;
    if (s.shown == s.expected.portrait && !portrait) portrait = &s;
    if (s.shown == s.expected.landscape && !landscape) landscape = &s;
  }
  if (!portrait || !landscape) return "";
  return "the pictures of one page show it in two shapes: " + std::to_string(portrait->control) +
         " a portrait sheet (picture " + std::to_string(portrait->shown) + "), " +
         std::to_string(landscape->control) + " a landscape one (picture " + std::to_string(landscape->shown) + ")";
}

}  // namespace picture_check

namespace {

using picture_check::Drawn;

// Pixels, top row first, as 0xRRGGBB.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};

bool ReadBitmap(HDC dc, HBITMAP bitmap, int width, int height, Pixels* out) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  out->width = width, out->height = height;
  out->rgb.assign(static_cast<size_t>(width) * height, 0);
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out->rgb.data(), &info, DIB_RGB_COLORS) != height)
    return false;
  for (uint32_t& p : out->rgb) p &= 0xFFFFFF;
  return true;
}

// What the control shows on the screen, painted now.
bool ScreenPixels(HWND control, Pixels* out) {
  RECT client{};
  GetClientRect(control, &client);
  if (client.right <= 0 || client.bottom <= 0) return false;
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  POINT at{0, 0};
  ClientToScreen(control, &at);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, copy);
  bool ok = BitBlt(memory, 0, 0, client.right, client.bottom, screen, at.x, at.y, SRCCOPY) != FALSE;
  SelectObject(memory, old);
  ok = ok && ReadBitmap(memory, copy, client.right, client.bottom, out);
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

// A bitmap of the resource module, as drawn (magenta is its transparent colour).
bool ResourcePixels(HMODULE resources, int id, Pixels* out) {
  HBITMAP bitmap = LoadBitmapW(resources, MAKEINTRESOURCEW(id));
  if (!bitmap) return false;
  BITMAP info{};
  HDC screen = GetDC(nullptr);
  const bool ok = GetObjectW(bitmap, sizeof info, &info) && ReadBitmap(screen, bitmap, info.bmWidth, info.bmHeight, out);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  return ok;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return false;
  return true;
}

// The share of a bitmap's own pixels (not its transparent ones) that the
// screen shows at its place in the control's top left corner.
double Likeness(const Pixels& screen, const Pixels& picture) {
  long own = 0, alike = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.rgb[static_cast<size_t>(y) * picture.width + x];
      if (p == 0xFF00FF) continue;
      ++own;
      if (x < screen.width && y < screen.height && Near(p, screen.rgb[static_cast<size_t>(y) * screen.width + x]))
        ++alike;
    }
  return own ? static_cast<double>(alike) / static_cast<double>(own) : 0;
}

// The bitmap of `family` the control draws: the one whose pixels it shows
// whole; 0 for none.
int ShownBitmap(HWND control, const std::vector<int>& family) {
  HMODULE resources = GetModuleHandleW(u"tolvres.dll");
  Pixels screen;
  if (!resources || !ScreenPixels(control, &screen)) return -1;
  // The bitmaps read once (every world's module holds the same ones).
  static std::map<int, Pixels> known;
  int best = 0;
  double bestLikeness = 0.98;  // a few pixels may differ where the background shows through
  for (int id : family) {
    auto it = known.find(id);
    if (it == known.end()) {
      Pixels picture;
      if (!ResourcePixels(resources, id, &picture)) continue;
      it = known.emplace(id, std::move(picture)).first;
    }
    const double likeness = Likeness(screen, it->second);
    if (likeness > bestLikeness) best = id, bestLikeness = likeness;
  }
  return best;
}

// The text of the radio button of `ids` that is on, "" for none.
std::u16string CheckedOf(const ControlPlace& place, const std::vector<int>& ids) {
  for (int id : ids)
    if (HWND h = place.Find(id); h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) return WindowText(h);
  return u"";
}

// A picture, the controls whose values it shows, and what it draws for them.
struct PictureRow {
  int picture;
  int value;  // the list of its setting
  std::vector<int> edge;  // the binding edge's buttons, when it depends on them
  Drawn (*drawn)(const ControlPlace& place, const std::u16string& value, const std::vector<int>& edge);
  std::vector<int> (*family)();
};

constexpr int kDuplexPicture = 3838;

const std::vector<PictureRow>& PictureRows() {
  static const std::vector<PictureRow> rows = {
      {3851, 1019, {1763, 1769, 1764},
       [](const ControlPlace& place, const std::u16string& value, const std::vector<int>& edge) {
         return picture_check::Punch(value, CheckedOf(place, edge));
       },
       picture_check::PunchFamily},
      {3850, 1018, {},
       [](const ControlPlace&, const std::u16string& value, const std::vector<int>&) {
         return picture_check::Staple(value);
       },
       picture_check::StapleFamily},
      {3772, 1020, {},
       [](const ControlPlace&, const std::u16string& value, const std::vector<int>&) {
         return picture_check::Fold(value);
       },
       picture_check::FoldFamily},
      {kDuplexPicture, 1012, {1763, 1769, 1764},
       [](const ControlPlace& place, const std::u16string& value, const std::vector<int>& edge) {
         return picture_check::Duplex(value, CheckedOf(place, edge));
       },
       picture_check::DuplexFamily},
  };
  return rows;
}

// The orientation the layout's list shows, "" when it is not shown.
std::string Orientation(const ControlPlace& place) {
  HWND h = place.Find(1355);
  const std::u16string shown = h ? ShownText(h) : u"";
  return shown == u"Portrait" ? "portrait" : shown == u"Landscape" ? "landscape" : "";
}

}  // namespace

std::vector<std::string> PictureFaults(const ControlPlace& place, long* checked) {
  std::vector<std::string> faults;
  if (place.windows.empty()) return faults;
  std::vector<picture_check::Seen> seen;
  for (const PictureRow& row : PictureRows()) {
    HWND picture = place.Find(row.picture, true);
    HWND value = place.Find(row.value, true);
    if (!picture || !value) continue;
    const Drawn expected = row.drawn(place, ShownText(value), row.edge);
    if (!expected.portrait) continue;
    const int shown = ShownBitmap(picture, row.family());
    if (shown < 0) continue;
    ++*checked;
    seen.push_back({row.picture, expected, shown});
    const std::string label = Utf8(LabelOf(value)) + " \"" + Utf8(ShownText(value)) + "\"";
    const std::string fault = picture_check::Fault(row.picture, label, expected, Orientation(place), shown);
    // Where no window open shows the binding edge, the 2-sided picture
    // follows the edge the settings keep: a sheet bound at the right reads
    // right to left.
    if (!fault.empty() && row.picture == kDuplexPicture && CheckedOf(place, row.edge).empty() &&
        picture_check::Fault(row.picture, label, picture_check::Duplex(ShownText(value), u"Right"), Orientation(place),
                             shown)
            .empty())
      continue;
    if (!fault.empty()) faults.push_back(fault);
  }
  const std::string shapes = picture_check::OnePageFault(seen);
  if (!shapes.empty()) faults.push_back(shapes);
  // The value pictures, each beside the control of the setting its record
  // in the page's table is tagged with.
  for (HWND page : PagesOf(place.windows.front())) {
    const PageControlTable* table = TableOf(page);
    for (uint16_t r = 0; table && r < table->count; ++r) {
      const ControlRecord& record = table->records[r];
      if (record.type != CTL_PICTURE || record.controlId <= 0 || !record.tags || record.tagCount < 1) continue;
      const uint16_t setting = TagFunctionId(record.tags[0]);
      const std::vector<int> family = picture_check::ValuePictureFamily(setting);
      HWND picture = GetDlgItem(page, record.controlId);
      if (family.empty() || !picture || !IsWindowVisible(picture)) continue;
      const std::u16string name = ShownName(page, setting);
      const Drawn expected = picture_check::ValuePicture(setting, name);
      // A colour picture is drawn grey while the page prints greyscale.
      if (!expected.portrait || (picture_check::ColourPicture(setting) && ShownName(page, 270) == u"Greyscale")) continue;
      const int shown = ShownBitmap(picture, family);
      if (shown < 0) continue;
      ++*checked;
      const std::string fault = picture_check::Fault(
          record.controlId, "setting " + std::to_string(setting) + " \"" + Utf8(name) + "\"", expected, "", shown);
      if (!fault.empty()) faults.push_back(fault);
    }
  }
  return faults;
}

}  // namespace tolv_show_sheet

// The sample document (see sample_document.h).
#include "tools/tolvprint/sample_document.h"

#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "printer_standin.h"

namespace tolv_sample {
namespace {

// The segments of each digit: a b c d e f g (top, upper right, lower right,
// bottom, lower left, upper left, middle).
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// One digit of width w and height 2w at (x, y), segments of thickness t.
bool Digit(HDC dc, int x, int y, int w, int digit) {
  const int t = w / 5, h = 2 * w;
  const RECT parts[7] = {
      {x, y, x + w, y + t},                      // a
      {x + w - t, y, x + w, y + h / 2},          // b
      {x + w - t, y + h / 2, x + w, y + h},      // c
      {x, y + h - t, x + w, y + h},              // d
      {x, y + h / 2, x + t, y + h},              // e
      {x, y, x + t, y + h / 2},                  // f
      {x, y + h / 2 - t / 2, x + w, y + h / 2 + t / 2},  // g
  };
  bool ok = true;
  for (int s = 0; s < 7; ++s)
    if (kSegments[digit] & (1 << s)) ok = Rectangle(dc, parts[s].left, parts[s].top, parts[s].right, parts[s].bottom) && ok;
  return ok;
}

bool Number(HDC dc, int x, int y, int w, int n) {
  std::vector<int> digits;
  do {
    digits.insert(digits.begin(), n % 10);
    n /= 10;
  } while (n > 0);
  bool ok = true;
  for (size_t i = 0; i < digits.size(); ++i) ok = Digit(dc, x + static_cast<int>(i) * (w + w / 2), y, w, digits[i]) && ok;
  return ok;
}

// A 96 x 64 photo: a sky-to-field gradient with a sun, 24 bits, bottom-up rows.
const std::vector<BYTE>& Photo() {
  static const std::vector<BYTE> pixels = [] {
    const int w = 96, h = 64, stride = w * 3;
    std::vector<BYTE> p(static_cast<size_t>(stride) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int top = h - 1 - y;  // rows are stored bottom-up
        BYTE r, g, b;
        if (top < 40) {
          r = static_cast<BYTE>(90 + top * 3);
          g = static_cast<BYTE>(140 + top * 2);
          b = 235;
        } else {
          r = static_cast<BYTE>(60 + (x % 7) * 4);
          g = static_cast<BYTE>(150 - (top - 40) * 2);
          b = 50;
        }
        const int dx = x - 70, dy = top - 14;
        if (dx * dx + dy * dy < 81) r = 255, g = 215, b = 40;
        BYTE* px = &p[static_cast<size_t>(y) * stride + x * 3];
        px[0] = b;
        px[1] = g;
        px[2] = r;
      }
    return p;
  }();
  return pixels;
}

// A 32 x 32 logo, one bit a pixel: a ring with a bar, bottom-up rows.
const std::vector<BYTE>& Logo() {
  static const std::vector<BYTE> bits = [] {
    std::vector<BYTE> b(32 * 4, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
        const bool ink = (d < 900 && d > 500) || (y >= 14 && y <= 17 && x >= 6 && x <= 25);
        if (!ink) b[static_cast<size_t>(y) * 4 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));  // 1 = white
      }
    return b;
  }();
  return bits;
}

template <class T>
struct Selected {
  HDC dc;
  HGDIOBJ object, old;
  Selected(HDC d, T o) : dc(d), object(o), old(SelectObject(d, o)) {}
  ~Selected() {
    SelectObject(dc, old);
    DeleteObject(object);
  }
};

}  // namespace

bool DrawPage(HDC dc, int page) {
  const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  const int u = width / 100;  // one hundredth of the printable width
  bool ok = true;
  {
    // Title bar.
    Selected<HPEN> pen(dc, CreatePen(PS_SOLID, 1, RGB(20, 40, 90)));
    Selected<HBRUSH> brush(dc, CreateSolidBrush(RGB(20, 40, 90)));
    ok = Rectangle(dc, 5 * u, 4 * u, 95 * u, 11 * u) && ok;
  }
  {
    // Text in two faces: the title in a bold serif face on the bar, the body
    // in a sans-serif face above ruled lines.
    LOGFONTW title{};
    title.lfHeight = -5 * u;
    title.lfWeight = FW_BOLD;
    title.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    lstrcpynW(title.lfFaceName, TEXT("DejaVu Serif"), LF_FACESIZE);
    LOGFONTW body{};
    body.lfHeight = -2 * u;
    body.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynW(body.lfFaceName, TEXT("DejaVu Sans"), LF_FACESIZE);
    SetBkMode(dc, TRANSPARENT);
    {
      Selected<HFONT> font(dc, CreateFontIndirectW(&title));
      SetTextColor(dc, RGB(255, 255, 255));
      std::basic_string<WCHAR> text = TEXT("Quarterly report, page ");
      for (char c : std::to_string(page)) text += static_cast<WCHAR>(c);
      ok = TextOutW(dc, 7 * u, 5 * u, text.c_str(), static_cast<int>(text.size())) && ok;
    }
    Selected<HFONT> font(dc, CreateFontIndirectW(&body));
    SetTextColor(dc, RGB(30, 30, 30));
    static const WCHAR* const kLines[4] = {
        TEXT("Sales rose in every region this quarter; the bars below compare the four quarters."),
        TEXT("The pie shows the share of the largest customer, the dashed line the target."),
        TEXT("Photo: the new warehouse at sunrise. Logo: the company ring."),
        TEXT("Figures are preliminary until the annual accounts are closed."),
    };
    Selected<HPEN> pen(dc, CreatePen(PS_SOLID, u / 6 + 1, RGB(120, 120, 120)));
    for (int i = 0; i < 12; ++i) {
      const int y = 16 * u + i * 3 * u;
      if (i % 3 == 0) {
        const WCHAR* text = kLines[(i / 3 + page) % 4];
        ok = TextOutW(dc, 5 * u, y - 5 * u / 2, text, lstrlenW(text)) && ok;
      }
      const POINT line[2] = {{5 * u, y}, {(i % 4 == 3 ? 60 : 95) * u, y}};
      ok = Polyline(dc, line, 2) && ok;
    }
  }
  {
    // Bar chart: axes, then one filled bar per quarter.
    Selected<HPEN> axes(dc, CreatePen(PS_SOLID, u / 4 + 1, RGB(0, 0, 0)));
    const POINT axis[3] = {{8 * u, 56 * u}, {8 * u, 88 * u}, {60 * u, 88 * u}};
    ok = Polyline(dc, axis, 3) && ok;
    const COLORREF colours[4] = {RGB(200, 30, 30), RGB(240, 150, 20), RGB(30, 150, 60), RGB(40, 90, 200)};
    for (int q = 0; q < 4; ++q) {
      Selected<HBRUSH> brush(dc, CreateSolidBrush(colours[q]));
      const int h = 8 + ((page * 7 + q * 5) % 20);
      ok = Rectangle(dc, (12 + q * 12) * u, (88 - h) * u, (20 + q * 12) * u, 88 * u) && ok;
    }
    Selected<HPEN> dashed(dc, CreatePen(PS_DASH, 1, RGB(200, 30, 30)));
    const POINT target[2] = {{8 * u, 66 * u}, {60 * u, 66 * u}};
    ok = Polyline(dc, target, 2) && ok;
  }
  {
    // Filled curves: a pie chart, the largest customer's share a slice of
    // it from three o'clock round to twelve.
    Selected<HBRUSH> brush(dc, CreateSolidBrush(RGB(250, 220, 120)));
    Selected<HPEN> pen(dc, CreatePen(PS_SOLID, u / 4 + 1, RGB(120, 80, 0)));
    ok = Ellipse(dc, 66 * u, 58 * u, 92 * u, 84 * u) && ok;
    Selected<HBRUSH> slice(dc, CreateSolidBrush(RGB(200, 30, 30)));
    ok = Pie(dc, 66 * u, 58 * u, 92 * u, 84 * u, 92 * u, 71 * u, 79 * u, 58 * u) && ok;
  }
  {
    // The photo, stretched, and the logo at its own size times four.
    BITMAPINFO photo{};
    photo.bmiHeader = {sizeof(BITMAPINFOHEADER), 96, 64, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    ok = StretchDIBits(dc, 5 * u, 92 * u, 40 * u, 26 * u, 0, 0, 96, 64, Photo().data(), &photo, DIB_RGB_COLORS,
                       SRCCOPY) > 0 && ok;
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[2];
    } logo = {{sizeof(BITMAPINFOHEADER), 32, 32, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{90, 40, 20, 0}, {255, 255, 255, 0}}};
    ok = StretchDIBits(dc, 85 * u, 4 * u - u / 2, 8 * u, 8 * u, 0, 0, 32, 32, Logo().data(),
                       reinterpret_cast<BITMAPINFO*>(&logo), DIB_RGB_COLORS, SRCCOPY) > 0 && ok;
  }
  {
    // The page number, large, at the lower right.
    Selected<HPEN> pen(dc, CreatePen(PS_NULL, 0, 0));
    Selected<HBRUSH> brush(dc, CreateSolidBrush(RGB(20, 40, 90)));
    ok = Number(dc, 70 * u, height - 36 * u, 8 * u, page) && ok;
  }
  return ok;
}

int PrintDocument(const std::u16string& printer, const std::u16string& name, int pages, const DEVMODEW* application,
                  std::string* error, Paper* paper, const std::function<void(int)>& afterPage,
                  const PrintSteps& steps) {
  HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr, application);
  if (!dc) {
    *error = "the printer DC could not be made (error " + std::to_string(GetLastError()) + ")";
    return 0;
  }
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  if (paper && dpiX > 0 && dpiY > 0) {
    paper->widthMm = GetDeviceCaps(dc, PHYSICALWIDTH) * 25.4 / dpiX;
    paper->heightMm = GetDeviceCaps(dc, PHYSICALHEIGHT) * 25.4 / dpiY;
  }
  if (steps.beforeStart && !steps.beforeStart(dc)) {
    *error = "the step before StartDoc failed";
    DeleteDC(dc);
    return 0;
  }
  DOCINFOW doc = {sizeof doc, name.c_str(), nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  bool ok = job > 0;
  if (!ok) *error = "StartDoc failed (error " + std::to_string(GetLastError()) + ")";
  if (ok && steps.afterStart && !steps.afterStart(dc)) {
    *error = "the step after StartDoc failed";
    ok = false;
  }
  for (int page = 1; ok && page <= pages; ++page) {
    if (StartPage(dc) <= 0) {
      *error = "StartPage " + std::to_string(page) + " failed";
      ok = false;
    } else if (steps.beforePage && !steps.beforePage(dc, page)) {
      *error = "the step before page " + std::to_string(page) + " failed";
      ok = false;
      EndPage(dc);
    } else if (!DrawPage(dc, page)) {
      *error = "drawing page " + std::to_string(page) + " failed";
      ok = false;
      EndPage(dc);
    } else if (EndPage(dc) <= 0) {
      *error = "EndPage " + std::to_string(page) + " failed";
      ok = false;
    } else if (afterPage) {
      afterPage(page);
    }
  }
  if (job > 0) {
    if (ok && EndDoc(dc) <= 0) {
      *error = "EndDoc failed";
      ok = false;
    } else if (!ok) {
      AbortDoc(dc);
    }
  }
  DeleteDC(dc);
  return ok ? job : 0;
}

bool InstallDemoPrinter(tolv_install::SamplePrinter* printer, const std::string& monitorHost, std::string* error) {
  printer_standin::Install();
  if (!winsys::sim::AddPort(kPort, TEXT("USB Monitor")) ||
      !winsys::sim::PlaceModule(TEXT("C:\\Windows\\System32\\libtolvlm.so"), monitorHost) ||
      !winsys::sim::RegisterMonitorLibrary(kMonitorName, TEXT("tolvlm.dll"))) {
    *error = "the USB port or the language monitor could not be set up";
    return false;
  }
  // The language monitor serves (frames and follows) only the jobs of the
  // driver of its model table, which it finds under the printer's registry
  // key, where the spooler records it at installation.
  static const char16_t kServedDriver[] = u"NV R314m for Verdalyne MZ220 b";
  return tolv_install::InstallSamplePrinter(printer, error, u"", kPort, "", kMonitorName, kServedDriver);
}

JobSetting JobSettingOf(uint16_t id, int32_t value) {
  SettingsBuffer settings{};
  DeviceBuffer device{};
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(id, &settings, &device, &type, &length, &cell) != ITEM_OK) type = 0;
  return {id, type, value};
}

JobSetting JobTextOf(uint16_t id, const std::u16string& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return {id, DDMTYPE_STRING, 0, std::vector<BYTE>(bytes, bytes + 2 * (text.size() + 1))};
}

JobSetting JobFontOf(uint16_t id, const LOGFONTW& font) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&font);
  return {id, DDMTYPE_LOGFONT, 0, std::vector<BYTE>(bytes, bytes + sizeof font)};
}

namespace {

LOGFONTW Arial(LONG points, LONG escapement, LONG weight) {
  LOGFONTW lf{};
  lf.lfHeight = points;  // points: the stamp drawing scales them to the printer's dots
  lf.lfEscapement = lf.lfOrientation = escapement;
  lf.lfWeight = weight;
  lstrcpynW(lf.lfFaceName, TEXT("Arial"), LF_FACESIZE);
  return lf;
}

}  // namespace

int StampPoints(const std::u16string& text) {
  // The stamp as the driver draws it at the printer's 600 dots an inch: its
  // text on one line (each run of control characters a blank), measured
  // bold and turned as drawn; its frame 1.2 times the text each way and the
  // pen's width more (7 percent of the size). Turned by 45 degrees the frame
  // spans (width + height) / sqrt(2) across and down, which must stay within
  // 200 mm (under the printable width and height of both papers). Measured
  // at each size, since the glyphs' widths are not quite proportional to it.
  constexpr int kDpi = 600, kMost = 60;
  constexpr double kAcross = 200 / 25.4 * kDpi, kFrame = 1.2, kPen = 0.07;
  std::u16string line;
  bool run = false;
  for (char16_t c : text.substr(0, 64)) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    if (control && !run) line += u' ';
    if (!control) line += c;
    run = control;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 10;
  int points = kMost;
  for (; points > 1; --points) {
    LOGFONTW lf = Arial(points, 450, FW_BOLD);
    const int pixels = MulDiv(points, kDpi, 72);
    lf.lfHeight = -pixels;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
    RECT extent{0, 0, 0, 0};
    const bool measured = before && DrawTextW(dc, reinterpret_cast<LPCWSTR>(line.c_str()), -1, &extent,
                                              DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX) != 0;
    if (before) SelectObject(dc, before);
    if (font) DeleteObject(font);
    if (!measured) continue;
    const int pen = static_cast<int>(pixels * kPen);
    const double across = ((extent.right - extent.left) * kFrame + pen + (extent.bottom - extent.top) * kFrame + pen) /
                          std::sqrt(2.0);
    if (across <= kAcross) break;
  }
  DeleteDC(dc);
  return points;
}

std::vector<JobSetting> TextStampSettings(const std::u16string& text) {
  return {JobTextOf(297, text.substr(0, 32)),      JobTextOf(299, text.substr(0, 64)),
          JobSettingOf(301, 0x00A0A0A0),           JobSettingOf(302, 1),
          JobSettingOf(303, 0x202),                JobSettingOf(1288, 0),
          JobFontOf(304, Arial(StampPoints(text), 450, FW_BOLD))};
}

std::vector<JobSetting> AnnotationSettings() {
  std::vector<JobSetting> s;
  // User, user and host, document name, page number, date, time.
  const int32_t on[6] = {1, 0, 1, 1, 1, 1};
  const int32_t placement[6] = {0x103, 0x103, 0x103, 0x303, 0x203, 0x203};
  for (uint16_t i = 0; i < 6; ++i) {
    s.push_back(JobSettingOf(static_cast<uint16_t>(1296 + i), on[i]));
    s.push_back(JobSettingOf(static_cast<uint16_t>(351 + i), placement[i]));
  }
  s.push_back(JobFontOf(357, Arial(9, 0, FW_NORMAL)));
  s.push_back(JobSettingOf(373, 0));
  return s;
}

std::vector<BYTE> ApplicationDevmode(const std::u16string& printer, const std::vector<JobSetting>& settings) {
  std::u16string name = printer;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return {};
  std::vector<BYTE> devmode;
  const LONG size = DocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr, 0);
  if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
    std::vector<BYTE> own(static_cast<size_t>(size));
    auto* dm = reinterpret_cast<DEVMODEW*>(own.data());
    if (DocumentPropertiesW(nullptr, handle, name.data(), dm, nullptr, DM_OUT_BUFFER) == IDOK &&
        static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra <= sizeof(SettingsBuffer)) {
      // The settings are written into the driver's part of the DEVMODE as
      // its settings sheet writes them.
      SettingsBuffer buffer{};
      DeviceBuffer scratch{};
      std::memcpy(buffer.bytes, own.data(), own.size());
      for (const JobSetting& s : settings) {
        if (s.record.empty()) {
          ddm_SetValue(s.id, &buffer, &scratch, s.type, static_cast<int32_t>(ddm_NumericTypeSize(s.type)), &s.value);
        } else {
          const BYTE* record = s.record.data();
          ddm_SetValue(s.id, &buffer, &scratch, s.type, static_cast<int32_t>(s.record.size()), &record);
        }
      }
      std::vector<BYTE> merged(own.size());
      if (DocumentPropertiesW(nullptr, handle, name.data(), reinterpret_cast<DEVMODEW*>(merged.data()),
                              reinterpret_cast<DEVMODEW*>(buffer.bytes), DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK)
        devmode.swap(merged);
    }
  }
  ClosePrinter(handle);
  return devmode;
}

}  // namespace tolv_sample

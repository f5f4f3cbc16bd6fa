// The sample document an application prints in the demo and the benches: a
// report page with a title bar, ruled lines, a bar chart (filled shapes), a
// pie, a photo (24-bit) and a logo (1 bit a pixel), and the page number in
// large segment digits, so the page order shows on every sheet picture.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/install/sample_install.h"

namespace tolv_sample {

// Draws page `page` (1 first) of the document on a printer DC between
// StartPage and EndPage; false when a drawing call fails.
bool DrawPage(HDC dc, int page);

// The paper of the printer DC in millimetres.
struct Paper {
  double widthMm = 0, heightMm = 0;
};

// What an application does besides drawing the document (each may be
// empty; false fails the print): on the new DC before StartDoc, after
// StartDoc, and at the start of each page (1 first) before it is drawn.
struct PrintSteps {
  std::function<bool(HDC)> beforeStart, afterStart;
  std::function<bool(HDC, int)> beforePage;
};

// Prints `pages` pages on the printer as one document named `name` (with the
// application's DEVMODE, may be null); the spooler job id, or 0 with
// `error` saying which call failed. `paper` (may be null) gets the DC's
// paper; `afterPage` (may be empty) is called after each EndPage.
int PrintDocument(const std::u16string& printer, const std::u16string& name, int pages, const DEVMODEW* application,
                  std::string* error, Paper* paper = nullptr, const std::function<void(int)>& afterPage = {},
                  const PrintSteps& steps = {});

// The USB port the demo printer stands on, and its language monitor's name.
constexpr const WCHAR* kPort = TEXT("USB001");
constexpr const WCHAR* kMonitorName = TEXT("Tolv Language Monitor");

// In a fresh simulated Windows (reset, root set): the printer stand-in behind
// the USB port, the language monitor (its library at `monitorHost`) and the
// sample printer on that port, its driver naming the monitor. false with
// `error` when something is refused.
bool InstallDemoPrinter(tolv_install::SamplePrinter* printer, const std::string& monitorHost, std::string* error);

// One setting of the job DEVMODE (a FunctionID, its value type and value;
// a text or a LOGFONTW as the bytes of `record`, which then stands for the value).
struct JobSetting {
  JobSetting(uint16_t id_, uint16_t type_, int32_t value_, std::vector<BYTE> record_ = {})
      : id(id_), type(type_), value(value_), record(std::move(record_)) {}
  uint16_t id, type;
  int32_t value;
  std::vector<BYTE> record;
};
// A numeric setting in its own value type (type 0 when there is no such setting).
JobSetting JobSettingOf(uint16_t id, int32_t value);
// A text setting (its UTF-16 and terminator) and a font setting.
JobSetting JobTextOf(uint16_t id, const std::u16string& text);
JobSetting JobFontOf(uint16_t id, const LOGFONTW& font);
// A text stamp on every page: the text (at most 32 characters are kept for
// its name, 64 for the text), diagonal, bold, framed, in the page's middle,
// in StampPoints(text).
std::vector<JobSetting> TextStampSettings(const std::u16string& text);
// The stamp's size in points: 60, or less for a text whose frame, turned by
// 45 degrees, would not fit a Letter or A4 page's printable width and
// height, measured with the face it prints in.
int StampPoints(const std::u16string& text);
// The print annotation: the user and the document name on one line at the
// bottom left, the date and the time in the middle, the page number right.
std::vector<JobSetting> AnnotationSettings();
// The printer's DEVMODE with these settings, as an application gets one:
// DocumentPropertiesW answers the printer's DEVMODE (DM_OUT_BUFFER), the
// settings are written into the driver's part as its settings sheet writes
// them, and DocumentPropertiesW takes it back (DM_IN_BUFFER |
// DM_OUT_BUFFER). Empty on failure.
std::vector<BYTE> ApplicationDevmode(const std::u16string& printer, const std::vector<JobSetting>& settings);

}  // namespace tolv_sample

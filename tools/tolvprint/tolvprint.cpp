// tolvprint: the main job. Installs the sample printer (on a USB port with
// the language monitor and the printer stand-in behind it) into a fresh
// simulated Windows, builds its default settings, takes the options of the
// command line through the settings core and the model's rules as the
// property sheet would, then prints the sample document from an
// application's point of view. The job's settings go to settings.txt, the
// printer's defaults to defaults.txt. What the printer received goes to
// job.prn (its PJL job header also to job-header.pjl), a picture of every
// sheet side to side-NNN.svg with index.html beside them, and a summary. The
// files are written into a working folder and placed in the output folder
// only when the job is whole, beside what a person keeps there (output_folder.h).
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>
#include <winsys/sim_gdi_text.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <chrono>

#include "core/conflict_messages.h"
#include "core/constraint_engine.h"
#include "core/device_buffer_load.h"
#include "core/model_config.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "standins/zk/zk_standin.h"
#include "tools/install/sample_install.h"
#include "tools/sheets/sheet_picture.h"
#include "tools/tolvprint/job_report.h"
#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/print_options.h"
#include "tools/tolvprint/fax_job.h"
#include "tools/tolvprint/sample_document.h"
#include "tools/tolvprint/show_sheet.h"
#include "tools/tolvprint/command_name.h"
#include "tools/tolvprint/settings_table.h"
#include "tools/tolvprint/terminal_text.h"
#include "tools/tolvprint/text_units.h"
#include "tools/buildtree/build_tree.h"

namespace {

using tolvprint::NameShown;
using tolvprint::Shown;
using tolvprint::Utf8Units;

using tolvprint::JobOptions;
using tolvprint::Options;
using tolvprint::ParseArguments;

constexpr int kSamplePages = 8;

bool SetNumber(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type, uint32_t value) {
  return ddm_SetValue(functionId, settings, device, type, static_cast<int32_t>(ddm_NumericTypeSize(type)), &value) ==
         ITEM_OK;
}

// Sets a number in the setting's own type.
bool SetStored(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, int32_t value) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  return ddm_GetValue(functionId, settings, device, &type, &length, &cell) == ITEM_OK &&
         SetNumber(settings, device, functionId, type, static_cast<uint32_t>(value));
}

// The header with the escape byte shown as <ESC> and the line ends as \r and
// \n; other control bytes as escapes.
std::string Readable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1B')
      out += "<ESC>";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n\n";
    else
      out += c;
  }
  return Shown(out);
}

// The sample printer's papers and bins as DeviceCapabilitiesW answers them
// (the spooler loads tolvui from the driver folder for it).
std::string CapabilityLists(const std::u16string& printerName) {
  const WCHAR* name = printerName.c_str();
  std::ostringstream out;
  const int papers = DeviceCapabilitiesW(name, nullptr, DC_PAPERS, nullptr, nullptr);
  if (papers <= 0) {
    out << "Papers: DeviceCapabilitiesW answered " << papers << "\n";
  } else {
    std::vector<WCHAR> names(static_cast<size_t>(papers) * 64);
    std::vector<POINT> sizes(static_cast<size_t>(papers));
    std::vector<WORD> codes(static_cast<size_t>(papers));
    DeviceCapabilitiesW(name, nullptr, DC_PAPERNAMES, names.data(), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), nullptr);
    out << "Papers (" << papers << "):\n";
    for (int i = 0; i < papers; ++i)
      out << "  " << codes[i] << " " << Utf8Units(&names[static_cast<size_t>(i) * 64], 64) << " " << sizes[i].x / 10.0
          << " x " << sizes[i].y / 10.0 << " mm\n";
  }
  const int bins = DeviceCapabilitiesW(name, nullptr, DC_BINS, nullptr, nullptr);
  if (bins <= 0) {
    out << "Bins: DeviceCapabilitiesW answered " << bins << "\n";
  } else {
    std::vector<WCHAR> names(static_cast<size_t>(bins) * 24);
    std::vector<WORD> values(static_cast<size_t>(bins));
    DeviceCapabilitiesW(name, nullptr, DC_BINNAMES, names.data(), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_BINS, reinterpret_cast<LPWSTR>(values.data()), nullptr);
    out << "Bins (" << bins << "):\n";
    for (int i = 0; i < bins; ++i) out << "  " << values[i] << " " << Utf8Units(&names[static_cast<size_t>(i) * 24], 24) << "\n";
  }
  return out.str();
}

// What a job's own files take beside the simulated Windows: about 2 MB of
// pictures and printer bytes, as much again for each further tile of a poster.
std::uint64_t JobFilesBytes(const JobOptions& job) {
  const int tiles = job.poster ? (job.poster >> 8) * (job.poster & 0xFF) : 1;
  return static_cast<std::uint64_t>(tiles) * (2u << 20);
}

// The run's output folder, once opened: a failure on a full disk says so.
const tolvprint::OutputFolder* g_folder = nullptr;

int Fail(int code, const std::string& message) { return tolvprint::Failed(code, message, g_folder); }

// Writes a whole file; false with a message when any of it cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (f) f.close();
  if (!f) {
    *error = "cannot write " + NameShown(path.string()) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// ---- the options through the settings core ----

// A page window of the settings sheet as the conflict messages find it: its
// dialog user value leads to the sheet's state (model, feature words, units).
struct SettingsPage {
  SheetState state{};
  SheetContext context{};
  HWND window = nullptr;

  bool Open(SettingsModel* model) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = TEXT("TolvprintSettingsPage");
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, TEXT(""), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!window) return false;
    state.model = model;
    dlg_LoadFeatureFlags(&state);
    state.localeMeasure = MEASURE_METRIC;
    context.state = &state;
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&context));
    return true;
  }
  ~SettingsPage() {
    if (window) DestroyWindow(window);
  }
};

// A message box's text for the terminal: one line per line, no CR.
std::string MessageText(const std::u16string& text) {
  std::string out = Utf8Units(text.c_str(), text.size());
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

// One option's change, evaluated and reported as the property sheet does: the
// constraint engine collects the rules it fires, the conflict messages tell
// the user (a question is answered with its default button, OK, as a user who
// accepts the forced settings), and only an accepted change is stored with
// the settings its rules force. The settings changed go to `touched`, what
// the messages said to `notes`; false with `error` when the change is refused.
bool ChangeSetting(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                   HWND page, uint16_t functionId, int32_t number, const std::string& option,
                   const WCHAR* valueText, std::vector<uint16_t>* touched, std::string* notes, std::string* error) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(functionId, settings, device, &type, &length, &cell) != ITEM_OK || type == DDMTYPE_STRING ||
      type == DDMTYPE_LOGFONT) {
    *error = option + ": the printer has no setting for it";
    return false;
  }
  uint8_t value[4] = {};
  const uint32_t bits = static_cast<uint32_t>(number);
  for (size_t i = 0; i < sizeof value; ++i) value[i] = static_cast<uint8_t>(bits >> (8 * i));
  ConflictSet* set = cst_NewConflictSet();
  if (!set) {
    *error = "out of memory";
    return false;
  }
  uint16_t* changed = nullptr;
  const uint16_t rc = cst_EvaluateChange(CST_MODE_PAGE, printer, model, settings, device, nullptr, functionId, type,
                                         value, set, &changed, 0);
  if (changed) GlobalFree(changed);
  ConstraintContext context{model, settings, device};
  ItemChange change{functionId, type, value};
  const size_t shown = winsys::sim::MessageBoxLog().size();
  const int reaction = rc == CST_OK ? cst_ReportConflict(page, &context, &change, nullptr, nullptr, nullptr, valueText, set)
                                    : CST_REACT_ERROR;
  std::string said;
  const std::vector<winsys::sim::MessageBoxCall> log = winsys::sim::MessageBoxLog();
  for (size_t i = shown; i < log.size(); ++i) said += MessageText(log[i].text) + "\n";
  bool ok = reaction == CST_REACT_APPLY;
  if (ok) {
    uint16_t inlineIds[kChangedInline];
    uint16_t* list = inlineIds;
    uint16_t count = 0;
    ok = cst_StoreItemChange(&context, &change) == 0 &&
         cst_ApplyRuleRecords(1, &context, &list, &count, set->fired7Count, set->fired7) != 1 &&
         cst_ApplyRuleRecords(0, &context, &list, &count, set->fired8Count, set->fired8) != 1;
    for (uint16_t i = 0; i < count; ++i) touched->push_back(list[i]);
    cst_ReleaseIdList(kChangedInline, inlineIds, &list, &count);
    touched->push_back(functionId);
    if (!ok) *error = option + ": the settings core could not store it";
    if (!said.empty()) *notes += option + " (answered Yes):\n" + said;
  } else {
    // A rule that hides the option on the settings page shows no message:
    // its conflict message names the settings in the option's way.
    if (said.empty() && rc == CST_OK) {
      const uint32_t units[2] = {0, 0};
      WCHAR* text = nullptr;
      if (cst_BuildConflictMessage(mod_GetResDll(), &context, &change, nullptr, valueText, set, units, &text)) {
        said = MessageText(text);
        GlobalFree(text);
      }
    }
    while (!said.empty() && said.back() == '\n') said.pop_back();
    *error = option + " is refused by the printer's settings" +
             (said.empty() ? std::string(": the printer does not offer it.") : ":\n" + said);
  }
  cst_FreeConflictSet(set);
  return ok;
}

// The options in the order the property sheet offers them.
bool ApplyOptions(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                  const JobOptions& job, std::vector<uint16_t>* touched, std::string* notes, std::string* error) {
  SettingsPage page;
  // The messages come from the resource file the user-interface library
  // names, as on its settings pages.
  if (!mod_GetModuleHandle()) {
    WCHAR folder[MAX_PATH];
    if (mod_GetFolder(folder, sizeof folder)) {
      std::basic_string<WCHAR> path = folder;
      path += TEXT("tolvui.dll");
      mod_SetModuleHandle(LoadLibraryW(path.c_str()));
    }
  }
  if (!mod_GetResDll()) {
    *error = "the resource file does not load";
    return false;
  }
  if (!page.Open(model)) {
    *error = "the settings page could not be made";
    return false;
  }
  struct Change {
    uint16_t id;
    int32_t value;
    std::string option;
    std::basic_string<WCHAR> valueText;  // the value as the settings page names it
    bool wanted;
  };
  std::basic_string<WCHAR> copies, nup, poster;
  for (char c : std::to_string(job.copies)) copies += static_cast<WCHAR>(c);
  for (char c : std::to_string(job.nup)) nup += static_cast<WCHAR>(c);
  const int side = job.poster >> 8;
  poster = {static_cast<WCHAR>('0' + side), ' ', 'x', ' ', static_cast<WCHAR>('0' + side)};
  const Change changes[] = {
      {12, job.copies, "--copies " + std::to_string(job.copies), copies, job.copies != 1},
      {18, job.collate, job.collate == 0 ? "--collate off" : "--collate", job.collate == 0 ? TEXT("Off") : TEXT("On"),
       job.collate >= 0},
      {16, job.duplex, std::string("--duplex ") + (job.duplex == 2 ? "long" : "short"),
       job.duplex == 2 ? TEXT("Long Edge") : TEXT("Short Edge"), job.duplex != 1},
      {295, job.nup, "--nup " + std::to_string(job.nup), nup, job.nup != 1},
      {321, 2, "--booklet", TEXT("Booklet"), job.booklet},
      {321, 1, "--poster", TEXT("Poster"), job.poster != 0},
      {296, job.poster, "--poster", poster, job.poster != 0},
  };
  for (const Change& c : changes)
    if (c.wanted && !ChangeSetting(printer, model, settings, device, page.window, c.id, c.value, c.option,
                                   c.valueText.c_str(), touched, notes, error))
      return false;
  return true;
}

// ---- the print ----

// The drawing library stand-in's kept bytes, for the pictures.
struct KeptBytes {
  ZkTestImageDataFn image = nullptr;
  ZkTestImagePaletteFn palette = nullptr;
  ZkTestGlyphDataFn glyph = nullptr;
  ZkTestPageBlockFn page = nullptr;

  static bool Copy(int (*fn)(int, uint8_t*, int), size_t index, std::vector<uint8_t>* bytes) {
    if (!fn || index > 0x7FFFFFFF) return false;
    const int n = fn(static_cast<int>(index), nullptr, 0);
    if (n < 0) return false;
    bytes->assign(static_cast<size_t>(n), 0);
    return fn(static_cast<int>(index), bytes->data(), n) == n;
  }
  sheets::Extras Extras() const {
    sheets::Extras e;
    e.imageData = [this](size_t i, std::vector<uint8_t>* b) { return Copy(image, i, b); };
    e.imagePalette = [this](size_t i, std::vector<uint8_t>* b) { return Copy(palette, i, b); };
    e.glyphRecord = [this](size_t i, std::vector<uint8_t>* b) { return Copy(glyph, i, b); };
    e.pageBlock = [this](size_t i, std::vector<uint8_t>* b) { return Copy(page, i, b); };
    return e;
  }
};

struct PrintResult {
  int jobId = 0;
  tolv_sample::Paper paper;
  std::string prn;        // what the printer received
  double seconds = 0;     // from CreateDC to the last byte at the printer
  std::string error;
};

// The document as an application prints it: GDI loads the driver, the
// spooler sends the job through the language monitor and the USB port.
PrintResult PrintSample(const tolv_install::SamplePrinter& printer, const JobOptions& job,
                        const std::vector<BYTE>& devmode) {
  PrintResult result;
  if (devmode.empty()) {
    result.error = "DocumentPropertiesW did not answer the job's DEVMODE";
    return result;
  }
  const auto start = std::chrono::steady_clock::now();
  result.jobId = tolv_sample::PrintDocument(printer.name, job.documentWide, kSamplePages,
                                            reinterpret_cast<const DEVMODEW*>(devmode.data()), &result.error,
                                            &result.paper);
  if (!winsys::sim::DrainDespooler(120000) && result.error.empty())
    result.error = "the spooler did not finish sending the job";
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::vector<BYTE> bytes = winsys::sim::PortBytes(tolv_sample::kPort);
  result.prn.assign(bytes.begin(), bytes.end());
  return result;
}

// Writes the pictures; the job as read, or false with `error`.
bool WritePictures(const std::filesystem::path& outDir, const PrintResult& printed, const KeptBytes& kept,
                   const std::string& title, sheets::Job* job, std::string* error) {
  sheets::Options options;
  options.extras = kept.Extras();
  // The sheet is the DC's paper, as it stands; a booklet puts its two pages
  // on it turned by a quarter, one in each half.
  options.paperWidthMm = printed.paper.widthMm;
  options.paperHeightMm = printed.paper.heightMm;
  const std::string& prn = printed.prn;
  if (!sheets::ReadJob(prn, options, job, error)) {
    *error = "the job's pictures could not be drawn: " + *error;
    return false;
  }
  std::vector<std::string> files;
  for (const sheets::Side& side : job->sides) {
    files.push_back(sheets::SideFileName(side.number));
    if (!WriteWholeFile(outDir / files.back(), side.svg, error)) return false;
  }
  return WriteWholeFile(outDir / "index.html", sheets::IndexHtml(*job, files, title), error);
}

// The sheets the printer puts out, from what it received: the sides, the
// side of the sheet each page setup names, and the copies the PJL header
// asks the printer to make.
std::string SheetsText(const sheets::Job& job) {
  const size_t sides = job.sides.size();
  std::ostringstream text;
  text << "sheets " << static_cast<int64_t>(job.sheets) * job.copies << " (" << sides
       << (sides == 1 ? " side" : " sides");
  if (job.copies > 1)
    text << " on " << job.sheets << (job.sheets == 1 ? " sheet" : " sheets") << ", " << job.copies
         << " copies made by the printer";
  if (job.faxCopiesAsked > 1)
    text << "; a fax goes out once: the " << job.faxCopiesAsked << " copies its header asks for are not made";
  text << ")";
  return text.str();
}

// The characters of a text (UTF-16 pairs taken as one).
std::vector<char32_t> Characters(const std::u16string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
    else
      out.push_back(c);
  }
  return out;
}

// A warning naming the characters of `text` that print as empty boxes in
// the DejaVu face `face` (every font of the sample is realized with a
// DejaVu face), each once with its code point: those it has no glyph for,
// and every character beyond U+FFFF, which the text output draws a UTF-16
// unit at a time, as two boxes, even where the face has its glyph. Empty
// when there are none, or when the face cannot be read.
std::string GlyphWarning(const std::u16string& text, const char* face, const std::string& whose,
                         const std::string& where) {
  const std::string file = std::filesystem::path(winsys::sim::kDejaVuSans).replace_filename(face).string();
  FONTOBJ* font = winsys::sim::CreateFontObj(file, 64, 72, 0, 1);
  if (!font) return std::string();
  const std::vector<char32_t> characters = Characters(text);
  // Lacking from the face; beyond U+FFFF though the face has them.
  std::vector<char32_t> missing, split;
  size_t count = 0, boxes = 0, splitCount = 0;
  for (char32_t c : characters) {
    if (c < 0x20) continue;
    const bool lacking = winsys::sim::GlyphOf(font, c) == 0;
    if (!lacking && c < 0x10000) continue;
    std::vector<char32_t>& list = lacking ? missing : split;
    if (lacking) ++count, boxes += c >= 0x10000 ? 2 : 1;
    else ++splitCount;
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  }
  winsys::sim::DeleteFontObj(font);
  const auto named = [](const std::vector<char32_t>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
      const char32_t c = list[i];
      std::u16string one;
      if (c >= 0x10000)
        one = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
      else
        one = {static_cast<char16_t>(c)};
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      out += std::string(i == 0 ? "" : i + 1 == list.size() ? " and " : ", ") + "\"" +
             Utf8Units(reinterpret_cast<const WCHAR*>(one.c_str()), one.size()) + "\" (" + code + ")";
    }
    return out;
  };
  const std::string of = " of the " + std::to_string(characters.size()) + " characters of " + whose + ", ";
  std::string said;
  if (!missing.empty())
    said += "Warning: the sample's fonts (DejaVu) have no glyph for " + std::to_string(count) + of + named(missing) +
            ": " + (count == 1 ? "it prints as " : "they print as ") +
            (boxes == 1 ? std::string("an empty box") : std::to_string(boxes) + " empty boxes") + where +
            (boxes > count ? " (a character beyond U+FFFF as two, one for each of its UTF-16 units)" : "") + ".\n";
  if (!split.empty())
    said += "Warning: " + std::to_string(splitCount) + of + named(split) + (splitCount == 1 ? ", prints" : ", print") +
            " as " + std::to_string(2 * splitCount) + " empty boxes" + where +
            ", though the sample's fonts (DejaVu) have " + (splitCount == 1 ? "its glyph" : "their glyphs") +
            ": the text is drawn a UTF-16 unit at a time, and a character beyond U+FFFF is two units, each drawn "
            "as a box.\n";
  return said;
}

// What a text holds that one line of it does not print as written: its
// control characters (line breaks, tabs and the others), each run of which
// prints as one blank, and right-to-left characters, which the text output
// sets in the order they are stored, left to right, and Arabic letters
// unjoined. Empty when it holds neither.
std::string LineWarning(const std::u16string& text, const std::string& whose, const std::string& where) {
  const std::vector<char32_t> characters = Characters(text);
  size_t breaks = 0, tabs = 0, others = 0, rtl = 0;
  bool hebrew = false, arabic = false;
  for (size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    if (c == '\r' && i + 1 < characters.size() && characters[i + 1] == '\n') continue;  // CR LF: one break
    if (c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029)
      ++breaks;
    else if (c == '\t')
      ++tabs;
    else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
      ++others;
    // Hebrew and the scripts of the Arabic letters (Arabic, Syriac, Thaana,
    // N'Ko, Samaritan, Mandaic and their presentation forms).
    const bool isHebrew = (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F);
    const bool isArabic = (c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    hebrew = hebrew || isHebrew;
    arabic = arabic || isArabic;
    rtl += isHebrew || isArabic;
  }
  auto count = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string said;
  if (breaks + tabs + others > 0) {
    std::vector<std::string> kinds;
    if (breaks) kinds.push_back(count(breaks, "line break", "line breaks"));
    if (tabs) kinds.push_back(count(tabs, "tab", "tabs"));
    if (others) kinds.push_back(count(others, "other control character", "other control characters"));
    std::string listed;
    for (size_t i = 0; i < kinds.size(); ++i)
      listed += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
    said += "Note: " + whose + " holds " + listed + ", which one line has no place for: each run of them prints as "
            "one blank" + where + ".\n";
  }
  if (rtl > 0)
    said += "Warning: " + whose + " holds " + count(rtl, "right-to-left character", "right-to-left characters") +
            " (" + (hebrew && arabic ? "Hebrew and Arabic" : hebrew ? "Hebrew" : "Arabic") + "), which print" +
            where + " in the order they are stored, left to right, not right to left as they read" +
            (arabic ? ", and the Arabic letters unjoined, each in its own form" : "") + ".\n";
  return said;
}

// What the stamp's text asks of the page: a long text is set smaller to
// fit; characters the sample's fonts have no glyphs for print as boxes.
std::string StampText(const std::u16string& stamp) {
  std::string text;
  const int points = tolv_sample::StampPoints(stamp);
  if (points < 60)
    text += "The stamp is set in " + std::to_string(points) + " points instead of 60, so that its " +
            std::to_string(Characters(stamp).size()) + " characters fit across the page.\n";
  // The stamp is set in a bold face.
  return text + GlyphWarning(stamp, "DejaVuSans-Bold.ttf", "the stamp", "") + LineWarning(stamp, "the stamp", "");
}

// The recipient's name on the cover sheet of destination `index`, as UTF-8.
std::string RecipientText(size_t index) {
  const std::u16string name = tolv_fax::RecipientName(index);
  return Utf8Units(reinterpret_cast<const WCHAR*>(name.c_str()), name.size());
}

// The destination (index into --fax) a received fax job went to: the one
// whose recipient its cover sheet names, else the one of its number when
// no other --fax has that number; -1 when neither tells.
int DestinationOf(const JobOptions& job, const std::string& number, const sheets::Job* pictures, size_t index) {
  if (pictures && pictures->jobs.size() > index)
    for (const sheets::Side& side : pictures->sides) {
      if (side.job != index) continue;
      const auto to = std::find(side.texts.begin(), side.texts.end(), "To:");
      if (to == side.texts.end() || to + 1 == side.texts.end()) break;
      for (size_t k = 0; k < job.fax.size(); ++k)
        if (RecipientText(k) == *(to + 1)) return static_cast<int>(k);
      break;
    }
  int found = -1;
  for (size_t k = 0; k < job.fax.size(); ++k)
    if (!number.empty() && std::string(job.fax[k].begin(), job.fax[k].end()) == number) {
      if (found >= 0) return -1;
      found = static_cast<int>(k);
    }
  return found;
}

// A fax's jobs in the order the printer received them: each job's
// destination, the recipient the run named for it and its sheets.
std::string FaxText(const JobOptions& job, const std::vector<std::string>& headers, const sheets::Job* pictures) {
  std::ostringstream text;
  const size_t jobs = headers.size();
  text << "Faxed to " << job.fax.size() << (job.fax.size() == 1 ? " destination" : " destinations") << " in "
       << jobs << (jobs == 1 ? " job" : " jobs") << ", each with its cover sheet";
  if (jobs == 0) return text.str() + ".\n";
  text << (jobs == 1 ? "; the printer received it:\n" : "; the printer received them in this order:\n");
  for (size_t i = 0; i < jobs; ++i) {
    const std::string number = tolvprint::FaxDestination(headers[i]);
    text << "  job " << i + 1 << ": to " << (number.empty() ? std::string("(no destination)") : number);
    const int k = DestinationOf(job, number, pictures, i);
    if (k >= 0) text << " (Recipient " << k + 1 << ", --fax number " << k + 1 << ")";
    if (pictures && pictures->jobs.size() == jobs) {
      const int sheets = pictures->jobs[i].sheets;
      text << ", " << sheets << (sheets == 1 ? " sheet" : " sheets");
      size_t unread = 0;
      for (const sheets::Side& side : pictures->sides) unread += side.job == i ? side.unreadBlocks.size() : 0;
      if (unread)
        text << " (" << unread << (unread == 1 ? " block" : " blocks")
             << " the pictures cannot read, drawn as a labelled box)";
    }
    text << "\n";
  }
  return text.str();
}

int Run(const Options& options, tolvprint::OutputFolder* folder) {
  namespace fs = std::filesystem;
  const JobOptions& job = options.job;
  // Files go into the new folder (work); what they say names the folder
  // they will be in (out).
  const fs::path outDir = folder->Final(), work = folder->Work();
  fs::path root;
  std::string error;
  if (!folder->MakeWindows(&root, &error)) return Fail(1, error);
  setenv("TOLV_ROOT", root.string().c_str(), 1);
  winsys::sim::Reset();
  winsys::sim::KeepRoot(true);

  // The printer stand-in behind a USB port, and the language monitor the
  // sample driver names between the spooler and that port.
  tolv_install::SamplePrinter printer;
  if (!tolv_sample::InstallDemoPrinter(&printer, tolv_build::BuildPath(TOLVLM_HOST), &error)) {
    return Fail(1, "installing the sample printer failed: " + error);
  }
  // A fax goes out through the same printer as the model's fax product.
  if (!job.fax.empty() && !tolv_fax::UseFaxProduct(printer, tolv_build::BuildPath(TOLV_FAX_MODEL_DDD), &error)) return Fail(1, error);
  std::ostringstream summary;
  summary << "The sample printer \"" << Utf8Units(printer.name.c_str(), 260) << "\" was installed into a fresh simulated "
          << "Windows in " << NameShown((outDir / "windows").string()) << " (driver folder "
          << Utf8Units(printer.driverFolder.c_str(), 260) << ").\n";

  // The driver's libraries find their companion files in their own folder.
  winsys::sim::SetExecutablePath((printer.driverFolder + u"tolvui.dll").c_str());
  mod_ForgetFolder();

  SettingsModel* model = ddm_Open(printer.handle);
  if (!model) {
    ClosePrinter(printer.handle);
    return Fail(1, "the printer's settings model does not open");
  }
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  const int built = ddm_SetDefaults(model, settings.get(), device.get(), printer.name.c_str());
  if (model->overrides) cfg_ApplyOverrides(model->overrides, settings.get(), device.get(), 1);
  // The demo printer has its duplex unit installed (a device setting, stored
  // with the printer so the driver sees it at print time too).
  if (!SetStored(settings.get(), device.get(), 4103, 1) ||
      !prv_UpgradeDeviceBuffer(printer.handle, device.get(), model, 1)) {
    ddm_Close(model);
    ClosePrinter(printer.handle);
    return Fail(1, "the printer's device settings could not be stored");
  }

  // The printer's defaults, kept for defaults.txt and to tell what the job changed.
  auto defaults = std::make_unique<SettingsBuffer>(*settings);
  auto defaultDevice = std::make_unique<DeviceBuffer>(*device);

  // The options of the command line, as the property sheet takes them.
  std::vector<uint16_t> touched;
  std::string notes;
  if (!ApplyOptions(printer.handle, model, settings.get(), device.get(), job, &touched, &notes, &error)) {
    ddm_Close(model);
    ClosePrinter(printer.handle);
    return Fail(2, error);
  }

  // The application's DEVMODE carries the settings the options changed.
  std::vector<tolv_sample::JobSetting> values;
  for (uint16_t id : touched) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    int32_t number = 0;
    if (ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell) == ITEM_OK &&
        ddm_ReadIntByType(&cell, type, &number))
      values.push_back({id, type, number});
  }
  // Stamps are no option of the settings pages: they come in the application's DEVMODE.
  if (!job.stamp.empty()) {
    const std::vector<tolv_sample::JobSetting> stamp = tolv_sample::TextStampSettings(job.stamp);
    values.insert(values.end(), stamp.begin(), stamp.end());
  }
  if (job.annotation) {
    const std::vector<tolv_sample::JobSetting> annotation = tolv_sample::AnnotationSettings();
    values.insert(values.end(), annotation.begin(), annotation.end());
  }
  // A fax's destinations wait in the printer's stores for the start of the document.
  if (!job.fax.empty()) {
    if (!tolv_fax::StoreDestinations(printer.handle, model, settings.get(), device.get(), job.fax, &error)) {
      ddm_Close(model);
      ClosePrinter(printer.handle);
      return Fail(1, error);
    }
    const std::vector<tolv_sample::JobSetting> fax = tolv_fax::JobSettings(job.fax.size());
    values.insert(values.end(), fax.begin(), fax.end());
  }
  const std::vector<BYTE> devmode = tolv_sample::ApplicationDevmode(printer.name, values);
  // The settings the job prints with: the application's DEVMODE (the options
  // after the printer's rules, and the stamp, annotation and fax settings it
  // carries) over the printer's other settings.
  auto jobSettings = std::make_unique<SettingsBuffer>(*settings);
  std::memcpy(jobSettings->bytes, devmode.data(), std::min(devmode.size(), kDevmodeSize));
  std::string modelText = "?";
  int code = 0;
  if (WCHAR* modelName = ddm_GetModelName(model, &code)) {
    modelText = Utf8Units(modelName, 260);
    GlobalFree(modelName);
  }
  const std::string printerText = Utf8Units(printer.name.c_str(), 260);
  const std::string configText =
      "model configuration file: " + (model->configPath ? Utf8Units(model->configPath, 520) : std::string("none")) +
      "\n";
  tolvprint::SettingsTableCounts counted;
  // What the person's options set: a setting the demo set besides (the fax
  // cover's sender, say) is no change of theirs.
  std::vector<uint16_t> asked;
  for (const tolv_sample::JobSetting& value : values) asked.push_back(value.id);
  const std::string tableText =
      Shown("Settings of the job \"" + NameShown(job.document) + "\" on \"" + printerText + "\" (model \"" + modelText +
            "\"): the application's DEVMODE, with the options after the printer's rules, and the printer's "
            "other settings; each value named as the settings pages name it, a number as its page shows it "
            "(lengths in millimetres), the default after a changed one\n" +
            configText + "\n" +
            tolvprint::SettingsTable(model, jobSettings.get(), device.get(), defaults.get(), defaultDevice.get(),
                                     &counted, &asked));
  // The destinations are no setting: the fax send list stored with the printer holds them.
  std::string destinations;
  for (size_t k = 0; k < job.fax.size(); ++k)
    destinations += "  " + std::to_string(k + 1) + ". " + std::string(job.fax[k].begin(), job.fax[k].end()) + " (" +
                    RecipientText(k) + ")\n";
  if (!destinations.empty())
    destinations = "\nThe fax destinations, from the fax send list stored with the printer (setting 380 counts "
                   "them):\n" + destinations;
  const std::string settingsText =
      tableText + destinations + "\n" + std::to_string(counted.settings) + " settings, " +
      std::to_string(counted.changed) + " of them changed from the printer's defaults (defaults.txt), and " +
      std::to_string(counted.rows - counted.settings) + " fields of the records.\n";
  const std::string defaultsText =
      Shown("Default settings of \"" + printerText + "\" (model \"" + modelText + "\")\n" + configText +
            "defaults built: " + (built == 1 ? "yes" : "with failures") + "\n\n" +
            tolvprint::SettingsTable(model, defaults.get(), defaultDevice.get(), nullptr, nullptr, nullptr));
  ddm_Close(model);
  ClosePrinter(printer.handle);
  if (!WriteWholeFile(work / "settings.txt", settingsText, &error) ||
      !WriteWholeFile(work / "defaults.txt", defaultsText, &error))
    return Fail(1, error);

  // The sample document through GDI, the driver, the spooler, the language
  // monitor and the port to the printer; the driver's user-interface library
  // builds the PJL job header the printer receives.
  KeptBytes kept;
  if (HMODULE zk = LoadLibraryW((printer.driverFolder + u"ZKzd220.DLL").c_str())) {
    kept.image = reinterpret_cast<ZkTestImageDataFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_ImageData")));
    kept.palette =
        reinterpret_cast<ZkTestImagePaletteFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_ImagePalette")));
    kept.glyph = reinterpret_cast<ZkTestGlyphDataFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_GlyphData")));
    kept.page = reinterpret_cast<ZkTestPageBlockFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_PageBlock")));
    if (auto reset = reinterpret_cast<ZkTestResetFn>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_Reset"))))
      reset();
  }
  const PrintResult printed = PrintSample(printer, job, devmode);
  if (!WriteWholeFile(work / "job.prn", printed.prn, &error)) return Fail(1, error);
  // The PJL job header as the printer received it, the language monitor's
  // framing lines included.
  // Every spooler job's header, in the order the printer received them (a
  // fax sends a job to each destination).
  const std::vector<std::string> headers = tolvprint::HeadersAsReceived(printed.prn);
  std::string header;
  for (const std::string& h : headers) header += h;
  if (!header.empty() && !WriteWholeFile(work / "job-header.pjl", header, &error)) return Fail(1, error);
  sheets::Job pictures;
  std::string pictureError;
  const bool drawn = WritePictures(work, printed, kept, job.document, &pictures, &pictureError);
  if (!drawn && pictureError.compare(0, 12, "cannot write") == 0) return Fail(1, pictureError);

  // What the run did, in the words of the settings and of what the printer
  // received. The terminal gets the short form, summary.txt all of it.
  std::ostringstream brief;
  brief << "The application printed the " << kSamplePages << " pages of \"" << NameShown(job.document) << "\"";
  if (printed.jobId > 0)
    brief << " as spooler job " << printed.jobId << ".\n";
  else
    brief << ", which failed: " << printed.error << "\n";
  if (!notes.empty()) brief << "The settings said:\n" << notes;
  if (!job.stamp.empty()) brief << StampText(job.stamp);
  if (job.annotation) {
    const std::u16string name(job.documentWide.begin(), job.documentWide.end());
    brief << GlyphWarning(name, "DejaVuSans.ttf", "the document's name", " in the annotation")
          << LineWarning(name, "the document's name", " in the annotation");
  }
  if (!job.fax.empty()) brief << FaxText(job, headers, drawn ? &pictures : nullptr);
  const bool monitored = winsys::sim::LanguageMonitorOf(printer.name) != nullptr;
  brief << "The printer received " << printed.prn.size() << " bytes "
        << (monitored ? "through the language monitor" : "without the language monitor (it did not load)") << ".\n";
  if (headers.size() == 1) brief << "Its job header told it: " << tolvprint::ToldText(printed.prn) << ".\n";
  // What each job's header and job information told the printer.
  const std::vector<std::string> jobs = tolvprint::JobsAsReceived(printed.prn);
  for (size_t i = 0; jobs.size() > 1 && i < jobs.size(); ++i)
    brief << "The header of job " << i + 1 << " told it: " << tolvprint::ToldText(jobs[i]) << ".\n";
  if (!headers.empty())
    brief << tolvprint::DocumentNameText(std::u16string(job.documentWide.begin(), job.documentWide.end()), headers[0]);
  if (drawn) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", printed.seconds);
    brief << "Pages " << kSamplePages << ", " << SheetsText(pictures) << ", bytes " << printed.prn.size() << ", time "
          << seconds << " s.\n";
    std::string unread;
    for (const sheets::Side& side : pictures.sides)
      for (size_t length : side.unreadBlocks)
        unread += (unread.empty() ? "" : ", ") + std::to_string(length) + " bytes on side " +
                  std::to_string(side.number);
    if (!unread.empty())
      brief << "The pictures cannot read some bytes the printer received between the drawing library's lines ("
            << unread << "): each is drawn as a labelled box.\n";
  } else {
    brief << "No pictures: " << pictureError << "\n";
  }
  std::ostringstream files;
  files << "Files in " << NameShown(outDir.string()) << ": job.prn (what the printer received), "
        << (header.empty()          ? std::string()
            : headers.size() == 1 ? "job-header.pjl (its PJL job header), "
                                  : "job-header.pjl (the PJL header of each of its " + std::to_string(headers.size()) +
                                        " jobs, in the order received), ");
  if (!pictures.sides.empty())
    files << sheets::SideFileName(1)
          << (pictures.sides.size() > 1 ? " to " + sheets::SideFileName(static_cast<int>(pictures.sides.size())) : "")
          << (pictures.sides.size() > 1 ? " (the sheet sides), index.html (the sheets side by side), "
                                        : " (the sheet side), index.html (the sheet), ");
  files << "summary.txt, settings.txt (the job's " << counted.settings << " settings, " << counted.changed
        << " changed from the printer's defaults) and defaults.txt (the printer's defaults).\n";
  summary << brief.str();
  if (!header.empty())
    summary << (headers.size() == 1 ? "The PJL job header as the printer received it (job-header.pjl):\n"
                                    : "The PJL job headers as the printer received them (job-header.pjl):\n")
            << Readable(header);
  summary << CapabilityLists(printer.name) << files.str();
  const std::string summaryText = Shown(summary.str());
  if (!WriteWholeFile(work / "summary.txt", summaryText, &error)) return Fail(1, error);
  if (options.verbose) std::fputs(settingsText.c_str(), stdout);
  // A fax goes to each destination in a job of its own: a job fewer is a
  // fax that did not go out whole.
  const bool faxWhole = job.fax.empty() || headers.size() == job.fax.size();
  if (printed.jobId <= 0 || !drawn || !faxWhole) {
    // A job that is not whole replaces nothing.
    std::fputs(Shown(options.verbose ? summary.str() : brief.str()).c_str(), stdout);
    return Fail(1, std::string(faxWhole ? "" : "the printer received a job for " + std::to_string(headers.size()) +
                                                   " of the fax's " + std::to_string(job.fax.size()) +
                                                   " destinations: ") +
                       "the job did not print whole; " + NameShown(outDir.string()) + " is left as it was");
  }
  if (!folder->Commit(&error)) return Fail(1, error);
  std::fputs(Shown(options.verbose ? summary.str() : brief.str() + files.str()).c_str(), stdout);
  std::printf("Open %s for the sheets; what the printer received: %s\n",
              NameShown((outDir / "index.html").string()).c_str(), NameShown((outDir / "job.prn").string()).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The usage is answered before anything else is looked at.
  if (tolvprint::AsksForHelp(argc, argv)) {
    std::fputs(tolvprint::UsageText().c_str(), stdout);
    return 0;
  }
  bool sheetShown = false;
  const int shown = tolv_show_sheet::Main(argc, argv, &sheetShown);
  if (sheetShown) return shown;
  Options options;
  std::string error;
  // The options are checked before anything is touched.
  if (ParseArguments(argc, argv, &options, &error) != 0) return Fail(2, error);
  tolvprint::OutputFolder folder;
  folder.HandleSignals();  // before the print starts its threads
  // The names a print writes whatever its job; its sheet pictures are
  // checked when they are placed.
  switch (folder.Open(options.out,
                      {"job.prn", "job-header.pjl", "summary.txt", "settings.txt", "defaults.txt", "index.html", "windows"},
                      &error)) {
    case tolvprint::OutputFolder::Opened::kOk:
      break;
    case tolvprint::OutputFolder::Opened::kBusy:
      return Fail(1, "another run is writing into " + NameShown(options.out) + "; it is left to that run");
    case tolvprint::OutputFolder::Opened::kFailed:
      return Fail(1, error);
    case tolvprint::OutputFolder::Opened::kRefused:
      return Fail(2, error);
  }
  folder.Needs(tolv_install::SampleDriverBytes() + JobFilesBytes(options.job));
  g_folder = &folder;
  try {
    return Run(options, &folder);
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
}

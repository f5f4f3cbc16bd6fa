// tolvprint --show-sheet: the sheets of the sample printer as pictures:
// every tab, and every dialog a tab's buttons open, with the dialogs those
// open, each once; or, with --steps, the pictures a person's steps snap.
#include "tools/tolvprint/show_sheet.h"

#include "tools/tolvprint/command_name.h"
#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "tools/tolvprint/sheet_steps.h"
#include "tools/tolvprint/sheet_walk.h"
#include "tools/tolvprint/terminal_text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace tolv_show_sheet {

namespace {

constexpr UINT kPreferencesTitle = 751;  // the resource file's "Printing Preferences"
constexpr int kJobTypeCombo = 1699, kJobTypeDetails = 3833, kAboutButton = 3312;

// The buttons that stay grey until a person ticks a box: the identification
// details need user identification on.
struct Enabler {
  int button, box;
};
constexpr Enabler kEnablers[] = {{3581, 3484}};

// What the pictures of one opening of a sheet are gathered into.
struct Capture {
  std::vector<TabPicture>* pictures = nullptr;
  bool tabs = true;              // the tabs are drawn too, not only dialogs
  std::u16string title;          // the sheet's pictures' title ("" keeps the window's caption)
  std::string from;              // the file of the tab the dialogs are opened from
  std::string pending;           // the file name the dialog about to open gets
  std::string opener;            // the title of the window whose button opens it
  std::u16string reached;        // what a tab's name is followed by in a dialog's opener (dialogsOnly)
};
Capture g;
// The dialogs drawn so far, by their caption and controls: each once, also
// over the two openings of the preferences.
std::set<std::string> g_seen;

bool Captured(const std::string& file) {
  for (const TabPicture& p : *g.pictures)
    if (p.file == file) return true;
  return false;
}

std::string TabFile(int tab) {
  char file[32];
  std::snprintf(file, sizeof file, "tab-%02d.svg", tab + 1);
  return file;
}

// A dialog's identity: its caption, and its controls' ids (a sheet's: its
// tabs' names), so that the same dialog opened from two buttons is drawn once.
std::string Signature(HWND dialog) {
  std::ostringstream s;
  s << Utf8(WindowText(dialog));
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETTABCONTROL, 0, 0));
  const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) s << "|" << Utf8(TabName(tabs, i));
  if (!tabs)
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) s << " " << GetDlgCtrlID(h);
  return s.str();
}

// The push buttons of a window that open a dialog (their caption ends in
// "..."), in tab order, with the grey ones a box a person ticks enables.
std::vector<HWND> Openers(HWND window) {
  std::vector<HWND> buttons;
  for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    const DWORD kind = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & 0x0F;
    const std::u16string text = WindowText(h);
    if (ClassOf(h) != u"BUTTON" || (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) || !Shown(h) ||
        text.size() < 3 || text.compare(text.size() - 3, 3, u"...") != 0)
      continue;
    for (const Enabler& e : kEnablers) {
      HWND box = GetDlgItem(window, e.box);
      if (GetDlgCtrlID(h) == e.button && !IsWindowEnabled(h) && box && IsWindowEnabled(box) &&
          SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED)
        SendMessageW(box, BM_CLICK, 0, 0);
    }
    if (IsWindowEnabled(h)) buttons.push_back(h);
  }
  return buttons;
}

void OpenEach(HWND window, const std::string& base, const std::u16string& opener);

// Clicks a button whose dialog is drawn as `file` (without .svg); a file
// dialog it opens is cancelled, as a person who only looks would.
void Open(HWND button, const std::string& file, const std::u16string& opener) {
  if (winsys::sim::PendingFileDialogs() == 0) {
    winsys::sim::FileDialogAnswer cancel;
    cancel.cancel = true;
    winsys::sim::ScriptFileDialogs({cancel});
  }
  g.pending = file;
  g.opener = Utf8(opener);
  SendMessageW(button, BM_CLICK, 0, 0);
  g.pending.clear();
}

// A dialog or nested sheet that opened with no step to run: drawn (a nested
// sheet: one picture per tab), the dialogs its own buttons open drawn in
// turn, then cancelled by the loop.
void OnDialog(const winsys::sim::ModalLoopCall& call) {
  HWND dialog = call.window;
  const std::string name = g.pending;
  g.pending.clear();
  if (name.empty() || !g_seen.insert(Signature(dialog)).second) return;
  const std::u16string caption = WindowText(dialog);
  const std::string note = g.opener;
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETTABCONTROL, 0, 0));
  const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    const std::string file = name + std::to_string(i + 1);
    if (Captured(file + ".svg") || !SendMessageW(dialog, PSM_SETCURSEL, static_cast<WPARAM>(i), 0)) continue;
    g.pictures->push_back({file + ".svg", Utf8(caption + u": " + TabName(tabs, i)), DrawSheet(dialog), g.from, note});
    HWND page = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (page) OpenEach(page, file + "-", caption + u": " + TabName(tabs, i));
  }
  if (tabs) return;
  if (!Captured(name + ".svg"))
    g.pictures->push_back({name + ".svg", Utf8(caption), DrawSheet(dialog), g.from, note});
  OpenEach(dialog, name + "-", caption);
}

void OpenEach(HWND window, const std::string& base, const std::u16string& opener) {
  for (HWND button : Openers(window)) {
    if (!IsWindow(window)) return;
    const int id = GetDlgCtrlID(button);
    Open(button, id == kAboutButton ? std::string("about") : base + std::to_string(id), opener);
  }
}

// The details of each job type that has some: the job type is chosen, its
// details button clicked, and the first job type chosen again.
void OpenJobTypeDetails(HWND sheet) {
  if (!SendMessageW(sheet, PSM_SETCURSEL, 0, 0)) return;
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND jobType = page ? GetDlgItem(page, kJobTypeCombo) : nullptr;
  HWND details = page ? GetDlgItem(page, kJobTypeDetails) : nullptr;
  if (!jobType || !details) return;
  g.from = TabFile(0);
  auto choose = [&](LRESULT entry) {
    if (SendMessageW(jobType, CB_SETCURSEL, static_cast<WPARAM>(entry), 0) != CB_ERR)
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(kJobTypeCombo, CBN_SELENDOK), reinterpret_cast<LPARAM>(jobType));
  };
  const LRESULT count = SendMessageW(jobType, CB_GETCOUNT, 0, 0);
  for (LRESULT entry = 1; entry < count; ++entry) {
    choose(entry);
    if (Shown(details) && IsWindowEnabled(details))
      Open(details, "tab-01-dialog-" + std::to_string(kJobTypeDetails) + "-" + std::to_string(entry),
           TabName(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), 0));
  }
  choose(0);
}

void AnsweredByDefault(const winsys::sim::MessageBoxCall&) {}

// Every tab, then the dialogs each tab's buttons open, then Cancel.
void CaptureAll(HWND sheet) {
  HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  const int count = tab ? static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
  if (g.tabs)
    for (int i = 0; i < count; ++i)
      if (SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0))
        g.pictures->push_back({TabFile(i), Utf8(TabName(tab, i)), DrawSheet(sheet, g.title), "", ""});
  // A dialog opens a modal loop with no step to run: the hook draws it and
  // what it opens, and the loop cancels it.
  const winsys::sim::ModalLoopHook previous = winsys::sim::SetUnexpectedModalLoopHook(OnDialog);
  // A message box a button brings up is answered with its default button,
  // as by a person who presses Enter to see what comes next.
  const winsys::sim::MessageBoxHook previousBox = winsys::sim::SetUnexpectedMessageBoxHook(AnsweredByDefault);
  for (int i = 0; i < count; ++i) {
    if (!SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0)) continue;
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    g.from = TabFile(i);
    char base[32];
    std::snprintf(base, sizeof base, "tab-%02d-dialog-", i + 1);
    if (page) OpenEach(page, base, TabName(tab, i) + g.reached);
  }
  OpenJobTypeDetails(sheet);
  winsys::sim::SetUnexpectedMessageBoxHook(previousBox);
  winsys::sim::SetUnexpectedModalLoopHook(previous);
  winsys::sim::ScriptUi({winsys::sim::ui::Cancel()});
}

}  // namespace

std::u16string SheetTitle(const tolv_install::SamplePrinter& printer, bool deviceSheet) {
  if (deviceSheet) return std::u16string();
  // "Printing Preferences" as the driver's resource file words it.
  std::u16string title = printer.name + u" Printing Preferences";
  if (HMODULE res = LoadLibraryW((printer.driverFolder + u"tolvres.dll").c_str())) {
    WCHAR text[128] = {};
    if (LoadStringW(res, kPreferencesTitle, text, 128) > 0)
      title = printer.name + u" " + std::u16string(reinterpret_cast<const char16_t*>(text));
    FreeLibrary(res);
  }
  return title;
}

LONG OpenSheet(const tolv_install::SamplePrinter& printer, bool deviceSheet, std::vector<BYTE>* devmode) {
  std::u16string name = printer.name;
  HANDLE handle = nullptr;
  LONG answer = -1;
  // The printers folder opens the printer properties with full access for a
  // person who may change them.
  PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(&name[0], &handle, deviceSheet ? &full : nullptr)) {
    if (deviceSheet) {
      // PrinterProperties as the printers folder reaches it, through winspool.
      HMODULE winspool = LoadLibraryW(TEXT("winspool.drv"));
      auto properties = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
          winspool ? reinterpret_cast<void*>(GetProcAddress(winspool, "PrinterProperties")) : nullptr);
      if (properties) answer = properties(nullptr, handle) ? IDOK : IDCANCEL;
      if (winspool) FreeLibrary(winspool);
    } else {
      // An application's DocumentPropertiesW with a prompt, on the settings
      // it keeps (none the first time): those of an OK replace them.
      const bool given = devmode && !devmode->empty();
      const LONG size = DocumentPropertiesW(nullptr, handle, &name[0], nullptr, nullptr, 0);
      std::vector<BYTE> out(static_cast<size_t>(std::max<LONG>(size, 0)) + 4096);
      std::vector<BYTE> in = given ? *devmode : std::vector<BYTE>();
      in.resize(std::max(in.size(), out.size()));
      answer = DocumentPropertiesW(nullptr, handle, &name[0], reinterpret_cast<PDEVMODEW>(out.data()),
                                   given ? reinterpret_cast<PDEVMODEW>(in.data()) : nullptr,
                                   DM_IN_PROMPT | DM_OUT_BUFFER | (given ? DM_IN_BUFFER : 0));
      if (devmode && answer == IDOK && size > 0) devmode->assign(out.begin(), out.begin() + size);
    }
    ClosePrinter(handle);
  }
  return answer;
}

bool InstallStaplerUnit(const tolv_install::SamplePrinter& printer, std::string* error) {
  SettingsModel* model = ddm_Open(printer.handle);
  auto device = std::make_unique<DeviceBuffer>();
  const bool ok = model && prv_LoadDeviceBuffer(printer.handle, device.get(), model) &&
                  ddm_SetValueArgTyped(nullptr, device.get(), 4359, DDMTYPE_BYTE, SettingArg::Number(3)) == ITEM_OK &&
                  prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA);
  if (model) ddm_Close(model);
  if (!ok) *error = "the stapler unit could not be installed";
  return ok;
}

bool CaptureSheet(const tolv_install::SamplePrinter& printer, bool deviceSheet, std::vector<TabPicture>* pictures,
                  std::string* error, bool dialogsOnly, const std::string& reached) {
  if (!dialogsOnly) {
    pictures->clear();
    g_seen.clear();
  }
  g = Capture{};
  g.pictures = pictures;
  g.tabs = !dialogsOnly;
  // (ASCII: the note is the tool's own.)
  g.reached = dialogsOnly ? std::u16string(reached.begin(), reached.end()) : std::u16string();
  g.title = SheetTitle(printer, deviceSheet);
  winsys::sim::ScriptUi({winsys::sim::ui::Check(CaptureAll)});
  const bool ran = OpenSheet(printer, deviceSheet) >= 0;
  g.pictures = nullptr;
  if (!ran || pictures->empty()) {
    *error = std::string("the ") + (deviceSheet ? "printer properties" : "printing preferences") +
             " sheet showed no tab";
    return false;
  }
  return true;
}

std::string IndexHtml(const std::vector<TabPicture>& pictures, const std::string& title) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << Xml(std::u16string(title.begin(), title.end()))
       << "</title>\n<style>body{font-family:sans-serif;background:#ddd}figure{display:inline-block;margin:12px;"
          "vertical-align:top}figcaption{text-align:center}</style></head><body>\n<h1>"
       << Xml(std::u16string(title.begin(), title.end())) << "</h1>\n";
  // Each tab, with the dialogs it opens after it.
  for (const TabPicture& tab : pictures) {
    if (!tab.openedFrom.empty()) continue;
    html << "<section><figure><img src=\"" << tab.file << "\" alt=\"" << tab.file << "\"><figcaption>" << tab.title
         << "</figcaption></figure>\n";
    for (const TabPicture& p : pictures)
      if (p.openedFrom == tab.file)
        html << "<figure class=\"dialog\"><img src=\"" << p.file << "\" alt=\"" << p.file << "\"><figcaption>"
             << p.title << " (opened from " << (p.opener.empty() ? tab.title : p.opener) << ")</figcaption></figure>\n";
    html << "</section>\n";
  }
  html << "</body></html>\n";
  return html.str();
}

namespace {

bool WholeNumber(const std::string& text, long low, long high, long* value) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

int Main(int argc, char** argv, bool* handled) {
  namespace fs = std::filesystem;
  *handled = false;
  std::string kind, out, stepsFile, walkText, seedText;
  bool wanted = false, stapler = false, sameState = false;
  // Every option of a sheet run makes the command line one: given without
  // --show-sheet, it is told what it needs (a text option's value is that
  // option's, whatever it is).
  for (int i = 1; i < argc; ++i) {
    for (const char* option : {"--show-sheet", "--steps", "--walk", "--seed", "--stapler", "--same-state"})
      wanted = wanted || std::strcmp(argv[i], option) == 0;
    if (tolvprint::TakesAnyText(argv[i])) ++i;
  }
  if (!wanted) return 0;
  *handled = true;
  // A refusal (code 2) ends with where the options are listed; a failure
  // on a full disk says so.
  tolvprint::OutputFolder folder;
  const tolvprint::OutputFolder* opened = nullptr;
  auto fail = [&opened](int code, const std::string& message) { return tolvprint::Failed(code, message, opened); };
  bool sheet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--stapler" || flag == "--same-state") {
      (flag == "--stapler" ? stapler : sameState) = true;
      continue;
    }
    // A value is the next argument, unless that is itself an option; the
    // steps' file may be named anything.
    const bool valued = i + 1 < argc && (flag == "--steps" || std::strncmp(argv[i + 1], "--", 2) != 0);
    if (flag == "--show-sheet" && !valued) return fail(2, "--show-sheet needs a value: preferences or device");
    if (flag == "--steps" && !valued) return fail(2, "--steps needs a file: the steps to run on the sheet");
    if (flag == "--walk" && !valued) return fail(2, "--walk needs a number: the steps the walk takes");
    if (flag == "--seed" && !valued) return fail(2, "--seed needs a number: the walk's seed");
    if ((flag == "--show-sheet" || flag == "--out" || flag == "--steps" || flag == "--walk" || flag == "--seed") &&
        valued) {
      std::string* into = flag == "--out" ? &out : flag == "--steps" ? &stepsFile : flag == "--walk" ? &walkText
                          : flag == "--seed" ? &seedText : &kind;
      *into = argv[++i];
      sheet = sheet || flag == "--show-sheet";
    } else {
      return fail(2, "--show-sheet takes only --out, --steps, --same-state, --walk, --seed and --stapler: " +
                         tolvprint::NameShown(flag) + " is not understood here");
    }
  }
  if (!sheet) {
    if (!stepsFile.empty() || !walkText.empty())
      return fail(2, std::string(stepsFile.empty() ? "--walk" : "--steps") +
                         " is run on a sheet: give --show-sheet preferences or device with it");
    if (!seedText.empty()) return fail(2, "--seed is the walk's: give --show-sheet preferences or device and --walk with it");
    if (stapler) return fail(2, "--stapler is the walk's: give --show-sheet preferences and --walk with it");
    return fail(2, "--same-state is checked over the states of a --steps file: give --show-sheet preferences or "
                   "device and --steps with it");
  }
  if (kind.empty()) return fail(2, "--show-sheet needs a value: preferences or device");
  if (kind != "preferences" && kind != "device")
    return fail(2, "the value of --show-sheet must be preferences or device, not \"" + tolvprint::NameShown(kind) + "\"");
  long walkSteps = 0, seed = 1;
  const bool walking = !walkText.empty();
  if (walking && !WholeNumber(walkText, 1, 100000000, &walkSteps))
    return fail(2, "the value of --walk must be a number of steps from 1 to 100000000, not \"" +
                       tolvprint::NameShown(walkText) + "\"");
  if (!seedText.empty() && !WholeNumber(seedText, 0, 4294967295L, &seed))
    return fail(2, "the value of --seed must be a number from 0 to 4294967295, not \"" + tolvprint::NameShown(seedText) +
                       "\"");
  if (walking && !stepsFile.empty()) return fail(2, "--walk chooses its own steps: it does not take --steps");
  if (!seedText.empty() && !walking) return fail(2, "--seed is the walk's: give --walk with it");
  if (stapler && !walking) return fail(2, "--stapler is the walk's (a steps file says \"install stapler\")");
  if (stapler && kind == "device") return fail(2, "--stapler is for the preferences, whose first tab it changes");
  if (sameState && stepsFile.empty()) return fail(2, "--same-state is checked over the states of a --steps file");
  if (out.empty()) return fail(2, "the option --out is missing");
  // The steps are read and checked before anything is touched.
  std::vector<SheetStep> steps;
  if (!stepsFile.empty()) {
    std::string text, error;
    if (!ReadStepsFile(stepsFile, &text, &error)) return fail(2, error);
    if (!ParseSteps(text, &steps, &error))
      return fail(2, "the steps file " + tolvprint::NameShown(stepsFile) + ": " + error);
  }
  // The same folder rules as a print: a lock, and the files placed only
  // when every picture is written. A sheet run writes its index and its
  // simulated Windows whatever it shows; its pictures' names are checked
  // when they are placed.
  std::string error;
  // A signal from here on removes what the run made of its folder.
  folder.HandleSignals();
  switch (folder.Open(out, {"index.html", "windows"}, &error)) {
    case tolvprint::OutputFolder::Opened::kOk:
      break;
    case tolvprint::OutputFolder::Opened::kBusy:
      return fail(1, "another run is writing into " + tolvprint::NameShown(out) + "; it is left to that run");
    case tolvprint::OutputFolder::Opened::kFailed:
      return fail(1, error);
    case tolvprint::OutputFolder::Opened::kRefused:
      return fail(2, error);
  }
  // The simulated Windows with the printer's driver, and the pictures.
  folder.Needs(tolv_install::SampleDriverBytes() + (2u << 20));
  opened = &folder;
  fs::path root;
  if (!folder.MakeWindows(&root, &error)) return fail(1, error);
  const fs::path outDir = folder.Work();
  const bool device = kind == "device";
  // A world: a fresh simulated Windows with the sample printer, added as the
  // spooler adds one (its driver hears the initialisation event, which gives
  // the printer the id its per-user settings are kept under).
  tolv_install::SamplePrinter printer;
  int worlds = 0;
  fs::path world;
  auto newWorld = [&](tolv_install::SamplePrinter* into, std::string* why) {
    if (worlds > 0) {
      ClosePrinter(into->handle);
      into->handle = nullptr;
    }
    const fs::path previous = world;
    // A walk's worlds each have a folder of their own; the last one stays.
    world = walking ? root / ("world-" + std::to_string(++worlds)) : root;
    if (!walking) ++worlds;
    setenv("TOLV_ROOT", world.string().c_str(), 1);
    winsys::sim::Reset();
    winsys::sim::KeepRoot(true);
    // The system's code page as the steps set it, before anything is installed.
    for (const SheetStep& s : steps)
      if (s.kind == SheetStep::Kind::kCodePage) winsys::sim::SetAnsiCodePage(static_cast<UINT>(s.id));
    if (!previous.empty() && previous != world) {
      std::error_code ec;
      fs::remove_all(previous, ec);
    }
    winsys::sim::SetPrinterInitializeEvent(true);
    const bool installed = tolv_install::InstallSamplePrinter(into, why);
    winsys::sim::SetPrinterInitializeEvent(false);
    if (!installed) {
      *why = "installing the sample printer failed: " + *why;
      return false;
    }
    if (!winsys::sim::LastPrinterEventResult()) {
      *why = "the driver refused the printer's initialisation";
      return false;
    }
    return !(stapler || (!steps.empty() && steps.front().kind == SheetStep::Kind::kInstallStapler)) ||
           InstallStaplerUnit(*into, why);
  };
  std::vector<TabPicture> pictures;
  std::vector<StepNote> notes;
  std::vector<WalkFinding> findings;
  WalkFigures figures;
  bool shown = true;
  size_t ran = 0;
  if (walking) {
    WalkOptions options;
    options.device = device;
    options.stapler = stapler;
    options.steps = walkSteps;
    options.seed = static_cast<uint32_t>(seed);
    options.trace = (root / "walk-steps.txt").string();
    printer.handle = nullptr;
    shown = Walk(options, newWorld, &printer, &findings, &figures, &error);
  } else {
    if (!newWorld(&printer, &error)) return fail(1, error);
    if (sameState) shown = CheckSameStates(printer, device, steps, &pictures, &notes, &findings, &figures, &error, &ran);
    else if (Checked(steps)) shown = ReplayChecked(printer, device, steps, &pictures, &notes, &findings, &figures, &error, &ran);
    else if (!steps.empty()) shown = RunSteps(printer, device, steps, &pictures, &notes, &error, &ran);
    else {
      shown = CaptureSheet(printer, device, &pictures, &error);
      // The finishing dialog is opened by the first tab of a printer with its
      // stapler unit installed: the preferences once more, for that dialog,
      // which says so (the first tab pictured has no button for it).
      if (shown && !device)
        shown = InstallStaplerUnit(printer, &error) &&
                CaptureSheet(printer, false, &pictures, &error, true, ", with the stapler unit installed");
    }
  }
  if (printer.handle) ClosePrinter(printer.handle);
  if (!shown) return fail(1, error);
  // Each file closed, whole, before the folder's list sums it.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream file(outDir / name, std::ios::binary);
    file << bytes;
    file.close();
    return !file.fail();
  };
  // The faults found, each with the steps that show it again.
  std::vector<std::string> scripts;
  for (size_t i = 0; i < findings.size(); ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "%s-%02zu.txt", sameState ? "same-state-fault" : "walk-fault", i + 1);
    scripts.push_back(name);
    if (!write(name, Lines(findings[i].script)))
      return fail(1, "cannot write " + tolvprint::NameShown((outDir / name).string()));
    for (const TabPicture& p : findings[i].pictures) pictures.push_back(p);
  }
  for (const TabPicture& p : pictures)
    if (!write(p.file, p.svg)) return fail(1, "cannot write " + tolvprint::NameShown((outDir / p.file).string()));
  if (!write("index.html", IndexHtml(pictures, Utf8(printer.name) + (device ? " Properties" : " Printing Preferences"))))
    return fail(1, "cannot write " + tolvprint::NameShown((outDir / "index.html").string()));
  // A run that found faults ends with code 1, even when a stop cuts short
  // its report.
  folder.FinishesWith(findings.empty() ? 0 : 1);
  if (!folder.Commit(&error)) return fail(1, error);
  const char* sheetName = device ? "printer properties" : "printing preferences";
  // What a person would want to know of the steps, line by line.
  for (const StepNote& n : notes)
    std::printf("tolvprint: line %d (%s): %s\n", n.line, n.source.c_str(), tolvprint::NameShown(n.note).c_str());
  for (size_t i = 0; i < findings.size(); ++i) {
    // The fault and its steps may quote what a person typed: shown escaped
    // here, written as typed into the steps file.
    std::printf("tolvprint: fault %zu: %s\n", i + 1, tolvprint::Shown(findings[i].what).c_str());
    if (findings[i].step) std::printf("tolvprint: fault %zu was found at the walk's step %ld\n", i + 1, findings[i].step);
    std::printf("tolvprint: its steps (%s, replayed with --show-sheet %s --steps %s):\n", scripts[i].c_str(),
                kind.c_str(), tolvprint::NameShown((folder.Final() / scripts[i]).string()).c_str());
    std::printf("%s", tolvprint::Shown(Lines(findings[i].script)).c_str());
  }
  if (walking) {
    std::printf("tolvprint: a walk of %ld steps (seed %ld) over the %s sheet%s: %ld openings in %ld worlds, %ld dialogs, "
                "%ld values typed, %ld message boxes, %ld OKs (%ld kept open), %ld Cancels, %ld same-state checks, "
                "%ld unchanged OKs, %ld rule checks: %zu %s\n",
                figures.steps, seed, sheetName, stapler ? " with the stapler unit" : "", figures.openings,
                figures.worlds, figures.dialogs, figures.typed, figures.boxes, figures.oks, figures.refusals,
                figures.cancels, figures.sameState, figures.unchangedOks, figures.ruleChecks, findings.size(), findings.size() == 1 ? "fault" : "faults");
    return findings.empty() ? 0 : 1;
  }
  if (!steps.empty()) {
    const std::string count =
        ran == steps.size() ? std::to_string(ran) : std::to_string(ran) + " of " + std::to_string(steps.size());
    std::printf("tolvprint: %s %s run on the %s sheet of \"%s\"%s: %zu %s in %s (open index.html)\n", count.c_str(),
                steps.size() == 1 ? "step" : "steps", sheetName, Utf8(printer.name).c_str(),
                ran == steps.size() ? "" : " (it was closed before the others)", pictures.size(),
                pictures.size() == 1 ? "picture" : "pictures", tolvprint::NameShown(folder.Final().string()).c_str());
    if (sameState)
      std::printf("tolvprint: %ld %s with the sheet opened fresh on %s settings: %zu %s\n", figures.sameState,
                  figures.sameState == 1 ? "state compared" : "states compared", figures.sameState == 1 ? "its" : "their",
                  findings.size(), findings.size() == 1 ? "fault" : "faults");
    else if (Checked(steps))
      std::printf("tolvprint: the checks after each step: %zu %s\n", findings.size(),
                  findings.size() == 1 ? "fault" : "faults");
    return findings.empty() ? 0 : 1;
  }
  size_t dialogs = 0;
  for (const TabPicture& p : pictures) dialogs += p.openedFrom.empty() ? 0 : 1;
  const size_t tabs = pictures.size() - dialogs;
  std::printf("tolvprint: the %s sheet of \"%s\": %zu %s and %zu %s drawn in %s (open index.html)\n", sheetName,
              Utf8(printer.name).c_str(), tabs, tabs == 1 ? "tab" : "tabs", dialogs, dialogs == 1 ? "dialog" : "dialogs",
              tolvprint::NameShown(folder.Final().string()).c_str());
  return 0;
}

}  // namespace tolv_show_sheet

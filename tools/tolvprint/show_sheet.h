// tolvprint --show-sheet preferences|device --out DIR: opens the printing
// preferences (DocumentPropertiesW with a prompt, as an application does) or
// the printer properties (PrinterProperties, as the printers folder does) of
// the sample printer, shows every tab in turn, draws each as an SVG picture
// (tab-NN.svg) with an index.html, and cancels the sheet. Every dialog a
// tab's buttons open (a button whose caption ends in "...") is drawn too,
// and the dialogs those open, each once: tab-NN-dialog-ID.svg, ID the
// button's, tab-NN-dialog-ID-ID2.svg for a dialog that dialog's button ID2
// opens, a nested sheet one picture per tab (tab-NN-dialog-IDK.svg, K its
// tab's number from 1), the job type's details once for each job type that
// has them (tab-01-dialog-3833-J.svg, J the job type's entry) and the
// About dialog as about.svg; each is cancelled after its pictures. The
// preferences are shown once more with the printer's stapler unit
// installed, for the dialogs only that variant of the first tab opens.
//
// With --steps FILE the sheet runs a person's steps instead (sheet_steps.h)
// and the pictures are the ones its snap steps take.
#pragma once
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/install/sample_install.h"
#include "tools/tolvprint/sheet_steps.h"

namespace tolv_show_sheet {

struct TabPicture {
  std::string file;  // tab-NN.svg
  std::string title;  // the tab's name (UTF-8)
  std::string svg;
  std::string openedFrom;  // a dialog's: the file of the tab whose button opens it (or opens its opener); "" for a tab
  std::string opener;      // a dialog's: the name of the tab or dialog whose button opens it
};

// Opens the sheet on an installed printer, draws every tab and every dialog
// and cancels. false with `error` when the sheet did not open or showed no
// tab. With `dialogsOnly` the tabs are not drawn again and only dialogs not
// drawn by the call before are added, each named as opened from its tab
// followed by `reached` (how the printer differs from the one the tabs
// show, ", with ..."): a dialog a person reaches only so says so.
bool CaptureSheet(const tolv_install::SamplePrinter& printer, bool deviceSheet, std::vector<TabPicture>* pictures,
                  std::string* error, bool dialogsOnly = false, const std::string& reached = "");

// Opens the sheet and runs `steps` on it as a person's input; each snap
// step adds its picture (NAME.svg) to *pictures, and what a person would
// want to know of a step (one that could not be done, a message box that
// came up, one not run because the sheet was closed before it) is added to
// *notes; *stepsRun (when given) counts the steps run. false with `error` when
// the sheet did not open.
bool RunSteps(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
              std::vector<TabPicture>* pictures, std::vector<StepNote>* notes, std::string* error,
              size_t* stepsRun = nullptr);

// Opens the sheet as an application (the preferences) or the printers folder
// (the properties) does, running whatever the screen's script holds: IDOK
// or IDCANCEL as it was closed, -1 when it did not open. The preferences
// open on *devmode when it holds settings, and an OK puts those it hands
// back there.
LONG OpenSheet(const tolv_install::SamplePrinter& printer, bool deviceSheet, std::vector<BYTE>* devmode = nullptr);
// The title the pictures of the preferences carry ("... Printing
// Preferences", as the resource file words it); "" for the properties,
// whose window caption is their title.
std::u16string SheetTitle(const tolv_install::SamplePrinter& printer, bool deviceSheet);
// Installs the printer's stapler unit (the first tab then opens the
// finishing dialog).
bool InstallStaplerUnit(const tolv_install::SamplePrinter& printer, std::string* error);

// The index page of the pictures.
std::string IndexHtml(const std::vector<TabPicture>& pictures, const std::string& title);

// The command: true in *handled when the arguments ask for --show-sheet
// (or --steps).
int Main(int argc, char** argv, bool* handled);

}  // namespace tolv_show_sheet

// tolvprint --show-sheet preferences|device --out DIR: opens the printing
// preferences (DocumentPropertiesW with a prompt, as an application does) or
// the printer properties (PrinterProperties, as the printers folder does) of
// the sample printer, shows every tab in turn, draws each as an SVG picture
// (tab-NN.svg) with an index.html, and cancels the sheet. The dialogs that the
// first tab's paper and finishing buttons and the second tab's layout button
// open are drawn too (tab-NN-dialog-ID.svg, ID the button's), as are the
// dialogs of the printer properties' identification details and user-defined
// paper sizes buttons, and each tab of
// the nested sheets a tab's button opens (tab-NN-dialog-IDK.svg, K the nested
// tab's number from 1), each cancelled after its pictures,
// and the About dialog of the preferences' options tab (about.svg); the
// preferences are shown once more with the printer's stapler unit installed,
// for the dialogs only that variant of the first tab opens.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/install/sample_install.h"

namespace tolv_show_sheet {

struct TabPicture {
  std::string file;  // tab-NN.svg
  std::string title;  // the tab's name (UTF-8)
  std::string svg;
  std::string openedFrom;  // a dialog's: the file of the tab that opens it; "" for a tab
};

// The buttons whose dialogs or nested sheets are drawn, with the tab (from 0)
// that holds them.
struct OpeningButton {
  int tab;
  int id;
  int enabledBy = 0;  // a check box a person ticks first, when the button is disabled without it
};
constexpr OpeningButton kDialogButtons[] = {{0, 3855}, {0, 3859}, {1, 1352}, {1, 1354}, {2, 1087}};
// Those of the printer properties: the identification details and the
// user-defined paper sizes.
constexpr OpeningButton kDeviceDialogButtons[] = {{0, 3581, 3484}, {0, 1065}};
// And on a first tab with the favorites selector and the job type: save and
// manage favorites, and the job type's details (of the delayed print).
constexpr int kFavoritesDialogButtons[] = {1355, 1356, 3833};

// Opens the sheet on an installed printer, draws every tab and cancels.
// false with `error` when the sheet did not open or showed no tab.
// With `dialogsOnly` the tabs are not drawn again and only dialogs whose file
// is not in *pictures yet are added.
// With `favoritesDialogs`, a first tab with the favorites selector and the job
// type has its save, manage and job-type details dialogs drawn too.
bool CaptureSheet(const tolv_install::SamplePrinter& printer, bool deviceSheet, std::vector<TabPicture>* pictures,
                  std::string* error, bool dialogsOnly = false, bool favoritesDialogs = false);
// The index page of the pictures.
std::string IndexHtml(const std::vector<TabPicture>& pictures, const std::string& title);

// The command: true in *handled when the arguments ask for --show-sheet.
// The folder is replaced as a print replaces it: whole, under its lock.
int Main(int argc, char** argv, bool* handled);

}  // namespace tolv_show_sheet

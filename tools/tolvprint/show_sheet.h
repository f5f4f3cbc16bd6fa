// tolvprint --show-sheet preferences|device --out DIR: opens the printing
// preferences (DocumentPropertiesW with a prompt, as an application does) or
// the printer properties (PrinterProperties, as the printers folder does) of
// the sample printer, shows every tab in turn, draws each as an SVG picture
// (tab-NN.svg; the printing preferences also picture the About dialog of
// their options tab, about.svg) with an index.html, and cancels the sheet.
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
};

// Opens the sheet on an installed printer, draws every tab and cancels.
// false with `error` when the sheet did not open or showed no tab.
bool CaptureSheet(const tolv_install::SamplePrinter& printer, bool deviceSheet, std::vector<TabPicture>* pictures,
                  std::string* error);
// The index page of the pictures.
std::string IndexHtml(const std::vector<TabPicture>& pictures, const std::string& title);

// The command: true in *handled when the arguments ask for --show-sheet.
// The folder is replaced as a print replaces it: whole, under its lock.
int Main(int argc, char** argv, bool* handled);

}  // namespace tolv_show_sheet

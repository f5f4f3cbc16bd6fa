// A steps file replayed with the walk's checks on a fresh sample printer, in
// the test's own process: the faults the checks tell.
#pragma once
#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

#include "tools/tolvprint/sheet_walk.h"

// `notes` (if given) receives what the steps brought up (message boxes ...).
inline std::vector<std::string> ReplayFindings(const std::string& steps, bool stapler,
                                               std::vector<tolv_show_sheet::StepNote>* told_notes = nullptr) {
  using namespace tolv_show_sheet;
  std::vector<std::string> told;
  winsys::sim::SetPrinterInitializeEvent(true);
  tolv_install::SamplePrinter printer;
  std::string error;
  const bool installed = tolv_install::InstallSamplePrinter(&printer, &error);
  winsys::sim::SetPrinterInitializeEvent(false);
  if (!installed || (stapler && !InstallStaplerUnit(printer, &error))) {
    ADD_FAILURE() << error;
    return told;
  }
  std::vector<SheetStep> parsed;
  if (!ParseSteps("check\n" + steps, &parsed, &error)) {
    ADD_FAILURE() << error;
    ClosePrinter(printer.handle);
    return told;
  }
  std::vector<TabPicture> pictures;
  std::vector<StepNote> notes;
  std::vector<WalkFinding> findings;
  WalkFigures figures;
  size_t ran = 0;
  EXPECT_TRUE(ReplayChecked(printer, false, parsed, &pictures, &notes, &findings, &figures, &error, &ran)) << error;
  ClosePrinter(printer.handle);
  EXPECT_EQ(parsed.size(), ran);
  if (told_notes) *told_notes = notes;
  for (const WalkFinding& f : findings) told.push_back(f.what);
  if (!findings.empty())
    for (const StepNote& note : notes) std::printf("%s: %s\n", note.source.c_str(), note.note.c_str());
  return told;
}

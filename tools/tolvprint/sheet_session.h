// A person's session at a property sheet, one step at a time: each step is
// chosen when the one before is done (from a file's list, or by a walk of
// the sheets), run on the window on top through the simulated screen's
// script, and looked at before the next. The sheet may be closed and opened
// again (the `open` step): the preferences then open on the settings the
// last OK handed back, as an application that keeps them does.
#pragma once
#include <windows.h>
#include <winsys/sim.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/install/sample_install.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "tools/tolvprint/sheet_steps.h"

namespace tolv_show_sheet {

struct TabPicture;

// A window the session reached: the sheet, or a dialog over it.
struct Level {
  HWND window = nullptr;
  std::string openedBy;  // the step that brought it up ("click 1352"); "" for the sheet
  int line = 0;          // that step's line in the session's script
};

// What the step just run did.
struct StepOutcome {
  const SheetStep* step = nullptr;  // null before the first step of an opening
  HWND window = nullptr;            // the window it ran on
  std::vector<winsys::sim::MessageBoxCall> boxes;  // the message boxes it brought up, answered
  std::vector<std::string> refused;                // what the screen could not do
  bool closed = false;                             // its window is gone (or hidden) after it
  bool stopped = false;  // a message box came up as the focus moved to its control: it went no further
};

class SheetSession {
 public:
  // Chooses the step to run next on `top` (the window on top), after the
  // step before was looked at; false when no step is left (what is open is
  // then cancelled by the screen).
  using Chooser = std::function<bool(SheetSession& session, HWND top, SheetStep* step)>;
  // Told what each step did, before the next is chosen (`top` is null when
  // the step closed the sheet), once every window still open has painted
  // itself whole again.
  using Watcher = std::function<void(SheetSession& session, HWND top, const StepOutcome& outcome)>;

  SheetSession(const tolv_install::SamplePrinter& printer, bool deviceSheet);
  ~SheetSession();
  SheetSession(const SheetSession&) = delete;
  SheetSession& operator=(const SheetSession&) = delete;

  // Opens the sheet and runs the chosen steps until none is left or the
  // sheet is closed. false when the sheet did not open.
  bool Open(const Chooser& choose, const Watcher& watch);

  // The windows reached, the sheet first.
  const std::vector<Level>& Levels() const { return levels_; }
  // Every step run so far, as a steps file holds them (the `open` steps
  // between openings and the snaps among them).
  const std::vector<std::string>& Script() const { return script_; }
  // Adds a line to the script that the session did not run (a comment).
  void Remark(const std::string& line) { Add(line); }
  // Each line of the script is also written to `file` as it is run (a walk
  // that ends abruptly leaves the steps that led there); null for none.
  void TraceTo(std::FILE* file) { trace_ = file; }
  // The notes a person reads: a step the screen could not do, a message box.
  std::vector<StepNote>& Notes() { return notes_; }
  std::vector<TabPicture>& Pictures() { return pictures_; }

  // The preferences' settings: those the last OK handed back (empty before
  // any), and the answer of the last opening (IDOK, IDCANCEL).
  const std::vector<BYTE>& Devmode() const { return devmode_; }
  // The preferences open next on these settings, as if an OK handed them back.
  void StartFrom(std::vector<BYTE> devmode) { devmode_ = std::move(devmode); }
  LONG LastAnswer() const { return answer_; }
  // The printer's own settings as stored (the device sheet's).
  std::vector<BYTE> StoredDeviceSettings() const;
  bool DeviceSheet() const { return device_; }
  // The picture title of the window (the sheet: its title).
  std::u16string TitleOf(HWND window) const;

  // Whether a snap now would show a message box (one the step before
  // brought up), not the window on top.
  bool SnapShowsBox() const { return boxes_ > boxesOfStep_; }

  // Runs now, on `top`, a step that is done at once (tab, answer, snap);
  // false when it could not be done (its note says why).
  bool RunAtOnce(HWND top, const SheetStep& step);

 private:
  static void OnStep(size_t generation, HWND window);
  void Step(HWND window);
  void LookBack(HWND window);
  void Schedule(HWND window, const SheetStep& step);
  void Note(const SheetStep& step, const std::string& what);
  void Add(const std::string& line) {
    script_.push_back(line);
    if (trace_) std::fprintf(trace_, "%s\n", line.c_str()), std::fflush(trace_);
  }

  const tolv_install::SamplePrinter& printer_;
  bool device_;
  std::u16string title_;
  Chooser choose_;
  Watcher watch_;
  std::vector<Level> levels_;
  std::vector<std::string> script_;
  std::vector<StepNote> notes_;
  std::vector<TabPicture> pictures_;
  std::vector<BYTE> devmode_;
  LONG answer_ = 0;
  // The step being looked at.
  SheetStep current_;
  bool pending_ = false;
  bool stopped_ = false;  // the step scheduled last went no further (StepOutcome::stopped)
  HWND ranOn_ = nullptr;
  size_t boxes_ = 0, failed_ = 0;
  std::vector<std::string> wrongKind_;  // the step scheduled last was refused for its control's kind
  size_t boxesOfStep_ = 0;  // a snap after a step shows the last box that step brought up
  bool opened_ = false;
  std::FILE* trace_ = nullptr;
  int answerBefore_ = 0;  // the answer of the session this one runs within
};

// The answer the session gives message boxes: 0 for each box's default
// button (before any `answer` step), else the button a box is answered with
// when it has it.
int SessionAnswer();

}  // namespace tolv_show_sheet

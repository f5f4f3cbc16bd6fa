// A person's session at a property sheet (see sheet_session.h). The screen
// runs the session's steps from its script: each step is followed by a look
// at what it did, which chooses the step after it and adds both to the
// script, so the script never runs dry while steps are left.
#include "tools/tolvprint/sheet_session.h"

#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include "core/device_buffer_load.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "tools/tolvprint/sheet_rules.h"
#include "tools/tolvprint/show_sheet.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tolv_show_sheet {

namespace {

namespace ui = winsys::sim::ui;

SheetSession* g_session = nullptr;
int g_answer = 0;  // 0: each box's default button

// Texts joined one after the other.
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

// A box is answered as the last `answer` step says when it has that button,
// else with its default button.
int AnswerBox(const winsys::sim::MessageBoxCall& call) {
  return g_answer && BoxHasButton(call.flags, g_answer) ? g_answer : 0;
}

const char* ButtonName(int answer) {
  static const char* const names[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "", "", "Try Again", "Continue"};
  return answer > 0 && answer < 12 && names[answer][0] ? names[answer] : "?";
}

void Quiet(const std::string& message) {
  // The screen's refusals of a step are noted under its line.
  if (message.compare(0, 11, "UI script: ") == 0) return;
  std::fprintf(stderr, "winsys: misuse: %s\n", message.c_str());
}

// A file dialog a step opens is cancelled, as by a person who only looks.
void CancelFileDialogs() {
  if (winsys::sim::PendingFileDialogs() > 0) return;
  winsys::sim::FileDialogAnswer cancel;
  cancel.cancel = true;
  winsys::sim::ScriptFileDialogs({cancel});
}

bool Gone(HWND h) { return !IsWindow(h) || !IsWindowVisible(h); }

// A control's kind, as a person names it.
std::string KindOf(HWND control) {
  const std::u16string cls = ClassOf(control);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  if (cls == u"STATIC") {
    const DWORD type = style & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP ? "a picture" : "a label";
  }
  if (cls == u"BUTTON") {
    const DWORD type = style & 0x0F;
    if (type == BS_GROUPBOX) return "a group box";
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
      return "a check box";
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return "a radio button";
    return "a button";
  }
  if (cls == u"EDIT") return "a field";
  if (cls == u"COMBOBOX") return (style & 3) == CBS_DROPDOWNLIST ? "a drop-down list" : "a combo box";
  if (cls == u"LISTBOX") return "a list box";
  if (cls == u"SYSTREEVIEW32") return "a tree";
  if (cls == u"SYSTABCONTROL32") return "a row of tabs";
  if (cls == u"MSCTLS_TRACKBAR32") return "a slider";
  if (cls == u"MSCTLS_UPDOWN32") return "an up-down";
  if (cls == u"SCROLLBAR") return "a scroll bar";
  return "a control of the class " + Utf8(cls);
}

// Why a step cannot be done on a control of another kind than its own
// ("" when the control is of its kind): select picks from a list, type
// types into a field, scroll drags a slider.
std::string WrongKind(HWND control, SheetStep::Kind step) {
  const std::u16string cls = ClassOf(control);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  const char* wants = nullptr;
  if (step == SheetStep::Kind::kSelect) {
    if (cls == u"COMBOBOX" || cls == u"LISTBOX" || cls == u"SYSTREEVIEW32" || cls == u"SYSTABCONTROL32") return "";
    wants = "select picks an entry of a combo box, a list box or a tree";
  } else if (step == SheetStep::Kind::kType) {
    if (cls == u"EDIT" || (cls == u"COMBOBOX" && (style & 3) != CBS_DROPDOWNLIST)) return "";
    wants = "type types into a field or a combo box that takes typing";
  } else if (step == SheetStep::Kind::kScroll) {
    if (cls == u"MSCTLS_TRACKBAR32" || cls == u"SCROLLBAR") return "";
    wants = "scroll drags a slider or a scroll bar";
  } else {
    return "";
  }
  return Join({"control ", std::to_string(GetDlgCtrlID(control)), " is ", KindOf(control), ": ", wants});
}

// Every window still open paints itself whole, the sheet under its dialogs
// too, as the screen has them do whenever part of them is uncovered (a
// dialog moved): an owner-drawn control draws each entry again from what it
// holds, and a picture from what its page holds, so one that still holds
// what a dialog over it freed reads it now.
void RepaintEveryWindow(const std::vector<Level>& levels) {
  for (const Level& level : levels)
    if (!Gone(level.window))
      RedrawWindow(level.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

int SessionAnswer() { return g_answer; }

SheetSession::SheetSession(const tolv_install::SamplePrinter& printer, bool deviceSheet)
    : printer_(printer), device_(deviceSheet), title_(SheetTitle(printer, deviceSheet)), answerBefore_(g_answer) {
  g_answer = 0;
}

SheetSession::~SheetSession() {
  if (g_session == this) g_session = nullptr;
  // A session run within another (a walk's look at what its steps handed
  // back) leaves the other's answer as it found it.
  g_answer = answerBefore_;
}

std::u16string SheetSession::TitleOf(HWND window) const {
  return !levels_.empty() && window == levels_.front().window ? title_ : std::u16string();
}

std::vector<BYTE> SheetSession::StoredDeviceSettings() const {
  std::vector<BYTE> bytes;
  SettingsModel* model = ddm_Open(printer_.handle);
  auto device = std::make_unique<DeviceBuffer>();
  if (model && prv_LoadDeviceBuffer(printer_.handle, device.get(), model)) {
    const BYTE* p = reinterpret_cast<const BYTE*>(device.get());
    bytes.assign(p, p + sizeof(DeviceBuffer));
  }
  if (model) ddm_Close(model);
  return bytes;
}

void SheetSession::Note(const SheetStep& step, const std::string& what) {
  // A step of the same-state check's own is told as its, under the line of
  // the file's step that asked for it (it read as a step of that line).
  notes_.push_back({step.line, step.own ? step.source + ", the same-state check's own" : step.source, what});
}

bool SheetSession::Open(const Chooser& choose, const Watcher& watch) {
  choose_ = choose;
  watch_ = watch;
  levels_.clear();
  pending_ = false;
  opened_ = false;
  g_session = this;
  failed_ = winsys::sim::FailedUiSteps().size();
  boxes_ = boxesOfStep_ = winsys::sim::MessageBoxCount();
  // A step that closed the sheet before leaves the look after it waiting:
  // it looks at this opening's first window.
  if (winsys::sim::PendingUiSteps() == 0) winsys::sim::ScriptUi({ui::Check([](HWND w) { OnStep(0, w); })});
  const winsys::sim::MisuseHook previous = winsys::sim::SetMisuseHook(Quiet);
  const winsys::sim::MessageBoxAnswerHook previousAnswer = winsys::sim::SetMessageBoxAnswerHook(AnswerBox);
  const LONG answer = OpenSheet(printer_, device_, &devmode_);
  winsys::sim::SetMessageBoxAnswerHook(previousAnswer);
  winsys::sim::SetMisuseHook(previous);
  answer_ = answer;
  // The step that closed the sheet is looked at now.
  LookBack(nullptr);
  g_session = nullptr;
  return answer >= 0 && opened_;
}

void SheetSession::OnStep(size_t, HWND window) {
  if (g_session) g_session->Step(window);
}

void SheetSession::LookBack(HWND window) {
  if (!pending_) return;
  pending_ = false;
  StepOutcome outcome;
  outcome.step = &current_;
  outcome.window = ranOn_;
  std::vector<std::string> failed = winsys::sim::FailedUiSteps();
  failed.erase(failed.begin(), failed.begin() + static_cast<std::ptrdiff_t>(std::min(failed_, failed.size())));
  failed_ += failed.size();
  failed.insert(failed.begin(), wrongKind_.begin(), wrongKind_.end());
  wrongKind_.clear();
  for (const std::string& why : failed) {
    outcome.refused.push_back(why);
    Note(current_, Join({"could not be done: ", why}));
  }
  const size_t count = winsys::sim::MessageBoxCount();
  if (count > boxes_) {
    const std::vector<winsys::sim::MessageBoxCall> log = winsys::sim::MessageBoxLog();
    for (size_t i = boxes_; i < log.size(); ++i) {
      outcome.boxes.push_back(log[i]);
      std::string text;
      for (char ch : Utf8(log[i].text)) {
        if (ch == '\r') continue;
        text += ch == '\n' ? std::string(" / ") : std::string(1, ch);
      }
      Note(current_, Join({"a message box \"", Utf8(log[i].caption), "\" came up: \"", text, "\", answered ",
                           ButtonName(log[i].answer),
                           g_answer && log[i].answer != g_answer ? " (its default button: it has no " +
                                                                       std::string(ButtonName(g_answer)) + ")"
                                                                 : ""}));
    }
  }
  if (current_.kind != SheetStep::Kind::kSnap) boxesOfStep_ = boxes_;
  boxes_ = count;
  outcome.closed = ranOn_ && Gone(ranOn_);
  outcome.stopped = stopped_;
  stopped_ = false;
  // The windows that closed are left behind.
  while (!levels_.empty() && Gone(levels_.back().window)) levels_.pop_back();
  RepaintEveryWindow(levels_);
  if (watch_) watch_(*this, window, outcome);
}

bool SheetSession::RunAtOnce(HWND top, const SheetStep& step) {
  switch (step.kind) {
    case SheetStep::Kind::kAnswer:
      g_answer = step.id;
      return true;
    case SheetStep::Kind::kTab: {
      HWND tabs = reinterpret_cast<HWND>(SendMessageW(top, PSM_GETTABCONTROL, 0, 0));
      const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
      if (!tabs) {
        Note(step, Join({"could not be done: the window on top (\"", Utf8(WindowText(top)), "\") has no tabs"}));
        return false;
      }
      if (step.id >= count) {
        Note(step, Join({"could not be done: the sheet on top has ", std::to_string(count), " tabs"}));
        return false;
      }
      // A click on a tab gives the tabs the focus first: the field it leaves
      // runs its check (a message box then takes the click), and the keys
      // after it go to the tabs, never to a field of the page left behind.
      // On the tab already shown that is all: the page is not shown afresh
      // over what was typed into it.
      const size_t boxes = winsys::sim::MessageBoxCount();
      SetFocus(tabs);
      if (winsys::sim::MessageBoxCount() != boxes) {
        Note(step, "went no further: a message box came up as the focus moved to the tabs");
        return false;
      }
      if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == step.id) return true;
      if (!SendMessageW(top, PSM_SETCURSEL, static_cast<WPARAM>(step.id), 0)) {
        Note(step, "could not be done: the tab shown refused to be left");
        return false;
      }
      return true;
    }
    case SheetStep::Kind::kSnap: {
      const size_t count = winsys::sim::MessageBoxCount();
      if (boxes_ > boxesOfStep_ && boxes_ <= count) {
        const std::vector<winsys::sim::MessageBoxCall> log = winsys::sim::MessageBoxLog();
        const winsys::sim::MessageBoxCall& box = log[boxes_ - 1];
        pictures_.push_back({step.name + ".svg", Utf8(box.caption),
                             DrawMessageBox(box.caption, box.text, box.flags, box.answer), "", ""});
        boxesOfStep_ = boxes_;  // answered: a later snap sees the window under it
      } else {
        const std::u16string title = TitleOf(top);
        pictures_.push_back({step.name + ".svg", Utf8(title.empty() ? WindowText(top) : title), DrawSheet(top, title),
                             "", ""});
      }
      return true;
    }
    case SheetStep::Kind::kFocus: {
      // The focus put back where steps left it, as the click or typing
      // that took it there gave it: the field it leaves runs its check.
      HWND control = ControlPlace{{top}}.Find(step.id, true);
      if (!control || !IsWindowEnabled(control)) {
        Note(step, Join({"could not be done: ", control ? "control " + std::to_string(step.id) + " is grey"
                                                        : "no control " + std::to_string(step.id)}));
        return false;
      }
      // Through its dialog's manager, so a push button shows as the default.
      const size_t boxes = winsys::sim::MessageBoxCount();
      SendMessageW(GetParent(control), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
      if (winsys::sim::MessageBoxCount() != boxes) {
        Note(step, "went no further: a message box came up as the focus moved to the control");
        return false;
      }
      if (step.index >= 0 && ClassOf(control) == u"EDIT")
        SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(step.index), step.to);
      else if (step.index >= 0 && ClassOf(control) == u"COMBOBOX")
        SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(step.index, step.to));
      return true;
    }
    case SheetStep::Kind::kOpen:
      Note(step, "could not be done: the sheet is open");
      return false;
    case SheetStep::Kind::kCheck:
      return true;  // what the checks look at, not a person's step
    default:
      return false;
  }
}

void SheetSession::Schedule(HWND window, const SheetStep& step) {
  std::vector<winsys::sim::UiStep> script;
  switch (step.kind) {
    case SheetStep::Kind::kClick: script.push_back(ui::Click(step.id)); break;
    case SheetStep::Kind::kSelect: script.push_back(ui::Select(step.id, step.index)); break;
    case SheetStep::Kind::kType:
      // The field's text is selected and typed over; nothing to type is a
      // Backspace over it.
      script.push_back(ui::Type(step.id, step.text.empty() ? std::u16string(1, u'\b') : step.text));
      break;
    case SheetStep::Kind::kKey:
      if (step.index != 1) {
        script.push_back(ui::Key(static_cast<UINT>(step.id)));
        break;
      }
      // Alt and a letter, through the window's dialog manager as the loop
      // routes a key: the key down (Alt held), its character, the key up.
      script.push_back(ui::Check([key = static_cast<WPARAM>(step.id)](HWND w) {
        HWND focus = GetFocus();
        MSG m{};
        m.hwnd = focus && (focus == w || IsChild(w, focus)) ? focus : w;
        m.message = WM_SYSKEYDOWN;
        m.wParam = key;
        m.lParam = 1 | (1 << 29);
        if (!IsDialogMessageW(w, &m)) {
          TranslateMessage(&m);
          DispatchMessageW(&m);
        }
      }));
      break;
    case SheetStep::Kind::kScroll: script.push_back(ui::Scroll(step.id, SB_THUMBPOSITION, step.index)); break;
    case SheetStep::Kind::kOk: script.push_back(ui::Ok()); break;
    case SheetStep::Kind::kCancel: script.push_back(ui::Cancel()); break;
    default: break;
  }
  CancelFileDialogs();
  current_ = step;
  pending_ = true;
  ranOn_ = window;
  script.push_back(ui::Check([](HWND w) { OnStep(0, w); }));
  if (step.kind != SheetStep::Kind::kType && step.kind != SheetStep::Kind::kSelect &&
      step.kind != SheetStep::Kind::kScroll) {
    winsys::sim::ScriptUi(script);
    return;
  }
  // Typing into a field, choosing from a list and moving a slider start
  // with the mouse giving the control the focus: the field it leaves runs
  // its check first. A message box that comes up then takes the mouse and
  // the keys, and the step goes no further (as a button pressed then is not
  // clicked).
  winsys::sim::ScriptUi({ui::Check([this, id = step.id, kind = step.kind, script](HWND w) {
    HWND control = ControlPlace{{w}}.Find(id, true);
    // A control of another kind is refused before the mouse reaches it:
    // nothing changes, the focus stays where it was.
    const std::string wrong = control ? WrongKind(control, kind) : std::string();
    if (!wrong.empty()) {
      wrongKind_.push_back(wrong);
      winsys::sim::ScriptUi({script.back()});
      return;
    }
    const size_t boxes = winsys::sim::MessageBoxCount();
    if (control && IsWindowEnabled(control) && IsWindowVisible(control)) SetFocus(control);
    if (winsys::sim::MessageBoxCount() == boxes) {
      winsys::sim::ScriptUi(script);
      return;
    }
    stopped_ = true;
    Note(current_, "went no further: a message box came up as the focus moved to the control");
    winsys::sim::ScriptUi({script.back()});
  })});
}

void SheetSession::Step(HWND window) {
  opened_ = true;
  // The window on top: a new one is the one the step before brought up.
  while (!levels_.empty() && Gone(levels_.back().window)) levels_.pop_back();
  if (levels_.empty() || levels_.back().window != window) {
    Level level;
    level.window = window;
    if (!levels_.empty() && pending_) {
      level.openedBy = current_.source;
      level.line = static_cast<int>(script_.size());
    }
    levels_.push_back(level);
  }
  LookBack(window);
  // Steps done at once are run here, one after the other, until one for
  // the screen comes.
  for (;;) {
    SheetStep step;
    if (!choose_ || !choose_(*this, window, &step)) return;
    Add(step.written.empty() ? step.source : step.written);
    if (step.kind == SheetStep::Kind::kTab || step.kind == SheetStep::Kind::kAnswer ||
        step.kind == SheetStep::Kind::kSnap || step.kind == SheetStep::Kind::kOpen || IsSetupStep(step.kind) ||
        step.kind == SheetStep::Kind::kCheck || step.kind == SheetStep::Kind::kFocus) {
      current_ = step;
      ranOn_ = window;
      failed_ = winsys::sim::FailedUiSteps().size();
      const size_t before = notes_.size();
      RunAtOnce(window, step);
      // A tab shown, an answer set: looked at as any step (a tab's page may
      // bring up a box as it is left, a field as the focus leaves it).
      pending_ = step.kind == SheetStep::Kind::kTab || step.kind == SheetStep::Kind::kFocus;
      if (pending_) LookBack(window);
      (void)before;
      if (!IsWindow(window)) return;
      continue;
    }
    Schedule(window, step);
    return;
  }
}

}  // namespace tolv_show_sheet

namespace tolv_show_sheet {

bool RunSteps(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
              std::vector<TabPicture>* pictures, std::vector<StepNote>* notes, std::string* error, size_t* stepsRun) {
  size_t notRun = 0;
  SheetSession session(printer, deviceSheet);
  size_t next = 0;
  while (next < steps.size() && IsSetupStep(steps[next].kind)) ++next;
  auto choose = [&](SheetSession& s, HWND, SheetStep* step) {
    while (next < steps.size()) {
      const SheetStep& candidate = steps[next++];
      if (candidate.kind == SheetStep::Kind::kOpen) {
        s.Notes().push_back({candidate.line, candidate.source, "could not be done: the sheet is open"});
        continue;
      }
      *step = candidate;
      return true;
    }
    return false;
  };
  bool opened = false;
  for (;;) {
    if (!session.Open(choose, nullptr)) {
      if (!opened) {
        *error = std::string("the ") + (deviceSheet ? "printer properties" : "printing preferences") +
                 " sheet did not open";
        *notes = session.Notes();
        return false;
      }
    }
    opened = true;
    // The steps after the sheet closed wait for an `open` step; those
    // before it were never run.
    while (next < steps.size() && steps[next].kind != SheetStep::Kind::kOpen) {
      session.Notes().push_back({steps[next].line, steps[next].source, "not run: the sheet was closed before it"});
      ++next;
      ++notRun;
    }
    if (next == steps.size()) break;
    ++next;  // the open step
  }
  if (stepsRun) *stepsRun = steps.size() - notRun;
  *pictures = session.Pictures();
  // The notes in the order of their lines.
  *notes = session.Notes();
  std::stable_sort(notes->begin(), notes->end(), [](const StepNote& a, const StepNote& b) { return a.line < b.line; });
  return true;
}

}  // namespace tolv_show_sheet

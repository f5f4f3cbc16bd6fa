// A person's steps at a property sheet (see sheet_steps.h): read from a
// file, then run on the open sheet as the simulated screen's script. Each
// step is preceded by a look at what the step before did (a step the
// screen could not do, the message boxes that came up), so that every note
// names the line it belongs to.
#include "tools/tolvprint/sheet_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winsys/sim.h>

#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "tools/tolvprint/show_sheet.h"
#include "tools/tolvprint/terminal_text.h"

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace tolv_show_sheet {

namespace {

// Texts joined by appending one after the other (a literal followed by a
// string trips GCC 12's -Wrestrict at -O3).
std::string Text(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

// A whole number within [low, high]: decimal, or hexadecimal after 0x.
bool Number(const std::string& word, long low, long high, long* value) {
  if (word.empty() || word[0] == '-' || word[0] == '+') return false;
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || end != word.c_str() + word.size() || v < low || v > high) return false;
  *value = v;
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::u16string Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

constexpr long kLargestId = 65535;
constexpr size_t kLongestName = 64;

// A picture's name: letters, digits, '-' and '_', not one of the names the
// pictures of a run without steps take.
bool GoodName(const std::string& name, std::string* why) {
  if (name.empty() || name.size() > kLongestName) {
    *why = Text({"a picture's name has 1 to ", std::to_string(kLongestName), " characters"});
    return false;
  }
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) {
      *why = Text({"a picture's name holds only letters, digits, - and _, not \"", StepShown(name), "\""});
      return false;
    }
  if (!tolvprint::IsSnapFile(name + ".svg")) {
    *why = Text({"the name ", name, " is kept for the run's own pictures (tab-..., side-..., about, index)"});
    return false;
  }
  return true;
}

// The buttons a message box can have, by the number a box answers.
bool BoxButton(long answer) {
  return (answer >= IDOK && answer <= IDNO) || answer == IDTRYAGAIN || answer == IDCONTINUE;
}

}  // namespace

bool ReadStepsFile(const std::string& path, std::string* content, std::string* error) {
  const std::string named = Text({"the steps file ", tolvprint::NameShown(path)});
  const auto refused = [&](int fd, const std::string& why) {
    if (fd >= 0) close(fd);
    *error = Text({named, " ", why});
    return false;
  };
  const std::string larger = Text({"is larger than a steps file can be (at most ", std::to_string(kMaxStepsFile >> 20),
                                   " MB, a step a line)"});
  // What is not a file of a steps file's size is never opened (a FIFO with
  // no writer would hold the run, a device be read for ever). What is opened
  // is looked at again, open, in case it was replaced meanwhile.
  struct stat st {};
  int fd = -1;
  for (int look = 0; look < 2; ++look) {
    if ((look == 0 ? stat(path.c_str(), &st) : fstat(fd, &st)) != 0) {
      *error = Text({"cannot read ", named, ": ", std::strerror(errno)});
      if (fd >= 0) close(fd);
      return false;
    }
    if (S_ISDIR(st.st_mode)) return refused(fd, "is a folder");
    if (!S_ISREG(st.st_mode))
      return refused(fd, S_ISFIFO(st.st_mode) ? "is a FIFO, not a file: steps are read from a file"
                                              : "is not a file (a device or a socket): steps are read from a file");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxStepsFile) return refused(fd, larger);
    if (look == 0 && (fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0) {
      *error = Text({"cannot read ", named, ": ", std::strerror(errno)});
      return false;
    }
  }
  content->clear();
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refused(fd, Text({"cannot be read: ", std::strerror(errno)}));
    if (n == 0) break;
    if (content->size() + static_cast<size_t>(n) > kMaxStepsFile) return refused(fd, larger);  // grown since
    content->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

std::string StepShown(const std::string& line) {
  constexpr size_t kLongest = 80;
  // Cut after 80 characters, never inside one.
  size_t end = 0, characters = 0;
  while (end < line.size() && characters < kLongest) {
    ++end;
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  std::string shown = tolvprint::NameShown(line.substr(0, end));
  if (end < line.size()) shown += Text({"... (", std::to_string(line.size()), " bytes)"});
  return shown;
}

bool ParseSteps(const std::string& content, std::vector<SheetStep>* steps, std::string* error) {
  steps->clear();
  std::set<std::string> names;
  // A byte-order mark some editors put first is no part of the first step.
  const bool marked = content.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream in(marked ? content.substr(3) : content);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::vector<std::string> w = Words(raw);
    if (w.empty() || w[0][0] == '#') continue;
    SheetStep s;
    s.line = line;
    s.source = StepShown(raw.substr(raw.find_first_not_of(" \t")));
    auto fail = [&](const std::string& why) {
      *error = Text({"line ", std::to_string(line), " (", s.source, "): ", why});
      return false;
    };
    const std::string& verb = w[0];
    // How many words each step takes after its name.
    auto words = [&](size_t n, const char* form) {
      if (w.size() == n + 1) return true;
      *error = Text({"line ", std::to_string(line), " (", s.source, "): the step is written \"", form, "\""});
      return false;
    };
    long v = 0, n = 0;
    if (verb == "tab") {
      if (!words(1, "tab N")) return false;
      if (!Number(w[1], 0, 19, &v)) return fail("a tab is numbered from 0 to 19");
      s.kind = SheetStep::Kind::kTab, s.id = static_cast<int>(v);
    } else if (verb == "click") {
      if (!words(1, "click ID")) return false;
      if (!Number(w[1], 1, kLargestId, &v)) return fail("a control's id is a number from 1 to 65535");
      s.kind = SheetStep::Kind::kClick, s.id = static_cast<int>(v);
    } else if (verb == "select") {
      if (!words(2, "select ID N")) return false;
      if (!Number(w[1], 1, kLargestId, &v)) return fail("a control's id is a number from 1 to 65535");
      if (!Number(w[2], 0, 9999, &n)) return fail("an entry is numbered from 0");
      s.kind = SheetStep::Kind::kSelect, s.id = static_cast<int>(v), s.index = static_cast<int>(n);
    } else if (verb == "type") {
      if (w.size() < 2) return words(2, "type ID TEXT");
      if (!Number(w[1], 1, kLargestId, &v)) return fail("a control's id is a number from 1 to 65535");
      // The text is the rest of the line after the id and one blank.
      const size_t id = raw.find(w[1], raw.find("type") + 4);
      const std::string text = id + w[1].size() < raw.size() ? raw.substr(id + w[1].size() + 1) : std::string();
      s.text = Wide(text);
      if (!text.empty() && s.text.empty()) return fail("the text is not UTF-8");
      s.kind = SheetStep::Kind::kType, s.id = static_cast<int>(v);
    } else if (verb == "key") {
      if (!words(1, "key VK")) return false;
      if (!Number(w[1], 1, 254, &v)) return fail("a virtual-key code is a number from 1 to 254 (0x01 to 0xFE)");
      s.kind = SheetStep::Kind::kKey, s.id = static_cast<int>(v);
    } else if (verb == "ok" || verb == "cancel") {
      if (!words(0, verb == "ok" ? "ok" : "cancel")) return false;
      s.kind = verb == "ok" ? SheetStep::Kind::kOk : SheetStep::Kind::kCancel;
    } else if (verb == "answer") {
      if (!words(1, "answer N")) return false;
      if (!Number(w[1], 1, IDCONTINUE, &v) || !BoxButton(v))
        return fail("a message box is answered with a button's number: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, "
                    "6 Yes, 7 No, 10 Try Again, 11 Continue");
      s.kind = SheetStep::Kind::kAnswer, s.id = static_cast<int>(v);
    } else if (verb == "snap") {
      if (!words(1, "snap NAME")) return false;
      std::string why;
      if (!GoodName(w[1], &why)) return fail(why);
      if (!names.insert(w[1]).second) return fail(Text({"the picture ", w[1], ".svg is taken by an earlier snap"}));
      s.kind = SheetStep::Kind::kSnap, s.name = w[1];
    } else if (verb == "install") {
      if (!words(1, "install stapler") || w[1] != "stapler") {
        *error = Text({"line ", std::to_string(line), " (", s.source, "): the step is written \"install stapler\""});
        return false;
      }
      if (!steps->empty()) return fail("the printer's stapler unit is installed before the first step, not after");
      s.kind = SheetStep::Kind::kInstallStapler;
    } else {
      return fail(Text({"no step is called \"", StepShown(verb),
                        "\" (tab, click, select, type, key, ok, cancel, answer, snap or install stapler)"}));
    }
    steps->push_back(s);
  }
  if (steps->empty()) {
    *error = "the file holds no step";
    return false;
  }
  return true;
}

namespace {

namespace ui = winsys::sim::ui;

// The run of the steps, looked at before each step and after the last.
struct StepRun {
  const std::vector<SheetStep>* steps = nullptr;
  std::vector<TabPicture>* pictures = nullptr;
  std::vector<StepNote>* notes = nullptr;
  std::u16string title;      // the sheet's pictures' title
  HWND sheet = nullptr;      // the sheet the steps began on
  size_t current = 0;        // the step whose effects are looked at next
  bool started = false;
  size_t failed = 0;         // the screen's refusals before the current step
  size_t boxes = 0;          // the message boxes before the current step
  size_t boxesOfStep = 0;    // those the last step that was no snap brought up: from here to `boxes`
  int answer = 0;            // 0: a box is answered with its default button
};
StepRun g_run;

// Enough answers in the queue for any step: message boxes are answered as
// the last answer step says.
constexpr size_t kAnswersAhead = 16;

const char* ButtonName(int answer) {
  static const char* const names[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", "", "", "Try Again", "Continue"};
  return answer > 0 && answer < 12 && names[answer][0] ? names[answer] : "?";
}

void Note(const SheetStep& step, const std::string& what) {
  g_run.notes->push_back({step.line, step.source, what});
}

// What the current step did: the steps the screen could not do and the
// message boxes that came up, noted under its line.
void LookBack() {
  if (!g_run.started) return;
  const SheetStep& step = (*g_run.steps)[g_run.current];
  const std::vector<std::string> failed = winsys::sim::FailedUiSteps();
  for (size_t i = g_run.failed; i < failed.size(); ++i) Note(step, Text({"could not be done: ", failed[i]}));
  const std::vector<winsys::sim::MessageBoxCall> log = winsys::sim::MessageBoxLog();
  for (size_t i = g_run.boxes; i < log.size(); ++i) {
    // The box's lines on one line, parted by " / ".
    std::string text;
    for (char ch : Utf8(log[i].text)) {
      if (ch == '\r') continue;
      if (ch == '\n') text += " / ";
      else text += ch;
    }
    Note(step, Text({"a message box \"", Utf8(log[i].caption), "\" came up: \"", text, "\", answered ",
                     ButtonName(log[i].answer),
                     BoxHasButton(log[i].flags, log[i].answer) ? "" : " (a button it does not have)"}));
  }
  if (step.kind != SheetStep::Kind::kSnap) g_run.boxesOfStep = g_run.boxes;
  g_run.failed = failed.size();
  g_run.boxes = log.size();
}

void NotedAnyway(const winsys::sim::MessageBoxCall&) {}

void MisuseOfSteps(const std::string& message) {
  // The screen's refusals of a step are noted under its line.
  if (message.compare(0, 11, "UI script: ") == 0) return;
  std::fprintf(stderr, "winsys: misuse: %s\n", message.c_str());
}

// Before step `index` (or after the last, `index` the count): a look at the
// step before, then the steps the screen's script has no kind for.
void Before(size_t index, HWND window) {
  if (!g_run.sheet) g_run.sheet = window;
  LookBack();
  g_run.current = index;
  g_run.started = index < g_run.steps->size();
  if (!g_run.started) return;
  const SheetStep& step = (*g_run.steps)[index];
  switch (step.kind) {
    case SheetStep::Kind::kAnswer: {
      // The answers queued for the earlier answer go first: each box they
      // would have answered is asked here, with no window, and forgotten.
      while (winsys::sim::PendingMessageBoxAnswers() > 0) MessageBoxW(nullptr, TEXT(""), TEXT(""), MB_OK);
      g_run.boxes = g_run.boxesOfStep = winsys::sim::MessageBoxLog().size();
      g_run.answer = step.id;
      break;
    }
    case SheetStep::Kind::kTab: {
      HWND tabs = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETTABCONTROL, 0, 0));
      const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
      if (!tabs) Note(step, Text({"could not be done: the window on top (\"", Utf8(WindowText(window)), "\") has no tabs"}));
      else if (step.id >= count) Note(step, Text({"could not be done: the sheet on top has ", std::to_string(count), " tabs"}));
      else if (!SendMessageW(window, PSM_SETCURSEL, static_cast<WPARAM>(step.id), 0))
        Note(step, "could not be done: the tab shown refused to be left");
      break;
    }
    case SheetStep::Kind::kSnap: {
      const std::vector<winsys::sim::MessageBoxCall> log = winsys::sim::MessageBoxLog();
      if (g_run.boxes > g_run.boxesOfStep && g_run.boxes <= log.size()) {
        const winsys::sim::MessageBoxCall& box = log[g_run.boxes - 1];
        g_run.pictures->push_back({step.name + ".svg", Utf8(box.caption),
                                   DrawMessageBox(box.caption, box.text, box.flags, box.answer), "", ""});
        g_run.boxesOfStep = g_run.boxes;  // answered: a later snap sees the window under it
      } else {
        const std::u16string title = window == g_run.sheet ? g_run.title : std::u16string();
        g_run.pictures->push_back({step.name + ".svg", Utf8(title.empty() ? WindowText(window) : title),
                                   DrawSheet(window, title), "", ""});
      }
      break;
    }
    default:
      break;
  }
  if (g_run.answer) {
    std::vector<int> more(kAnswersAhead - std::min(kAnswersAhead, winsys::sim::PendingMessageBoxAnswers()),
                          g_run.answer);
    winsys::sim::ScriptMessageBoxes(more);
  }
}

}  // namespace

bool RunSteps(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
              std::vector<TabPicture>* pictures, std::vector<StepNote>* notes, std::string* error, size_t* stepsRun) {
  g_run = StepRun{};
  g_run.steps = &steps;
  g_run.pictures = pictures;
  g_run.notes = notes;
  g_run.title = SheetTitle(printer, deviceSheet);
  g_run.failed = winsys::sim::FailedUiSteps().size();
  g_run.boxes = g_run.boxesOfStep = winsys::sim::MessageBoxLog().size();
  std::vector<winsys::sim::UiStep> script;
  for (size_t i = 0; i < steps.size(); ++i) {
    const SheetStep& s = steps[i];
    script.push_back(ui::Check([i](HWND window) { Before(i, window); }));
    switch (s.kind) {
      case SheetStep::Kind::kClick: script.push_back(ui::Click(s.id)); break;
      case SheetStep::Kind::kSelect: script.push_back(ui::Select(s.id, s.index)); break;
      case SheetStep::Kind::kType:
        // The field's text is selected and typed over; nothing to type is a
        // Backspace over it.
        script.push_back(ui::Type(s.id, s.text.empty() ? std::u16string(1, u'\b') : s.text));
        break;
      case SheetStep::Kind::kKey: script.push_back(ui::Key(static_cast<UINT>(s.id))); break;
      case SheetStep::Kind::kOk: script.push_back(ui::Ok()); break;
      case SheetStep::Kind::kCancel: script.push_back(ui::Cancel()); break;
      default: break;  // done in the look before it
    }
  }
  script.push_back(ui::Check([n = steps.size()](HWND window) { Before(n, window); }));
  winsys::sim::ScriptUi(script);
  const winsys::sim::MisuseHook previous = winsys::sim::SetMisuseHook(MisuseOfSteps);
  // A box before the first answer step gets its default button; each is noted.
  const winsys::sim::MessageBoxHook previousBox = winsys::sim::SetUnexpectedMessageBoxHook(NotedAnyway);
  const bool ran = OpenSheet(printer, deviceSheet);
  winsys::sim::SetUnexpectedMessageBoxHook(previousBox);
  winsys::sim::SetMisuseHook(previous);
  // The sheet closed before the last look (an ok or cancel among the
  // steps): the step that closed it is looked at now, and the steps left
  // were never run.
  LookBack();
  size_t notRun = 0;
  if (g_run.started)
    for (size_t i = g_run.current + 1; i < steps.size(); ++i)
      if (steps[i].kind != SheetStep::Kind::kInstallStapler) {
        Note(steps[i], "not run: the sheet was closed before it");
        ++notRun;
      }
  if (stepsRun) *stepsRun = steps.size() - notRun;
  g_run = StepRun{};
  if (!ran) {
    *error = std::string("the ") + (deviceSheet ? "printer properties" : "printing preferences") + " sheet did not open";
    return false;
  }
  return true;
}

}  // namespace tolv_show_sheet

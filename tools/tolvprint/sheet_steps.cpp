// A person's steps at a property sheet (see sheet_steps.h), read from a
// file. The session that runs them is sheet_session.cpp.
#include "tools/tolvprint/sheet_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/terminal_text.h"

#include <algorithm>
#include <cctype>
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
    s.written = raw.substr(raw.find_first_not_of(" \t"));
    s.source = StepShown(s.written);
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
    } else if (verb == "alt") {
      // Alt and a letter or digit (the control whose text underlines it),
      // or Alt and a key by its code (Alt+Down drops a list).
      if (!words(1, "alt LETTER")) return false;
      const char c = w[1].size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(w[1][0]))) : 0;
      if (w[1].size() > 1) {
        if (!Number(w[1], 1, 254, &v))
          return fail("Alt goes with one letter or digit, or a virtual-key code from 1 to 254 (0x01 to 0xFE)");
        s.kind = SheetStep::Kind::kKey, s.id = static_cast<int>(v), s.index = 1;
      } else {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return fail("an accelerator is one letter or digit");
        s.kind = SheetStep::Kind::kKey, s.id = c, s.index = 1;
      }
    } else if (verb == "scroll") {
      if (!words(2, "scroll ID N")) return false;
      if (!Number(w[1], 1, kLargestId, &v)) return fail("a control's id is a number from 1 to 65535");
      if (!Number(w[2], 0, 65535, &n)) return fail("a position is a number from 0 to 65535");
      s.kind = SheetStep::Kind::kScroll, s.id = static_cast<int>(v), s.index = static_cast<int>(n);
    } else if (verb == "focus") {
      if (w.size() != 2 && !words(3, "focus ID FROM TO")) return false;
      if (!Number(w[1], 1, kLargestId, &v)) return fail("a control's id is a number from 1 to 65535");
      s.kind = SheetStep::Kind::kFocus, s.id = static_cast<int>(v), s.index = -1;
      if (w.size() == 4) {
        long to = 0;
        if (!Number(w[2], 0, 65535, &n) || !Number(w[3], 0, 65535, &to))
          return fail("a selection runs between places of the field's text, from 0 to 65535");
        s.index = static_cast<int>(n), s.to = static_cast<int>(to);
      }
    } else if (verb == "open") {
      if (!words(0, "open")) return false;
      s.kind = SheetStep::Kind::kOpen;
    } else if (verb == "ok" || verb == "cancel") {
      if (!words(0, verb == "ok" ? "ok" : "cancel")) return false;
      s.kind = verb == "ok" ? SheetStep::Kind::kOk : SheetStep::Kind::kCancel;
    } else if (verb == "answer") {
      if (!words(1, "answer N")) return false;
      // "answer default": each box's default button again, as before any answer.
      if (w[1] == "default") v = 0;
      else if (!Number(w[1], 1, IDCONTINUE, &v) || !BoxButton(v))
        return fail("a message box is answered with a button's number: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, "
                    "6 Yes, 7 No, 10 Try Again, 11 Continue; or default");
      s.kind = SheetStep::Kind::kAnswer, s.id = static_cast<int>(v);
    } else if (verb == "snap") {
      if (!words(1, "snap NAME")) return false;
      std::string why;
      if (!GoodName(w[1], &why)) return fail(why);
      if (!names.insert(w[1]).second) return fail(Text({"the picture ", w[1], ".svg is taken by an earlier snap"}));
      s.kind = SheetStep::Kind::kSnap, s.name = w[1];
    } else if (verb == "check") {
      if (w.size() == 2 && w[1] == "unchanged") {
        s.id = 1;
      } else if (!words(0, "check")) {
        *error = Text({"line ", std::to_string(line), " (", s.source, "): the step is written \"check\" or \"check unchanged\""});
        return false;
      }
      s.kind = SheetStep::Kind::kCheck;
    } else if (verb == "install") {
      if (!words(1, "install stapler") || w[1] != "stapler") {
        *error = Text({"line ", std::to_string(line), " (", s.source, "): the step is written \"install stapler\""});
        return false;
      }
      if (!steps->empty()) return fail("the printer's stapler unit is installed before the first step, not after");
      s.kind = SheetStep::Kind::kInstallStapler;
    } else if (verb == "code") {
      if (!words(2, "code page N") || w[1] != "page") {
        *error = Text({"line ", std::to_string(line), " (", s.source, "): the step is written \"code page N\""});
        return false;
      }
      if (!Number(w[2], 932, 1252, &v) || (v != 932 && v != 1252)) return fail("the code page is 1252 or 932");
      for (const SheetStep& before : *steps)
        if (!IsSetupStep(before.kind)) return fail("the code page is set before the first step, not after");
      s.kind = SheetStep::Kind::kCodePage, s.id = static_cast<int>(v);
    } else {
      return fail(Text({"no step is called \"", StepShown(verb),
                        "\" (tab, click, select, type, key, alt, scroll, ok, cancel, answer, snap, open, check, "
                        "focus, install stapler or code page)"}));
    }
    steps->push_back(s);
  }
  if (steps->empty()) {
    *error = "the file holds no step";
    return false;
  }
  return true;
}

bool ParseStep(const std::string& line, SheetStep* step) {
  std::vector<SheetStep> steps;
  std::string error;
  if (!ParseSteps(line + "\n", &steps, &error) || steps.size() != 1) return false;
  *step = steps.front();
  step->line = 0;
  return true;
}

}  // namespace tolv_show_sheet

// The summaries against the controls they speak of (see summary_check.h).
#include "tools/tolvprint/summary_check.h"

#include "tools/tolvprint/sheet_drawing.h"

#include <algorithm>

namespace tolv_show_sheet {

namespace summary_check {

namespace {

std::vector<std::u16string> Split(const std::u16string& text, const std::u16string& by) {
  std::vector<std::u16string> parts;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(by, at);
    parts.push_back(text.substr(at, next == std::u16string::npos ? std::u16string::npos : next - at));
    if (next == std::u16string::npos) return parts;
    at = next + by.size();
  }
}

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  for (std::u16string line : Split(text, u"\n")) {
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ", " between parts, but not inside brackets ("Tray 2 (holds A4, Plain)").
std::vector<std::u16string> Parts(const std::u16string& line) {
  std::vector<std::u16string> parts(1);
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
    if (depth == 0 && c == u',' && i + 1 < line.size() && line[i + 1] == u' ') {
      parts.emplace_back();
      ++i;
      continue;
    }
    parts.back().push_back(c);
  }
  return parts;
}

std::u16string WithoutLastComma(std::u16string name) {
  const size_t comma = name.rfind(u',');
  if (comma != std::u16string::npos) name.erase(comma, 1);
  return name;
}

std::string Q(const std::u16string& text) {
  std::string quoted = "\"";
  return quoted.append(Utf8(text)).append("\"");
}

const std::u16string* Of(const ControlTexts& shown, int id) {
  const auto it = shown.find(id);
  return it == shown.end() ? nullptr : &it->second;
}

// The summary's own captions of lines that speak of other dialogs' controls.
bool OtherDialogsLine(const std::u16string& line) {
  return line.rfind(u"Booklet: ", 0) == 0 || line.rfind(u"Pages and sheet: ", 0) == 0;
}

}  // namespace

std::string FinishingFault(const std::u16string& summary, const ControlTexts& shown) {
  const std::u16string *collate = Of(shown, 1031), *staple = Of(shown, 1018), *punch = Of(shown, 1019),
                       *edge = Of(shown, 1763), *fold = Of(shown, 1020);
  if (!collate || !staple || !punch || !fold) return "";
  const std::vector<std::u16string> lines = Lines(summary);
  // The first line: what each control says, in its order, and nothing else.
  std::vector<std::u16string> due = {*collate == u"on" ? u"Collated" : u"Uncollated"};
  if (*staple != u"Off") due.push_back(WithoutLastComma(*staple));
  const std::vector<std::u16string> parts = Parts(lines.front());
  if (*punch != u"Off") {
    // The punch after the edge it punches (or the standard edge where the
    // binding edge does not apply).
    std::u16string said = parts.size() >= due.size() + 1 ? parts[due.size()] : u"";
    std::u16string standard = u"Standard";
    const bool onStandard = said == standard.append(u" ").append(*punch);
    std::u16string named = edge && !onStandard ? *edge : u"Standard";
    due.push_back(named.append(u" ").append(*punch));
  }
  if (parts != due) {
    std::u16string wanted;
    for (const std::u16string& part : due) wanted.append(wanted.empty() ? u"" : u", ").append(part);
    return "says " + Q(lines.front()) + " where the finishing controls show " + Q(wanted) + " (Collate " +
           Utf8(*collate) + ", Staple " + Q(*staple) + ", Punch " + Q(*punch) +
           (edge ? ", Binding Edge " + Q(*edge) : std::string()) + ")";
  }
  // The fold's line, with the detail its dialog shows beside it.
  std::vector<std::u16string> folds;
  for (size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty() && !OtherDialogsLine(lines[i])) folds.push_back(lines[i]);
  if (*fold == u"Off") {
    if (!folds.empty()) return "speaks of a fold, " + Q(folds.front()) + ", where Fold shows \"Off\"";
    return "";
  }
  if (folds.size() != 1) return "does not name the fold " + Q(*fold) + " that Fold shows";
  const std::u16string& line = folds.front();
  if (line == *fold) return "";
  if (line.rfind(*fold + u" (", 0) != 0 || line.back() != u')')
    return "names the fold " + Q(line) + " where Fold shows " + Q(*fold);
  const std::u16string detail = line.substr(fold->size() + 2, line.size() - fold->size() - 3);
  for (int group : {1765, 1767})
    if (const std::u16string* d = Of(shown, group); d && *d == detail) return "";
  std::string details;
  for (int group : {1765, 1767})
    if (const std::u16string* d = Of(shown, group)) details += (details.empty() ? "" : " or ") + Q(*d);
  return "names the fold's detail " + Q(detail) + " where the dialog shows " + (details.empty() ? "none" : details);
}

std::string BookletFault(const std::u16string& summary, const ControlTexts& shown) {
  const std::u16string *booklet = Of(shown, 1531), *paper = Of(shown, 1529), *turned = Of(shown, 1007),
                       *sheet = Of(shown, 1530), *binding = Of(shown, 1009);
  if (!booklet || !paper || !turned || !sheet || !binding) return "";
  const std::u16string caption = u"Booklet: ";
  const std::vector<std::u16string> lines = Lines(summary);
  const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.rfind(caption, 0) == 0; });
  if (*booklet != u"on")
    return line == lines.end() ? "" : "speaks of a booklet, " + Q(*line) + ", where Booklet is not ticked";
  const std::u16string pages = *paper + u" " + *turned, sheetPair = *sheet + u" " + *binding;
  const std::string wanted = Q(caption + pages + u", " + sheetPair);
  if (line == lines.end()) return "has no booklet line where the Binding dialog shows " + wanted;
  const std::u16string mark = u" (smaller)";
  auto unmarked = [&](std::u16string part) {
    if (part.size() > mark.size() && part.compare(part.size() - mark.size(), mark.size(), mark) == 0)
      part.erase(part.size() - mark.size());
    return part;
  };
  const std::vector<std::u16string> parts = Parts(line->substr(caption.size()));
  if (parts.size() == 2 && unmarked(parts[0]) == pages && unmarked(parts[1]) == sheetPair) return "";
  return "says " + Q(*line) + " where the Binding dialog shows " + wanted;
}

std::string PaperFault(const std::u16string& summary, const ControlTexts& shown) {
  const std::u16string *paper = Of(shown, 1006), *source = Of(shown, 1016);
  if (!paper) return "";
  std::u16string line = Lines(summary).front();
  // A caption before the paper when special pages follow.
  if (line.rfind(u"Paper: ", 0) == 0) line.erase(0, 7);
  const std::vector<std::u16string> parts = Parts(line);
  if (parts.front() != *paper)
    return "names the paper " + Q(parts.front()) + " where Paper Size shows " + Q(*paper);
  if (!source) return "";
  // The tray as its list names it, alone or with its details in brackets
  // set apart by a blank.
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i] == *source || parts[i].rfind(*source + u" (", 0) == 0) return "";
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i].rfind(*source, 0) == 0)
      return "runs the tray " + Q(*source) + " together with what follows it: " + Q(parts[i]);
  return "does not name the tray " + Q(*source) + " that Paper Tray shows: " + Q(line);
}

}  // namespace summary_check

namespace {

using summary_check::ControlTexts;

// A summary and the controls it speaks of (a group of radio buttons by all
// its buttons, the first standing for the group).
struct SummaryRow {
  int summary;
  const char* name;
  std::vector<std::vector<int>> controls;
  std::vector<int> needed;  // without these in sight the summary is not compared
  std::string (*fault)(const std::u16string& summary, const ControlTexts& shown);
};

const std::vector<SummaryRow>& SummaryRows() {
  static const std::vector<SummaryRow> rows = {
      {3858,
       "the finishing summary",
       {{1031}, {1018}, {1019}, {1763, 1769, 1764}, {1020}, {1765, 1766}, {1767, 1768}},
       {1031, 1018, 1019, 1020},
       summary_check::FinishingFault},
      {3854, "the paper summary", {{1006}, {1016}}, {1006}, summary_check::PaperFault},
      {3858,
       "the finishing summary's booklet line",
       {{1531}, {1529}, {1007}, {1530}, {1009}},
       {1531, 1529, 1007, 1530, 1009},
       summary_check::BookletFault},
  };
  return rows;
}

// What a control of the table shows, looked for in `window` only.
bool ShownBy(const ControlPlace& window, const std::vector<int>& ids, std::u16string* out) {
  if (ids.size() > 1) {
    for (int id : ids)
      if (HWND h = window.Find(id, true); h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        *out = WindowText(h);
        return true;
      }
    return false;
  }
  HWND h = window.Find(ids.front(), true);
  if (!h) return false;
  const std::u16string cls = ClassOf(h);
  const LONG kind = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
  if (cls == u"BUTTON" && (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX))
    *out = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? u"on" : u"off";
  else
    *out = ShownText(h);
  return true;
}

}  // namespace

std::vector<std::string> SummaryFaults(const ControlPlace& place, long* checked) {
  std::vector<std::string> faults;
  // A window on top over more windows than the step before saw came up with it.
  static size_t levelsBefore = 0;
  const bool opened = place.windows.size() > levelsBefore;
  levelsBefore = place.windows.size();
  // A dialog between is looked through only when it came up at the step
  // before, and nothing was changed on it since: the summary under it is
  // written when that dialog's OK takes its changes.
  static HWND openedBefore = nullptr;
  const HWND between = place.windows.size() > 1 ? place.windows[1] : nullptr;
  const bool throughBetween = opened && between && between == openedBefore;
  openedBefore = opened && !place.windows.empty() ? place.windows.front() : nullptr;
  if (place.windows.empty()) return faults;
  const ControlPlace top{{place.windows.front()}};
  for (const SummaryRow& row : SummaryRows()) {
    // The summary on the window on top, or under a dialog that just opened
    // (the Binding dialog opens from the finishing dialog, over the sheet).
    HWND summary = top.Find(row.summary, true);
    if (!summary && opened && place.windows.size() > 1) summary = ControlPlace{{place.windows[1]}}.Find(row.summary, true);
    if (!summary && throughBetween && place.windows.size() > 2)
      summary = ControlPlace{{place.windows[2]}}.Find(row.summary, true);
    if (!summary) continue;
    ControlTexts shown;
    for (const std::vector<int>& ids : row.controls) {
      std::u16string text;
      if (ShownBy(top, ids, &text)) shown[ids.front()] = text;
    }
    if (!std::all_of(row.needed.begin(), row.needed.end(), [&](int id) { return shown.count(id) > 0; })) continue;
    ++*checked;
    const std::string fault = row.fault(WindowText(summary), shown);
    if (!fault.empty()) faults.push_back(std::string(row.name) + " " + std::to_string(row.summary) + " " + fault);
  }
  return faults;
}

}  // namespace tolv_show_sheet

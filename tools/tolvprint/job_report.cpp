// What a printed job told the printer (see job_report.h).
#include "tools/tolvprint/job_report.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tolvprint {
namespace {

// The text of the first line carrying `key`, after it up to the line's end
// (its CR dropped), byte for byte; empty when no line carries it.
std::string TextOf(const std::string& job, const std::string& key) {
  const size_t at = job.find(key);
  if (at == std::string::npos) return std::string();
  const size_t start = at + key.size();
  const size_t end = job.find('\n', start);
  std::string value = job.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return value;
}

// A setting's value on such a line: its text, trailing blanks dropped.
std::string ValueOf(const std::string& job, const std::string& key) {
  std::string value = TextOf(job, key);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// The most bytes of the system code page the JOBNAME line carries.
constexpr int kJobNameLimit = 24;

// A whole number from 1 to 99999, or 0.
int64_t Count(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string Utf8(const std::u16string& text) {
  const WCHAR* units = reinterpret_cast<const WCHAR*>(text.c_str());
  const int n = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Why a header line leaves the name out: its control characters, its
// blanks, or (for a line in the system code page) the characters that code
// page cannot carry.
std::string WhyLeftOut(const std::u16string& name, bool codePage) {
  std::string controls, missing;
  bool blank = true;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      char code[16];
      std::snprintf(code, sizeof code, "%sU+%04X", controls.empty() ? "" : ", ", static_cast<unsigned>(c));
      controls += code;
      continue;
    }
    if (c != u' ' && c != u'\x3000') blank = false;
    if (!codePage) continue;
    const size_t units = c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() ? 2 : 1;
    const std::u16string one = name.substr(i, units);
    BOOL usedDefault = FALSE;
    char bytes[8];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const WCHAR*>(one.c_str()),
                        static_cast<int>(units), bytes, sizeof bytes, nullptr, &usedDefault);
    if (usedDefault && missing.find(Utf8(one)) == std::string::npos)
      missing += (missing.empty() ? "\"" : " \"") + Utf8(one) + "\"";
    i += units - 1;
  }
  if (!controls.empty()) return "the name holds control characters (" + controls + ")";
  if (blank) return "the name is only blanks";
  if (!missing.empty())
    return "the system code page (" + std::to_string(GetACP()) + ") cannot carry " + missing +
           ", and the printer would get \"?\" in their place";
  return "the printer's rules for the line do not take it";
}

// How a line cut its text: by characters, and for a line in the system
// code page by its bytes there (the line's limit; the printer gets the text
// in UTF-8, where a character may take more bytes).
std::string CutText(const std::string& value, bool codePage) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
  std::basic_string<WCHAR> units(n > 0 ? static_cast<size_t>(n) : 0, 0);
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), units.data(), n);
  size_t characters = 0;
  for (WCHAR u : units) characters += u < 0xDC00 || u > 0xDFFF;
  // (A line's limit is never a single character.)
  std::string text = "the line is cut to the name's first " + std::to_string(characters) + " characters";
  if (codePage) {
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr, nullptr);
    text += " (" + std::to_string(bytes) + " bytes in the system code page, " + std::to_string(GetACP()) +
            (bytes == kJobNameLimit ? std::string(", its limit)")
                                    : ": the next character would pass its limit of " +
                                          std::to_string(kJobNameLimit) + " bytes)");
  }
  return text;
}

}  // namespace

std::string DocumentNameText(const std::u16string& name, const std::string& header) {
  struct Line {
    const char* key;
    const char* what;
    bool codePage;  // its text is limited to the system code page
  } lines[] = {
      {"@PJL COMMENT DNAME=", "DNAME comment", false},
      {"@PJL SET JOBNAME=", "JOBNAME line", true},
  };
  const std::string whole = Utf8(name);
  std::string text;
  for (const Line& line : lines) {
    const bool present = header.find(line.key) != std::string::npos;
    // Byte for byte: a name's trailing blanks are carried too.
    const std::string value = TextOf(header, line.key);
    if (present && value == whole) continue;
    text += "The header's " + std::string(line.what);
    if (!present) {
      text += " leaves the document's name out: " + WhyLeftOut(name, line.codePage) + ".\n";
      continue;
    }
    std::string unquoted;
    for (char c : whole)
      if (c != '"') unquoted += c;
    text += " carries it as \"" + value + "\": ";
    const std::string dropsQuotes = "the " + std::string(line.what) + " leaves double quotes out";
    if (unquoted != whole && value == unquoted) {
      text += dropsQuotes + ".\n";
    } else if (unquoted.compare(0, value.size(), value) == 0) {
      // The line is cut before the quotes go: the part of the name it
      // took, quotes and all.
      size_t taken = 0, kept = 0;
      while (taken < whole.size() && kept < value.size()) kept += whole[taken++] != '"';
      text += (unquoted != whole ? dropsQuotes + ", and " : std::string()) +
              CutText(whole.substr(0, taken), line.codePage) + ".\n";
    } else {
      text += "the printer's rules for the line change it.\n";
    }
  }
  return text;
}

std::string HeaderAsReceived(const std::string& job) {
  const size_t enter = job.find("@PJL ENTER LANGUAGE=");
  if (enter == std::string::npos) return std::string();
  const size_t end = job.find('\n', enter);
  return job.substr(0, end == std::string::npos ? job.size() : end + 1);
}

namespace {

// Where each spooler job's header lies in the bytes: its start and the end
// of its "@PJL ENTER LANGUAGE=" line.
struct HeaderSpan {
  size_t start, end;
};
std::vector<HeaderSpan> HeaderSpans(const std::string& job) {
  static const std::string kJobLine = "@PJL JOB NAME=", kExit = "\x1B%-12345X@PJL", kEnter = "@PJL ENTER LANGUAGE=";
  std::vector<HeaderSpan> spans;
  size_t start = 0;
  for (size_t line = job.find(kJobLine); line != std::string::npos;) {
    const size_t enter = job.find(kEnter, line);
    if (enter == std::string::npos) break;
    const size_t end = job.find('\n', enter);
    const size_t stop = end == std::string::npos ? job.size() : end + 1;
    spans.push_back({start, stop});
    line = job.find(kJobLine, stop);
    if (line == std::string::npos) break;
    // The next job begins with the exit sequence before its job line.
    const size_t exit = job.rfind(kExit, line);
    start = exit != std::string::npos && exit >= stop ? exit : job.rfind('\n', line) + 1;
  }
  if (spans.empty()) {
    const std::string header = HeaderAsReceived(job);
    if (!header.empty()) spans.push_back({0, header.size()});
  }
  return spans;
}

}  // namespace

std::vector<std::string> HeadersAsReceived(const std::string& job) {
  std::vector<std::string> headers;
  for (const HeaderSpan& span : HeaderSpans(job)) headers.push_back(job.substr(span.start, span.end - span.start));
  return headers;
}

std::vector<std::string> JobsAsReceived(const std::string& job) {
  const std::vector<HeaderSpan> spans = HeaderSpans(job);
  std::vector<std::string> jobs;
  for (size_t i = 0; i < spans.size(); ++i) {
    const size_t end = i + 1 < spans.size() ? spans[i + 1].start : job.size();
    jobs.push_back(job.substr(spans[i].start, end - spans[i].start));
  }
  return jobs;
}

std::string FaxDestination(const std::string& header) {
  const std::string value = ValueOf(header, "@FANU=");
  return value.substr(0, value.find('{'));
}

std::string ToldText(const std::string& job) {
  const std::string header = HeaderAsReceived(job);
  std::string text;
  const int64_t copies = Count(ValueOf(header, "@PJL SET QTY="));
  // A fax goes out once, whatever copies its header asks for.
  const bool fax = header.find("@FANU=") != std::string::npos || header.find("@FAEN=") != std::string::npos;
  if (fax && copies > 1) {
    text += std::to_string(copies) + " copies, which a fax does not make (it goes out once)";
  } else {
    text += copies > 1 ? std::to_string(copies) + " copies" : "1 copy";
    // The job's copies line says how the printer orders them: each copy
    // whole in turn (collated), or each page's copies together.
    const std::string jobCopies = ValueOf(job, "QVJOBINFO JOBCOPIES=");
    if (Count(jobCopies) > 1)
      text += ", collated";
    else if (copies > 1 && Count(jobCopies) == 1)
      text += ", each page's copies together";
  }
  if (ValueOf(header, "@PJL SET DUPLEX=") == "ON") {
    const std::string binding = ValueOf(header, "@PJL SET BINDING=");
    text += binding == "LONGEDGE"    ? "; two-sided, turned over the long edge"
            : binding == "SHORTEDGE" ? "; two-sided, turned over the short edge"
                                     : "; two-sided";
    // A two-pass job: the first pass prints the backs (one less than the
    // line's number), then the stack is turned over for the fronts.
    // (The number stands right-aligned in five places.)
    const std::string side2 = ValueOf(header, "@PJL SET IWASIDE2START=");
    const int64_t secondPass = Count(side2.substr(std::min(side2.size(), side2.find_first_not_of(' '))));
    if (secondPass > 1 && secondPass < 65535)
      text += ", in two passes (first the " + std::to_string(secondPass - 1) +
              (secondPass == 2 ? " back" : " backs") + ", then the stack turned over for the fronts)";
  } else {
    text += "; one-sided";
  }
  const std::string booklet = ValueOf(job, "QVJOBINFO BOOKLETTYPE=");
  const int64_t nup = Count(ValueOf(job, "QVJOBINFO NUP=")), tiles = Count(ValueOf(job, "QVJOBINFO POSTER="));
  if (!booklet.empty() && booklet != "TYPE[NOBOOKLET]") text += "; a booklet";
  if (tiles > 1) text += "; a poster, each page on " + std::to_string(tiles) + " sheets";
  if (nup > 1) text += "; " + std::to_string(nup) + " pages a sheet side";
  const std::string paper = ValueOf(header, "@PJL SET PAPER=");
  if (!paper.empty()) text += "; paper " + paper;
  return text;
}

}  // namespace tolvprint

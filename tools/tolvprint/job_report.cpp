// What a printed job told the printer (see job_report.h).
#include "tools/tolvprint/job_report.h"

#include <cstdint>
#include <string>

namespace tolvprint {
namespace {

// The value of the first line carrying `key` (up to the line's end, CR and
// spaces dropped), or empty.
std::string ValueOf(const std::string& job, const std::string& key) {
  const size_t at = job.find(key);
  if (at == std::string::npos) return std::string();
  const size_t start = at + key.size();
  const size_t end = job.find('\n', start);
  std::string value = job.substr(start, end == std::string::npos ? std::string::npos : end - start);
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  return value;
}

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

}  // namespace

std::string HeaderAsReceived(const std::string& job) {
  const size_t enter = job.find("@PJL ENTER LANGUAGE=");
  if (enter == std::string::npos) return std::string();
  const size_t end = job.find('\n', enter);
  return job.substr(0, end == std::string::npos ? job.size() : end + 1);
}

std::vector<std::string> HeadersAsReceived(const std::string& job) {
  static const std::string kJobLine = "@PJL JOB NAME=", kExit = "\x1B%-12345X@PJL", kEnter = "@PJL ENTER LANGUAGE=";
  std::vector<std::string> headers;
  size_t start = 0;
  for (size_t line = job.find(kJobLine); line != std::string::npos;) {
    const size_t enter = job.find(kEnter, line);
    if (enter == std::string::npos) break;
    const size_t end = job.find('\n', enter);
    const size_t stop = end == std::string::npos ? job.size() : end + 1;
    headers.push_back(job.substr(start, stop - start));
    line = job.find(kJobLine, stop);
    if (line == std::string::npos) break;
    // The next job begins with the exit sequence before its job line.
    const size_t exit = job.rfind(kExit, line);
    start = exit != std::string::npos && exit >= stop ? exit : job.rfind('\n', line) + 1;
  }
  if (headers.empty()) {
    const std::string header = HeaderAsReceived(job);
    if (!header.empty()) headers.push_back(header);
  }
  return headers;
}

std::string FaxDestination(const std::string& header) {
  const std::string value = ValueOf(header, "@FANU=");
  return value.substr(0, value.find('{'));
}

std::string ToldText(const std::string& job) {
  const std::string header = HeaderAsReceived(job);
  std::string text;
  const int64_t copies = Count(ValueOf(header, "@PJL SET QTY="));
  text += copies > 1 ? std::to_string(copies) + " copies" : "1 copy";
  // The job's copies line says how the printer orders them: each copy whole
  // in turn (collated), or each page's copies together.
  const std::string jobCopies = ValueOf(job, "QVJOBINFO JOBCOPIES=");
  if (Count(jobCopies) > 1)
    text += ", collated";
  else if (copies > 1 && Count(jobCopies) == 1)
    text += ", each page's copies together";
  if (ValueOf(header, "@PJL SET DUPLEX=") == "ON") {
    const std::string binding = ValueOf(header, "@PJL SET BINDING=");
    text += binding == "LONGEDGE"    ? "; two-sided, turned over the long edge"
            : binding == "SHORTEDGE" ? "; two-sided, turned over the short edge"
                                     : "; two-sided";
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

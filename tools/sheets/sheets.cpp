// sheets: draws the sheet sides of a printed job (the bytes the printer
// received, with the drawing library stand-in's lines) as SVG pictures and
// an index.html that shows them side by side.
//   sheets JOB.prn FOLDER [--paper WIDTHxHEIGHT]   (millimetres)
// It keeps the demo's rules for FOLDER: it writes only into a new folder,
// an empty one or one a run wrote (tolvprint's or its own), replaces only
// the index and sheet pictures a run wrote there, and keeps every other
// file; its files are placed only when all are written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sheets/sheet_picture.h"
#include "tools/tolvprint/output_folder.h"
#include "tools/tolvprint/terminal_text.h"

namespace {

const char kUsage[] = "usage: sheets JOB.prn FOLDER [--paper WIDTHxHEIGHT]  (paper in millimetres)\n";

bool ParsePaper(const std::string& text, double* w, double* h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  char* end = nullptr;
  const std::string a = text.substr(0, x), b = text.substr(x + 1);
  *w = std::strtod(a.c_str(), &end);
  if (a.empty() || *end) return false;
  *h = std::strtod(b.c_str(), &end);
  if (b.empty() || *end) return false;
  return *w >= 10 && *w <= 2000 && *h >= 10 && *h <= 2000;
}

// The bytes of the file `path`, or false with the reason the system gives
// (a folder, a FIFO or a device is not read: a FIFO would hold the run).
bool ReadFile(const char* path, std::string* bytes, std::string* why) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  const auto fail = [&](const std::string& reason) {
    close(fd);
    *why = reason;
    return false;
  };
  if (fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("it is a folder, not a job");
  if (!S_ISREG(st.st_mode)) return fail("it is not a file (a FIFO, a device or a socket), not a job");
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  sheets::Options options;
  if (argc == 5 && std::strcmp(argv[3], "--paper") == 0) {
    if (!ParsePaper(argv[4], &options.paperWidthMm, &options.paperHeightMm)) {
      std::fprintf(stderr, "sheets: --paper needs WIDTHxHEIGHT in millimetres (10 to 2000)\n%s", kUsage);
      return 2;
    }
  } else if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  using tolvprint::NameShown;
  std::string bytes, error;
  if (!ReadFile(argv[1], &bytes, &error)) {
    std::fprintf(stderr, "sheets: cannot read %s: %s\n", NameShown(argv[1]).c_str(), error.c_str());
    return 1;
  }
  sheets::Job job;
  if (!sheets::ReadJob(bytes, options, &job, &error)) {
    std::fprintf(stderr, "sheets: %s: %s\n", NameShown(argv[1]).c_str(), tolvprint::Shown(error).c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  const auto fail = [](int code, const std::string& message) {
    tolvprint::OutputFolder::AwaitStopping();
    std::fprintf(stderr, "sheets: %s\n", tolvprint::Shown(message).c_str());
    return code;
  };
  tolvprint::OutputFolder folder;
  tolvprint::OutputFolder::NamedBy("");
  folder.HandleSignals("sheets");
  switch (folder.Open(argv[2], {"index.html"}, &error)) {
    case tolvprint::OutputFolder::Opened::kOk:
      break;
    case tolvprint::OutputFolder::Opened::kBusy:
      return fail(1, "another run is writing into " + NameShown(argv[2]) + "; it is left to that run");
    case tolvprint::OutputFolder::Opened::kFailed:
      return fail(1, error);
    case tolvprint::OutputFolder::Opened::kRefused:
      return fail(2, error);
  }
  // Each file closed, whole, before the folder's list sums it.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream out(folder.Work() / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
  };
  std::vector<std::string> files;
  for (const sheets::Side& side : job.sides) {
    files.push_back(sheets::SideFileName(side.number));
    if (!write(files.back(), side.svg))
      return fail(1, "cannot write " + NameShown((folder.Work() / files.back()).string()));
  }
  if (!write("index.html", sheets::IndexHtml(job, files, fs::path(argv[1]).filename().string())))
    return fail(1, "cannot write " + NameShown((folder.Work() / "index.html").string()));
  // The index shows these sides: an earlier run's other sides go, its
  // other files (a print's job.prn, summary, simulated Windows) stay.
  if (!folder.Commit(&error, [](const std::string& name) { return name.compare(0, 5, "side-") == 0; }))
    return fail(1, error);
  std::printf("%zu sheet sides on %d sheets from %zu library lines: %s\n", job.sides.size(), job.sheets, job.lines,
              NameShown((folder.Final() / "index.html").string()).c_str());
  if (job.glyphsFromCodes)
    std::printf("The text (%zu glyphs) is drawn from its character codes in a generic face at the glyphs' places: "
                "the lines carry no glyph outlines, so the face and the shapes are not the printed ones and the size "
                "is told from the spacing.\n",
                job.glyphsFromCodes);
  size_t unread = 0;
  for (const sheets::Side& side : job.sides) unread += side.unreadBlocks.size();
  if (unread)
    std::printf("%zu %s between the lines cannot be read (no fax cover's text records): each is drawn as a "
                "labelled box.\n",
                unread, unread == 1 ? "block of bytes" : "blocks of bytes");
  return 0;
}

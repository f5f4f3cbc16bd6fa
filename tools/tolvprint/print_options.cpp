// The command line of a print (see print_options.h).
#include "tools/tolvprint/print_options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tools/tolvprint/command_name.h"
#include "tools/tolvprint/fax_job.h"

namespace tolvprint {
namespace {

bool ParseCopies(const std::string& text, int* copies) {
  if (text.empty() || text.size() > 3) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return false;
  *copies = n;
  return true;
}

}  // namespace

int ParseArguments(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--collate") {
      // An optional on or off: collate is on unless the user turns it off.
      // A value that is no option is --collate's, and must be one of the two.
      o->job.collate = 1;
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        const std::string value = argv[++i];
        if (value != "on" && value != "off") {
          *error = "the value of --collate must be on or off, not \"" + value + "\"";
          return 2;
        }
        o->job.collate = value == "on" ? 1 : 0;
      }
      continue;
    }
    if (flag == "--no-collate") {
      o->job.collate = 0;
      continue;
    }
    if (flag == "--booklet") {
      o->job.booklet = true;
      continue;
    }
    if (flag == "--annotation") {
      o->job.annotation = true;
      continue;
    }
    if (flag == "--verbose") {
      o->verbose = true;
      continue;
    }
    if (flag != "--out" && flag != "--document" && flag != "--copies" && flag != "--duplex" && flag != "--nup" &&
        flag != "--poster" && flag != "--fax" && flag != "--stamp") {
      *error = "unknown option \"" + flag + "\"";
      return 2;
    }
    // A flag's value is the next argument, unless that is itself a flag;
    // a text or a folder may be anything.
    if (i + 1 >= argc || (!tolvprint::TakesAnyText(argv[i]) && std::strncmp(argv[i + 1], "--", 2) == 0)) {
      *error = "the option " + flag + " needs a value";
      return 2;
    }
    const std::string value = argv[++i];
    if (flag == "--out") {
      if (value.empty()) {
        *error = "the option --out needs a folder";
        return 2;
      }
      o->out = value;
    } else if (flag == "--document") {
      const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                                        nullptr, 0);
      if (value.empty()) {
        *error = "the option --document needs a name (the document's name, not empty)";
        return 2;
      }
      if (n <= 0) {
        *error = "the value of --document is not a name in UTF-8: \"" + value + "\"";
        return 2;
      }
      o->job.documentWide.assign(static_cast<size_t>(n), 0);
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                          &o->job.documentWide[0], n);
      o->job.document = value;
    } else if (flag == "--stamp") {
      const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                                        nullptr, 0);
      if (value.empty() || n <= 0 || n > 64) {
        *error = "the value of --stamp must be a text of 1 to 64 characters in UTF-8, not \"" + value + "\"";
        return 2;
      }
      std::basic_string<WCHAR> text(static_cast<size_t>(n), 0);
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()), &text[0], n);
      // Blanks alone would print an empty frame: a stamp shows a text.
      if (std::all_of(text.begin(), text.end(), [](WCHAR c) { return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000; })) {
        *error = "the value of --stamp must hold a character that is not a blank, not \"" + value + "\"";
        return 2;
      }
      o->job.stamp.assign(text.begin(), text.end());
    } else if (flag == "--fax") {
      std::u16string number;
      if (!tolv_fax::ParseNumber(value, &number, error)) return 2;
      o->job.fax.push_back(number);
    } else if (flag == "--copies") {
      if (!ParseCopies(value, &o->job.copies)) {
        *error = "the value of --copies must be a whole number from 1 to 999, not \"" + value + "\"";
        return 2;
      }
    } else if (flag == "--nup") {
      static const char* kNup[] = {"1", "2", "4", "8", "16", "32"};
      bool known = false;
      for (const char* n : kNup) known = known || value == n;
      if (!known) {
        *error = "the value of --nup must be 1, 2, 4, 8, 16 or 32, not \"" + value + "\"";
        return 2;
      }
      o->job.nup = std::atoi(value.c_str());
    } else if (flag == "--poster") {
      // The poster grid as the settings store it: columns in the high byte.
      if (value == "2x2") {
        o->job.poster = 0x0202;
      } else if (value == "3x3") {
        o->job.poster = 0x0303;
      } else if (value == "4x4") {
        o->job.poster = 0x0404;
      } else {
        *error = "the value of --poster must be 2x2, 3x3 or 4x4, not \"" + value + "\"";
        return 2;
      }
    } else {
      o->job.duplexGiven = value == "long" || value == "short";
      if (value == "none") {
        o->job.duplex = 1;
      } else if (value == "long") {
        o->job.duplex = 2;
      } else if (value == "short") {
        o->job.duplex = 3;
      } else {
        *error = "the value of --duplex must be none, long or short, not \"" + value + "\"";
        return 2;
      }
    }
  }
  if (o->job.booklet && o->job.poster) {
    *error = "--booklet and --poster are two layouts of one setting: choose one";
    return 2;
  }
  // A booklet and a poster place the pages on the sheet themselves.
  if (o->job.nup != 1 && (o->job.booklet || o->job.poster)) {
    *error = "--nup " + std::to_string(o->job.nup) + " cannot go with " + (o->job.booklet ? "--booklet" : "--poster") +
             ": the layout places the pages itself (a booklet two to a side, a poster one over several sheets)";
    return 2;
  }
  if (o->job.poster && o->job.duplexGiven) {
    *error = "--poster cannot go with --duplex long or short: a poster prints one-sided (its tiles are pasted "
             "side by side)";
    return 2;
  }
  if (o->out.empty()) {
    *error = "the option --out is missing";
    return 2;
  }
  return 0;
}

}  // namespace tolvprint

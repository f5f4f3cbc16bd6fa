// The command line of a print: the options of the sample document's job
// and the folder the run writes into, checked before anything is touched.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tolvprint {

// The sample document's job options.
struct JobOptions {
  std::string document = "Quarterly report";      // UTF-8
  std::basic_string<WCHAR> documentWide = TEXT("Quarterly report");
  int copies = 1;
  int collate = -1;  // setting 18 when asked for (0 off, 1 on); collate is on by default
  bool duplexGiven = false;  // --duplex long or short: two-sided asked for
  int duplex = 1;  // setting 16: 1 one-sided, 2 long edge, 3 short edge
  int nup = 1;     // setting 295: pages per sheet
  bool booklet = false;
  int poster = 0;  // setting 296 for a poster (514 is 2 x 2), 0 for none
  std::vector<std::u16string> fax;  // fax numbers: the document goes as a fax to each
  std::u16string stamp;             // a text stamp on every page
  bool annotation = false;          // the print annotation
};

// The command line: 0 with the options filled in, or 2 with a message naming
// the option or value that is wrong.
struct Options {
  std::string out;
  JobOptions job;
  bool verbose = false;
};

int ParseArguments(int argc, char** argv, Options* o, std::string* error);

}  // namespace tolvprint

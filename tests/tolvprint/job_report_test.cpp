// What a job told the printer, read back from the bytes it received: the
// header is the job's start up to the line that enters the page language,
// and the words come from that header and the job information after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <winsys/sim_text.h>

#include "tools/tolvprint/job_report.h"

namespace {

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(JobReport, TheHeaderAndWhatItToldThePrinter) {
  const std::string monitor = "\x1B%-12345X@PJL USTATUS DEVICE=ON\r\n@PJL JOB NAME=\"1\"\r\n";
  const std::string enter = "@PJL ENTER LANGUAGE=ZKL\n";
  struct Case {
    const char* what;
    std::string header, rest;
    const char* told;
  } cases[] = {
      {"a booklet of two collated copies",
       monitor + "@PJL SET QTY=2\n@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGE\r\n@PJL SET PAPER=A4 \n",
       "@PJL COMMENT QVJOBINFO JOBCOPIES=2\n@PJL COMMENT QVJOBINFO NUP=1\n@PJL COMMENT QVJOBINFO POSTER=1\n"
       "@PJL COMMENT QVJOBINFO BOOKLETTYPE=TYPE[NONEDIVIDE]\n",
       "2 copies, collated; two-sided, turned over the short edge; a booklet; paper A4"},
      // Lines after the header are the job's, not the header's: a QTY there
      // tells the printer nothing.
      {"nothing set in the header, four up", monitor,
       "@PJL SET QTY=9\n@PJL SET DUPLEX=ON\n@PJL COMMENT QVJOBINFO NUP=4\n@PJL COMMENT QVJOBINFO POSTER=1\n"
       "@PJL COMMENT QVJOBINFO BOOKLETTYPE=TYPE[NOBOOKLET]\n",
       "1 copy; one-sided; 4 pages a sheet side"},
      {"two-sided without a binding, a poster", "@PJL SET QTY=1\n@PJL SET DUPLEX=ON\n@PJL SET BINDING=\n",
       "@PJL COMMENT QVJOBINFO JOBCOPIES=1\n@PJL COMMENT QVJOBINFO POSTER=4\n",
       "1 copy; two-sided; a poster, each page on 4 sheets"},
      {"long edge, numbers that are not counts",
       "@PJL SET QTY=100000\n@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE\n",
       "@PJL COMMENT QVJOBINFO NUP=2\n@PJL COMMENT QVJOBINFO POSTER=4x\n",
       "1 copy; two-sided, turned over the long edge; 2 pages a sheet side"},
      {"the largest count", "@PJL SET QTY=99999\n", "", "99999 copies; one-sided"},
      {"copies not collated", "@PJL SET QTY=3\n", "@PJL COMMENT QVJOBINFO JOBCOPIES=1\n",
       "3 copies, each page's copies together; one-sided"},
      // A two-pass job: its line counts the first pass's sides plus one,
      // right-aligned; 65535 says two passes were dropped.
      {"two passes", "@PJL SET IWASIDE2START=    5\n@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE\n", "",
       "1 copy; two-sided, turned over the long edge, in two passes (first the 4 backs, then the stack turned "
       "over for the fronts)"},
      {"two passes dropped", "@PJL SET IWASIDE2START=65535\n@PJL SET DUPLEX=ON\n", "", "1 copy; two-sided"},
      {"a fax with copies", "@PJL SET JOBPROP=\"@FANU=5551234{20}{30}\"\r\n@PJL SET QTY=2\n",
       "@PJL COMMENT QVJOBINFO JOBCOPIES=2\n", "2 copies, which a fax does not make (it goes out once); one-sided"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string job = c.header + enter + "ZK_StartJob kind=2\n" + c.rest;
    EXPECT_EQ(c.header + enter, tolvprint::HeaderAsReceived(job));
    EXPECT_EQ(c.told, tolvprint::ToldText(job));
  }
  // A job without the line that enters the page language has no header.
  EXPECT_EQ("", tolvprint::HeaderAsReceived(monitor + "@PJL SET QTY=2\n"));
  EXPECT_EQ(monitor + "@PJL ENTER LANGUAGE=ZKL", tolvprint::HeaderAsReceived(monitor + "@PJL ENTER LANGUAGE=ZKL"));
}

// The document's name in the header: nothing said when both lines carry it
// whole; where one leaves it out or changes it, a line says so and why.
TEST(JobReport, WhereTheHeaderLeavesTheNameOutOrChangesIt) {
  struct Case {
    std::u16string name;
    std::string header;
    std::string said;
  } cases[] = {
      {u"Caf\u00E9", "@PJL COMMENT DNAME=Caf\xC3\xA9\n@PJL SET JOBNAME=Caf\xC3\xA9\n", ""},
      {u"\u5831\u544A", "@PJL COMMENT DNAME=\xE5\xA0\xB1\xE5\x91\x8A\n",
       "The header's JOBNAME line leaves the document's name out: the system code page (1252) cannot carry "
       "\"\xE5\xA0\xB1\" \"\xE5\x91\x8A\", and the printer would get \"?\" in their place.\n"},
      {u"Re\tport", "",
       "The header's DNAME comment leaves the document's name out: the name holds control characters (U+0009).\n"
       "The header's JOBNAME line leaves the document's name out: the name holds control characters (U+0009).\n"},
      {u"Say \"hi\"", "@PJL COMMENT DNAME=Say \"hi\"\n@PJL SET JOBNAME=Say hi\n",
       "The header's JOBNAME line carries it as \"Say hi\": the JOBNAME line leaves double quotes out.\n"},
      {u"Quarterly report for the year", "@PJL COMMENT DNAME=Quarterly report for the year\n"
       "@PJL SET JOBNAME=Quarterly report for the\n",
       "The header's JOBNAME line carries it as \"Quarterly report for the\": the line is cut to the name's first "
       "24 characters (24 bytes in the system code page, 1252, its limit).\n"},
      // Its limit is in the system code page: 24 characters there, 48
      // bytes in UTF-8 as the printer gets them.
      {std::u16string(30, u'\u00E9'), "@PJL COMMENT DNAME=" + Repeat("\xC3\xA9", 30) + "\n@PJL SET JOBNAME=" +
                                           Repeat("\xC3\xA9", 24) + "\n",
       "The header's JOBNAME line carries it as \"" + Repeat("\xC3\xA9", 24) +
           "\": the line is cut to the name's first 24 characters (24 bytes in the system code page, 1252, its "
           "limit).\n"},
      // The quotes count towards the limit: they go after the cut.
      {u"Say \"hi\" to the annual general meeting",
       "@PJL COMMENT DNAME=Say \"hi\" to the annual general meeting\n@PJL SET JOBNAME=Say hi to the annual g\n",
       "The header's JOBNAME line carries it as \"Say hi to the annual g\": the JOBNAME line leaves double quotes "
       "out, and the line is cut to the name's first 24 characters (24 bytes in the system code page, 1252, its "
       "limit).\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.said, tolvprint::DocumentNameText(c.name, c.header)) << c.header;
}

// The name is compared with what the header holds byte for byte, and a cut
// is told with the line's own limit: a name's trailing blank carried whole
// is no cut, a cut that ends on a blank keeps it, and a cut short of the
// limit (a double-byte character that would pass it) names the limit.
TEST(JobReport, ANameIsReportedAsTheHeaderHoldsItByteForByte) {
  const std::string kanji = "\xE5\xA0\xB1";
  struct Case {
    UINT codePage;
    std::u16string name;
    std::string header;
    std::string said;
  } cases[] = {
      {1252, u"Report ending in blank ",
       "@PJL COMMENT DNAME=Report ending in blank \n@PJL SET JOBNAME=Report ending in blank \r\n", ""},
      {1252, u"Quarterly report for me and the board",
       "@PJL COMMENT DNAME=Quarterly report for me and the board\n@PJL SET JOBNAME=Quarterly report for me \n",
       "The header's JOBNAME line carries it as \"Quarterly report for me \": the line is cut to the name's first 24 "
       "characters (24 bytes in the system code page, 1252, its limit).\n"},
      {932, u"a" + std::u16string(12, u'\u5831'),
       "@PJL COMMENT DNAME=a" + Repeat(kanji, 12) + "\n@PJL SET JOBNAME=a" + Repeat(kanji, 11) + "\n",
       "The header's JOBNAME line carries it as \"a" + Repeat(kanji, 11) +
           "\": the line is cut to the name's first 12 characters (23 bytes in the system code page, 932: the next "
           "character would pass its limit of 24 bytes).\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(winsys::sim::SetAnsiCodePage(c.codePage));
    EXPECT_EQ(c.said, tolvprint::DocumentNameText(c.name, c.header)) << c.header;
  }
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(1252));
}

// Several spooler jobs in one stream (a fax to each destination): each
// header from its job's exit sequence to its "@PJL ENTER LANGUAGE=" line, in
// the order received, and the destination each names.
TEST(JobReport, TheHeaderOfEachJobInTheOrderReceived) {
  auto job = [](const std::string& name, const std::string& fax) {
    return "\x1B%-12345X@PJL USTATUS DEVICE=ON\r\n@PJL JOB NAME=\"" + name + "\"\r\n@PJL JOB MODE=PRINTER\n" +
           (fax.empty() ? std::string() : "@PJL SET JOBPROP=\"@FANU=" + fax + "{20}{30}\"\r\n") +
           "@PJL ENTER LANGUAGE=ZKL\n";
  };
  const std::string body = "ZK_StartJob kind=2\n@PJL EOJ\nZK_EndJob\n";
  const std::string end = "@PJL EOJ NAME=\"x\"\r\n\x1B%-12345X";
  const std::string first = job("a", "5559876"), second = job("b", "+1 (555) 2");
  const std::vector<std::string> headers = tolvprint::HeadersAsReceived(first + body + end + second + body + end);
  ASSERT_EQ(2u, headers.size());
  EXPECT_EQ(first, headers[0]);
  EXPECT_EQ(second, headers[1]);
  EXPECT_EQ("5559876", tolvprint::FaxDestination(headers[0]));
  EXPECT_EQ("+1 (555) 2", tolvprint::FaxDestination(headers[1]));
  EXPECT_EQ("", tolvprint::FaxDestination(job("c", "")));
  // Each job whole, its trailer's job information with it.
  EXPECT_EQ((std::vector<std::string>{first + body + end, second + body + end}),
            tolvprint::JobsAsReceived(first + body + end + second + body + end));
  // One job; a job line without its header's end; no job lines at all.
  EXPECT_EQ(std::vector<std::string>{first}, tolvprint::HeadersAsReceived(first + body + end));
  EXPECT_EQ(std::vector<std::string>{first},
            tolvprint::HeadersAsReceived(first + body + end + "\x1B%-12345X@PJL JOB NAME=\"c\"\r\n"));
  EXPECT_EQ(std::vector<std::string>{"@PJL SET QTY=2\n@PJL ENTER LANGUAGE=ZKL\n"},
            tolvprint::HeadersAsReceived("@PJL SET QTY=2\n@PJL ENTER LANGUAGE=ZKL\nZK_EndJob\n"));
  EXPECT_TRUE(tolvprint::HeadersAsReceived("ZK_EndJob\n").empty());
}

}  // namespace

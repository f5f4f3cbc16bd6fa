// The job-information comment lines of the trailer: the job items, the page
// records and the writing in pieces that resume where they stopped.
#include <gtest/gtest.h>

#include <string>

#include "render/job/job_info.h"

namespace {

const std::string P = "@PJL COMMENT QVJOBINFO ";

JobInfoPageInput Page(int32_t w, int32_t l) {
  JobInfoPageInput in{};
  in.paperWidth = w;
  in.paperLength = l;
  in.colourMode = 1;
  in.paperSource = 1;
  return in;
}

// Every piece of one pass, checked against the piece size; the pass's text.
std::string WriteAll(JobInfoBuilder* b) {
  std::string text;
  char piece[kJobInfoPiece + 16];
  int more = 1;
  for (int guard = 0; more && guard < 1000; ++guard) {
    const int32_t n = jinf_Write(b, piece, &more);
    EXPECT_GE(n, 0);
    EXPECT_LE(static_cast<uint32_t>(n), kJobInfoPiece);
    if (n <= 0) break;
    EXPECT_EQ(piece[n - 1], '\n');  // pieces end on whole lines
    text.append(piece, static_cast<size_t>(n));
  }
  EXPECT_EQ(more, 0);
  return text;
}

JobInfoJob PrintJob() {
  JobInfoJob j;
  j.pdl = 4;
  std::snprintf(j.pdlVersion, sizeof j.pdlVersion, "3.1.0");
  j.jobCopies = 3;
  j.pageCopies = 1;
  j.duplex = 1;
  j.pagesPerSheet = 1;
  j.posterTiles = 1;
  j.logicalPages = 2;
  j.estimatedSheets = 6;
  return j;
}

TEST(JobInfo, JobWithoutPagesHasNoPageLines) {
  JobInfoBuilder b;
  jinf_Init(&b);
  jinf_SetJob(&b, PrintJob());
  EXPECT_EQ(WriteAll(&b), P + "VERSION=1.1.0\n" + P + "BEGIN\n" + P + "PDLTYPE=PDL[ZKPL]:VERSION[3.1.0]\n" + P +
                              "JOBTYPE=PRINT\n" + P + "STOREDJOBTYPE=IMMEDIATE\n" + P + "JOBCOPIES=3\n" + P +
                              "PAGECOPIES=1\n" + P + "DUPLEXTYPE=DUPLEX\n" + P + "NUP=1\n" + P + "POSTER=1\n" + P +
                              "BOOKLETTYPE=TYPE[NOBOOKLET]\n" + P + "PAGEORDER=1TON\n" + P +
                              "SLIPSHEET=NOSLIPSHEET\n" + P + "TONERSAVE=OFF\n" + P + "LOGICALPAGES=2\n" + P +
                              "ESTIMATEDSHEETS=6\n" + P + "END\n");
}

TEST(JobInfo, JobItemForms) {
  struct Case {
    void (*set)(JobInfoJob&);
    std::string present, absent;
  } cases[] = {
      {[](JobInfoJob& j) { j.jobCopies = 0; }, "", "JOBCOPIES"},
      {[](JobInfoJob& j) { j.pageCopies = 0, j.pagesPerSheet = 0; }, "", "PAGECOPIES"},
      {[](JobInfoJob& j) { j.bookletType = 2, j.bookletThreshold = 8; }, "BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[8]\n",
       ""},
      {[](JobInfoJob& j) { j.bookletType = 3, j.bookletThreshold = 0; }, "", "BOOKLETTYPE"},
      {[](JobInfoJob& j) { j.bookletType = 1, j.bookletThreshold = 5; }, "BOOKLETTYPE=TYPE[NONEDIVIDE]\n", ""},
      // A value outside its keyword table still gives its line, empty.
      {[](JobInfoJob& j) { j.jobType = 4; }, "STOREDJOBTYPE=IMMEDIATE\n", "JOBTYPE=PRINT"},
      {[](JobInfoJob& j) { j.storedJobType = 5, j.pageOrder = 1, j.tonerSave = 1, j.slipSheet = 2; },
       "STOREDJOBTYPE=PERSONALBOX\n" + P + "JOBCOPIES=3\n" + P + "PAGECOPIES=1\n" + P + "DUPLEXTYPE=DUPLEX\n" + P + "NUP=1\n" + P + "POSTER=1\n" + P + "BOOKLETTYPE=TYPE[NOBOOKLET]\n" + P + "PAGEORDER=NTO1\n" + P + "SLIPSHEET=COPY\n" + P + "TONERSAVE=ON\n", ""},
  };
  for (const Case& c : cases) {
    JobInfoJob j = PrintJob();
    c.set(j);
    JobInfoBuilder b;
    jinf_Init(&b);
    jinf_SetJob(&b, j);
    const std::string text = WriteAll(&b);
    if (!c.present.empty()) {
      EXPECT_NE(text.find(c.present), std::string::npos) << text;
    }
    if (!c.absent.empty()) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
  JobInfoJob j = PrintJob();
  j.jobType = 4;
  JobInfoBuilder b;
  jinf_Init(&b);
  jinf_SetJob(&b, j);
  EXPECT_NE(WriteAll(&b).find(P + "\n" + P + "STOREDJOBTYPE"), std::string::npos);
}

TEST(JobInfo, PageFields) {
  struct Case {
    JobInfoPageInput in;
    std::string fields;
  } cases[] = {
      {[] { auto p = Page(2100, 2970); p.colourMode = 2, p.countColours = true, p.colourCount = 3, p.duplexBinding = 2;
            return p; }(), "SIZE[210.0X297.0]:MODE[COLOR]:COLORS[3]:INTRAY[1]:DUPLEX[DUPLEX]"},
      {[] { auto p = Page(2000, 1500); p.custom = true, p.paperSource = 262, p.duplexBinding = 1; return p; }(),
       "SIZE[*150.0X200.0]:MODE[MONOCHROME]:INTRAY[4]:DUPLEX[TUMBLE]"},
      {[] { auto p = Page(1000, 1485); p.colourMode = 0, p.pageColourKind = 2, p.paperSource = 9, p.booklet = true;
            return p; }(), "SIZE[100.0X148.5]:MODE[COLOR]:INTRAY[32768]:DUPLEX[TUMBLE]"},
      {[] { auto p = Page(2100, 2970); p.blank = true, p.paperSource = 7; return p; }(),
       "SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[0]:DUPLEX[SIMPLEX]"},
  };
  for (const Case& c : cases) {
    JobInfoBuilder b;
    jinf_Init(&b);
    ASSERT_EQ(jinf_AddPage(&b, c.in), 0);
    const std::string text = WriteAll(&b);
    EXPECT_NE(text.find(P + "PAGEINFOBEGIN\n" + P + "PAGEINFO=" + c.fields + "\n" + P + "PAGEINFOEND\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(P + (c.in.blank ? "PHYSICALPAGES=0\n" : "PHYSICALPAGES=1\n")), std::string::npos) << text;
  }
}

TEST(JobInfo, SameTextWhateverThePieceBoundaries) {
  // Enough pages that the pieces break in the middle of the page lines; each
  // page has its own size so a repeated or skipped page shows.
  JobInfoBuilder b;
  jinf_Init(&b);
  jinf_SetJob(&b, PrintJob());
  std::string pages;
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(jinf_AddPage(&b, Page(1000 + i, 2000)), 0);
    pages += P + "PAGEINFO=SIZE[" + std::to_string((1000 + i) / 10) + "." + std::to_string(i % 10) +
             "X200.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]\n";
  }
  const std::string first = WriteAll(&b);
  EXPECT_NE(first.find(P + "PAGEINFOBEGIN\n" + pages + P + "PAGEINFOEND\n" + P + "END\n"), std::string::npos);
  EXPECT_NE(first.find(P + "PHYSICALPAGES=40\n"), std::string::npos);
  // The measuring pass and the writing pass (and a later trailer) agree,
  // even with pages added after the first write.
  EXPECT_EQ(WriteAll(&b), first);
  ASSERT_EQ(jinf_AddPage(&b, Page(500, 500)), 0);
  EXPECT_EQ(WriteAll(&b), first);
}

TEST(JobInfo, FormRegistrationKeepsOnePageAndNoBuilderFails) {
  JobInfoBuilder b;
  jinf_Init(&b);
  JobInfoPageInput in = Page(2100, 2970);
  in.formRegistration = true;
  EXPECT_EQ(jinf_AddPage(&b, in), 0);
  EXPECT_EQ(jinf_AddPage(&b, in), 0);
  EXPECT_EQ(b.pages.size(), 1u);
  char piece[kJobInfoPiece];
  int more = 0;
  EXPECT_EQ(jinf_Write(nullptr, piece, &more), -1);
  EXPECT_EQ(jinf_AddPage(nullptr, in), -1);
}

}  // namespace

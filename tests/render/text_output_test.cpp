// DrvTextOut's checks: missing objects and failed documents answer FALSE; a
// cover-only fax answers TRUE without a single call reaching the page.
#include "tests/render/output_fixture.h"

namespace {

using TextOutputTest = outputtest::OutputTest;

TEST_F(TextOutputTest, RefusesMissingObjectsAndFailedDocuments) {
  int stro = 0, fo = 0, brush = 0;
  EXPECT_FALSE(DrvTextOut(nullptr, &stro, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&device, nullptr, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&device, &stro, nullptr, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D));
  pdev.faxJob = 1;
  pdev.job.faxCoverOnly = 1;
  pdev.state |= PS_DOC_FAILED;
  EXPECT_FALSE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_TRUE(Log().empty());
}

TEST_F(TextOutputTest, CoverOnlyFaxAnswersTrueWithNothingEmitted) {
  int stro = 0, fo = 0, brush = 0;
  pdev.faxJob = 1;
  pdev.job.faxCoverOnly = 1;
  RECTL opaque{0, 0, 100, 20};
  EXPECT_TRUE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, &opaque, &brush, &brush, nullptr, 0x0D0D));
  EXPECT_TRUE(Log().empty());
}

}  // namespace

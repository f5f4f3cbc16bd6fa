// The PDEV as GDI enables it from a job DEVMODE of the sample printer: what
// is refused and given back, the paper records, GDIINFO and DEVINFO against
// values worked out by hand, the surface, and DrvResetPDEV.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>

#include "gdi_driver_fixture.h"
#include "render/device/pdev.h"

namespace {

constexpr uint32_t kFieldsPaperSize = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY | DM_COLOR | DM_SCALE;

class PdevTest : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    EnableDriver();
    dataAccessLoads = Loads(TEXT("tolvdm.dll"));
  }
  // A4 portrait by paper size at `dpi`, colour.
  std::vector<BYTE> A4(int32_t dpi = 600, const JobTrailer& trailer = JobTrailer()) {
    std::vector<BYTE> dm = Job(nullptr, trailer);
    Set(dm, 6, DDMTYPE_DWORD, kFieldsPaperSize);
    Set(dm, 8, DDMTYPE_SHORT, DMPAPER_A4);
    Set(dm, 7, DDMTYPE_SHORT, DMORIENT_PORTRAIT);
    Set(dm, 20, DDMTYPE_SHORT, dpi);
    Set(dm, 15, DDMTYPE_SHORT, DMCOLOR_COLOR);
    return dm;
  }
  Pdev* Enable(std::vector<BYTE> dm) {
    caps = GDIINFO{};
    info = DEVINFO{};
    return reinterpret_cast<Pdev*>(EnablePdev(std::move(dm), &caps, &info));
  }
  // Starts a document on the PDEV as GDI does (its spooler job first); DrvStartDoc's answer.
  BOOL StartDocument(Pdev* pdev) {
    WCHAR name[] = TEXT("Reset");
    if (!jobId) jobId = StartSpoolerJob(name);
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    return library.Get<PFN_DrvStartDoc>("DrvStartDoc")(&surface, name, jobId);
  }
  BOOL StartPage(Pdev* pdev) {
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    return library.Get<PFN_DrvStartPage>("DrvStartPage")(&surface);
  }
  BOOL Reset(Pdev* oldPdev, Pdev* newPdev) {
    return library.resetPdev(reinterpret_cast<DHPDEV>(oldPdev), reinterpret_cast<DHPDEV>(newPdev));
  }
  void TearDown() override {
    if (jobId) EndDocPrinter(printer.handle);
    SamplePrinterDriver::TearDown();
  }
  DWORD jobId = 0;
  // Everything a PDEV took is back: the data-access library, the resource file, engine objects.
  void ExpectNothingHeld() {
    EXPECT_EQ(dataAccessLoads, Loads(TEXT("tolvdm.dll")));
    EXPECT_EQ(0, Loads(TEXT("tolvres.dll")));
    EXPECT_EQ(1u, winsys::sim::LiveGdiObjects());  // the driver's shared glyph set alone
  }
  GDIINFO caps{};
  DEVINFO info{};
  int dataAccessLoads = 0;
};

TEST_F(PdevTest, OnlyAJobDevmodeMakesAPdevAndARefusalKeepsNothing) {
  std::vector<BYTE> good = A4();
  ASSERT_EQ(5576u, good.size());
  struct Case {
    const char* what;
    std::vector<BYTE> devmode;
  };
  auto patched = [&](size_t offset, uint16_t value) {
    std::vector<BYTE> dm = good;
    memcpy(&dm[offset], &value, 2);
    return dm;
  };
  std::vector<BYTE> proper(good.begin(), good.begin() + 1576);  // a DEVMODE proper: dmDriverExtra 1356
  memcpy(&proper[offsetof(DEVMODEW, dmDriverExtra)], "\x4C\x05", 2);
  std::vector<BYTE> shifted = patched(offsetof(DEVMODEW, dmSize), 221);  // same total, public part not 220
  memcpy(&shifted[offsetof(DEVMODEW, dmDriverExtra)], "\xEB\x14", 2);   // 5355
  const Case cases[] = {
      {"no DEVMODE", {}},
      {"DEVMODE proper", proper},
      {"trailer size 23", patched(5552, 23)},
      {"dmSize 221", shifted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nullptr, Enable(c.devmode)) << c.what;
    ExpectNothingHeld();
  }
  // Missing arguments GDI always gives.
  std::u16string name = printer.name;
  EXPECT_EQ(nullptr, library.enablePdev(reinterpret_cast<DEVMODEW*>(good.data()), nullptr, 0, nullptr, sizeof caps,
                                        reinterpret_cast<ULONG*>(&caps), sizeof info, &info, nullptr, &name[0],
                                        printer.handle));
  EXPECT_EQ(nullptr, library.enablePdev(reinterpret_cast<DEVMODEW*>(good.data()), nullptr, 0, nullptr, sizeof caps,
                                        reinterpret_cast<ULONG*>(&caps), sizeof info, &info,
                                        reinterpret_cast<HDEV>(0x10), &name[0], nullptr));
  // A palette the engine will not make fails the enable too.
  ASSERT_TRUE(winsys::sim::FailCall("EngCreatePalette", ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(nullptr, Enable(good));
  ExpectNothingHeld();

  Pdev* pdev = Enable(good);
  ASSERT_NE(nullptr, pdev);
  EXPECT_EQ(dataAccessLoads + 1, Loads(TEXT("tolvdm.dll")));
  EXPECT_EQ(1, Loads(TEXT("tolvres.dll")));
  HANDLE heap = pdev->heap;
  library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
  ExpectNothingHeld();
  EXPECT_FALSE(HeapDestroy(heap));  // the private heap went with the PDEV
}

TEST_F(PdevTest, GdiInfoAndDevInfoOfA4AtSixHundredDpi) {
  std::vector<BYTE> dm = A4();
  Set(dm, 464, DDMTYPE_BYTE, 1);
  Set(dm, 270, DDMTYPE_WORD, 1);
  Pdev* pdev = Enable(dm);
  ASSERT_NE(nullptr, pdev);
  // A4 is 2100 x 2970 tenths of a millimetre; the DDD's margins are 42 on
  // every side, its printable area 2016 x 2886.
  EXPECT_EQ(0x400u, caps.ulVersion);
  EXPECT_EQ(static_cast<ULONG>(DT_RASPRINTER), caps.ulTechnology);
  EXPECT_EQ(201u, caps.ulHorzSize);   // 2016 x 10 / 100
  EXPECT_EQ(288u, caps.ulVertSize);   // 2886 x 10 / 100
  EXPECT_EQ(4762u, caps.ulHorzRes);   // 2016 x 600 / 254
  EXPECT_EQ(6817u, caps.ulVertRes);   // 2886 x 600 / 254
  EXPECT_EQ(24u, caps.cBitsPixel);
  EXPECT_EQ(1u, caps.cPlanes);
  EXPECT_EQ(0xFFFFFFu, caps.ulNumColors);
  EXPECT_EQ(600u, caps.ulLogPixelsX);
  EXPECT_EQ(600u, caps.ulLogPixelsY);
  EXPECT_EQ(0x19F7u, caps.flTextCaps);
  EXPECT_EQ(600u, caps.ulAspectX);
  EXPECT_EQ(848u, caps.ulAspectXY);  // 600 x 1414 / 1000
  EXPECT_EQ(1, caps.xStyleStep);
  EXPECT_EQ(24, caps.denStyleStep);  // 600 / 25
  EXPECT_EQ(99, caps.ptlPhysOffset.x);  // 42 x 600 / 254
  EXPECT_EQ(99, caps.ptlPhysOffset.y);
  EXPECT_EQ(4960, caps.szlPhysSize.cx);  // 2100 x 600 / 254
  EXPECT_EQ(7015, caps.szlPhysSize.cy);  // 2970 x 600 / 254
  EXPECT_EQ(7u, caps.ulHTPatternSize);
  EXPECT_EQ(0u, caps.ulHTOutputFormat);
  EXPECT_EQ(static_cast<ULONG>(HT_FLAG_HAS_BLACK_DYE), caps.flHTFlags);
  EXPECT_EQ(6380, caps.ciDevice.Red.x);
  EXPECT_EQ(932, caps.ciDevice.Blue.y);
  EXPECT_EQ(12500, caps.ciDevice.GreenGamma);
  EXPECT_EQ(585, caps.ciDevice.MagentaInCyanDye);
  EXPECT_EQ(10000, caps.ciDevice.MagentaInYellowDye);
  EXPECT_EQ(0u, caps.ulNumPalReg);

  EXPECT_EQ(0x11Fu, info.flGraphicsCaps);  // setting 1333 is on: no GCAPS_DONTJOURNAL
  EXPECT_EQ(-83, info.lfDefaultFont.lfHeight);  // -(10 x 600 / 72)
  EXPECT_EQ(DEFAULT_CHARSET, info.lfDefaultFont.lfCharSet);
  EXPECT_EQ(0, info.lfDefaultFont.lfFaceName[0]);
  EXPECT_EQ(std::u16string(u"Helvetica"), std::u16string(info.lfAnsiVarFont.lfFaceName));
  EXPECT_EQ(0x22, info.lfAnsiVarFont.lfPitchAndFamily);
  EXPECT_EQ(ANSI_CHARSET, info.lfAnsiVarFont.lfCharSet);
  EXPECT_EQ(-83, info.lfAnsiFixFont.lfHeight);
  EXPECT_EQ(std::u16string(u"Courier"), std::u16string(info.lfAnsiFixFont.lfFaceName));
  EXPECT_EQ(0x31, info.lfAnsiFixFont.lfPitchAndFamily);
  EXPECT_EQ(0u, info.cFonts);
  EXPECT_EQ(static_cast<ULONG>(BMF_24BPP), info.iDitherFormat);
  EXPECT_EQ(pdev->palette, info.hpalDefault);
  EXPECT_NE(nullptr, info.hpalDefault);
  library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, ASpoolerThatCannotAnswerForAFormFailsTheEnable) {
  std::vector<BYTE> dm = A4();
  Set(dm, 6, DDMTYPE_DWORD, DM_FORMNAME | DM_PAPERSIZE | DM_PRINTQUALITY);
  ASSERT_TRUE(winsys::sim::FailCall("GetFormW", ERROR_ACCESS_DENIED));
  EXPECT_EQ(nullptr, Enable(dm));
  ExpectNothingHeld();
}

TEST_F(PdevTest, DevInfoWithoutSetting1333AsksNotToJournal) {
  std::vector<BYTE> dm = A4();
  Set(dm, 1333, DDMTYPE_BOOL, 0);
  Pdev* pdev = Enable(dm);
  ASSERT_NE(nullptr, pdev);
  EXPECT_EQ(0x211Fu, info.flGraphicsCaps);
  library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, AnOutputPaperWithoutAPaperValueComesFromTheDefaultPaper) {
  // A user form named as the DDD's "Custom" paper, whose paper value is unset,
  // and wider than the default paper.
  FORM_INFO_1W form = {0, const_cast<LPWSTR>(TEXT("Custom")), {300000, 100000}, {0, 0, 300000, 100000}};
  ASSERT_TRUE(AddFormW(printer.handle, 1, reinterpret_cast<LPBYTE>(&form)));
  std::vector<BYTE> dm = A4();
  Set(dm, 262, DDMTYPE_WORD, 267);
  Set(dm, 6, DDMTYPE_DWORD, DM_FORMNAME | DM_PRINTQUALITY);
  DEVMODEW head;
  memcpy(&head, dm.data(), sizeof head);
  memset(head.dmFormName, 0, sizeof head.dmFormName);
  memcpy(head.dmFormName, u"Custom", 12);
  memcpy(dm.data(), &head, sizeof head);
  Pdev* pdev = Enable(dm);
  ASSERT_NE(nullptr, pdev);
  EXPECT_EQ(std::u16string(u"Custom"), std::u16string(pdev->documentPaper.name));
  EXPECT_EQ(217700, pdev->documentPaper.width);  // 300 mm
  EXPECT_EQ(1, pdev->outputPaper.fromDdd);
  EXPECT_EQ(156672, pdev->outputPaper.width);  // the default paper: Letter in the United States
  EXPECT_EQ(std::u16string(u"Letter"), std::u16string(pdev->outputPaper.name));
  library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, GdiInfoFollowsResolutionScaleColourAndMargins) {
  struct Case {
    const char* what;
    int32_t dpi, scale, color;
    int zeroMargins;
    uint16_t trailerPaper;  // the trailer's margins apply when setting 387 is on and this is dmPaperSize
    ULONG horzSize, horzRes, logPixels, bits, colors, pattern;
    LONG offsetX, offsetY;
  };
  const Case cases[] = {
      {"monochrome 1200 dpi at 50 %", 1200, 50, DMCOLOR_MONOCHROME, 0, 0, 403, 9524, 600, 1, 2, 11, 198, 198},
      {"scale 0 stands for 100 %", 600, 0, DMCOLOR_COLOR, 0, 0, 201, 4762, 600, 24, 16, 7, 99, 99},
      {"300 dpi", 300, 100, DMCOLOR_COLOR, 0, 0, 201, 2381, 300, 24, 16, 5, 49, 49},
      {"399 dpi", 399, 100, DMCOLOR_COLOR, 0, 0, 201, 3166, 399, 24, 16, 5, 65, 65},
      {"400 dpi", 400, 100, DMCOLOR_COLOR, 0, 0, 201, 3174, 400, 24, 16, 7, 66, 66},
      {"1799 dpi", 1799, 100, DMCOLOR_COLOR, 0, 0, 201, 14278, 1799, 24, 16, 11, 297, 297},
      {"1800 dpi", 1800, 100, DMCOLOR_COLOR, 0, 0, 201, 14286, 1800, 24, 16, 13, 297, 297},
      {"no margins: the whole paper", 600, 100, DMCOLOR_COLOR, 1, 0, 210, 4960, 600, 24, 16, 7, 0, 0},
      // portrait: left 50, right 60, top 70, bottom 80; printable 1990 wide
      {"the trailer's margins", 600, 100, DMCOLOR_COLOR, 0, DMPAPER_A4, 199, 4700, 600, 24, 16, 7, 118, 165},
      {"the trailer's margins of another paper", 600, 100, DMCOLOR_COLOR, 0, DMPAPER_A3, 201, 4762, 600, 24, 16, 7,
       99, 99},
  };
  for (const Case& c : cases) {
    JobTrailer trailer;
    trailer.paperSize = c.trailerPaper;
    trailer.margins[0] = 50;
    trailer.margins[1] = 60;
    trailer.margins[2] = 70;
    trailer.margins[3] = 80;
    std::vector<BYTE> dm = A4(c.dpi, trailer);
    Set(dm, 11, DDMTYPE_SHORT, c.scale);
    Set(dm, 15, DDMTYPE_SHORT, c.color);
    Set(dm, 383, DDMTYPE_WORD, c.zeroMargins);
    Set(dm, 387, DDMTYPE_WORD, c.trailerPaper ? 1 : 0);
    Pdev* pdev = Enable(dm);
    ASSERT_NE(nullptr, pdev) << c.what;
    EXPECT_EQ(c.horzSize, caps.ulHorzSize) << c.what;
    EXPECT_EQ(c.horzRes, caps.ulHorzRes) << c.what;
    EXPECT_EQ(c.logPixels, caps.ulLogPixelsX) << c.what;
    EXPECT_EQ(c.bits, caps.cBitsPixel) << c.what;
    EXPECT_EQ(c.colors, caps.ulNumColors) << c.what;
    EXPECT_EQ(c.pattern, caps.ulHTPatternSize) << c.what;
    EXPECT_EQ(c.offsetX, caps.ptlPhysOffset.x) << c.what;
    EXPECT_EQ(c.offsetY, caps.ptlPhysOffset.y) << c.what;
    library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, PaperRecords) {
  struct Paper {
    const WCHAR* name;
    int32_t left, top, right, bottom, width, height, rotated;
    bool dddPaper;
  };
  struct Case {
    const char* what;
    uint32_t fields;
    const WCHAR* form;
    int16_t paperSize, width, length, orientation;
    uint32_t dmeSwitch;
    Paper document;
  };
  // Paper units are 1/18432 inch: 210 mm is 152390, 297 mm 215523, 4.2 mm 3047.
  const Case cases[] = {
      {"A4 form, landscape", DM_FORMNAME | DM_ORIENTATION, TEXT("A4"), 0, 0, 0, DMORIENT_LANDSCAPE, 0,
       {TEXT("A4"), 3047, 3047, 212476, 149343, 215523, 152390, 1, true}},
      {"A4 by paper size", DM_PAPERSIZE, nullptr, DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, 0,
       {TEXT("A4"), 3047, 3047, 149343, 212476, 152390, 215523, 0, true}},
      // 300 x 500 mm: wider than the widest printable 288.6 mm, so that width
      // is centred (left 5.7 mm); the bottom margin grows by 500 mod 60 mm.
      {"custom size, centred", DM_PAPERWIDTH | DM_PAPERLENGTH, nullptr, DMPAPER_USER, 3000, 5000, DMORIENT_PORTRAIT, 0,
       {TEXT(""), 4136, 3047, 213564, 345273, 217700, 362834, 0, false}},
      // B4 (JIS) has no DDD paper; with the DME switch the spooler form of that
      // size gives the margins: its imageable area is the whole sheet.
      {"custom size, a spooler form by size", DM_PAPERWIDTH | DM_PAPERLENGTH, nullptr, DMPAPER_USER, 2570, 3640,
       DMORIENT_PORTRAIT, 1, {TEXT(""), 0, 0, 186497, 264143, 186497, 264143, 0, false}},
      // within a millimetre of A4: the DDD paper gives the record
      {"length and width of A4", DM_PAPERWIDTH | DM_PAPERLENGTH, nullptr, DMPAPER_USER, 2110, 2980,
       DMORIENT_PORTRAIT, 0, {TEXT("A4"), 3047, 3047, 149343, 212476, 152390, 215523, 0, true}},
      // 1.1 mm off: a custom size (no centring; right and bottom grow by 89 and 559 tenths)
      {"just off A4", DM_PAPERWIDTH | DM_PAPERLENGTH, nullptr, DMPAPER_USER, 2089, 2959, DMORIENT_PORTRAIT, 0,
       {TEXT(""), 3047, 3047, 127572, 171112, 151592, 214725, 0, false}},
      // a form the spooler does not know: the paper size decides
      {"unknown form", DM_FORMNAME | DM_PAPERSIZE, TEXT("No Such Form"), DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, 0,
       {TEXT("A4"), 3047, 3047, 149343, 212476, 152390, 215523, 0, true}},
      // the built-in form 17 is the DDD's paper 17 (Ledger) by its number, not by its name
      {"11x17 form", DM_FORMNAME, TEXT("11x17"), 0, 0, 0, DMORIENT_PORTRAIT, 0,
       {TEXT("11x17"), 3047, 3047, 199705, 310297, 202752, 313344, 0, true}},
  };
  for (const Case& c : cases) {
    JobTrailer trailer;
    trailer.dmeSwitch = c.dmeSwitch;
    std::vector<BYTE> dm = A4(600, trailer);
    Set(dm, 6, DDMTYPE_DWORD, c.fields | DM_PRINTQUALITY);
    Set(dm, 8, DDMTYPE_SHORT, c.paperSize);
    Set(dm, 10, DDMTYPE_SHORT, c.width);
    Set(dm, 9, DDMTYPE_SHORT, c.length);
    Set(dm, 7, DDMTYPE_SHORT, c.orientation);
    if (c.form) {
      DEVMODEW head;
      memcpy(&head, dm.data(), sizeof head);
      memset(head.dmFormName, 0, sizeof head.dmFormName);
      memcpy(head.dmFormName, c.form, std::u16string(c.form).size() * 2);
      memcpy(dm.data(), &head, sizeof head);
    }
    Pdev* pdev = Enable(dm);
    ASSERT_NE(nullptr, pdev) << c.what;
    const PaperRecord& d = pdev->documentPaper;
    EXPECT_EQ(std::u16string(c.document.name), std::u16string(d.name)) << c.what;
    EXPECT_EQ(c.document.left, d.left) << c.what;
    EXPECT_EQ(c.document.top, d.top) << c.what;
    EXPECT_EQ(c.document.right, d.right) << c.what;
    EXPECT_EQ(c.document.bottom, d.bottom) << c.what;
    EXPECT_EQ(c.document.width, d.width) << c.what;
    EXPECT_EQ(c.document.height, d.height) << c.what;
    EXPECT_EQ(c.document.rotated, d.rotated) << c.what;
    EXPECT_EQ(c.document.dddPaper, d.dddPaper != nullptr) << c.what;
    library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, OutputPaper) {
  struct Case {
    const char* what;
    int32_t outputCode;
    uint32_t fields;
    int16_t width, length;
    const WCHAR* name;
    int32_t width_, fromDdd;
    bool likeDocument;
  };
  const Case cases[] = {
      // the sample's output paper is Letter: the spooler's Letter form with the DDD's margins
      {"a paper of its own", 1, DM_PAPERSIZE, 0, 0, TEXT("Letter"), 156672, 1, false},
      // same as the document, whose DDD paper (A4, paper value 9) is fixed
      {"same as an A4 document", 267, DM_PAPERSIZE, 0, 0, TEXT("A4"), 152390, 0, true},
      // same as a custom document: no DDD paper of its own, so the default paper
      {"same as a custom document", 267, DM_PAPERWIDTH | DM_PAPERLENGTH, 3000, 5000, nullptr, 0, 1, false},
      // Ledger's code is the built-in form 17: the record takes the form's name
      {"a paper that is a built-in form", 17, DM_PAPERSIZE, 0, 0, TEXT("11x17"), 202752, 1, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = A4();
    Set(dm, 262, DDMTYPE_WORD, c.outputCode);
    Set(dm, 6, DDMTYPE_DWORD, c.fields | DM_PRINTQUALITY);
    Set(dm, 10, DDMTYPE_SHORT, c.width);
    Set(dm, 9, DDMTYPE_SHORT, c.length);
    Pdev* pdev = Enable(dm);
    ASSERT_NE(nullptr, pdev) << c.what;
    const PaperRecord& o = pdev->outputPaper;
    if (c.name) {
      EXPECT_EQ(std::u16string(c.name), std::u16string(o.name)) << c.what;
    }
    if (c.width_) {
      EXPECT_EQ(c.width_, o.width) << c.what;
    }
    EXPECT_EQ(c.fromDdd, o.fromDdd) << c.what;
    EXPECT_NE(nullptr, o.dddPaper) << c.what;
    if (c.likeDocument) {
      EXPECT_EQ(pdev->documentPaper.left, o.left) << c.what;
      EXPECT_EQ(pdev->documentPaper.bottom, o.bottom) << c.what;
    }
    library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, PatternHandlesAreZeroedByTheirCount) {
  HSURF patterns[4] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2), reinterpret_cast<HSURF>(3),
                       reinterpret_cast<HSURF>(4)};
  DHPDEV pdev = EnablePdev(A4(), &caps, &info, patterns, 3);
  ASSERT_NE(nullptr, pdev);
  EXPECT_EQ(nullptr, patterns[0]);
  EXPECT_EQ(nullptr, patterns[2]);
  EXPECT_EQ(reinterpret_cast<HSURF>(4), patterns[3]);
  library.disablePdev(pdev);
}

TEST_F(PdevTest, ResetMovesTheJobAndTheTextWithinItsBounds) {
  Pdev* oldPdev = Enable(A4());
  JobTrailer trailer;
  trailer.paperSize = DMPAPER_A3;
  trailer.margins[0] = 11;
  Pdev* newPdev = Enable(A4(600, trailer));
  ASSERT_TRUE(oldPdev && newPdev);
  ASSERT_TRUE(StartDocument(oldPdev));
  oldPdev->marginOverride.paperSize = DMPAPER_A4;
  // 49 bytes of text without an end, and a neighbour after it.
  memset(oldPdev->settings.bytes + 693, 'x', 49);
  newPdev->settings.bytes[742] = 0x5A;
  memset(oldPdev->settings.bytes + kNdevOffset, 0x33, 16);
  EXPECT_TRUE(library.resetPdev(reinterpret_cast<DHPDEV>(oldPdev), reinterpret_cast<DHPDEV>(newPdev)));
  EXPECT_EQ(PS_JOB_CARRIED | PS_DOC_STARTED, newPdev->state);
  EXPECT_EQ(0u, oldPdev->state & PS_DOC_STARTED);
  EXPECT_EQ(DMPAPER_A4, newPdev->marginOverride.paperSize);       // the old job's margins go on
  EXPECT_EQ(DMPAPER_A3, newPdev->resetMarginOverride.paperSize);  // the new DEVMODE's are kept aside
  EXPECT_EQ(11, newPdev->resetMarginOverride.margins[0]);
  EXPECT_EQ(std::string(48, 'x'), std::string(reinterpret_cast<const char*>(newPdev->settings.bytes + 693)));
  EXPECT_EQ(0x5A, newPdev->settings.bytes[742]);
  EXPECT_EQ(0x33, newPdev->settings.bytes[kNdevOffset + 15]);  // no page yet: the document area moves

  // With a page of the job begun the old settings stay, but the new
  // DEVMODE's paper, orientation and form come along.
  std::vector<BYTE> letter = A4();
  Set(letter, 8, DDMTYPE_SHORT, DMPAPER_LETTER);
  Set(letter, 7, DDMTYPE_SHORT, DMORIENT_LANDSCAPE);
  Set(letter, 262, DDMTYPE_WORD, 267);
  DEVMODEW head;
  memcpy(&head, letter.data(), sizeof head);
  memset(head.dmFormName, 0, sizeof head.dmFormName);
  memcpy(head.dmFormName, u"Letter", 12);
  memcpy(letter.data(), &head, sizeof head);
  Pdev* third = Enable(letter);
  ASSERT_NE(nullptr, third);
  newPdev->state = PS_DOC_STARTED | PS_PAGES_BEGUN;
  std::vector<BYTE> before(newPdev->settings.bytes, newPdev->settings.bytes + sizeof newPdev->settings);
  Set(before, 262, DDMTYPE_WORD, 1);
  memcpy(newPdev->settings.bytes, before.data(), before.size());
  EXPECT_TRUE(library.resetPdev(reinterpret_cast<DHPDEV>(newPdev), reinterpret_cast<DHPDEV>(third)));
  EXPECT_EQ(PS_JOB_CARRIED | PS_DOC_STARTED | PS_PAGES_BEGUN, third->state);
  std::vector<BYTE> carried(third->settings.bytes, third->settings.bytes + sizeof third->settings);
  EXPECT_EQ(DMPAPER_LETTER, Get(carried, 8));
  EXPECT_EQ(DMORIENT_LANDSCAPE, Get(carried, 7));
  EXPECT_EQ(1, Get(carried, 262));  // the output paper is the old settings' own
  memcpy(&head, carried.data(), sizeof head);
  EXPECT_EQ(std::u16string(u"Letter"), std::u16string(head.dmFormName));
  // The job's paper may change (setting 262 was 267 when it began): the
  // new output paper is the new DEVMODE's.
  EXPECT_EQ(1, newPdev->layout.paperMayChange);
  EXPECT_EQ(std::u16string(u"Letter"), std::u16string(third->outputPaper.name));

  // Where it may not, the sheets stay on the old output paper, which moves
  // with its DDD paper.
  Pdev* fourth = Enable(A4());
  ASSERT_NE(nullptr, fourth);
  ASSERT_NE(third->outputPaper.width, fourth->outputPaper.width);
  third->state |= PS_PAGES_BEGUN;
  third->layout.paperMayChange = 0;
  const PaperRecord kept = third->outputPaper;
  ASSERT_NE(nullptr, kept.dddPaper);
  EXPECT_TRUE(Reset(third, fourth));
  EXPECT_EQ(kept.width, fourth->outputPaper.width);
  EXPECT_EQ(kept.dddPaper, fourth->outputPaper.dddPaper);
  EXPECT_EQ(nullptr, third->outputPaper.dddPaper);
  library.disablePdev(reinterpret_cast<DHPDEV>(third));
  library.disablePdev(reinterpret_cast<DHPDEV>(fourth));

  EXPECT_FALSE(library.resetPdev(reinterpret_cast<DHPDEV>(oldPdev), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  library.disablePdev(reinterpret_cast<DHPDEV>(oldPdev));
  library.disablePdev(reinterpret_cast<DHPDEV>(newPdev));
  ExpectNothingHeld();
}

TEST_F(PdevTest, AFailedDocumentStaysFailedAcrossAReset) {
  // Without memory for its job the document starts failed and without its
  // drawing state: there is no job to move, and the new PDEV draws nothing.
  Pdev* oldPdev = Enable(A4());
  Pdev* newPdev = Enable(A4());
  ASSERT_TRUE(oldPdev && newPdev);
  WCHAR name[] = TEXT("Reset");
  jobId = StartSpoolerJob(name);
  winsys::sim::FailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, winsys::sim::kAlways);
  EXPECT_FALSE(StartDocument(oldPdev));
  winsys::sim::ClearFaults();
  ASSERT_EQ(nullptr, oldPdev->graphics);
  SetLastError(0);
  EXPECT_FALSE(Reset(oldPdev, newPdev));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(StartPage(newPdev));

  // A document that failed after its job began moves, and stays failed.
  Pdev* third = Enable(A4());
  Pdev* fourth = Enable(A4());
  ASSERT_TRUE(third && fourth);
  ASSERT_TRUE(StartDocument(third));
  third->state |= PS_DOC_FAILED;  // as when a page cannot begin
  EXPECT_TRUE(Reset(third, fourth));
  EXPECT_TRUE(StartDocument(fourth));  // the job goes on here
  EXPECT_FALSE(StartPage(fourth));
  for (Pdev* p : {oldPdev, newPdev, third, fourth}) library.disablePdev(reinterpret_cast<DHPDEV>(p));
  ExpectNothingHeld();
}

}  // namespace

namespace {

TEST_F(PdevTest, DocumentAndPageStateAndInvalidPdevs) {
  Pdev* pdev = Enable(A4());
  ASSERT_NE(nullptr, pdev);
  auto startDoc = library.Get<PFN_DrvStartDoc>("DrvStartDoc");
  auto startPage = library.Get<PFN_DrvStartPage>("DrvStartPage");
  auto sendPage = library.Get<PFN_DrvSendPage>("DrvSendPage");
  auto endDoc = library.Get<PFN_DrvEndDoc>("DrvEndDoc");
  SURFOBJ surface{};
  surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  WCHAR name[] = TEXT("Doc");
  // GDI opens the spooler job before the driver's document begins.
  DOC_INFO_1W doc = {name, nullptr, nullptr};
  ASSERT_NE(0u, StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&doc)));

  EXPECT_TRUE(startDoc(&surface, name, 7));
  EXPECT_EQ(PS_DOC_STARTED, pdev->state);
  EXPECT_TRUE(startPage(&surface));
  EXPECT_EQ(PS_DOC_STARTED | PS_PAGES_BEGUN | PS_PAGE_OPEN, pdev->state);
  EXPECT_TRUE(startPage(&surface));  // a page is open: nothing changes
  EXPECT_TRUE(sendPage(&surface));
  EXPECT_EQ(PS_DOC_STARTED | PS_PAGES_BEGUN, pdev->state);
  EXPECT_TRUE(endDoc(&surface, 0));
  EXPECT_EQ(0u, pdev->state);

  // A PDEV that took over a running job goes on with it.
  pdev->state = PS_JOB_CARRIED | PS_PAGES_BEGUN;
  EXPECT_TRUE(startDoc(&surface, name, 8));
  EXPECT_EQ(PS_JOB_CARRIED | PS_PAGES_BEGUN | PS_DOC_STARTED, pdev->state);
  EXPECT_TRUE(startPage(&surface));
  EXPECT_EQ(0u, pdev->state & PS_JOB_CARRIED);
  EXPECT_TRUE(endDoc(&surface, ED_ABORTDOC));
  EXPECT_EQ(0u, pdev->state);
  // A failed document makes no pages.
  pdev->state = PS_DOC_FAILED;
  EXPECT_FALSE(startPage(&surface));

  // Null surfaces and PDEVs that fail the check.
  SURFOBJ bogus{};
  // A PDEV whose last magic word was overwritten.
  auto notAPdev = std::make_unique<Pdev>();
  notAPdev->magic = kPdevMagic;
  bogus.dhpdev = reinterpret_cast<DHPDEV>(notAPdev.get());
  for (SURFOBJ* s : {static_cast<SURFOBJ*>(nullptr), &bogus}) {
    SetLastError(0);
    EXPECT_FALSE(startDoc(s, name, 1));
    EXPECT_FALSE(startPage(s));
    EXPECT_FALSE(sendPage(s));
    EXPECT_FALSE(endDoc(s, 0));
  }
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  auto enableSurface = library.Get<PFN_DrvEnableSurface>("DrvEnableSurface");
  SetLastError(0);
  EXPECT_EQ(nullptr, enableSurface(bogus.dhpdev));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  SetLastError(0);
  library.disablePdev(bogus.dhpdev);
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
}

}  // namespace

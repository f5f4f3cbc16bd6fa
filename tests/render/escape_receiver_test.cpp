// DrvEscape on a PDEV of the sample printer, called as GDI calls it: the
// codes and the block sizes each one takes, the job-data window, which
// stamps are due, and the records the user-interface library hands over.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "core/job_records.h"
#include "core/system_info.h"
#include "gdi_driver_fixture.h"
#include "render/device/ddi_entry.h"
#include "render/device/escape_records.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"
#include "render/job/job_header.h"
#include "render/job/layout_transforms.h"

namespace {

class EscapeOnPdev : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    EnableDriver();
  }
  void TearDown() override {
    if (pdev && (pdev->job.flags & JF_OPEN)) DrvEndDoc(&surface, ED_ABORTDOC);
    if (pdev) library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    if (jobId) EndDocPrinter(printer.handle);
    SamplePrinterDriver::TearDown();
  }
  Pdev* Open(std::initializer_list<std::pair<uint16_t, int32_t>> settings = {},
             std::initializer_list<std::pair<uint16_t, std::u16string>> texts = {}) {
    std::vector<BYTE> devmode = Job();
    DeviceBuffer device{};
    for (const auto& s : settings) EXPECT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, s.first, s.second)) << s.first;
    for (const auto& t : texts) {
      const WCHAR* value = t.second.c_str();
      EXPECT_EQ(1, ddm_StoreValue(t.first, Settings(devmode), &device, -1, DDMTYPE_STRING, &value)) << t.first;
    }
    pdev = reinterpret_cast<Pdev*>(EnableJob(devmode));
    EXPECT_NE(nullptr, pdev);
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    return pdev;
  }
  // The document started, as GDI starts it after the spooler's job began.
  bool StartDoc() {
    WCHAR name[] = TEXT("Escapes");
    DOC_INFO_1W doc = {name, nullptr, nullptr};
    jobId = StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&doc));
    return jobId && DrvStartDoc(&surface, name, jobId);
  }
  LONG Esc(ULONG code, ULONG inSize, const void* in, ULONG outSize = 0, void* out = nullptr) {
    return static_cast<LONG>(DrvEscape(&surface, code, inSize, const_cast<void*>(in), outSize, out));
  }
  template <class T>
  LONG EscIn(ULONG code, const T& value) {
    return Esc(code, sizeof value, &value);
  }
  LONG Bracket(uint16_t value) { return EscIn(0x5021, value); }
  LONG Query(uint16_t code) { return EscIn(QUERYESCSUPPORT, code); }

  Pdev* pdev = nullptr;
  SURFOBJ surface{};
  DWORD jobId = 0;
};

// Two headers of slot size 64: texts "AB" and "CDE", BKTP offsets 10 and 11,
// IWASIDE2START offsets 20 and 21.
std::vector<BYTE> HeaderSet(uint32_t count = 2, uint32_t slot = 64) {
  std::vector<BYTE> b(20 + count * (slot + 8), 0);
  MutableByteSpan w(b.data(), b.size());
  w.PutU32(0, count);
  w.PutU32(4, slot);
  w.PutU32(8, 20);
  w.PutU32(12, 20 + slot * count);
  w.PutU32(16, 20 + (slot + 4) * count);
  const char* texts[] = {"AB", "CDE"};
  for (uint32_t i = 0; i < count; ++i) {
    const char* text = texts[i % 2];
    w.PutU32(20 + slot * i, static_cast<uint32_t>(std::strlen(text)));
    w.Put(24 + slot * i, text, std::strlen(text));
    w.PutU32(20 + slot * count + 4 * i, 10 + i);
    w.PutU32(20 + (slot + 4) * count + 4 * i, 20 + i);
  }
  return b;
}

TEST_F(EscapeOnPdev, QueryAnswersPerCodeWithoutNeedingAValidPdev) {
  ASSERT_NE(nullptr, Open({{1333, 0}}));
  struct Case {
    uint16_t code;
    LONG answer;
  } cases[] = {
      {GETTECHNOLOGY, 4209}, {SETCOPYCOUNT, 999}, {4209, 1},      {4213, 0},      {0x5001, 1}, {0x5021, 1},
      {0x5025, 1},           {0x5031, 1},         {0x5100, 1},    {0x5022, 0},    {0x5101, 0}, {QUERYESCSUPPORT, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, Query(c.code)) << std::hex << c.code;
  // Only the first 16 bits name the code; fewer than 16 bits are no question.
  const uint32_t wide = 0x10000u | 0x5025;
  EXPECT_EQ(1, EscIn(QUERYESCSUPPORT, wide));
  const uint8_t one = 0x25;
  EXPECT_EQ(-1, EscIn(QUERYESCSUPPORT, one));
  EXPECT_EQ(-1, Esc(QUERYESCSUPPORT, 2, nullptr));
  // A PDEV that fails its check: queries still answer, other codes do not.
  pdev->magicEnd = 0;
  EXPECT_EQ(1, Query(0x5002));
  EXPECT_EQ(1, Query(4209));
  EXPECT_EQ(0, Query(4210));
  SetLastError(0);
  BYTE settings[kSettingsBufferSize];
  EXPECT_EQ(0, Esc(0x5002, 0, nullptr, sizeof settings, settings));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  pdev->magicEnd = kPdevMagic;
  EXPECT_EQ(-1, static_cast<LONG>(DrvEscape(nullptr, 0x5002, 0, nullptr, sizeof settings, settings)));
}

TEST_F(EscapeOnPdev, CopyCountIsRefusedWhileSetting1333IsOn) {
  ASSERT_NE(nullptr, Open({{1333, 1}}));
  EXPECT_EQ(0, Query(SETCOPYCOUNT));
  EXPECT_EQ(-1, EscIn(SETCOPYCOUNT, uint32_t{2}));
}

// Every block a row names, one byte short, one byte long and without its
// pointer: the escape refuses before it reads or writes anything.
TEST_F(EscapeOnPdev, BlocksOfTheWrongSizeAreRefused) {
  ASSERT_NE(nullptr, Open());
  ASSERT_TRUE(StartDoc());
  const std::vector<BYTE> before(pdev->settings.bytes, pdev->settings.bytes + kSettingsBufferSize);
  struct Case {
    ULONG code;
    uint32_t in, out;  // the sizes the escape takes (0: not used)
    bool inAtLeast, outAtLeast;
    LONG refused;
  } cases[] = {
      {SETCOPYCOUNT, 4, 0, false, false, -1}, {GETTECHNOLOGY, 0, 4, false, true, 0},
      {0x5001, 0, 44, false, false, -1},      {0x5002, 0, 5552, false, false, -1},
      {0x5004, 8, 0, false, false, 1},        {0x5005, 5552, 0, false, false, -1},
      {0x5006, 0, 768, false, false, -1},     {0x5007, 768, 0, false, false, -1},
      {0x5009, 0, 4, false, true, 0},         {0x500A, 0, 4, false, false, -1},
      {0x500B, 5432, 0, false, false, -1},    {0x5010, 10, 0, false, false, -1},
      {0x5021, 2, 0, false, false, -1},       {0x5023, 2, 0, true, false, -1},
      {0x5024, 1, 0, true, false, 0},         {0x5025, 20, 0, true, false, -1},
      {0x5028, 0, 12, false, false, -1},      {0x5029, 12, 0, false, false, -1},
      {0x502A, 0, 4, false, false, -1},       {0x502B, 4, 0, false, false, -1},
      {0x502C, 2112, 0, false, false, -1},    {0x502D, 1, 0, true, false, -1},
      {0x502E, 2, 0, false, false, -1},       {0x502F, 1, 0, true, false, -1},
      {0x5030, 8, 0, false, false, -1},       {0x5031, 1, 0, true, false, -1},
      {0x5100, 2, 0, false, false, -1},
  };
  std::vector<BYTE> in(6000, 0x41), out(6000, 0xCC);
  for (const Case& c : cases) {
    auto call = [&](uint32_t inSize, bool inGiven, uint32_t outSize, bool outGiven) {
      return Esc(c.code, inSize, inGiven ? in.data() : nullptr, outSize, outGiven ? out.data() : nullptr);
    };
    if (c.in) {
      EXPECT_EQ(c.refused, call(c.in - 1, true, c.out, true)) << std::hex << c.code << " short input";
      EXPECT_EQ(c.refused, call(c.in, false, c.out, true)) << std::hex << c.code << " no input";
      if (!c.inAtLeast) {
        EXPECT_EQ(c.refused, call(c.in + 1, true, c.out, true)) << std::hex << c.code << " long input";
      }
    }
    if (c.out) {
      EXPECT_EQ(c.refused, call(c.in, true, c.out - 1, true)) << std::hex << c.code << " short output";
      EXPECT_EQ(c.refused, call(c.in, true, c.out, false)) << std::hex << c.code << " no output";
      if (!c.outAtLeast) {
        EXPECT_EQ(c.refused, call(c.in, true, c.out + 1, true)) << std::hex << c.code << " long output";
      }
    }
  }
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](BYTE b) { return b == 0xCC; }));
  EXPECT_EQ(before, std::vector<BYTE>(pdev->settings.bytes, pdev->settings.bytes + kSettingsBufferSize));
  EXPECT_EQ(nullptr, pdev->headerBlock);
  EXPECT_EQ(nullptr, pdev->appDataBlock);
  // Only a short technology buffer is an error; a missing one is just no answer.
  SetLastError(0);
  EXPECT_EQ(0, Esc(GETTECHNOLOGY, 0, nullptr, 0, nullptr));
  EXPECT_EQ(0u, GetLastError());
  EXPECT_EQ(0, Esc(GETTECHNOLOGY, 0, nullptr, 3, out.data()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // Codes outside the table answer 0.
  EXPECT_EQ(0, Esc(0x5022, 4, in.data(), 4, out.data()));
  EXPECT_EQ(0, Esc(4213, 4, in.data(), 4, out.data()));
}

// The answers of the escapes that only read or keep a value.
TEST_F(EscapeOnPdev, SimpleEscapesAnswerFromThePdevAndKeepWhatTheyAreGiven) {
  ASSERT_NE(nullptr, Open({{1333, 0}}));
  char technology[8] = "xxxxxxx";
  EXPECT_EQ(1, Esc(GETTECHNOLOGY, 0, nullptr, sizeof technology, technology));
  EXPECT_EQ(0, std::memcmp(technology, "QRM\0xxx", 8));

  // The copy count follows the DDD's maximum; 0 copies make 1.
  const uint32_t maximum = ddd_GetEntryValue(pdev->mainDdd, 4, 2, 0);
  ASSERT_GT(maximum, 1u);
  uint32_t copies = 0;
  const uint32_t request = maximum + 5;
  EXPECT_EQ(1, Esc(SETCOPYCOUNT, 4, &request, 4, &copies));
  EXPECT_EQ(maximum, copies);
  EXPECT_EQ(static_cast<int32_t>(maximum), job_Setting(pdev, 12));
  EXPECT_EQ(1, EscIn(SETCOPYCOUNT, uint32_t{0}));
  EXPECT_EQ(1, pdev->copyCount);
  EXPECT_EQ(1, job_Setting(pdev, 12));

  uint32_t word = 7;
  pdev->faxJob = 1;
  EXPECT_EQ(1, Esc(0x5009, 0, nullptr, 4, &word));
  EXPECT_EQ(1u, word);
  pdev->job.side = 0xFFFF;
  EXPECT_EQ(1, Esc(0x500A, 0, nullptr, 4, &word));
  EXPECT_EQ(0xFFFFu, word);

  // Settings out and in again.
  std::vector<BYTE> settings(kSettingsBufferSize);
  EXPECT_EQ(1, Esc(0x5002, 0, nullptr, kSettingsBufferSize, settings.data()));
  EXPECT_EQ(0, std::memcmp(settings.data(), pdev->settings.bytes, kSettingsBufferSize));
  settings[kSettingsBufferSize - 1] ^= 0x5A;
  EXPECT_EQ(1, Esc(0x5005, kSettingsBufferSize, settings.data()));
  EXPECT_EQ(settings[kSettingsBufferSize - 1], pdev->settings.bytes[kSettingsBufferSize - 1]);

  // The application escape state: three members, out and back.
  pdev->appEscape.passThrough = 1;
  pdev->appEscape.subModeOn = 1;
  pdev->appEscape.subModeValue = 2;
  BYTE state[12];
  std::memset(state, 0xEE, sizeof state);
  EXPECT_EQ(1, Esc(0x5028, 0, nullptr, 12, state));
  const BYTE expected[12] = {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(expected, state, 12));
  const BYTE restore[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(1, Esc(0x5029, 12, restore));
  EXPECT_EQ(0u, pdev->appEscape.passThrough);
  EXPECT_EQ(-1, pdev->appEscape.subModeValue);

  // The application data block: its size, then a copy of exactly that size.
  const char data[] = "block";
  EXPECT_EQ(1, Esc(0x5031, sizeof data, data));
  uint16_t select = 0;
  EXPECT_EQ(1, Esc(0x502E, 2, &select, 4, &word));
  EXPECT_EQ(sizeof data, word);
  select = 1;
  char copy[sizeof data + 1] = {};
  EXPECT_EQ(-1, Esc(0x502E, 2, &select, sizeof data + 1, copy));
  EXPECT_EQ(1, Esc(0x502E, 2, &select, sizeof data, copy));
  EXPECT_STREQ(data, copy);
  select = 2;
  EXPECT_EQ(-1, Esc(0x502E, 2, &select, 4, &word));

  // Job origin, start-doc mark and job-code blocks are kept.
  std::vector<BYTE> origin(kJobOriginSize, 0x33);
  EXPECT_EQ(1, Esc(0x502C, kJobOriginSize, origin.data()));
  EXPECT_EQ(0, std::memcmp(origin.data(), pdev->escapes.jobOrigin, kJobOriginSize));
  EXPECT_EQ(1, EscIn(0x502B, uint32_t{1}));
  EXPECT_EQ(1u, pdev->layout.startDocMark);
  EXPECT_EQ(1, Esc(0x502D, 3, "abc"));
  EXPECT_EQ(1, Esc(0x502D, 2, "de"));  // replaces the first
  EXPECT_EQ(2u, pdev->escapes.jobCodeListSize);
  EXPECT_EQ(1, Esc(0x502F, 1, "f"));
  EXPECT_EQ(1, Esc(0x5030, 8, "stamp-8b"));
  EXPECT_EQ(0, std::memcmp("stamp-8b", pdev->escapes.jobCodeStamp, 8));
  // All of it is freed with the PDEV (the leak check of the test's end).
}

TEST_F(EscapeOnPdev, ANewJobIsAnsweredFromTheAnnouncementAndTheJobState) {
  ASSERT_NE(nullptr, Open());
  uint32_t out = 9;
  EXPECT_EQ(-1, Esc(0x502A, 0, nullptr, 4, &out));  // neither announced nor open
  EXPECT_EQ(0u, out);
  EXPECT_EQ(1, Esc(0x5020, 4, &out));
  EXPECT_EQ(1, Esc(0x502A, 0, nullptr, 4, &out));
  EXPECT_EQ(1u, out);  // announced, not open yet: a new job begins
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(1, Esc(0x502A, 0, nullptr, 4, &out));
  EXPECT_EQ(0u, out);
  pdev->startDocAnnounced = 0;
  EXPECT_EQ(1, Esc(0x502A, 0, nullptr, 4, &out));
  EXPECT_EQ(1u, out);
}

// Job data is taken from the opening of the output to the first page; a
// bracket opened outside that time makes the job-data escapes change
// nothing.
TEST_F(EscapeOnPdev, JobDataIsTakenOnlyInsideTheWindow) {
  ASSERT_NE(nullptr, Open());
  const std::vector<BYTE> settings(pdev->settings.bytes, pdev->settings.bytes + kSettingsBufferSize);
  std::vector<BYTE> changed = settings;
  changed[kSettingsBufferSize - 1] ^= 1;
  const std::vector<BYTE> headers = HeaderSet();
  const WCHAR name[] = TEXT("Taken");
  std::vector<BYTE> annotation(kAnnotationSize, 0);
  annotation[16] = 'U';
  std::vector<BYTE> device(kDeviceBufferSize);
  std::memcpy(device.data(), pdev->device, kDeviceBufferSize);

  // Every job-data escape with its answer while the window is closed.
  auto sendAll = [&](LONG ignored, LONG refused) {
    EXPECT_EQ(ignored, Esc(0x5005, kSettingsBufferSize, changed.data()));
    EXPECT_EQ(ignored, Esc(0x500B, kDeviceBufferSize, device.data()));
    EXPECT_EQ(ignored, Esc(0x5007, kAnnotationSize, annotation.data()));
    EXPECT_EQ(ignored, Esc(0x5023, sizeof name, name));
    EXPECT_EQ(ignored, Esc(0x5025, static_cast<ULONG>(headers.size()), headers.data()));
    EXPECT_EQ(refused, Esc(0x502D, 1, "x"));
    EXPECT_EQ(refused, Esc(0x502F, 1, "x"));
    EXPECT_EQ(refused, Esc(0x5031, 1, "x"));
  };
  // No job open: the bracket closes the window.
  EXPECT_EQ(1, Bracket(0));
  sendAll(1, -1);
  EXPECT_EQ(settings, std::vector<BYTE>(pdev->settings.bytes, pdev->settings.bytes + kSettingsBufferSize));
  EXPECT_EQ(nullptr, pdev->headerBlock);
  EXPECT_EQ(nullptr, pdev->escapes.annotation);
  EXPECT_EQ(nullptr, pdev->escapes.jobCodeList);
  EXPECT_EQ(nullptr, pdev->appDataBlock);
  EXPECT_EQ(1, Bracket(1));
  EXPECT_EQ(kJobDataReceived, pdev->layout.jobDataWindow);

  // The job open, before its first page: taken.
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(1, Bracket(7));  // other values change nothing
  EXPECT_EQ(1, Bracket(0));
  sendAll(1, 1);
  EXPECT_EQ(1, Bracket(1));
  EXPECT_EQ(changed, std::vector<BYTE>(pdev->settings.bytes, pdev->settings.bytes + kSettingsBufferSize));
  EXPECT_EQ(std::u16string(u"Taken"), std::u16string(pdev->layout.documentName));
  EXPECT_NE(nullptr, pdev->headerBlock);
  EXPECT_NE(nullptr, pdev->escapes.annotation);
  EXPECT_NE(nullptr, pdev->appDataBlock);

  // Once the first page has begun the window stays closed.
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(1, Bracket(0));
  const WCHAR other[] = TEXT("Later");
  EXPECT_EQ(1, Esc(0x5023, sizeof other, other));
  EXPECT_EQ(std::u16string(u"Taken"), std::u16string(pdev->layout.documentName));
  EXPECT_EQ(-1, Esc(0x5031, 1, "y"));
  EXPECT_EQ(1, Bracket(1));
  EXPECT_EQ(1, Esc(0x5023, sizeof other, other));
  EXPECT_EQ(std::u16string(u"Later"), std::u16string(pdev->layout.documentName));
  // The job's end frees the header set and the application data.
  ASSERT_TRUE(DrvSendPage(&surface));
  ASSERT_TRUE(DrvEndDoc(&surface, 0));
  EXPECT_EQ(nullptr, pdev->headerBlock);
  EXPECT_EQ(nullptr, pdev->appDataBlock);
}

TEST_F(EscapeOnPdev, TheDocumentNameKeepsWholeUnitsUpToItsLastCell) {
  ASSERT_NE(nullptr, Open());
  std::vector<WCHAR> longName(300, u'n');
  EXPECT_EQ(1, Esc(0x5023, static_cast<ULONG>(longName.size() * 2), longName.data()));
  EXPECT_EQ(static_cast<size_t>(kJobNameChars - 1), std::u16string(pdev->layout.documentName).size());
  const WCHAR odd[] = TEXT("abc");
  EXPECT_EQ(1, Esc(0x5023, 5, odd));  // two whole units and half of one
  EXPECT_EQ(std::u16string(u"ab"), std::u16string(pdev->layout.documentName));
}

// Header sets: the block is copied whole (head, slots, both offset arrays)
// and read back header by header; malformed ones are refused and the set
// kept so far stays.
TEST_F(EscapeOnPdev, HeaderSetsAreCheckedBeforeTheyAreKept) {
  ASSERT_NE(nullptr, Open());
  const std::vector<BYTE> good = HeaderSet();
  ASSERT_EQ(1, Esc(0x5025, static_cast<ULONG>(good.size()), good.data()));
  ASSERT_EQ(good.size(), pdev->headerBlockSize);
  EXPECT_EQ(0, std::memcmp(good.data(), pdev->headerBlock, good.size()));
  PjlHeaderSlot slot{};
  ASSERT_EQ(0, jhdr_ReadSlot(pdev->headerBlock, pdev->headerBlockSize, 1, &slot));
  EXPECT_EQ("CDE", std::string(slot.text, slot.length));
  EXPECT_EQ(11, slot.bktpOffset);
  EXPECT_EQ(21, slot.sideStartOffset);
  // Bytes after the block are not kept.
  std::vector<BYTE> longer = good;
  longer.resize(good.size() + 9, 0x77);
  ASSERT_EQ(1, Esc(0x5025, static_cast<ULONG>(longer.size()), longer.data()));
  EXPECT_EQ(good.size(), pdev->headerBlockSize);

  struct Case {
    const char* what;
    std::vector<BYTE> block;
  };
  auto with = [&](size_t at, uint32_t value) {
    std::vector<BYTE> b = good;
    MutableByteSpan(b.data(), b.size()).PutU32(at, value);
    return b;
  };
  std::vector<BYTE> shortBlock(good.begin(), good.end() - 1);
  const Case cases[] = {
      {"one byte short of its arrays", shortBlock},
      {"no headers", with(0, 0)},
      {"count past the block", with(0, 3)},
      {"count that overflows 32 bits", with(0, 0x80000000u)},
      {"slot size that overflows 32 bits", with(4, 0xFFFFFFF8u)},
      {"slot too small for its length word", with(4, 3)},
      {"text longer than its slot", with(20 + 64, 61)},
      {"negative text length", with(20, 0xFFFFFFFFu)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(-1, Esc(0x5025, static_cast<ULONG>(c.block.size()), c.block.data())) << c.what;
    EXPECT_EQ(good.size(), pdev->headerBlockSize) << c.what;
  }
  // A text that fills its slot exactly is whole.
  EXPECT_EQ(1, Esc(0x5025, static_cast<ULONG>(good.size()), with(20 + 64, 60).data()));
}

// Which decorations are due at the end of a page or of the document.
TEST_F(EscapeOnPdev, OverlayDueFollowsPagesSidesAndTheStampSettings) {
  ASSERT_NE(nullptr, Open());
  struct Case {
    const char* what;
    uint32_t end;  // 0 end of page, 1 end of document
    uint16_t perSheet, pages, sides;
    bool skipBlank, content;
    int32_t sheetStamp, pageStamp, firstOnly, annotationOn;
    uint32_t due[3];  // sheet stamp, page stamp, annotation
  } cases[] = {
      {"page 1 of 1-up ends its sheet", 0, 1, 0, 0, false, false, 1, 1, 0, 1, {1, 1, 1}},
      {"page 1 of 2-up leaves the sheet open", 0, 2, 0, 0, false, false, 1, 1, 0, 1, {0, 1, 0}},
      {"page 2 of 2-up ends the sheet", 0, 2, 1, 0, false, false, 1, 0, 0, 0, {1, 0, 0}},
      {"an empty page skipped ends no stamped sheet", 0, 1, 0, 0, true, false, 1, 0, 0, 0, {0, 0, 0}},
      {"an empty page with content is stamped", 0, 1, 0, 0, true, true, 1, 0, 0, 0, {1, 0, 0}},
      {"5 pages 2-up: the last sheet is incomplete", 1, 2, 5, 2, false, false, 1, 1, 0, 1, {1, 0, 1}},
      {"4 pages 2-up: nothing left at the end", 1, 2, 4, 2, false, false, 1, 1, 0, 1, {0, 0, 0}},
      {"a skipped last page leaves a sheet to stamp", 1, 2, 4, 2, true, false, 1, 0, 0, 0, {1, 0, 0}},
      {"first page only: page 2 has none", 0, 1, 1, 1, false, false, 0, 1, 1, 0, {0, 0, 0}},
      {"first page only: page 1 has it", 0, 1, 0, 0, false, false, 0, 1, 1, 0, {0, 1, 0}},
      {"first sheet only: sheet 2 has none", 0, 1, 1, 1, false, false, 1, 0, 1, 1, {0, 0, 1}},
      {"no stamp: only the annotation", 0, 1, 0, 0, false, false, 0, 0, 0, 1, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    pdev->job.flags = JF_OPEN | JF_OUTPUT | JF_SIDE | (c.content ? uint32_t{JF_CONTENT} : 0u);
    pdev->layout.pagesPerSheet = c.perSheet;
    pdev->job.logicalPages = c.pages;
    pdev->job.side = c.sides;
    pdev->layout.skipBlankPages = c.skipBlank;
    pdev->layout.stampKind[0] = c.sheetStamp;
    pdev->layout.stampKind[1] = c.pageStamp;
    pdev->layout.stampValue[0] = c.firstOnly;
    pdev->layout.stampOverrideTaken = c.annotationOn;
    uint32_t out[11];
    ASSERT_EQ(1, Esc(0x5001, 4, &c.end, sizeof out, out)) << c.what;
    EXPECT_EQ(c.due[0], out[0]) << c.what;
    EXPECT_EQ(c.due[1], out[1]) << c.what;
    EXPECT_EQ(c.due[2], out[2]) << c.what;
  }
  // No input counts as the end of a page.
  pdev->layout.stampKind[0] = 1;
  pdev->layout.stampValue[0] = 0;
  pdev->layout.pagesPerSheet = 2;
  pdev->job.logicalPages = 1;
  pdev->job.side = 0;
  uint32_t out[11];
  ASSERT_EQ(1, Esc(0x5001, 0, nullptr, sizeof out, out));
  EXPECT_EQ(1u, out[0]);
  // Two up the first page leaves its side open; a booklet's or a poster's
  // page fills its side whatever pages per sheet says.
  pdev->job.logicalPages = 0;
  ASSERT_EQ(1, Esc(0x5001, 0, nullptr, sizeof out, out));
  EXPECT_EQ(0u, out[0]);
  for (int32_t JobLayout::*layout : {&JobLayout::booklet, &JobLayout::poster}) {
    pdev->layout.*layout = 1;
    ASSERT_EQ(1, Esc(0x5001, 0, nullptr, sizeof out, out));
    EXPECT_EQ(1u, out[0]);
    pdev->layout.*layout = 0;
  }
  pdev->layout.pagesPerSheet = 0;
  EXPECT_EQ(-1, Esc(0x5001, 0, nullptr, sizeof out, out));
  // Outside a begun side nothing is due and no area is given.
  pdev->job.flags = JF_OPEN | JF_OUTPUT;
  std::memset(out, 0xFF, sizeof out);
  ASSERT_EQ(1, Esc(0x5001, 0, nullptr, sizeof out, out));
  for (uint32_t v : out) EXPECT_EQ(0u, v);
  pdev->job.flags = 0;
}

// The page area of a page stamp is moved in by the page's margins less the
// origin of its printable area; the sheet area is the output paper's.
TEST_F(EscapeOnPdev, OverlayAreasAreInPixelsOfThePage) {
  ASSERT_NE(nullptr, Open());
  pdev->job.flags = JF_OPEN | JF_OUTPUT | JF_SIDE;
  pdev->layout.pagesPerSheet = 1;
  pdev->layout.stampKind[0] = 0;
  pdev->layout.stampKind[1] = 1;
  PaperRecord& doc = pdev->documentPaper;
  doc.left = 18432;  // 1 inch: 600 pixels
  doc.top = 9216;
  doc.right = 18432 * 8;
  doc.bottom = 18432 * 10 + 30;  // 6000.97 pixels: truncated
  PaperGeometry& side = pdev->geometry.side;
  side.offsetLeft = 50;
  side.offsetTop = 40;
  side.marginLeft = side.marginRight = 50;
  side.marginTop = side.marginBottom = 40;
  float out[11];
  const uint32_t end = 0;
  // The margins of escape 0x5010 count only in the job's margins mode.
  const uint16_t record[5] = {static_cast<uint16_t>(pdev->marginOverride.driverPaperId + 1), 100, 50, 40, 140};
  ASSERT_EQ(1, Esc(0x5010, 10, record));
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(600, out[3]);
  EXPECT_FLOAT_EQ(300, out[4]);
  EXPECT_FLOAT_EQ(4800, out[5]);
  EXPECT_FLOAT_EQ(6000, out[6]);
  // In it, left 100 and bottom 140 tenths move the area by 50 and 100
  // tenths past the printable area's origin: 118 and 236 pixels.
  pdev->layout.escapeMargins = 1;
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(600 + 118, out[3]);
  EXPECT_FLOAT_EQ(4800, out[5]);
  EXPECT_FLOAT_EQ(6000 - 236, out[6]);
  // Turned: left takes the bottom margin and the top takes the left one.
  pdev->geometry.sideLandscape = 1;
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(600 + 236, out[3]);
  EXPECT_FLOAT_EQ(300 + 118, out[4]);
  // A record for the paper the job DEVMODE names takes the DEVMODE's margins.
  uint16_t trailer[5] = {pdev->marginOverride.driverPaperId, 1, 2, 3, 4};
  ASSERT_EQ(1, Esc(0x5010, 10, trailer));
  EXPECT_EQ(0, std::memcmp(pdev->marginOverride.margins, pdev->escapes.margins, 8));
  // The sheet area is the output paper's; a turned page gives it turned.
  PaperRecord& output = pdev->outputPaper;
  output.left = 18432;
  output.top = 2 * 18432;
  output.right = 3 * 18432;
  output.bottom = 4 * 18432;
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(600, out[7]);
  EXPECT_FLOAT_EQ(1200, out[8]);
  EXPECT_FLOAT_EQ(1800, out[9]);
  EXPECT_FLOAT_EQ(2400, out[10]);
  pdev->geometry.gridRotated = 1;
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(1200, out[7]);
  EXPECT_FLOAT_EQ(600, out[8]);
  // A turned page alone on its sheet leaves the sheet as it is. A booklet's
  // page is drawn whole into its half of the side, decorations and all:
  // they lie on the page inside its margins, 6 mm (141 pixels) further in
  // from its sides, clear of the other page's at the fold.
  pdev->geometry.gridRotated = 0;
  pdev->geometry.pagesPerSheet = 1;
  pdev->geometry.landscape = 1;
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(600, out[7]);
  EXPECT_FLOAT_EQ(1200, out[8]);
  pdev->layout.booklet = 1;
  pdev->geometry.gridRotated = 1;
  ASSERT_EQ(1, Esc(0x5001, 4, &end, 44, out));
  EXPECT_FLOAT_EQ(out[3] + 141, out[7]);
  EXPECT_FLOAT_EQ(out[4], out[8]);
  EXPECT_FLOAT_EQ(out[5] - 141, out[9]);
  EXPECT_FLOAT_EQ(out[6], out[10]);
  pdev->layout.booklet = 0;
  pdev->geometry.gridRotated = 0;
  pdev->job.flags = 0;
}

// A stamp made of a logo alone is a stamp too.
TEST_F(EscapeOnPdev, ALogoStampWithoutTextIsDue) {
  struct Case {
    std::u16string text, logo;
    int32_t tiled;
    int32_t kinds[2];
  } cases[] = {
      {u"Draft", u"", 0, {0, 1}},
      {u"", u"C:\\logo.bmp", 0, {0, 1}},
      {u"", u"C:\\logo.bmp", 1, {1, 0}},
      {u"", u"", 0, {0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, Open({{1288, c.tiled}}, {{297, u"Stamp"}, {299, c.text}, {1857, c.logo}}));
    ASSERT_EQ(0, job_SnapshotLayout(pdev));
    EXPECT_EQ(c.kinds[0], pdev->layout.stampKind[0]);
    EXPECT_EQ(c.kinds[1], pdev->layout.stampKind[1]);
    library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    pdev = nullptr;
  }
}

TEST_F(EscapeOnPdev, TheAnnotationIsKeptPartByPartAndAnsweredWithThePage) {
  ASSERT_NE(nullptr, Open());
  PrintAnnotation record{};
  std::vector<BYTE> out(kAnnotationSize, 0xAA);
  // No annotation yet: empty parts, the side counter as page number, -1.
  pdev->job.side = 4;
  EXPECT_EQ(-1, Esc(0x5006, 0, nullptr, kAnnotationSize, out.data()));
  PrintAnnotation got;
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(4, got.pageNumber);
  EXPECT_EQ(0, got.user[0]);
  EXPECT_EQ(0, got.date[0]);

  const std::u16string user = u"ann", date = u"2026-12-13", time = u"02:15";
  std::memcpy(record.user, user.c_str(), 2 * user.size());
  std::memcpy(record.date, date.c_str(), 2 * date.size());
  std::memcpy(record.time, time.c_str(), 2 * time.size());
  for (auto& unit : record.userAndHost) unit = u'h';  // no terminator of its own
  ASSERT_EQ(1, Esc(0x5007, kAnnotationSize, &record));
  // A later record with an empty user part keeps the one taken before.
  PrintAnnotation later{};
  later.time[0] = u'9';
  ASSERT_EQ(1, Esc(0x5007, kAnnotationSize, &later));

  // The job layout says which parts are on: user, document name and time.
  JobLayout& l = pdev->layout;
  const int16_t placement[6] = {0x101, -1, 0x102, -1, -1, 0x303};
  std::memcpy(l.stampOverride, placement, sizeof placement);
  l.stampOverrideTaken = 1;
  const std::u16string name = u"Report";
  std::memcpy(l.documentName, name.c_str(), 2 * (name.size() + 1));
  ASSERT_EQ(1, Esc(0x5006, 0, nullptr, kAnnotationSize, out.data()));
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(1u, got.on);
  EXPECT_EQ(0, std::memcmp(placement, got.placement, sizeof placement));
  EXPECT_EQ(user, std::u16string(got.user));
  EXPECT_EQ(0, got.userAndHost[0]);
  EXPECT_EQ(name, std::u16string(got.documentName));
  l.stampOverride[2] = -1;
  ASSERT_EQ(1, Esc(0x5006, 0, nullptr, kAnnotationSize, out.data()));
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(0, got.documentName[0]);  // off
  l.stampOverride[2] = 0x102;
  EXPECT_EQ(0, got.date[0]);  // off
  EXPECT_EQ(std::u16string(u"9"), std::u16string(got.time));
  EXPECT_EQ(5, got.pageNumber);
  // The kept user-and-host part ends inside its field.
  l.stampOverride[1] = 0x201;
  ASSERT_EQ(1, Esc(0x5006, 0, nullptr, kAnnotationSize, out.data()));
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(31u, std::u16string(got.userAndHost).size());
  // A document name that fills its field still ends at its last cell.
  for (int i = 0; i < kJobNameChars; ++i) l.documentName[i] = u'd';
  ASSERT_EQ(1, Esc(0x5006, 0, nullptr, kAnnotationSize, out.data()));
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(0, got.documentName[260]);
}

}  // namespace

namespace {

// The brackets of the decorations the user-interface library draws, and the
// offset of a stamp tile.
TEST_F(EscapeOnPdev, DecorationBracketsAndOffsetsWorkOnTheOpenPage) {
  ASSERT_NE(nullptr, Open({{1288, 0}}, {{297, u"Stamp"}, {299, u"Draft"}}));
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(-1, EscIn(0x5003, uint32_t{1}));  // no side begun
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  uint32_t state = 9;
  EXPECT_EQ(1, EscIn(0x5003, uint32_t{1}));
  EXPECT_EQ(1, Esc(0x5003, 0, nullptr, 4, &state));
  EXPECT_EQ(1u, state);
  EXPECT_EQ(1, EscIn(0x5003, uint32_t{0}));
  EXPECT_EQ(1, Esc(0x5003, 0, nullptr, 4, &state));
  EXPECT_EQ(0u, state);
  EXPECT_EQ(1, EscIn(0x5008, uint32_t{1}));
  EXPECT_EQ(1, Esc(0x5008, 0, nullptr, 4, &state));
  EXPECT_EQ(1u, state);
  EXPECT_EQ(1, EscIn(0x5008, uint32_t{2}));  // anything but 1 ends it
  EXPECT_EQ(0u, pdev->job.annotation);

  // The offset begins the page's content when nothing was drawn yet, and
  // sets the axis the layout makes for it.
  ASSERT_TRUE(DrvSendPage(&surface));
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0u, pdev->job.flags & JF_CONTENT);
  const int32_t offset[2] = {10, 20};
  EXPECT_EQ(1, Esc(0x5004, 8, offset));
  EXPECT_NE(0u, pdev->job.flags & JF_CONTENT);
  LayoutMatrix expected{};
  ASSERT_EQ(0, lay_OffsetAxis(pdev, 10, 20, &expected));
  float axis[6];
  gst_GetAxis(pdev->graphics, axis);
  EXPECT_EQ(0, std::memcmp(expected.m, axis, sizeof axis));
  // Another size changes nothing.
  EXPECT_EQ(1, Esc(0x5004, 4, offset));
  gst_GetAxis(pdev->graphics, axis);
  EXPECT_EQ(0, std::memcmp(expected.m, axis, sizeof axis));
}

TEST_F(EscapeOnPdev, AStampBracketWithoutAStampIsRefused) {
  ASSERT_NE(nullptr, Open({}, {{297, u""}}));
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  EXPECT_EQ(-1, EscIn(0x5003, uint32_t{1}));
  EXPECT_EQ(1, EscIn(0x5003, uint32_t{0}));
}

// The paper region the user-interface library decided becomes the
// renderer's; values other than 1 and 2 are not taken.
TEST_F(EscapeOnPdev, ThePaperRegionFollowsTheUserInterface) {
  ASSERT_NE(nullptr, Open());
  sys_ForgetCaches();
  const int own = sys_GetLocalePaperRegion(1);
  const uint16_t other = own == PAPER_REGION_LETTER ? PAPER_REGION_OTHER : PAPER_REGION_LETTER;
  EXPECT_EQ(1, EscIn(0x5100, other));
  EXPECT_EQ(other, sys_GetLocalePaperRegion(1));
  EXPECT_NE(0, pdev->outputPaper.width);
  EXPECT_EQ(1, EscIn(0x5100, uint16_t{3}));
  EXPECT_EQ(other, sys_GetLocalePaperRegion(1));
  sys_ForgetCaches();
}

// DrvResetPDEV in the middle of a job: what the escapes gave the old PDEV
// goes to the new one, which takes nothing more once pages have begun.
TEST_F(EscapeOnPdev, AResetCarriesTheJobDataToTheNewPdev) {
  ASSERT_NE(nullptr, Open());
  ASSERT_TRUE(StartDoc());
  ASSERT_EQ(1, Bracket(0));
  const std::vector<BYTE> headers = HeaderSet();
  ASSERT_EQ(1, Esc(0x5025, static_cast<ULONG>(headers.size()), headers.data()));
  std::vector<BYTE> annotation(kAnnotationSize, 0);
  annotation[16] = 'U';
  ASSERT_EQ(1, Esc(0x5007, kAnnotationSize, annotation.data()));
  ASSERT_EQ(1, Esc(0x502D, 2, "jc"));
  ASSERT_EQ(1, Bracket(1));
  ASSERT_TRUE(DrvStartPage(&surface));
  ASSERT_EQ(0, job_EnsurePageContent(pdev));
  ASSERT_TRUE(DrvSendPage(&surface));

  Pdev* old = pdev;
  GDIINFO caps{};
  DEVINFO info{};
  Pdev* fresh = reinterpret_cast<Pdev*>(EnablePdev(Job(), &caps, &info));
  ASSERT_NE(nullptr, fresh);
  ASSERT_TRUE(library.resetPdev(reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(fresh)));
  EXPECT_EQ(nullptr, old->headerBlock);
  EXPECT_EQ(nullptr, old->escapes.annotation);
  EXPECT_EQ(nullptr, old->escapes.jobCodeList);
  EXPECT_EQ(headers.size(), fresh->headerBlockSize);
  EXPECT_NE(nullptr, fresh->escapes.annotation);
  EXPECT_EQ(2u, fresh->escapes.jobCodeListSize);
  library.disablePdev(reinterpret_cast<DHPDEV>(old));
  pdev = fresh;
  surface.dhpdev = reinterpret_cast<DHPDEV>(fresh);
  // The job data sent again after the reset is not taken.
  EXPECT_EQ(1, Bracket(0));
  const std::vector<BYTE> other = HeaderSet(1);
  EXPECT_EQ(1, Esc(0x5025, static_cast<ULONG>(other.size()), other.data()));
  EXPECT_EQ(headers.size(), fresh->headerBlockSize);
  EXPECT_EQ(1, Bracket(1));
}

}  // namespace

namespace {

// The user-and-host part of the annotation comes from an account setting
// when the account settings name one (the sample model has the DDD feature
// that lets settings 5164 and 5165 choose), else from the record.
TEST_F(EscapeOnPdev, TheUserAndHostPartMayComeFromTheAccountSettings) {
  struct Case {
    int32_t kind, userSwitch, groupSwitch, mode5178, mode5127;
    std::u16string part;
  } cases[] = {
      {1, 0, 1, 0, 0, u"account-a"}, {1, 0, 0, 7, 0, u"account-b"}, {1, 0, 0, 0, 7, u"record"},
      {0, 1, 0, 0, 0, u"account-a"}, {0, 0, 0, 7, 7, u"account-c"}, {0, 0, 0, 7, 0, u"record"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, Open());
    // These settings live in the printer's device buffer.
    const std::pair<uint16_t, int32_t> values[] = {
        {5163, c.kind}, {5164, c.userSwitch}, {5165, c.groupSwitch}, {5178, c.mode5178}, {5127, c.mode5127}};
    for (const auto& v : values) {
      const uint8_t byte = static_cast<uint8_t>(v.second);
      uint16_t type = 0;
      uint32_t length = 0;
      uint8_t cell[8] = {};
      ASSERT_EQ(ITEM_OK, ddm_GetValue(v.first, &pdev->settings, pdev->device, &type, &length, cell)) << v.first;
      const int16_t wide = static_cast<int16_t>(v.second);
      ASSERT_EQ(ITEM_OK, ddm_SetValue(v.first, &pdev->settings, pdev->device, type, type == DDMTYPE_BYTE ? 1 : 2,
                                      type == DDMTYPE_BYTE ? static_cast<const void*>(&byte) : &wide))
          << v.first;
    }
    const std::pair<uint16_t, const WCHAR*> texts[] = {
        {5174, TEXT("account-a")}, {5150, TEXT("account-b")}, {5121, TEXT("account-c")}};
    for (const auto& t : texts) {
      const WCHAR* value = t.second;
      ASSERT_EQ(1, ddm_StoreValue(t.first, &pdev->settings, pdev->device, -1, DDMTYPE_STRING, &value)) << t.first;
    }
    PrintAnnotation record{};
    std::memcpy(record.userAndHost, u"record", sizeof(u"record"));
    ASSERT_EQ(1, Esc(0x5007, kAnnotationSize, &record));
    pdev->layout.stampOverride[1] = 0x101;
    PrintAnnotation got{};
    ASSERT_EQ(1, Esc(0x5006, 0, nullptr, kAnnotationSize, &got));
    EXPECT_EQ(c.part, std::u16string(got.userAndHost)) << c.kind << c.userSwitch << c.groupSwitch << c.mode5178;
    library.disablePdev(reinterpret_cast<DHPDEV>(pdev));
    pdev = nullptr;
  }
}

// The record checks on their own: a slot of just its length word is whole,
// and a name needs one whole unit.
TEST(EscapeRecords, TheSmallestHeaderSlotAndNameAreWhole) {
  std::vector<BYTE> block(20 + 1 * (4 + 8), 0);
  block[0] = 1;
  block[4] = 4;
  uint8_t* copy = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(0, esc_CopyHeaderSet(block.data(), static_cast<ULONG>(block.size()), &copy, &size));
  EXPECT_EQ(block.size(), size);
  GlobalFree(copy);
  WCHAR name[4] = {u'k', 0};
  EXPECT_EQ(-1, esc_CopyDocumentName(name, 4, "a", 1));
  EXPECT_EQ(-1, esc_CopyDocumentName(name, 4, nullptr, 2));
  EXPECT_EQ(u'k', name[0]);
}

}  // namespace

// The private escapes sent through the GDI client's ExtEscape on a printer
// DC, in the order and with the blocks the user-interface library sends
// them: before the document, the job data inside its bracket after
// StartDocW, the margins at each page and the decoration questions and
// brackets at its end.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/device_buffer_load.h"
#include "core/job_records.h"
#include "core/settings_model.h"
#include "gdi_driver_fixture.h"
#include "tools/install/ddd_features.h"

namespace {

namespace sim = winsys::sim;

class EscapesThroughGdi : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
  }
  std::vector<BYTE> ChangedJob(const DEVMODEW* application) override {
    std::vector<BYTE> devmode = Job(application);
    Set(devmode, 1296, DDMTYPE_BYTE, 1);  // the annotation shows the user
    Set(devmode, 1297, DDMTYPE_BYTE, 1);  // the user and host
    Set(devmode, 1298, DDMTYPE_BYTE, 1);  // and the document name
    Set(devmode, 1288, DDMTYPE_BOOL, 0);  // the stamp goes on every page
    DeviceBuffer device{};
    EXPECT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, 295, pagesPerSheet));
    for (const auto& text : texts) {
      const WCHAR* value = text.second;
      EXPECT_EQ(1, ddm_StoreValue(text.first, Settings(devmode), &device, -1, DDMTYPE_STRING, &value));
    }
    return devmode;
  }
  template <class T>
  int Send(HDC dc, int code, const T& in) {
    return ExtEscape(dc, code, sizeof in, reinterpret_cast<LPCSTR>(&in), 0, nullptr);
  }
  int Send(HDC dc, int code, const std::vector<BYTE>& in) {
    return ExtEscape(dc, code, static_cast<int>(in.size()), reinterpret_cast<LPCSTR>(in.data()), 0, nullptr);
  }
  template <class T>
  int Ask(HDC dc, int code, T* out, uint32_t in = 0, bool withInput = false) {
    return ExtEscape(dc, code, withInput ? 4 : 0, withInput ? reinterpret_cast<LPCSTR>(&in) : nullptr, sizeof *out,
                     reinterpret_cast<LPSTR>(out));
  }
  std::vector<std::pair<uint16_t, const WCHAR*>> texts = {{297, TEXT("Stamp")}, {299, TEXT("Draft")}};
  int32_t pagesPerSheet = 1;
};

// The PJL header set as the user-interface library builds it: one header.
std::vector<BYTE> OneHeader() {
  const uint32_t slot = 48;
  std::vector<BYTE> b(20 + slot + 8, 0);
  MutableByteSpan w(b.data(), b.size());
  const char text[] = "@PJL JOB\r\n";
  w.PutU32(0, 1);
  w.PutU32(4, slot);
  w.PutU32(8, 20);
  w.PutU32(12, 20 + slot);
  w.PutU32(16, 24 + slot);
  w.PutU32(20, sizeof text - 1);
  w.Put(24, text, sizeof text - 1);
  return b;
}

TEST_F(EscapesThroughGdi, TheUserInterfaceLibrarysEscapesReachTheRendererInTheirOrder) {
  HDC dc = CreateJobDc();
  ASSERT_NE(nullptr, dc);
  for (int code : {0x5001, 0x5002, 0x5003, 0x5004, 0x5005, 0x5006, 0x5007, 0x5008, 0x5009, 0x500A, 0x500B, 0x5010,
                   0x5020, 0x5021, 0x5023, 0x5024, 0x5025, 0x5028, 0x5029, 0x502A, 0x502B, 0x502C, 0x5100}) {
    const uint16_t queried = static_cast<uint16_t>(code);
    EXPECT_EQ(1, Send(dc, QUERYESCSUPPORT, queried)) << std::hex << code;
  }

  // Before the document: the application escape state is fetched, the
  // document announced, and the renderer says a new job begins.
  BYTE appState[12];
  EXPECT_EQ(1, Ask(dc, 0x5028, &appState));
  EXPECT_EQ(1, Send(dc, 0x5020, uint32_t{1}));
  uint32_t word = 0;
  EXPECT_EQ(1, Ask(dc, 0x502A, &word));
  EXPECT_EQ(1u, word);
  EXPECT_EQ(1, Ask(dc, 0x5009, &word));
  EXPECT_EQ(0u, word);  // not the fax product: no send list follows

  DOCINFOW doc = {sizeof doc, TEXT("From the application"), nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);

  // The job data, as sent after the document started.
  std::vector<BYTE> settings(kSettingsBufferSize);
  EXPECT_EQ(1, ExtEscape(dc, 0x5002, 0, nullptr, static_cast<int>(settings.size()),
                         reinterpret_cast<LPSTR>(settings.data())));
  EXPECT_EQ(1, Send(dc, 0x5021, uint16_t{0}));
  EXPECT_EQ(1, Send(dc, 0x5100, uint16_t{2}));
  WCHAR name[261] = {};
  std::memcpy(name, TEXT("Sent name"), sizeof(TEXT("Sent name")));
  EXPECT_EQ(1, Send(dc, 0x5023, name));
  EXPECT_EQ(1, Send(dc, 0x5005, settings));
  std::vector<BYTE> device(kDeviceBufferSize);
  SettingsModel* model = ddm_Open(printer.handle);
  ASSERT_NE(nullptr, model);
  EXPECT_TRUE(prv_LoadDeviceBuffer(printer.handle, reinterpret_cast<DeviceBuffer*>(device.data()), model));
  ddm_Close(model);
  EXPECT_EQ(1, Send(dc, 0x500B, device));
  PrintAnnotation annotation{};
  annotation.on = 1;
  std::memcpy(annotation.user, TEXT("sender"), sizeof(TEXT("sender")));
  EXPECT_EQ(1, Send(dc, 0x5007, annotation));
  EXPECT_EQ(1, Send(dc, 0x5029, appState));
  EXPECT_EQ(1, Send(dc, 0x502B, uint32_t{1}));
  EXPECT_EQ(1, Send(dc, 0x5025, OneHeader()));
  EXPECT_EQ(1, Send(dc, 0x502C, std::vector<BYTE>(2112, 0)));
  EXPECT_EQ(1, Send(dc, 0x5021, uint16_t{1}));
  EXPECT_EQ(1, Ask(dc, 0x502A, &word));
  EXPECT_EQ(0u, word);  // the job is open now

  // A page: its margins first, a drawing, then the decorations due.
  ASSERT_GT(StartPage(dc), 0);
  const uint16_t margins[5] = {256, 46, 46, 46, 46};
  EXPECT_EQ(1, Send(dc, 0x5010, margins));
  EXPECT_TRUE(Rectangle(dc, 100, 100, 600, 400));
  float due[11] = {};
  EXPECT_EQ(1, Ask(dc, 0x5001, &due, 0, true));
  uint32_t flags[3];
  std::memcpy(flags, due, sizeof flags);
  EXPECT_EQ(1u, flags[1]);  // the text stamp is due on this page
  EXPECT_GT(due[5], due[3]);
  EXPECT_GT(due[6], due[4]);
  EXPECT_EQ(1, Send(dc, 0x5003, uint32_t{1}));
  EXPECT_EQ(1, Ask(dc, 0x5003, &word));
  EXPECT_EQ(1u, word);
  const int32_t offset[2] = {10, 20};
  EXPECT_EQ(1, Send(dc, 0x5004, offset));
  EXPECT_TRUE(Rectangle(dc, 0, 0, 200, 50));  // the stamp's frame
  EXPECT_EQ(1, Send(dc, 0x5003, uint32_t{0}));
  EXPECT_EQ(1, Send(dc, 0x5008, uint32_t{1}));
  EXPECT_EQ(1, Send(dc, 0x5008, uint32_t{0}));
  PrintAnnotation back{};
  EXPECT_EQ(1, Ask(dc, 0x5006, &back));
  EXPECT_EQ(std::u16string(u"sender"), std::u16string(back.user));
  EXPECT_EQ(std::u16string(u"Sent name"), std::u16string(back.documentName));
  EXPECT_EQ(1, back.pageNumber);
  EXPECT_EQ(1, Ask(dc, 0x500A, &word));
  EXPECT_EQ(0u, word);
  ASSERT_GT(EndPage(dc), 0);

  // Sent again after the first page (as after a ResetDC), the job data
  // answers 1 and changes nothing.
  EXPECT_EQ(1, Send(dc, 0x5021, uint16_t{0}));
  std::memcpy(name, TEXT("Too late"), sizeof(TEXT("Too late")));
  EXPECT_EQ(1, Send(dc, 0x5023, name));
  EXPECT_EQ(1, Send(dc, 0x5021, uint16_t{1}));
  EXPECT_EQ(1, Ask(dc, 0x5006, &back));
  EXPECT_EQ(std::u16string(u"Sent name"), std::u16string(back.documentName));
  EXPECT_EQ(2, back.pageNumber);

  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(job), &record));
  EXPECT_NE(std::string::npos, std::string(record.bytes.begin(), record.bytes.end()).find("ZK_EndJob"));
  EXPECT_EQ(0u, sim::LiveGdiObjects());
}

// A decoration offset (0x5004) whose millimetres do not fit the page's
// geometry is refused, on a page upright or turned on its sheet (two pages
// a side); the page and the document still end.
TEST_F(EscapesThroughGdi, AnOffsetBeyondThePageIsRefused) {
  const struct {
    int32_t x, y;
    int answer;
  } cases[] = {
      {10, 20, 1},        {70000, 0, 1},          // 70000 pixels at 600 dpi: 2963 mm
      {94489, 0, -1},     {0, -94489, -1},        // 4000 mm
      {68812820, 0, -1},  {INT32_MAX, INT32_MIN, -1}, {0, INT32_MAX, -1},
  };
  for (const int32_t pages : {1, 2}) {
    pagesPerSheet = pages;
    HDC dc = CreateJobDc();
    ASSERT_NE(nullptr, dc);
    DOCINFOW doc = {sizeof doc, TEXT("Offsets"), nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(Rectangle(dc, 100, 100, 600, 400));
    for (const auto& c : cases) {
      const int32_t offset[2] = {c.x, c.y};
      EXPECT_EQ(c.answer, Send(dc, 0x5004, offset)) << c.x << ", " << c.y << " pages per sheet " << pages;
    }
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
  }
}

// The annotation's user-and-host part comes from an account setting the
// model and the account mode name, or else from the record the
// user-interface library sends; models without account names (DDD feature
// word 0, bit 0x2000000) consult only the account kinds.
TEST_F(EscapesThroughGdi, TheAnnotationsUserAndHostPartFollowsTheAccountSettings) {
  constexpr uint32_t kAccountNames = 0x2000000;
  tolv_install::DddFeatures features(printer.dddPath);
  struct Case {
    int mode, popupAdmin, popupUser, adminKind, userKind;  // settings 5163, 5164, 5165, 5127, 5178
    const char16_t* admin;                                // setting 5121
    const char16_t* without;                              // the part on a model without account names
    const char16_t* with;                                 // and with them
  } cases[] = {
      {0, 0, 0, 7, 0, u"admin", u"admin", u"admin"},
      {0, 1, 0, 7, 0, u"admin", u"admin", u"popup"},
      {0, 0, 0, 5, 7, u"admin", u"record", u"record"},
      {0, 0, 0, 7, 0, u"", u"record", u"record"},  // an empty setting leaves the record's
      {1, 0, 0, 7, 7, u"admin", u"owner", u"owner"},
      {1, 0, 1, 7, 7, u"admin", u"owner", u"popup"},
      {1, 0, 0, 7, 0, u"admin", u"record", u"record"},
      {1, 1, 0, 7, 0, u"admin", u"record", u"record"},
      {2, 0, 1, 7, 7, u"admin", u"record", u"popup"},
      {2, 0, 0, 7, 7, u"admin", u"record", u"owner"},
  };
  for (bool accountNames : {false, true}) {
    SCOPED_TRACE(accountNames ? "with account names" : "without account names");
    ASSERT_TRUE(features.Use(0, 0, accountNames ? 0 : kAccountNames));
    HDC dc = CreateJobDc();
    ASSERT_NE(nullptr, dc);
    DOCINFOW doc = {sizeof doc, TEXT("Accounts"), nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", pop-ups " << c.popupAdmin << c.popupUser
                                      << ", kinds " << c.adminKind << "/" << c.userKind);
      std::vector<BYTE> device(kDeviceBufferSize);
      auto* buffer = reinterpret_cast<DeviceBuffer*>(device.data());
      SettingsModel* model = ddm_Open(printer.handle);
      ASSERT_NE(nullptr, model);
      EXPECT_TRUE(prv_LoadDeviceBuffer(printer.handle, buffer, model));
      ddm_Close(model);
      SettingsBuffer unused{};
      const std::pair<uint16_t, int32_t> numbers[] = {
          {5163, c.mode}, {5164, c.popupAdmin}, {5165, c.popupUser}, {5127, c.adminKind}, {5178, c.userKind}};
      for (const auto& n : numbers) EXPECT_EQ(ITEM_OK, SetSetting(&unused, buffer, n.first, n.second)) << n.first;
      const std::pair<uint16_t, const char16_t*> texts[] = {{5121, c.admin}, {5150, u"owner"}, {5174, u"popup"}};
      for (const auto& t : texts) {
        const WCHAR* value = t.second;
        EXPECT_EQ(1, ddm_StoreValue(t.first, &unused, buffer, -1, DDMTYPE_STRING, &value)) << t.first;
      }
      PrintAnnotation annotation{};
      annotation.on = 1;
      std::memcpy(annotation.userAndHost, u"record", sizeof(u"record"));
      EXPECT_EQ(1, Send(dc, 0x5021, uint16_t{0}));
      EXPECT_EQ(1, Send(dc, 0x500B, device));
      EXPECT_EQ(1, Send(dc, 0x5007, annotation));
      EXPECT_EQ(1, Send(dc, 0x5021, uint16_t{1}));
      PrintAnnotation back{};
      EXPECT_EQ(1, Ask(dc, 0x5006, &back));
      EXPECT_EQ(std::u16string(accountNames ? c.with : c.without), std::u16string(back.userAndHost));
    }
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
  }
}

}  // namespace

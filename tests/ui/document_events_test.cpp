// tolvui's document events as an application's printer DC sends them: the
// escapes of a job to the renderer (here a driver that records them), in
// order and with what they carry, the start of a document that stops the
// job, and the DC's record given back.
#include <algorithm>
#include <cstring>

#include "core/byte_access.h"
#include "core/job_records.h"
#include "core/device_buffer_load.h"
#include "core/margin_store.h"
#include "core/settings_blocks.h"
#include "job_prompt_standin.h"
#include "tools/install/ddd_features.h"
#include "recorded_printer.h"
#include "ui/shell/document_context.h"

namespace {

namespace sim = winsys::sim;
using CodeList = std::vector<ULONG>;

// The job data after a document started (STARTDOCPOST after the warning and
// the companion program, and RESETDCPOST): the settings read back, the
// header block built, then the framed data.
const CodeList kJobData = {0x5002, 0x5009, 0x5021, 0x5100, 0x5023, 0x5005, 0x500B,
                           0x5007, 0x5029, 0x5025, 0x502C, 0x5021};
const CodeList kStartDocPre = {0x5020, 0x5002, 0x5028, 0x5009, 0x5005};

std::u16string Text(const BYTE* p, size_t units) {
  std::u16string text;
  for (size_t i = 0; i < units; ++i) {
    char16_t c;
    std::memcpy(&c, p + 2 * i, 2);
    if (!c) break;
    text += c;
  }
  return text;
}

struct DocumentEventsTest : RecordedPrinterTest {
  int Start(HDC dc, const WCHAR* name = TEXT("Report")) {
    DOCINFOW doc = {sizeof doc, name, nullptr, nullptr, 0};
    return StartDocW(dc, &doc);
  }
  // The recorded printer shared on the network.
  void ShareOnNetwork() {
    DWORD needed = 0;
    GetPrinterW(recorded.handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(recorded.handle, 2, info.data(), needed, &needed));
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p->Attributes |= PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
    ASSERT_TRUE(SetPrinterW(recorded.handle, 2, info.data(), 0));
  }
};

TEST_F(DocumentEventsTest, AJobsEscapesInOrderAndTheSameAgainAfterAReset) {
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  EXPECT_TRUE(Codes().empty());
  const int job = Start(dc);
  ASSERT_GT(job, 0);
  CodeList expected = kStartDocPre;
  expected.insert(expected.end(), {0x502A, 0x5002});
  expected.insert(expected.end(), kJobData.begin(), kJobData.end());
  EXPECT_EQ(expected, Codes());
  const size_t page = script->escapes.size();
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ((CodeList{0x5002, 0x5010}), Codes(page));
  EXPECT_GT(EndPage(dc), 0);
  const size_t reset = script->escapes.size();
  EXPECT_EQ(dc, ResetDCW(dc, nullptr));
  EXPECT_EQ(kJobData, Codes(reset));
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // Every event gave back its hold on the resource file.
  EXPECT_EQ(nullptr, GetModuleHandleW((recorded.driverFolder + u"tolvres.dll").c_str()));
  for (int event : {DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_STARTDOCPRE, DOCUMENTEVENT_STARTDOCPOST,
                    DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_RESETDCPOST, DOCUMENTEVENT_DELETEDC})
    EXPECT_EQ(DOCUMENTEVENT_SUCCESS, EventResult(event)) << event;
}

TEST_F(DocumentEventsTest, TheJobDataCarriesTheJobsSettingsAndIdentity) {
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  ASSERT_EQ(sizeof(JobDevmode), script->enabledWith.size());  // the driver got the job DEVMODE
  ASSERT_GT(Start(dc, TEXT("Quarterly report")), 0);
  // The bracket opens and closes the data.
  const RecordedEscape* open = &script->escapes[kStartDocPre.size() + 4];
  ASSERT_EQ(0x5021u, open->code);
  EXPECT_EQ((std::vector<BYTE>{0, 0}), open->in);
  EXPECT_EQ((std::vector<BYTE>{1, 0}), Last(0x5021)->in);
  EXPECT_EQ((std::vector<BYTE>{1, 0}), Last(0x5100)->in);  // a Letter country, and the model follows the locale
  ASSERT_EQ(522u, Last(0x5023)->in.size());
  EXPECT_EQ(u"Quarterly report", Text(Last(0x5023)->in.data(), 261));
  EXPECT_EQ(script->settings, Last(0x5005)->in);  // the job's settings as they went round
  EXPECT_EQ(5432u, Last(0x500B)->in.size());
  EXPECT_EQ(768u, Last(0x5007)->in.size());
  // The application-escape state goes back as it came.
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}), Last(0x5029)->in);
  const std::vector<BYTE>& origin = Last(0x502C)->in;
  ASSERT_EQ(sizeof(JobOrigin), origin.size());
  EXPECT_EQ(u"TOLVPC", Text(origin.data() + offsetof(JobOrigin, computerName), 261));
  EXPECT_EQ(u"Quarterly report", Text(origin.data() + offsetof(JobOrigin, documentName), 261));
  EXPECT_EQ(u"TestUser", Text(origin.data() + offsetof(JobOrigin, userName), 257));
  EXPECT_EQ(recorded.name, Text(origin.data() + offsetof(JobOrigin, printerName), 261));
  // One header: 20 + b + 8 bytes, its slot at 20 and its two offsets at 20 + b and 24 + b.
  const std::vector<BYTE>& block = Last(0x5025)->in;
  ByteSpan head(block.data(), block.size());
  uint32_t n = 0, b = 0, first = 0, bktp = 0, side = 0;
  int32_t length = 0;
  ASSERT_TRUE(head.U32(0, n) && head.U32(4, b) && head.U32(8, first) && head.U32(12, bktp) && head.U32(16, side));
  EXPECT_EQ(1u, n);
  EXPECT_EQ(20 + b + 8, block.size());
  EXPECT_EQ((std::vector<uint32_t>{20, 20 + b, 24 + b}), (std::vector<uint32_t>{first, bktp, side}));
  ASSERT_TRUE(head.I32(20, length));
  ASSERT_GT(length, 0);
  EXPECT_LE(static_cast<uint32_t>(length), b - 4);
  const std::string text(reinterpret_cast<const char*>(block.data()) + 24, static_cast<size_t>(length));
  EXPECT_EQ(0u, text.find("\x1B%-12345X@PJL JOB MODE=PRINTER\n")) << text;
  EXPECT_NE(std::string::npos, text.find("@PJL SET JOBNAME=Quarterly report\n")) << text;
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
}

// A reset whose settings build no header (its switch now off, or no room
// for one) sends no header at all, never the one built before the reset.
TEST_F(DocumentEventsTest, AResetThatBuildsNoHeaderSendsNoneOfTheOldOne) {
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  ASSERT_GT(Start(dc), 0);
  ASSERT_NE(nullptr, Last(0x5025)) << "the header of the document's start";
  // The PDEV's settings after the reset have the switch off.
  SetPdevSetting(script, 1333, 0);
  script->answers[0x5002] = ScriptedAnswer{1, script->settings};
  const size_t reset = script->escapes.size();
  EXPECT_EQ(dc, ResetDCW(dc, nullptr));
  const CodeList codes = Codes(reset);
  EXPECT_EQ(codes.end(), std::find(codes.begin(), codes.end(), 0x5025u));
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS, EventResult(DOCUMENTEVENT_RESETDCPOST));
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
}

// A failing escape fails the event, but every escape after it is still sent.
TEST_F(DocumentEventsTest, AFailingEscapeFailsTheEventAfterEveryStep) {
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  ASSERT_GT(Start(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  script->answers[0x5023] = ScriptedAnswer{-1, {}};
  const size_t reset = script->escapes.size();
  EXPECT_EQ(dc, ResetDCW(dc, nullptr));  // the reset itself happened
  EXPECT_EQ(kJobData, Codes(reset));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, EventResult(DOCUMENTEVENT_RESETDCPOST));
  EXPECT_EQ(1, EndDoc(dc));
  // At the start of a document the failure stops the job.
  script->answers[0x500B] = ScriptedAnswer{0, {}};
  const size_t start = script->escapes.size();
  EXPECT_EQ(SP_ERROR, Start(dc));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, EventResult(DOCUMENTEVENT_STARTDOCPOST));
  EXPECT_EQ(0x5021u, script->escapes.back().code);
  EXPECT_EQ(kStartDocPre.size() + 2 + kJobData.size(), script->escapes.size() - start);
  EXPECT_TRUE(sim::Jobs(recorded.name).back().aborted);
  EXPECT_TRUE(DeleteDC(dc));
}

// Texts of the job's settings are read no further than their cells: a device
// name filling its 32 characters is the warning's whole caption.
TEST_F(DocumentEventsTest, TheSharedNetworkWarningOncePerDocumentAndCancelEndsTheJob) {
  ShareOnNetwork();
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  SetPdevSetting(script, 336, 1);
  std::memset(script->settings.data(), 'W', 64);  // "WWWW..." with no terminator
  sim::ScriptMessageBoxes({IDOK, IDCANCEL});
  ASSERT_GT(Start(dc), 0);
  ASSERT_EQ(1u, sim::MessageBoxLog().size());
  const sim::MessageBoxCall box = sim::MessageBoxLog()[0];
  EXPECT_EQ(std::u16string(32, u'\u5757'), box.caption);
  EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING), box.flags);
  EXPECT_NE(nullptr, Last(0x502B));  // the renderer is told the warning was accepted
  EXPECT_EQ(nullptr, Last(0x5025));  // a job with the warning builds no header of its own
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_EQ(dc, ResetDCW(dc, nullptr));  // not a new document: no second warning
  EXPECT_EQ(1u, sim::MessageBoxLog().size());
  EXPECT_EQ(1, EndDoc(dc));
  SetPdevSetting(script, 336, 1);  // the reset's PDEV has the printer's settings
  // The next document asks again; Cancel ends it before its job data.
  const size_t start = script->escapes.size();
  EXPECT_EQ(SP_ERROR, Start(dc));
  EXPECT_EQ(2u, sim::MessageBoxLog().size());
  EXPECT_EQ(0x502Au, script->escapes.back().code);
  EXPECT_EQ(kStartDocPre.size() + 1, script->escapes.size() - start);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(DocumentEventsTest, AJobOfTypeOneWithoutItsUserStopsWithASystemModalMessage) {
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  SetPdevSetting(script, 334, 1);
  sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(SP_ERROR, Start(dc));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, EventResult(DOCUMENTEVENT_STARTDOCPRE));
  ASSERT_EQ(1u, sim::MessageBoxLog().size());
  const sim::MessageBoxCall box = sim::MessageBoxLog()[0];
  EXPECT_EQ(static_cast<UINT>(MB_SYSTEMMODAL), box.flags);
  EXPECT_EQ(u"Printing Error", box.caption);
  EXPECT_EQ(0u, box.text.find(u"The user identification is missing.")) << std::string(box.text.begin(), box.text.end());
  // The renderer still got the settings back; no spooler job began.
  EXPECT_EQ(kStartDocPre, Codes());
  EXPECT_TRUE(sim::Jobs(recorded.name).empty());
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(DocumentEventsTest, TheCompanionProgramIsStartedByItsPathWithTheJob) {
  HDC dc = Create(Devmode({{16, 2}}));
  ASSERT_NE(nullptr, dc);
  const int job = Start(dc);
  ASSERT_GT(job, 0);
  int32_t tray = 0;
  ASSERT_TRUE(ddm_GetIntValue(265, reinterpret_cast<SettingsBuffer*>(script->settings.data()), nullptr, &tray));
  const std::string trayText = std::to_string(tray);
  const std::vector<sim::ProcessRecord> started = sim::StartedProcesses();
  ASSERT_EQ(1u, started.size());
  const std::u16string path = recorded.driverFolder + u"VMZJOB.EXE";
  EXPECT_EQ(path, started[0].applicationName);
  const std::string id = std::to_string(job);
  EXPECT_EQ(u"\"" + path + u"\" /ID:" + std::u16string(id.begin(), id.end()) +
                u" /LOCALE:1033 /TRAY:" + std::u16string(trayText.begin(), trayText.end()) +
                u" /PNAME:Recorded Printer /DUPLEX:2",
            started[0].commandLine);
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
}

// Each page's margins: the user's (setting 463), else the printer's table,
// else 46 each; a paper no driver paper stands for is paper 256.
TEST_F(DocumentEventsTest, TheMarginsOfEachPage) {
  SettingsModel* own = ddm_Open(recorded.handle);
  ASSERT_NE(nullptr, own);
  PaperMarginRecord letter{1, {10, 20, 30, 40}};  // stored order
  MarginTable table{&letter, sizeof letter, 1};
  ASSERT_EQ(1, mrg_SaveTable(recorded.handle, &table));
  WCHAR* modelKey = nullptr;
  ASSERT_EQ(DDD_OK, ddd_GetRegistryBasePath(own->main, 0, &modelKey));
  const int32_t user[4] = {11, 12, 13, 14};
  ASSERT_EQ(1, mrg_WriteUserValue(recorded.handle, own, modelKey, 1, user));
  GlobalFree(modelKey);
  ddm_Close(own);
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  ASSERT_GT(Start(dc), 0);
  struct Case {
    int32_t paper, perUser;
    std::vector<uint16_t> record;
  } cases[] = {
      {1, 0, {1, 30, 40, 10, 20}},
      {1, 1, {1, 13, 14, 11, 12}},
      {9, 1, {9, 46, 46, 46, 46}},  // A4: no margins of its own anywhere
      {999, 0, {256, 46, 46, 46, 46}},
  };
  for (const Case& c : cases) {
    SetPdevSetting(script, 8, c.paper);
    SetPdevSetting(script, 463, c.perUser);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_EQ(0x5010u, script->escapes.back().code);
    std::vector<uint16_t> record(5);
    ASSERT_EQ(10u, script->escapes.back().in.size());
    std::memcpy(record.data(), script->escapes.back().in.data(), 10);
    EXPECT_EQ(c.record, record) << c.paper << " " << c.perUser;
    ASSERT_GT(EndPage(dc), 0);
  }
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
}

// The job-start prompt's answers are device settings of the job: they reach
// the renderer with the job data although the companion program looks at
// the printer's own device settings in between.
TEST_F(DocumentEventsTest, TheComponentsAnswersReachTheRenderer) {
  tolv_install::DddFeatures features(recorded.driverFolder + u"VMZ220B.DDD");
  ASSERT_TRUE(features.Use(0, 0x800));  // feature 43: the component may be used
  SettingsModel* own = ddm_Open(recorded.handle);
  ASSERT_NE(nullptr, own);
  DeviceBuffer device{};
  ASSERT_EQ(1, prv_LoadDeviceBuffer(recorded.handle, &device, own));
  for (uint16_t id : {5203, 5186}) ASSERT_EQ(1, doc_SetSetting(id, nullptr, &device, 1));
  ASSERT_TRUE(prv_SetPrinterTable(recorded.handle, device.bytes, sizeof device.bytes, TABLE_PRINTER_DATA));
  ddm_Close(own);
  standins::job_prompt::Install(
      {S_OK, standins::job_prompt::Answer({{"User name", "Ann"}, {"Account", "7"}, {"Code", "9"}})});
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  ASSERT_GT(Start(dc), 0);
  EXPECT_EQ(1u, standins::job_prompt::Prompts().size());
  ASSERT_NE(nullptr, Last(0x500B));
  std::vector<BYTE> sent = Last(0x500B)->in;
  ASSERT_EQ(sizeof(DeviceBuffer), sent.size());
  WCHAR user[40] = {};
  doc_ReadText(5174, nullptr, reinterpret_cast<DeviceBuffer*>(sent.data()), user, 40);
  EXPECT_EQ(WString(TEXT("Ann")), WString(user));
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
  features.Use(0, 0);
}

// A text of the settings that fills its cell without a terminator is read
// to the end of its cell and no further.
TEST_F(DocumentEventsTest, TextsEndWithTheirCells) {
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  std::memset(settings->bytes, 'A', sizeof settings->bytes);
  std::memset(device->bytes, 'B', sizeof device->bytes);
  const std::pair<uint16_t, size_t> cells[] = {{1, 32}, {374, 129}, {5129, 25}};
  for (const auto& cell : cells) {
    WCHAR text[300] = {};
    EXPECT_EQ(1, doc_ReadText(cell.first, settings.get(), device.get(), text, 300)) << cell.first;
    EXPECT_EQ(cell.second, static_cast<size_t>(lstrlenW(text))) << cell.first;
    WCHAR small[8] = {};
    doc_ReadText(cell.first, settings.get(), device.get(), small, 8);
    EXPECT_EQ(7, lstrlenW(small)) << cell.first;
    WCHAR none[1] = {u'x'};
    EXPECT_EQ(1, doc_ReadText(cell.first, settings.get(), device.get(), none, 1)) << cell.first;
    EXPECT_EQ(0, none[0]) << cell.first;
  }
}

// GDI never sends STARTDOCPOST alone; the library refuses it without a started document.
TEST_F(DocumentEventsTest, StartDocPostWithoutStartDocPreFails) {
  HDC dc = Create(Devmode());
  ASSERT_NE(nullptr, dc);
  LoadedUi ui(recorded.driverFolder);
  auto event = ui.Get<PFN_DrvDocumentEvent>("DrvDocumentEvent");
  DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, nullptr, FALSE};
  DEVMODEW* job = nullptr;
  ASSERT_EQ(DOCUMENTEVENT_SUCCESS,
            event(recorded.handle, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof job, &job));
  ASSERT_NE(nullptr, job);
  std::vector<BYTE> kept(reinterpret_cast<BYTE*>(job), reinterpret_cast<BYTE*>(job) + sizeof(JobDevmode));
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS, event(recorded.handle, nullptr, DOCUMENTEVENT_CREATEDCPOST, sizeof job, &job, 0, nullptr));
  job = reinterpret_cast<DEVMODEW*>(kept.data());
  DWORD id = 7;
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, event(recorded.handle, dc, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id, 0, nullptr));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, event(recorded.handle, nullptr, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id, 0, nullptr));
  EXPECT_EQ(DOCUMENTEVENT_UNSUPPORTED, event(recorded.handle, dc, DOCUMENTEVENT_ESCAPE, 0, nullptr, 0, nullptr));
  // Blocks that cannot carry what the event carries are refused, or taken for none.
  DEVMODEW* out = nullptr;
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, event(recorded.handle, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre - 1, &pre,
                                         sizeof out, &out));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, event(recorded.handle, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, 0, &out));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, event(recorded.handle, dc, DOCUMENTEVENT_RESETDCPRE, 0, nullptr, sizeof out, nullptr));
  const DEVMODEW* given = job;  // a job DEVMODE, but named in a block too small for its pointer
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS,
            event(recorded.handle, dc, DOCUMENTEVENT_RESETDCPRE, sizeof given - 1, &given, sizeof out, &out));
  ASSERT_NE(nullptr, out) << "built afresh, not the given one passed on";
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS, event(recorded.handle, dc, DOCUMENTEVENT_RESETDCPOST, sizeof out, &out, 0, nullptr));
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, event(nullptr, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr));
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS, event(recorded.handle, nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr));
  EXPECT_TRUE(Codes().empty());
  EXPECT_TRUE(DeleteDC(dc));
}

// A DC the library cannot make a job DEVMODE for is refused, and the library
// keeps nothing of it: GDI sends no DELETEDC then.
TEST_F(DocumentEventsTest, ARefusedCreationKeepsNoRecordNoLoadAndNoBlock) {
  const std::vector<BYTE> devmode = Devmode();
  const size_t blocks = sim::LiveGlobalBlocks();
  ASSERT_TRUE(sim::FailCall("GetPrinterW", ERROR_INVALID_HANDLE, sim::kAlways));
  EXPECT_EQ(nullptr, Create(devmode));
  sim::ClearFaults();
  const std::vector<sim::DocumentEventCall> events = sim::DocumentEventCalls();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(DOCUMENTEVENT_CREATEDCPRE, events[0].event);
  EXPECT_EQ(DOCUMENTEVENT_FAILURE, events[0].result);
  EXPECT_EQ(nullptr, GetModuleHandleW((recorded.driverFolder + u"tolvui.dll").c_str()));
  EXPECT_EQ(blocks, sim::LiveGlobalBlocks());
  EXPECT_EQ(1u + 1u, sim::OpenPrinterHandles());  // the fixture's two
}

}  // namespace

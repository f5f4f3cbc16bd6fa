#include "core/trace_log.h"

#include <cstring>
#include <string>

#include "core/devmode_merge.h"
#include "core/settings_model.h"
#include "tests/core/paper_fixture.h"
#include "module_fixture.h"

namespace {

using WString = std::basic_string<WCHAR>;
const WCHAR kLogFile[] = TEXT("c:\\DEBUG_LOG\\WIN2000\\DDI_PRNUI_TRACE_LOG.txt");

class TraceLog : public DriverModuleTest {
 protected:
  void SetUp() override {
    DriverModuleTest::SetUp();
    trc_Shutdown();
    CreateDirectoryW(TEXT("C:\\Drivers"), nullptr);
    CreateDirectoryW(TEXT("C:\\Drivers\\x64"), nullptr);
    SYSTEMTIME at{};
    at.wYear = 2026;
    at.wMonth = 3;
    at.wDay = 7;
    at.wHour = 9;
    at.wMinute = 5;
    at.wSecond = 4;
    winsys::sim::SetVirtualClock(at);
  }
  void TearDown() override {
    trc_Shutdown();
    DriverModuleTest::TearDown();
  }

  static void WriteCfg(const std::string& text) {
    HANDLE f = CreateFileW(TEXT("C:\\Drivers\\x64\\tolv.cfg"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    trc_ReloadConfig();
  }
  static void UseFlags(const char* log) { WriteCfg(std::string("[LOG]\r\nLog=") + log + "\r\n"); }

  static std::string LogText() {
    HANDLE f = CreateFileW(kLogFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "<none>";
    std::string text(70000, '\0');
    DWORD got = 0;
    ReadFile(f, &text[0], static_cast<DWORD>(text.size()), &got, nullptr);
    CloseHandle(f);
    text.resize(got);
    return text;
  }

  static std::string Prefix() {
    char ids[64];
    std::snprintf(ids, sizeof ids, "P[%08x] T[%08x] ", static_cast<unsigned>(GetCurrentProcessId()),
                  static_cast<unsigned>(GetCurrentThreadId()));
    return std::string("03-07-2026 09:05:04 ") + ids;
  }
};

TEST_F(TraceLog, FlagsFromConfiguration) {
  struct Case {
    const char* cfg;
    DWORD flags;
  } cases[] = {
      {"[LOG]\r\nLog=0x23\r\n", 0x23},       {"[LOG]\r\nLog=35\r\n", 0x23},
      {"[LOG]\r\nLog=0x80000003\r\n", 0x80000003},
      {"[LOG]\r\nLog=12345678901\r\n", 0},   // more than 10 characters: ignored
      {"[LOG]\r\nLog=0x2z\r\n", 0},          {"[LOG]\r\n", 0},
      {"[OTHER]\r\nLog=1\r\n", 0},
  };
  for (const Case& c : cases) {
    WriteCfg(c.cfg);
    EXPECT_EQ(c.flags, trc_GetFlags()) << c.cfg;
    EXPECT_EQ(c.flags & TRC_ENABLED, trc_IsEnabled()) << c.cfg;
  }
  DeleteFileW(TEXT("C:\\Drivers\\x64\\tolv.cfg"));
  trc_ReloadConfig();
  EXPECT_EQ(0u, trc_GetFlags());  // no file: off
}

TEST_F(TraceLog, OffWritesNothingAndCreatesNoFolder) {
  UseFlags("0x3E");  // every bit but TRC_ENABLED
  EXPECT_EQ(1, trc_Enter(TEXT("DrvDocumentEvent")));
  EXPECT_EQ(1, trc_Leave(TEXT("%d"), 1));
  EXPECT_EQ(1, trc_Print(TEXT("text")));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(TEXT("c:\\DEBUG_LOG")));
}

TEST_F(TraceLog, InAndOutLinesWithPrefixAndEmptyLineAfterOut) {
  UseFlags("0x3");
  EXPECT_EQ(1, trc_Enter(TEXT("DrvDocumentPropertySheets")));
  EXPECT_EQ(1, trc_Print(TEXT("plain %d caf\x00e9"), 7));
  EXPECT_EQ(1, trc_Leave(TEXT("ret=%d"), -1));
  const std::string p = Prefix();
  EXPECT_EQ(p + "IN <<DrvDocumentPropertySheets\r\n"
                "plain 7 caf\xe9\r\n" +
                p + "OUT>>ret=-1\r\n\r\n",
            LogText());
  EXPECT_EQ(0u, winsys::sim::OpenFileCount());  // each line opened and closed the file
}

TEST_F(TraceLog, LinesOf514CharactersAreRefused) {
  UseFlags("0x3");
  const int prefix = static_cast<int>(Prefix().size()) + 5;  // "IN <<"
  const WString fits(513 - prefix, 'a'), tooLong(514 - prefix, 'a');
  EXPECT_EQ(0, trc_Enter(tooLong.c_str()));
  EXPECT_EQ("<none>", LogText());
  EXPECT_EQ(1, trc_Enter(fits.c_str()));
  EXPECT_EQ(Prefix() + "IN <<" + std::string(fits.size(), 'a') + "\r\n", LogText());

  const WString plain(514, 'b');
  EXPECT_EQ(0, trc_Print(TEXT("%s"), plain.c_str()));
  EXPECT_EQ(0, trc_Print(TEXT("%s%s"), plain.c_str(), plain.c_str()));  // beyond the formatter's output
  EXPECT_EQ(1, trc_Print(TEXT("%s"), plain.substr(1).c_str()));
}

TEST_F(TraceLog, DebuggerFlagSendsLinesToDebugOutputOnly) {
  UseFlags("0x80000003");
  winsys::sim::ClearDebugOutput();
  EXPECT_EQ(1, trc_Enter(TEXT("DrvEnablePDEV")));
  EXPECT_EQ(1, trc_Print(TEXT("x")));
  const std::string p = Prefix();
  const WString expected = WString(p.begin(), p.end()) + TEXT("IN <<DrvEnablePDEV\r\nx\r\n");
  EXPECT_EQ(expected, WString(winsys::sim::DebugOutput().c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(TEXT("c:\\DEBUG_LOG")));
}

TEST_F(TraceLog, UnopenableFileFailsWritesQuietly) {
  UseFlags("0x3");
  winsys::sim::FailCall("file.create_for_write", ERROR_ACCESS_DENIED, 1);
  EXPECT_EQ(0, trc_Print(TEXT("lost")));
  EXPECT_EQ(0, trc_Print(TEXT("lost too")));  // not retried
}

TEST_F(TraceLog, DmFieldsDump) {
  UseFlags("0x9");
  DEVMODEW dm{};
  dm.dmFields = 0x1 | 0x40 | 0x100 | 0x10000000;
  EXPECT_EQ(1, trc_DumpDmFields(nullptr, &dm));
  EXPECT_EQ(0, trc_DumpDmFields(TEXT("<T>"), nullptr));
  const std::string expected =
      "\r\n<dmFields>\r\n"
      "dmOrientation = ON\r\ndmPaperSize = OFF\r\ndmPaperLength = OFF\r\ndmPaperWidth = OFF\r\n"
      "dmScale = OFF\r\ndmPosition = OFF\r\ndmNup = ON\r\ndmCopies = ON\r\ndmDefaultSource = OFF\r\n"
      "dmPrintQuality = OFF\r\ndmColor = OFF\r\ndmDuplex = OFF\r\ndmYResolution = OFF\r\n"
      "dmTTOption = OFF\r\ndmCollate = OFF\r\ndmFormName = OFF\r\ndmLogPixels = OFF\r\n"
      "dmBitsPerPel = OFF\r\ndmPelsWidth = OFF\r\ndmPelsheight = OFF\r\ndmDisplayFlags = OFF\r\n"
      "dmDisplayFrequen = OFF\r\ndmICMMetHod = OFF\r\ndmICMintent = OFF\r\ndmMediaType = OFF\r\n"
      "dmDitherType = OFF\r\ndmPanningWidth = OFF\r\ndmPanningHeight = ON\r\n"
      "<T>\r\nlpDevmode = NULL\r\n";
  EXPECT_EQ(expected, LogText());
  EXPECT_EQ(0u, winsys::sim::OpenFileCount());
}

TEST_F(TraceLog, PublicDevmodeDumpKeepsTheFileOpen) {
  UseFlags("0x5");
  DEVMODEW dm{};
  for (WCHAR& c : dm.dmDeviceName) c = 'D';  // no terminator: the field's 32 characters only
  dm.dmSpecVersion = 0x401;
  dm.dmSize = 220;
  dm.dmDriverExtra = 1356;
  dm.dmFields = 0x80FF03;
  dm.dmOrientation = -2;
  dm.dmCopies = 3;
  std::memcpy(dm.dmFormName, TEXT("A4"), 6);
  dm.dmPelsWidth = 0xFFFFFFFF;
  dm.dmPanningHeight = 12;
  EXPECT_EQ(1, trc_DumpPublicDevmode(nullptr, &dm));
  const std::string expected = "\r\n<PublicDevmode>\r\n"
                               "dmDeviceName       =" + std::string(32, 'D') + "\r\n"
                               "dmSpecVersion      =1025\r\n"
                               "dmDriverVersion    =0\r\n"
                               "dmSize             =220\r\n"
                               "dmDriverExtra      =1356\r\n"
                               "dmFields           =80FF03\r\n"
                               "dmOrientation      =-2\r\n"
                               "dmPaperSize        =0\r\n"
                               "dmPaperLength      =0\r\n"
                               "dmPaperWidth       =0\r\n"
                               "dmScale            =0\r\n"
                               "dmCopies           =3\r\n"
                               "dmDefaultSource    =0\r\n"
                               "dmPrintQuality     =0\r\n"
                               "dmColor            =0\r\n"
                               "dmDuplex           =0\r\n"
                               "dmYResolution      =0\r\n"
                               "dmTTOption         =0\r\n"
                               "dmCollate          =0\r\n"
                               "dmFormName         =A4\r\n"
                               "dmLogPixels        =0\r\n"
                               "dmBitsPerPel       =0\r\n"
                               "dmPelsWidth        =-1\r\n"
                               "dmPelsHeight       =0\r\n"
                               "dmDisplayFlags     =0\r\n"
                               "dmDisplayFrequency =0\r\n"
                               "dmICMMethod        =0\r\n"
                               "dmICMIntent        =0\r\n"
                               "dmMediaType        =0\r\n"
                               "dmDitherType       =0\r\n"
                               "dmReserved1        =0\r\n"
                               "dmReserved2        =0\r\n"
                               "dmPanningWidth     =0\r\n"
                               "dmPanningHeight    =12\r\n";
  EXPECT_EQ(expected, LogText());
  EXPECT_EQ(1u, winsys::sim::OpenFileCount());  // its use is never given back
  EXPECT_EQ(0, trc_DumpPublicDevmode(TEXT("x"), nullptr));
  EXPECT_EQ(expected + "x\r\nlpdevmode = NULL\r\n", LogText());
}

class TraceItems : public TraceLog {
 protected:
  SettingsBuffer settings_{};
  DeviceBuffer device_{};
};

TEST_F(TraceItems, StringValuesAreBoundedByTheirCells) {
  // FunctionID 1 (the device name) fills its cell without a terminator; the
  // bytes after it are not part of the value.
  for (int i = 0; i < 64; i += 2) settings_.bytes[i] = 'N';
  settings_.bytes[64] = 'X';
  settings_.bytes[66] = 'Y';
  WriteCfg("[LOG]\r\nLog=0x5\r\nLOGOUT.DDMID=1\r\n");
  EXPECT_EQ(1, trc_DumpItems(0, nullptr, &settings_, &device_));
  EXPECT_EQ(1, trc_DumpPrivateItem(TEXT("<P>"), &settings_, 1));
  const std::string rule(69, '-');
  const std::string name(32, 'N');
  EXPECT_EQ(rule + "\r\n[0x0001] = [" + name + "]\r\n" + rule + "\r\n<P>\r\nFunctionID:1(0x1)       = " + name +
                "\r\n",
            LogText());
}

TEST_F(TraceItems, CategoriesAndExtraIds) {
  WriteCfg("[LOG]\r\nLog=0x110031\r\nlogout.ddmid=0x1863\r\nLOGOUT.DDMID=6243\r\nLOGOUT.DDMID=zz\r\n");
  // Within the category mask only callers that share a bit dump.
  EXPECT_EQ(1, trc_DumpItems(TRC_CAT_DOCPROPS, TEXT("skipped"), &settings_, &device_));
  EXPECT_EQ("<none>", LogText());
  EXPECT_EQ(1, trc_DumpItems(TRC_CAT_ENABLEPDEV, TEXT("<Items>"), &settings_, &device_));
  const std::string text = LogText();
  EXPECT_EQ(0u, text.find("<Items>\r\n" + std::string(69, '-') + "\r\n[0x0001] = ["));
  EXPECT_NE(std::string::npos, text.find("[0x0007] = ["));
  EXPECT_NE(std::string::npos, text.find("\n[0x0101] = "));  // both ranges
  // The extra ID comes once, after the ranges, right before the closing rule.
  const size_t extra = text.find("[0x1863]");
  ASSERT_NE(std::string::npos, extra);
  EXPECT_EQ(std::string::npos, text.find("[0x1863]", extra + 1));
  EXPECT_EQ(text.size() - 71, text.find("\r\n", extra) + 2);
  EXPECT_EQ(1, trc_DumpItems(TRC_CAT_ENABLEPDEV, nullptr, nullptr, nullptr));  // no buffers: nothing
  EXPECT_EQ(text, LogText());
  EXPECT_EQ(0u, winsys::sim::OpenFileCount());
}

TEST_F(TraceItems, ValueFormsByType) {
  UseFlags("0x1");
  // FunctionID 7 (orientation, a short in the public part).
  ASSERT_EQ(0, ddm_SetValueArgTyped(&settings_, &device_, 7, DDMTYPE_SHORT, SettingArg::Number(2)));
  EXPECT_EQ(1, trc_DumpItem(7, &settings_, &device_));
  EXPECT_EQ(0, trc_DumpItem(0, &settings_, &device_));
  EXPECT_EQ(0, trc_DumpItem(65000, &settings_, &device_));  // not listed
  EXPECT_EQ("[0x0007] = [2]\r\n", LogText());
}


TEST_F(TraceLog, DevmodeMergeDumpsOnlyInTheRulesVariant) {
  PaperModel m(64);
  auto device = std::make_unique<DeviceBuffer>();
  auto output = std::make_unique<SettingsBuffer>();
  ASSERT_EQ(1, ddm_SetDefaults(&m.model, output.get(), nullptr, TEXT("Office")));
  DEVMODEW in{};
  in.dmSpecVersion = 0x401;
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES;
  in.dmCopies = 3;
  UseFlags("0xD");  // on, with DEVMODE and dmFields dumps
  ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), &in, device.get(), nullptr, DMX_RES_OPTIONS));
  EXPECT_EQ(std::string::npos, LogText().find("DEVMODE("));
  ASSERT_EQ(1, dmx_MergeDevmodeWithRules(&m.model, output.get(), &in, device.get(), nullptr, DMX_RES_OPTIONS));
  const std::string log = LogText();
  size_t at = 0;
  for (const char* heading : {"Input DEVMODE(Public)", "Input DEVMODE(dmFields)", "Input DEVMODE(Private)",
                              "Output DEVMODE(Public)", "Output DEVMODE(dmFields)", "Output DEVMODE(Private)"}) {
    at = log.find(heading, at);
    ASSERT_NE(std::string::npos, at) << heading;
  }
}

}  // namespace

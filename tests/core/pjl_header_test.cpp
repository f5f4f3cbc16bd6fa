// The PJL job header builder: whole headers of the sample printer, both
// string modes, the placeholders and their offsets, value texts, condition
// lists, the job-control library's lines, fax lines and every error code.
#include "core/pjl_header.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/ddd_format.h"
#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/scrambler.h"
#include "core/settings_blocks.h"
#include "job_control_control.h"
#include "office_printer.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/buildtree/build_tree.h"

namespace {

using WString = std::basic_string<WCHAR>;
using namespace ddd_format;

constexpr const WCHAR* kDriverFolder = TEXT("C:\\Drivers\\x64\\");

SYSTEMTIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t = {};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// A small model of the test's own: feature words, product kind and PJL
// header entries, loaded as a main image.
struct SmallModel {
  dddw::DddFile file;
  DddImage main{}, linked{};
  bool loaded = false;

  explicit SmallModel(uint32_t word0 = 0, uint32_t word1 = 0, uint32_t productKind = 1) {
    file.fileName = "SMALL.DDD";
    file.SetEntry(kEntryPjlBaseSize, {1024});
    file.SetEntry(kEntryProductKind, {productKind - 1});  // stored as the kind less one
    file.SetEntry(24, {8});
    file.SetEntry(25, {64});
    file.SetEntry(kEntryFeatureWord0, {word0});
    file.SetEntry(kEntryFeatureWords12, {word1, 0});
    file.SetEntryStrings(kEntryHeaderString0 + 3, {dddw::S("VNJCL.DLL")});
  }
  ~SmallModel() {
    if (loaded) ddd_CloseBoth(&main, &linked);
  }
  SmallModel& Entry(const dddw::PjlEntry& e) {
    file.Add(15, file.NextKey(15), e);
    return *this;
  }
  SmallModel& JobMode() { return Entry(Pjl(0, "@PJL JOB MODE=", "PRINTER")); }
  static dddw::PjlEntry Pjl(uint16_t functionId, const std::string& keyword, const std::string& text = "",
                            std::vector<dddw::Cond> conditions = {}, uint16_t flags = 0) {
    dddw::PjlEntry e;
    e.functionId = functionId;
    e.keyword = keyword.empty() ? dddw::Str() : dddw::S(keyword);
    e.text = text.empty() ? dddw::Str() : dddw::S(text);
    e.conditions = conditions;
    e.flags = flags;
    return e;
  }
  const DddImage* Main() {
    if (!loaded) {
      const dddw::Bytes bytes = file.Build();
      loaded = ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2) == DDD_OK;
      EXPECT_TRUE(loaded);
    }
    return &main;
  }
};

dddw::Cond If(uint8_t op, uint16_t functionId, dddw::Value value, uint8_t link = 4) {
  dddw::Cond c;
  c.op = op;
  c.functionId = functionId;
  c.value = value;
  c.link = link;
  return c;
}

// Settings buffers of a job and the helpers that set them and build headers.
struct JobBuffers {
  SettingsBuffer settings{};
  DeviceBuffer device{};
  HANDLE formPrinter = nullptr;  // the printer whose forms a custom paper reads

  void SetNumber(uint16_t functionId, uint16_t type, uint64_t value) {
    const int32_t size = static_cast<int32_t>(ddm_NumericTypeSize(type));
    ASSERT_EQ(0, ddm_SetValue(functionId, &settings, &device, type, size, &value)) << functionId;
  }
  void SetText(uint16_t functionId, const WCHAR* text) {
    ASSERT_EQ(1, ddm_StoreValue(functionId, &settings, &device, -1, DDMTYPE_STRING, &text)) << functionId;
  }

  PjlHeaderRequest Request(const WCHAR* documentName = TEXT("Report")) {
    PjlHeaderRequest r{};
    r.settings = &settings;
    r.device = &device;
    r.documentName = documentName;
    r.jobControlLines = 1;
    r.printer = formPrinter;
    return r;
  }

  // Builds into a buffer of the model's estimate; the code in *rc.
  std::string Build(const DddImage* main, const DddImage* linked, PjlHeaderRequest& r, int32_t* rc = nullptr) {
    const int32_t size = pjl_EstimateHeaderSize(main, linked);
    EXPECT_GT(size, 0);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1), '\x7F');
    const int32_t n = pjl_BuildHeader(main, linked, &r, buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (rc) *rc = n;
    if (n < 0) return std::string();
    EXPECT_EQ('\0', buffer[static_cast<size_t>(n)]);
    return std::string(buffer.data(), static_cast<size_t>(n));
  }
  std::string Small(SmallModel& m, PjlHeaderRequest& r, int32_t* rc = nullptr) {
    return Build(m.Main(), &m.linked, r, rc);
  }
};

dddw::Bytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return dddw::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample model's driver data with its default settings, the test program
// standing in for the driver library in the driver folder, the job-control
// library stand-in beside it, and the clock at 7 March 2024, 09:05:00.
struct PjlHeaderTest : testing::Test, JobBuffers {
  DddImage main{}, linked{};
  SettingsModel sample{};
  HMODULE njcl = nullptr;
  NjclTestScriptFn script = nullptr;
  NjclTestLogFn log = nullptr;

  void SetUp() override {
    const dddw::Bytes mainBytes = ReadHostFile(SampleModelFile("VMZ220B.DDD"));
    const dddw::Bytes linkedBytes = ReadHostFile(SampleModelFile("VMZ220BX.DDD"));
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(mainBytes.data(), mainBytes.size(), &main, nullptr, 2));
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(linkedBytes.data(), linkedBytes.size(), &linked, &main, 1));
    sample.main = &main;
    sample.linked = &linked;
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\x64\\tolvdrv.dll"));
    mod_SetModuleHandle(GetModuleHandleW(nullptr));
    mod_ForgetFolder();
    const WString library = WString(kDriverFolder) + TEXT("VNJCL.DLL");
    ASSERT_TRUE(winsys::sim::PlaceModule(library.c_str(), tolv_build::BuildPath(TOLV_NJCL_LIBRARY)));
    // The test's own load keeps the stand-in's record across the builder's load and free.
    njcl = LoadLibraryW(library.c_str());
    ASSERT_NE(nullptr, njcl);
    reinterpret_cast<NjclTestResetFn>(reinterpret_cast<void*>(GetProcAddress(njcl, "NjclTest_Reset")))();
    script = reinterpret_cast<NjclTestScriptFn>(reinterpret_cast<void*>(GetProcAddress(njcl, "NjclTest_Script")));
    log = reinterpret_cast<NjclTestLogFn>(reinterpret_cast<void*>(GetProcAddress(njcl, "NjclTest_Log")));
    ASSERT_TRUE(script && log);
    pjl_ForgetStringMode();
    ASSERT_EQ(1, ddm_SetDefaults(&sample, &settings, &device, TEXT("Office")));
    winsys::sim::SetVirtualClock(Utc(2024, 3, 7, 9, 5, 0));
  }
  void TearDown() override {
    if (njcl) FreeLibrary(njcl);
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
    ddd_CloseBoth(&main, &linked);
  }

  std::string BuildSample(PjlHeaderRequest& r, int32_t* rc = nullptr) { return Build(&main, &linked, r, rc); }
  std::string Log() {
    char text[4096];
    log(text, sizeof text);
    return text;
  }
};

const char kUtf8Start[] =
    "\x1B%-12345X@PJL JOB MODE=PRINTER\n"
    "@PJL SET STRINGCODESET=UTF8\n"
    "@PJL COMMENT DATE=03/07/2024\n"
    "@PJL COMMENT TIME=09:05:00\n";

TEST_F(PjlHeaderTest, SampleHeaderOfAPlainJob) {
  SetNumber(5203, DDMTYPE_BOOL, 1);  // the job-owner lines are wanted
  SetNumber(295, DDMTYPE_WORD, 1);   // one page per sheet
  SetNumber(18, DDMTYPE_SHORT, 2);
  PjlHeaderRequest r = Request();
  int32_t rc = 0;
  const std::string header = BuildSample(r, &rc);
  EXPECT_EQ(std::string(kUtf8Start) +
                "@PJL COMMENT DNAME=Report\n"
                "@PJL SET JOBNAME=Report\n"
                "@PJL SET USERNAME=TestUser\n"
                "@PJL SET JOBPROP=\"@NUPC=0\"\n"
                "@PJL SET JOBPROP=\"@HOAD=192.0.2.10\"\n"
                "@PJL SET JOBPROP=\"@JOAU=5,0,0:TestUser@TOLVPC\"\n"
                "@PJL SET JOBPROP=\"@HONM=TOLVPC\"\n"
                "@PJL SET QTY=1\n"
                "@PJL SET DUPLEX=OFF\n"
                "@PJL SET PAPER=LETTER\n"
                "@PJL ENTER LANGUAGE=ZKL\n",
            header);
  EXPECT_EQ(static_cast<int32_t>(header.size()), rc);
  // A printer reads the whole header as PJL: after the exit sequence every
  // line is a PJL command (a bare job-control line would end PJL there).
  ASSERT_EQ(0u, header.find("\x1B%-12345X"));
  for (size_t at = 9; at < header.size();) {
    const size_t end = header.find('\n', at);
    ASSERT_NE(std::string::npos, end) << "unterminated last line";
    EXPECT_EQ(0u, header.compare(at, 5, "@PJL ")) << header.substr(at, end - at);
    at = end + 1;
  }
  EXPECT_EQ(0u, r.bktpOffset);
  EXPECT_EQ(0u, r.sideStartOffset);
  EXPECT_EQ(
      "DHGetNJCLStringOfNup code=0 size=18\n"
      "DHGetNJCLStringOfHostAddress size=48\n"
      "DHGetNJCLStringOfJobOwnerStringFromUserHostName c1=5 c2=0 c3=0 size=47\n"
      "DHGetNJCLStringOfHostNameEx kind=32 size=47 reserved=null\n",
      Log());
  EXPECT_EQ(1, pjl_IsUtf8Mode());
}

std::string Ansi(const WString& text) {
  char bytes[256] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

TEST_F(PjlHeaderTest, UnicodeAndAnsiModesOfADoubleByteName) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  SetNumber(295, DDMTYPE_WORD, 1);
  const WString name = TEXT("\x8CC7\x6599");  // two double-byte characters in code page 932
  PjlHeaderRequest r = Request(name.c_str());
  const std::string utf8 = BuildSample(r);
  EXPECT_EQ(std::string(kUtf8Start) + "@PJL COMMENT DNAME=\xE8\xB3\x87\xE6\x96\x99\n"
                                      "@PJL SET JOBNAME=\xE8\xB3\x87\xE6\x96\x99\n@PJL SET JOBPROP=\"@NUPC=0\"\n",
            utf8.substr(0, utf8.find("@PJL SET QTY")));

  // On the oldest systems everything is in the ANSI code page, without the
  // job-mode and string-code-set lines: the job-mode entry stands at its place.
  pjl_ForgetStringMode();
  winsys::sim::OsVersion old;
  old.platform = VER_PLATFORM_WIN32_WINDOWS;
  old.major = 4;
  old.minor = 0;
  winsys::sim::SetOsVersion(old);
  const std::string sjis = Ansi(name);
  ASSERT_EQ(4u, sjis.size());
  const std::string ansi = BuildSample(r);
  EXPECT_EQ("\x1B%-12345X@PJL COMMENT DATE=03/07/2024\n@PJL COMMENT TIME=09:05:00\n@PJL COMMENT DNAME=" + sjis +
                "\n@PJL JOB MODE=PRINTER\n@PJL SET JOBNAME=" + sjis + "\n@PJL SET JOBPROP=\"@NUPC=0\"\n",
            ansi.substr(0, ansi.find("@PJL SET QTY")));
  EXPECT_EQ(0, pjl_IsUtf8Mode());
}

// The comment carries the name in UTF-8, every character but controls; the
// entry carries what the system code page can: a Western one its accented
// letters, never a character it lacks as '?'. A name of blanks or with a
// control character goes into neither.
TEST_F(PjlHeaderTest, DocumentNamesInTheCommentAndTheEntry) {
  struct Case {
    UINT codePage;
    const WCHAR* name;
    const char* comment;  // the DNAME line's text, or null for no line
    const char* entry;    // the JOBNAME line's text, or null for no line
  } cases[] = {
      {1252, TEXT("   "), nullptr, nullptr},
      {1252, TEXT("Re\tport"), nullptr, nullptr},
      {1252, TEXT("Re\x0085port"), nullptr, nullptr},
      {1252, TEXT(""), nullptr, nullptr},
      {1252, TEXT("\x3000"), nullptr, nullptr},
      {1252, TEXT("Caf\x00E9"), "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {1252, TEXT("M\x00FCller"), "M\xC3\xBCller", "M\xC3\xBCller"},
      {1252, TEXT("\x00C0 \x00FF"), "\xC3\x80 \xC3\xBF", "\xC3\x80 \xC3\xBF"},
      {1252, TEXT("\x5831\x544A\x66F8"), "\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8", nullptr},
      {1252, TEXT("Caf\x00E9 \x5831"), "Caf\xC3\xA9 \xE5\xA0\xB1", nullptr},
      {932, TEXT("Caf\x00E9"), "Caf\xC3\xA9", nullptr},
      {932, TEXT("\x5831\x544A\x66F8"), "\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8",
       "\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8"},
  };
  // The header's strings in UTF-8, as on every NT-based system (the mode is
  // taken at the first build).
  winsys::sim::SetOsVersion(winsys::sim::OsVersion{});
  pjl_ForgetStringMode();
  for (const Case& c : cases) {
    ASSERT_TRUE(winsys::sim::SetAnsiCodePage(c.codePage));
    PjlHeaderRequest r = Request(c.name);
    const std::string header = BuildSample(r);
    SCOPED_TRACE(std::to_string(c.codePage) + " " + header.substr(0, 200));
    const size_t comment = header.find("@PJL COMMENT DNAME="), entry = header.find("@PJL SET JOBNAME=");
    if (c.comment)
      EXPECT_EQ(std::string("@PJL COMMENT DNAME=") + c.comment + "\n", header.substr(comment, header.find('\n', comment) + 1 - comment));
    else
      EXPECT_EQ(std::string::npos, comment);
    if (c.entry)
      EXPECT_EQ(std::string("@PJL SET JOBNAME=") + c.entry + "\n", header.substr(entry, header.find('\n', entry) + 1 - entry));
    else
      EXPECT_EQ(std::string::npos, entry);
    EXPECT_EQ(std::string::npos, header.find('?'));
  }
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(1252));
  // A name of more than 24 bytes is cut for the entry, never for the comment.
  PjlHeaderRequest r = Request(TEXT("Quarterly report for the board"));
  const std::string header = BuildSample(r);
  EXPECT_NE(std::string::npos, header.find("DNAME=Quarterly report for the board\n"));
  EXPECT_NE(std::string::npos, header.find("@PJL SET JOBNAME=Quarterly report for the\n"));
}

// The checks at their edges: controls (C0, DEL, C1), surrogates that pair
// and those that do not, blanks; in a Western code page its whole upper
// half from 0xA0, never a character it lacks.
TEST(PjlTextChecks, NamesAtTheEdgesOfWhatALineCarries) {
  const struct {
    const WCHAR* text;
    int unicode;  // pjl_CheckUnicodeText
    int ansi;     // pjl_CheckText in code page 1252 with the document-name ranges
  } cases[] = {
      {TEXT("a\x007E"), 1, 1},        {TEXT("a\x007F"), 0, 0},           {TEXT("a\x009F"), 0, 0},
      {TEXT("a\x00A0"), 1, 1},        {TEXT("a\x00FF"), 1, 1},           {TEXT("a\x001F"), 0, 0},
      {TEXT("\xD800\xDC00"), 1, 0},   {TEXT("\xDBFF\xDFFF"), 1, 0},      {TEXT("a\xD800"), 0, 0},
      {TEXT("\xDBFF a"), 0, 0},        {TEXT("a\xDC00"), 0, 0},           {TEXT("a\xDFFF"), 0, 0},
      {TEXT("\xDBFF\xDBFF\xDFFF"), 0, 0}, {TEXT(" \x3000 "), 0, 0},      {TEXT("\x3000") TEXT("a"), 1, 0},
      {TEXT("a\x0100"), 1, 0},        {TEXT(""), 0, 0},                   {TEXT("A"), 1, 1},
  };
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(1252));
  static const uint16_t kSingle[] = {0x20, 0x7E, 0xA1, 0xDF};
  static const uint16_t kDouble[] = {0x8140, 0xFCFC};
  for (const auto& c : cases) {
    const WString text = c.text;
    std::string units;
    for (WCHAR u : text) units += std::to_string(u) + " ";
    EXPECT_EQ(c.unicode, pjl_CheckUnicodeText(c.text)) << units;
    EXPECT_EQ(c.ansi, pjl_CheckText(c.text, kSingle, 2, kDouble, 1)) << units;
  }
  EXPECT_EQ(0, pjl_CheckUnicodeText(nullptr));
  EXPECT_EQ(0, pjl_CheckText(nullptr, kSingle, 2, kDouble, 1));
  // Without a range above 0xA0 the upper half stays out.
  static const uint16_t kAscii[] = {0x20, 0x7E};
  EXPECT_EQ(0, pjl_CheckText(TEXT("Caf\x00E9"), kAscii, 1, kDouble, 1));
  EXPECT_EQ(1, pjl_CheckText(TEXT("Cafe"), kAscii, 1, kDouble, 1));
}

TEST_F(PjlHeaderTest, PlaceholdersAndTheirOffsets) {
  SetNumber(321, DDMTYPE_WORD, 2);
  SetNumber(446, DDMTYPE_BYTE, 1);
  SetNumber(1328, DDMTYPE_BOOL, 1);
  SetNumber(16, DDMTYPE_SHORT, 2);
  struct Case {
    bool quoted;
    uint16_t number;
    const char* bktp;
  } cases[] = {
      {false, 0, "                    \n"},
      {false, 42, "@BKTP=42\n"},
      {true, 0, "                                      \n"},
      {true, 42, "@PJL SET JOBPROP=\"@BKTP=42\"\n"},
  };
  for (const Case& c : cases) {
    SmallModel m((1u << 26) | (c.quoted ? 1u << 18 : 0u), 1u << (55 - 32));
    m.JobMode().Entry(SmallModel::Pjl(0, "%P")).Entry(SmallModel::Pjl(0, "@END=", "1"));
    PjlHeaderRequest r = Request(nullptr);
    r.bktpNumber = c.number;
    r.sideStartValue = 7;
    const std::string header = Small(m, r);
    const std::string side = "@PJL SET IWASIDE2START=    7\n";
    EXPECT_EQ(std::string(kUtf8Start) + side + c.bktp + "@END=1\n", header);
    EXPECT_EQ(std::strlen(kUtf8Start), r.sideStartOffset);
    EXPECT_EQ(c.number ? 0u : std::strlen(kUtf8Start) + side.size(), r.bktpOffset);
  }
  // One-sided printing has no IWASIDE2START line; a job type 3 with feature bit 42 has no BKTP line.
  SetNumber(16, DDMTYPE_SHORT, 1);
  SetNumber(334, DDMTYPE_WORD, 3);
  SmallModel m(1u << 26, (1u << (55 - 32)) | (1u << (42 - 32)));
  m.JobMode().Entry(SmallModel::Pjl(0, "%P"));
  PjlHeaderRequest r = Request(nullptr);
  EXPECT_EQ(kUtf8Start, Small(m, r));
  EXPECT_EQ(0u, r.sideStartOffset);
  EXPECT_EQ(0u, r.bktpOffset);
}

TEST_F(PjlHeaderTest, ValueTextsOfTheirFunctionIds) {
  struct Case {
    uint16_t functionId;
    std::vector<std::pair<uint16_t, uint64_t>> values;  // FunctionID, value (types as the item table has them)
    const char* expected;
  } cases[] = {
      {1834, {{1834, 5}, {1835, 3}, {1836, 5}, {1837, 0}, {1838, 1}, {1839, 12000}}, "@K=3:5\n"},
      {1834, {}, "@K=\n"},
      {12, {{12, 3}}, "@K=3\n"},
      {1333, {}, "@K=ON\n"},
      {438, {{438, 2}}, "@K=SEF\n"},
      {412, {{438, 2}, {404, 1}, {407, 4}, {412, 1}}, "@K=LEF\n"},
      {410, {{410, 9}}, "@K=A4\n"},
      {411, {{411, 258}}, "@K=16KAI\n"},
      {1800, {{1800, 1}, {1801, 7}}, "@K=1\n"},  // not a fax job: generic
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, ddm_SetDefaults(&sample, &settings, &device, TEXT("Office")));
    for (const auto& v : c.values) {
      uint16_t type = 0;
      dma_LookupItem(v.first, nullptr, &type, nullptr, nullptr, &settings, &device, nullptr, nullptr, nullptr);
      uint16_t stored = 0;
      dma_LookupItem(v.first, &stored, nullptr, nullptr, nullptr, &settings, &device, nullptr, nullptr, nullptr);
      SetNumber(v.first, type ? type : stored, v.second);
    }
    SmallModel m;
    m.JobMode().Entry(SmallModel::Pjl(c.functionId, "@K="));
    PjlHeaderRequest r = Request(nullptr);
    EXPECT_EQ(std::string(kUtf8Start) + c.expected, Small(m, r)) << c.functionId;
  }
}

TEST_F(PjlHeaderTest, FaxJobTimesProtectedTextsAndDeviceCopies) {
  // A fax product: the send time of 1800 and the protected form of 1865.
  SetNumber(1800, DDMTYPE_WORD, 1);
  SetNumber(1801, DDMTYPE_WORD, 7);
  SetNumber(1802, DDMTYPE_WORD, 5);
  SetText(1865, TEXT("secret"));
  WCHAR* protectedText = nullptr;
  ASSERT_EQ(1, scr_ConvertString(1, TEXT("secret"), &protectedText));
  const std::string expected(protectedText, protectedText + lstrlenW(protectedText));
  GlobalFree(protectedText);
  SmallModel fax(0, 0, 2);
  fax.JobMode().Entry(SmallModel::Pjl(1800, "@TIME=")).Entry(SmallModel::Pjl(1865, "@CODE="));
  PjlHeaderRequest r = Request(nullptr);
  EXPECT_EQ(std::string(kUtf8Start) + "@TIME=07:05\n@CODE=" + expected + "\n", Small(fax, r));

  // Copies made by the device: the header asks for one when the model says so.
  SetNumber(12, DDMTYPE_SHORT, 3);
  SetNumber(18, DDMTYPE_SHORT, 1);
  SetNumber(8205, DDMTYPE_DWORD, 0x01010903);
  SmallModel copies((1u << 16) | (1u << 17));
  copies.JobMode().Entry(SmallModel::Pjl(12, "@QTY="));
  EXPECT_EQ(std::string(kUtf8Start) + "@QTY=1\n", Small(copies, r));
  SetNumber(8205, DDMTYPE_DWORD, 0x01010902);
  EXPECT_EQ(std::string(kUtf8Start) + "@QTY=3\n", Small(copies, r));
}

TEST_F(PjlHeaderTest, TextValuesLoseWhatCouldAddCommands) {
  // Setting 329 holds 8-bit text; it goes into one header only.
  BYTE* cell = nullptr;
  uint32_t cellSize = 0;
  ASSERT_EQ(0, dma_LookupItem(329, nullptr, nullptr, nullptr, &cellSize, &settings, &device, &cell, nullptr, nullptr));
  ASSERT_EQ(49u, cellSize);
  const char text[] = "Hi\r\n@PJL ENTER LANGUAGE=X\x1B\"!";
  std::memcpy(cell, text, sizeof text);
  SetText(5121, TEXT("Ann\r\n@PJL RESET\x7F\""));
  SmallModel m(1u << 18);
  m.JobMode().Entry(SmallModel::Pjl(329, "@PJL SET JOBPROP=\"@JOCO=", "")).Entry(SmallModel::Pjl(5121, "@OWNER="));
  PjlHeaderRequest r = Request(nullptr);
  EXPECT_EQ(std::string(kUtf8Start) + "@PJL SET JOBPROP=\"@JOCO=\"Hi@PJL ENTER LANGUAGE=X!\"\n"
                                      "@OWNER=\"Ann@PJL RESET\"\n",
            Small(m, r));
  EXPECT_EQ(std::string(kUtf8Start) + "@OWNER=\"Ann@PJL RESET\"\n", Small(m, r));

  // A text that fills its whole cell is cut to leave its terminator.
  std::memset(cell, 'x', cellSize);
  const std::string header = Small(m, r);
  EXPECT_NE(std::string::npos, header.find("\"" + std::string(48, 'x') + "\"\n"));
}

TEST_F(PjlHeaderTest, DelayedPrintTimeAcrossAMonthEnd) {
  // Local time, one hour ahead of UTC: 31 January 2024, 23:30.
  winsys::sim::SetVirtualClock(Utc(2024, 1, 31, 22, 30, 0));
  winsys::sim::SetTimeZone(60);
  struct Case {
    uint8_t hour, minute;
    const char* expected;
  } cases[] = {{23, 30, "@HOLD=2024:01:31:23:30\n"}, {23, 29, "@HOLD=2024:02:01:23:29\n"},
               {23, 31, "@HOLD=2024:01:31:23:31\n"}, {0, 5, "@HOLD=2024:02:01:00:05\n"}};
  for (const Case& c : cases) {
    SetNumber(451, DDMTYPE_BYTE, c.hour);
    SetNumber(452, DDMTYPE_BYTE, c.minute);
    SmallModel m;
    m.JobMode().Entry(SmallModel::Pjl(32784, "@HOLD="));
    PjlHeaderRequest r = Request(nullptr);
    const std::string header = Small(m, r);
    EXPECT_EQ(c.expected, header.substr(header.find("@HOLD="))) << int(c.hour) << ":" << int(c.minute);
    EXPECT_NE(std::string::npos, header.find("DATE=01/31/2024\n@PJL COMMENT TIME=23:30:00\n"));
  }
}

// A custom paper reads its size from the spooler form of its slot.
struct PjlCustomPaper : OfficePrinter, JobBuffers {
  void SetUp() override {
    OfficePrinter::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    formPrinter = printer;
    pjl_ForgetStringMode();
    ASSERT_EQ(1, ddm_SetDefaults(model, &settings, &device, TEXT("Office")));
    winsys::sim::SetVirtualClock(Utc(2024, 3, 7, 9, 5, 0));
  }
};

TEST_F(PjlCustomPaper, SizeFromItsForm) {
  FORM_INFO_1W form = {};
  WString name = TEXT("Custom1");
  form.Flags = FORM_USER;
  form.pName = &name[0];
  form.Size = {210000, 297000};
  form.ImageableArea = {0, 0, 210000, 297000};
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)));
  SetNumber(410, DDMTYPE_WORD, 262);
  struct Case {
    uint16_t where, direction;
    const char* expected;
  } cases[] = {{4, 2, "@PAPER=UNFIXED:210:297\n"}, {4, 1, "@PAPER=UNFIXED:297:210\n"}, {1, 2, nullptr}};
  for (const Case& c : cases) {
    SetNumber(409, DDMTYPE_WORD, c.where);
    SetNumber(412, DDMTYPE_WORD, c.direction);
    SmallModel m;
    m.JobMode().Entry(SmallModel::Pjl(410, "@PAPER="));
    PjlHeaderRequest r = Request(nullptr);
    int32_t rc = 0;
    const std::string header = Small(m, r, &rc);
    if (c.expected)
      EXPECT_EQ(std::string(kUtf8Start) + c.expected, header);
    else
      EXPECT_EQ(PJL_E_SETTING, rc);
  }
}

TEST_F(PjlHeaderTest, ConditionListsWithTheirLinkCodes) {
  using dddw::I16;
  // c1: copies is 2, c2: collate is 1, c3: duplex is 2.
  auto conditions = [](uint8_t l1, uint8_t l2, uint8_t l3) {
    return std::vector<dddw::Cond>{If(1, 12, I16(2), l1), If(1, 18, I16(1), l2), If(1, 16, I16(2), l3)};
  };
  struct Case {
    uint8_t links[3];
    bool (*expected)(bool, bool, bool);
  } cases[] = {
      {{2, 1, 4}, [](bool a, bool b, bool c) { return (a || b) && c; }},
      {{1, 3, 4}, [](bool a, bool b, bool c) { return (a && b) || c; }},
      {{5, 1, 4}, [](bool a, bool b, bool c) { return !a && b && c; }},
  };
  for (const Case& c : cases) {
    SmallModel m;
    m.JobMode().Entry(SmallModel::Pjl(0, "@HIT=", "1", conditions(c.links[0], c.links[1], c.links[2])));
    for (int bits = 0; bits < 8; ++bits) {
      const bool a = bits & 1, b = bits & 2, d = bits & 4;
      SetNumber(12, DDMTYPE_SHORT, a ? 2 : 1);
      SetNumber(18, DDMTYPE_SHORT, b ? 1 : 2);
      SetNumber(16, DDMTYPE_SHORT, d ? 2 : 1);
      PjlHeaderRequest r = Request(nullptr);
      const bool hit = Small(m, r).find("@HIT=1") != std::string::npos;
      EXPECT_EQ(c.expected(a, b, d), hit) << int(c.links[0]) << int(c.links[1]) << int(c.links[2]) << " " << bits;
    }
  }
  // Several references: any of them for "equal", none of them for "differs".
  dddw::ValueArray copies;
  copies.elementType = 2;
  copies.elementSize = 2;
  copies.elements = {2, 0, 5, 0};
  for (uint16_t value : {1, 2, 5}) {
    SetNumber(12, DDMTYPE_SHORT, value);
    SmallModel m;
    m.file.Add(20, 1, copies);
    m.JobMode()
        .Entry(SmallModel::Pjl(0, "@IN=", "1", {If(1, 12, dddw::Indirect(1))}))
        .Entry(SmallModel::Pjl(0, "@OUT=", "1", {If(2, 12, dddw::Indirect(1))}));
    PjlHeaderRequest r = Request(nullptr);
    const std::string header = Small(m, r);
    EXPECT_EQ(value != 1, header.find("@IN=1") != std::string::npos) << value;
    EXPECT_EQ(value == 1, header.find("@OUT=1") != std::string::npos) << value;
  }
}

TEST_F(PjlHeaderTest, ReducedHeaderKeepsFlaggedEntries) {
  SetNumber(336, DDMTYPE_WORD, 1);
  SmallModel m;
  m.Entry(SmallModel::Pjl(0, "@PJL JOB MODE=", "PRINTER", {}, 1))
      .Entry(SmallModel::Pjl(0, "@A=", "1"))
      .Entry(SmallModel::Pjl(0, "@A=", "2", {}, 1))  // its keyword was passed over already
      .Entry(SmallModel::Pjl(0, "@B=", "3", {}, 1));
  PjlHeaderRequest r = Request(nullptr);
  EXPECT_EQ(std::string(kUtf8Start) + "@B=3\n", Small(m, r));
  SetNumber(336, DDMTYPE_WORD, 0);
  EXPECT_EQ(std::string(kUtf8Start) + "@A=1\n@A=2\n@B=3\n", Small(m, r));

  // Entries of data older than their flags word are all passed over: no job mode is found.
  SetNumber(336, DDMTYPE_WORD, 1);
  SmallModel old;
  old.file.dataVersion = 1024;
  old.Entry(SmallModel::Pjl(0, "@PJL JOB MODE=", "PRINTER", {}, 1));
  int32_t rc = 0;
  Small(old, r, &rc);
  EXPECT_EQ(PJL_E_SETTING, rc);
}

TEST_F(PjlHeaderTest, QuotedEntriesAndWhatTheReducedHeaderRemembers) {
  SmallModel m(1u << 18);
  m.Entry(SmallModel::Pjl(0, "@PJL JOB MODE=", "PRINTER", {}, 1))
      .Entry(SmallModel::Pjl(12, "@PJL SET JOBPROP=", "@QTY=", {}, 1))
      .Entry(SmallModel::Pjl(8201, "@PJL SET JOBPROP=", "@JOCD=", {}, 1))
      .Entry(SmallModel::Pjl(0, "@PJL SET JOBPROP=", "\"@A=1\""))
      .Entry(SmallModel::Pjl(0, "@PJL SET JOBPROP=", "\"@A=2\"", {}, 1))  // its attribute was passed over
      .Entry(SmallModel::Pjl(0, "@PJL SET JOBPROP=", "\"@B=3\"", {}, 1));
  PjlHeaderRequest r = Request(nullptr);
  EXPECT_EQ(std::string(kUtf8Start) +
                "@PJL SET JOBPROP=\"@QTY=1\"\n@PJL SET JOBPROP=\"@A=1\"\n@PJL SET JOBPROP=\"@A=2\"\n"
                "@PJL SET JOBPROP=\"@B=3\"\n",
            Small(m, r));
  SetNumber(336, DDMTYPE_WORD, 1);
  r.jobCodeGiven = 1;
  std::strcpy(r.jobCode, "AB12");
  EXPECT_EQ(std::string(kUtf8Start) +
                "@PJL SET JOBPROP=\"@QTY=1\"\n@PJL SET JOBPROP=\"@JOCD=AB12\"\n@PJL SET JOBPROP=\"@B=3\"\n",
            Small(m, r));
}

TEST_F(PjlHeaderTest, JobControlLibraryLines) {
  SetNumber(5203, DDMTYPE_BOOL, 1);
  SetNumber(295, DDMTYPE_WORD, 4);
  // The owner from the settings, without what could end its line.
  SetNumber(5164, DDMTYPE_BYTE, 1);
  SetText(5174, TEXT("Boss\r\n@PJL\x1B"));
  script("DHGetNJCLStringOfHostNameEx", 0, "@HONM=pc\r\n@PJL ENTER LANGUAGE=X");
  script("DHGetNJCLStringOfHostAddress", 1, nullptr);  // a failed address is left out
  PjlHeaderRequest r = Request(nullptr);
  std::string header = BuildSample(r);
  EXPECT_NE(std::string::npos,
            header.find("@PJL SET JOBPROP=\"@NUPC=2\"\n@PJL SET JOBPROP=\"@JOAU=5,0,0:Boss@PJL\"\n"
                        "@PJL SET JOBPROP=\"@HONM=pc@PJL ENTER LANGUAGE=X\"\n@PJL SET QTY"))
      << header;
  EXPECT_NE(std::string::npos, Log().find("DHGetNJCLStringOfJobOwnerFromInputA c1=5 c2=0 c3=0 owner=Boss@PJL size=47"));

  // Quoted mode: behind the prefix; without owner switch and feature bits 2 and 3 the codes follow the settings.
  SetNumber(5164, DDMTYPE_BYTE, 0);
  SetNumber(5127, DDMTYPE_WORD, 1);
  SetText(5121, TEXT("Ann"));
  SetNumber(13, DDMTYPE_SHORT, 3);
  SmallModel quoted((1u << 18) | (1u << 25));
  quoted.JobMode().Entry(SmallModel::Pjl(0, "%P"));
  header = Small(quoted, r);
  EXPECT_EQ(std::string(kUtf8Start) + "@PJL SET JOBPROP=\"@JOAU=3,4,2:Ann\"\n", header);

  // A function that fails ends the build.
  script("DHGetNJCLStringOfJobOwnerFromInputA", 1, nullptr);
  int32_t rc = 0;
  Small(quoted, r, &rc);
  EXPECT_EQ(PJL_E_NJCL, rc);
}

TEST_F(PjlHeaderTest, FaxLinesAtThePlaceholder) {
  std::vector<BYTE> list(kFaxHeaderSize + 2 * kFaxDestinationSize, 0);
  for (int i = 0; i < 7; ++i) list[2 * static_cast<size_t>(i)] = static_cast<BYTE>("VSND001"[i]);  // UTF-16
  MutableByteSpan span(list.data(), list.size());
  span.PutU16(16, 2);
  for (int i = 0; i < 2; ++i) {
    const size_t at = kFaxHeaderSize + kFaxDestinationSize * static_cast<size_t>(i);
    for (int k = 0; k < 3; ++k) span.PutU16(at + 2 + 2 * static_cast<size_t>(k), static_cast<uint16_t>('1' + i));
    span.PutU16(at + 510, 1);
  }
  SetNumber(380, DDMTYPE_WORD, 2);
  SetNumber(5145, DDMTYPE_WORD, 1);
  SetNumber(321, DDMTYPE_WORD, 2);
  SetNumber(446, DDMTYPE_BYTE, 1);
  SetNumber(1328, DDMTYPE_BOOL, 1);
  SmallModel m((1u << 26) | (1u << 2), 0, 2);
  m.JobMode().Entry(SmallModel::Pjl(0, "%P"));
  FaxDestinationRange range{0, 1, list.data(), static_cast<uint32_t>(list.size())};
  PjlHeaderRequest r = Request(nullptr);
  r.faxRange = &range;
  int32_t rc = 0;
  EXPECT_EQ(std::string(kUtf8Start) + std::string(20, ' ') + "\n@NUPC=1\n@FANU=111{21}{32}\r\n@FANU=222{21}{32}\r\n",
            Small(m, r, &rc));

  range = {1, 2, list.data(), static_cast<uint32_t>(list.size())};  // beyond the destinations
  Small(m, r, &rc);
  EXPECT_EQ(PJL_E_SETTING, rc);
  // A list that claims more destinations than its bytes hold.
  span.PutU16(16, 3);
  SetNumber(380, DDMTYPE_WORD, 3);
  range = {0, 2, list.data(), static_cast<uint32_t>(list.size())};
  Small(m, r, &rc);
  EXPECT_EQ(PJL_E_SETTING, rc);
  // A list of another count than the settings name writes no fax line.
  SetNumber(380, DDMTYPE_WORD, 4);
  span.PutU16(16, 2);
  range = {0, 1, list.data(), static_cast<uint32_t>(list.size())};
  EXPECT_EQ(std::string::npos, Small(m, r).find("@FANU"));
}

TEST_F(PjlHeaderTest, ErrorCodes) {
  using dddw::I16;
  struct Case {
    const char* name;
    std::vector<dddw::PjlEntry> entries;
    int32_t expected;
    bool jobMode = true;
  } cases[] = {
      {"no job-mode entry", {SmallModel::Pjl(0, "@A=", "1")}, PJL_E_SETTING, false},
      {"no keyword", {SmallModel::Pjl(12, "")}, PJL_E_NO_KEYWORD},
      {"no FunctionID or text", {SmallModel::Pjl(0, "@A=")}, PJL_E_NO_TEXT},
      {"operator 9", {SmallModel::Pjl(0, "@A=", "1", {If(9, 12, I16(1))})}, PJL_E_OPERATOR},
      {"boolean below", {SmallModel::Pjl(0, "@A=", "1", {If(3, 1333, dddw::Bool(true))})}, PJL_E_BOOL_OPERATOR},
      {"type differs", {SmallModel::Pjl(0, "@A=", "1", {If(1, 12, dddw::U16(1))})}, PJL_E_TYPE_MISMATCH},
      {"length differs", {SmallModel::Pjl(0, "@A=", "1", {If(1, 12, dddw::Raw(2, {1, 0, 0, 0}))})}, PJL_E_LENGTH},
      {"font compared", {SmallModel::Pjl(0, "@A=", "1", {If(1, 304, dddw::Raw(9, dddw::Bytes(92, 0)))})}, PJL_E_TYPE},
      {"font written", {SmallModel::Pjl(304, "@A=")}, PJL_E_TYPE},
      {"link code 7", {SmallModel::Pjl(0, "@A=", "1", {If(1, 12, I16(1), 7)})}, PJL_E_LINK},
      {"missing value array", {SmallModel::Pjl(0, "@A=", "1", {If(1, 12, dddw::Indirect(9))})}, PJL_E_CONDITION_VALUE},
      {"not listed", {SmallModel::Pjl(5122, "@A=")}, PJL_E_READ},
      {"no range row", {SmallModel::Pjl(60000, "@A=")}, PJL_E_ARGUMENT},
      {"paper without row", {SmallModel::Pjl(410, "@A=")}, PJL_E_SETTING},
  };
  SetNumber(410, DDMTYPE_WORD, 77);
  for (const Case& c : cases) {
    SmallModel m;
    if (c.jobMode) m.JobMode();
    for (const dddw::PjlEntry& e : c.entries) m.Entry(e);
    PjlHeaderRequest r = Request(nullptr);
    int32_t rc = 0;
    Small(m, r, &rc);
    EXPECT_EQ(c.expected, rc) << c.name;
  }

  // Document name mode 2 of FunctionID 1831.
  SetNumber(335, DDMTYPE_WORD, 2);
  SmallModel name;
  name.JobMode().Entry(SmallModel::Pjl(1831, "@A="));
  PjlHeaderRequest r = Request(nullptr);
  int32_t rc = 0;
  Small(name, r, &rc);
  EXPECT_EQ(PJL_E_DOCNAME_MODE, rc);

  // A record that cannot be read.
  SmallModel broken;
  broken.JobMode();
  broken.file.AddRecord(15, broken.file.NextKey(15), dddw::Bytes{12, 0, 1});
  Small(broken, r, &rc);
  EXPECT_EQ(PJL_E_RECORD, rc);

  // The job-control library cannot be found.
  ASSERT_TRUE(DeleteFileW((WString(kDriverFolder) + TEXT("VNJCL.DLL")).c_str()));
  SmallModel nup(1u << 2);
  nup.JobMode().Entry(SmallModel::Pjl(0, "%P"));
  SetNumber(295, DDMTYPE_WORD, 1);
  Small(nup, r, &rc);
  EXPECT_EQ(PJL_E_NJCL, rc);

  // 8-bit text that cannot be converted for want of memory (UTF-8 mode, after the builds above).
  char buffer[16];
  PjlWriter writer = pjl_MakeWriter(buffer, sizeof buffer);
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_EQ(PJL_E_NO_MEMORY, pjl_AppendNarrow("abc", &writer));
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 0);
  EXPECT_EQ(3, pjl_AppendNarrow("abc", &writer));
  EXPECT_EQ(PJL_E_NULL_BUFFER, pjl_AppendNarrow("abc", nullptr));

  EXPECT_EQ(PJL_E_NULL_BUFFER, pjl_BuildHeader(name.Main(), &name.linked, &r, nullptr, 100));
  EXPECT_EQ(PJL_E_NULL_BUFFER, pjl_BuildHeader(name.Main(), &name.linked, &r, buffer, 0));
}

TEST_F(PjlHeaderTest, SizeEstimate) {
  // Quoted mode: (base 2048 + 9 + 20 + 98 + BKTP 41 + pages per sheet 37 + host address 67 + host name 66
  // + 66 + 178 + 718) x 3
  EXPECT_EQ((2048 + 9 + 20 + 98 + 41 + 37 + 67 + 66 + 66 + 178 + 718) * 3, pjl_EstimateHeaderSize(&main, &linked));
  // The same lines in plain mode: BKTP 23, pages per sheet 18, host address 48, host name 47, 47.
  SmallModel plain(1u << 2 | 1u << 3 | 1u << 21 | 1u << 26);
  EXPECT_EQ((1024 + 9 + 98 + 23 + 18 + 48 + 47 + 47 + 178 + 718) * 3, pjl_EstimateHeaderSize(plain.Main(), &plain.linked));
  SmallModel fax(1u << 18, 0, 2);  // quoted: + 20, + 66; fax lines 8 x 64 + 40
  EXPECT_EQ((1024 + 9 + 20 + 98 + 66 + 178 + 8 * 64 + 40 + 718) * 3, pjl_EstimateHeaderSize(fax.Main(), &fax.linked));
  SmallModel noLines(0, 0, 4);
  noLines.file.SetEntry(24, {0});
  EXPECT_EQ(PJL_E_ESTIMATE, pjl_EstimateHeaderSize(noLines.Main(), &noLines.linked));
  SmallModel noBase;
  noBase.file.SetEntry(kEntryPjlBaseSize, {0});
  EXPECT_EQ(PJL_E_ESTIMATE, pjl_EstimateHeaderSize(noBase.Main(), &noBase.linked));
}

TEST_F(PjlHeaderTest, BoundedOutputAndCutDocumentName) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  const WString name(400, 0x8CC7);  // 1200 bytes in UTF-8
  PjlHeaderRequest r = Request(name.c_str());
  const std::string header = BuildSample(r);
  const size_t start = header.find("DNAME=") + 6;
  const size_t end = header.find('\n', start);
  EXPECT_EQ(639u, end - start);  // 213 whole characters of three bytes
  EXPECT_EQ(header.substr(start, 3), "\xE8\xB3\x87");

  // A buffer too small for the header: a negative answer, nothing past the buffer.
  for (uint32_t capacity : {1u, 9u, 10u, 60u, static_cast<uint32_t>(header.size())}) {
    std::vector<char> buffer(capacity + 16, '#');
    PjlHeaderRequest small = Request(name.c_str());
    EXPECT_EQ(PJL_E_NO_ROOM, pjl_BuildHeader(&main, &linked, &small, buffer.data(), capacity)) << capacity;
    EXPECT_EQ(std::string(16, '#'), std::string(buffer.data() + capacity, 16)) << capacity;
    EXPECT_NE(buffer.end(), std::find(buffer.begin(), buffer.begin() + capacity, '\0'));
  }
  std::vector<char> exact(header.size() + 1);
  PjlHeaderRequest fits = Request(name.c_str());
  EXPECT_EQ(static_cast<int32_t>(header.size()),
            pjl_BuildHeader(&main, &linked, &fits, exact.data(), static_cast<uint32_t>(exact.size())));
}

// The user name line: a name with a character outside the allowed ranges, or
// only blanks, is replaced; a long one is cut after 255 bytes, and a cut never
// leaves a gap where a double-byte character did not fit.
TEST_F(PjlHeaderTest, UserNamesChecksAndCuts) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  SetNumber(5203, DDMTYPE_BOOL, 0);
  SetNumber(1333, DDMTYPE_BOOL, 0);  // the line is wanted without the job-owner lines
  const struct {
    WString user;
    std::string written;
  } cases[] = {
      {TEXT("Ann\tLee"), "UnknownUser"},
      {TEXT("   "), "UnknownUser"},
      {TEXT("\x3000 "), "UnknownUser"},  // the double-byte blank 0x81 0x40
      {WString(256, TEXT('a')), std::string(255, 'a')},
      {WString(254, TEXT('a')) + TEXT("\x8CC7") + TEXT("b"), std::string(254, 'a')},
  };
  for (const auto& c : cases) {
    winsys::sim::SetLoggedOnUser(c.user);
    PjlHeaderRequest r = Request();
    const std::string header = BuildSample(r);
    const std::string key = "@PJL SET USERNAME=";
    const size_t at = header.find(key);
    ASSERT_NE(std::string::npos, at) << c.written;
    EXPECT_EQ(c.written, header.substr(at + key.size(), header.find('\n', at) - at - key.size()));
  }
}

}  // namespace

// The PJL job header builder: whole headers of the sample printer, both
// string modes, the placeholders and their offsets, value texts, condition
// lists, the job-control library's lines, fax lines and every error code.
#include "core/pjl_header.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ddd_format.h"
#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "job_control_control.h"
#include "office_printer.h"
#include "tools/ddd/ddd_writer.h"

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
    file.SetEntry(kEntryProductKind, {productKind});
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

// The sample printer with its default settings, the test program standing in
// for the driver library in the driver folder, the job-control library
// stand-in beside it, and the clock at 7 March 2024, 09:05:00.
struct PjlHeaderTest : OfficePrinter {
  SettingsBuffer settings{};
  DeviceBuffer device{};
  HMODULE njcl = nullptr;
  NjclTestScriptFn script = nullptr;
  NjclTestLogFn log = nullptr;

  void SetUp() override {
    OfficePrinter::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    winsys::sim::SetExecutablePath(TEXT("C:\\Drivers\\x64\\tolvdrv.dll"));
    mod_SetModuleHandle(GetModuleHandleW(nullptr));
    mod_ForgetFolder();
    const WString library = WString(kDriverFolder) + TEXT("VNJCL.DLL");
    ASSERT_TRUE(winsys::sim::PlaceModule(library.c_str(), TOLV_NJCL_LIBRARY));
    // The test's own load keeps the stand-in's record across the builder's load and free.
    njcl = LoadLibraryW(library.c_str());
    ASSERT_NE(nullptr, njcl);
    reinterpret_cast<NjclTestResetFn>(reinterpret_cast<void*>(GetProcAddress(njcl, "NjclTest_Reset")))();
    script = reinterpret_cast<NjclTestScriptFn>(reinterpret_cast<void*>(GetProcAddress(njcl, "NjclTest_Script")));
    log = reinterpret_cast<NjclTestLogFn>(reinterpret_cast<void*>(GetProcAddress(njcl, "NjclTest_Log")));
    ASSERT_TRUE(script && log);
    pjl_ForgetStringMode();
    ASSERT_EQ(1, ddm_SetDefaults(model, &settings, &device, TEXT("Office")));
    winsys::sim::SetVirtualClock(Utc(2024, 3, 7, 9, 5, 0));
  }
  void TearDown() override {
    if (njcl) FreeLibrary(njcl);
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
    OfficePrinter::TearDown();
  }

  void SetNumber(uint16_t functionId, uint16_t type, uint64_t value) {
    const int32_t size = static_cast<int32_t>(ddm_NumericTypeSize(type));
    ASSERT_EQ(0, ddm_SetValue(functionId, &settings, &device, type, size, &value)) << functionId;
  }
  void SetText(uint16_t functionId, const WCHAR* text) {
    ASSERT_EQ(0, ddm_SetValueArg(&settings, &device, functionId, DDMTYPE_STRING, -1, SettingArg::String(text)));
  }

  PjlHeaderRequest Request(const WCHAR* documentName = TEXT("Report")) {
    PjlHeaderRequest r{};
    r.settings = &settings;
    r.device = &device;
    r.documentName = documentName;
    r.jobControlLines = 1;
    r.printer = printer;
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
  std::string BuildSample(PjlHeaderRequest& r, int32_t* rc = nullptr) {
    return Build(model->main, model->linked, r, rc);
  }
  std::string Small(SmallModel& m, PjlHeaderRequest& r, int32_t* rc = nullptr) {
    return Build(m.Main(), &m.linked, r, rc);
  }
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
                "@NUPC=0\n"
                "@HOAD=192.0.2.10\n"
                "@JOAU=5,0,0:TestUser@TOLVPC\n"
                "@HONM=TOLVPC\n"
                "@PJL SET QTY=1\n"
                "@PJL SET DUPLEX=OFF\n"
                "@PJL SET PAPER=LETTER\n"
                "@PJL ENTER LANGUAGE=ZKL\n",
            header);
  EXPECT_EQ(static_cast<int32_t>(header.size()), rc);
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

}  // namespace

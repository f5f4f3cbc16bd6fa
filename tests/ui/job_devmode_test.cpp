// The job DEVMODE handed to GDI for a printer DC: a job DEVMODE passes as it
// is, the application's monochrome request on newer systems, the trailer,
// and the job-header switch (setting 1333).
#include <cstring>
#include <memory>

#include "core/model_config.h"
#include "core/system_info.h"
#include "ui/shell/document_context.h"
#include "ui/shell/job_devmode.h"
#include "ui/shell/paper_margins.h"
#include "ui_fixture.h"

namespace {

namespace sim = winsys::sim;

struct JobDevmodeTest : SamplePrinterTest {
  DocumentContext* context = nullptr;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    if (HasFatalFailure()) return;
    context = doc_CreateContext(printer.handle);
    ASSERT_NE(nullptr, context);
  }
  void TearDown() override {
    doc_DeleteContext(printer.handle);
    sys_ForgetCaches();
    SamplePrinterTest::TearDown();
  }
  // The job DEVMODE for an application's DEVMODE (null: none), as bytes.
  std::vector<BYTE> Build(const DEVMODEW* application) {
    DEVMODEW* out = nullptr;
    EXPECT_EQ(1, doc_BuildJobDevmode(printer.handle, application, &out));
    EXPECT_NE(nullptr, out);
    if (!out) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(out);
    std::vector<BYTE> job(bytes, bytes + sizeof(JobDevmode));
    GlobalFree(out);
    return job;
  }
  static int32_t Get(std::vector<BYTE>& job, uint16_t id) {
    int32_t v = -99;
    DeviceBuffer scratch{};
    ddm_GetIntValue(id, reinterpret_cast<SettingsBuffer*>(job.data()), &scratch, &v);
    return v;
  }
  static void Set(std::vector<BYTE>& dm, uint16_t id, int32_t value) {
    ASSERT_EQ(1, doc_SetSetting(id, reinterpret_cast<SettingsBuffer*>(dm.data()), nullptr, value)) << id;
  }
  // The printer's own DEVMODE, as an application takes it.
  std::vector<BYTE> PrinterDevmode() {
    std::vector<BYTE> dm(sizeof(SettingsBuffer), 0);
    WString name = Name();
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, printer.handle, &name[0], reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
};

TEST_F(JobDevmodeTest, AJobDevmodePassesAsItIsAndNothingElseIsTakenForOne) {
  std::vector<BYTE> job = Build(nullptr);
  ASSERT_EQ(sizeof(JobDevmode), job.size());
  const JobDevmode* record = reinterpret_cast<const JobDevmode*>(job.data());
  EXPECT_EQ(24, record->trailerSize);
  EXPECT_EQ(5356, reinterpret_cast<const DEVMODEW*>(job.data())->dmDriverExtra);
  DEVMODEW* out = reinterpret_cast<DEVMODEW*>(1);
  EXPECT_EQ(1, doc_BuildJobDevmode(printer.handle, reinterpret_cast<const DEVMODEW*>(job.data()), &out));
  EXPECT_EQ(nullptr, out) << "GDI keeps the given one";
  // A whole-sized record whose trailer is not one, and a public DEVMODE in a
  // block of its own size (nothing past it is read), are applications' DEVMODEs.
  job[offsetof(JobDevmode, trailerSize)] = 23;
  auto small = std::make_unique<DEVMODEW>();
  std::memset(small.get(), 0, sizeof(DEVMODEW));
  small->dmSize = sizeof(DEVMODEW);
  small->dmSpecVersion = DM_SPECVERSION;
  for (const DEVMODEW* dm : {static_cast<const DEVMODEW*>(reinterpret_cast<DEVMODEW*>(job.data())),
                             static_cast<const DEVMODEW*>(small.get())}) {
    out = nullptr;
    EXPECT_EQ(1, doc_BuildJobDevmode(printer.handle, dm, &out));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(24, reinterpret_cast<const JobDevmode*>(out)->trailerSize);
    GlobalFree(out);
  }
  EXPECT_EQ(-1, doc_BuildJobDevmode(printer.handle, nullptr, nullptr));
  // Without its context the printer gets none, and no margins of its own.
  out = nullptr;
  doc_DeleteContext(printer.handle);
  EXPECT_EQ(-1, doc_BuildJobDevmode(printer.handle, nullptr, &out));
  EXPECT_EQ(nullptr, out);
  uint16_t margins[4] = {};
  EXPECT_EQ(-1, doc_GetPaperMargins(printer.handle, 1, 0, margins));
  for (uint16_t m : margins) EXPECT_EQ(46, m);
  // A context that cannot be had is none.
  ASSERT_TRUE(sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(nullptr, doc_CreateContext(printer.handle));
  EXPECT_EQ(nullptr, doc_FindContext(printer.handle));
}

// On Windows 6.2 and later an application's monochrome request sets the
// colour mode (270) to grey, and dmColor only with the colour profile (345) off.
TEST_F(JobDevmodeTest, AMonochromeRequestOnNewerSystems) {
  struct Case {
    DWORD minor;
    int32_t profile;      // setting 345 of the application's DEVMODE
    DWORD fields;         // the application's dmFields colour bit
    int32_t mode, color;  // settings 270 and 15 of the job
  } cases[] = {
      {2, 1, DM_COLOR, 1, DMCOLOR_MONOCHROME},
      {2, 2, DM_COLOR, 1, DMCOLOR_COLOR},
      {2, 1, 0, 0, DMCOLOR_COLOR},
      {1, 1, DM_COLOR, 0, DMCOLOR_COLOR},
  };
  for (const Case& c : cases) {
    sim::OsVersion os;
    os.major = 6;
    os.minor = c.minor;
    sim::SetOsVersion(os);
    sys_ForgetCaches();
    std::vector<BYTE> app = PrinterDevmode();
    Set(app, 345, c.profile);
    auto* dm = reinterpret_cast<DEVMODEW*>(app.data());
    dm->dmColor = DMCOLOR_COLOR;
    std::vector<BYTE> before = Build(dm);
    dm->dmColor = DMCOLOR_MONOCHROME;
    dm->dmFields = (dm->dmFields & ~static_cast<DWORD>(DM_COLOR)) | c.fields;
    std::vector<BYTE> job = Build(dm);
    EXPECT_EQ(0, Get(before, 270)) << "the printer's colour mode";
    EXPECT_EQ(c.mode, Get(job, 270)) << c.minor << " " << c.profile << " " << c.fields;
    EXPECT_EQ(c.color, Get(job, 15)) << c.minor << " " << c.profile << " " << c.fields;
  }
  // A DEVMODE too short to carry dmColor asks for nothing.
  sim::OsVersion os;
  os.major = 6;
  os.minor = 2;
  sim::SetOsVersion(os);
  sys_ForgetCaches();
  std::vector<BYTE> app = PrinterDevmode();
  auto* dm = reinterpret_cast<DEVMODEW*>(app.data());
  dm->dmFields |= DM_COLOR;
  dm->dmColor = DMCOLOR_MONOCHROME;
  dm->dmSize = 210;
  dm->dmDriverExtra = 0;
  std::vector<BYTE> shortJob = Build(dm);
  EXPECT_EQ(0, Get(shortJob, 270));
}

// The trailer names a paper's margins only with setting 387 on; its flags
// follow the model.
TEST_F(JobDevmodeTest, TheTrailer) {
  std::vector<BYTE> app = PrinterDevmode();
  std::vector<BYTE> job = Build(reinterpret_cast<DEVMODEW*>(app.data()));
  const auto* plain = reinterpret_cast<const JobDevmode*>(job.data());
  EXPECT_EQ(0, plain->paperSize);
  EXPECT_EQ(0, plain->driverPaperId);
  EXPECT_EQ(0, plain->margins[0] | plain->margins[1] | plain->margins[2] | plain->margins[3]);
  EXPECT_EQ(0u, plain->modelConfigFlag);
  Set(app, 387, 1);
  job = Build(reinterpret_cast<DEVMODEW*>(app.data()));
  const auto* papered = reinterpret_cast<const JobDevmode*>(job.data());
  const int32_t paper = Get(job, 8);
  EXPECT_EQ(paper, papered->paperSize);
  EXPECT_EQ(paper, papered->driverPaperId);  // a built-in form that is a driver paper maps to itself
  for (uint16_t m : papered->margins) EXPECT_EQ(46, m);
  // The colour mode enforced by the model configuration.
  OverrideItem item{270, 1, OVR_ENFORCED};
  OverrideTable enforced{1, 0, &item, nullptr};
  OverrideTable* own = context->model->overrides;
  context->model->overrides = &enforced;
  job = Build(nullptr);
  context->model->overrides = own;
  EXPECT_EQ(1u, reinterpret_cast<const JobDevmode*>(job.data())->modelConfigFlag);
}

// Setting 1333 stays on only for a job whose header the user interface may
// build; an enforced 1333 is never written.
TEST_F(JobDevmodeTest, EachConditionTurnsTheHeaderSwitchOff) {
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  const std::pair<uint16_t, int32_t> offs[] = {{334, 1},  {406, 1},  {286, 2},  {1296, 1}, {1297, 1}, {1298, 1},
                                               {1299, 1}, {1300, 1}, {1301, 1}, {1332, 1}, {336, 1},  {339, 1},
                                               {5203, 1}};  // the sample model has feature 0x2000000
  for (bool enforced : {false, true}) {
    OverrideItem item{1333, 1, OVR_ENFORCED};
    OverrideTable table{1, 0, &item, nullptr};
    OverrideTable* own = model->overrides;
    if (enforced) model->overrides = &table;
    for (const auto& off : offs) {
      ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
      ASSERT_EQ(1, doc_Setting(1333, settings.get(), device.get()));
      ASSERT_EQ(1, doc_SetSetting(off.first, settings.get(), device.get(), off.second)) << off.first;
      doc_SettleHeaderSwitch(model, settings.get(), device.get());
      EXPECT_EQ(enforced ? 1 : 0, doc_Setting(1333, settings.get(), device.get())) << off.first;
    }
    model->overrides = own;
  }
}

// When it stays on, three values are tidied; a switch that is off touches nothing.
TEST_F(JobDevmodeTest, ASwitchThatStaysOnTidiesThreeValues) {
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  ASSERT_EQ(1, doc_SetSetting(1321, settings.get(), device.get(), 1));  // 8201 off: kept
  ASSERT_EQ(1, doc_SetSetting(5146, settings.get(), device.get(), 1));
  ASSERT_EQ(1, doc_SetSetting(1333, settings.get(), device.get(), 0));
  doc_SettleHeaderSwitch(model, settings.get(), device.get());
  EXPECT_EQ(1, doc_Setting(5146, settings.get(), device.get())) << "the switch was off";
  ASSERT_EQ(1, doc_SetSetting(1333, settings.get(), device.get(), 1));
  doc_SettleHeaderSwitch(model, settings.get(), device.get());
  EXPECT_EQ(1, doc_Setting(1321, settings.get(), device.get())) << "8201 is off";
  ASSERT_EQ(1, doc_SetSetting(5146, settings.get(), device.get(), 1));
  ASSERT_EQ(1, doc_SetSetting(8201, settings.get(), device.get(), 1));
  ASSERT_EQ(1, doc_SetSetting(1321, settings.get(), device.get(), 1));
  const WCHAR* path = TEXT("C:\\stamp.bmp");
  ASSERT_EQ(1, ddm_StoreValue(1857, settings.get(), device.get(), -1, DDMTYPE_STRING, &path));
  doc_SettleHeaderSwitch(model, settings.get(), device.get());
  EXPECT_EQ(1, doc_Setting(1333, settings.get(), device.get()));
  EXPECT_EQ(0, doc_Setting(5146, settings.get(), device.get()));
  EXPECT_EQ(0, doc_Setting(1321, settings.get(), device.get()));
  WCHAR text[8] = {1};
  doc_ReadText(1857, settings.get(), device.get(), text, 8);
  EXPECT_EQ(0, text[0]);
}

}  // namespace

// Device capabilities as applications and the spooler ask them
// (DeviceCapabilitiesW loads tolvui from the driver folder), the paper lists
// with the spooler forms in and out of the list, the bins the constraint
// engine allows, the colour profile and the directory-service values.
#include <cstring>
#include <memory>

#include "core/constraint_engine.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/dme_rules.h"
#include "core/paper_list.h"
#include "tests/core/rule_model.h"
#include "tools/ddd/ddd_writer.h"
#include "ui/shell/device_capabilities.h"
#include "ui_fixture.h"

namespace {

constexpr int kError = -1;

struct CapabilitiesTest : SamplePrinterTest {
  // The buffers DrvDeviceCapabilities builds: the printer's DEVMODE and its device settings.
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  void LoadBuffers() {
    DWORD size = kDevmodeSize;
    int produced = 0;
    void* info = dmx_GetPrinterInfoDevmode(printer.handle, model, reinterpret_cast<DEVMODEW*>(settings.get()), &size,
                                           &produced);
    ASSERT_NE(info, nullptr);
    GlobalFree(info);
    ASSERT_EQ(prv_LoadDeviceBuffer(printer.handle, device.get(), model), 1);
  }
  void SetNumber(uint16_t id, uint16_t type, int32_t value) {
    ASSERT_EQ(ddm_SetValue(id, settings.get(), device.get(), type, static_cast<int32_t>(ddm_NumericTypeSize(type)),
                           &value),
              ITEM_OK)
        << id;
  }
  DWORD Dispatch(WORD index, void* output) {
    return cap_Dispatch(printer.handle, index, output, CAP_MODEL | CAP_SETTINGS | CAP_DEVICE, settings.get(),
                        device.get(), model);
  }
  void AddUserForm(const WCHAR* name, LONG width, LONG length) {
    WString text(name);
    FORM_INFO_1W form{FORM_USER, &text[0], SIZEL{width, length}, RECTL{0, 0, width, length}};
    ASSERT_TRUE(AddFormW(printer.handle, 1, reinterpret_cast<BYTE*>(&form)));
  }
  // The sample printer's own DEVMODE (1576 bytes) as DocumentProperties would give it.
  std::vector<BYTE> DriverDevmode() {
    std::vector<BYTE> dm(kDevmodeSize);
    LoadBuffers();
    std::memcpy(dm.data(), settings.get(), kDevmodeSize);
    return dm;
  }
};

TEST_F(CapabilitiesTest, OneTableOfAnswersWithAndWithoutADevmodeAndWithoutAModel) {
  const WString name = Name();
  std::vector<BYTE> devmode = DriverDevmode();
  struct Case {
    WORD index;
    int plain, withDevmode, noModel;
  } cases[] = {
      {DC_SIZE, 220, 220, 220},
      {DC_EXTRA, 1356, 1356, 1356},
      {DC_DRIVER, 8596, 8596, 8596},
      {DC_VERSION, DM_SPECVERSION, DM_SPECVERSION, 1280},
      {DC_COPIES, 999, 999, 999},
      {DC_TRUETYPE, 6, 6, 6},
      {DC_ORIENTATION, 90, 90, 90},
      {DC_COLLATE, 1, 1, 1},
      {DC_PRINTRATEUNIT, 1, 1, 1},
      {DC_PRINTRATE, 35, 35, kError},
      {DC_PRINTRATEPPM, 35, 35, kError},
      {DC_COLORDEVICE, 1, 1, kError},
      {DC_DUPLEX, 1, 1, kError},  // the duplex unit is installed by default
      {DC_STAPLE, 0, 0, kError},
      {DC_MINEXTENT, 2100 << 16 | 1480, 2100 << 16 | 1480, kError},  // A5 width, A5 length
      {DC_MAXEXTENT, 4320 << 16 | 2970, 4320 << 16 | 2970, kError},  // A3 width, Ledger length
      {DC_PAPERS, 8, 8, kError},  // the user-defined size is not listed by default
      {DC_BINS, 4, 4, kError},
      {DC_ENUMRESOLUTIONS, 1, 1, kError},  // the sample offers one resolution, 600 dpi
      {DC_FILEDEPENDENCIES, 0, 0, 0},
      {DC_MEDIAREADY, 9, 9, kError},
      {DC_NUP, kError, kError, kError},
      {DC_MEDIATYPES, kError, kError, kError},
      {DC_BINADJUST, kError, kError, kError},
      {999, kError, kError, kError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, c.index, nullptr, nullptr), c.plain) << c.index;
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, c.index, nullptr,
                                  reinterpret_cast<const DEVMODEW*>(devmode.data())),
              c.withDevmode)
        << c.index;
  }
  EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_FIELDS, nullptr, nullptr),
            static_cast<int>(reinterpret_cast<const DEVMODEW*>(devmode.data())->dmFields));
  WCHAR media[9][64];
  ASSERT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_MEDIAREADY, &media[0][0], nullptr), 9);
  EXPECT_EQ(WString(media[0]), WString(TEXT("Letter")));
  EXPECT_EQ(WString(media[8]), WString(TEXT("Custom")));
  // A printer whose driver data is gone: the model cannot open.
  ASSERT_TRUE(DeleteFileW(printer.dddPath.c_str()));
  for (const Case& c : cases)
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, c.index, nullptr, nullptr), c.noModel) << c.index;
  EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_FIELDS, nullptr, nullptr), 0x1FF13);
  // No such printer.
  EXPECT_EQ(DeviceCapabilitiesW(TEXT("No Such Printer"), nullptr, DC_SIZE, nullptr, nullptr), kError);
}

TEST_F(CapabilitiesTest, PaperListOfTheDriverDataWithTheCustomSizeOfTheSettings) {
  const WString name = Name();
  WORD codes[16] = {};
  ASSERT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes), nullptr), 8);
  const WORD expectedCodes[8] = {1, 5, 7, 8, 9, 11, 13, 17};
  EXPECT_EQ(0, std::memcmp(codes, expectedCodes, sizeof expectedCodes));
  WCHAR names[8][64] = {};
  ASSERT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERNAMES, &names[0][0], nullptr), 8);
  EXPECT_EQ(WString(names[3]), WString(TEXT("A3")));
  POINT plain[8] = {};
  ASSERT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(plain), nullptr), 8);
  EXPECT_EQ(plain[4].x, 2100);  // A4
  EXPECT_EQ(plain[4].y, 2970);

  // With the user-defined size listed, dmPaperSize 256 and a size inside the
  // custom limits give the custom entry that size.
  LoadBuffers();
  SetNumber(5200, DDMTYPE_BOOL, 1);
  POINT defaults[9] = {};
  ASSERT_EQ(Dispatch(DC_PAPERSIZE, defaults), 9u);
  EXPECT_EQ(defaults[8].x, 2159);  // the user-defined size shows the default paper's extents (Letter here)
  EXPECT_EQ(defaults[8].y, 2794);
  struct Case {
    int32_t width, length;
    bool taken;
  } cases[] = {{1500, 2500, true}, {100, 2500, false}, {1500, 99999, false}};
  for (const Case& c : cases) {
    SetNumber(8, DDMTYPE_SHORT, 256);
    SetNumber(10, DDMTYPE_SHORT, c.width);
    SetNumber(9, DDMTYPE_SHORT, static_cast<int16_t>(c.length));
    POINT sizes[9] = {};
    ASSERT_EQ(Dispatch(DC_PAPERSIZE, sizes), 9u);
    EXPECT_EQ(sizes[8].x, c.taken ? c.width : defaults[8].x) << c.width;
    EXPECT_EQ(sizes[8].y, c.taken ? c.length : defaults[8].y) << c.width;
    EXPECT_EQ(sizes[4].x, 2100) << c.width;
  }
}

TEST_F(CapabilitiesTest, PaperListWithTheSpoolerFormsInIt) {
  // Forms for the custom slots, by their driver-data names.
  for (const WCHAR* slot : {TEXT("Custom 1"), TEXT("Custom 2"), TEXT("Custom 3"), TEXT("Custom 4"), TEXT("Custom 5")})
    AddUserForm(slot, 100000, 150000);
  ASSERT_EQ(dme_Create(&model->dme), 1);
  model->dme->formdbMode = 1;
  LoadBuffers();
  SetNumber(5201, DDMTYPE_BOOL, 1);
  for (int userSize : {1, 0}) {
    SetNumber(5200, DDMTYPE_BOOL, userSize);
    const int count = static_cast<int>(Dispatch(DC_PAPERS, nullptr));
    ASSERT_GT(count, 9) << userSize;
    std::vector<WORD> forms(count);
    ASSERT_EQ(static_cast<int>(Dispatch(DC_PAPERS, forms.data())), count);
    std::vector<WCHAR> names(static_cast<size_t>(count) * 64);
    ASSERT_EQ(static_cast<int>(Dispatch(DC_PAPERNAMES, names.data())), count);
    int custom = -1, slot = -1;
    for (int i = 0; i < count; ++i) {
      if (forms[i] == 256) custom = i;
      if (WString(&names[static_cast<size_t>(i) * 64]) == WString(TEXT("Custom 1"))) slot = i;
    }
    EXPECT_EQ(custom >= 0, userSize == 1);  // the user-defined size only with setting 5200
    ASSERT_GE(slot, 0) << userSize;
    if (userSize) {
      std::vector<POINT> listed(count);  // another paper chosen: the custom entry keeps the list's size
      ASSERT_EQ(static_cast<int>(Dispatch(DC_PAPERSIZE, listed.data())), count);
      EXPECT_EQ(listed[custom].x, 2159);
      EXPECT_EQ(listed[custom].y, 2794);
      SetNumber(8, DDMTYPE_SHORT, 256);
      SetNumber(10, DDMTYPE_SHORT, 1500);
      SetNumber(9, DDMTYPE_SHORT, 2500);
      std::vector<POINT> sizes(count);
      ASSERT_EQ(static_cast<int>(Dispatch(DC_PAPERSIZE, sizes.data())), count);
      EXPECT_EQ(sizes[custom].x, 1500);
      EXPECT_EQ(sizes[custom].y, 2500);
      SetNumber(10, DDMTYPE_SHORT, 100);  // narrower than the limits: the list's own size stays
      std::vector<POINT> outside(count);
      ASSERT_EQ(static_cast<int>(Dispatch(DC_PAPERSIZE, outside.data())), count);
      EXPECT_EQ(outside[custom].x, 2159);
      EXPECT_EQ(outside[custom].y, 2794);
      EXPECT_EQ(sizes[slot].x, 1000);  // a custom slot's form
      EXPECT_EQ(sizes[slot].y, 1500);
    }
  }
}

// Custom slots among the paper-size options: one with a spooler form of its
// name, one without. The second reports its own slot's size.
TEST_F(CapabilitiesTest, CustomSlotsReportTheirFormOrTheirOwnSize) {
  dddw::DddFile f;
  f.modelName = "Slot Model";
  std::vector<dddw::Option> options;
  const uint16_t margins = f.AddPairs(42, 42, 42, 42);
  for (uint16_t code : {262, 263}) {
    dddw::Paper p;
    p.name = dddw::S(code == 262 ? "Custom 1" : "Custom 2");
    p.sizeKey = p.printableKey = f.AddPairs(900, 1480, 2970, 4500);
    p.marginKey = margins;
    f.Add(10, code, p);
    options.push_back(dddw::Option{p.name, 10, code, 0, {}, {}, dddw::I16(static_cast<int16_t>(code)), 0});
  }
  f.AddItem(4, 8, dddw::Item{dddw::S("Paper Size"), 0, 1, 0, {}, {}, {}, 0, {}}, options);
  f.AddItem(4, 14, dddw::Item{dddw::S("Resolution"), 0, 1, 0, {}, {}, {}, 0, {}},
            {dddw::Option{dddw::S("600"), 0, 0, 0, {}, {}, dddw::Dword(600 | 600u << 16, 5), 0},
             dddw::Option{dddw::S("1200 x 600"), 0, 0, 0, {}, {}, dddw::Dword(1200 | 600u << 16, 5), 0}});
  const dddw::Bytes bytes = f.Build();
  DddImage main{}, linked{};
  ASSERT_EQ(ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2), DDD_OK);
  SettingsModel slots{};
  slots.main = &main;
  slots.linked = &linked;
  AddUserForm(TEXT("Custom 1"), 100000, 150000);

  SettingsBuffer settings{};
  DeviceBuffer device{};
  const WCHAR* longName = TEXT("A slot name of thirty-one chars");
  for (uint16_t code : {262, 263}) {
    uint16_t widthId = 0, lengthId = 0, nameId = 0;
    const int16_t value = static_cast<int16_t>(code);
    ASSERT_EQ(dmx_FindCustomPaperSlot(&value, DDMTYPE_SHORT, &widthId, &lengthId, &nameId, nullptr), 1);
    const uint16_t width = code == 262 ? 2000 : 1234, length = code == 262 ? 3000 : 2345;
    ASSERT_EQ(ddm_SetValue(widthId, &settings, &device, DDMTYPE_WORD, 2, &width), ITEM_OK);
    ASSERT_EQ(ddm_SetValue(lengthId, &settings, &device, DDMTYPE_WORD, 2, &length), ITEM_OK);
    ASSERT_EQ(ddm_SetValue(nameId, &settings, &device, DDMTYPE_STRING, (lstrlenW(longName) + 1) * 2, &longName),
              ITEM_OK);
  }
  // The resolutions as {x, y} pairs, nothing past them.
  LONG resolutions[6];
  std::memset(resolutions, 0xAB, sizeof resolutions);
  ASSERT_EQ(cap_Dispatch(printer.handle, DC_ENUMRESOLUTIONS, resolutions, CAP_MODEL, &settings, &device, &slots), 2u);
  EXPECT_EQ(std::vector<LONG>(resolutions, resolutions + 4), std::vector<LONG>({600, 600, 1200, 600}));
  EXPECT_EQ(static_cast<DWORD>(resolutions[4]), 0xABABABABu);
  EXPECT_EQ(cap_Dispatch(printer.handle, DC_ENUMRESOLUTIONS, nullptr, 0, &settings, &device, &slots),
            static_cast<DWORD>(kError));

  std::vector<CapPaperRecord> papers;
  ASSERT_EQ(cap_BuildPaperRecords(printer.handle, &slots, &settings, &device, false, &papers), 1);
  ASSERT_EQ(papers.size(), 2u);
  const std::vector<WString> forms = FormNames();
  EXPECT_EQ(WString(forms[papers[0].code - 1]), WString(TEXT("Custom 1")));
  EXPECT_EQ(papers[0].width, 1000);  // the form's size
  EXPECT_EQ(papers[0].length, 1500);
  EXPECT_EQ(papers[1].code, 0xFFFF);
  EXPECT_EQ(papers[1].width, 1234);  // the slot's own size, not the paper before it
  EXPECT_EQ(papers[1].length, 2345);
  // The formatted name stays inside its 64 characters.
  for (const CapPaperRecord& p : papers) {
    size_t n = 0;
    while (n < 64 && p.name[n]) ++n;
    EXPECT_LT(n, 64u);
    EXPECT_EQ(WString(p.name).rfind(longName, 0), 0u);
  }
  ddd_CloseBoth(&main, &linked);
}

TEST_F(CapabilitiesTest, BinsAreTheSourcesTheConstraintEngineAllows) {
  // The sample: tray 3 waits for a rule of the large-capacity tray.
  const WString name = Name();
  WORD sample[8] = {};
  ASSERT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_BINS, reinterpret_cast<LPWSTR>(sample), nullptr), 4);
  EXPECT_EQ(std::vector<WORD>(sample, sample + 4), std::vector<WORD>({7, 1, 2, 4}));

  // A model whose rules depend on the settings: source 2 is disabled without
  // option 4097; source 3, also an input tray (265), is hidden with option 4098.
  using namespace rule_model;
  dddw::DddFile f;
  f.modelName = "Bin Model";
  f.Add(7, 1, MakeRule(C(1, 13, dddw::I16(2)), 0x0001, {C(1, 4097, dddw::Bool(false))}));
  f.Add(7, 2, MakeRule(C(1, 265, dddw::U16(3)), 0x0006, {C(1, 4098, dddw::Bool(true))}));
  dddw::Option a = Opt(dddw::I16(1)), b = Opt(dddw::I16(2), {1}), c = Opt(dddw::I16(3));
  a.name = dddw::S("Tray A");
  b.name = dddw::S("Tray B");
  c.name = dddw::S("Tray C with a name longer than its slot");
  f.AddItem(4, 13, It(), {a, b, c});
  f.AddItem(4, 265, It(), {Opt(dddw::U16(3), {2})});
  const dddw::Bytes bytes = f.Build();
  DddImage main{}, linked{};
  ASSERT_EQ(ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2), DDD_OK);
  SettingsModel bins{};
  bins.main = &main;
  bins.linked = &linked;
  struct Case {
    int32_t largeCapacityTray, offsetTray;
    std::vector<WORD> bins;
  } cases[] = {
      {0, 0, {1, 3}},
      {1, 0, {1, 2, 3}},
      {1, 1, {1, 2}},
  };
  for (const Case& k : cases) {
    SetNumber(4097, DDMTYPE_BOOL, k.largeCapacityTray);
    SetNumber(4098, DDMTYPE_BOOL, k.offsetTray);
    const uint16_t all = CAP_MODEL | CAP_SETTINGS | CAP_DEVICE;
    WORD values[8] = {};
    ASSERT_EQ(cap_Dispatch(printer.handle, DC_BINS, values, all, settings.get(), device.get(), &bins), k.bins.size());
    EXPECT_EQ(std::vector<WORD>(values, values + k.bins.size()), k.bins);
    WCHAR names[8][24];
    std::memset(names, 0xAB, sizeof names);
    ASSERT_EQ(cap_Dispatch(printer.handle, DC_BINNAMES, names, all, settings.get(), device.get(), &bins),
              k.bins.size());
    EXPECT_EQ(WString(names[0]), WString(TEXT("Tray A")));
    if (k.bins.back() == 3) { EXPECT_EQ(WString(names[k.bins.size() - 1]), WString(TEXT("Tray C with a name long"))); }
    EXPECT_EQ(names[k.bins.size()][0], 0xABAB);  // nothing past the count
  }
  // Without the settings the bins cannot be judged.
  EXPECT_EQ(cap_Dispatch(printer.handle, DC_BINS, nullptr, CAP_MODEL | CAP_DEVICE, settings.get(), device.get(), &bins),
            static_cast<DWORD>(kError));
  ddd_CloseBoth(&main, &linked);
}

TEST_F(CapabilitiesTest, ColourProfileNameAndTheBufferItNeeds) {
  LoadedUi ui(printer.driverFolder);
  auto query = ui.Get<PFN_DrvQueryColorProfile>("DrvQueryColorProfile");
  std::vector<BYTE> devmode = DriverDevmode();
  PDEVMODEW dm = reinterpret_cast<PDEVMODEW>(devmode.data());
  const WString expected = TEXT("VMZ220B.ICM");
  const ULONG bytes = static_cast<ULONG>((expected.size() + 1) * sizeof(WCHAR));
  WCHAR out[32];
  ULONG size = bytes - 1, flags = 0;
  SetLastError(0);
  EXPECT_EQ(query(printer.handle, dm, QCP_DEVICEPROFILE, out, &size, &flags), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, bytes);
  EXPECT_EQ(flags, 0u);
  ASSERT_EQ(query(printer.handle, dm, QCP_DEVICEPROFILE, out, &size, &flags), TRUE);
  EXPECT_EQ(WString(out), expected);
  EXPECT_EQ(flags, static_cast<ULONG>(QCP_PROFILEDISK));
  // Every argument is needed, and only the device profile is answered.
  EXPECT_EQ(query(printer.handle, dm, QCP_SOURCEPROFILE, out, &size, &flags), FALSE);
  EXPECT_EQ(query(printer.handle, nullptr, QCP_DEVICEPROFILE, out, &size, &flags), FALSE);
  EXPECT_EQ(query(printer.handle, dm, QCP_DEVICEPROFILE, out, nullptr, &flags), FALSE);
  EXPECT_EQ(query(nullptr, dm, QCP_DEVICEPROFILE, out, &size, &flags), FALSE);
}

TEST_F(CapabilitiesTest, DirectoryServiceValuesAreOneByteEach) {
  LoadBuffers();
  struct Case {
    int32_t duplex, staple, finisher, stapleMode;
    BYTE duplexByte, stapleByte;
  } cases[] = {
      {1, 1, 15, 1, 1, 1},
      {0, 0, 0, 1, 0, 0},
      {0, 0, 2, 1, 0, 1},  // a finisher alone offers stapling
      {1, 1, 2, 0, 1, 0},  // but not when stapling is switched off
  };
  for (const Case& c : cases) {
    SetNumber(4103, DDMTYPE_BOOL, c.duplex);
    SetNumber(4101, DDMTYPE_BOOL, c.staple);
    SetNumber(4359, DDMTYPE_BYTE, c.finisher);
    SetNumber(5134, DDMTYPE_WORD, c.stapleMode);
    ASSERT_EQ(dsp_PublishDriverValues(printer.handle, device.get()), 1);
    DWORD type = 0;
    EXPECT_EQ(Value(u"printDuplexSupported", &type, u"DsDriver"), std::vector<BYTE>{c.duplexByte});
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(Value(u"printStaplingSupported", &type, u"DsDriver"), std::vector<BYTE>{c.stapleByte});
  }
  // Either write refused: not published.
  for (int skip : {0, 1}) {
    winsys::sim::FailCall("SetPrinterDataExW", ERROR_ACCESS_DENIED, 1, skip);
    EXPECT_EQ(dsp_PublishDriverValues(printer.handle, device.get()), 0) << skip;
  }
}

}  // namespace

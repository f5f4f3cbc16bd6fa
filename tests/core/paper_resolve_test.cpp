// Resolution of a DEVMODE's paper against the spooler's forms and the
// driver's papers, and the paper step that stores the answer.
#include <winsys/sim.h>

#include <cstring>
#include <vector>

#include "core/devmode_merge.h"
#include "core/model_config.h"
#include "tests/core/paper_fixture.h"

namespace {

constexpr uint32_t kSize = DM_PAPERSIZE, kName = DM_FORMNAME, kLW = DM_PAPERLENGTH | DM_PAPERWIDTH;

struct PaperResolve : PaperPrinter {
  PaperModel m{64};
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  void SetUp() override {
    PaperPrinter::SetUp();
    AddUserForm(TEXT("Photo Card"), 148500, 100000, RECTL{0, 0, 148500, 100000});  // 121: about Postcard Wide's size
    AddUserForm(TEXT("Poster"), 250000, 400000, RECTL{0, 0, 250000, 400000});      // 122: no driver paper's size
    ASSERT_EQ(1, ddm_SetDefaults(&m.model, settings.get(), nullptr, TEXT("Office")));
  }
  void SetSlotName(int slot, const WCHAR* name) {
    ASSERT_EQ(1, ddm_StoreValue(static_cast<uint16_t>(5929 + slot), nullptr, device.get(), -1, DDMTYPE_STRING, &name));
  }
};

TEST_F(PaperResolve, KeysAndTheirOrder) {
  struct Case {
    const char* what;
    PaperQuery query;
    uint32_t fields;
    int preferCode;
    uint32_t customAllowed;
    bool formList;
    int result;
    uint16_t code, width, length;
    const WCHAR* name;
  } cases[] = {
      {"code", {9, 0, 0, nullptr}, kSize, 0, 0, false, 1, 9, 2100, 2970, TEXT("A4")},
      {"built-in form by name", {0, 0, 0, const_cast<WCHAR*>(TEXT("Legal"))}, kName, 0, 0, false, 1, 5, 2159, 3556,
       TEXT("Legal")},
      // A4 and A4 Small both match; A4 is the one the driver knows.
      {"size 0.9 mm larger", {0, 2109, 2979, nullptr}, kLW, 0, 0, false, 1, 9, 2100, 2970, TEXT("A4")},
      {"size 1.1 mm larger", {0, 2111, 2981, nullptr}, kLW, 0, 0, false, 1, 256, 2111, 2981, nullptr},
      {"landscape size", {0, 2970, 2100, nullptr}, kLW, 0, 0, false, 1, 9, 2100, 2970, TEXT("A4")},
      {"size beyond the custom limits", {0, 5000, 5000, nullptr}, kLW, 0, 0, false, 0, 0, 0, 0, nullptr},
      {"size first", {9, 2159, 2794, nullptr}, kSize | kLW, 0, 0, false, 1, 1, 2159, 2794, TEXT("Letter")},
      {"code first", {9, 2159, 2794, nullptr}, kSize | kLW, 1, 0, false, 1, 9, 2100, 2970, TEXT("A4")},
      {"custom allowed with its size", {256, 1234, 2345, nullptr}, kSize | kLW, 0, 1, false, 1, 256, 1234, 2345,
       nullptr},
      {"custom not allowed: by size", {256, 2159, 2794, nullptr}, kSize, 0, 0, false, 1, 1, 2159, 2794,
       TEXT("Letter")},
      {"custom allowed, one extent: by code", {256, 1234, 0, nullptr}, kSize | DM_PAPERWIDTH, 0, 1, false, 1, 256,
       1234, 0, nullptr},
      // A form the driver does not know stands in for the driver paper of its size.
      {"unknown form by name", {0, 0, 0, const_cast<WCHAR*>(TEXT("Photo Card"))}, kName, 0, 0, false, 1, 119, 1480,
       1000, TEXT("Postcard Wide")},
      {"unknown form, no paper of its size", {0, 0, 0, const_cast<WCHAR*>(TEXT("Poster"))}, kName, 0, 0, false, 1,
       256, 2500, 4000, TEXT("Poster")},
      {"unknown form with the form list", {0, 0, 0, const_cast<WCHAR*>(TEXT("Photo Card"))}, kName, 0, 0, true, 1,
       121, 1485, 1000, TEXT("Photo Card")},
      {"no paper field", {9, 2100, 2970, nullptr}, DM_ORIENTATION, 0, 0, false, 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    if (c.formList && !m.model.dme) m.EnableFormList();
    if (!c.formList && m.model.dme) {
      dme_Free(m.model.dme);
      m.model.dme = nullptr;
    }
    SetDeviceSwitch(device.get(), 5200, c.customAllowed);
    PaperQuery result{1, 2, 3, nullptr};
    EXPECT_EQ(c.result, paper_ResolvePaper(&m.model, settings.get(), device.get(), printer, &c.query, &result,
                                           c.fields, c.preferCode))
        << c.what;
    EXPECT_EQ(c.code, result.value) << c.what;
    EXPECT_EQ(c.width, result.width) << c.what;
    EXPECT_EQ(c.length, result.length) << c.what;
    EXPECT_EQ(WString(c.name ? c.name : TEXT("")), WString(result.name ? result.name : TEXT(""))) << c.what;
    ddm_FreeOptionMatch(&result);
  }
}

TEST_F(PaperResolve, CustomSlotNamesKeepANameAwayFromTheForms) {
  // Letter and Letter Small have one size; the name picks Letter Small unless
  // it is the name of a custom slot.
  struct Case {
    const WCHAR* slotName;
    uint16_t code;
  } cases[] = {
      {TEXT(""), 2},         // an unnamed slot names nothing
      {TEXT("Other"), 2},
      {TEXT("Letter S"), 1},  // compared over the slot name's length
      {TEXT("Letter Small"), 1},
  };
  for (const Case& c : cases) {
    SetSlotName(3, c.slotName);
    const PaperQuery query{0, 2159, 2794, const_cast<WCHAR*>(TEXT("Letter Small"))};
    PaperQuery result{};
    EXPECT_EQ(1, paper_ResolvePaper(&m.model, settings.get(), device.get(), printer, &query, &result, kName | kLW, 0));
    EXPECT_EQ(c.code, result.value) << WString(c.slotName).size();
    ddm_FreeOptionMatch(&result);
  }
}

struct PaperStep : PaperResolve {
  std::unique_ptr<SettingsBuffer> input = std::make_unique<SettingsBuffer>();
  void SetUp() override {
    PaperResolve::SetUp();
    *input = *settings;
  }
  static void SetPaper(SettingsBuffer* s, int16_t size, int16_t width, int16_t length, const WCHAR* name,
                       uint32_t fields) {
    ASSERT_EQ(1, ddm_StoreValue(8, s, nullptr, 2, DDMTYPE_SHORT, &size));
    ASSERT_EQ(1, ddm_StoreValue(10, s, nullptr, 2, DDMTYPE_SHORT, &width));
    ASSERT_EQ(1, ddm_StoreValue(9, s, nullptr, 2, DDMTYPE_SHORT, &length));
    ASSERT_EQ(1, ddm_StoreValue(19, s, nullptr, -1, DDMTYPE_STRING, &name));
    ASSERT_EQ(1, ddm_StoreValue(6, s, nullptr, 4, DDMTYPE_DWORD, &fields));
  }
  static int32_t Get(SettingsBuffer* s, uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    EXPECT_EQ(ITEM_OK, ddm_GetValue(id, s, nullptr, &type, &length, &cell)) << id;
    int32_t v = 0;
    ddm_ReadIntByType(&cell, type, &v);
    return v;
  }
  static WString Name(SettingsBuffer* s) { return WString(reinterpret_cast<const WCHAR*>(s->bytes + 102)); }
};

TEST_F(PaperStep, StoresTheResolvedPaperAndItsFields) {
  struct Case {
    const char* what;
    int16_t size, width, length;
    const WCHAR* name;
    uint32_t fields, customAllowed, preferCode;
    int16_t outSize, outWidth, outLength;
    const WCHAR* outName;
    uint32_t outFields;  // of the paper bits
  } cases[] = {
      {"custom size keeps its own size, loses the form name", 256, 1234, 2345, TEXT("Mine"), kSize | kLW | kName, 1,
       0, 256, 1234, 2345, TEXT("Mine"), kSize | kLW},
      {"form by name", 0, 0, 0, TEXT("Legal"), kName, 0, 0, 5, 2159, 3556, TEXT("Legal"), kName},
      {"prefer-code adds length and width", 9, 0, 0, TEXT(""), kSize, 0, 1, 9, 2100, 2970, TEXT("A4"), kSize | kLW},
      {"unresolved: the output keeps its paper", 0, 5000, 5000, TEXT(""), kLW, 0, 0, 9, 2100, 2970, TEXT("A4"), 0},
  };
  for (const Case& c : cases) {
    SetDeviceSwitch(device.get(), 5200, c.customAllowed);
    ASSERT_EQ(1, cfg_SetItemValue(1331, static_cast<int32_t>(c.preferCode), input.get(), device.get()));
    SetPaper(input.get(), c.size, c.width, c.length, c.name, c.fields);
    auto output = std::make_unique<SettingsBuffer>(*settings);
    const uint32_t before = static_cast<uint32_t>(Get(output.get(), 6));
    EXPECT_EQ(1, dmx_SyncPaper(&m.model, output.get(), input.get(), device.get(), printer, c.fields)) << c.what;
    EXPECT_EQ(c.outSize, Get(output.get(), 8)) << c.what;
    EXPECT_EQ(c.outWidth, Get(output.get(), 10)) << c.what;
    EXPECT_EQ(c.outLength, Get(output.get(), 9)) << c.what;
    EXPECT_EQ(WString(c.outName), Name(output.get())) << c.what;
    const uint32_t paperBits = kSize | kLW | kName;
    EXPECT_EQ(c.outFields | (before & paperBits & ~(c.outSize == 256 ? kName : 0)),
              static_cast<uint32_t>(Get(output.get(), 6)) & paperBits)
        << c.what;
  }
}

TEST_F(PaperStep, InPlaceFallsBackToThePrintersPaper) {
  SetPaper(input.get(), 0, 5000, 5000, TEXT(""), kLW);
  // A printer without a DEVMODE has no paper to offer.
  EXPECT_EQ(0, dmx_SyncPaper(&m.model, nullptr, input.get(), device.get(), printer, kLW));

  // The printer's DEVMODE is longer than a settings buffer: only what fits is read.
  std::vector<BYTE> printerDevmode(220 + 6000, 0);
  DEVMODEW dm{};
  dm.dmSpecVersion = 0x401;
  dm.dmSize = 220;
  dm.dmDriverExtra = 6000;
  dm.dmPaperSize = 5;
  dm.dmPaperWidth = 2159;
  dm.dmPaperLength = 3556;
  lstrcpynW(dm.dmFormName, TEXT("Legal"), CCHFORMNAME);
  std::memcpy(printerDevmode.data(), &dm, sizeof dm);
  ASSERT_TRUE(winsys::sim::SetPrinterDevMode(u"Office", printerDevmode));
  EXPECT_EQ(1, dmx_SyncPaper(&m.model, nullptr, input.get(), device.get(), printer, kLW));
  EXPECT_EQ(5, Get(input.get(), 8));
  EXPECT_EQ(2159, Get(input.get(), 10));
  EXPECT_EQ(3556, Get(input.get(), 9));
  EXPECT_EQ(WString(TEXT("Legal")), Name(input.get()));
}

}  // namespace

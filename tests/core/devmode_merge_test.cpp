// The DEVMODE merge: foreign, own and short DEVMODEs, resolution modes, the
// DME rules, and the consistency steps that follow.
#include <winsys/sim.h>

#include <cstring>
#include <vector>

#include "core/devmode_merge.h"
#include "core/model_config.h"
#include "core/units_paper.h"
#include "tests/core/paper_fixture.h"

namespace {

int32_t Get(SettingsBuffer* s, uint16_t id, DeviceBuffer* device = nullptr) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  EXPECT_EQ(ITEM_OK, ddm_GetValue(id, s, device, &type, &length, &cell)) << id;
  int32_t v = 0;
  ddm_ReadIntByType(&cell, type, &v);
  return v;
}

void Set(SettingsBuffer* s, uint16_t id, int32_t value, DeviceBuffer* device = nullptr) {
  ASSERT_EQ(1, cfg_SetItemValue(id, value, s, device)) << id;
}

// A DEVMODE image of exactly `size` + `extra` bytes.
struct DevmodeImage {
  std::vector<BYTE> bytes;
  DevmodeImage(uint16_t size, uint16_t extra, uint32_t fields) : bytes(size + extra, 0) {
    Put16(0x40, 0x401);
    Put16(68, size);
    Put16(70, extra);
    Put32(72, fields);
  }
  // A write beyond the image is a fault of the test itself, never skipped.
  void Put16(size_t at, uint16_t v) { Put(at, &v, 2); }
  void Put32(size_t at, uint32_t v) { Put(at, &v, 4); }
  void Put(size_t at, const void* v, size_t n) {
    if (at + n > bytes.size()) {
      ADD_FAILURE() << "a write at " << at << " lies beyond the image of " << bytes.size() << " bytes";
      return;
    }
    std::memcpy(&bytes[at], v, n);
  }
  const DEVMODEW* get() const { return reinterpret_cast<const DEVMODEW*>(bytes.data()); }
};

// Offsets of the public fields.
enum : size_t { kOrientation = 76, kPaperSize = 78, kLength = 80, kWidth = 82, kScale = 84, kCopies = 86, kSource = 88,
                kQuality = 90, kColor = 92,
                kDuplex = 94, kYResolution = 96, kMedia = 196 };

struct Merge : PaperPrinter {
  PaperModel m{64};
  std::unique_ptr<SettingsBuffer> output = std::make_unique<SettingsBuffer>();
  std::unique_ptr<SettingsBuffer> defaults = std::make_unique<SettingsBuffer>();
  void SetUp() override {
    PaperPrinter::SetUp();
    ASSERT_EQ(1, ddm_SetDefaults(&m.model, defaults.get(), nullptr, TEXT("Office")));
    ASSERT_EQ(1, dmx_IsOwnDevmode(&m.model, defaults.get(), device.get()));
    // The defaults as a merge leaves them when nothing is taken.
    *output = *defaults;
    DevmodeImage none(220, 0, 0);
    ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), none.get(), device.get(), printer, DMX_RES_OPTIONS));
    *defaults = *output;
  }
  // An own DEVMODE: the defaults with changes.
  DevmodeImage Own() const {
    DevmodeImage own(220, 1356, 0);
    std::memcpy(own.bytes.data(), defaults->bytes, 1576);
    return own;
  }
};

TEST_F(Merge, PublicFieldsOfAForeignDevmode) {
  struct Case {
    const char* what;
    uint16_t dmSize;
    uint16_t extra;  // the caller's private bytes after the public part
    uint32_t field;
    size_t offset;
    int32_t value;
    uint16_t mode;
    uint16_t functionId;
    bool taken;
  } cases[] = {
      {"orientation", 220, 0, DM_ORIENTATION, kOrientation, 2, DMX_RES_OPTIONS, 7, true},
      {"bad orientation", 220, 0, DM_ORIENTATION, kOrientation, 3, DMX_RES_OPTIONS, 7, false},
      {"copies", 220, 0, DM_COPIES, kCopies, 5, DMX_RES_OPTIONS, 12, true},
      {"copies beyond the maximum", 220, 0, DM_COPIES, kCopies, 100, DMX_RES_OPTIONS, 12, false},
      {"no copies", 220, 0, DM_COPIES, kCopies, 0, DMX_RES_DPI, 12, false},
      {"scale", 220, 0, DM_SCALE, kScale, 50, DMX_RES_OPTIONS, 11, true},
      // Duplex has only a public check, so validation against the (absent)
      // driver options refuses it.
      {"duplex, checked by options", 220, 0, DM_DUPLEX, kDuplex, 2, DMX_RES_OPTIONS, 16, false},
      {"duplex, public check", 220, 0, DM_DUPLEX, kDuplex, 2, DMX_RES_DPI, 16, true},
      {"media type in 212 bytes", 212, 0, DM_MEDIATYPE, kMedia, 259, DMX_RES_OPTIONS, 24, true},
      // A DEVMODE of 188 to 211 bytes has no media type: the bytes where it
      // would stand are the caller's private part.
      {"private bytes after 211", 211, 32, DM_MEDIATYPE, kMedia, 259, DMX_RES_OPTIONS, 24, false},
      {"private bytes after 188", 188, 32, DM_MEDIATYPE, kMedia, 259, DMX_RES_OPTIONS, 24, false},
      {"field not named in dmFields", 220, 0, 0, kCopies, 7, DMX_RES_OPTIONS, 12, false},
  };
  for (const Case& c : cases) {
    DevmodeImage in(c.dmSize, c.extra, c.field);
    if (c.offset == kMedia) {
      in.Put32(c.offset, static_cast<uint32_t>(c.value));
    } else {
      in.Put16(c.offset, static_cast<uint16_t>(c.value));
    }
    *output = *defaults;
    ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), in.get(), device.get(), printer, c.mode)) << c.what;
    const int32_t expected = c.taken ? c.value : Get(defaults.get(), c.functionId);
    EXPECT_EQ(expected, Get(output.get(), c.functionId)) << c.what;
    // DM_SCALE follows FunctionID 1324 afterwards (off in this model).
    if (c.taken && c.field != DM_SCALE) {
      EXPECT_NE(0, Get(output.get(), 6) & c.field) << c.what;
    }
    // A foreign private part is never taken.
    EXPECT_EQ(0, std::memcmp(defaults->bytes + 220, output->bytes + 220, 1356)) << c.what;
  }
}

TEST_F(Merge, OwnDevmodeBringsItsPrivatePart) {
  struct Case {
    int32_t scaleItem;  // FunctionID 1324
    bool scaleTaken;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    DevmodeImage own = Own();
    auto scratch = std::make_unique<SettingsBuffer>(*defaults);
    Set(scratch.get(), 1324, c.scaleItem);
    Set(scratch.get(), 345, 1);
    Set(scratch.get(), 11, 50);
    Set(scratch.get(), 6, static_cast<int32_t>(Get(scratch.get(), 6) | DM_SCALE));
    std::memcpy(own.bytes.data(), scratch->bytes, 1576);
    *output = *defaults;
    ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), own.get(), device.get(), printer, DMX_RES_OPTIONS));
    EXPECT_EQ(1, Get(output.get(), 345));
    EXPECT_EQ(c.scaleItem, Get(output.get(), 1324));
    EXPECT_EQ(c.scaleTaken ? 50 : Get(defaults.get(), 11), Get(output.get(), 11)) << c.scaleItem;
    // The scale bit follows 1324 in any case.
    EXPECT_EQ(c.scaleItem == 1, (Get(output.get(), 6) & DM_SCALE) != 0) << c.scaleItem;
  }
  // Another model's name makes the private part foreign.
  DevmodeImage other = Own();
  const WCHAR* name = TEXT("Other Model");
  auto scratch = std::make_unique<SettingsBuffer>(*defaults);
  ASSERT_EQ(1, ddm_StoreValue(259, scratch.get(), nullptr, -1, DDMTYPE_STRING, &name));
  Set(scratch.get(), 345, 1);
  std::memcpy(other.bytes.data(), scratch->bytes, 1576);
  EXPECT_EQ(0, dmx_IsOwnDevmode(&m.model, scratch.get(), device.get()));
  *output = *defaults;
  ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), other.get(), device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(Get(defaults.get(), 345), Get(output.get(), 345));
}

TEST_F(Merge, ShortLongAndMissingInputs) {
  // Shorter than 188 bytes: ignored, and not read beyond its end.
  DevmodeImage tiny(100, 0, DM_COPIES | DM_ORIENTATION);
  tiny.Put16(kCopies, 5);
  ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), tiny.get(), device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(0, std::memcmp(defaults->bytes, output->bytes, sizeof output->bytes));
  // Exactly 188 bytes: taken without reading what an application never gave.
  DevmodeImage small(188, 0, DM_COPIES);
  small.Put16(kCopies, 5);
  ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), small.get(), device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(5, Get(output.get(), 12));
  // A job DEVMODE of 5576 bytes is read as far as a settings buffer goes.
  DevmodeImage job(220, 5356, 0);
  std::memcpy(job.bytes.data(), defaults->bytes, 1576);
  job.Put16(70, 5356);
  job.bytes[5570] = 0xAA;
  *output = *defaults;
  ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), job.get(), device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(0, std::memcmp(defaults->bytes, output->bytes, sizeof output->bytes));
  auto copy = std::make_unique<SettingsBuffer>();
  EXPECT_EQ(5552u, dmx_ReadDevmode(job.get(), copy.get()));
  EXPECT_EQ(188u, dmx_ReadDevmode(small.get(), copy.get()));
  EXPECT_EQ(0, copy->bytes[188]);
  // Null arguments.
  EXPECT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), nullptr, device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(0, dmx_MergeDevmode(&m.model, nullptr, small.get(), device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(0, dmx_MergeDevmode(&m.model, output.get(), small.get(), nullptr, printer, DMX_RES_OPTIONS));
  // The rules switch without a settings model to hold rules fails the merge.
  EXPECT_EQ(0, dmx_MergeDevmodeCore(nullptr, output.get(), small.get(), device.get(), printer, DMX_RES_OPTIONS, 1));
}

TEST_F(Merge, ResolutionModes) {
  struct Case {
    const char* what;
    uint16_t mode;
    bool dmeDpi;  // the DME resolution row asks for dots per inch
    int16_t quality, yResolution;
    int16_t expected20, expected21;
    bool fieldsSet;
  } cases[] = {
      {"offered value", DMX_RES_OPTIONS, false, 600, 600, 600, 600, true},
      {"value not offered", DMX_RES_OPTIONS, false, 1200, 1200, 300, 300, false},
      {"dots per inch", DMX_RES_DPI, false, 1200, 0, 1200, 1200, true},
      {"DMRES_HIGH", DMX_RES_DPI, false, DMRES_HIGH, 0, 300, 300, false},
      {"rules ask for dots per inch", DMX_RES_OPTIONS, true, 1200, 0, 1200, 1200, true},
  };
  for (const Case& c : cases) {
    if (c.dmeDpi) {
      ASSERT_EQ(1, dme_Create(&m.model.dme));
      m.model.dme->rows[DME_ROW_RESOLUTION].mode = 1;
    }
    *output = *defaults;
    Set(output.get(), 20, 300);
    Set(output.get(), 21, 300);
    Set(output.get(), 6, Get(output.get(), 6) & ~0x2400);
    DevmodeImage in(220, 0, DM_PRINTQUALITY | DM_YRESOLUTION);
    in.Put16(kQuality, static_cast<uint16_t>(c.quality));
    in.Put16(kYResolution, static_cast<uint16_t>(c.yResolution));
    ASSERT_EQ(1, dmx_MergeDevmode(&m.model, output.get(), in.get(), device.get(), printer, c.mode)) << c.what;
    EXPECT_EQ(c.expected20, Get(output.get(), 20)) << c.what;
    EXPECT_EQ(c.expected21, Get(output.get(), 21)) << c.what;
    EXPECT_EQ(c.fieldsSet, (Get(output.get(), 6) & 0x2400) == 0x2400) << c.what;
    if (m.model.dme) {
      dme_Free(m.model.dme);
      m.model.dme = nullptr;
    }
  }
}

TEST_F(Merge, DmeRulesOnlyInTheRulesVariant) {
  ASSERT_EQ(1, dme_Create(&m.model.dme));
  DmeRules* rules = m.model.dme;
  rules->sectionPresent = 1;  // any paper source is then accepted
  rules->rows[DME_ROW_COLOR].mode = 1;
  // Windows bin 7 becomes the driver's bin 1.
  rules->rows[DME_ROW_BIN].mappings[0] = DmeMapping{1, 7, 1};
  DevmodeImage in(220, 0, DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_COLOR);
  in.Put16(kSource, 7);
  in.Put16(kColor, DMCOLOR_MONOCHROME);
  // dmSize 220 carries the media type.
  in.Put32(kMedia, 259);
  const std::vector<BYTE> original = in.bytes;

  struct Case {
    const char* what;
    bool withRules;
    int16_t mediaMerge;
    int32_t source, media, color, media388;
  } cases[] = {
      {"plain merge", false, 1, 7, 259, Get(defaults.get(), 270), Get(defaults.get(), 388)},
      {"rules, media not merged", true, 0, 1, Get(defaults.get(), 24), 1, Get(defaults.get(), 388)},
      {"rules, media merged", true, 1, 1, 259, 1, 259},
  };
  for (const Case& c : cases) {
    rules->rows[DME_ROW_MEDIA].merge = c.mediaMerge;
    *output = *defaults;
    const int rc = c.withRules
                       ? dmx_MergeDevmodeWithRules(&m.model, output.get(), in.get(), device.get(), printer,
                                                   DMX_RES_OPTIONS)
                       : dmx_MergeDevmode(&m.model, output.get(), in.get(), device.get(), printer, DMX_RES_OPTIONS);
    ASSERT_EQ(1, rc) << c.what;
    EXPECT_EQ(c.source, Get(output.get(), 13)) << c.what;
    EXPECT_EQ(c.media, Get(output.get(), 24)) << c.what;
    EXPECT_EQ(c.color, Get(output.get(), 270)) << c.what;
    EXPECT_EQ(c.media388, Get(output.get(), 388)) << c.what;
    EXPECT_EQ(c.media388, Get(output.get(), 453)) << c.what;
    // The caller's DEVMODE is read, never written.
    EXPECT_EQ(original, in.bytes) << c.what;
  }
  // Without FunctionID 5201 the rules are not in force: media merges as
  // without rules, and the colour rule stays out.
  SetDeviceSwitch(device.get(), 5201, 0);
  rules->rows[DME_ROW_MEDIA].merge = 0;
  *output = *defaults;
  ASSERT_EQ(1, dmx_MergeDevmodeWithRules(&m.model, output.get(), in.get(), device.get(), printer, DMX_RES_OPTIONS));
  EXPECT_EQ(259, Get(output.get(), 24));
  EXPECT_EQ(Get(defaults.get(), 270), Get(output.get(), 270));
}

// The colour rule of the DME rules: the input's dmColor decides FunctionID
// 270 by the rule's merge value (0 leaves the output's value).
TEST_F(Merge, ColourRuleOutcomes) {
  ASSERT_EQ(1, dme_Create(&m.model.dme));
  struct Case {
    const char* what;
    int16_t mergeValue;
    int16_t dmColor;
    int32_t before, after;
  } cases[] = {
      {"monochrome", 1, DMCOLOR_MONOCHROME, 2, 1},
      {"colour", 1, DMCOLOR_COLOR, 0, 2},
      {"colour, merge value 2", 2, DMCOLOR_COLOR, 2, 0},
      {"monochrome, merge value 2", 2, DMCOLOR_MONOCHROME, 0, 1},
      {"rule off", 0, DMCOLOR_MONOCHROME, 2, 2},
      {"rule off, colour", 0, DMCOLOR_COLOR, 0, 0},
  };
  for (const Case& c : cases) {
    m.model.dme->rows[DME_ROW_COLOR].mode = c.mergeValue;
    DevmodeImage in(220, 0, DM_COLOR);
    in.Put16(kColor, static_cast<uint16_t>(c.dmColor));
    *output = *defaults;
    Set(output.get(), 270, c.before);
    ASSERT_EQ(1, dmx_MergeDevmodeWithRules(&m.model, output.get(), in.get(), device.get(), printer, DMX_RES_OPTIONS))
        << c.what;
    EXPECT_EQ(c.after, Get(output.get(), 270)) << c.what;
  }
}

TEST_F(Merge, ConsistencySteps) {
  struct Setting {
    uint16_t id;
    int32_t value;
  };
  struct Case {
    const char* what;
    int (*step)(SettingsBuffer*, DeviceBuffer*);
    std::vector<Setting> before;
    std::vector<Setting> after;
    uint32_t setBits, clearedBits;
  };
  auto ttToItem = [](SettingsBuffer* s, DeviceBuffer* d) { return dmx_SyncTrueTypeOption(s, d, 0); };
  auto itemToTt = [](SettingsBuffer* s, DeviceBuffer* d) { return dmx_SyncTrueTypeOption(s, d, 1); };
  const Case cases[] = {
      {"bitmap TrueType", ttToItem, {{17, 1}, {292, 2}}, {{292, 1}}, 0, 0},
      {"TrueType kept on", ttToItem, {{17, 2}, {292, 3}}, {{292, 2}}, 0, 0},
      {"TrueType off", ttToItem, {{17, 2}, {292, 0}}, {{292, 0}}, 0, 0},
      {"item to dmTTOption, bitmap", itemToTt, {{292, 1}}, {{17, 1}}, 0, 0},
      {"item to dmTTOption, other", itemToTt, {{292, 2}}, {{17, 3}}, 0, 0},
      {"mono-only device", dmx_SyncColor, {{5202, 1}, {270, 2}, {345, 1}}, {{270, 1}, {15, 1}}, DM_COLOR, 0},
      {"colour", dmx_SyncColor, {{5202, 0}, {270, 2}, {345, 1}}, {{270, 2}, {15, 2}}, DM_COLOR, 0},
      {"greyscale, other profile", dmx_SyncColor, {{5202, 0}, {270, 1}, {345, 2}}, {{15, 2}}, DM_COLOR, 0},
      {"scale on", dmx_SyncScaleField, {{1324, 1}}, {}, DM_SCALE, 0},
      {"scale off", dmx_SyncScaleField, {{1324, 0}}, {}, 0, DM_SCALE},
      {"paper sizes on", dmx_SyncPaperSizeFields, {{1331, 1}}, {}, 0xC, 0},
      {"paper sizes off", dmx_SyncPaperSizeFields, {{1331, 0}}, {}, 0, 0xC},
      {"split layout", dmx_SyncLayout, {{1314, 1}, {276, 3}, {285, 1}}, {{273, 6}}, 0, 0},
      {"single layout", dmx_SyncLayout, {{1314, 0}, {278, 1}, {276, 3}}, {{273, 7}}, 0, 0},
      {"no layout", dmx_SyncLayout, {{1314, 0}}, {{273, 0}}, 0, 0},
      {"ICM by the system", dmx_SyncIcmMethod, {{293, 3}}, {{22, 2}}, DM_ICMMETHOD, 0},
      {"ICM by the driver", dmx_SyncIcmMethod, {{293, 1}}, {{22, 1}}, DM_ICMMETHOD, 0},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<SettingsBuffer>(*defaults);
    for (const Setting& b : c.before) Set(s.get(), b.id, b.value, device.get());
    Set(s.get(), 6, static_cast<int32_t>((Get(s.get(), 6) | c.clearedBits) & ~c.setBits));
    ASSERT_EQ(1, c.step(s.get(), device.get())) << c.what;
    for (const Setting& a : c.after) EXPECT_EQ(a.value, Get(s.get(), a.id, device.get())) << c.what << " " << a.id;
    const uint32_t fields = static_cast<uint32_t>(Get(s.get(), 6));
    EXPECT_EQ(c.setBits, fields & c.setBits) << c.what;
    EXPECT_EQ(0u, fields & c.clearedBits) << c.what;
  }
  EXPECT_EQ(0, dmx_SyncColor(nullptr, device.get()));
}

TEST_F(Merge, FormNameFromThePaperSize) {
  // The printer's own DEVMODE (Legal) answers when a name resolves to nothing.
  DevmodeImage printerDevmode(220, 0, 0);
  printerDevmode.Put16(kPaperSize, 5);
  printerDevmode.Put16(kLength, 3556);
  printerDevmode.Put16(kWidth, 2159);
  std::memcpy(&printerDevmode.bytes[102], TEXT("Legal"), 6 * sizeof(WCHAR));
  ASSERT_TRUE(winsys::sim::SetPrinterDevMode(u"Office", printerDevmode.bytes));

  struct Case {
    const char* what;
    bool list;
    int16_t size;
    int result;
    int16_t outSize;
    WString outName;
  } cases[] = {
      {"built-in form", false, 9, 1, 9, TEXT("A4")},
      {"driver paper on a user form", false, 120, 1, 119, TEXT("Postcard Wide")},
      {"custom slot: no form of its name", false, 262, 1, 5, TEXT("Legal")},
      {"paper list entry", true, 512, 1, 3, TEXT("Tabloid")},
      {"not in the paper list", true, 400, 0, 400, WString()},
  };
  for (const Case& c : cases) {
    if (c.list && !paper_HasList(&m.model)) {
      m.EnableFormList();
      ASSERT_EQ(PAPER_OK, paper_BuildList(printer, &m.model, device.get()));
    }
    auto s = std::make_unique<SettingsBuffer>(*defaults);
    Set(s.get(), 8, c.size);
    EXPECT_EQ(c.result, dmx_SyncFormName(&m.model, printer, s.get(), device.get())) << c.what;
    EXPECT_EQ(c.outSize, Get(s.get(), 8)) << c.what;
    if (c.result) {
      EXPECT_EQ(c.outName, WString(reinterpret_cast<const WCHAR*>(s->bytes + 102))) << c.what;
    }
  }
}

TEST(CustomPaperSlots, CodesIdsAndNames) {
  struct Case {
    int16_t code;
    int found;
    uint16_t widthId, lengthId, nameId;
  } cases[] = {
      {262, 1, 5889, 5909, 5929}, {266, 1, 5893, 5913, 5933}, {287, 1, 5894, 5914, 5934},
      {301, 1, 5908, 5928, 5948}, {267, 0, 0, 0, 0},          {256, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uint16_t w = 0, l = 0, n = 0;
    WCHAR name[kCustomSlotNameChars] = {};
    EXPECT_EQ(c.found, dmx_FindCustomPaperSlot(&c.code, DDMTYPE_SHORT, &w, &l, &n, name)) << c.code;
    EXPECT_EQ(c.widthId, w) << c.code;
    EXPECT_EQ(c.lengthId, l) << c.code;
    EXPECT_EQ(c.nameId, n) << c.code;
    if (c.found) {
      WCHAR expected[kCustomSlotNameChars];
      paper_GetCustomName(n - 5929, expected, kCustomSlotNameChars);
      EXPECT_EQ(WString(expected), WString(name));
    }
  }
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  const uint16_t width = 1234, length = 2345;
  const WCHAR* slotName = TEXT("Banner");
  ASSERT_EQ(1, ddm_StoreValue(5890, settings.get(), device.get(), 2, DDMTYPE_WORD, &width));
  ASSERT_EQ(1, ddm_StoreValue(5910, settings.get(), device.get(), 2, DDMTYPE_WORD, &length));
  ASSERT_EQ(1, ddm_StoreValue(5930, settings.get(), device.get(), -1, DDMTYPE_STRING, &slotName));
  const int16_t code = 263;
  CustomPaperSlot slot{};
  ASSERT_EQ(1, dmx_ReadCustomPaperSlot(settings.get(), device.get(), &code, DDMTYPE_SHORT, &slot, nullptr));
  EXPECT_EQ(263, slot.paperCode);
  EXPECT_EQ(1234, slot.width);
  EXPECT_EQ(2345, slot.length);
  EXPECT_EQ(WString(TEXT("Banner")), WString(slot.name));
  const int16_t none = 9;
  EXPECT_EQ(0, dmx_ReadCustomPaperSlot(settings.get(), device.get(), &none, DDMTYPE_SHORT, &slot, nullptr));
}

}  // namespace

#include "core/devmode_conversion.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "tests/core/office_printer.h"

namespace {

using WString = std::basic_string<WCHAR>;
using Bytes = std::vector<BYTE>;
const WCHAR kOffice[] = TEXT("Office");

void PutU16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
void PutText(Bytes& b, size_t at, const WString& text) {
  for (size_t i = 0; i < text.size(); ++i) PutU16(b, at + 2 * i, text[i]);
}
uint16_t U16(const BYTE* p, size_t at) { return static_cast<uint16_t>(p[at] | (p[at + 1] << 8)); }

struct DevmodeConversion : OfficePrinter {
  std::unique_ptr<SettingsBuffer> defaults = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  std::unique_ptr<SettingsBuffer> out = std::make_unique<SettingsBuffer>();
  WString modelName;

  void SetUp() override {
    OfficePrinter::SetUp();
    ASSERT_EQ(1, ddm_SetDefaults(model, defaults.get(), device.get(), kOffice));
    modelName = Text(defaults.get(), 259);
    ASSERT_FALSE(modelName.empty());
  }

  static uint32_t Get(SettingsBuffer* s, uint16_t id, DeviceBuffer* d = nullptr) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    EXPECT_EQ(0, ddm_GetValue(id, s, d, &type, &length, cell)) << id;
    uint32_t v = 0;
    ddm_ReadUIntByType(cell, type, &v);
    return v;
  }
  static WString Text(SettingsBuffer* s, uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    EXPECT_EQ(0, ddm_GetValue(id, s, nullptr, &type, &length, cell)) << id;
    const WCHAR* text = nullptr;
    std::memcpy(&text, cell, sizeof text);
    return text ? WString(text) : WString();
  }
  static void Put(SettingsBuffer* s, uint16_t id, uint32_t value, DeviceBuffer* d = nullptr) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, s, d, &type, &length, cell)) << id;
    ASSERT_EQ(1, ddm_StoreByType(cell, type, value));
    ASSERT_EQ(1, ddm_StoreValue(id, s, d, -1, type, cell)) << id;
  }
  // The current DEVMODE proper with another version header.
  Bytes Current(uint32_t version, uint32_t mark) {
    Bytes b(defaults->bytes, defaults->bytes + kDevmodeSize);
    PutU16(b, 220, version);
    PutU16(b, 222, mark);
    return b;
  }
  // An old DEVMODE image: public part of 220 bytes, private part up to `total`.
  Bytes Old(uint32_t version, size_t total, uint32_t mark = 0x1800) {
    Bytes b(total, 0);
    std::memcpy(b.data(), defaults->bytes, 220);
    PutU16(b, 70, static_cast<uint32_t>(total - 220));
    PutU16(b, 220, version);
    PutU16(b, 222, mark);
    PutText(b, 224, modelName);
    return b;
  }
  int Upgrade(const Bytes& b) {
    return dmx_UpgradeDevmode(reinterpret_cast<const DEVMODEW*>(b.data()), out.get(), kOffice, model);
  }
  bool OutIsDefaults() { return std::memcmp(out->bytes, defaults->bytes, sizeof out->bytes) == 0; }
};

TEST_F(DevmodeConversion, TakenConvertedOrReplacedByVersionHeader) {
  const uint32_t version = Get(defaults.get(), 257), mark = Get(defaults.get(), 258);
  ASSERT_EQ(kDevmodeVersion, version);
  ASSERT_EQ(kDevmodeMark, mark);
  WString lower = modelName;
  for (auto& c : lower) c = static_cast<WCHAR>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  struct Case {
    const char* what;
    size_t at;  // 0: none
    uint32_t value;
    uint32_t version, mark;
    int result;
  } cases[] = {
      {"current", 0, 0, version, mark, DMX_UNCHANGED},
      {"private part too small for its header", 70, 68, version, mark, DMX_DEFAULTS},
      {"other dmSize", 68, 212, version, mark, DMX_DEFAULTS},
      {"other dmSpecVersion", 64, 0x400, version, mark, DMX_DEFAULTS},
      {"other model", 224, 'Q', version, mark, DMX_DEFAULTS},
      {"newer layout", 0, 0, version, mark + 1, DMX_DEFAULTS},
      {"same layout, other version", 0, 0, version - 1, mark, DMX_DEFAULTS},
      {"between the old layouts", 0, 0, 0x4008, mark - 1, DMX_DEFAULTS},
      {"older mark, current layout family", 0, 0, 0x5100, mark - 1, DMX_CONVERTED},
  };
  for (const Case& c : cases) {
    Bytes b = Current(c.version, c.mark);
    PutU16(b, 76 + 2 * 5, 3);  // dmCopies
    if (c.at) PutU16(b, c.at, c.value);
    std::memset(out->bytes, 0xCC, sizeof out->bytes);
    EXPECT_EQ(c.result, Upgrade(b)) << c.what;
    if (c.result == DMX_DEFAULTS) {
      EXPECT_TRUE(OutIsDefaults()) << c.what;
    } else {
      EXPECT_EQ(3u, Get(out.get(), 12)) << c.what;
      EXPECT_EQ(kDevmodeMark, Get(out.get(), 258)) << c.what;
      EXPECT_EQ(kDevmodeVersion, Get(out.get(), 257)) << c.what;
      // The DEVMODE proper is followed by a complete "NDEV001" area.
      EXPECT_EQ(0, std::memcmp(out->bytes + kNdevOffset, defaults->bytes + kNdevOffset, kNdevSize)) << c.what;
    }
  }
  // The model name is compared without case.
  Bytes b = Current(version, mark);
  PutText(b, 224, lower);
  EXPECT_EQ(DMX_UNCHANGED, Upgrade(b));

  EXPECT_EQ(DMX_FAILED, dmx_UpgradeDevmode(nullptr, out.get(), kOffice, model));
  EXPECT_EQ(DMX_FAILED, dmx_UpgradeDevmode(reinterpret_cast<const DEVMODEW*>(b.data()), out.get(), kOffice, nullptr));
}

TEST_F(DevmodeConversion, FieldConversionKeepsValuesAndFixesThemUp) {
  Bytes b = Current(0x5100, kDevmodeMark - 1);
  auto* s = reinterpret_cast<SettingsBuffer*>(out.get());
  // Build the input in a settings buffer so that values land in their cells.
  std::memcpy(s->bytes, b.data(), b.size());
  Put(s, 350, 0);
  Put(s, 13, 7);
  std::memcpy(b.data(), s->bytes, b.size());
  ASSERT_EQ(DMX_CONVERTED, Upgrade(b));
  EXPECT_EQ(Get(defaults.get(), 350), Get(out.get(), 350));  // 0 takes the default
  EXPECT_EQ(7u, Get(out.get(), 13));

  // A private part larger than the current one is not cut short: defaults.
  Bytes larger = Current(0x5100, kDevmodeMark - 1);
  larger.resize(kDevmodeSize + 40);
  PutU16(larger, 70, static_cast<uint32_t>(kDevmodeSize + 40 - 220));
  EXPECT_EQ(DMX_DEFAULTS, Upgrade(larger));
  EXPECT_TRUE(OutIsDefaults());

  // A DEVMODE whose private part ends before a value the conversion reads: defaults.
  Bytes shorter = Current(0x5100, kDevmodeMark - 1);
  shorter.resize(600);
  PutU16(shorter, 70, 600 - 220);
  EXPECT_EQ(DMX_DEFAULTS, Upgrade(shorter));
  EXPECT_TRUE(OutIsDefaults());
}

TEST_F(DevmodeConversion, VersionsUpTo5004TakeMovedSettingsFromThePrinter) {
  // The printer's device settings with values that moved into the DEVMODE and the NDEV001 area.
  Put(nullptr, 5651, 2, device.get());
  Put(nullptr, 5653, 77, device.get());
  ASSERT_EQ(1, prv_SetPrinterTable(printer, device->bytes, kDeviceBufferSize, TABLE_PRINTER_DATA));
  Bytes b = Current(0x5004, kDevmodeMark - 1);
  std::memcpy(out->bytes, b.data(), b.size());
  Put(out.get(), 1308, 1);
  Put(out.get(), 1309, 1);
  std::memcpy(b.data(), out->bytes, b.size());

  ASSERT_EQ(DMX_CONVERTED, Upgrade(b));
  EXPECT_EQ(2u, Get(out.get(), 456));
  EXPECT_EQ(1u, Get(out.get(), 454));
  EXPECT_EQ(2u, Get(out.get(), 455));
  std::vector<BYTE> ndev(kNdevSize);
  ASSERT_EQ(1, prv_LoadBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, nullptr, ndev.data(), nullptr, nullptr));
  EXPECT_EQ(77u, U16(ndev.data(), 3790));  // FunctionID 1859 of the stored area

  // Without full access to the printer the conversion cannot be completed.
  winsys::sim::DenyFullAccess(u"Office");
  EXPECT_EQ(DMX_DEFAULTS, Upgrade(b));
  EXPECT_TRUE(OutIsDefaults());
}

// Images of the first private layout, as drivers up to version 0x4007 wrote them.
TEST_F(DevmodeConversion, FirstOldLayout) {
  const size_t k3001 = 1440, k4005 = 4944;
  struct Case {
    uint32_t version;
    size_t total;
    uint32_t old271;
    size_t cut;  // bytes taken off the end: its own rows then reach past its size
    int result;
  } cases[] = {
      // The first version knew nothing of 323 or 1290: they are read as off.
      {0x100, 1008, 1, 0, DMX_CONVERTED},
      {0x3001, k3001, 1, 0, DMX_CONVERTED},
      {0x3001, k3001, 8, 0, DMX_CONVERTED},
      {0x3001, k3001, 5, 0, DMX_DEFAULTS},  // no resolution for that value
      {0x3001, k3001, 1, 100, DMX_DEFAULTS},
      {0x4005, k4005, 1, 0, DMX_CONVERTED},
      {0x4005, k4005, 1, 2, DMX_DEFAULTS},
  };
  for (const Case& c : cases) {
    Bytes b = Old(c.version, c.total);
    PutU16(b, 76 + 2 * 5, 4);          // dmCopies
    PutU16(b, 344, c.old271);          // 271
    PutU16(b, 322 + 2, 123);           // 268, rounded to 120 below version 0x3003
    PutU32(b, 304, 1);                 // 1282: collate on
    PutU16(b, 308, 3);                 // 264: feed 4 in the first version
    if (c.version >= 0x3000) PutU16(b, 1352, 25);  // 323, at most 20
    PutU16(b, 312, 12);                // 266 gives 444
    if (c.version >= 0x4004) {
      PutText(b, 4370, TEXT("C:\\exchange.tmp"));  // 374
      PutText(b, 2062, TEXT("Cover"));             // 1795, NDEV001 area
      PutU32(b, 4896, static_cast<uint32_t>(-5));  // 1825
    }
    if (c.cut) {
      b.resize(c.total - c.cut);
      PutU16(b, 70, static_cast<uint32_t>(b.size() - 220));
    }
    EXPECT_EQ(c.result, Upgrade(b)) << std::hex << c.version << " " << c.total;
    if (c.result == DMX_DEFAULTS) {
      EXPECT_TRUE(OutIsDefaults());
      continue;
    }
    EXPECT_EQ(4u, Get(out.get(), 12));
    EXPECT_EQ(1u, Get(out.get(), 18));
    EXPECT_EQ(c.version >= 0x3000 ? 20u : Get(defaults.get(), 323), Get(out.get(), 323));
    EXPECT_EQ(15u, Get(out.get(), 444));
    if (c.version == 0x100) {
      EXPECT_EQ(4u, Get(out.get(), 295));
    }
    EXPECT_EQ(kDevmodeMark, Get(out.get(), 258));
    if (c.version < 0x3003) {
      EXPECT_EQ(120u, Get(out.get(), 268));
      EXPECT_EQ(c.old271 == 1 ? 150u : 200u, Get(out.get(), 348));
    } else {
      EXPECT_EQ(WString(TEXT("C:\\exchange.tmp")), Text(out.get(), 374));
      std::vector<BYTE> ndev(kNdevSize);
      ASSERT_EQ(1, prv_LoadBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, nullptr, ndev.data(), nullptr,
                                  nullptr));
      // Values of the NDEV001 area reach the printer's stored area.
      EXPECT_EQ('C', U16(ndev.data(), 4));        // 1795
      EXPECT_EQ(0xFFFB, U16(ndev.data(), 2052));  // 1825
    }
  }
}

// Rules of the first layout that read the old DEVMODE itself.
TEST_F(DevmodeConversion, FirstOldLayoutRules) {
  struct Case {
    uint32_t version;
    size_t at;
    uint32_t value;
    int width;
    uint16_t id;
    uint32_t expected;
  } cases[] = {
      {0x100, 342, 2, 2, 270, 0},       // colour mode 2 of the first version is gone
      // The first version's paper feed code becomes 295: 1 outside 1-6, 2 up to 2, else 4.
      {0x100, 308, 0, 2, 295, 1},       {0x100, 308, 2, 2, 295, 2},
      {0x100, 308, 3, 2, 295, 4},       {0x100, 308, 6, 2, 295, 4},
      {0x100, 308, 7, 2, 295, 1},
      {0x100, 310, 0x102, 2, 265, Get(defaults.get(), 265)},  // the old "same as source" tray
      {0x2000, 1014, 0, 2, 296, 0x202}, {0x2000, 1014, 0, 2, 321, 0},
      {0x2000, 1014, 5, 2, 296, 5},     {0x2000, 1014, 5, 2, 321, 1},
      {0x3001, 346, 5, 2, 390, 0},      {0x3001, 346, 2, 2, 390, 2},
      {0x3001, 316, 1, 4, 331, 1},      {0x3001, 316, 0, 4, 331, 0},
      {0x4001, 88, 0x107, 2, 13, 15},   // the old form source becomes DMBIN_FORMSOURCE
      {0x4001, 342, 3, 2, 270, 0},      {0x4001, 342, 1, 2, 270, 1},
      {0x4004, 304, 0, 4, 18, 0},       {0x4004, 304, 1, 4, 18, 1},
  };
  for (const Case& c : cases) {
    Bytes b = Old(c.version, 4944);
    PutU16(b, 344, 1);
    if (c.width == 4) {
      PutU32(b, c.at, c.value);
    } else {
      PutU16(b, c.at, c.value);
    }
    ASSERT_EQ(DMX_CONVERTED, Upgrade(b)) << std::hex << c.version << " at " << std::dec << c.at;
    EXPECT_EQ(c.expected, Get(out.get(), c.id)) << std::hex << c.version << " FunctionID " << std::dec << c.id;
  }
}

// Each old version is converted when its image holds exactly its own rows,
// and replaced by the defaults when one byte of them is missing.
TEST_F(DevmodeConversion, EveryOldVersionWithinItsOwnSize) {
  const struct {
    uint32_t version;
    size_t extent;
  } versions[] = {
      {0x100, 1008},  {0x2000, 1336}, {0x3000, 1440}, {0x3002, 1794}, {0x4000, 1854}, {0x4001, 1862},
      {0x4002, 1872}, {0x4003, 2054}, {0x4004, 4920}, {0x4005, 4944}, {0x4007, 4944}, {0x5000, 2615},
      {0x5001, 2615}, {0x5002, 2627},
  };
  for (const auto& v : versions) {
    for (size_t cut : {size_t{0}, size_t{1}}) {
      Bytes b = Old(v.version, v.extent - cut);
      PutU16(b, 344, 1);  // 271 of the first layout: a resolution the conversion knows
      EXPECT_EQ(cut ? DMX_DEFAULTS : DMX_CONVERTED, Upgrade(b)) << std::hex << v.version << " cut " << cut;
    }
  }
}

// Images of the second private layout (versions 0x5000 to 0x5002).
TEST_F(DevmodeConversion, SecondOldLayout) {
  Bytes b = Old(0x5000, 2620);
  PutU32(b, 90, 300u | (300u << 16));  // print quality and Y resolution
  PutU16(b, 318, 0x308);               // 271
  PutU16(b, 304, 15);                  // 266 gives 444 = 2
  PutU32(b, 288, 0x200);               // 1290 on
  b[1203] = 30;                        // 323
  ASSERT_EQ(DMX_CONVERTED, Upgrade(b));
  EXPECT_EQ(600u | (600u << 16), Get(out.get(), 14));
  EXPECT_EQ(2u, Get(out.get(), 444));
  EXPECT_EQ(2u, Get(out.get(), 446));
  EXPECT_EQ(20u, Get(out.get(), 323));

  Bytes later = Old(0x5002, 2627);
  later[2620 + 2] = 9;  // 446 of the image itself is overruled by 1290 only below 0x5002
  ASSERT_EQ(DMX_CONVERTED, Upgrade(later));
  EXPECT_EQ(9u, Get(out.get(), 446));
  // The rows of 0x5002 lie beyond an image of 0x5000's size.
  later.resize(2620);
  PutU16(later, 70, 2620 - 220);
  EXPECT_EQ(DMX_DEFAULTS, Upgrade(later));
}

TEST_F(DevmodeConversion, ConvertDevmodeSizesAndModes) {
  Bytes current = Current(kDevmodeVersion, kDevmodeMark);
  const auto* in = reinterpret_cast<const DEVMODEW*>(current.data());
  // The caller's output is exactly 1576 bytes; a guard follows it.
  Bytes output(kDevmodeSize + 16, 0xEE);
  auto* o = reinterpret_cast<DEVMODEW*>(output.data());
  DWORD size = 1000;
  SetLastError(0);
  EXPECT_EQ(-1, dmx_ConvertDevmode(kOffice, model, in, o, &size, CDM_CONVERT));
  EXPECT_EQ(kDevmodeSize, size);
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(-2, dmx_ConvertDevmode(kOffice, model, in, o, nullptr, CDM_CONVERT));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  size = kDevmodeSize;
  EXPECT_EQ(-2, dmx_ConvertDevmode(kOffice, model, in, o, &size, CDM_CONVERT351));
  EXPECT_EQ(-2, dmx_ConvertDevmode(kOffice, nullptr, in, o, &size, CDM_CONVERT));
  EXPECT_EQ(-2, dmx_ConvertDevmode(kOffice, model, nullptr, o, &size, CDM_CONVERT));

  struct Case {
    Bytes input;
    int result;
  } cases[] = {
      {current, 2},
      {Current(0x5100, kDevmodeMark - 1), 1},
      {Current(kDevmodeVersion, kDevmodeMark + 1), 3},
  };
  for (const Case& c : cases) {
    std::fill(output.begin(), output.end(), 0xEE);
    size = kDevmodeSize;
    EXPECT_EQ(c.result, dmx_ConvertDevmode(kOffice, model, reinterpret_cast<const DEVMODEW*>(c.input.data()), o,
                                           &size, CDM_CONVERT));
    EXPECT_EQ(kDevmodeSize, size);
    EXPECT_EQ(0, std::memcmp(output.data(), c.result == 3 ? defaults->bytes : current.data(), 220));
    for (size_t i = kDevmodeSize; i < output.size(); ++i) ASSERT_EQ(0xEE, output[i]);
  }

  std::fill(output.begin(), output.end(), 0xEE);
  size = 5000;
  EXPECT_EQ(3, dmx_ConvertDevmode(kOffice, model, nullptr, o, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(kDevmodeSize, size);
  EXPECT_EQ(kDevmodeMark, U16(output.data(), 222));
  for (size_t i = kDevmodeSize; i < output.size(); ++i) ASSERT_EQ(0xEE, output[i]);
  // A printer that cannot be opened fails the request; the defaults are written all the same.
  std::fill(output.begin(), output.end(), 0xEE);
  size = kDevmodeSize;
  EXPECT_EQ(-2, dmx_ConvertDevmode(TEXT("Nowhere"), model, nullptr, o, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(kDevmodeMark, U16(output.data(), 222));
}

TEST_F(DevmodeConversion, StoredFavoriteBuffers) {
  // Unchanged: the stored NDEV001 area is kept.
  std::unique_ptr<SettingsBuffer> stored = std::make_unique<SettingsBuffer>(*defaults);
  Put(stored.get(), 1794, 9);
  EXPECT_EQ(DMX_UNCHANGED, dmx_UpgradeStoredDevmode(printer, stored.get(), kSettingsBufferSize, out.get()));
  EXPECT_EQ(9u, Get(out.get(), 1794));

  // Converted: the bytes stored after the DEVMODE become the area, with the current area version.
  Put(stored.get(), 257, 0x5100);
  Put(stored.get(), 258, kDevmodeMark - 1);
  Put(stored.get(), 1793, 1);
  ASSERT_EQ(DMX_CONVERTED, dmx_UpgradeStoredDevmode(printer, stored.get(), kSettingsBufferSize, out.get()));
  EXPECT_EQ(9u, Get(out.get(), 1794));
  EXPECT_EQ(Get(defaults.get(), 1793), Get(out.get(), 1793));

  // A stored length that ends inside the DEVMODE: nothing beyond it is read.
  auto shortCopy = std::make_unique<BYTE[]>(1000);
  std::memcpy(shortCopy.get(), stored->bytes, 1000);
  EXPECT_EQ(DMX_DEFAULTS, dmx_UpgradeStoredDevmode(printer, shortCopy.get(), 1000, out.get()));
  EXPECT_EQ(0, std::memcmp(out->bytes, defaults->bytes, kDevmodeSize));
  EXPECT_EQ(DMX_FAILED, dmx_UpgradeStoredDevmode(nullptr, stored.get(), kSettingsBufferSize, out.get()));
}

TEST_F(DevmodeConversion, PrintableCheckReadsOnlyTheDevmode) {
  struct Case {
    size_t at;
    uint32_t value;
    int result;
  } cases[] = {
      {0, 0, 1}, {64, 0x400, 0}, {68, 100, 0}, {70, 100, 0}, {222, kDevmodeMark + 1, 0},
  };
  for (const Case& c : cases) {
    Bytes b = Current(kDevmodeVersion, kDevmodeMark);
    if (c.at) PutU16(b, c.at, c.value);
    EXPECT_EQ(c.result, dmx_IsDevmodePrintable(reinterpret_cast<const DEVMODEW*>(b.data()))) << c.at;
  }
  // A bare public DEVMODE: exactly 220 bytes are there to read.
  Bytes bare(defaults->bytes, defaults->bytes + 220);
  PutU16(bare, 70, 0);
  EXPECT_EQ(0, dmx_IsDevmodePrintable(reinterpret_cast<const DEVMODEW*>(bare.data())));
  EXPECT_EQ(0, dmx_IsDevmodePrintable(nullptr));
}

TEST_F(DevmodeConversion, PrinterInfoCarriesTheConvertedDevmode) {
  Bytes buffer(kDevmodeSize + 8, 0xEE);
  DWORD size = kDevmodeSize;
  int produced = 0;
  // No DEVMODE on the printer: the defaults stand in.
  PRINTER_INFO_2W* info = dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(buffer.data()),
                                                    &size, &produced);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(1, produced);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(buffer.data()), info->pDevMode);
  EXPECT_EQ(0, std::memcmp(buffer.data(), defaults->bytes, 220));
  EXPECT_EQ(0xEE, buffer[kDevmodeSize]);
  GlobalFree(info);

  // An older DEVMODE on the printer is converted.
  Bytes older = Current(0x5100, kDevmodeMark - 1);
  PutU16(older, 76 + 2 * 5, 6);
  ASSERT_TRUE(winsys::sim::SetPrinterDevMode(u"Office", older));
  info = dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(buffer.data()), &size, &produced);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(6u, U16(buffer.data(), 76 + 2 * 5));
  EXPECT_EQ(kDevmodeMark, U16(buffer.data(), 222));
  GlobalFree(info);

  // A stored DEVMODE shorter than its own sizes claim is read only as far as it goes.
  Bytes cut(older.begin(), older.begin() + 300);
  ASSERT_TRUE(winsys::sim::SetPrinterDevMode(u"Office", cut));
  info = dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(buffer.data()), &size, &produced);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(Get(defaults.get(), 12), U16(buffer.data(), 76 + 2 * 5));
  GlobalFree(info);

  size = 100;
  EXPECT_EQ(nullptr, dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(buffer.data()), &size,
                                               &produced));
  EXPECT_EQ(0, produced);
}

TEST(SettingsBuffers, SizeAllocCopyClearAndRangeRows) {
  EXPECT_EQ(1576u, prv_GetSettingsSize(1));
  EXPECT_EQ(5552u, prv_GetSettingsSize(0));
  EXPECT_EQ(5552u, prv_GetSettingsSize(2));
  BYTE* a = static_cast<BYTE*>(prv_AllocSettingsBuffer(0));
  BYTE* b = static_cast<BYTE*>(prv_AllocSettingsBuffer(1));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(5552u, GlobalSize(a));
  for (size_t i = 0; i < 5552; ++i) a[i] = static_cast<BYTE>(i);
  EXPECT_EQ(1, prv_CopySettingsBuffer(b, a, 1));
  EXPECT_EQ(0, std::memcmp(a, b, 1576));
  EXPECT_EQ(1, prv_ClearSettingsBuffer(a, 1));
  EXPECT_EQ(0, a[1575]);
  EXPECT_EQ(static_cast<BYTE>(1576), a[1576]);
  EXPECT_EQ(0, prv_CopySettingsBuffer(nullptr, a, 1));
  EXPECT_EQ(0, prv_ClearSettingsBuffer(nullptr, 0));
  GlobalFree(a);
  GlobalFree(b);

  uint16_t area = 99;
  EXPECT_TRUE(dma_GetRangeArea(0, &area));
  EXPECT_EQ(AREA_DEVMODE, area);
  EXPECT_TRUE(dma_GetRangeArea(6, &area));
  EXPECT_EQ(AREA_NDEV, area);
  EXPECT_TRUE(dma_GetRangeArea(11, &area));
  EXPECT_FALSE(dma_GetRangeArea(12, &area));
  EXPECT_EQ(257, dma_GetRangeItemId(0, 0));
  EXPECT_EQ(1, dma_GetRangeItemId(11, 0));
  EXPECT_EQ(25, dma_GetRangeItemId(11, 24));
  EXPECT_EQ(0, dma_GetRangeItemId(11, 25));   // the end marker
  EXPECT_EQ(0, dma_GetRangeItemId(11, 400));  // past it
  EXPECT_EQ(0, dma_GetRangeItemId(12, 0));
}

}  // namespace

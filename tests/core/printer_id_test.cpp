// The printer id and the per-user key paths built from it.
#include "core/printer_id.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>

#include "core/settings_model.h"
#include "tests/core/office_printer.h"

namespace {


struct Printers : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(InstallSampleDriver());
    SYSTEMTIME start = {2026, 3, 0, 2, 10, 0, 0, 0};
    winsys::sim::SetVirtualClock(start);
  }
  HANDLE Add(std::u16string name) {
    winsys::sim::PrinterSpec spec;
    spec.name = name;
    spec.driver = u"Sample";
    EXPECT_TRUE(winsys::sim::InstallPrinter(spec));
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(&name[0], &h, &all));
    return h;
  }
};

TEST(UserKeyPath, HexDigitsAfterTheBaseAndSubKey) {
  uint8_t id[16];
  for (int i = 0; i < 16; ++i) id[i] = static_cast<uint8_t>(i);
  id[15] = 0xAF;
  WCHAR out[kUserKeyPathChars];
  ASSERT_EQ(1, usr_BuildUserKeyPath(TEXT("Software\\X\\"), id, nullptr, out));
  EXPECT_EQ(std::u16string(u"Software\\X\\000102030405060708090A0B0C0D0EAF"), std::u16string(out));
  ASSERT_EQ(1, usr_BuildUserKeyPath(TEXT("B\\"), id, TEXT("Stamps\\Others"), out));
  EXPECT_EQ(std::u16string(u"B\\000102030405060708090A0B0C0D0EAF\\Stamps\\Others"), std::u16string(out));

  // 263 characters fit the buffer with its terminator; one more does not.
  std::u16string base(263 - 32, u'k');
  ASSERT_EQ(1, usr_BuildUserKeyPath(base.c_str(), id, nullptr, out));
  EXPECT_EQ(263u, std::u16string(out).size());
  base += u'k';
  EXPECT_EQ(0, usr_BuildUserKeyPath(base.c_str(), id, nullptr, out));
}

TEST_F(Printers, IdIsMadeOnceAndKeptAcrossRename) {
  HANDLE printer = Add(u"Office");
  uint8_t id[16], again[16];
  EXPECT_EQ(0, usr_ReadPrinterId(printer, id));
  ASSERT_EQ(1, usr_EnsurePrinterId(printer, id));
  ASSERT_EQ(1, usr_ReadPrinterId(printer, again));
  EXPECT_EQ(0, std::memcmp(id, again, 16));

  // A stored id of another length is no id.
  for (DWORD length : {15u, 17u}) {
    HANDLE damaged = Add(u"Damaged");
    std::u16string value = u"PRNID";
    std::vector<BYTE> bytes(length, 7);
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              SetPrinterDataW(damaged, &value[0], REG_BINARY, bytes.data(), length));
    EXPECT_EQ(0, usr_ReadPrinterId(damaged, again)) << length;
    ClosePrinter(damaged);
    winsys::sim::RemovePrinter(u"Damaged");
  }

  // An existing id is never replaced.
  uint8_t other[16] = {1, 2, 3};
  EXPECT_EQ(1, usr_StorePrinterId(printer, other));
  ASSERT_EQ(1, usr_ReadPrinterId(printer, again));
  EXPECT_EQ(0, std::memcmp(id, again, 16));

  // A renamed printer reads the id it has instead of making one from its new name.
  winsys::sim::AdvanceClock(5000);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  PRINTER_INFO_2W p2;
  std::memcpy(&p2, info.data(), sizeof p2);
  WCHAR newName[] = TEXT("Office Renamed");
  p2.pPrinterName = newName;
  std::memcpy(info.data(), &p2, sizeof p2);
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  ASSERT_EQ(1, usr_EnsurePrinterId(printer, again));
  EXPECT_EQ(0, std::memcmp(id, again, 16));
  ClosePrinter(printer);
}

TEST_F(Printers, NamesDifferingInTheirSecondHalfGetDifferentIds) {
  HANDLE a = Add(u"Office A");
  HANDLE b = Add(u"Office B");
  uint8_t ida[16], idb[16], idb2[16];
  ASSERT_EQ(1, usr_GeneratePrinterId(a, ida));
  ASSERT_EQ(1, usr_GeneratePrinterId(b, idb));
  EXPECT_NE(0, std::memcmp(ida, idb, 16));
  // The same name at the same time gives the same digest; a second later it differs.
  ASSERT_EQ(1, usr_GeneratePrinterId(b, idb2));
  EXPECT_EQ(0, std::memcmp(idb, idb2, 16));
  winsys::sim::AdvanceClock(1000);
  ASSERT_EQ(1, usr_GeneratePrinterId(b, idb2));
  EXPECT_NE(0, std::memcmp(idb, idb2, 16));
  EXPECT_EQ(0, usr_GeneratePrinterId(nullptr, idb2));
  ClosePrinter(a);
  ClosePrinter(b);
}

TEST_F(Printers, PrinterKeyPathUsesTheModelBaseAndStoresTheId) {
  HANDLE printer = Add(u"Office");
  SettingsModel* model = ddm_Open(printer);
  ASSERT_NE(nullptr, model);
  WCHAR path[kUserKeyPathChars];
  // Reading callers do not make an id.
  EXPECT_EQ(0, usr_BuildPrinterKeyPath(printer, model, nullptr, 0, path));
  ASSERT_EQ(1, usr_BuildMarginKeyPath(printer, model, path));
  uint8_t id[16];
  ASSERT_EQ(1, usr_ReadPrinterId(printer, id));
  WCHAR expected[kUserKeyPathChars];
  ASSERT_EQ(1, usr_BuildUserKeyPath(TEXT("Software\\Verdalyne\\MZ220 b\\"), id, TEXT("Paper Margin"), expected));
  EXPECT_EQ(std::u16string(expected), std::u16string(path));
  ASSERT_EQ(1, usr_BuildStampKeyPath(printer, model, path, 1));
  EXPECT_EQ(u"\\Stamps\\Others", std::u16string(path).substr(std::u16string(path).size() - 14));
  ddm_Close(model);
  ClosePrinter(printer);
}

}  // namespace

// Settings blocks in the exchange file, the printer data and the user's key,
// and the chunked printer-data values.
#include "core/settings_blocks.h"

#include <gtest/gtest.h>

#include "tests/common/fax_page_list.h"
#include "tests/core/office_printer.h"
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/keyed_list.h"
#include "core/settings_model.h"

namespace {


void Put16(BYTE* p, uint16_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
uint32_t U32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
void PutTag(BYTE* p, const char* tag) {
  std::memset(p, 0, 16);
  for (int i = 0; tag[i]; ++i) Put16(p + 2 * i, static_cast<uint8_t>(tag[i]));
}
std::vector<BYTE> Pattern(size_t n, int seed) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 7 + seed);
  return v;
}
// A fax list block of n destinations.
std::vector<BYTE> FaxBlock(uint16_t n) {
  std::vector<BYTE> b = Pattern(kFaxHeaderSize + kFaxDestinationSize * n, 3);
  PutTag(b.data(), "VSND001");
  Put16(&b[16], n);
  return b;
}
// An exchange-file image: NDEV001 (version, declared size, data), TMBINFO, tail.
std::vector<BYTE> FileImage(uint32_t version, const std::vector<BYTE>& ndev, const std::vector<BYTE>& tmb,
                            const std::vector<BYTE>& tail) {
  std::vector<BYTE> f(24);
  PutTag(f.data(), "NDEV001");
  Put32(&f[16], version);
  Put32(&f[20], static_cast<uint32_t>(ndev.size()));
  f.insert(f.end(), ndev.begin(), ndev.end());
  size_t at = f.size();
  f.resize(at + 20);
  PutTag(&f[at], "TMBINFO");
  Put32(&f[at + 16], static_cast<uint32_t>(tmb.size()));
  f.insert(f.end(), tmb.begin(), tmb.end());
  f.insert(f.end(), tail.begin(), tail.end());
  return f;
}

struct Blocks : OfficePrinter {
  const WCHAR* path = TEXT("C:\\qvf1.tmp");
  void SetUp() override {
    OfficePrinter::SetUp();
    if (HasFatalFailure()) return;
    WriteFileBytes({});
  }
  void WriteFileBytes(const std::vector<BYTE>& bytes) {
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    if (!bytes.empty()) {
      ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    CloseHandle(h);
  }
  std::vector<BYTE> ReadFileBytes() {
    std::vector<BYTE> out(200000);
    HANDLE h = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, h);
    DWORD got = 0;
    ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    CloseHandle(h);
    out.resize(got);
    return out;
  }
};

TEST_F(Blocks, ChunkedTablesUpToNinetyNinePieces) {
  const struct {
    DWORD size;
    DWORD pieces;  // 0: refused
  } kCases[] = {{1, 1}, {768, 1}, {769, 2}, {76032, 99}, {76033, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    std::vector<BYTE> data = Pattern(c.size, static_cast<int>(c.size));
    ASSERT_EQ(c.pieces ? 1 : 0, prv_SetPrinterTable(printer, data.data(), c.size, TABLE_PRINTER_DATA));
    winsys::sim::PrinterValue value;
    if (!c.pieces) {
      // Refused before anything is written: the earlier value stays whole.
      EXPECT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PrinterDataSize", &value));
      EXPECT_EQ(76032u, U32(value.data.data()));
      EXPECT_FALSE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PrinterData100", &value));
      continue;
    }
    std::u16string last = u"PrinterData" + std::u16string(1, u'0' + c.pieces % 10);
    if (c.pieces >= 10) last = u"PrinterData" + std::u16string(1, u'0' + c.pieces / 10) + last.substr(11);
    ASSERT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", last, &value));
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), value.type);
    EXPECT_EQ(c.size - (c.pieces - 1) * 768, value.data.size());

    DWORD size = 0;
    ASSERT_EQ(1, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, nullptr, &size));
    EXPECT_EQ(c.size, size);
    std::vector<BYTE> back(c.size + 5);
    size = c.size - 1;
    EXPECT_EQ(0, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, back.data(), &size));
    size = static_cast<DWORD>(back.size());
    ASSERT_EQ(1, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, back.data(), &size));
    EXPECT_EQ(c.size, size);
    back.resize(size);
    EXPECT_EQ(data, back);

    void* block = nullptr;
    ASSERT_EQ(1, prv_ReadChunked(printer, &block, &size, TEXT("PrinterData"), TEXT("PrinterDataSize")));
    EXPECT_EQ(0, std::memcmp(block, data.data(), c.size));
    GlobalFree(block);
  }
  EXPECT_EQ(0, prv_SetPrinterTable(printer, "x", 0, TABLE_PAPER_MARGINS));
  EXPECT_EQ(0, prv_SetPrinterTable(nullptr, "x", 1, TABLE_PAPER_MARGINS));

  ASSERT_EQ(1, prv_DeletePrinterTable(printer, TABLE_PRINTER_DATA));
  winsys::sim::PrinterValue value;
  EXPECT_FALSE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PrinterDataSize", &value));
  EXPECT_FALSE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PrinterData1", &value));
  EXPECT_FALSE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"PrinterData99", &value));
  EXPECT_EQ(1, prv_DeletePrinterTable(printer, TABLE_PRINTER_DATA));  // nothing left to delete
  DWORD size = 0;
  EXPECT_EQ(0, prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, nullptr, &size));
}

TEST_F(Blocks, ChunkedReadRefusesMissingPiecesAndTooManyPieces) {
  std::vector<BYTE> data = Pattern(2000, 1);
  ASSERT_EQ(1, prv_SetPrinterTable(printer, data.data(), 2000, TABLE_FONT_SUBSTITUTION));
  std::u16string piece = u"FontSubTable2";
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), DeletePrinterDataW(printer, &piece[0]));
  void* block = reinterpret_cast<void*>(1);
  DWORD size = 0;
  EXPECT_EQ(0, prv_ReadChunked(printer, &block, &size, TEXT("FontSubTable"), TEXT("FontSubTableSize")));
  EXPECT_EQ(reinterpret_cast<void*>(1), block);

  winsys::sim::PrinterValue big;
  big.name = u"FontSubTableSize";
  big.type = REG_DWORD;
  big.data = {0x01, 0x2A, 0x01, 0x00};  // 76033
  ASSERT_TRUE(winsys::sim::SetPrinterValue(u"Office", big));
  EXPECT_EQ(0, prv_ReadChunked(printer, &block, &size, TEXT("FontSubTable"), TEXT("FontSubTableSize")));
  std::vector<BYTE> buffer(80000);
  size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(0, prv_GetPrinterTable(printer, TABLE_FONT_SUBSTITUTION, buffer.data(), &size));
}

TEST_F(Blocks, ExchangeFileRoundTrip) {
  std::vector<BYTE> ndev = Pattern(kNdevDataSize, 5);
  Put16(ndev.data(), 21048);
  std::vector<BYTE> tmb = Pattern(33, 9);
  std::vector<BYTE> fax = FaxBlock(3);
  // The file must exist: the shell creates it.
  EXPECT_EQ(0, prv_SaveBlocks(printer, model, TEXT("C:\\missing.tmp"), 0, nullptr, 0, ndev.data(), nullptr, 0));
  EXPECT_EQ(0, prv_SaveBlocks(printer, model, path, 0, nullptr, 0, ndev.data(), tmb.data(), 0));
  EXPECT_EQ(0, prv_SaveBlocks(printer, model, path, 0, fax.data(), 0, ndev.data(), nullptr, 0));

  ASSERT_EQ(1, prv_SaveBlocks(printer, model, path, 0, fax.data(), static_cast<DWORD>(fax.size()), ndev.data(),
                              tmb.data(), static_cast<DWORD>(tmb.size())));
  EXPECT_EQ(FileImage(21048, ndev, tmb, fax), ReadFileBytes());
  std::vector<BYTE> area(kNdevDataSize);
  void* faxOut = nullptr;
  void* tmbOut = nullptr;
  DWORD tmbLength = 0;
  ASSERT_EQ(1, prv_LoadBlocks(printer, model, path, 0, &faxOut, area.data(), &tmbOut, &tmbLength));
  EXPECT_EQ(ndev, area);
  ASSERT_NE(nullptr, faxOut);
  EXPECT_EQ(0, std::memcmp(faxOut, fax.data(), fax.size()));
  ASSERT_EQ(tmb.size(), tmbLength);
  EXPECT_EQ(0, std::memcmp(tmbOut, tmb.data(), tmb.size()));
  GlobalFree(faxOut);
  GlobalFree(tmbOut);

  // No TMBINFO data and no fax list: a bare header, read back as null blocks.
  ASSERT_EQ(1, prv_SaveBlocks(printer, model, path, 0, nullptr, 0, ndev.data(), nullptr, 0));
  EXPECT_EQ(24u + kNdevDataSize + 20u, ReadFileBytes().size());
  faxOut = tmbOut = reinterpret_cast<void*>(1);
  ASSERT_EQ(1, prv_LoadBlocks(printer, model, path, 0, &faxOut, area.data(), &tmbOut, &tmbLength));
  EXPECT_EQ(nullptr, faxOut);
  EXPECT_EQ(nullptr, tmbOut);
  EXPECT_EQ(0u, tmbLength);
  EXPECT_EQ(0, prv_LoadBlocks(printer, model, path, 0, nullptr, area.data(), &tmbOut, nullptr));
}

TEST_F(Blocks, ExchangeFileRefusals) {
  std::vector<BYTE> ndev = Pattern(kNdevDataSize, 1);
  std::vector<BYTE> fax3 = FaxBlock(3);
  std::vector<BYTE> fax3Short(fax3.begin(), fax3.end() - 1);
  std::vector<BYTE> wrongTag = fax3;
  PutTag(wrongTag.data(), "VSND002");
  std::vector<BYTE> longNdev = Pattern(kNdevDataSize + 10, 2);
  std::vector<BYTE> badNdevTag = FileImage(21048, ndev, {}, {});
  badNdevTag[14] = 'X';
  std::vector<BYTE> cutTmb = FileImage(21048, ndev, Pattern(8, 1), {});
  cutTmb.resize(cutTmb.size() - 1);
  std::vector<BYTE> cutNdev = FileImage(21048, longNdev, {}, {});
  cutNdev.resize(24 + 3000);
  const struct {
    const char* what;
    std::vector<BYTE> file;
  } kRefused[] = {
      {"newer version", FileImage(21049, ndev, {}, {})},
      {"older version from a file", FileImage(21000, ndev, {}, {})},
      {"fax list one byte short", FileImage(21048, ndev, {}, fax3Short)},
      {"fax list tag", FileImage(21048, ndev, {}, wrongTag)},
      {"NDEV001 tag", badNdevTag},
      {"TMBINFO past the end", cutTmb},
      {"declared size past the end", cutNdev},
      {"empty file", {}},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(c.file);
    std::vector<BYTE> area(kNdevDataSize, 0xAB);
    void* faxOut = reinterpret_cast<void*>(1);
    void* tmbOut = reinterpret_cast<void*>(2);
    DWORD tmbLength = 77;
    EXPECT_EQ(0, prv_LoadBlocks(printer, model, path, 0, &faxOut, area.data(), &tmbOut, &tmbLength));
    EXPECT_EQ(std::vector<BYTE>(kNdevDataSize, 0xAB), area);
    EXPECT_EQ(reinterpret_cast<void*>(1), faxOut);
    EXPECT_EQ(reinterpret_cast<void*>(2), tmbOut);
    EXPECT_EQ(77u, tmbLength);
  }

  // A declared NDEV001 size above the area: its first 3976 bytes are taken and
  // the TMBINFO block is found after the whole declared block.
  std::vector<BYTE> tmb = Pattern(4, 4);
  WriteFileBytes(FileImage(21048, longNdev, tmb, {}));
  std::vector<BYTE> area(kNdevDataSize + 8, 0xCD);
  void* tmbOut = nullptr;
  DWORD tmbLength = 0;
  ASSERT_EQ(1, prv_LoadBlocks(printer, model, path, 0, nullptr, area.data(), &tmbOut, &tmbLength));
  EXPECT_EQ(21048, area[0] | (area[1] << 8));
  EXPECT_EQ(0, std::memcmp(&area[2], &longNdev[2], kNdevDataSize - 2));
  EXPECT_EQ(0xCD, area[kNdevDataSize]);  // nothing written past the area
  ASSERT_EQ(4u, tmbLength);
  EXPECT_EQ(0, std::memcmp(tmbOut, tmb.data(), 4));
  GlobalFree(tmbOut);
}

TEST_F(Blocks, PrinterDataAndUserKeyRoundTrip) {
  std::vector<BYTE> ndev = Pattern(kNdevDataSize, 6);
  Put16(ndev.data(), 21048);
  std::vector<BYTE> tmb = Pattern(12, 1);
  std::vector<BYTE> fax = FaxBlock(2);
  for (int mode : {BLOCKS_PRINTER_DATA, BLOCKS_USER_KEY}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(1, prv_SaveBlocks(printer, model, nullptr, mode, fax.data(), static_cast<DWORD>(fax.size()),
                                ndev.data(), tmb.data(), static_cast<DWORD>(tmb.size())));
    std::vector<BYTE> area(kNdevDataSize);
    void* faxOut = nullptr;
    void* tmbOut = nullptr;
    DWORD tmbLength = 0;
    ASSERT_EQ(1, prv_LoadBlocks(printer, model, nullptr, mode, &faxOut, area.data(), &tmbOut, &tmbLength));
    EXPECT_EQ(ndev, area);
    ASSERT_NE(nullptr, faxOut);
    EXPECT_EQ(0, std::memcmp(faxOut, fax.data(), fax.size()));
    ASSERT_EQ(12u, tmbLength);
    EXPECT_EQ(0, std::memcmp(tmbOut, tmb.data(), 12));
    GlobalFree(faxOut);
    GlobalFree(tmbOut);
  }
  winsys::sim::PrinterValue value;
  ASSERT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"N_DevSize", &value));
  EXPECT_EQ(24u + kNdevDataSize + fax.size(), U32(value.data.data()));
  EXPECT_TRUE(winsys::sim::GetPrinterValue(u"Office", u"PrinterDriverData", u"TMBInfo1", &value));
  std::vector<BYTE> area(kNdevDataSize);
  EXPECT_EQ(0, prv_LoadBlocks(printer, model, nullptr, 1, nullptr, area.data(), nullptr, nullptr));
  EXPECT_EQ(0, prv_SaveBlocks(printer, model, nullptr, 1, nullptr, 0, ndev.data(), nullptr, 0));
}

TEST_F(Blocks, OlderStoredBlockKeepsTheDefaultsItLacks) {
  std::vector<BYTE> defaults(kNdevDataSize);
  ASSERT_EQ(1, prv_GetDefaultNdevBlock(printer, defaults.data()));
  // An older block of 100 bytes in "N_Dev".
  std::vector<BYTE> old = Pattern(100, 8);
  std::vector<BYTE> image = FileImage(21000, old, {}, {});
  std::vector<BYTE> ndevValue(image.begin(), image.begin() + 24 + 100);
  std::vector<BYTE> tmbValue(image.begin() + 24 + 100, image.end());
  ASSERT_EQ(1, prv_WriteChunked(printer, ndevValue.data(), static_cast<DWORD>(ndevValue.size()), TEXT("N_Dev"),
                                TEXT("N_DevSize")));
  ASSERT_EQ(1, prv_WriteChunked(printer, tmbValue.data(), static_cast<DWORD>(tmbValue.size()), TEXT("TMBInfo"),
                                TEXT("TMBInfoSize")));
  std::vector<BYTE> area(kNdevDataSize, 0xAA);
  ASSERT_EQ(1, prv_LoadBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, nullptr, area.data(), nullptr, nullptr));
  EXPECT_EQ(21048, area[0] | (area[1] << 8));
  EXPECT_EQ(0, std::memcmp(&area[2], &old[2], 98));
  EXPECT_EQ(0, std::memcmp(&area[100], &defaults[100], kNdevDataSize - 100));
}

TEST_F(Blocks, FaxSendListMustBeWhole) {
  std::vector<BYTE> fax = FaxBlock(2);
  uint16_t count = 0;
  void* list = prv_GetFaxSendList(printer, 0, static_cast<DWORD>(fax.size()), fax.data(), &count);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(2, count);
  EXPECT_EQ(0, std::memcmp(list, fax.data(), fax.size()));
  EXPECT_EQ(1, prv_FreeFaxSendList(list));
  EXPECT_EQ(1, prv_FreeFaxSendList(nullptr));
  // A count that claims more destinations than the block holds.
  Put16(&fax[16], 3);
  EXPECT_EQ(nullptr, prv_GetFaxSendList(printer, 0, static_cast<DWORD>(fax.size()), fax.data(), &count));
  EXPECT_EQ(nullptr, prv_GetFaxSendList(printer, 0, 10, fax.data(), &count));
  EXPECT_EQ(nullptr, prv_GetFaxSendList(printer, 0, 0, nullptr, &count));

  std::vector<BYTE> stored = FaxBlock(1);
  ASSERT_EQ(1, prv_WriteChunked(printer, stored.data(), static_cast<DWORD>(stored.size()), TEXT("FaxSendList"),
                                TEXT("FaxSendListSize")));
  list = prv_GetFaxSendList(printer, 0, 0, nullptr, &count);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(1, count);
  prv_FreeFaxSendList(list);
}

}  // namespace

namespace {

TEST_F(Blocks, FaxListPacksOldestFirstAndUnpacksInOrder) {
  PageList page;
  std::u16string first = u"From the office", second = u"Second header line";
  std::copy(first.begin(), first.end(), page.list.firstHeader);
  std::copy(second.begin(), second.end(), page.list.secondHeader);
  page.Add(1);
  page.Add(2);
  page.Add(3);
  std::vector<BYTE> block(kFaxHeaderSize + 3 * kFaxDestinationSize);
  EXPECT_EQ(0, fax_PackSendList(4, &page.list, block.data()));
  ASSERT_EQ(1, fax_PackSendList(3, &page.list, block.data()));
  EXPECT_EQ('F', block[18]);
  EXPECT_EQ('S', block[100]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i + 1, block[kFaxHeaderSize + i * kFaxDestinationSize]) << i;

  // Through the exchange file and back into an empty page list.
  std::vector<BYTE> ndev = Pattern(kNdevDataSize, 2);
  ASSERT_EQ(1, fax_SaveSendList(printer, model, path, 0, &page.list, ndev.data(), nullptr, 0));
  EXPECT_EQ(24u + kNdevDataSize + 20u + block.size(), ReadFileBytes().size());
  PageList loaded;
  std::vector<BYTE> area(kNdevDataSize);
  void* tmb = nullptr;
  DWORD tmbLength = 0;
  ASSERT_EQ(1, fax_LoadSendList(printer, model, path, 0, &loaded.list, area.data(), &tmb, &tmbLength));
  EXPECT_EQ(first, std::u16string(loaded.list.firstHeader));
  EXPECT_EQ(second, std::u16string(loaded.list.secondHeader));
  ASSERT_EQ(3, uiu_ListCount(loaded.list.destinations));
  KeyedListNode* next = nullptr;
  int expected = 3;  // newest first: the last one appended is the third
  for (void* d = uiu_ListFirst(loaded.list.destinations, &next); d; d = uiu_ListNext(next, &next))
    EXPECT_EQ(expected--, *static_cast<BYTE*>(d));

  std::vector<BYTE> cut(block.begin(), block.end() - 1);
  EXPECT_EQ(0, fax_UnpackSendList(cut.data(), static_cast<DWORD>(cut.size()), &loaded.list));
  EXPECT_EQ(3, uiu_ListCount(loaded.list.destinations));
}

}  // namespace

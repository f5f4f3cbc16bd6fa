// The per-user settings record, the document-property exchange file and the
// one-time file. Exchange files are written and read by the settings-blocks
// code of the driver on the other side, as the document property sheet and
// the document events do.
#include <algorithm>
#include <string>
#include <vector>

#include "core/settings_blocks.h"
#include "core/user_store.h"
#include "dma_library.h"

namespace {

using DmaUserSettings = DmaTest;

TEST_F(DmaUserSettings, RecordIsReadFromTheDeviceBuffer) {
  DWORD size = 0;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetUserSettingInfo(&context, nullptr, &size));
  EXPECT_EQ(980u, size);
  size = 980;
  EXPECT_EQ(DMA_E_FAILED, dm.GetUserSettingInfo(&context, nullptr, &size));
  std::vector<BYTE> record(980, 0xEE);
  size = 979;
  EXPECT_EQ(DMA_E_MORE_DATA, dm.GetUserSettingInfo(&context, record.data(), &size));
  EXPECT_EQ(0xEE, record[0]);

  ASSERT_EQ(1, dm.SetValue(&context, 1298, 8596));     // 8203
  ASSERT_EQ(1, dm.SetValue(&context, 1307, 21048));    // 8204
  ASSERT_EQ(1, dm.SetValue(&context, 1041, 0x73));     // 5137
  ASSERT_EQ(1, dm.SetStringData(&context, 1033, "Alice", 6));  // 5129
  ASSERT_EQ(1, dm.SetValue(&context, 1050, 3));        // 5146
  ASSERT_EQ(1, dm.SetValue(&context, 1073, 1));        // 5169
  ASSERT_EQ(1, dm.SetValue(&context, 1087, 9));        // 5183
  ASSERT_EQ(1, dm.SetStringData(&context, 1089 - 4, "Desk 4", 7));  // 5181
  ASSERT_EQ(1, dm.SetStringData(&context, 1089, "Key", 4));  // 5185
  std::strcpy(context.header + kDmaModelNameAt, "VMZ 220B with a model name longer than its field");
  size = 980;
  EXPECT_EQ(1, dm.GetUserSettingInfo(&context, record.data(), &size));
  EXPECT_EQ(3u, Le(&record[0], 2));
  EXPECT_EQ(8596u, Le(&record[2], 2));
  EXPECT_EQ(21048u, Le(&record[4], 2));
  EXPECT_EQ(0x73u, Le(&record[6], 2));
  EXPECT_EQ(u"VMZ 220B with a model name long", Wide(&record[8], 32));
  EXPECT_EQ(0u, Le(&record[8 + 62], 2));
  EXPECT_EQ(u"Alice", Wide(&record[74], 25));
  EXPECT_EQ(3u, Le(&record[134], 2));
  EXPECT_EQ(1u, Le(&record[628], 4));
  EXPECT_EQ(9u, Le(&record[892], 1));
  EXPECT_EQ(u"Key", Wide(&record[944], 17));
  EXPECT_EQ(0, record[979]);  // the whole record is written
}

TEST_F(DmaUserSettings, RecordIsWrittenIntoTheDeviceBuffer) {
  ASSERT_EQ(1, dm.SetValue(&context, 1298, 8596));
  std::vector<BYTE> record(980, 0);
  DWORD size = 980;
  ASSERT_EQ(1, dm.GetUserSettingInfo(&context, record.data(), &size));
  PutWide(&record[74], u"Bob");     // 5129
  record[2] = 1;                    // 8203: describes the device buffer, never taken
  record[640] = 2;                  // 5178
  PutWide(&record[944], u"Secret");  // 5185
  EXPECT_EQ(1, dm.SetUserSettingInfo(&context, record.data()));
  EXPECT_EQ(u"Bob", Wide(device.bytes + 1134, 25));
  EXPECT_EQ(8596u, Le(device.bytes + 4, 2));
  EXPECT_EQ(2u, Le(device.bytes + 4172, 2));
  EXPECT_EQ(u"Secret", Wide(device.bytes + 4394, 17));

  // A version-1 record (484 bytes) moves its fields into place; with setting
  // 5163 at 1 its conversion gives 5178 the value 7.
  std::vector<BYTE> old(484, 0);
  old[0] = 1;
  PutWide(&old[164], u"Carol");  // 5129
  PutWide(&old[72], u"Owner");   // 5150
  struct Case {
    int switch5163;
    DWORD expected5178;
  } cases[] = {{1, 7}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switch5163);
    ASSERT_EQ(1, dm.SetValue(&context, 1067, c.switch5163));  // 5163
    EXPECT_EQ(1, dm.SetUserSettingInfo(&context, old.data()));
    EXPECT_EQ(u"Carol", Wide(device.bytes + 1134, 25));
    EXPECT_EQ(u"Owner", Wide(device.bytes + 1536, 33));
    EXPECT_EQ(c.expected5178, Le(device.bytes + 4172, 2));
  }

  old[0] = 4;
  EXPECT_EQ(DMA_E_FAILED, dm.SetUserSettingInfo(&context, old.data()));
  EXPECT_EQ(DMA_E_FAILED, dm.SetUserSettingInfo(&context, nullptr));
  context.device = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.SetUserSettingInfo(&context, record.data()));
  size = 980;
  EXPECT_EQ(DMA_E_FAILED, dm.GetUserSettingInfo(&context, record.data(), &size));
}

// ---- exchange files ----

const WCHAR kExchangePath[] = TEXT("C:\\Temp\\QVF1.tmp");
const WCHAR kCopyPath[] = TEXT("C:\\Temp\\QVF2.tmp");

struct DmaExchange : DmaTest {
  std::vector<BYTE> ndev = std::vector<BYTE>(kNdevDataSize);
  std::vector<BYTE> tmb = {'t', 'h', 'u', 'm', 'b'};
  std::vector<BYTE> fax;

  void SetUp() override {
    DmaTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Temp"), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    for (size_t i = 0; i < ndev.size(); ++i) ndev[i] = static_cast<BYTE>(i * 7);
    ndev[0] = 0x38;  // the area's own version word, 21048
    ndev[1] = 0x52;
    fax.assign(kFaxHeaderSize + 2 * kFaxDestinationSize, 0);
    PutWide(fax.data(), u"VSND001");
    fax[16] = 2;
    PutWide(fax.data() + 18, u"From the tool");
    for (size_t i = kFaxHeaderSize; i < fax.size(); ++i) fax[i] = static_cast<BYTE>(i);
  }

  // The exchange file as the document property sheet saves it.
  void SaveWithCore(const WCHAR* path, bool withFax) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    ASSERT_EQ(1, prv_SaveBlocks(nullptr, nullptr, path, 0, withFax ? fax.data() : nullptr,
                                withFax ? static_cast<DWORD>(fax.size()) : 0, ndev.data(), tmb.data(),
                                static_cast<DWORD>(tmb.size())));
  }
  void SetPath(WORD dmaid, const WCHAR* path) {
    std::string ansi;
    for (const WCHAR* p = path; *p; ++p) ansi += static_cast<char>(*p);
    ASSERT_EQ(1, dm.SetStringData(&context, dmaid, ansi.c_str(), static_cast<DWORD>(ansi.size() + 1)));
  }
  std::vector<BYTE> ReadFileBytes(const WCHAR* path) {
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    BYTE chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(file);
    return bytes;
  }
  void WriteFileBytes(const WCHAR* path, const std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
  }
};

struct Buffers {
  std::vector<BYTE> ndev, tmb, fax;
  DocPropBlocks blocks{};
  Buffers(DWORD n, DWORD t, DWORD f) : ndev(n), tmb(t), fax(f) {
    blocks = {{n ? ndev.data() : nullptr, n}, {t ? tmb.data() : nullptr, t}, {f ? fax.data() : nullptr, f}};
  }
};

// Core writes, the tool reads and writes it back, core reads the tool's file.
TEST_F(DmaExchange, RoundTripWithTheSettingsBlocksCode) {
  for (bool withFax : {true, false}) {
    SCOPED_TRACE(withFax);
    ASSERT_NO_FATAL_FAILURE(SaveWithCore(kExchangePath, withFax));
    SetPath(374, kExchangePath);
    const DWORD ndevLength = kNdevHeaderSize + kNdevDataSize;
    const DWORD tmbLength = kTmbHeaderSize + 5;
    const DWORD faxLength = withFax ? static_cast<DWORD>(fax.size()) : 0;

    Buffers sizes(0, 0, 0);
    EXPECT_EQ(DMA_E_MORE_DATA, dm.ReplaceDocProp(&context, &sizes.blocks));
    EXPECT_EQ(ndevLength, sizes.blocks.ndev.length);
    EXPECT_EQ(tmbLength, sizes.blocks.tmb.length);
    EXPECT_EQ(faxLength, sizes.blocks.fax.length);

    Buffers got(ndevLength, tmbLength, withFax ? faxLength : 0);
    EXPECT_EQ(1, dm.ReplaceDocProp(&context, &got.blocks));
    const std::vector<BYTE> file = ReadFileBytes(kExchangePath);
    ASSERT_EQ(ndevLength + tmbLength + faxLength, file.size());
    EXPECT_TRUE(std::equal(got.ndev.begin(), got.ndev.end(), file.begin()));
    EXPECT_TRUE(std::equal(got.tmb.begin(), got.tmb.end(), file.begin() + ndevLength));
    if (withFax) {
      EXPECT_TRUE(std::equal(got.fax.begin(), got.fax.end(), file.begin() + ndevLength + tmbLength));
    }

    // The tool's copy, read back by the driver.
    SetPath(374, kCopyPath);
    EXPECT_EQ(1, dm.ExtractDocProp(&context, &got.blocks));
    std::vector<BYTE> area(kNdevDataSize);
    void* faxBlock = nullptr;
    void* tmbBlock = nullptr;
    DWORD tmbSize = 0;
    ASSERT_EQ(1, prv_LoadBlocks(nullptr, nullptr, kCopyPath, 0, &faxBlock, area.data(), &tmbBlock, &tmbSize));
    EXPECT_EQ(ndev, area);
    ASSERT_EQ(5u, tmbSize);
    EXPECT_EQ(0, std::memcmp(tmbBlock, tmb.data(), 5));
    if (withFax) {
      ASSERT_NE(nullptr, faxBlock);
      EXPECT_EQ(0, std::memcmp(faxBlock, fax.data(), fax.size()));
    } else {
      EXPECT_EQ(nullptr, faxBlock);
    }
    GlobalFree(faxBlock);
    GlobalFree(tmbBlock);
  }
}

TEST_F(DmaExchange, ShortBuffersGetEveryLength) {
  ASSERT_NO_FATAL_FAILURE(SaveWithCore(kExchangePath, true));
  SetPath(374, kExchangePath);
  Buffers got(4000, 24, 3000);
  std::fill(got.tmb.begin(), got.tmb.end(), 0xCC);
  EXPECT_EQ(DMA_E_MORE_DATA, dm.ReplaceDocProp(&context, &got.blocks));
  EXPECT_EQ(4000u, got.blocks.ndev.length);
  EXPECT_EQ(25u, got.blocks.tmb.length);
  EXPECT_EQ(fax.size(), got.blocks.fax.length);
  EXPECT_EQ(0xCC, got.tmb[0]);
  // A missing fax buffer counts only when the file has a fax list.
  Buffers noFax(4000, 25, 0);
  EXPECT_EQ(DMA_E_MORE_DATA, dm.ReplaceDocProp(&context, &noFax.blocks));
  ASSERT_NO_FATAL_FAILURE(SaveWithCore(kExchangePath, false));
  Buffers again(4000, 25, 0);
  EXPECT_EQ(1, dm.ReplaceDocProp(&context, &again.blocks));
}

// Damaged files are refused whole, before anything is copied.
TEST_F(DmaExchange, DamagedFilesAreRefused) {
  ASSERT_NO_FATAL_FAILURE(SaveWithCore(kExchangePath, true));
  const std::vector<BYTE> good = ReadFileBytes(kExchangePath);
  const size_t tmbAt = kNdevHeaderSize + kNdevDataSize, faxAt = tmbAt + kTmbHeaderSize + 5;
  struct Case {
    const char* what;
    size_t at;
    std::vector<BYTE> bytes;  // written over the good file at `at`
    size_t cut;               // bytes taken off the end
  } cases[] = {
      {"version 21000", 16, {0x08, 0x52, 0, 0}, 0},
      {"version 21049", 16, {0x39, 0x52, 0, 0}, 0},
      {"NDEV tag", 0, {'X'}, 0},
      {"NDEV size past the end", 20, {0xFF, 0xFF, 0, 0}, 0},
      {"NDEV size wrapping in 32 bits", 20, {0xF0, 0xFF, 0xFF, 0xFF}, 0},
      {"TMBINFO tag", tmbAt + 2, {'x'}, 0},
      {"TMBINFO size wrapping in 32 bits", tmbAt + 16, {0xF0, 0xFF, 0xFF, 0xFF}, 0},
      {"fax tag", faxAt, {'v'}, 0},
      {"fax list one byte short", 0, {}, 1},
      {"fax count past the end", faxAt + 16, {3}, 0},
  };
  SetPath(374, kExchangePath);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
    bytes.resize(bytes.size() - c.cut);
    WriteFileBytes(kExchangePath, bytes);
    Buffers got(8000, 8000, 8000);
    std::fill(got.ndev.begin(), got.ndev.end(), 0xAB);
    EXPECT_EQ(DMA_E_FILE_FORMAT, dm.ReplaceDocProp(&context, &got.blocks));
    EXPECT_EQ(0xAB, got.ndev[0]);
    EXPECT_EQ(8000u, got.blocks.ndev.length);
  }

  // A file that ends exactly after a block is whole; one byte less is not.
  for (size_t end : {tmbAt, faxAt}) {
    SCOPED_TRACE(end);
    WriteFileBytes(kExchangePath, std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(end)));
    Buffers whole(8000, 8000, 0);
    EXPECT_EQ(1, dm.ReplaceDocProp(&context, &whole.blocks));
    WriteFileBytes(kExchangePath, std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(end - 1)));
    EXPECT_EQ(DMA_E_FILE_FORMAT, dm.ReplaceDocProp(&context, &whole.blocks));
  }

  // Without a full fax header after the blocks, the bytes are ignored; an
  // empty file has no blocks at all.
  std::vector<BYTE> tail(good.begin(), good.begin() + static_cast<long>(faxAt + 100));
  WriteFileBytes(kExchangePath, tail);
  Buffers got(8000, 8000, 0);
  EXPECT_EQ(1, dm.ReplaceDocProp(&context, &got.blocks));
  WriteFileBytes(kExchangePath, {});
  EXPECT_EQ(1, dm.ReplaceDocProp(&context, &got.blocks));
}

TEST_F(DmaExchange, PathsAndArguments) {
  Buffers got(8000, 8000, 8000);
  // No path: nothing to do.
  EXPECT_EQ(1, dm.ReplaceDocProp(&context, &got.blocks));
  EXPECT_EQ(1, dm.ExtractDocProp(&context, &got.blocks));
  EXPECT_EQ(1, dm.ExtractOneTime(&context, &got.blocks));

  SetPath(374, TEXT("C:\\Temp\\missing.tmp"));
  EXPECT_EQ(DMA_E_FILE_OPEN, dm.ReplaceDocProp(&context, &got.blocks));
  SetPath(374, TEXT("C:\\No such folder\\QVF.tmp"));
  EXPECT_EQ(DMA_E_FILE_OPEN, dm.ExtractDocProp(&context, &got.blocks));
  SetPath(375, TEXT("C:\\No such folder\\once.tmp"));
  EXPECT_EQ(DMA_E_ONETIME_CREATE, dm.ExtractOneTime(&context, &got.blocks));

  DocPropBlocks missing = got.blocks;
  missing.tmb.data = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.ExtractDocProp(&context, &missing));
  missing = got.blocks;
  missing.fax.data = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.ExtractOneTime(&context, &missing));
  EXPECT_EQ(DMA_E_FAILED, dm.ReplaceDocProp(&context, nullptr));
  EXPECT_EQ(DMA_E_FAILED, dm.ReplaceDocProp(nullptr, &got.blocks));
  context.settings = nullptr;
  EXPECT_EQ(DMA_E_FAILED, dm.ReplaceDocProp(&context, &got.blocks));
}

TEST_F(DmaExchange, OneTimeFileHoldsTheFaxList) {
  SetPath(375, TEXT("C:\\Temp\\once.tmp"));
  WriteFileBytes(TEXT("C:\\Temp\\once.tmp"), std::vector<BYTE>(5000, 1));  // replaced whole
  DocPropBlocks blocks{{ndev.data(), 0}, {tmb.data(), 0}, {fax.data(), static_cast<DWORD>(fax.size())}};
  EXPECT_EQ(1, dm.ExtractOneTime(&context, &blocks));
  EXPECT_EQ(fax, ReadFileBytes(TEXT("C:\\Temp\\once.tmp")));
  blocks.fax.length = 0;
  EXPECT_EQ(1, dm.ExtractOneTime(&context, &blocks));
  EXPECT_TRUE(ReadFileBytes(TEXT("C:\\Temp\\once.tmp")).empty());
}

}  // namespace

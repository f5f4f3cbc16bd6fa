// The start of a document: where the document's "NDEV001" area comes from
// (the exchange file named in setting 374, never a pipe, else the printer's
// stores), as the settings the renderer gets back show it.
#include <cstring>

#include "core/settings_blocks.h"
#include "recorded_printer.h"
#include "ui/shell/document_events.h"

namespace {

// Text setting 1806 of the "NDEV001" area marks where the area came from.
constexpr uint16_t kMarker = 1806;

std::vector<BYTE> MarkedArea(HANDLE printer, const WCHAR* marker) {
  std::vector<BYTE> settings(sizeof(SettingsBuffer), 0);
  EXPECT_EQ(1, prv_GetDefaultNdevBlock(printer, settings.data() + kNdevOffset));
  DeviceBuffer scratch{};
  EXPECT_EQ(1, ddm_StoreValue(kMarker, reinterpret_cast<SettingsBuffer*>(settings.data()), &scratch, -1,
                              DDMTYPE_STRING, &marker));
  return std::vector<BYTE>(settings.begin() + kNdevOffset, settings.end());
}

WString TextOf(std::vector<BYTE> settings, uint16_t id) {
  WCHAR text[300] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  DeviceBuffer scratch{};
  if (ddm_GetValue(id, reinterpret_cast<SettingsBuffer*>(settings.data()), &scratch, &type, &length, &cell)) return {};
  const BYTE* p = nullptr;
  std::memcpy(&p, &cell, sizeof p);
  std::memcpy(text, p, std::min<size_t>(length, sizeof text - 2));
  return text;
}

struct StartDocumentTest : RecordedPrinterTest {
  SettingsModel* recordedModel = nullptr;
  void SetUp() override {
    RecordedPrinterTest::SetUp();
    if (HasFatalFailure()) return;
    recordedModel = ddm_Open(recorded.handle);
    ASSERT_NE(nullptr, recordedModel);
    CreateDirectoryW(TEXT("C:\\Exchange"), nullptr);
    for (const auto& store : {std::make_pair(BLOCKS_PRINTER_DATA, TEXT("Printer")),
                              std::make_pair(BLOCKS_USER_KEY, TEXT("User"))}) {
      const std::vector<BYTE> area = MarkedArea(recorded.handle, store.second);
      ASSERT_EQ(1, prv_SaveBlocks(recorded.handle, recordedModel, nullptr, store.first, nullptr, 0, area.data(),
                                  nullptr, 0));
    }
  }
  void TearDown() override {
    if (recordedModel) ddm_Close(recordedModel);
    RecordedPrinterTest::TearDown();
  }
  void WriteExchangeFile(const WString& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    const std::vector<BYTE> area = MarkedArea(recorded.handle, TEXT("File"));
    ASSERT_EQ(1, prv_SaveBlocks(recorded.handle, recordedModel, path.c_str(), 0, nullptr, 0, area.data(), nullptr, 0));
  }
  // Starts a document whose PDEV names `path` (its bytes as given) and
  // answers the marker of the area the renderer got back.
  WString MergedFrom(const std::vector<BYTE>& path, int32_t userStores = 0) {
    HDC dc = Create(Devmode());
    EXPECT_NE(nullptr, dc);
    if (!dc) return {};
    SetPdevSetting(script, 439, userStores);
    // The path's cell, found as the settings engine finds it.
    auto* settings = reinterpret_cast<SettingsBuffer*>(script->settings.data());
    DeviceBuffer scratch{};
    BYTE* cell = nullptr;
    EXPECT_EQ(ITEM_OK, dma_LookupItem(374, nullptr, nullptr, nullptr, nullptr, settings, &scratch, &cell, nullptr,
                                      nullptr));
    if (cell) std::memcpy(cell, path.data(), path.size());
    DOCINFOW doc = {sizeof doc, TEXT("Merged"), nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &doc), 0);
    const RecordedEscape* set = Last(0x5005);
    const WString marker = set ? TextOf(set->in, kMarker) : WString();
    EndDoc(dc);
    DeleteDC(dc);
    return marker;
  }
  static std::vector<BYTE> Bytes(const WString& text, bool terminated = true) {
    std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
  }
};

TEST_F(StartDocumentTest, TheExchangeFileElseThePrintersStoresButNeverAPipe) {
  const WString file = TEXT("C:\\Exchange\\report.dat");
  WriteExchangeFile(file);
  WriteExchangeFile(TEXT("C:\\Exchange\\pipe"));
  struct Case {
    WString path;
    int32_t userStores;
    WString from;
  } cases[] = {
      {file, 0, TEXT("File")},
      {TEXT(""), 0, TEXT("Printer")},
      {TEXT(""), 1, TEXT("User")},
      {TEXT("C:\\Exchange\\missing.dat"), 0, TEXT("Printer")},
      {TEXT("\\\\.\\pipe\\report"), 0, TEXT("Printer")},
      {TEXT("\\\\.\\PIPE\\Report"), 1, TEXT("User")},
      {TEXT("//./pipe/report"), 0, TEXT("Printer")},
      {TEXT("\\\\?\\pipe\\report"), 0, TEXT("Printer")},
      {TEXT("\\\\.\\pipe/report"), 0, TEXT("Printer")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from, MergedFrom(Bytes(c.path), c.userStores)) << std::string(c.path.begin(), c.path.end());

  // Every spelling of a pipe is one (the simulation holds no pipe to show
  // that it is not read).
  const struct {
    const WCHAR* path;
    int pipe;
  } spellings[] = {{TEXT("\\\\.\\pipe\\report"), 1}, {TEXT("//./pipe/report"), 1}, {TEXT("\\\\?\\pipe\\report"), 1},
                   {TEXT("\\\\.\\PIPE/report"), 1},  {TEXT("/\\.\\Pipe\\x"), 1},     {TEXT("\\\\.\\pipe"), 0},
                   {TEXT("\\\\.\\piper\\x"), 0},   {TEXT("\\\\x\\pipe\\x"), 0},  {TEXT("C:\\pipe\\x"), 0},
                   {TEXT(""), 0}};
  for (const auto& c : spellings)
    EXPECT_EQ(c.pipe, doc_IsPipePath(c.path)) << std::string(c.path, c.path + lstrlenW(c.path));
  EXPECT_EQ(0, doc_IsPipePath(nullptr));
}

// A path that fills its 129 characters with no terminator is that path, not
// that path and the setting after it.
TEST_F(StartDocumentTest, AnUnterminatedExchangePathEndsWithItsCell) {
  const WString path = TEXT("C:\\Exchange\\") + WString(129 - 12, u'x');
  ASSERT_EQ(129u, path.size());
  WriteExchangeFile(path);
  std::vector<BYTE> bytes = Bytes(path, false);
  const std::vector<BYTE> next = Bytes(TEXT("y"));  // the start of setting 375
  bytes.insert(bytes.end(), next.begin(), next.end());
  EXPECT_EQ(TEXT("File"), MergedFrom(bytes));
}

}  // namespace

// The favorites export file: the exported text, the round trip onto another
// printer of the model, the files an import refuses (and that they change
// nothing), long texts, the margin key walk and exports whose writes fail.
#include "ui/pages/favorites_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/cpu_cost.h"
#include "common/sim_file.h"
#include "core/favorites.h"
#include "core/device_buffer_load.h"
#include "core/margin_store.h"
#include "core/user_store.h"
#include "sheet_fixture.h"
#include "ui/pages/favorites_file_reader.h"

namespace {

namespace sim = winsys::sim;

const WCHAR kFile[] = TEXT("C:\\Favorites\\weekly.ini");

void WriteBytes(const WCHAR* path, const std::string& bytes) {
  ASSERT_TRUE(sim_file::Write(path, bytes.data(), bytes.size()));
}
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void SetValue(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, int64_t v) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  ASSERT_EQ(0, ddm_GetValue(id, s, d, &type, &length, cell)) << id;
  ASSERT_TRUE(ddm_StoreByType(cell, type, static_cast<uint64_t>(v)));
  ASSERT_EQ(1, ddm_StoreValue(id, s, d, -1, type, cell)) << id;
}
void SetText(SettingsBuffer* s, DeviceBuffer* d, uint16_t id, const WCHAR* text) {
  ASSERT_EQ(1, ddm_StoreValue(id, s, d, -1, DDMTYPE_STRING, &text)) << id;
}

// The printer's favorites; favorite 1 and the exported favorite 3.
struct FavoritesFileTest : SheetSettingsTest {
  int slots = 0;
  void SetUp() override {
    SheetSettingsTest::SetUp();
    CreateDirectoryW(TEXT("C:\\Favorites"), nullptr);
    uint16_t type = 0, options = 0;
    int code = 0;
    DddRecord* item = nullptr;
    ASSERT_EQ(1, ddm_GetItemInfo(model, kPresetFavoritesItem, &type, &options, nullptr, &item, &code));
    ddm_FreeItem(item);
    slots = options + 23;
    const DWORD user = 1;
    ASSERT_EQ(1, fav_SaveEntry(printer.handle, model, 1, settings.get(), TEXT("Standard"), TEXT(""), &user));
  }

  // Favorite 3: copies -5 (a signed 16-bit setting), a stamp with a two-line
  // text, portrait with margins of its own for two papers.
  std::unique_ptr<SettingsBuffer> Weekly() {
    auto weekly = std::make_unique<SettingsBuffer>(*settings);
    SetValue(weekly.get(), device.get(), 12, -5);
    SetText(weekly.get(), device.get(), 297, TEXT("Memo"));
    SetText(weekly.get(), device.get(), 299, TEXT("FOR\r\nYOU"));
    SetValue(weekly.get(), device.get(), 387, 1);
    return weekly;
  }
  void StoreWeekly(int number, const SettingsBuffer& weekly) {
    const DWORD user = 1;
    ASSERT_EQ(1, fav_SaveEntry(printer.handle, model, number, &weekly, TEXT("Weekly"), TEXT("Mondays"), &user));
    const int32_t a4[4] = {50, 60, 70, 80};     // top, bottom, right, left
    const int32_t letter[4] = {11, 12, 13, 14};
    ASSERT_EQ(1, fav_SaveMarginValue(printer.handle, model, number, 1, TEXT("9"), a4));
    ASSERT_EQ(1, fav_SaveMarginValue(printer.handle, model, number, 1, TEXT("1"), letter));
    ASSERT_EQ(1, fav_SaveMarginCount(printer.handle, model, number, 2));
  }
  int Export(SettingsBuffer* weekly, const WCHAR* comment = TEXT("Mondays\r\nand Fridays")) {
    return favfile_Export(printer.handle, model, settings.get(), device.get(), 3, weekly, TEXT("Weekly"), comment,
                          kFile);
  }
  int Import(HANDLE on, SettingsModel* into, SettingsBuffer* working, DeviceBuffer* dev, SettingsBuffer* out,
             int* number, std::vector<uint16_t> listed = {1}) {
    WCHAR name[33] = {}, comment[256] = {};
    return favfile_Import(on, into, working, dev, listed.data(), static_cast<int>(listed.size()), slots, kFile, out,
                          name, comment, number);
  }
  bool Stored(HANDLE on, SettingsModel* in, int number) {
    HKEY key = nullptr;
    WCHAR sub[32];
    wsprintfW(sub, TEXT("Favorite\\UserSel%02d"), number);
    if (!usr_OpenSubKey(on, in, sub, &key)) return false;
    DWORD size = 0;
    const bool has = RegQueryValueExW(key, TEXT("DEVMODE"), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return has;
  }
};

// What the export of favorite 3 writes, byte for byte (the profile file as
// winsys writes it: ANSI, CR LF).
const std::string kWeeklyFile =
    "[Header]\r\n"
    "Model Name=R314m for Verdalyne MZ220 b\r\n"
    "DRVVersion=8596\r\n"
    "DDMVersion=21048\r\n"
    "DDDVersion=34210204\r\n"
    "FavoriteFileVersion=100\r\n"
    "Lang=1033\r\n"
    "Sel Name=Weekly\r\n"
    "[Sel Comment]\r\n"
    "Size=21\r\n"
    "String1=Mondays\r\n"
    "String2=and Fridays\r\n"
    "Num=2\r\n"
    "[297]\r\n"
    "Size=5\r\n"
    "String1=Memo\r\n"
    "Num=1\r\n"
    "[298]\r\n"
    "Size=5\r\n"
    "String1=Memo\r\n"
    "Num=1\r\n"
    "[299]\r\n"
    "Size=9\r\n"
    "String1=FOR\r\n"
    "String2=YOU\r\n"
    "Num=2\r\n"
    "[387]\r\n"
    "Data=1\r\n"
    "[12]\r\n"
    "Data=-5\r\n"
    "[Paper Margin]\r\n"
    "9=L80,R70,T50,B60\r\n"
    "1=L14,R13,T11,B12\r\n";

TEST_F(FavoritesFileTest, ExportWritesTheDifferenceFromFavoriteOne) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  ASSERT_EQ(1, Export(weekly.get()));
  EXPECT_EQ(kWeeklyFile, sim_file::Read(kFile));

  // Equal to favorite 1 and without margins of its own: the header and the comment alone.
  ASSERT_EQ(1, Export(settings.get(), TEXT("")));
  const std::string plain = sim_file::Read(kFile);
  EXPECT_EQ(kWeeklyFile.substr(0, kWeeklyFile.find("[Sel Comment]")) +
                "[Sel Comment]\r\nSize=1\r\nString1=\r\nNum=1\r\n",
            plain);
}

TEST_F(FavoritesFileTest, MarginKeyIsWalkedWhole) {
  // The count written before the papers: a walk of "Num" values would stop one short.
  auto weekly = Weekly();
  const DWORD user = 1;
  ASSERT_EQ(1, fav_SaveEntry(printer.handle, model, 3, weekly.get(), TEXT("Weekly"), TEXT(""), &user));
  ASSERT_EQ(1, fav_SaveMarginCount(printer.handle, model, 3, 2));
  const int32_t a4[4] = {50, 60, 70, 80}, letter[4] = {11, 12, 13, 14};
  ASSERT_EQ(1, fav_SaveMarginValue(printer.handle, model, 3, 1, TEXT("9"), a4));
  ASSERT_EQ(1, fav_SaveMarginValue(printer.handle, model, 3, 1, TEXT("10"), letter));
  ASSERT_EQ(1, Export(weekly.get()));
  const std::string text = sim_file::Read(kFile);
  EXPECT_EQ("[Paper Margin]\r\n9=L80,R70,T50,B60\r\n10=L14,R13,T11,B12\r\n", text.substr(text.find("[Paper Margin]")));
}

TEST_F(FavoritesFileTest, ExportWhoseWriteFailsLeavesNoFile) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  // Each write in turn fails, up to the first export that writes everything.
  int skip = 0;
  for (;; ++skip) {
    SCOPED_TRACE(skip);
    ASSERT_TRUE(sim::FailCall("file.create_for_write", ERROR_DISK_FULL, 1, skip));
    const int written = Export(weekly.get());
    const size_t faults = sim::InjectedFaults("file.create_for_write");
    sim::ClearFaults();
    if (faults == 0) {
      EXPECT_EQ(1, written);
      break;
    }
    EXPECT_EQ(0, written);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kFile));
  }
  EXPECT_GT(skip, 20);
  EXPECT_EQ(1, Export(weekly.get()));
  EXPECT_EQ(kWeeklyFile, sim_file::Read(kFile));
}

TEST_F(FavoritesFileTest, LongTextsReadBackAsWritten) {
  struct Case {
    const WCHAR* text;
    const char* written;  // the section's keys
    const WCHAR* read;
  };
  const Case cases[] = {
      {TEXT("one\r\ntwo\r\nthree"), "Size=16\r\nString1=one\r\nString2=two\r\nString3=three\r\nNum=3\r\n",
       TEXT("one\r\ntwo\r\nthree")},
      {TEXT(""), "Size=1\r\nString1=\r\nNum=1\r\n", TEXT("")},
      // A lone CR or LF ends a piece too: no value begins a line of its own.
      {TEXT("a\rb\nc"), "Size=8\r\nString1=a\r\nString2=b\r\nString3=c\r\nNum=3\r\n", TEXT("a\r\nb\r\nc")},
      {TEXT("end\r\n"), "Size=6\r\nString1=end\r\nString2=\r\nNum=2\r\n", TEXT("end\r\n")},
      // Pieces numbered up to two digits, 9 among them.
      {TEXT("a\nb\nc\nd\ne\nf\ng\nh\ni\nj"),
       "Size=29\r\nString1=a\r\nString2=b\r\nString3=c\r\nString4=d\r\nString5=e\r\nString6=f\r\nString7=g\r\n"
       "String8=h\r\nString9=i\r\nString10=j\r\nNum=10\r\n",
       TEXT("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj")},
  };
  for (const Case& c : cases) {
    DeleteFileW(kFile);
    ASSERT_EQ(1, favfile_WriteLongText(TEXT("T"), DDMTYPE_STRING, c.text, kFile));
    EXPECT_EQ(std::string("[T]\r\n") + c.written, sim_file::Read(kFile));
    WCHAR* read = favfile_ReadLongText(TEXT("T"), kFile);
    EXPECT_EQ(std::u16string(c.read), TakeText(read));
  }
  EXPECT_EQ(0, favfile_WriteLongText(TEXT("T"), DDMTYPE_LONG, TEXT("x"), kFile));
}

TEST_F(FavoritesFileTest, LongTextOutOfItsSizeIsRefused) {
  const struct {
    const char* keys;
    bool taken;
  } cases[] = {
      {"Size=4\r\nString1=abc\r\nNum=1\r\n", true},
      {"Size=3\r\nString1=abc\r\nNum=1\r\n", false},
      {"Size=8\r\nString1=abc\r\nString2=de\r\nNum=2\r\n", true},
      {"Size=7\r\nString1=abc\r\nString2=de\r\nNum=2\r\n", false},
      {"Size=0\r\nString1=\r\nNum=1\r\n", false},
      {"Size=65535\r\nString1=abc\r\nNum=1\r\n", true},
      {"Size=65536\r\nString1=abc\r\nNum=1\r\n", false},
      {"Size=4\r\nString1=abc\r\nNum=0\r\n", false},
      {"Size=4\r\nString1=abc\r\nNum=65536\r\n", false},
      {"Size=4\r\nString1=abc\r\n", false},
      // Every piece up to Num, in any order and case; others do not count.
      {"Size=8\r\nstring2=de\r\nString1=abc\r\nNum=2\r\n", true},
      {"Size=8\r\nString1=abc\r\nString3=de\r\nNum=2\r\n", false},
      {"Size=8\r\nString1=abc\r\nString02=de\r\nNum=2\r\n", false},
      {"Size=8\r\nString1=abc\r\nString2\r\nNum=2\r\n", false},
      // A key whose characters only compute to a piece's number is no piece.
      {"Size=8\r\nString1=abc\r\nString1(=de\r\nNum=2\r\n", false},
      {"Size=65535\r\nString1=abc\r\nNum=65535\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteBytes(kFile, std::string("[T]\r\n") + c.keys);
    WCHAR* read = favfile_ReadLongText(TEXT("T"), kFile);
    EXPECT_EQ(c.taken, read != nullptr);
    if (read) GlobalFree(read);
  }
}

TEST_F(FavoritesFileTest, MarginFieldsAndNumbers) {
  uint32_t v = 0;
  EXPECT_EQ(1, favfile_ParseMarginField(TEXT("L80,R-70,T5,B6"), TEXT('R'), TEXT(','), &v));
  EXPECT_EQ(static_cast<uint32_t>(-70), v);
  EXPECT_EQ(1, favfile_ParseMarginField(TEXT("L80,R-70,T5,B6"), TEXT('B'), TEXT(','), &v));
  EXPECT_EQ(6u, v);
  EXPECT_EQ(0, favfile_ParseMarginField(TEXT("L80,R-70,T5"), TEXT('B'), TEXT(','), &v));
  EXPECT_EQ(0, favfile_ParseMarginField(TEXT("L80,R7x,T5,B6"), TEXT('R'), TEXT(','), &v));
  EXPECT_EQ(0, favfile_ParseMarginField(TEXT("L80,R,T5,B6"), TEXT('R'), TEXT(','), &v));
  EXPECT_EQ(0, favfile_ParseMarginField(TEXT("L1,R12345678901,T5,B6"), TEXT('R'), TEXT(','), &v));
  WriteBytes(kFile, "[H]\r\nA=-2147483648\r\nB=2147483648\r\nC=12x\r\n");
  EXPECT_EQ(1, favfile_ReadNumber(TEXT("H"), TEXT("A"), kFile, &v));
  EXPECT_EQ(0x80000000u, v);
  EXPECT_EQ(0, favfile_ReadNumber(TEXT("H"), TEXT("B"), kFile, &v));
  EXPECT_EQ(0, favfile_ReadNumber(TEXT("H"), TEXT("C"), kFile, &v));
  EXPECT_EQ(0, favfile_ReadNumber(TEXT("H"), TEXT("D"), kFile, &v));
  // Each missing argument is refused, not read through.
  EXPECT_EQ(0, favfile_ReadNumber(TEXT("H"), TEXT("A"), kFile, nullptr));
  EXPECT_EQ(0, favfile_ReadNumber(TEXT("H"), nullptr, kFile, &v));
  EXPECT_EQ(0, favfile_ReadNumber(nullptr, TEXT("A"), kFile, &v));
  EXPECT_EQ(0, favfile_ReadNumber(TEXT("H"), TEXT("A"), nullptr, &v));
  WriteBytes(kFile, "[T]\r\nSize=3\r\nString1=ab\r\nNum=1\r\n");
  WCHAR* text = favfile_ReadLongText(TEXT("T"), kFile);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(std::u16string(u"ab"), std::u16string(text));
  GlobalFree(text);
  EXPECT_EQ(nullptr, favfile_ReadLongText(nullptr, kFile));
  EXPECT_EQ(nullptr, favfile_ReadLongText(TEXT("T"), nullptr));
}

// Printer B of the same model: another favorite 1 and device name.
struct FavoritesRoundTrip : FavoritesFileTest {
  tolv_install::SamplePrinter b;
  SettingsModel* modelB = nullptr;
  std::unique_ptr<SettingsBuffer> workingB = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> deviceB = std::make_unique<DeviceBuffer>();
  void SetUp() override {
    FavoritesFileTest::SetUp();
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&b, &error, u"Office B")) << error;
    modelB = ddm_Open(b.handle);
    ASSERT_NE(nullptr, modelB);
    ASSERT_TRUE(prv_LoadDeviceBuffer(b.handle, deviceB.get(), modelB));
    ASSERT_EQ(1, ddm_SetDefaults(modelB, workingB.get(), deviceB.get(), TEXT("Office B")));
    SettingsBuffer first = *workingB;
    SetValue(&first, deviceB.get(), 1324, 0);
    const DWORD user = 1;
    ASSERT_EQ(1, fav_SaveEntry(b.handle, modelB, 1, &first, TEXT("B's own"), TEXT(""), &user));
  }
  void TearDown() override {
    if (modelB) ddm_Close(modelB);
    if (b.handle) ClosePrinter(b.handle);
    FavoritesFileTest::TearDown();
  }
};

TEST_F(FavoritesRoundTrip, ImportRebuildsTheFavoriteOnTheOtherPrinter) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  ASSERT_EQ(1, Export(weekly.get()));
  // The file's versions travel, not the importing driver's.
  WriteBytes(kFile, Replace(Replace(sim_file::Read(kFile), "DRVVersion=8596", "DRVVersion=8000"), "DDMVersion=21048",
                            "DDMVersion=21047"));

  SettingsBuffer expected{};
  ASSERT_EQ(1, fav_LoadEntry(b.handle, modelB, workingB.get(), deviceB.get(), 1, &expected, nullptr, 0, nullptr, 0,
                             nullptr, slots));
  SetValue(&expected, deviceB.get(), 12, -5);
  SetText(&expected, deviceB.get(), 297, TEXT("Memo"));
  SetText(&expected, deviceB.get(), 299, TEXT("FOR\r\nYOU"));
  SetValue(&expected, deviceB.get(), 387, 1);
  SetValue(&expected, deviceB.get(), 258, 8000);
  SetValue(&expected, deviceB.get(), 257, 21047);

  auto out = std::make_unique<SettingsBuffer>();
  WCHAR name[33] = {}, comment[256] = {};
  int number = 0;
  const uint16_t listed[] = {1, 2, 4};
  ASSERT_EQ(1, favfile_Import(b.handle, modelB, workingB.get(), deviceB.get(), listed, 3, slots, kFile, out.get(),
                              name, comment, &number));
  EXPECT_EQ(3, number);
  EXPECT_EQ(u"Weekly", std::u16string(name));
  EXPECT_EQ(u"Mondays\r\nand Fridays", std::u16string(comment));
  EXPECT_EQ(0, std::memcmp(expected.bytes, out->bytes, sizeof expected.bytes));
  EXPECT_EQ(0xFFFB, static_cast<uint16_t>(ddm_GetValueTyped(out.get(), deviceB.get(), 12, DDMTYPE_WORD)));
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* deviceName = nullptr;
  ASSERT_EQ(0, ddm_GetValue(1, out.get(), deviceB.get(), &type, &length, &deviceName));
  EXPECT_EQ(u"Office B", std::u16string(deviceName));

  // Stored as a user favorite, with its margins.
  SettingsBuffer stored{};
  WCHAR storedName[33], storedComment[256];
  DWORD flag = 9;
  ASSERT_EQ(1, fav_LoadEntry(b.handle, modelB, workingB.get(), deviceB.get(), 3, &stored, storedName, 33,
                             storedComment, 256, &flag, slots));
  EXPECT_EQ(1u, flag);
  EXPECT_EQ(u"Weekly", std::u16string(storedName));
  EXPECT_EQ(2u, fav_LoadMarginCount(b.handle, modelB, 3));
  HKEY key = nullptr;
  ASSERT_EQ(1, fav_OpenMarginKey(b.handle, modelB, &key, 3));
  int32_t display[4] = {};
  ASSERT_EQ(1, fav_ReadMarginValue(key, TEXT("9"), 1, display));
  EXPECT_EQ((std::vector<int32_t>{50, 60, 70, 80}), std::vector<int32_t>(display, display + 4));
  ASSERT_EQ(1, fav_ReadMarginValue(key, TEXT("1"), 1, display));
  EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14}), std::vector<int32_t>(display, display + 4));
  RegCloseKey(key);
}

std::string Section(uint16_t functionId, const char* body) {
  uint16_t number = 0;
  EXPECT_EQ(1, favmap_IdToNumber(functionId, &number)) << functionId;
  return "[" + std::to_string(number) + "]\r\n" + body;
}

// The first FunctionID of the device buffer that has an item number.
uint16_t DeviceSetting() {
  uint16_t area = 0;
  for (uint32_t row = 0; dma_GetRangeArea(row, &area); ++row) {
    if (area != AREA_DEVICE) continue;
    for (uint32_t j = 0; uint16_t id = dma_GetRangeItemId(row, j); ++j) {
      uint16_t number = 0;
      if (favmap_IdToNumber(id, &number)) return id;
    }
  }
  return 0;
}

TEST_F(FavoritesFileTest, RefusedFilesChangeNothing) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  ASSERT_EQ(1, Export(weekly.get()));
  const std::string good = sim_file::Read(kFile);
  uint16_t unmapped = 0, id = 0;
  // A number without a setting that begins with the number of a setting (copies).
  for (uint16_t n = 12000; !unmapped && n < 13000; ++n)
    if (!favmap_NumberToId(n, &id, 21048)) unmapped = n;
  ASSERT_NE(0, unmapped);
  ASSERT_NE(0, DeviceSetting());
  const std::string copies = "[12]\r\nData=-5\r\n";
  // A list that fills 2048 characters: cut there, the last name would read "12".
  std::string padded = Replace(good, copies, "[7]\r\nData=1\r\n");
  std::string pads;
  for (int i = 0; i < 669; ++i) pads += copies;
  padded = Replace(padded, "[Paper Margin]", pads + "[" + std::to_string(unmapped) + "]\r\nData=1\r\n[Paper Margin]");
  {
    WriteBytes(kFile, padded);
    WCHAR names[2048];
    ASSERT_EQ(2046u, GetPrivateProfileSectionNamesW(names, 2048, kFile));
    EXPECT_EQ(u"12", std::u16string(names + 2044));  // the cut name
  }

  const std::string comment300(300, 'c');
  const std::string text40(40, 't');
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"model name in other letters", Replace(good, "for Verdalyne", "for verdalyne")},
      {"no Sel Name", Replace(good, "Sel Name=Weekly\r\n", "")},
      {"empty Sel Name", Replace(good, "Sel Name=Weekly", "Sel Name=")},
      {"NUL after Sel Name", Replace(good, "Sel Name=Weekly", std::string("Sel Name=\0Weekly", 16))},
      {"Sel Name over 32", Replace(good, "Sel Name=Weekly", "Sel Name=" + std::string(33, 'n'))},
      {"DRVVersion not a number", Replace(good, "DRVVersion=8596", "DRVVersion=85x6")},
      {"DDMVersion above 16 bits", Replace(good, "DDMVersion=21048", "DDMVersion=65536")},
      {"no comment", Replace(good, "[Sel Comment]\r\nSize=21", "[Sel Comment]\r\nSize=0")},
      {"comment piece missing", Replace(good, "String2=and Fridays\r\n", "")},
      {"comment over 255", Replace(good, "Size=21\r\nString1=Mondays",
                                   "Size=400\r\nString1=" + comment300)},
      {"section not a number", Replace(good, "[12]", "[1x]")},
      {"section without a setting", Replace(good, "[12]", "[" + std::to_string(unmapped) + "]")},
      {"section above 65535", Replace(good, "[12]", "[65548]")},
      {"font record", Replace(good, copies, Section(304, "Data=1\r\n"))},
      {"device setting", Replace(good, copies, Section(DeviceSetting(), "Data=1\r\n"))},
      {"selected favorite", Replace(good, copies, Section(442, "Data=1\r\n"))},
      {"box password", Replace(good, copies, Section(436, "Size=5\r\nString1=1234\r\nNum=1\r\n"))},
      {"protected box password", Replace(good, copies, Section(1858, "Size=5\r\nString1=1234\r\nNum=1\r\n"))},
      {"text over its field", Replace(good, "[297]\r\nSize=5\r\nString1=Memo", "[297]\r\nSize=41\r\nString1=" + text40)},
      {"number over 16 bits", Replace(good, "Data=-5", "Data=70000")},
      {"number below 16 bits", Replace(good, "Data=-5", "Data=-32769")},
      {"no Data", Replace(good, "Data=-5", "Dat=-5")},
      {"cut section list", padded},
      {"margin key not a paper id", Replace(good, "9=L80", "A4=L80")},
      {"margin key above 65535", Replace(good, "9=L80", "65536=L80")},
      {"margin without B", Replace(good, "9=L80,R70,T50,B60", "9=L80,R70,T50")},
      {"margin not a number", Replace(good, "9=L80", "9=L8x")},
      {"section after the margins", good + "[12]\r\nData=2\r\n"},
  };
  // Margins of the number the import would take, which it deletes first.
  const int32_t old[4] = {1, 2, 3, 4};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1, fav_SaveMarginValue(printer.handle, model, 2, 1, TEXT("5"), old));
    WriteBytes(kFile, c.file);
    auto out = std::make_unique<SettingsBuffer>();
    int number = 0;
    EXPECT_EQ(0, Import(printer.handle, model, settings.get(), device.get(), out.get(), &number, {1, 3}));
    EXPECT_FALSE(Stored(printer.handle, model, 2));
    EXPECT_EQ(0u, fav_LoadMarginCount(printer.handle, model, 2));
    HKEY key = nullptr;
    ASSERT_EQ(1, fav_OpenMarginKey(printer.handle, model, &key, 2));
    int32_t display[4];
    EXPECT_EQ(0, fav_ReadMarginValue(key, TEXT("5"), 1, display));
    RegCloseKey(key);
  }
  // The untouched file is taken, as favorite 2.
  WriteBytes(kFile, good);
  auto out = std::make_unique<SettingsBuffer>();
  int number = 0;
  EXPECT_EQ(1, Import(printer.handle, model, settings.get(), device.get(), out.get(), &number, {1, 3}));
  EXPECT_EQ(2, number);
}

// A comment that claims 65535 pieces in a 16 KB file: refused at once, not
// after a read for each number the count names. It costs the import no more
// than a comment of the same file that claims 2 pieces (a read for each
// number would cost thousands of times more).
TEST_F(FavoritesFileTest, PieceCountFarAboveThePiecesIsRefusedQuickly) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  ASSERT_EQ(1, Export(weekly.get()));
  std::string pads;
  for (int i = 0; pads.size() < 16000; ++i) pads += "Pad" + std::to_string(i) + "=x\r\n";
  const std::string exported = sim_file::Read(kFile);
  const WCHAR kTwo[] = TEXT("C:\\Favorites\\two.ini");
  for (const auto& [path, count] : {std::make_pair(kFile, "65535"), std::make_pair(kTwo, "2")})
    WriteBytes(path, Replace(exported, "Size=21\r\nString1=Mondays\r\nString2=and Fridays\r\nNum=2",
                             "Size=65535\r\n" + pads + "String1=x\r\nNum=" + count));
  auto import = [&](const WCHAR* path) {
    return [&, path] {
      auto out = std::make_unique<SettingsBuffer>();
      WCHAR name[33] = {}, comment[256] = {};
      const uint16_t listed[] = {1, 3};
      int number = 0;
      EXPECT_EQ(0, favfile_Import(printer.handle, model, settings.get(), device.get(), listed, 2, slots, path,
                                  out.get(), name, comment, &number));
    };
  };
  EXPECT_LT(cpu_cost::Ratio(import(kTwo), import(kFile)), 4.0);
}

// A 64 KB comment with every one of its pieces: the reader takes it in one
// pass over the section, and the import refuses it as soon as the text it has
// read passes the comment's 255 characters. Sixteen times the comment costs
// some sixteen times as much to read, and at most that much to refuse (a
// read of the file for each piece: hundreds of times).
TEST_F(FavoritesFileTest, LongCommentWithEveryPieceIsReadInOnePass) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  ASSERT_EQ(1, Export(weekly.get()));
  const std::string exported = sim_file::Read(kFile);
  struct Comment {
    const WCHAR* section;  // a file of the comment's section alone
    const WCHAR* file;     // the export with the comment
    int count = 0;
  } comments[] = {{TEXT("C:\\Favorites\\small.txt"), TEXT("C:\\Favorites\\small.ini")},
                  {TEXT("C:\\Favorites\\large.txt"), kFile}};
  for (Comment& c : comments) {
    const size_t bytes = c.file == kFile ? 64 * 1024 : 4 * 1024;
    std::string pieces;
    while (pieces.size() < bytes) {
      ++c.count;
      pieces += "String" + std::to_string(c.count) + "=p\r\n";
    }
    const std::string comment = "Size=65535\r\n" + pieces + "Num=" + std::to_string(c.count);
    WriteBytes(c.section, "[T]\r\n" + comment + "\r\n");
    WriteBytes(c.file, Replace(exported, "Size=21\r\nString1=Mondays\r\nString2=and Fridays\r\nNum=2", comment));
  }
  auto read = [](const Comment& c) {
    return [&c] {
      WCHAR* text = favfile_ReadLongText(TEXT("T"), c.section);
      ASSERT_NE(nullptr, text);
      EXPECT_EQ(static_cast<size_t>(c.count) * 3 - 2, std::u16string(text).size());
      GlobalFree(text);
    };
  };
  EXPECT_LT(cpu_cost::Ratio(read(comments[0]), read(comments[1])), 100.0);
  auto import = [&](const Comment& c) {
    return [&, c] {
      auto out = std::make_unique<SettingsBuffer>();
      WCHAR name[33] = {}, text[256] = {};
      const uint16_t listed[] = {1, 3};
      int number = 0;
      EXPECT_EQ(0, favfile_Import(printer.handle, model, settings.get(), device.get(), listed, 2, slots, c.file,
                                  out.get(), name, text, &number));
    };
  };
  EXPECT_LT(cpu_cost::Ratio(import(comments[0]), import(comments[1])), 100.0);
}

// The caller's limit: a text of exactly that many characters (line breaks
// between pieces counted) is taken, one more is refused.
TEST_F(FavoritesFileTest, LongTextStopsAtTheLimit) {
  const struct {
    const char* keys;
    size_t limit;
    const char16_t* read;  // null: refused
  } cases[] = {
      {"Size=9\r\nString1=abc\r\nString2=de\r\nNum=2\r\n", 7, u"abc\r\nde"},
      {"Size=9\r\nString1=abc\r\nString2=de\r\nNum=2\r\n", 6, nullptr},
      {"Size=9\r\nString1=abcdefg\r\nString2=\r\nNum=2\r\n", 6, nullptr},
      // A piece named twice gives its first value; a value in quotes is read without them.
      {"Size=9\r\nString1=\"ab\"\r\nstring1=xyz\r\nNum=1\r\n", 2, u"ab"},
      {"Size=9\r\nString1=''\r\nNum=1\r\n", 8, u""},
      {"Size=9\r\nString1=\"\r\nNum=1\r\n", 8, u"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteBytes(kFile, std::string("[T]\r\n") + c.keys);
    WCHAR* read = favfile_ReadLongText(TEXT("T"), kFile, c.limit);
    EXPECT_EQ(c.read != nullptr, read != nullptr);
    if (read && c.read) {
      EXPECT_EQ(std::u16string(c.read), std::u16string(read));
    }
    if (read) GlobalFree(read);
  }
}

// Files at the edge of what is taken, each against its refused neighbour.
TEST_F(FavoritesFileTest, EdgesOfWhatIsTaken) {
  auto weekly = Weekly();
  StoreWeekly(3, *weekly);
  ASSERT_EQ(1, Export(weekly.get()));
  const std::string good = sim_file::Read(kFile);
  const std::string copies = "[12]\r\nData=-5\r\n";
  const std::string header = good.substr(0, good.find("[297]"));
  uint16_t number = 0;
  const bool byteSetting = favmap_IdToNumber(451, &number) == 1;
  const bool excludedMargin = favmap_IdToNumber(1828, &number) == 1;
  struct Case {
    std::string name, file;
    int taken;
  };
  std::vector<Case> cases = {
      {"header and comment alone", header, 1},
      {"16-bit maximum", Replace(good, "Data=-5", "Data=65535"), 1},
      {"16-bit minimum", Replace(good, "Data=-5", "Data=-32768"), 1},
      {"above 16 bits", Replace(good, "Data=-5", "Data=65536"), 0},
      {"comment of 255", Replace(good, "Size=21\r\nString1=Mondays\r\nString2=and Fridays\r\nNum=2",
                                 "Size=300\r\nString1=" + std::string(255, 'c') + "\r\nNum=1"), 1},
      {"comment of 256", Replace(good, "Size=21\r\nString1=Mondays\r\nString2=and Fridays\r\nNum=2",
                                 "Size=300\r\nString1=" + std::string(256, 'c') + "\r\nNum=1"), 0},
  };
  if (byteSetting) {
    cases.push_back({"byte maximum", Replace(good, copies, Section(451, "Data=255\r\n")), 1});
    cases.push_back({"byte minimum", Replace(good, copies, Section(451, "Data=-128\r\n")), 1});
    cases.push_back({"above a byte", Replace(good, copies, Section(451, "Data=256\r\n")), 0});
    cases.push_back({"below a byte", Replace(good, copies, Section(451, "Data=-129\r\n")), 0});
  }
  if (excludedMargin) cases.push_back({"a margin setting", Replace(good, copies, Section(1828, "Data=1\r\n")), 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(kFile, c.file);
    auto out = std::make_unique<SettingsBuffer>();
    int n = 0;
    EXPECT_EQ(c.taken, Import(printer.handle, model, settings.get(), device.get(), out.get(), &n, {1, 3}));
    EXPECT_EQ(c.taken == 1, Stored(printer.handle, model, 2));
    fav_DeleteMargins(printer.handle, model, 2);
    usr_DeleteSubKey(printer.handle, model, TEXT("Favorite\\UserSel02"));
    ASSERT_FALSE(Stored(printer.handle, model, 2));
  }
}

TEST_F(FavoritesFileTest, NoFreeNumberRefusesBeforeReading) {
  EXPECT_EQ(slots, favfile_SlotCount(model));
  std::vector<uint16_t> all;
  for (int n = 1; n <= slots; ++n) all.push_back(static_cast<uint16_t>(n));
  DeleteFileW(kFile);
  auto out = std::make_unique<SettingsBuffer>();
  int number = 0;
  EXPECT_EQ(0, Import(printer.handle, model, settings.get(), device.get(), out.get(), &number, all));
  all.pop_back();
  EXPECT_EQ(0, Import(printer.handle, model, settings.get(), device.get(), out.get(), &number, all));  // no file
}

}  // namespace

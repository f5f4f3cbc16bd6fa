// The document's stamp settings and the stamp store: the record both ways,
// and the check after a favorite was taken (no stamp, a new stamp stored, a
// name already taken, a stored stamp that differs, a store that fails).
#include "ui/pages/stamp_settings.h"

#include <cstring>

#include "sheet_dialog_host.h"

namespace {

namespace sim = winsys::sim;

struct StampCheckTest : SheetDialogHost {
  void SetUp() override {
    SheetDialogHost::SetUp();
    OpenHost(nullptr, 5, nullptr);
    // The user's stamp key is made on first use: made here, so a fault later
    // meets the check's own writes.
    DWORD count = 0;
    ASSERT_EQ(STP_OK, stp_CountStamps(printer.handle, &count, model));
  }
  void SetText(uint16_t id, const WCHAR* text) {
    ASSERT_EQ(1, ddm_StoreValue(id, sheet->working.settings, sheet->working.device, -1, DDMTYPE_STRING, &text));
    ASSERT_EQ(std::u16string(text), WorkingText(id)) << id;
  }
  void SetNumberWorking(uint16_t id, int64_t v) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, sheet->working.settings, sheet->working.device, &type, &length, cell)) << id;
    ASSERT_TRUE(ddm_StoreByType(cell, type, static_cast<uint64_t>(v)));
    ASSERT_EQ(1, ddm_StoreValue(id, sheet->working.settings, sheet->working.device, -1, type, cell)) << id;
  }
  StampRecord Stored(const WCHAR* name) {
    StampRecord r{};
    EXPECT_EQ(STP_OK, stp_ReadByName(printer.handle, name, &r, 0, model));
    return r;
  }
  StampRecord Document() {
    StampRecord r{};
    EXPECT_EQ(1, stpui_RecordFromSettings(page, model, sheet->working.settings, sheet->working.device, &r));
    return r;
  }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& call : sim::MessageBoxLog()) texts.push_back(call.text);
    return texts;
  }
  std::vector<uint8_t> Working() const {
    std::vector<uint8_t> bytes(sheet->working.settings->bytes, sheet->working.settings->bytes + kSettingsBufferSize);
    bytes.insert(bytes.end(), sheet->working.device->bytes, sheet->working.device->bytes + kDeviceBufferSize);
    return bytes;
  }
};

const std::u16string kStored = u"The stamp of these settings has been stored.";
const std::u16string kTaken = u"The stamp of these settings cannot be stored under its name. No stamp is used.";

TEST_F(StampCheckTest, RecordCarriesEverySettingInItsField) {
  SetText(297, TEXT("Memo"));
  SetText(299, TEXT("FOR YOU"));
  SetText(1857, TEXT("C:\\Stamps\\memo.bmp"));
  SetNumberWorking(301, 0x00112233);
  SetNumberWorking(302, 2);
  SetNumberWorking(303, 0x0301);
  SetNumberWorking(300, 8);
  SetNumberWorking(1288, 1);
  SetNumberWorking(1856, 1500);
  const StampRecord r = Document();
  EXPECT_EQ(std::u16string(u"Memo"), r.name);
  EXPECT_EQ(std::u16string(u"FOR YOU"), r.text);
  EXPECT_EQ(std::u16string(u"C:\\Stamps\\memo.bmp"), r.file);
  EXPECT_EQ(0x00112233u, r.value301);
  EXPECT_EQ(2, r.value302);
  EXPECT_EQ(0x0301, r.value303);
  EXPECT_EQ(8, r.value300);
  EXPECT_EQ(1u, r.value1288);
  EXPECT_EQ(1500, r.value1856);

  // Loading it back as the stored stamp gives the same settings; the empty
  // default stamp has neither name nor text.
  ASSERT_EQ(STP_OK, stp_Write(printer.handle, &r, model));
  SetText(299, TEXT("OTHER"));
  EXPECT_EQ(0, stpui_LoadStamp(TEXT("Memo"), page, 1, model, sheet->working.settings, sheet->working.device));
  const StampRecord loaded = Document();
  EXPECT_EQ(0, std::memcmp(&r, &loaded, sizeof r));
  EXPECT_EQ(0, stpui_LoadStamp(nullptr, page, 0, model, sheet->working.settings, sheet->working.device));
  EXPECT_EQ(u"", WorkingText(297));
  EXPECT_EQ(u"", WorkingText(299));
}

TEST_F(StampCheckTest, NameWithoutTerminatorInItsCellIsCut) {
  SetText(297, TEXT("Memo"));
  BYTE* cell = nullptr;
  ASSERT_EQ(ITEM_OK, dma_LookupItem(297, nullptr, nullptr, nullptr, nullptr, sheet->working.settings,
                                    sheet->working.device, &cell, nullptr, nullptr));
  for (int i = 0; i < 33; ++i) reinterpret_cast<WCHAR*>(cell)[i] = TEXT('N');
  StampRecord r{};
  ASSERT_EQ(1, stpui_RecordFromSettings(page, model, sheet->working.settings, sheet->working.device, &r));
  EXPECT_EQ(std::u16string(32, u'N'), r.name);
}

TEST_F(StampCheckTest, UnknownStampLeavesSettingsAsTheyWere) {
  const auto before = Working();
  EXPECT_EQ(-3, stpui_LoadStamp(TEXT("Nowhere"), page, 1, model, sheet->working.settings, sheet->working.device));
  EXPECT_EQ(before, Working());
}

TEST_F(StampCheckTest, NoStampPassesSilently) {
  SetText(297, TEXT(""));
  EXPECT_EQ(1, stpui_SyncDocumentStamp(page));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StampCheckTest, NewStampIsStoredAndSaidSo) {
  SetText(297, TEXT("Memo"));
  SetText(299, TEXT("FOR YOU"));
  sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(1, stpui_SyncDocumentStamp(page));
  EXPECT_EQ(std::vector<std::u16string>{kStored}, Boxes());
  const StampRecord document = Document(), stored = Stored(TEXT("Memo"));
  EXPECT_EQ(0, std::memcmp(&document, &stored, sizeof(StampRecord)));
  // Now equal to the store: nothing more to say.
  EXPECT_EQ(1, stpui_SyncDocumentStamp(page));
  EXPECT_EQ(1u, Boxes().size());
}

TEST_F(StampCheckTest, StoreThatFailsSaysNothing) {
  SetText(297, TEXT("Memo"));
  ASSERT_TRUE(sim::FailCall("registry.write", ERROR_ACCESS_DENIED, sim::kAlways));
  EXPECT_EQ(0, stpui_SyncDocumentStamp(page));
  sim::ClearFaults();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(STP_NOT_FOUND, stp_Exists(printer.handle, TEXT("Memo"), model));
}

TEST_F(StampCheckTest, TakenNameEmptiesTheDocumentStamp) {
  // Stored as "Draft": the same name in other letters is taken.
  SetText(297, TEXT("DRAFT"));
  SetText(299, TEXT("MINE"));
  sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(1, stpui_SyncDocumentStamp(page));
  EXPECT_EQ(std::vector<std::u16string>{kTaken}, Boxes());
  EXPECT_EQ(u"", WorkingText(297));
  EXPECT_EQ(u"", WorkingText(299));
  EXPECT_EQ(std::u16string(u"DRAFT"), Stored(TEXT("Draft")).text);
}

TEST_F(StampCheckTest, DifferingStampAsksWhichWins) {
  struct Case {
    int answer;
    int result;
    const char16_t* documentText;  // after the check
    const char16_t* storedText;
  };
  const Case cases[] = {
      {IDYES, 1, u"MINE", u"MINE"},
      {IDNO, 1, u"DRAFT", u"DRAFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const StampRecord draft = Stored(TEXT("Draft"));
    SetText(297, TEXT("Draft"));
    SetText(299, TEXT("MINE"));
    const size_t boxes = sim::MessageBoxLog().size();
    sim::ScriptMessageBoxes({c.answer});
    EXPECT_EQ(c.result, stpui_SyncDocumentStamp(page));
    const auto log = sim::MessageBoxLog();
    ASSERT_EQ(boxes + 1, log.size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION | MB_YESNO), log.back().flags);
    EXPECT_EQ(u"Printing Preferences", log.back().caption);
    EXPECT_EQ(std::u16string(c.documentText), WorkingText(299));
    EXPECT_EQ(std::u16string(c.storedText), Stored(TEXT("Draft")).text);
    ASSERT_EQ(STP_OK, stp_Write(printer.handle, &draft, model));
  }
}

}  // namespace

// Conflict handling of a setting change: unchanged values, the questions of
// the outcome, the range message, a full stamp list, the finishing positions
// after an orientation change, the lists handed out, and changes that are
// refused or fail leaving the working settings as they were.
#include <cstring>
#include <vector>

#include "core/rule_model.h"
#include "core/stamp_store.h"
#include "sheet_fixture.h"
#include "ui/sheet/number_edit_records.h"
#include "ui/sheet/conflict_handling.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/sheet_context.h"

// Its own names, apart from the other sources of its unity batch.
namespace conflict_handling_test {

namespace {

// A page window whose sheet state gives the unit flags.
struct Page {
  SheetState state{};
  SheetContext context{};
  HWND window = nullptr;
  explicit Page(SettingsModel* model) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = TEXT("TolvConflictPage");
    RegisterClassW(&wc);
    state.model = model;
    context.state = &state;
    window = CreateWindowExW(0, TEXT("TolvConflictPage"), TEXT(""), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&context));
  }
  ~Page() {
    DestroyWindow(window);
    dlg_FreePageRuntime(&state.pages);
  }
  // Page 1 holds one number edit (control 1011) of the settings in `ids`.
  void ShowEdit(std::vector<uint16_t> ids, const NumberFormat* format = nullptr) {
    tags.clear();
    for (uint16_t id : ids) tags.push_back(kTagBase | id);
    edit = NumberEditInfo{EDIT_NUMERIC | EDIT_SIGNED, 5, nullptr, format, 0, nullptr};
    extra = EditControlInfo{&edit, nullptr};
    record = ControlRecord{1011, static_cast<int32_t>(tags.size()), tags.data(), CTL_EDIT, nullptr, &extra,
                           ID_NONE, ID_NONE, nullptr};
    table = PageControlTable{&record, 1, 9999, nullptr, nullptr, 0};
    ShowPage(&table);
  }
  std::vector<uint32_t> tags;
  NumberEditInfo edit{};
  EditControlInfo extra{};
  ControlRecord record{};
  PageControlTable table{};
  // Page 1 with the given records becomes the active page.
  void ShowPage(const PageControlTable* table) {
    static PageEntry entry;
    entry = PageEntry{1, table, nullptr};
    const PageEntry* entries[] = {&entry};
    state.pages = dlg_CreatePageRuntime(entries, 1);
    state.activePage = 1;
  }
};

// The engine's evaluation and the handling of one change; the list handed out.
struct Outcome {
  int answer = 0;
  std::vector<uint16_t> changed;
  SIZE_T listBytes = 0;
};

template <class Base>
struct ConflictFixture : Base {
  std::unique_ptr<Page> page;
  ConflictSet* evaluated = nullptr;
  void TearDown() override {
    page.reset();
    cst_FreeConflictSet(evaluated);
    Base::TearDown();
  }
  Outcome Change(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, HANDLE printer,
                 uint16_t id, uint16_t type, uint64_t v, const ConflictSet* forced = nullptr, int pageFlag = 1) {
    if (!page) page = std::make_unique<Page>(model);
    if (!evaluated) evaluated = cst_NewConflictSet();
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, type, v);
    EXPECT_EQ(0, cst_EvaluateChange(CST_MODE_ALL, printer, model, settings, device, nullptr, id, type, cell,
                                    evaluated, nullptr, 0));
    if (forced) cst_CopyConflictSet(evaluated, forced);
    uint16_t* list = nullptr;
    Outcome o;
    o.answer = cfl_CheckChange(page->window, printer, pageFlag, model, settings, device, id, type, cell, &list, evaluated);
    for (uint16_t* p = list; p && *p; ++p) o.changed.push_back(*p);
    if (list) {
      o.listBytes = GlobalSize(list);
      GlobalFree(list);
    }
    return o;
  }
};

struct SampleConflicts : ConflictFixture<SheetSettingsTest> {
  Outcome Change(uint16_t id, int64_t v) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    EXPECT_EQ(0, ddm_GetValue(id, settings.get(), device.get(), &type, &length, cell)) << id;
    return ConflictFixture::Change(model, settings.get(), device.get(), printer.handle, id, type,
                                   static_cast<uint64_t>(v));
  }
  std::vector<BYTE> Snapshot() const {
    std::vector<BYTE> b(reinterpret_cast<const BYTE*>(settings.get()),
                        reinterpret_cast<const BYTE*>(settings.get()) + sizeof(SettingsBuffer));
    b.insert(b.end(), reinterpret_cast<const BYTE*>(device.get()),
             reinterpret_cast<const BYTE*>(device.get()) + sizeof(DeviceBuffer));
    return b;
  }
};

TEST_F(SampleConflicts, TheCurrentValueAgainIsNothingToDo) {
  const std::vector<BYTE> before = Snapshot();
  EXPECT_EQ(CFL_UNCHANGED, Change(7, Get(7)).answer);
  EXPECT_EQ(before, Snapshot());
  // 266 is handled even when unchanged: the rules are asked and the value written.
  const Outcome output = Change(266, Get(266));
  EXPECT_EQ(CFL_APPLIED, output.answer);
  EXPECT_EQ(std::vector<uint16_t>{266}, output.changed);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
}

// A3 from the bypass: the question names the forced paper source; OK applies
// both, Cancel neither.
TEST_F(SampleConflicts, TheQuestionDecidesAndTheForcedSettingsFollow) {
  SetNumber(13, 4);
  const std::vector<BYTE> before = Snapshot();
  winsys::sim::ScriptMessageBoxes({IDNO});
  const Outcome declined = Change(8, 8);
  EXPECT_EQ(CFL_UNCHANGED, declined.answer);
  EXPECT_TRUE(declined.changed.empty());
  EXPECT_EQ(before, Snapshot()) << "a declined change writes nothing";

  winsys::sim::ScriptMessageBoxes({IDYES});
  const Outcome accepted = Change(8, 8);
  ASSERT_EQ(CFL_APPLIED, accepted.answer);
  EXPECT_EQ((std::vector<uint16_t>{8, 13}), accepted.changed);
  EXPECT_EQ(3u * sizeof(uint16_t), accepted.listBytes) << "a new block of exactly the settings and the 0";
  EXPECT_EQ(8, Get(8));
  EXPECT_EQ(7, Get(13));
  EXPECT_EQ(2u, winsys::sim::MessageBoxLog().size());
}

// The copies range comes from the setting's own list: a value beyond it shows
// the range message and is not written. Without a number edit showing it,
// only the built-in ranges are known.
TEST_F(SampleConflicts, AValueOutOfItsRangeIsRefusedAfterTheMessage) {
  EXPECT_EQ(CFL_ERROR, Change(12, 5).answer) << "no edit shows copies";
  page->ShowEdit({12});
  uint16_t shown = 0;
  uint32_t inputs = 0;
  ASSERT_EQ(1, cfl_DescribeEditControl(page->window, 1, 12, &shown, &inputs));
  EXPECT_EQ(12, shown);
  EXPECT_EQ(0u, inputs) << "a plain number in its own unit";
  ASSERT_EQ(1, cfl_DescribeEditControl(page->window, 1, 13, &shown, &inputs));
  EXPECT_EQ(static_cast<uint32_t>(RANGE_INPUT_FIXED), inputs) << "no edit shows 13";
  const std::vector<BYTE> before = Snapshot();
  const size_t boxes = winsys::sim::MessageBoxLog().size();
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(CFL_UNCHANGED, Change(12, 1000).answer);
  EXPECT_EQ(before, Snapshot());
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), boxes + 1);
  EXPECT_EQ(log.back().text, u"Copies must be within 1 - 999.");
  const Outcome ok = Change(12, 999);
  EXPECT_EQ(CFL_APPLIED, ok.answer);
  EXPECT_EQ(999, Get(12));
}

// Orientation takes flags 132: after the change the finishing positions are
// derived for the new orientation. The binding position becomes the one of
// its finishing class on the turned page where the model's list names it;
// one of that class already, or a turned position no option names (the list
// could not show it), stays.
TEST_F(SampleConflicts, OrientationDerivesTheFinishingPositions) {
  SetNumber(7, 2);
  SetNumber(267, 2);  // Top, and with it class 4
  SetNumber(325, 3);  // class 3: on the portrait page, Left
  ASSERT_EQ(CFL_APPLIED, Change(7, 1).answer);
  EXPECT_EQ(1, Get(267)) << "the class's position on the portrait page";
  ASSERT_EQ(CFL_APPLIED, Change(7, 2).answer);
  EXPECT_EQ(1, Get(267)) << "a position of the class already";
  SetNumber(325, 4);
  ASSERT_EQ(CFL_APPLIED, Change(7, 1).answer);
  EXPECT_EQ(2, Get(267)) << "class 4 on the portrait page: Top";
  SetNumber(325, 3);
  ASSERT_EQ(CFL_APPLIED, Change(7, 2).answer);
  EXPECT_EQ(2, Get(267)) << "class 3 on the landscape page is no option: the position stays";
}

TEST_F(SampleConflicts, ANewStampBeyondThirtyTwoIsStoppedWithTheWarning) {
  StampRecord record{};
  ASSERT_EQ(1, stp_ReadByName(printer.handle, nullptr, &record, 1, model));
  DWORD stored = 0;
  for (int i = 0; stored < 32 && i < 40; ++i) {
    wsprintfW(record.name, TEXT("Stamp %d"), i);
    ASSERT_EQ(1, stp_Write(printer.handle, &record, model)) << i;
    ASSERT_EQ(1, stp_CountStamps(printer.handle, &stored, model));
  }
  ASSERT_EQ(32u, stored);
  page = std::make_unique<Page>(model);
  evaluated = cst_NewConflictSet();
  uint16_t* list = nullptr;
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(CFL_STOPPED, cfl_HandleChange(page->window, printer.handle, 0, model, settings.get(), device.get(), 36865,
                                          0, nullptr, &list, evaluated));
  EXPECT_EQ(nullptr, list);
  ASSERT_EQ(1u, winsys::sim::MessageBoxLog().size());
  EXPECT_EQ(u"No more stamps can be added. Up to 32 stamps can be stored.", winsys::sim::MessageBoxLog()[0].text);
  EXPECT_EQ(u"Printing Preferences", winsys::sim::MessageBoxLog()[0].caption);
  EXPECT_EQ(CFL_ERROR, cfl_HandleChange(page->window, printer.handle, 0, model, settings.get(), device.get(), 0, 0,
                                        nullptr, &list, evaluated));
}

// ---- small driver data files ----

struct RuleConflicts : ConflictFixture<RuleModelOver<SheetResourceTest>> {
  Outcome Change(uint16_t id, uint16_t type, int64_t v, const ConflictSet* forced = nullptr) {
    return ConflictFixture::Change(&model, settings.get(), device.get(), nullptr, id, type, static_cast<uint64_t>(v),
                                   forced);
  }
  // A rule of table 7 with outcome 9 (applied at once, then announced) on
  // option 2 of setting 16 that forces the given settings to 1.
  void ForcingRule(const std::vector<uint16_t>& forcedIds) {
    std::vector<dddw::Cond> forced;
    for (uint16_t id : forcedIds) forced.push_back(rule_model::C(0, id, dddw::I16(1)));
    const uint16_t r = Rule(7, rule_model::MakeRule(rule_model::C(1, 16, dddw::I16(2)), 9, {}, forced));
    file.AddItem(4, 16, rule_model::It(), {rule_model::Opt(dddw::I16(1)), rule_model::Opt(dddw::I16(2), {r})});
  }
};

TEST_F(RuleConflicts, ListsOfAFewAndOfManySettings) {
  ForcingRule({7, 18});
  Open();
  const Outcome few = Change(16, DDMTYPE_SHORT, 2);
  ASSERT_EQ(CFL_APPLIED, few.answer);
  EXPECT_EQ((std::vector<uint16_t>{16, 7, 18}), few.changed);
  EXPECT_EQ(4u * sizeof(uint16_t), few.listBytes);
  EXPECT_EQ(1, Get(7));
}

TEST_F(RuleConflicts, AGrownListIsHandedOutWhole) {
  ForcingRule({7, 18, 12, 13, 8});
  Open();
  const Outcome many = Change(16, DDMTYPE_SHORT, 2);
  ASSERT_EQ(CFL_APPLIED, many.answer);
  EXPECT_EQ((std::vector<uint16_t>{16, 7, 18, 12, 13, 8}), many.changed);
  EXPECT_LE(7u * sizeof(uint16_t), many.listBytes);
}

// The range of a number setting from its driver-data item: the message names
// the setting and its limits.
TEST_F(RuleConflicts, TheRangeMessageOfANumberEdit) {
  file.AddItem(4, 11, rule_model::It(), {rule_model::Opt(dddw::I16(1)), rule_model::Opt(dddw::I16(50))});
  Open();
  page = std::make_unique<Page>(&model);
  page->ShowEdit({11});
  SetWord(11, DDMTYPE_SHORT, 5);
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(CFL_UNCHANGED, Change(11, DDMTYPE_SHORT, 60).answer);
  ASSERT_EQ(1u, winsys::sim::MessageBoxLog().size());
  EXPECT_EQ(u"item must be within 1 - 50 %.", winsys::sim::MessageBoxLog()[0].text);
  EXPECT_EQ(5, Get(11));
  EXPECT_EQ(CFL_APPLIED, Change(11, DDMTYPE_SHORT, 50).answer);
  EXPECT_EQ(50, Get(11));
}

// A length is named in the unit its field shows it in: the page's own, which
// a person may have switched to inches where the locale measures in
// millimetres.
TEST_F(RuleConflicts, ALengthsRangeMessageNamesTheUnitThePageShows) {
  file.AddItem(4, 460, rule_model::It(), {rule_model::Opt(dddw::I16(0)), rule_model::Opt(dddw::I16(500))});
  Open();
  page = std::make_unique<Page>(&model);
  page->ShowEdit({460});
  page->edit.flags |= EDIT_LENGTH;
  const struct {
    uint32_t unit;
    const char16_t* told;
  } cases[] = {{1, u"item must be within 0.00 - 1.97 in."}, {0, u"item must be within 0.0 - 50.0 mm."}};
  for (const auto& c : cases) {
    page->state.unit = c.unit;
    winsys::sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(CFL_UNCHANGED, Change(460, DDMTYPE_SHORT, 600).answer);
    ASSERT_FALSE(winsys::sim::MessageBoxLog().empty());
    EXPECT_EQ(c.told, winsys::sim::MessageBoxLog().back().text);
  }
}

// A 16-bit unsigned setting reads its limits as unsigned; limits that are
// not numbers make the check fail.
TEST_F(RuleConflicts, RangesOfUnsignedAndOfTextLimits) {
  file.AddItem(4, 8210, rule_model::It(), {rule_model::Opt(dddw::U16(1)), rule_model::Opt(dddw::U16(40000))});
  file.AddItem(4, 1812, rule_model::It(), {rule_model::Opt(dddw::Text(dddw::S("1"))), rule_model::Opt(dddw::U16(9))});
  Open();
  page = std::make_unique<Page>(&model);
  page->ShowEdit({8210, 1812});
  SetWord(8210, DDMTYPE_WORD, 5);
  EXPECT_EQ(CFL_APPLIED, Change(8210, DDMTYPE_WORD, 35000).answer);
  EXPECT_EQ(35000, Get(8210));
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(CFL_UNCHANGED, Change(8210, DDMTYPE_WORD, 41000).answer);
  EXPECT_EQ(35000, Get(8210));
  EXPECT_EQ(CFL_ERROR, Change(1812, DDMTYPE_WORD, 3).answer);
}

// An edit that shows its value converted (tenths as units) shows the limits
// of the message converted too.
TEST_F(RuleConflicts, ConvertedLimitsInTheRangeMessage) {
  file.AddItem(4, 311, rule_model::It(), {rule_model::Opt(dddw::Int(-900)), rule_model::Opt(dddw::Int(900))});
  Open();
  static const NumberFormat kTenths{0, 1};
  page = std::make_unique<Page>(&model);
  page->ShowEdit({311}, &kTenths);
  uint16_t shown = 0;
  uint32_t inputs = 0;
  ASSERT_EQ(1, cfl_DescribeEditControl(page->window, 1, 311, &shown, &inputs));
  EXPECT_EQ(static_cast<uint32_t>(RANGE_INPUT_CONVERT), inputs);
  winsys::sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(CFL_UNCHANGED, Change(311, DDMTYPE_INT, 1000).answer);
  ASSERT_EQ(1u, winsys::sim::MessageBoxLog().size());
  EXPECT_EQ(u"item must be within -90 to 90 degrees.", winsys::sim::MessageBoxLog()[0].text);
}

// A rule that fails after the change itself was written: the working
// settings are as they were before the change.
TEST_F(RuleConflicts, AChangeThatFailsAfterWritingLeavesTheSettingsAsBefore) {
  ForcingRule({7});
  Open();
  SetWord(16, DDMTYPE_SHORT, 1);
  ConflictSet* broken = cst_NewConflictSet();
  broken->outcome = 9;
  broken->fired7Count = 1;
  broken->fired7[0] = 99;  // no such rule record
  const std::vector<BYTE> before(reinterpret_cast<const BYTE*>(settings.get()),
                                 reinterpret_cast<const BYTE*>(settings.get()) + sizeof(SettingsBuffer));
  const Outcome failed = Change(16, DDMTYPE_SHORT, 2, broken);
  cst_FreeConflictSet(broken);
  EXPECT_EQ(CFL_ERROR, failed.answer);
  EXPECT_TRUE(failed.changed.empty());
  EXPECT_EQ(1, Get(16)) << "the change was written before the rule failed, and is taken back";
  EXPECT_EQ(before, std::vector<BYTE>(reinterpret_cast<const BYTE*>(settings.get()),
                                      reinterpret_cast<const BYTE*>(settings.get()) + sizeof(SettingsBuffer)));
}

}  // namespace

}  // namespace conflict_handling_test

// The paper list: the driver's papers merged once with the spooler's forms,
// the lookups and arrays over it, and the questions about single forms.
#include <winsys/sim.h>

#include <cstring>

#include "core/option_list.h"
#include "tests/core/paper_fixture.h"

namespace {

struct PaperListTest : PaperPrinter {
  // A model with the form list switched on and its list built.
  std::unique_ptr<PaperModel> Built(uint16_t capacity) {
    auto m = std::make_unique<PaperModel>(capacity);
    m->EnableFormList();
    EXPECT_EQ(PAPER_OK, paper_BuildList(printer, &m->model, device.get()));
    return m;
  }
};

struct Expected {
  int16_t id;
  uint16_t form;
  const WCHAR* name;
  int32_t width, length;
};

TEST_F(PaperListTest, DriverPapersFirstThenFormsWithinTheCustomLimits) {
  auto m = Built(9);  // room for two spooler forms
  // Built-in codes take the spooler's form (and its name); other papers the
  // form of their name; the custom size the default paper's size. Forms named
  // like a driver paper are not listed again, and Ledger (form 4, landscape,
  // wider than the custom width limit) is left out.
  const Expected expected[] = {
      {1, 1, TEXT("Letter"), 215900, 279400},       {2, 2, TEXT("Letter Small"), 215900, 279400},
      {9, 9, TEXT("A4"), 210000, 297000},           {17, 17, TEXT("11x17"), 279400, 431800},
      {120, 119, TEXT("Postcard Wide"), 148000, 100000}, {256, 0, TEXT("Custom"), 210000, 297000},
      {262, 120, TEXT("Custom 1"), 100000, 150000}, {512, 3, TEXT("Tabloid"), 279400, 431800},
      {513, 5, TEXT("Legal"), 215900, 355600},
  };
  ASSERT_EQ(9, paper_ListCount(&m->model, PAPER_COUNT_ALL));
  EXPECT_EQ(7, paper_ListCount(&m->model, PAPER_COUNT_DRIVER));
  EXPECT_EQ(2, paper_ListCount(&m->model, PAPER_COUNT_FORMS));
  EXPECT_EQ(8, paper_ListCount(&m->model, PAPER_COUNT_NO_CUSTOM));
  for (int i = 0; i < 9; ++i) {
    const PaperEntry& e = m->model.papers->entries[i];
    EXPECT_EQ(expected[i].id, e.paperId) << i;
    EXPECT_EQ(expected[i].form, e.formNumber) << i;
    EXPECT_EQ(WString(expected[i].name), WString(e.name)) << i;
    EXPECT_EQ(expected[i].width, e.width) << i;
    EXPECT_EQ(expected[i].length, e.length) << i;
  }
  // The custom size's imageable area follows the paper record's margin pairs.
  const RECTL& custom = m->model.papers->entries[5].imageable;
  EXPECT_EQ(4000, custom.left);
  EXPECT_EQ(7000, custom.top);
  EXPECT_EQ(204000, custom.right);
  EXPECT_EQ(292000, custom.bottom);
}

TEST_F(PaperListTest, NoListWhenDisabledOrUnbuildable) {
  {
    PaperModel m(64);  // no rules: the form list is off
    EXPECT_EQ(PAPER_OK, paper_BuildList(printer, &m.model, device.get()));
    EXPECT_EQ(0, paper_HasList(&m.model));
    m.EnableFormList();
    SetDeviceSwitch(device.get(), 5201, 0);
    EXPECT_EQ(PAPER_OK, paper_BuildList(printer, &m.model, device.get()));
    EXPECT_EQ(0, paper_HasList(&m.model));
    SetDeviceSwitch(device.get(), 5201, 1);
    EXPECT_EQ(PAPER_ENOMODEL, paper_BuildList(printer, nullptr, device.get()));
    EXPECT_EQ(PAPER_EBAD, paper_BuildList(nullptr, &m.model, device.get()));
    EXPECT_EQ(PAPER_EBAD, paper_BuildList(printer, &m.model, nullptr));
  }
  {
    PaperModel m(6);  // fewer entries than driver papers
    m.EnableFormList();
    EXPECT_EQ(PAPER_EBAD, paper_BuildList(printer, &m.model, device.get()));
    EXPECT_EQ(0, paper_HasList(&m.model));
  }
  {
    // A driver paper that no spooler form carries: no list at all, and the
    // lookups say so.
    PaperModel m(64);
    m.EnableFormList();
    WString name(TEXT("Postcard Wide"));
    ASSERT_TRUE(DeleteFormW(printer, &name[0]));
    EXPECT_EQ(PAPER_EBAD, paper_BuildList(printer, &m.model, device.get()));
    EXPECT_EQ(PAPER_ENOLIST, paper_ListCount(&m.model, PAPER_COUNT_ALL));
    int16_t id = 0;
    EXPECT_EQ(PAPER_ENOLIST, paper_ListGetAt(&m.model, 0, PAPER_RET_ID, &id));
    AddUserForm(TEXT("Postcard Wide"), 148000, 100000, RECTL{5000, 6000, 140000, 90000});
  }
  {
    // Without the spooler's forms even the built-in papers have no form.
    PaperModel m(64);
    m.EnableFormList();
    winsys::sim::FailCall("EnumFormsW", ERROR_ACCESS_DENIED);
    EXPECT_EQ(PAPER_EBAD, paper_BuildList(printer, &m.model, device.get()));
  }
  // A rebuilt list replaces the old one.
  auto m = Built(9);
  ASSERT_EQ(PAPER_OK, paper_BuildList(printer, &m->model, device.get()));
  EXPECT_EQ(9, paper_ListCount(&m->model, PAPER_COUNT_ALL));
  EXPECT_EQ(PAPER_OK, paper_FreeList(&m->model));
  EXPECT_EQ(0, paper_HasList(&m->model));
  EXPECT_EQ(PAPER_ENOMODEL, paper_FreeList(nullptr));
}

TEST_F(PaperListTest, LookupsByIdFormAndName) {
  auto m = Built(9);
  const int16_t a4 = 9, unknown = 300;
  const uint16_t tabloidForm = 3;
  const WCHAR* name = nullptr;
  int16_t id = 0;
  uint16_t form = 0;
  uint64_t size = 0;
  EXPECT_EQ(PAPER_OK, paper_ListFind(&m->model, PAPER_KEY_ID, &a4, PAPER_RET_NAME, &name));
  EXPECT_EQ(WString(TEXT("A4")), WString(name));
  EXPECT_EQ(PAPER_OK, paper_ListFind(&m->model, PAPER_KEY_ID, &a4, PAPER_RET_SIZE, &size));
  EXPECT_EQ((uint64_t{2970} << 32) | 2100, size);
  EXPECT_EQ(PAPER_OK, paper_ListFind(&m->model, PAPER_KEY_FORM, &tabloidForm, PAPER_RET_ID, &id));
  EXPECT_EQ(512, id);
  EXPECT_EQ(PAPER_OK, paper_ListFind(&m->model, PAPER_KEY_NAME, TEXT("11x17"), PAPER_RET_FORM, &form));
  EXPECT_EQ(17, form);
  // Names match exactly, with case.
  EXPECT_EQ(PAPER_ENOTFOUND, paper_ListFind(&m->model, PAPER_KEY_NAME, TEXT("legal"), PAPER_RET_ID, &id));
  EXPECT_EQ(PAPER_ENOTFOUND, paper_ListFind(&m->model, PAPER_KEY_ID, &unknown, PAPER_RET_ID, &id));
  EXPECT_EQ(PAPER_EBAD, paper_ListFind(&m->model, 4, &a4, PAPER_RET_ID, &id));
  EXPECT_EQ(PAPER_EBAD, paper_ListFind(&m->model, PAPER_KEY_ID, &a4, 5, &id));
  EXPECT_EQ(PAPER_EBAD, paper_ListFind(&m->model, PAPER_KEY_ID, &a4, PAPER_RET_ID, nullptr));
  EXPECT_EQ(PAPER_ENOMODEL, paper_ListFind(nullptr, PAPER_KEY_ID, &a4, PAPER_RET_ID, &id));
  EXPECT_EQ(PAPER_OK, paper_ListGetAt(&m->model, 8, PAPER_RET_NAME, &name));
  EXPECT_EQ(WString(TEXT("Legal")), WString(name));
  EXPECT_EQ(PAPER_ENOTFOUND, paper_ListGetAt(&m->model, 9, PAPER_RET_NAME, &name));
  EXPECT_EQ(PAPER_ENOTFOUND, paper_ListGetAt(&m->model, -1, PAPER_RET_NAME, &name));
  EXPECT_EQ(PAPER_EBAD, paper_ListCount(&m->model, 5));
}

TEST_F(PaperListTest, ArraysLeaveOutOrPointAtTheCustomSize) {
  auto m = Built(9);
  void* array = nullptr;
  DWORD bytes = 0;
  int32_t customIndex = 7;
  ASSERT_EQ(8, paper_ListToArray(&m->model, PAPER_ARRAY_IDS, &array, &bytes, 0, &customIndex));
  EXPECT_EQ(16u, bytes);
  EXPECT_EQ(-1, customIndex);
  const WORD ids[8] = {1, 2, 9, 17, 120, 262, 512, 513};
  EXPECT_EQ(0, std::memcmp(ids, array, sizeof ids));
  GlobalFree(array);

  ASSERT_EQ(9, paper_ListToArray(&m->model, PAPER_ARRAY_FORMS, &array, &bytes, 1, &customIndex));
  EXPECT_EQ(18u, bytes);
  EXPECT_EQ(5, customIndex);
  const WORD forms[9] = {1, 2, 9, 17, 119, 0, 120, 3, 5};
  EXPECT_EQ(0, std::memcmp(forms, array, sizeof forms));
  GlobalFree(array);

  ASSERT_EQ(9, paper_ListToArray(&m->model, PAPER_ARRAY_SIZES, &array, &bytes, 1, nullptr));
  EXPECT_EQ(72u, bytes);
  LONG sizes[18];
  std::memcpy(sizes, array, sizeof sizes);
  EXPECT_EQ(1480, sizes[8]);  // Postcard Wide, width then length
  EXPECT_EQ(1000, sizes[9]);
  GlobalFree(array);

  EXPECT_EQ(PAPER_EBAD, paper_ListToArray(&m->model, 0, &array, &bytes, 0, nullptr));
  EXPECT_EQ(PAPER_EBAD, paper_ListToArray(&m->model, PAPER_ARRAY_IDS, nullptr, &bytes, 0, nullptr));
}

TEST_F(PaperListTest, NameArrayOfAListLongerThan16BitsOfBytes) {
  // 700 names (the capacity; more forms would fit the limits) take 89600 bytes: a 16-bit length would wrap and leave the
  // array far too small for the names written into it.
  for (int i = 0; i < 650; ++i) {
    WCHAR name[16];
    wsprintfW(name, TEXT("Form %03d"), i);
    AddUserForm(name, 100000, 200000, RECTL{0, 0, 100000, 200000});
  }
  auto m = Built(700);
  ASSERT_EQ(700, paper_ListCount(&m->model, PAPER_COUNT_ALL));
  void* array = nullptr;
  DWORD bytes = 0;
  ASSERT_EQ(700, paper_ListToArray(&m->model, PAPER_ARRAY_NAMES, &array, &bytes, 1, nullptr));
  EXPECT_EQ(700u * 64 * sizeof(WCHAR), bytes);
  const WCHAR* last = nullptr;
  ASSERT_EQ(PAPER_OK, paper_ListGetAt(&m->model, 699, PAPER_RET_NAME, &last));
  EXPECT_EQ(0, std::memcmp(static_cast<const BYTE*>(array) + 699 * 128, last, 128));
  GlobalFree(array);
}

TEST_F(PaperListTest, MetricsInTenthsOfMillimetres) {
  auto m = Built(9);
  struct Case {
    int16_t id;
    SIZEL size, printable;
    POINTL leftBottom, rightTop;
  } cases[] = {
      {256, {2100, 2970}, {2000, 2850}, {40, 50}, {60, 70}},   // from the custom paper's margins
      {120, {1480, 1000}, {1350, 840}, {50, 100}, {80, 60}},    // from the user form's imageable area
      {1, {2159, 2794}, {2159, 2794}, {0, 0}, {0, 0}},          // built-in forms print to the edges
  };
  for (const Case& c : cases) {
    SIZEL size{}, printable{};
    POINTL lb{}, rt{};
    ASSERT_EQ(PAPER_OK, paper_ListGetMetrics(&m->model, c.id, &size, &printable, &lb, &rt)) << c.id;
    EXPECT_EQ(c.size.cx, size.cx) << c.id;
    EXPECT_EQ(c.size.cy, size.cy) << c.id;
    EXPECT_EQ(c.printable.cx, printable.cx) << c.id;
    EXPECT_EQ(c.printable.cy, printable.cy) << c.id;
    EXPECT_EQ(c.leftBottom.x, lb.x) << c.id;
    EXPECT_EQ(c.leftBottom.y, lb.y) << c.id;
    EXPECT_EQ(c.rightTop.x, rt.x) << c.id;
    EXPECT_EQ(c.rightTop.y, rt.y) << c.id;
  }
  EXPECT_EQ(PAPER_ENOTFOUND, paper_ListGetMetrics(&m->model, 3, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PaperListTest, SingleFormQuestions) {
  PaperModel m(64);
  EXPECT_EQ(1, paper_IsBuiltinForm(printer, 9));
  EXPECT_EQ(0, paper_IsBuiltinForm(printer, 119));  // a user form
  EXPECT_EQ(0, paper_IsBuiltinForm(printer, 0));
  EXPECT_EQ(0, paper_IsBuiltinForm(printer, 500));
  WCHAR* name = paper_GetFormName(printer, 17);
  ASSERT_NE(nullptr, name);
  EXPECT_EQ(WString(TEXT("11x17")), WString(name));
  GlobalFree(name);
  EXPECT_EQ(nullptr, paper_GetFormName(printer, 500));
  EXPECT_EQ(1, paper_IsDddPaperCode(&m.model, 120));
  EXPECT_EQ(0, paper_IsDddPaperCode(&m.model, 3));

  struct Case {
    int form;
    int result;
    int16_t id;
  } cases[] = {
      {9, 1, 9},      // built in and a driver paper code
      {17, 1, 17},    // the same, though named otherwise
      {119, 1, 120},  // a user form named like a driver paper
      {3, 2, 0},      // built in, but the driver has no such paper
      {500, 2, 0},
  };
  for (const Case& c : cases) {
    int16_t id = 0;
    EXPECT_EQ(c.result, paper_FormToPaperId(&m.model, printer, c.form, &id)) << c.form;
    EXPECT_EQ(c.id, id) << c.form;
  }

  FORM_INFO_1W* forms = nullptr;
  DWORD needed = 0, count = 0;
  ASSERT_EQ(PAPER_FORMS_OK, paper_EnumForms(printer, &forms, &needed, &count));
  EXPECT_EQ(120u, count);
  GlobalFree(forms);
  winsys::sim::FailCall("EnumFormsW", ERROR_INVALID_HANDLE, 2);
  EXPECT_EQ(PAPER_FORMS_ESPOOLER, paper_EnumForms(printer, &forms, &needed, &count));
  EXPECT_EQ(nullptr, forms);
  EXPECT_EQ(0, paper_IsBuiltinForm(printer, 9));  // a failed enumeration knows no form
}

TEST_F(PaperListTest, PaperSizeOptionsComeFromTheListWhenThereIsOne) {
  auto entry = [](SettingsModel* model, int index, WString* name, int16_t* value) {
    OptionList list{};
    list.count = -1;
    OptionEntryRequest r{};
    r.list = &list;
    r.index = index;
    if (!ddm_GetOptionListEntry(model, 8, SVR_LIST_ENTRY, &r)) return false;
    *name = r.name ? r.name : TEXT("");
    std::memcpy(value, r.value, sizeof *value);
    if (list.caption) GlobalFree(list.caption);
    return r.valueType == DDMTYPE_SHORT;
  };
  auto count = [](SettingsModel* model) {
    OptionList list{};
    list.count = -1;
    OptionEntryRequest r{};
    r.list = &list;
    ddm_GetOptionListEntry(model, 8, SVR_LIST_HEADER, &r);
    if (list.caption) GlobalFree(list.caption);
    return list.count;
  };
  PaperModel plain(9);
  EXPECT_EQ(6, count(&plain.model));  // the driver data's options
  auto m = Built(9);
  EXPECT_EQ(9, count(&m->model));
  WString name;
  int16_t value = 0;
  ASSERT_TRUE(entry(&m->model, 7, &name, &value));
  EXPECT_EQ(WString(TEXT("Tabloid")), name);
  EXPECT_EQ(512, value);
  ASSERT_TRUE(entry(&m->model, 3, &name, &value));
  EXPECT_EQ(WString(TEXT("11x17")), name);
  EXPECT_EQ(17, value);
  EXPECT_FALSE(entry(&m->model, 9, &name, &value));
}

TEST(PaperStubs, SwitchedOffFacilityAnswersItsFixedCodes) {
  EXPECT_EQ(-100, sys_StubOpenClose(1));
  EXPECT_EQ(-101, sys_StubState());
  DEVMODEW dm{};
  auto device = std::make_unique<DeviceBuffer>();
  StubResult* result = nullptr;
  int handle = 0;
  EXPECT_EQ(-1, sys_StubQuery(nullptr, &dm, device.get(), &result));
  EXPECT_EQ(-100, sys_StubQuery(&handle, &dm, device.get(), &result));
  StubResult* r = static_cast<StubResult*>(GlobalAlloc(GPTR, sizeof(StubResult)));
  r->buffer = GlobalAlloc(GPTR, 16);
  EXPECT_EQ(1, sys_StubFreeResult(r));
  EXPECT_EQ(-1, sys_StubFreeResult(nullptr));
}

}  // namespace

// Sessions on the device sheet's user identification tab (page 5, or page 46
// with its details dialog 47) and on the document sheet's fax tab (page 52)
// with the address-book library, as a person has them, the sheet opened by
// the production tolvui from the driver folder. The device settings the
// sheet stores are compared byte for byte with what the settings core makes
// of the same changes.
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <memory>

#include "core/constraint_engine.h"
#include "core/device_buffer_load.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/user_store.h"
#include "phonebook.h"
#include "tools/install/ddd_features.h"
#include "document_sheet.h"
#include "sheet_core.h"
#include "ui/shell/printer_events.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace identification_pages_test {

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

constexpr int kModeCombo = 3474, kSelector = 1061, kNameField = 1343, kCodeField = 1347, kDetails = 3581;

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
HWND Control(HWND sheet, int id) { return GetDlgItem(Page(sheet), id); }
std::u16string Text(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// A setting change: a number or a text.
struct Change {
  uint16_t id;
  uint16_t type;
  uint32_t number;
  const WCHAR* text;
};

struct IdentificationTest : SamplePrinterTest {
  WString name;
  std::unique_ptr<tolv_install::DddFeatures> features;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    features = std::make_unique<tolv_install::DddFeatures>(printer.driverFolder + u"VMZ220B.DDD");
  }
  // PrinterProperties from the printers folder, with or without the right to change the printer.
  BOOL Properties(bool administrator = true) {
    winsys::sim::DenyFullAccess(printer.name, !administrator);
    const BOOL answer = sheet_core::PrinterPropertiesSheet(&name, administrator);
    winsys::sim::DenyFullAccess(printer.name, false);
    return answer;
  }
  // The device settings as the next sheet or job reads them: the printer's
  // stored settings with the user's own identification settings.
  std::unique_ptr<DeviceBuffer> Stored() {
    auto device = std::make_unique<DeviceBuffer>();
    EXPECT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    return device;
  }
  // Stores device settings as a person's earlier session would have left them.
  void Store(const std::vector<Change>& changes) {
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    auto scratch = std::make_unique<SettingsBuffer>();
    for (const Change& c : changes) {
      if (c.type == DDMTYPE_STRING) {
        ASSERT_EQ(ITEM_OK, ddm_SetValue(c.id, scratch.get(), device.get(), DDMTYPE_STRING, 2 * (lstrlenW(c.text) + 1),
                                        &c.text));
      } else {
        uint8_t cell[8] = {};
        ASSERT_TRUE(ddm_StoreByType(cell, c.type, c.number));
        ASSERT_EQ(ITEM_OK, ddm_SetValue(c.id, scratch.get(), device.get(), c.type,
                                        static_cast<int32_t>(ddm_NumericTypeSize(c.type)), cell))
            << c.id;
      }
    }
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  // What the settings core makes of the stored device settings and the changes.
  std::unique_ptr<DeviceBuffer> Expected(const DeviceBuffer& before, const std::vector<Change>& changes) {
    auto settings = std::make_unique<SettingsBuffer>();
    auto device = std::make_unique<DeviceBuffer>();
    EXPECT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
    *device = before;
    for (int slot = 0; slot < 20; ++slot) {
      ddm_SetValueArgTyped(settings.get(), device.get(), static_cast<uint16_t>(5889 + slot), DDMTYPE_WORD,
                           SettingArg::Number(2100));
      ddm_SetValueArgTyped(settings.get(), device.get(), static_cast<uint16_t>(5909 + slot), DDMTYPE_WORD,
                           SettingArg::Number(2970));
    }
    ConstraintContext context{model, settings.get(), device.get()};
    for (const Change& c : changes) {
      uint8_t cell[8] = {};
      ddm_StoreByType(cell, c.type, c.number);
      const ItemChange change{c.id, c.type, c.type == DDMTYPE_STRING ? static_cast<const void*>(c.text) : cell};
      EXPECT_EQ(cst_StoreItemChange(&context, &change), 0) << c.id;
    }
    return device;
  }
  std::u16string StoredText(uint16_t id) {
    auto device = Stored();
    uint16_t type = 0;
    uint32_t length = 0;
    const WCHAR* text = nullptr;
    auto scratch = std::make_unique<SettingsBuffer>();
    if (ddm_GetValue(id, scratch.get(), device.get(), &type, &length, &text) != ITEM_OK || !text) return u"<none>";
    return text;
  }
  // The user's own identification record as stored ("UserSettingInfo").
  std::vector<BYTE> UserRecord() {
    void* data = nullptr;
    DWORD size = 0;
    if (usr_ReadValueAlloc(printer.handle, model, &data, &size, nullptr, nullptr, TEXT("UserSettingInfo")) != 0)
      return {};
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    GlobalFree(data);
    return bytes;
  }
  int32_t StoredNumber(uint16_t id) {
    auto device = Stored();
    auto scratch = std::make_unique<SettingsBuffer>();
    int32_t v = -1;
    ddm_GetIntValue(id, scratch.get(), device.get(), &v);
    return v;
  }
};

void ExpectSameDevice(const DeviceBuffer& out, const DeviceBuffer& expected) {
  const auto* a = reinterpret_cast<const uint8_t*>(&out);
  const auto* b = reinterpret_cast<const uint8_t*>(&expected);
  for (size_t i = 0; i < sizeof(DeviceBuffer); ++i)
    if (a[i] != b[i]) {
      ADD_FAILURE() << "device byte " << i << ": " << int(a[i]) << " != " << int(b[i]);
      return;
    }
}

// Page 46 (the sample driver has the extended account scheme): the mode picks
// the details dialog's settings; emptying the login text empties its password.
TEST_F(IdentificationTest, TheDetailsDialogEditsTheTextsOfTheChosenModeAndTheDeviceSettingsAreTheCores) {
  Store({{5203, DDMTYPE_BOOL, 1, nullptr}, {5182, DDMTYPE_STRING, 0, TEXT("secret")}});
  const auto before = Stored();
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_FALSE(IsWindowVisible(Control(sheet, 1064)));
        EXPECT_TRUE(IsWindowVisible(Control(sheet, kDetails)));
        EXPECT_TRUE(IsWindowEnabled(Control(sheet, kDetails)));
      }),
      ui::Select(kModeCombo, u"Account Name"),
      ui::Click(kDetails),
      ui::Check([](HWND dialog) {
        HWND selector = GetDlgItem(dialog, kSelector);
        WCHAR text[64] = {};
        GetWindowTextW(selector, text, 64);
        EXPECT_EQ(std::u16string(text), u"Logon Name");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kNameField)));  // type 0 without feature 0x1000000
      }),
      ui::Select(kSelector, u"Other Name"),
      ui::Type(kNameField, u"Jane Roe"),
      ui::Type(3531, u""),
      ui::Tab(),
      ui::Check([](HWND dialog) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kNameField)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 3532)));
      }),
      ui::Click(3534),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(StoredNumber(5163), 1);
  EXPECT_EQ(StoredNumber(5178), 7);
  EXPECT_EQ(StoredText(5150), u"Jane Roe");
  EXPECT_EQ(StoredText(5182), u"");
  ExpectSameDevice(*Stored(), *Expected(*before, {{5163, DDMTYPE_BYTE, 1, nullptr},
                                         {5178, DDMTYPE_WORD, 7, nullptr},
                                         {5150, DDMTYPE_STRING, 0, TEXT("Jane Roe")},
                                         {5182, DDMTYPE_STRING, 0, TEXT("")}}));
}

// The mode needs the identification and the log level the job log, each
// with its label; in the details dialog the texts typed here and the
// prompt's options take turns with the account choice. OK stores only the
// two switches: the greyed settings keep their values.
TEST_F(IdentificationTest, TheModeTheLogLevelAndTheDetailsFollowTheirChoices) {
  Store({{5203, DDMTYPE_BOOL, 0, nullptr}});
  const auto before = Stored();
  const std::vector<int> tab{kModeCombo, 3473, 3483, 3482};
  // (The login password follows the login text, empty here.)
  const std::vector<int> details{kSelector, 1298, 3523, 3522, 3531, 3529, 3525, 3526, 3527};
  std::vector<std::vector<bool>> tabSeen, detailsSeen;
  auto look = [](std::vector<std::vector<bool>>* seen, const std::vector<int>* ids, bool onPage) {
    return ui::Check([=](HWND window) {
      HWND parent = onPage ? Page(window) : window;
      std::vector<bool> usable;
      for (int id : *ids) usable.push_back(IsWindowEnabled(GetDlgItem(parent, id)) != FALSE);
      seen->push_back(usable);
    });
  };
  ScriptUi({
      look(&tabSeen, &tab, true),
      ui::Click(3484),
      look(&tabSeen, &tab, true),
      ui::Click(3470),
      look(&tabSeen, &tab, true),
      ui::Click(kDetails),
      look(&detailsSeen, &details, false),
      ui::Click(3524),
      look(&detailsSeen, &details, false),
      ui::Click(3521),
      look(&detailsSeen, &details, false),
      ui::Click(3534),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(tabSeen, (std::vector<std::vector<bool>>{
                         {false, false, false, false}, {true, true, false, false}, {true, true, true, true}}));
  // Selector, department and login (with their labels), then the three options.
  const std::vector<bool> typed{true, true, true, true, true, true, false, false, false};
  std::vector<bool> asked(typed.size());
  for (size_t i = 0; i < typed.size(); ++i) asked[i] = !typed[i];
  EXPECT_EQ(detailsSeen, (std::vector<std::vector<bool>>{typed, asked, typed}));
  ExpectSameDevice(*Stored(), *Expected(*before, {{5203, DDMTYPE_BOOL, 1, nullptr},
                                                  {5153, DDMTYPE_BYTE, 1, nullptr},
                                                  {5164, DDMTYPE_BYTE, 1, nullptr},
                                                  {5164, DDMTYPE_BYTE, 0, nullptr}}));
}

// The details dialog: the login password follows its login text, greyed
// with its label while the text is empty (and its stored value emptied,
// as the second field's rule asks), usable once a text is typed; a type
// with no name or code field shows neither field nor label, also after
// another type showed them.
TEST_F(IdentificationTest, ThePasswordFollowsTheLoginTextAndNoLabelStaysWithoutItsField) {
  Store({{5203, DDMTYPE_BOOL, 1, nullptr}, {5181, DDMTYPE_STRING, 0, TEXT("secret")}});
  const auto before = Stored();
  struct Seen {
    bool password, passwordLabel, nameLabel, codeLabel;
    bool operator==(const Seen& o) const {
      return password == o.password && passwordLabel == o.passwordLabel && nameLabel == o.nameLabel &&
             codeLabel == o.codeLabel;
    }
  };
  std::vector<Seen> seen;
  auto look = ui::Check([&](HWND dialog) {
    seen.push_back({IsWindowEnabled(GetDlgItem(dialog, 3532)) != FALSE, IsWindowEnabled(GetDlgItem(dialog, 3530)) != FALSE,
                    IsWindowVisible(GetDlgItem(dialog, 1299)) != FALSE, IsWindowVisible(GetDlgItem(dialog, 1300)) != FALSE});
  });
  ScriptUi({
      ui::Click(kDetails),
      look,
      ui::Type(3531, u"login"),
      ui::Tab(),
      look,
      ui::Type(3531, u"\b"),
      ui::Tab(),
      look,
      ui::Select(kSelector, u"Other Name"),
      look,
      ui::Select(kSelector, u"Logon Name"),
      look,
      ui::Click(3534),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], (Seen{false, false, false, false})) << "opened with no login text";
  EXPECT_EQ(seen[1], (Seen{true, true, false, false})) << "a login text typed";
  EXPECT_EQ(seen[2], (Seen{false, false, false, false})) << "the login text emptied";
  EXPECT_EQ(seen[3], (Seen{false, false, true, true})) << "another name";
  EXPECT_EQ(seen[4], (Seen{false, false, false, false})) << "the logon name again";
  EXPECT_EQ(StoredText(5181), u"");
  EXPECT_EQ(StoredText(5179), u"");
  ExpectSameDevice(*Stored(), *Expected(*before, {{5181, DDMTYPE_STRING, 0, TEXT("")},
                                                  {5179, DDMTYPE_STRING, 0, TEXT("login")},
                                                  {5179, DDMTYPE_STRING, 0, TEXT("")},
                                                  {5127, DDMTYPE_WORD, 7, nullptr},
                                                  {5127, DDMTYPE_WORD, 0, nullptr}}));
}

// Page 5 (without the extended scheme): the type chooses the name field's
// setting; with feature 0x1000000 the logged-on user's name is shown read-only,
// "UnknownUser" when it has characters the field does not take.
TEST_F(IdentificationTest, TheNameFieldFollowsTheTypeAndShowsTheUsersNameReadOnly) {
  struct Case {
    const char* what;
    uint32_t features;
    std::u16string user;
    bool shown;
    std::u16string text;
  } cases[] = {
      {"without feature 0x1000000", 0, u"jroe", false, u""},
      {"with it", 0x1000000, u"jroe", true, u"jroe"},
      {"an accented name", 0x1000000, u"J\u00f6rg", true, u"J\u00f6rg"},
      {"a name the code page cannot hold", 0x1000000, u"J\u0151rg", true, u"UnknownUser"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(features->Use(c.features, 0, 0x2000000)) << c.what;
    winsys::sim::SetLoggedOnUser(c.user);
    Store({{5203, DDMTYPE_BOOL, 1, nullptr}, {5127, DDMTYPE_WORD, 0, nullptr}});
    ScriptUi({
        ui::Check([&](HWND sheet) {
          EXPECT_FALSE(IsWindowVisible(Control(sheet, 1064))) << c.what;
          HWND field = Control(sheet, kNameField);
          ASSERT_NE(field, nullptr) << c.what;
          EXPECT_EQ(IsWindowVisible(field) != 0, c.shown) << c.what;
          // A blank field's label is hidden or shows no text.
          if (!c.shown) {
            EXPECT_TRUE(!IsWindowVisible(Control(sheet, 1299)) || Text(Control(sheet, 1299)).empty());
          }
          if (c.shown) {
            EXPECT_EQ(Text(field), c.text) << c.what;
            EXPECT_TRUE(GetWindowLongPtrW(field, GWL_STYLE) & ES_READONLY) << c.what;
          }
        }),
        ui::Select(kSelector, u"Other Name"),
        ui::Check([&](HWND sheet) {
          HWND field = Control(sheet, kNameField);
          EXPECT_TRUE(IsWindowVisible(field)) << c.what;
          EXPECT_FALSE(GetWindowLongPtrW(field, GWL_STYLE) & ES_READONLY) << c.what;
        }),
        ui::Cancel(),
    });
    Properties();
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u) << c.what;
  }
}

// A change of the type starts the mode's code afresh.
TEST_F(IdentificationTest, ChangingTheTypeEmptiesTheCode) {
  ASSERT_TRUE(features->Use(0x1000000, 0, 0x2000000));
  Store({{5203, DDMTYPE_BOOL, 1, nullptr}, {5127, DDMTYPE_WORD, 7, nullptr}, {5152, DDMTYPE_STRING, 0, TEXT("1234")}});
  ScriptUi({
      ui::Check([](HWND sheet) { EXPECT_EQ(Text(Control(sheet, kCodeField)), u"1234"); }),
      ui::Select(kSelector, u"Logon Name"),
      ui::Check([](HWND sheet) { EXPECT_EQ(Text(Control(sheet, kCodeField)), u""); }),
      ui::Select(kSelector, u"Other Name"),
      ui::Check([](HWND sheet) { EXPECT_EQ(Text(Control(sheet, kCodeField)), u""); }),
      ui::Type(kNameField, u"Jane"),  // the other name takes at least one character
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(StoredText(5152), u"");
  EXPECT_EQ(StoredNumber(5127), 7);
}

// The types 4 and 6 keep the name nine bytes below its limit: a longer name
// is shortened when the user agrees, and the type goes back when not.
TEST_F(IdentificationTest, ALongNameIsShortenedOnOkAndTheTypeGoesBackOnCancel) {
  ASSERT_TRUE(features->Use(0, 0, 0x2000000));
  struct Case {
    int answer;
    std::u16string name;
    int32_t type;
  } cases[] = {{IDYES, u"ABCDEFGHIJK", 4}, {IDNO, u"ABCDEFGHIJKLMNOP", 7}};
  for (const Case& c : cases) {
    Store({{5203, DDMTYPE_BOOL, 1, nullptr},
           {5127, DDMTYPE_WORD, 7, nullptr},
           {5121, DDMTYPE_STRING, 0, TEXT("ABCDEFGHIJKLMNOP")}});
    winsys::sim::ScriptMessageBoxes({c.answer});
    ScriptUi({
        ui::Select(kSelector, u"Workgroup"),
        ui::Check([&](HWND sheet) {
          const auto log = winsys::sim::MessageBoxLog();
          ASSERT_EQ(log.size(), c.answer == IDYES ? 1u : 2u);  // one question per session
          EXPECT_NE(log.back().text.find(u"Workgroup"), std::u16string::npos);
          EXPECT_EQ(log.back().flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        }),
        ui::Ok(),
    });
    ASSERT_TRUE(Properties());
    EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
    EXPECT_EQ(StoredText(5121), c.name) << c.answer;
    EXPECT_EQ(StoredNumber(5127), c.type) << c.answer;
  }
}

// A stored name too long for the type it is stored with: the question comes
// once when the tab shows; declined, the type stays and is not asked about
// again, and nothing is shortened.
TEST_F(IdentificationTest, DecliningToShortenAStoredNameAsksOnce) {
  ASSERT_TRUE(features->Use(0, 0, 0x2000000));
  Store({{5203, DDMTYPE_BOOL, 1, nullptr},
         {5127, DDMTYPE_WORD, 4, nullptr},
         {5121, DDMTYPE_STRING, 0, TEXT("ABCDEFGHIJKLMNOP")}});
  const auto before = Stored();
  winsys::sim::ScriptMessageBoxes({IDNO});
  ScriptUi({
      ui::Check([](HWND sheet) { EXPECT_EQ(Text(Control(sheet, kSelector)), u"Workgroup"); }),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  EXPECT_EQ(winsys::sim::MessageBoxLog().size(), 1u);
  EXPECT_EQ(StoredText(5121), u"ABCDEFGHIJKLMNOP");
  ExpectSameDevice(*Stored(), *Expected(*before, {}));
}

// Without the right to change the printer, mode 0 dims the identification
// fields while mode 1 keeps its code editable.
TEST_F(IdentificationTest, WithoutPermissionMode0DimsTheFieldsAndMode1KeepsItsCode) {
  ASSERT_TRUE(features->Use(0, 0, 0x2000000));
  for (int mode : {0, 1}) {
    Store({{5203, DDMTYPE_BOOL, 1, nullptr},
           {5163, DDMTYPE_BYTE, static_cast<uint32_t>(mode), nullptr},
           {5127, DDMTYPE_WORD, 7, nullptr},
           {5178, DDMTYPE_WORD, 7, nullptr}});
    // The type of mode 1 is the user's own: chosen here, as it may be.
    ScriptUi({
        mode == 1 ? ui::Select(kSelector, u"Other Name") : ui::Check([](HWND) {}),
        ui::Check([&](HWND sheet) {
          EXPECT_FALSE(IsWindowEnabled(Control(sheet, kModeCombo))) << mode;
          EXPECT_EQ(IsWindowEnabled(Control(sheet, kSelector)) != 0, mode == 1) << mode;
          EXPECT_EQ(IsWindowEnabled(Control(sheet, kNameField)) != 0, mode == 1) << mode;
          EXPECT_EQ(IsWindowEnabled(Control(sheet, kCodeField)) != 0, mode == 1) << mode;
          EXPECT_TRUE(IsWindowEnabled(Control(sheet, 1090))) << mode;
        }),
        // Defaults puts back only the user's own settings: the type of mode 1.
        ui::Click(1090),
        ui::Check([&](HWND sheet) {
          EXPECT_EQ(Text(Control(sheet, kSelector)), mode == 1 ? u"Logon Name" : u"Other Name") << mode;
        }),
        ui::Cancel(),
    });
    Properties(false);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  }
}

// Button 1065 opens the user-defined paper sizes dialog (template 514) with
// its own page procedure: the slots are listed and shown, a size typed there
// reaches the form and the device settings at OK, and a paper name with a
// character it cannot hold is refused, that character named, and gives way
// to the name before it.
TEST_F(IdentificationTest, ThePaperSizesButtonOpensTheWorkingDialog) {
  winsys::sim::SetAdministrator(winsys::sim::Admin::Yes);
  ASSERT_TRUE(frm_RegisterDriverForms(printer.handle, model));
  Store({});
  const auto before = Stored();
  auto text = [](HWND dialog, int id) {
    WCHAR t[64] = {};
    GetDlgItemTextW(dialog, id, t, 64);
    return std::u16string(t);
  };
  winsys::sim::ScriptMessageBoxes({IDOK});
  ScriptUi({
      ui::Click(1065),
      ui::Check([&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, 1286, LB_GETCOUNT, 0, 0), 20);
        EXPECT_EQ(text(dialog, 1010), u"210.0");
        EXPECT_EQ(text(dialog, 1204), u"Custom1");
      }),
      ui::Type(1010, u"148"),
      ui::Type(1204, u"Caf\u0081"),
      ui::Tab(),
      ui::Check([&](HWND dialog) {
        EXPECT_EQ(text(dialog, 1204), u"Custom1") << "the name before the refused one";
        WCHAR line[160] = {};
        SendDlgItemMessageW(dialog, 1286, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
        EXPECT_EQ(std::u16string(line), u"Custom1\t148 x 297 mm\tCustom1");
      }),
      ui::Click(1306),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(winsys::sim::PendingMessageBoxAnswers(), 0u);
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, u"Paper Name cannot hold the character \"\u0081\". Use letters, digits and signs of this "
                         u"computer's character set.");
  EXPECT_EQ(StoredNumber(5889), 1480);
  EXPECT_EQ(StoredText(5929), u"Custom1");
  FORM_INFO_1W* form = nullptr;
  DWORD needed = 0;
  GetFormW(printer.handle, const_cast<LPWSTR>(TEXT("Custom1")), 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetFormW(printer.handle, const_cast<LPWSTR>(TEXT("Custom1")), 1, buffer.data(), needed, &needed));
  form = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
  EXPECT_EQ(form->Size.cx, 148000);
  EXPECT_EQ(form->Size.cy, 297000);
  ExpectSameDevice(*Stored(), *Expected(*before, {{5889, DDMTYPE_WORD, 1480, nullptr}}));
}

// Custom1's 210.0 x 297.0 mm shown in inches (8.27 x 11.69) and the edits
// clicked through: OK keeps the millimetres in the form and the settings.
TEST_F(IdentificationTest, PaperSizesShownInInchesKeepTheirMillimetres) {
  winsys::sim::SetAdministrator(winsys::sim::Admin::Yes);
  ASSERT_TRUE(frm_RegisterDriverForms(printer.handle, model));
  Store({});
  const auto before = Stored();
  std::u16string shown;
  ScriptUi({
      ui::Click(1065),
      ui::Click(1566),
      ui::Click(1010),
      ui::Click(1011),
      ui::Click(1010),
      ui::Check([&](HWND dialog) {
        WCHAR t[32] = {};
        GetDlgItemTextW(dialog, 1011, t, 32);
        shown = t;
      }),
      ui::Click(1306),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(shown, u"11.69");
  EXPECT_EQ(StoredNumber(5889), 2100);
  EXPECT_EQ(StoredNumber(5909), 2970);
  DWORD needed = 0;
  GetFormW(printer.handle, const_cast<LPWSTR>(TEXT("Custom1")), 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetFormW(printer.handle, const_cast<LPWSTR>(TEXT("Custom1")), 1, buffer.data(), needed, &needed));
  const auto* form = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  EXPECT_EQ(form->Size.cx, 210000);
  EXPECT_EQ(form->Size.cy, 297000);
  ExpectSameDevice(*Stored(), *Expected(*before, {}));
}

// Cancel of the printer properties stores nothing of what the tab changed,
// neither the printer's settings nor the user's own record; a size the
// user-defined paper sizes dialog stored at its own OK (form and settings
// at once) stays as that dialog left it.
TEST_F(IdentificationTest, CancelStoresNothingButWhatThePaperSizesDialogStoredAtItsOk) {
  winsys::sim::SetAdministrator(winsys::sim::Admin::Yes);
  ASSERT_TRUE(frm_RegisterDriverForms(printer.handle, model));
  for (const bool sizes : {false, true}) {
    Store({{5203, DDMTYPE_BOOL, 0, nullptr}});
    const auto before = Stored();
    const std::vector<BYTE> record = UserRecord();
    std::vector<winsys::sim::UiStep> steps{ui::Click(3484), ui::Select(kModeCombo, u"Account Name"), ui::Click(3470)};
    if (sizes)
      steps.insert(steps.end(), {ui::Click(1065), ui::Type(1010, u"148"), ui::Tab(), ui::Click(1306)});
    steps.push_back(ui::Cancel());
    ScriptUi(steps);
    Properties();
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u) << sizes;
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty()) << sizes;
    EXPECT_EQ(UserRecord(), record) << sizes;
    ExpectSameDevice(*Stored(), *Expected(*before, sizes ? std::vector<Change>{{5889, DDMTYPE_WORD, 1480, nullptr}}
                                                         : std::vector<Change>{}));
  }
}

// The user's own identification (mode 1: the account choice, the type, the
// name, the code and the department, an option of the prompt) is stored by
// OK as the settings core makes it, and a later OK of the unchanged sheet
// leaves it, and everything else, as it was: the sheet's open-time check
// takes the user's own record, not the printer's copy with its defaults.
TEST_F(IdentificationTest, TheUsersOwnIdentificationSurvivesAnUnchangedOk) {
  Store({{5203, DDMTYPE_BOOL, 1, nullptr}});
  const auto before = Stored();
  ScriptUi({
      ui::Select(kModeCombo, u"Account Name"),
      ui::Click(kDetails),
      ui::Select(kSelector, u"Other Name"),
      ui::Type(kNameField, u"Jane Roe"),
      ui::Type(kCodeField, u"1234"),
      ui::Type(3523, u"Sales-7"),
      ui::Tab(),
      ui::Click(3524),
      ui::Click(3525),
      ui::Click(3534),
      ui::Ok(),
  });
  ASSERT_TRUE(Properties());
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  const auto stored = Stored();
  ExpectSameDevice(*stored, *Expected(*before, {{5163, DDMTYPE_BYTE, 1, nullptr},
                                                {5178, DDMTYPE_WORD, 7, nullptr},
                                                {5150, DDMTYPE_STRING, 0, TEXT("Jane Roe")},
                                                {5148, DDMTYPE_STRING, 0, TEXT("1234")},
                                                {5167, DDMTYPE_STRING, 0, TEXT("Sales-7")},
                                                {5165, DDMTYPE_BYTE, 1, nullptr},
                                                {5169, DDMTYPE_BOOL, 0, nullptr}}));
  const std::vector<BYTE> record = UserRecord();
  ASSERT_FALSE(record.empty());
  ScriptUi({ui::Ok()});
  ASSERT_TRUE(Properties());
  EXPECT_EQ(UserRecord(), record);
  ExpectSameDevice(*Stored(), *stored);
}

// Each text of the details dialog longer than its setting holds is shown
// whole as typed, then refused by its name and length when left, its field
// back on its last good text; nothing of it is stored (each was cut to the
// setting's length without a word). The password's refusal does not show it.
TEST_F(IdentificationTest, ATextLongerThanItsFieldIsRefusedByItsLengthNotCut) {
  const std::u16string tooLong = u"A very long text that goes on and on well past its limit";
  const struct {
    const char* what;
    int field;
    std::vector<winsys::sim::UiStep> before;  // what makes the field usable
    std::vector<Change> changes;              // what those steps store
    const char16_t* box;
    const char16_t* lastGood = u"";
    std::vector<winsys::sim::UiStep> end{ui::Click(3534), ui::Ok()};
  } cases[] = {
      {"department", 3523, {}, {}, u"Department Name must be within 0 - 32 characters"},
      {"login", 3531, {}, {}, u"Login Text must be within 0 - 24 characters"},
      {"password", 3532, {ui::Type(3531, u"login"), ui::Tab()}, {{5179, DDMTYPE_STRING, 0, TEXT("login")}},
       u"Login Password must be within 0 - 12 characters."},
      // No name given yet: the field's empty stored text, shown again, lets
      // the focus go to another field (it was refused at every later click).
      {"user name not given", kNameField, {ui::Select(kSelector, u"Other Name")}, {},
       u"User Name must be within 1 - 20 characters", u"", {ui::Click(3523), ui::Cancel(), ui::Ok()}},
      {"user name", kNameField, {ui::Select(kSelector, u"Other Name"), ui::Type(kNameField, u"Jane Roe"), ui::Tab()},
       {{5127, DDMTYPE_WORD, 7, nullptr}, {5121, DDMTYPE_STRING, 0, TEXT("Jane Roe")}},
       u"User Name must be within 1 - 20 characters", u"Jane Roe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store({{5203, DDMTYPE_BOOL, 1, nullptr}});
    const auto before = Stored();
    std::vector<std::u16string> shown, after;
    auto look = [&](std::vector<std::u16string>* into) {
      return ui::Check([into, id = c.field](HWND dialog) {
        WCHAR text[128] = {};
        GetDlgItemTextW(dialog, id, text, 128);
        into->push_back(text);
      });
    };
    winsys::sim::ScriptMessageBoxes({IDOK});
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    std::vector<winsys::sim::UiStep> steps{ui::Click(kDetails)};
    steps.insert(steps.end(), c.before.begin(), c.before.end());
    for (const auto& step : {ui::Type(c.field, tooLong), look(&shown), ui::Tab(), look(&after)})
      steps.push_back(step);
    steps.insert(steps.end(), c.end.begin(), c.end.end());
    ScriptUi(steps);
    ASSERT_TRUE(Properties());
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_EQ(shown, std::vector<std::u16string>{tooLong});
    EXPECT_EQ(after, std::vector<std::u16string>{c.lastGood});
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(log.size(), boxes + 1);
    EXPECT_EQ(log[boxes].text.substr(0, std::u16string(c.box).size()), c.box);
    EXPECT_EQ(log[boxes].text.find(u"A very"), std::u16string::npos);
    ExpectSameDevice(*Stored(), *Expected(*before, c.changes));
  }
}

// Enter refused for no user name ("Other Name" chosen, none typed) leaves
// the focus in User Name, the field the message asks for, whichever field
// was being typed in (it stayed there, and a person had to find the field
// the lower-case words named). Nothing is stored.
TEST_F(IdentificationTest, AnOkRefusedForNoUserNameLeavesTheFocusInUserName) {
  for (const int typed : {kCodeField, 3523}) {
    SCOPED_TRACE(typed);
    Store({{5203, DDMTYPE_BOOL, 1, nullptr}});
    const auto before = Stored();
    int focused = 0;
    winsys::sim::ScriptMessageBoxes({IDOK});
    const size_t boxes = winsys::sim::MessageBoxLog().size();
    ScriptUi({ui::Click(kDetails), ui::Select(kSelector, u"Other Name"), ui::Type(typed, u"12"), ui::Key(VK_RETURN),
              ui::Check([&](HWND) { focused = GetDlgCtrlID(GetFocus()); }), ui::Cancel(), ui::Ok()});
    ASSERT_TRUE(Properties());
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    const auto log = winsys::sim::MessageBoxLog();
    ASSERT_EQ(log.size(), boxes + 1);
    EXPECT_EQ(log[boxes].text, u"Enter a user name.");
    EXPECT_EQ(focused, kNameField);
    ExpectSameDevice(*Stored(), *before);
  }
}

// ---- the fax page ----

// The sample driver as the fax product (kind 4), as the product-kind byte of
// header entry 23 says.
struct FaxPageTest : IdentificationTest {
  void SetUp() override {
    IdentificationTest::SetUp();
    ASSERT_TRUE(features->Use(0, 0, 0, 4));
    ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvpb.dll").c_str(), tolv_build::BuildPath(TOLVPB_LIBRARY)));
  }
  LONG Prompt() { return PromptDocumentSheet(name); }
  static std::u16string Calls() {
    HKEY key = nullptr;
    WCHAR text[2048] = {};
    DWORD bytes = sizeof text - 2;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kPhonebookLogKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"";
    RegQueryValueExW(key, kPhonebookLogValue, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    return text;
  }
};

winsys::sim::UiStep FaxTab() {
  return ui::Check([](HWND sheet) { ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 4, 0)); });
}

TEST_F(FaxPageTest, WithoutTheFaxKitTheAddressBookButtonIsShownDisabled) {
  ScriptUi({FaxTab(), ui::Check([](HWND sheet) {
              HWND button = Control(sheet, 6010);
              ASSERT_NE(button, nullptr);
              EXPECT_TRUE(IsWindowVisible(button));
              EXPECT_FALSE(IsWindowEnabled(button));
              EXPECT_FALSE(IsWindowEnabled(Control(sheet, 1090)));  // job type 0, not 5
              EXPECT_NE(Control(sheet, 6006), nullptr);             // template 517 with the resolution
            }),
            ui::Cancel()});
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
}

TEST_F(FaxPageTest, TwoPressesWriteTheSameFolderAndCallTheAddressBookWhichIsThenFreed) {
  Store({{4125, DDMTYPE_BOOL, 1, nullptr}});
  HWND page = nullptr;
  ScriptUi({FaxTab(),
            ui::Check([&](HWND sheet) {
              page = Page(sheet);
              EXPECT_TRUE(IsWindowEnabled(Control(sheet, 6010)));
            }),
            ui::Click(6010),
            ui::Check([](HWND) { EXPECT_EQ(GetModuleHandleW(TEXT("tolvpb.dll")), nullptr); }),
            ui::Click(6010), ui::Cancel()});
  EXPECT_EQ(Prompt(), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  WCHAR folder[MAX_PATH] = {};
  ASSERT_TRUE(mod_GetCommonDataFolder(3, folder, MAX_PATH));
  WCHAR window[32] = {};
  wsprintfW(window, TEXT("%p"), static_cast<void*>(page));
  const std::u16string line =
      std::u16string(window) + u" Software\\Tolv\\Address Book " + std::u16string(folder) + u"\n";
  EXPECT_EQ(Calls(), line + line);
  EXPECT_NE(GetFileAttributesW(folder), INVALID_FILE_ATTRIBUTES);  // made with its parents
  EXPECT_EQ(GetModuleHandleW(TEXT("tolvpb.dll")), nullptr);
}

TEST_F(FaxPageTest, AnAbsentLibraryOrOneWithoutTheExportIsNotCalled) {
  Store({{4125, DDMTYPE_BOOL, 1, nullptr}});
  const std::u16string library = printer.driverFolder + u"tolvpb.dll";
  for (bool bare : {false, true}) {
    DeleteFileW(library.c_str());
    if (bare) {
      ASSERT_TRUE(winsys::sim::PlaceModule(library.c_str(), tolv_build::BuildPath(TOLVPB_BARE_LIBRARY)));
    }
    ScriptUi({FaxTab(), ui::Click(6010), ui::Cancel()});
    EXPECT_EQ(Prompt(), IDCANCEL);
    EXPECT_EQ(Calls(), u"") << bare;
    EXPECT_EQ(GetModuleHandleW(TEXT("tolvpb.dll")), nullptr) << bare;
  }
  // The key is written even so.
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Tolv\\Address Book"), 0, KEY_READ, &key), ERROR_SUCCESS);
  if (key) RegCloseKey(key);
}

}  // namespace

}  // namespace identification_pages_test


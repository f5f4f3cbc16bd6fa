// The job-start prompt's own dialog as a person answers it: the texts it
// shows and stores (protected ones decoded and encoded), the group choice,
// OK kept only with the chosen group's first text, a refused text and its
// message, Cancel, the help topic, and the user's choices kept afterwards.
#include <htmlhelp.h>

#include <cstring>
#include <memory>

#include "core/scrambler.h"
#include "core/user_store.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/install/ddd_features.h"
#include "ui/controls/help.h"
#include "ui/pages/job_prompt_dialog.h"
#include "ui/shell/document_context.h"
#include "ui/shell/job_start_prompt.h"
#include "sheet_fixture.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;
namespace ui = winsys::sim::ui;
using sim::ScriptUi;

std::u16string Encoded(const WCHAR* plain) {
  WCHAR* encoded = nullptr;
  EXPECT_EQ(1, scr_ConvertString(1, plain, &encoded));
  std::u16string s = encoded ? encoded : u"";
  if (encoded) GlobalFree(encoded);
  return s;
}
std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[80] = {};
  GetDlgItemTextW(dialog, id, text, 80);
  return text;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }
// Which group the dialog shows: every control of that group shown, none of the other's.
void ExpectGroupShown(HWND dialog, int group) {
  const int group0[] = {IDC_JSP_NAME_LABEL, IDC_JSP_NAME,    IDC_JSP_CODE_LABEL,
                        IDC_JSP_CODE,       IDC_JSP_ACCOUNT_LABEL, IDC_JSP_ACCOUNT};
  const int group1[] = {IDC_JSP_LOGIN_LABEL, IDC_JSP_LOGIN, IDC_JSP_PASSWORD_LABEL, IDC_JSP_PASSWORD};
  for (int id : group0) EXPECT_EQ(group == 0, Visible(dialog, id)) << id;
  for (int id : group1) EXPECT_EQ(group == 1, Visible(dialog, id)) << id;
}

struct JobPromptDialog : SheetSettingsTest {
  void SetUp() override {
    SheetSettingsTest::SetUp();
    if (HasFatalFailure()) return;
    // Mode 0 (5163 = 0); its keep setting on, so the stored texts are shown.
    Set(5168, 1);
  }
  void Set(uint16_t id, int32_t value) { ASSERT_EQ(1, doc_SetSetting(id, settings.get(), device.get(), value)) << id; }
  void SetText(uint16_t id, const std::u16string& text) {
    const WCHAR* value = text.c_str();
    ASSERT_EQ(ITEM_OK, ddm_SetValue(id, settings.get(), device.get(), DDMTYPE_STRING,
                                    static_cast<int32_t>((text.size() + 1) * 2), &value))
        << id;
  }
  std::u16string Text(uint16_t id) {
    WCHAR text[80] = {};
    doc_ReadText(id, settings.get(), device.get(), text, 80);
    return text;
  }
  int Run() { return doc_RunPromptDialog(printer.handle, nullptr, settings.get(), device.get(), model, 0); }
  // The dialog over the test's own parameters (a fax job, another printer).
  INT_PTR RunDialog(JobPromptParams* params) {
    return DialogBoxParamW(mod_GetResDll(), MAKEINTRESOURCEW(IDD_JOB_PROMPT), nullptr, jsp_DialogProc,
                           reinterpret_cast<LPARAM>(params));
  }
  JobPromptParams Params(HANDLE handle = nullptr) {
    return JobPromptParams{handle ? handle : printer.handle, settings.get(), device.get(), model, 0, 1, 0};
  }
};

// OK stores the five texts and keeps only the chosen group's: group 0 keeps
// the name, code and account and gives the login texts their defaults;
// group 1 the reverse. The code and password are stored in their protected
// form; an empty password is kept as an empty text.
TEST_F(JobPromptDialog, OkKeepsTheChosenGroupsTexts) {
  struct Case {
    const char* what;
    bool group1;
    const char16_t* password;
  } cases[] = {{"group 0", false, u"5678"}, {"group 1", true, u"5678"}, {"group 1, no password", true, u""}};
  for (const Case& c : cases) {
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
    Set(5168, 1);
    Set(5183, 0);
    SetText(5175, Encoded(TEXT("4321")));
    SetText(5184, u"old.login");
    std::vector<sim::UiStep> steps = {
        ui::Check([](HWND dialog) {
          EXPECT_EQ(u"4321", ItemText(dialog, IDC_JSP_CODE)) << "shown decoded";
          EXPECT_EQ(u"old.login", ItemText(dialog, IDC_JSP_LOGIN));
          ExpectGroupShown(dialog, 0);
        }),
        ui::Type(IDC_JSP_NAME, u"Ann Lee"), ui::Type(IDC_JSP_ACCOUNT, u"Sales"), ui::Type(IDC_JSP_CODE, u"1234")};
    if (c.group1)
      steps.insert(steps.end(), {ui::Click(IDC_JSP_GROUP1),
                                 ui::Check([](HWND dialog) {
                                   ExpectGroupShown(dialog, 1);
                                   EXPECT_TRUE(Enabled(dialog, IDC_JSP_PASSWORD));
                                 }),
                                 ui::Type(IDC_JSP_LOGIN, u"ann.lee"), ui::Type(IDC_JSP_PASSWORD, c.password)});
    steps.push_back(ui::Ok());
    ScriptUi(steps);
    EXPECT_EQ(1, Run()) << c.what;
    EXPECT_EQ(0u, sim::PendingUiSteps()) << c.what;
    EXPECT_EQ(c.group1 ? 1 : 0, doc_Setting(5183, settings.get(), device.get())) << c.what;
    EXPECT_EQ(c.group1 ? u"" : u"Ann Lee", Text(5174)) << c.what;
    EXPECT_EQ(c.group1 ? u"" : u"Sales", Text(5176)) << c.what;
    EXPECT_EQ(c.group1 ? u"" : Encoded(TEXT("1234")), Text(5175)) << c.what;
    EXPECT_EQ(c.group1 ? u"ann.lee" : u"", Text(5184)) << c.what;
    EXPECT_EQ(c.group1 && *c.password ? Encoded(TEXT("5678")) : u"", Text(5185)) << c.what;
  }
}

// What the dialog opens with: with the keep setting off every text starts
// from its default; the mask settings of the mode hide the name, login and
// account behind '*'.
TEST_F(JobPromptDialog, OpeningTextsAndMasks) {
  struct Case {
    int32_t keep, mask, accountMask;
    const char16_t* name;
    WCHAR nameMask, accountShownMask;
  } cases[] = {{1, 0, 0, u"Ann", 0, 0}, {0, 0, 0, u"", 0, 0}, {1, 1, 0, u"Ann", '*', 0}, {1, 0, 1, u"Ann", 0, '*'}};
  for (const Case& c : cases) {
    Set(5168, c.keep);
    Set(5170, c.mask);
    Set(5172, c.accountMask);
    SetText(5174, u"Ann");
    ScriptUi({ui::Check([&c](HWND dialog) {
                EXPECT_EQ(c.name, ItemText(dialog, IDC_JSP_NAME));
                for (int id : {IDC_JSP_NAME, IDC_JSP_LOGIN})
                  EXPECT_EQ(c.nameMask, SendDlgItemMessageW(dialog, id, EM_GETPASSWORDCHAR, 0, 0)) << id;
                EXPECT_EQ(c.accountShownMask, SendDlgItemMessageW(dialog, IDC_JSP_ACCOUNT, EM_GETPASSWORDCHAR, 0, 0));
                EXPECT_EQ(*c.name != 0, Enabled(dialog, IDC_JSP_OK)) << "OK needs a name";
              }),
              ui::Cancel()});
    sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(-1, Run());
  }
}

// Cancel shows its message and stops the job; whatever was typed, stored
// as it was left, or reset at the opening, the job's settings stay as they
// were. A refused text still in its field is not checked on the way out.
TEST_F(JobPromptDialog, CancelLeavesTheJobsSettingsAlone) {
  Set(5168, 0);  // the opening resets the texts of the working copy
  SetText(5174, u"Ann");
  const SettingsBuffer settingsBefore = *settings;
  const DeviceBuffer deviceBefore = *device;
  sim::ScriptMessageBoxes({IDOK});
  ScriptUi({ui::Type(IDC_JSP_NAME, u"Bob"), ui::Type(IDC_JSP_ACCOUNT, u"a b"), ui::Cancel()});
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(0, std::memcmp(&settingsBefore, settings.get(), sizeof settingsBefore));
  EXPECT_EQ(0, std::memcmp(&deviceBefore, device.get(), sizeof deviceBefore));
  const std::vector<sim::MessageBoxCall> boxes = sim::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  WCHAR expected[128] = {};
  LoadStringW(mod_GetResDll(), 5192, expected, 128);
  EXPECT_EQ(std::u16string(expected), boxes[0].text);
  EXPECT_EQ(u"Printing Preferences", boxes[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), boxes[0].flags & MB_ICONMASK);
  EXPECT_EQ(0, usr_HasUserSettingInfo(printer.handle, model)) << "nothing kept";
}

// A text with a character outside its character sets (a blank, a letter the
// code page does not hold) is refused with a message naming the character:
// OK leaves the dialog open on that field, which shows the stored text again.
#define SETS u"Use letters, digits and signs of this computer's character set."
TEST_F(JobPromptDialog, ARefusedTextKeepsTheDialogOpen) {
  struct Case {
    int field;
    const char16_t* typed;
    const char16_t* message;
  } cases[] = {
      {IDC_JSP_ACCOUNT, u"a b", u"Account Name cannot hold the character \" \". " SETS},  // a blank
      {IDC_JSP_NAME, u"Ann\u0151", u"User Name cannot hold the character \"\u0151\". " SETS},
      {IDC_JSP_CODE, u"12 4", u"Account Code cannot hold the character \" \". " SETS},
  };
  for (const Case& c : cases) {
    SetText(5174, u"Ann");
    SetText(5176, u"Sales");
    SetText(5175, Encoded(TEXT("77")));
    sim::ScriptMessageBoxes({IDOK, IDOK});
    ScriptUi({ui::Type(c.field, c.typed), ui::Ok(), ui::Check([&c](HWND dialog) {
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_EQ(GetDlgItem(dialog, c.field), GetFocus());
                const std::u16string stored = c.field == IDC_JSP_NAME ? u"Ann" : c.field == IDC_JSP_CODE ? u"77" : u"Sales";
                EXPECT_EQ(stored, ItemText(dialog, c.field));
              }),
              ui::Cancel()});
    EXPECT_EQ(-1, Run()) << c.field;
    const std::vector<sim::MessageBoxCall> boxes = sim::MessageBoxLog();
    ASSERT_LE(2u, boxes.size());
    EXPECT_EQ(c.message, boxes[boxes.size() - 2].text) << c.field;
  }
}
// A password's refused character is not shown: the warning names the field
// only, and the dialog stays open on it.
TEST_F(JobPromptDialog, APasswordsRefusedCharacterIsNotShown) {
  Set(5183, 1);
  sim::ScriptMessageBoxes({IDOK, IDOK});
  ScriptUi({ui::Type(IDC_JSP_LOGIN, u"ann.lee"), ui::Type(IDC_JSP_PASSWORD, u"x234"), ui::Ok(),
            ui::Check([](HWND dialog) { EXPECT_EQ(GetDlgItem(dialog, IDC_JSP_PASSWORD), GetFocus()); }), ui::Cancel()});
  EXPECT_EQ(-1, Run());
  const std::vector<sim::MessageBoxCall> boxes = sim::MessageBoxLog();
  ASSERT_LE(2u, boxes.size());
  EXPECT_EQ(u"Password cannot hold a character typed. " SETS, boxes[boxes.size() - 2].text);
}
#undef SETS

// A text longer than the field's bytes in the ANSI code page is shown as
// typed and refused by its length at OK, the dialog open on the field (it
// was cut to fit without a word): sixteen double-byte characters are more
// than the login's 24 bytes, twelve are taken.
TEST_F(JobPromptDialog, ATextPastItsBytesIsRefusedByItsLengthNotCut) {
  ASSERT_TRUE(sim::SetAnsiCodePage(932));
  Set(5183, 1);
  const std::u16string typed(16, u'\u3042'), kept(12, u'\u3042');
  std::u16string shown, after;
  sim::ScriptMessageBoxes({IDOK});
  const size_t boxes = sim::MessageBoxLog().size();
  ScriptUi({ui::Type(IDC_JSP_LOGIN, typed),
            ui::Check([&shown](HWND dialog) { shown = ItemText(dialog, IDC_JSP_LOGIN); }), ui::Ok(),
            ui::Check([&after](HWND dialog) { after = ItemText(dialog, IDC_JSP_LOGIN); }),
            ui::Type(IDC_JSP_LOGIN, kept), ui::Ok()});
  EXPECT_EQ(1, Run());
  EXPECT_EQ(typed, shown) << "shown as typed";
  EXPECT_EQ(u"", after) << "the stored text again";
  const std::vector<sim::MessageBoxCall> log = sim::MessageBoxLog();
  ASSERT_EQ(boxes + 1, log.size());
  EXPECT_NE(std::u16string::npos, log[boxes].text.find(u" - 24 characters")) << std::string(log[boxes].text.begin(), log[boxes].text.end());
  EXPECT_EQ(kept, Text(5184));
  sim::SetAnsiCodePage(1252);
}

// The lengths come from the driver data: a model whose account texts take 4
// to 20 bytes refuses a shorter one and says so with those bounds; a longer
// range than the field's own 32 bytes is held to the field. This model also
// leaves out the code field.
TEST_F(JobPromptDialog, TheLengthRangeComesFromTheDriverData) {
  dddw::DddFile file;
  dddw::Item account;
  account.name = dddw::S("Account Name");
  account.attribute = 6;
  account.defaultOption = 3;
  auto option = [](dddw::Value v) {
    dddw::Option o;
    o.name = dddw::S("");
    o.value = std::move(v);
    return o;
  };
  file.AddItem(4, 5176, account, {option(dddw::I16(4)), option(dddw::I16(20)), option(dddw::Text(dddw::S("")))});
  dddw::Item name = account;
  name.name = dddw::S("User Name");
  file.AddItem(4, 5174, name, {option(dddw::I16(1)), option(dddw::I16(40)), option(dddw::Text(dddw::S("")))});
  file.SetEntry(39, {0, 0x4});  // feature 66: no code field
  const dddw::Bytes bytes = file.Build();
  DddImage main{}, linked{};
  ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
  SettingsModel own{&main, &linked, nullptr, nullptr, nullptr, nullptr};
  JobPromptParams params = Params();
  params.model = &own;
  int32_t maximum = 0, minimum = 0;
  EXPECT_EQ(1, jsp_GetLengthRange(&params, 5176, &maximum, &minimum));
  EXPECT_EQ(4, minimum);
  EXPECT_EQ(20, maximum);
  EXPECT_EQ(0, jsp_GetLengthRange(&params, 5184, &maximum, &minimum)) << "no item";
  struct Case {
    int field;
    const char16_t* typed;
    const char16_t* message;  // null: stored
  } cases[] = {
      {IDC_JSP_ACCOUNT, u"abc", u"Account Name must be within 4 - 20 characters."},
      {IDC_JSP_ACCOUNT, u"abcd", nullptr},
      // As long as the minimum, with a blank the account does not take.
      {IDC_JSP_ACCOUNT, u"ab d", u"Account Name cannot hold the character \" \". Use letters, digits and signs of "
                                 u"this computer's character set."},
      {IDC_JSP_NAME, u"N", nullptr},
      {IDC_JSP_NAME, u"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", nullptr},  // the field's whole 32
      // An accented letter is a letter of the code page; a character the
      // field does not take is named.
      {IDC_JSP_NAME, u"N\u00e9", nullptr},
      {IDC_JSP_NAME, u"N\u0081", u"User Name cannot hold the character \"\u0081\". Use letters, digits and signs "
                                 u"of this computer's character set."},
  };
  for (const Case& c : cases) {
    SetText(5174, u"Ann");
    SetText(5176, u"Sales");
    const size_t boxes = sim::MessageBoxLog().size();
    if (c.message) sim::ScriptMessageBoxes({IDOK, IDOK});
    ScriptUi({ui::Check([](HWND dialog) {
                for (int id : {IDC_JSP_CODE_LABEL, IDC_JSP_CODE}) EXPECT_FALSE(Visible(dialog, id)) << id;
                EXPECT_TRUE(Visible(dialog, IDC_JSP_ACCOUNT));
              }),
              ui::Type(c.field, c.typed), ui::Ok()});
    if (c.message) ScriptUi({ui::Cancel()});
    EXPECT_EQ(c.message ? 0 : 1, RunDialog(&params));
    const std::vector<sim::MessageBoxCall> log = sim::MessageBoxLog();
    if (c.message) {
      ASSERT_EQ(boxes + 2, log.size());
      EXPECT_EQ(c.message, log[boxes].text);
    } else {
      EXPECT_EQ(boxes, log.size());
      EXPECT_EQ(c.typed, Text(c.field == IDC_JSP_NAME ? 5174 : 5176));
    }
  }
  ddd_CloseBoth(&main, &linked);
}

// OK needs the chosen group's first text: an empty name (group 0) or login
// (group 1) disables OK, and an empty login also the password with its label.
TEST_F(JobPromptDialog, AnEmptyFirstTextDisablesOk) {
  SetText(5174, u"Ann");
  SetText(5184, u"ann.lee");
  ScriptUi({ui::Check([](HWND dialog) {
              EXPECT_TRUE(Enabled(dialog, IDC_JSP_OK));
              SetDlgItemTextW(dialog, IDC_JSP_NAME, TEXT(""));
              EXPECT_FALSE(Enabled(dialog, IDC_JSP_OK)) << "no name";
              SetDlgItemTextW(dialog, IDC_JSP_NAME, TEXT("A"));
            }),
            ui::Click(IDC_JSP_GROUP1), ui::Check([](HWND dialog) {
              EXPECT_TRUE(Enabled(dialog, IDC_JSP_OK));
              EXPECT_TRUE(Enabled(dialog, IDC_JSP_PASSWORD));
              SetDlgItemTextW(dialog, IDC_JSP_LOGIN, TEXT(""));
              for (int id : {IDC_JSP_OK, IDC_JSP_PASSWORD, IDC_JSP_PASSWORD_LABEL}) EXPECT_FALSE(Enabled(dialog, id)) << id;
              SetDlgItemTextW(dialog, IDC_JSP_LOGIN, TEXT("x"));
              for (int id : {IDC_JSP_OK, IDC_JSP_PASSWORD, IDC_JSP_PASSWORD_LABEL}) EXPECT_TRUE(Enabled(dialog, id)) << id;
              SetDlgItemTextW(dialog, IDC_JSP_NAME, TEXT(""));
              EXPECT_TRUE(Enabled(dialog, IDC_JSP_OK)) << "the name is not group 1's";
            }),
            ui::Click(IDC_JSP_GROUP0), ui::Check([](HWND dialog) {
              EXPECT_FALSE(Enabled(dialog, IDC_JSP_PASSWORD)) << "group 0 chosen";
            }),
            ui::Cancel()});
  sim::ScriptMessageBoxes({IDOK});
  EXPECT_EQ(-1, Run());
}

// A fax job fixes the group to 0 and disables the choice, unless setting
// 381 frees it; the driver data may hide the choice, or the account field.
TEST_F(JobPromptDialog, TheGroupChoiceOfAFaxJobAndOfTheDriverData) {
  tolv_install::DddFeatures features(printer.dddPath);  // keeps the sample data to return to
  // The fax product's job: its group is fixed unless setting 381 frees it.
  ASSERT_TRUE(CopyFileW(reinterpret_cast<const WCHAR*>(tolv_build::BuildPathU(TOLV_FAX_MODEL_DDD)), printer.dddPath.c_str(), FALSE));
  SettingsModel* faxModel = ddm_Open(printer.handle);
  ASSERT_NE(nullptr, faxModel);
  for (const int32_t faxOption : {0, 1}) {
    ASSERT_EQ(1, ddm_SetDefaults(faxModel, settings.get(), device.get(), TEXT("P")));
    Set(5168, 1);
    Set(5183, 1);
    Set(381, faxOption);
    SetText(5184, u"ann");
    const bool fixed = faxOption != 1;
    ScriptUi({ui::Check([fixed](HWND dialog) {
                EXPECT_EQ(fixed ? BST_CHECKED : BST_UNCHECKED, IsDlgButtonChecked(dialog, IDC_JSP_GROUP0));
                for (int id : {IDC_JSP_GROUP0, IDC_JSP_GROUP1}) EXPECT_EQ(!fixed, Enabled(dialog, id)) << id;
                ExpectGroupShown(dialog, fixed ? 0 : 1);
              }),
              ui::Type(fixed ? IDC_JSP_NAME : IDC_JSP_LOGIN, u"x"), ui::Ok()});
    EXPECT_EQ(1, doc_RunPromptDialog(printer.handle, nullptr, settings.get(), device.get(), faxModel, 0));
    EXPECT_EQ(fixed ? 0 : 1, doc_Setting(5183, settings.get(), device.get())) << faxOption;
  }
  ddm_Close(faxModel);

  struct Case {
    uint32_t word1;
    bool choice, account;
  } cases[] = {{0x1000, false, true}, {0x4000000, true, false}};  // features 44 and 58
  for (const Case& c : cases) {
    ASSERT_TRUE(features.Use(0, c.word1));
    SettingsModel* featured = ddm_Open(printer.handle);
    ASSERT_NE(nullptr, featured);
    Set(5183, 0);
    JobPromptParams params = Params();
    params.model = featured;
    ScriptUi({ui::Check([&c](HWND dialog) {
                for (int id : {IDC_JSP_GROUP0, IDC_JSP_GROUP1, IDC_JSP_GROUP_BOX})
                  EXPECT_EQ(c.choice, Visible(dialog, id)) << id;
                for (int id : {IDC_JSP_ACCOUNT_LABEL, IDC_JSP_ACCOUNT}) EXPECT_EQ(c.account, Visible(dialog, id)) << id;
                EXPECT_TRUE(Visible(dialog, IDC_JSP_CODE));
              }),
              ui::Cancel()});
    sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(0, RunDialog(&params));
    ddm_Close(featured);
  }
  features.Use(0, 0);
}

// The help button opens topic 42730 of the driver's help file: HTML Help
// for ".chm", WinHelp for ".hlp", nothing for any other name.
TEST_F(JobPromptDialog, HelpOpensTheDialogsTopic) {
  dlg_ForgetHtmlHelpBinding();
  struct Case {
    const char16_t* file;
    bool html, winHelp;
  } cases[] = {{u"tolv.chm", true, false}, {u"tolv.hlp", false, true}, {u"TOLV.HLP", false, false}};
  int n = 0;
  for (const Case& c : cases) {
    sim::DriverSpec spec;
    spec.name = u"Help Driver " + std::u16string(1, static_cast<char16_t>('0' + n));
    spec.driverFile = {"", u"tolvgr.dll"};
    spec.dataFile = {"", u"VMZ220B.DDD"};
    spec.configFile = {"", u"tolvui.dll"};
    spec.helpFile = {"", c.file};
    ASSERT_TRUE(sim::InstallDriver(spec));
    const std::u16string name = u"Help " + std::u16string(1, static_cast<char16_t>('0' + n++));
    sim::PrinterSpec printerSpec;
    printerSpec.name = name;
    printerSpec.driver = spec.name;
    ASSERT_TRUE(sim::InstallPrinter(printerSpec));
    HANDLE handle = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(name.c_str()), &handle, nullptr));
    const size_t before = sim::HelpCalls().size();
    JobPromptParams params = Params(handle);
    HWND shown = nullptr;
    ScriptUi({ui::Check([&shown](HWND dialog) { shown = dialog; }), ui::Click(IDC_JSP_HELP), ui::Cancel()});
    sim::ScriptMessageBoxes({IDOK});
    EXPECT_EQ(0, RunDialog(&params));
    ClosePrinter(handle);
    const std::vector<sim::HelpCall> calls = sim::HelpCalls();
    ASSERT_EQ(before + (c.html || c.winHelp ? 1 : 0), calls.size()) << std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file));
    if (!c.html && !c.winHelp) continue;
    const sim::HelpCall& call = calls.back();
    EXPECT_EQ(c.html, call.html);
    EXPECT_EQ(shown, call.window);
    EXPECT_EQ(c.html ? static_cast<UINT>(HH_HELP_CONTEXT) : static_cast<UINT>(HELP_CONTEXT), call.command);
    EXPECT_EQ(42730u, call.data);
  }
  dlg_ForgetHtmlHelpBinding();
}

// After OK the user's choices are kept in the user's registry; in a
// protected-mode browser process the stored record is deleted instead.
TEST_F(JobPromptDialog, TheUsersChoicesAreKeptOrDeletedInProtectedMode) {
  SetText(5174, u"Ann");
  for (const bool protectedMode : {false, true}) {
    sim::SetIeProtectedMode(S_OK, protectedMode ? TRUE : FALSE);
    if (protectedMode) {
      ASSERT_EQ(1, usr_HasUserSettingInfo(printer.handle, model));
    }
    ScriptUi({ui::Ok()});
    EXPECT_EQ(1, Run());
    EXPECT_EQ(protectedMode ? 0 : 1, usr_HasUserSettingInfo(printer.handle, model)) << protectedMode;
  }
  sim::SetIeProtectedMode(S_OK, FALSE);
}

}  // namespace

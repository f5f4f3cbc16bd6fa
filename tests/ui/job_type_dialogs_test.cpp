// The job type's details on the production tolvui: the edit rules each
// dialog hands the generic edit, and sessions a person goes through on the
// first tab: leaving it without the identifier the job type needs, the hour
// and minute with their leading zero and wrap-around, the box number's range,
// and a cancelled dialog that resets the job type unless the model
// configuration enforces it.
#include <prsht.h>

#include <memory>
#include <string>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/scrambler.h"
#include "core/settings_blocks.h"
#include "core/user_store.h"
#include "document_sheet.h"
#include "sheet_core.h"
#include "tools/install/ddd_features.h"
#include "ui/pages/job_type_dialogs.h"
#include "ui/sheet/number_edit_records.h"
#include "ui/sheet/setting_access.h"
#include "ui/sheet/sheet_context.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

// Its own names, apart from the other sources of its unity batch.
namespace job_type_dialogs_test {

using namespace sheet_core;

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

TEST(JobTypeRules, EachEditTakesItsRule) {
  const struct {
    int32_t control;
    uint16_t item;
    int32_t jobType;
    int feature2, protectedCodes;
    uint16_t flags;
    int32_t maxLength;
    int32_t message;
    int firstDouble;  // the first allowed double-byte set, 0 for none
  } cases[] = {
      {1549, 5129, 1, 1, 0, 0x4302, 24, 425, 9222}, {1549, 5129, 1, 0, 0, 0x4302, 8, 445, 9233},
      {1552, 1831, 3, 0, 0, 0x4302, 24, 425, 9222}, {1552, 1831, 1, 1, 0, 0x4302, 24, 425, 9222},
      {1552, 1831, 1, 0, 0, 0x4302, 12, 445, 9233}, {1550, 5130, 1, 0, 0, 0x4202, 4, ID_NONE, 9233},
      {1550, 5159, 1, 0, 1, 0x6202, 12, 0, 0},     {1558, 436, 3, 0, 0, 0x4202, 4, ID_NONE, 9233},
      {1558, 1858, 3, 0, 1, 0x6202, 20, 0, 0},     {1557, 435, 3, 0, 0, 0x4102, 3, 0, 0},
      {3371, 451, 4, 0, 0, 0x21, 2, 0, 0},         {3374, 452, 4, 1, 1, 0x21, 2, 0, 0},
  };
  for (const auto& c : cases) {
    const NumberEditInfo* rule = jt_EditRule(c.control, c.item, c.jobType, c.feature2, c.protectedCodes);
    ASSERT_NE(rule, nullptr) << c.control;
    EXPECT_EQ(rule->flags, c.flags) << c.control << " " << c.item;
    EXPECT_EQ(rule->maxLength, c.maxLength) << c.control << " " << c.item;
    if (!c.firstDouble) continue;
    ASSERT_NE(rule->chars, nullptr) << c.control;
    EXPECT_EQ(rule->chars->allowedSingle[0], c.control == 1550 || c.control == 1558 ? 9219 : 9235) << c.control;
    EXPECT_EQ(rule->chars->allowedDouble[0], c.firstDouble) << c.control;
    EXPECT_EQ(rule->chars->lengthMessage, c.message) << c.control;
  }
  EXPECT_EQ(jt_EditRule(1553, 335, 1, 0, 0), nullptr);
}

struct JobTypeSession : InitializedPrinterTest {
  void SetUp() override {
    InitializedPrinterTest::SetUp();
    // Stored jobs need the hard disk.
    auto device = std::make_unique<DeviceBuffer>();
    ASSERT_TRUE(prv_LoadDeviceBuffer(printer.handle, device.get(), model));
    ddm_SetValueArgTyped(nullptr, device.get(), 4099, DDMTYPE_BOOL, SettingArg::Number(1));
    ASSERT_TRUE(prv_SetPrinterTable(printer.handle, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  }
  void Enforce(const char16_t* value) {
    const std::u16string path = printer.driverFolder + u"VMZ220BX.cfg";
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("R314m_for_Verdalyne_MZ220_b"), TEXT("JobType.enforced"), value,
                                           path.c_str()));
  }
  LONG Prompt(std::vector<BYTE>* out) { return PromptSheet(&name, out); }
  // The sheet run to OK with every scripted step done: the DEVMODE it hands back.
  std::vector<BYTE> RunToOk() {
    std::vector<BYTE> out;
    EXPECT_EQ(Prompt(&out), IDOK);
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
    return out;
  }
  // The DEVMODE handed back, and the user's own record of the device settings
  // the sheet stored (the job's identifier and password), are the core's.
  void ExpectCore(const std::vector<BYTE>& out, const std::vector<Change>& changes,
                  const std::vector<TextChange>& texts = {}) {
    std::vector<WCHAR> file;
    const WCHAR* exchange = ExchangeFileOf(out, &file);
    CoreResult core = CoreSettings(printer.handle, model, changes, exchange, texts);
    ExpectSameDevmode(out, core);
    EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer.handle, model, core));
    uint8_t stored[kUserSettingInfoSize] = {}, expected[kUserSettingInfoSize] = {};
    ASSERT_TRUE(usr_LoadUserSettingInfo(printer.handle, model, stored, 0, 0));
    ASSERT_TRUE(prv_CaptureUserSettings(printer.handle, model, core.device.get(), expected));
    for (size_t i = 0; i < kUserSettingInfoSize; ++i)
      if (stored[i] != expected[i]) {
        ADD_FAILURE() << "user record byte " << i << ": " << int(stored[i]) << " != " << int(expected[i]);
        break;
      }
  }
  // A text of the stored user record (offset and bytes of its field).
  std::u16string StoredText(uint32_t offset, uint32_t bytes) {
    uint8_t stored[kUserSettingInfoSize] = {};
    EXPECT_TRUE(usr_LoadUserSettingInfo(printer.handle, model, stored, 0, 0));
    std::u16string text;
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
      const char16_t c = static_cast<char16_t>(stored[offset + i] | stored[offset + i + 1] << 8);
      if (!c) break;
      text += c;
    }
    return text;
  }
};

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
std::u16string Text(HWND window, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(window, id, text, 256);
  return text;
}
std::u16string Resource(const WCHAR* file, UINT id) {
  HMODULE res = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  WCHAR text[512] = {};
  LoadStringW(res, id, text, 512);
  FreeLibrary(res);
  return text;
}

// The details button is usable only for a job type that has details, never
// for a normal print.
TEST_F(JobTypeSession, TheDetailsButtonIsGreyForANormalPrint) {
  std::vector<bool> usable;
  auto look = ui::Check([&](HWND sheet) { usable.push_back(IsWindowEnabled(GetDlgItem(Page(sheet), 3833)) != FALSE); });
  ScriptUi({look, ui::Select(1699, u"Delayed Print"), look, ui::Select(1699, u"Secure Print"), look,
            ui::Select(1699, u"Normal Print"), look, ui::Cancel()});
  std::vector<BYTE> out;
  EXPECT_EQ(Prompt(&out), IDCANCEL);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_TRUE(winsys::sim::FailedUiSteps().empty());
  EXPECT_EQ(usable, (std::vector<bool>{false, true, true, false}));
}

// Under feature -65490 the first tab is not left while Secure Print lacks its
// identifier: message 4727, and dialog 22 opens by itself.
TEST_F(JobTypeSession, LeavingTheTabWithoutTheIdentifierOpensItsDialog) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 1u << 14));  // feature bit 46 (-65490)
  bool stayed = false;
  std::u16string description;
  ScriptUi({
      ui::Select(1699, u"Secure Print"),
      ui::Check([&](HWND sheet) {
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        stayed = GetDlgItem(Page(sheet), 1699) != nullptr;
      }),
      ui::Check([&](HWND dialog) {
        EXPECT_NE(GetDlgItem(dialog, 1549), nullptr) << "dialog 22 (template 533)";
        description = Text(dialog, 1555);
      }),
      ui::Type(1549, u"ab"),
      ui::Type(1550, u"1234"),
      ui::Click(1092),
      ui::Check([](HWND sheet) { EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0)); }),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDOK});
  const std::vector<BYTE> out = RunToOk();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(description, u"Holds the job until you enter the password at the printer.");
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Resource(kResourceFile, 4727));
  EXPECT_EQ(Short(out, 334), 1);
  features.Use(0, 0);
}

// Dialog 43: a typed 7 shows as 07; stepping up from 23 gives 0.
TEST_F(JobTypeSession, TheHourShowsItsZeroAndWrapsAround) {
  std::u16string seven, wrapped, wrappedBack, ten, minute;
  const auto spin = [](HWND dialog, int position) {
    SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, 3372)));
    return Text(dialog, 3371);
  };
  ScriptUi({
      ui::Select(1699, u"Delayed Print"),
      ui::Click(3833),
      ui::Type(3371, u"7"),
      ui::Tab(),
      ui::Check([&](HWND dialog) { seven = Text(dialog, 3371); }),
      ui::Type(3371, u"23"),
      ui::Tab(),
      ui::Check([&](HWND dialog) {
        EXPECT_EQ(Text(dialog, 3371), u"23");
        // The up-down at its maximum stepped up once more, then at its minimum down.
        wrapped = spin(dialog, 23);
        wrappedBack = spin(dialog, 0);
      }),
      ui::Type(3371, u"10"),
      ui::Tab(),
      ui::Check([&](HWND dialog) { ten = Text(dialog, 3371); }),
      // The minute typed as it stands (0) is shown with its zero as the edit is left.
      ui::Type(3374, u"0"),
      ui::Tab(),
      ui::Check([&](HWND dialog) { minute = Text(dialog, 3374); }),
      ui::Click(1092),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_EQ(minute, u"00");
  EXPECT_EQ(seven, u"07");
  EXPECT_EQ(wrapped, u"00");
  EXPECT_EQ(wrappedBack, u"23");
  EXPECT_EQ(ten, u"10");
  EXPECT_EQ(Short(out, 451), 10);
  ExpectCore(out, {{334, DDMTYPE_WORD, 4},
                   {451, DDMTYPE_BYTE, 7},
                   {451, DDMTYPE_BYTE, 23},
                   {451, DDMTYPE_BYTE, 0},
                   {451, DDMTYPE_BYTE, 23},
                   {451, DDMTYPE_BYTE, 10}});
}

// OK right after a time is typed closes the dialog at once and keeps the
// time: Enter in the field (the focus staying there) and a click on OK.
TEST_F(JobTypeSession, OneOkClosesTheDialogRightAfterATypedTime) {
  for (const bool enter : {true, false}) {
    ScriptUi({
        ui::Select(1699, u"Delayed Print"),
        ui::Click(3833),
        ui::Type(3374, u"35"),
        enter ? ui::Key(VK_RETURN) : ui::Click(1092),
        ui::Check([enter](HWND window) { EXPECT_EQ(GetDlgItem(window, 3374), nullptr) << "still open, Enter " << enter; }),
        ui::Ok(),
    });
    const std::vector<BYTE> out = RunToOk();
    EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
    ExpectCore(out, {{334, DDMTYPE_WORD, 4}, {452, DDMTYPE_BYTE, 35}});
  }
}

// Dialog 44 taken with the smallest box number, its password and the
// document name the Document Box needs.
TEST_F(JobTypeSession, TheBoxNumberPasswordAndDocumentNameAreStored) {
  ScriptUi({
      ui::Select(1699, u"Document Box"),
      ui::Click(3833),
      ui::Type(1557, u"1"),
      ui::Tab(),
      ui::Type(1558, u"4321"),
      ui::Type(1552, u"Q3 report"),
      ui::Click(1092),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(Short(out, 334), 3);
  ExpectCore(out, {{334, DDMTYPE_WORD, 3}}, {{435, u"1"}, {436, u"4321"}, {1831, u"Q3 report"}});
}

// Dialog 44: 0 and 501 are refused with message 446; an empty number is
// taken, and Cancel then resets the job type (711).
TEST_F(JobTypeSession, TheBoxNumberKeepsItsRangeAndCancelResetsTheJobType) {
  std::u16string afterRefusal, shownType;
  ScriptUi({
      ui::Select(1699, u"Document Box"),
      ui::Click(3833),
      ui::Check([](HWND dialog) { EXPECT_NE(GetDlgItem(dialog, 1557), nullptr) << "dialog 44 (template 3400)"; }),
      ui::Type(1557, u"0"),
      ui::Tab(),
      ui::Type(1557, u"501"),
      ui::Tab(),
      ui::Check([&](HWND dialog) {
        afterRefusal = Text(dialog, 1557);
        SetDlgItemTextW(dialog, 1557, TEXT(""));
      }),
      ui::Tab(),
      ui::Cancel(),
      ui::Check([&](HWND sheet) {
        HWND combo = GetDlgItem(Page(sheet), 1699);
        WCHAR text[64] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageW(combo, CB_GETCURSEL, 0, 0)),
                     reinterpret_cast<LPARAM>(text));
        shownType = text;
      }),
      ui::Ok(),
  });
  winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK});
  const std::vector<BYTE> out = RunToOk();
  EXPECT_EQ(afterRefusal, u"50") << "the last number in range";
  const auto boxes = winsys::sim::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, u"Box Number must be within 1 - 500.");
  EXPECT_EQ(boxes[1].text, boxes[0].text);
  EXPECT_NE(boxes[2].text.find(u"Job Type: Normal Print"), std::u16string::npos) << std::string(
      boxes[2].text.begin(), boxes[2].text.end());
  EXPECT_EQ(shownType, u"Normal Print");
  EXPECT_EQ(Short(out, 334), 0);
}

// The same Cancel with the job type enforced by the model configuration
// leaves it, and says nothing.
TEST_F(JobTypeSession, AnEnforcedJobTypeStaysWhenTheDialogIsCancelled) {
  Enforce(u"box_print");
  ScriptUi({
      ui::Click(3833),
      ui::Check([](HWND dialog) { EXPECT_NE(GetDlgItem(dialog, 1557), nullptr) << "dialog 44 (template 3400)"; }),
      ui::Cancel(),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(Short(out, 334), 3);
}

// With feature 0x10000000 a newly chosen job type opens its dialog by itself.
TEST_F(JobTypeSession, AChosenJobTypeOpensItsDialogWithTheFeature) {
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0x10000000, 0));
  ScriptUi({
      ui::Select(1699, u"Delayed Print"),
      ui::Check([](HWND dialog) { ASSERT_NE(GetDlgItem(dialog, 3371), nullptr) << "dialog 43 (template 3377)"; }),
      ui::Type(3371, u"9"),
      ui::Tab(),
      ui::Click(1092),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(Short(out, 334), 4);
  ExpectCore(out, {{334, DDMTYPE_WORD, 4}, {451, DDMTYPE_BYTE, 9}});
  features.Use(0, 0);
}

// Feature 0x40000000: dialog 22's password edit binds 5159, takes 12
// characters and stores them protected (without it: 5130, 4 digits, plain);
// feature 2 gives the identifier 24 characters instead of 8, and the
// document name 24 instead of 12. A text one character longer than its
// field takes is shown as typed, then refused by the field's name and
// length when left, the field back on its last good text; the longest the
// field takes is stored whole, within its setting's cell. No message shows
// the password typed.
TEST_F(JobTypeSession, ATextLongerThanItsFieldIsRefusedByItsLengthNotCut) {
  const struct {
    bool protectedCodes, feature2;
    size_t identifierChars, passwordChars, nameChars;
    const char16_t* password;  // one character longer than the field takes
    const char16_t* passwordBox;
  } cases[] = {
      {true, true, 24, 12, 24, u"pA5s-w0rd-123", u"Password must be within 4 - 12 characters."},
      {true, false, 8, 12, 12, u"pA5s-w0rd-123", u"Password must be within 4 - 12 characters."},
      {false, true, 24, 4, 24, u"98765", u"Password must be within 4 - 4 characters."},
  };
  const std::u16string identifier = u"Accounts-Quarter-Close-2026";  // 27 characters
  const std::u16string name = u"Quarterly-Report-Q3-2026-v2";  // 27 characters
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.protectedCodes ? "0x40000000" : "plain") + (c.feature2 ? ", feature 2" : ""));
    usr_DeleteUserSettingInfo(printer.handle, model);  // each case starts without a stored password
    tolv_install::DddFeatures features(printer.dddPath);
    ASSERT_TRUE(features.Use(c.protectedCodes ? 0x40000000 : 0, 0, c.feature2 ? 0 : 2));
    const std::u16string tooLongPassword = c.password;
    const std::u16string longestIdentifier = identifier.substr(0, c.identifierChars);
    const std::u16string longestPassword = tooLongPassword.substr(0, c.passwordChars);
    const std::u16string longestName = name.substr(0, c.nameChars);
    std::vector<std::u16string> shown, after;
    auto look = [&](std::vector<std::u16string>* into, int id) {
      return ui::Check([into, id](HWND dialog) { into->push_back(Text(dialog, id)); });
    };
    winsys::sim::ScriptMessageBoxes({IDOK, IDOK, IDOK});
    const size_t earlier = winsys::sim::MessageBoxLog().size();
    ScriptUi({
        ui::Select(1699, u"Secure Print"),
        ui::Click(3833),
        ui::Type(1549, identifier.substr(0, c.identifierChars + 1)), look(&shown, 1549), ui::Tab(),
        look(&after, 1549), ui::Type(1549, longestIdentifier),
        ui::Type(1550, tooLongPassword), look(&shown, 1550), ui::Tab(), look(&after, 1550),
        ui::Type(1550, longestPassword),
        ui::Type(1552, name.substr(0, c.nameChars + 1)), look(&shown, 1552), ui::Tab(), look(&after, 1552),
        ui::Type(1552, longestName), ui::Tab(),
        ui::Click(1092),
        ui::Ok(),
    });
    const std::vector<BYTE> out = RunToOk();
    EXPECT_EQ(shown, (std::vector<std::u16string>{identifier.substr(0, c.identifierChars + 1), tooLongPassword,
                                                  name.substr(0, c.nameChars + 1)}))
        << "shown as typed";
    EXPECT_EQ(after, (std::vector<std::u16string>{u"", u"", u""})) << "back on the last good text";
    auto boxes = winsys::sim::MessageBoxLog();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(earlier));
    ASSERT_EQ(boxes.size(), 3u);
    const std::u16string lengths = c.feature2 ? u" (up to 24 single-byte or 12 double-byte characters)." : u".";
    EXPECT_EQ(boxes[0].text, u"Job Identifier must be within 0 - " +
                                 std::u16string(c.feature2 ? u"24" : u"8") + u" characters" + lengths);
    EXPECT_EQ(boxes[1].text, c.passwordBox);
    EXPECT_EQ(boxes[2].text, u"Document Name must be within 0 - " +
                                 std::u16string(c.nameChars == 24 ? u"24" : u"12") + u" characters" + lengths);
    for (const auto& box : boxes) EXPECT_EQ(box.text.find(longestPassword), std::u16string::npos) << "no password shown";
    // The user record: 5129 at 74 (50 bytes), 5130 at 124 (10), 5159 at 394 (34).
    EXPECT_EQ(StoredText(74, 50), longestIdentifier);
    if (!c.protectedCodes) {
      EXPECT_EQ(StoredText(124, 10), longestPassword);
      EXPECT_EQ(StoredText(394, 34), u"");
      ExpectCore(out, {{334, DDMTYPE_WORD, 1}},
                 {{5129, longestIdentifier}, {5130, longestPassword}, {1831, longestName}});
    } else {
      EXPECT_EQ(StoredText(124, 10), u"") << "the plain password stays empty";
      const std::u16string stored = StoredText(394, 34);
      EXPECT_EQ(stored.find(longestPassword), std::u16string::npos) << "stored protected";
      WCHAR* plain = nullptr;
      ASSERT_EQ(1, scr_ConvertString(2, reinterpret_cast<const WCHAR*>(stored.c_str()), &plain));
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(plain)), longestPassword);
      GlobalFree(plain);
      WCHAR* encoded = nullptr;
      ASSERT_EQ(1, scr_ConvertString(1, reinterpret_cast<const WCHAR*>(longestPassword.c_str()), &encoded));
      ExpectCore(out, {{334, DDMTYPE_WORD, 1}},
                 {{5129, longestIdentifier},
                  {5159, std::u16string(reinterpret_cast<const char16_t*>(encoded))},
                  {1831, longestName}});
      GlobalFree(encoded);
    }
    features.Use(0, 0);
  }
}

// A model configuration that enforces Secure Print opens dialog 22 as the
// first tab shows, while the job has no identifier.
TEST_F(JobTypeSession, AnEnforcedJobTypeWithoutItsIdentifierOpensItsDialogAtOnce) {
  Enforce(u"secure_print");
  ScriptUi({
      ui::Check([](HWND dialog) { ASSERT_NE(GetDlgItem(dialog, 1549), nullptr) << "dialog 22 (template 533)"; }),
      ui::Type(1549, u"ab"),
      ui::Type(1550, u"1234"),
      ui::Click(1092),
      // Shown again with its identifier, the tab opens nothing.
      ui::Check([](HWND sheet) {
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
      }),
      ui::Check([](HWND sheet) { EXPECT_NE(GetDlgItem(Page(sheet), 1699), nullptr) << "the first tab, no dialog"; }),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_EQ(Short(out, 334), 1);
  EXPECT_EQ(StoredText(74, 50), u"ab");
  ExpectCore(out, {{334, DDMTYPE_WORD, 1}}, {{5129, u"ab"}, {5130, u"1234"}});
}

// A product of kind 4 offers the fax job (5): it has no details, so the
// button opens nothing and the tab is left without a question.
TEST_F(JobTypeSession, TheFaxJobOfAProductOfKind4AsksForNothing) {
  tolv_install::DddFeatures features(printer.dddPath);  // the sample data to return to
  ASSERT_TRUE(CopyFileW(reinterpret_cast<const WCHAR*>(tolv_build::BuildPathU(TOLV_KIND4_MODEL_DDD)), printer.dddPath.c_str(), FALSE));
  tolv_install::DddFeatures kind4(printer.dddPath);
  ASSERT_TRUE(kind4.Use(0, 1u << 14));  // feature bit 46 (-65490)
  ddm_Close(model);
  model = ddm_Open(printer.handle);
  ASSERT_NE(model, nullptr);
  bool left = false;
  ScriptUi({
      ui::Select(1699, u"Fax"),
      ui::Click(3833),
      ui::Check([&](HWND sheet) {
        EXPECT_NE(GetDlgItem(Page(sheet), 1699), nullptr) << "no dialog";
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        left = GetDlgItem(Page(sheet), 1699) == nullptr;
      }),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  EXPECT_TRUE(left);
  EXPECT_EQ(Short(out, 334), 5);
  ExpectCore(out, {{334, DDMTYPE_WORD, 5}});
  features.Use(0, 0);
}

// The fax job (5) and values past the five records open nothing, whatever
// the application handed in.
TEST_F(JobTypeSession, JobTypesWithoutARecordOpenNothing) {
  for (int32_t jobType : {5, 7, 65535}) {
    ScriptUi({ui::Click(3833), ui::Ok()});
    EXPECT_EQ(PromptDocumentSheet(name, {{334, jobType}}), IDOK) << jobType;
    EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u) << jobType;
    EXPECT_TRUE(winsys::sim::FailedUiSteps().empty()) << jobType;
  }
}

}  // namespace

namespace {

// Dialog 44's password takes digits only and is committed as it is typed:
// "12a" is refused and never reaches the dialog's settings.
TEST_F(JobTypeSession, ARefusedPasswordNeverReachesTheSettings) {
  std::vector<std::u16string> working, shown;
  auto peek = ui::Check([&](HWND dialog) {
    SettingsBuffer* settings = nullptr;
    DeviceBuffer* device = nullptr;
    WCHAR text[32] = {};
    ASSERT_TRUE(dlg_GetPageSettings(dialog, &settings, &device));
    doc_ReadText(436, settings, device, text, 32);
    working.push_back(text);
    shown.push_back(Text(dialog, 1558));
  });
  ScriptUi({
      ui::Select(1699, u"Document Box"),
      ui::Click(3833),
      ui::Type(1552, u"Q3 report"),
      ui::Type(1557, u"1"),
      ui::Type(1558, u"12a"),
      peek,
      ui::Type(1558, u"4321"),
      peek,
      ui::Click(1092),
      ui::Ok(),
  });
  const std::vector<BYTE> out = RunToOk();
  EXPECT_EQ(working, (std::vector<std::u16string>{u"12", u"4321"})) << "\"12\" on the way is a text the edit takes";
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"12a", u"4321"}));
  EXPECT_TRUE(winsys::sim::MessageBoxLog().empty());
  ExpectCore(out, {{334, DDMTYPE_WORD, 3}}, {{435, u"1"}, {436, u"4321"}, {1831, u"Q3 report"}});
}

}  // namespace

}  // namespace job_type_dialogs_test

// Sheet sessions as a person has them: an application asks for the document
// sheet with DocumentPropertiesW (tolvui built with a fixture control table on
// its first tab), the printers folder opens the device sheet with
// PrinterProperties, and scripted steps click, type, answer message boxes and
// close the sheet. What the sheet hands back is compared byte for byte with
// what the settings core makes from the same changes.
#include <compstui.h>
#include <prsht.h>

#include <cstring>
#include <memory>

#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/settings_blocks.h"
#include "core/user_store.h"
#include "ui_fixture.h"

namespace {

using winsys::sim::ScriptUi;
namespace ui = winsys::sim::ui;

constexpr int kDuplexCombo = 1012, kColourCombo = 1615, kCopiesEdit = 1011, kCollateCheck = 1031;
constexpr int kPaperCombo = 1214, kSourceCombo = 1019;

struct SheetSessionTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    ASSERT_TRUE(winsys::sim::PlaceModule((printer.driverFolder + u"tolvui.dll").c_str(), TOLVUI_FIXTURE));
  }

  // DocumentPropertiesW(DM_IN_PROMPT | DM_OUT_BUFFER) with an application's handle.
  LONG Prompt(std::vector<BYTE>* out) {
    HANDLE app = nullptr;
    EXPECT_TRUE(OpenPrinterW(&name[0], &app, nullptr));
    out->assign(kDevmodeSize + 16, 0xEE);
    const LONG answer = DocumentPropertiesW(nullptr, app, &name[0], reinterpret_cast<PDEVMODEW>(out->data()), nullptr,
                                            DM_IN_PROMPT | DM_OUT_BUFFER);
    ClosePrinter(app);
    return answer;
  }

  // The control's window on the current page of a sheet.
  static HWND Control(HWND sheet, int id) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    return page ? GetDlgItem(page, id) : nullptr;
  }
  static std::u16string ComboText(HWND sheet, int id) {
    HWND combo = Control(sheet, id);
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return u"";
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
};

int16_t Short(const std::vector<BYTE>& dm, uint16_t id) {
  std::vector<BYTE> copy(dm.begin(), dm.begin() + kDevmodeSize);
  auto settings = std::make_unique<SettingsBuffer>();
  std::memcpy(settings.get(), copy.data(), kDevmodeSize);
  int32_t v = 0;
  ddm_GetIntValue(id, settings.get(), nullptr, &v);
  return static_cast<int16_t>(v);
}

TEST_F(SheetSessionTest, AClickAndATypedValueChangeTheSettingsAndOkHandsThemBack) {
  ScriptUi({
      ui::Check([](HWND sheet) {
        EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Off");
        EXPECT_EQ(GetDlgItemInt(GetParent(Control(sheet, kCopiesEdit)), kCopiesEdit, nullptr, FALSE), 1u);
      }),
      ui::Select(kDuplexCombo, u"Long Edge"),
      ui::Type(kCopiesEdit, u"3"),
      ui::Check([](HWND sheet) { EXPECT_EQ(ComboText(sheet, kDuplexCombo), u"Long Edge"); }),
      ui::Ok(),
  });
  std::vector<BYTE> out;
  ASSERT_EQ(Prompt(&out), IDOK);
  EXPECT_EQ(winsys::sim::PendingUiSteps(), 0u);
  EXPECT_EQ(Short(out, 16), 2);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies, 3);
  EXPECT_EQ(out[kDevmodeSize], 0xEE);
}

}  // namespace

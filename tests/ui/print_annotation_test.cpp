// The print annotation of a document: which parts are on, the user's name
// within what its field holds in the ANSI code page, the date in the order
// of the user's locale and the time within its five characters.
#include <cstring>

#include "tools/install/ddd_features.h"
#include "ui/shell/document_context.h"
#include "ui/shell/print_annotation.h"
#include "ui_fixture.h"

namespace {

namespace sim = winsys::sim;

struct PrintAnnotationTest : SamplePrinterTest {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  PrintAnnotation annotation{};
  void SetUp() override {
    SamplePrinterTest::SetUp();
    if (HasFatalFailure()) return;
    sim::SetVirtualClock(SYSTEMTIME{2026, 3, 0, 7, 14, 5, 9, 0});
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("P")));
  }
  // The annotation with parts 1296 to 1301 on as given.
  void Build(std::initializer_list<uint16_t> on, SettingsModel* with = nullptr) {
    for (uint16_t part = 1296; part <= 1301; ++part)
      ASSERT_EQ(1, doc_SetSetting(part, settings.get(), device.get(),
                                  std::find(on.begin(), on.end(), part) != on.end() ? 1 : 0));
    std::memset(&annotation, 0xCC, sizeof annotation);
    EXPECT_EQ(1, doc_BuildAnnotation(&annotation, printer.handle, nullptr, settings.get(), device.get(),
                                     TEXT("Plan"), with ? with : model));
  }
  static WString Text(const WCHAR* field) { return field; }
};

TEST_F(PrintAnnotationTest, EachPartWhenItIsOn) {
  Build({});
  EXPECT_EQ(0u, annotation.on);
  for (const WCHAR* part : {annotation.user, annotation.userAndHost, annotation.documentName, annotation.date,
                            annotation.time})
    EXPECT_EQ(0, part[0]);
  EXPECT_EQ(0u, annotation.placement[0] | annotation.pageNumber);
  Build({1299});  // the page number alone: the renderer fills it in
  EXPECT_EQ(1u, annotation.on);
  Build({1296, 1297, 1298, 1300, 1301});
  EXPECT_EQ(1u, annotation.on);
  EXPECT_EQ(TEXT("TestUser"), Text(annotation.user));
  EXPECT_EQ(TEXT("TestUser"), Text(annotation.userAndHost));  // the sample model names no host (feature 0x2000000)
  EXPECT_EQ(TEXT("Plan"), Text(annotation.documentName));
  EXPECT_EQ(TEXT("03/07/2026"), Text(annotation.date));
  EXPECT_EQ(TEXT("14:05"), Text(annotation.time));
  // Without the feature the host follows the user.
  tolv_install::DddFeatures features(printer.dddPath);
  ASSERT_TRUE(features.Use(0, 0, 0x2000000));
  SettingsModel* withHost = ddm_Open(printer.handle);
  ASSERT_NE(nullptr, withHost);
  Build({1297}, withHost);
  EXPECT_EQ(TEXT("TestUser\\TOLVPC"), Text(annotation.userAndHost));
  EXPECT_EQ(0, annotation.user[0]);
  ddm_Close(withHost);
  features.Use(0, 0);
}

// The user part holds 63 bytes of the ANSI code page, the user-and-host part 31.
TEST_F(PrintAnnotationTest, NamesThatDoNotFitTheirFieldAreLeftOut) {
  struct Case {
    WString user;
    bool user63, host31;
  } cases[] = {
      {WString(63, u'u'), true, false},
      {WString(64, u'u'), false, false},
      {WString(31, u'u'), true, true},
      {WString(32, u'u'), true, false},
      {WString(31, u'\u00E9'), true, true},  // one byte each in code page 1252
  };
  for (const Case& c : cases) {
    sim::SetLoggedOnUser(c.user);
    Build({1296, 1297});
    EXPECT_EQ(c.user63 ? c.user : WString(), Text(annotation.user)) << c.user.size();
    EXPECT_EQ(c.host31 ? c.user : WString(), Text(annotation.userAndHost)) << c.user.size();
  }
}

TEST_F(PrintAnnotationTest, TheDateInTheLocalesOrder) {
  const std::pair<const char16_t*, const WCHAR*> orders[] = {
      {u"0", TEXT("03/07/2026")}, {u"1", TEXT("07.03.2026")}, {u"2", TEXT("2026-03-07")}, {u"5", TEXT("2026-03-07")}};
  for (const auto& order : orders) {
    sim::SetLocaleValue(LOCALE_IDATE, order.first);
    Build({1300});
    EXPECT_EQ(order.second, Text(annotation.date)) << std::string(1, static_cast<char>(order.first[0]));
    EXPECT_EQ(1u, annotation.on);
  }
}

// A time the resource file's format makes longer than five characters
// stays out (here a resource file whose format adds the seconds).
struct LongTimeFormatTest : DriverModuleTest {};

TEST_F(LongTimeFormatTest, ATimeLongerThanItsFieldIsLeftOut) {
  PlaceResourceFile();
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_EQ(1, doc_SetSetting(1301, settings.get(), device.get(), 1));
  PrintAnnotation annotation;
  std::memset(&annotation, 0xCC, sizeof annotation);
  EXPECT_EQ(1, doc_BuildAnnotation(&annotation, nullptr, nullptr, settings.get(), device.get(), TEXT(""), nullptr));
  EXPECT_EQ(0, annotation.time[0]);
  EXPECT_EQ(1u, annotation.on);
}

}  // namespace

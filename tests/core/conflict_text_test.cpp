// Texts of the conflict messages: placeholders filled only with the texts each
// message names, list lines, number formats, and the message box caption.
#include "core/conflict_text.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <string>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "module_fixture.h"
#include "string_table.h"
#include "tools/buildtree/build_tree.h"

namespace {

using WString = std::basic_string<WCHAR>;

int g_textsAnchor;

// Texts of the test program's own string table, handed to the functions that
// take a resource module.
class ConflictText : public DriverModuleTest {
 protected:
  void SetUp() override {
    DriverModuleTest::SetUp();
    texts_ = std::make_unique<TestStringTable>(
        &g_textsAnchor, TestStringTable::Strings{
                            {100, TEXT("%2s before %1s")},
                            {101, TEXT("%1s and %2s and %3s")},    // asks for more than it is given
                            {102, TEXT("%1s has %1d items")},       // asks for a number
                            {103, TEXT("100%% of %1s")},
                            {110, TEXT("%s: %s\r\n")},
                            {111, TEXT("%s=%d %x %n %s %s%%")},    // conversions that take no text
                            {9241, TEXT(",")},
                        });
    ASSERT_TRUE(texts_->registered());
    module = GetModuleHandleW(nullptr);
  }
  void TearDown() override {
    texts_.reset();
    DriverModuleTest::TearDown();
  }
  WString Loaded(UINT id, std::initializer_list<const WCHAR*> args, int size = 0, int* result = nullptr) {
    WCHAR* text = reinterpret_cast<WCHAR*>(1);
    const std::vector<const WCHAR*> a(args);
    const int rc = cst_LoadFormattedText(module, &text, size, id, a.data(), static_cast<int>(a.size()));
    if (result) *result = rc;
    if (!rc) {
      EXPECT_EQ(nullptr, text);
      return WString();
    }
    WString s(text);
    GlobalFree(text);
    return s;
  }

  HMODULE module = nullptr;
  std::unique_ptr<TestStringTable> texts_;
};

TEST_F(ConflictText, PlaceholdersTakeOnlyTheNamedTexts) {
  int rc = 0;
  EXPECT_EQ(WString(TEXT("B before A")), Loaded(100, {TEXT("A"), TEXT("B")}, 0, &rc));
  EXPECT_EQ(1, rc);
  // Placeholders beyond the named arguments stay empty instead of reading past them.
  EXPECT_EQ(WString(TEXT("A and  and ")), Loaded(101, {TEXT("A")}));
  EXPECT_EQ(WString(TEXT("100% of A")), Loaded(103, {TEXT("A")}));
  // A text that asks for a number is refused: messages pass only texts.
  Loaded(102, {TEXT("A")}, 0, &rc);
  EXPECT_EQ(0, rc);
  Loaded(999, {TEXT("A")}, 0, &rc);  // missing string
  EXPECT_EQ(0, rc);
  // A result longer than its room loses the pieces that do not fit.
  const WString longText(40, 'x');
  EXPECT_EQ(WString(TEXT(" before A")), Loaded(100, {TEXT("A"), longText.c_str()}, 16));
}

TEST_F(ConflictText, ListLinesFillOnlyTheirTexts) {
  WCHAR line[kListLineSize];
  const WCHAR* args[] = {TEXT("Paper Size"), TEXT("A4")};
  ASSERT_EQ(1, cst_FormatListLine(module, 110, args, 2, line, kListLineSize));
  EXPECT_EQ(WString(TEXT("Paper Size: A4\r\n")), WString(line));
  // Other conversions are kept as text; a %s beyond the two texts stays empty.
  ASSERT_EQ(1, cst_FormatListLine(module, 111, args, 2, line, kListLineSize));
  EXPECT_EQ(WString(TEXT("Paper Size=%d %x %n A4 %")), WString(line));
  // Cut to the caller's room.
  ASSERT_EQ(1, cst_FormatListLine(module, 110, args, 2, line, 6));
  EXPECT_EQ(WString(TEXT("Paper")), WString(line));
  EXPECT_EQ(0, cst_FormatListLine(module, 998, args, 2, line, kListLineSize));
  EXPECT_EQ(0, line[0]);
}

TEST_F(ConflictText, NumberFormats) {
  struct Case {
    uint16_t type;
    int32_t value;
    int divisor, integerMode;
    const WCHAR* decimal;
    const WCHAR* plain;
  } cases[] = {
      {DDMTYPE_WORD, 1234, 100, 0, TEXT("12,34"), nullptr},
      {DDMTYPE_WORD, 5, 100, 0, TEXT("0,05"), nullptr},
      {DDMTYPE_SHORT, -15, 10, 0, TEXT("-1,5"), TEXT("-1.5")},
      {DDMTYPE_SHORT, -5, 10, 0, TEXT("-0,5"), TEXT("-0.5")},
      {DDMTYPE_SHORT, -5, 10, 1, TEXT("0"), TEXT("0")},
      {DDMTYPE_LONG, -25, 10, 1, TEXT("-2"), TEXT("-2")},
      {DDMTYPE_SHORT, -32768, 1, 0, TEXT("-32768"), TEXT("-32768")},
      {DDMTYPE_WORD, 65535, 1, 0, TEXT("65535"), TEXT("65535")},
      {DDMTYPE_DWORD, -1, 1, 0, TEXT("4294967295"), TEXT("4294967295")},
      {DDMTYPE_LONG, INT32_MIN, 10, 0, TEXT("-214748364,8"), TEXT("-214748364.8")},
      {DDMTYPE_BYTE, 250, 10, 0, TEXT("25,0"), TEXT("25.0")},
      {DDMTYPE_INT, 7, 1, 0, TEXT("7"), TEXT("7")},
  };
  for (const Case& c : cases) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, c.type, static_cast<uint64_t>(static_cast<int64_t>(c.value)));
    WCHAR out[32];
    ASSERT_EQ(1, cst_FormatNumber(module, out, 32, c.type, cell, c.divisor, c.integerMode)) << c.value;
    EXPECT_EQ(WString(c.decimal), WString(out)) << c.value;
    if (c.plain) {
      ASSERT_EQ(1, cst_FormatPlainNumber(out, 32, c.type, cell, c.divisor, c.integerMode));
      EXPECT_EQ(WString(c.plain), WString(out)) << c.value;
    }
  }
  const WCHAR* text = TEXT("abc");
  WCHAR out[3];
  ASSERT_EQ(1, cst_FormatNumber(module, out, 3, DDMTYPE_STRING, &text, 1, 0));
  EXPECT_EQ(WString(TEXT("ab")), WString(out));  // strings are copied, cut to the room
  uint8_t cell[8] = {};
  EXPECT_EQ(0, cst_FormatNumber(module, out, 3, DDMTYPE_WORD, cell, 0, 0));  // no divisor
  EXPECT_EQ(0, cst_FormatNumber(module, out, 3, DDMTYPE_LOGFONT, cell, 1, 0));
  EXPECT_EQ(0, cst_FormatNumber(module, out, 3, DDMTYPE_WORD, nullptr, 1, 0));
}

TEST_F(ConflictText, BoxesCarryTheMessageCaption) {
  EXPECT_EQ(-1, cst_MessageBox(nullptr, TEXT("x"), MB_OK));  // no resource file: nothing shown
  ASSERT_TRUE(winsys::sim::PlaceModule(kResourceFile, tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
  winsys::sim::ScriptMessageBoxes({IDCANCEL});
  EXPECT_EQ(IDCANCEL, cst_MessageBox(nullptr, TEXT("Text"), MB_OKCANCEL | MB_ICONINFORMATION));
  const auto log = winsys::sim::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(u"Printing Preferences", log[0].caption);
  EXPECT_EQ(u"Text", log[0].text);
}

}  // namespace

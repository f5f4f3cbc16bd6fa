#include "core/scrambler.h"
#include "core/text_convert.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <string>

namespace {

using WString = std::basic_string<WCHAR>;

TEST(CodePages, ResolveCodePage) {
  const UINT cases[][2] = {{65001, 65001}, {932, 932}, {1252, 1252}, {0, 1252}, {12345, 1252}};
  for (auto& c : cases) EXPECT_EQ(c[1], txt_ResolveCodePage(c[0])) << c[0];
}

TEST(CodePages, MultiByteToWideCounted) {
  const char* text = "a\x82\xa0" "b";  // 'a', HIRAGANA A in code page 932, 'b'
  WCHAR out[10];
  EXPECT_EQ(3, txt_MbToWideCounted(932, out, text, 10));
  EXPECT_EQ(WString(TEXT("a\u3042b")), WString(out));
  EXPECT_EQ(4, txt_MbToWideCounted(1252, nullptr, text, 0));  // counted only, single bytes
  out[0] = 'x';
  EXPECT_EQ(3, txt_MbToWideCounted(932, out, text, 2));        // cut to the room, terminated
  EXPECT_EQ(WString(TEXT("a")), WString(out));
}

TEST(CodePages, WideToMultiByteCounted) {
  const WCHAR* text = TEXT("a\u3042b");
  char out[8] = {};
  EXPECT_EQ(5, txt_WideToMbCounted(932, text, nullptr, 0));
  EXPECT_EQ(5, txt_WideToMbCounted(932, text, out, 8));
  EXPECT_EQ(std::string("a\x82\xa0" "b"), std::string(out));
  EXPECT_EQ(0, txt_WideToMbCounted(932, text, out, 4));  // does not fit: nothing half-written
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(0, txt_WideToMbCounted(932, text, out, -1));
  EXPECT_EQ(0, txt_WideToMbCounted(932, text, nullptr, 8));

  // UTF-8 needs three bytes for the euro sign: the size comes from the converter.
  const WCHAR* euro = TEXT("\u00e9\u20ac");
  ASSERT_EQ(6, txt_WideToUtf8Counted(euro, nullptr, 0));
  char utf8[6];
  EXPECT_EQ(6, txt_WideToUtf8Counted(euro, utf8, 6));
  EXPECT_EQ(std::string("\xc3\xa9\xe2\x82\xac"), std::string(utf8));
}

TEST(CodePages, AllocatedConversions) {
  char* mb = txt_WideToMbAlloc(1252, TEXT("caf\u00e9"));
  ASSERT_NE(nullptr, mb);
  EXPECT_EQ(std::string("caf\xe9"), std::string(mb));
  EXPECT_EQ(6u, GlobalSize(GlobalHandle(mb)));  // one byte larger than needed
  GlobalFree(mb);

  int size = 0;
  char* utf8 = txt_AnsiToUtf8Alloc("caf\xe9", &size);
  ASSERT_NE(nullptr, utf8);
  EXPECT_EQ(std::string("caf\xc3\xa9"), std::string(utf8));
  EXPECT_EQ(6, size);
  GlobalFree(utf8);

  int count = 0;
  WCHAR* wide = txt_MbToWideAlloc(0, "caf\xe9", &count);
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(WString(TEXT("caf\u00e9")), WString(wide));
  EXPECT_EQ(4, count);
  GlobalFree(wide);

  char* buffer = nullptr;
  int length = 0;
  ASSERT_EQ(1, txt_ConvertToMultiByte(TEXT("abc"), &buffer, &length, CP_ACP));
  EXPECT_EQ(3, length);
  GlobalFree(buffer);
  WCHAR* wbuffer = nullptr;
  ASSERT_EQ(1, txt_ConvertToWide("abc", &wbuffer, &count, CP_ACP));
  EXPECT_EQ(4, count);  // with the terminator
  GlobalFree(wbuffer);
  EXPECT_EQ(0u, winsys::sim::LiveGlobalBlocks());
}

TEST(CodePages, FailedConversionsLeaveNothing) {
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  char* buffer = reinterpret_cast<char*>(1);
  int length = 7;
  EXPECT_EQ(0, txt_ConvertToMultiByte(TEXT("abc"), &buffer, &length, CP_ACP));
  EXPECT_EQ(nullptr, buffer);
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1, 1);  // the UTF-8 block after the wide one
  int size = 0;
  EXPECT_EQ(nullptr, txt_AnsiToUtf8Alloc("abc", &size));
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 0);
  EXPECT_EQ(0u, winsys::sim::LiveGlobalBlocks());
}

TEST(TextHelpers, BoundedAppendAndToInt) {
  WCHAR buffer[5] = TEXT("ab");
  txt_BoundedAppend(buffer, 5, TEXT("cdef"));
  EXPECT_EQ(WString(TEXT("abcd")), WString(buffer));
  WCHAR full[3] = {'x', 'y', 'z'};  // no terminator within the capacity
  txt_BoundedAppend(full, 3, TEXT("q"));
  EXPECT_EQ(WString(TEXT("xy")), WString(full));

  EXPECT_EQ(42, txt_ToInt(TEXT("42")));
  EXPECT_EQ(-7, txt_ToInt(TEXT(" -7x")));
  EXPECT_EQ(0, txt_ToInt(nullptr));
}

TEST(ScrambledString, RoundTripThroughTheAnsiCodePage) {
  struct Case {
    const WCHAR* plain;
    const WCHAR* stored;
  } cases[] = {{TEXT("secret"), TEXT("HgcXCggW")}, {TEXT("M\u00fcller"), TEXT("IJ4YFAgQ")}};
  for (const Case& c : cases) {
    WCHAR* stored = nullptr;
    ASSERT_EQ(1, scr_ConvertString(1, c.plain, &stored));
    EXPECT_EQ(WString(c.stored), WString(stored));
    WCHAR* plain = nullptr;
    ASSERT_EQ(1, scr_ConvertString(0, stored, &plain));
    EXPECT_EQ(WString(c.plain), WString(plain));
    GlobalFree(stored);
    GlobalFree(plain);
  }
  WCHAR* none = nullptr;
  EXPECT_EQ(0, scr_ConvertString(1, TEXT(""), &none));
  EXPECT_EQ(0, scr_ConvertString(1, nullptr, &none));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(0u, winsys::sim::LiveGlobalBlocks());
}

}  // namespace

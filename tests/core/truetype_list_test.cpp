#include "core/truetype_list.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <set>
#include <string>

namespace {

using WString = std::basic_string<WCHAR>;
namespace sim = winsys::sim;

std::set<WString> Names(const TrueTypeFontList& list) {
  std::set<WString> names;
  for (const TrueTypeFontNode* n = list.head; n; n = n->next) names.insert(n->name);
  return names;
}

TrueTypeFontList* NewList() {
  return static_cast<TrueTypeFontList*>(GlobalAlloc(GPTR, sizeof(TrueTypeFontList)));
}

void SetTestFonts() {
  sim::Font arial{u"Arial", u"Regular", u"Arial"};
  sim::Font arialBold{u"Arial", u"Bold", u"Arial Bold"};
  sim::Font arialGreek{u"Arial", u"Regular", u"Arial"};
  arialGreek.charSet = GREEK_CHARSET;  // same full name in another character set: listed once
  sim::Font georgia{u"Georgia", u"Italic", u"Georgia Italic"};
  sim::Font raster{u"Terminal", u"Regular", u"Terminal"};
  raster.type = RASTER_FONTTYPE;
  sim::SetFonts({arial, arialBold, arialGreek, georgia, raster});
}

TEST(TrueTypeList, ListsEachTrueTypeFontOnce) {
  SetTestFonts();
  TrueTypeFontList* list = NewList();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(1, sys_EnumTrueTypeFonts(list));
  EXPECT_EQ(3, list->count);
  EXPECT_EQ((std::set<WString>{TEXT("Arial"), TEXT("Arial Bold"), TEXT("Georgia Italic")}), Names(*list));
  EXPECT_EQ((6u + 11u + 15u) * sizeof(WCHAR), list->nameBytes);
  EXPECT_EQ(0u, sim::OpenDesktopDCs());

  list->names = static_cast<WCHAR**>(GlobalAlloc(GPTR, 3 * sizeof(WCHAR*)));  // the page's arrays
  list->extra = GlobalAlloc(GPTR, 16);
  sys_FreeFontFamilyList(&list);
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ(0u, sim::LiveGlobalBlocks());
}

TEST(TrueTypeList, OutOfMemoryStopsTheEnumeration) {
  SetTestFonts();
  TrueTypeFontList* list = NewList();
  sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 1, 2);  // the second font's node
  EXPECT_EQ(0, sys_EnumTrueTypeFonts(list));
  sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY, 0);
  EXPECT_EQ(1, list->count);
  EXPECT_EQ(0u, sim::OpenDesktopDCs());
  sys_FreeFontFamilyList(&list);
  EXPECT_EQ(0u, sim::LiveGlobalBlocks());
}

}  // namespace

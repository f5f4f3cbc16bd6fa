// The settings tree of a favorite: markers and expansion against the driver
// data's defaults, branches chosen by value (the job type's details), hidden
// captions, one-decimal numbers, masked passwords and the paper margins.
#include "ui/pages/favorite_tree.h"

#include <commctrl.h>

#include <string>

#include "core/favorites.h"
#include "core/scrambler.h"
#include "sheet_dialog_host.h"
#include "tools/buildtree/build_tree.h"

namespace {

constexpr int kTree = 1759;

struct FavoriteTreeTest : SheetDialogHost {
  HWND tree = nullptr;
  std::unique_ptr<SettingsBuffer> favorite, detail = std::make_unique<SettingsBuffer>();

  void SetUp() override {
    SheetDialogHost::SetUp();
    UseModelFile(tolv_build::BuildPathU(TOLV_TREE_MODEL_DDD));
    OpenHost(nullptr, 5, nullptr);
    tree = CreateWindowExW(0, WC_TREEVIEWW, TEXT(""), WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 0, 0, 200, 200, page,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTree)), nullptr, nullptr);
    ASSERT_NE(nullptr, tree);
    favorite = std::make_unique<SettingsBuffer>(*settings);
  }
  void SetFav(uint16_t id, int64_t v) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, favorite.get(), sheet->working.device, &type, &length, cell)) << id;
    ASSERT_TRUE(ddm_StoreByType(cell, type, static_cast<uint64_t>(v)));
    ASSERT_EQ(1, ddm_StoreValue(id, favorite.get(), sheet->working.device, -1, type, cell)) << id;
  }
  // Settings of the device buffer go into the dialog's.
  void SetFavText(uint16_t id, const WCHAR* text) {
    ASSERT_EQ(1, ddm_StoreValue(id, favorite.get(), sheet->working.device, -1, DDMTYPE_STRING, &text)) << id;
  }

  // The tree as text: one line per item, two spaces a level, "+" before an expanded item.
  std::u16string Dump(HTREEITEM item = TVI_ROOT, int depth = 0) {
    std::u16string out;
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, item == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    for (; child; child = reinterpret_cast<HTREEITEM>(
                      SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
      WCHAR text[256] = {};
      TVITEMW it{};
      it.mask = TVIF_TEXT | TVIF_STATE;
      it.hItem = child;
      it.stateMask = TVIS_EXPANDED;
      it.pszText = text;
      it.cchTextMax = 256;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
      out += std::u16string(static_cast<size_t>(2 * depth), u' ');
      out += (it.state & TVIS_EXPANDED) ? u"+" : u"";
      out += text;
      out += u"\n";
      out += Dump(child, depth + 1);
    }
    return out;
  }
  std::u16string Show(SettingsModel* with = nullptr) {
    EXPECT_EQ(1, fvt_ShowFavorite(nullptr, page, with ? with : model, favorite.get(), 0, kTree, detail.get()));
    return Dump();
  }
  std::u16string Line(uint16_t id) {
    WCHAR* text = nullptr;
    int differs = 0;
    if (!fvt_SettingLine(page, model, favorite.get(), id, &text, &differs)) return u"<none>";
    return TakeText(text);
  }
};

bool Has(const std::u16string& dump, const std::u16string& line) { return dump.find(line) != std::u16string::npos; }

TEST_F(FavoriteTreeTest, DefaultsShowNoMarkerAndNothingExpanded) {
  const std::u16string dump = Show();
  EXPECT_TRUE(Has(dump, u"Finishing\n")) << std::string(dump.begin(), dump.end());
  EXPECT_TRUE(Has(dump, u"  Job Type : Normal Print\n"));
  EXPECT_FALSE(Has(dump, u"*")) << std::string(dump.begin(), dump.end());
  EXPECT_FALSE(Has(dump, u"+"));
  // The details of a job type appear only under a type that has them.
  EXPECT_FALSE(Has(dump, u"Print Hour"));
  // A caption beginning with "!" is never shown.
  EXPECT_FALSE(Has(dump, u"Hidden colour switch"));
  EXPECT_EQ(0, std::memcmp(favorite.get(), detail.get(), sizeof(SettingsBuffer)));
}

TEST_F(FavoriteTreeTest, ChangedJobTypeShowsItsDetailsExpanded) {
  SetFav(334, 4);
  SetFav(451, 7);
  const std::u16string dump = Show();
  EXPECT_TRUE(Has(dump, u"+Finishing\n  +*Job Type : Delayed Print\n    *Print Hour : 7\n    Print Minute : 0\n"
                        u"    Retention : Keep\n    Document Name : \n"))
      << std::string(dump.begin(), dump.end());
  // Other groups stay closed.
  EXPECT_TRUE(Has(dump, u"\nColour\n")) << std::string(dump.begin(), dump.end());
}

// Each colour heading holds what it names: the ranges and each range's
// levels under the adjustment, each channel's levels under the balance, the
// profiles under the profiles.
TEST_F(FavoriteTreeTest, ColourHeadingsHoldWhatTheyName) {
  SetFav(1314, 1);
  SetFav(1315, 1);
  SetFav(401, 16);
  const std::u16string dump = Show();
  EXPECT_TRUE(Has(dump, u"  +Colour adjustment\n    *Colour Ranges : Separate Ranges\n    All colours\n      Brightness")) << std::string(dump.begin(), dump.end());
  EXPECT_TRUE(Has(dump, u"  +Colour balance\n    *Colour Balance : On\n    +Black\n      *Black Highlights : "))
      << std::string(dump.begin(), dump.end());
  EXPECT_TRUE(Has(dump, u"    Cyan\n      Cyan Highlights"));
  // The profiles' heading opens with the correction that chooses between
  // the monitor simulation and the ICC profiles.
  EXPECT_TRUE(Has(dump, u"  Colour profiles\n    Colour Correction : Off\n    Colour Temperature"))
      << std::string(dump.begin(), dump.end());
  // The booklet's sheet and binding direction under their own heading.
  EXPECT_TRUE(Has(dump, u"    Booklet sheet\n      Sheet Size : "));
}

TEST_F(FavoriteTreeTest, FinishingFollowsTheFinisherKind) {
  // Kind 1 (the sample's finisher): the output group; kind 2 (finisher 3 or
  // 4): the booklet group; kind 3 (feature bit 47): a flat list.
  std::u16string dump = Show();
  EXPECT_TRUE(Has(dump, u"Finishing\n  Job Type : Normal Print\n  Output\n")) << std::string(dump.begin(), dump.end());
  // Only the group is checked: the sample's booklet setting (343) has a line of its own.
  EXPECT_FALSE(Has(dump, u"\n  Booklet\n")) << std::string(dump.begin(), dump.end());
  SetFav(4359, 3);
  dump = Show();
  EXPECT_TRUE(Has(dump, u"Finishing\n  Job Type : Normal Print\n  Output\n")) << std::string(dump.begin(), dump.end());
  EXPECT_TRUE(Has(dump, u"\n  Booklet\n    Staple : Off\n")) << std::string(dump.begin(), dump.end());
  sheet->state->featureWords[1] |= 1u << 15;
  dump = Show();
  // Duplex, colour mode, copies, collation: the flat list's order.
  const size_t colour = dump.find(u"  Colour Mode : Auto Colour\n"), collate = dump.find(u"  Collate : On\n");
  EXPECT_TRUE(colour < collate && collate < dump.find(u"\nColour\n"))
      << std::string(dump.begin(), dump.end());
  EXPECT_FALSE(Has(dump, u"  Output\n"));
}

// Without a device buffer the finisher (setting 4359) cannot be read: the
// finishing group is left out and the rest of the tree is built.
TEST_F(FavoriteTreeTest, AnUnknownFinisherLeavesOutOnlyTheFinishingGroup) {
  ASSERT_EQ(1, fvt_BuildTree(page, tree, model, favorite.get(), nullptr, 0));
  const std::u16string dump = Dump();
  EXPECT_EQ(dump.rfind(u"Colour\n", 0), 0u) << std::string(dump.begin(), dump.end());
  EXPECT_FALSE(Has(dump, u"Finishing")) << std::string(dump.begin(), dump.end());
  EXPECT_FALSE(Has(dump, u"Job Type"));
  for (const char16_t* group : {u"\nPaper and layout\n  ", u"\nOther settings\n  "})
    EXPECT_TRUE(Has(dump, group)) << std::string(dump.begin(), dump.end());
}

// The fax group is shown for a product of kind 4 only, with the sender
// details under their own heading.
TEST_F(FavoriteTreeTest, TheFaxGroupBelongsToProductKind4) {
  SetFav(1867, 1);
  EXPECT_FALSE(Has(Show(), u"Fax"));
  tolv_install::DddFeatures tree(printer.dddPath);
  ASSERT_TRUE(tree.Use(0, 0, 0, 4));
  SettingsModel* kind4 = ddm_Open(printer.handle);
  ASSERT_NE(kind4, nullptr);
  const std::u16string dump = Show(kind4);
  ddm_Close(kind4);
  const size_t fax = dump.find(u"+Fax\n");
  ASSERT_NE(fax, std::u16string::npos) << std::string(dump.begin(), dump.end());
  EXPECT_EQ(dump.substr(fax), u"+Fax\n  Transmission : Memory\n  Resolution : Standard\n  Send Report : Off\n"
                              u"  +Sender Details\n    Sender Line : Off\n    *Sender Line Position : Bottom\n"
                              u"    Sender Name : \n");
}

// A stored favorite is shown by its number; one that cannot be loaded leaves
// the tree empty. Without settings, a model or the dialog's sheet nothing is
// built.
TEST_F(FavoriteTreeTest, AStoredFavoriteByItsNumberAndWhatShowsNothing) {
  SetFav(334, 4);
  const DWORD user = 1;
  ASSERT_EQ(1, fav_SaveEntry(printer.handle, model, 3, favorite.get(), TEXT("Late"), TEXT(""), &user));
  ASSERT_EQ(1, fvt_ShowFavorite(nullptr, page, model, nullptr, 3, kTree, detail.get()));
  EXPECT_TRUE(Has(Dump(), u"  +*Job Type : Delayed Print\n"));
  EXPECT_EQ(0, fvt_ShowFavorite(nullptr, page, model, nullptr, 4, kTree, detail.get()));
  EXPECT_EQ(u"", Dump());

  Show();
  HWND outside = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
  const struct {
    HWND dialog;
    SettingsModel* model;
    SettingsBuffer* settings;
  } refused[] = {{page, nullptr, favorite.get()}, {page, model, nullptr}, {outside, model, favorite.get()}};
  for (const auto& r : refused) EXPECT_EQ(0, fvt_BuildTree(r.dialog, tree, r.model, r.settings, nullptr, 0));
  DestroyWindow(outside);
  EXPECT_NE(u"", Dump()) << "a refused call leaves the tree as it was";
}

TEST_F(FavoriteTreeTest, PasswordsAreMasked) {
  SetFav(334, 1);
  SetFavText(5129, TEXT("Job7"));
  SetFavText(5130, TEXT("4321"));
  const std::u16string dump = Show();
  EXPECT_TRUE(Has(dump, u"    *Job Identifier : Job7\n    *Password : ****\n")) << std::string(dump.begin(), dump.end());
  EXPECT_FALSE(Has(dump, u"4321"));

  // The protected copy counts instead, with feature 0x40000000.
  WCHAR* encoded = nullptr;
  ASSERT_EQ(1, scr_ConvertString(1, TEXT("123456"), &encoded));
  SetFavText(5159, encoded);
  GlobalFree(encoded);
  sheet->state->featureWords[0] |= 0x40000000;
  EXPECT_EQ(u"*Password : ******", Line(5130));
  EXPECT_EQ(u"*Password : ****", [&] {
    sheet->state->featureWords[0] &= ~0x40000000u;
    return Line(5130);
  }());
}

TEST_F(FavoriteTreeTest, OneDecimalNumbers) {
  const struct {
    int stored;
    const char16_t* line;
  } cases[] = {{125, u"*Line Width : 12.5"}, {120, u"*Line Width : 12"}, {100, u"Line Width : 10"}};
  for (const auto& c : cases) {
    SetFav(385, c.stored);
    EXPECT_EQ(std::u16string(c.line), Line(385));
  }
}

TEST_F(FavoriteTreeTest, CleanCaption) {
  WCHAR hidden[] = TEXT("!Not shown");
  EXPECT_EQ(0, fvt_CleanCaption(hidden));
  WCHAR broken[] = TEXT("Two\nlines\n");
  EXPECT_EQ(1, fvt_CleanCaption(broken));
  EXPECT_EQ(u"Twolines", std::u16string(broken));
}

TEST_F(FavoriteTreeTest, MarginsOfTheFavorite) {
  SetFav(387, 1);
  const int32_t a4[4] = {50, 60, 70, 80};  // top, bottom, right, left
  ASSERT_EQ(1, fav_SaveMarginValue(printer.handle, model, 4, 1, TEXT("9"), a4));
  ASSERT_EQ(1, fvt_ShowFavorite(nullptr, page, model, favorite.get(), 4, kTree, detail.get()));
  const std::u16string dump = Dump();
  EXPECT_TRUE(Has(dump, u"+Paper and layout\n")) << std::string(dump.begin(), dump.end());
  EXPECT_TRUE(Has(dump, u"    +Paper margins\n      *User Margins : On\n      +Margins of each paper\n"
                        u"        Letter\n          Left Margin : 4.6\n"))
      << std::string(dump.begin(), dump.end());
  // Left, right, top and bottom in millimetres; the paper with margins of its own is open.
  EXPECT_TRUE(Has(dump, u"        +A4\n          *Left Margin : 8.0\n          *Right Margin : 7.0\n"
                        u"          *Top Margin : 5.0\n          *Bottom Margin : 6.0\n"))
      << std::string(dump.begin(), dump.end());
}

}  // namespace

// The walk's check of the texts drawn into owner-drawn entries: a text
// drawn whole inside its entry (a name cut to fit ending in its ellipsis
// there) passes; one that runs past the entry, or past the rectangle its
// drawing was clipped to, is told, with an ellipsis or without.
#include <gtest/gtest.h>

#include "tools/tolvprint/walk_owner_drawn.h"

namespace walk_owner_drawn_test {

namespace {

using tolv_show_sheet::walk_check::OwnerDrawnTextFault;

TEST(WalkOwnerDrawn, ATextIsWholeInItsEntryOrCutToFitWithAnEllipsis) {
  const struct {
    const char16_t* text;
    RECT box;
    bool clipped;
    RECT clip;
    bool ellipsis;
    bool fault;
  } cases[] = {
      {u"Booklet A4", {23, 2, 90, 15}, false, {}, false, false},
      {u"(Changed) Booklet A4", {23, 2, 144, 15}, true, {0, 0, 140, 16}, false, true},
      {u"(Changed) Boo...", {23, 2, 139, 15}, true, {0, 0, 140, 16}, false, false},
      {u"(Changed) Boo\u2026", {23, 2, 139, 15}, false, {}, false, false},
      {u"(Changed) Boo...", {23, 2, 139, 15}, true, {23, 0, 140, 16}, true, false},  // DrawTextW's ellipsis
      {u"(Changed) Booklet...", {23, 2, 150, 15}, false, {}, true, true},            // cut beyond the edge
      {u"Booklet A4", {23, 2, 90, 15}, true, {23, 0, 80, 16}, false, true},  // past the narrower clip
      {u"Booklet A4", {23, 4, 90, 18}, false, {}, false, true},              // below the entry
      {u"Booklet A4", {-2, 2, 60, 15}, false, {}, false, true},              // before it
      {u"   ", {130, 2, 150, 15}, false, {}, false, false},                  // blanks show nothing
  };
  for (const auto& c : cases) {
    winsys::sim::OwnerDrawnItem item;
    item.rect = RECT{0, 0, 140, 16};
    item.texts.push_back({c.text, c.box, c.clipped, c.clip, c.ellipsis});
    const std::string fault = OwnerDrawnTextFault(item);
    EXPECT_EQ(c.fault, !fault.empty()) << &c - cases << ": \"" << fault << "\"";
  }
}

}  // namespace

}  // namespace walk_owner_drawn_test

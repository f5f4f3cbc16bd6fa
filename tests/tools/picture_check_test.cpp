// The finishing pictures against what their settings draw: the statement
// of which picture each value shows, and the walk's check of the pictures a
// sheet draws against it.
#include <gtest/gtest.h>
#include <algorithm>

#include "tools/tolvprint/picture_check.h"
#include "tools/tolvprint/sheet_walk.h"
#include "walk_replay.h"

namespace {

using namespace tolv_show_sheet;

// Each value by the model's names: the holes on the binding edge, the
// staples where the staple's name puts them; a value the statement does not
// know is not checked.
TEST(PictureCheck, EachFinishingValueHasItsPicture) {
  const struct {
    picture_check::Drawn drawn;
    int portrait, landscape;
  } cases[] = {
      {picture_check::Punch(u"Off", u"Top"), 5383, 5672},
      {picture_check::Punch(u"2-Hole Punch", u"Left"), 5384, 5385},
      {picture_check::Punch(u"2-Hole Punch", u"Top"), 5386, 5387},
      {picture_check::Punch(u"2-Hole Punch", u"Right"), 5669, 5670},
      {picture_check::Punch(u"2-Hole Punch", u""), 0, 0},
      {picture_check::Punch(u"3-Hole Punch", u"Left"), 0, 0},
      {picture_check::Staple(u"Off"), 5363, 5671},
      {picture_check::Staple(u"1 Staple, Top Left"), 5364, 5365},
      {picture_check::Staple(u"2 Staples, Left"), 5366, 5367},
      {picture_check::Staple(u"Saddle Stitch"), 5380, 5380},
      {picture_check::Staple(u"Staple"), 0, 0},
      {picture_check::Fold(u"Off"), 5393, 5673},
      {picture_check::Fold(u"Tri-Fold"), 5395, 5665},
      {picture_check::Duplex(u"Off", u"Right"), 5358, 5646},
      {picture_check::Duplex(u"Short Edge", u"Left"), 5361, 5362},
      {picture_check::Duplex(u"Long Edge", u"Right"), 5662, 5360},
      {picture_check::Duplex(u"Short Edge", u"Right"), 5361, 5663},
      {picture_check::Duplex(u"Both", u"Left"), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.portrait, c.drawn.portrait) << c.drawn.what;
    EXPECT_EQ(c.landscape, c.drawn.landscape) << c.drawn.what;
  }
  // Every picture the statement names is one its control can show.
  const std::vector<int> punches = picture_check::PunchFamily(), staples = picture_check::StapleFamily();
  for (int id : {5383, 5386, 5387, 5669, 5670, 5672}) EXPECT_NE(0, std::count(punches.begin(), punches.end(), id));
  for (int id : {5363, 5364, 5365, 5380, 5671}) EXPECT_NE(0, std::count(staples.begin(), staples.end(), id));

  // The picture drawn is right in the orientation shown, or in either when
  // none is shown.
  const picture_check::Drawn top = picture_check::Punch(u"2-Hole Punch", u"Top");
  EXPECT_EQ("", picture_check::Fault(3851, "Punch:", top, "", 5387));
  EXPECT_EQ("", picture_check::Fault(3851, "Punch:", top, "portrait", 5386));
  EXPECT_NE(std::string::npos,
            picture_check::Fault(3851, "Punch:", top, "portrait", 5387).find("on a portrait sheet (picture 5386), but"));
  const std::string left = picture_check::Fault(3851, "Punch: \"2-Hole Punch\"", top, "", 5384);
  EXPECT_NE(std::string::npos, left.find("does not show two holes on the top edge (picture 5386 or 5387), but picture 5384"))
      << left;
  EXPECT_NE(std::string::npos, picture_check::Fault(3851, "Punch:", top, "", 0).find("none of its pictures"));
}

// The walk's check on the sheet: the punch picture of the finishing dialog
// follows the binding edge chosen beside it (two holes on the top, on the
// right), and the staples follow the staple chosen.
TEST(PictureCheck, TheFinishingPicturesFollowTheBindingEdge) {
  const std::vector<std::string> told = ReplayFindings(
      "select 1012 2\nclick 3859\nselect 1019 1\nclick 1769\nclick 1764\nselect 1018 1\nselect 1018 2\nselect 1020 2\n"
      "click 1763\ncancel\ncancel\n",
      true);
  for (const std::string& fault : told) ADD_FAILURE() << fault;
}

// The pictures of one window show the one page: told by the bitmaps they
// draw, a portrait sheet beside a landscape one is a fault even where the
// orientation is not shown; Off too is a blank sheet of the page's shape
// (it stayed a portrait one beside landscape staples or a landscape fold),
// and only a picture with one shape (a saddle stitch) goes with either.
TEST(PictureCheck, ThePicturesOfOnePageShowOneShape) {
  using picture_check::Seen;
  const picture_check::Drawn staples = picture_check::Staple(u"2 Staples, Left"), half = picture_check::Fold(u"Half"),
                             flat = picture_check::Fold(u"Off"), unstapled = picture_check::Staple(u"Off"),
                             unpunched = picture_check::Punch(u"Off", u"Left"),
                             saddle = picture_check::Staple(u"Saddle Stitch");
  const std::string mixed = picture_check::OnePageFault({{3850, staples, 5367}, {3772, half, 5394}});
  EXPECT_EQ(mixed,
            "the pictures of one page show it in two shapes: 3772 a portrait sheet (picture 5394), 3850 a landscape one "
            "(picture 5367)");
  EXPECT_EQ("", picture_check::OnePageFault({{3850, staples, 5367}, {3772, half, 5664}}));
  EXPECT_EQ("", picture_check::OnePageFault({{3850, staples, 5366}, {3772, half, 5394}}));
  EXPECT_EQ("", picture_check::OnePageFault({{3850, staples, 5367}, {3772, flat, 5673}}));
  EXPECT_EQ("", picture_check::OnePageFault({{3850, saddle, 5380}, {3772, half, 5664}}));
  const struct {
    Seen off, other;
  } offs[] = {{{3772, flat, 5393}, {3850, staples, 5367}},
              {{3850, unstapled, 5363}, {3772, half, 5664}},
              {{3851, unpunched, 5383}, {3772, half, 5664}},
              {{3851, unpunched, 5672}, {3772, half, 5394}}};
  for (const auto& c : offs) EXPECT_NE("", picture_check::OnePageFault({c.off, c.other})) << c.off.shown;
  // Two holes on the right turn with the page as those on the left do.
  const picture_check::Drawn right = picture_check::Punch(u"2-Hole Punch", u"Right");
  EXPECT_NE("", picture_check::OnePageFault({{3851, right, 5669}, {3772, half, 5664}}));
  EXPECT_EQ("", picture_check::OnePageFault({{3851, right, 5670}, {3772, half, 5664}}));
  // On the sheet: landscape, then staples, a punch and a half fold in the
  // finishing dialog (its fold picture stayed a portrait sheet). Then each
  // one Off beside the others on (their Off pictures stayed portrait
  // sheets), and the punch bound at the right beside the landscape fold.
  const std::vector<std::string> told = ReplayFindings(
      "tab 1\nselect 1355 1\ntab 0\nclick 3859\nselect 1018 2\nselect 1019 1\nselect 1020 1\nselect 1018 0\n"
      "select 1019 0\nselect 1018 2\nselect 1020 0\nselect 1019 1\nselect 1020 1\nselect 1018 0\n"
      "click 1764\ncancel\ncancel\n",
      true);
  for (const std::string& fault : told) ADD_FAILURE() << fault;
}

}  // namespace

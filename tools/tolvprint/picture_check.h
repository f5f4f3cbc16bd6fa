// The finishing pictures against what their settings draw: a statement of
// its own of which picture each value shows (the holes on the binding edge
// the punch names, the staples where the staple's name puts them), made
// from the values the controls show by the model's names, and the picture
// the control draws told by its pixels. A picture that shows the wrong
// thing shows it as wrongly when the sheet is opened fresh, so comparing a
// state with the fresh one cannot see it: this check can.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tools/tolvprint/sheet_rules.h"

namespace tolv_show_sheet {

namespace picture_check {

// Which bitmap of the resource module shows a value: the portrait one, and
// the one for a sheet turned sideways (the same for a picture with no sheet
// shape of its own); 0 when the value is not known.
struct Drawn {
  int portrait = 0;
  int landscape = 0;
  const char* what = "";  // what it shows, as a person says it
};

// The punch picture for the punch and the binding edge shown by the
// model's names ("2-Hole Punch", "Top"): two holes on the binding edge.
Drawn Punch(const std::u16string& punch, const std::u16string& edge);
// The staple picture for the staple shown: staples where its name puts them.
Drawn Staple(const std::u16string& staple);
// The fold picture for the fold shown: the sheet's panels.
Drawn Fold(const std::u16string& fold);
// The 2-sided picture for the 2-sided printing shown: one side, or the
// back turned over the edge it names.
Drawn Duplex(const std::u16string& duplex, const std::u16string& edge);

// The picture of a value of a setting shown by a picture of its own (the
// job type, the colour settings, the feed direction), by the value's name
// as the model gives it: the bitmap, and another a second page of the
// setting draws it with (the same when there is none).
Drawn ValuePicture(uint16_t setting, const std::u16string& name);
// All the bitmaps the values of such a setting are drawn with (empty for a
// setting that has no value pictures).
std::vector<int> ValuePictureFamily(uint16_t setting);
// Whether such a picture is greyed in greyscale (its pixels then differ).
bool ColourPicture(uint16_t setting);

// The bitmaps one picture control may show (all its values'), to tell
// which it draws.
std::vector<int> PunchFamily();
std::vector<int> StapleFamily();
std::vector<int> FoldFamily();
std::vector<int> DuplexFamily();

// The fault of a picture control `control` (its id and its label) that
// draws bitmap `shown` (0: none of its bitmaps) where `expected` is due;
// `orientation` "portrait", "landscape" or "" (not shown: either); "" when
// it is right.
std::string Fault(int control, const std::string& label, const Drawn& expected, const std::string& orientation,
                  int shown);

// A picture control that drew bitmap `shown` where `expected` was due.
struct Seen {
  int control = 0;
  Drawn expected;
  int shown = 0;
};
// The fault of pictures of one window that show the one page in two shapes
// (the staples on a landscape page, the fold on a portrait one), told by
// the bitmaps they draw, even where the orientation is not shown beside
// them; "" when they agree (a picture the same in both shapes, such as a
// saddle stitch, agrees with either; Off is a blank sheet of each shape).
std::string OnePageFault(const std::vector<Seen>& seen);

}  // namespace picture_check

// The faults of the pictures the window on top of `place` shows, one line
// each; `checked` counts the pictures looked at.
std::vector<std::string> PictureFaults(const ControlPlace& place, long* checked);

}  // namespace tolv_show_sheet

// The windows of a property sheet as SVG pictures: a sheet, a page or a
// dialog drawn from its windows as the screen shows them, and a message box
// drawn from what it was shown with. Each control is a group that carries
// its id, class, state, box and text (data-id, data-class, data-state,
// data-box, data-text), so a picture can be read back.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tolv_show_sheet {

// One control as a picture shows it, for comparing two pictures control by
// control: its id, class, state, box and text, and its drawing (a picture's
// pixels among it) without what follows the focus.
struct ControlLook {
  int id = 0;
  std::string cls, state, text, drawing;
  RECT box{};
  bool focused = false;  // it has the focus (an owner-drawn control draws itself for it)
};

// The window (a property sheet with its tab names and current page, or a
// dialog) under a caption bar: the window's own caption, or `title`. With
// `looks`, each control drawn is also described there (the picture then
// leaves out the default button's emphasis, which follows the focus).
std::string DrawSheet(HWND window, const std::u16string& title = std::u16string(),
                      std::vector<ControlLook>* looks = nullptr);
// Every shown control of the window (a sheet: of its current page), in the
// order the picture draws them. Without `pixels` nothing is painted: the
// pictures are left out, and the window is only read.
std::vector<ControlLook> LookOf(HWND window, bool pixels);
// A message box: its caption, its icon, its text line by line and its
// buttons, the one that `answer` names framed.
std::string DrawMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags, int answer);
// Whether a message box of `flags` has the button that answers `answer`.
bool BoxHasButton(UINT flags, int answer);

// Helpers the pictures share.
std::string Utf8(const std::u16string& text);
std::string Xml(const std::u16string& text);  // escaped for XML, line breaks as blanks
// A window's text as drawn: a button's or label's without its shortcut
// marks ("&&" as one '&'), any other window's as it holds it.
std::u16string WindowText(HWND h);
std::u16string WithoutPrefixes(const std::u16string& text);  // the marks taken out
std::u16string ClassOf(HWND h);             // upper case
std::u16string TabName(HWND tab, int index);
bool Shown(HWND h);                          // WS_VISIBLE

}  // namespace tolv_show_sheet

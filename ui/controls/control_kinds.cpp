// The control kinds the page framework runs: the generic handler of each
// control type, the buttons every page answers (OK, Cancel, Defaults, Help)
// and the page handlers of help. The framework only knows them as the record
// handed to it here.
#include "ui/controls/control_handlers.h"
#include "ui/controls/help.h"
#include "ui/controls/picture_controls.h"

namespace {

constexpr uint8_t kUsableOnReadOnly = CTLOPT_READONLY_USABLE;

// Push-button actions of the common buttons.
const ButtonAction kActionOk{ACTION_OK, nullptr}, kActionCancel{ACTION_CANCEL, nullptr},
    kActionDefaults{ACTION_DEFAULTS, nullptr}, kActionHelp{ACTION_HELP, nullptr};

}  // namespace

const ControlTypeRow ControlTypeTable[] = {
    {CTL_COMBO, ctl_ComboBoxHandler},
    {CTL_LISTBOX, ctl_ListBoxHandler},
    {CTL_EDIT, ctl_NumberEditHandler},
    {CTL_RADIO, ctl_RadioHandler},
    {CTL_BUTTON, ctl_PushButtonHandler},
    {CTL_CHECKBOX, ctl_CheckBoxHandler},
    {CTL_SCROLLBAR, ctl_ScrollBarHandler},
    {CTL_UPDOWN, ctl_SpinHandler},
    {CTL_VALUE_TEXT, ctl_ValueTextHandler},
    {CTL_FILENAME_TEXT, ctl_FileNameTextHandler},
    {CTL_TRACKBAR, ctl_TrackbarHandler},
    {CTL_VALUE_ICON, ctl_IconHandler},
    {CTL_PICTURE, pic_PictureControlHandler},
    {CTL_GROUP, ctl_GroupHandler},
    {0, nullptr},
};

const ControlRecord CommonButtons[kCommonButtonCount] = {
    {1092, 0, nullptr, CTL_BUTTON, nullptr, &kActionOk, ID_NONE, ID_NONE, &kUsableOnReadOnly},
    {1091, 0, nullptr, CTL_BUTTON, nullptr, &kActionCancel, ID_NONE, ID_NONE, &kUsableOnReadOnly},
    {IDCANCEL, 0, nullptr, CTL_BUTTON, nullptr, &kActionCancel, ID_NONE, ID_NONE, &kUsableOnReadOnly},
    {1090, 0, nullptr, CTL_BUTTON, nullptr, &kActionDefaults, ID_NONE, ID_NONE, nullptr},
    {1341, 0, nullptr, CTL_BUTTON, nullptr, &kActionHelp, ID_NONE, ID_NONE, &kUsableOnReadOnly},
};

namespace {

const ControlKinds kControlKinds{ControlTypeTable, CommonButtons, dlg_OnHelpMessage, dlg_OnDestroyHelp};

// Handed over while the library loads, before any page receives a message.
const bool kControlKindsHanded = (dlg_SetControlKinds(&kControlKinds), true);

}  // namespace

// The settings tree of a favorite in the manage-favorites dialog: group
// headings, and one line per setting ("marker caption : value", the marker
// "*" when the value differs from the driver data's default). Nodes holding a
// differing setting are expanded.
//
// The shape is a constant table. Branches chosen by a value (job type 334,
// setting 321, the finisher kind of group 5317, the special-pages mode of
// 36874, the device colour kind of group 5104) are chosen by the builder as
// it recurses; no table is written.
#pragma once
#include <windows.h>

#include <cstdint>

struct MessageContext;
struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// One row of a tree table; a table ends with a row whose string id is -3.
struct TreeNode {
  int32_t stringId;        // group heading or caption string, or 0
  uint16_t functionId;     // setting, or 0 for a pure group heading
  const TreeNode* children;
};

// The tree of the favorite into tree control `treeId` of `dialog`: `settings`
// (5552 bytes) copied into `detail`, or without settings favorite `number`
// loaded into `detail`. The tree is emptied first. 1, or 0 when the favorite
// cannot be loaded (the tree stays empty).
int fvt_ShowFavorite(MessageContext* context, HWND dialog, SettingsModel* model, const SettingsBuffer* settings,
                     int number, int treeId, SettingsBuffer* detail);

// The tree of `settings` into `tree`, emptied first, with the device
// settings read from `device` (the dialog's in the manage dialog) and the
// paper margins of favorite `number`. Without a device buffer the device
// settings, and with them the finisher, are unknown: their lines and the
// finishing group are left out, the rest is built. 1, or 0 without the
// dialog's sheet.
int fvt_BuildTree(HWND dialog, HWND tree, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                  int number);

// The line of one setting of `settings` as the tree shows it (marker,
// caption, " : ", value), read with the dialog's device buffer: a new
// GlobalAlloc text and whether the value differs from the driver data's
// default. 1, or 0 when the setting is not shown.
int fvt_SettingLine(HWND dialog, SettingsModel* model, SettingsBuffer* settings, uint16_t functionId, WCHAR** text,
                    int* differs);

// 0 when the caption begins with "!" (the setting is never shown), else 1
// with every line feed removed from the text in place.
int fvt_CleanCaption(WCHAR* text);

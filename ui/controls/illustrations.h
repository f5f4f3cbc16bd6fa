// Pictures that illustrate the current settings: the finishing pictures
// (staple and punch, booklet, fold), the colour illustration, the small
// pictures that show one control's value, the model picture and the printer
// composed from the driver data's picture records with its installed
// options. Each is a bitmap choice of the picture controls.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/ddd_reader.h"
#include "ui/controls/picture_controls.h"

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;
struct SheetState;

// The settings the illustrations and the information panel read, each as the
// setting holds it; a setting the rules switch off keeps the default.
struct IllustrationSettings {
  int32_t s294;              // 0
  int32_t orientation;       // 7: 1 portrait
  int32_t rotation;          // 1 or 2, derived from the orientation and 295
  int32_t collate;           // 18 is 1
  int32_t duplex;            // 16
  int32_t colorMode;         // 270
  int32_t s1313;
  int32_t stapleKind;        // 295
  int32_t stapleCount;       // 264
  int32_t s1337;
  int32_t finishingMode;     // 321: 0 staple and punch, 1 booklet, 2 fold
  int32_t bookletSize;       // 296
  int32_t s1285;
  const WCHAR* stampName;    // 297, a pointer into the settings (null: none)
  int32_t staplePosition;    // 320
  int32_t punch;             // 341
  int32_t paperSize;         // 8
  int32_t s322;
  int32_t s446;
  int32_t s437;
  int32_t s441;
  int32_t s445;
  int32_t fold;              // 465 is 2 with feature bit 45, else 1328
  int32_t s332;
  int32_t s458;
  int32_t s404;
  int32_t s1340;
  int32_t s405;
  int32_t s406;
  int32_t s339;
  int32_t s1330;
  int32_t s448;
  int32_t s449;
  int32_t s450;
  int32_t annotation;        // the first of 1296 to 1301 that is not 0
};

// Answers of the snapshot.
enum : int { ILL_SNAPSHOT_OK = 0, ILL_SNAPSHOT_BAD = 2, ILL_SNAPSHOT_UNREADABLE = 4 };

// The snapshot of the page's working settings.
int pic_CollectIllustrationSettings(SettingsBuffer* settings, DeviceBuffer* device, HWND page,
                                    IllustrationSettings* out);
// The same over a model and buffers; the feature words decide the fold flag.
int ill_CollectSettings(SettingsModel* model, HANDLE printer, const uint32_t features[3], SettingsBuffer* settings,
                        DeviceBuffer* device, IllustrationSettings* out);

// ---- finishing ----
// 2 x (orientation is not portrait) + the flip flag of setting 437.
int ill_FinishingColumn(const IllustrationSettings* s);
// Bitmap ids, or -1 for no picture.
int32_t ill_StaplePictureId(const IllustrationSettings* s);
int32_t ill_BookletPictureId(const IllustrationSettings* s);
int32_t ill_FoldPictureId(const IllustrationSettings* s);
// The picture of the sheets bound at their right edge in the place of the
// 2-sided picture `id` bound at the side; other ids as they are.
int32_t ill_RightBoundDuplexPicture(int32_t id);
// By setting 321: the staple, booklet or fold picture; -1 for none.
int32_t ill_FinishingPictureId(const IllustrationSettings* s);
int ill_FinishingPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette);

// ---- colour illustration ----
// The bitmap of colour mode 270 with 271, 390 and 293; for modes 0 and 3
// `listCached` says the option list of 270 is in the sheet's cache and
// `listHasColor` that it offers value 2. -1 for none.
int32_t ill_ColorIllustrationId(int32_t mode, int32_t s271, int32_t s390, int32_t s293, int listCached,
                                int listHasColor);
int ill_BuildColorIllustration(HMODULE resources, HWND control, int32_t controlId, SettingsBuffer* settings,
                               DeviceBuffer* device, BitmapEntry** list, HPALETTE* palette);

// ---- value pictures ----
struct ValuePictureRow {
  int32_t value;
  int32_t bitmapId;
};
struct OrientationPictureRow {
  int32_t value;
  int32_t portrait;  // when setting 7 is 1
  int32_t other;
};
int32_t ill_LookupValuePicture(const ValuePictureRow* rows, int count, int32_t value);
int32_t ill_LookupOrientationPicture(const OrientationPictureRow* rows, int count, int32_t value,
                                     int32_t orientation);
// The bitmap of the control's current value (read as 16 bits), or ID_NONE.
int32_t ill_PictureIdFromValue(HWND page, const ValuePictureRow* rows, int count, int32_t controlId);
int32_t ill_PictureIdByOrientation(HWND page, const OrientationPictureRow* rows, int count, int32_t controlId);

// Bitmap choices of the value pictures, by control (setting).
int ill_DuplexUnitPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);    // 3465 (438)
int ill_ColorModePicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);     // 3849, 2232 (270)
int ill_ColorTypePicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);     // 2233 (271), first page
int ill_ColorTypePicture2(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);    // 2233 (271), second page
int ill_ColorMatchPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);    // 2234 (293)
int ill_ImageTypePicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);     // 2235 (390)
int ill_DitherPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);        // 2236 (291)
int ill_Setting448Picture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);    // 3772 (448)
int ill_JobTypePicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);       // 3836 (334)
int ill_Setting1882Picture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);   // 4917, 4947 (1882)
int ill_DuplexPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);        // 3838 (16)
int ill_StaplePositionPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);  // 3850 (320)
int ill_PunchPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);         // 3851 (341, with 445)
// The row of the punch pictures for punch value `punch` and binding edge
// `edge` (setting 445: 0 left, 1 top, 2 right): a two-hole punch (1) stands
// on the binding edge; other values have their own row.
int32_t ill_PunchRow(int32_t punch, int32_t edge);
// The row of a two-hole punch on the right edge: no punch value (those are
// 16 bits) has it, so the row of value 5 keeps its own pictures.
constexpr int32_t ILL_PUNCH_ROW_TWO_RIGHT = 0x10000;
int ill_LoadModelPicture(HMODULE, HWND, int32_t, BitmapEntry**, HPALETTE*);     // 3852

// ---- the composed printer picture ----
// 1 when the condition holds, 0 when not, -1 when the setting cannot be read.
int ill_TestPictureCondition(SettingsBuffer* settings, DeviceBuffer* device, const DddCondition* condition);
// Whether picture record `record` belongs in control 1187 or 1310 (featureWord0
// is the first driver feature word): PIC_OK with *accept, PIC_UNREADABLE.
int ill_AcceptPictureRecord(SettingsBuffer* settings, DeviceBuffer* device, const DddPlacementRecord* record,
                            int32_t controlId, uint32_t featureWord0, int* accept);
int ill_ComposePicture(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, HMODULE resources,
                       HWND window, int32_t controlId, uint32_t featureWord0, BitmapEntry** list, HPALETTE* palette);
int ill_ComposeDevicePicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette);

// ---- showing a picture by the settings ----
// The extra data of ill_VisibilityHandler: the page's own handler (called
// first, with its extra data), or null for the control type's generic one.
struct VisibilityInfo {
  ControlHandler own;
  const void* ownExtra;
};
int32_t ill_VisibilityHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
// Shows the control and control 1573, or hides both. 1 when they were set.
int ill_UpdatePictureVisibility(MessageContext* context, const ControlRecord* record);
// Whether the finishing illustration draws anything for the page's printer
// (only printers of product kind 3 or 4 have one).
bool ill_HasFinishingPicture(HWND page);
// The control handler of a picture that shows the finishing illustration:
// on a printer without one the control is hidden (it would only ever be an
// empty box), else the generic picture handling.
int32_t ill_FinishingPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                    const ControlRecord* record, const void* extra);

// The checks the sheet runs when settings are applied or a favorite is taken:
// the sheet-wide consistency pass, the margins of the custom papers (margins
// that no longer fit a paper are reset to the defaults and named), and the
// page-fit test; up to two texts for the user.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/margin_store.h"

// The texts of one check: either may be null.
struct MessagePair {
  WCHAR* text[2];
};

// Flags of psz_CheckSettingsOnApply.
enum : uint32_t { CHECK_SHEET_PASS = 0x1, CHECK_PAGE_FIT = 0x2 };
// The custom papers a margin check looks at, and a free slot of the list.
constexpr int kMarginPaperSlots = 21;

// Runs the checks. `mode` names the occasion: 1 the check at sheet open, 0 at
// Apply or when a favorite is taken; both run the same steps. The host-window
// test reads the sheet's name and flags from the page's sheet state, or the
// printer's name and `sheetFlags` when the page keeps none. With a page window
// the margins are written per user when the window's host is the system's
// printing-preferences window; without one the margin check runs only when
// setting 463 (per-user margins) is 1. 1 with *pair (null when nothing is to
// be said), 0 on failure.
int psz_CheckSettingsOnApply(HMODULE resources, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                             int sheetFlags, DeviceBuffer* device, int resolutionArgument, int mode, uint32_t flags,
                             int marginCheck, int messageId, const uint32_t unitFlags[2], HWND page,
                             MessagePair** pair);
// Text 0 or 1 of the pair (status 0); null with status 1 for another index,
// null with status 0 for a null pair.
const WCHAR* psz_GetMessageText(const MessagePair* pair, int index, int* status);
// Frees both texts and the pair and nulls the pointer: 1, 0 for a null pointer.
int psz_FreeMessagePair(MessagePair** pair);

struct MessageContext;
struct MarginValues;

// A new margin or paper size of a page checked against the margins: size
// mode 0 puts the value into a copy of `margins` at `index` (4: all four) and
// tests the axes it touches; with size mode the value is the paper's new width
// (index 0) or length (index 1), tested against its stored margins. 1 fits, -1
// too large, 0 on failure.
int psz_CheckMarginValue(MessageContext* context, const MarginValues* margins, uint16_t paperCode, int index,
                         uint32_t value, int sizeMode);

// The two margins of one axis (index 0 the width, 1 the length) against the
// paper's extent on it: with `useStored` the paper's stored margins (per user
// or from the table) and the given extent, otherwise the given margins and
// the paper's extent. 1 when they are less than the extent, -1 otherwise, 0
// on failure.
int psz_CheckMarginAxis(HANDLE printer, const ConstraintContext* context, uint16_t paperCode, int axis,
                        const int32_t margins[4], const DddPoint* extent, const MarginTable* table, int perUser,
                        int useStored);
// The custom and user-defined papers (at most 21) whose stored margins no
// longer fit, into `papers` (zero for a free slot); a paper whose size was
// never set (an extent of 0) is passed over. 1 none, -1 some, 0 failure.
int psz_FindOversizedMargins(HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device, SettingsModel* model,
                             int perUser, uint16_t papers[kMarginPaperSlots]);
// Writes the default margins for each listed paper (per user or into the
// shared table) and sets setting 463 to the per-user flag. 1, 0 on failure.
int psz_ResetMarginsToDefault(HANDLE printer, const ConstraintContext* context, int perUser,
                              const uint16_t papers[kMarginPaperSlots]);
// One line per paper (string 706 with the paper's text and the default
// margin), at most 1023 characters in all. Appended to *text (a GlobalAlloc
// block, replaced) when `append` is set; else a new text: the lines alone for
// message id -3, otherwise message `messageId` with the lines. 1 (also
// without papers), 0 on failure.
int psz_BuildMarginMessage(HMODULE resources, const ConstraintContext* context, int messageId,
                           const uint16_t papers[kMarginPaperSlots], WCHAR** text, int append);

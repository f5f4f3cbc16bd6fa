// The printer pictures of the first page that belong to the status monitor:
// the input-tray picture (1187) and the printer-link picture (3856) start the
// status tool when clicked, and the link picture polls the "BidiLink" value
// of the printer's status-monitor key while the page is active.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

constexpr int32_t kStatusPictureId = 1187;
constexpr int32_t kLinkPictureId = 3856;
constexpr UINT_PTR kLinkTimerId = 1;
constexpr UINT kLinkPollMilliseconds = 5000;

// Picture 1187's window procedure: a click starts the status tool while the
// monitor is on for the page; the hand cursor only then.
LRESULT pg_StatusPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record);
// Picture 3856's window procedure: each tick of its timer updates the
// picture (nothing without a sheet), a click starts the status tool, and
// the timer ends with the window.
LRESULT pg_BidiPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record);
// Picture 3856's control handler: the timer runs from activation until the
// page is left, reset or destroyed, never on drivers with feature -65486.
int32_t pg_BidiPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra);
// Shows and enables the picture when the monitor is on and "BidiLink" reads
// 1 in its first 16 bits; hides and disables it otherwise. 1, 0 without a window.
int pg_UpdateBidiLink(HWND page, int32_t controlId);

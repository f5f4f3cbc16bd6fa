// The status button of page 1 (control 3831): the status tool or, with
// feature -65486, the printer's web page or local device tool.
#pragma once
#include "ui/sheet/page_framework.h"

// Picks the web-page variant with feature -65486, else the status-tool variant.
int32_t ctl_StatusButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra);
// Starts the status tool when the status monitor is on; hidden when it is off.
int32_t ctl_StatusToolButton(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra);
// Opens the web page or the local tool; enabled where one of them can be had.
int32_t ctl_WebPageButton(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                          const ControlRecord* record, const void* extra);

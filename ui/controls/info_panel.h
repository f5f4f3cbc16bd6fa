// The information panel under the printer picture: six tooltip lines that
// sum up the current settings, each over a 32 x 32 icon cell of the panel.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/controls/icon_strip.h"
#include "ui/controls/illustrations.h"
#include "ui/sheet/page_framework.h"

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// One "name: value" piece of a line: the setting's display name, string 5314
// and the name of its option whose value equals `value` (compared as
// `valueType`), cut at its last carriage return. 0 when no option matches.
int info_AppendSetting(SettingsModel* model, InfoPanelLine* line, uint16_t functionId, int32_t value,
                       uint16_t valueType);
// String 5315 between two pieces of a line: 1, 0 when the string is missing.
int info_AppendJoiner(InfoPanelLine* line);
// Line j of the panel from the snapshot (line 2 in its feature 0x8000000
// form when `specialPages` is set; line 1 is empty for a fax job). 1, or 0
// with the line emptied and hidden.
int info_BuildLine(SettingsModel* model, const IllustrationSettings* s, int j, bool specialPages, bool faxJob,
                   InfoPanelLine* line);
// Every line from the page's working settings. Each line is built on its
// own: a line that cannot be built is emptied and hidden and the others are
// still built. 1 when all were built.
int info_BuildLines(HWND window, SettingsBuffer* settings, DeviceBuffer* device, InfoPanelLines* lines);
// The tool rectangle of line j over the panel's rectangle (dialog
// coordinates): the cell at column j / 4, row j mod 4; empty when not shown.
RECT info_ToolRect(const RECT& panel, int j, bool shown);
// The lines rebuilt and the six tools placed over the panel control. 1, or 0
// when the panel, its tooltip window or the working settings are missing or a
// line could not be built (the tools follow the lines all the same).
int info_UpdatePanel(MessageContext* context, int32_t panelId);

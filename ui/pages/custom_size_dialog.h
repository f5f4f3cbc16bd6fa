// The custom-size dialog (page 55, template 3790): the width and length of
// the document's user-defined paper size (paper code 256, settings 1863 and
// 1864), each checked against the other and against the paper margins.
#pragma once
#include "ui/controls/control_records.h"
#include "ui/sheet/page_framework.h"

// The value check of both size edits: 1 store, 2 refused (the edit shows the
// setting again), -1 on failure. While one of the dialog's warnings is on
// screen every check answers 2 without a message.
int32_t usz_CheckSizeEdit(MessageContext* context, UINT message, const ControlRecord* record,
                          const NumberEditInfo* info, void* value, uint32_t flags);

// The output paper's Custom Size button: the dialog it opens sizes the output
// paper (setting 262), whose OK makes the custom size the output paper, not
// the document's paper.
int32_t usz_OutputSizeButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

INT_PTR CALLBACK usz_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

extern const PageControlTable kCustomSizeControls;
extern const PageDescriptor kCustomSizeDialog;

// Paper, tray and finishing checks: whether the paper fits the chosen tray,
// media, output tray or finishing unit (the extent operators and extent
// classes of rule conditions), whether a multi-sheet layout fits its paper,
// which output destination the finishing settings lead to, and whether the
// paper setting names a paper the spooler and the model know.
//
// Sizes are 16-bit numbers in the unit of the DDD's paper records and of the
// custom paper size settings.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/constraint_engine.h"
#include "core/ddd_reader.h"
#include "core/settings_model.h"

// Bits of the fields of a paper context; the same bits mark the settings a
// conflict message lists for the extent bits of a ConflictSet.
enum : uint32_t {
  PAPER_BIT_PAPER_8 = 0x1,
  PAPER_BIT_PAPER_262 = 0x2,
  PAPER_BIT_TRAY_13 = 0x4,
  PAPER_BIT_TRAY_265 = 0x8,
  PAPER_BIT_MEDIA = 0x10,
  PAPER_BIT_OUTPUT = 0x20,
  PAPER_BIT_PAPER_410 = 0x40,
  PAPER_BIT_PAPER_411 = 0x80,
  PAPER_BIT_407 = 0x100,
  PAPER_BIT_408 = 0x200,
  PAPER_BIT_409 = 0x400,
  PAPER_BIT_INSERT = 0x800,
  PAPER_BIT_PAPER_1883 = 0x1000,
  PAPER_BIT_TRAY_1885 = 0x2000,
};

// The paper settings of a change, each read with the change's value when the
// change is for that setting, else the current value.
struct PaperContext {
  uint16_t paper;        // 262, or 8 when 262 is 267
  uint16_t tray;         // 265, or 13 (see cst_GetPaperContext)
  uint16_t media;        // 389
  uint32_t mediaSwitch;  // 1313
  uint16_t insertTray;   // 333
  uint16_t insertSwitch; // 332
  uint16_t output;       // 266
  uint16_t paper410;
  uint16_t paper411;
  uint32_t bits;  // PAPER_BIT_* of the fields taken
};

// 1, or 0 when a value cannot be read (the whole context fails).
int cst_GetPaperContext(const ConstraintContext* context, const ItemChange* change, PaperContext* out);
// Paper from 1883 and tray from 1885 (the second paper of class 4).
int cst_GetPaperContext2(const ConstraintContext* context, const ItemChange* change, PaperContext* out);
// {width, length} of a paper code: a custom slot's size settings, the
// user-defined size for 256, else the minimum size of its paper record. 1/0.
int cst_GetPaperExtent(const ConstraintContext* context, uint16_t paperCode, DddPoint* extent);
// The minimum and maximum extents of range record `kind` (5 or 6) `key`, and
// whether it applies (its second Id list holds 262). 1, or 0 when the record
// cannot be read.
int cst_GetRangeExtents(const ConstraintContext* context, uint16_t kind, uint16_t key, DddPoint* minimum,
                        DddPoint* maximum, int* applies);
// The printable {width, length} of a paper code. 1/0.
int cst_GetPrintableExtent(const ConstraintContext* context, uint16_t paperCode, DddPoint* extent);

// Operator 9: CST_COND_TRUE when the custom paper does not fit the size pair
// (kind 17) `pairKey` (*bits becomes 2 then), CST_COND_FALSE when it fits or
// the paper is not custom, CST_EBAD on a read failure.
int cst_TestPaperOperator9(const ConstraintContext* context, const ItemChange* change, uint16_t pairKey,
                           int16_t* bits);
// Operator 9 of a condition: the size pair is the further number of the
// option record of the condition's FunctionID and value (the item record when
// the condition has no value).
int cst_TestConditionOperator9(const ConstraintContext* context, const ItemChange* change,
                               const DddCondition* condition, int16_t* bits);
// Operators 7, 8, 10, 11, 12 (after the value comparison held): CST_COND_TRUE
// when a custom or user-defined paper does not fit the range of its tray (7,
// 10; 11 with width and length exchanged; 12 when it fits neither way) or of
// its media (8), or the range does not bound paper sizes; *bits gets the
// gathered bits of the fields concerned. CST_COND_FALSE for any other paper,
// CST_EBAD on a read failure.
int cst_TestPaperRange(const ConstraintContext* context, const ItemChange* change, const DddCondition* condition,
                       int16_t* bits);

// Classes 1-3 and 5-9 (rule flags & 0x3C00): CST_TEST_TRUE when the class's
// paper does not fit its range, and the class's bits are ORed into *bits;
// CST_TEST_FALSE with *bits set to 0 when it fits, when the class does not
// compare (its switch is 0), or when the range does not bound paper sizes;
// CST_TEST_ERROR on a read failure. The mode filter of the rule comes first.
// Class 4 goes to cst_CheckPaperLimits; a rule without class does not fire.
int cst_CheckExtentClass(int mode, const ConstraintContext* context, const ItemChange* change,
                         const DddRuleRecord* rule, int16_t* bits);
// Class 4: CST_TEST_TRUE when a custom or user-defined paper lies outside the
// size limits of its paper record (a paper without record has none).
int cst_CheckPaperLimits(int mode, const ConstraintContext* context, const ItemChange* change,
                         const DddRuleRecord* rule);

// Answers of the page-fit test.
enum : int { CST_FIT_OK = 0, CST_FIT_ERROR = 1, CST_FIT_TOO_SMALL = 13, CST_FIT_OVERFLOW = 14 };
// Whether a multi-sheet layout fits its output paper. With 13 or 14, *others
// (when asked) is a new zero-terminated GlobalAlloc list of the other settings
// involved; the caller frees it.
int cst_TestPageFit(const ConstraintContext* context, const ItemChange* change, uint16_t** others);
// The scales within [lowest, highest] at which the page-fit test finds the
// layout fitting (every one when the test does not apply): 1 with
// *low..*high, an empty run (*low > *high) when none fits; 0 on error.
int cst_GetPageFitScales(const ConstraintContext* context, const ItemChange* change, int32_t lowest, int32_t highest,
                         int32_t* low, int32_t* high);

// Derives the output destination (setting 266) from the finishing settings and
// stores it when it differs. 1 with *output the derived value, 0 on failure.
int cst_DeriveOutputTray(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* output);

// The sheet pass's output tray: when feature bit 40 is set and a finisher is
// installed, derives the output destination and applies the table-7 rules of
// its option (mode 2, apply mode). Non-zero when done, 0 on failure.
int cst_ResolveOutputTray(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device);
// Whether paper 8 names a paper the spooler and the model know; a spooler form
// known only by its number or name is replaced by the model's paper code.
// 0 ok, 1 error (the paper is unknown), 2 out of memory.
int cst_ValidatePaperForm(HANDLE printer, ConstraintContext* context);
// First step of the sheet pass: a DEVMODE size is copied to the custom size,
// the form is validated when asked, and a paper the model does not know is
// replaced by the DDD default (8 is then listed in the ChangedIdList of inline
// room kChangedInline). 0 ok, 1 error.
int cst_CheckSheetPaper(int validate, HANDLE printer, ConstraintContext* context, uint16_t** list,
                        uint16_t* count);

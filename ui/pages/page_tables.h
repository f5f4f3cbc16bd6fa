// The control tables of the pages. Every page carries the page-level record
// first; until a page's own controls are listed, that record is its table.
#pragma once
#include "ui/sheet/page_framework.h"

// The page-level record of a page without controls of its own.
extern const ControlRecord kPageLevelRecord[1];

// Page 1's tables, one per template variant (518, 3856, 580).
extern const PageControlTable kPage1Controls;
extern const PageControlTable kPage1StaplerControls;
extern const PageControlTable kPage1NoticeControls;

// Page 2 (template 566) and the dialogs of the main pages: 10 (509), 21
// (534), 53 (3731) and 54 (3771).
extern const PageControlTable kPage2Controls;
extern const PageControlTable kPage10Controls;
extern const PageControlTable kPage21Controls;
extern const PageControlTable kPage37Controls;
extern const PageControlTable kPage48Controls;
extern const PageControlTable kPage53Controls;
// The paper source dialogs the paper dialog's source buttons open: the
// bypass tray (40, 3460) and automatic tray selection (41, 3490).
extern const PageControlTable kPage40Controls;
extern const PageControlTable kPage41Controls;
extern const PageControlTable kPage54Controls;

#define TOLV_PAGE_ONLY_TABLES(X)                                                                              \
  X(5) X(46) X(13) X(52) X(52Short) X(4) X(8) X(23) X(39) X(47) X(56) X(57) X(58)
#define TOLV_DECLARE_PAGE_ONLY(n) extern const PageControlTable kPageOnlyTable##n;
TOLV_PAGE_ONLY_TABLES(TOLV_DECLARE_PAGE_ONLY)
#undef TOLV_DECLARE_PAGE_ONLY

// The pages of the sheets as data: a descriptor (template and page procedure)
// for every tab, nested-sheet page and dialog, and a page entry with the
// page's control table for each of them and for each tab variant.
#pragma once
#include "ui/sheet/page_framework.h"

// Tab variants, chosen by the tab lists.
extern const PageEntry kTabPage1;        // template 518
extern const PageEntry kTabPage1Stapler; // template 3856, finisher kind 2
extern const PageEntry kTabPage1Notice;  // template 580, finisher kind 3
extern const PageEntry kTabPage2;        // template 566
extern const PageEntry kTabPage3;        // template 2231
extern const PageEntry kTabPage3Colour;  // template 2561, device colour kind 2
extern const PageEntry kTabPage5;        // template 501
extern const PageEntry kTabPage46;       // template 3580, in place of page 5 with feature 0x2000000
extern const PageEntry kTabPage13;       // template 504
extern const PageEntry kTabPage52;       // template 517
extern const PageEntry kTabPage52Short;  // template 6011, with feature -65495

// Descriptors of the nested-sheet pages and dialogs, for the push-button
// actions of the pages that open them.
#define TOLV_PAGE_DESCRIPTORS(X)                                                                               \
  X(11) X(14) X(26) X(27) X(28) X(29) X(39) X(56) X(57) X(58) X(4) X(8) X(10) X(16) X(20) X(21) X(22) X(23) \
  X(23Second) X(24) X(24Second) X(35) X(36) X(37) X(40) X(41) X(42) X(43) X(44) X(47) X(48) X(53) X(54)
#define TOLV_DECLARE_DESCRIPTOR(n) extern const PageDescriptor kPage##n##Descriptor;
TOLV_PAGE_DESCRIPTORS(TOLV_DECLARE_DESCRIPTOR)
#undef TOLV_DECLARE_DESCRIPTOR

// Every descriptor of the package's pages (tabs, nested-sheet pages, dialogs),
// for the push-button actions that open them and for the template checks.
extern const PageDescriptor* const kAllPageDescriptors[];
extern const int kAllPageDescriptorCount;
// Every page entry (tab variants and dependents).
extern const PageEntry* const kAllPageEntries[];
extern const int kAllPageEntryCount;
// The notice wizard's three pages (56, 57, 58), as the button that opens it lists them.
extern const PageDescriptor* const kNoticeWizardDescriptors[3];

// The control tables of the pages that list no controls of their own yet.
#include "ui/pages/page_tables.h"

// Help context of every tab.
constexpr uint32_t kTabHelpId = 9999;

const ControlRecord kPageLevelRecord[1] = {
    {ID_NONE, 0, nullptr, CTL_NONE, nullptr, nullptr, ID_NONE, ID_NONE, nullptr},
};

#define TOLV_DEFINE_PAGE_ONLY(n) \
  const PageControlTable kPageOnlyTable##n = {kPageLevelRecord, 1, kTabHelpId, nullptr, nullptr, 0};
TOLV_PAGE_ONLY_TABLES(TOLV_DEFINE_PAGE_ONLY)
#undef TOLV_DEFINE_PAGE_ONLY

// The control tables of page 1 (the first tab of the document sheet), one per
// template variant.
#include "ui/pages/page_tables.h"

const PageControlTable kPage1Controls = {kPageLevelRecord, 1, 9999, nullptr, nullptr, 0};
const PageControlTable kPage1StaplerControls = {kPageLevelRecord, 1, 9999, nullptr, nullptr, 0};
const PageControlTable kPage1NoticeControls = {kPageLevelRecord, 1, 9999, nullptr, nullptr, 0};

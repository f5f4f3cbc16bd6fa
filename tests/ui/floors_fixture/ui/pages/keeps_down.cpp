// A page file that includes only floors under it.
#include "ui/controls/control_handlers.h"
#include "ui/sheet/page_framework.h"

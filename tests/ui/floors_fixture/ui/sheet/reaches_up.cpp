// A framework file that names a control handler: the floor check must refuse it.
#include "ui/controls/control_handlers.h"

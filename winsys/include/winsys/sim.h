// The control API of the simulated Windows, for tests and tools only: the
// package's own code never includes this header. One header per service
// (sim_<service>.h, implemented in winsys/src/<service>/), all included here;
// tests and tools include this one.
#pragma once
#include "sim_base.h"
#include "sim_faults.h"
#include "sim_leaks.h"
#include "sim_misuse.h"
#include "sim_acting.h"
#include "sim_memory.h"
#include "sim_files.h"
#include "sim_text.h"
#include "sim_sync.h"
#include "sim_modules.h"
#include "sim_registry.h"
#include "sim_system.h"
#include "sim_user.h"
#include "sim_ui_script.h"
#include "sim_process.h"
#include "sim_setupapi.h"
#include "sim_spooler.h"
#include "sim_jobs.h"
#include "sim_driver_ui.h"
#include "sim_ports.h"
#include "sim_gdi.h"
#include "sim_display.h"
#include "sim_commdlg.h"
#include "sim_comctl.h"

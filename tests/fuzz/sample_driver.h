// The sample printer's driver as the fuzz worlds install it: the renderer,
// the model's data files and the libraries they load, from the build tree.
// The renderer is its own configuration library (it answers no document
// events); a world that meets tolvui puts tolvui in that place.
#pragma once

#include <winsys/sim.h>

#include <string>

#include "tools/buildtree/build_tree.h"

inline winsys::sim::DriverSpec fuzz_SampleDriver() {
  const std::string dir = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
  const auto built = [](const char* relative) { return std::string(tolv_build::BuildPath(relative)); };
  winsys::sim::DriverSpec driver;
  driver.name = u"Sample";
  driver.driverFile = {built(TOLV_FUZZ_RENDERER), u"tolvgr.dll"};
  driver.configFile = driver.driverFile;
  driver.dataFile = {dir + "/VMZ220B.DDD", u"VMZ220B.DDD"};
  driver.dependentFiles = {
      {dir + "/VMZ220BX.DDD", u"VMZ220BX.DDD"},         {dir + "/VMZ220BX.cfg", u"VMZ220BX.cfg"},
      {dir + "/tolv.cfg", u"tolv.cfg"},                 {built(TOLV_FUZZ_STRING_LIBRARY), u"VMZ220ST.DLL"},
      {built(TOLV_FUZZ_NJCL_LIBRARY), u"VNJCL.DLL"},    {built(TOLV_FUZZ_RESOURCE_FILE), u"tolvres.dll"},
      {built(TOLV_FUZZ_DATA_ACCESS), u"tolvdm.dll"},    {built(TOLV_FUZZ_ZK_LIBRARY), u"ZKzd220.DLL"},
      {built(TOLV_FUZZ_NIE_LIBRARY), u"VNIE.DLL"},
  };
  return driver;
}

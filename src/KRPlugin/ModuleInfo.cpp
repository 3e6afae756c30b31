/*
 * Gives the module's name, also exported, and its log file name.
 */
#include "ModuleInfo.h"
#include "KRPluginExport.h"

namespace kr {
const char* ModuleName() { return "KRPlugin"; }
const char* LogFileName() { return "QVDF2_PLI"; }
} // namespace kr

KRPLUGIN_API const char* KrModuleName() { return kr::ModuleName(); }

/*
 * Supplies the fixed strings for the module's name and log file.
 */
#include "ModuleInfo.h"

namespace kr {
const char* ModuleName() { return "KRP"; }
const char* LogFileName() { return "QVDF2_KRP"; }
} // namespace kr

/*
 * Supplies the module's name, also as a C export, and its log name.
 */
#include "ModuleInfo.h"
#include "KREditorExport.h"

namespace kr {
const char* ModuleName() { return "KREditor"; }
const char* LogFileName() { return "QVDF2_EDR"; }
} // namespace kr

extern "C" KREDITOR_API const char* KrModuleName() { return kr::ModuleName(); }

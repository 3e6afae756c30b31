#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CString.h"

// String tables per module, id -> UTF-8 text, looked up in the current
// resource module first, then in the main program's, then in the other
// libraries', as the resource chain did. Modules are named "KRP", "KREditor", "KRPlugin".
namespace kr {

using StringEntry = std::pair<UINT, const char*>;

KRPLATFORM_API void RegisterStringTable(const char* module, std::initializer_list<StringEntry> entries);
KRPLATFORM_API void RegisterString(const char* module, UINT id, const char* utf8);
// Ids that two tables of one module registered with different texts, as
// "module:id"; each table is written apart, so a clash shows only here.
KRPLATFORM_API std::vector<std::string> ConflictingStringIds();

// Looks a string up in that module's table only; GBK.
KRPLATFORM_API bool FindModuleString(const char* module, UINT id, CString& out);
// Looks a string up along the chain: the module, the main program, the others; GBK.
KRPLATFORM_API bool LoadModuleString(const char* module, UINT id, CString& out);

// The module whose resources are current (the system's resource handle).
KRPLATFORM_API const char* GetResourceModule();
KRPLATFORM_API const char* SetResourceModule(const char* module);

// Switches the current resource module for the lifetime of the guard.
class KRPLATFORM_API CResourceModuleGuard {
public:
    explicit CResourceModuleGuard(const char* module) : m_saved(SetResourceModule(module)) { }
    ~CResourceModuleGuard() { SetResourceModule(m_saved); }
    CResourceModuleGuard(const CResourceModuleGuard&) = delete;
    CResourceModuleGuard& operator=(const CResourceModuleGuard&) = delete;

private:
    const char* m_saved;
};

} // namespace kr

#pragma once
#include "CString.h"

// Shared objects opened by path and their functions found by name.
KRPLATFORM_API HMODULE LoadLibrary(const char* path);
KRPLATFORM_API void* GetProcAddress(HMODULE module, const char* name);
KRPLATFORM_API BOOL FreeLibrary(HMODULE module);
// The text of the last loading failure of this thread.
KRPLATFORM_API CString GetLibraryError();

// A function pointer of a given type from a module, or nullptr.
template <typename Fn> Fn GetProc(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

#pragma once
#include "CString.h"

namespace kr {

// Starts a program by its file name, searched along PATH as a shell would,
// detached from this process: it keeps running when this one ends and
// nobody waits for it. 0 once the program runs; otherwise the system's
// error code of the failed start (ENOENT: no such program).
KRPLATFORM_API int StartDetachedProgram(const CString& program);

} // namespace kr

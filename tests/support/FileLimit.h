#pragma once
#include <functional>

namespace krtest {

// Runs the function in this process with its files unable to grow beyond
// limit bytes, so that any write past it fails as on a full disk; answers
// the function's result, or -1 when the limit could not be set. Not in a
// forked child: see RoleProcess.h for why a fork of a test program hangs.
int RunWithFileSizeLimit(long limit, const std::function<int()>& function);

} // namespace krtest

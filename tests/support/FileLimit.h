#pragma once
#include <functional>

namespace krtest {

// Runs the function in a child process whose files cannot grow beyond limit
// bytes, so that any write past it fails as on a full disk; the function's
// result (0..255), or -1 when the child did not end normally.
int RunWithFileSizeLimit(long limit, const std::function<int()>& function);

} // namespace krtest

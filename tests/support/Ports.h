#pragma once

namespace krtest {

// A port of 127.0.0.1 that nothing listens on: the kernel chose it for a
// socket that is closed again, so no test is using it.
int UnusedPort();

} // namespace krtest

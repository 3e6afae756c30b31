#pragma once
#include <functional>

#include "../PlatformExport.h"

namespace kr {

// Takes the requests to end the program from outside (StopRequests.h), with
// `end` as what a request does, and watches them in every event loop of the
// user-interface thread (the main one, a dialog's, a message box's) as well
// as in every wait. Call on that thread once QApplication exists. False when
// the requests cannot be taken.
KRPLATFORM_API bool TakeStopRequestsInEventLoops(std::function<void()> end);

} // namespace kr

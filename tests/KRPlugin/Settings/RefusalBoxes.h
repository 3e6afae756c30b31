#pragma once
#include "ScriptedMessageBox.h"

namespace krtest {

// The message boxes of the settings windows: a refusal is answered with its
// OK, a question from the script; the tests look at what was shown.
class RefusalBoxes : public ScriptedMessageBox {
public:
    RefusalBoxes() { AllowUnscripted(); }
};

} // namespace krtest

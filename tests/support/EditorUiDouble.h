#pragma once
#include "KREditor/Ui/EditorUi.h"

namespace krtest {

// Stands in for the windows of the editor and the plug-in for its lifetime:
// a test overrides the windows it scripts; every other one answers
// "cancelled" (or what a stand-in installed before this one answers), and no
// real window opens.
class CCancelledUi : public kr::IEditorUi {
public:
    CCancelledUi() { kr::InstallEditorUiStandIn(this); }
    ~CCancelledUi() override { kr::RemoveEditorUiStandIn(this); }
};

} // namespace krtest

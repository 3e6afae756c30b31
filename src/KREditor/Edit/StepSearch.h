#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CKRMXView;

// What the step number search decides: the step typed, the statement that
// holds it, and moving the view there. The dialog only shows the field.
class KREDITOR_API CStepSearch {
public:
    // The field takes at most this many characters.
    static constexpr int kFieldLimit = 6;
    // The step beyond the program's last one: an information, not an error.
    static constexpr UINT kBeyondLastStep = 59492;
    // The typed text is no number, or none in the range the program holds.
    static constexpr UINT kNotAStep = 4068;
    static constexpr UINT kStepOutOfRange = 4069;

    // Shows the whole program again before the question; false without a
    // view, document or editor object (nothing is asked then).
    bool Prepare(CKRMXView* view);
    // The text the field opens with.
    CString InitialText() const;
    // Takes the typed step; true when the dialog may end with OK, false
    // after the message that says why not.
    bool OnCmdSearch(const CString& text);
    // After OK: the found statement goes to the top and the cursor onto it.
    void MoveView();

    UINT m_nStep = 0;
    int m_bAtEnd = 0;
    int m_nResultRow = 0;
    CKRMXView* m_pView = nullptr;
};

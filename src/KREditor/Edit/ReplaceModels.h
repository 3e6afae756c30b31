#pragma once
// What the three replace dialogs do, without their windows: each press is
// checked first, asked once, and then carried out by one replace run.
#include <vector>

#include "CString.h"
#include "KREditor/Edit/ReplaceRequests.h"
#include "KREditor/Edit/ReplaceRun.h"
#include "KREditor/KREditorExport.h"

class CContact;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;

namespace kr::replace {

// Whether a dialog stays open after a press or closes.
enum class ReplaceEnd {
    Stay,
    Close
};

// The common start of the three: the view, its document, editor object
// and plug-in binding; the view shows the whole program again.
class KREDITOR_API CReplaceTarget {
public:
    // False when the view has no document or editor object.
    bool Target(CKRMXView* view);

    CKRMXView* m_pView = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    CTCoupler* m_pCoupler = nullptr;
    CCustomDLL* m_pCustomDLL = nullptr;
};

// The operand replace: a run of device numbers renumbered to another start.
class KREDITOR_API COmReplace : public CReplaceTarget {
public:
    void OmReplaceMain(CKRMXView* view) { Target(view); }
    // One press of Replace: 0 after a run or after No to the question, else
    // the message that refused the request (nothing changed then).
    UINT OnCmdReplace(const OmReplaceFields& fields, bool withoutAsking, bool moveComments, IReplaceConfirm& confirm);
};

// The replace run of a checked operand replace.
KREDITOR_API void RunOmReplace(CReplaceRun& run, const OmReplacePlan& plan, bool ask, bool moveComments);

// The index-register replace: indexed operands become the direct operands
// their registers' values address.
class KREDITOR_API CIxReplace : public CReplaceTarget {
public:
    static constexpr int kRows = 8;

    // Targets the view and makes the value table, every value empty.
    void InvokeDialog(CKRMXView* view);
    // Pages of eight registers; the last page may be partly empty.
    void OnCmdUp();
    void OnCmdDown();
    bool Paged() const { return static_cast<int>(m_Values.size()) > kRows; }
    // The entry shown in a row of the page; null beyond the table.
    IndexRegisterValue* Shown(int row);

    // OK: refusals and No keep the dialog open; a run closes it.
    ReplaceEnd OnOK(bool allSteps, const CString& firstStep, const CString& lastStep, bool confirm,
                    IReplaceConfirm& answers);
    // The message the last OK showed to refuse it, 0 when none.
    UINT m_Refused = 0;

    std::vector<IndexRegisterValue> m_Values;
    int m_First = 0;
};

KREDITOR_API void RunIxReplace(CReplaceRun& run, const std::vector<IndexRegisterValue>& values, const RowRange& rows,
                               bool ask);
// The direct operand an indexed one addresses with a value of its register:
// number + value x bit width, without the index, keeping the bit of a word
// and the digit group. 0, or the message when the number leaves the device.
KREDITOR_API UINT IndexedToDirect(const tagOPERAND_INFO& indexed, long long value, tagOPERAND_INFO& direct);

// The contact replace: normally open contacts of one device become
// normally closed, and the other way round.
class KREDITOR_API CContactReplace : public CReplaceTarget {
public:
    void AllReplaceMain(CKRMXView* view) { Target(view); }
    // Replace: refusals and No keep the dialog open; a run closes it.
    ReplaceEnd OnCmdReplace(const CString& device, bool confirm, IReplaceConfirm& answers);
    UINT m_Refused = 0;
};

KREDITOR_API void RunContactReplace(CReplaceRun& run, const CString& device, bool ask);
// Inverts one contact; 1 when it was normally open or normally closed.
KREDITOR_API int ReplaceAandB(CReplaceRun& run, CContact* element, int row);

} // namespace kr::replace

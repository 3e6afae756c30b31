#pragma once
#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"

class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// What the instruction entry dialog decides: the element kind list, the
// checks of a typed line and the storing of the element at the view's
// cursor. The dialog window only shows the fields and forwards to this.
class KREDITOR_API CInstructionEntry {
public:
    // The two commands that use the dialog for a count of lines to delete.
    static constexpr int kDeleteVertical = 2013;
    static constexpr int kDeleteHorizontal = 2014;
    static bool IsLineDeletion(int command) { return command == kDeleteVertical || command == kDeleteHorizontal; }
    // Captions of the dialog for those two.
    static constexpr UINT kDeleteVerticalCaption = 4062;
    static constexpr UINT kDeleteHorizontalCaption = 4063;

    // Entries of the element kind list.
    static constexpr int kKinds = 21;
    static constexpr int kAutomatic = 0;
    static constexpr int kInstruction = 8;
    static constexpr int kContinuation = 20;
    // String id of the first list entry; entry n has the id after it by n.
    static constexpr UINT kFirstKindText = 3000;

    enum Outcome {
        Stay = 0,     // refused (after its message): the dialog stays open
        Close = 1,    // stored: the dialog ends with OK
        StayOpen = 2, // stored while the dialog is kept open
    };

    // The list entry of an element command; 0 (automatic) for any other id.
    static int KindOfCommand(int command);
    // The list entry a function key selects in the dialog (Shift given as
    // the only modifier that counts); -1 for none.
    static int KindOfKey(UINT key, bool shift, bool ctrl, bool alt);
    static BOOL IsDigitString(const CString& text);

    // Sets the automatic kind from the line's instruction and cuts a contact
    // or coil line to its operands; 0, -1 for no word, or the message id of a
    // line that names no instruction.
    int AnalyzeParameter(int& kind, CString& text);

    // Stores the element of the typed line (m_strInstruction) for the list
    // entry chosen, or deletes the typed count of lines for the two deletion
    // commands. The typed line is left as it is, except that a motion-control
    // line is first completed from its item list (AnalyzeMcInstruction), for
    // the dialog to show.
    Outcome OnOK(int kind, bool keepOpen);

    // 1 when the line, trimmed and in capitals, begins with a motion-control
    // keyword (MCLIN, MCCRT, MCCCA, MCCMT or their D forms), else 0.
    static int IsMcInstruction(const CString& line);
    // The keyword followed by the operand text of the item chosen in the
    // list of its kind; the line as typed when the list gave no text, so a
    // cancelled list never costs the operands typed.
    static CString AnalyzeMcInstruction(const CString& line);

    CString m_strInstruction;
    CKRMXDoc* m_pDoc = nullptr;
    CKRMXView* m_pView = nullptr;
    int m_nCommand = 0;
    LadderSymbol m_nLadderSymbol = SymbolNone;

private:
    Outcome Refuse(UINT id);
    // A line refused as a whole because one of its operands names no
    // device says which one; any other refusal shows its message.
    Outcome RefuseLine(UINT id, const CString& line);
    // The first operand of the line that names no device of the model, for
    // a line whose instruction exists; empty when there is none.
    CString UnknownDevice(const CString& line);
    Outcome DeleteLines(const CString& text, int statements, bool keepOpen);
    // The checks of a kind; 0 passes, else the message id shown already or
    // to show (negative: refused without a message of its own).
    int CheckContact(int kind, const CString& text, int& parallel);
    int CheckCoil(const CString& text);
    int CheckLabel(const CString& text);
    int CheckInstruction(int autoKind, const CString& text);
    int CheckContinuation(const CString& text);
    int CheckCompare(CString& text, int& parallel);
    void WarnDoubleCoil(const CString& text);
    void OfferComments(int kind, const CString& text);

    CTCoupler* m_pCoupler = nullptr;
};

#pragma once
#include <functional>

#include "Collections.h"
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CContact;
class CCustomDLL;
class CKRMXView;
class CTCoupler;

// The editor object's ladder search.
class KREDITOR_API CLadderSearch {
public:
    // Finds the next element that uses the text (a device, or a mnemonic and
    // an operand), from the cell at column, row onwards (type 0), upwards
    // from the cursor or a step (1) or downwards (2). On a hit the cell goes
    // into column and row and the element is returned; a label hit returns
    // null with column 0; nothing found returns null with column 1 and the
    // row as it was; a scan that cannot go on leaves both unchanged.
    static CContact* Search(CTCoupler* coupler, CKRMXView* view, int step, CString text, int exact, int* column,
                            int* row);
    static CContact* SearchReal(CTCoupler* coupler, CKRMXView* view, int step, CString text, int exact, int* column,
                                int* row, int type);
};

// The device of an operand that lies offset places into its digit group
// (offset 0 for a plain operand), in the plug-in's own text: K4X0 covers X0
// to X7 and X10 to X17. Empty past the group or for text that is no operand.
KREDITOR_API CString CoveredOperand(CCustomDLL& binding, const CString& operand, int offset);

// Finds instructions where the controller will see them: in the instruction
// lists of the converted blocks, so that LD X0 finds a contact and MOV D5
// passes a DMOV box. Keeps its place between calls.
class KREDITOR_API CInstructionListSearch {
public:
    // Starts again at the block of a row.
    void Restart(int row)
    {
        m_BlockRow = row;
        m_NextLine = 0;
    }
    // The next line at or after the place whose mnemonic is the given one
    // (letters in any case) and, when an operand is given, which names its
    // device in one of its operands. True with the cell of the line's element
    // (the block's first cell where it cannot be told); the place moves
    // after the line.
    bool Next(CKRMXView* view, const CString& mnemonic, const CString& operand, int& column, int& row);
    // The same for a whole instruction: the next line that is this
    // instruction with these operands (the words in canonical form).
    bool NextLine(CKRMXView* view, const CStringArray& words, int& column, int& row);

    static bool Matches(CTCoupler& coupler, const CString& line, const CString& mnemonic, const CString& operand);
    static bool MatchesLine(CTCoupler& coupler, const CString& line, const CStringArray& words);

    int m_BlockRow = 0;
    int m_NextLine = 0;

private:
    bool Find(CKRMXView* view, const std::function<bool(CTCoupler&, const CString&)>& matches, int& column, int& row);
};

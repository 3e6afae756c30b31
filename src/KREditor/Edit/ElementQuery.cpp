// Reading the element under the cursor back as one instruction line.
#include "Interface/KRMXView.h"
#include "KREditor/Coupler/TCoupler.h"

namespace {

// The element command that enters a symbol, 0 for symbols without one.
int ElementKind(LadderSymbol symbol)
{
    // Several symbols share one command: one-cell instructions, boxes and compares are all entered
    // through 2010, both continuation marks through 2012. The 0 of the default tells QueryElement
    // to leave the caller's kind and text as they are.
    switch (symbol) {
    case SymbolContact: return 2005;
    case SymbolContactNot: return 2006;
    case SymbolRising: return 2015;
    case SymbolRisingNot: return 2120;
    case SymbolFalling: return 2016;
    case SymbolFallingNot: return 2121;
    case SymbolInv: return 2124;
    case SymbolMep: return 2125;
    case SymbolMef: return 2126;
    case SymbolOut: return 2009;
    case SymbolOutH: return 2127;
    case SymbolOutHS: return 2128;
    case SymbolOneCell:
    case SymbolBox:
    case SymbolCompare: return 2010;
    case SymbolContinue:
    case SymbolContinueFirst: return 2012;
    default: return 0;
    }
}

// The operand as the engineer typed it: a project variable's name when one was used.
CString TypedOperand(const CContact* cell)
{
    CString typed = cell->GetOperandVL();
    return typed.IsEmpty() ? cell->GetOperand() : typed;
}

} // namespace

// Returns 0 when there is no view, row or cell to read, otherwise 1, even if neither kind nor text
// was set. The position comes from the view's cursor, not from the two unnamed arguments, and the
// cursor may be moved.
int CTCoupler::QueryElement(CKRMXView* view, int& kind, CString& text, int, int)
{
    if (!view)
        return 0;
    const int row = view->m_CursorRow;
    if (view->GetLadderViewKind() == 0 && row >= GetContactMemZoneSize(static_cast<CView*>(view)))
        return 0;
    CContactMemZone* statement = GetContactMemZone(view, row);
    if (!statement)
        return 0;
    // Column 0 stands for the statement's key, not for a cell; kind keeps the caller's value.
    if (view->m_CursorColumn == 0) {
        text = statement->GetKeyString();
        return 1;
    }
    CContact* cell = GetContact(view, row, view->m_CursorColumn);
    if (!cell)
        return 0;
    // An element can span several cells, and its symbol and first operand are read from the first
    // one. The cursor itself moves there: on the last cell of an element over columns 4 to 6 it
    // ends at 4. Column 1 is the limit, since column 0 is no cell.
    while (cell->IsContinueToLeft() && view->m_CursorColumn > 1) {
        CContact* left = GetContact(view, row, view->m_CursorColumn - 1);
        if (!left)
            break;
        --view->m_CursorColumn;
        cell = left;
    }
    const int elementKind = ElementKind(cell->GetLadderSymbol());
    if (elementKind == 0)
        return 1;
    kind = elementKind;
    text = TypedOperand(cell);
    if (!cell->GetSubString().IsEmpty())
        text += " " + cell->GetSubString();
    const int column = view->m_CursorColumn;
    // Collects the operands of the cells that continue the element, up to the first that does not.
    // Cells holding MOV, K100 and D0 from column 4 on are read at 4, 5 and 6 and give "MOV K100
    // D0".
    for (int i = 1; column + i <= statement->GetSize(); ++i) {
        CContact* next = GetContact(view, row, column + i);
        if (!next || !next->IsContinueToLeft())
            break;
        text += " " + TypedOperand(next);
    }
    return 1;
}

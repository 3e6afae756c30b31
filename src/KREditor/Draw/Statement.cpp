// One statement as the view shows it: the comment block above its row, the
// step number and markers in the step column, its label, the band of a
// modified or faulty statement, its remark and its cells; and the top
// positions of all statements, which depend on the comment blocks.
#include <algorithm>
#include <cstdint>

#include "DrawInternal.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Model/ContactMemZone.h"
#include "Logger.h"

namespace {

CTCoupler* Coupler(CKRMXView* view)
{
    CKRMXDoc* doc = view->GetDocument();
    return doc ? doc->GetCoupler() : nullptr;
}

CString LabelCommentOf(CTCoupler* coupler, const CString& key)
{
    return key.IsEmpty() || !coupler ? CString() : coupler->GetComment(key, 0);
}

// The inline comment, then the label comment in brackets.
void BlockLines(CStringArray* lines, const CString& inlineComment, const CString& labelComment)
{
    CString text = inlineComment;
    if (!inlineComment.IsEmpty() && !labelComment.IsEmpty())
        text += "\r\n";
    if (!labelComment.IsEmpty())
        text += "[" + labelComment + "]";
    SepalateByLineFeed(lines, text);
}

// A grey box with a one-pixel shadow right and below, and its lines of text.
void DrawTextBox(CDC* dc, const CRect& box, COLORREF color, const CStringArray& lines, int lineHeight)
{
    using namespace kr::draw;

    {
        CSelectedBrush brush(dc, color);
        dc->Rectangle(box);
    }
    dc->MoveTo(box.left + 1, box.bottom);
    dc->LineTo(box.right, box.bottom);
    dc->LineTo(box.right, box.top + 1);
    for (int i = 0; i < lines.GetSize(); ++i)
        dc->TextOut(box.left + 1, box.top + 1 + i * lineHeight, lines[i]);
}

// A text in its own colours on an opaque background; the canvas's colours
// and mode are put back afterwards.
void TextOutOpaque(CDC* dc, int x, int y, const CString& text, COLORREF back, COLORREF fore)
{
    using namespace kr::draw;

    CKeptTextState kept(dc);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(back);
    dc->SetTextColor(fore);
    dc->TextOut(x, y, text);
}

// One side of a compare contact: the value of a K or H constant, recognised
// by parsing the operand, else the monitored value of the device.
int32_t CompareSide(CCustomDLL* binding, const CContact* side)
{
    tagOPERAND_INFO info;
    if (binding && binding->AnalyseOperand(side->GetOperand(), &info, CString()) == 0 && info.TableItem &&
        info.TableItem->Kind == MemKindConstant && (info.Device == "K" || info.Device == "H"))
        return info.Number;
    return static_cast<int32_t>(side->GetMonitorValue());
}

// The result of a compare contact for the values now monitored; -1 for an
// operator that is not one, which leaves the stored result alone.
int EvaluateCompare(CCustomDLL* binding, const CContact* head, const CContact* a, const CContact* b)
{
    CString op = head->GetOperand();
    const bool dword = op.GetLength() > 1 && op[0] == 'D';
    if (dword)
        op = op.Mid(1);
    int32_t x = CompareSide(binding, a);
    int32_t y = CompareSide(binding, b);
    // A 16-bit compare sees the words as signed 16-bit numbers.
    if (!dword) {
        x = static_cast<int16_t>(x);
        y = static_cast<int16_t>(y);
    }
    if (op == "=")
        return x == y;
    if (op == ">")
        return x > y;
    if (op == "<")
        return x < y;
    if (op == ">=")
        return x >= y;
    if (op == "<=")
        return x <= y;
    if (op == "<>")
        return x != y;
    return -1;
}

bool IsBitBox(const CString& operand)
{
    return operand == "SET" || operand == "RST" || operand == "PLS" || operand == "PLSN" || operand == "SFT";
}

// What the two statement drawings do differently.
struct CStatementForm {
    bool older = false; // the single-page form
};

void DrawStatement(CContactMemZone* statement, CDC* dc, CKRMXView* view, unsigned long y, int first, int last,
                   CStatementForm form)
{
    using namespace kr::draw;

    CTCoupler* coupler = Coupler(view);
    const CDisplaySettings display = Display();
    const int columns = view->GetDocument()->GetColumns();
    const int W = view->GetColumnWidth();
    const int H = form.older ? view->m_LineHeight : view->GetLineHeight(1);
    const int P = view->GetLineHeight(0);
    const bool leftPage = first == 0;
    const CString key = statement->GetKeyString();
    const CString labelComment = LabelCommentOf(coupler, key);
    const CString inlineComment = statement->GetInlineComment();

    if (!inlineComment.IsEmpty() || !labelComment.IsEmpty()) {
        if (display.LineComment) {
            if (leftPage)
                statement->DrawInlineComment(dc, inlineComment, labelComment, W, y, view, form.older ? -1 : last);
            else
                y += statement->GetStatementHeight(view);
        }
        if (leftPage)
            dc->TextOut(W - dc->GetTextExtent("*").cx - 1, static_cast<int>(y), "*");
    }
    const int top = static_cast<int>(y);
    statement->SetTopPosition(y);

    if (!dc->IsPrinting() && (statement->IsConvertError() || statement->IsModified())) {
        CRect client;
        view->GetClientRect(&client);
        const int right = form.older ? client.right : std::max(view->GetTotalSize().cx, client.right);
        CBrush band(statement->IsConvertError() ? view->m_ErrorBackColor : view->m_ModifiedBackColor);
        dc->FillRect(CRect(client.left, top, right, top + P), &band);
        band.DeleteObject();
    }

    const bool monitoring = view->GetViewMode() != 0;
    const int step = statement->GetStep();
    if (leftPage && step >= 0) {
        CString number;
        number.Format("%5d", step);
        // On the screen the number stands from x 14 and stops short of the
        // rail; a large font shrinks for it.
        CFittedFont fitted(coupler, dc, number, form.older ? W - 1 : W - 16);
        const CSize extent = dc->GetTextExtent(number);
        const int x = form.older ? W - extent.cx - 1 : 14;
        const int ny = top + H / 2 - extent.cy / 2;
        if (monitoring && statement->IsBreakPoint())
            TextOutOpaque(dc, x, ny, number, 0xFF0000, 0xFFFFFF);
        else
            dc->TextOut(x, ny, number);
        // The controller stopped on this statement.
        if (coupler && coupler->GetBreakStep(view) == step) {
            const int sx = form.older ? W - dc->GetTextExtent("Stop>").cx - 1 : 14;
            TextOutOpaque(dc, sx, top + 1, "Stop>", 0x000080, 0x00FFFF);
        }
    }

    const int lastCell = columns - 1;
    const bool remarkColumn = form.older || last > columns;
    if (display.DispRemark == 1 && remarkColumn && lastCell >= 0 && lastCell < statement->GetSize() &&
        !statement->GetAt(lastCell)->GetNote().IsEmpty()) {
        const int offset = form.older ? -1 : last - first - (first != 0 ? 1 : 0);
        statement->GetAt(lastCell)->DrawRemark(dc, W, H, y, view, offset);
    }

    if (leftPage && !key.IsEmpty()) {
        dc->TextOut(1, top, key);
        if (display.DisplayComment && coupler)
            coupler->DrawComment(dc, view, CRect(0, top, W, top + H), key);
    }

    // A master-control highlight left over from another statement (a paint
    // that drew an MC cell but not its device cell) must not mark this one.
    if (coupler)
        coupler->m_MCHighlight = 0;
    const int end = std::min({form.older ? columns : last, columns, static_cast<int>(statement->GetSize())});
    const COLORREF back = statement->IsConvertError() ? view->m_ErrorBackColor
        : statement->IsModified()                     ? view->m_ModifiedBackColor
                                                      : WindowColor();
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    for (int i = form.older ? 0 : std::max(first, 0); i < end; ++i) {
        const int x = leftPage ? (i + 1) * W : (i - first) * W;
        CContact* cell = statement->GetAt(i);
        cell->SetBackColor(back);
        if (monitoring && !form.older) {
            if (IsBitBox(cell->GetOperand()) && i + 1 < statement->GetSize())
                cell->SetMonitorValue(statement->GetAt(i + 1)->GetMonitorValue());
            if (cell->GetLadderSymbol() == SymbolCompare && i + 2 < statement->GetSize() &&
                statement->GetAt(i + 1)->GetLadderSymbol() == SymbolCompareMiddle &&
                statement->GetAt(i + 2)->GetLadderSymbol() == SymbolCompareLast) {
                int result = EvaluateCompare(binding, cell, statement->GetAt(i + 1), statement->GetAt(i + 2));
                if (result >= 0)
                    cell->SetCmpVal(result);
            }
        }
        cell->DrawContact(dc, view, CRect(x, top, x + W, top + H), i);
    }
}

// The comment lookups of one statement read the database in one transaction,
// so the file is locked once per statement rather than once per cell.
class CCommentReading {
public:
    explicit CCommentReading(CKRMXView* view)
    {
        CTCoupler* coupler = Coupler(view);
        m_db = coupler ? coupler->GetCommentDB() : nullptr;
        if (m_db && !(m_db->IsOpen() && m_db->BeginTransIfNone()))
            m_db = nullptr;
    }
    ~CCommentReading()
    {
        if (m_db)
            m_db->CommitTrans();
    }
    CCommentReading(const CCommentReading&) = delete;
    CCommentReading& operator=(const CCommentReading&) = delete;

private:
    CDaoDatabase* m_db = nullptr;
};

} // namespace

void CContactMemZone::DrawContactMemZone2(CDC* dc, CKRMXView* view, unsigned long y, int firstColumn, int lastColumn)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view || !view->GetDocument())
        return;
    CCommentReading reading(view);
    DrawStatement(this, dc, view, y, firstColumn, lastColumn, CStatementForm{});
}

void CContactMemZone::DrawContactMemZone(CDC* dc, CKRMXView* view, unsigned long y)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view || !view->GetDocument())
        return;
    CCommentReading reading(view);
    DrawStatement(this, dc, view, y, 0, -1, CStatementForm{true});
}

void CContactMemZone::DrawInlineComment(CDC* dc, CString inlineComment, CString labelComment, int columnWidth,
                                        unsigned long& y, CKRMXView* view, int lastColumn)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view || !view->GetDocument())
        return;
    CStringArray lines;
    BlockLines(&lines, inlineComment, labelComment);
    const int columns = view->GetDocument()->GetColumns();
    const int screenLast = columns + (Display().DispRemark ? 1 : 0);
    // On the screen the block covers all cells but the last; on a partial
    // first printed page, the cells drawn there.
    const int width =
        lastColumn == screenLast || lastColumn == -1 ? (columns - 1) * columnWidth - 2 : columnWidth * lastColumn - 2;
    const int height = lines.GetSize() * view->m_CharHeight + 2;
    const int top = static_cast<int>(y);
    DrawTextBox(dc, CRect(columnWidth + 2, top, columnWidth + width + 2, top + height), view->m_CommentBoxColor, lines,
                view->m_CharHeight);
    y += height;
}

int CContactMemZone::GetStatementHeight(CKRMXView* view)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!view || !Display().LineComment)
        return 0;
    const CString labelComment = LabelCommentOf(Coupler(view), m_KeyString);
    if (m_InlineComment.IsEmpty() && labelComment.IsEmpty())
        return 0;
    CStringArray lines;
    BlockLines(&lines, m_InlineComment, labelComment);
    return lines.GetSize() * view->m_CharHeight + 2;
}

void CLdrRoot::RecalcTopPosition(CView* view)
{
    using namespace kr::draw;

    KR_TRACE(kDrawTag);
    CKRMXDoc* doc = view ? AsKRMXView(view)->GetDocument() : nullptr;
    if (!doc)
        return;
    const int count = doc->GetContactMemZoneSize();
    if (count < 2)
        return;
    const int pitch = AsKRMXView(view)->GetLineHeight(0);
    const bool blocks = Display().LineComment != 0;
    DWORD total = 0;
    for (int i = 0; i < count; ++i) {
        CContactMemZone* statement = doc->GetContactMemZone(i);
        if (blocks)
            total += statement->GetStatementHeight(AsKRMXView(view));
        statement->SetTopPosition(blocks ? total : static_cast<DWORD>(i) * pitch);
        total += pitch;
    }
}

void CContact::DrawContact(CDC* dc, CKRMXView* view, CRect rect, int& column)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    SetMyRect(rect);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr)
        coupler->DrawElement(dc, view, rect, column, this);
}

void CContact::DrawRemark(CDC* dc, int columnWidth, int lineHeight, unsigned long& y, CKRMXView* view, int columnOffset)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!dc || !view || !view->GetDocument())
        return;
    CStringArray segments;
    SepalateByTwoLineFeed(&segments, m_Note);
    const int width = 17 * dc->GetTextExtent("W").cx;
    const int left =
        columnOffset == -1 ? (view->GetDocument()->GetColumns() + 1) * columnWidth + 2 : columnOffset * columnWidth + 2;
    const int top = static_cast<int>(y);
    DrawTextBox(dc, CRect(left, top, left + width, top + lineHeight - 4), view->m_CommentBoxColor, segments,
                view->m_CharHeight);
}

void SepalateByLineFeed(CStringArray* lines, CString text)
{
    if (!lines)
        return;
    lines->RemoveAll();
    for (;;) {
        const int at = text.Find('\r');
        if (at < 0) {
            if (!text.IsEmpty())
                lines->Add(text);
            return;
        }
        lines->Add(text.Left(at));
        text = text.Mid(at + 2);
    }
}

void SepalateByTwoLineFeed(CStringArray* segments, CString text)
{
    using namespace kr::draw;

    if (!segments)
        return;
    segments->RemoveAll();
    constexpr int kSegment = 16;
    // 16 bytes, or 17 so that a double-byte character starting at the
    // sixteenth byte stays whole.
    auto cut = [](const CString& t) { return LeadByteAt(t, kSegment - 1) ? kSegment + 1 : kSegment; };
    if (text.GetLength() <= kSegment) {
        segments->Add(text);
        return;
    }
    const int first = cut(text);
    segments->Add(text.Left(first));
    const CString rest = text.Mid(first);
    if (rest.GetLength() <= kSegment) {
        segments->Add(rest);
        return;
    }
    const int second = cut(rest);
    segments->Add(rest.Left(second));
    segments->Add(rest.Mid(second));
}

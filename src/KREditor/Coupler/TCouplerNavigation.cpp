// Rows and program steps: the step of a row, the row and the statement of a
// step, the next numbered statement, the statements of a ladder block, the
// jump to a step of any program, and whether an instruction writes the
// operand of a cell. The search order: the ladder blocks a search found,
// shown in place of the whole program.
#include <memory>

#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/TaskInfo.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Convert/ParseTree.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"
#include "TCoupler.h"

namespace {

// Translates between rows and program steps, and builds jumps, the destination test and the list
// of found blocks on that. A row is the index of a statement, and a statement without a number of
// its own has step -1 and counts with the nearest numbered one above. JumpToStep opens a program,
// finds the row and decodes that statement into a temporary layout to learn which cell holds the
// step. For a search, AddSearchOrder first appends blocks to the view's zone array;
// DrawSearchOrder then switches the view to that list, which it refuses while the list is empty.
constexpr const char* kTag = "KREditor_Navigation";
// The program's password was not entered in this session.
constexpr UINT kPasswordNotEntered = 59451;
// The status bar pane that tells which statements a view shows, and its texts.
constexpr int kIndicatorViewKind = 0xE70A;
constexpr UINT kStatusLadder = 59435;
constexpr UINT kStatusSearchOrder = 59436;

// The initializer runs while static objects are set up, so the text is registered before
// JumpToStep can ask for it.
const bool g_registered = [] {
    kr::RegisterStringTable(kr::kEditorModule, {{kPasswordNotEntered, "该程序设有密码，请先在程序列表中输入密码。"}});
    return true;
}();

// The step of statement i of the document; -1 outside the statements.
int StepOf(CKRMXDoc* doc, int i)
{
    if (!doc || i < 0 || i >= doc->GetContactMemZoneSize())
        return -1;
    return doc->GetContactMemZone(i)->GetStep();
}

} // namespace

int CTCoupler::GetStepFromRow(int row, CView* view)
{
    CKRMXDoc* doc = view ? AsKRMXView(view)->GetDocument() : nullptr;
    // A missing document or negative row gives 0, whereas -1 is kept for rows past the end and
    // rows with no number at or above them.
    if (!doc || row < 0)
        return 0;
    // A row at or beyond the end has no step: searches end there.
    if (row >= doc->GetContactMemZoneSize())
        return -1;
    // With steps 0, -1, -1, 12 in rows 0 to 3, row 2 walks up to row 0 and gives 0, while row 3
    // gives 12.
    for (int i = row; i >= 0; --i) {
        const int step = StepOf(doc, i);
        if (step != -1)
            return step;
    }
    return -1;
}

int CTCoupler::GetRowFromStep(int step, CView* view)
{
    CKRMXDoc* doc = view ? AsKRMXView(view)->GetDocument() : nullptr;
    const int count = doc ? doc->GetContactMemZoneSize() : 0;
    // Relies on steps rising from row to row, since the first larger step ends the scan. With
    // steps 0, -1, 12, 20, step 12 gives row 2, step 15 stops at row 3 and gives row 2, and step 5
    // stops at row 2 and backs over the unnumbered row 1 to row 0.
    for (int i = 0; i < count; ++i) {
        const int here = StepOf(doc, i);
        if (here == step)
            return i;
        if (here > step) {
            // The statement above, whose code holds the step; a step before
            // the first numbered statement gives row 0.
            int row = i - 1;
            while (row > 0 && StepOf(doc, row) == -1)
                --row;
            return row < 0 ? 0 : row;
        }
    }
    // A step beyond the last numbered statement gives the last row; an empty or missing document
    // gives -1.
    return count - 1;
}

unsigned long CTCoupler::SearchStepNo(CKRMXDoc* doc, unsigned long step)
{
    const int count = doc ? doc->GetContactMemZoneSize() : 0;
    for (int i = count - 1; i >= 0; --i) {
        const int here = StepOf(doc, i);
        // Unnumbered rows must be excluded explicitly, because their -1 would pass the comparison
        // with any ordinary step.
        if (here != -1 && here <= static_cast<int>(step))
            return static_cast<unsigned long>(i);
    }
    // Not found is the largest unsigned long, so callers must compare with that value and not test
    // for less than zero.
    return static_cast<unsigned long>(-1);
}

int CTCoupler::GetNextBlockRow(int row, CView* view)
{
    CKRMXDoc* doc = view ? AsKRMXView(view)->GetDocument() : nullptr;
    const int count = doc ? doc->GetContactMemZoneSize() : 0;
    // There are two different ends: -1 when no row follows at all, and the statement count when
    // rows follow but none of them is numbered.
    if (row >= count - 1)
        return -1;
    for (int i = row + 1; i < count; ++i)
        if (StepOf(doc, i) != -1)
            return i;
    return count;
}

int CTCoupler::GetLadderBlock(CKRMXView* view, int row, CContactMemZoneArray* out)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !out || row < 0 || row >= doc->GetContactMemZoneSize())
        return 0;
    int first = row;
    int last = row;
    AnalyzeLadderBlock(doc, first, last, 0);
    const int count = doc->GetContactMemZoneSize();
    // The bounds are forced to enclose row and stay inside the document, so the caller gets at
    // least the statement it asked for.
    if (first < 0 || first > row)
        first = row;
    if (last < row || last >= count)
        last = row;
    // Adds the document's own statement pointers, not copies. DrawSearchOrder depends on this when
    // it looks a statement up again by address.
    for (int i = first; i <= last; ++i)
        out->Add(doc->GetContactMemZone(i));
    return 1;
}

int CTCoupler::JumpToStep(int step, int program)
{
    KR_TRACE(kTag);
    if (step < 0)
        return 0;
    auto* app = GetKRMXApp();
    if (!app)
        return 0;
    CString name;
    // If several tasks share the ProgID, the last one in the list gives the name.
    if (const std::vector<TaskInfo>* tasks = app->m_DownloadInfo.Tasks)
        for (const TaskInfo& task : *tasks)
            if (task.ProgID == program)
                name = task.ProgName;
    // The name comes from the project's files: it names a file of the
    // project's data folder and nothing else.
    if (!kr::IsPlainFileName(name))
        return 0;
    // A program without a stored digest opens directly. One with a digest needs a pass state of 1,
    // tested before the document is opened.
    if (!app->GetProgramPwdMd5(name).IsEmpty() && app->GetProgramPwdPass(name) != 1) {
        kr::CResourceModuleGuard guard(kr::kEditorModule);
        AfxMessageBox(kPasswordNotEntered, MB_ICONINFORMATION);
        return 0;
    }
    auto* doc = dynamic_cast<CKRMXDoc*>(app->OpenDocumentFile(kr::JoinPath(app->GetProjectDataPath(), name + ".tld")));
    if (!doc)
        return 0;
    // The cursor and scroll changes below act on this view, so it must be the one showing the
    // document just opened.
    auto* view = dynamic_cast<CKRMXView*>(app->GetActiveView());
    if (!view || view->GetDocument() != doc)
        return 0;
    view->ShowFrameMaximized();
    doc->SetTitle(name);

    const int row = GetRowFromStep(step, view);
    CContactMemZone* statement = row >= 0 && row < doc->GetContactMemZoneSize() ? doc->GetContactMemZone(row) : nullptr;
    if (!statement || !statement->GetCode())
        return 0;
    // Must come before the decoding, which uses the offset to mark the wanted element. Each exit
    // from here on has to set it back to -1.
    setJumpStep(step - statement->GetStep());
    std::unique_ptr<CMnemonicArray> list(ConvertObjectToMnemonic(*statement->GetCode()));
    std::unique_ptr<CTreeStack> trees(list ? ConvertMnemonicToParseTree(list.get()) : nullptr);
    if (!trees) {
        setJumpStep(-1);
        return 0;
    }
    CContactMemZoneArray rows;
    ConvertParseTreeToContactMemZone(doc, trees.get(), &rows);
    bool placed = false;
    for (int i = 0; i < rows.GetSize() && !placed; ++i) {
        CContactMemZone* laid = rows[i];
        for (int j = 0; j < laid->GetSize(); ++j) {
            CContact* element = laid->GetAt(j);
            if (!element || !element->GetStepSelect())
                continue;
            element->SetSelect(0);
            view->m_FirstLine = row + i;
            view->SetVScrollToStatement(row + i);
            // Elements are indexed from 0 but cursor columns from 1, so element 3 puts the cursor
            // in column 4.
            view->m_CursorColumn = j + 1;
            view->m_CursorRow = row + i;
            view->OnChangeWindowTop();
            view->Invalidate();
            placed = true;
            break;
        }
    }
    for (CContactMemZone* laid : rows)
        delete laid;
    DeleteParseTrees(trees.get());
    setJumpStep(-1);
    if (app->m_pMainWnd)
        app->m_pMainWnd->Invalidate();
    // Success means the statement was opened and decoded; the cursor moves only if a marked
    // element was found.
    return 1;
}

int CTCoupler::IsDistination(CKRMXDoc* doc, int column, int row)
{
    CContact* cell = doc ? doc->GetContact(column, row) : nullptr;
    if (!cell)
        return 0;
    // A cell that does not continue its left neighbour starts an instruction. Only the output
    // symbols make such a cell a destination.
    if (!cell->IsContinueToLeft()) {
        const int symbol = cell->GetLadderSymbol();
        return symbol == SymbolOut || symbol == SymbolOutH || symbol == SymbolOutHS ? 1 : 0;
    }
    int operand = 0;
    int first = column;
    while (true) {
        CContact* here = doc->GetContact(first, row);
        if (!here)
            return 0;
        if (!here->IsContinueToLeft())
            break;
        // Counts the cells back to the head of the instruction: with the head in column 5, the
        // cell in column 7 is operand 2.
        ++operand;
        --first;
    }
    CStringArray words;
    words.Add(doc->GetContact(first, row)->GetOperand());
    for (int c = first + 1; c <= doc->GetColumns(); ++c) {
        CContact* next = doc->GetContact(c, row);
        if (!next)
            return 0;
        if (!next->IsContinueToLeft())
            break;
        words.Add(next->GetOperand());
    }
    tagINSTRUCTION_TABLE found{};
    CArray<tagOPERAND_INFO*> operands;
    const int known = IsInstruction(&words, &found, &operands, nullptr);
    // The records are freed before the result is tested, so the early return below does not leak
    // them.
    for (tagOPERAND_INFO* info : operands)
        delete info;
    // The range keeps the shift between 0 and 31. Operand 2 tests bit 1 of DestMask, so a mask of
    // 2 makes it a destination.
    if (!known || operand < 1 || operand > 32)
        return 0;
    return (found.DestMask >> (operand - 1)) & 1u ? 1 : 0;
}

// ---- the search order ------------------------------------------------------------------

void CTCoupler::DrawSearchOrder(CView* v, int mode)
{
    auto* view = AsKRMXView(v);
    if (!view || view->GetLadderViewKind() == mode)
        return;
    CContactMemZoneArray* list = view->GetLadderViewZoneArray();
    if (mode != 0 && (!list || list->IsEmpty()))
        return;
    KR_TRACE(kTag);
    CContactMemZone* remembered = nullptr;
    // Must be read before the view kind changes, because the cursor row still counts in the search
    // list here.
    if (view->GetLadderViewKind() != 0 && mode == 0)
        remembered = view->GetContactMemZone(view->m_CursorRow);
    ClearSelectionFlags(view);
    const int old = view->GetLadderViewKind();
    view->SetLadderViewKind(mode);
    view->m_CursorRow = 0;
    if (old != 0 && mode == 0) {
        CKRMXDoc* doc = view->GetDocument();
        const int count = doc ? doc->GetContactMemZoneSize() : 0;
        // A statement no longer in the program leaves the cursor on the first row.
        for (int i = 0; i < count; ++i) {
            // Only addresses are compared, so a remembered statement that has since been deleted
            // is not dereferenced.
            if (doc->GetContactMemZone(i) == remembered) {
                view->m_CursorRow = i;
                break;
            }
        }
        RecalcTopPosition(view);
    } else if (old == 0 && mode != 0) {
        view->Invalidate();
        MoveCursorToOrigin(view);
    }
    RenewalStatus(view->GetDocument(), view);
}

void CTCoupler::AddSearchOrder(CKRMXView* view, int row, int column)
{
    if (!view || !view->GetLadderViewZoneArray())
        return;
    KR_TRACE(kTag);
    CContactMemZoneArray block;
    if (!GetLadderBlock(view, row, &block))
        return;
    for (CContactMemZone* statement : block)
        view->GetLadderViewZoneArray()->Add(statement);
    // The block must be appended first, since the cursor row is worked out from the end of the
    // list.
    SetCursorToSearchedOM(view, column, row, &block);
}

void CTCoupler::SetCursorToSearchedOM(CKRMXView* view, int column, int row, CContactMemZoneArray* block)
{
    if (!view || !block || !view->GetLadderViewZoneArray())
        return;
    view->m_CursorColumn = column;
    // The offset counts from the nearest numbered row at or above. If row 50 is numbered and 51
    // and 52 are not, row 52 has offset 2; a block of 4 added to a list of 10 starts at 10, so the
    // cursor goes to 12.
    const int offset = row - GetRowFromStep(GetStepFromRow(row, view), view);
    const int size = view->GetLadderViewZoneArray()->GetSize();
    const int start = size - block->GetSize();
    // A statement without a step (not converted yet) could point outside
    // the block just appended; the cursor stays within it.
    const int within = offset < 0 || offset >= block->GetSize() ? 0 : offset;
    view->m_CursorRow = start + within;
}

void CTCoupler::DrawSearchOrderAndSetCursor(CKRMXView* view)
{
    if (!view)
        return;
    KR_TRACE(kTag);
    // DrawSearchOrder resets the cursor when it switches, so the position set by
    // SetCursorToSearchedOM is saved here and put back afterwards.
    const int column = view->m_CursorColumn;
    const int row = view->m_CursorRow;
    DrawSearchOrder(view, 1);
    view->m_CursorColumn = column;
    view->m_CursorRow = row;
    view->Invalidate();
    SetSearchDisplayPosition(view, row);
    view->OnChangeWindowTop();
    view->Invalidate();
}

void CTCoupler::SetSearchDisplayPosition(CKRMXView* view, int row)
{
    if (!view)
        return;
    CRect client;
    view->GetClientRect(&client);
    view->m_CursorRow = row;
    auto* app = GetKRMXApp();
    const bool comments = app && app->m_LineComment == 1;
    const int count = view->GetContactMemZoneSize();
    const int pitch = view->GetLineHeight(0);
    auto commentHeight = [&](int i) {
        CContactMemZone* statement = view->GetContactMemZone(i);
        return comments && statement && statement->IsInlineCommentExist() ? statement->GetStatementHeight(view) : 0;
    };
    int total = 0;
    int target = 0;
    for (int i = 0; i < count; ++i) {
        // target is the top of the row including its comment. With a pitch of 20 and a comment of
        // 30 above row 1, the three rows start at 0, 20 and 70, and total ends at 90.
        if (i == row)
            target = total;
        total += commentHeight(i) + pitch;
    }
    if (row >= count)
        target = total;
    if (client.bottom < total) {
        view->SetScrollRange(SB_VERT, 0, total, FALSE);
        view->SetScrollPos(SB_VERT, target, FALSE);
    }
    // Read back instead of using target, because the scroll bar can limit the value and is not set
    // at all when everything fits.
    const int position = view->GetScrollPos(SB_VERT);
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += commentHeight(i);
        // sum includes the row's comment here, so a position at the comment's top selects that
        // row: in the same example, position 20 meets 50 at row 1.
        if (sum >= position) {
            view->m_FirstLine = i;
            break;
        }
        sum += pitch;
    }
    view->OnChangeWindowTop();
    view->Invalidate();
}

void CTCoupler::RenewalStatus(CKRMXDoc*, CView* v)
{
    auto* view = AsKRMXView(v);
    auto* app = GetKRMXApp();
    if (!view || !app)
        return;
    // Any view kind other than 0 shows the search order text.
    app->SetStatusBarText(kIndicatorViewKind,
                          LoadStr(view->GetLadderViewKind() != 0 ? kStatusSearchOrder : kStatusLadder));
}

// The editing, display, search, comment and document commands of the
// dispatcher.
#include "CommandTable.h"
#include "Interface/KRMXApp.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/EditInternal.h"
#include "KREditor/Edit/EditTextIds.h"
#include "KREditor/Edit/RemarkEdit.h"
#include "KREditor/Edit/UndoScope.h"
#include "KREditor/Ui/EditorUi.h"
#include "MessageBox.h"
#include "Registry.h"

namespace kr::edit {

namespace {

constexpr UINT kVerticalLineAtRail = 1109;
// The same question as the online command row's.
constexpr UINT kDeletePasswordQuestion = 1600;
constexpr UINT kMonitoringRefusesOptions = 1217;
constexpr UINT kViewSettingsKey = 130;
constexpr UINT kViewSettingsSubKey = 131;

int EnterElement(CommandContext& c)
{
    c.coupler->InputLadder(static_cast<int>(c.id), c.doc, c.view, 0);
    return 1;
}

int ApplicationInstruction(CommandContext& c)
{
    if (c.view->m_CursorColumn == 0) {
        ShowMessage(kr::edit::ids::kBadPosition, MB_ICONSTOP);
        return 1;
    }
    return EnterElement(c);
}

int StepSearch(CommandContext& c)
{
    GetEditorUi().RunStepSearch(c.view, 0);
    return 1;
}

// ---- operand and instruction search
int OperandSearch(CommandContext& c)
{
    GetEditorUi().ShowOperandSearch(c.view, static_cast<int>(c.id));
    return 1;
}

int InstructionSearch(CommandContext& c)
{
    GetEditorUi().RunInstructionSearch(c.view);
    return 1;
}
// ---- end of operand and instruction search

int InsertRow(CommandContext& c)
{
    if (c.doc->IsEditLocked())
        return 1;
    const int row = c.view->m_CursorRow;
    CUndoScope undo(c.doc, c.coupler);
    if (!undo)
        return 1;
    int first = row;
    int last = row;
    c.coupler->AnalyzeLadderBlock(c.doc, first, last, 0);
    undo->SetLineInsert(c.doc, c.view, first, first);
    c.coupler->InsertLineAt(c.doc->m_pContactMemZoneArray, row, 1);
    c.coupler->SetModifiedLadderBlock(c.doc, row);
    c.doc->SetModifiedFlag(TRUE);
    undo.Commit();
    return 1;
}

// Each row operation makes its own undo record and takes it back when it
// refuses or changes nothing.
int RowOperation(CommandContext& c)
{
    switch (c.id) {
    case 2002: c.coupler->DeleteLine(c.view, c.doc, 1); break;
    case 2020: c.coupler->CopyLine(c.view, c.doc); break;
    case 2021: c.coupler->PasteLine(c.view, c.doc); break;
    case 2080: c.coupler->Ryuyou(c.view, c.doc); break;
    case 2081: c.coupler->DeleteLadderBlock(c.view, c.doc); break;
    }
    return 1;
}

int DeleteVerticalLine(CommandContext& c)
{
    const int column = c.view->m_CursorColumn;
    if (column == 1)
        ShowMessage(kr::edit::ids::kBadPosition, MB_ICONSTOP);
    else if (column == 0)
        ShowMessage(kVerticalLineAtRail, MB_ICONSTOP);
    else
        c.coupler->DeleteVerticalLines(c.view, 1);
    return 1;
}

int InsertColumn(CommandContext& c)
{
    const int column = c.view->m_CursorColumn;
    CKRMXApp* app = GetKRMXApp();
    if (column <= 0 || column >= c.doc->GetColumns() || !app)
        return 1;
    // A horizontal line written in insert mode pushes the row to the right:
    // that is the new column.
    const int chosen = app->m_InsertMode;
    app->m_InsertMode = 1;
    c.coupler->SetToContactMemZone(c.view, SymbolLine, CString(), 0);
    app->m_InsertMode = chosen;
    return 1;
}

int Convert(CommandContext& c)
{
    if (PrepareConversion(c.coupler, c.view))
        c.view->ConvertProgram();
    return 1;
}

int IncrementOperand(CommandContext& c)
{
    c.coupler->IncrementAndDecrementOM(c.view, c.id == 2077 ? 1 : 0);
    return 1;
}

int EditProtection(CommandContext& c)
{
    if (c.doc->m_Monitoring || c.view->GetViewMode() != 0)
        return 1;
    if (!c.doc->m_EditProtect) {
        if (c.coupler->QueryConversion(c.doc, CEditorObject::ConversionFor::Protect) == 0)
            return 1;
        c.view->m_SelectActive = 0;
        c.view->m_SelectAll = 0;
        c.view->Invalidate();
    }
    c.view->m_Dragging = 0;
    c.doc->m_EditProtect = c.doc->m_EditProtect ? 0 : 1;
    return 1;
}

int DeviceComment(CommandContext& c)
{
    c.coupler->InputComment(c.doc, c.view);
    return 1;
}

int InlineComment(CommandContext& c)
{
    GetEditorUi().RunInlineComment(c.view);
    return 1;
}

// Only an output carries a remark: on any other last cell the command does
// nothing.
int Remark(CommandContext& c)
{
    EditRemark(c.view);
    return 1;
}

int LabelComment(CommandContext& c)
{
    GetEditorUi().RunLabelComment(c.view);
    return 1;
}

int FunctionToolBar(CommandContext& c)
{
    c.coupler->OnCommandViewFuncToolBar(c.menu);
    return 1;
}

// The layout of the rows changed: the statements keep the one at the top.
void Relayout(CommandContext& c, int top)
{
    c.coupler->RecalcTopPosition(c.view);
    c.view->SetVScrollToStatement(top);
    c.view->OnChangeWindowTop();
    c.view->Invalidate();
}

void WriteDisplaySetting(CommandContext& c, const char* name, int value)
{
    const CString key = c.coupler->LoadStr(kViewSettingsKey) + c.coupler->LoadStr(kViewSettingsSubKey);
    // A setting that cannot be written still holds for this session.
    WriteRegDword(HKEY_CURRENT_USER, key, name, static_cast<DWORD>(value));
}

int DisplayToggle(CommandContext& c)
{
    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return 1;
    const int top = c.view->GetTopStatement();
    switch (c.id) {
    case 2041:
        app->m_DisplayComment = app->m_DisplayComment ? 0 : 1;
        WriteDisplaySetting(c, "DisplayComment", app->m_DisplayComment);
        Relayout(c, top);
        break;
    case 2042: {
        app->m_LineComment = app->m_LineComment ? 0 : 1;
        const int pitch = c.view->GetLineHeight(0);
        if (app->m_LineComment && pitch > 0)
            c.view->m_FirstLine = c.view->GetScrollPos(SB_VERT) / pitch;
        WriteDisplaySetting(c, "LineComment", app->m_LineComment);
        Relayout(c, top);
        break;
    }
    case 2043:
        app->m_DispRemark = app->m_DispRemark ? 0 : 1;
        WriteDisplaySetting(c, "DispRemark", app->m_DispRemark);
        c.view->Invalidate();
        break;
    case 2044:
        c.view->m_CommentBytes = c.view->m_CommentBytes == 16 ? 32 : 16;
        Relayout(c, top);
        break;
    }
    return 1;
}

int CursorToOrigin(CommandContext& c)
{
    c.coupler->MoveCursorToOrigin(c.view);
    return 1;
}

int CursorToEnd(CommandContext& c)
{
    c.coupler->MoveCursorToEnd(c.view);
    return 1;
}

int SearchOrder(CommandContext& c)
{
    c.coupler->DrawSearchOrder(c.view, c.id == 2045 ? 0 : 1);
    c.view->OnChangeWindowTop();
    c.view->Invalidate();
    return 1;
}

int InstructionList(CommandContext& c)
{
    c.coupler->OutputInsList(c.view);
    return 1;
}

// ---- lists and jumps: they read the program and move the cursor only.

int ContactCoilList(CommandContext& c)
{
    GetEditorUi().RunContactCoilList(c.view);
    return 1;
}

int UseOmList(CommandContext& c)
{
    GetEditorUi().RunUseOmList(c.view);
    return 1;
}

int PointerJump(CommandContext& c)
{
    GetEditorUi().RunPointerJump(c.view);
    return 1;
}

// ---- replace: each dialog changes the program in one run with one undo
// record. A converted program waiting for its download is asked about first:
// the replacement throws that code away.
int Replace(CommandContext& c)
{
    // The ribbon's state is the only other guard: a program that cannot be
    // edited is not replaced into either.
    if (c.doc->IsEditLocked() || !AskDownloadAfterConversion(c.coupler, c.doc, c.view))
        return 1;
    switch (c.id) {
    case 2032: GetEditorUi().RunContactReplace(c.view); break;
    case 2033: GetEditorUi().RunOperandReplace(c.view); break;
    case 2049: GetEditorUi().RunIndexReplace(c.view); break;
    }
    return 1;
}

// Settings that change the view's geometry cannot change under a running
// monitor, whose cells are placed by the geometry they started with.
int Options(CommandContext& c)
{
    CKRMXApp* app = GetKRMXApp();
    if (app && app->m_MultiMonitor.GetSizeMultiMonitorView() > 0) {
        ShowMessage(kMonitoringRefusesOptions, MB_ICONSTOP);
        return 1;
    }
    Option(c.view);
    return 1;
}

CKRMXDoc* ActiveProgram()
{
    CKRMXApp* app = GetKRMXApp();
    return app ? dynamic_cast<CKRMXDoc*>(app->GetActiveDocument()) : nullptr;
}

int ProgramPassword(CommandContext&)
{
    CKRMXDoc* doc = ActiveProgram();
    return doc ? GetEditorUi().RunProgramPassword(doc) : 0;
}

int DeleteProgramPassword(CommandContext&)
{
    CKRMXDoc* doc = ActiveProgram();
    if (!doc)
        return 0;
    if (doc->GetPwdMd5().IsEmpty())
        return 1;
    if (ShowMessage(kDeletePasswordQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    // Only someone who knows the password may take it away.
    if (!doc->GetPwdPass() && !GetEditorUi().AskProgramPassword(doc))
        return 1;
    doc->SetPwdMd5(CString());
    doc->SetPwdPass(1);
    return 1;
}

} // namespace

const std::vector<CommandRow>& EditCommandRows()
{
    static const std::vector<CommandRow> rows = {
        {2001, 2001, InsertRow},
        {2002, 2002, RowOperation},
        {2013, 2013, DeleteVerticalLine},
        {2020, 2021, RowOperation},
        {2080, 2081, RowOperation},
        {2005, 2009, EnterElement},
        {2010, 2010, ApplicationInstruction},
        {2012, 2012, EnterElement},
        {2015, 2018, EnterElement},
        {2120, 2126, EnterElement},
        {2027, 2027, InsertColumn},
        {2048, 2048, Convert},
        {2077, 2077, IncrementOperand},
        {2091, 2091, IncrementOperand},
        {2078, 2078, EditProtection},
        {2035, 2035, DeviceComment},
        {2037, 2037, InlineComment},
        {2038, 2038, LabelComment},
        {2039, 2039, Remark},
        {2040, 2040, FunctionToolBar},
        {2041, 2044, DisplayToggle},
        {2087, 2087, CursorToOrigin},
        {2088, 2088, CursorToEnd},
        {2045, 2046, SearchOrder},
        {2086, 2086, InstructionList},
        {2026, 2026, StepSearch},
        // operand and instruction search
        {2082, 2084, OperandSearch},
        {2085, 2085, InstructionSearch},
        {2074, 2074, Options},
        // Lists and jumps.
        {2023, 2023, ContactCoilList},
        {2024, 2024, UseOmList},
        {2089, 2089, PointerJump},
        {2032, 2033, Replace},
        {2049, 2049, Replace},
        {3050, 3050, ProgramPassword},
        {3051, 3051, DeleteProgramPassword},
    };
    return rows;
}

} // namespace kr::edit

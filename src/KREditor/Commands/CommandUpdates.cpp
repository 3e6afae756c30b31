// Whether each command of the editor's range is enabled or checked now.
#include "CmdUI.h"
#include "CommandTable.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Model/ContactMemZone.h"

namespace kr::edit {

namespace {

constexpr int kConstantKind = 9;
constexpr UINT kNarrowCommentText = 59431;
constexpr UINT kWideCommentText = 59432;

// Commands the plug-in runs itself: they have no row of the dispatcher.
bool IsPluginCommand(UINT id) { return id == 2036 || id == 2990 || id == 2991 || id == 2993 || id == 3007; }

// A command is offered only when something runs it: an item that does
// nothing when chosen would look like a failure nobody reports.
bool Runnable(UINT id)
{
    return IsPluginCommand(id) || FindRow(EditCommandRows(), id) || FindRow(OnlineCommandRows(), id);
}

void Enable(UpdateContext& u, bool on) { u.ui->Enable(on && Runnable(u.ui->m_nID) ? TRUE : FALSE); }

bool InEdit(const UpdateContext& u) { return u.view->GetViewMode() == 0; }
// A monitored program is locked as a protected one is: its edits would
// all be refused.
bool Writable(const UpdateContext& u) { return u.doc->IsEditLocked() == 0; }
bool PlainView(const UpdateContext& u) { return u.view->GetLadderViewKind() == 0; }
int MonitoredViews(const UpdateContext& u) { return u.app ? u.app->m_MultiMonitor.GetSizeMultiMonitorView() : 0; }

// The statement of the cursor row; null below the last one.
CContactMemZone* CursorStatement(const UpdateContext& u)
{
    const int row = u.view->m_CursorRow;
    return row >= 0 && row < u.view->GetContactMemZoneSize() ? u.view->GetContactMemZone(row) : nullptr;
}

void EditWritable(UpdateContext& u) { Enable(u, InEdit(u) && Writable(u)); }
void EditPlainWritable(UpdateContext& u) { Enable(u, InEdit(u) && PlainView(u) && Writable(u)); }
void PasteRow(UpdateContext& u)
{
    Enable(u, InEdit(u) && u.app && u.app->GetLineBuffer() && PlainView(u) && Writable(u));
}
// A replacement works on converted code only.
void ReplaceState(UpdateContext& u) { Enable(u, u.coupler->IsNotConverted(u.view) == 0 && Writable(u)); }
void InEditOnly(UpdateContext& u) { Enable(u, InEdit(u)); }
void InMonitorOnly(UpdateContext& u) { Enable(u, !InEdit(u)); }
void Disabled(UpdateContext& u) { u.ui->Enable(FALSE); }
void Always(UpdateContext& u) { Enable(u, true); }
void Untouched(UpdateContext&) { }

void DeviceCommentState(UpdateContext& u)
{
    if (!InEdit(u) || !Writable(u)) {
        u.ui->Enable(FALSE);
        return;
    }
    const int column = u.view->m_CursorColumn;
    if (column == 0) {
        CContactMemZone* statement = CursorStatement(u);
        Enable(u, statement && !statement->GetKeyString().IsEmpty());
        return;
    }
    CContact* element = u.coupler->GetContact(static_cast<CView*>(u.view), u.view->m_CursorRow, column);
    const CString operand = element ? element->GetOperand() : CString();
    tagOPERAND_INFO info;
    const bool device = !operand.IsEmpty() &&
        u.coupler->GetCustomDLL()->AnalyseOperand(operand, &info, CString()) == 0 && info.TableItem &&
        info.TableItem->Kind != kConstantKind;
    Enable(u, device);
}

void LabelCommentState(UpdateContext& u)
{
    CContactMemZone* statement = CursorStatement(u);
    Enable(u, statement && !statement->GetKeyString().IsEmpty() && Writable(u));
}

void DisplayCheck(UpdateContext& u)
{
    int on = 0;
    if (u.app)
        on = u.ui->m_nID == 2041 ? u.app->m_DisplayComment
                                 : (u.ui->m_nID == 2042 ? u.app->m_LineComment : u.app->m_DispRemark);
    u.ui->SetCheck(on ? 1 : 0);
}

void CommentAreaText(UpdateContext& u)
{
    u.ui->SetText(u.coupler->LoadStr(u.view->m_CommentBytes == 16 ? kWideCommentText : kNarrowCommentText));
}

void FunctionToolBarState(UpdateContext& u) { u.coupler->OnUpdateViewFuncToolBar(u.ui); }
void WholeProgram(UpdateContext& u) { Enable(u, !PlainView(u)); }
void SearchOrderState(UpdateContext& u)
{
    CContactMemZoneArray* own = u.view->GetLadderViewZoneArray();
    Enable(u, own && !own->IsEmpty() && PlainView(u));
}

void EditProtectionState(UpdateContext& u)
{
    Enable(u, u.doc->m_Monitoring == 0 && InEdit(u));
    u.ui->SetCheck(u.doc->m_EditProtect ? 1 : 0);
}

void ProtectionCheck(UpdateContext& u) { u.ui->SetCheck(u.doc->m_EditProtect ? 1 : 0); }
void NoMonitoredView(UpdateContext& u) { Enable(u, MonitoredViews(u) <= 0); }
void AnyMonitoredView(UpdateContext& u) { Enable(u, MonitoredViews(u) > 0); }
void DeletePassword(UpdateContext& u)
{
    auto* active = u.app ? dynamic_cast<CKRMXDoc*>(u.app->GetActiveDocument()) : nullptr;
    Enable(u, MonitoredViews(u) <= 0 && active && !active->GetPwdMd5().IsEmpty());
}

} // namespace

const std::vector<UpdateRow>& CommandUpdateRows()
{
    static const std::vector<UpdateRow> rows = {
        {2005, 2013, EditWritable},
        {2015, 2018, EditWritable},
        {2020, 2020, EditWritable},
        {2036, 2037, EditWritable},
        {2039, 2039, EditWritable},
        {2048, 2048, EditWritable},
        {2077, 2077, EditWritable},
        {2080, 2081, EditWritable},
        {2086, 2086, EditWritable},
        {2091, 2091, EditWritable},
        {2120, 2126, EditWritable},
        {2001, 2002, EditPlainWritable},
        {2027, 2027, EditPlainWritable},
        {2021, 2021, PasteRow},
        {2032, 2033, ReplaceState},
        {2049, 2049, ReplaceState},
        {2035, 2035, DeviceCommentState},
        {2038, 2038, LabelCommentState},
        {2053, 2053, InEditOnly},
        {2090, 2090, InEditOnly},
        {2054, 2054, InMonitorOnly},
        {2056, 2056, InMonitorOnly},
        {2069, 2073, InMonitorOnly},
        {2075, 2075, InMonitorOnly},
        {2093, 2094, InMonitorOnly},
        // Monitoring starts from editing and stops from monitoring, as the
        // keys that run the same commands do.
        {2051, 2051, InEditOnly},
        {2901, 2901, InMonitorOnly},
        {2909, 2909, AnyMonitoredView},
        {2998, 2998, InMonitorOnly},
        {2062, 2067, Disabled},
        {2170, 2172, Always},
        {2041, 2043, DisplayCheck},
        {2044, 2044, CommentAreaText},
        {2040, 2040, FunctionToolBarState},
        {2045, 2045, WholeProgram},
        {2046, 2046, SearchOrderState},
        {2068, 2068, Untouched},
        {2074, 2074, Untouched},
        {2078, 2078, EditProtectionState},
        {32819, 32819, ProtectionCheck},
        {2993, 2994, NoMonitoredView},
        {3050, 3050, NoMonitoredView},
        {3051, 3051, DeletePassword},
        // The step search moves the cursor only: in edit and in monitor mode.
        {2026, 2026, Always},
        {2087, 2088, Always},
        // The operand and instruction searches move the cursor only.
        {2082, 2085, Always},
        {2996, 2996, Always},
        // Lists and jumps read the program: in edit and in monitor mode.
        {2023, 2024, Always},
        {2089, 2089, Always},
    };
    return rows;
}

} // namespace kr::edit

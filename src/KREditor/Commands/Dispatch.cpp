// The editor's menu and ribbon entry points: every command and every update
// of the editor's range goes to the controller-model plug-in first and then
// to the rows of the dispatcher's tables.
#include "CmdUI.h"
#include "CommandTable.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace {

const char* const kTag = "Dispatch";

// Ids that talk to the controller: a second running instance of the program
// leaves the controller to the first one.
bool IsFirstInstanceOnly(UINT id)
{
    switch (id) {
    case 2051:
    case 2052:
    case 2053:
    case 2062:
    case 2063:
    case 2064:
    case 2065:
    case 2066:
    case 2067:
    case 2068:
    case 2090:
    case 2170:
    case 2171:
    case 2172:
    case 2901:
    case 2909:
    case 2994:
    case 2995:
    case 2996:
    case 2997:
    case 2998: return true;
    default: return false;
    }
}

// Ids whose state does not depend on the view's window being shown.
bool IgnoresHiddenFrame(UINT id)
{
    switch (id) {
    case 2041:
    case 2042:
    case 2043:
    case 2052:
    case 2053:
    case 2074:
    case 2076:
    case 2090:
    case 2170:
    case 2171:
    case 2172:
    case 2990:
    case 2991:
    case 2993:
    case 2994:
    case 2995:
    case 2996:
    case 2997:
    case 2998: return true;
    default: return false;
    }
}

struct Bound {
    CKRMXDoc* doc = nullptr;
    CKRMXView* view = nullptr;
    CTCoupler* coupler = nullptr;
    CCustomDLL* binding = nullptr;
};

// The view's document, its editor object and the plug-in binding; false when
// one of them is missing.
bool Bind(CDocument* document, CView* v, Bound& b)
{
    b.view = static_cast<CKRMXView*>(v);
    b.doc = document ? static_cast<CKRMXDoc*>(document) : (b.view ? b.view->GetDocument() : nullptr);
    if (!b.view || !b.doc)
        return false;
    b.coupler = b.doc->GetCoupler();
    b.binding = b.coupler ? b.coupler->GetCustomDLL() : nullptr;
    return b.binding != nullptr;
}

} // namespace

extern "C" {

int InvokeMenuCommand(int id, CDocument* document, CView* view, CMenu* menu, ProjectNodeData* nodes)
{
    KR_LOG_INFO(kTag, "InvokeMenuCommand " << id);
    if (!document || !view)
        return 0;
    Bound b;
    if (!Bind(document, view, b))
        return 0;
    if (b.binding->InvokeMenuCommand(id, document, view, menu, nodes) != 0)
        return 1;
    CDllResourceGuard resources;
    const auto uid = static_cast<UINT>(id);
    const kr::edit::CommandRow* row = kr::edit::FindRow(kr::edit::EditCommandRows(), uid);
    if (!row)
        row = kr::edit::FindRow(kr::edit::OnlineCommandRows(), uid);
    if (!row)
        return 0;
    kr::edit::CommandContext context{uid, b.doc, b.view, b.coupler, menu};
    return row->run(context);
}

int InvokeMenuUpdate(CCmdUI* ui, CView* view)
{
    Bound b;
    if (!ui || !view || !Bind(nullptr, view, b))
        return 0;
    CDllResourceGuard resources;
    auto* app = GetKRMXApp();
    const UINT id = ui->m_nID;
    if (app && app->m_FirstInstance == 0 && IsFirstInstanceOnly(id)) {
        ui->Enable(FALSE);
        return 1;
    }
    if (b.binding->InvokeMenuUpdate(ui, view) != 0)
        return 1;
    if (!IgnoresHiddenFrame(id) && !b.view->IsFrameVisible()) {
        ui->Enable(FALSE);
        return 1;
    }
    const kr::edit::UpdateRow* row = kr::edit::FindRow(kr::edit::CommandUpdateRows(), id);
    if (!row)
        return 0;
    kr::edit::UpdateContext context{ui, b.doc, b.view, b.coupler, app};
    row->rule(context);
    return 1;
}

} // extern "C"

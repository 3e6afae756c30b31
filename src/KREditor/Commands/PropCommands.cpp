// Commands that come from the panes rather than the menu: an element chosen
// in the instruction palette, placed at the cursor of the active view, and
// the settings of a node of the project tree, which the plug-in owns.
#include <array>

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

const char* const kTag = "Dispatch";

struct DirectElement {
    int id;
    LadderSymbol symbol;
    int parallel;
};

// The elements the palette places without the entry dialog.
constexpr std::array<DirectElement, 16> kDirectElements = {{
    {2005, SymbolContact, 0},
    {2006, SymbolContactNot, 0},
    {2007, SymbolContact, 1},
    {2008, SymbolContactNot, 1},
    {2009, SymbolOut, 0},
    {2015, SymbolRising, 0},
    {2016, SymbolFalling, 0},
    {2017, SymbolRising, 1},
    {2018, SymbolFalling, 1},
    {2120, SymbolRisingNot, 0},
    {2121, SymbolFallingNot, 0},
    {2122, SymbolRisingNot, 1},
    {2123, SymbolFallingNot, 1},
    {2124, SymbolInv, 0},
    {2125, SymbolMep, 0},
    {2126, SymbolMef, 0},
}};

const DirectElement* FindDirect(int id)
{
    for (const DirectElement& e : kDirectElements)
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace

extern "C" {

int InvokePropCommand(int id, CDocument* document, CView* v, int value)
{
    KR_LOG_INFO(kTag, "InvokePropCommand " << id);
    if (!document || !v)
        return 0;
    auto* doc = static_cast<CKRMXDoc*>(document);
    auto* view = static_cast<CKRMXView*>(v);
    CTCoupler* coupler = doc->GetCoupler();
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    if (!binding)
        return 0;
    if (binding->InvokePropCommand(id, document, v, value) != 0)
        return 1;
    CDllResourceGuard resources;
    const int before = view->GetContactMemZoneSize();
    auto* app = GetKRMXApp();
    const bool direct = app && app->m_QueryNewInstDlg == 1;
    if (direct) {
        const DirectElement* element = FindDirect(id);
        if (!element)
            return 0;
        if (coupler->SetToContactMemZone(view, element->symbol, "?", element->parallel) == 0)
            return 0;
        view->MoveCursor(1, 1);
    } else if (coupler->InputLadder(id, doc, view, 0) != IDOK) {
        // The entry dialog placed its element itself (and moved the cursor);
        // writing anything more at the cursor would overwrite the row's label.
        return 0;
    }
    if (view->GetContactMemZoneSize() != before)
        coupler->RecalcTopPosition(view);
    view->ResetViewSize();
    doc->SetModifiedFlag(TRUE);
    view->Invalidate();
    return 1;
}

int InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes, int nodeType,
                                 PlcTypeData* plc)
{
    KR_LOG_INFO(kTag, "InvokeProjectTreeNodeCommand " << nodeType);
    auto* app = GetKRMXApp();
    CTCoupler* coupler = app ? app->m_pCoupler : nullptr;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    if (!binding)
        return 0;
    binding->InvokeProjectTreeNodeCommand(doc, view, tree, nodes, nodeType, plc);
    return 1;
}

} // extern "C"

// Where the windows of the editor library and the plug-in are installed: two
// stacks linked through the layers themselves, the Qt parts and the
// stand-ins. Both change only as libraries load and unload and as tests
// install their stand-ins, all on the user-interface thread.
#include "EditorUi.h"

namespace kr {

struct EditorUiLayers {
    // Plain pointers, constant-initialised: a part may install itself from
    // a static object before any other static of this library is made.
    static inline IEditorUi* parts = nullptr;
    static inline IEditorUi* standIns = nullptr;

    static void Push(IEditorUi*& top, IEditorUi* layer)
    {
        layer->m_below = top;
        top = layer;
    }
    // Takes a layer out wherever it sits: a library may unload while
    // another part or a stand-in lies above its part.
    static void Remove(IEditorUi*& top, IEditorUi* layer)
    {
        if (top == layer) {
            top = layer->m_below;
        } else {
            for (IEditorUi* above = top; above; above = above->m_below) {
                if (above->m_below == layer) {
                    above->m_below = layer->m_below;
                    break;
                }
            }
        }
        layer->m_below = nullptr;
    }
};

IEditorUi& GetEditorUi()
{
    static IEditorUi cancelled;
    if (EditorUiLayers::standIns)
        return *EditorUiLayers::standIns;
    return EditorUiLayers::parts ? *EditorUiLayers::parts : cancelled;
}

CEditorUiPart::CEditorUiPart() { EditorUiLayers::Push(EditorUiLayers::parts, this); }

CEditorUiPart::~CEditorUiPart() { EditorUiLayers::Remove(EditorUiLayers::parts, this); }

void InstallEditorUiStandIn(IEditorUi* standIn)
{
    if (standIn)
        EditorUiLayers::Push(EditorUiLayers::standIns, standIn);
}

void RemoveEditorUiStandIn(IEditorUi* standIn)
{
    if (standIn)
        EditorUiLayers::Remove(EditorUiLayers::standIns, standIn);
}

} // namespace kr

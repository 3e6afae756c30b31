#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CKRMXApp;

// What the project conversion dialog decides: the controller models it
// lists (in the order of their codes), the entry it opens on and the model
// OK hands back.
class KREDITOR_API CProjConvertRule {
public:
    static constexpr int kModels = 6;

    explicit CProjConvertRule(int model) { SetCbxSel(model); }
    void SetCbxSel(int model);
    // The list entry of the model the dialog opened with; -1 for a code
    // that is no model of the list.
    int GetInitialIndex() const { return m_InitialIndex; }
    // The model of a list entry; the opening model when none is selected.
    int GetModel(int selection) const;
    // OK with the list's selection (-1: none). Another model than the one
    // the dialog opened with raises the application's model-changed flag.
    int OnOK(int selection, CKRMXApp* app);
    // The name the list shows for entry n.
    static CString ModelName(int index);

private:
    int m_Model = 0;
    int m_InitialIndex = -1;
};

#pragma once
#include <vector>

#include "TreeCtrl.h"

class IPaneHost;

// The instruction palette: a choice of three groups (basic instructions,
// applied instructions, function blocks) and the tree of the chosen group's
// entries, taken from the application's lists. A click shows an entry's
// help, a double-click enters it at the cursor of the active ladder view.
class CPropertiesWndTree : public CTreeCtrl {
public:
    enum Group {
        GroupBasic = 0,
        GroupApplied = 1,
        GroupFunctionBlocks = 2
    };

    explicit CPropertiesWndTree(IPaneHost* host = nullptr);

    // Fills the group choice and lists the basic instructions.
    void InitPropertiesWnd();
    // Empties the tree and takes the three groups out of the choice.
    void ClearPropertiesWnd();
    void FillBasicCommand();
    void FillApplyCommand();
    void FillFuncBlock();
    // The user chose the group at that position of the choice.
    void OnSelChange(int selection);

    void SetGroup(int group) { m_Group = group; }
    int GetGroup() const { return m_Group; }
    // The group choice as the combo box shows it.
    const std::vector<CString>& GetGroupNames() const { return m_GroupNames; }
    int GetGroupSelection() const { return m_GroupSelection; }

    // The instruction an entry names: the text from its second character to
    // the first "]"; without a "]" the text itself (less an opening "[").
    static CString HelpName(const CString& text);
    // A click on the item under the pointer (null: beside the items).
    void OnClkTree(HTREEITEM item);
    void OnDblClkTree();

private:
    void Fill(int group, int image);

    IPaneHost* m_pHost;
    int m_Group = GroupBasic;
    std::vector<CString> m_GroupNames;
    int m_GroupSelection = -1;
};

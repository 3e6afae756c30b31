#pragma once
#include <map>
#include <utility>
#include <vector>

#include "CellGrid.h"
#include "Collections.h"
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "SettingsTextIds.h"

class CKRMXDoc;
class CEditorObject;

// The project's device comments as the bulk editor reads and writes them.
class KRPLUGIN_CPP_API ICommentStore {
public:
    virtual ~ICommentStore() = default;
    // Every stored comment of a device kind: operand text and comment.
    virtual std::vector<std::pair<CString, CString>> ReadKind(const CString& kind) = 0;
    // Entry n is the comment of device number n; an empty text removes the
    // device's comment. One transaction: false when nothing was written;
    // a kind written marks the program changed.
    virtual bool WriteKind(const CString& kind, const CStringArray& comments) = 0;
};

// The comment database through the editor object; doc (may be null) is
// the program marked modified when comments were written.
class KRPLUGIN_CPP_API CCouplerCommentStore : public ICommentStore {
public:
    CCouplerCommentStore(CEditorObject* coupler, CKRMXDoc* doc) : m_pCoupler(coupler), m_pDoc(doc) { }
    std::vector<std::pair<CString, CString>> ReadKind(const CString& kind) override;
    bool WriteKind(const CString& kind, const CStringArray& comments) override;

private:
    CEditorObject* m_pCoupler;
    CKRMXDoc* m_pDoc;
};

// The comments of one whole device kind in a grid, a row per device number,
// without the window. The user moves between kinds by typing an operand;
// the edits of every kind visited are kept until OK writes them, each kind
// in one transaction, and Cancel leaves the database as it was.
class KRPLUGIN_CPP_API CCommentListEdit {
public:
    enum : int {
        IDC_OPERAND = 1064,
        IDC_GRID = 1770,
        kOperandChars = 10,
        kCommentBytes = 64,
        kOperandCol = 1,
        kCommentCol = 2,
    };
    // Where a refused OK puts the focus: nowhere new, as no entry here is
    // refused, and after a failed write OK is where the user tries again.
    enum Field {
        NoField
    };

    explicit CCommentListEdit(ICommentStore& store);

    CCellGrid& Grid() { return m_Grid; }
    void OnInitDialog();
    // Goes to the operand typed into the field (m_Operand), which then shows
    // its canonical text; false when it names no device.
    bool OmInput();
    // Shows the list of a device kind with the cursor on one number; 1 when
    // shown, 0 when the kind is no device of the table.
    int CreateOmList(const CString& device, int number);
    // 0: nothing typed here is refused before the write, since the grid
    // holds a comment to what GBK and the database keep as it is typed or
    // pasted.
    UINT Check(Field* field = nullptr) const;
    // Check, then every kind changed, each in one transaction; true when all
    // were written. A kind whose write failed keeps its edits for another
    // try and is named in the message.
    bool Commit(Field* field = nullptr);
    // true when the dialog closes: at once without edits, else after the
    // user agreed to drop them.
    bool OnCancel();
    // Lines of text (a tab-separated line gives its last field) into the
    // comments from the current row down; the rows filled. Lines longer than
    // a comment holds are cut to it, and the user is told.
    int Paste(const CString& text);

    const CString& ShownKind() const { return m_Shown; }
    bool HasPendingEdits() const { return !m_Edited.empty() || m_Grid.IsModified(); }

    // The field 1064, upper-cased as typed, at most 10 characters.
    CString m_Operand = "X0";

private:
    // The grid's comment column into the shown kind's list; kept as an edit
    // when the user changed something.
    void TakeGrid();
    void ReadKind(const CString& device, int count);
    void FillGrid(const CString& device);

    ICommentStore& m_Store;
    CCellGrid m_Grid;
    CString m_Shown;
    CStringArray m_Comments;
    // The kinds changed and not yet written, with their whole lists.
    std::map<CString, CStringArray> m_Edited;
};

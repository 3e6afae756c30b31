/*
 * Declares a dialog whose program view comes after construction: the constructor takes only a Qt
 * parent, and InvokeContactCoilList hands in the view. The search, jump and copy commands take no
 * arguments and return nothing, so what they work on has to come from the members. The accessors
 * hand out the window's own controls, so code outside can fill in fields and read results without
 * the commands gaining parameters.
 */
#pragma once
#include <QDialog>

#include <vector>

#include "KREditor/KREditorExport.h"
#include "KREditor/Lists/OperandUses.h"
#include "ListCtrl.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CKRMXView;
class CTCoupler;
namespace kr {
class CListCtrlView;
} // namespace kr

// The elements of the program (or of every open program) that use one
// device, with jump and copy. Reads the programs only.
class KREDITOR_API CContactCoilList : public QDialog {
    Q_OBJECT
public:
    explicit CContactCoilList(QWidget* parent = nullptr);
    ~CContactCoilList() override;

    void InvokeContactCoilList(CKRMXView* view);
    void OnCmdSearch();
    void OncmdJump();
    void OncmdCopy();

    QLineEdit* DeviceEdit() const { return m_device; }
    QCheckBox* NotesBox() const { return m_notes; }
    QCheckBox* AllProgramsBox() const { return m_all; }
    QLabel* CountLabel() const { return m_count; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* JumpButton() const { return m_jump; }
    QPushButton* CopyButton() const { return m_copy; }
    CListCtrl& List() { return m_list; }

private:
    // Null until a view is handed in. Not to be confused with m_view below, which is a
    // kr::CListCtrlView and not the program's view.
    CKRMXView* m_pView = nullptr;
    CTCoupler* m_pCoupler = nullptr;
    CListCtrl m_list;
    // Held by value, so OperandUses.h has to be included here, while the widgets get by with
    // forward declarations.
    std::vector<kr::lists::ElementUse> m_uses;
    QLineEdit* m_device = nullptr;
    QCheckBox* m_notes = nullptr;
    QCheckBox* m_all = nullptr;
    QLabel* m_count = nullptr;
    kr::CListCtrlView* m_view = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_jump = nullptr;
    QPushButton* m_copy = nullptr;
};

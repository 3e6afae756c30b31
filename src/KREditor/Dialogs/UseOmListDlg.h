/*
 * Declares a dialog that keeps its result in a list control and shows it through a separate child
 * view. The search button fills the list, the copy button reads it, and the view follows it on
 * screen.
 */
#pragma once
#include <QDialog>

#include "KREditor/KREditorExport.h"
#include "ListCtrl.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class CKRMXView;
class CTCoupler;
namespace kr {
class CListCtrlView;
} // namespace kr

// How often each number of a run of devices is used, with the numbers'
// comments, over the program or every open program. Reads only.
class KREDITOR_API CUseOmListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUseOmListDlg(QWidget* parent = nullptr);
    ~CUseOmListDlg() override;

    void InvokeOmList(CKRMXView* view);
    void OnCmdSearch();
    void OncmdCopy();
    void OnChkAll();

    QLineEdit* DeviceEdit() const { return m_device; }
    QLineEdit* CountEdit() const { return m_count; }
    QCheckBox* AllBox() const { return m_all; }
    QCheckBox* ThisProgramBox() const { return m_thisProgram; }
    QCheckBox* UsedOnlyBox() const { return m_usedOnly; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* CopyButton() const { return m_copy; }
    CListCtrl& List() { return m_list; }

private:
    // Both pointers are borrowed: InvokeOmList sets them and the dialog never deletes them. They
    // must outlive the modal run, since the search uses them without a null test.
    CKRMXView* m_pView = nullptr;
    CTCoupler* m_pCoupler = nullptr;
    CListCtrl m_list;
    QLineEdit* m_device = nullptr;
    QLineEdit* m_count = nullptr;
    QCheckBox* m_all = nullptr;
    QCheckBox* m_thisProgram = nullptr;
    QCheckBox* m_usedOnly = nullptr;
    QProgressBar* m_progress = nullptr;
    // Deleted explicitly in the destructor, ahead of m_list, which it reads.
    kr::CListCtrlView* m_view = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_copy = nullptr;
};

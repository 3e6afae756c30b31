#pragma once
#include <QDialog>

#include <memory>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Settings/CommentListEdit.h"

class CKRMXView;
class QLineEdit;
class QPushButton;
namespace kr {
class CCellGridView;
} // namespace kr

// The comments of one whole device kind in a grid, over the comment list
// model: the operand field moves between kinds and numbers, OK writes every
// kind changed, Cancel drops the changes after asking.
class KRPLUGIN_CPP_API CCommentAllEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCommentAllEditDlg(QWidget* parent = nullptr);
    ~CCommentAllEditDlg() override;

    // Runs the dialog for the view's program and its comment database.
    void InvokeDlg(CKRMXView* view);
    // For a caller that brings its own store (tests, another host).
    void Attach(ICommentStore& store);
    BOOL OnInitDialog();
    // Enter in the operand field: the list of the operand typed.
    void OmInput();
    // The OK button, or Enter on it: everything changed is written, and the
    // window closes unless a write failed.
    void OnOK();
    void OnCancel();
    // The clipboard's lines into the comments from the current row down.
    int PasteRows();

    CCommentListEdit& Edit() { return *m_pEdit; }
    QLineEdit* OperandField() const { return m_pOperand; }
    kr::CCellGridView* GridView() const { return m_pGrid; }
    QPushButton* OkButton() const { return m_pOk; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowOperand();
    bool InGrid(QObject* object) const;

    std::unique_ptr<CCouplerCommentStore> m_pCouplerStore;
    std::unique_ptr<CCommentListEdit> m_pEdit;
    QLineEdit* m_pOperand = nullptr;
    kr::CCellGridView* m_pGrid = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};

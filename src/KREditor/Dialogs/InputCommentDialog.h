#pragma once
#include <QDialog>

#include "KREditor/Edit/CommentEntry.h"

class QLineEdit;

// The modal dialog in which the comment of one device is written.
class CInputCommentDialog : public QDialog {
    Q_OBJECT
public:
    explicit CInputCommentDialog(QWidget* parent = nullptr);

    // Runs the dialog for the operand set before; IDOK after a stored
    // comment, IDCANCEL, or 2 without a view, document or editor object.
    int InvokeDialog(CKRMXView* view);
    // Reads the comment and prepares the fields; false when there is no
    // document or editor object behind the view.
    bool Prepare(CKRMXView* view);
    BOOL OnInitDialog();
    void OnOK();

    QLineEdit* Edit() const { return m_edit; }
    const CCommentEntry& Entry() const { return m_entry; }

    CString m_strOperand;

private:
    void LimitText();

    QLineEdit* m_edit = nullptr;
    CCommentEntry m_entry;
};

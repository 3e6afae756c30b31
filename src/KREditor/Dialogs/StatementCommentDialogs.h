#pragma once
#include <QDialog>

#include "KREditor/Edit/StatementComments.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The modal dialog in which the comment of a statement's label is written.
class CInputLabelComment : public QDialog {
    Q_OBJECT
public:
    explicit CInputLabelComment(QWidget* parent = nullptr);

    // Prepares and runs the dialog for the statement at the view's cursor;
    // nothing happens on a statement without a label.
    void InvokeLabelCommentDlg(CKRMXView* view);
    bool Prepare(CKRMXView* view);
    BOOL OnInitDialog();
    void OnOK();

    QLineEdit* Edit() const { return m_edit; }
    QLabel* Label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    CLabelCommentEntry m_entry;
};

// The modal dialog of the inline comment of the ladder block at the cursor.
class CInlineCommentDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInlineCommentDlg(QWidget* parent = nullptr);

    // The whole command: finds the block, runs the dialog, stores the outcome.
    void EditInlineComment(CKRMXView* view);
    bool Prepare(CKRMXView* view);
    BOOL OnInitDialog();
    void OnOK();
    // The delete button: asks, then ends the dialog with the delete code.
    void OnCmdDelete();
    // Stores what the dialog ended with.
    void Finish();

    QPlainTextEdit* Edit() const { return m_edit; }
    QLabel* Step() const { return m_step; }
    // The edited text with its lines separated by CR LF.
    CString Text() const;

private:
    QLabel* m_step = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    CInlineCommentEntry m_entry;
};

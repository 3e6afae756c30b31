#pragma once
#include <QDialog>

#include "KREditor/Edit/SearchSessions.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless operand search window: the fields, and one press of Search
// handed to the operand search rule. Closing it frees it.
class COperandSearchJumpDlg : public QDialog {
    Q_OBJECT
public:
    explicit COperandSearchJumpDlg(QWidget* parent = nullptr);

    // Targets the view and the mode: the text preset, the search restarted.
    int SearchMain(CKRMXView* view, int mode);
    void OnCmdSearch();
    void OnchkStep();

    QLineEdit* TextEdit() const { return m_text; }
    QLineEdit* StepEdit() const { return m_step; }
    QCheckBox* StepCheck() const { return m_fromStep; }
    QCheckBox* ExactCheck() const { return m_exact; }
    QRadioButton* AllPrograms() const { return m_all; }
    QPushButton* SearchButton() const { return m_search; }
    COperandSearch& Rule() { return m_rule; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnScope();

    COperandSearch m_rule;
    QString m_rememberedStep = "0";
    QLineEdit* m_text = nullptr;
    QCheckBox* m_fromStep = nullptr;
    QLineEdit* m_step = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_current = nullptr;
    QCheckBox* m_exact = nullptr;
    QPushButton* m_search = nullptr;
};

// The modal instruction search: Search shows the next hit and keeps the
// dialog open.
class CSearchCmdJumpDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSearchCmdJumpDlg(QWidget* parent = nullptr);

    // Prepares the dialog for the view and runs it.
    void SearchMain(CKRMXView* view);
    // The fields as the dialog opens, without running it.
    void Prepare(CKRMXView* view);
    void OnCmdSearch();

    QLineEdit* TextEdit() const { return m_text; }
    QLineEdit* StepEdit() const { return m_step; }
    QCheckBox* StepCheck() const { return m_fromStep; }
    QPushButton* SearchButton() const { return m_search; }
    CInstructionSearch& Rule() { return m_rule; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CInstructionSearch m_rule;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_fromStep = nullptr;
    QLineEdit* m_step = nullptr;
    QPushButton* m_search = nullptr;
};

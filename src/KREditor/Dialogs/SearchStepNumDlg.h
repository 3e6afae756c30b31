#pragma once
#include <QDialog>

#include "KREditor/Edit/StepSearch.h"

class QLineEdit;
class QPushButton;

// The modal dialog that asks for a step number and moves the ladder view's
// cursor to the statement holding it. The search is the step search rule's.
class CSearchStepNumDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSearchStepNumDlg(QWidget* parent = nullptr);

    // Runs the dialog for the view; 1 when the cursor was moved.
    int InvokeSearchStep(CKRMXView* view);
    BOOL OnInitDialog();
    // The focus to the field, the caret behind a single preset digit.
    void OnShowWindow();
    // The Search button: ends with OK once the step is found.
    void OnCmdSearch();

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* SearchButton() const { return m_search; }

    // The step the field opens with: 0, or the digit typed into the view.
    UINT m_nStep = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CStepSearch m_rule;
    CString m_strInitial;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_search = nullptr;
};

#pragma once
#include <QDialog>

#include "KREditor/Edit/InstructionEntry.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The modal dialog in which one ladder element is typed at the cursor of a
// ladder view. Its checks and the storing are the entry rules'; the dialog
// shows the kind list, the keep-open button and the edit line.
class CInputInstructionDialog : public QDialog {
    Q_OBJECT
public:
    // The edit line takes at most this many GBK bytes.
    static constexpr int kTextLimit = 60;

    explicit CInputInstructionDialog(QWidget* parent = nullptr);

    BOOL OnInitDialog();
    // The focus to the edit line, the caret behind a single typed character.
    void OnShowWindow();
    // Stores the element; the dialog ends with OK unless kept open or refused.
    void OnOK();
    // A function key chooses an element kind; true when it did.
    bool OnFunctionKey(int key, Qt::KeyboardModifiers modifiers);
    int DoModal();

    QComboBox* KindList() const { return m_cbElementKind; }
    QPushButton* KeepOpenButton() const { return m_btnKeepOpen; }
    QLineEdit* Edit() const { return m_edit; }

    CString m_strInstruction;
    CKRMXDoc* m_pDoc = nullptr;
    CKRMXView* m_pView = nullptr;
    int m_nCommand = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void setVisible(bool visible) override;

private:
    void LimitText();

    QComboBox* m_cbElementKind = nullptr;
    QPushButton* m_btnKeepOpen = nullptr;
    QLineEdit* m_edit = nullptr;
    CInstructionEntry m_entry;
};

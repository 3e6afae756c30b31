#pragma once
#include <QDialog>

class CTaskEdit;
class QComboBox;
class QLineEdit;

// The task dialog: a program's name, number and type. What it does with
// them is the task edit's.
class CTaskNewDialog : public QDialog {
    Q_OBJECT
public:
    CTaskNewDialog(CTaskEdit& edit, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    QLineEdit* GetNameEdit() { return m_wndName; }
    QLineEdit* GetNumberEdit() { return m_wndNumber; }
    QComboBox* GetTypeList() { return m_wndType; }
    CTaskEdit& GetEdit() { return m_Edit; }

private:
    CTaskEdit& m_Edit;
    QLineEdit* m_wndName = nullptr;
    QLineEdit* m_wndNumber = nullptr;
    QComboBox* m_wndType = nullptr;
};

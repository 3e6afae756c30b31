#pragma once
#include <QDialog>

class CDeviceInitValEdit;
class QComboBox;
class QLabel;
class QPushButton;
namespace kr {
class CCellGridView;
} // namespace kr

// The initial-value set: its ranges in a grid, the memory block the values
// come from, and the buttons that apply the set (write its file) and reset
// it. What it does with them is the model's.
class CDeviceInitValDialog : public QDialog {
    Q_OBJECT
public:
    CDeviceInitValDialog(CDeviceInitValEdit& edit, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnApply();
    void OnReset();
    void OnOK();
    // Cancel, Escape and the close box: asks before dropping changed ranges.
    void reject() override;

    kr::CCellGridView* GridView() { return m_pGrid; }
    QComboBox* MemoryBox() { return m_pMemory; }
    QLabel* AppliedName() { return m_pApplied; }
    QPushButton* ApplyButton() { return m_pApply; }
    QPushButton* ResetButton() { return m_pReset; }

private:
    // The statics from the model.
    void UpdateData();

    CDeviceInitValEdit& m_Edit;
    kr::CCellGridView* m_pGrid = nullptr;
    QComboBox* m_pMemory = nullptr;
    QLabel* m_pApplied = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pReset = nullptr;
};

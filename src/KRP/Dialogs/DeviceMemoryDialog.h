#pragma once
#include <QDialog>

class CDeviceMemoryEdit;
class QLineEdit;
class QPushButton;
namespace kr {
class CCellGridView;
} // namespace kr

// One memory block: the values of one device kind in a grid, and a jump box
// that switches the kind and puts the cursor on a device. What it does with
// them is the model's.
class CDeviceMemoryDialog : public QDialog {
    Q_OBJECT
public:
    CDeviceMemoryDialog(CDeviceMemoryEdit& edit, QWidget* parent = nullptr);

    void OnInitDialog();
    // The jump button, and Enter in the jump box.
    void OnDeviceJump();
    void OnOK();
    // Cancel, Escape and the close box: asks before dropping changed values.
    void reject() override;

    kr::CCellGridView* GridView() { return m_pGrid; }
    QLineEdit* JumpBox() { return m_pJump; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDeviceMemoryEdit& m_Edit;
    kr::CCellGridView* m_pGrid = nullptr;
    QLineEdit* m_pJump = nullptr;
    QPushButton* m_pJumpButton = nullptr;
};

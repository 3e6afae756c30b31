#pragma once
#include <QDialog>

class CInterruptSettings;
class QCheckBox;
namespace kr {
class CCellGridView;
} // namespace kr

// The interrupt settings: the 64 priorities in a grid with a drop-down over
// the priority column, and the multiple-interrupt switch. What it does with
// them is the settings model's.
class CInterruptDialog : public QDialog {
    Q_OBJECT
public:
    CInterruptDialog(CInterruptSettings& settings, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    // Cancel, Escape and the close box: asks before dropping the edits.
    void reject() override;

    kr::CCellGridView* GridView() { return m_pGrid; }
    QCheckBox* MultipleInterrupt() { return m_pMultiple; }

private:
    CInterruptSettings& m_Settings;
    kr::CCellGridView* m_pGrid = nullptr;
    QCheckBox* m_pMultiple = nullptr;
};

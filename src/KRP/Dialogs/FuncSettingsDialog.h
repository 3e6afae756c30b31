#pragma once
#include <QDialog>

class CFuncSettings;
class QLineEdit;
class QPushButton;
namespace kr {
class CCellGridView;
} // namespace kr

// The function settings: the names and comments of the 16 user functions in
// a grid, and the function library's path. What it does with them is the
// settings model's.
class CFuncSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CFuncSettingsDialog(CFuncSettings& settings, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    // Cancel, Escape and the close box: asks before dropping changed names
    // or comments.
    void reject() override;
    // The library file picker; the path is stored only with OK.
    void OnSlect();

    kr::CCellGridView* GridView() { return m_pGrid; }
    QLineEdit* LibPath() { return m_pPath; }

private:
    CFuncSettings& m_Settings;
    kr::CCellGridView* m_pGrid = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
};

#pragma once
#include <QDialog>

class COptionSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabWidget;

// The editor options over their model: three pages (general, view,
// variable tables), Apply, OK and Cancel. The pages only show and collect;
// the model checks and stores.
class COptionDialog : public QDialog {
    Q_OBJECT
public:
    COptionDialog(COptionSettings& model, QWidget* parent = nullptr);

    // The buttons: each takes the pages' entries into the model first.
    void OnCmdApply();
    void OnOK();
    void DoDefaultLaddr();

    QTabWidget* Tabs() const { return m_tabs; }
    QCheckBox* BlockQuestion() const { return m_blockQuestion; }
    QSlider* WidthSlider() const { return m_width; }
    QSlider* HeightSlider() const { return m_height; }
    QComboBox* FontName() const { return m_fontName; }
    QComboBox* FontSize() const { return m_fontSize; }
    QLineEdit* Rows() const { return m_rows; }

private:
    void ToControls();
    void FromControls();
    void DrawViewInfo();
    // The checks passed and everything was stored; otherwise the page of
    // the refused entry is shown with the focus on it.
    bool Apply();

    COptionSettings& m_model;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_blockQuestion = nullptr;
    QCheckBox* m_noEntryDialog = nullptr;
    QSlider* m_width = nullptr;
    QSlider* m_height = nullptr;
    QLabel* m_widthText = nullptr;
    QLabel* m_heightText = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QLineEdit* m_rows = nullptr;
};

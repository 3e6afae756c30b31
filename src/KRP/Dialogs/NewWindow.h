#pragma once
#include <QDialog>

#include "KRP/ConfigModels/NewProjectForm.h"

class IConfigHost;
class QComboBox;
class QLineEdit;
class QPushButton;

// The new project dialog: the project's name, model and folder. Creating
// the project is the form's; on success the dialog hides, lets the user
// edit the programs and closes.
class CNewWindow : public QDialog {
    Q_OBJECT
public:
    explicit CNewWindow(IConfigHost* host, QWidget* parent = nullptr);

    void OnInitDialog();
    // The browse button.
    void OnBrowse();
    // The create button.
    void OnFileNew();

    CNewProjectForm& GetForm() { return m_Form; }
    QLineEdit* GetNameEdit() { return m_wndName; }
    QComboBox* GetModelList() { return m_wndModel; }
    QLineEdit* GetFolderEdit() { return m_wndFolder; }

private:
    void TakeControls();

    CNewProjectForm m_Form;
    QLineEdit* m_wndName = nullptr;
    QComboBox* m_wndModel = nullptr;
    QLineEdit* m_wndFolder = nullptr;
};

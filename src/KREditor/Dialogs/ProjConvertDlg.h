#pragma once
#include <QDialog>

#include "KREditor/Commands/ProjectConversion.h"
#include "KREditor/KREditorExport.h"

class QComboBox;

// The controller model a project is to be converted to: the six models in
// the order of their codes, opened on the project's model.
class KREDITOR_API CProjConvertDlg : public QDialog {
public:
    enum : int {
        IDC_MODEL = 2803
    };

    explicit CProjConvertDlg(int model, QWidget* parent = nullptr);

    void SetCbxSel(int model);
    BOOL OnInitDialog();
    void OnOK();
    // Runs the dialog modally: IDOK or IDCANCEL.
    int DoModal();
    // The chosen model, set by OK.
    int GetModel() const { return m_Model; }
    QComboBox* ModelList() const { return m_pModels; }

private:
    CProjConvertRule m_Rule;
    int m_Model;
    QComboBox* m_pModels;
};

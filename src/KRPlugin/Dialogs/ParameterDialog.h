#pragma once
#include <QDialog>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Parameter/ScanTimeForm.h"

class QCheckBox;
class QLineEdit;
class IProjectParams;
class CKRMXView;

// The parameter settings: the constant scan time switched on or off and its
// length in milliseconds. The widgets show the form and hand OK to it.
class KRPLUGIN_CPP_API CParameterDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_CONSTANT_SCAN = 8051,
        IDC_SCAN_TIME = 1019,
    };

    explicit CParameterDialog(QWidget* parent = nullptr);

    // 2 without a view or an editor object; otherwise the view's cursor and
    // search marks are put back and the dialog's result (IDOK, IDCANCEL).
    int InvokeParameterSetting(CKRMXView* view);
    // The parameters the dialog edits, without running it
    // (InvokeParameterSetting takes the open project's itself).
    void Attach(IProjectParams* params) { m_pParams = params; }
    BOOL OnInitDialog();
    // Refused input is told and leaves the dialog open with nothing stored.
    void OnOK();

    QCheckBox* ConstantScan() const { return m_pCheck; }
    QLineEdit* ScanTime() const { return m_pTime; }

private:
    CScanTimeForm m_Form;
    IProjectParams* m_pParams = nullptr;
    QCheckBox* m_pCheck;
    QLineEdit* m_pTime;
};

#pragma once
#include <QDialog>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/DownloadPackage.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class CKRMXApp;

// The first step of a program download: the programs of the project with a
// check box each; OK writes the download package of the checked ones.
class KREDITOR_API CDownloadSelProgDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the selection.
    enum : int {
        IDC_DOWNLOAD_FINISH = 1424,
        IDC_PROGRAM_LIST = 1268,
        IDC_SELECT_ALL = 1501,
    };

    explicit CDownloadSelProgDlg(QWidget* parent = nullptr, CKRMXApp* app = nullptr);

    BOOL OnInitDialog();
    virtual void OnAllSel();
    void OnOK();
    void OnCancel();

    QTableWidget* GetList() const { return m_pList; }
    QCheckBox* GetFinishOption() const { return m_pFinish; }
    void SetChecked(int row, bool checked);

private:
    CKRMXApp* m_pApp;
    CDownloadPackage m_Package;
    QTableWidget* m_pList = nullptr;
    QCheckBox* m_pFinish = nullptr;
    QPushButton* m_pSelectAll = nullptr;
};

#pragma once
#include <QDialog>

class CTaskEdit;
class CTaskPage;
class CPageTaskCnt;
class CPageTaskEvt;
class CPageTaskInit;
class CPageTaskScan;
class QComboBox;
class QLineEdit;
class QStackedWidget;

// The task dialog: a program's name, number and type, and below them the
// property page of the type. What it does with them is the task edit's.
class CTaskNewDialog : public QDialog {
    Q_OBJECT
public:
    CTaskNewDialog(CTaskEdit& edit, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    // The type list's choice changed: its page is shown.
    void OnSelComChange();
    // Shows the page of the type; a type without a page shows none.
    void ShowProgProperty(int type);

    QLineEdit* GetNameEdit() { return m_wndName; }
    QLineEdit* GetNumberEdit() { return m_wndNumber; }
    QComboBox* GetTypeList() { return m_wndType; }
    CPageTaskInit* GetInitPage() { return m_pInit; }
    CPageTaskScan* GetScanPage() { return m_pScan; }
    CPageTaskCnt* GetCntPage() { return m_pCnt; }
    CPageTaskEvt* GetEvtPage() { return m_pEvt; }
    // The page shown, null when none is.
    QWidget* GetShownPage();
    CTaskEdit& GetEdit() { return m_Edit; }

private:
    CTaskEdit& m_Edit;
    QLineEdit* m_wndName = nullptr;
    QLineEdit* m_wndNumber = nullptr;
    QComboBox* m_wndType = nullptr;
    QStackedWidget* m_wndPages = nullptr;
    CPageTaskInit* m_pInit = nullptr;
    CPageTaskScan* m_pScan = nullptr;
    CPageTaskCnt* m_pCnt = nullptr;
    CPageTaskEvt* m_pEvt = nullptr;
    QWidget* m_pOther = nullptr;
    QWidget* m_pNone = nullptr;
};

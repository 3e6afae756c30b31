#pragma once
#include <QDialog>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/OpenDialog.h"

class QTableWidget;
class QTimer;
class CTCoupler;
class CKRMXDoc;
class CKRMXView;
class CCustomDLL;

// The alarm list: the alarms the monitor cycle reads from the controller,
// refreshed every 200 ms while the dialog is open; the selected alarm or
// all of them can be deleted in the controller, and an alarm's step shown.
class KREDITOR_API CAlarmInfoList : public QDialog, public COnlineDialog {
public:
    explicit CAlarmInfoList(QWidget* parent = nullptr);

    // Runs the list modally for the view; nothing without a view.
    int InvokeAlarmInfoList(CKRMXView* view);
    // What the run begins with: the view, its document and editor object,
    // the whole program shown with the cursor at its start.
    bool Prepare(CKRMXView* view);
    BOOL OnInitDialog();
    void AlarmInfoUpdata();
    void OnTimer();
    void OnAlmDel();
    void OnAlmAllDel();
    void OnAlarmJump();
    void CloseDialog() override;

    QTableWidget* List() const { return m_list; }
    QTimer* Timer() const { return m_timer; }

private:
    int SelectedRow() const;

    CTCoupler* m_pCoupler = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    CKRMXView* m_pView = nullptr;
    QTableWidget* m_list;
    CCustomDLL* m_pCustomDLL = nullptr;
    QTimer* m_timer;
};

#pragma once
#include <QDialog>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/OpenDialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class CCustomDLL;
class CKRMXView;
class CTCoupler;

// Switches the connected controller between RUN and STOP, or resets it,
// showing its run state as it goes. While it runs it is the editor object's
// open dialog, so that the end of monitoring closes it.
class KREDITOR_API CRemoteDialog : public QDialog, public COnlineDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_EXECUTE = 1050,
        IDC_STATE = 1054,
        IDC_RUN = 1258,
        IDC_STOP = 1262,
        IDC_PAUSE = 1265,
        IDC_RESET = 1267,
        kTimerId = 99,
        kRefreshMs = 5000,
    };

    explicit CRemoteDialog(CKRMXView* view, QWidget* parent = nullptr);
    ~CRemoteDialog() override;

    // Runs the dialog modally for the editor object; the link it opened is
    // closed afterwards.
    int InvokeRemoteDlg(CTCoupler* coupler);
    void CloseDialog() override;
    // 1 with the state shown; 0 when it could not be read (the refresh and
    // the execute button then stop).
    int UpdatePlcStatus();

    // 0 when the dialog ended while opening.
    BOOL OnInitDialog();
    void OnTimer(UINT id);
    void OnCmdExecute();

    // The choice of the run-mode group: one of the radio ids, 0 for none.
    int CheckedChoice() const;
    void Choose(int id);
    QRadioButton* Radio(int id) const;
    QPushButton* ExecuteButton() const { return m_pExecute; }
    QLabel* StateText() const { return m_pState; }
    bool IsRefreshing() const;
    bool Ended() const { return m_Ended; }
    void Attach(CTCoupler* coupler);

private:
    void End();
    void ShowFailure(int id);

    int m_DeviceOpened = 0;
    CTCoupler* m_pCoupler = nullptr;
    CKRMXView* m_pView;
    CCustomDLL* m_pCustomDLL = nullptr;
    bool m_Ended = false;
    QLabel* m_pState = nullptr;
    QPushButton* m_pExecute = nullptr;
    QTimer* m_pTimer = nullptr;
    QRadioButton* m_pRadios[4] = {};
};

namespace kr {
// The remote run-control dialog of a view, as the editor's online dialogs
// open it.
KREDITOR_API void RunRemoteDialog(CTCoupler* coupler, CKRMXView* view);
} // namespace kr

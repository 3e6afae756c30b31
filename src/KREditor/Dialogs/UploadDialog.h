#pragma once
#include <QDialog>

#include <optional>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/Transfer.h"
#include "WaitCursor.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class CUploadRun;

// Asks for the new project's name and folder of an upload; the OK hands
// them to the upload run, which checks them and starts the transfer, and the
// dialog then shows the transfer's progress: nothing ends the dialog
// meanwhile.
class KREDITOR_API CUploadDialog : public QDialog, private ITransferWatcher {
    Q_OBJECT
public:
    enum : int {
        IDC_UPLOAD_NAME = 1423,
        IDC_UPLOAD_FOLDER = 1421,
        IDC_UPLOAD_BROWSE = 1422,
        IDC_UPLOAD_PROGRESS = 1044,
    };

    // The fields show the run's name and folder.
    explicit CUploadDialog(CUploadRun& run, QWidget* parent = nullptr);
    ~CUploadDialog() override;

    // The dialog's end as the editor's windows answer it: IDOK, IDCANCEL
    // after Cancel or the close box, -1 for another end.
    static int UiResult(int dialogResult);

    void OnOK();
    void OnPathSelect();
    CString GetDir();
    bool IsBusy() const;
    void done(int result) override;

    QLineEdit* GetName() const { return m_pName; }
    QLineEdit* GetFolder() const { return m_pFolder; }
    QPushButton* GetBrowse() const { return m_pBrowse; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QProgressBar* GetProgress() const { return m_pProgress; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnTransferProgress(int percent) override;
    void OnTransferEnd(int result) override;

    CUploadRun& m_run;
    CTransfer* m_pTransfer = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QProgressBar* m_pProgress = nullptr;
    // While the transfer runs.
    std::optional<kr::CWaitCursor> m_wait;
};

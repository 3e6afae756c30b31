#pragma once
#include <QDialog>

#include <memory>

#include "CString.h"
#include "DialogSupport.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class CLdrRoot;
class CTCoupler;
struct UploadData;

// Reads the controller's project into the upload record, for a new project
// of the name and in the folder the user gives. The transfer runs on a
// worker thread so that the bar moves; nothing ends the dialog meanwhile.
class KREDITOR_API CUploadDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_UPLOAD_NAME = 1423,
        IDC_UPLOAD_FOLDER = 1421,
        IDC_UPLOAD_BROWSE = 1422,
        IDC_UPLOAD_PROGRESS = 1044,
    };

    explicit CUploadDialog(QWidget* parent = nullptr);
    ~CUploadDialog() override;

    // Runs the dialog: the transfer's result after OK (0 done, -1 or the
    // plug-in's failure code), 10 after Cancel, -1 for another end.
    int KrUploadDlg(CLdrRoot* coupler, void* upload);
    // The fields from the record, as KrUploadDlg shows them.
    void Prepare(CLdrRoot* coupler, void* upload);
    // The dialog's end as KrUploadDlg answers it.
    int ResultCode(int dialogResult) const;

    void OnOK();
    void OnPathSelect();
    CString GetDir();
    bool IsBusy() const { return m_Busy; }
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
    void OnTransferDone(int result);

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QProgressBar* m_pProgress = nullptr;
    int m_Result = 0;
    bool m_Busy = false;
    CTCoupler* m_pCoupler = nullptr;
    UploadData* m_pData = nullptr;
    std::unique_ptr<CTransferThread> m_pWorker;
};

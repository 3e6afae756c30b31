#pragma once
#include <QDialog>

#include "CString.h"

class QLineEdit;

// Asks for the password of a protected program before it opens: ends with
// OK only when the typed password's digest is the program's.
class CProgPwdIpt : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPassword = 32;

    CProgPwdIpt(const CString& digest, QWidget* parent = nullptr);

    void OnInitDialog();
    // Closes with OK for the right password; otherwise tells the user and stays open.
    void OnOK();
    QLineEdit* GetPasswordEdit() { return m_wndPassword; }

private:
    CString m_Digest;
    QLineEdit* m_wndPassword = nullptr;
};

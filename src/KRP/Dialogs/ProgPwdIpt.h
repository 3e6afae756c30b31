#pragma once
#include <QDialog>

#include "CString.h"

class QLineEdit;

// Asks for the password of a protected program before it is opened; OK only
// when the password's digest text is the program's.
class CProgPwdIpt : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_PASSWORD = 1656;

    CProgPwdIpt(const CString& expectedDigest, QWidget* parent = nullptr);

    BOOL OnInitDialog();
    void OnOK();
    void OnCancel() { reject(); }
    QLineEdit* GetPassword() const { return m_pPassword; }

private:
    CString m_Expected;
    QLineEdit* m_pPassword = nullptr;
};

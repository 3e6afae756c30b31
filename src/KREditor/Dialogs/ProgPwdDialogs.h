#pragma once
#include <QDialog>

#include "CString.h"
#include "KREditor/KREditorExport.h"

class QLineEdit;
class CKRMXDoc;

// The program password of a program document: set when it has none,
// changed when it has one. Only the password's digest text is stored.
class KREDITOR_API CProgPwdSet : public QDialog {
    Q_OBJECT
public:
    // The document is the application's active one unless given.
    explicit CProgPwdSet(QWidget* parent = nullptr, CKRMXDoc* doc = nullptr);
    BOOL OnInitDialog();
    void OnOK();
    void OnCancel() { reject(); }
    QLineEdit* GetEdit(int id) const;

private:
    CKRMXDoc* m_pDoc;
    QLineEdit* m_pNew = nullptr;
    QLineEdit* m_pRepeat = nullptr;
};

class KREDITOR_API CProgPwdModi : public QDialog {
    Q_OBJECT
public:
    explicit CProgPwdModi(QWidget* parent = nullptr, CKRMXDoc* doc = nullptr);
    BOOL OnInitDialog();
    void OnOK();
    void OnCancel() { reject(); }
    QLineEdit* GetEdit(int id) const;

private:
    CKRMXDoc* m_pDoc;
    QLineEdit* m_pCurrent = nullptr;
    QLineEdit* m_pNew = nullptr;
    QLineEdit* m_pRepeat = nullptr;
};

// The password command of a program: the set dialog for a program without
// password, the change dialog for one with; 1 when it ended with OK, 0
// otherwise and without a document.
KREDITOR_API int InvokeProgramPassword(CKRMXDoc* doc);

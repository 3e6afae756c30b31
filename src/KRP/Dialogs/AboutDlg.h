#pragma once
#include <QDialog>

#include "CString.h"

class QLabel;

// The about box: the version record's texts, and a button that asks the
// connected controller for its version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    // The controller's version, through the editor library.
    void OnControllerVersion();
    QLabel* GetVersionLabel(int n) { return m_wndVersion[n]; }

private:
    QLabel* m_wndVersion[3] = {};
};

#pragma once
#include <QDialog>

#include <functional>

#include "CString.h"

class QLabel;
struct LoadInfo;

// The about box: the version record's texts, and a button that asks the
// connected controller for its version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // Without a version record the texts stay empty; the button runs
    // askController.
    CAboutDlg(const LoadInfo* version, std::function<void()> askController, QWidget* parent = nullptr);

    void OnInitDialog();
    // The controller's version, through the editor library.
    void OnControllerVersion();
    QLabel* GetVersionLabel(int n) { return m_wndVersion[n]; }

private:
    const LoadInfo* m_pVersion;
    std::function<void()> m_AskController;
    QLabel* m_wndVersion[3] = {};
};

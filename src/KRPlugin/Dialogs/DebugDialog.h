#pragma once
#include <QDialog>

#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Link/DebugForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class CKRMXDoc;
class CLdrRoot;

// The controller's break conditions: read when the dialog opens, written
// whole when the engineer registers or clears them.
class KRPLUGIN_CPP_API CDebugDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_BIT_ON = 1006,
        IDC_BIT_DEVICE = 1007,
        IDC_BIT_CONDITION = 1008,
        IDC_WORD_ON = 1009,
        IDC_WORD_DEVICE = 1010,
        IDC_WORD_CONDITION = 1011,
        IDC_COMPARE = 1012,
        IDC_STEPS_ON = 1013,
        IDC_STEPS = 1014,
        IDC_COUNT = 1015,
        IDC_DELETE = 1016,
        IDC_ENTER = 1017,
        IDC_CLEAR = 1018,
    };

    explicit CDebugDialog(QWidget* parent = nullptr);

    int InvokeDebugDialog(CLdrRoot* root, CKRMXDoc* doc);
    void Attach(CLdrRoot* root, CKRMXDoc* doc);
    BOOL OnInitDialog();
    // 0 written; otherwise the message shown.
    int OnCmdEnter();
    void OnCmdClear();
    void OnCmdDelete();

    CDebugForm Form() const;
    void ShowForm(const CDebugForm& form);
    QWidget* Control(int id) const;
    // The control that took the focus after the last refusal; 0 none.
    int FocusedField() const { return m_Focused; }

private:
    void ShowCount();

    CLdrRoot* m_pRoot = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    int m_Focused = 0;
    QCheckBox* m_pBitOn;
    QLineEdit* m_pBitDevice;
    QComboBox* m_pBitCondition;
    QCheckBox* m_pWordOn;
    QLineEdit* m_pWordDevice;
    QComboBox* m_pWordCondition;
    QLineEdit* m_pCompare;
    QCheckBox* m_pStepsOn;
    QListWidget* m_pSteps;
    QLabel* m_pCount;
    QPushButton* m_pDelete;
    QPushButton* m_pEnter;
    QPushButton* m_pClear;
};

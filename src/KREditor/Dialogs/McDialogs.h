#pragma once
#include <QDialog>

#include "KREditor/Edit/MotionItems.h"
#include "KREditor/KREditorExport.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The list of one kind's interpolation items: New makes an item, OK or a
// double-click hands back the operand text of the chosen one.
class KREDITOR_API CMcInstructionDialog : public QDialog {
public:
    enum : int {
        IDC_LIST = 1609,
        IDC_NEW = 100,
    };

    CMcInstructionDialog(int kind, CanNetConfig* config, QWidget* parent = nullptr);

    BOOL OnInitDialog();
    void OnNew();
    void OnOK();
    // Runs the dialog modally: IDOK or IDCANCEL.
    int DoModal();
    // The operand text built by OK; empty after Cancel or without a choice.
    const CString& GetInstruction() const { return m_strInstruction; }
    QTableWidget* List() const { return m_pList; }

private:
    void FillRow(int row);

    kr::motion::CMcInstructionList m_List;
    CString m_strInstruction;
    QTableWidget* m_pList;
    QPushButton* m_pNew;
};

// The window of a new interpolation item. One form serves both shapes of
// item; a linear item shows only its set position among the positions.
class KREDITOR_API CMotionItemDialog : public QDialog {
public:
    enum : int {
        IDC_NUMBER = 1616,
        IDC_GROUP = 1612,
        IDC_VELOCITY = 1620,
        IDC_ACC = 1621,
        IDC_DEC = 1622,
        IDC_JERK = 1624,
        IDC_CIRC_MODE = 1629,
        IDC_ARC = 1649,
        IDC_COMPLETE_DEVICE = 1628,
        IDC_COMPLETE = 1634,
        IDC_BUSY_DEVICE = 1627,
        IDC_BUSY = 1635,
        IDC_ERROR_DEVICE = 1626,
        IDC_ERROR = 1636,
    };

    CMotionItemDialog(int kind, CanNetConfig& config, QWidget* parent = nullptr);

    BOOL OnInitDialog();
    void OnOK();
    // Runs the dialog modally: IDOK when an item was appended.
    int DoModal();

    QLineEdit* PositionText(kr::motion::Position pos) const { return m_Pos[pos].Text; }
    QComboBox* PositionDevice(kr::motion::Position pos) const { return m_Pos[pos].Device; }

private:
    struct OperandFields {
        QComboBox* Device = nullptr;
        QLineEdit* Text = nullptr;
    };
    void ReadForm();
    void ShowForm();

    kr::motion::CMotionItemRule m_Rule;
    kr::motion::ItemForm m_Form;
    QLineEdit* m_pNumber;
    QComboBox* m_pGroup;
    QLineEdit* m_pVelocity;
    QLineEdit* m_pAcc;
    QLineEdit* m_pDec;
    QLineEdit* m_pJerk;
    QComboBox* m_pCircMode = nullptr;
    QComboBox* m_pArc = nullptr;
    OperandFields m_Pos[kr::motion::kPositions];
    OperandFields m_Complete, m_Busy, m_Error;
};

// The circular item window (MCCRT, MCCCA, MCCMT).
class KREDITOR_API CMcc : public CMotionItemDialog {
public:
    CMcc(int kind, CanNetConfig& config, QWidget* parent = nullptr) : CMotionItemDialog(kind, config, parent) { }
};

// The linear item window (MCLIN).
class KREDITOR_API CMcLin : public CMotionItemDialog {
public:
    explicit CMcLin(CanNetConfig& config, QWidget* parent = nullptr)
            : CMotionItemDialog(kr::motion::kLinear, config, parent)
    { }
};

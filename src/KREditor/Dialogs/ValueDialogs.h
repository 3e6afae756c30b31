#pragma once
#include <QDialog>
#include <QPointer>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/OpenDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CLdrRoot;
class CTCoupler;

// Forcing bits on (SET) or off (RESET) and clearing timers, counters and
// words, for one device or a run of them. It stays open after each write.
class KREDITOR_API CSetResetDialog : public QDialog, public COnlineDialog {
public:
    explicit CSetResetDialog(QWidget* parent = nullptr);

    // Runs the dialog modally on the operand; 0 when it ended cancelled.
    int InvokeSetReset(CLdrRoot* coupler, CString operand);
    // What the run begins with: the operand as the dialog opens on it.
    void Prepare(CLdrRoot* coupler, CString operand);
    BOOL OnInitDialog();
    void OnCmdExecute();
    // The operand's bit in the controller: non-zero when on, or the read's
    // failure code; -10 for an operand that does not parse.
    int getCurVal();
    void CloseDialog() override;

    QLineEdit* OperandEdit() const { return m_operand; }
    QLineEdit* CountEdit() const { return m_count; }
    QRadioButton* SetButton() const { return m_set; }
    QRadioButton* ResetButton() const { return m_reset; }
    QLabel* Result() const { return m_result; }

    // The user closed the dialog: the batch monitor window that opened it,
    // while it is there, becomes the active window again.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CTCoupler* m_pCoupler = nullptr;
    QPointer<QWidget> m_Opener;
    QLineEdit* m_operand;
    QLineEdit* m_count;
    QRadioButton* m_set;
    QRadioButton* m_reset;
    QLabel* m_result;
};

// A new value for a word device, a 32-bit pair, a digit group or a timer's
// or counter's current value; it stays open for the next device.
class KREDITOR_API CChangeValueDialog : public QDialog, public COnlineDialog {
public:
    explicit CChangeValueDialog(QWidget* parent = nullptr);

    void InvokeChgValue(CLdrRoot* coupler, CString operand);
    void Prepare(CLdrRoot* coupler, CString operand);
    void OnCmdChange();
    void OnChkFloatChange();
    void CloseDialog() override;

    QLineEdit* OperandEdit() const { return m_operand; }
    QLineEdit* ValueEdit() const { return m_value; }
    QCheckBox* WideOption() const { return m_wide; }
    QCheckBox* FloatOption() const { return m_float; }
    QLabel* Result() const { return m_result; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CTCoupler* m_pCoupler = nullptr;
    QLineEdit* m_operand;
    QLineEdit* m_value;
    QCheckBox* m_wide;
    QCheckBox* m_float;
    QLabel* m_result;
};

// Reads a string from consecutive word devices of the controller, lets it be
// edited and writes it back, as GBK or as UTF-16.
class KREDITOR_API CBatchStringDialog : public QDialog {
public:
    explicit CBatchStringDialog(QWidget* parent = nullptr);

    void InvokeStringDialog(CTCoupler* coupler, CString operand);
    void Prepare(CTCoupler* coupler, CString operand);
    BOOL OnInitDialog();
    // The bytes the string takes; enables the write button for a string
    // that is not empty.
    int GetStringLength();
    void DisplayLength();
    void OnCmdRead();
    void OnCmdExecute();
    void OnRdoMbcs();
    void OnRdoUnicode();

    QLineEdit* TextEdit() const { return m_text; }
    QLabel* LengthText() const { return m_length; }
    QCheckBox* NoTerminator() const { return m_noZero; }
    QCheckBox* OddStart() const { return m_odd; }
    QRadioButton* Multibyte() const { return m_mbcs; }
    QRadioButton* Unicode() const { return m_unicode; }
    QPushButton* WriteButton() const { return m_write; }

private:
    CTCoupler* m_pCoupler = nullptr;
    CString m_operand;
    QLineEdit* m_text;
    QLabel* m_length;
    QCheckBox* m_noZero;
    QCheckBox* m_odd;
    QRadioButton* m_mbcs;
    QRadioButton* m_unicode;
    QPushButton* m_write;
};

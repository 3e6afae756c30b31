#pragma once
#include <QDialog>

#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/Lists/JumpRules.h"
#include "KREditor/Online/OpenDialog.h"
#include "ListCtrl.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CKRMXView;
class CTCoupler;
namespace kr {
class CListCtrlView;
} // namespace kr

// The pointer labels P0 .. Pmax with their comments; a jump moves the ladder
// cursor to the statement carrying the label. Stays open for more jumps.
class KREDITOR_API CJumpDlg : public QDialog {
    Q_OBJECT
public:
    explicit CJumpDlg(QWidget* parent = nullptr);
    ~CJumpDlg() override;

    void InvokeJump(CKRMXView* view);
    void OnCmdJump();
    void OnClickList();
    void OnDblclkList();

    QLineEdit* NumberEdit() const { return m_number; }
    QPushButton* JumpButton() const { return m_jump; }
    CListCtrl& List() { return m_list; }
    kr::CListCtrlView* ListView() const { return m_view; }

private:
    CKRMXView* m_pView = nullptr;
    CTCoupler* m_pCoupler = nullptr;
    CListCtrl m_list;
    kr::CListCtrlView* m_view = nullptr;
    QLineEdit* m_number = nullptr;
    QPushButton* m_jump = nullptr;
};

// Asks for the number a batch monitor window jumps to, for its device.
class KREDITOR_API CBatchJumpDialog : public QDialog {
    Q_OBJECT
public:
    explicit CBatchJumpDialog(QWidget* parent = nullptr);

    // The dialog's result; on OK the new number is written into the operand.
    int InvokeBatchJump(CTCoupler* coupler, tagOPERAND_INFO* operand);
    void accept() override;

    QLabel* DeviceLabel() const { return m_device; }
    QLineEdit* NumberEdit() const { return m_number; }

private:
    CTCoupler* m_pCoupler = nullptr;
    CString m_strDevice;
    int m_nNumber = 0;
    QLabel* m_device = nullptr;
    QLineEdit* m_number = nullptr;
};

// The choice of a device kind from the device table and a number: the start
// of a batch monitor window. The end of monitoring closes it as cancelled.
class KREDITOR_API CSelectOmDialog : public QDialog, public COnlineDialog {
    Q_OBJECT
public:
    explicit CSelectOmDialog(QWidget* parent = nullptr);

    // 1 with the operand chosen, 2 when cancelled (the operand unchanged).
    int InvokeSelectOM(CKRMXView* view, tagOPERAND_INFO* operand);
    void accept() override;
    void CloseDialog() override;

    QComboBox* DeviceBox() const { return m_devices; }
    QLineEdit* NumberEdit() const { return m_number; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTCoupler* m_pCoupler = nullptr;
    std::vector<kr::lists::DeviceEntry> m_entries;
    tagOPERAND_INFO m_operand;
    QComboBox* m_devices = nullptr;
    QLineEdit* m_number = nullptr;
};

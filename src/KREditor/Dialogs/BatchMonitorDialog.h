#pragma once
#include <QDialog>

#include <functional>

#include "CString.h"
#include "Interface/MonitorWindows.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Online/BatchMonitor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;
class CKRMXView;
class CTCoupler;

// A modeless window of a ladder view showing a run of devices of one family
// with their values while the view monitors. It keeps its record in the
// view's list of batch monitors; destroying the window removes the record.
class KREDITOR_API CBatchMonitorDialog : public QDialog, public CBatchMonitorWindow {
    Q_OBJECT
public:
    enum : int {
        IDC_PREV = 1229,
        IDC_NEXT = 1230,
        IDC_GRID = 1086,
        IDC_COMMENT = 1032,
        IDC_SELECT = 1231,
        IDC_JUMP = 1074,
        IDC_SET = 1180,
        IDC_RESET = 1004,
        IDC_CLOSE = 1036,
        IDC_DEC = 1088,
        IDC_HEX = 1089,
        IDC_BIN = 1090,
        IDC_ASCII = 1091,
        IDC_16BIT = 1092,
        IDC_32BIT = 1093,
        IDC_FLOAT = 1094,
    };
    // Asks the engineer for a device (the start device, or a number to jump
    // to); false when cancelled.
    using Chooser = std::function<bool(CString& device)>;

    explicit CBatchMonitorDialog(QWidget* parent = nullptr);
    ~CBatchMonitorDialog() override;

    // 1 the window is open; 2 no device was chosen (the caller deletes the
    // object).
    int InvokeBatchMonitor(CKRMXView* view, tagBATCH_MONITOR_OM* record = nullptr);
    void Update(const CWordArray& values, const CWordArray& presets) override;
    void DestroyWindow() override;

    void RegisterOM(const CString& operand, int count);
    void UnregisterOM();
    int GetMonitorOmIndex() const;
    tagBATCH_MONITOR_OM* Record() const;

    void OnCmdSelect();
    void OnCmdJump();
    void OnCmdPrev();
    void OnCmdNext();
    void OnFormat(int format);
    void OnWidth(int width);
    void OnChkComment(bool on);
    void OnCmdSet();
    void OnCmdReset();
    void OnDblClickGrdMonitor();
    void SelectCell(int row, int column);
    void SetChooser(Chooser select, Chooser jump);

    CBatchMonitorPage& Page() { return m_Page; }
    QTableWidget* Grid() const { return m_pGrid; }
    QPushButton* Button(int id) const;
    QRadioButton* Radio(int id) const;
    bool IsDestroyed() const { return m_Destroyed; }

protected:
    void reject() override;

private:
    void ChangeSelection();
    void ChangeStyle();
    // After the page changed: the record and the grid follow it.
    void Relayout();
    void Refill();
    void ShowButtons();
    void SetReset(int value);

    CKRMXView* m_pView = nullptr;
    CTCoupler* m_pCoupler = nullptr;
    CBatchMonitorPage m_Page;
    bool m_Destroyed = false;
    int m_SelectedRow = 0;
    int m_SelectedColumn = 0;
    Chooser m_Select;
    Chooser m_Jump;
    QTableWidget* m_pGrid = nullptr;
    QCheckBox* m_pComment = nullptr;
    QGroupBox* m_pFormatGroup = nullptr;
    QGroupBox* m_pWidthGroup = nullptr;
    QPushButton* m_pButtons[7] = {};
    QRadioButton* m_pRadios[7] = {};
};

namespace kr {
// Opens a batch monitor window for the view; its record (already in the
// view's list), or null when the engineer chose no device.
KREDITOR_API tagBATCH_MONITOR_OM* NewBatchMonitorWindow(CTCoupler* coupler, CKRMXView* view);
} // namespace kr

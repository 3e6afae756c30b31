#pragma once
#include <QDialog>

#include "KRP/ConfigModels/ProgramListEdit.h"

class IConfigHost;
class QLabel;
namespace kr {
class CListCtrlView;
} // namespace kr

// The program list dialog: the project's programs in a list with buttons
// to add, delete, modify and move them; OK makes the changes. What each
// button does is the program list edit's.
class CCreateProgDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCreateProgDialog(IConfigHost* host, QWidget* parent = nullptr);
    ~CCreateProgDialog() override;

    void OnInitDialog();
    void OnProgViewNew();
    void OnProgViewDel();
    void OnProgViewModi() { m_Edit.OnProgViewModi(); }
    void OnProgViewUp();
    void OnProgViewDown();
    void OnOK();
    void OnCancel() { reject(); }

    CProgramListEdit& GetEdit() { return m_Edit; }
    kr::CListCtrlView* GetListView() { return m_wndList; }
    // Says how to add the first program while the list is empty.
    QLabel* GetEmptyHint() { return m_pEmptyHint; }

private:
    CProgramListEdit m_Edit;
    void ShowEmptyHint();

    kr::CListCtrlView* m_wndList = nullptr;
    QLabel* m_pEmptyHint = nullptr;
};

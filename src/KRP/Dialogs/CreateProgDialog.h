#pragma once
#include <QDialog>

#include "KRP/ConfigModels/ProgramListEdit.h"

class IConfigHost;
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
    void OnProgViewNew() { m_Edit.OnProgViewNew(); }
    void OnProgViewDel() { m_Edit.OnProgViewDel(); }
    void OnProgViewModi() { m_Edit.OnProgViewModi(); }
    void OnProgViewUp();
    void OnProgViewDown();
    void OnOK();
    void OnCancel() { reject(); }

    CProgramListEdit& GetEdit() { return m_Edit; }
    kr::CListCtrlView* GetListView() { return m_wndList; }

private:
    CProgramListEdit m_Edit;
    kr::CListCtrlView* m_wndList = nullptr;
};

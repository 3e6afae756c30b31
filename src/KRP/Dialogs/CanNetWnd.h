#pragma once
#include <QDialog>

#include <utility>
#include <vector>

#include "CString.h"

class CCanAxisEdit;
class CCanGroupEdit;
class CCanNetList;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace kr {
class CListCtrlView;
} // namespace kr

// The CAN network window: one part of the CAN configuration as a read-only
// list. OK and a double-click open the chosen axis or group; neither closes
// the window. What a row shows and what opens is the list model's.
class CCanNetWnd : public QDialog {
    Q_OBJECT
public:
    CCanNetWnd(CCanNetList& list, const CString& title, QWidget* parent = nullptr);
    ~CCanNetWnd() override;

    void OnInitDialog();
    void OnOK();

    kr::CListCtrlView* ListView() { return m_pView; }
    QPushButton* OkButton() { return m_pOk; }

private:
    CCanNetList& m_List;
    kr::CListCtrlView* m_pView = nullptr;
    QPushButton* m_pOk = nullptr;
};

// The settings of one CAN axis over its model: the choices, the scaling,
// the jerk time, the homing speeds and the three X inputs.
class CCanNetAxis : public QDialog {
    Q_OBJECT
public:
    CCanNetAxis(CCanAxisEdit& edit, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    // The unit type or the curve type changed: the fields they govern follow.
    void EnableFields();

    QComboBox* Box(int id) const;
    QLineEdit* Field(int id) const;

private:
    void Take();
    // The text fields and the model's texts they show and take.
    std::vector<std::pair<int, CString*>> TextFields();

    CCanAxisEdit& m_Edit;
};

// The settings of one axis group: in use, the X and Y axes, the mode.
class CCanNetAxisGrop : public QDialog {
    Q_OBJECT
public:
    CCanNetAxisGrop(CCanGroupEdit& edit, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();

    QComboBox* Box(int id) const;

private:
    CCanGroupEdit& m_Edit;
};

#pragma once
#include <QWidget>

#include "KRP/ConfigModels/TaskPages.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

// One property page of the task dialog: its controls over the values the
// task pages keep, moved in either direction as the dialog asks.
class CTaskPage : public QWidget {
    Q_OBJECT
public:
    CTaskPage(CTaskPages& pages, QWidget* parent);

    // save: the controls' values into the pages; otherwise the other way.
    virtual void UpdateData(bool save) = 0;
    // The control of a field of this page; null for another page's field.
    virtual QWidget* Control(CTaskPages::Field field) = 0;

protected:
    CTaskPages& m_Pages;
};

// The initial and scan programs' pages: the delays before and after.
class CTaskDelayPage : public CTaskPage {
    Q_OBJECT
public:
    CTaskDelayPage(CTaskPages& pages, UINT title, CString CTaskPages::*pre, CString CTaskPages::*aft,
                   CTaskPages::Field preField, CTaskPages::Field aftField, QWidget* parent);

    void UpdateData(bool save) override;
    QWidget* Control(CTaskPages::Field field) override;
    QLineEdit* PreDelay() { return m_wndPre; }
    QLineEdit* AftDelay() { return m_wndAft; }

private:
    CString CTaskPages::*m_pre;
    CString CTaskPages::*m_aft;
    CTaskPages::Field m_preField;
    CTaskPages::Field m_aftField;
    QLineEdit* m_wndPre = nullptr;
    QLineEdit* m_wndAft = nullptr;
};

class CPageTaskInit : public CTaskDelayPage {
    Q_OBJECT
public:
    CPageTaskInit(CTaskPages& pages, QWidget* parent);
};

class CPageTaskScan : public CTaskDelayPage {
    Q_OBJECT
public:
    CPageTaskScan(CTaskPages& pages, QWidget* parent);
};

// The constant-cycle program's page: how it runs, its cycle and interrupt.
class CPageTaskCnt : public CTaskPage {
    Q_OBJECT
public:
    CPageTaskCnt(CTaskPages& pages, QWidget* parent);

    void UpdateData(bool save) override;
    QWidget* Control(CTaskPages::Field field) override;
    QButtonGroup* Modes() { return m_Modes; }
    QLineEdit* Cycle() { return m_wndCycle; }
    QComboBox* Interrupt() { return m_wndInterrupt; }

private:
    QButtonGroup* m_Modes = nullptr;
    QLineEdit* m_wndCycle = nullptr;
    QComboBox* m_wndInterrupt = nullptr;
};

// The event program's page: the kind of event, and for each kind its
// input, bit, cycle or interrupt, only the chosen kind's control open.
class CPageTaskEvt : public CTaskPage {
    Q_OBJECT
public:
    CPageTaskEvt(CTaskPages& pages, QWidget* parent);

    void UpdateData(bool save) override;
    QWidget* Control(CTaskPages::Field field) override;
    // Fills the input list from the model's high-speed inputs.
    void OnInitDialog();
    // Opens the control of the chosen kind and closes the others.
    virtual void UpdateControls();

    QButtonGroup* Kinds() { return m_Kinds; }
    QComboBox* Input() { return m_wndInput; }
    QLineEdit* BitName() { return m_wndBitName; }
    QLineEdit* Cycle() { return m_wndCycle; }
    QComboBox* Interrupt() { return m_wndInterrupt; }

private:
    QButtonGroup* m_Kinds = nullptr;
    QComboBox* m_wndInput = nullptr;
    QLineEdit* m_wndBitName = nullptr;
    QLineEdit* m_wndCycle = nullptr;
    QComboBox* m_wndInterrupt = nullptr;
};

#pragma once
#include <QDialog>
#include <QPixmap>
#include <QWidget>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Settings/IoModuleSettings.h"

class CKRMXDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

// Shows a list's entries with their values and selects the value given.
void FillChoices(QComboBox* box, const CIoChoices& choices, int value);

// The input page: filter times and interrupt types of the 24 inputs and the
// 12 counters. It shows the form and hands the user's entries back to it.
class KRPLUGIN_CPP_API CIoInputSetting : public QWidget {
    Q_OBJECT
public:
    CIoInputSetting(CIoInputForm& form, QWidget* parent);
    // The form into the widgets, and the widgets into the form.
    void Show();
    void Take();
    QWidget* Control(int id) const;

protected:
    // Enter and Escape act only outside the page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    CIoInputForm& m_Form;
    QLineEdit* m_pFilter[CIoInputForm::kInputs] = {};
    QComboBox* m_pInterrupt[CIoInputForm::kInputs] = {};
    QComboBox* m_pMode[CIoInputForm::kCounters] = {};
    QLineEdit* m_pMin[CIoInputForm::kCounters] = {};
    QLineEdit* m_pMax[CIoInputForm::kCounters] = {};
};

// The output page: the kinds of the 12 outputs and the axis shown under its
// tab.
class KRPLUGIN_CPP_API CIoOutputSetting : public QWidget {
    Q_OBJECT
public:
    CIoOutputSetting(CIoOutputForm& form, QWidget* parent);
    void Show();
    void Take();
    QWidget* Control(int id) const;
    QTabBar* AxisTabs() const { return m_pTabs; }
    // Selects an axis tab as the user does; false when the shown axis was refused.
    bool SelectAxis(int axis);
    void OutputTypeSelChange(int k);
    void OriginReturnModeSelChange();
    // The picture of an origin-return mode (0..2).
    static QPixmap OriginReturnPicture(int mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowAxis();
    void OnSelchangeTabOption(int tab);

    CIoOutputForm& m_Form;
    QComboBox* m_pKind[CIoOutputForm::kOutputs] = {};
    QTabBar* m_pTabs = nullptr;
    QComboBox* m_pList[CIoOutputForm::kAxisLists] = {};
    QLineEdit* m_pField[CIoOutputForm::kAxisFields] = {};
    QLabel* m_pPicture = nullptr;
    bool m_Showing = false;
};

// The high-speed I/O settings window over its model; it edits the record
// only through the model's OK.
class KRPLUGIN_CPP_API CIOModuleWnd : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_TAB_OPTION = 1276,
        IDC_PARAMETER_CHECK = 1740,
        IDC_RESTORE_DEFAULTS = 1741,
    };

    // outputPoints: the model's Y devices (see CIoLimits).
    CIOModuleWnd(CKRMXDoc* doc, QWidget* parent, IOBasicInfo* record, const PlcTypeData* plc, int outputPoints);

    BOOL OnInitDialog();
    void OnSelchangeTabOption(int tab);
    void ParameterCheckBtnSlot();
    void RestoreDefaultValueBtnSlot();
    void OnOK();
    void OnCancel();

    CIoModuleSettings& Settings() { return m_Settings; }
    QTabWidget* Tabs() const { return m_pTabs; }
    CIoInputSetting* InputPage() const { return m_pInput; }
    CIoOutputSetting* OutputPage() const { return m_pOutput; }
    QPushButton* Button(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddTab(QWidget* page, UINT id);
    void Take();
    void Show();
    // Takes the user to a refused field.
    void GoTo(const CIoFocus& focus);

    CKRMXDoc* m_pDoc;
    CIoModuleRecordRef m_Record;
    CIoModuleSettings m_Settings;
    QTabWidget* m_pTabs = nullptr;
    CIoInputSetting* m_pInput = nullptr;
    CIoOutputSetting* m_pOutput = nullptr;
    QPushButton* m_pCheck = nullptr;
    QPushButton* m_pDefaults = nullptr;
    bool m_Switching = false;
};

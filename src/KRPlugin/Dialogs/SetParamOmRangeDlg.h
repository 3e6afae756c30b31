#pragma once
#include <QDialog>

#include <map>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Parameter/ParamOmRange.h"

class QLineEdit;
class QSlider;
class IProjectParams;
class CKRMXView;

// The device configuration: a slider and a number box per device kind, the
// latched range of nine of them, and what the allocation takes of each part
// of the controller's memory. The widgets show the model and hand every edit,
// move and the OK to it.
class KRPLUGIN_CPP_API CSetParamOmRangeDlg : public QDialog {
    Q_OBJECT
public:
    // Over the parameters it edits (null: it cannot open).
    explicit CSetParamOmRangeDlg(IProjectParams* params, QWidget* parent = nullptr);

    // 2 without a view or an editor object; otherwise the view's cursor and
    // search marks are put back and the dialog's result (IDOK, IDCANCEL;
    // IDCANCEL as well when the device table cannot be shown).
    static int InvokeParamOmRangeSetting(CKRMXView* view, QWidget* parent = nullptr);
    // false when the dialog cannot open (told to the user).
    BOOL OnInitDialog();
    void OnEnKillfocusOmEdit(int kind);
    void OnEnKillfocusLockEdit(int lock);
    void OnSliderMoved(int kind, int position);
    void OnOK();

    CParamOmRange& Model() { return m_Model; }
    QLineEdit* OmEdit(int kind) const { return m_pOm[kind]; }
    QSlider* Slider(int kind) const { return m_pSlider[kind]; }
    QLineEdit* LockStart(int lock) const { return m_pLockStart[lock]; }
    QLineEdit* LockEnd(int lock) const { return m_pLockEnd[lock]; }
    QLineEdit* LockCount(int lock) const { return m_pLockCount[lock]; }
    // A control by its id; null for an id the dialog has none of.
    QWidget* Control(UINT id) const;

private:
    // Boxes into the model, and the model into every control.
    void Take();
    void Show();
    void Tell(UINT message, UINT icon);

    CParamOmRange m_Model;
    QLineEdit* m_pOm[CParamOmRange::kKindCount] = {};
    QSlider* m_pSlider[CParamOmRange::kKindCount] = {};
    QLineEdit* m_pLockStart[CParamOmRange::kLockCount] = {};
    QLineEdit* m_pLockEnd[CParamOmRange::kLockCount] = {};
    QLineEdit* m_pLockCount[CParamOmRange::kLockCount] = {};
    QLineEdit* m_pUsed[CParamOmRange::GroupCount] = {};
    QLineEdit* m_pMax[CParamOmRange::GroupCount] = {};
    std::map<UINT, QWidget*> m_Controls;
};

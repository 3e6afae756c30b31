#pragma once
#include <QDialog>

#include "KREditor/Edit/ReplaceModels.h"
#include "KREditor/KREditorExport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CKRMXView;

// The questions of a replace run asked beside the element: the dialog moves
// next to the element's cell, under its row or above it near the screen's
// bottom, before the question comes up.
class KREDITOR_API CReplaceConfirm : public kr::replace::CMessageBoxConfirm {
public:
    explicit CReplaceConfirm(QWidget* dialog) : m_dialog(dialog) { }

protected:
    void MoveBeside(CKRMXView* view, const kr::replace::CellPlace& place) override;

private:
    QWidget* m_dialog;
};

// The contact replace: one device's normally open and normally closed
// contacts swapped. Closes after a run.
class KREDITOR_API CContactAllReplace : public QDialog {
    Q_OBJECT
public:
    explicit CContactAllReplace(QWidget* parent = nullptr);

    // Runs the dialog for the view; returns when it closed.
    void AllReplaceMain(CKRMXView* view);
    // The dialog ready for the view, not yet run.
    void Prepare(CKRMXView* view);
    void OnCmdReplace();

    QLineEdit* DeviceEdit() const { return m_device; }
    QCheckBox* ConfirmBox() const { return m_confirm; }
    QPushButton* ReplaceButton() const { return m_replace; }
    kr::replace::CContactReplace& Model() { return m_model; }
    CReplaceConfirm& Answers() { return m_answers; }

private:
    kr::replace::CContactReplace m_model;
    CReplaceConfirm m_answers{this};
    QLineEdit* m_device = nullptr;
    QCheckBox* m_confirm = nullptr;
    QPushButton* m_replace = nullptr;
};

// The operand replace: a run of device numbers given other numbers. Stays
// open after a run, for the next one.
class KREDITOR_API COmReplaceDlg : public QDialog {
    Q_OBJECT
public:
    explicit COmReplaceDlg(QWidget* parent = nullptr);

    void OmReplaceMain(CKRMXView* view);
    void Prepare(CKRMXView* view);
    void OnCmdReplace();
    void OnRdoAll();
    void OnRdoRange();

    QLineEdit* SourceStartEdit() const { return m_sourceStart; }
    QLineEdit* SourceEndEdit() const { return m_sourceEnd; }
    QLineEdit* DestinationEdit() const { return m_destination; }
    QCheckBox* WithoutAskingBox() const { return m_withoutAsking; }
    QCheckBox* MoveCommentsBox() const { return m_moveComments; }
    QRadioButton* AllStepsRadio() const { return m_all; }
    QRadioButton* StepRangeRadio() const { return m_range; }
    QLineEdit* FirstStepEdit() const { return m_first; }
    QLineEdit* LastStepEdit() const { return m_last; }
    QPushButton* ReplaceButton() const { return m_replace; }
    CReplaceConfirm& Answers() { return m_answers; }

private:
    kr::replace::COmReplace m_model;
    CReplaceConfirm m_answers{this};
    QLineEdit* m_sourceStart = nullptr;
    QLineEdit* m_sourceEnd = nullptr;
    QLineEdit* m_destination = nullptr;
    QCheckBox* m_withoutAsking = nullptr;
    QCheckBox* m_moveComments = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_range = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QPushButton* m_replace = nullptr;
};

// The index-register replace: a value for each register of interest, eight
// registers a page. Closes after a run.
class KREDITOR_API CIX_ReplaceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = kr::replace::CIxReplace::kRows;

    explicit CIX_ReplaceDlg(QWidget* parent = nullptr);

    void InvokeDialog(CKRMXView* view);
    void Prepare(CKRMXView* view);
    void OnCmdUp();
    void OnCmdDown();
    void OnOK();
    // Shows the current page of the value table, and stores it back.
    void DrawAgain();
    void EntryValue();

    QLabel* RowLabel(int row) const;
    QLineEdit* ValueEdit(int row) const;
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QRadioButton* AllStepsRadio() const { return m_all; }
    QRadioButton* StepRangeRadio() const { return m_range; }
    QLineEdit* FirstStepEdit() const { return m_first; }
    QLineEdit* LastStepEdit() const { return m_last; }
    QCheckBox* ConfirmBox() const { return m_confirm; }
    QPushButton* OkButton() const { return m_ok; }
    kr::replace::CIxReplace& Model() { return m_model; }
    CReplaceConfirm& Answers() { return m_answers; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kr::replace::CIxReplace m_model;
    CReplaceConfirm m_answers{this};
    QLabel* m_labels[kRows] = {};
    QLineEdit* m_values[kRows] = {};
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_range = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QCheckBox* m_confirm = nullptr;
    QPushButton* m_ok = nullptr;
};

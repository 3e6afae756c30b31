#pragma once
#include <QDialog>

class CRemarkEdit;
class QLineEdit;

// The remark of a statement over its model: shows what the statement
// outputs and edits the remark within its byte limit. OK and Delete end
// with IDOK and the text in the model; the model stores it afterwards.
class CRemarkDlg : public QDialog {
    Q_OBJECT
public:
    CRemarkDlg(CRemarkEdit& model, QWidget* parent = nullptr);

    void OnOK();
    void OnCmdDelete();
    void reject() override;

    QLineEdit* RemarkEdit() const { return m_remark; }
    QLineEdit* OutputEdit() const { return m_output; }

private:
    CRemarkEdit& m_model;
    QLineEdit* m_output = nullptr;
    QLineEdit* m_remark = nullptr;
    bool m_modified = false;
};

#pragma once
#include <QDialog>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Settings/FuncBlockForm.h"

class QLineEdit;
class QPushButton;

// The names and comments of the 16 FUNC entries of a FUNC block, over the
// FUNC block form. OK (and Enter) writes the records after their checks;
// Cancel, Escape and the close box write nothing and end as cancelled.
class KRPLUGIN_CPP_API CUploadDialogFunc : public QDialog {
    Q_OBJECT
public:
    explicit CUploadDialogFunc(QWidget* parent = nullptr);

    // Shows the block's entries and runs the dialog; IDOK when the records
    // were written, IDCANCEL otherwise (also for a block too short).
    int Upload(CByteArray* block);
    void OnFuncOk();
    void OnFuncCansel();

    CFuncBlockForm& Form() { return m_Form; }
    QLineEdit* NameField(int k) const { return m_pName[k]; }
    QLineEdit* CommentField(int k) const { return m_pComment[k]; }
    QPushButton* OkButton() const { return m_pOk; }

    void reject() override;

private:
    void Show();
    void Take();

    CFuncBlockForm m_Form;
    QLineEdit* m_pName[CFuncBlockForm::kFuncs] = {};
    QLineEdit* m_pComment[CFuncBlockForm::kFuncs] = {};
    QPushButton* m_pOk = nullptr;
};

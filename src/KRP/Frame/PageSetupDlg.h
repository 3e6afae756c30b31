#pragma once
#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

// The page set-up of the program's printer when the pages go into a PDF
// file: the paper and which way it lies. The system's page set-up serves
// printers only. OK sets the printer; Cancel leaves it as it was.
class CPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    CPageSetupDlg(QPrinter* printer, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();

    QComboBox* PaperList() const { return m_pPaper; }
    QRadioButton* Portrait() const { return m_pPortrait; }
    QRadioButton* Landscape() const { return m_pLandscape; }

private:
    QPrinter* m_pPrinter;
    QComboBox* m_pPaper = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
};

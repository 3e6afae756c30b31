#pragma once
#include <QDialog>

#include <vector>

#include "CString.h"

class QTreeWidget;

// One row of the keyboard shortcut table.
struct HotKeyRow {
    CString key;
    CString description;
};

// The keyboard shortcuts the program lists, 79 rows, the last one empty.
const std::vector<HotKeyRow>& GetHotKeyTable();

// The dialog that lists the keyboard shortcuts.
class CHotkeysWnd : public QDialog {
    Q_OBJECT
public:
    explicit CHotkeysWnd(QWidget* parent = nullptr);

    BOOL OnInitDialog();
    QTreeWidget* GetList() { return m_wndList; }

private:
    QTreeWidget* m_wndList = nullptr;
};

#pragma once
#include <utility>
#include <vector>

#include "Interface/TaskInfo.h"
#include "ListCtrl.h"
#include "TaskEdit.h"

class IConfigHost;

// What the program list dialog does: the project's programs are edited on
// a copy (new, delete, modify, up and down) shown in the list control, and
// only OK makes the changes: the program files are deleted, renamed and
// created, the task list and the program tree rebuilt and the project saved.
class CProgramListEdit : public IProgramList {
public:
    // A program of the list with the name its file has in the project now;
    // that name is empty for a program made in this dialog.
    struct Entry {
        TaskInfo task;
        CString fileName;
    };

    explicit CProgramListEdit(IConfigHost* host);

    void OnInitDialog();
    void OnProgViewNew();
    void OnProgViewDel();
    void OnProgViewModi();
    void OnProgViewUp();
    void OnProgViewDown();
    // True when the changes were made and the dialog closes.
    bool Commit();
    int OnCListCtrlUp(int row);
    int OnCListCtrlDown(int row);

    CListCtrl& GetListCtrl() { return m_List; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const std::vector<Entry>& GetDeleted() const { return m_Deleted; }
    const std::vector<std::pair<CString, CString>>& GetNameChanges() const { return m_NameChanges; }

    // For the task dialog: the list's programs, a new one at the end, and
    // the program shown at a row changed.
    std::vector<TaskInfo> GetProgramList() const override;
    int GetSelectedRow() const override { return m_List.GetFirstSelectedItem(); }
    int GetRowCount() const override { return m_List.GetItemCount(); }
    void AppendProgram(const TaskInfo& task) override;
    void ReplaceProgram(int row, const TaskInfo& task, const CString& nameBefore) override;

private:
    void SetRow(int row, const Entry& entry, bool insert);
    bool Monitoring(UINT message) const;
    void SelectRow(int row);
    // The dialog's file changes on disk; false after a message, with the
    // files as they were.
    bool ApplyFiles(const CString& dataFolder);

    IConfigHost* m_pHost;
    CListCtrl m_List;
    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Deleted;
    std::vector<std::pair<CString, CString>> m_NameChanges;
};

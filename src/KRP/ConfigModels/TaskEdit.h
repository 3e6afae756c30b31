#pragma once
#include <vector>

#include "Interface/TaskInfo.h"

class IConfigHost;
class CProgramListEdit;

// What the task dialog does with the program it edits: its name, number and
// type are checked, and the program goes into the program list dialog's
// list (new in list, modify) or straight into the project (new in project).
// The type's own settings are kept as the record holds them.
class CTaskEdit {
public:
    enum Mode {
        NewInList = 0,
        NewInProject = 1,
        Modify = 2
    };
    static constexpr int kTypes = 5;
    static constexpr int kMaxName = 64;
    static constexpr int kMaxCyclePrograms = 4;

    // A new program of the program list dialog.
    CTaskEdit(IConfigHost* host, CProgramListEdit* list);
    // A new program of the kind, straight into the project (mode NewInProject).
    CTaskEdit(IConfigHost* host, int mode, int type);
    // The list's program at the list control's selected row.
    CTaskEdit(IConfigHost* host, const TaskInfo& record, int mode, CProgramListEdit* list);

    // The texts of the type list, type 0 to 4.
    static std::vector<CString> TypeNames();
    static CString TypeName(int type);
    // A name the dialog takes: not empty, none of the characters a file name
    // or the controller cannot hold, and usable as a file name.
    static bool IsForbiddenCharacter(char c);

    void OnInitDialog();
    // Takes what the user typed: the name, the number's text and the type
    // (-1 for none). True when the program was stored and the dialog closes.
    bool OnOK(const CString& name, const CString& number, int type);
    // 1 when the record clashes with no other program's name or number; mode
    // 1 leaves out the program at the list control's selected row.
    int CheckNewTask(const TaskInfo& record, int checkMode) const;

    int GetMode() const { return m_Mode; }
    const TaskInfo& GetTask() const { return m_Task; }
    const CString& GetNameBefore() const { return m_NameBefore; }

private:
    void InitRecord(int type);

    IConfigHost* m_pHost;
    CProgramListEdit* m_pList = nullptr;
    int m_Mode;
    TaskInfo m_Task;
    CString m_NameBefore;
};

#pragma once
#include <vector>

#include "Interface/TaskInfo.h"
#include "TaskPages.h"

class IConfigHost;

// The list a task edit edits a program for. The program list dialog is one
// and it makes task edits itself, so the edit knows it only through this.
class IProgramList {
public:
    virtual ~IProgramList() = default;
    virtual std::vector<TaskInfo> GetProgramList() const = 0;
    // The row selected in the list (-1 for none) and the number of rows.
    virtual int GetSelectedRow() const = 0;
    virtual int GetRowCount() const = 0;
    virtual void AppendProgram(const TaskInfo& task) = 0;
    virtual void ReplaceProgram(int row, const TaskInfo& task, const CString& nameBefore) = 0;
};

// What the task dialog does with the program it edits: its name, number,
// type and the values of the type's page are checked, and the program goes
// into the program list dialog's list (new in list, modify) or straight
// into the project (new in project). Nothing leaves the edit before every
// check passed.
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
    CTaskEdit(IConfigHost* host, IProgramList* list);
    // A new program of the kind, straight into the project (mode NewInProject).
    CTaskEdit(IConfigHost* host, int mode, int type);
    // The list's program at the list control's selected row.
    CTaskEdit(IConfigHost* host, const TaskInfo& record, int mode, IProgramList* list);

    // A new program of the kind straight into the project, in the host's
    // task dialog; refused with a word while programs are monitored, as the
    // program list refuses it. IDOK or IDCANCEL.
    static int RunNewInProject(IConfigHost& host, int type);

    // The texts of the type list, type 0 to 4.
    static std::vector<CString> TypeNames();
    static CString TypeName(int type);
    // A name the dialog takes: not empty, none of the characters a file name
    // or the controller cannot hold, and usable as a file name.
    static bool IsForbiddenCharacter(char c);

    void OnInitDialog();
    // Takes what the user typed: the name, the number's text and the type
    // (-1 for none), with the pages' values as they stand. True when the
    // program was stored and the dialog closes.
    bool Commit(const CString& name, const CString& number, int type);
    // 1 when the record clashes with no other program's name or number; mode
    // 1 leaves out the program at the list control's selected row.
    int CheckNewTask(const TaskInfo& record, int checkMode) const;
    // 1 when no other program holds the interrupt the record takes; the
    // program being modified is not compared with itself.
    int CheckInterrupt(const TaskInfo& record) const;

    // The property pages' values.
    CTaskPages& Pages() { return m_Pages; }

    int GetMode() const { return m_Mode; }
    const TaskInfo& GetTask() const { return m_Task; }
    const CString& GetNameBefore() const { return m_NameBefore; }

private:
    void InitRecord(int type);
    // The programs the checks compare with, and the one of them that is the
    // program itself (-1 for none).
    std::vector<TaskInfo> Programs(int checkMode, int& self) const;

    IConfigHost* m_pHost;
    IProgramList* m_pList = nullptr;
    int m_Mode;
    TaskInfo m_Task;
    CString m_NameBefore;
    CTaskPages m_Pages;
};

/*
 * Takes one program's name, number, type and type-dependent settings and delivers the finished
 * record. The mode set by the constructor decides where it goes: NewInList appends it to an open
 * program list, Modify replaces the selected row there, and NewInProject creates the program's
 * file and enters it in the project at once. For Modify, OnInitDialog has to run before Commit, as
 * it keeps the old name. Commit builds the result in a copy and tests it against the programs that
 * Programs supplies, so m_Task takes over the new record only once the checks have passed.
 */
#include "TaskEdit.h"
#include "KRP/Project/ProjectResource.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "KRP_TaskNewDialog";
// Indexed by ProgType, so the order is fixed: 1 is the scan program a new entry starts with, and 2
// the constant-cycle program whose number is limited.
constexpr UINT kTypeTexts[CTaskEdit::kTypes] = {IDS_TASK_TYPE_INIT, IDS_TASK_TYPE_SCAN, IDS_TASK_TYPE_CYCLE,
                                                IDS_TASK_TYPE_EVENT, IDS_TASK_TYPE_OTHER};

bool ParseNumber(const CString& text, int& number)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    char* end = nullptr;
    long value = std::strtol(trimmed.GetString(), &end, 10);
    // strtol stops at the first character it cannot use, so anything but the end of the text there
    // means a wrong entry: "12a" is refused, " 12 " gives 12. A sign is accepted as well.
    if (*end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    number = static_cast<int>(value);
    return true;
}

// The pages offer the current model's inputs and check event bits against
// its device table.
CTaskPages MakePages(IConfigHost* host)
{
    if (!host)
        return CTaskPages();
    CKRMXApp& app = host->GetAppRecord();
    const PlcTypeData* model = app.GetPlcTypeData();
    // Without a known model the pages are built with 0 inputs.
    return CTaskPages(model ? model->HInputNum : 0, app.m_DownloadInfo.MemTable, kMemTableRows);
}

} // namespace

CTaskEdit::CTaskEdit(IConfigHost* host, IProgramList* list)
        : m_pHost(host), m_pList(list), m_Mode(NewInList), m_Pages(MakePages(host))
{
    // The mode, the host and the list have to be set by now, because InitRecord looks through the
    // list's programs for a free number.
    InitRecord(1);
}

CTaskEdit::CTaskEdit(IConfigHost* host, int mode, int type) : m_pHost(host), m_Mode(mode), m_Pages(MakePages(host))
{
    InitRecord(type);
}

CTaskEdit::CTaskEdit(IConfigHost* host, const TaskInfo& record, int mode, IProgramList* list)
        : m_pHost(host), m_pList(list), m_Mode(mode), m_Task(record), m_Pages(MakePages(host))
{
    // Set before Load, so the pages start from the complete record. The pair replaces what the
    // given record had there.
    m_Task.Extend = {"i", "lcmt"};
    m_Pages.Load(m_Task);
}

void CTaskEdit::InitRecord(int type)
{
    m_Task = TaskInfo();
    m_Task.ProgType = type;
    if (m_pHost && m_Mode != Modify) {
        m_Task.ProgID = m_pHost->IncTaskDlgCount();
        // The counter knows nothing of the numbers the programs already
        // have: the proposal is one the check will take.
        int self = -1;
        // Covers the programs of an open list too, including those added there but not yet saved.
        // Nothing is left out of the comparison, so self stays -1.
        const std::vector<TaskInfo> programs = Programs(0, self);
        // Takes the lowest free number from 1 up: with 1, 2 and 4 in use it stops at 3. The list
        // is finite, so a free number is found.
        for (m_Task.ProgID = 1;; ++m_Task.ProgID)
            if (std::none_of(programs.begin(), programs.end(),
                             [this](const TaskInfo& p) { return p.ProgID == m_Task.ProgID; }))
                break;
    }
    m_Task.Extend = {"i", "lcmt"};
}

int CTaskEdit::RunNewInProject(IConfigHost& host, int type)
{
    KR_TRACE(kTag);
    // The user is told why rather than left with a dead menu entry.
    if (host.GetAppRecord().m_MultiMonitor.GetSizeMultiMonitorView() > 0) {
        AfxMessageBox(IDS_PROGLIST_NEW_MONITORING, MB_ICONERROR);
        // The caller sees the same result as when the user cancels the dialog.
        return IDCANCEL;
    }
    CTaskEdit edit(&host, NewInProject, type);
    // The edit object lives just as long as the dialog runs; what it achieved is already in the
    // project when this returns.
    return host.RunTaskDialog(edit);
}

std::vector<CString> CTaskEdit::TypeNames()
{
    std::vector<CString> names;
    for (UINT id : kTypeTexts)
        names.push_back(LoadResString(id));
    return names;
}

CString CTaskEdit::TypeName(int type)
{
    // A type outside the table gives an empty text instead of reading past its end, so a program
    // list can show such a record.
    return type >= 0 && type < kTypes ? LoadResString(kTypeTexts[type]) : CString();
}

bool CTaskEdit::IsForbiddenCharacter(char c)
{
    // A space is among them, so "Main 1" is refused as a program name.
    for (char forbidden : {' ', '"', '&', '*', '/', ':', '<', '>', '?', '\\', '|'})
        if (c == forbidden)
            return true;
    return false;
}

void CTaskEdit::OnInitDialog()
{
    // Kept apart from m_Task, whose name Commit replaces, because ReplaceProgram is told both the
    // old and the new one.
    if (m_Mode == Modify)
        m_NameBefore = m_Task.ProgName;
}

std::vector<TaskInfo> CTaskEdit::Programs(int checkMode, int& self) const
{
    // self is the index to leave out of a comparison, -1 for none. With checkMode 1 it is the
    // selected row, which works because the list returns its programs in row order.
    self = -1;
    if (m_Mode == NewInProject)
        return m_pHost ? m_pHost->GetProject().m_TaskList : std::vector<TaskInfo>();
    if (!m_pList)
        return {};
    if (checkMode == 1)
        self = m_pList->GetSelectedRow();
    return m_pList->GetProgramList();
}

int CTaskEdit::CheckNewTask(const TaskInfo& record, int checkMode) const
{
    int skip = -1;
    const std::vector<TaskInfo> programs = Programs(checkMode, skip);
    for (int i = 0; i < static_cast<int>(programs.size()); ++i) {
        // A program being modified is in the list itself; without this, leaving its name or number
        // as it was would count as a clash.
        if (i == skip)
            continue;
        // One match is enough: a new name with a number in use is refused just like a used name
        // with a new number. The result is 0 for a clash and 1 when both are free.
        if (programs[static_cast<size_t>(i)].ProgName == record.ProgName ||
            programs[static_cast<size_t>(i)].ProgID == record.ProgID)
            return 0;
    }
    return 1;
}

int CTaskEdit::CheckInterrupt(const TaskInfo& record) const
{
    const int interrupt = CTaskPages::InterruptOf(record);
    // A negative number means that the program takes no interrupt, so it cannot collide with
    // another.
    if (interrupt < 0)
        return 1;
    // The constant-cycle programs and the events share one numbering of the
    // controller's interrupts: a number is one program's, whatever its type.
    int skip = -1;
    // When modifying, the selected row is left out, so a program may keep the interrupt it already
    // has.
    const std::vector<TaskInfo> programs = Programs(m_Mode == Modify ? 1 : 0, skip);
    for (int i = 0; i < static_cast<int>(programs.size()); ++i)
        if (i != skip && CTaskPages::InterruptOf(programs[static_cast<size_t>(i)]) == interrupt)
            return 0;
    return 1;
}

bool CTaskEdit::Commit(const CString& name, const CString& number, int type)
{
    KR_TRACE(kTag);
    m_Pages.ClearFocus();
    int id = m_Task.ProgID;
    // In Modify the number text is not read, and the number comes from m_Task.
    if (m_Mode != Modify && !ParseNumber(number, id)) {
        AfxMessageBox(IDS_TASK_BAD_NUMBER, MB_ICONERROR);
        return false;
    }
    if (name.IsEmpty()) {
        AfxMessageBox(IDS_TASK_NO_NAME, MB_ICONERROR);
        return false;
    }
    // The name becomes the program's file name: whatever would not name a
    // file of the project's folder is refused like a forbidden character.
    bool forbidden = !kr::IsPlainFileName(name) || name.GetLength() > kMaxName;
    for (int i = 0; i < name.GetLength() && !forbidden; ++i)
        forbidden = IsForbiddenCharacter(name[i]);
    if (forbidden) {
        AfxMessageBox(IDS_NEWPROJ_BAD_NAME, MB_ICONERROR);
        return false;
    }
    if (type < 0 || type >= kTypes) {
        AfxMessageBox(IDS_TASK_TYPE_MISSING, MB_ICONERROR);
        return false;
    }
    // The entries go into a copy, so a refusal by the pages or by the interrupt check leaves
    // m_Task as it was.
    TaskInfo record = m_Task;
    record.ProgName = name;
    record.ProgID = id;
    record.ProgType = type;
    // The pages add the settings that belong to the type. This comes before CheckInterrupt, which
    // reads the interrupt from the record.
    if (!m_Pages.Take(type, record))
        return false;
    if (!CheckInterrupt(record)) {
        AfxMessageBox(IDS_TASK_INTERRUPT_USED, MB_ICONERROR);
        return false;
    }
    // The program is not counted yet, so reaching the limit is already too many. In the list modes
    // the test waits for the list's own Commit, since the user may still delete or change another
    // program there.
    if (m_Mode == NewInProject && type == 2 && m_pHost &&
        m_pHost->GetProject().m_ConstantCycleCount >= kMaxCyclePrograms) {
        AfxMessageBox(IDS_TASK_TOO_MANY_CYCLE, MB_ICONERROR);
        return false;
    }

    switch (m_Mode) {
    case NewInList:
        if (!m_pList)
            return false;
        // The new program goes to the end: with three rows it gets 3. The list numbers its
        // programs afresh on OK.
        record.ExecuteOrder = m_pList->GetRowCount();
        if (!CheckNewTask(record, 0)) {
            AfxMessageBox(IDS_TASK_CLASH_IN_LIST, MB_ICONERROR);
            m_Task.ProgName.Empty();
            m_Task.ProgID = 0;
            return false;
        }
        m_Task = record;
        m_pList->AppendProgram(record);
        return true;
    case NewInProject: {
        if (!m_pHost)
            return false;
        record.ExecuteOrder = static_cast<int>(m_pHost->GetProject().m_TaskList.size());
        if (!CheckNewTask(record, 0)) {
            AfxMessageBox(IDS_TASK_CLASH, MB_ICONERROR);
            m_Task.ProgName.Empty();
            m_Task.ProgID = 0;
            return false;
        }
        const CString data = m_pHost->GetProjectDataPath();
        // The data folder may not exist yet, and saving the new document needs it.
        if (!kr::IsDirectory(data) && !kr::CreateDirectories(data)) {
            m_pHost->ShowFormattedMessage(IDS_CREATE_FOLDERS_FAILED, data);
            return false;
        }
        // The program's file first: a program the project lists has one.
        CKRMXMainDoc* doc = m_pHost->OnFileNew();
        if (!doc || !doc->NewSaveFunc(kr::JoinPath(data, name + CKRMXMainDoc::kProgramExtension))) {
            // A document that could not be saved is closed again, and the project has not been
            // touched at this point.
            if (doc)
                doc->OnCloseDocument();
            return false;
        }
        m_Task = record;
        m_pHost->GetProject().m_TaskList.push_back(record);
        // The count is kept up by hand here, because the limit test above relies on it and does
        // not go through the task list.
        if (type == 2)
            ++m_pHost->GetProject().m_ConstantCycleCount;
        m_pHost->GetProgramTree().SetTreeNode(static_cast<BYTE>(type), CProgramViewTree::kProgramImage,
                                              CProgramViewTree::kProgramImage, name);
        m_pHost->AppendProjectLine(name + LoadResString(IDS_PROGLIST_PROGRAM_CREATED));
        return true;
    }
    case Modify: {
        if (!m_pList)
            return false;
        if (!CheckNewTask(record, 1)) {
            AfxMessageBox(IDS_TASK_CLASH, MB_ICONERROR);
            m_Task.ProgName.Empty();
            m_Task.ProgID = 0;
            return false;
        }
        m_Task = record;
        // The row is asked for again here, so the selection has to be the one the dialog was
        // opened for. The list finds the entry by the name that row still shows.
        m_pList->ReplaceProgram(m_pList->GetSelectedRow(), record, m_NameBefore);
        return true;
    }
    default: return false;
    }
}

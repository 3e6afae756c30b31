/*
 * Lets the user rearrange a project's programs on a copy and carries the result out on OK.
 * OnInitDialog copies the task list into m_Entries, and from then on row n of the list control
 * shows m_Entries[n], which each edit has to preserve. An entry's fileName stays the name on disk
 * while task.ProgName follows the edits; comparing the two tells Commit what to rename, and an
 * empty fileName what to create. Deleted entries wait in m_Deleted. Commit changes the files first
 * and rebuilds the task list and tree after that, so a refused file change leaves the project's
 * list alone.
 */
#include "ProgramListEdit.h"
#include "KRP/Project/ProjectResource.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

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
#include "TaskEdit.h"

namespace {

constexpr const char* kTag = "KRP_CreateProgDialog";

CString ProgramFile(const CString& folder, const CString& name)
{
    return kr::JoinPath(folder, name + CKRMXMainDoc::kProgramExtension);
}

bool Rename(const CString& from, const CString& to)
{
    // std::rename reports success as 0. Whether a file already at the target is replaced is up to
    // the platform.
    return std::rename(kr::ToOsPath(from).c_str(), kr::ToOsPath(to).c_str()) == 0;
}

} // namespace

CProgramListEdit::CProgramListEdit(IConfigHost* host) : m_pHost(host) { }

// ---- the list ---------------------------------------------------------------------

void CProgramListEdit::SetRow(int row, const Entry& entry, bool insert)
{
    // The position shown is the row index itself, counted from 0. Column 2 has to hold exactly
    // task.ProgName, because the delete, modify and replace steps find their entry by the text of
    // that column.
    if (insert)
        m_List.InsertItem(row, DecimalText(row));
    else
        m_List.SetItemText(row, 0, DecimalText(row));
    m_List.SetItemText(row, 1, DecimalText(entry.task.ProgID));
    m_List.SetItemText(row, 2, entry.task.ProgName);
    m_List.SetItemText(row, 3, CTaskEdit::TypeName(entry.task.ProgType));
}

void CProgramListEdit::OnInitDialog()
{
    KR_TRACE(kTag);
    m_List.InsertColumn(0, LoadResString(IDS_PROGLIST_POSITION), LVCFMT_CENTER);
    m_List.InsertColumn(1, LoadResString(IDS_PROGLIST_NUMBER), LVCFMT_CENTER);
    m_List.InsertColumn(2, LoadResString(IDS_PROGLIST_NAME), LVCFMT_CENTER);
    m_List.InsertColumn(3, LoadResString(IDS_PROGLIST_TYPE), LVCFMT_CENTER);
    if (!m_pHost)
        return;
    for (const TaskInfo& task : m_pHost->GetProject().m_TaskList) {
        // Both names start out equal, which means that there is nothing to rename. The entries are
        // added to whatever the list holds, so this runs once for a dialog.
        m_Entries.push_back({task, task.ProgName});
        SetRow(static_cast<int>(m_Entries.size()) - 1, m_Entries.back(), true);
    }
}

std::vector<TaskInfo> CProgramListEdit::GetProgramList() const
{
    // The caller gets copies; a change to them reaches the list only through AppendProgram or
    // ReplaceProgram.
    std::vector<TaskInfo> programs;
    for (const Entry& entry : m_Entries)
        programs.push_back(entry.task);
    return programs;
}

void CProgramListEdit::AppendProgram(const TaskInfo& task)
{
    // The empty fileName marks a program that has no file yet. Commit makes one for it, and
    // deleting it before OK leaves nothing to remove on disk.
    m_Entries.push_back({task, CString()});
    SetRow(static_cast<int>(m_Entries.size()) - 1, m_Entries.back(), true);
}

void CProgramListEdit::ReplaceProgram(int row, const TaskInfo& task, const CString& nameBefore)
{
    // The program of the name the row shows takes the record.
    const CString shown = m_List.GetItemText(row, 2);
    for (Entry& entry : m_Entries) {
        if (entry.task.ProgName != shown)
            continue;
        // fileName is left as it was. A program on disk as A that is renamed to B and then to C
        // still has fileName A, so OK makes a single move from A to C.
        entry.task = task;
        SetRow(row, entry, false);
        break;
    }
    // Each rename is recorded as a step of its own, so A to B to C gives two pairs. The file moves
    // are worked out from fileName and not from these.
    if (task.ProgName != nameBefore)
        m_NameChanges.emplace_back(nameBefore, task.ProgName);
}

bool CProgramListEdit::Monitoring(UINT message) const
{
    // True means that the message has been shown and the caller has to stop. Without a host the
    // answer is false, so callers that need the host test it themselves.
    if (!m_pHost || m_pHost->GetAppRecord().m_MultiMonitor.GetSizeMultiMonitorView() <= 0)
        return false;
    AfxMessageBox(message, MB_ICONERROR);
    return true;
}

void CProgramListEdit::SelectRow(int row)
{
    // The other rows are cleared in the same pass, so one row at most is left selected; a row
    // outside the list clears them all.
    for (int r = 0; r < m_List.GetItemCount(); ++r)
        m_List.SetItemState(r, r == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- the buttons ------------------------------------------------------------------

void CProgramListEdit::OnProgViewNew()
{
    KR_TRACE(kTag);
    if (Monitoring(IDS_PROGLIST_NEW_MONITORING) || !m_pHost)
        return;
    // The dialog gets this list as its target: it proposes a number no program here has and calls
    // AppendProgram when its own Commit succeeds.
    CTaskEdit task(m_pHost, this);
    m_pHost->RunTaskDialog(task);
}

void CProgramListEdit::OnProgViewDel()
{
    KR_TRACE(kTag);
    if (Monitoring(IDS_PROGLIST_DELETE_MONITORING))
        return;
    const int row = m_List.GetFirstSelectedItem();
    if (row < 0)
        return;
    const CString name = m_List.GetItemText(row, 2);
    // The task dialog refuses a name that is already in the list, so the name is enough to find
    // the entry.
    auto entry =
        std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.task.ProgName == name; });
    if (entry == m_Entries.end())
        return;
    // A protected program is given up only by whom knows its password, as
    // it is changed only so.
    if (m_pHost && !entry->fileName.IsEmpty()) {
        CProjectContainer& project = m_pHost->GetProject();
        // Passwords are kept under the name on disk, so a program renamed in this dialog is still
        // found by its old name.
        auto digest = project.m_PasswordMap.find(entry->fileName);
        if (digest != project.m_PasswordMap.end() && !digest->second.IsEmpty() &&
            project.m_PasswordPass[entry->fileName] != 1) {
            if (m_pHost->RunProgramPassword(digest->second) != IDOK)
                return;
            // Remembered for the project and not just for this deletion: the password is not asked
            // for again, and OnProgViewModi then lets the program through too.
            project.m_PasswordPass[entry->fileName] = 1;
        }
    }
    m_List.DeleteItem(row);
    // The entry is copied before erase, which destroys it and makes the iterator invalid. Its file
    // stays until OK.
    m_Deleted.push_back(*entry);
    m_Entries.erase(entry);
    // The rows after it move up one place.
    for (int r = row; r < m_List.GetItemCount(); ++r)
        m_List.SetItemText(r, 0, DecimalText(r));
}

void CProgramListEdit::OnProgViewModi()
{
    KR_TRACE(kTag);
    if (Monitoring(IDS_PROGLIST_CHANGE_MONITORING) || !m_pHost)
        return;
    const int row = m_List.GetFirstSelectedItem();
    if (row < 0)
        return;
    const CString name = m_List.GetItemText(row, 2);
    CProjectContainer& project = m_pHost->GetProject();
    for (const Entry& entry : m_Entries) {
        if (entry.task.ProgName != name)
            continue;
        // A program made in this dialog has no name on disk, so its present name serves as the
        // key.
        const CString key = entry.fileName.IsEmpty() ? name : entry.fileName;
        auto digest = project.m_PasswordMap.find(key);
        // Here the user is not asked for the password, as on deletion, but turned away until it
        // has been entered.
        if (digest != project.m_PasswordMap.end() && !digest->second.IsEmpty() && project.m_PasswordPass[key] != 1) {
            AfxMessageBox(IDS_PROGLIST_PROTECTED, MB_ICONWARNING);
            return;
        }
        // The dialog works on its own copy of the record. It comes back through ReplaceProgram,
        // which assigns to the entry in place, so m_Entries is not resized while this loop holds a
        // reference into it.
        CTaskEdit task(m_pHost, entry.task, CTaskEdit::Modify, this);
        m_pHost->RunTaskDialog(task);
        return;
    }
}

int CProgramListEdit::OnCListCtrlUp(int row)
{
    // This also catches the -1 that stands for no selection. The result is 1 when the program
    // moved and 0 when it stayed.
    if (row <= 0 || row >= m_List.GetItemCount())
        return 0;
    // The entries are swapped first, then the rows follow. Moving row 2 up swaps entries 1 and 2,
    // deletes row 2 and inserts a new row 1; the old row 1 has thereby become row 2 and is
    // rewritten for its new position.
    std::swap(m_Entries[static_cast<size_t>(row)], m_Entries[static_cast<size_t>(row) - 1]);
    m_List.DeleteItem(row);
    SetRow(row - 1, m_Entries[static_cast<size_t>(row) - 1], true);
    SetRow(row, m_Entries[static_cast<size_t>(row)], false);
    SelectRow(row - 1);
    return 1;
}

int CProgramListEdit::OnCListCtrlDown(int row)
{
    if (row < 0 || row >= m_List.GetItemCount() - 1)
        return 0;
    // Here the row below slides up when the selected one is deleted, so it is rewritten first and
    // the moved program inserted after it. Moving row 1 down rewrites row 1 and inserts row 2,
    // which is at most the end of the list.
    std::swap(m_Entries[static_cast<size_t>(row)], m_Entries[static_cast<size_t>(row) + 1]);
    m_List.DeleteItem(row);
    SetRow(row, m_Entries[static_cast<size_t>(row)], false);
    SetRow(row + 1, m_Entries[static_cast<size_t>(row) + 1], true);
    SelectRow(row + 1);
    return 1;
}

void CProgramListEdit::OnProgViewUp()
{
    if (Monitoring(IDS_PROGLIST_CHANGE_MONITORING))
        return;
    OnCListCtrlUp(m_List.GetFirstSelectedItem());
}

void CProgramListEdit::OnProgViewDown()
{
    if (Monitoring(IDS_PROGLIST_CHANGE_MONITORING))
        return;
    OnCListCtrlDown(m_List.GetFirstSelectedItem());
}

// ---- OK ---------------------------------------------------------------------------

bool CProgramListEdit::ApplyFiles(const CString& data)
{
    struct Move {
        CString from;
        CString temp;
        CString to;
        CString fileName; // the program's name before
        CString name;     // and after
    };
    std::vector<Move> moves;
    for (const Entry& entry : m_Entries) {
        // A move is needed just for a program that has a file under another name than the one it
        // now bears.
        const CString from = ProgramFile(data, entry.fileName);
        if (!entry.fileName.IsEmpty() && entry.fileName != entry.task.ProgName && kr::IsFile(from))
            moves.push_back(
                {from, CString(), ProgramFile(data, entry.task.ProgName), entry.fileName, entry.task.ProgName});
    }
    // The name on disk decides, not the one shown: a program renamed from A to B and then deleted
    // has its file under A.
    std::vector<CString> deletions;
    for (const Entry& entry : m_Deleted)
        if (!entry.fileName.IsEmpty())
            deletions.push_back(ProgramFile(data, entry.fileName));

    // A renamed program's open document is saved under its file first, so
    // that the renamed file holds what the user sees.
    for (const Move& move : moves) {
        // A failed save ends the whole operation while all files still have their names.
        CKRMXMainDoc* doc = m_pHost->FindProgramDocument(move.from);
        if (doc && doc->IsModified() && !doc->OnSaveDocument(move.from))
            return false;
    }
    // Renamed files go aside under names of their own first: two programs
    // that swap names never overwrite each other, and a failure here is
    // undone before anything else changed.
    for (size_t i = 0; i < moves.size(); ++i) {
        Move& move = moves[i];
        // The temporary name lies in the same folder, so the rename does not have to cross file
        // systems. When A and B swap names, both files first go aside, then A's takes the name B
        // and B's the name A.
        move.temp = kr::CreateUniqueFile(data, ".rename-");
        if (move.temp.IsEmpty() || !Rename(move.from, move.temp)) {
            KR_LOG_INFO(kTag, "program file not renamed: " << move.from.GetString());
            if (!move.temp.IsEmpty())
                kr::RemoveFile(move.temp);
            // Undoes the moves before the failed one, last first: a failure at index 2 puts back 1
            // and then 0. The file at index 2 itself has not left its name.
            while (i-- > 0)
                Rename(moves[i].temp, moves[i].from);
            m_pHost->ShowFormattedMessage(IDS_PROGLIST_FILES_FAILED, move.from);
            return false;
        }
    }
    // From here the files change: only the documents of the programs that
    // go or move are closed.
    for (const Move& move : moves)
        if (CKRMXMainDoc* doc = m_pHost->FindProgramDocument(move.from))
            doc->OnCloseDocument();
    // Deletions come before the moves to the final names. If A is deleted and B renamed to A, the
    // other order would remove the file that has just become A. A failed deletion is reported and
    // the rest goes on, as there is no way back from here.
    for (const CString& path : deletions) {
        if (CKRMXMainDoc* doc = m_pHost->FindProgramDocument(path))
            doc->OnCloseDocument();
        if (kr::PathExists(path) && !kr::RemoveFile(path))
            m_pHost->ShowFormattedMessage(IDS_PROGLIST_FILES_FAILED, path);
    }
    CProjectContainer& project = m_pHost->GetProject();
    for (const Entry& entry : m_Deleted) {
        project.m_PasswordMap.erase(entry.fileName);
        project.m_PasswordPass.erase(entry.fileName);
    }
    // The password entries are kept by name: they move with the programs.
    std::map<CString, CString> digests;
    // Collected, erased and written back in three separate passes. With two programs swapping
    // names, a direct move of A's entry to B would overwrite B's before it was read.
    std::map<CString, int> entered;
    for (const Move& move : moves) {
        // The index operator adds an empty entry for a program without a password; the next loop
        // removes it again along with the old name.
        digests[move.name] = project.m_PasswordMap[move.fileName];
        entered[move.name] = project.m_PasswordPass[move.fileName];
    }
    for (const Move& move : moves) {
        project.m_PasswordMap.erase(move.fileName);
        project.m_PasswordPass.erase(move.fileName);
    }
    for (const Move& move : moves) {
        // Only a real password is written back, so a program without one gets no entry under its
        // new name.
        if (!digests[move.name].IsEmpty())
            project.m_PasswordMap[move.name] = digests[move.name];
        if (entered[move.name])
            project.m_PasswordPass[move.name] = entered[move.name];
        if (!kr::MoveFileReplace(move.temp, move.to)) {
            KR_LOG_INFO(kTag, "program file not renamed: " << move.to.GetString());
            // Under its old name again, where nothing else can be now.
            Rename(move.temp, move.from);
            m_pHost->ShowFormattedMessage(IDS_PROGLIST_FILES_FAILED, move.to);
        }
    }
    return true;
}

bool CProgramListEdit::Commit()
{
    // Meant as the last call on the object: fileName is not brought up to date, so a second run
    // would compare with names the files no longer have.
    KR_TRACE(kTag);
    if (!m_pHost)
        return false;
    // Type 2 is the constant-cycle program. The task dialog does not test this limit for programs
    // of the list, so the total is tested here, after all additions, changes and deletions.
    int cyclePrograms = 0;
    for (const Entry& entry : m_Entries)
        if (entry.task.ProgType == 2)
            ++cyclePrograms;
    if (cyclePrograms > CTaskEdit::kMaxCyclePrograms) {
        AfxMessageBox(IDS_PROGLIST_TOO_MANY_CYCLE, MB_ICONERROR);
        return false;
    }
    const CString data = m_pHost->GetProjectDataPath();
    // The folder has to exist before ApplyFiles puts temporary files in it and new programs are
    // saved there.
    if (!kr::IsDirectory(data) && !kr::CreateDirectories(data)) {
        m_pHost->ShowFormattedMessage(IDS_CREATE_FOLDERS_FAILED, data);
        return false;
    }
    if (!ApplyFiles(data))
        return false;

    CProjectContainer& project = m_pHost->GetProject();
    project.m_TaskList.clear();
    CProgramViewTree& tree = m_pHost->GetProgramTree();
    // The tree's program nodes are removed as a whole and added again below in list order, which
    // takes care of renamed, moved and deleted programs alike.
    tree.DeleteTaskTreeItem();
    project.m_ConstantCycleCount = cyclePrograms;
    for (size_t p = 0; p < m_Entries.size(); ++p) {
        Entry& entry = m_Entries[p];
        // The place in the list becomes the execution order, starting at 0, and replaces whatever
        // the record held before.
        entry.task.ExecuteOrder = static_cast<int>(p);
        project.m_TaskList.push_back(entry.task);
        const CString& name = entry.task.ProgName;
        tree.SetTreeNode(static_cast<BYTE>(entry.task.ProgType), CProgramViewTree::kProgramImage,
                         CProgramViewTree::kProgramImage, name);
        const CString path = ProgramFile(data, name);
        if (!entry.fileName.IsEmpty()) {
            // Renamed programs are open under their new names.
            if (entry.fileName != name && kr::IsFile(path))
                m_pHost->OpenLadder(path);
            continue;
        }
        // The remaining entries were made in this dialog: a new document saved under the program's
        // path becomes its file.
        CKRMXMainDoc* doc = m_pHost->OnFileNew();
        if (!doc || !doc->NewSaveFunc(path)) {
            if (doc)
                doc->OnCloseDocument();
            continue;
        }
        m_pHost->AppendProjectLine(name + LoadResString(IDS_PROGLIST_PROGRAM_CREATED));
    }
    m_pHost->RedrawMainWindow();
    // Saved last, when the task list and the cycle count are complete.
    m_pHost->SaveProjXmlFile();
    return true;
}

/*
 * Writes the folder of files that a download sends to the controller and guards the way to it.
 * OnOK is the way in: it has the project checked and saved, reduces the checked rows to valid
 * ones, has the controller stopped and then calls SaveDlProg and SaveDlSecurity in that order. The
 * order matters because the security record holds a digest text made over files that include the
 * task file SaveDlProg has just written. The two steps also share the application's download
 * settings: the names OnOK puts into TaskNames decide which program passwords SaveSecur writes.
 */
#include "DownloadPackage.h"

#include <algorithm>
#include <iterator>

#include "Archive.h"
#include "Common.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/ProjectParts.h"
#include "Interface/TaskInfo.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Md5/Md5.h"
#include "KREditor/Xml/TaskXml.h"
#include "KREditor/Xml/XmlWriter.h"
#include "Logger.h"
#include "MessageBox.h"
#include "OnlineTransfers.h"

namespace {

constexpr const char* kTag = "EDR_DownloadPackage";
constexpr const char* kTaskFile = kr::parts::FileName(kr::parts::Task);
constexpr const char* kSecurityFile = kr::parts::FileName(kr::parts::Security);

// Program kinds 0 to 4.
constexpr UINT kProgramTypeNames[] = {280, 281, 282, 283, 299};

// The project's task list; an empty one without a project.
std::vector<TaskInfo>& TasksOf(CKRMXApp* app)
{
    // The function returns a reference, so the empty list has to outlive the call. It is one
    // object shared by the callers, so nothing may be added to it.
    static std::vector<TaskInfo> none;
    return app && app->m_DownloadInfo.Tasks ? *app->m_DownloadInfo.Tasks : none;
}

void ReportWriteFailure(const CString& path)
{
    CString text;
    // The text from the string table has to take one string argument, the path.
    text.Format(kr::EditorString(kr::online::package::IDS_PACKAGE_WRITE_FAILED).GetString(), path.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
}

// The Download folder, made when missing; false after a message.
bool MakeFolder(const CString& folder)
{
    if (kr::IsDirectory(folder) || kr::CreateDirectories(folder))
        return true;
    ReportWriteFailure(folder);
    return false;
}

// Gives false instead of throwing, so that SaveDlProg can name the path in its message. modeCreate
// empties a file that is already there, so no bytes of an earlier, longer program stay behind the
// new ones.
bool WriteBytes(const CString& path, const CByteArray& bytes)
{
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        if (bytes.GetSize() > 0)
            file.Write(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
        // Closed inside the try, so that a failure that shows only on closing also counts as a
        // failed write.
        file.Close();
        return true;
    } catch (const CException&) {
        return false;
    }
}

} // namespace

CDownloadPackage::CDownloadPackage(CKRMXApp* app) : m_pApp(app) { }

CString CDownloadPackage::ProgramTypeName(int progType)
{
    // The limit comes from the table itself, so a name added at its end is accepted without a
    // change here.
    if (progType < 0 || progType >= static_cast<int>(std::size(kProgramTypeNames)))
        return CString();
    return kr::EditorString(kProgramTypeNames[progType]);
}

std::vector<CDownloadPackage::Row> CDownloadPackage::Rows() const
{
    // Row i stands for task i, with nothing left out or sorted, because OnOK takes the same
    // positions back as indexes into the task list.
    std::vector<Row> rows;
    for (const TaskInfo& task : TasksOf(m_pApp)) {
        Row row;
        // Padded to three digits: 7 becomes "007", while 1000 keeps its four.
        row.Order.Format("%03d", task.ExecuteOrder);
        row.Id = DecimalText(task.ProgID);
        row.Name = task.ProgName;
        row.Type = ProgramTypeName(task.ProgType);
        rows.push_back(row);
    }
    return rows;
}

CString CDownloadPackage::DownloadFolder() const
{
    CString data = m_pApp ? m_pApp->GetProjectDataPath() : CString();
    // Trailing separators are removed so that just one stands before the folder name: "/work/p/"
    // and "/work/p" both give "/work/p/Download/". A path of one character is left as it is.
    if (data.GetLength() > 1)
        data.TrimRight('/');
    return data + "/Download/";
}

bool CDownloadPackage::OnOK(const std::vector<int>& checkedRows, int finishOption)
{
    KR_TRACE(kTag);
    if (!m_pApp)
        return false;
    if (m_pApp->ProjectCheck() != 0)
        return false;
    // The package is made of the saved parts: a save that failed (and was
    // reported) would send the controller what the user did not mean.
    if (!m_pApp->SaveProjXmlFile())
        return false;
    m_pApp->m_DownloadInfo.DownloadOption = finishOption ? 1 : 0;

    // The choice is checked before the controller is stopped: a running
    // machine is not stopped for a download that cannot take place.
    std::vector<TaskInfo>& tasks = TasksOf(m_pApp);
    // Positions outside the task list are dropped here, so the unchecked indexing further down in
    // OnOK is within bounds.
    std::vector<int> rows;
    for (int row : checkedRows)
        if (row >= 0 && row < static_cast<int>(tasks.size()))
            rows.push_back(row);
    // Sorted first because unique removes only neighbouring duplicates. With five tasks, the rows
    // 3, 1, 3, 9 end as 1, 3, so a program is written once and in task order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) {
        AfxMessageBox(kr::online::package::IDS_NOTHING_CHOSEN, MB_ICONSTOP);
        return false;
    }
    // The chosen programs are looked up before the stop below, and one without code refuses the
    // whole download instead of dropping out of it. An entry with zero bytes counts the same as no
    // entry.
    for (int row : rows) {
        auto code = m_pApp->m_ProgramObjects.find(tasks[static_cast<size_t>(row)].ProgName);
        if (code == m_pApp->m_ProgramObjects.end() || code->second.GetSize() == 0) {
            CString text;
            text.Format(kr::EditorString(kr::IDS_NO_PROGRAM_CODE).GetString(),
                        tasks[static_cast<size_t>(row)].ProgName.GetString());
            AfxMessageBox(text, MB_ICONSTOP);
            return false;
        }
    }

    CTCoupler* coupler = m_pApp->m_pCoupler;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    // Any result but 0 ends OK here, with the chosen names and the files in the Download folder
    // still as they were.
    if (CCustomDLL::SetPlcToStop(m_pApp, binding, coupler) != 0)
        return false;

    // The names replace those of the last download before the package is written, because
    // SaveSecur reads this list to choose the passwords. Without a list the package is still
    // written, but with no password elements.
    CStringArray* chosen = m_pApp->m_DownloadInfo.TaskNames;
    if (chosen) {
        chosen->RemoveAll();
        for (int row : rows)
            chosen->Add(tasks[static_cast<size_t>(row)].ProgName);
    }
    // The second step is skipped when the first fails, so no new integrity record is made for a
    // package that is incomplete.
    return SaveDlProg(1, rows) && SaveDlSecurity(1);
}

// Without an application or a titled project there is nothing to write, and the result is true.
// Files written before a failure are left in the folder.
bool CDownloadPackage::SaveDlProg(int packed, const std::vector<int>& rows)
{
    KR_TRACE(kTag);
    if (!m_pApp || m_pApp->GetProjFileTitle().IsEmpty())
        return true;
    const CString data = m_pApp->GetProjectDataPath();
    const CString folder = DownloadFolder();
    if (!MakeFolder(folder))
        return false;
    std::vector<TaskInfo>& tasks = TasksOf(m_pApp);
    // A chosen program's comments are never those of an earlier download:
    // the old file goes, the project's own copy and then the open
    // document's comments take its place.
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(tasks.size()))
            kr::RemoveFile(folder + DecimalText(tasks[static_cast<size_t>(row)].ProgID) + ".lcmt");
    CopyMatchingFiles(data, "*.lcmt", folder);

    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    m_pApp->GetProgramDocuments(documents);
    const CString taskFile = folder + kTaskFile;
    CXmlWriter xml(packed);
    // Builds the nesting KRP, then Program, and stays inside Program, where WriteTaskElement adds
    // the tasks. The chain stops at the first call that fails.
    bool ok = xml.Open(taskFile) && xml.AddElem("KRP", "") && xml.IntoElem() && xml.AddElem("FileVer", "0002") &&
        xml.AddElem("Program", "") && xml.IntoElem();
    if (!ok) {
        ReportWriteFailure(taskFile);
        return false;
    }
    const int version = m_pApp->GetTaskFileVersion();
    for (int row : rows) {
        // Checked again because the method is public and may be given rows that did not pass
        // through OnOK.
        if (row < 0 || row >= static_cast<int>(tasks.size()))
            continue;
        TaskInfo& task = tasks[static_cast<size_t>(row)];
        if (!WriteTaskElement(xml, task, version)) {
            ReportWriteFailure(taskFile);
            return false;
        }
        const CString id = DecimalText(task.ProgID);
        // The object code is found by program name, but its file is named by the program number.
        auto code = m_pApp->m_ProgramObjects.find(task.ProgName);
        // A program without object code is no program: it is never sent as an empty file.
        if (code == m_pApp->m_ProgramObjects.end() || code->second.GetSize() == 0 ||
            !WriteBytes(folder + id + ".i", code->second)) {
            ReportWriteFailure(folder + id + ".i");
            return false;
        }
        // An open document overwrites the comment file copied above; without one the project's
        // copy stays. A failure here is reported but does not fail the package, unlike one in the
        // task file or the object code.
        for (CKRMXDoc* doc : documents)
            if (doc && doc->m_ProgramName == task.ProgName &&
                !SaveProgComment(doc, task.ProgID, task.ProgName, folder + id + ".lcmt"))
                ReportWriteFailure(folder + id + ".lcmt");
    }
    // The two climbs balance the two IntoElem calls above, so WriteTaskElement has to end at the
    // level where it began. Save comes last, once the tree is closed.
    if (!(xml.OntoElem() && xml.OntoElem() && xml.Save())) {
        ReportWriteFailure(taskFile);
        return false;
    }
    return true;
}

// The document must not be null; SaveDlProg tests it before the call. A statement with neither
// comment nor note leaves no record, and a program without any still gets a file with the count 0.
bool CDownloadPackage::SaveProgComment(CKRMXDoc* doc, int progId, const CString& progName, const CString& path)
{
    // Records are collected before the file is opened because their number is written ahead of
    // them.
    struct Record {
        int Index;
        int Step;
        CString Inline;
        CString Note;
    };
    std::vector<Record> records;
    const int columns = doc->GetColumns();
    CContactMemZoneArray* statements = doc->m_pContactMemZoneArray;
    for (int i = 0; statements && i < statements->GetSize(); ++i) {
        CContactMemZone* s = statements->GetAt(i);
        // The output is the cell in the document's last column: with 12 columns it is cell 11. A
        // shorter statement has no such cell and so no note.
        CContact* output = columns >= 1 && columns <= s->GetSize() ? s->GetAt(columns - 1) : nullptr;
        CString note = output ? output->GetNote() : CString();
        if (!s->GetInlineComment().IsEmpty() || !note.IsEmpty())
            records.push_back({i, s->GetStep(), s->GetInlineComment(), note});
    }
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        // The order is the file format: format number, program number, name, count, then index,
        // step, inline comment and note per record. The int types count too, since they set the
        // width of what is stored.
        ar << kCommentFileFormat << progId << progName << static_cast<int>(records.size());
        for (const Record& r : records)
            ar << r.Index << r.Step << r.Inline << r.Note;
        // The archive holds buffered data, so it is closed while the file is still open.
        ar.Close();
        file.Close();
        return true;
    } catch (const CException&) {
        return false;
    }
}

void CDownloadPackage::CopyMatchingFiles(const CString& source, const CString& pattern, const CString& target)
{
    // A folder whose name fits the pattern is skipped; files keep their names in the target.
    for (const kr::DirEntry& e : kr::ListDirectory(source, pattern))
        if (!e.isDirectory)
            kr::CopyRegularFile(kr::JoinPath(source, e.name), kr::JoinPath(target, e.name));
}

bool CDownloadPackage::SaveDlSecurity(int /*unused*/)
{
    KR_TRACE(kTag);
    if (!m_pApp || m_pApp->GetProjFileTitle().IsEmpty())
        return true;
    const CString data = m_pApp->GetProjectDataPath();
    const CString folder = DownloadFolder();
    if (!MakeFolder(folder))
        return false;
    // The digests take the task file from the Download folder, not the one in the project, so it
    // has to be in its final state by now.
    const CString text = MakeSecurAuth(data + "/", folder + kTaskFile, data + kr::parts::kProjectExtension);
    if (!SaveSecur(folder + kSecurityFile, 1, text)) {
        ReportWriteFailure(folder + kSecurityFile);
        return false;
    }
    return true;
}

// The three paths have the same type and IntegrityFiles takes them in another order, the project
// file first. Swapping two of them would still compile but change the digest text.
CString CDownloadPackage::MakeSecurAuth(const CString& partFolder, const CString& taskFile, const CString& projectFile)
{
    return MD5FileChainText(kr::parts::IntegrityFiles(projectFile, partFolder, taskFile), kr::parts::kDigestsInText);
}

bool CDownloadPackage::SaveSecur(const CString& path, int packed, const CString& integrity)
{
    CXmlWriter xml(packed);
    // The last climb leaves Security again, so the SecurityProg elements below become its
    // neighbours under KRP and not its children.
    bool ok = xml.Open(path) && xml.AddElem("KRP", "") && xml.IntoElem() && xml.AddElem("FileVer", "0001") &&
        xml.AddElem("Security", "") && xml.IntoElem() && xml.AddElem("ProjVerify", integrity.GetString()) &&
        xml.OntoElem();
    const CStringArray* chosen = m_pApp ? m_pApp->m_DownloadInfo.TaskNames : nullptr;
    const std::vector<tagProgPassword> passwords =
        m_pApp ? m_pApp->GetProgramPasswords() : std::vector<tagProgPassword>();
    // A password is written only when its program's name is in the chosen list. After a failed
    // element the remaining entries are passed over.
    for (const tagProgPassword& entry : passwords) {
        bool sent = false;
        for (int i = 0; chosen && !sent && i < chosen->GetSize(); ++i)
            sent = chosen->GetAt(i) == entry.Name;
        if (!sent || !ok)
            continue;
        // The digest text as four little-endian words; bytes past its end count as zero.
        unsigned char bytes[16] = {};
        // The characters themselves are packed, not the hex digits they may spell: a text starting
        // with "ABCD" gives 0x44434241 as its first word. Characters after the sixteenth are not
        // used.
        for (int i = 0; i < 16 && i < entry.Digest.GetLength(); ++i)
            bytes[i] = static_cast<unsigned char>(entry.Digest[i]);
        ok = xml.AddElem("SecurityProg", "") && xml.IntoElem() && xml.AddElem("Prog", entry.Name.GetString()) &&
            xml.AddElem("bOK", entry.Entered);
        for (int w = 0; ok && w < 4; ++w) {
            // Widened to DWORD before shifting, because a byte of 0x80 or more shifted by 24 as an
            // int would reach the sign bit.
            const DWORD word = static_cast<DWORD>(bytes[4 * w]) | (static_cast<DWORD>(bytes[4 * w + 1]) << 8) |
                (static_cast<DWORD>(bytes[4 * w + 2]) << 16) | (static_cast<DWORD>(bytes[4 * w + 3]) << 24);
            CString tag;
            tag.Format("SECU%d", w);
            // A word with its top bit set is handed over as a negative number: 0xFFFFFFFF becomes
            // -1.
            ok = xml.AddElem(tag.GetString(), static_cast<int>(word));
        }
        ok = ok && xml.OntoElem();
    }
    ok = ok && xml.AddElem("ProjPullNot", m_pApp ? m_pApp->GetProjPullNot() : 0) && xml.OntoElem();
    // Nothing is saved when any element could not be added.
    return ok && xml.Save();
}

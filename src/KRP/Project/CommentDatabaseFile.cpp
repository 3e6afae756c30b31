// The project's comment database file: "LdrCmt.tdb" in the data folder holds
// the LZW-packed database; while the project is open the application works on
// the unpacked working copy "LdrDb.~tmp" beside it.
#include <cstring>

#include "Common.h"
#include "FileSystem.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"
#include "MessageBox.h"
#include "PartXml.h"
#include "ProjectContainer.h"
#include "ProjectResource.h"

namespace {

constexpr const char* kTag = "KRP_CommentDb";

CString FolderOf(const CString& path)
{
    int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Left(slash) : CString(".");
}

// Deletes a file that is there; false only when it stays.
bool RemoveIfThere(const CString& path) { return !kr::PathExists(path) || kr::RemoveFile(path); }

// Unpacks the comment file into the working copy. A damaged file, or one that
// would unpack to more than a comment database ever holds, is reported and
// leaves no working copy: an engine would otherwise be handed nothing, or a
// disk filled from a few kilobytes.
bool UnpackCommentFile(const CString& commentFile, const CString& working)
{
    if (LzwFiletoXmlFile(commentFile, working) == 0)
        return true;
    kr::part::ReportDamagedPart(commentFile);
    return false;
}

} // namespace

int CProjectContainer::OpenDaoDatabase(CString commentFile)
{
    KR_TRACE(kTag);
    if (m_DaoDatabase.IsOpen())
        return 0;
    CString folder = FolderOf(commentFile);
    CString working = kr::JoinPath(folder, kWorkingCopy);
    if (m_ProjFileVer == 0) {
        // A legacy project's file is the database itself; it is taken over,
        // and the next save writes the packed form.
        if (!RemoveIfThere(working)) {
            AfxMessageBox(IDS_PROJECT_IN_USE, MB_ICONERROR);
            return 0;
        }
        if (m_NewCommentDb == 1) {
            if (!UnpackCommentFile(commentFile, working))
                return 0;
        } else {
            kr::MoveFileReplace(commentFile, working);
        }
    } else if (m_ProjFileVer >= 1001) {
        // A recovered folder's working copy holds the comments as they were
        // last changed, the packed file only those of the last save: it is
        // taken as long as it opens as a comment database.
        if (m_KeepWorkingCopy && kr::IsFile(working) && RemoveIfThere(kr::JoinPath(folder, kEngineLockFile)) &&
            m_DaoDatabase.Open(working)) {
            InitDaoDatabase(&m_DaoDatabase);
            if (CEditorObject* coupler = AsEditorObject(GetProjectCoupler()))
                coupler->SetDaoPointer(&m_DaoDatabase);
            return 1;
        }
        if (!RemoveIfThere(kr::JoinPath(folder, kEngineLockFile)) || !RemoveIfThere(working)) {
            AfxMessageBox(IDS_PROJECT_IN_USE, MB_ICONERROR);
            return 0;
        }
        if (!UnpackCommentFile(commentFile, working))
            return 0;
    } else {
        working.Empty();
    }
    if (!m_DaoDatabase.Open(working)) {
        AfxMessageBox(IDS_COMMENT_DB_OPEN_FAILED, MB_ICONERROR);
        return 0;
    }
    InitDaoDatabase(&m_DaoDatabase);
    if (CEditorObject* coupler = AsEditorObject(GetProjectCoupler()))
        coupler->SetDaoPointer(&m_DaoDatabase);
    return 1;
}

void CProjectContainer::CloseDaoDatabase()
{
    KR_TRACE(kTag);
    m_DaoDatabase.Close();
}

int CProjectContainer::SaveDaoDatabase()
{
    KR_TRACE(kTag);
    if (!m_DaoDatabase.IsOpen())
        return 1;
    m_DaoDatabase.Close();
    CString data = GetProjectDataPath();
    CString working = kr::JoinPath(data, kWorkingCopy);
    // The packed file replaces the previous one only when it was written
    // whole; until then the working copy stays as the only full copy.
    if (XmlFiletoLzwFile(working, kr::JoinPath(data, kCommentFile)) != 0)
        return 0;
    kr::RemoveFile(working);
    return 1;
}

int CProjectContainer::UpdateDaoDatabase()
{
    KR_TRACE(kTag);
    if (!m_DaoDatabase.IsOpen())
        return 1;
    CString working = m_DaoDatabase.GetName();
    m_DaoDatabase.Close();
    bool packed = XmlFiletoLzwFile(working, kr::JoinPath(FolderOf(working), kCommentFile)) == 0;
    bool reopened = m_DaoDatabase.Open(working) != FALSE;
    if (CEditorObject* coupler = AsEditorObject(GetProjectCoupler()))
        coupler->SetDaoPointer(&m_DaoDatabase);
    return packed && reopened ? 1 : 0;
}

int CProjectContainer::IsExistenceRecordset(CDaoDatabase* db, const char* query, std::initializer_list<CString> params)
{
    KR_TRACE(kTag);
    if (!db || !db->IsOpen() || !query || std::strlen(query) < 5)
        return -1;
    CDaoQuery q(db, query, params);
    int rows = 0;
    while (q.Step())
        ++rows;
    return rows;
}

void CProjectContainer::InitDaoDatabase(CDaoDatabase* db)
{
    KR_TRACE(kTag);
    if (!db || !db->IsOpen())
        return;
    if (IsExistenceRecordset(db, "SELECT 1 FROM Cmt WHERE Class = ? AND DevOM = ?", {"SIGN", "SIGN0"}) >= 1)
        return;
    struct Row {
        long long rowid;
        CString deviceClass;
        CString device;
    };
    std::vector<Row> rows;
    {
        CDaoQuery q(db, "SELECT rowid, Class, DevOM FROM Cmt ORDER BY rowid");
        while (q.Step())
            rows.push_back({q.GetInt(0), q.GetText(1), q.GetText(2)});
    }
    // Device texts with leading zeros in their numbers get their short form
    // (D0010 becomes D10); a device that has its comment under the short form
    // already loses the long one.
    db->BeginTrans();
    for (const Row& row : rows) {
        if (row.deviceClass == "SM" || row.deviceClass == "SD" || row.deviceClass == "SIGN")
            continue;
        CString number = row.device.Mid(row.deviceClass.GetLength());
        number.Trim();
        if (number.IsEmpty() || number[0] != '0' || number == "0")
            continue;
        CString digits = number.Mid(number.SpanIncluding("0").GetLength());
        // A number of zeros only is the device 0.
        CString device = row.deviceClass + (digits.IsEmpty() ? CString("0") : digits);
        bool taken = IsExistenceRecordset(db, "SELECT 1 FROM Cmt WHERE DevOM = ?", {device}) > 0;
        CDaoQuery change(db, taken ? "DELETE FROM Cmt WHERE rowid = ?" : "UPDATE Cmt SET DevOM = ? WHERE rowid = ?",
                         taken ? std::initializer_list<CString>{} : std::initializer_list<CString>{device});
        change.Bind(taken ? 1 : 2, row.rowid);
        change.Step();
    }
    db->Execute("INSERT INTO Cmt (Class, DevOM, Cmt) VALUES ('SIGN', 'SIGN0', 'DB_INIT')");
    if (!db->CommitTrans())
        db->Rollback();
}

// The editor object's comment operations: device comments in the table Cmt,
// label comments (pointers P and interrupts I) in LblCmt, each keyed by the
// operand's canonical text.
#include "FileSystem.h"
#include "Interface/DownloadInfo.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_Comment";

bool IsLabel(const tagOPERAND_INFO& info)
{
    return info.TableItem && (info.TableItem->Kind == MemKindPointer || info.TableItem->Kind == MemKindInterrupt);
}

// The first record of an operand stands for it; a second one is only seen by
// the bulk read.
constexpr const char* kFindDevice = "SELECT rowid, Cmt FROM Cmt WHERE DevOM = ? COLLATE NOCASE ORDER BY rowid LIMIT 1";
constexpr const char* kFindLabel = "SELECT rowid, Cmt FROM LblCmt WHERE Lbl = ? COLLATE NOCASE ORDER BY rowid LIMIT 1";

// Stores or removes the comment of the record found by the lookup; adds a
// record through the insert when there was none.
void StoreFirst(CDaoDatabase* db, const char* find, const char* table, const CString& key, const CString& comment,
                const char* insert, std::initializer_list<CString> insertParams)
{
    long long rowid = -1;
    {
        CDaoQuery q(db, find, {key});
        if (q.Step())
            rowid = q.GetInt(0);
    }
    if (rowid >= 0) {
        CString sql = CString(comment.IsEmpty() ? "DELETE FROM " : "UPDATE ") + table +
            (comment.IsEmpty() ? " WHERE rowid = ?" : " SET Cmt = ? WHERE rowid = ?");
        CDaoQuery q(db, sql,
                    comment.IsEmpty() ? std::initializer_list<CString>{} : std::initializer_list<CString>{comment});
        q.Bind(comment.IsEmpty() ? 1 : 2, rowid);
        q.Step();
    } else if (!comment.IsEmpty()) {
        db->Execute(insert, insertParams);
    }
}

// Records stored under a text the plug-in does not parse are still found by that text.
CString CommentKey(CTCoupler& coupler, const CString& operand)
{
    const CString key = coupler.ExtractOM(operand);
    return key.IsEmpty() ? operand : key;
}

} // namespace

void CTCoupler::SetDaoPointer(CDaoDatabase* db)
{
    KR_TRACE(kTag);
    m_pCommentDB = db;
}

CString CTCoupler::ExtractOM(CString operand)
{
    // The plain device an operand names: D10Z2, K4M0 and d10 all key the same comment and match the same search.
    // Text that is no operand (a mnemonic, a rejected label) names no device at all.
    if (operand.IsEmpty())
        return CString();
    tagOPERAND_INFO info;
    if (Binding().AnalyseOperand(operand, &info, "") != 0)
        return CString();
    info.Index = -1;
    info.IsDouble = 0;
    info.Bits = 1;
    return Binding().GetOperandString(&info);
}

CString CTCoupler::GetComment(CString operand, int kind)
{
    // The ladder drawing asks for every cell on every repaint.
    KR_TRACE_DETAIL(kTag);
    CString key = CommentKey(*this, operand);
    tagOPERAND_INFO info;
    bool parsed = Binding().AnalyseOperand(key, &info, "") == 0;
    if (kind == 0 && !(parsed && IsLabel(info)))
        return CString();
    if (!m_pCommentDB || !m_pCommentDB->IsOpen())
        return CString();
    CDaoQuery q(m_pCommentDB, kind == 0 ? kFindLabel : kFindDevice, {key});
    return q.Step() ? q.GetText(1) : CString();
}

void CTCoupler::SetComment(CString operand, CString comment, int kind)
{
    KR_TRACE(kTag);
    CString key = CommentKey(*this, operand);
    tagOPERAND_INFO info;
    if (Binding().AnalyseOperand(key, &info, "") != 0)
        return;
    if (kind == 0 && !IsLabel(info))
        return;
    if (!m_pCommentDB || !m_pCommentDB->IsOpen())
        return;
    if (kind == 0)
        StoreFirst(m_pCommentDB, kFindLabel, "LblCmt", key, comment, "INSERT INTO LblCmt (Lbl, Cmt) VALUES (?, ?)",
                   {key, comment});
    else
        StoreFirst(m_pCommentDB, kFindDevice, "Cmt", key, comment,
                   "INSERT INTO Cmt (Class, DevOM, Cmt) VALUES (?, ?, ?)", {info.Device, key, comment});
}

int CTCoupler::GetAllComment(CString deviceClass, CArray<tagOmComment>* comments)
{
    KR_TRACE(kTag);
    if (!comments || !m_pCommentDB || !m_pCommentDB->IsOpen())
        return 0;
    deviceClass.MakeUpper();
    CDaoQuery q(m_pCommentDB, "SELECT DevOM, Cmt FROM Cmt WHERE Class = ? COLLATE NOCASE ORDER BY rowid",
                {deviceClass});
    while (q.Step())
        comments->Add(tagOmComment{q.GetText(0), q.GetText(1)});
    return comments->GetSize();
}

int CTCoupler::SetAllComment(CString deviceClass, CStringArray* comments)
{
    KR_TRACE(kTag);
    if (!comments || comments->GetSize() == 0 || !m_pCommentDB || !m_pCommentDB->IsOpen())
        return 0;
    CString lowest;
    Binding().GetOMMin(deviceClass, &lowest);
    tagOPERAND_INFO info;
    if (Binding().AnalyseOperand(deviceClass + lowest, &info, "") != 0)
        return 0;
    // One transaction for the whole class instead of one per device.
    if (!m_pCommentDB->BeginTrans())
        return 0;
    for (int i = 0; i < comments->GetSize(); ++i) {
        info.Number = i;
        CString device = Binding().GetOperandString(&info);
        StoreFirst(m_pCommentDB, kFindDevice, "Cmt", device, comments->GetAt(i),
                   "INSERT INTO Cmt (Class, DevOM, Cmt) VALUES (?, ?, ?)", {deviceClass, device, comments->GetAt(i)});
    }
    if (m_pCommentDB->CommitTrans())
        return 1;
    m_pCommentDB->Rollback();
    return 0;
}

void CTCoupler::ClearComment()
{
    KR_TRACE(kTag);
    if (m_pCommentDB && m_pCommentDB->IsOpen())
        m_pCommentDB->Execute("DELETE FROM Cmt");
}

int CTCoupler::CreateCommentFile(CString path)
{
    KR_TRACE(kTag);
    // The new file is an empty database packed like a stored one, made here
    // rather than copied from a template that could be missing or damaged.
    int slash = path.ReverseFind('/');
    if (path.IsEmpty() || slash == path.GetLength() - 1)
        return 0;
    CString folder = slash > 0 ? path.Left(slash) : CString(".");
    CString plain = kr::CreateUniqueFile(folder, ".LdrCmt.new.");
    if (plain.IsEmpty())
        return 0;
    bool ok = CDaoDatabase::Create(plain) && XmlFiletoLzwFile(plain, path) == 0;
    kr::RemoveFile(plain);
    return ok ? 1 : 0;
}

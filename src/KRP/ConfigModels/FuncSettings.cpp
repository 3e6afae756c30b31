/*
 * Lets the user edit the function table and the library path on a working copy: a grid for the
 * table, a text for the path. OnInitDialog fills both from the host, and Name and Comment read the
 * grid back trimmed, so the row checks, the change test and the final store all judge the same
 * texts. RenamedFunctions compares the grid with the stored table, so Commit has to call it before
 * that table is replaced.
 */
#include "FuncSettings.h"

#include "ConfigHost.h"
#include "ConfigResource.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_FuncSettings";

// Blanks and tabs at either end are no part of a name or a comment; any
// other character is, so that a line end in a stored or typed name keeps it
// from being taken as valid, or as another name than the one stored.
CString WithoutBlanksOrTabs(CString text) { return text.Trim(" \t"); }

} // namespace

// The host is kept by reference and the document as a plain pointer, so both must outlive this
// object. doc may be null; the places that use it test for that.
CFuncSettings::CFuncSettings(IConfigHost& host, CKRMXDoc* doc) : m_Host(host), m_pDoc(doc) { }

bool CFuncSettings::IsValidName(const CString& name)
{
    // The length counts bytes. An empty name fails here, so Check deals with unnamed functions
    // before it calls this.
    if (name.IsEmpty() || name.GetLength() > kMaxName)
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        // Spelled-out ASCII ranges keep the answer independent of the locale, and the lead byte of
        // a GBK character falls outside all of them.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

const tagFuncInfo* CFuncSettings::Stored(int function) const
{
    const CArray<tagFuncInfo>& table = m_Host.GetAppRecord().m_FuncSettings;
    // The stored table may have fewer entries than the grid has functions; null then stands for an
    // entry with no name and no comment. The pointer goes into the host's table, so don't hold it
    // across the Copy in Commit.
    return function < table.GetSize() ? &table[function] : nullptr;
}

CString CFuncSettings::Name(int function) const
{
    return WithoutBlanksOrTabs(m_Grid.GetTextMatrix(RowOf(function), ColName));
}

CString CFuncSettings::Comment(int function) const
{
    return WithoutBlanksOrTabs(m_Grid.GetTextMatrix(RowOf(function), ColComment));
}

void CFuncSettings::OnInitDialog()
{
    KR_TRACE(kTag);
    CCellGrid& g = m_Grid;
    g.SetRedraw(false);
    // One row more than there are functions, for the headings in row 0: function 0 sits in row 1,
    // function 15 in row 16.
    g.SetRows(kFuncInfoCount + 1);
    g.SetCols(kCols);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetVisibleRows(kVisibleRows);
    g.SetColAlignment(ColName, CellAlign::Left);
    g.SetColAlignment(ColComment, CellAlign::Left);
    g.SetColEditor(ColName, CCellEditor{CellEditorKind::Edit, kMaxName, true, {}});
    g.SetColEditor(ColComment, CCellEditor{CellEditorKind::Edit, kMaxCommentBytes, false, {}});
    g.SetTextMatrix(0, ColNumber, ConfigText(IDS_FUNC_COL_NUMBER));
    g.SetTextMatrix(0, ColName, ConfigText(IDS_FUNC_COL_NAME));
    g.SetTextMatrix(0, ColComment, ConfigText(IDS_FUNC_COL_COMMENT));
    for (int i = 0; i < kFuncInfoCount; ++i) {
        CString number;
        number.Format("%d", i);
        g.SetTextMatrix(RowOf(i), ColNumber, number);
        const tagFuncInfo* stored = Stored(i);
        g.SetTextMatrix(RowOf(i), ColName, stored ? stored->Name : CString());
        g.SetTextMatrix(RowOf(i), ColComment, stored ? stored->Comment : CString());
    }
    g.SetRedraw(true);
    g.SetCurrentCell(RowOf(0), ColName, true);
    g.SetModified(false);
    m_LibPath = m_Host.GetProject().m_FuncLibPath;
}

CFuncSettings::Refusal CFuncSettings::Check() const
{
    for (int i = 0; i < kFuncInfoCount; ++i) {
        const CString name = Name(i);
        // A row with neither name nor comment is an unused function and passes. Skipping it here
        // also keeps two unnamed functions from counting as duplicates.
        if (name.IsEmpty()) {
            if (!Comment(i).IsEmpty())
                return {IDS_FUNC_COMMENT_WITHOUT_NAME, RowOf(i)};
            continue;
        }
        if (!IsValidName(name))
            return {IDS_FUNC_BAD_NAME, RowOf(i)};
        // The comparison is case-sensitive. With the same name on functions 2 and 5, the refusal
        // is met at i = 2 and points to grid row 3.
        for (int j = 0; j < kFuncInfoCount; ++j)
            if (j != i && Name(j) == name)
                return {IDS_FUNC_DUPLICATE_NAME, RowOf(i)};
    }
    return {};
}

bool CFuncSettings::IsChanged() const
{
    // A function missing from a short table compares as two empty texts, so its untouched row is
    // no change.
    for (int i = 0; i < kFuncInfoCount; ++i) {
        const tagFuncInfo* stored = Stored(i);
        const CString name = stored ? stored->Name : CString();
        const CString comment = stored ? stored->Comment : CString();
        if (Name(i) != name || Comment(i) != comment)
            return true;
    }
    return false;
}

std::vector<int> CFuncSettings::RenamedFunctions() const
{
    std::vector<int> renamed;
    for (int i = 0; i < kFuncInfoCount; ++i) {
        const tagFuncInfo* stored = Stored(i);
        // A stored "MIX" that becomes "MIX2" or is cleared gets listed; a first name for an
        // unnamed function, or a new comment alone, does not.
        if (stored && !stored->Name.IsEmpty() && Name(i) != stored->Name)
            renamed.push_back(i);
    }
    return renamed;
}

// Conversion names a FUNC by its number: every program, open or not, may
// call a renamed one. The open programs drop their code now; the closed
// ones are converted again with the whole project.
void CFuncSettings::MarkProgramsForConversion()
{
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    m_Host.GetAppRecord().GetProgramDocuments(documents);
    if (m_pDoc) {
        bool listed = false;
        for (int d = 0; d < documents.GetSize(); ++d)
            listed = listed || documents[d] == m_pDoc;
        // The asking program is added only when the host's list lacks it, so it is handled exactly
        // once either way.
        if (!listed)
            documents.Add(m_pDoc);
    }
    for (int d = 0; d < documents.GetSize(); ++d) {
        CKRMXDoc* doc = documents[d];
        // The last statement is the program's end, which calls nothing.
        for (int n = 0; n + 1 < doc->GetContactMemZoneSize(); ++n)
            if (CContactMemZone* zone = doc->GetContactMemZone(n))
                zone->SetModified(1);
        doc->SetIOModuleFlag(1);
    }
}

bool CFuncSettings::Commit()
{
    KR_TRACE(kTag);
    // Ends the cell edit first, so that the text just typed is in the grid when Check reads it.
    if (!m_Grid.Commit())
        return false;
    if (const Refusal refusal = Check(); refusal.message) {
        m_Grid.SetCurrentCell(refusal.row, ColName, true);
        AfxMessageBox(refusal.message, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Every question before anything is stored: a No leaves it all as it was.
    const std::vector<int> renamed = RenamedFunctions();
    if (!renamed.empty() && AfxMessageBox(IDS_FUNC_RENAMED, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const CString path = m_LibPath;
    // A path of at most one character is stored without a question. A longer one that doesn't
    // exist is stored only after a Yes.
    if (path.GetLength() > 1 && !kr::PathExists(path) &&
        AfxMessageBox(IDS_FUNC_LIB_MISSING, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;

    // Built in full from the trimmed texts before the stored table is touched; the result has an
    // entry for every function, even if the old table was shorter.
    CArray<tagFuncInfo> table;
    table.SetSize(kFuncInfoCount);
    for (int i = 0; i < kFuncInfoCount; ++i)
        table[i] = tagFuncInfo{i, Name(i), Comment(i)};
    m_Host.GetAppRecord().m_FuncSettings.Copy(table);
    m_Host.GetProject().m_FuncLibPath = path;
    if (!renamed.empty())
        MarkProgramsForConversion();
    if (m_pDoc)
        m_pDoc->SetModifiedFlag(TRUE);
    m_Host.SaveProjXmlFile();
    return true;
}

bool CFuncSettings::OnCancel()
{
    if (!IsChanged())
        return true;
    return AfxMessageBox(IDS_SETTINGS_CANCEL_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

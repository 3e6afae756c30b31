/*
 * Lets the user edit the comments of whole device kinds in one grid and writes them back through a
 * store. An operand is resolved to a kind and number, and CreateOmList then swaps the grid over to
 * that kind. Entry n of m_Comments belongs to device number n and to grid row n + 1, below the
 * header. Before a swap or a write, TakeGrid moves the changed rows into m_Edited, which holds the
 * lists of changed kinds until Commit has written them.
 */
#include "CommentListEdit.h"

#include <algorithm>
#include <cstring>

#include "Common.h"
#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Model/EditorObject.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"
#include "Resources.h"
#include "SettingsSupport.h"

namespace {

constexpr const char* kTag = "PLI_CommentList";

// The grid's own background of the comment rows.
constexpr COLORREF kRowColor = RGB(255, 255, 224);
// A device table row can claim any count; the grid stops here.
constexpr int kMaxRows = 1 << 20;

CString Canonical(const CString& operand)
{
    // GetCanonicalForm rewrites the text in place, so it gets a buffer of its own. Copying one
    // byte less than the size keeps the final zero, and longer text is cut at 127 bytes.
    char buffer[128] = {};
    std::strncpy(buffer, operand.GetString(), sizeof buffer - 1);
    GetCanonicalForm(buffer);
    return CString(buffer);
}

// A kind whose devices carry device comments: pointers and interrupts keep
// theirs as label comments elsewhere, constants and nesting have none.
bool CommentKind(const tagMEMORY_TABLE* row)
{
    return row && row->Flag == 1 && row->Kind != MemKindConstant && row->Kind != MemKindPointer &&
        row->Kind != MemKindInterrupt;
}

// A pasted line without its line end and control characters; a line of
// several tab-separated fields gives its last one. Cut to what a comment
// holds; cut tells whether anything was left out.
CString PastedComment(CString line, bool& cut)
{
    // "X0", a tab and "Pump" give "Pump"; a line that ends in a tab gives an empty comment.
    const int tab = line.ReverseFind('\t');
    if (tab >= 0)
        line = line.Mid(tab + 1);
    std::string kept;
    // The cast matters where char is signed: the high bytes of GBK text would be negative there
    // and be dropped as control characters.
    for (char c : line.Std())
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            kept += c;
    CString comment(std::move(kept));
    CString fitted = kr::plugin::LimitGbkBytes(comment, CCommentListEdit::kCommentBytes);
    // Compared after the control characters are gone, so dropping those alone does not count as a
    // cut.
    cut = fitted.GetLength() != comment.GetLength();
    return fitted;
}

} // namespace

std::vector<std::pair<CString, CString>> CCouplerCommentStore::ReadKind(const CString& kind)
{
    std::vector<std::pair<CString, CString>> comments;
    if (!m_pCoupler)
        return comments;
    CArray<tagOmComment> list;
    m_pCoupler->GetAllComment(kind, &list);
    for (int i = 0; i < list.GetSize(); ++i)
        comments.emplace_back(list[i].DevOM, list[i].Cmt);
    return comments;
}

bool CCouplerCommentStore::WriteKind(const CString& kind, const CStringArray& comments)
{
    if (!m_pCoupler)
        return false;
    // SetAllComment takes a pointer to a changeable array, so the caller's list is copied first.
    CStringArray copy;
    copy.Copy(comments);
    if (m_pCoupler->SetAllComment(kind, &copy) != 1)
        return false;
    if (m_pDoc)
        m_pDoc->SetModifiedFlag(TRUE);
    return true;
}

CCommentListEdit::CCommentListEdit(ICommentStore& store) : m_Store(store) { }

void CCommentListEdit::OnInitDialog()
{
    KR_TRACE(kTag);
    m_Grid.SetRedraw(false);
    m_Grid.SetRows(2);
    m_Grid.SetCols(3);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    CCellEditor none;
    none.kind = CellEditorKind::None;
    m_Grid.SetColEditor(kOperandCol, none);
    CCellEditor comment;
    comment.kind = CellEditorKind::Edit;
    // The same byte limit that PastedComment applies, so typed and pasted comments are held to one
    // length.
    comment.maxBytes = kCommentBytes;
    m_Grid.SetColEditor(kCommentCol, comment);
    m_Grid.SetTextMatrix(0, kOperandCol, CString::FromUtf8("软元件名"));
    m_Grid.SetTextMatrix(0, kCommentCol, CString::FromUtf8("注释"));
    m_Grid.SetRedraw(true);

    tagOPERAND_INFO info;
    // A start operand that names no usable kind gives no message here; m_Shown then stays empty,
    // and TakeGrid and Paste do nothing until OmInput succeeds.
    if (AnalyseOperand(m_Operand, &info) == 0 && !info.Device.IsEmpty() && CommentKind(info.TableItem))
        CreateOmList(info.Device, info.Number);
}

bool CCommentListEdit::OmInput()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    // Cut before trimming, so leading blanks count towards the ten characters.
    CString operand = m_Operand.Left(kOperandChars);
    operand.Trim();
    operand.MakeUpper();
    if (operand.IsEmpty())
        return false;
    tagOPERAND_INFO info;
    const int result = AnalyseOperand(operand, &info);
    // Stored before the result is tested, so a refused operand is shown in its canonical form too.
    m_Operand = Canonical(operand);
    if (result == -3) {
        kr::plugin::SettingsBox(IDS_NO_POINTS, MB_OK | MB_ICONERROR);
        return false;
    }
    // A constant, a digit group or a kind without device comments names no row.
    if (result != 0 || info.Device.IsEmpty() || !CommentKind(info.TableItem) || info.Bits != 1) {
        kr::plugin::SettingsBox(IDS_BAD_DEVICE, MB_OK | MB_ICONERROR);
        return false;
    }
    return CreateOmList(info.Device, info.Number) == 1;
}

int CCommentListEdit::CreateOmList(const CString& device, int number)
{
    using namespace kr::settings;

    tagOPERAND_INFO info;
    // Number 0 stands in for the requested one, because only the table row of the kind is wanted
    // here; the number is clamped further down.
    const int result = AnalyseOperand(Canonical(device + "0"), &info);
    if (result == -3) {
        kr::plugin::SettingsBox(IDS_NO_POINTS, MB_OK | MB_ICONERROR);
        return 0;
    }
    if (result != 0 || !CommentKind(info.TableItem) || info.Device != device)
        return 0;
    const tagMEMORY_TABLE* row = info.TableItem;
    // A negative Low counts as 0: Count 512 with Low -1 gives 512 rows.
    const int count = std::min(row->Count - std::max(row->Low, 0), kMaxRows);
    if (count <= 0)
        return 0;
    // For the kind already shown only the cursor moves, and the edits in the grid stay as they
    // are.
    if (device != m_Shown) {
        KR_LOG_INFO(kTag, "comment list of " << device.Std());
        // Must run while m_Shown and m_Comments still belong to the old kind; later, its edits
        // would be lost or filed under the new one.
        TakeGrid();
        // A list with unwritten edits goes before the store, so returning to a kind shows what the
        // user left there.
        auto edited = m_Edited.find(device);
        if (edited != m_Edited.end())
            m_Comments.Copy(edited->second);
        else
            ReadKind(device, count);
        FillGrid(device);
        m_Shown = device;
    }
    // In a list of 512, number 700 goes to entry 511, which is grid row 512.
    const int row0 = std::clamp(number, 0, m_Comments.GetSize() - 1) + 1;
    m_Grid.SetCurrentCell(row0, kCommentCol);
    return 1;
}

void CCommentListEdit::ReadKind(const CString& device, int count)
{
    m_Comments.RemoveAll();
    m_Comments.SetSize(count);
    // Kept apart from the texts, so that a first record with an empty comment still shuts out
    // later ones for the same device.
    std::vector<bool> filled(static_cast<size_t>(count), false);
    for (const auto& [operand, comment] : m_Store.ReadKind(device)) {
        tagOPERAND_INFO info;
        // Only a plain device of this kind within the list has a row; the
        // first record of a device stands for it, as everywhere else.
        if (AnalyseOperand(operand, &info) != 0 || info.Device != device || info.Index >= 0 || info.Bits != 1 ||
            info.BitNo >= 0 || info.Number < 0 || info.Number >= count || filled[static_cast<size_t>(info.Number)])
            continue;
        filled[static_cast<size_t>(info.Number)] = true;
        m_Comments[info.Number] = comment;
    }
}

void CCommentListEdit::FillGrid(const CString& device)
{
    m_Grid.SetRedraw(false);
    m_Grid.ClearCurrentCell();
    m_Grid.SetRows(m_Comments.GetSize() + 1);
    for (int n = 0; n < m_Comments.GetSize(); ++n) {
        CString operand;
        MakeOperandString(&operand, device, n);
        m_Grid.SetTextMatrix(n + 1, kOperandCol, operand);
        m_Grid.SetTextMatrix(n + 1, kCommentCol, m_Comments[n]);
        m_Grid.SetCellBackColor(n + 1, kOperandCol, kRowColor);
        m_Grid.SetCellBackColor(n + 1, kCommentCol, kRowColor);
    }
    m_Grid.SetTopRow(1);
    m_Grid.SetRedraw(true);
    // Filling is no edit by the user: TakeGrid and HasPendingEdits read this flag, and a kind
    // merely looked at must not be written.
    m_Grid.SetModified(false);
}

void CCommentListEdit::TakeGrid()
{
    if (m_Shown.IsEmpty())
        return;
    m_Grid.Commit();
    const int rows = std::min(m_Grid.GetRows() - 1, m_Comments.GetSize());
    for (int r = 0; r < rows; ++r)
        m_Comments[r] = m_Grid.GetTextMatrix(r + 1, kCommentCol);
    // A kind already in m_Edited is refreshed even without a new change; an untouched one stays
    // out, so Commit does not rewrite it.
    if (m_Grid.IsModified() || m_Edited.count(m_Shown))
        m_Edited[m_Shown].Copy(m_Comments);
    // From here m_Edited alone tells that the kind has changes, so nothing is pending once Commit
    // has emptied it.
    m_Grid.SetModified(false);
}

UINT CCommentListEdit::Check(Field* field) const
{
    if (field)
        *field = NoField;
    return 0;
}

bool CCommentListEdit::Commit(Field* field)
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    TakeGrid();
    if (const UINT refused = Check(field)) {
        kr::plugin::SettingsBox(refused, MB_OK | MB_ICONERROR);
        return false;
    }
    CString failed;
    // A failed kind does not stop the others. Written kinds leave the map at once, so another try
    // repeats only those that failed.
    for (auto it = m_Edited.begin(); it != m_Edited.end();) {
        if (m_Store.WriteKind(it->first, it->second)) {
            it = m_Edited.erase(it);
        } else {
            KR_LOG_INFO(kTag, "comments of " << it->first.Std() << " not written");
            failed += (failed.IsEmpty() ? "" : ", ") + it->first;
            ++it;
        }
    }
    if (!failed.IsEmpty()) {
        kr::plugin::SettingsBox(IDS_SAVE_FAILED, MB_OK | MB_ICONERROR, {failed});
        return false;
    }
    return true;
}

bool CCommentListEdit::OnCancel()
{
    using namespace kr::settings;

    // Comes before the test for pending edits, so that the test sees the grid's state after it.
    m_Grid.Commit();
    if (!HasPendingEdits())
        return true;
    return kr::plugin::SettingsBox(IDS_DISCARD_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int CCommentListEdit::Paste(const CString& text)
{
    using namespace kr::settings;

    if (m_Shown.IsEmpty() || m_Grid.GetRows() < 2)
        return 0;
    m_Grid.Commit();
    int row = m_Grid.HasCurrentCell() ? m_Grid.GetRow() : 1;
    int pasted = 0;
    int cut = 0;
    int firstCut = -1;
    int from = 0;
    const int length = text.GetLength();
    m_Grid.SetRedraw(false);
    // "A\r\nB\r\n" fills two rows, as the last line end leaves nothing to read; "A\n\nB" fills
    // three and empties the middle one. Lines beyond the last row are ignored and not counted.
    while (from < length && row < m_Grid.GetRows()) {
        int end = text.Find('\n', from);
        if (end < 0)
            end = length;
        CString line = text.Mid(from, end - from);
        if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r')
            line = line.Left(line.GetLength() - 1);
        bool lineCut = false;
        m_Grid.SetTextMatrix(row, kCommentCol, PastedComment(line, lineCut));
        // The count is tested before it rises, so only the first shortened row is remembered for
        // the message.
        if (lineCut && cut++ == 0)
            firstCut = row;
        ++row;
        ++pasted;
        from = end + 1;
    }
    m_Grid.SetRedraw(true);
    // Paste changes only the grid; this mark is what makes TakeGrid keep the pasted rows as an
    // edit.
    if (pasted > 0)
        m_Grid.SetModified(true);
    if (cut > 0)
        kr::plugin::SettingsBox(IDS_PASTE_CUT, MB_OK | MB_ICONWARNING,
                                {DecimalText(cut), m_Grid.GetTextMatrix(firstCut, kOperandCol)});
    return pasted;
}

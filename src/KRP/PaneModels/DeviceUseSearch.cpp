/*
 * Searches the open ladder programs for one device and shows the result in a cell grid, either as
 * usage counts for each number of its kind or as a list of the elements using it. OnCmdSearch
 * parses the stored device text, checks it, resets the result lists, walks the programs, attaches
 * the comments and then fills the grid for the pane's kind. The lists are indexed by device number
 * and the grid by row, one higher because of the header. OnDblClickGrid relies on that offset to
 * get from a row back to its use.
 */
#include "DeviceUseSearch.h"
#include "PaneResource.h"

#include <algorithm>

#include "Common.h"
#include "Gbk.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "PaneHost.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_DeviceUseSearch";
// Twips per pixel of the columns' widths.
constexpr int kTwipsPerPixel = 15;

struct ColumnLayout {
    UINT title;
    int width; // pixels
};
// The entries must stay in the order of UseColumn, because updataGrid takes each title and width
// by column number. The cross-reference table below follows CrossColumn in the same way.
constexpr ColumnLayout kUseColumns[CDeviceUseSearch::kUseCols] = {
    {IDS_DEVICE_COL_NAME, 100},
    {IDS_DEVICE_COL_USES, 200},
    {IDS_DEVICE_COL_PARAMS, 200},
    {IDS_DEVICE_COL_COMMENT, 200},
};
constexpr ColumnLayout kCrossColumns[CDeviceUseSearch::kCrossCols] = {
    {IDS_DEVICE_COL_NAME, 100}, {IDS_DEVICE_COL_SYMBOL, 100},  {IDS_DEVICE_COL_INSTRUCTION, 100},
    {IDS_DEVICE_COL_STEP, 100}, {IDS_DEVICE_COL_PROGRAM, 100}, {IDS_DEVICE_COL_COMMENT, 200},
};

// The timer and counter sub-devices share their numbers with the timer or
// counter itself: a count under one of their names would tell only part of
// the story.
bool IsTimerCounterPart(const CString& name)
{
    // Only whole names match, so a plain "T" passes while "TS" is caught. The comparison expects
    // upper case, which SetDeviceText gives the typed text.
    for (const char* part :
         {"TS", "TC", "TV", "TP", "STS", "STC", "STV", "STP", "CS", "CC", "CV", "CP", "LCS", "LCC", "LCV", "LCP"})
        if (name == part)
            return true;
    return false;
}

// Null entries are dropped here, so the searches get only real documents.
std::vector<CKRMXDoc*> Programs(CKRMXApp& app)
{
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app.GetProgramDocuments(documents);
    std::vector<CKRMXDoc*> programs;
    for (CKRMXDoc* doc : documents)
        if (doc)
            programs.push_back(doc);
    return programs;
}

} // namespace

CDeviceUseSearch::CDeviceUseSearch(Kind kind, IPaneHost* host) : m_Kind(kind), m_pHost(host) { updataGrid(); }

void CDeviceUseSearch::SetDeviceText(const CString& text)
{
    CString device = text;
    device.MakeUpper();
    // At most the field's bytes, a double-byte character kept whole or not at all.
    const std::string& bytes = device.Std();
    // end moves on by whole characters and stays at the last one that fits. With nine single-byte
    // characters and then a double-byte one, end is 9 and 9 + 2 exceeds 10, so nine bytes are
    // kept. A lead byte at the very end of the text has no partner and counts as one byte.
    int end = 0;
    while (end < device.GetLength()) {
        const int width = kr::IsGbkLeadByte(static_cast<unsigned char>(bytes[static_cast<size_t>(end)])) &&
                end + 1 < device.GetLength()
            ? 2
            : 1;
        if (end + width > kMaxDeviceText)
            break;
        end += width;
    }
    m_DeviceText = device.Left(end);
}

void CDeviceUseSearch::updataGrid()
{
    const int cols = GetColumnCount();
    const ColumnLayout* layout = m_Kind == Kind::DeviceUse ? kUseColumns : kCrossColumns;
    m_Grid.SetRedraw(false);
    m_Grid.ClearCurrentCell();
    m_Grid.SetRows(1);
    m_Grid.SetCols(cols);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(0);
    // The empty list has the header and 999 blank rows; a search later sets the row count to what
    // it found.
    m_Grid.SetRows(kGridRows);
    for (int col = 0; col < cols; ++col) {
        // A column of 100 pixels becomes 1500 twips.
        m_Grid.SetColWidth(col, layout[col].width * kTwipsPerPixel);
        m_Grid.SetColEditor(col, CCellEditor{CellEditorKind::None, 0, false, {}});
        m_Grid.SetTextMatrix(0, col, LoadResString(layout[col].title));
        for (int row = 1; row < kGridRows; ++row)
            m_Grid.SetTextMatrix(row, col, CString());
    }
    for (int row = 1; row < kGridRows; ++row)
        SetRowColor(row);
    m_Grid.SetRedraw(true);
}

void CDeviceUseSearch::SetRowColor(int row)
{
    for (int col = 0; col < GetColumnCount(); ++col)
        m_Grid.SetCellBackColor(row, col, kCellColor);
}

// Every check comes before the first change to the lists, so a refused text leaves the former
// result and its grid untouched. Without a host, a project title or an editor binding it returns 0
// and shows no message.
UINT CDeviceUseSearch::OnCmdSearch()
{
    KR_TRACE(kTag);
    if (!m_pHost || m_pHost->GetProject().m_ProjTitle.IsEmpty())
        return 0;
    CKRMXApp& app = m_pHost->GetAppRecord();
    CEditorObject* editor = AsEditorObject(app.m_pCoupler);
    CCustomDLL* binding = editor ? editor->GetCustomDLL() : nullptr;
    if (!binding)
        return 0;
    auto refuse = [](UINT id) {
        AfxMessageBox(id, MB_ICONSTOP);
        return id;
    };
    if (m_DeviceText.IsEmpty())
        return refuse(IDS_DEVICE_NO_DEVICE);
    tagOPERAND_INFO device;
    const int parsed = binding->AnalyseOperand(m_DeviceText, &device, "");
    if (parsed == -3)
        return refuse(IDS_DEVICE_NOT_IN_MODEL);
    // Only a single, unindexed bit or word of a countable kind can be searched: Index is -1 when
    // there is no index, and Bits above 1 is a digit group. TableItem must be tested before its
    // Kind is read.
    if (parsed != 0 || device.Index != -1 || device.Bits != 1 || !device.TableItem ||
        device.TableItem->Kind == MemKindConstant || IsTimerCounterPart(device.Device))
        return refuse(IDS_DEVICE_REFUSED);

    // Every number the device table gives the kind, and no more: comments
    // left from a larger range stay out of the list.
    const int numbers = std::max(device.TableItem->Count, 0);
    m_Start = device.Number;
    // Both lists are sized whatever the pane's kind, because the comment loop below writes to
    // both.
    m_UseList.assign(static_cast<size_t>(numbers), tagUSE_DEVICE_LIST());
    m_CrossList.assign(static_cast<size_t>(numbers), tagCROSS_DEVICE_LIST());
    m_CrossUses.clear();
    const std::vector<CKRMXDoc*> programs = Programs(app);
    const bool crossReference = m_Kind == Kind::CrossReference;
    const auto count = [&](const tagOPERAND_INFO& use) {
        if (use.Device != device.Device)
            return;
        // A digit group uses each of its bits.
        for (long long n = use.Number; n < static_cast<long long>(use.Number) + use.Bits; ++n) {
            // This keeps the index inside the lists when a group runs past the end of the range.
            if (n < 0 || n >= numbers)
                continue;
            if (crossReference)
                ++m_CrossList[static_cast<size_t>(n)].UseCount;
            else if (n >= m_Start)
                ++m_UseList[static_cast<size_t>(n)].UseCount;
        }
    };
    CString plain;
    if (crossReference) {
        // The uses and the counts come from one walk over the programs.
        plain = kr::lists::PlainDevice(*binding, device, device.Number);
        m_CrossUses =
            kr::lists::FindElementUses(*binding, programs, plain, false, [&](const tagOPERAND_INFO& use, bool exact) {
                if (exact)
                    count(use);
            });
    } else {
        kr::lists::ForEachOperand(*binding, programs,
                                  [&](CKRMXDoc*, int, int, const CContact&, const tagOPERAND_INFO& use, bool exact) {
                                      if (exact)
                                          count(use);
                                  });
    }
    CArray<tagOmComment> comments;
    editor->GetAllComment(device.Device, &comments);
    for (int i = 0; i < comments.GetSize(); ++i) {
        tagOPERAND_INFO commented;
        // A comment comes with a device name, so the name is parsed back to a number to find its
        // entry. Names that fail to parse, carry an index, belong to another kind or lie outside
        // the range are passed over, which also keeps both writes below in bounds.
        if (binding->AnalyseOperand(comments[i].DevOM, &commented, "") != 0 || commented.Device != device.Device ||
            commented.Index != -1 || commented.Number < 0 || commented.Number >= numbers)
            continue;
        m_UseList[static_cast<size_t>(commented.Number)].Comment = comments[i].Cmt;
        m_CrossList[static_cast<size_t>(commented.Number)].Comment = comments[i].Cmt;
    }
    if (crossReference)
        FillCrossGrid(plain);
    else
        FillUseGrid(*binding, device);
    return 0;
}

void CDeviceUseSearch::FillUseGrid(CCustomDLL& binding, const tagOPERAND_INFO& device)
{
    const int count = static_cast<int>(m_UseList.size());
    m_Grid.SetRedraw(false);
    m_Grid.ClearCurrentCell();
    // One row per number plus the header; a kind with no numbers leaves the header alone.
    m_Grid.SetRows(count + 1);
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        CString name;
        binding.MakeOperandString(&name, device.Device, i);
        CString uses;
        uses.Format("%d", m_UseList[static_cast<size_t>(i)].UseCount);
        m_Grid.SetTextMatrix(row, UseColName, name);
        m_Grid.SetTextMatrix(row, UseColCount, uses);
        m_Grid.SetTextMatrix(row, UseColParams, CString());
        m_Grid.SetTextMatrix(row, UseColComment, m_UseList[static_cast<size_t>(i)].Comment);
        SetRowColor(row);
    }
    m_Grid.SetRedraw(true);
    // The typed number may lie beyond the table's range, and then no cell is made current.
    // Otherwise number 20 is selected in row 21.
    if (m_Start < count)
        m_Grid.SetCurrentCell(m_Start + 1, UseColName);
}

void CDeviceUseSearch::FillCrossGrid(const CString& device)
{
    // The comment belongs to the searched device, so it is looked up once and repeated on each
    // row. A number outside the range has no entry and gives an empty comment.
    const CString comment =
        m_Start >= 0 && m_Start < static_cast<int>(m_CrossList.size()) ? m_CrossList[m_Start].Comment : CString();
    const int count = static_cast<int>(m_CrossUses.size());
    m_Grid.SetRedraw(false);
    m_Grid.ClearCurrentCell();
    m_Grid.SetRows(count + 1);
    for (int i = 0; i < count; ++i) {
        const kr::lists::ElementUse& use = m_CrossUses[static_cast<size_t>(i)];
        const int row = i + 1;
        m_Grid.SetTextMatrix(row, CrossColName, device);
        m_Grid.SetTextMatrix(row, CrossColSymbol, use.kind);
        m_Grid.SetTextMatrix(row, CrossColInstruction, use.instruction);
        m_Grid.SetTextMatrix(row, CrossColStep, use.step);
        m_Grid.SetTextMatrix(row, CrossColProgram, use.doc ? use.doc->GetTitle() : CString());
        m_Grid.SetTextMatrix(row, CrossColComment, comment);
        SetRowColor(row);
    }
    m_Grid.SetRedraw(true);
    if (count > 0)
        m_Grid.SetCurrentCell(1, CrossColName);
}

int CDeviceUseSearch::OnDblClickGrid(int row, int col)
{
    KR_TRACE(kTag);
    (void)col;
    // Row 0 is the header, and the upper bound rejects the blank rows shown before a first search.
    // Row 1 stands for m_CrossUses[0].
    if (m_Kind != Kind::CrossReference || !m_pHost || m_pHost->GetProject().m_ProjTitle.IsEmpty() || row < 1 ||
        row > static_cast<int>(m_CrossUses.size()))
        return 0;
    // The cast gives null when the active view is not a ladder view, and JumpToUse is called with
    // that null.
    auto* current = dynamic_cast<CKRMXView*>(m_pHost->GetAppRecord().GetActiveView());
    return kr::lists::JumpToUse(m_CrossUses[static_cast<size_t>(row - 1)], current);
}

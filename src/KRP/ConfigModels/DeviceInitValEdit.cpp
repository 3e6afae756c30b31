/*
 * Edits the ranges of devices that get initial values and the choice of the memory block that
 * supplies them. OnInitDialog copies the project's set into the grid, OnAutoCalc completes a row
 * after each edit, and Check judges the whole table. OnApply and Commit both end the open cell
 * edit, run Check, and only then turn the grid into a set with OnGrdToMemory, which relies on that
 * order because it silently passes over incomplete rows. The project's set is replaced as the last
 * step, so a refusal leaves it as it was. OnApply also writes the file first, while Commit only
 * stores.
 */
#include "DeviceInitValEdit.h"

#include <algorithm>
#include <vector>

#include "ConfigHost.h"
#include "ConfigResource.h"
#include "KRP/Project/DeviceInitValFile.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_DeviceInitVal";

// The number a count text begins with; 0 when it begins with none.
long long LeadingNumber(const CString& text)
{
    long long n = 0;
    // The cap of 2^40 keeps n * 10 + 9 within 64 bits however many digits are typed, yet lies
    // above the largest int, so an oversized count still shows as oversized. "12a" gives 12, and
    // "-5" gives 0 because the sign is no digit.
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<long long>(n * 10 + (text[i] - '0'), 1LL << 40);
    return n;
}

} // namespace

CDeviceInitValEdit::CDeviceInitValEdit(IConfigHost& host, int number, const CString& name)
        : m_Host(host), m_SetNo(number), m_SetName(name)
{
    // The handler holds this, so the model must stay at one address for as long as its grid is
    // used.
    m_Grid.SetAfterEdit([this](int row, int col, const CString&) { OnAutoCalc(row, col); });
}

const DeviceMemoryInfo* CDeviceInitValEdit::FindMemory(const CString& name) const
{
    // An empty name means that no block is chosen; without this test it would match a used block
    // that has no name.
    if (name.IsEmpty())
        return nullptr;
    // A MemoryNo of 0 marks an unused slot. If two blocks share a name, the one in the lower slot
    // is found. The pointer leads into the project's own records, not to a copy.
    for (const DeviceMemoryInfo& block : m_Host.GetProject().m_DeviceMemory)
        if (block.MemoryNo != 0 && block.MemoryName == name)
            return &block;
    return nullptr;
}

void CDeviceInitValEdit::OnInitDialog()
{
    KR_TRACE(kTag);
    CCellGrid& g = m_Grid;
    g.SetRedraw(false);
    // One row more than there are ranges, for the headings: range 0 stands in row 1 and range 255
    // in row 256.
    g.SetRows(kRanges + 1);
    g.SetCols(kCols);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetVisibleRows(kVisibleRows);
    g.SetColEditor(ColFirst, CCellEditor{CellEditorKind::Edit, 16, true, {}});
    g.SetColEditor(ColLast, CCellEditor{CellEditorKind::Edit, 16, true, {}});
    g.SetColEditor(ColCount, CCellEditor{CellEditorKind::Edit, 8, false, {}});
    g.SetColEditor(ColComment, CCellEditor{CellEditorKind::Edit, 0, false, {}});
    g.SetColAlignment(ColCount, CellAlign::Right);
    g.SetTextMatrix(0, ColFirst, ConfigText(IDS_INITVAL_COL_FIRST));
    g.SetTextMatrix(0, ColLast, ConfigText(IDS_INITVAL_COL_LAST));
    g.SetTextMatrix(0, ColCount, ConfigText(IDS_INITVAL_COL_COUNT));
    g.SetTextMatrix(0, ColComment, ConfigText(IDS_INITVAL_COL_COMMENT));
    CString number;
    for (int range = 0; range < kRanges; ++range) {
        number.Format("%d", range + 1);
        g.SetTextMatrix(RowOf(range), ColNumber, number);
    }
    OnMemoryToGrd();
    g.SetRedraw(true);
    g.ClearCurrentCell();
    g.ParkEditor();
    // Filling the table is not an edit by the user, so the flag is cleared after the last cell is
    // written.
    g.SetModified(false);

    const CProjectContainer& project = m_Host.GetProject();
    m_MemoryNames.RemoveAll();
    for (const DeviceMemoryInfo& block : project.m_DeviceMemory)
        if (block.MemoryNo != 0 && !block.MemoryName.IsEmpty())
            m_MemoryNames.Add(block.MemoryName);
    m_MemoryText.Empty();
    const int chosen = project.m_DeviceInitVal.CurSelMemoryNo;
    // The stored block number counts from 1, and 0 means none, so it is tested before it becomes
    // an index. A number whose slot is no longer in use leaves the box empty.
    if (chosen >= 1 && chosen <= kDeviceMemoryBlocks && project.m_DeviceMemory[chosen - 1].MemoryNo != 0)
        m_MemoryText = project.m_DeviceMemory[chosen - 1].MemoryName;
    m_OpenedMemory = m_MemoryText;
    RefreshAppliedName();
}

void CDeviceInitValEdit::OnMemoryToGrd()
{
    const std::vector<DeviceData>& ranges = m_Host.GetProject().m_DeviceInitVal.Ranges;
    CString count;
    // Rows are filled by position in the list, not by RangeNo. Ranges entered in rows 1 and 5 come
    // back in rows 1 and 2. Entries beyond the 256th are not shown.
    for (size_t i = 0; i < ranges.size() && i < static_cast<size_t>(kRanges); ++i) {
        const int row = RowOf(static_cast<int>(i));
        count.Format("%d", ranges[i].RangeCount);
        m_Grid.SetTextMatrix(row, ColFirst, ranges[i].RangeStart);
        m_Grid.SetTextMatrix(row, ColLast, ranges[i].RangeEnd);
        m_Grid.SetTextMatrix(row, ColCount, count);
        m_Grid.SetTextMatrix(row, ColComment, ranges[i].RangeDataCmt);
    }
}

void CDeviceInitValEdit::RefreshAppliedName()
{
    const CProjectContainer& project = m_Host.GetProject();
    m_AppliedName = project.m_InitValApply != 0 ? project.m_DeviceInitVal.InitValName : ConfigText(IDS_INITVAL_NOT_SET);
}

// The block is compared by name, so choosing another one and then returning to the first counts as
// no change.
bool CDeviceInitValEdit::IsModified() const { return m_Grid.IsModified() || m_MemoryText != m_OpenedMemory; }

// ---- rows

void CDeviceInitValEdit::OnAutoCalc(int row, int col)
{
    using namespace kr::initval;

    const auto cell = [&](int c) {
        CString text = m_Grid.GetTextMatrix(row, c);
        text.Trim();
        return text;
    };
    const DeviceParser parser = [this](const CString& text, tagOPERAND_INFO& info) {
        return m_Host.GetProject().AnalyseDevice(text, info);
    };
    const CString first = cell(ColFirst);
    const CString last = cell(ColLast);
    const CString count = cell(ColCount);
    tagOPERAND_INFO from;
    tagOPERAND_INFO to;
    const bool fromParses = !first.IsEmpty() && ParsePlainDevice(parser, first, from);
    // The last device counts only beside a valid first one of the same kind, since a distance
    // between D10 and W20 has no meaning.
    const bool toParses =
        !last.IsEmpty() && ParsePlainDevice(parser, last, to) && fromParses && to.Device == from.Device;
    const long long n = LeadingNumber(count);
    const auto writeCount = [&] {
        CString text;
        // Both ends belong to the range: D10 to D19 gives 19 - 10 + 1 = 10.
        text.Format("%d", to.Number - from.Number + 1);
        m_Grid.SetTextMatrix(row, ColCount, text);
    };
    // The inverse of the count: D100 with a count of 50 ends at 100 + 50 - 1, which is D149.
    const auto writeLast = [&] { m_Grid.SetTextMatrix(row, ColLast, DeviceText(from, from.Number + n - 1)); };

    // A row emptied of its devices keeps no count: the count alone would
    // make it a range that OK refuses.
    if ((col == ColFirst || col == ColLast) && first.IsEmpty() && last.IsEmpty()) {
        m_Grid.SetTextMatrix(row, ColCount, CString());
    } else if (col == ColFirst && fromParses) {
        // A last device that fits takes precedence over the count. If it lies before the new first
        // device, the row is left alone for Check to refuse. If it is missing or of another kind,
        // the count decides: changing D0 in the row D0, D9, 10 to R0 makes the last device R9.
        if (toParses) {
            if (to.Number >= from.Number)
                writeCount();
        } else if (n > 0) {
            writeLast();
        }
    } else if (col == ColLast && toParses && to.Number >= from.Number) {
        writeCount();
    } else if (col == ColCount && n > 0 && fromParses) {
        writeLast();
    }
}

CDeviceInitValEdit::Refusal CDeviceInitValEdit::Check() const
{
    using namespace kr::initval;

    const DeviceParser parser = [this](const CString& text, tagOPERAND_INFO& info) {
        return m_Host.GetProject().AnalyseDevice(text, info);
    };
    std::vector<ResolvedRange> earlier;
    for (int row = 1; row <= kRanges; ++row) {
        CString texts[kCols];
        for (int col = ColFirst; col < kCols; ++col) {
            texts[col] = m_Grid.GetTextMatrix(row, col);
            texts[col].Trim();
        }
        // Only a wholly blank row is skipped. A row with nothing but a comment goes on to the next
        // test and is refused at its first device.
        if (texts[ColFirst].IsEmpty() && texts[ColLast].IsEmpty() && texts[ColCount].IsEmpty() &&
            texts[ColComment].IsEmpty())
            continue;
        for (int col : {ColFirst, ColLast, ColCount})
            if (texts[col].IsEmpty())
                return {IDS_INITVAL_BAD_RANGE, row, col};
        ResolvedRange range;
        switch (ResolveRange(parser, texts[ColFirst], texts[ColLast], texts[ColCount], range)) {
        case RangeFault::None: break;
        case RangeFault::BadFirst: return {IDS_DEVICE_BAD, row, ColFirst};
        case RangeFault::BadLast: return {IDS_DEVICE_BAD, row, ColLast};
        case RangeFault::Bit: return {IDS_DEVICE_BIT, row, ColFirst};
        case RangeFault::DoubleWord: return {IDS_DEVICE_DWORD, row, ColFirst};
        case RangeFault::ThirtyTwoBit: return {IDS_DEVICE_32BIT, row, ColFirst};
        case RangeFault::NotWord: return {IDS_DEVICE_BAD, row, ColFirst};
        case RangeFault::CountNotDigits:
        case RangeFault::CountDiffers: return {IDS_INITVAL_BAD_RANGE, row, ColCount};
        case RangeFault::TooMany: return {IDS_INITVAL_TOO_MANY, row, ColCount};
        }
        // Two closed ranges overlap when each begins no later than the other ends. After D0 to
        // D99, a row D99 to D150 is refused because both hold D99, while D100 to D150 passes.
        // Ranges of different kinds never clash.
        for (const ResolvedRange& other : earlier)
            if (other.Device == range.Device && other.First <= range.Last && range.First <= other.Last)
                return {IDS_INITVAL_OVERLAP, row, ColFirst};
        earlier.push_back(range);
    }
    return {};
}

DeviceInitValInfo CDeviceInitValEdit::OnGrdToMemory() const
{
    const CProjectContainer& project = m_Host.GetProject();
    // Starting from the stored set keeps the fields that this window does not edit, such as the
    // set's name; the ranges, their number and the block number are replaced.
    DeviceInitValInfo set = project.m_DeviceInitVal;
    set.Ranges.clear();
    set.RangeDataNum = 0;
    for (int row = 1; row <= kRanges; ++row) {
        DeviceData range;
        range.RangeStart = m_Grid.GetTextMatrix(row, ColFirst);
        range.RangeEnd = m_Grid.GetTextMatrix(row, ColLast);
        CString count = m_Grid.GetTextMatrix(row, ColCount);
        range.RangeStart.Trim();
        range.RangeEnd.Trim();
        count.Trim();
        // After a passed Check, only blank rows are dropped here.
        if (range.RangeStart.IsEmpty() || range.RangeEnd.IsEmpty() || count.IsEmpty())
            continue;
        range.RangeNo = row - 1;
        // The limit makes the cast to int well defined, because LeadingNumber can return more than
        // an int holds.
        range.RangeCount = static_cast<int>(std::min<long long>(LeadingNumber(count), 0x7FFFFFFF));
        range.RangeDataCmt = m_Grid.GetTextMatrix(row, ColComment);
        set.Ranges.push_back(std::move(range));
        ++set.RangeDataNum;
    }
    const DeviceMemoryInfo* block = FindMemory(m_MemoryText);
    set.CurSelMemoryNo = block ? block->MemoryNo : 0;
    return set;
}

void CDeviceInitValEdit::ShowRefusal(const Refusal& refusal)
{
    // The cell is made current before the message appears, so the user sees the place while
    // reading it.
    m_Grid.SetCurrentCell(refusal.row, refusal.col, true);
    if (refusal.message != IDS_INITVAL_BAD_RANGE) {
        AfxMessageBox(refusal.message, MB_OK | MB_ICONSTOP);
        return;
    }
    // Among 256 rows the cursor alone is easily missed: the message names
    // the row.
    kr::MessageBoxRequest request;
    request.stringId = refusal.message;
    // The grid row equals the number in the row's first column, so it can be shown as it is.
    request.text.Format(ConfigText(refusal.message).GetString(), refusal.row);
    request.type = MB_OK | MB_ICONSTOP;
    kr::ShowMessageBoxOnUiThread(request);
}

// ---- the buttons

bool CDeviceInitValEdit::OnApply()
{
    using namespace kr::initval;

    KR_TRACE(kTag);
    // Text still in the open cell editor has to reach the grid before anything is checked or
    // written.
    m_Grid.Commit();
    if (m_MemoryText.IsEmpty()) {
        AfxMessageBox(IDS_INITVAL_NO_MEMORY, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!FindMemory(m_MemoryText)) {
        AfxMessageBox(IDS_INITVAL_MEMORY_NOT_FOUND, MB_OK | MB_ICONSTOP);
        return false;
    }
    CProjectContainer& project = m_Host.GetProject();
    if (project.m_InitValApply != 0 && AfxMessageBox(IDS_INITVAL_UPDATE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (const Refusal refusal = Check(); refusal.message) {
        ShowRefusal(refusal);
        return false;
    }
    const DeviceInitValInfo set = OnGrdToMemory();
    const int result = project.SaveInitValFile(set);
    if (result != kWritten) {
        UINT message = IDS_INITVAL_FILE_FAILED;
        if (result == kNoMemory)
            message = IDS_INITVAL_NO_MEMORY_CHOSEN;
        else if (result == kNoRange)
            message = IDS_INITVAL_NO_RANGE;
        else if (result == kBadRange)
            message = IDS_DEVICE_BAD;
        AfxMessageBox(message, MB_OK | MB_ICONSTOP);
        return false;
    }
    // The file is there: now, and only now, the set is the applied one.
    project.m_DeviceInitVal = set;
    // A non-zero switch is what marks the set as applied, and Commit holds such a set to stricter
    // rules.
    project.m_InitValApply = m_SetNo;
    m_Grid.SetModified(false);
    m_OpenedMemory = m_MemoryText;
    // This stays set until the window is gone, so Commit no longer asks about unapplied changes,
    // even when the switch is 0 again after a reset.
    m_Applied = true;
    RefreshAppliedName();
    AfxMessageBox(IDS_INITVAL_WRITTEN, MB_OK | MB_ICONINFORMATION);
    return true;
}

void CDeviceInitValEdit::OnReset()
{
    KR_TRACE(kTag);
    CProjectContainer& project = m_Host.GetProject();
    // Only the applied state is withdrawn; the ranges in the grid stay for further editing.
    if (project.m_InitValApply != 0)
        project.DeleteInitValFile();
    RefreshAppliedName();
}

bool CDeviceInitValEdit::Commit()
{
    KR_TRACE(kTag);
    m_Grid.Commit();
    if (const Refusal refusal = Check(); refusal.message) {
        ShowRefusal(refusal);
        return false;
    }
    const DeviceInitValInfo set = OnGrdToMemory();
    CProjectContainer& project = m_Host.GetProject();
    if (project.m_InitValApply != 0) {
        // An applied set's file is written again from the set at every
        // project save: it must stay one that can be written.
        UINT message = 0;
        if (m_MemoryText.IsEmpty())
            message = IDS_INITVAL_NO_MEMORY;
        else if (!FindMemory(m_MemoryText))
            message = IDS_INITVAL_MEMORY_NOT_FOUND;
        else if (set.Ranges.empty())
            message = IDS_INITVAL_NO_RANGE;
        if (message) {
            AfxMessageBox(message, MB_OK | MB_ICONSTOP);
            return false;
        }
    } else if (IsModified() && !m_Applied &&
               AfxMessageBox(IDS_INITVAL_CLOSE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return false;
    }
    // No file is written here. Without an applied set, a missing block or an empty table is stored
    // too.
    project.m_DeviceInitVal = set;
    return true;
}

bool CDeviceInitValEdit::OnCancel()
{
    // An edit still open in a cell must count as a change, so it is ended before the question is
    // decided.
    m_Grid.Commit();
    if (!IsModified())
        return true;
    return AfxMessageBox(IDS_SETTINGS_CANCEL_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

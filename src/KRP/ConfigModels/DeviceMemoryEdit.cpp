/*
 * Edits the 16-bit values of one device memory block in a grid that shows a single device kind at
 * a time. A jump to another kind stores the shown cells in the working copy m_Block, lays the grid
 * out for the new kind and fills it from the copy's runs. The shown kind, its device count and the
 * number of cells per row describe the grid's present content, so the old kind must be stored
 * before any of them changes. Commit puts the copy into the project and saves it, restoring the
 * earlier block if saving fails.
 */
#include "DeviceMemoryEdit.h"
#include "KRP/Project/ProjectResource.h"

#include <algorithm>
#include <map>

#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "KRP/Project/DeviceInitValFile.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_DeviceMemory";
constexpr const char* kFirstDevice = "D0";
// The jump puts the device's row this far below the first row in view.
constexpr int kRowsAboveJump = 16;

// The value a cell text stands for, 0 for none; never overflowing.
long long CellValueOf(const CString& text)
{
    long long value = 0;
    int i = 0;
    const bool negative = !text.IsEmpty() && text[0] == '-';
    if (!text.IsEmpty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    // The cap keeps the next multiplication within 64 bits and still lies far outside the 16-bit
    // range, so IsValidValue rejects such a number.
    for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
    return negative ? -value : value;
}

// The non-zero value of every device, kind by kind: what a block means,
// however its runs are cut.
std::map<CString, std::map<int, WORD>> Values(const DeviceMemoryInfo& block)
{
    // A run from 0 holding 5, 0, 7 and two runs holding 5 at 0 and 7 at 2 both become {0: 5, 2:
    // 7}, so they compare as equal.
    std::map<CString, std::map<int, WORD>> values;
    for (const DeviceMemoryItem& item : block.Items) {
        std::map<int, WORD>& kind = values[item.Device];
        for (const DeviceMemoryData& run : item.Data)
            for (size_t v = 0; v < run.Values.size(); ++v)
                kind[run.Start + static_cast<int>(v)] = run.Values[v];
    }
    for (auto& [device, kind] : values)
        std::erase_if(kind, [](const auto& entry) { return entry.second == 0; });
    // A kind left without values is dropped; otherwise an item holding only zeros would differ
    // from a block that lacks the item.
    std::erase_if(values, [](const auto& entry) { return entry.second.empty(); });
    return values;
}

} // namespace

CDeviceMemoryEdit::CDeviceMemoryEdit(IConfigHost& host, int number, const CString& name)
        : m_Host(host), m_MemoryNo(number), m_MemoryName(name)
{
    // A refused value keeps the cursor in its cell. The handler holds this, so the model must not
    // change its address.
    m_Grid.SetBeforeMove([this](const CCellMove&) { return CheckInputData() == 0; });
}

DeviceMemoryInfo* CDeviceMemoryEdit::ProjectBlock() const
{
    // Block numbers count from 1. Callers have to expect null for a number outside the slots.
    if (m_MemoryNo < 1 || m_MemoryNo > kDeviceMemoryBlocks)
        return nullptr;
    return &m_Host.GetProject().m_DeviceMemory[m_MemoryNo - 1];
}

int CDeviceMemoryEdit::getOmMax(const CString& device, const tagMEMORY_TABLE* row)
{
    // The kinds a block keeps values for; how many devices each has is the
    // device table's to say, as the operands of the programs are.
    static const char* const kKinds[] = {"X",   "Y",   "M",   "B",   "SB",  "F",   "S", "L",  "SM", "T",  "TS",
                                         "TC",  "TV",  "ST",  "STS", "STC", "STV", "C", "CS", "CC", "CV", "LC",
                                         "LCS", "LCC", "LCV", "D",   "SD",  "R",   "W", "SW", "Z",  "LZ"};
    if (!row)
        return -1;
    // The list decides whether a kind is accepted, and the table row decides how many devices it
    // has. Any other kind gives -1, which the jump refuses like a number out of range.
    for (const char* kind : kKinds)
        if (device == kind)
            return row->Count;
    return -1;
}

void CDeviceMemoryEdit::OnInitDialog()
{
    KR_TRACE(kTag);
    if (const DeviceMemoryInfo* block = ProjectBlock())
        m_Block = *block;
    m_Grid.SetVisibleRows(kVisibleRows);
    m_Grid.ParkEditor();
    m_JumpText = kFirstDevice;
    // The first jump also builds the grid. No kind is shown yet, so there is nothing to store and
    // D0 takes the full path for a new kind.
    OnDeviceJump();
}

bool CDeviceMemoryEdit::IsValidValue(const CString& text)
{
    // An empty cell is allowed and counts as 0 when the grid is stored.
    if (text.IsEmpty())
        return true;
    const int first = text[0] == '+' || text[0] == '-' ? 1 : 0;
    // Six digits at most: no leading zeros beyond what any value needs.
    if (text.GetLength() == first || text.GetLength() - first > 6)
        return false;
    for (int i = first; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // The digit limit alone is not enough: "40000" has five digits but exceeds 32767, whereas
    // "-32768" is just allowed.
    const long long value = CellValueOf(text);
    return value >= -32768 && value <= 32767;
}

int CDeviceMemoryEdit::CheckInputData()
{
    if (IsValidValue(m_Grid.GetText()))
        return 0;
    // The user is told which cell holds the value and what it may hold.
    CString device;
    // The name is built in the kind's own radix. For W in row 3, column 5, the row starts at 2 * 8
    // = 16 and the column adds 4, so device 20 is named W14.
    device.Format(m_Hex ? "%s%X" : "%s%d", m_ShownDevice.GetString(), NumberOf(m_Grid.GetRow(), m_Grid.GetCol()));
    kr::MessageBoxRequest request;
    request.stringId = IDS_DEVMEM_BAD_VALUE;
    request.text.Format(LoadResString(IDS_DEVMEM_BAD_VALUE).GetString(), device.GetString());
    request.type = MB_OK | MB_ICONSTOP;
    kr::GetMessageBoxService()->Show(request);
    return -1;
}

// ---- the grid's layout and content

void CDeviceMemoryEdit::OnCalcRowColNum(int count, const tagOPERAND_INFO& operand)
{
    m_Hex = operand.TableItem && operand.TableItem->Radix == RadixHex;
    m_PerRow = m_Hex ? 8 : 10;
    m_ColNum = m_PerRow + 1;
    // One row for the headings, plus one for a last row that is only partly used. In tens, 8000
    // devices need 800 + 1 = 801 rows, and 8192 need 819 + 2 = 821.
    m_RowNum = count / m_PerRow + (count % m_PerRow == 0 ? 1 : 2);
    OnDisplayGrd();
}

void CDeviceMemoryEdit::OnDisplayGrd()
{
    CCellGrid& g = m_Grid;
    g.SetRows(m_RowNum);
    g.SetCols(m_ColNum);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    CCellEditor value;
    value.kind = CellEditorKind::Edit;
    for (int col = 0; col < m_ColNum; ++col) {
        g.SetColAlignment(col, col == 0 ? CellAlign::Center : CellAlign::Right);
        if (col > 0)
            g.SetColEditor(col, value);
    }
    g.SetTextMatrix(0, 0, ConfigText(IDS_DEVMEM_CORNER));
    CString text;
    for (int col = 1; col < m_ColNum; ++col) {
        text.Format("+%d", col - 1);
        g.SetTextMatrix(0, col, text);
    }
    for (int row = 1; row < m_RowNum; ++row) {
        // Row headings step by the cells per row, so the second row starts at D10 for a decimal
        // kind and at W8 for a hexadecimal one.
        text.Format(m_Hex ? "%s%x" : "%s%d", m_ShownDevice.GetString(), (row - 1) * m_PerRow);
        g.SetTextMatrix(row, 0, text);
    }
}

void CDeviceMemoryEdit::SetCellValue(int number, const CString& text)
{
    const int row = RowOf(number);
    const int col = ColOf(number);
    // The last row can reach past the final device. With 8192 devices in tens, it covers 8190 to
    // 8199, and the eight cells from 8192 on are blanked, coloured and disabled.
    const bool inside = number < m_DeviceCount;
    m_Grid.SetTextMatrix(row, col, inside ? text : CString());
    m_Grid.SetCellBackColor(row, col, inside ? kCellDefaultColor : kPastCountColor);
    m_Grid.SetCellEnabled(row, col, inside);
}

void CDeviceMemoryEdit::SetAllZerosToGrd()
{
    m_FillRow = m_FillCol = 1;
    SetAreaZerosToGrd(1, 1);
}

void CDeviceMemoryEdit::SetAreaZerosToGrd(int row, int col)
{
    // The loop runs to the end of the last row rather than to the device count, so that
    // SetCellValue also marks the cells past the count.
    for (int number = NumberOf(row, col); number < (m_RowNum - 1) * m_PerRow; ++number)
        SetCellValue(number, "0");
}

int CDeviceMemoryEdit::SetDataToGrd(int start, int count, const std::vector<WORD>& values)
{
    // An empty run is valid and leaves the fill position where it was.
    if (count == 0)
        return 1;
    const int fill = NumberOf(m_FillRow, m_FillCol);
    // A run that starts where an earlier one has been shown already is out
    // of order: shown from the fill position on, every value would land on
    // another device.
    if (start < fill || count < 0 || static_cast<int>(values.size()) < count ||
        static_cast<long long>(start) + count > m_DeviceCount || RowOf(start) >= m_RowNum || ColOf(start) >= m_ColNum)
        return 0;
    // Devices between two runs hold zero. With the fill position at 0, a run of 5, 6 from device 3
    // writes zeros to 0 to 2, the values to 3 and 4, and moves the position on to 5.
    for (int number = fill; number < start; ++number)
        SetCellValue(number, "0");
    CString text;
    for (int i = 0; i < count; ++i) {
        // The stored word is shown as signed: 65535 appears as -1.
        text.Format("%d", static_cast<int>(static_cast<short>(values[static_cast<size_t>(i)])));
        SetCellValue(start + i, text);
    }
    const int next = start + count;
    m_FillRow = RowOf(next);
    m_FillCol = ColOf(next);
    return 1;
}

void CDeviceMemoryEdit::OnMemoryToGrd(const CString& device)
{
    m_Grid.SetRedraw(false);
    m_FillRow = m_FillCol = 1;
    const DeviceMemoryItem* found = nullptr;
    for (const DeviceMemoryItem& item : m_Block.Items)
        if (item.Device == device) {
            found = &item;
            break;
        }
    bool damaged = false;
    if (found) {
        for (const DeviceMemoryData& run : found->Data)
            if (!SetDataToGrd(run.Start, run.Count, run.Values)) {
                damaged = true;
                break;
            }
    }
    // Runs shown before the faulty one are overwritten too, so that no half-filled table stays in
    // view.
    if (damaged)
        SetAllZerosToGrd();
    else
        SetAreaZerosToGrd(m_FillRow, m_FillCol);
    m_ShownDevice = device;
    m_Grid.SetRedraw(true);
    if (damaged) {
        KR_LOG_INFO(kTag, "runs of " << device.GetString() << " do not fit the kind");
        AfxMessageBox(IDS_DEVMEM_DAMAGED, MB_OK | MB_ICONSTOP);
    }
}

void CDeviceMemoryEdit::OnGrdToMemory(DeviceMemoryInfo& block) const
{
    if (m_ShownDevice.IsEmpty())
        return;
    DeviceMemoryItem* item = nullptr;
    for (DeviceMemoryItem& candidate : block.Items)
        if (candidate.Device == m_ShownDevice) {
            item = &candidate;
            break;
        }
    if (!item) {
        DeviceMemoryItem fresh;
        // The number is taken before the counter grows: with three items present, the new one gets
        // 3.
        fresh.ItemNo = block.ItemCount;
        fresh.Device = m_ShownDevice;
        block.Items.insert(block.Items.begin(), std::move(fresh));
        ++block.ItemCount;
        // The pointer is taken after the insertion, which may have moved the items in memory.
        item = &block.Items.front();
    }
    item->Data.clear();
    item->DataCount = 0;
    // Runs of non-zero values; a zero or an empty cell ends one.
    const auto value = [&](int number) {
        // The mask keeps the low 16 bits, so -1 is stored as 65535 and reads back as -1.
        return static_cast<WORD>(CellValueOf(m_Grid.GetTextMatrix(RowOf(number), ColOf(number))) & 0xFFFF);
    };
    for (int number = 0; number < m_DeviceCount; ++number) {
        if (value(number) == 0)
            continue;
        DeviceMemoryData run;
        run.Start = number;
        // The inner loop moves the outer counter on. Cells 0, 5, 6, 0, 7 give one run of two from
        // device 1 and one run of one from device 4.
        for (; number < m_DeviceCount && value(number) != 0; ++number)
            run.Values.push_back(value(number));
        run.Count = static_cast<int>(run.Values.size());
        item->Data.push_back(std::move(run));
        ++item->DataCount;
    }
}

// ---- the dialog's operations

bool CDeviceMemoryEdit::OnDeviceJump()
{
    KR_TRACE(kTag);
    CString text = m_JumpText;
    text.Trim();
    if (text.IsEmpty())
        return false;
    text.MakeUpper();
    // The value being edited is checked before it is stored with its kind.
    if (!m_Grid.Commit())
        return false;
    tagOPERAND_INFO operand;
    const auto parser = [this](const CString& device, tagOPERAND_INFO& info) {
        return m_Host.GetProject().AnalyseDevice(device, info);
    };
    if (!kr::initval::ParsePlainDevice(parser, text, operand)) {
        AfxMessageBox(IDS_DEVICE_BAD, MB_OK | MB_ICONSTOP);
        return false;
    }
    // A device of the kind shown is only a move; another kind is shown first.
    const bool shown = operand.Device == m_ShownDevice;
    const int count = shown ? m_DeviceCount : getOmMax(operand.Device, operand.TableItem);
    if (count <= 0 || operand.Number < 0 || operand.Number >= count) {
        AfxMessageBox(IDS_DEVICE_BAD, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!shown) {
        // The table row cannot be null here, because getOmMax gives a positive count only when
        // there is one. These refusals come before anything changes, so the old kind stays in
        // view.
        if (operand.TableItem->Kind == MemKindBit) {
            AfxMessageBox(IDS_DEVICE_BIT, MB_OK | MB_ICONSTOP);
            return false;
        }
        // Two words a device: a 16-bit cell would show half of each.
        if (operand.Device == "LC" || operand.Device == "LZ" || operand.TableItem->Kind == MemKindDoubleWord) {
            AfxMessageBox(IDS_DEVICE_32BIT, MB_OK | MB_ICONSTOP);
            return false;
        }
        // The shown cells are read by means of the old kind, count and row width, so this has to
        // precede the assignments below.
        OnGrdToMemory(m_Block);
        m_Grid.ClearCurrentCell();
        m_DeviceCount = count;
        // The row headings are built from this name during the layout, so it is set first.
        m_ShownDevice = operand.Device;
        m_Grid.SetRedraw(false);
        OnCalcRowColNum(count, operand);
        m_Grid.SetRedraw(true);
        OnMemoryToGrd(operand.Device);
    }

    const int row = RowOf(operand.Number);
    const int col = ColOf(operand.Number);
    // D500 stands in row 51, which puts row 35 at the top if the table is long enough. The inner
    // limit avoids scrolling past the end, and the outer one keeps the top at row 1 for short
    // tables and low numbers: D30 in row 4 would otherwise give -12.
    m_Grid.SetTopRow(std::max(1, std::min(row - kRowsAboveJump, m_RowNum - kVisibleRows)));
    m_Grid.SetCurrentCell(row, col);
    return true;
}

DeviceMemoryInfo CDeviceMemoryEdit::Edited() const
{
    // Working on a copy lets Cancel compare the present cells without storing them in m_Block.
    DeviceMemoryInfo block = m_Block;
    OnGrdToMemory(block);
    return block;
}

bool CDeviceMemoryEdit::IsChanged() const
{
    const DeviceMemoryInfo* stored = ProjectBlock();
    return stored && Values(Edited()) != Values(*stored);
}

bool CDeviceMemoryEdit::Commit()
{
    KR_TRACE(kTag);
    DeviceMemoryInfo* stored = ProjectBlock();
    // The grid refuses to end an edit whose value is invalid, and the window then stays open with
    // the project unchanged.
    if (!stored || !m_Grid.Commit())
        return false;
    OnGrdToMemory(m_Block);
    const DeviceMemoryInfo previous = *stored;
    *stored = m_Block;
    // The save works on the project's records, so the new block has to be in place before the
    // call. After a failure the project gets its earlier block back, while m_Block keeps the edits
    // for another attempt.
    if (m_Host.GetProject().SaveMemoryToFile() != 0) {
        *stored = previous;
        AfxMessageBox(IDS_MEMORY_SAVE_FAILED, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CDeviceMemoryEdit::OnCancel()
{
    if (!IsChanged())
        return true;
    return AfxMessageBox(IDS_SETTINGS_CANCEL_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

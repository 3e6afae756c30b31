/*
 * Runs a grid in which Modbus address blocks are mapped to controller devices, and decides whether
 * its texts make a usable map. OnInitDialog lays out rows and labels, Load copies a record into
 * the cells, and Collect copies the cells back without testing them. Check first closes the cell
 * being typed into, then tests each entry by itself, then looks for blocks that overlap within one
 * area. Both passes turn a point count into addresses through Span, because register areas pack
 * bits and split double words. A failed test shows a message and leaves the offending cell
 * current.
 */
#include "ModbusMapForm.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Interface/DownloadInfo.h"
#include "Interface/InstructionTypes.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "SettingsTexts.h"

namespace {

constexpr const char* kTag = "PLI_ModbusMap";
// Modbus addresses are 16 bits wide, so 0 to 65535 is the whole range of one area.
constexpr long long kLastAddress = 65535;
// Counts beyond this cannot fit any area; reading stops there, so no text
// overflows the arithmetic.
constexpr long long kCountCap = 16LL * (kLastAddress + 1);

// Field numbers follow the row order inside an entry: 0 device, 1 start address, anything else the
// count.
CString ColumnOf(const ModbusMatchRow& row, int field)
{
    return field == 0 ? row.OM : field == 1 ? row.ModbusOM : row.Points;
}

CString& ColumnOf(ModbusMatchRow& row, int field)
{
    return field == 0 ? row.OM : field == 1 ? row.ModbusOM : row.Points;
}

// An empty text passes too, so callers that need a number must test for emptiness themselves.
bool IsDigitText(const CString& text) { return text.Std().find_first_not_of("0123456789") == std::string::npos; }

// The decimal value of a text of digits, capped just above cap so that a
// long text does not overflow; -1 for an empty or non-digit text.
long long CappedDigitsValue(const CString& text, long long cap)
{
    if (text.IsEmpty() || !IsDigitText(text))
        return -1;
    long long value = 0;
    for (char c : text.Std()) {
        value = value * 10 + (c - '0');
        // With cap 65535, "70000" exceeds the cap at its fifth digit and gives 65536, so callers
        // recognise an oversized number by comparing with the cap.
        if (value > cap)
            return cap + 1;
    }
    return value;
}

// Holds as long as the register areas are the last columns, beginning at MdbRegiInput. A bit area
// placed behind them would get register arithmetic.
bool IsRegisterArea(int col) { return col >= CModbusMapForm::kFirstArea + MdbRegiInput; }

// Tenths of a register one device takes in a register area: a bit device a
// sixteenth, a word device one, a double word (and a long counter) two.
int RegisterFactor(int col, const tagOPERAND_INFO* info)
{
    // The result is ten times the number of devices that fit one address, which keeps half a
    // double word a whole number: 160 for sixteen bits, 10 for one word, 5 for a double word.
    // Outside the register areas, or without a table item, one device counts as one address.
    if (!IsRegisterArea(col) || !info || !info->TableItem)
        return 10;
    switch (info->TableItem->Kind) {
    case MemKindBit: return 160;
    case MemKindWord: return 10;
    case MemKindDoubleWord: return 5;
    case MemKindCounter: return info->Device == "LC" ? 5 : 10;
    default: return 10;
    }
}

// Addresses a block of count devices covers. A part of a register still
// takes the whole register: 24 bits reach into a second one.
long long Span(int col, const tagOPERAND_INFO* info, long long count)
{
    const long long factor = RegisterFactor(col, info);
    // Division rounded up: 24 bits give (240 + 159) / 160 = 2 registers, 3 double words give (30 +
    // 4) / 5 = 6. The lower limit of 1 keeps a block's end from falling before its start when the
    // count is 0.
    return std::max(1LL, (count * 10 + factor - 1) / factor);
}

bool Parse(const CString& device, tagOPERAND_INFO& info)
{
    // Works on a copy, so the caller's text keeps its case. AnalyseOperand reports success as 0.
    CString upper = device;
    upper.MakeUpper();
    return AnalyseOperand(upper, &info) == 0;
}

CString Letters(const CString& text)
{
    std::string letters;
    for (char c : text.Std())
        if (c < '0' || c > '9')
            letters += c;
    CString result(std::move(letters));
    result.MakeUpper();
    return result;
}

bool HasDigit(const CString& text) { return text.Std().find_first_of("0123456789") != std::string::npos; }

// Both ends belong to the block, so one that starts at 0 and covers 16 addresses ends at 15.
struct Block {
    long long start;
    long long end;
    int entry;
};

// The entry of the first block that starts before the one ahead of it
// ends; -1 when none does. Blocks of one start keep their entry order.
int FirstOverlap(std::vector<Block> blocks)
{
    // After sorting, comparing neighbours is enough: as long as none overlap, the ends rise with
    // the starts, so no earlier block can reach past its neighbour. Blocks 0-15 and 16-31 pass,
    // 0-15 and 15-20 do not. The vector is taken by value, so sorting leaves the caller's order
    // alone.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.start < b.start; });
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i - 1].end >= blocks[i].start)
            return blocks[i].entry;
    return -1;
}

} // namespace

CModbusMapForm::CModbusMapForm(OperandCheck operandCheck) : m_OperandCheck(std::move(operandCheck)) { }

void CModbusMapForm::OnInitDialog()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    CCellGrid& g = m_Grid;
    g.SetRedraw(false);
    g.SetRows(kRows);
    g.SetCols(kCols);
    g.SetFixedRows(1);
    g.SetFixedCols(kFirstArea);
    g.SetRowHeight(275);
    g.SetForeColor(RGB(0, 0, 255));
    for (int col = 0; col < kCols; ++col) {
        g.SetColAlignment(col, CellAlign::Center);
        // The heading texts must have consecutive ids in column order, beginning at
        // IDS_MAP_HEAD_FIRST.
        g.SetTextMatrix(0, col, Text(IDS_MAP_HEAD_FIRST + static_cast<UINT>(col)));
    }
    // Devices are upper-case; numbers take no letters anyway.
    for (int col = kFirstArea; col < kCols; ++col)
        g.SetColEditor(col, {CellEditorKind::Edit, 10, true, {}});
    const UINT rowLabels[3] = {IDS_MAP_ROW_DEVICE, IDS_MAP_ROW_ADDRESS, IDS_MAP_ROW_COUNT};
    for (int e = 0; e < kModbusRows; ++e) {
        CString label;
        label.Format(Text(IDS_MAP_ENTRY).GetString(), e + 1);
        for (int f = 0; f < 3; ++f) {
            g.SetTextMatrix(RowOf(e, f), 0, label);
            g.SetTextMatrix(RowOf(e, f), 1, Text(rowLabels[f]));
            g.SetCellBackColor(RowOf(e, f), 1, RGB(169, 169, 169));
        }
        g.SetSpan(RowOf(e, 0), 0, 3, 1);
    }
    g.SetConfirmRestore([](int, int) { return Message(IDS_DISCARD_EDIT, MB_YESNO | MB_ICONQUESTION) == IDYES; });
    g.SetRedraw(true);
}

void CModbusMapForm::Load(const ModbusTcpMatchOM& map)
{
    m_Grid.SetRedraw(false);
    for (int t = 0; t < kModbusTables; ++t)
        for (int e = 0; e < kModbusRows; ++e)
            for (int f = 0; f < 3; ++f)
                m_Grid.SetTextMatrix(RowOf(e, f), kFirstArea + t, ColumnOf(map.Row[t][e], f));
    m_Grid.SetRedraw(true);
    // Cleared after the cells are filled, so that loading a record does not count as an edit.
    m_Grid.SetModified(false);
}

ModbusTcpMatchOM CModbusMapForm::Collect() const
{
    ModbusTcpMatchOM map;
    for (int t = 0; t < kModbusTables; ++t)
        for (int e = 0; e < kModbusRows; ++e)
            for (int f = 0; f < 3; ++f)
                ColumnOf(map.Row[t][e], f) = m_Grid.GetTextMatrix(RowOf(e, f), kFirstArea + t);
    return map;
}

// The commit comes first because both checks read the grid's texts, and the order stops at the
// first failure so that one problem gives one message. The overlap check comes last, when each
// filled entry is known to have a valid device and numbers.
bool CModbusMapForm::Check() { return m_Grid.Commit() && ModbusOMCheck() && MdbAddrOlCheck(); }

// Returns false in each case, so a check can report and leave in one statement.
bool CModbusMapForm::Refuse(int row, int col, UINT id)
{
    using namespace kr::settings;

    Message(id, MB_ICONERROR);
    m_Grid.SetCurrentCell(row, col, true);
    return false;
}

bool CModbusMapForm::RefuseText(int row, int col, const CString& reason)
{
    using namespace kr::settings;

    MessageText(Text(IDS_MAP_ALIGN_PREFIX) + reason, MB_ICONEXCLAMATION);
    m_Grid.SetCurrentCell(row, col, true);
    return false;
}

bool CModbusMapForm::CheckEntry(int col, int e)
{
    using namespace kr::settings;

    const int dRow = RowOf(e, 0), aRow = RowOf(e, 1), nRow = RowOf(e, 2);
    CString device = m_Grid.GetTextMatrix(dRow, col);
    const CString address = m_Grid.GetTextMatrix(aRow, col);
    const CString count = m_Grid.GetTextMatrix(nRow, col);
    // Digits are tested before emptiness. An empty cell passes here and is judged below, where a
    // wholly empty entry is allowed and a half-filled one is not.
    if (!IsDigitText(address))
        return Refuse(aRow, col, IDS_MAP_BAD_ENTRY);
    if (!IsDigitText(count))
        return Refuse(nRow, col, IDS_MAP_BAD_ENTRY);
    if (device.IsEmpty() && address.IsEmpty() && count.IsEmpty())
        return true;
    // Half an entry maps nothing the controller could serve.
    if (device.IsEmpty())
        return Refuse(dRow, col, IDS_MAP_INCOMPLETE);
    if (address.IsEmpty())
        return Refuse(aRow, col, IDS_MAP_INCOMPLETE);
    if (count.IsEmpty())
        return Refuse(nRow, col, IDS_MAP_INCOMPLETE);
    const long long start = CappedDigitsValue(address, kLastAddress);
    const long long points = CappedDigitsValue(count, kCountCap);
    if (start > kLastAddress)
        return Refuse(aRow, col, IDS_MAP_OUT_OF_RANGE);
    // A count of 0 is refused here, as is anything that reached the cap's overflow value.
    if (points < 1 || points > kCountCap)
        return Refuse(nRow, col, IDS_MAP_OUT_OF_RANGE);

    device.MakeUpper();
    tagOPERAND_INFO info;
    if ((m_OperandCheck && !m_OperandCheck(device)) || !Parse(device, info) || !info.TableItem) {
        // Where the reason is plain, say it rather than only "wrong".
        const CString letters = Letters(device);
        // A known device name without a number gets its own message, and so does X or Y with an 8
        // or 9 in it, since those are numbered in octal. Anything else gets the general one.
        if (!HasDigit(device) && GetMemTableItem(device))
            return RefuseText(dRow, col, Text(IDS_MAP_NO_NUMBER));
        if ((letters == "X" || letters == "Y") && device.Std().find_first_of("89") != std::string::npos)
            return RefuseText(dRow, col, Text(IDS_MAP_XY_OCTAL));
        return Refuse(dRow, col, IDS_MAP_BAD_ENTRY);
    }
    const tagMEMORY_TABLE& row = *info.TableItem;
    // A mapping names a block of device memory: no constant, pointer or
    // interrupt, and no indexed or digit-group form whose devices move.
    if (row.Kind == MemKindConstant || row.Kind == MemKindPointer || row.Kind == MemKindNesting ||
        row.Kind == MemKindInterrupt || info.Index >= 0 || info.Bits != 1 || info.BitNo >= 0)
        return Refuse(dRow, col, IDS_MAP_NOT_A_DEVICE);
    if (info.Device == "TP" || info.Device == "CP" || info.Device == "STP" || info.Device == "LCP")
        return Refuse(dRow, col, IDS_MAP_BAD_ENTRY);
    // The last device of the block, added in 64 bits: Number 100 with 10 points ends at 109. High
    // is the last number allowed, while Count is one past it, hence the two different comparisons.
    const long long last = static_cast<long long>(info.Number) + points - 1;
    if (last > row.High || last >= row.Count)
        return Refuse(nRow, col, IDS_MAP_BAD_ENTRY);

    // X, Y, M, SM and SB must start at a multiple of 16 in each area, other bit devices just in
    // the register areas. A Number of 32 passes, 24 leaves a remainder of 8 and is refused.
    if (info.Device == "X" || info.Device == "Y") {
        if (info.Number % 16 != 0)
            return RefuseText(dRow, col, Text(IDS_MAP_XY_ALIGN));
    } else if (info.Device == "M" || info.Device == "SM" || info.Device == "SB" ||
               (IsRegisterArea(col) && row.Kind == MemKindBit)) {
        // A register holds sixteen bits from a multiple of sixteen on.
        if (info.Number % 16 != 0)
            return RefuseText(dRow, col, Text(IDS_MAP_BIT_ALIGN));
    }
    // The start alone being in range is not enough. In a register area, 16 bits at 65535 still
    // fit, while 17 bits need two registers and would end at 65536.
    if (start + Span(col, &info, points) - 1 > kLastAddress)
        return Refuse(nRow, col, IDS_MAP_OUT_OF_RANGE);
    return true;
}

int CModbusMapForm::ModbusOMCheck()
{
    // Goes down one area before moving to the next and stops at the first refused entry, whose
    // message CheckEntry has already shown.
    KR_TRACE(kTag);
    for (int col = kFirstArea; col < kCols; ++col)
        for (int e = 0; e < kModbusRows; ++e)
            if (!CheckEntry(col, e))
                return 0;
    return 1;
}

int CModbusMapForm::MdbAddrOlCheck()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    for (int col = kFirstArea; col < kCols; ++col) {
        // The list starts afresh for each column, because the same address in two areas is no
        // conflict.
        std::vector<Block> blocks;
        for (int e = 0; e < kModbusRows; ++e) {
            const long long start = CappedDigitsValue(m_Grid.GetTextMatrix(RowOf(e, 1), col), kLastAddress);
            const long long points = CappedDigitsValue(m_Grid.GetTextMatrix(RowOf(e, 2), col), kCountCap);
            // Entries without a usable address or count are passed over, so this method also copes
            // with a grid that ModbusOMCheck has not accepted.
            if (start < 0 || points < 0)
                continue;
            tagOPERAND_INFO info;
            const CString device = m_Grid.GetTextMatrix(RowOf(e, 0), col);
            const bool parsed = !device.IsEmpty() && Parse(device, info);
            // A device that cannot be parsed is counted as one address per point. In a register
            // area, 24 bits from address 0 cover 0 and 1, so another block may start at 2 but not
            // at 1.
            const long long span = Span(col, parsed ? &info : nullptr, points);
            blocks.push_back({start, start + span - 1, e});
        }
        const int overlapping = FirstOverlap(std::move(blocks));
        if (overlapping >= 0) {
            // The block with the later start is marked. With equal starts it is the lower entry in
            // the table.
            Refuse(RowOf(overlapping, 1), col, IDS_MAP_OVERLAP);
            return 0;
        }
    }
    return 1;
}

int CModbusMapForm::ModbusAddrCheck(const std::multimap<int, int>& blocks)
{
    std::vector<Block> list;
    // The entry number is just the position in the list, since here it matters only whether an
    // overlap was found. An empty map gives 1.
    for (const auto& [start, end] : blocks)
        list.push_back({start, end, static_cast<int>(list.size())});
    return FirstOverlap(std::move(list)) < 0 ? 1 : 0;
}

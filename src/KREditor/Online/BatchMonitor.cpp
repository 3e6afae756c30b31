// The page of a batch monitor window: layout, device texts, values and the
// words read for it.
#include "BatchMonitor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "KREditor/Binding/EditorStrings.h"
#include "OnlineInternal.h"
#include "OnlineTextIds.h"
#include "Resources.h"

namespace {

constexpr int kDeviceWidth = 705;
constexpr int kValueWidth = 1920;
constexpr int kCommentWidth = 2955;

// The text after the device name: the number as the device writes it.
CString NumberPart(const CString& text, const CString& device) { return text.Mid(device.GetLength()); }

// Replaces a byte outside 0x20 to 0x7E by a dot, so the text keeps one character per byte.
char Printable(int byte) { return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.'; }

} // namespace

CBatchMonitorPage::CBatchMonitorPage(CTCoupler* coupler) : m_pCoupler(coupler) { }

int CBatchMonitorPage::Kind() const { return m_Start.TableItem ? m_Start.TableItem->Kind : -1; }

CString CBatchMonitorPage::StartText() const
{
    tagOPERAND_INFO info = m_Start;
    return HasDevice() && m_pCoupler ? m_pCoupler->GetCustomDLL()->GetOperandString(&info) : CString();
}

// Every check comes before the first assignment, so a refused operand leaves the page unchanged.
// After an accepted one the grid keeps its old layout until ChangeStyle runs.
int CBatchMonitorPage::SetStart(const CString& operand)
{
    using namespace kr::online::ids;

    if (!m_pCoupler || !m_pCoupler->GetCustomDLL())
        return kBadDevice;
    tagOPERAND_INFO info;
    if (m_pCoupler->GetCustomDLL()->AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem ||
        info.Index != -1 || info.Bits != 1 || info.BitNo >= 0)
        return kBadDevice;
    const int kind = info.TableItem->Kind;
    if (kind < Bits || kind == 6 || kind > IndexRegisters)
        return kBadDevice;
    m_Start = info;
    m_Lowest = info.TableItem->Low;
    return 0;
}

bool CBatchMonitorPage::IsWordKind() const
{
    const int k = Kind();
    return k == Words || k == DoubleWords || k == Floats || k == IndexRegisters;
}

// Word devices of 16 bits shown two at a time: the second word takes the row
// below.
bool CBatchMonitorPage::ShowsTwoWords() const
{
    // One LZ device already fills two words by itself, so it takes no second row.
    const int k = Kind();
    return (k == Words || k == Floats || k == IndexRegisters) && m_Start.Device != "LZ" && m_Width != Width16;
}

int CBatchMonitorPage::GroupWidth() const
{
    // A bit has no value column, as the colour of its device cell shows its state. An LC device
    // without comments has its preset below the current value instead of beside it. DisplayOM
    // steps by this number, so it must equal the group size in ChangeStyle.
    switch (Kind()) {
    case Bits: return m_Comment ? 2 : 1;
    case Timers:
    case Counters: return m_Comment ? 4 : m_LC ? 2 : 3;
    default: return m_Comment ? 3 : 2;
    }
}

// Also puts the width back to the default of the kind, except for bits, so ChangeStyle skips the
// call when a chosen width has to survive.
void CBatchMonitorPage::ShowRadioButtons()
{
    m_Buttons = Buttons();
    const int k = HasDevice() ? Kind() : -1;
    if (k < 0 || k == Bits)
        return;
    if (k == Floats) {
        m_Buttons.widthShown = true;
        m_Buttons.enabled[0] = m_Buttons.enabled[1] = false;
        m_Width = WidthFloat;
        return;
    }
    if (k == Timers || k == Counters) {
        m_Format = Decimal;
        m_Width = m_LC ? Width32 : Width16;
        return;
    }
    m_Buttons.formatShown = m_Buttons.widthShown = true;
    if (k == DoubleWords || m_Start.Device == "LZ") {
        m_Buttons.enabled[0] = false;
        m_Width = Width32;
    } else {
        m_Width = Width16;
    }
}

void CBatchMonitorPage::SetFormat(int format)
{
    m_Format = std::clamp(format, 0, 3);
    ChangeStyle();
}

void CBatchMonitorPage::SetWidth(int width)
{
    if (width < 0 || width > 2 || !m_Buttons.enabled[width])
        return;
    m_Width = width;
    // Otherwise the layout would call ShowRadioButtons and lose this width; the word and float
    // kinds clear the mark once it has served.
    m_KeepWidth = 1;
    ChangeStyle();
}

void CBatchMonitorPage::SetComments(bool on)
{
    m_Comment = on;
    std::fill(m_Colours.begin(), m_Colours.end(), 0);
    ChangeStyle();
}

// The order matters: the LC state and width are settled first, then rows and columns, then the
// colours sized to them, and DisplayOM last, because it fills the finished grid.
void CBatchMonitorPage::ChangeStyle()
{
    if (!HasDevice())
        return;
    const int kind = Kind();
    if (kind == Timers || kind == Counters) {
        m_LC = m_Start.Device == "LC" ? 1 : 0;
        if (m_LC)
            m_Width = Width32;
        m_Format = Decimal;
    }
    const int radix = m_Start.TableItem->Radix;
    const int byForm = radix == 1 ? 16 : radix == 2 ? 8 : 10;
    std::vector<int> group;
    switch (kind) {
    case Bits:
        ShowRadioButtons();
        m_Rows = byForm;
        group = m_Comment ? std::vector<int>{kDeviceWidth, kCommentWidth} : std::vector<int>{kDeviceWidth};
        m_ColumnWidths.clear();
        for (int i = 0, n = m_Comment ? 2 : (radix == 0 ? 10 : 8); i < n; ++i)
            m_ColumnWidths.insert(m_ColumnWidths.end(), group.begin(), group.end());
        break;
    case Words:
    case IndexRegisters:
        if (m_KeepWidth == 0 || m_LC)
            ShowRadioButtons();
        m_KeepWidth = 0;
        m_Rows = byForm;
        break;
    case DoubleWords:
    case Floats:
        if (m_KeepWidth == 0)
            ShowRadioButtons();
        m_KeepWidth = 0;
        m_Rows = 10;
        break;
    default: // timers and counters
        ShowRadioButtons();
        m_Rows = 10;
        break;
    }
    if (kind != Bits) {
        if (IsWordKind())
            group = m_Comment ? std::vector<int>{kDeviceWidth, kValueWidth, kCommentWidth}
                              : std::vector<int>{kDeviceWidth, kValueWidth};
        else if (m_LC)
            group = m_Comment ? std::vector<int>{kDeviceWidth, 1410, 1410, 5910} : std::vector<int>{kDeviceWidth, 1410};
        else
            group = m_Comment ? std::vector<int>{kDeviceWidth, kDeviceWidth, kDeviceWidth, kCommentWidth}
                              : std::vector<int>{kDeviceWidth, kDeviceWidth, kDeviceWidth};
        // Each total is a multiple of the group size: 8 word columns make four groups of 2, 12
        // timer columns four groups of 3.
        const int columns = IsWordKind() ? (m_Comment ? 6 : 8) : m_LC ? (m_Comment ? 4 : 8) : (m_Comment ? 8 : 12);
        m_ColumnWidths.clear();
        for (int i = 0; i < columns / static_cast<int>(group.size()); ++i)
            m_ColumnWidths.insert(m_ColumnWidths.end(), group.begin(), group.end());
    }
    const size_t cells = static_cast<size_t>(m_Rows) * m_ColumnWidths.size();
    // Bit colours are dropped even at the same size, since they show the state of the devices that
    // stood there before.
    if (m_Colours.size() != cells || kind == Bits)
        m_Colours.assign(cells, 0);
    DisplayOM();
}

void CBatchMonitorPage::SetCell(int row, int column, const CString& text)
{
    if (row >= 0 && row < m_Rows && column >= 0 && column < Columns())
        m_Cells[static_cast<size_t>(row * Columns() + column)] = text;
}

CString CBatchMonitorPage::Cell(int row, int column) const
{
    if (row < 0 || row >= m_Rows || column < 0 || column >= Columns())
        return CString();
    return m_Cells[static_cast<size_t>(row * Columns() + column)];
}

COLORREF CBatchMonitorPage::CellColour(int row, int column) const
{
    if (row < 0 || row >= m_Rows || column < 0 || column >= Columns())
        return 0;
    return m_Colours[static_cast<size_t>(row * Columns() + column)];
}

// Fills the grid column by column and records in m_Slots where each device went, so that Update
// can find its cells; value cells stay empty until then. Coupler and binding go unchecked because
// SetStart accepts a device only when both exist.
void CBatchMonitorPage::DisplayOM()
{
    using namespace kr::online::ids;

    CCustomDLL& binding = *m_pCoupler->GetCustomDLL();
    m_Cells.assign(static_cast<size_t>(m_Rows) * m_ColumnWidths.size(), CString());
    m_Slots.clear();
    const CString first = StartText();
    CString text = first;
    m_Shown = 0;
    const int kind = Kind();
    const int highest = static_cast<int>(m_Start.MaxNumber);
    const int width = GroupWidth();
    // The row skipped below an LC device is where Update writes its preset value.
    const int rowStep = m_LC && !m_Comment ? 2 : 1;
    bool full = false;
    for (int column = 0; column + width <= Columns() && !full; column += width) {
        for (int row = 0; row < m_Rows; row += rowStep) {
            // Stops both loops after the last device: with single words from 8180 and a highest
            // number of 8191, 12 devices are shown.
            if (m_Start.Number + m_Shown > highest) {
                full = true;
                break;
            }
            SetCell(row, column, text);
            m_Slots.push_back({row, column, m_Shown});
            if (m_Comment) {
                CString key = text;
                // Drops the second letter, so TS10 looks up the comment of T10.
                if (kind == Bits && binding.IsSpecifiedTcArea(text))
                    key = text.Left(1) + text.Mid(2);
                SetCell(row, column + width - 1, m_pCoupler->GetComment(key, 1));
            }
            if (ShowsTwoWords()) {
                text = binding.AddOperNum(text, 2);
                m_Shown += 2;
                // Leaves the row below free for the second word, so the first column has devices
                // in rows 0, 2, 4 with those offsets.
                ++row;
            } else {
                text = binding.IncreaseOperand(text);
                m_Shown += 1;
            }
        }
    }
    const int columns = Columns();
    // A full page, counted from the layout and not from m_Shown, so that Prev goes back a whole
    // page even from a short last one. Word pairs count as two: 8 columns by 10 rows give 40
    // either way.
    if (kind == Bits)
        m_PageSize = (m_Comment ? columns / 2 : columns) * m_Rows;
    else if (kind == Timers || kind == Counters)
        m_PageSize = m_Comment ? columns / 4 * m_Rows : m_LC ? columns / 2 * (m_Rows / 2) : columns / 3 * m_Rows;
    else
        m_PageSize = (m_Comment ? columns / 3 : columns / 2) * m_Rows;

    CString family;
    const CString& name = m_Start.Device;
    const char* names[] = {"TS", "CS", "TC", "CC", "T", "C"};
    // The text ids from 529 run in the order of the names, so the two must change together.
    for (UINT i = 0; i < 6; ++i)
        if (name == names[i])
            family = kr::EditorString(529 + i);
    const CString last = binding.AddOperNum(first, std::max(m_Shown - 1, 0));
    m_Title.Format("%s - %s %s%s-%s", kr::EditorString(kBatchMonitorTitle).GetString(), family.GetString(),
                   name.GetString(), NumberPart(first, name).GetString(), NumberPart(last, name).GetString());
    m_PrevEnabled = m_Start.Number > m_Lowest;
    m_NextEnabled = m_Start.Number + m_Shown - 1 < highest;
}

void CBatchMonitorPage::MoveStart(int number)
{
    // Prev from 20 with a page of 40 and a lowest number of 0 gives -20 and lands on 0.
    m_Start.Number = std::clamp(number, m_Lowest, static_cast<int>(m_Start.MaxNumber));
    m_KeepWidth = 1;
    ChangeStyle();
}

void CBatchMonitorPage::Next()
{
    if (m_NextEnabled)
        MoveStart(m_Start.Number + m_PageSize);
}

void CBatchMonitorPage::Prev()
{
    if (m_PrevEnabled)
        MoveStart(m_Start.Number - m_PageSize);
}

void CBatchMonitorPage::JumpTo(int number)
{
    if (HasDevice())
        MoveStart(number);
}

// Counts the 16-bit words to read, in the arrangement that Update indexes. With word pairs m_Shown
// can pass the end: starting at the highest number it is 2, and the limit brings the count back to
// 1.
int CBatchMonitorPage::WordCount() const
{
    if (!HasDevice())
        return 0;
    // Only the words of the page: never beyond the area's last device.
    const int count = std::min(m_Shown, static_cast<int>(m_Start.MaxNumber) - m_Start.Number + 1);
    if (count <= 0)
        return 0;
    // Reading starts at the multiple of 16 at or below the start, so the bits before it count too:
    // start 10 with 100 bits gives (10 + 100 + 15) / 16 = 7 words.
    if (Kind() == Bits)
        return (m_Start.Number % 16 + count + 15) / 16;
    if (m_Start.Device == "LC" || m_Start.Device == "LZ" || Kind() == DoubleWords)
        return 2 * count;
    return count;
}

CString CBatchMonitorPage::FormatValue(const CWordArray& values, int i, int format, int width) const
{
    // -1 marks a word that was not read; it cannot be mistaken for a value, which lies in 0 to
    // 65535.
    auto word = [&](int k) -> int { return k >= 0 && k < values.GetSize() ? values[k] : -1; };
    const int low = word(i);
    if (low < 0)
        return CString();
    CString text;
    // A binary 32-bit value gives only its low word here; Update asks for the high one separately.
    if (width == Width16 || (width == Width32 && format == Binary)) {
        switch (format) {
        case Hexadecimal: text.Format("H %04X", low); break;
        case Binary:
            for (int bit = 15; bit >= 0; --bit) {
                text += ((low >> bit) & 1) ? '1' : '0';
                if (bit % 4 == 0 && bit != 0)
                    text += ' ';
            }
            break;
        // The low byte comes first: 0x4241 reads AB.
        case Ascii: text.Format("%c%c", Printable(low & 0xFF), Printable(low >> 8)); break;
        default: text.Format("%d", static_cast<int16_t>(low)); break;
        }
        return text;
    }
    const int high = word(i + 1);
    if (high < 0)
        return CString();
    // The word at the lower index is the low half: 1 followed by 2 gives 0x00020001, or 131073.
    const DWORD both = static_cast<DWORD>(low) | static_cast<DWORD>(high) << 16;
    if (width == Width32) {
        switch (format) {
        case Hexadecimal: text.Format("H %08X", both); break;
        case Ascii:
            text.Format("%c%c%c%c", Printable(low & 0xFF), Printable(low >> 8), Printable(high & 0xFF),
                        Printable(high >> 8));
            break;
        default: text.Format("%ld", static_cast<long>(static_cast<int32_t>(both))); break;
        }
        return text;
    }
    float value = 0;
    // Takes the 32 bits over unchanged as a float: words 0x0000 and 0x3FC0 make 1.5.
    std::memcpy(&value, &both, sizeof value);
    CCustomDLL& binding = *m_pCoupler->GetCustomDLL();
    CString general;
    // Serves only to choose the notation: %g writes an exponent for nonzero magnitudes below
    // 0.0001 and from about a million up.
    general.Format("%g", static_cast<double>(value));
    if (general.Find('e') < 0 && general.Find('E') < 0) {
        text.Format("%f", static_cast<double>(value));
        text = binding.GetOperandFloatRoundingString(text);
    } else {
        CString scientific;
        scientific.Format("%e", static_cast<double>(value));
        int e = scientific.Find('e');
        if (e < 0)
            e = scientific.Find('E');
        // Only the mantissa is rounded; the exponent is put back untouched.
        text = binding.GetOperandFloatRoundingString(scientific.Left(e)) + scientific.Mid(e);
    }
    // A value too small for the text is not shown as zero. (Assigned as a
    // CString: GCC 12 takes the inlined assignment of a literal here for an
    // overlapping copy and warns.)
    if ((text == "0.0" || text == "0") && both != 0)
        text = CString("-");
    return text;
}

CString CBatchMonitorPage::GetDataFormat(const CWordArray& values, int i) const
{
    return FormatValue(values, i, m_Format, m_Width);
}

// Needs the slots of the last DisplayOM and values read for the same start, since words are found
// by offset alone. A value that was not read gives an empty text, while a bit cell keeps its
// colour.
void CBatchMonitorPage::Update(const CWordArray& values, const CWordArray& presets)
{
    const int kind = Kind();
    for (const Slot& s : m_Slots) {
        if (kind == Bits) {
            // Counts from bit 0 of the first word read: start 10 and offset 6 give bit 16, which
            // is bit 0 of word 1. Offsets rise from slot to slot, so the first missing word ends
            // the loop.
            const int bit = m_Start.Number % 16 + s.offset;
            const int w = bit / 16;
            if (w >= values.GetSize())
                break;
            const COLORREF colour = (values[w] >> (bit % 16)) & 1 ? kOn : kOff;
            m_Colours[static_cast<size_t>(s.row * Columns() + s.column)] = colour;
        } else if (kind == Timers || kind == Counters) {
            const int w = m_LC ? 2 * s.offset : s.offset;
            const int width = m_LC ? Width32 : Width16;
            SetCell(s.row, s.column + 1, FormatValue(values, w, Decimal, width));
            if (m_LC && !m_Comment)
                SetCell(s.row + 1, s.column + 1, FormatValue(presets, w, Decimal, width));
            else
                SetCell(s.row, s.column + 2, FormatValue(presets, w, Decimal, width));
        } else {
            const bool wide = m_Start.Device == "LZ" || kind == DoubleWords;
            // A pair of 16-bit words needs no doubling, as its offset already steps by 2.
            const int w = wide ? 2 * s.offset : s.offset;
            SetCell(s.row, s.column + 1, GetDataFormat(values, w));
            // The high word of a binary 32-bit value takes the empty row
            // below; where every row is a device it is not shown.
            if (m_Width == Width32 && m_Format == Binary && ShowsTwoWords())
                SetCell(s.row + 1, s.column + 1, FormatValue(values, w + 1, Binary, Width16));
        }
    }
}

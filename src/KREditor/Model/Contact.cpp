#include "Contact.h"

#include <algorithm>

#include "Logger.h"

namespace {
constexpr const char* kTag = "EDR_Contact";
// The window colour of the system, which a new cell takes as its background.
constexpr COLORREF kWindowColor = 0x00FFFFFF;
// Stream versions from which the optional items of the record are present.
constexpr int kVersionNote = 0x101;
constexpr int kVersionReserves = 0x102;
constexpr int kVersionFvalflag = 0x103;

// The conversion takes the filler cells out of every block it compacts and
// its layout makes them again a moment later: a short list of freed cells
// per thread serves those without the general allocator, which is slow for
// objects of this size. The list is plain data, so it can still be used
// while the thread's other objects are destroyed; once the thread has
// drained it, cells go back to the allocator.
struct CFreeCells {
    void* head = nullptr;
    int count = 0;
    bool closed = false;
};
constexpr int kKeptCells = 4096;
thread_local constinit CFreeCells t_freeCells;

struct CFreeCellsDrain {
    ~CFreeCellsDrain()
    {
        while (void* cell = t_freeCells.head) {
            t_freeCells.head = *static_cast<void**>(cell);
            ::operator delete(cell);
        }
        t_freeCells.count = 0;
        t_freeCells.closed = true;
    }
};
thread_local CFreeCellsDrain t_freeCellsDrain;

// The address sanitizer must see every cell freed and made.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepCells = false;
#else
constexpr bool kKeepCells = true;
#endif
} // namespace

void* CContact::operator new(std::size_t size)
{
    if (kKeepCells && size == sizeof(CContact) && t_freeCells.head) {
        void* cell = t_freeCells.head;
        t_freeCells.head = *static_cast<void**>(cell);
        --t_freeCells.count;
        return cell;
    }
    return ::operator new(size);
}

void CContact::operator delete(void* cell, std::size_t size) noexcept
{
    if (!cell)
        return;
    if (kKeepCells && size == sizeof(CContact) && !t_freeCells.closed && t_freeCells.count < kKeptCells) {
        // Touched so that the thread drains the list when it ends.
        static_cast<void>(&t_freeCellsDrain);
        *static_cast<void**>(cell) = t_freeCells.head;
        t_freeCells.head = cell;
        ++t_freeCells.count;
        return;
    }
    ::operator delete(cell);
}

CContact::CContact() : m_BackColor(kWindowColor)
{
    std::fill(std::begin(m_MonitorIndex), std::end(m_MonitorIndex), -1);
}

void CContact::CReserves::Set(const CReserveWords& words)
{
    const bool any = std::any_of(std::begin(words.Dw), std::end(words.Dw), [](UINT v) { return v != 0; }) ||
        std::any_of(std::begin(words.Int), std::end(words.Int), [](int v) { return v != 0; });
    if (any)
        m_Words = std::make_unique<CReserveWords>(words);
    else
        m_Words.reset();
}

CContact::CContact(const CContact& other) = default;

CContact& CContact::operator=(const CContact& other)
{
    if (this == &other)
        return *this;
    m_BackColor = other.m_BackColor;
    m_Spare = other.m_Spare;
    m_Branch = other.m_Branch;
    m_LadderSymbol = other.m_LadderSymbol;
    m_InstructionCode = other.m_InstructionCode;
    m_Operand = other.m_Operand;
    m_OperandVL = other.m_OperandVL;
    m_SubString = other.m_SubString;
    m_MonitorCount = other.m_MonitorCount;
    m_AdditionalInfo = other.m_AdditionalInfo;
    m_ContinueToLeft = other.m_ContinueToLeft;
    m_MonitorValue = other.m_MonitorValue;
    m_MonitorOldValue = other.m_MonitorOldValue;
    m_Fvalflag = other.m_Fvalflag;
    m_MyRect = other.m_MyRect;
    m_MonitorType = other.m_MonitorType;
    m_OldMonitorCount = other.m_OldMonitorCount;
    std::copy(std::begin(other.m_MonitorIndex), std::end(other.m_MonitorIndex), m_MonitorIndex);
    m_Note = other.m_Note;
    m_Dflag = other.m_Dflag;
    m_Uflag = other.m_Uflag;
    m_CmpVal = other.m_CmpVal;
    m_Reserves = other.m_Reserves;
    m_StrReserve = other.m_StrReserve;
    return *this;
}

CContact::~CContact() = default;

int CContact::GetMonitorIndex(int slot) const { return slot >= 0 && slot < kMonitorSlots ? m_MonitorIndex[slot] : -1; }

void CContact::SetMonitorIndex(int slot, int index)
{
    if (slot >= 0 && slot < kMonitorSlots)
        m_MonitorIndex[slot] = index;
}

UINT CContact::GetDwReserve(int entry) const
{
    const CReserveWords* words = m_Reserves.Get();
    return words && entry >= 0 && entry < kReserves ? words->Dw[entry] : 0;
}

int CContact::GetIntReserve(int entry) const
{
    if (entry == 0)
        return m_CmpVal;
    const CReserveWords* words = m_Reserves.Get();
    return words && entry > 0 && entry < kReserves ? words->Int[entry] : 0;
}

CContact* CContact::DupContact() const
{
    KR_TRACE_DETAIL(kTag);
    auto* dup = new CContact(*this);
    dup->m_MonitorView = nullptr;
    dup->m_Spare = 0;
    std::fill(std::begin(dup->m_MonitorIndex), std::end(dup->m_MonitorIndex), -1);
    return dup;
}

void CContact::Clear()
{
    m_InstructionCode = 0;
    m_LadderSymbol = SymbolNone;
    m_ContinueToLeft = 0;
    m_AdditionalInfo = 0;
    m_OldMonitorCount = 0;
    m_Fvalflag = 0;
    m_Spare = 0;
    m_MonitorCount = 0;
    m_MonitorType = 0;
    m_MonitorValue = 0;
    m_Dflag = 0;
    m_Uflag = 0;
    m_Operand.Empty();
    m_OperandVL.Empty();
    m_SubString.Empty();
    m_Note.Empty();
    m_StrReserve.Empty();
    m_CmpVal = 0;
    m_Reserves.Reset();
}

void CContact::WriteArchive(CArchive& ar) const
{
    ar << static_cast<DWORD>(m_Branch);
    ar << static_cast<int>(m_LadderSymbol);
    ar << static_cast<DWORD>(m_InstructionCode);
    ar << m_Operand << m_OperandVL << m_SubString;
    ar << m_ContinueToLeft << static_cast<DWORD>(m_AdditionalInfo) << m_Dflag << static_cast<DWORD>(m_MonitorType);
    ar << m_Note;
    ar << m_Fvalflag;
    ar << m_Uflag;
    ar << m_StrReserve;
    for (int k = 0; k < kReserves; ++k)
        ar << static_cast<DWORD>(GetDwReserve(k));
    for (int k = 0; k < kReserves; ++k)
        ar << GetIntReserve(k);
}

void CContact::ReadArchive(CArchive& ar, int version)
{
    DWORD branch, code, additional, monitorType;
    int symbol;
    ar >> branch >> symbol >> code;
    m_Branch = branch;
    m_LadderSymbol = static_cast<LadderSymbol>(symbol);
    m_InstructionCode = code;
    ar >> m_Operand >> m_OperandVL >> m_SubString;
    ar >> m_ContinueToLeft >> additional >> m_Dflag >> monitorType;
    m_AdditionalInfo = additional;
    m_MonitorType = monitorType;
    if (version >= kVersionNote)
        ar >> m_Note;
    if (version >= kVersionFvalflag)
        ar >> m_Fvalflag;
    if (version >= kVersionReserves) {
        ar >> m_Uflag;
        ar >> m_StrReserve;
        CReserveWords words;
        for (UINT& v : words.Dw) {
            DWORD d;
            ar >> d;
            v = d;
        }
        for (int& v : words.Int)
            ar >> v;
        m_CmpVal = words.Int[0];
        words.Int[0] = 0;
        m_Reserves.Set(words);
    }
}

ULONGLONG CContact::MinRecordSize(int version)
{
    // Ten items: six 32-bit words and three texts of at least their length byte.
    ULONGLONG size = 7 * 4 + 3;
    if (version >= kVersionNote)
        size += 1;
    if (version >= kVersionFvalflag)
        size += 4;
    if (version >= kVersionReserves)
        size += 4 + 1 + 2 * kReserves * 4;
    return size;
}

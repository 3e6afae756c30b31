#pragma once
#include <cstddef>
#include <memory>

#include "Archive.h"
#include "CString.h"
#include "Framework.h"
#include "Geometry.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"

class CKRMXView;

// Bits of a cell's Branch word: the vertical lines at its left edge.
constexpr UINT kLineUp = 1;   // up to the row above
constexpr UINT kLineDown = 2; // down to the row below
// Both, on the first cell of a statement row: the left power rail.
constexpr UINT kLeftRail = kLineUp | kLineDown;

// One cell of the ladder grid. Every element lives on the heap and belongs to
// a statement, to the editor object's monitor entries or to the cut buffer.
class KREDITOR_API CContact {
public:
    static constexpr int kMonitorSlots = 4;
    static constexpr int kReserves = 25;

    CContact();
    CContact(const CContact& other);
    // Copies everything but the monitoring view and the step-search mark.
    CContact& operator=(const CContact& other);
    ~CContact();

    // Cells are made and freed by the hundred thousand while a program is
    // converted; freed ones are kept for the next (Contact.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* cell, std::size_t size) noexcept;

    CView* GetMonitorView() const { return m_MonitorView; }
    void SetMonitorView(CView* view) { m_MonitorView = view; }
    UINT GetBranch() const { return m_Branch; }
    void SetBranch(UINT branch) { m_Branch = branch; }
    LadderSymbol GetLadderSymbol() const { return m_LadderSymbol; }
    void SetLadderSymbol(LadderSymbol symbol) { m_LadderSymbol = symbol; }
    UINT GetInstructionCode() const { return m_InstructionCode; }
    void SetInstructionCode(UINT code) { m_InstructionCode = code; }
    CString GetOperand() const { return m_Operand; }
    void SetOperand(CString operand) { m_Operand = operand; }
    CString GetOperandVL() const { return m_OperandVL; }
    void SetOperandVL(CString operand) { m_OperandVL = operand; }
    CString GetSubString() const { return m_SubString; }
    void SetSubString(CString text) { m_SubString = text; }
    UINT GetMonitorCount() const { return m_MonitorCount; }
    void SetMonitorCount(UINT count) { m_MonitorCount = count; }
    UINT GetAdditionalInfo() const { return m_AdditionalInfo; }
    void SetAdditionalInfo(UINT info) { m_AdditionalInfo = info; }
    int IsContinueToLeft() const { return m_ContinueToLeft; }
    void SetContinueToLeft(int flag) { m_ContinueToLeft = flag; }
    // No cell ever continues the one above it.
    int IsContinueToUpper() const { return 0; }
    UINT GetMonitorValue() const { return m_MonitorValue; }
    void SetMonitorValue(UINT value) { m_MonitorValue = value; }
    UINT GetMonitorOldValue() const { return m_MonitorOldValue; }
    void SetMonitorOldValue(UINT value) { m_MonitorOldValue = value; }
    int GetFvalflag() const { return m_Fvalflag; }
    void SetFvalflag(int flag) { m_Fvalflag = flag; }
    // The statement's background, set by the statement drawing for each cell.
    // The word after the colour, carried through copies and the clipboard.
    int GetSpare() const { return m_Spare; }
    void SetSpare(int spare) { m_Spare = spare; }
    COLORREF GetBackColor() const { return m_BackColor; }
    void SetBackColor(COLORREF color) { m_BackColor = color; }
    CRect GetMyRect() const { return m_MyRect; }
    void SetMyRect(const CRect& rect) { m_MyRect = rect; }
    UINT GetMonitorType() const { return m_MonitorType; }
    void SetMonitorType(UINT type) { m_MonitorType = type; }
    UINT GetOldMonitorCount() const { return m_OldMonitorCount; }
    void SetOldMonitorCount(UINT count) { m_OldMonitorCount = count; }
    // Slots outside 0..3 answer -1 and take nothing.
    int GetMonitorIndex(int slot) const;
    void SetMonitorIndex(int slot, int index);
    CString GetNote() const { return m_Note; }
    void SetNote(CString note) { m_Note = note; }
    int GetDflag() const { return m_Dflag; }
    void SetDflag(int flag) { m_Dflag = flag; }
    int GetUflag() const { return m_Uflag; }
    void SetUflag(int flag) { m_Uflag = flag; }
    // Entries outside 0..24 answer 0.
    UINT GetDwReserve(int entry) const;
    int GetIntReserve(int entry) const;
    CString GetStrReserve() const { return m_StrReserve; }
    int GetCmpVal() const { return m_CmpVal; }
    void SetCmpVal(int value) { m_CmpVal = value; }
    int GetStepSelect() const { return m_Select; }
    void SetSelect(int select) { m_Select = select; }

    // Draws the cell through the editor object, remembering where.
    void DrawContact(CDC* dc, CKRMXView* view, CRect rect, int& column);
    // The note as the statement's remark box, right of the cells; an offset
    // of -1 puts it after all cells of the document's rows. y is not changed.
    void DrawRemark(CDC* dc, int columnWidth, int lineHeight, unsigned long& y, CKRMXView* view, int columnOffset);

    // A new element with every field of this one, except that it is not
    // monitored: no monitoring view, Spare 0, monitor indices -1.
    CContact* DupContact() const;
    // Empties the cell but keeps its vertical connections and its drawing
    // and monitoring bookkeeping.
    void Clear();

    // The element record. The reader takes the enclosing stream's version,
    // which decides the optional items; archive failures pass to the caller.
    void WriteArchive(CArchive& ar) const;
    void ReadArchive(CArchive& ar, int version);
    // Bytes of the smallest record a stream of the version can hold.
    static ULONGLONG MinRecordSize(int version);

private:
    CView* m_MonitorView = nullptr;
    COLORREF m_BackColor;
    int m_Spare = 0;
    UINT m_Branch = 0;
    LadderSymbol m_LadderSymbol = SymbolNone;
    UINT m_InstructionCode = 0;
    CString m_Operand;
    CString m_OperandVL;
    CString m_SubString;
    UINT m_MonitorCount = 0;
    UINT m_AdditionalInfo = 0;
    int m_ContinueToLeft = 0;
    UINT m_MonitorValue = 0;
    UINT m_MonitorOldValue = 0;
    int m_Fvalflag = 0;
    CRect m_MyRect;
    UINT m_MonitorType = 0;
    UINT m_OldMonitorCount = 0;
    int m_MonitorIndex[kMonitorSlots];
    CString m_Note;
    int m_Dflag = 0;
    int m_Uflag = 0;
    // The first word of the integer reserve: the compare contact's last result.
    int m_CmpVal = -1;
    // The other reserve words of the record. Almost every cell has them all
    // zero, so they are held apart and only when one is not, which keeps the
    // cells that programs hold by the hundred thousand small.
    struct CReserveWords {
        UINT Dw[kReserves] = {};
        int Int[kReserves] = {};
    };
    class CReserves {
    public:
        CReserves() = default;
        CReserves(const CReserves& other) : m_Words(other.m_Words ? new CReserveWords(*other.m_Words) : nullptr) { }
        CReserves& operator=(const CReserves& other)
        {
            if (this != &other)
                m_Words.reset(other.m_Words ? new CReserveWords(*other.m_Words) : nullptr);
            return *this;
        }
        CReserves(CReserves&&) noexcept = default;
        CReserves& operator=(CReserves&&) noexcept = default;
        const CReserveWords* Get() const { return m_Words.get(); }
        void Set(const CReserveWords& words);
        void Reset() { m_Words.reset(); }

    private:
        std::unique_ptr<CReserveWords> m_Words;
    };
    CReserves m_Reserves;
    CString m_StrReserve;
    int m_Select = 0;
};

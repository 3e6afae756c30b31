#pragma once
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"

class CTCoupler;

// What a batch monitor window shows of a run of devices of one family, page
// by page: the grid's layout, the device texts and comments, the values
// read for it and the words the monitor cycle must read. The window only
// draws it.
class KREDITOR_API CBatchMonitorPage {
public:
    // Kinds of the device table that can be shown.
    enum Kind : int {
        Bits = 0,
        Words = 1,
        DoubleWords = 2,
        Floats = 3,
        Timers = 4,
        Counters = 5,
        IndexRegisters = 7
    };
    enum Format : int {
        Decimal = 0,
        Hexadecimal = 1,
        Binary = 2,
        Ascii = 3
    };
    enum Width : int {
        Width16 = 0,
        Width32 = 1,
        WidthFloat = 2
    };
    static constexpr COLORREF kOn = 0x00FFFF;  // yellow
    static constexpr COLORREF kOff = 0xFFFFFF; // white

    explicit CBatchMonitorPage(CTCoupler* coupler);

    // The first device; 0, or message 1024 for a device with an index
    // register or a digit group, or one of a kind the window cannot show
    // (the page keeps its device).
    int SetStart(const CString& operand);
    bool HasDevice() const { return !m_Start.Device.IsEmpty(); }
    const tagOPERAND_INFO& Start() const { return m_Start; }
    CString StartText() const;
    int Kind() const;

    // The format and width buttons as the device kind allows them.
    struct Buttons {
        bool formatShown = false;
        bool widthShown = false;
        bool enabled[3] = {true, true, true}; // 16-bit, 32-bit, float
    };
    const Buttons& GetButtons() const { return m_Buttons; }
    void ShowRadioButtons();
    void SetFormat(int format);
    void SetWidth(int width);
    void SetComments(bool on);
    bool Comments() const { return m_Comment; }
    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }

    // Lays the grid out for the start device and fills its device texts.
    void ChangeStyle();
    // Paging: nothing when the direction is not open.
    void Next();
    void Prev();
    void JumpTo(int number);

    int Rows() const { return m_Rows; }
    int Columns() const { return static_cast<int>(m_ColumnWidths.size()); }
    const std::vector<int>& ColumnWidths() const { return m_ColumnWidths; }
    CString Cell(int row, int column) const;
    COLORREF CellColour(int row, int column) const;
    int ShownCount() const { return m_Shown; }
    int PageSize() const { return m_PageSize; }
    CString Title() const { return m_Title; }
    bool PrevEnabled() const { return m_PrevEnabled; }
    bool NextEnabled() const { return m_NextEnabled; }
    // The bit devices get Set and Reset, the others one button for values.
    bool BitButtons() const { return !HasDevice() || Kind() == Bits; }
    // The words the monitor cycle reads for the page (for a timer or
    // counter series: each of the current and the preset values).
    int WordCount() const;
    // The columns one device takes, and the device column of a cell's group.
    int GroupWidth() const;
    int DeviceColumn(int column) const { return column - column % GroupWidth(); }
    bool IsCommentColumn(int column) const { return m_Comment && column % GroupWidth() == GroupWidth() - 1; }

    // The values read for the page.
    void Update(const CWordArray& values, const CWordArray& presets);
    // The text of the word(s) at the index in the page's format and width.
    CString GetDataFormat(const CWordArray& values, int index) const;
    // The same for a given format and width.
    CString FormatValue(const CWordArray& values, int index, int format, int width) const;

private:
    struct Slot {
        int row;
        int column; // the group's device column
        int offset; // device number from the start
    };
    bool IsWordKind() const;
    bool ShowsTwoWords() const;
    void DisplayOM();
    void SetCell(int row, int column, const CString& text);
    void MoveStart(int number);

    CTCoupler* m_pCoupler;
    tagOPERAND_INFO m_Start;
    int m_Lowest = 0;
    bool m_Comment = false;
    int m_LC = 0;
    int m_Format = Decimal;
    int m_Width = Width16;
    int m_KeepWidth = 0;
    Buttons m_Buttons;
    int m_Rows = 0;
    std::vector<int> m_ColumnWidths;
    std::vector<CString> m_Cells;
    std::vector<COLORREF> m_Colours; // 0: not set yet
    std::vector<Slot> m_Slots;
    int m_Shown = 0;
    int m_PageSize = 0;
    CString m_Title;
    bool m_PrevEnabled = false;
    bool m_NextEnabled = false;
};

#pragma once
#include "CellGrid.h"
#include "Interface/InstructionTypes.h"
#include "KRP/Project/DeviceMemory.h"

class IConfigHost;

// What the device memory dialog edits, without its widgets: one of the
// project's memory blocks, shown one device kind at a time in a grid of
// ten (eight for hexadecimally numbered kinds) devices a row. The dialog
// works on a copy of the block: a jump to another kind stores the grid into
// the copy, OK checks the value being edited, stores the grid and puts the
// copy in the project's place in one step, written to the device-memory file
// at once; Cancel leaves the block as it was.
class CDeviceMemoryEdit {
public:
    static constexpr int kVisibleRows = 31;
    static constexpr COLORREF kPastCountColor = RGB(192, 192, 192);

    // number: the block's MemoryNo, 1 to 16.
    CDeviceMemoryEdit(IConfigHost& host, int number, const CString& name);

    // Copies the block and shows D from D0, the cursor on D0.
    void OnInitDialog();
    // Shows the kind of the device in the jump text, the cursor on its
    // number; a text that names the kind shown already changes nothing. A
    // text that is no device of the table, a bit device or a 32-bit one is
    // refused with its message and the grid stays as it is. false when the
    // grid was not switched.
    bool OnDeviceJump();
    // true when the block was stored and written: the dialog closes. A value
    // being edited that does not pass, or a file that cannot be written,
    // keeps the dialog open with the block as it was.
    bool Commit();
    // true when the dialog may close: nothing differs from the block, or the
    // user agreed to drop the changes.
    bool OnCancel();

    // The value being edited: 0 when it passes, -1 after "输入值不正确".
    int CheckInputData();
    // Empty, or a decimal number from -32768 to 32767 with an optional sign.
    static bool IsValidValue(const CString& text);
    // A value of the copy or the grid differs from the project's block.
    bool IsChanged() const;
    // The copy with the grid stored into it.
    DeviceMemoryInfo Edited() const;

    // The devices a kind has in the device table; -1 for a kind the block
    // keeps no values for.
    static int getOmMax(const CString& device, const tagMEMORY_TABLE* row);

    CCellGrid& Grid() { return m_Grid; }
    const CString& GetShownDevice() const { return m_ShownDevice; }
    int GetDeviceCount() const { return m_DeviceCount; }
    int GetCellsPerRow() const { return m_PerRow; }
    // The grid cell of a device number of the shown kind.
    int RowOf(int number) const { return number / m_PerRow + 1; }
    int ColOf(int number) const { return number % m_PerRow + 1; }
    const CString& GetMemoryName() const { return m_MemoryName; }

    CString m_JumpText;

private:
    DeviceMemoryInfo* ProjectBlock() const;
    int NumberOf(int row, int col) const { return (row - 1) * m_PerRow + (col - 1); }
    void OnCalcRowColNum(int count, const tagOPERAND_INFO& operand);
    void OnDisplayGrd();
    void OnMemoryToGrd(const CString& device);
    void OnGrdToMemory(DeviceMemoryInfo& block) const;
    void SetAllZerosToGrd();
    void SetAreaZerosToGrd(int row, int col);
    int SetDataToGrd(int start, int count, const std::vector<WORD>& values);
    void SetCellValue(int number, const CString& text);

    IConfigHost& m_Host;
    int m_MemoryNo;
    CString m_MemoryName;
    DeviceMemoryInfo m_Block;
    CCellGrid m_Grid;
    int m_DeviceCount = 0;
    int m_PerRow = 10;
    bool m_Hex = false;
    int m_RowNum = 0;
    int m_ColNum = 0;
    int m_FillRow = 1;
    int m_FillCol = 1;
    CString m_ShownDevice;
};

#pragma once
#include <vector>

#include "CString.h"
#include "Interface/CanNetConfig.h"

class IConfigHost;

// What the axis window does with one of the 16 CAN axes, without its
// widgets. The fields hold what the window shows: each choice as the index
// of its entry (-1 for a stored value no entry stands for: it is kept) and
// each number and input as typed. Commit reads and checks them all, and only
// then writes the record in one step and saves the CAN part; a refused OK
// leaves the record and the file as they were.
class CCanAxisEdit {
public:
    enum : int {
        IDC_ENABLE = 1602,
        IDC_UNIT = 1603,
        IDC_DEN = 1604,
        IDC_NUM = 1605,
        IDC_CURVE = 1606,
        IDC_JERK = 1607,
        IDC_HOME_DIR = 1612,
        IDC_AXIS_NO = 1613,
        IDC_DOG = 1614,
        IDC_STOP_MODE = 1615,
        IDC_FOR_LIMIT = 1616,
        IDC_REV_LIMIT = 1617,
        IDC_SPEED_H = 1618,
        IDC_SPEED_L = 1619,
    };
    static constexpr int kNumberLimit = 10; // characters of a number field
    static constexpr int kInputLimit = 3;   // characters of an input field
    // The X inputs an axis may use: X10 to X317.
    static constexpr int kLowestInput = 10;
    static constexpr int kHighestInput = 317;

    CCanAxisEdit(IConfigHost& host, int axis);

    // Fills the fields from the record.
    void OnInitDialog();
    // The axis as the window names it: 101 to 116.
    CString AxisNumber() const;
    // The second unit type scales by Den/Num; the second curve type uses the
    // jerk time. Their fields are greyed out otherwise.
    bool IsGearEnabled() const { return m_UnitType != 0; }
    bool IsJerkEnabled() const { return m_CurveType != 0; }

    // The entries of a choice box; entry k stands for the stored value k.
    static std::vector<CString> Entries(int box);

    // An input field's text as just typed: every character no octal number
    // holds is pointed out, one message each. Answers how many there were;
    // the text stays as typed.
    static int OnInputEdited(const CString& text);

    // 0 when every field is good, else the message id; focus names the field
    // to take the focus.
    UINT Check(int* focus = nullptr) const;
    // true when the record was written (and the part saved, or its failure
    // reported); false with the field to take the focus after the message.
    bool Commit(int& focus);

    int m_Enable = 0;
    int m_UnitType = 0;
    int m_CurveType = 0;
    int m_HomeDir = 0;
    int m_HomeStopMode = 0;
    CString m_Den, m_Num, m_JerkTime, m_HomeSpeedH, m_HomeSpeedL;
    CString m_Dog, m_ForLimit, m_RevLimit;

private:
    struct NumberField {
        int id;
        const CString& text;
        DWORD low, high;
    };
    std::vector<NumberField> NumberFields() const;

    IConfigHost& m_Host;
    int m_Axis;
};

// What the axis group window does with one of the 8 groups. The four boxes
// are held as entry indexes; Commit checks the two axes of a group in use,
// then writes the record in one step and saves the CAN part.
class CCanGroupEdit {
public:
    enum : int {
        IDC_GROUP_NO = 1612,
        IDC_AXIS_X = 1614,
        IDC_MODE = 1615,
        IDC_AXIS_Y = 1616,
        IDC_IN_USE = 1617,
    };

    CCanGroupEdit(IConfigHost& host, int group);

    void OnInitDialog();
    // The group as the window names it: 701 to 708.
    CString GroupNumber() const;
    // "-" (no axis), then "101" to "116".
    static std::vector<CString> AxisEntries();
    static std::vector<CString> InUseEntries();
    static std::vector<CString> ModeEntries();

    // 0 when the group can be stored, else the message id; focus names the
    // box to take the focus.
    UINT Check(int* focus = nullptr) const;
    bool Commit(int& focus);

    int m_InUse = 0;
    int m_AxisX = 0;
    int m_AxisY = 0;
    int m_InterpMode = 0;

private:
    IConfigHost& m_Host;
    int m_Group;
};

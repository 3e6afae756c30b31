#pragma once
#include <vector>

#include "CString.h"
#include "EditTextIds.h"
#include "Interface/CanNetConfig.h"
#include "KREditor/KREditorExport.h"

// The motion-control instructions name an interpolation item of the
// project's CAN configuration by its number; the item carries the motion.
// What the list of a kind's items and the two item windows decide lives
// here, free of widgets; the windows only show fields and forward.
namespace kr::motion {

// The kinds of motion-control instruction, as the list and the item
// windows are opened for them.
enum Kind : int {
    kLinear = 2,   // MCLIN
    kByRadius = 4, // MCCRT: end position, radius and arc
    kByCentre = 5, // MCCCA: centre and angle
    kByMiddle = 6, // MCCMT: end position and a middle point
};

// The position operands of a circular item, in the order the list shows
// them and their names are numbered. A linear item has only the first two.
enum Position : int {
    PosX,
    PosY,
    CentreX,
    CentreY,
    MiddleX,
    MiddleY,
    Angle,
    Radius,
    kPositions
};

// Device kinds of the operands, in the order their boxes list them.
inline constexpr const char* kPositionDevices[] = {"K", "H", "D", "R"};
inline constexpr const char* kFlagDevices[] = {"M", "S"};
inline constexpr const char* kErrorDevices[] = {"D", "R"};
inline constexpr int kPositionDeviceH = 1;
// The axis groups an item may move: 701 to 708.
inline constexpr int kFirstGroup = 701;
inline constexpr int kGroups = 8;
// Position texts are kept to this many characters.
inline constexpr int kPositionTextLimit = 10;

// The keyword a typed line begins with (trimmed, in capitals; "DMCLIN" and
// the other double-word forms included) and the kind of list it opens; 0
// when the line begins with none.
KREDITOR_API int KindOfLine(const CString& line, CString* keyword = nullptr);

// Operand texts of an item's fields: device letter then number; empty for
// a device kind no box offers.
KREDITOR_API CString PositionText(const AxisPosStatus_t& pos);
KREDITOR_API CString FlagText(const AxisRunStatus_t& flag);
KREDITOR_API CString ErrorText(const AxisRunStatus_t& code);

// The item records of a circular kind; null for any other kind.
KREDITOR_API MccAxis_t* CircularPart(CanNetConfig& config, int kind);
KREDITOR_API const MccAxis_t* CircularPart(const CanNetConfig& config, int kind);

// The number a new item of the kind gets: one past the highest number the
// kind holds (so a number never repeats, whatever order the items are
// stored in), or the kind's first number when it has none; -1 when the
// highest is already 65535, the last number the record can hold.
KREDITOR_API int NextItemNumber(const CanNetConfig& config, int kind);

// The list of one kind's items and the operand text of the one chosen.
class KREDITOR_API CMcInstructionList {
public:
    // The configuration is edited in place: an item made with "New" stays
    // in it whether the list ends with OK or Cancel.
    CMcInstructionList(int kind, CanNetConfig* config) : m_Kind(kind), m_pConfig(config) { }

    int Kind() const { return m_Kind; }
    // String ids of the column headers.
    std::vector<UINT> Headers() const;
    int RowCount() const;
    // The cell texts of a row; row i shows item i of the kind.
    std::vector<CString> Row(int row) const;
    // Opens the item window of the kind; true when it appended an item,
    // whose row is then the last one.
    bool OnNew();
    // The operand text of the item shown in a row: each operand preceded by
    // one blank, e.g. " K3 K701 D100 D102 M10 D200". The first item with
    // the row's number is used; empty when the row is -1 (none chosen) or
    // names no item.
    CString MakeInstruction(int row) const;

private:
    int m_Kind;
    CanNetConfig* m_pConfig;
};

// The fields of an item window as the engineer fills them. Number fields
// are kept as typed so that the checks see what was typed.
struct ItemForm {
    struct Operand {
        int Device = 0; // entry of the operand's device box
        CString Text;
    };
    int Number = 0; // shown, not typed: new items are always numbered here
    int Group = 0;  // entry of the group box: 701 + Group
    CString Velocity, AccTime, DecTime, JerkTime;
    int CircMode = 0; // 0 MCCRT, 1 MCCCA, 2 MCCMT
    int Arc = 0;      // 0 minor arc, 1 major arc
    Operand Pos[kPositions];
    Operand Complete, Busy, Error;
};

// New items of one kind: the form they start with, its checks, and the
// append that ends a window with OK. Nothing is changed unless every check
// passes; then the item is appended in one step.
class KREDITOR_API CMotionItemRule {
public:
    CMotionItemRule(int kind, CanNetConfig& config) : m_Kind(kind), m_Config(config) { }

    int Kind() const { return m_Kind; }
    bool IsLinear() const { return m_Kind == kLinear; }
    // Whether the kind uses a position (its field is enabled), and the
    // positions checked, in the order they are checked.
    bool Uses(Position pos) const;
    std::vector<Position> Checked() const;
    // The lowest and highest velocity: a circular item stores it in 16 bits.
    int MaxVelocity() const;

    // 0 when a new item can be made, else the id of the message that says
    // why not (the kind's numbers are used up).
    UINT CanCreate() const;
    // The form a new item opens with.
    ItemForm NewForm() const;
    // Checks the form; the position texts are trimmed in place. False with
    // the message and its icon when a field is refused.
    bool Check(ItemForm& form, CString& message, UINT& icon) const;
    // Checks, shows the refusal when there is one, and appends the item;
    // true when it was appended.
    bool Save(ItemForm& form);

private:
    int m_Kind;
    CanNetConfig& m_Config;
};

} // namespace kr::motion

/*
 * Turns the stored motion items of a CanNetConfig into list rows and instruction operands, and
 * turns a filled-in form into a new stored item. Linear items lie in Mclin; each circular kind has
 * its own part, which CircularPart picks. The list side reads the items and builds cells and
 * operands through the same device text helpers. On the entry side NewForm supplies the starting
 * values, and Save runs Check before it converts any text and appends the item. Numbering rests on
 * the highest number stored, so it is worked out afresh whenever it is needed.
 */
#include "MotionItems.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Common.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Ui/EditorUi.h"
#include "MessageBox.h"
#include "Resources.h"

namespace kr::motion {
namespace {

// A name and its D form carry the same kind, so a caller of KindOfLine can tell them apart only by
// the keyword it hands out.
struct Keyword {
    const char* Text;
    int Kind;
};
// The double-word forms are tested after the plain ones, as the table has
// always been read; no keyword is a prefix of another, so the order never
// decides.
constexpr Keyword kKeywords[] = {
    {"MCLIN", kLinear},   {"DMCLIN", kLinear},   {"MCCRT", kByRadius}, {"DMCCRT", kByRadius},
    {"MCCCA", kByCentre}, {"DMCCCA", kByCentre}, {"MCCMT", kByMiddle}, {"DMCCMT", kByMiddle},
};

// The type is an index into the device table, and count has to be that table's length. A stored
// type outside it gives an empty text instead of a read past the end.
CString MotionDeviceText(const char* const* devices, int count, int type, const CString& number)
{
    if (type < 0 || type >= count)
        return CString();
    return CString(devices[type]) + number;
}

// Whole decimal numbers only, as the number fields take them.
bool ParseInteger(const CString& text, long long& value)
{
    CString t = text;
    t.Trim();
    // Twelve characters, sign included, always fit a long long, so strtoll cannot overflow. A text
    // such as 3000000000 therefore parses and is left to the caller's range test.
    if (t.IsEmpty() || t.GetLength() > 12)
        return false;
    const char* s = t.GetString();
    // One leading sign is allowed, but a sign alone is no number. The value is not touched when
    // the text is refused.
    int i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (s[i] == '\0')
        return false;
    for (int k = i; s[k]; ++k)
        if (s[k] < '0' || s[k] > '9')
            return false;
    value = std::strtoll(s, nullptr, 10);
    return true;
}

// Counts on from the highest number and does not fill gaps: 10000 and 10002 give 10003. Numbers
// are stored in a WORD, so once 65535 is taken the result is -1.
template <typename Items> int NextNumber(const Items& items, int first)
{
    if (items.empty())
        return first;
    int highest = 0;
    for (const auto& item : items)
        highest = std::max<int>(highest, item.No);
    return highest >= 0xFFFF ? -1 : highest + 1;
}

// Matters only while a kind has no items; after that NextNumber goes by what is stored.
int FirstNumber(int kind)
{
    switch (kind) {
    case kByRadius: return 10000;
    case kByCentre: return 20000;
    case kByMiddle: return 30000;
    default: return 0;
    }
}

} // namespace

// Only the start of the trimmed, upper-cased line is compared, so operands may follow the keyword.
// Without a match the result is 0 and keyword keeps its old content; keyword may be null.
int KindOfLine(const CString& line, CString* keyword)
{
    CString upper = line;
    upper.Trim();
    upper.MakeUpper();
    for (const Keyword& k : kKeywords) {
        const int length = static_cast<int>(std::char_traits<char>::length(k.Text));
        if (upper.Left(length) == k.Text) {
            if (keyword)
                *keyword = k.Text;
            return k.Kind;
        }
    }
    return 0;
}

// The number of a position is already text and is taken as it stands, so hexadecimal digits
// survive. Flags and error codes hold an integer and go through DecimalText.
CString PositionText(const AxisPosStatus_t& pos) { return MotionDeviceText(kPositionDevices, 4, pos.Type, pos.No); }

CString FlagText(const AxisRunStatus_t& flag)
{
    return MotionDeviceText(kFlagDevices, 2, flag.Type, DecimalText(flag.No));
}

CString ErrorText(const AxisRunStatus_t& code)
{
    return MotionDeviceText(kErrorDevices, 2, code.Type, DecimalText(code.No));
}

// Null for the linear kind and for an unknown one. The pointer leads into config itself, so what
// is pushed through it is stored there.
MccAxis_t* CircularPart(CanNetConfig& config, int kind)
{
    switch (kind) {
    case kByRadius: return &config.Mccrt;
    case kByCentre: return &config.Mccca;
    case kByMiddle: return &config.Mccmt;
    default: return nullptr;
    }
}

const MccAxis_t* CircularPart(const CanNetConfig& config, int kind)
{
    // The cast only reaches the overload above, which takes an address and writes nothing; the
    // result is const again.
    return CircularPart(const_cast<CanNetConfig&>(config), kind);
}

// A result of -1 means that no item can be added, either because the numbers are used up or
// because the kind has no part.
int NextItemNumber(const CanNetConfig& config, int kind)
{
    if (kind == kLinear)
        return NextNumber(config.Mclin.Items, FirstNumber(kind));
    const MccAxis_t* part = CircularPart(config, kind);
    return part ? NextNumber(part->Items, FirstNumber(kind)) : -1;
}

// ---- the list --------------------------------------------------------------------------

std::vector<UINT> CMcInstructionList::Headers() const
{
    // The order here must match the cells that Row returns for the same kind, since nothing else
    // ties a heading to its column.
    if (m_Kind == kLinear)
        return {kHeadNo,  kHeadGroup, kNamePosX,     kNamePosX + 1, kHeadVelocity, kHeadAcc,
                kHeadDec, kHeadJerk,  kHeadComplete, kHeadBusy,     kHeadError};
    std::vector<UINT> ids = {kHeadNo, kHeadCircMode, kHeadGroup, kHeadVelocity, kHeadAcc, kHeadDec, kHeadJerk};
    // The position names have consecutive ids in the order of Position; Check relies on the same
    // order when it names a refused field.
    for (UINT id = kNamePosX; id < kNamePosX + static_cast<UINT>(kPositions); ++id)
        ids.push_back(id);
    ids.insert(ids.end(), {kHeadArc, kHeadComplete, kHeadBusy, kHeadError});
    return ids;
}

int CMcInstructionList::RowCount() const
{
    if (!m_pConfig)
        return 0;
    if (m_Kind == kLinear)
        return static_cast<int>(m_pConfig->Mclin.Items.size());
    const MccAxis_t* part = CircularPart(*m_pConfig, m_Kind);
    return part ? static_cast<int>(part->Items.size()) : 0;
}

std::vector<CString> CMcInstructionList::Row(int row) const
{
    // RowCount is 0 without a configuration or for a kind without a part, so this test also guards
    // the dereferences below.
    if (row < 0 || row >= RowCount())
        return {};
    if (m_Kind == kLinear) {
        const AxisGroupMclin_t& it = m_pConfig->Mclin.Items[static_cast<size_t>(row)];
        return {DecimalText(it.No),
                DecimalText(it.GrpNo),
                PositionText(it.GrpSetPosX),
                PositionText(it.GrpSetPosY),
                DecimalText(it.GrpVelocity),
                DecimalText(it.GrpSetACCTime),
                DecimalText(it.GrpSetDCCTime),
                DecimalText(it.GrpSetJerkTime),
                FlagText(it.Complete),
                FlagText(it.Busy),
                ErrorText(it.ErrCode)};
    }
    const AxisGroupMcc_t& it = CircularPart(*m_pConfig, m_Kind)->Items[static_cast<size_t>(row)];
    // Indexed by CircMode, which Save stores as the distance of the kind from kByRadius. A stored
    // mode above 2 leaves the cell empty, as does an arc direction other than 0 or 1.
    static const char* const kModes[] = {"MCCRT", "MCCCA", "MCCMT"};
    return {DecimalText(it.No),
            it.CircMode < 3 ? CString(kModes[it.CircMode]) : CString(),
            DecimalText(it.GrpNo),
            DecimalText(it.GrpVelocity),
            DecimalText(it.GrpSetACCTime),
            DecimalText(it.GrpSetDCCTime),
            DecimalText(it.GrpSetJerkTime),
            PositionText(it.GrpSetPosX),
            PositionText(it.GrpSetPosY),
            PositionText(it.CirCenterX),
            PositionText(it.CirCenterY),
            PositionText(it.MidPointX),
            PositionText(it.MidPointY),
            PositionText(it.CirAngle),
            PositionText(it.Radius),
            it.CirDir == 0       ? EditorString(kMinorArc)
                : it.CirDir == 1 ? EditorString(kMajorArc)
                                 : CString(),
            FlagText(it.Complete),
            FlagText(it.Busy),
            ErrorText(it.ErrCode)};
}

bool CMcInstructionList::OnNew()
{
    if (!m_pConfig)
        return false;
    // Taken before the dialog runs, because OK alone does not prove that an item was stored; the
    // list must also have grown.
    const int before = RowCount();
    return kr::GetEditorUi().RunMotionItem(m_Kind, *m_pConfig) == IDOK && RowCount() > before;
}

// Returns the operands only, without a mnemonic. Each has a space in front, so item 10000 begins
// with " K10000" and the text can be put straight after a keyword. The busy flag is not among the
// operands.
CString CMcInstructionList::MakeInstruction(int row) const
{
    const std::vector<CString> cells = Row(row);
    if (cells.empty())
        return CString();
    // The item is found again by the number in the row's first cell. A row that gave cells also
    // proves that the configuration and the part exist.
    const long long no = std::strtoll(cells[0].GetString(), nullptr, 10);
    auto operands = [](std::initializer_list<CString> list) {
        CString text;
        for (const CString& op : list)
            text += " " + op;
        return text;
    };
    if (m_Kind == kLinear) {
        for (const AxisGroupMclin_t& it : m_pConfig->Mclin.Items)
            if (it.No == no)
                return operands({"K" + DecimalText(it.No), "K" + DecimalText(it.GrpNo), PositionText(it.GrpSetPosX),
                                 PositionText(it.GrpSetPosY), FlagText(it.Complete), ErrorText(it.ErrCode)});
        return CString();
    }
    for (const AxisGroupMcc_t& it : CircularPart(*m_pConfig, m_Kind)->Items) {
        if (it.No != no)
            continue;
        const CString head = operands({"K" + DecimalText(it.No), "K" + DecimalText(it.GrpNo)});
        const CString tail = operands({FlagText(it.Complete), ErrorText(it.ErrCode)});
        switch (m_Kind) {
        case kByRadius:
            return head +
                operands({PositionText(it.GrpSetPosX), PositionText(it.GrpSetPosY), PositionText(it.Radius)}) + tail;
        case kByCentre:
            return head +
                operands({PositionText(it.CirCenterX), PositionText(it.CirCenterY), PositionText(it.CirAngle)}) + tail;
        // Of the kinds that have a circular part, only kByMiddle is left here.
        default:
            return head +
                operands({PositionText(it.GrpSetPosX), PositionText(it.GrpSetPosY), PositionText(it.MidPointX),
                          PositionText(it.MidPointY)}) +
                tail;
        }
    }
    return CString();
}

// ---- new items -------------------------------------------------------------------------

std::vector<Position> CMotionItemRule::Checked() const
{
    // The order is the order of testing, so it decides which field is reported first. Uses draws
    // on the same list, so a position added here is both checked and saved.
    switch (m_Kind) {
    case kByRadius: return {Radius, PosX, PosY};
    case kByCentre: return {CentreX, CentreY, Angle};
    case kByMiddle: return {PosX, PosY, MiddleX, MiddleY};
    default: return {PosX, PosY};
    }
}

bool CMotionItemRule::Uses(Position pos) const
{
    const std::vector<Position> used = Checked();
    return std::find(used.begin(), used.end(), pos) != used.end();
}

// Save stores a circular velocity in a WORD and a linear one in a DWORD. INT_MAX also fits the int
// with which Check prints the limit.
int CMotionItemRule::MaxVelocity() const { return IsLinear() ? INT_MAX : 0xFFFF; }

// Returns 0 when an item can be added, otherwise the id of the text that tells why not.
UINT CMotionItemRule::CanCreate() const { return NextItemNumber(m_Config, m_Kind) < 0 ? UINT(kNumbersUsedUp) : 0u; }

ItemForm CMotionItemRule::NewForm() const
{
    ItemForm form;
    // When no number is left the form shows 0 instead of -1; Check refuses such a form anyway.
    form.Number = std::max(NextItemNumber(m_Config, m_Kind), 0);
    form.Velocity = "500";
    form.AccTime = "100";
    form.DecTime = "100";
    form.JerkTime = "0";
    form.CircMode = IsLinear() ? 0 : m_Kind - kByRadius;
    // A linear item's set position starts empty, a circular item's
    // positions at K0.
    for (ItemForm::Operand& op : form.Pos)
        op.Text = IsLinear() ? "" : "0";
    form.Complete.Text = form.Busy.Text = form.Error.Text = "0";
    return form;
}

// Stops at the first failure and leaves its text in message. The form is changed on the way: a
// group out of range becomes 0, and the positions of the kind are trimmed.
bool CMotionItemRule::Check(ItemForm& form, CString& message, UINT& icon) const
{
    icon = MB_ICONEXCLAMATION;
    if (CanCreate() != 0) {
        message = EditorString(kNumbersUsedUp);
        return false;
    }
    struct Range {
        CString* Text;
        long long Low, High;
    };
    // The upper limits let Save narrow the values without loss: the times fit a WORD, the flag
    // numbers an int. A velocity of 70000 passes for a linear item but is refused for a circular
    // one, whose limit is 65535.
    const Range ranges[] = {
        {&form.Velocity, 1, MaxVelocity()}, {&form.AccTime, 1, 32767},         {&form.DecTime, 1, 32767},
        {&form.JerkTime, 0, 32767},         {&form.Complete.Text, 0, INT_MAX}, {&form.Busy.Text, 0, INT_MAX},
        {&form.Error.Text, 0, INT_MAX},
    };
    for (const Range& r : ranges) {
        long long value = 0;
        if (!ParseInteger(*r.Text, value)) {
            message = EditorString(kNotAnInteger);
            return false;
        }
        if (value < r.Low || value > r.High) {
            message.Format(EditorString(kOutOfRange).GetString(), static_cast<int>(r.Low), static_cast<int>(r.High));
            return false;
        }
    }
    // The group is an index from 0 here; Save adds kFirstGroup to it.
    if (form.Group < 0 || form.Group >= kGroups)
        form.Group = 0;

    // From here on refusals concern positions and carry the question icon, unlike the number
    // fields above.
    icon = MB_ICONQUESTION;
    auto refuse = [&](Position pos, UINT reason) {
        message.Format(EditorString(kPositionRefused).GetString(),
                       EditorString(kNamePosX + static_cast<UINT>(pos)).GetString(), EditorString(reason).GetString());
        return false;
    };
    // Returns 0 for an acceptable text, otherwise the id of the reason. "1F" passes only with the
    // H device, and a sign is refused with every device. An empty text would pass, so emptiness is
    // tested separately before each call.
    auto badChar = [&](const ItemForm::Operand& op) -> UINT {
        const bool hex = op.Device == kPositionDeviceH;
        for (int i = 0; i < op.Text.GetLength(); ++i) {
            const char c = op.Text[i];
            const bool digit = c >= '0' && c <= '9';
            if (hex && !digit && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
                return kReasonNotHex;
            if (!hex && !digit)
                return kReasonNotDecimal;
        }
        return op.Text.GetLength() > kPositionTextLimit ? UINT(kReasonNotDecimal) : 0u;
    };
    const std::vector<Position> checked = Checked();
    // Trimmed in the form itself, because Save stores these texts without trimming them again.
    for (Position pos : checked)
        form.Pos[pos].Text.Trim();
    if (IsLinear()) {
        // Both fields are tested for emptiness before either's characters.
        for (Position pos : checked)
            if (form.Pos[pos].Text.IsEmpty())
                return refuse(pos, kReasonEmpty);
        for (Position pos : checked)
            if (const UINT why = badChar(form.Pos[pos]))
                return refuse(pos, why);
        return true;
    }
    // Here each position is tested completely before the next. A radius of "x" with an empty X
    // position reports the radius, whereas a linear item with "x" and an empty Y position reports
    // the empty field.
    for (Position pos : checked) {
        if (form.Pos[pos].Text.IsEmpty())
            return refuse(pos, kReasonEmpty);
        if (const UINT why = badChar(form.Pos[pos]))
            return refuse(pos, why);
    }
    return true;
}

// Checks the form itself, so callers need not call Check first. On a refusal the message is shown
// and the configuration stays as it was.
bool CMotionItemRule::Save(ItemForm& form)
{
    CString message;
    UINT icon = 0;
    if (!Check(form, message, icon)) {
        kr::CResourceModuleGuard resources(kr::kEditorModule);
        AfxMessageBox(message.GetString(), MB_OK | icon);
        return false;
    }
    // The number is taken again here, not from the form, so that the new
    // item can never share one with an item already stored.
    const WORD number = static_cast<WORD>(NextItemNumber(m_Config, m_Kind));
    // May differ from the number NewForm put in. Check has already refused the -1 case, so the
    // cast to WORD keeps the value.
    form.Number = number;
    long long value = 0;
    // The parse result can be ignored because Check has accepted each text passed here. On a
    // failed parse, value would still hold the previous field's number.
    auto integer = [&value](const CString& text) {
        ParseInteger(text, value);
        return value;
    };
    // A position the kind does not use gets the number 0 whatever its form field holds, so
    // leftover input is not stored.
    auto pos = [this, &form](Position p) {
        AxisPosStatus_t status;
        status.No = "0";
        if (Uses(p)) {
            status.Type = static_cast<WORD>(form.Pos[p].Device);
            status.No = form.Pos[p].Text;
        }
        return status;
    };
    auto run = [&integer](const ItemForm::Operand& op) {
        AxisRunStatus_t status;
        status.Type = static_cast<WORD>(op.Device);
        status.No = static_cast<int>(integer(op.Text));
        return status;
    };
    const WORD group = static_cast<WORD>(kFirstGroup + form.Group);
    if (IsLinear()) {
        AxisGroupMclin_t item;
        item.No = number;
        item.GrpNo = group;
        item.GrpVelocity = static_cast<DWORD>(integer(form.Velocity));
        item.GrpSetACCTime = static_cast<WORD>(integer(form.AccTime));
        item.GrpSetDCCTime = static_cast<WORD>(integer(form.DecTime));
        item.GrpSetJerkTime = static_cast<WORD>(integer(form.JerkTime));
        item.GrpSetPosX = pos(PosX);
        item.GrpSetPosY = pos(PosY);
        item.Complete = run(form.Complete);
        item.Busy = run(form.Busy);
        item.ErrCode = run(form.Error);
        m_Config.Mclin.Items.push_back(item);
        // Count is held separately from the vector and has to be updated after every push.
        m_Config.Mclin.Count = static_cast<int>(m_Config.Mclin.Items.size());
        return true;
    }
    AxisGroupMcc_t item;
    item.No = number;
    item.GrpNo = group;
    item.GrpVelocity = static_cast<WORD>(integer(form.Velocity));
    item.GrpSetACCTime = static_cast<WORD>(integer(form.AccTime));
    item.GrpSetDCCTime = static_cast<WORD>(integer(form.DecTime));
    item.GrpSetJerkTime = static_cast<WORD>(integer(form.JerkTime));
    // Taken from the kind, not from the form, so it always agrees with the part the item goes
    // into.
    item.CircMode = static_cast<BYTE>(m_Kind - kByRadius);
    // Any choice other than 1 is stored as 0, so a saved item always has an arc text in Row.
    item.CirDir = static_cast<BYTE>(form.Arc == 1 ? 1 : 0);
    // Every position is written; those the kind does not use hold K0.
    item.GrpSetPosX = pos(PosX);
    item.GrpSetPosY = pos(PosY);
    item.CirCenterX = pos(CentreX);
    item.CirCenterY = pos(CentreY);
    item.CirAngle = pos(Angle);
    item.MidPointX = pos(MiddleX);
    item.MidPointY = pos(MiddleY);
    item.Radius = pos(Radius);
    item.Complete = run(form.Complete);
    item.Busy = run(form.Busy);
    item.ErrCode = run(form.Error);
    // Cannot be null: linear items have returned above, and for a kind without a part
    // NextItemNumber gives -1, which Check refuses.
    MccAxis_t* part = CircularPart(m_Config, m_Kind);
    part->Items.push_back(item);
    part->Count = static_cast<int>(part->Items.size());
    return true;
}

} // namespace kr::motion

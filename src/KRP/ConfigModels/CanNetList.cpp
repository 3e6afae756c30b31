/*
 * Shows one kind of CAN motion record from the project as a table of text, the kind being fixed at
 * construction. Headers, RowCount and Row each switch on that kind, and OnInitDialog joins them
 * into the list control. Rows are read from the project whenever they are needed, not cached.
 * OpenChildWindow runs the editor for the selected axis or group and then refills that one row
 * through FillRow.
 */
#include "CanNetList.h"

#include "CanAxisEdit.h"
#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "KREditor/Edit/MotionItems.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_CanNetList";

// "X" and the input's number as written.
CString Input(const XPoint_t& point) { return "X" + point.Name; }

// Any value but 0 takes the second text: a stored 5 reads like a 1 here, while the edit windows
// show no entry for it.
CString Choice(int value, UINT whenZero, UINT otherwise) { return ConfigText(value == 0 ? whenZero : otherwise); }

CString Literal(const char* utf8) { return CString::FromUtf8(utf8); }

// The circular items in the order the list shows them: the last kind's
// items first, each kind's own in the order they were made.
std::vector<const AxisGroupMcc_t*> CircularRows(const CanNetConfig& cfg)
{
    // The pointers lead into the project's own items, so the result holds only until those change;
    // build it anew for each use. With 2, 1 and 3 items in Mccmt, Mccca and Mccrt, row 2 is the
    // one Mccca item and row 3 the first of Mccrt.
    std::vector<const AxisGroupMcc_t*> rows;
    for (const MccAxis_t* part : {&cfg.Mccmt, &cfg.Mccca, &cfg.Mccrt})
        for (const AxisGroupMcc_t& item : part->Items)
            rows.push_back(&item);
    return rows;
}

} // namespace

CCanNetList::CCanNetList(IConfigHost& host, int kind) : m_Host(host), m_Kind(kind) { }

// The order here must match the cells Row returns for the same kind, as the two are joined by
// position alone: 14 columns for axes, 5 for groups, 11 for linear and 19 for circular items.
std::vector<CString> CCanNetList::Headers() const
{
    std::vector<UINT> ids;
    switch (m_Kind) {
    // Built apart from the other kinds because its seventh heading is a literal between texts that
    // come from resources.
    case Axes: {
        std::vector<CString> headers;
        for (UINT id :
             {IDS_CAN_COL_AXIS, IDS_CAN_ENABLED, IDS_CAN_COL_UNIT, IDS_CAN_COL_DEN, IDS_CAN_COL_NUM, IDS_CAN_COL_CURVE})
            headers.push_back(ConfigText(id));
        headers.push_back("jerk");
        for (UINT id : {IDS_CAN_COL_HOME_DIR, IDS_CAN_COL_STOP_MODE, IDS_CAN_COL_DOG, IDS_CAN_COL_FOR_LIMIT,
                        IDS_CAN_COL_REV_LIMIT, IDS_CAN_COL_SPEED_H, IDS_CAN_COL_SPEED_L})
            headers.push_back(ConfigText(id));
        return headers;
    }
    case Groups:
        ids = {IDS_CAN_COL_GROUP, IDS_CAN_ENABLED, IDS_CAN_COL_AXIS_X, IDS_CAN_COL_AXIS_Y, IDS_CAN_COL_INTERP_MODE};
        break;
    case LinearItems:
        ids = {IDS_CAN_COL_NO,       IDS_CAN_COL_GROUP, IDS_CAN_COL_POS_X, IDS_CAN_COL_POS_Y,
               IDS_CAN_COL_VELOCITY, IDS_CAN_COL_ACC,   IDS_CAN_COL_DEC,   IDS_CAN_COL_JERK,
               IDS_CAN_COL_COMPLETE, IDS_CAN_COL_BUSY,  IDS_CAN_COL_ERROR};
        break;
    case CircularItems:
        ids = {IDS_CAN_COL_NO,       IDS_CAN_COL_CIRC_MODE, IDS_CAN_COL_GROUP,    IDS_CAN_COL_VELOCITY,
               IDS_CAN_COL_ACC,      IDS_CAN_COL_DEC,       IDS_CAN_COL_JERK,     IDS_CAN_COL_POS_X,
               IDS_CAN_COL_POS_Y,    IDS_CAN_COL_CENTRE_X,  IDS_CAN_COL_CENTRE_Y, IDS_CAN_COL_MIDDLE_X,
               IDS_CAN_COL_MIDDLE_Y, IDS_CAN_COL_ANGLE,     IDS_CAN_COL_RADIUS,   IDS_CAN_COL_ARC,
               IDS_CAN_COL_COMPLETE, IDS_CAN_COL_BUSY,      IDS_CAN_COL_ERROR};
        break;
    default: break;
    }
    std::vector<CString> headers;
    for (UINT id : ids)
        headers.push_back(ConfigText(id));
    return headers;
}

// Axes and groups always fill their fixed tables, in use or not; the item kinds grow and shrink
// with the project.
int CCanNetList::RowCount() const
{
    const CanNetConfig& cfg = m_Host.GetProject().m_CanNet;
    switch (m_Kind) {
    case Axes: return kCanAxes;
    case Groups: return kCanAxisGroups;
    case LinearItems: return static_cast<int>(cfg.Mclin.Items.size());
    case CircularItems: return static_cast<int>(CircularRows(cfg).size());
    default: return 0;
    }
}

std::vector<CString> CCanNetList::Row(int row) const
{
    using namespace kr::motion;
    const CanNetConfig& cfg = m_Host.GetProject().m_CanNet;
    // An index out of range gives no cells, which FillRow turns into no change. The check also
    // guards the direct indexing below.
    if (row < 0 || row >= RowCount())
        return {};
    // The unsigned fields are shown as the numbers they hold.
    switch (m_Kind) {
    case Axes: {
        const AxisInfo& a = cfg.Axis[row];
        // Only a stored 1 reads as enabled; a 2 would show as disabled. The unit, curve and home
        // choices split at 0 instead.
        return {DecimalText(a.AxisNo),
                ConfigText(a.AxisEnable == 1 ? IDS_CAN_ENABLED : IDS_CAN_DISABLED),
                Choice(a.UnitType, IDS_CAN_UNIT_PULSE, IDS_CAN_UNIT_GEAR),
                DecimalText(a.Den),
                DecimalText(a.Num),
                Choice(a.CurveType, IDS_CAN_CURVE_TRAPEZOID, IDS_CAN_CURVE_S),
                DecimalText(a.SetJerkTime),
                Choice(a.HomeDir, IDS_CAN_HOME_FORWARD, IDS_CAN_HOME_REVERSE),
                Choice(a.HomeStopMode, IDS_CAN_STOP_DOG, IDS_CAN_STOP_ZERO),
                Input(a.DOGPot),
                Input(a.ForLimit),
                Input(a.RevLimit),
                DecimalText(a.HomeSpeedH),
                DecimalText(a.HomeSpeedL)};
    }
    case Groups: {
        const AxisGroupInfo& g = cfg.Group[row];
        // A group without an axis shows the stored 0, where the group window shows "-".
        return {DecimalText(g.GrpNo), Literal(g.AxisGropEnable == 1 ? "使用" : "不使用"), DecimalText(g.AxisX),
                DecimalText(g.AxisY), Literal(g.InterpMode == 0 ? "绝对定位" : "相对定位")};
    }
    case LinearItems: {
        const AxisGroupMclin_t& i = cfg.Mclin.Items[static_cast<size_t>(row)];
        return {DecimalText(i.No),
                DecimalText(i.GrpNo),
                PositionText(i.GrpSetPosX),
                PositionText(i.GrpSetPosY),
                DecimalText(i.GrpVelocity),
                DecimalText(i.GrpSetACCTime),
                DecimalText(i.GrpSetDCCTime),
                DecimalText(i.GrpSetJerkTime),
                FlagText(i.Complete),
                FlagText(i.Busy),
                ErrorText(i.ErrCode)};
    }
    case CircularItems: {
        // The vector of pointers is a temporary, but the item it leads to belongs to the project,
        // so the reference stays good after this statement.
        const AxisGroupMcc_t& i = *CircularRows(cfg)[static_cast<size_t>(row)];
        static const char* const kModes[] = {"MCCRT", "MCCCA", "MCCMT"};
        static const char* const kArcs[] = {"劣弧", "优弧"};
        // Mode and arc are checked against the table sizes before indexing: mode 2 gives "MCCMT",
        // mode 3 an empty cell that keeps the later columns in place. Adding a name to either
        // table means raising its bound too.
        return {DecimalText(i.No),
                i.CircMode < 3 ? CString(kModes[i.CircMode]) : CString(),
                DecimalText(i.GrpNo),
                DecimalText(i.GrpVelocity),
                DecimalText(i.GrpSetACCTime),
                DecimalText(i.GrpSetDCCTime),
                DecimalText(i.GrpSetJerkTime),
                PositionText(i.GrpSetPosX),
                PositionText(i.GrpSetPosY),
                PositionText(i.CirCenterX),
                PositionText(i.CirCenterY),
                PositionText(i.MidPointX),
                PositionText(i.MidPointY),
                PositionText(i.CirAngle),
                PositionText(i.Radius),
                i.CirDir < 2 ? Literal(kArcs[i.CirDir]) : CString(),
                FlagText(i.Complete),
                FlagText(i.Busy),
                ErrorText(i.ErrCode)};
    }
    default: return {};
    }
}

void CCanNetList::OnInitDialog()
{
    KR_TRACE(kTag);
    m_List.DeleteAllItems();
    const std::vector<CString> headers = Headers();
    for (int c = 0; c < static_cast<int>(headers.size()); ++c)
        m_List.InsertColumn(c, headers[static_cast<size_t>(c)], LVCFMT_LEFT);
    // The columns come first because cells are set by column number, and each row is inserted
    // empty because FillRow only writes into rows that exist.
    for (int row = 0; row < RowCount(); ++row) {
        m_List.InsertItem(row, "");
        FillRow(row);
    }
}

void CCanNetList::FillRow(int row)
{
    const std::vector<CString> cells = Row(row);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c)
        m_List.SetItemText(row, c, cells[static_cast<size_t>(c)]);
}

void CCanNetList::OpenChildWindow()
{
    KR_TRACE(kTag);
    // Rows of axes and groups follow the project's arrays, so the row number is also the record
    // index: row 0 opens axis 101 or group 701. The two item kinds have no editor and leave early.
    const int row = m_List.GetFirstSelectedItem();
    if (row < 0)
        return;
    if (m_Kind == Axes) {
        CCanAxisEdit edit(m_Host, row);
        m_Host.RunCanAxis(edit);
    } else if (m_Kind == Groups) {
        CCanGroupEdit edit(m_Host, row);
        m_Host.RunCanGroup(edit);
    } else {
        return;
    }
    // Refilled whether or not the window stored anything; a refused or abandoned edit just writes
    // the same text again. One row is enough, since Commit replaces only the record being edited.
    FillRow(row);
}

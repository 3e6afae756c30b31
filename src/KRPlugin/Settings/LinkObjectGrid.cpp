/*
 * Fills a grid with the stored link records, keeps each row consistent with its device type,
 * checks the rows and writes them back. OnInitDialog lays out and loads the grid and installs the
 * handler that sends a changed type through FormatRow, which rewrites the dependent cells and then
 * has ShadeRow lock or open them. The cell texts are the only working copy of the rows, and the
 * controller's address is kept beside them for rows typed later. Save copies the texts without
 * testing them, so Check has to succeed first.
 */
#include "LinkObjectGrid.h"

#include <cstdlib>

#include "Logger.h"
#include "MessageBox.h"
#include "SettingsTexts.h"

namespace {

constexpr const char* kTag = "PLI_LinkObjects";
constexpr COLORREF kGrey = RGB(169, 169, 169);

// The length limit keeps the later atoi within int, and the digits-only test refuses signs and
// blanks that atoi would accept.
bool IsDigits(const std::string& s, size_t maxLength)
{
    return !s.empty() && s.size() <= maxLength && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool ParseDottedAddress(const CString& text, BYTE out[4])
{
    const std::string& s = text.Std();
    BYTE parsed[4] = {};
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth part runs to the end of the text, so surplus parts fail the digit test:
        // "1.2.3.4.5" leaves "4.5". A trailing dot, as in "1.2.3.", leaves an empty part, which is
        // refused too.
        const size_t dot = i < 3 ? s.find('.', from) : s.size();
        if (dot == std::string::npos)
            return false;
        const std::string part = s.substr(from, dot - from);
        if (!IsDigits(part, 3))
            return false;
        const int value = std::atoi(part.c_str());
        if (value > 255)
            return false;
        parsed[i] = static_cast<BYTE>(value);
        from = dot + 1;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = parsed[i];
    return true;
}

// Five digits can still exceed the range, so the value is tested as well: "70000" passes IsDigits
// and fails here, while "00080" counts as 80.
bool IsPortNumber(const CString& text)
{
    if (!IsDigits(text.Std(), 5))
        return false;
    const int value = std::atoi(text.GetString());
    return value >= 1 && value <= 65535;
}

void CLinkObjectGrid::OnInitDialog(const LinkObjInfo& links, const CString& ownAddress)
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    m_OwnAddress = ownAddress;
    CCellGrid& g = m_Grid;
    g.SetRedraw(false);
    g.SetRows(kRows);
    g.SetCols(kCols);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetRowHeight(275);
    g.SetForeColor(RGB(0, 0, 255));
    for (int col = 0; col < kCols; ++col) {
        g.SetTextMatrix(0, col, Text(IDS_LINK_HEAD_FIRST + static_cast<UINT>(col)));
        if (col > 0)
            g.SetColAlignment(col, CellAlign::Left);
    }
    CCellEditor types{CellEditorKind::List, 0, false, {}};
    for (const char* type : {kNoDevice, kModbusDevice, kActiveDevice})
        types.entries.Add(type);
    g.SetColEditor(kColType, types);
    for (int col : {kColKind, kColTransport, kColOwnAddress})
        g.SetColEditor(col, {CellEditorKind::None, 0, false, {}});
    g.SetColEditor(kColLocalPort, {CellEditorKind::Edit, 5, false, {}});
    g.SetColEditor(kColRemoteAddress, {CellEditorKind::Edit, 15, false, {}});
    g.SetColEditor(kColRemotePort, {CellEditorKind::Edit, 5, false, {}});

    // Record i sits in row i + 1 below the heading row, but its label shows i, so the first
    // connection reads 0.
    for (int i = 0; i < kLinkObjects; ++i) {
        const int row = i + 1;
        for (int col = kColType; col < kCols; ++col)
            g.SetTextMatrix(row, col, CString());
        CString number;
        number.Format("%d", i);
        g.SetTextMatrix(row, 0, number);
        const LinkObject& o = links.Obj[i];
        // A record may mark an unused connection by an empty type or by the list's blank entry;
        // both leave the row blank.
        if (!o.DevType.IsEmpty() && o.DevType != kNoDevice) {
            g.SetTextMatrix(row, kColType, o.DevType);
            g.SetTextMatrix(row, kColKind, o.CommType);
            g.SetTextMatrix(row, kColTransport, o.Protocol);
            g.SetTextMatrix(row, kColOwnAddress, ownAddress);
            g.SetTextMatrix(row, kColLocalPort, o.LocalPort);
            g.SetTextMatrix(row, kColRemoteAddress, o.LinkIpAddr);
            g.SetTextMatrix(row, kColRemotePort, o.LinkPort);
        }
        const CString type = o.DevType;
        // For the two known types these cells follow from the type and replace the stored texts.
        // The local port is not filled in here, so an empty stored port stays visible as empty.
        if (type == kModbusDevice || type == kActiveDevice) {
            g.SetTextMatrix(row, kColKind, type == kModbusDevice ? "MODBUS/TCP" : "Socket Link");
            g.SetTextMatrix(row, kColTransport, "TCP");
            g.SetTextMatrix(row, kColOwnAddress, OwnAddress());
        }
        ShadeRow(row);
    }
    // Capturing this is sound because the grid is a member and the class cannot be copied.
    g.SetAfterEdit([this](int row, int col, const CString&) {
        if (col == kColType)
            FormatRow(row);
    });
    g.SetConfirmRestore([](int, int) { return Message(IDS_DISCARD_EDIT, MB_YESNO | MB_ICONQUESTION) == IDYES; });
    g.SetRedraw(true);
    g.SetModified(false);
}

CString CLinkObjectGrid::OwnAddress() const { return m_OwnAddress.IsEmpty() ? CString("0.0.0.0") : m_OwnAddress; }

void CLinkObjectGrid::LocIpAddrUpdate(const CString& ownAddress)
{
    // Remembered as well as shown, because FormatRow takes the address from here when a row gets
    // its type later.
    m_OwnAddress = ownAddress;
    for (int row = 1; row < kRows; ++row)
        if (!m_Grid.GetTextMatrix(row, kColType).IsEmpty())
            m_Grid.SetTextMatrix(row, kColOwnAddress, ownAddress);
}

// Relies on the column order: a Modbus row opens column 5 alone, an active row opens 5 to 7, and
// any other type opens none. Columns 2 to 4 are locked for every type.
void CLinkObjectGrid::ShadeRow(int row)
{
    const CString type = m_Grid.GetTextMatrix(row, kColType);
    for (int col = kColKind; col < kCols; ++col) {
        bool open = false;
        if (type == kModbusDevice)
            open = col == kColLocalPort;
        else if (type == kActiveDevice)
            open = col >= kColLocalPort;
        m_Grid.SetCellBackColor(row, col, open ? kCellDefaultColor : kGrey);
        m_Grid.SetCellReadOnly(row, col, !open);
    }
}

// Keeps a local port already entered when the type changes to one of the two devices; only an
// empty one gets the Modbus default.
void CLinkObjectGrid::FormatRow(int row)
{
    CCellGrid& g = m_Grid;
    const CString type = g.GetTextMatrix(row, kColType);
    if (type == kModbusDevice || type == kActiveDevice) {
        g.SetTextMatrix(row, kColKind, type == kModbusDevice ? "MODBUS/TCP" : "Socket Link");
        g.SetTextMatrix(row, kColTransport, "TCP");
        g.SetTextMatrix(row, kColOwnAddress, OwnAddress());
        // Modbus/TCP servers listen on the protocol's own port unless told otherwise.
        if (type == kModbusDevice && g.GetTextMatrix(row, kColLocalPort).IsEmpty())
            g.SetTextMatrix(row, kColLocalPort, "502");
    } else if (type == kNoDevice || type.IsEmpty()) {
        for (int col = kColKind; col <= kColLocalPort; ++col)
            g.SetTextMatrix(row, col, CString());
    } else {
        // A type outside the list keeps its texts and shading.
        return;
    }
    ShadeRow(row);
}

// Always returns false, so Check can show the message, move to the cell and fail in one statement.
bool CLinkObjectGrid::Refuse(int row, int col, UINT id, UINT icon)
{
    using namespace kr::settings;

    Message(id, icon);
    m_Grid.SetCurrentCell(row, col, true);
    return false;
}

bool CLinkObjectGrid::Check()
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    // 0 means no server port seen yet, which cannot clash with a real port since those start at 1.
    int serverPort = 0;
    for (int row = 1; row < kRows; ++row) {
        const CString type = m_Grid.GetTextMatrix(row, kColType);
        const CString local = m_Grid.GetTextMatrix(row, kColLocalPort);
        if (type == kModbusDevice) {
            // Tested before IsPortNumber, which would also refuse an empty text, so that a missing
            // port gets its own message.
            if (local.IsEmpty())
                return Refuse(row, kColLocalPort, IDS_LINK_NO_PORT, MB_ICONEXCLAMATION);
            if (!IsPortNumber(local))
                return Refuse(row, kColLocalPort, IDS_LINK_BAD_PORT, MB_ICONERROR);
            // The controller runs one Modbus/TCP server: every such row names its port.
            const int port = std::atoi(local.GetString());
            // The first Modbus row sets the port and later ones must match: with 502 in row 1 and
            // 503 in row 3, row 3 is refused.
            if (serverPort != 0 && port != serverPort)
                return Refuse(row, kColLocalPort, IDS_LINK_PORTS_DIFFER, MB_ICONEXCLAMATION);
            serverPort = port;
        } else if (type == kActiveDevice) {
            // An active device may leave its own port to the controller.
            if (!local.IsEmpty() && !IsPortNumber(local))
                return Refuse(row, kColLocalPort, IDS_LINK_BAD_PORT, MB_ICONERROR);
            BYTE remote[4];
            if (!ParseDottedAddress(m_Grid.GetTextMatrix(row, kColRemoteAddress), remote) ||
                (remote[0] | remote[1] | remote[2] | remote[3]) == 0)
                return Refuse(row, kColRemoteAddress, IDS_LINK_BAD_ADDRESS, MB_ICONERROR);
            if (!IsPortNumber(m_Grid.GetTextMatrix(row, kColRemotePort)))
                return Refuse(row, kColRemotePort, IDS_LINK_BAD_PORT, MB_ICONERROR);
        }
    }
    return true;
}

// The controller's own address is shown in the grid but not written to the records.
void CLinkObjectGrid::Save(LinkObjInfo& links) const
{
    for (int i = 0; i < kLinkObjects; ++i) {
        const int row = i + 1;
        LinkObject& o = links.Obj[i];
        const CString type = m_Grid.GetTextMatrix(row, kColType);
        // The list's blank entry stands for no device, as the project file has it.
        o.DevType = type == kNoDevice ? CString() : type;
        o.CommType = m_Grid.GetTextMatrix(row, kColKind);
        o.Protocol = m_Grid.GetTextMatrix(row, kColTransport);
        o.LocalPort = m_Grid.GetTextMatrix(row, kColLocalPort);
        o.LinkIpAddr = m_Grid.GetTextMatrix(row, kColRemoteAddress);
        o.LinkPort = m_Grid.GetTextMatrix(row, kColRemotePort);
    }
}

/*
 * Shows one variable table in a grid and keeps the application's variable map in step with it,
 * cell by cell. OnCreate fills the grid from the map; from then on the map is the stored state and
 * the grid text only a proposal. A changed cell goes through CheckCell twice: in BeforeMove, which
 * can hold the cursor back, and in AfterEdit, which alone writes to the map. A stored change also
 * flags the table document and the programs that use the variable's name. The application record
 * is reached through the document's host, so once the document has closed, lookups give empty text
 * and edits are no longer stored.
 */
#include "VariableView.h"
#include "MonitorResource.h"

#include "Common.h"
#include "Interface/InstructionTypes.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/DocumentHost.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Project/VariableRows.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_VariableView";
// Compared with the first ten characters of a class, so its length and the Left(10) in
// UpdateGlobalShade must change together.
constexpr const char* kGlobalClass = "VAR_GLOBAL";

// Both texts are passed whatever the message uses: a message with one %s ignores b, and the one
// about blanks ignores both. A message that takes two must name them in the order a, b.
CString FormattedVariable(UINT id, const CString& a, const CString& b = CString())
{
    CString text;
    text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString());
    return text;
}

// Whether a parsed device can hold a value of the data type. A type the
// table does not know takes any device.
bool FitsType(const tagOPERAND_INFO& info, const CString& type)
{
    // TableItem is used unchecked, so the caller must have parsed the device successfully first,
    // as the parse step in CheckCell ensures.
    const int kind = info.TableItem->Kind;
    // BitNo is negative unless a single bit of a device is named. The three cases are thus one
    // whole device, a group of several bits, and a numbered bit, which is neither plain nor group.
    const bool plain = info.Bits == 1 && info.BitNo < 0;
    const bool group = info.Bits > 1 && info.BitNo < 0;
    const bool word = plain && (kind == MemKindWord || kind == MemKindIndex);
    // Takes a bit device itself or one numbered bit of another device, but no group.
    if (type == "BOOL")
        return info.Bits == 1 && (kind == MemKindBit || info.BitNo >= 0);
    // A group fits up to the width of the type: one with Bits 16 passes here, while one with Bits
    // 20 is refused here and passes for the 32-bit types below.
    if (type == "WORD" || type == "INT")
        return word || (group && info.Bits <= 16);
    // A single word device is accepted for the 32-bit types too, not just a double-word one.
    if (type == "DWORD" || type == "DINT" || type == "REAL")
        return word || (plain && kind == MemKindDoubleWord) || (group && info.Bits <= 32);
    if (type == "TIMER")
        return plain && kind == MemKindTimer;
    // An empty data type also ends here, so a device can be entered before its type is chosen.
    return true;
}

bool HasBlank(const CString& text) { return text.Find(' ') >= 0 || text.Find('\t') >= 0; }

} // namespace

CVariableView::CVariableView(CVariableDoc* doc) : m_pDocument(doc)
{
    if (m_pDocument)
        m_pDocument->AddView(this);
    // Close is the window's: it goes through the same check as the user's close.
    m_commands.On(
        ID_FILE_CLOSE,
        [this] {
            if (m_pWindow)
                m_pWindow->CloseFrame();
        },
        [](CCmdUI& ui) { ui.Enable(TRUE); });
}

// A document that closed first has already cleared the pointer in OnDocumentClosed, so RemoveView
// is not called on it.
CVariableView::~CVariableView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CKRMXApp* CVariableView::App() const
{
    IDocumentHost* host = m_pDocument ? m_pDocument->GetHost() : nullptr;
    return host ? &host->GetAppRecord() : nullptr;
}

CString CVariableView::GetTableName() const { return m_pDocument ? m_pDocument->GetTableName() : CString(); }

CStringArray CVariableView::ClassEntries()
{
    CStringArray entries;
    for (const char* e : kVariableClasses)
        entries.Add(e);
    return entries;
}

CStringArray CVariableView::TypeEntries()
{
    CStringArray entries;
    // The empty first entry lets the user take a chosen type back.
    for (const char* e : {"", "BOOL", "WORD", "DWORD", "INT", "DINT", "REAL", "TIMER"})
        entries.Add(e);
    return entries;
}

// The number column belongs to no field of the record and gives empty text; SetField ignores it in
// the same way.
CString CVariableView::Field(const tagVariInfo& record, int col)
{
    switch (col) {
    case ColClass: return record.VariCLASS;
    case ColName: return record.VariLNAME;
    case ColType: return record.VariDATA;
    case ColConst: return record.VariCONST;
    case ColDevice: return record.VariOM;
    case ColComment: return record.VariCOMM;
    default: return CString();
    }
}

void CVariableView::SetField(tagVariInfo& record, int col, const CString& text)
{
    switch (col) {
    case ColClass: record.VariCLASS = text; break;
    case ColName: record.VariLNAME = text; break;
    case ColType: record.VariDATA = text; break;
    case ColConst: record.VariCONST = text; break;
    case ColDevice: record.VariOM = text; break;
    case ColComment: record.VariCOMM = text; break;
    default: break;
    }
}

int CVariableView::OnCreate()
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    if (!app)
        return -1;
    // A line count that is not set or is negative falls back to 512 rows.
    const int lines = app->m_VariLineNum > 0 ? app->m_VariLineNum : 512;
    m_Grid.SetRedraw(false);
    m_Grid.SetCols(kCols);
    // One row more than the lines, for the headings: 512 lines make rows 0 to 512, with records in
    // 1 to 512.
    m_Grid.SetRows(lines + 1);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    m_Grid.SetRowHeight(kRowHeight);
    m_Grid.SetVisibleRows(kVisibleRows);
    // Indexed by column, so the order must follow the Column enum. The 0 leaves the number column
    // without a heading.
    static constexpr UINT kHeadings[kCols] = {0,
                                              IDS_VARI_COL_CLASS,
                                              IDS_VARI_COL_NAME,
                                              IDS_VARI_COL_TYPE,
                                              IDS_VARI_COL_CONST,
                                              IDS_VARI_COL_DEVICE,
                                              IDS_VARI_COL_COMMENT};
    static constexpr int kWidths[kCols] = {500, 2000, 2000, 2000, 2000, 2000, 6000};
    for (int col = 0; col < kCols; ++col) {
        m_Grid.SetColWidth(col, kWidths[col]);
        m_Grid.SetTextMatrix(0, col, kHeadings[col] ? LoadResString(kHeadings[col]) : CString());
    }
    m_Grid.SetColAlignment(ColNumber, CellAlign::Center);
    // One editor per column, whichever way the cell is entered: the class
    // is upper case and may be typed, the data type only chosen.
    m_Grid.SetColEditor(ColNumber, CCellEditor{CellEditorKind::None, 0, false, {}});
    m_Grid.SetColEditor(ColClass, CCellEditor{CellEditorKind::ComboEdit, kClassBytes, true, ClassEntries()});
    m_Grid.SetColEditor(ColType, CCellEditor{CellEditorKind::List, kTextBytes, false, TypeEntries()});
    for (int col : {ColName, ColConst, ColDevice, ColComment})
        m_Grid.SetColEditor(col, CCellEditor{CellEditorKind::Edit, kTextBytes, false, {}});
    for (int row = 1; row <= lines; ++row) {
        CString number;
        // The number shown is one less than the record's key: the record with key 1 stands in grid
        // row 1 and reads 0.
        number.Format("%d", row - 1);
        m_Grid.SetTextMatrix(row, ColNumber, number);
    }
    // Looking the table up makes it, empty, when the map has none of that name.
    const std::map<int, tagVariInfo> table = app->m_VariInfo[GetTableName()];
    for (const auto& [row, record] : table) {
        // Key 0 would overwrite the headings, and a key above the line count has no cells to fill.
        if (row < 1 || row > lines)
            continue;
        for (int col = ColClass; col < kCols; ++col)
            m_Grid.SetTextMatrix(row, col, Field(record, col));
        // Reads the class back from the grid, so it has to follow the loop that fills the row's
        // cells.
        UpdateGlobalShade(row);
    }
    // The handlers capture this view; the grid is its member and so does not outlive what they
    // point to.
    m_Grid.SetBeforeMove([this](const CCellMove& move) { return BeforeMove(move); });
    m_Grid.SetAfterEdit([this](int row, int col, const CString& before) { AfterEdit(row, col, before); });
    m_Grid.SetRedraw(true);
    m_Grid.SetCurrentCell(1, ColClass);
    return 0;
}

void CVariableView::SetCellBackColor(long row, long col, unsigned long colour)
{
    m_Grid.SetCellBackColor(static_cast<int>(row), static_cast<int>(col), static_cast<COLORREF>(colour));
}

void CVariableView::UpdateGlobalShade(long row)
{
    // Comparing only the beginning makes VAR_GLOBAL_CONSTANT count as global as well as
    // VAR_GLOBAL.
    const bool global = m_Grid.GetTextMatrix(static_cast<int>(row), ColClass).Left(10) == kGlobalClass;
    // Colour and lock are set in both directions, so a row whose class stops being global gets its
    // device cell back.
    SetCellBackColor(row, ColDevice, global ? kGlobalShade : kCellDefaultColor);
    m_Grid.SetCellReadOnly(static_cast<int>(row), ColDevice, global);
}

CString CVariableView::StoredText(int row, int col) const
{
    CKRMXApp* app = App();
    if (!app)
        return CString();
    // Uses find rather than the index operator, because a mere check must not add tables or
    // records to the map.
    auto table = app->m_VariInfo.find(GetTableName());
    if (table == app->m_VariInfo.end())
        return CString();
    auto record = table->second.find(row);
    return record == table->second.end() ? CString() : Field(record->second, col);
}

// Compares the proposed text with the stored one, so it must run before the text is stored. A
// message of 0 in the result means the text may be stored.
CVariableView::Refusal CVariableView::CheckCell(int row, int col, const CString& text) const
{
    Refusal refusal;
    CKRMXApp* app = App();
    // Unchanged text passes unchecked. A value that was read from a project and breaks a rule
    // therefore does not hold the cursor in its cell.
    if (!app || text == StoredText(row, col))
        return refusal;
    auto refuse = [&](UINT id, const CString& a, const CString& b = CString()) {
        refusal.message = id;
        refusal.text = FormattedVariable(id, a, b);
        return refusal;
    };
    IDocumentHost* host = m_pDocument->GetHost();
    // Without a plug-in no device can be parsed: a new device text is refused, while the test of a
    // name against the devices is skipped.
    CPlugIn* plugIn = host ? host->GetEditorPlugIn() : nullptr;
    // The device text as the conversion will parse it; false for text that
    // names no device of the model.
    auto parse = [&](const CString& device, tagOPERAND_INFO& info) {
        return plugIn && plugIn->AnalyseOperand(device, &info) == 0 && info.TableItem &&
            info.TableItem->Kind != MemKindConstant;
    };
    const CString table = GetTableName();
    switch (col) {
    case ColClass: {
        // The class is typed or chosen: typed, it must still be one the
        // list offers, or the file would keep what no reader knows.
        if (IsVariableClass(text))
            return refusal;
        CString number;
        number.Format("%d", row - 1); // as the grid numbers its rows
        refusal.message = IDS_VARI_CLASS_BAD;
        refusal.text.Format(LoadResString(IDS_VARI_CLASS_BAD).GetString(), number.GetString(),
                            LoadResString(IDS_VARI_COL_CLASS).GetString(), text.GetString());
        return refusal;
    }
    case ColName: {
        // An empty name may be stored while a row is being filled in; FirstBadColumn reports it
        // later. The return also protects the look at the first character below.
        if (text.IsEmpty())
            return refusal;
        if (HasBlank(text))
            return refuse(IDS_VARI_NAME_BLANK, text);
        // An operand that begins with a digit is never taken for a name,
        // and a longer name would not fit the operand that uses it.
        if (text[0] >= '0' && text[0] <= '9')
            return refuse(IDS_VARI_NAME_DIGIT, text);
        // The limit counts bytes, not characters: 31 pass and 32 are refused, although the cell
        // editor is set to kTextBytes, which is 32.
        if (text.GetLength() > kNameBytes)
            return refuse(IDS_VARI_NAME_LONG, text);
        // Operands are replaced by the variable of their name before they
        // are parsed: a name that is a device would take every use of that
        // device in every program.
        for (const auto& [title, records] : app->m_VariInfo)
            for (const auto& [number, record] : records)
                if (record.VariLNAME == text && !(title == table && number == row))
                    return refuse(IDS_VARI_NAME_DUPLICATE, text, title);
        tagOPERAND_INFO info;
        // Stricter than the parse step above: any result but -1 bars the name, even one that would
        // not make a usable device.
        if (plugIn && plugIn->AnalyseOperand(text, &info) != -1)
            return refuse(IDS_VARI_NAME_IS_DEVICE, text);
        return refusal;
    }
    case ColDevice:
    case ColType: {
        // Device and type are judged as a pair: the edited one comes from the new text, the other
        // from the map. With D stored and a new type chosen, the new type is tested against D.
        const CString device = col == ColDevice ? text : StoredText(row, ColDevice);
        const CString type = col == ColType ? text : StoredText(row, ColType);
        // With no device there is nothing for the type to fit, and clearing the device cell is
        // allowed.
        if (device.IsEmpty())
            return refusal;
        // A variable's device is one fixed place: no other variable, index
        // register or constant.
        for (const auto& [title, records] : app->m_VariInfo)
            for (const auto& [number, record] : records)
                if (record.VariLNAME == device)
                    return refuse(IDS_VARI_DEVICE_BAD, device);
        tagOPERAND_INFO info;
        // An Index other than -1 means an index register modifies the device, so its place would
        // not be fixed.
        if (!parse(device, info) || info.Index != -1)
            return refuse(IDS_VARI_DEVICE_BAD, device);
        if (!FitsType(info, type))
            return refuse(IDS_VARI_DEVICE_TYPE, device, type);
        return refusal;
    }
    default: return refusal;
    }
}

void CVariableView::ShowRefusal(const Refusal& refusal) const
{
    kr::MessageBoxRequest request;
    request.stringId = refusal.message;
    request.text = refusal.text;
    request.type = MB_ICONERROR;
    kr::GetMessageBoxService()->Show(request);
}

bool CVariableView::BeforeMove(const CCellMove& move)
{
    // The heading row and the number column hold nothing to store, so leaving them is not checked.
    if (move.fromRow < 1 || move.fromCol < ColClass)
        return true;
    const Refusal refusal = CheckCell(move.fromRow, move.fromCol, m_Grid.GetTextMatrix(move.fromRow, move.fromCol));
    if (refusal.message == 0)
        return true;
    ShowRefusal(refusal);
    return false;
}

// Order matters here: check, fetch the record, remember the old text, store, then mark the
// documents.
void CVariableView::AfterEdit(int row, int col, const CString& before)
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    if (!app || row < 1 || col < ColClass)
        return;
    const CString text = m_Grid.GetTextMatrix(row, col);
    // Leaving the grid for another window skips the move's check.
    const Refusal refusal = CheckCell(row, col, text);
    if (refusal.message != 0) {
        ShowRefusal(refusal);
        // The cursor may already be gone, so the cell goes back to its text from before the edit
        // instead of keeping a refused one.
        m_Grid.SetTextMatrix(row, col, before);
        return;
    }
    // The index operator makes the table entry or the record when the row has none yet.
    tagVariInfo& record = app->m_VariInfo[GetTableName()][row];
    // Held by value, since SetField overwrites the field and a rename still needs the old name
    // afterwards.
    const CString previous = Field(record, col);
    if (text == previous)
        return;
    SetField(record, col, text);
    m_pDocument->SetModifiedFlag(true);
    if (col == ColClass)
        UpdateGlobalShade(row);
    // A program that names the variable converts differently now; after a
    // rename, so does one that names it by its old name.
    MarkPrograms(record.VariLNAME);
    // The record already carries the new name here. When a row is named for the first time the old
    // name is empty and MarkPrograms returns at once.
    if (col == ColName)
        MarkPrograms(previous);
}

void CVariableView::MarkPrograms(const CString& name) const
{
    CKRMXApp* app = App();
    // An empty name must stop here, because it would match any element whose operand is empty.
    if (!app || name.IsEmpty())
        return;
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app->GetProgramDocuments(documents);
    for (CKRMXDoc* doc : documents) {
        if (!doc)
            continue;
        bool uses = false;
        const int rows = doc->GetContactMemZoneSize();
        // The search ends at the first use, since one is enough to flag the program.
        for (int row = 0; row < rows && !uses; ++row) {
            const CContactMemZone* statement = doc->GetContactMemZone(row);
            if (!statement)
                continue;
            for (const CContact* element : *statement) {
                // An element keeps two operand texts, and a match in either one counts as a use.
                if (element && (element->GetOperand() == name || element->GetOperandVL() == name)) {
                    uses = true;
                    break;
                }
            }
        }
        if (uses)
            doc->SetModifiedFlag(1);
    }
}

bool CVariableView::CommitEdit() { return m_Grid.Commit(); }

// The class is judged before anything else, then the gaps from left to right. A record of class
// VAR_GLOBAL_CONSTANT with neither name nor type gives ColName.
int CVariableView::FirstBadColumn(const tagVariInfo& record)
{
    if (!IsVariableClass(record.VariCLASS))
        return ColClass;
    for (int col : {ColClass, ColName, ColType})
        if (Field(record, col).IsEmpty())
            return col;
    return -1;
}

kr::MessageBoxRequest CVariableView::IncompleteRowQuestion(const CString& table, int row, const tagVariInfo& record,
                                                           int count)
{
    // Rows are numbered on the screen from 0.
    CString number, total;
    // Both numbers are turned into text first because the messages take them through %s.
    number.Format("%d", row - 1);
    total.Format("%d", count);
    kr::MessageBoxRequest request;
    request.type = MB_YESNO | MB_ICONEXCLAMATION;
    // Tests the class first, as FirstBadColumn does, so the question concerns the same defect as
    // the column found there.
    if (!IsVariableClass(record.VariCLASS)) {
        request.stringId = IDS_VARI_ROW_BAD_CLASS;
        request.text.Format(LoadResString(IDS_VARI_ROW_BAD_CLASS).GetString(), table.GetString(), number.GetString(),
                            record.VariCLASS.GetString(), total.GetString());
        return request;
    }
    CString missing;
    for (int col : {ColClass, ColName, ColType}) {
        if (!Field(record, col).IsEmpty())
            continue;
        if (!missing.IsEmpty())
            missing += CString::FromUtf8("、");
        // Relies on the heading ids of class, name and type being consecutive and in column order:
        // for ColType it adds 3 - 1 = 2 to the class id.
        missing += LoadResString(IDS_VARI_COL_CLASS + static_cast<UINT>(col - ColClass));
    }
    request.stringId = IDS_VARI_ROW_INCOMPLETE;
    request.text.Format(LoadResString(IDS_VARI_ROW_INCOMPLETE).GetString(), table.GetString(), number.GetString(),
                        missing.GetString(), total.GetString());
    return request;
}

void CVariableView::GoToCell(int row, int col) { m_Grid.SetCurrentCell(row, col, true); }

void CVariableView::OnTitleChanged()
{
    if (m_pWindow && m_pDocument)
        m_pWindow->SetFrameTitle(m_pDocument->GetTableName());
}

void CVariableView::OnDocumentClosed()
{
    // Cleared before the window is told, so nothing the window does in response can reach the
    // closed document through this view.
    m_pDocument = nullptr;
    if (m_pWindow)
        m_pWindow->OnViewClosed();
}

bool CVariableView::OnCommand(UINT id) { return m_commands.OnCommand(id); }

bool CVariableView::OnUpdateCommand(CCmdUI& cmdUI) { return m_commands.OnUpdateCommand(cmdUI); }

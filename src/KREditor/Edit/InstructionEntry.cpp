// The rules of the instruction entry dialog: what a typed line is, whether it
// may stand at the cursor, and storing it there.
#include "InstructionEntry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/DownloadInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Convert/ConvertInternal.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/MotionItems.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "NameLists.h"
#include "Resources.h"

namespace {

// Turns a typed line into a ladder element at the cursor. OnOK normalises the text, settles the
// element kind, runs the check for that kind and then has the coupler store the element, move the
// cursor and perhaps offer comments. The checks share m_pView, m_pDoc, m_pCoupler and
// m_nLadderSymbol, which OnOK sets before it calls them, and they return 0 or the message to show.
// Deletion commands use the same entry but read the text as a count and branch off early.
constexpr const char* kTag = "EDR_InstructionEntry";

struct CKindRow {
    int command;
    LadderSymbol symbol;
    bool joined;
};

// Entry n of the element kind list.
constexpr std::array<CKindRow, CInstructionEntry::kKinds> kKindRows = {{
    {0, SymbolNone, false},        {2005, SymbolContact, false},   {2006, SymbolContactNot, false},
    {2007, SymbolContact, true},   {2008, SymbolContactNot, true}, {2009, SymbolOut, false},
    {2127, SymbolOutH, false},     {2128, SymbolOutHS, false},     {2010, SymbolOneCell, false},
    {2015, SymbolRising, false},   {2016, SymbolFalling, false},   {2017, SymbolRising, true},
    {2018, SymbolFalling, true},   {2120, SymbolRisingNot, false}, {2121, SymbolFallingNot, false},
    {2122, SymbolRisingNot, true}, {2123, SymbolFallingNot, true}, {2124, SymbolInv, false},
    {2125, SymbolMep, false},      {2126, SymbolMef, false},       {2012, SymbolLine, false},
}};

// The gaps are deliberate boundaries: 5 to 7 are coils, 8 is the instruction box and 20 the
// continuation line, each with a check of its own.
bool IsContactKind(int kind) { return (kind >= 1 && kind <= 4) || (kind >= 9 && kind <= 19); }
bool IsCoilKind(int kind) { return kind >= 5 && kind <= 7; }
// INV, MEP and MEF take no operand.
bool IsBareKind(int kind) { return kind >= 17 && kind <= 19; }

// Block instructions are written by the ladder's shape, never typed as a cell.
constexpr std::array<std::string_view, 7> kNotCells = {"AND-BLK", "OR-BLK", "NOP", "M-PUSH", "M-POP", "M-READ", "END"};

// The message of a refused instruction line: the conversion's for the
// model-limit codes; every other code is a message id of its own.
UINT InstructionMessage(int code)
{
    using namespace kr::edit::ids;

    // A code without a string in the editor's resources falls back to the general format message,
    // so the user never gets an empty box.
    if (code >= 0)
        return kr::EditorString(static_cast<UINT>(code)).IsEmpty() ? kBadFormat : static_cast<UINT>(code);
    const int id = kr::convert::CheckMessage(code);
    // CheckMessage hands back the code itself when it knows no message for it, and a negative
    // number would be useless as an id.
    return id != code ? static_cast<UINT>(id) : kBadFormat;
}

// The message that names what is wrong with an operand.
UINT FaultMessage(CTCoupler::OperandFault fault)
{
    using namespace kr::edit::ids;

    switch (fault) {
    case CTCoupler::OperandFault::None: break;
    case CTCoupler::OperandFault::OutOfRange: return kDeviceOutOfRange;
    case CTCoupler::OperandFault::ConstantWritten: return kConstantWritten;
    case CTCoupler::OperandFault::InputWritten: return kInputWritten;
    case CTCoupler::OperandFault::SingleBit: return kSingleBit;
    case CTCoupler::OperandFault::DigitGroup: return kDigitGroup;
    case CTCoupler::OperandFault::BitOfWord: return kBitOfWord;
    case CTCoupler::OperandFault::TooWide: return kOperandTooWide;
    case CTCoupler::OperandFault::KindNotTaken: return kKindNotTaken;
    }
    // 0 tells RefuseLine that there is nothing to name, so it shows the message it was given.
    return 0;
}

// A floating-point constant after its "E": digits, a sign in front, one
// point, one exponent letter after a digit with an optional sign that is not
// the last character.
bool IsFloatNumber(const CString& number)
{
    // In "1.5E-3" the exponent letter is at 3, and the sign at 4 is accepted because it follows
    // directly and is not the last character. "1E-" fails on that last condition, and "E5" fails
    // because no digit precedes the letter.
    if (number.IsEmpty())
        return false;
    const int n = number.GetLength();
    bool digit = false;
    bool point = false;
    int exponent = -1;
    for (int i = 0; i < n; ++i) {
        const char c = number[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (i == 0 && (c == '+' || c == '-'))
            continue;
        else if (c == '.' && !point)
            point = true;
        else if ((c == 'e' || c == 'E') && exponent < 0 && digit)
            exponent = i;
        else if ((c == '+' || c == '-') && exponent >= 0 && i == exponent + 1 && i != n - 1)
            continue;
        else
            return false;
    }
    return true;
}

// Starting at 1 drops the mnemonic. The words are joined with single spaces whatever the spacing
// of the typed line was.
CString JoinWords(const CStringArray& words, int from)
{
    CString text;
    for (int i = from; i < words.GetSize(); ++i) {
        if (i > from)
            text += " ";
        text += words[i];
    }
    return text;
}

// The string behind the id must hold exactly one %s for the argument.
int ShowFormatted(UINT id, const CString& argument)
{
    CString text;
    text.Format(kr::EditorString(id).GetString(), argument.GetString());
    return AfxMessageBox(text.GetString(), MB_ICONWARNING | MB_OK);
}

} // namespace

// Entry 0 is skipped because it stands for no command; an unknown command ends up with the same
// automatic kind.
int CInstructionEntry::KindOfCommand(int command)
{
    for (int i = 1; i < kKinds; ++i)
        if (kKindRows[static_cast<size_t>(i)].command == command)
            return i;
    return kAutomatic;
}

// Maps F5 to F8, plain or with Shift, to entries of the kind list: F5 gives 1, an open contact,
// and Shift+F5 gives 2. The answer for other keys is -1 rather than 0, since 0 is a valid kind.
int CInstructionEntry::KindOfKey(UINT key, bool shift, bool ctrl, bool alt)
{
    if (ctrl || alt)
        return -1;
    constexpr UINT kF5 = 0x74;
    switch (key) {
    case kF5: return shift ? 2 : 1;
    case kF5 + 1: return shift ? 4 : 3;
    case kF5 + 2: return shift ? 9 : 5;
    case kF5 + 3: return shift ? 10 : 8;
    default: return -1;
    }
}

// An empty text counts as digits, so callers that need a number test for emptiness themselves.
BOOL CInstructionEntry::IsDigitString(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return FALSE;
    return TRUE;
}

// Derives the element kind from the mnemonic. For contacts, coils and the operand-free symbols it
// also cuts the mnemonic off the text: "ORI M5" becomes kind 4 with "M5". It returns 0 on success,
// -1 when there is no line or no coupler, and otherwise the message for the refusal. On failure
// kind and text are left as they were.
int CInstructionEntry::AnalyzeParameter(int& kind, CString& text)
{
    using namespace kr::edit::ids;

    CTCoupler* coupler = m_pCoupler ? m_pCoupler : (m_pDoc ? m_pDoc->GetCoupler() : nullptr);
    if (!coupler)
        return -1;
    CStringArray words;
    coupler->AnalyzeInstruction(words, text);
    if (words.GetSize() == 0 || words[0].IsEmpty())
        return -1;
    tagINSTRUCTION_TABLE row{};
    CArray<tagOPERAND_INFO*> operands;
    int message = 0;
    const int found = coupler->IsInstruction(&words, &row, &operands, &message);
    // Only the row's symbol is needed here, so the parsed operands are released before any return.
    for (tagOPERAND_INFO* operand : operands)
        delete operand;
    if (!found)
        return message != 0 ? message : static_cast<int>(kWrongKind);
    const CString& m = words[0];
    bool cut = true;
    switch (row.Symbol) {
    case SymbolNone:
        // 21 lies past the last entry of the kind list and no check accepts it, so OnOK refuses
        // such a line as one that is not stored.
        kind = 21;
        cut = false;
        break;
    case SymbolContact: kind = m == "OR" ? 3 : 1; break;
    case SymbolContactNot: kind = m == "ORI" ? 4 : 2; break;
    case SymbolRising: kind = m == "ORP" ? 11 : 9; break;
    case SymbolRisingNot: kind = m == "ORPI" ? 15 : 13; break;
    case SymbolFalling: kind = m == "ORF" ? 12 : 10; break;
    case SymbolFallingNot: kind = m == "ORFI" ? 16 : 14; break;
    case SymbolInv:
    case SymbolMep:
    // The arithmetic relies on INV, MEP and MEF being neighbours in the symbol enumeration, just
    // as OUT, OUTH and OUTHS are below; reordering them would give wrong kinds.
    case SymbolMef: kind = 17 + (row.Symbol - SymbolInv); break;
    case SymbolOut:
    case SymbolOutH:
    case SymbolOutHS: kind = 5 + (row.Symbol - SymbolOut); break;
    case SymbolOneCell:
    case SymbolBox:
    case SymbolCompare:
        // Boxes and comparisons keep their mnemonic, because it is part of what is stored or is
        // still needed by CheckCompare.
        kind = kInstruction;
        cut = false;
        break;
    default: cut = false; break;
    }
    if (cut)
        text = JoinWords(words, 1);
    return 0;
}

int CInstructionEntry::IsMcInstruction(const CString& line) { return kr::motion::KindOfLine(line) != 0 ? 1 : 0; }

// Lets the user pick the operands of a motion instruction from a list and puts them behind the
// keyword. An empty answer, a line of another kind or a missing configuration leaves the line
// unchanged.
CString CInstructionEntry::AnalyzeMcInstruction(const CString& line)
{
    CString keyword;
    const int kind = kr::motion::KindOfLine(line, &keyword);
    auto* app = GetKRMXApp();
    CanNetConfig* config = app ? app->GetCanNetConfig() : nullptr;
    if (kind == 0 || !config)
        return line;
    const CString operands = kr::GetEditorUi().RunMotionList(kind, config);
    return operands.IsEmpty() ? line : keyword + operands;
}

CInstructionEntry::Outcome CInstructionEntry::Refuse(UINT id)
{
    kr::edit::ShowMessage(id, MB_ICONERROR);
    return Stay;
}

// Returns the first operand that the binding cannot read as any device, or an empty string. If the
// mnemonic itself is unknown nothing is returned, because then the instruction is what has to be
// reported.
CString CInstructionEntry::UnknownDevice(const CString& line)
{
    CStringArray words;
    if (!m_pCoupler || m_pCoupler->AnalyzeInstruction(words, line) != 0 || words.GetSize() < 2)
        return CString();
    tagINSTRUCTION_TABLE row{};
    if (!m_pCoupler->IsInstruction(words[0], &row))
        return CString();
    CCustomDLL& binding = *m_pCoupler->GetCustomDLL();
    for (int i = 1; i < words.GetSize(); ++i) {
        tagOPERAND_INFO info;
        if (binding.AnalyseOperand(words[i], &info, words[0]) == -1)
            return words[i];
    }
    return CString();
}

// Shows the most precise message available and keeps the dialog open. The line must start with a
// mnemonic, since both lookups read the operands in the light of their instruction.
CInstructionEntry::Outcome CInstructionEntry::RefuseLine(UINT id, const CString& line)
{
    using namespace kr::edit::ids;

    // "Instruction unknown or wrong operand count" would send the user
    // looking at the instruction when it is the device that is wrong, and
    // "kind or width does not fit" leaves the user to find which operand
    // and how.
    UINT named = kUnknownDevice;
    CString operand = UnknownDevice(line);
    // The fault is looked up only for the two codes that an operand place can cause. For any other
    // id the operand stays empty and the plain message is shown.
    if (operand.IsEmpty() && (id == kUnfitOperand || id == kNumberOutOfRange) && m_pCoupler)
        named = FaultMessage(m_pCoupler->FindOperandFault(line, operand));
    if (named != 0 && !operand.IsEmpty()) {
        kr::MessageBoxRequest request;
        request.stringId = named;
        request.text.Format(kr::EditorString(named).GetString(), operand.GetString());
        request.type = MB_ICONERROR;
        kr::GetMessageBoxService()->Show(request);
        return Stay;
    }
    return Refuse(id);
}

// Checks and stores the line. Stay means that nothing was stored, StayOpen that the element is in
// place and the dialog waits for the next one, and Close that the entry is finished.
CInstructionEntry::Outcome CInstructionEntry::OnOK(int kind, bool keepOpen)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    if (!doc)
        return Stay;
    m_pDoc = doc;
    m_pCoupler = doc->GetCoupler();
    if (!m_pCoupler || !m_pCoupler->GetCustomDLL())
        return Stay;
    CCustomDLL& binding = *m_pCoupler->GetCustomDLL();

    // This comes before all other steps, because the list may supply the operands that the checks
    // below are going to read.
    if (IsMcInstruction(m_strInstruction))
        m_strInstruction = AnalyzeMcInstruction(m_strInstruction);
    CString line = m_strInstruction;
    line.Trim();
    const int statementsBefore = m_pView->GetContactMemZoneSize();
    // For a deletion the text is a count, so it must leave here before it is treated as an
    // instruction.
    if (IsLineDeletion(m_nCommand))
        return DeleteLines(line, statementsBefore, keepOpen);
    line = binding.MakeUpperExceptStrParam(line);
    if (line == "END")
        return Refuse(kEndStatement);

    // The line is rebuilt word by word, which evens out the spacing and rounds the floating-point
    // constants, so that the checks see the same text that is stored.
    CStringArray words;
    if (!line.IsEmpty())
        m_pCoupler->AnalyzeInstruction(words, line);
    CString text = words.GetSize() > 0 ? words[0] : CString();
    for (int i = 1; i < words.GetSize(); ++i) {
        const CString& word = words[i];
        // FUNC names its function in its first operand, which may begin with E.
        if (word.GetLength() > 0 && word[0] == 'E' && text.CompareNoCase("FUNC") != 0) {
            // A lone "E" leaves an empty number, which is refused like any malformed constant.
            const CString number = word.Mid(1);
            if (!IsFloatNumber(number))
                return Refuse(kBadFloat);
            text += " E" + binding.GetOperandFloatRoundingString(number);
        } else {
            text += " " + word;
        }
    }

    // The analysis works on a copy, because it may cut off the mnemonic. With a kind chosen by the
    // user the text stays whole, and only autoKind is used later, to see whether a typed
    // instruction really is one.
    CString operands = text;
    int autoKind = kAutomatic;
    const int analysed = AnalyzeParameter(autoKind, operands);
    if (kind == kAutomatic) {
        // A single word that is no instruction may still be a pointer label, so it is not refused
        // yet. It keeps the automatic kind, and CheckLabel decides on it.
        if (words.GetSize() != 1 && analysed != 0)
            return analysed == -1 ? Refuse(kEmptyLine) : RefuseLine(static_cast<UINT>(analysed), text);
        kind = autoKind;
        text = operands;
    }

    int parallel = 0;
    int refused = 0;
    // This is the default symbol for the kind; the checks for instructions, labels and
    // continuations set their own.
    if (kind >= 0 && kind < kKinds)
        m_nLadderSymbol = kKindRows[static_cast<size_t>(kind)].symbol;
    if (IsContactKind(kind))
        refused = CheckContact(kind, text, parallel);
    else if (IsCoilKind(kind))
        refused = CheckCoil(text);
    else if (kind == kAutomatic)
        refused = CheckLabel(text);
    else if (kind == kInstruction)
        refused = CheckInstruction(autoKind, text);
    else if (kind == kContinuation)
        refused = CheckContinuation(text);
    else
        refused = static_cast<int>(kNotStored);
    // Runs last, because it strips the mnemonic of a comparison, which the instruction check
    // before it still needs. It may also set parallel.
    if (refused == 0)
        refused = CheckCompare(text, parallel);
    if (refused > 0) {
        // Contacts and coils hold only their operand here, so a plain mnemonic is put in front to
        // let RefuseLine read the line.
        CString checked = text;
        if (IsContactKind(kind))
            checked = "LD " + text;
        else if (IsCoilKind(kind))
            checked = "OUT " + text;
        return RefuseLine(static_cast<UINT>(refused), checked);
    }
    // This only warns and does not prevent storing. It has to run before the placement, or the
    // search would come across the new coil itself.
    if (IsCoilKind(kind))
        WarnDoubleCoil(text);

    // The placement has the document tell the views; only the cursor moves here.
    if (!m_pCoupler->SetToContactMemZone(m_pView, m_nLadderSymbol, text, parallel))
        return Stay;
    // The cursor goes on past the whole element just placed: a compare
    // contact or a box covers a cell per word, and the next line typed there
    // would replace part of it.
    int cells = 1;
    const int row = m_pView->m_CursorRow;
    if (row >= 0 && row < doc->GetContactMemZoneSize()) {
        const CContactMemZone* placed = doc->GetContactMemZone(row);
        // Cursor columns count from 1 and cells from 0, so the index equal to the cursor column is
        // the cell after the element's first. A compare contact at column 3 fills cells 2 to 4;
        // cells 3 and 4 continue it, and the cursor moves on by 3. At column 0 the loop does not
        // run, and the step is 1.
        for (int x = m_pView->m_CursorColumn; x >= 1 && x < placed->GetSize() && placed->GetAt(x)->IsContinueToLeft();
             ++x)
            ++cells;
    }
    m_pView->MoveCursor(1, cells);

    doc->SetModifiedFlag(1);
    // With the dialog kept open for further lines, no comments are offered in between.
    if (keepOpen)
        return StayOpen;
    auto* app = GetKRMXApp();
    if (app && app->m_DeviceCommentEdit)
        OfferComments(kind, text);
    return Close;
}

// Deletes as many vertical or horizontal lines as the text says, or one when it is empty. All
// refusals are worked out before anything is changed.
CInstructionEntry::Outcome CInstructionEntry::DeleteLines(const CString& text, int statements, bool keepOpen)
{
    using namespace kr::edit::ids;

    // A count is digits only: "2x" is a typing error, not a request for two.
    if (!text.IsEmpty() && !IsDigitString(text))
        return Refuse(kBadCount);
    // strtol stops at the largest long for an overlong number, and the minimum below brings that
    // into int range. "0" parses correctly and is then refused as a count.
    const long typed = text.IsEmpty() ? 1 : std::strtol(text.GetString(), nullptr, 10);
    const int count = static_cast<int>(std::min<long>(typed, INT_MAX));
    if (count < 1)
        return Refuse(kBadCount);
    const int column = m_pView->m_CursorColumn;
    const int row = m_pView->m_CursorRow;
    // Later conditions overwrite earlier ones, so the last one that applies decides the message:
    // on the END statement at column 0 the user reads about END.
    UINT refusal = 0;
    if (column == 0)
        refusal = kAtTheRail;
    if (row >= statements - 1)
        refusal = kEndStatement;
    if (m_nCommand == kDeleteVertical) {
        // The statements from the cursor to the end must cover the count: with 10 statements and
        // the cursor in row 8, two remain and a count of 3 is refused.
        if (column == 1 || statements - row < count)
            refusal = kBadPosition;
    } else {
        CContactMemZone* statement = m_pCoupler->GetContactMemZone(static_cast<CView*>(m_pView), row);
        const int cells = statement ? statement->GetSize() : 0;
        // The cells deleted run from the cursor column to column + count - 1. In a row of 12 cells
        // at column 10, a count of 3 fits and 4 does not. The sum is taken in long long because
        // count can be as large as INT_MAX.
        if (cells <= count || cells < static_cast<long long>(column) + count - 1)
            refusal = kTooFewCells;
    }
    if (refusal != 0)
        return Refuse(refusal);

    // The deletions make their own undo record, and only when they change
    // something: a new last record tells that lines went.
    const auto lastRecord = [this] {
        const int n = m_pDoc->m_UndoBuffers.GetSize();
        return n > 0 ? m_pDoc->m_UndoBuffers[n - 1] : nullptr;
    };
    const CUndoBuffer* before = lastRecord();
    if (m_nCommand == kDeleteVertical)
        m_pCoupler->DeleteVerticalLines(static_cast<CView*>(m_pView), count);
    else
        m_pCoupler->DeleteHorizontalLines(static_cast<CView*>(m_pView), count);
    // The records are compared by address only; neither one is read.
    if (lastRecord() != before)
        m_pDoc->SetModifiedFlag(1);
    return keepOpen ? StayOpen : Close;
}

// Checks a contact, edge or operand-free symbol for the cursor position. Parallel is set to 1 when
// the contact is to be joined to the row above.
int CInstructionEntry::CheckContact(int kind, const CString& text, int& parallel)
{
    using namespace kr::edit::ids;

    const int column = m_pView->m_CursorColumn;
    const int row = m_pView->m_CursorRow;
    if (column == 0)
        return kBadPosition;
    if (text.IsEmpty() && !IsBareKind(kind))
        return kWrongKind;
    const CKindRow& entry = kKindRows[static_cast<size_t>(kind)];
    m_nLadderSymbol = entry.symbol;
    // A joined contact needs a row above it and must not stand in the last column. The cell above
    // has to be a contact, a line or empty; a box or coil cannot be bridged.
    if (entry.joined) {
        CContactMemZone* statement = m_pCoupler->GetContactMemZone(static_cast<CView*>(m_pView), row);
        if (row == 0 || !statement || column == statement->GetSize())
            return kBadPosition;
        CContact* above = m_pCoupler->GetContact(static_cast<CView*>(m_pView), row - 1, column);
        const int s = above ? above->GetLadderSymbol() : -1;
        if (!above || !(IsContactSymbol(s) || s == SymbolNone || s == SymbolLine))
            return kBadPosition;
        parallel = 1;
    }
    // An empty answer means there is no substitute device, so the typed text itself is checked.
    const CString device = m_pCoupler->PreAllocationOM(text);
    CString check = "LD " + (device.IsEmpty() ? text : device);
    // The check rewrites its argument in canonical form, but that copy is dropped here and the
    // text goes on as it was typed.
    const int result = m_pCoupler->CheckInstruction(check);
    // Operand-free symbols leave nothing after "LD", so the line cannot pass and its result is
    // ignored for them.
    return result != 0 && !IsBareKind(kind) ? result : 0;
}

int CInstructionEntry::CheckCoil(const CString& text)
{
    using namespace kr::edit::ids;

    if (m_pView->m_CursorColumn == 0)
        return kBadPosition;
    if (text.IsEmpty())
        return kWrongKind;
    const CString device = m_pCoupler->PreAllocationOM(text);
    CString check = "OUT " + (device.IsEmpty() ? text : device);
    if (m_pCoupler->CheckInstruction(check) != 0)
        return kBadFloat;
    return 0;
}

// Looks for another coil with the same device at the right rail and reports the first one found,
// with the step at which its block begins.
void CInstructionEntry::WarnDoubleCoil(const CString& text)
{
    using namespace kr::edit::ids;

    const int space = text.Find(' ');
    // Only the device counts, not a set value after it: "T0 K10" is searched as "T0".
    const CString device = space >= 0 ? text.Left(space) : text;
    const int columns = m_pDoc->GetColumns();
    const int n = m_pDoc->GetContactMemZoneSize();
    auto* app = GetKRMXApp();
    // When overwriting, the coil in the cursor row is about to be replaced and is no duplicate. In
    // insert mode it stays and therefore counts. Without an application object overwriting is
    // assumed.
    const bool overwrite = !app || app->m_InsertMode == 0;
    // The last statement, END, is left out.
    for (int s = 0; s < n - 1; ++s) {
        if (overwrite && s == m_pView->m_CursorRow)
            continue;
        // A statement narrower than the grid drives no coil at the rail.
        CContact* cell = m_pDoc->GetContact(columns, s);
        if (!cell || !IsCoilSymbol(cell->GetLadderSymbol()) || cell->GetOperand() != device)
            continue;
        int first = s;
        int last = s;
        // The step is kept on the first statement of a block, so the range is widened from the row
        // that was found to the whole block.
        m_pCoupler->AnalyzeLadderBlock(m_pDoc, first, last, 0);
        const int step = m_pDoc->GetContactMemZone(first)->GetStep();
        // A negative step means that the block has no step number yet, so the second message shows
        // a question mark in its place.
        if (step >= 0) {
            CString message;
            message.Format(kr::EditorString(kDoubleCoil).GetString(), step);
            AfxMessageBox(message.GetString(), MB_ICONWARNING | MB_OK);
        } else {
            ShowFormatted(kDoubleCoilUnconverted, "?");
        }
        return;
    }
}

// Accepts a pointer as the label of a block. The tests go from the word itself to its position, so
// a misspelt label is reported as such wherever the cursor stands.
int CInstructionEntry::CheckLabel(const CString& text)
{
    using namespace kr::edit::ids;

    if (text.IsEmpty())
        return kWrongKind;
    const CString label = m_pCoupler->GetCustomDLL()->MakeUpperExceptStrParam(text);
    tagOPERAND_INFO info;
    const int parsed = m_pCoupler->GetCustomDLL()->AnalyseOperand(label, &info, CString());
    if (parsed == -2)
        return kNumberOutOfRange;
    if (parsed != 0)
        return kBadLabel;
    if (!info.TableItem || info.TableItem->Kind != MemKindPointer)
        return kWrongKind;
    // A label marks a fixed place in the program, so a pointer with an index register is refused.
    if (info.Index >= 0)
        return kUnfitOperand;
    // Column 0, left of the rail, is reserved for labels; the checks for the other elements refuse
    // it in turn.
    if (m_pView->m_CursorColumn != 0)
        return kBadPosition;
    if (static_cast<DWORD>(info.Number) > info.MaxNumber)
        return kLabelTooLarge;
    int first = m_pView->m_CursorRow;
    int last = first;
    m_pCoupler->AnalyzeLadderBlock(m_pDoc, first, last, 0);
    // A label belongs to the first statement of a block. If the block begins above the cursor row,
    // the cursor is somewhere inside it.
    if (first != m_pView->m_CursorRow)
        return kBadPosition;
    m_nLadderSymbol = SymbolNone;
    return 0;
}

// Checks a box instruction or comparison, with its mnemonic, for the space right of the cursor and
// for its content.
int CInstructionEntry::CheckInstruction(int autoKind, const CString& text)
{
    using namespace kr::edit::ids;

    const int column = m_pView->m_CursorColumn;
    if (column == 0)
        return kBoxPosition;
    CStringArray words;
    m_pCoupler->AnalyzeInstruction(words, text);
    // Each word takes a cell. With 12 columns and the cursor at 10 three cells remain, enough for
    // "MOV D0 D1" but not for a fourth word.
    if (m_pDoc->GetColumns() - column + 1 < words.GetSize())
        return kBoxPosition;
    if (text.IsEmpty())
        return kWrongKind;
    if (m_pCoupler->CheckInstructionVariOM(text) == 0)
        return kUnfitOperand;
    // The line to check is put together with the substitute devices, while the text to be stored
    // keeps the typed ones.
    CString check = words[0];
    for (int i = 1; i < words.GetSize(); ++i) {
        const CString device = m_pCoupler->PreAllocationOM(words[i]);
        check += " " + (device.IsEmpty() ? words[i] : device);
    }
    if (const int result = m_pCoupler->CheckInstruction(check); result != 0)
        return static_cast<int>(InstructionMessage(result));
    if (kr::IsOneOf(text, kNotCells))
        return kNotStored;
    // The line may be valid and still not belong in a box: "LD M0" entered as an instruction is
    // really a contact.
    if (autoKind != kInstruction)
        return kWrongKind;
    // Boxes and comparisons go to the placement under this one symbol as well.
    m_nLadderSymbol = SymbolOneCell;
    return 0;
}

// Checks the number of a continuation line, which may stand only at the two ends of a row: in
// column 1 from the second row on, or in the last column.
int CInstructionEntry::CheckContinuation(const CString& text)
{
    using namespace kr::edit::ids;

    if (text.IsEmpty() || !IsDigitString(text))
        return kBadFormat;
    const int column = m_pView->m_CursorColumn;
    const int row = m_pView->m_CursorRow;
    if (!((column == 1 && row > 0) || column == m_pCoupler->GetColumns(m_pDoc)))
        return kBadPosition;
    // The length is tested first, so that atol never meets a number too large for it. "40000" has
    // five digits and is refused by its value.
    if (text.GetLength() > 5 || std::atol(text.GetString()) > 32767)
        return kContinuationRange;
    m_nLadderSymbol = SymbolLine;
    return 0;
}

// Reduces a comparison to the operator and its operands. Lines without a comparison sign, and
// BKCMP block comparisons, which carry a sign but are no contacts, pass unchanged.
int CInstructionEntry::CheckCompare(CString& text, int& parallel)
{
    using namespace kr::edit::ids;

    const int at = text.FindOneOf("=<>");
    if (at < 0 || text.Find("BKCMP") >= 0)
        return 0;
    // The word directly in front of the sign is the mnemonic: "ORD" in "ORD>= D0 D2".
    CString head = text.Left(at);
    const int space = head.ReverseFind(' ');
    if (space >= 0)
        head = head.Mid(space + 1);
    head.MakeUpper();
    if (head == "OR" || head == "ORD") {
        const int column = m_pView->m_CursorColumn;
        const int row = m_pView->m_CursorRow;
        CContactMemZone* statement = m_pCoupler->GetContactMemZone(static_cast<CView*>(m_pView), row);
        // A comparison covers three cells, so the row above must fit under all three. Another
        // comparison there is accepted only when it lines up cell by cell, which is what
        // SymbolCompare + k tests; its three symbols must therefore stay consecutive.
        for (int k = 0; k < 3; ++k) {
            if (row == 0 || !statement || column == statement->GetSize())
                return kBadPosition;
            CContact* above = m_pCoupler->GetContact(static_cast<CView*>(m_pView), row - 1, column + k);
            if (!above)
                return kBadPosition;
            const int s = above->GetLadderSymbol();
            const bool fits = IsContactSymbol(s) || s == SymbolNone || s == SymbolLine || s == SymbolCompare + k;
            if (!fits)
                return kBadPosition;
        }
        parallel = 1;
    }
    // "LD= D0 D1" becomes "= D0 D1". The 32-bit forms keep the D before the sign, so "ORD>= D0 D2"
    // becomes "D>= D0 D2". AND also ends in D but is the 16-bit form, hence the comparison by full
    // name.
    if (head == "LD" || head == "AND" || head == "OR")
        text = text.Mid(at);
    else if (head == "LDD" || head == "ANDD" || head == "ORD")
        text = text.Mid(at - 1);
    return 0;
}

// Offers a comment for each operand of the stored element; labels and continuation lines are left
// out.
void CInstructionEntry::OfferComments(int kind, const CString& text)
{
    if (!(IsContactKind(kind) || IsCoilKind(kind) || kind == kInstruction))
        return;
    CStringArray words;
    m_pCoupler->AnalyzeInstruction(words, text);
    // An instruction still begins with its mnemonic or comparison sign, which is skipped. The text
    // of a contact or coil begins with the device itself.
    for (int i = kind == kInstruction ? 1 : 0; i < words.GetSize(); ++i)
        m_pCoupler->InputCommentBeforeIns(m_pDoc, m_pView, words[i]);
}

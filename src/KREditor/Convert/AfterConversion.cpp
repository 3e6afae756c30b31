// What a program gets once its blocks are converted: the monitor display
// flags of 32-bit and floating-point operands, saving when asked, and the
// instruction list export.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "File.h"
#include "FileSystem.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"
#include "MessageBox.h"
#include "NameLists.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

// Marks operand k (from 1) of the box that starts at cell i, when the box has it.
void Mark(CContactMemZone* row, int i, int k, bool floating)
{
    // A box cut off by the row's end is passed over without an error.
    if (i + k >= row->GetSize())
        return;
    CContact* cell = row->GetAt(i + k);
    cell->SetDflag(1);
    if (floating)
        cell->SetFvalflag(1);
}

} // namespace

int CLadderConverter::SetDESInstructions(CKRMXDoc* doc)
{
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    // With no rows the last index is -1, so the loop does not run and the result is 0.
    return rows ? SetDESInstructions(doc, 0, rows->GetSize() - 1) : 0;
}

// Flags the operands of boxes and compares in rows first to last, with both ends limited to the
// rows there are. Gives 0 normally and -1 as soon as a double-word instruction has fewer cells
// than its table entry asks for; flags set up to then stay.
int CLadderConverter::SetDESInstructions(CKRMXDoc* doc, int first, int last)
{
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    if (!rows)
        return 0;
    for (int r = std::max(first, 0); r <= last && r < rows->GetSize(); ++r) {
        CContactMemZone* row = rows->GetAt(r);
        for (int i = 0; i < row->GetSize(); ++i) {
            CContact* head = row->GetAt(i);
            if (head->GetLadderSymbol() != SymbolBox && head->GetLadderSymbol() != SymbolCompare)
                continue;
            const CString name = head->GetOperand();
            const bool isDouble = IsDoubleWord(name);
            const bool isFloat = CCustomDLL::IsFloatInstruction(name) != 0;
            // These instructions are not double-word themselves but have one operand that is
            // flagged: the second of WSUM and FLT, the first of INT, the third of MUL. INT and FLT
            // also get the floating-point flag.
            if (!isDouble) {
                if (kr::IsOneOf(name, {"WSUM", "WSUMP"}))
                    Mark(row, i, 2, false);
                else if (kr::IsOneOf(name, {"INT", "INTP"}))
                    Mark(row, i, 1, true);
                else if (kr::IsOneOf(name, {"FLT", "FLTP"}))
                    Mark(row, i, 2, true);
                else if (kr::IsOneOf(name, {"MUL", "MULP"}))
                    Mark(row, i, 3, false);
                continue;
            }
            tagINSTRUCTION_TABLE table{};
            if (!IsInstruction(name, &table))
                continue;
            // Only the low 16 bits hold the number of operands.
            const int n = static_cast<int>(table.OperandCount & 0xFFFF);
            // The operands take cells i + 1 to i + n: with i = 5 and n = 3 the row needs at least
            // 9 cells.
            if (i + n >= row->GetSize())
                return -1;
            const bool moveVel = kr::IsOneOf(name, {"MOVEVEL", "MOVEVELP", "DMOVEVEL", "DMOVEVELP"});
            const bool setHsc = kr::IsOneOf(name, {"SETHSC", "SETHSCP", "DSETHSC", "DSETHSCP"});
            // k counts from 0 here, while Mark counts from 1.
            for (int k = 0; k < n && k < kMaxOperands; ++k) {
                CContact* cell = row->GetAt(i + 1 + k);
                // A floating-point instruction gets the 32-bit flag on each operand, but the
                // floating-point flag only where the table gives that operand the float attribute.
                if (isFloat) {
                    cell->SetDflag(1);
                    if (table.OperandAttr[k] == AttrFloat)
                        cell->SetFvalflag(1);
                } else if (!(moveVel && k <= 2) && !(setHsc && k == 0)) {
                    // The first three operands of the MOVEVEL group and the first of the SETHSC
                    // group are left without the flag.
                    cell->SetDflag(1);
                }
            }
            // Steps over the operands, so that none is read as a head: from i = 2 with n = 3 the
            // loop goes on at 6.
            i += n;
        }
    }
    return 0;
}

int CLadderConverter::SaveAfterConversion(CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    if (!doc || !Binding().QuerySavingAfterConversion())
        return 0;
    if (!m_Editor.QuerySaveDocument(doc))
        return 0;
    // A new program gives 1 without being written here.
    if (doc->m_NewProgram)
        return 1;
    const CString title = doc->GetTitle();
    doc->DoFileSave();
    // The title from before the save is set again, whatever DoFileSave did to it.
    doc->SetTitle(title);
    return 1;
}

void CLadderConverter::OutputInsList(CView* v)
{
    KR_TRACE(kTag);
    auto* view = static_cast<CKRMXView*>(v);
    if (!view || !view->GetDocument())
        return;
    CKRMXDoc* doc = view->GetDocument();
    // The cursor is noted before the walk over the blocks and put back after it, also when there
    // is nothing to write.
    const int column = view->m_CursorColumn;
    const int cursorRow = view->m_CursorRow;
    std::vector<CString> lines;
    for (int first = 0, last = 0; first != -1;) {
        OutputLadderBlock(view, first, last, lines);
        const int next = m_Host.GetNextBlockRow(first, view);
        // A next row at or past the row count becomes -1 and ends the walk: with 10 rows, 9 is
        // still a block and 10 is not.
        first = last = next >= doc->GetContactMemZoneSize() ? -1 : next;
    }
    view->m_CursorColumn = column;
    view->m_CursorRow = cursorRow;
    if (lines.empty())
        return;

    const CString& path = doc->m_ProgramPath;
    // Either kind of slash counts. With none the index is -1, so the folder is plain ILIST and the
    // name is the whole path.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString folder = path.Left(slash + 1) + "ILIST";
    CString name = path.Mid(slash + 1);
    // The name ends at its first dot: proj/main.v2.ldr gives proj/ILIST/main.il.
    if (name.Find('.') >= 0)
        name = name.Left(name.Find('.'));
    CString bytes;
    for (const CString& line : lines) {
        bytes += line;
        // END gets no line break, so a list closing with it has no empty last line.
        if (line != "END")
            bytes += '\n';
    }
    // Written beside the target and moved over it, so a failed write leaves
    // an earlier list as it was.
    const CString target = kr::JoinPath(folder, name + ".il");
    bool written = false;
    if (kr::IsDirectory(folder) || kr::CreateDirectories(folder)) {
        const CString temp = kr::CreateUniqueFile(folder, name + ".il.");
        if (!temp.IsEmpty()) {
            try {
                CFile file(temp, CFile::modeCreate | CFile::modeReadWrite);
                file.Write(bytes.GetString(), static_cast<UINT>(bytes.GetLength()));
                // Closed before the move, so that an error on closing is caught and the earlier
                // list stays.
                file.Close();
                written = kr::MoveFileReplace(temp, target);
            } catch (const CFileException&) {
                written = false;
            }
            if (!written)
                kr::RemoveFile(temp);
        }
    }
    // A folder that can't be made, a missing temporary file, a failed write and a failed move all
    // end in this one message.
    if (!written) {
        CString text;
        text.Format(CString::FromUtf8("无法写入指令表文件：%s").GetString(), target.GetString());
        AfxMessageBox(text, MB_ICONSTOP);
    }
}

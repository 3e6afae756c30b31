// Object code read back into an instruction list, and an uploaded program
// rebuilt as ladder from its object code. The code may come from outside (a
// controller's upload), so every word is checked to lie inside it before it
// is read; damaged code is refused with a message that names the step.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "ParseTree.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

constexpr int kStringKind = 15;
constexpr int kFirstExtendedOperand = 3;
constexpr int kExtendedOperands = 5;

DWORD CodeWordAt(const CByteArray& code, int at)
{
    return static_cast<DWORD>(code[at]) | static_cast<DWORD>(code[at + 1]) << 8 |
        static_cast<DWORD>(code[at + 2]) << 16 | static_cast<DWORD>(code[at + 3]) << 24;
}

// The operand kind of operand k: operands 1 to 3 in the instruction word,
// 4 to 8 in the extension word, none beyond.
WORD OperandKind(DWORD instruction, DWORD extension, int k)
{
    if (k < kFirstExtendedOperand)
        return static_cast<WORD>((instruction >> (20 + 4 * k)) & 0xF);
    if (k < kFirstExtendedOperand + kExtendedOperands)
        return static_cast<WORD>((extension >> (4 * (k - kFirstExtendedOperand))) & 0xF);
    return 0;
}

CString FormatDamage(int step, UINT reason)
{
    CString text;
    text.Format(kr::EditorString(kr::convert::kDamagedCode), step, kr::EditorString(reason).GetString());
    return text;
}

// The program name of an uploaded program's document: its file name without
// folder and without its four-character extension.
CString ProgramName(const CString& fileName)
{
    int slash = std::max(fileName.ReverseFind('\\'), fileName.ReverseFind('/'));
    CString name = fileName.Mid(slash + 1);
    return name.Left(std::max(0, name.GetLength() - 4));
}

} // namespace

CMnemonicArray* CLadderConverter::ConvertObjectToMnemonic(const CByteArray& code, CString* error)
{
    // The searches read a program back statement by statement through here.
    KR_TRACE_DETAIL(kTag);
    auto fail = [error](int at, UINT reason) -> CMnemonicArray* {
        if (error)
            *error = FormatDamage(at / 4, reason);
        return nullptr;
    };
    auto list = std::make_unique<CMnemonicArray>();
    const int size = code.GetSize();
    const BYTE* bytes = code.GetData();
    // Whether a whole word stands at a byte position.
    auto has = [size](int at) { return at >= 0 && size - at >= 4; };

    // The text of the instruction whose operands begin at a byte position;
    // the words are known to lie inside the code.
    CWordArray words;
    auto text = [&](DWORD instruction, DWORD extension, int count, int at) {
        CString line = GetInstructionString(&instruction);
        const WORD insCode = static_cast<WORD>(instruction & 0xFFF);
        const bool func = line == "FUNC";
        for (int k = 0; k < count; ++k) {
            const WORD kind = OperandKind(instruction, extension, k);
            DWORD v = CodeWordAt(code, at);
            words.RemoveAll();
            if (kind == kStringKind) {
                // The first half counts the operand's words, itself included.
                const int n = LOWORD(v);
                words.Add(HIWORD(v));
                for (int j = 1; j < n; ++j) {
                    at += 4;
                    v = CodeWordAt(code, at);
                    words.Add(LOWORD(v));
                    words.Add(HIWORD(v));
                }
            } else {
                words.Add(LOWORD(v));
                words.Add(HIWORD(v));
            }
            // The binding passes its arguments through in the export's order: kind,
            // values, instruction code, operand index.
            CString operand = Binding().ObjectToOperand(kind, &words, insCode, k);
            if (func && k == 0) {
                // The call target is stored as its number in the function list.
                const int number = static_cast<int>(static_cast<DWORD>(words[0]) | static_cast<DWORD>(words[1]) << 16);
                if (number >= 0 && number < m_Host.GetFuncInfoList().GetSize() &&
                    !m_Host.GetFuncInfoList()[number].Name.IsEmpty())
                    operand = m_Host.GetFuncInfoList()[number].Name;
            }
            line += ' ';
            line += operand;
            at += 4;
        }
        return line;
    };
    // Programs repeat their instructions: one met before reads back as it
    // did then, found by its bytes, which stay in place while it is read.
    std::unordered_map<std::string_view, CString> known;

    int i = 0;
    while (i < size) {
        const int start = i;
        if (!has(i))
            return fail(start, kr::convert::kPartialWord);
        const DWORD instruction = CodeWordAt(code, i);
        const tagINSTRUCTION_TABLE* row = RowOfCode(instruction);
        if (!row)
            return fail(start, kr::convert::kUnknownCode);
        i += 4;

        const int count = static_cast<int>(row->OperandCount & 0xFFFF);
        DWORD extension = 0;
        if (count > kFirstExtendedOperand) {
            if (!has(i))
                return fail(start, kr::convert::kNoExtensionWord);
            extension = CodeWordAt(code, i);
            i += 4;
        }
        const int operands = i;
        for (int k = 0; k < count; ++k) {
            if (!has(i))
                return fail(start, kr::convert::kNoOperandWord);
            int n = 1;
            if (OperandKind(instruction, extension, k) == kStringKind) {
                n = LOWORD(CodeWordAt(code, i));
                if (n < 1 || n > (size - i) / 4)
                    return fail(start, kr::convert::kBadStringLength);
            }
            i += 4 * n;
        }
        // The word count of the instruction word must describe exactly what
        // was read; anything else is code that does not hang together.
        if (i - start != 4 + 4 * static_cast<int>((instruction >> 12) & 0xF))
            return fail(start, kr::convert::kWrongWordCount);

        auto [line, added] =
            known.try_emplace(std::string_view(reinterpret_cast<const char*>(bytes + start), i - start));
        if (added)
            line->second = text(instruction, extension, count, operands);
        auto* mnemonic = new CMnemonic(line->second);
        mnemonic->ObjectCode.Std().assign(bytes + start, bytes + i);
        list->Add(mnemonic);
    }
    return list.release();
}

int CLadderConverter::ConvertObject(CKRMXDoc* doc, CByteArray& code)
{
    KR_TRACE(kTag);
    if (!doc)
        return -1;
    CString error;
    std::unique_ptr<CMnemonicArray> list(ConvertObjectToMnemonic(code, &error));
    if (!list) {
        AfxMessageBox(error, MB_ICONSTOP);
        return -1;
    }
    std::unique_ptr<CTreeStack> trees(ConvertMnemonicToParseTree(list.get()));
    if (!trees)
        return -1;
    // Blocks go in at the top one by one; a reading that stops part-way
    // takes back what it put in, so that half a program never passes for
    // the whole one.
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    if (!rows)
        return -1;
    const int before = rows->GetSize();
    const CString firstKey = before > 0 ? rows->GetAt(0)->GetKeyString() : CString();
    if (ConvertParseTreeToLadder(doc, trees.get()) != 1) {
        const int added = rows->GetSize() - before;
        for (int r = 0; r < added; ++r)
            delete rows->GetAt(r);
        if (added > 0)
            rows->RemoveAt(0, added);
        if (before > 0)
            rows->GetAt(0)->SetKeyString(firstKey);
        return -1;
    }

    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return 0;
    const CString name = ProgramName(doc->m_ProgramFileName);
    const int columns = doc->GetColumns();
    // Each remark goes straight to its statement; a later remark for the
    // same statement wins.
    for (const tagUploadProgram& program : app->m_UploadPrograms) {
        if (program.Name != name)
            continue;
        for (const tagUploadRemark& remark : program.Remarks) {
            CContactMemZone* statement = m_Editor.GetContactMemZone(doc, remark.Index);
            if (!statement)
                continue;
            statement->SetInlineComment(remark.InlineComment);
            if (columns >= 1 && columns <= statement->GetSize())
                statement->GetAt(columns - 1)->SetNote(remark.Note);
        }
    }
    return 0;
}

// Object code read back into an instruction list, and an uploaded program
// rebuilt as ladder from its object code. The code may come from outside (a
// controller's upload), so every word is checked to lie inside it before it
// is read; damaged code is refused with a message that names the step.
#include <algorithm>
#include <memory>

#include "ConvertInternal.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "ParseTree.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

constexpr UINT kDamagedCode = 1154;
constexpr UINT kUnknownCode = 1155;
constexpr UINT kNoExtensionWord = 1156;
constexpr UINT kNoOperandWord = 1157;
constexpr UINT kBadStringLength = 1158;
constexpr UINT kWrongWordCount = 1159;
constexpr UINT kPartialWord = 1161;

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {kDamagedCode, "目标代码已损坏，无法读取（第%d步）：%s"},
        {kUnknownCode, "未知的指令代码。"},
        {kNoExtensionWord, "指令的扩展字超出了代码的末尾。"},
        {kNoOperandWord, "指令的操作数超出了代码的末尾。"},
        {kBadStringLength, "字符串操作数的长度不正确，或超出了代码的末尾。"},
        {kWrongWordCount, "指令的字数与其操作数不符。"},
        {kPartialWord, "代码的末尾不是完整的字。"},
    });
    // clang-format on
    return true;
}();

constexpr int kStringKind = 15;
constexpr int kFirstExtendedOperand = 3;
constexpr int kExtendedOperands = 5;

DWORD WordAt(const CByteArray& code, int at)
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
    text.Format(kr::EditorString(kDamagedCode), step, kr::EditorString(reason).GetString());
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

CMnemonicArray* CTCoupler::ConvertObjectToMnemonic(const CByteArray& code, CString* error)
{
    KR_TRACE(kTag);
    auto fail = [error](int at, UINT reason) -> CMnemonicArray* {
        if (error)
            *error = FormatDamage(at / 4, reason);
        return nullptr;
    };
    auto list = std::make_unique<CMnemonicArray>();
    const tagINSTRUCTION_TABLE* table = GetInstructionTable();
    const int size = code.GetSize();
    // Whether a whole word stands at a byte position.
    auto has = [size](int at) { return at >= 0 && size - at >= 4; };

    int i = 0;
    while (i < size) {
        const int start = i;
        if (!has(i))
            return fail(start, kPartialWord);
        const DWORD instruction = WordAt(code, i);
        CString line = GetInstructionString(&instruction);
        if (line.IsEmpty())
            return fail(start, kUnknownCode);
        i += 4;

        const WORD insCode = static_cast<WORD>(instruction & 0xFFF);
        int count = 0;
        for (const tagINSTRUCTION_TABLE* row = table; row && row->MnemonicText && *row->MnemonicText; ++row)
            if ((row->InsCode & 0xFFF) == insCode) {
                count = static_cast<int>(row->OperandCount & 0xFFFF);
                break;
            }

        DWORD extension = 0;
        if (count > kFirstExtendedOperand) {
            if (!has(i))
                return fail(start, kNoExtensionWord);
            extension = WordAt(code, i);
            i += 4;
        }
        const bool func = line == "FUNC";
        for (int k = 0; k < count; ++k) {
            const WORD kind = OperandKind(instruction, extension, k);
            if (!has(i))
                return fail(start, kNoOperandWord);
            DWORD v = WordAt(code, i);
            CWordArray words;
            if (kind == kStringKind) {
                // The first half counts the operand's words, itself included.
                const int n = LOWORD(v);
                if (n < 1 || n > (size - i) / 4)
                    return fail(start, kBadStringLength);
                words.Add(HIWORD(v));
                for (int j = 1; j < n; ++j) {
                    i += 4;
                    v = WordAt(code, i);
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
                if (number >= 0 && number < m_FuncInfo.GetSize() && !m_FuncInfo[number].Name.IsEmpty())
                    operand = m_FuncInfo[number].Name;
            }
            line += " " + operand;
            i += 4;
        }
        // The word count of the instruction word must describe exactly what
        // was read; anything else is code that does not hang together.
        if (i - start != 4 + 4 * static_cast<int>((instruction >> 12) & 0xF))
            return fail(start, kWrongWordCount);

        auto* mnemonic = new CMnemonic(line);
        for (int b = start; b < i; ++b)
            mnemonic->ObjectCode.Add(code[b]);
        list->Add(mnemonic);
    }
    return list.release();
}

int CTCoupler::ConvertObject(CKRMXDoc* doc, CByteArray& code)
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
    list.reset();
    // Blocks go in at the top one by one; a reading that stops part-way
    // takes back what it put in, so that half a program never passes for
    // the whole one.
    CContactMemZoneArray* rows = GetContactMemZoneArray(doc);
    if (!rows)
        return -1;
    const int before = rows->GetSize();
    const CString firstKey = before > 0 ? rows->GetAt(0)->GetKeyString() : CString();
    if (ConvertParseTreeToLadder(doc, trees.get()) != 1) {
        while (rows->GetSize() > before) {
            delete rows->GetAt(0);
            rows->RemoveAt(0);
        }
        if (before > 0)
            rows->GetAt(0)->SetKeyString(firstKey);
        return -1;
    }

    CKRMXApp* app = static_cast<CKRMXApp*>(AfxGetApp());
    if (!app)
        return 0;
    const CString name = ProgramName(doc->m_ProgramFileName);
    const int columns = doc->GetColumns();
    for (const tagUploadProgram& program : app->m_UploadPrograms) {
        if (program.Name != name)
            continue;
        for (int s = 0; s < GetContactMemZoneSize(doc); ++s) {
            CContactMemZone* statement = GetContactMemZone(doc, s);
            if (!statement)
                continue;
            for (const tagUploadRemark& remark : program.Remarks) {
                if (remark.Index != s)
                    continue;
                statement->SetInlineComment(remark.InlineComment);
                if (columns >= 1 && columns <= statement->GetSize())
                    statement->GetAt(columns - 1)->SetNote(remark.Note);
            }
        }
    }
    return 0;
}

// Instruction line analysis of the converter: splitting an instruction
// line into words, finding its row of the controller's instruction table and
// parsing its operands with their 32-bit rules.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "ConvertHost.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"
#include "NameLists.h"

namespace {

constexpr const char* kTag = "EDR_Instruction";

// The first 18 rows of the table are the contact instructions; the 32-bit
// forms of their operands are always taken.
constexpr int kContactRows = 18;
constexpr WORD kAttrWord = 2;
constexpr WORD kAttrFloat = 3;
constexpr WORD kAttrFuncName = 15;

// Where an operand marked 32-bit by the parser may stand in an instruction
// without a 32-bit form: operand k (1-based) of the mnemonic, 0 for any.
struct DwordPlace {
    std::string_view mnemonic;
    int operand;
};
constexpr DwordPlace kDwordPlaces[] = {
    {"MUL", 3},    {"MULP", 3},   {"DIV", 3},   {"DIVP", 3}, {"WSUM", 2},  {"WSUMP", 2},  {"FLT", 2},
    {"FLTP", 2},   {"INT", 1},    {"INTP", 1},  {"RST", 1},  {"OUT", 1},   {"MCDRVA", 2}, {"MCDRVA", 3},
    {"MCDRVI", 2}, {"MCDRVI", 3}, {"MCJOG", 3}, {"ZRST", 0}, {"ZRSTP", 0},
};

bool IsDwordPlace(const CString& mnemonic, int operand)
{
    for (const DwordPlace& p : kDwordPlaces) {
        if (std::string_view(mnemonic.Std()) == p.mnemonic && (p.operand == 0 || p.operand == operand))
            return true;
    }
    return false;
}

// Operands of 32-bit instructions that stay 16-bit although they take words.
bool StaysSingleWord(const CString& mnemonic, int operand, bool withPositioning)
{
    static constexpr std::array<std::string_view, 4> kEstr = {"ESTR", "DESTR", "ESTRP", "DESTRP"};
    static constexpr std::array<std::string_view, 4> kEval = {"EVAL", "EVALP", "DEVAL", "DEVALP"};
    static constexpr std::array<std::string_view, 4> kMoveVel = {"MOVEVEL", "MOVEVELP", "DMOVEVEL", "DMOVEVELP"};
    static constexpr std::array<std::string_view, 4> kSetHsc = {"SETHSC", "SETHSCP", "DSETHSC", "DSETHSCP"};
    if ((operand == 2 || operand == 3) && kr::IsOneOf(mnemonic, kEstr))
        return true;
    if (operand == 1 && kr::IsOneOf(mnemonic, kEval))
        return true;
    if (!withPositioning)
        return false;
    if (operand >= 1 && operand <= 3 && kr::IsOneOf(mnemonic, kMoveVel))
        return true;
    return operand == 1 && kr::IsOneOf(mnemonic, kSetHsc);
}

bool IsWordLikeKind(int kind)
{
    return kind == MemKindWord || kind == MemKindTimer || kind == MemKindCounter || kind == MemKindIndex ||
        kind == MemKindConstant;
}

int DeviceKind(const tagOPERAND_INFO* info) { return info->TableItem ? info->TableItem->Kind : -1; }

// Splits a text at spaces, skipping the spaces at its start one by one. The
// text after the last space is added when keepRest is set and it is not empty.
void SplitSkippingSpaces(CStringArray& words, const CString& text, bool keepRest)
{
    int pos = 0;
    const int length = text.GetLength();
    for (;;) {
        while (pos < length && text[pos] == ' ')
            ++pos;
        int space = text.Find(' ', pos);
        if (space < 0)
            break;
        words.Add(text.Mid(pos, space - pos));
        pos = space + 1;
    }
    if (keepRest && pos < length)
        words.Add(text.Mid(pos));
}

// The mnemonic with "LD" put in front when its first compare character
// stands at position 0 or 1 (= becomes LD=, D> becomes LDD>).
CString WithLoadPrefix(const CString& mnemonic)
{
    int compare = mnemonic.FindOneOf("=<>");
    return compare == 0 || compare == 1 ? "LD" + mnemonic : mnemonic;
}

int MessageOfParse(int result)
{
    switch (result) {
    case -3: return 4110;
    case -2: return 1137;
    case -1: return 1138;
    default: return result;
    }
}

// Deletes the records and empties the list.
void DeleteOperandInfos(std::vector<tagOPERAND_INFO*>& operands)
{
    for (tagOPERAND_INFO* info : operands)
        delete info;
    operands.clear();
}

} // namespace

int CLadderConverter::AnalyzeInstruction(CStringArray& words, const CString& line)
{
    if (line.IsEmpty()) {
        words.Add(CString());
        return 0;
    }
    const int length = line.GetLength();
    // Room for a mnemonic and every operand up front: growing the array one
    // word at a time costs more than the splitting itself.
    words.Std().reserve(words.Std().size() + kMaxOperands + 1);
    if (line.Find('"', 1) < 0) {
        // No string operand: a run of spaces ends the splitting, and the
        // rest of the line, leading space and all, is the last word.
        int from = 0;
        int space;
        while ((space = line.Find(' ', from)) > from) {
            words.Add(line.Mid(from, space - from));
            from = space + 1;
        }
        if (from < length)
            words.Add(line.Mid(from));
        return 0;
    }
    int start = 0;
    for (;;) {
        int open = line.Find('"', start);
        if (open < 0)
            break;
        if (open == 0 || line[open - 1] != ' ')
            return -1;
        SplitSkippingSpaces(words, line.Mid(start, open - start), false);
        int close = line.Find('"', open + 1);
        // A string that is never closed is refused rather than guessed at.
        if (close < 0)
            return -1;
        if (close != length - 1 && line[close + 1] != ' ')
            return -1;
        words.Add(line.Mid(open, close - open + 1));
        start = close + 2;
        if (start >= length)
            return 0;
    }
    SplitSkippingSpaces(words, line.Mid(start), true);
    return 0;
}

int CLadderConverter::IsInstruction(const CString& mnemonic, tagINSTRUCTION_TABLE* row)
{
    const tagINSTRUCTION_TABLE* table = GetInstructionTable();
    if (!table || !row)
        return 0;
    const CString text = WithLoadPrefix(mnemonic);
    for (const tagINSTRUCTION_TABLE* r = table; r->MnemonicText && *r->MnemonicText; ++r) {
        const CString name(r->MnemonicText);
        CString dword;
        if (r->DoubleMask != 0) {
            int compare = name.FindOneOf("=<>");
            CString head = compare >= 0 ? name.Left(compare) : CString();
            bool compareForm = compare >= 0 && name.Find("BKCMP") < 0 &&
                (head.CompareNoCase("LD") == 0 || head.CompareNoCase("AND") == 0 || head.CompareNoCase("OR") == 0);
            dword = compareForm ? head + "D" + name.Mid(compare) : "D" + name;
        }
        bool found = text.CompareNoCase(name) == 0 || (!dword.IsEmpty() && text.CompareNoCase(dword) == 0) ||
            (r->PulseForm == 1 && text.CompareNoCase(name + "P") == 0) ||
            (r->PulseForm == 1 && !dword.IsEmpty() && text.CompareNoCase(dword + "P") == 0);
        if (found) {
            *row = *r;
            return 1;
        }
    }
    return 0;
}

const tagINSTRUCTION_TABLE* CLadderConverter::FindInstructionRow(const CString& mnemonic, int operandCount)
{
    const tagINSTRUCTION_TABLE* table = GetInstructionTable();
    if (!table)
        return nullptr;
    // Every written form of every row, built once per table: the plain
    // name, its pulse form and its 32-bit forms, each with the condition
    // under which it counts. Lists keep the table's row order.
    enum Condition {
        Always,
        Dword,
        DwordWithHead,
        DwordWithoutHead
    };
    if (m_RowFormsOf != table) {
        m_RowForms.clear();
        m_RowFormsOf = table;
        for (const tagINSTRUCTION_TABLE* r = table; r->MnemonicText && *r->MnemonicText; ++r) {
            const int index = static_cast<int>(r - table);
            const CString name(r->MnemonicText);
            auto add = [&](const CString& form, int condition) {
                m_RowForms[form.Std()].push_back({index, condition});
                if (r->PulseForm != 0)
                    m_RowForms[(form + "P").Std()].push_back({index, condition});
            };
            add(name, Always);
            if (r->DoubleMask == 0)
                continue;
            if (name.FindOneOf("=<>") >= 0) {
                CString inserted = name;
                inserted.Insert(2, 'D');
                add(inserted, DwordWithHead);
                add("D" + name, DwordWithoutHead);
            } else {
                add("D" + name, Dword);
            }
        }
    }
    auto found = m_RowForms.find(mnemonic.Std());
    if (found == m_RowForms.end())
        return nullptr;
    // Asked only of 32-bit forms, which few lines are written with.
    int typedDword = -1;
    int typedCompareHead = -1;
    for (const auto& [index, condition] : found->second) {
        const tagINSTRUCTION_TABLE* r = table + index;
        // Rows of one mnemonic differ in their operand count.
        if (static_cast<int>(r->OperandCount & 0xFFFF) != operandCount)
            continue;
        if (condition != Always) {
            if (typedDword < 0)
                typedDword = IsDoubleWord(mnemonic) ? 1 : 0;
            if (typedCompareHead < 0)
                typedCompareHead =
                    mnemonic.Find("LD") >= 0 || mnemonic.Find("AND") >= 0 || mnemonic.Find("OR") >= 0 ? 1 : 0;
            if (!typedDword || (condition == DwordWithHead && !typedCompareHead) ||
                (condition == DwordWithoutHead && typedCompareHead))
                continue;
        }
        return r;
    }
    return nullptr;
}

int CLadderConverter::IsInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands,
                                    int* message)
{
    KR_TRACE_DETAIL(kTag);
    int unused = 0;
    int& msg = message ? *message : unused;
    if (!words || !row || !operands || words->GetSize() == 0) {
        msg = 1138;
        return 0;
    }
    // Asked of the editor once: every operand of the line is parsed by it.
    CCustomDLL& binding = Binding();
    words->SetAt(0, binding.MakeUpperExceptStrParam(words->GetAt(0)));
    const CString typed = words->GetAt(0);
    const CString mnemonic = WithLoadPrefix(typed);
    const int count = words->GetSize() - 1;
    const tagINSTRUCTION_TABLE* found = count <= kMaxOperands ? FindInstructionRow(mnemonic, count) : nullptr;
    if (!found) {
        msg = 1138;
        return 0;
    }

    // Rows of SET, RST, OUT, OUTH and OUTHS follow one another by the device
    // of the first operand. The device is the one a project variable stands
    // for, not the first letters of the variable's name.
    const std::string_view name(found->MnemonicText);
    // Resolving the first operand's device is only worth it for those rows.
    const bool stepsByDevice = name == "SET" || name == "RST" || name == "OUT" || name == "OUTH" || name == "OUTHS";
    const CString first = count >= 1 && stepsByDevice ? OperandDevice(words->GetAt(1)) : CString();
    auto begins = [&](const char* device) { return first.Left(static_cast<int>(strlen(device))) == device; };
    int step = 0;
    if ((name == "SET" || name == "RST") && begins("F"))
        step = 2;
    else if (name == "OUT" && begins("F"))
        step = 5;
    if (count == 2) {
        if (name == "OUT") {
            if (begins("ST"))
                step = 1;
            else if (begins("C"))
                step = 2;
            else if (begins("LC"))
                step = 3;
        } else if (name == "OUTH" || name == "OUTHS") {
            if (begins("ST"))
                step = 1;
            else if (!begins("T")) {
                msg = 1103;
                return 0;
            }
        }
    }
    if (step > 0) {
        // The neighbour must be a row of the same instruction; a table that
        // lacks it keeps the row found.
        const tagINSTRUCTION_TABLE* r = found;
        for (int i = 0; i < step && r->MnemonicText && *r->MnemonicText; ++i)
            ++r;
        if (r->MnemonicText && name == r->MnemonicText)
            found = r;
    }
    *row = *found;
    const int rowIndex = static_cast<int>(found - GetInstructionTable());

    std::vector<tagOPERAND_INFO*> parsed;
    parsed.reserve(static_cast<size_t>(count));
    const bool dwordInstruction = IsDoubleWord(typed);
    auto refuse = [&](int id) {
        DeleteOperandInfos(parsed);
        msg = MessageOfParse(id);
        return 0;
    };
    static constexpr std::array<std::string_view, 4> kDmulDdiv = {"DMUL", "DMULP", "DDIV", "DDIVP"};
    static constexpr std::array<std::string_view, 2> kDwsum = {"DWSUM", "DWSUMP"};
    for (int k = 1; k <= count; ++k) {
        const CString& word = words->GetAt(k);
        auto info = std::make_unique<tagOPERAND_INFO>();
        const WORD attr = row->OperandAttr[k - 1];
        if (attr == kAttrFuncName) {
            info->Device = word;
            info->Number = -1;
            info->Index = -1;
            info->IsDouble = 0;
            info->Bits = 0;
            info->TableItem = nullptr;
            parsed.push_back(info.release());
            continue;
        }
        int result = binding.AnalyseOperand(word, info.get(), typed);
        if (result != 0)
            return refuse(result);
        const DWORD bit = 1u << (k - 1);
        if (dwordInstruction) {
            if (k == 3 && kr::IsOneOf(typed, kDmulDdiv) && info->Device == "LZ")
                return refuse(1103);
            if (k == 2 && kr::IsOneOf(typed, kDwsum) &&
                ((DeviceKind(info.get()) == MemKindBit && info->Bits > 1) || info->Device == "Z" ||
                 info->Device == "LZ" || info->Device == "LC" || info->Device == "LCV"))
                return refuse(1103);
            if ((attr == kAttrWord || attr == kAttrFloat) && IsWordLikeKind(DeviceKind(info.get())) &&
                !StaysSingleWord(typed, k, true)) {
                info->IsDouble = 1;
                row->DoubleMask |= bit;
            }
        } else if (info->IsDouble) {
            bool allowed = rowIndex < kContactRows || IsDwordPlace(typed, k) ||
                (typed == "OUT" && k == 2 && !parsed.empty() && parsed[0]->Device.Left(2) == "LC");
            if (!allowed)
                return refuse(1103);
            row->DoubleMask |= bit;
        }
        parsed.push_back(info.release());
    }
    for (tagOPERAND_INFO* info : parsed)
        operands->Add(info);
    CheckAddress(words, row, operands);
    return 1;
}

int CLadderConverter::GetInstructionColumns(CStringArray& words) { return words.GetSize(); }

void CLadderConverter::CheckAddress(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands)
{
    if (!words || !row || !operands || words->GetSize() == 0)
        return;
    // Contacts read the timer or counter itself; every other instruction
    // reads its current value.
    if (IsContactSymbol(row->Symbol))
        return;
    const CString mnemonic = words->GetAt(0);
    const bool dwordInstruction = IsDoubleWord(mnemonic);
    for (int i = 0; i < operands->GetSize() && i + 1 < words->GetSize(); ++i) {
        tagOPERAND_INFO* info = operands->GetAt(i);
        int kind = DeviceKind(info);
        if (kind != MemKindTimer && kind != MemKindCounter)
            continue;
        CString operand = OperandDevice(words->GetAt(i + 1));
        const int nameLength = info->Device.GetLength();
        if (operand.Left(nameLength) != info->Device)
            continue;
        operand.Insert(nameLength, 'V');
        tagOPERAND_INFO value;
        if (Binding().AnalyseOperand(operand, &value, mnemonic) != 0)
            continue;
        *info = value;
        const WORD attr = row->OperandAttr[i];
        if (dwordInstruction && (attr == kAttrWord || attr == kAttrFloat) && IsWordLikeKind(DeviceKind(info)) &&
            !StaysSingleWord(mnemonic, i + 1, false)) {
            info->IsDouble = 1;
            row->DoubleMask |= 1u << i;
        }
    }
}

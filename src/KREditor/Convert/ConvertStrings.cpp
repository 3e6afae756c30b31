/*
 * Puts the Chinese message texts of the conversion into the editor's string table and gives the
 * converter a few shared helpers. The texts are registered by the constructor of a file-level
 * object, so Message can find them only once that object has been built. The remaining functions
 * free the rows of a block, limit its size and turn check codes into message ids that Message can
 * look up.
 */
#include "ConvertInternal.h"
#include "ConvertTextIds.h"
#include "KREditor/Binding/EditorStrings.h"
#include "Resources.h"

namespace {

// Texts of the conversion; they join the editor's string table as the
// library is loaded.
struct CConvertStrings {
    CConvertStrings()
    {
        // clang-format off
        kr::RegisterStringTable(kr::kEditorModule, {
            {1030, "没有可转换的程序。"},
            {1106, "指令名或标号不正确。"},
            {1119, "程序步数超过了PLC的程序容量。"},
            {1136, "梯形图连接不正确。"},
            {1140, "操作数不正确，或指令列表的块指令不成对。"},
            {1141, "无法识别的指令：%s"},
            {1142, "连续的LD指令超过了8个。"},
            {1143, "梯形图中存在短路或回路结束不正确。"},
            {1148, "FUNC的调用对象未在函数设置中登记。"},
            {1152, "指令的操作数过多。"},
            {1163, "跳转目标%s不存在：程序中没有该指针标签。"},
            {1418, "%s %s：是否将修改的程序写入运行中的PLC？"},
            {4097, "指令行不正确。"},
            {4098, "该机型不支持此运动控制指令。"},
            {4100, "脉冲输出的设置不正确。"},
            {4101, "该指令的操作数组合不正确。"},
            {59489, "标号的位置不正确。"},
            // The mnemonics read back into ladder.
            {kr::convert::kNotALine, "该行既不是指令也不是标号。"},
            // The object code read back into mnemonics.
            {kr::convert::kDamagedCode, "目标代码已损坏，无法读取（第%d步）：%s"},
            {kr::convert::kUnknownCode, "未知的指令代码。"},
            {kr::convert::kNoExtensionWord, "指令的扩展字超出了代码的末尾。"},
            {kr::convert::kNoOperandWord, "指令的操作数超出了代码的末尾。"},
            {kr::convert::kBadStringLength, "字符串操作数的长度不正确，或超出了代码的末尾。"},
            {kr::convert::kWrongWordCount, "指令的字数与其操作数不符。"},
            {kr::convert::kPartialWord, "代码的末尾不是完整的字。"},
        });
        // clang-format on
    }
} g_convertStrings;

} // namespace

namespace kr::convert {

CString Message(UINT id) { return kr::EditorString(id); }

// The array itself stays with the caller, emptied so that no deleted row can be reached through
// it.
void DeleteRows(CContactMemZoneArray* rows)
{
    if (!rows)
        return;
    for (CContactMemZone* row : *rows)
        delete row;
    rows->RemoveAll();
}

// Empty cells and plain lines do not count. A block with exactly kMaxBlockElements elements still
// passes; the count stops at the first one beyond. The block must not be null.
bool IsTooLarge(const CContactMemZoneArray* block)
{
    int elements = 0;
    for (const CContactMemZone* row : *block)
        for (const CContact* cell : *row)
            if (cell->GetLadderSymbol() != SymbolNone && cell->GetLadderSymbol() != SymbolLine &&
                ++elements > kMaxBlockElements)
                return true;
    return false;
}

CString TooLargeText()
{
    CString text;
    text.Format(CString::FromUtf8("梯形图块的元素超过%d个，无法转换。").GetString(), kMaxBlockElements);
    return text;
}

// Codes from -119 to -110 share one message, so -115 gives 4096, while -120 has its own case. A
// code not listed, such as 0 or a message id like 1136, comes back unchanged.
int CheckMessage(int code)
{
    switch (code) {
    case -1: return 4102;
    case -120: return 4095;
    case -100: return 4097;
    case -133: return 4098;
    case -131:
    case -130: return 4099;
    case -135: return 4100;
    case -136: return 4101;
    case -137: return 4211;
    case -200: return 4125;
    case -201: return 4126;
    default: return code >= -119 && code <= -110 ? 4096 : code;
    }
}

} // namespace kr::convert

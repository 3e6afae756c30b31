// The break conditions between the dialog's fields and the controller's table.
#include "DebugForm.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Common.h"
#include "DebugTable.h"
#include "Interface/DownloadInfo.h"
#include "KRPlugin/KRPluginApi.h"
#include "LinkMessages.h"

namespace {

// Converts both ways between the debug_information table and the check marks and texts of a
// CDebugForm. FromTable shows a condition only if its CheckDebugInfomation function accepts it,
// and those functions test the memory type against a fixed list and the number against the operand
// table through CheckOMArea. ToTable sends each typed device through DevFormCheck and collects the
// results in a local table, which reaches the caller only once every enabled part is accepted.
// Both directions share the memory type number, which is also the index into kNames.
constexpr UINT kNoData = 4001;
constexpr UINT kBadData = 4002;

// The position is the memory type number, so the order must follow MemoryType: index 11 is CV, 28
// is STV and 32 is LCV.
constexpr const char* kNames[] = {"X",  "Y",  "M",  "D",   "TS",  "TC",  "TP",  "TV",  "CS",  "CC",  "CP",
                                  "CV", "L",  "SB", "SW",  "B",   "W",   "R",   "S",   "P",   "SM",  "SD",
                                  "Z",  "LZ", "F",  "STS", "STC", "STP", "STV", "LCS", "LCC", "LCP", "LCV"};

bool OneOf(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A whole decimal number within the range; false for anything else.
bool ParseDebugNumber(const CString& text, long low, long high, long& value)
{
    // strtol alone would also take leading blanks and a plus sign; this check keeps them out.
    if (!IsNumericString(text))
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.GetString(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

CString GetDeviceName(int type, bool full)
{
    if (type < 0 || type >= static_cast<int>(std::size(kNames)))
        return CString();
    // The short form folds a whole group into one name, so type 7 with number 5 reads T5, which
    // DevFormCheck turns back into TV5. Bit conditions ask for the full name, because TS5 and TC5
    // would both become T5.
    if (!full) {
        if (type >= 4 && type <= 7)
            return "T";
        if (type >= 8 && type <= 11)
            return "C";
        if (type >= 25 && type <= 28)
            return "ST";
        if (type >= 29 && type <= 32)
            return "LC";
    }
    return kNames[type];
}

bool IsNumericString(const CString& text)
{
    // A lone minus has length 1 and start 1, an empty text 0 and 0, so both fail the next test for
    // lack of a digit.
    const int start = text.GetLength() > 0 && text[0] == '-' ? 1 : 0;
    if (text.GetLength() == start)
        return false;
    for (int i = start; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool CheckOMArea(int type, long number)
{
    const CString name = GetDeviceName(type, true);
    const tagMEMORY_TABLE* rows = GetOperandTable(nullptr);
    if (!rows || name.IsEmpty())
        return false;
    // A row without a name ends the table before kMemTableRows is reached. Both limits of a row
    // are themselves valid numbers.
    for (int i = 0; i < kMemTableRows && rows[i].OmName; ++i)
        if (name == rows[i].OmName)
            return number >= rows[i].Low && number <= rows[i].High;
    return false;
}

bool CheckDebugInfomationBitType(const debug_information& t)
{
    // The number stored is the device's own, so that is what is checked.
    return OneOf(t.BitMemType, {0, 1, 2, 4, 5, 8, 9, 12, 13, 15, 18, 20, 24, 25, 26, 29, 30}) && t.BitCondition >= 0 &&
        t.BitCondition <= 2 && CheckOMArea(t.BitMemType, t.BitNo);
}

bool CheckDebugInfomationWordType(const debug_information& t)
{
    // Only the low four bits hold the comparison, 0 to 5. Higher bits are flags and must not make
    // the condition invalid: 0x102 counts as comparison 2.
    return OneOf(t.WordMemType, {3, 7, 11, 14, 16, 17, 21, 22, 23, 28, 32}) && (t.WordCondition & 0xF) <= 5 &&
        CheckOMArea(t.WordMemType, t.WordNo);
}

CDebugForm CDebugForm::FromTable(const debug_information& t)
{
    CDebugForm form;
    // A part that fails its check keeps the defaults and stays switched off. The type -1 that
    // ToTable writes for an unused condition ends up here.
    if (CheckDebugInfomationBitType(t)) {
        form.BitOn = true;
        MakeOperandString(&form.BitDevice, GetDeviceName(t.BitMemType, true), t.BitNo);
        form.BitCondition = t.BitCondition;
    }
    if (CheckDebugInfomationWordType(t)) {
        form.WordOn = true;
        MakeOperandString(&form.WordDevice, GetDeviceName(t.WordMemType, false), t.WordNo);
        // The flag 0x100 is shown as a P behind the device; the mask below then strips it from the
        // comparison, so 0x102 gives P and 2.
        if (t.WordCondition & 0x100)
            form.WordDevice += "P";
        form.WordCondition = t.WordCondition & 0xFF;
        form.Compare.Format("%d", t.WordVal);
    }
    // The count may come from a table nobody has limited yet, and it is used to index Steps.
    const int count = std::clamp(t.StepCount, 0, kMaxSteps);
    form.StepsOn = count > 0;
    for (int i = 0; i < count; ++i) {
        CString step;
        step.Format("%d", t.Steps[i]);
        form.Steps.push_back(step);
    }
    return form;
}

int CDebugForm::ToTable(debug_information& out, int& focus) const
{
    debug_information t;
    // -1 is in neither list of accepted types, so a condition left off reads back as not set.
    t.BitMemType = -1;
    t.WordMemType = -1;
    // A device the controller watches directly: no index register, no
    // digit group, never an empty entry.
    auto device = [&](const CString& typed, int field, tagOPERAND_INFO& info, int& mask, long& number,
                      MemoryType& type) -> UINT {
        // The field is noted before the first check, so each refusal below already points to it.
        focus = field;
        CString text = Trimmed(typed);
        MakeUpperExceptStrParam(&text);
        if (text.IsEmpty())
            return kNoData;
        if (AnalyseOperand(text, &info) != 0 || info.Index != -1 || info.Bits != 1)
            return kBadData;
        char first = 0;
        // The message ids of DevFormCheck are handed on unchanged. It rewrites only the local
        // text, not what the engineer typed.
        if (int message = DevFormCheck(text, mask, first, number, type))
            return static_cast<UINT>(message);
        return 0;
    };
    if (BitOn) {
        tagOPERAND_INFO info;
        int mask = 0;
        long number = 0;
        MemoryType type = MemX;
        if (UINT refused = device(BitDevice, kBitField, info, mask, number, type))
            return static_cast<int>(refused);
        // The masks in the device table split at 0x1000: bit devices lie at or below it, word
        // devices above. M (0x4) passes here, D (0x20000) does not.
        if (mask <= 0 || mask > 0x1000)
            return kBadData;
        t.BitMemType = type;
        t.BitNo = static_cast<int32_t>(number);
        t.BitCondition = std::clamp(BitCondition, 0, 2);
        t.BitAddress = static_cast<int32_t>(GetOperandAddress(Trimmed(BitDevice)));
        // The bit's place within its 16-bit word: M20 gives 20 % 16 = 4, so the mask is 0x10.
        t.BitMask = 1 << (number % 16);
    }
    if (WordOn) {
        tagOPERAND_INFO info;
        int mask = 0;
        long number = 0;
        MemoryType type = MemX;
        const CString trimmed = Trimmed(WordDevice);
        if (UINT refused = device(WordDevice, kWordField, info, mask, number, type))
            return static_cast<int>(refused);
        if (trimmed.Right(1) == "L" || mask <= 0x1000)
            return kBadData;
        long value = 0;
        // The device has been accepted by now, so a refusal from here on concerns the comparison
        // value, which must fit a signed 16-bit word.
        focus = kCompareField;
        if (!ParseDebugNumber(Trimmed(Compare), -32768, 32767, value))
            return kBadData;
        t.WordMemType = type;
        t.WordNo = static_cast<int32_t>(number);
        t.WordCondition = std::clamp(WordCondition, 0, 5);
        t.WordVal = static_cast<int32_t>(value);
        t.WordAddress = static_cast<int32_t>(GetOperandAddress(trimmed));
    }
    if (StepsOn) {
        focus = kStepList;
        // This has to precede the loop, which writes into the fixed Steps array without a further
        // bound.
        if (Steps.size() > kMaxSteps)
            return kBadData;
        for (const CString& s : Steps) {
            long step = 0;
            if (!ParseDebugNumber(Trimmed(s), 0, 0x7FFFFFFF, step))
                return kBadData;
            t.Steps[t.StepCount++] = static_cast<int32_t>(step);
        }
    }
    focus = 0;
    // The only write to the caller's table; after a refusal it is still as it was.
    out = t;
    return 0;
}

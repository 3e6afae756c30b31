// The device writes: the checks before anything goes to the controller, and
// the requests in the order the controller must see them.
#include "DeviceWrites.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Gbk.h"
#include "KREditor/Binding/EditorStrings.h"
#include "Logger.h"
#include "OnlineInternal.h"
#include "Resources.h"

namespace kr::online {

namespace {

// Kind bits above this one belong to constants, strings and the like: no
// range check applies to them.
constexpr DWORD kHighestDeviceKindBit = 0x800000;

// The write classes keep the result as a reference, so the fallback is static and outlives them.
// All objects made without a usable coupler share it.
CCustomDLL& BindingOf(CTCoupler* coupler)
{
    static CCustomDLL unbound;
    return coupler && coupler->GetCustomDLL() ? *coupler->GetCustomDLL() : unbound;
}

// True for bit devices and for a single bit picked out of a word, where BitNo is 0 or more.
bool IsBitOperand(const tagOPERAND_INFO& info)
{
    const int kind = KindOf(info);
    return kind == MemKindBit || (kind == MemKindWord && info.BitNo >= 0);
}

// Devices whose value takes two words.
bool IsPairDevice(const CString& device) { return device == "LZ" || device == "LCV" || device == "LC"; }

} // namespace

CString FamilyDevice(CCustomDLL& binding, const tagOPERAND_INFO& info, const char* letter, int n)
{
    CString text;
    if (binding.MakeOperandString(&text, info.Device + letter, info.Number + n) != 0)
        return CString();
    return text;
}

// ---- set and reset -----------------------------------------------------------

CSetResetWrite::CSetResetWrite(CTCoupler* coupler) : m_coupler(coupler), m_binding(BindingOf(coupler)) { }

// Parses the operand and tests it against count and direction. The members are set before the
// tests, so they also change on a refusal; Write may follow only an accepted Check.
WriteRefusal CSetResetWrite::Check(const CString& operand, int count, bool set)
{
    m_count = count;
    m_set = set;
    m_info = tagOPERAND_INFO();
    if (operand.IsEmpty())
        return {kNoOperand, WriteField::Operand};
    if (count < 1)
        return {kBadOperand, WriteField::Count};
    if (m_binding.AnalyseOperand(operand, &m_info, CString()) != 0 || !m_info.TableItem)
        return {kInvalidOperand, WriteField::Operand};
    // Outputs are forced one at a time: a run of them would switch a
    // machine's actuators together.
    if (m_binding.GetOperandString(&m_info).Left(1) == "Y" && count > 1)
        return {kOutputRun, WriteField::Count};
    const int kind = KindOf(m_info);
    // Only a plain single device passes: no constant, no index and no group of several bits.
    if (kind == MemKindConstant || m_info.Index != -1 || m_info.Bits != 1)
        return {kBadOperand, WriteField::Operand};
    if (kind == MemKindWord && m_binding.IsSpecifiedTcArea(m_binding.GetOperandString(&m_info)))
        return {kTcAreaWord, WriteField::Operand};
    // The last device of the run, not the one after it: number 5 with count 3 ends at 7. Unsigned
    // arithmetic keeps a huge count from overflowing a signed int.
    const unsigned last = static_cast<unsigned>(m_info.Number) + static_cast<unsigned>(count) - 1u;
    if (last > static_cast<unsigned>(m_info.MaxNumber))
        return {kBeyondDevices, WriteField::Count};
    // Setting needs a bit. Timers and counters get their own message here, since they can be reset
    // but not set.
    if (set) {
        if (kind == MemKindTimer || kind == MemKindCounter)
            return {kCannotSetTimer, WriteField::Operand};
        if (!IsBitOperand(m_info))
            return {kBadOperand, WriteField::Operand};
    } else if (!(kind >= MemKindBit && kind <= MemKindCounter) && kind != MemKindIndex) {
        // The range test relies on the order of the kind enumerators: a kind added between
        // MemKindBit and MemKindCounter would become resettable.
        return {kBadOperand, WriteField::Operand};
    }
    return {};
}

// Picks the request by kind. Bits are written as bits with the wanted value; whatever gets past
// that branch is a reset, because Check lets only bits be set, so zeros are right for the rest.
int CSetResetWrite::Write()
{
    KR_TRACE(kOnlineTag);
    DownloadInfo* settings = Settings();
    // Every device written is named from the parsed operand, never from the
    // typed text: a variable name or stray blanks must not change the device.
    const int value = m_set ? 1 : 0;
    if (IsBitOperand(m_info))
        return m_binding.OperandBitWrite(m_coupler, settings, m_binding.GetOperandString(&m_info), value,
                                         static_cast<unsigned>(m_count));
    const int kind = KindOf(m_info);
    const auto zeros = [](int n) {
        CWordArray words;
        words.SetSize(n);
        for (int i = 0; i < n; ++i)
            words[i] = 0;
        return words;
    };
    // A timer or counter is reset by three writes. T5 with count 3 clears three bits from TS5,
    // three from TC5, then three words from TV5. A failure returns at once and leaves the earlier
    // writes in effect.
    if (kind == MemKindTimer || kind == MemKindCounter) {
        const unsigned bits = static_cast<unsigned>(m_count);
        if (const int r = m_binding.OperandBitWrite(m_coupler, settings, FamilyDevice(m_binding, m_info, "S"), 0, bits))
            return r;
        if (const int r = m_binding.OperandBitWrite(m_coupler, settings, FamilyDevice(m_binding, m_info, "C"), 0, bits))
            return r;
        // An LC value takes two words, so LC2 with count 3 clears six words from LCV2.
        const int words = m_info.Device == "LC" ? 2 * m_count : m_count;
        CWordArray values = zeros(words);
        return m_binding.OperandWrite(m_coupler, settings, FamilyDevice(m_binding, m_info, "V"), words, &values);
    }
    // A 32-bit device is cleared whole: both of its words.
    const int words = (m_info.IsDouble || kind == MemKindDoubleWord) ? 2 * m_count : m_count;
    CWordArray values = zeros(words);
    return m_binding.OperandWrite(m_coupler, settings, m_binding.GetOperandString(&m_info), words, &values);
}

CString CSetResetWrite::ResultText() const
{
    // Works on a copy, because the number is moved to the last device for the range text and
    // m_info must still describe the first.
    tagOPERAND_INFO info = m_info;
    CString text = m_binding.GetOperandString(&info);
    if (m_count > 1) {
        // The last device counts devices, not words.
        info.Number += m_count - 1;
        text += "-" + m_binding.GetOperandString(&info);
    }
    return text + (m_set ? " SET" : " RESET");
}

// ---- a new value -------------------------------------------------------------

CValueWrite::CValueWrite(CTCoupler* coupler) : m_coupler(coupler), m_binding(BindingOf(coupler)) { }

// Turns the typed value into the one or two words that Write sends. Width may be raised on the
// way, and the words are stored only after the last test.
WriteRefusal CValueWrite::Check(const CString& operand, const CString& value, int width)
{
    // Emptied first, so that a refusal leaves no device or words of an earlier accepted value
    // behind.
    m_device.Empty();
    m_words.RemoveAll();
    if (operand.IsEmpty())
        return {kNoOperand, WriteField::Operand};
    tagOPERAND_INFO info;
    if (m_binding.AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem)
        return {kInvalidOperand, WriteField::Operand};
    const int kind = KindOf(info);
    // A timer or counter takes the value as its current value.
    const bool timer = kind == MemKindTimer || kind == MemKindCounter;
    // A bit device is accepted only as a digit group of several bits; a single bit goes through
    // CSetResetWrite.
    if ((kind == MemKindBit && info.Bits == 1) || kind == MemKindPointer || kind == MemKindNesting ||
        kind == MemKindConstant)
        return {kInvalidOperand, WriteField::Operand};
    if (info.Index != -1)
        return {kBadOperand, WriteField::Operand};
    // A 32-bit device or a group of more than 16 bits needs two words, so a 16-bit request is
    // widened; floating point already has two.
    if ((info.IsDouble || (kind == MemKindBit && info.Bits > 16)) && width != 2)
        width = 1;
    if ((width == 1 || width == 2) && info.TableItem->KindBit <= kHighestDeviceKindBit) {
        // The value takes the device and the next one, unless the device is
        // 32-bit itself.
        const unsigned number = static_cast<unsigned>(info.Number);
        // If the highest number is 7999, a pair starting at 7998 fits and one at 7999 does not. An
        // LC, LCV or LZ device holds both words under one number, so its last number is still
        // allowed.
        const bool fits = IsPairDevice(info.Device) ? number <= info.MaxNumber : number < info.MaxNumber;
        if (!fits)
            return {kPairOutOfRange, WriteField::Operand};
    }
    if (width == 1) {
        // The range is tested on the text as a double, before the value is put into an integer. A
        // value with a leading H reads as 0 here and passes; the parse below decides on it.
        const double v = std::strtod(value.GetString(), nullptr);
        if (v < -2147483648.0 || v > 2147483647.0)
            return {kBadOperand, WriteField::Value};
    }
    if (value.IsEmpty())
        return {kBadOperand, WriteField::Value};
    // The value is read as a constant: a decimal number, a number with "H"
    // as hexadecimal, or a floating-point number.
    CString constantText = width == 2 ? "E" + value : (value[0] == 'H' || value[0] == 'h') ? value : "K" + value;
    tagOPERAND_INFO constant;
    // The text parsed is, for example, K12 for 12, H1F unchanged, and E1.5 for 1.5 with width 2. A
    // floating-point constant is accepted exactly when width is 2.
    if (m_binding.AnalyseOperand(constantText, &constant, CString()) != 0 || KindOf(constant) != MemKindConstant ||
        (width == 2) != (constant.TableItem->Radix == RadixFloat))
        return {kBadOperand, WriteField::Value};
    if (width == 0) {
        const bool hex = constant.TableItem->Radix == RadixHex;
        // Hexadecimal is taken as unsigned, so HFFFFFFFF counts as 4294967295 and is refused
        // instead of passing as -1. The same bits may thus be legal in one form only: H9C40 is
        // accepted, its decimal 40000 is not.
        const long long n = hex ? static_cast<long long>(static_cast<DWORD>(constant.Number)) : constant.Number;
        if (hex ? (n < 0 || n > 65535) : (n < -32768 || n > 32767))
            return {kBadOperand, WriteField::Value};
    }
    DWORD bits = static_cast<DWORD>(constant.Number);
    // The bytes of the floating-point number are copied as they are; a cast would convert it to an
    // integer and lose the fraction.
    if (width == 2)
        std::memcpy(&bits, &constant.FloatValue, sizeof bits);
    // The lower word goes to the first device. 70000 is 0x00011170, so the words are 0x1170 and
    // 0x0001.
    m_words.Add(LOWORD(bits));
    if (width != 0)
        m_words.Add(HIWORD(bits));
    // For a timer or counter the target is its value device, so T5 is written as TV5.
    m_device = timer ? FamilyDevice(m_binding, info, "V") : m_binding.GetOperandString(&info);
    return {};
}

// Sends what the last accepted Check prepared: one word for width 0, otherwise two. It must not be
// called after a refusal, which leaves device and words empty.
int CValueWrite::Write()
{
    KR_TRACE(kOnlineTag);
    return m_binding.OperandWrite(m_coupler, Settings(), m_device, m_words.GetSize(), &m_words);
}

// ---- strings -----------------------------------------------------------------

CStringWrite::CStringWrite(CTCoupler* coupler, const CString& operand)
        : m_coupler(coupler), m_binding(BindingOf(coupler)), m_operand(operand)
{ }

// Read and Write call this first, since WordDevice counts from the m_info it fills. A bit of a
// word, an indexed operand and any kind other than a word are turned down.
bool CStringWrite::Parse()
{
    // A string lies in consecutive word devices, one word each.
    m_info = tagOPERAND_INFO();
    return m_binding.AnalyseOperand(m_operand, &m_info, CString()) == 0 && m_info.TableItem &&
        m_info.TableItem->Kind == MemKindWord && m_info.BitNo < 0 && m_info.Index == -1;
}

CString CStringWrite::WordDevice(int n)
{
    // Through the plug-in's own formatting: a hexadecimal device gets its
    // number in hexadecimal.
    tagOPERAND_INFO info = m_info;
    // Only the copy is moved on; m_info keeps pointing at the first word for the next block.
    info.Number += n;
    return m_binding.GetOperandString(&info);
}

int CStringWrite::Length(const CString& text) const
{
    int length = text.GetLength();
    if (Unicode)
        length = 2 * static_cast<int>(GbkToUtf16(text.Std()).size());
    return length + (NoTerminator ? 0 : 1);
}

// Reads up to kMaxWords words in blocks, then cuts the string at the first zero. The text is
// assigned only after all blocks have arrived, so a failure leaves it untouched.
UINT CStringWrite::Read(CString& text)
{
    KR_TRACE(kOnlineTag);
    if (!Parse())
        return kBadOperand;
    int n = kMaxWords;
    // Near the end of the device range only the words that exist are read: from 7900 with a
    // highest number of 7999 that is 100. The sum is formed in long long so it cannot overflow.
    if (static_cast<long long>(m_info.Number) + kMaxWords > static_cast<long long>(m_info.MaxNumber))
        n = static_cast<int>(static_cast<long long>(m_info.MaxNumber) - m_info.Number + 1);
    CWordArray words;
    for (int at = 0; at < n; at += kReadBlock) {
        // 256 words are read as 123, 123 and 10.
        const int count = n - at < kReadBlock ? n - at : kReadBlock;
        CWordArray block;
        if (m_binding.OperandRead(m_coupler, Settings(), WordDevice(at), count, &block) != 0 ||
            block.GetSize() != count)
            return kCommFailed;
        words.Append(block);
    }
    // One word is one character here. Without a zero word, everything that was read becomes the
    // string.
    if (Unicode) {
        std::u16string units;
        for (WORD w : words) {
            if (w == 0)
                break;
            units.push_back(static_cast<char16_t>(w));
        }
        text = CString(Utf16ToGbk(units));
        return 0;
    }
    std::string bytes;
    for (int i = 0; i < words.GetSize(); ++i) {
        bytes.push_back(static_cast<char>(LOBYTE(words[i])));
        bytes.push_back(static_cast<char>(HIBYTE(words[i])));
    }
    // The string begins in the upper byte of the first word, so the lower byte is dropped before
    // the search for the terminator; a zero there would otherwise end the string at once.
    if (OddStart && !bytes.empty())
        bytes.erase(0, 1);
    text = CString(bytes.substr(0, bytes.find('\0')));
    return 0;
}

// Builds all the words first, checks that they fit, then writes them in blocks. A string that is
// too long is therefore refused before any part of it is written.
UINT CStringWrite::Write(const CString& text)
{
    KR_TRACE(kOnlineTag);
    if (!Parse())
        return kBadOperand;
    DownloadInfo* settings = Settings();
    const long long highest = static_cast<long long>(m_info.MaxNumber);
    // Counts the start device itself: from 7990 with a highest number of 7999, 10 words fit and 11
    // do not.
    const auto fits = [&](long long words) { return static_cast<long long>(m_info.Number) + words - 1 <= highest; };
    CWordArray words;
    // OddStart plays no part in this branch, as each character fills a whole word.
    if (Unicode) {
        for (char16_t unit : GbkToUtf16(text.Std()))
            words.Add(static_cast<WORD>(unit));
        if (!NoTerminator)
            words.Add(0);
        if (!fits(words.GetSize()))
            return kBeyondDevices;
        // Blocks of characters; the terminating word rides with the last.
        const int characters = words.GetSize() - (NoTerminator ? 0 : 1);
        for (int at = 0; at < words.GetSize();) {
            // With a terminator each block takes one word more than its characters, and at moves
            // on by that full count. 250 characters and the terminator go out as 121, 121 and 9
            // words. When only the terminator is left, the first part is 0 and the block is that
            // single word.
            int count = characters - at < kWriteBlock ? characters - at : kWriteBlock;
            if (!NoTerminator)
                ++count;
            CWordArray block;
            for (int i = 0; i < count; ++i)
                block.Add(words[at + i]);
            if (m_binding.OperandWrite(m_coupler, settings, WordDevice(at), count, &block) != 0)
                return kCommFailed;
            at += count;
        }
        return 0;
    }
    // The byte image: the byte kept before an odd start, the string, its
    // terminator, and the byte that completes the last word.
    std::string image;
    // The controller is written in whole words, so the lower byte of the first word, which lies
    // before the string, is read and sent back unchanged.
    if (OddStart) {
        CWordArray first;
        if (!fits(1))
            return kBeyondDevices;
        if (m_binding.OperandRead(m_coupler, settings, WordDevice(0), 1, &first) != 0 || first.GetSize() != 1)
            return kCommFailed;
        image.push_back(static_cast<char>(LOBYTE(first[0])));
    }
    image += text.Std();
    if (!NoTerminator)
        image.push_back('\0');
    // Rounds up to whole words: 3 bytes need 2. It stands before the read below, which touches the
    // last of those words.
    if (!fits((static_cast<long long>(image.size()) + 1) / 2))
        return kBeyondDevices;
    if (image.size() % 2) {
        // The last word keeps the upper byte it holds now.
        CWordArray last;
        // The index of the half-filled word: an image of 3 bytes fills word 0 and the lower half
        // of word 1.
        const int at = static_cast<int>(image.size() / 2);
        if (m_binding.OperandRead(m_coupler, settings, WordDevice(at), 1, &last) != 0 || last.GetSize() != 1)
            return kCommFailed;
        image.push_back(static_cast<char>(HIBYTE(last[0])));
    }
    // The image has an even length by now, so i + 1 is always inside it. Each char goes through
    // BYTE first, because GBK bytes from 0x80 up may be negative as char and their sign bits would
    // spoil the other half. "AB" becomes 0x4241.
    for (size_t i = 0; i < image.size(); i += 2)
        words.Add(static_cast<WORD>(static_cast<BYTE>(image[i]) | static_cast<BYTE>(image[i + 1]) << 8));
    // kWriteBlock counts characters; with two bytes to a word this gives blocks of 60 words.
    const int blockWords = kWriteBlock / 2;
    for (int at = 0; at < words.GetSize(); at += blockWords) {
        const int count = words.GetSize() - at < blockWords ? words.GetSize() - at : blockWords;
        CWordArray block;
        for (int i = 0; i < count; ++i)
            block.Add(words[at + i]);
        if (m_binding.OperandWrite(m_coupler, settings, WordDevice(at), count, &block) != 0)
            return kCommFailed;
    }
    return 0;
}

} // namespace kr::online

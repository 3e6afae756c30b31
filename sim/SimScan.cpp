// The controller's program execution: a small interpreter of the downloaded
// object code with a decoder of its own, so that a misreading of the code
// by the editor cannot hide behind the same misreading here. It executes
// the contacts and their edge forms, the block and stack instructions, the
// coils with timers and counters, SET/RST, PLS/PLF, MOV, ADD, INC and END;
// any other instruction, and one whose operands no controller takes, is
// passed over by its word count and counted.
#include <algorithm>

#include "SimInternal.h"

namespace krsim {

namespace {

// Instruction codes of the controller.
enum : DWORD {
    // The order of the first eighteen codes matters, because Step takes the edge form from code /
    // 6 and the operation from code % 6.
    kLd = 0,
    kLdi = 1,
    kAnd = 2,
    kAni = 3,
    kOr = 4,
    kOri = 5,
    kLdp = 6,
    kLdf = 7,
    kAndp = 8,
    kAndf = 9,
    kOrp = 10,
    kOrf = 11,
    kLdpi = 12,
    kLdfi = 13,
    kAndpi = 14,
    kAndfi = 15,
    kOrpi = 16,
    kOrfi = 17,
    kAndBlk = 18,
    kOrBlk = 19,
    kPush = 20,
    kRead = 21,
    kPop = 22,
    kInv = 23,
    kMep = 24,
    kMef = 25,
    // Step treats every code from here up as an output that ends a block, so the numeric order
    // matters here too.
    kOut = 26,
    kOutT = 27,
    kOuthT = 28,
    kOuthsT = 29,
    kOutSt = 30,
    kOuthSt = 31,
    kOuthsSt = 32,
    kOutC = 33,
    kOutLc = 34,
    kSet = 36,
    kRst = 37,
    kSetF = 38,
    kRstF = 39,
    kPls = 40,
    kPlf = 42,
    kMov = 76,
    kAdd = 84,
    kInc = 88,
    kLabel = 364,
    kEnd = 366,
};

// Operand kinds of the instruction word.
enum : int {
    kKindBit = 1,
    kKindWord = 2,
    kKindDecimal = 4,
    kKindHex = 5,
    kKindDecimal32 = 8,
    kKindHex32 = 9,
    kKindGroup = 10,
};

// The operand words each simulated instruction carries.
int OperandWords(DWORD code)
{
    if (code <= kOrfi || code == kOut || code == kSet || code == kRst || code == kSetF || code == kRstF ||
        code == kPls || code == kPlf || code == kInc)
        return 1;
    if (code >= kAndBlk && code <= kMef)
        return 0;
    if ((code >= kOutT && code <= kOutLc) || code == kMov)
        return 2;
    if (code == kAdd)
        return 3;
    if (code == kEnd)
        return 0;
    // Minus one marks an instruction that is not executed. A label also ends up here, but Decode
    // handles it before it looks at this result.
    return -1;
}

// A timer or counter kind and its areas. The code names one by its contact
// bit (a contact) or by its current value (a coil, RST, a word operand).
struct TimerFamily {
    // Each is an index into the layout's Top array, not an address. The rows of kFamilies list
    // them in this order.
    int s, c, v, p; // tops of the contact, coil, value and preset areas
    bool wide;      // two words per value
};

const TimerFamily kFamilies[] = {
    {21, 20, 22, 23, false},
    {25, 24, 26, 27, false},
    {29, 28, 30, 31, false},
    {33, 32, 34, 35, true},
};

// The family whose contact, coil or value area this is.
const TimerFamily* FamilyOf(const AreaDef* area)
{
    if (!area)
        return nullptr;
    // The preset area is not compared, so an operand that points into it is handled as an ordinary
    // word.
    for (const TimerFamily& f : kFamilies)
        if (area->Top == f.s || area->Top == f.c || area->Top == f.v)
            return &f;
    return nullptr;
}

} // namespace

// Runs when Program sees another project and on every Restart. It drops all run state together
// with the old code. The lists programs, previous and steps stay parallel: each kept instruction
// has one slot for its edge state and one for its position, and a passed-over instruction has
// none.
void CControllerSim::Interpreter::Decode(const std::shared_ptr<const Project>& project)
{
    decodedFor = project;
    programs.clear();
    previous.clear();
    timerRest.clear();
    steps.clear();
    debug = Debug();
    unsimulated = 0;
    for (const SimProgram& program : project->Programs) {
        std::vector<DWORD> words;
        // Words are stored low byte first; one to three bytes left over at the end are ignored.
        for (size_t i = 0; i + 4 <= program.Code.size(); i += 4)
            words.push_back(static_cast<DWORD>(program.Code[i]) | program.Code[i + 1] << 8 | program.Code[i + 2] << 16 |
                            static_cast<DWORD>(program.Code[i + 3]) << 24);
        std::vector<SimInstruction> list;
        std::vector<DWORD> at;
        for (size_t i = 0; i < words.size();) {
            const DWORD w = words[i];
            SimInstruction ins;
            ins.code = w & 0xFFF;
            // Bits 0 to 11 hold the code and bits 12 to 15 the number of operand words that
            // follow. For 0x0010101A that is code 26 (kOut), one operand, and kind 1 from bit 20.
            // A label counts as a single word whatever its upper bits hold.
            const DWORD following = ins.code == kLabel ? 0 : Nibble(w, 12);
            // The last operand word sits at i + following and must exist. With 10 words and i = 8,
            // one operand still fits and two do not.
            if (i + following >= words.size())
                break; // code cut short: the program ends here
            const int expected = OperandWords(ins.code);
            if (ins.code != kLabel) {
                // An operand count other than the expected one is rejected too, since the kinds
                // and operands could not be assigned reliably.
                if (expected < 0 || static_cast<DWORD>(expected) != following) {
                    ++unsimulated;
                } else {
                    ins.dword = (w >> 18) & 1;
                    ins.pulse = (w >> 19) & 1;
                    bool valid = true;
                    for (int k = 0; k < expected; ++k) {
                        ins.kinds[k] = static_cast<int>(Nibble(w, 20 + 4 * k));
                        ins.operands[k] = words[i + 1 + static_cast<size_t>(k)];
                        // A digit group holds K1 to K8: more digits than a
                        // 32-bit value has make the instruction invalid.
                        if (ins.kinds[k] == kKindGroup && Nibble(ins.operands[k], 20) > 8)
                            valid = false;
                    }
                    if (valid) {
                        list.push_back(ins);
                        // The position counts words of the whole code, passed-over instructions
                        // included. RunDebug compares break steps with it, so it must not be
                        // replaced by the index in the list.
                        at.push_back(static_cast<DWORD>(i));
                    } else {
                        ++unsimulated;
                    }
                }
            }
            // Advances by the count in the word itself, so that even an unknown instruction leaves
            // i on the next one.
            i += 1 + following;
        }
        // All edge states start as off, so a condition that is already on at the first scan counts
        // as a rising edge.
        previous.emplace_back(list.size(), false);
        programs.push_back(std::move(list));
        steps.push_back(std::move(at));
    }
}

namespace {

// One scan of one program over the controller's memory.
class CScan {
public:
    // An object lives for one pass over one program, so the result and the stacks start empty each
    // time. Whatever must last from scan to scan is held by reference; previous must have a slot
    // for each instruction of the program being run.
    CScan(SimMemory& memory, std::vector<bool>& previous, std::map<std::pair<int, DWORD>, DWORD>& timerRest,
          DWORD scanMs)
            : m_memory(memory), m_previous(previous), m_timerRest(timerRest), m_scanMs(scanMs)
    { }

    void Run(const std::vector<SimInstruction>& program)
    {
        m_fresh = true;
        for (size_t i = 0; i < program.size(); ++i) {
            m_at = i;
            if (!Step(program[i]))
                break;
        }
    }

    // Runs from an instruction on; before asks ahead of each instruction
    // and after behind it whether to stop there. The instruction the run
    // stopped before, or the program's size when it ran to the end.
    template <typename Before, typename After>
    size_t RunFrom(const std::vector<SimInstruction>& program, size_t from, Before before, After after, bool& stopped)
    {
        // Set ahead for the two early returns; only the way out at the bottom clears it.
        stopped = true;
        // When resuming in the middle, the flag comes from Restore and must not be overwritten.
        if (from == 0)
            m_fresh = true;
        for (size_t i = from; i < program.size(); ++i) {
            m_at = i;
            if (before(i))
                return i;
            const bool goOn = Step(program[i]);
            // A stop behind END reports the program's size, so that resuming runs nothing after
            // END and goes on with the next program.
            if (after(i))
                return goOn ? i + 1 : program.size();
            if (!goOn)
                break;
        }
        stopped = false;
        return program.size();
    }

    CControllerSim::Interpreter::Registers Save() const { return {m_acc, m_fresh, m_blocks, m_mps}; }
    void Restore(const CControllerSim::Interpreter::Registers& r)
    {
        m_acc = r.acc;
        m_fresh = r.fresh;
        m_blocks = r.blocks;
        m_mps = r.mps;
    }

private:
    bool Step(const SimInstruction& ins)
    {
        const DWORD code = ins.code;
        if (code <= kOrfi) {
            // Six plain forms (load, and, or; each also negated), six edge
            // forms and six negated edge forms.
            const DWORD group = code / 6;
            // For kAndpi = 14 the group is 2 and the form 2: an even form takes the rising edge,
            // group 2 negates it, and form / 2 = 1 combines it by AND.
            const DWORD form = code % 6;
            bool v = ReadBit(ins, 0);
            if (group == 0) {
                v = (form % 2) ? !v : v;
            } else {
                // The edge is taken before the result is combined, so the stored state follows the
                // operand even when the result is already off.
                v = (form % 2) ? Fall(v) : Rise(v);
                if (group == 2)
                    v = !v;
            }
            switch (form / 2) {
            case 0: Load(v); break;
            case 1: m_acc = m_acc && v; break;
            default: m_acc = m_acc || v; break;
            }
            return true;
        }
        // After an output the next load starts a new block.
        m_fresh = code >= kOut;
        // The stack instructions make the flag false again. In LD, MPS, OUT, MRD, LD the last load
        // therefore opens a branch on the restored result and does not clear the stacks.
        switch (code) {
        // PopBlock has to stand on the left here and in the next case. Behind m_acc it would be
        // skipped by short-circuit evaluation and leave its entry on the stack for a later block
        // instruction.
        case kAndBlk: m_acc = PopBlock() && m_acc; break;
        case kOrBlk: m_acc = PopBlock() || m_acc; break;
        case kPush: m_mps.push_back(m_acc); break;
        // Reading leaves the entry in place for further branches, while kPop removes it. With an
        // empty stack both keep the current result.
        case kRead: m_acc = m_mps.empty() ? m_acc : m_mps.back(); break;
        case kPop:
            if (!m_mps.empty()) {
                m_acc = m_mps.back();
                m_mps.pop_back();
            }
            break;
        case kInv: m_acc = !m_acc; break;
        case kMep: m_acc = Rise(m_acc); break;
        case kMef: m_acc = Fall(m_acc); break;
        case kOut: WriteBit(ins, 0, m_acc); break;
        case kOutT:
        // The second argument is the length of one timer count in milliseconds.
        case kOutSt: Timer(ins, 100); break;
        case kOuthT:
        case kOuthSt: Timer(ins, 10); break;
        case kOuthsT:
        case kOuthsSt: Timer(ins, 1); break;
        case kOutC:
        case kOutLc: Counter(ins); break;
        case kSet:
        case kSetF:
            if (m_acc)
                WriteBit(ins, 0, true);
            break;
        case kRst:
        case kRstF:
            if (m_acc)
                Reset(ins);
            break;
        // The bit is written on every pass, so it stays on until this instruction runs again and
        // finds no edge.
        case kPls: WriteBit(ins, 0, Rise(m_acc)); break;
        case kPlf: WriteBit(ins, 0, Fall(m_acc)); break;
        case kMov:
            if (Executes(ins))
                WriteWord(ins, 1, ReadWord(ins, 0));
            break;
        case kAdd:
            // The sum is formed modulo 2^32, and WriteWord cuts it to the size of the target. For
            // 16-bit words 32767 + 1 is stored as -32768.
            if (Executes(ins))
                WriteWord(ins, 2, ReadWord(ins, 0) + ReadWord(ins, 1));
            break;
        case kInc:
            if (Executes(ins))
                WriteWord(ins, 0, ReadWord(ins, 0) + 1);
            break;
        // Ends this program only; Scan and RunDebug go on with the next one.
        case kEnd: return false;
        default: break;
        }
        return true;
    }

    // A load after an output starts a new block; within a block it opens a
    // branch that AND-BLK or OR-BLK closes.
    void Load(bool v)
    {
        // Drops whatever the previous block left on the stacks, so that unbalanced code cannot
        // affect the blocks behind it.
        if (m_fresh) {
            m_blocks.clear();
            m_mps.clear();
        } else {
            m_blocks.push_back(m_acc);
        }
        m_fresh = false;
        m_acc = v;
    }
    bool PopBlock()
    {
        // Without an open branch the block instruction combines the result with itself and changes
        // nothing.
        if (m_blocks.empty())
            return m_acc;
        bool v = m_blocks.back();
        m_blocks.pop_back();
        return v;
    }
    bool Rise(bool v)
    {
        // An instruction has a single slot, found through m_at, so Rise or Fall may be called only
        // once per execution; a second call would compare with the state just stored. Conditions
        // off, on, on, off give a rise on the second pass only.
        bool before = m_previous[m_at];
        m_previous[m_at] = v;
        return v && !before;
    }
    bool Fall(bool v)
    {
        // As the slot starts as off, a condition that is off at the first scan gives no falling
        // edge.
        bool before = m_previous[m_at];
        m_previous[m_at] = v;
        return !v && before;
    }
    // Pulse forms run on the rising edge of their condition only.
    bool Executes(const SimInstruction& ins) { return ins.pulse ? Rise(m_acc) : m_acc; }

    // ---- operands ----------------------------------------------------------------
    struct Place {
        // A place with neither bit nor word set is unresolved: it reads as off or zero, and writes
        // to it do nothing.
        const AreaDef* area = nullptr;
        long long bit = -1;  // a bit, or the first bit of a digit group
        DWORD width = 0;     // bits of a digit group
        long long word = -1; // a word
        bool wide = false;   // a 32-bit value
        const TimerFamily* family = nullptr;
        DWORD number = 0; // timer or counter number
    };

    long long IndexValue(DWORD reg) { return m_memory.Index(reg); }

    // Where an operand of a bit instruction or a device operand points.
    Place Locate(const SimInstruction& ins, int k, bool bitForm)
    {
        Place place;
        const DWORD v = ins.operands[k];
        const DWORD low = v & 0xFFFF;
        const DWORD high = v >> 16;
        switch (ins.kinds[k]) {
        case kKindBit:
            if (bitForm) {
                // Besides being no valid operand, an empty mask would keep the loop below from
                // ending.
                if (high == 0)
                    return place;
                int b = 0;
                // The high half is a mask and its lowest set bit counts. Operand 0x00080010 is
                // word 0x10 with mask 8, so b = 3 and the bit is 0x10 * 16 + 3 = 259.
                while (!((high >> b) & 1))
                    ++b;
                place.area = m_memory.layout.AreaOf(low);
                place.bit = static_cast<long long>(low) * 16 + b;
                break;
            }
            // Outside the mask form, a bit operand is laid out like a word operand: address, index
            // register and bit offset.
            [[fallthrough]];
        case kKindWord: {
            // The address has 20 bits, the upper four from the lowest digit of the high half. The
            // next digit names the index register, which counts only if 0x4000 is set.
            const DWORD address = low | Nibble(high, 0) << 16;
            const long long index = (high & 0x4000) ? IndexValue(Nibble(high, 4)) : 0;
            place.area = m_memory.layout.AreaOf(address);
            if (place.area && place.area->Kind == AreaKind::Bit) {
                place.bit = static_cast<long long>(address) * 16 + Nibble(high, 8) + index;
            } else {
                const bool doubleArea = place.area && place.area->Kind == AreaKind::Double;
                // The index counts values, not words: at address 100 an index of 3 leads to word
                // 106 in a double area and to word 103 elsewhere.
                place.word = static_cast<long long>(address) + (doubleArea ? 2 * index : index);
                place.wide = ins.dword || (high & 0x8000) || doubleArea;
            }
            break;
        }
        case kKindGroup: {
            place.area = m_memory.layout.AreaOf(low);
            if (place.area && place.area->Kind == AreaKind::Bit) {
                // In a digit group the index flag is 0x8000 and the register is in the lowest
                // digit, unlike the word form above. A high half of 0x0423 has no index, two
                // digits (8 bits) and starts at bit 4 of the word.
                const long long index = (high & 0x8000) ? IndexValue(Nibble(high, 0)) : 0;
                place.bit = static_cast<long long>(low) * 16 + Nibble(high, 8) + index;
                place.width = Nibble(high, 4) * 4;
            } else {
                // In a word area this names one bit of the word; width stays 0, which marks a
                // single bit.
                place.bit = static_cast<long long>(low) * 16 + Nibble(high, 8);
            }
            break;
        }
        default: return place;
        }
        // Digit groups are left out, so a group laid over contacts is read and written as plain
        // bits.
        if ((place.bit >= 0 && place.width == 0) || place.word >= 0) {
            if ((place.family = FamilyOf(place.area))) {
                const long long top = m_memory.layout.Top[static_cast<size_t>(place.area->Top)];
                // Top counts words, so bit places are measured from top * 16. Bit top * 16 + 5 is
                // number 5; in a family with two words per value, word top + 6 is number 3.
                const long long offset = place.bit >= 0 ? place.bit - top * 16 : place.word - top;
                place.number = static_cast<DWORD>(place.word >= 0 && place.family->wide ? offset / 2 : offset);
            }
        }
        return place;
    }

    bool ReadBit(const SimInstruction& ins, int k)
    {
        Place p = Locate(ins, k, true);
        if (p.bit >= 0)
            return p.width ? m_memory.Bits(p.bit, p.width) != 0 : m_memory.Bit(p.bit);
        // A word used as a contact is on when it is not zero.
        return p.word >= 0 && m_memory.At(static_cast<DWORD>(p.word)) != 0;
    }
    void WriteBit(const SimInstruction& ins, int k, bool on)
    {
        // Only OUT carries the mask form; the other bit writers use the form with address and bit
        // offset.
        Place p = Locate(ins, k, ins.code == kOut);
        if (p.bit >= 0 && p.width == 0)
            m_memory.SetBit(p.bit, on);
    }

    DWORD Value(const TimerFamily& f, int area, DWORD n)
    {
        const DWORD top = m_memory.layout.Top[static_cast<size_t>(area)];
        // Wide values take two words with the low one first, so number n begins at top + 2 * n.
        if (!f.wide)
            return m_memory.At(top + n);
        return m_memory.At(top + 2 * n) | static_cast<DWORD>(m_memory.At(top + 2 * n + 1)) << 16;
    }
    void SetValue(const TimerFamily& f, int area, DWORD n, DWORD value)
    {
        const DWORD top = m_memory.layout.Top[static_cast<size_t>(area)];
        if (!f.wide) {
            m_memory.At(top + n) = static_cast<WORD>(value);
            return;
        }
        m_memory.At(top + 2 * n) = static_cast<WORD>(value);
        m_memory.At(top + 2 * n + 1) = static_cast<WORD>(value >> 16);
    }
    void SetFlag(int area, DWORD n, bool on)
    {
        m_memory.SetBit(static_cast<long long>(m_memory.layout.Top[static_cast<size_t>(area)]) * 16 + n, on);
    }

    DWORD ReadWord(const SimInstruction& ins, int k)
    {
        const DWORD v = ins.operands[k];
        switch (ins.kinds[k]) {
        // 16-bit decimals and plain words are sign-extended so that they keep their value in a
        // 32-bit target: 0xFFFF becomes -1. The hexadecimal constant below is not extended and
        // stays 65535.
        case kKindDecimal: return static_cast<DWORD>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)));
        case kKindHex: return v & 0xFFFF;
        case kKindDecimal32:
        case kKindHex32: return v;
        default: break;
        }
        Place p = Locate(ins, k, false);
        // This has to come before the bit test, since an operand that names a timer by its contact
        // has a bit as well.
        if (p.family) // a timer or counter as a word: its current value
            return Value(*p.family, p.family->v, p.number);
        if (p.bit >= 0)
            return p.width ? m_memory.Bits(p.bit, p.width) : (m_memory.Bit(p.bit) ? 1 : 0);
        if (p.word < 0)
            return 0;
        const DWORD w = static_cast<DWORD>(p.word);
        if (p.wide)
            return m_memory.At(w) | static_cast<DWORD>(m_memory.At(w + 1)) << 16;
        return static_cast<DWORD>(static_cast<int32_t>(static_cast<int16_t>(m_memory.At(w))));
    }
    void WriteWord(const SimInstruction& ins, int k, DWORD value)
    {
        Place p = Locate(ins, k, false);
        if (p.family) {
            SetValue(*p.family, p.family->v, p.number, value);
        } else if (p.bit >= 0) {
            // A group takes only the low bits of the value: one digit stores 0xF of 0x1F. Decode
            // admits no more than 8 digits, which keeps the shift below 32.
            const DWORD width = p.width ? p.width : 1;
            for (DWORD i = 0; i < width; ++i)
                m_memory.SetBit(p.bit + i, (value >> i) & 1);
        } else if (p.word >= 0) {
            const DWORD w = static_cast<DWORD>(p.word);
            m_memory.At(w) = static_cast<WORD>(value);
            if (p.wide)
                m_memory.At(w + 1) = static_cast<WORD>(value >> 16);
        }
    }

    void Reset(const SimInstruction& ins)
    {
        Place p = Locate(ins, 0, false);
        // The preset stays. So does the counter's edge state, so after a reset a condition that is
        // still on must go off and on again before it counts.
        if (p.family) {
            SetFlag(p.family->s, p.number, false);
            SetFlag(p.family->c, p.number, false);
            SetValue(*p.family, p.family->v, p.number, 0);
            // The part of a count gathered so far goes too; otherwise the next run would reach its
            // first count early.
            m_timerRest.erase({p.family->s, p.number});
        } else if (p.bit >= 0 && p.width == 0) {
            m_memory.SetBit(p.bit, false);
        } else {
            // Words and digit groups are cleared by writing zero.
            WriteWord(ins, 0, 0);
        }
    }

    void Timer(const SimInstruction& ins, DWORD resolutionMs)
    {
        Place p = Locate(ins, 0, true);
        if (!p.family)
            return;
        const TimerFamily& f = *p.family;
        const DWORD n = p.number;
        const DWORD preset = ReadWord(ins, 1) & 0xFFFF;
        SetValue(f, f.p, n, preset);
        SetFlag(f.c, n, m_acc);
        // Keyed by contact area and number, so equal numbers of different families stay apart. A
        // missing entry is created as zero.
        DWORD& rest = m_timerRest[{f.s, n}];
        if (!m_acc) {
            rest = 0;
            SetValue(f, f.v, n, 0);
            SetFlag(f.s, n, false);
            return;
        }
        // The rest carries milliseconds that do not yet make a full count. With 30 ms scans and
        // 100 ms counts it goes 30, 60, 90, 120: the fourth scan adds one count and keeps 20.
        rest += m_scanMs;
        DWORD value = Value(f, f.v, n) + rest / resolutionMs;
        rest %= resolutionMs;
        // The value stops at the preset, which also keeps it within 16 bits. A preset of zero
        // turns the contact on in the first scan with the condition on.
        if (value >= preset) {
            value = preset;
            rest = 0;
        }
        SetValue(f, f.v, n, value);
        SetFlag(f.s, n, value >= preset);
    }

    void Counter(const SimInstruction& ins)
    {
        Place p = Locate(ins, 0, true);
        if (!p.family)
            return;
        const TimerFamily& f = *p.family;
        const DWORD n = p.number;
        const DWORD preset = f.wide ? ReadWord(ins, 1) : ReadWord(ins, 1) & 0xFFFF;
        SetValue(f, f.p, n, preset);
        SetFlag(f.c, n, m_acc);
        DWORD value = Value(f, f.v, n);
        // Rise must come first: it has to record the condition even when the count is full. The
        // increment happens before the contact is set, so the contact comes on in the same scan
        // that reaches the preset.
        if (Rise(m_acc) && value < preset)
            SetValue(f, f.v, n, ++value);
        // Does not depend on the condition, so the contact stays on after the input goes off, as
        // long as the value holds.
        SetFlag(f.s, n, value >= preset);
    }

    SimMemory& m_memory;
    std::vector<bool>& m_previous;
    std::map<std::pair<int, DWORD>, DWORD>& m_timerRest;
    DWORD m_scanMs;
    // Index of the current instruction, by which Rise and Fall find their slot; to be set before
    // each Step.
    size_t m_at = 0;
    bool m_acc = false;
    bool m_fresh = true;
    // Results waiting for AND-BLK or OR-BLK, apart from those saved by kPush in m_mps.
    std::vector<bool> m_blocks;
    std::vector<bool> m_mps;
};

} // namespace

CControllerSim::Interpreter& CControllerSim::Program()
{
    if (!m_interpreter)
        m_interpreter = std::make_unique<Interpreter>();
    // Compares the pointers, not the contents, so decoding and the loss of edge and timer state
    // happen only when another project object is in place.
    if (m_interpreter->decodedFor != m_project)
        m_interpreter->Decode(m_project);
    return *m_interpreter;
}

void CControllerSim::Scan(int scans)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_runMode == 0)
        return;
    if (m_runMode == 2) {
        // Runs with m_mutex held, so RunDebug must not lock it again. A budget of -1 sets no limit
        // on instructions.
        RunDebug(scans, -1);
        m_scan = m_scanMs * 1000;
        return;
    }
    Interpreter& interpreter = Program();
    SimMemory memory{m_words, m_project->Layout};
    for (int s = 0; s < scans; ++s) {
        // The programs share one memory in list order, so a later one sees what an earlier one
        // wrote in the same scan.
        for (size_t p = 0; p < interpreter.programs.size(); ++p) {
            CScan scan(memory, interpreter.previous[p], interpreter.timerRest, m_scanMs);
            scan.Run(interpreter.programs[p]);
        }
        ++m_scans;
    }
    // The scan value the controller reports is in microseconds.
    m_scan = m_scanMs * 1000;
}

void CControllerSim::SetScanTime(DWORD ms)
{
    // With a scan time of zero no timer would ever advance.
    Locked([&] { m_scanMs = ms == 0 ? 1 : ms; });
}

int CControllerSim::Unsimulated()
{
    // May decode the project first, so the count is available before any scan has run.
    return Locked([&] { return Program().unsimulated; });
}

int CControllerSim::Scans()
{
    return Locked([&] { return m_scans; });
}

void CControllerSim::Restart()
{
    // The latched devices keep their values; the program starts afresh, in
    // RUN whatever state the controller was in: the editor stops it before
    // a download and resets it to run the new program.
    ClearDevices(false);
    // Called directly because Program would skip an unchanged project, and edge states and timer
    // rests would survive the restart.
    if (m_interpreter)
        m_interpreter->Decode(m_project);
    m_runMode = 1;
    ++m_resets;
}

// ---- debug run -------------------------------------------------------------------

namespace {

bool OneOf(int32_t v, std::initializer_list<int32_t> list)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The memory types the break conditions can watch.
bool WatchesBit(const SimDebugTable& t)
{
    // An empty mask selects no bit and switches this condition off.
    return OneOf(t.Fields[0], {0, 1, 2, 4, 5, 8, 9, 12, 13, 15, 18, 20, 24, 25, 26, 29, 30}) && t.Fields[3] != 0;
}
bool WatchesWord(const SimDebugTable& t)
{
    return OneOf(t.Fields[5], {3, 7, 11, 14, 16, 17, 21, 22, 23, 28, 32}) && (t.Fields[8] & 0xF) <= 5;
}

bool Compare(long long value, int condition, long long with)
{
    switch (condition & 0xF) {
    case 0: return value == with;
    case 1: return value != with;
    case 2: return value > with;
    case 3: return value >= with;
    case 4: return value < with;
    // Stands for condition 5 alone, since WatchesWord admits nothing above it.
    default: return value <= with;
    }
}

} // namespace

void CControllerSim::ResetDebug()
{
    // Affects the debug state only; decoded programs, edge states and timer rests stay.
    if (m_interpreter)
        m_interpreter->debug = Interpreter::Debug();
}

// Reports the present state of both conditions, not a change; RunDebug finds the change by
// comparing with the previous state. The return value tells whether either is watched at all.
bool CControllerSim::DebugCondition(bool& bit, bool& compare)
{
    const SimDebugTable& t = m_debug;
    bit = false;
    compare = false;
    if (WatchesBit(t))
        bit = (m_words[static_cast<DWORD>(t.Fields[2]) & 0xFFFF] & static_cast<WORD>(t.Fields[3])) != 0;
    if (WatchesWord(t)) {
        const DWORD raw = ReadEntry(static_cast<DWORD>(t.Fields[7]));
        const bool wide = t.Fields[5] == 23 || t.Fields[5] == 32;
        // Compared as signed numbers: a raw 0xFFFF is -1 in the 16-bit case.
        const long long value = wide ? static_cast<int32_t>(raw) : static_cast<int16_t>(raw & 0xFFFF);
        compare = Compare(value, t.Fields[8], t.Fields[9]);
    }
    return WatchesBit(t) || WatchesWord(t);
}

// Runs up to the given number of scans and can halt between any two instructions. The place and
// the registers are kept in d, and the next call continues there; the rest of an interrupted scan
// counts as one of the scans. A positive budget is the number of instructions to run, zero stops
// before the next one, and a negative one never runs out.
void CControllerSim::RunDebug(int scans, long long budget)
{
    Interpreter& in = Program();
    Interpreter::Debug& d = in.debug;
    SimMemory memory{m_words, m_project->Layout};
    const SimDebugTable table = m_debug;
    const int listed = std::clamp<int32_t>(table.StepCount, 0, 16);
    // Takes the starting state once, so a condition that already holds does not count as a change
    // after the first instruction.
    if (!d.watched) {
        DebugCondition(d.bit, d.compare);
        d.watched = true;
    }
    // The instruction the program stands before is not stopped at again.
    size_t resumeAt = d.midScan ? d.at : static_cast<size_t>(-1);
    d.code = 0;
    for (int s = 0; s < scans; ++s) {
        for (; d.program < in.programs.size(); ++d.program) {
            const std::vector<DWORD>& steps = in.steps[d.program];
            CScan scan(memory, in.previous[d.program], in.timerRest, m_scanMs);
            if (d.midScan)
                scan.Restore(d.registers);
            DWORD code = 0;
            DWORD step = 0;
            auto before = [&](size_t i) {
                if (i == resumeAt) {
                    resumeAt = static_cast<size_t>(-1);
                    return false;
                }
                // A step may fall on an operand or on a passed-over instruction. It then belongs
                // to the next kept one: with instructions at 0, 2 and 5, step 3 stops before 5.
                const long long prev = i > 0 ? static_cast<long long>(steps[i - 1]) : -1;
                const long long here = steps[i];
                bool stop = budget == 0 || (d.runTo > prev && d.runTo <= here);
                for (int k = 0; k < listed && !stop; ++k)
                    stop = table.Steps[static_cast<size_t>(k)] > prev && table.Steps[static_cast<size_t>(k)] <= here;
                if (stop) {
                    code = 1000;
                    step = steps[i];
                    // The run-to target works once, while the listed steps remain in force.
                    if (d.runTo > prev && d.runTo <= here)
                        d.runTo = -1;
                }
                return stop;
            };
            auto after = [&](size_t i) {
                if (budget > 0)
                    --budget;
                bool bit = false, compare = false;
                // Checked after each instruction, so the reported step is that of the instruction
                // that caused the change.
                DebugCondition(bit, compare);
                const int edge = table.Fields[4];
                // Edge 0 fires when the bit comes on, 2 on either change, and other values when it
                // goes off.
                const bool bitFired = WatchesBit(table) && bit != d.bit && (edge == 2 || (edge == 0) == bit);
                // Fires when the comparison becomes true, not again while it stays true.
                const bool wordFired = WatchesWord(table) && compare && !d.compare;
                d.bit = bit;
                d.compare = compare;
                if (bitFired || wordFired) {
                    code = bitFired ? 1001 : 1002;
                    step = steps[i];
                }
                return code != 0;
            };
            bool stopped = false;
            const size_t at = scan.RunFrom(in.programs[d.program], d.midScan ? d.at : 0, before, after, stopped);
            // The exemption holds for the resumed program only; left set, it could hide a stop at
            // the same index in the next one.
            resumeAt = static_cast<size_t>(-1);
            if (stopped) {
                // The edge states are already up to date in the interpreter, so place and
                // registers are enough to go on. The unfinished scan is not counted in m_scans.
                d.midScan = true;
                d.at = at;
                d.registers = scan.Save();
                d.code = code;
                d.step = step;
                return;
            }
            d.midScan = false;
            d.at = 0;
        }
        d.program = 0;
        ++m_scans;
    }
}

void CControllerSim::DebugStep()
{
    if (m_runMode != 2)
        return;
    // Two scans at most: a step past the program's end stops before the
    // first instruction of the next scan.
    RunDebug(2, 1);
}

void CControllerSim::DebugRunTo(DWORD step)
{
    if (m_runMode != 2)
        return;
    // Only sets the target; the program moves with the next run. Clearing the code below withdraws
    // the stop reported so far.
    Program().debug.runTo = step;
    Program().debug.code = 0;
}

bool CControllerSim::DebugStop(DWORD& code, DWORD& step)
{
    // On false the arguments are left untouched, and StoppedAt relies on that to return its zero.
    if (m_runMode != 2 || !m_interpreter || m_interpreter->debug.code == 0)
        return false;
    code = m_interpreter->debug.code;
    step = m_interpreter->debug.step;
    return true;
}

DWORD CControllerSim::BreakCode()
{
    return Locked([&] {
        DWORD code = 0, step = 0;
        return DebugStop(code, step) ? code : 0;
    });
}

DWORD CControllerSim::StoppedAt()
{
    return Locked([&] {
        DWORD code = 0, step = 0;
        DebugStop(code, step);
        // Zero means either no stop or a stop at step 0; BreakCode tells the two apart.
        return step;
    });
}

} // namespace krsim

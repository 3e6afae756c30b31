// Checks of the instructions that name hardware of the controller by number
// against what the current controller model has.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/PlcTypeData.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "NameLists.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_ModelCheck";
constexpr int kModelWithFewerCompareTargets = 104;

// The limits of the current model. Without a catalogue record every count
// is 0, so instructions naming hardware are refused rather than let through
// unchecked.
struct ModelLimits {
    int serial = 0;
    int axes = 0;
    int counters = 0;
    int pwm = 0;
    int model = 0;
};

ModelLimits CurrentLimits()
{
    ModelLimits limits;
    auto* app = GetKRMXApp();
    if (!app)
        return limits;
    limits.model = app->GetPlcModel();
    if (const PlcTypeData* data = app->GetPlcTypeData()) {
        limits.serial = data->SerialNum;
        limits.axes = data->LocalAxisNum;
        limits.counters = data->HighSpeedCounterNum;
        limits.pwm = data->PwmNum;
    }
    return limits;
}

// The parsed operands of a line: parsed here and owned for the length of
// one check, or those the instruction check parsed already.
struct ParsedOperands {
    std::vector<std::unique_ptr<tagOPERAND_INFO>> owned;
    std::vector<const tagOPERAND_INFO*> items;
    // Operand k (1-based), or none when the line has fewer.
    const tagOPERAND_INFO* operator()(int k) const
    {
        return k >= 1 && k <= static_cast<int>(items.size()) ? items[k - 1] : nullptr;
    }
};

// Parses every operand of the line; the first parse result that is not 0.
int ParseAll(CCustomDLL& binding, const CStringArray& words, ParsedOperands& out)
{
    for (int i = 1; i < words.GetSize(); ++i) {
        auto info = std::make_unique<tagOPERAND_INFO>();
        if (int result = binding.AnalyseOperand(words[i], info.get(), CString()))
            return result;
        out.items.push_back(info.get());
        out.owned.push_back(std::move(info));
    }
    return 0;
}

ParsedOperands Borrowed(const CArray<tagOPERAND_INFO*>& operands)
{
    ParsedOperands out;
    out.items.reserve(static_cast<size_t>(operands.GetSize()));
    for (const tagOPERAND_INFO* info : operands)
        out.items.push_back(info);
    return out;
}

bool IsConstantOperand(const tagOPERAND_INFO* info) { return info && (info->Device == "K" || info->Device == "H"); }

// Only a constant operand is limited; a device holding the number passes.
bool ConstantOutside(const tagOPERAND_INFO* info, long long low, long long high)
{
    return IsConstantOperand(info) && (info->Number < low || info->Number > high);
}

// Numbers of the special data registers that configure the positioning and
// high-speed hardware.
bool IsHardwareSetupNumber(int number)
{
    for (int k = 0; k <= 12; ++k) {
        if (number == 1600 + 30 * k || number == 5500 + 40 * k)
            return true;
    }
    return false;
}

bool IsPositioningInstruction(const CString& mnemonic)
{
    static constexpr std::array<std::string_view, 6> kBase = {"MOVEHOME", "MOVEINC", "MOVEABS",
                                                              "MOVEINT",  "MOVEJOG", "MOVEVEL"};
    CString base = mnemonic;
    if (base.Left(1) == "D")
        base = base.Mid(1);
    if (kr::IsOneOf(base, kBase))
        return true;
    return base.Right(1) == "P" && kr::IsOneOf(base.Left(base.GetLength() - 1), kBase);
}

} // namespace

namespace {

// The parts of the names of the instructions each rule family limits.
constexpr std::array<std::string_view, 7> kFpgaNames = {"SEND", "REC", "RLS", "MOV", "HSC", "SPD", "PWM"};
constexpr std::array<std::string_view, 1> kMotionNames = {"MC"};

// Whether the mnemonic holds any of the names.
template <size_t N> bool Names(const CString& mnemonic, const std::array<std::string_view, N>& parts)
{
    const std::string_view text(mnemonic.Std());
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

int FpgaRules(const CString& mnemonic, const ParsedOperands& op)
{
    using namespace kr::edit::ids;

    // Every rule below names one of these; the model's limits are looked up
    // only for such an instruction.
    if (!Names(mnemonic, kFpgaNames))
        return 0;
    const ModelLimits limits = CurrentLimits();
    using kr::IsOneOf;

    static constexpr std::array<std::string_view, 4> kSendRec = {"SEND", "SENDP", "REC", "RECP"};
    static constexpr std::array<std::string_view, 2> kRls = {"RLS", "RLSP"};
    static constexpr std::array<std::string_view, 4> kMov = {"MOV", "MOVP", "DMOV", "DMOVP"};
    static constexpr std::array<std::string_view, 4> kHsc = {"HSCS", "DHSCS", "HSCR", "DHSCR"};
    static constexpr std::array<std::string_view, 2> kSpd = {"SPD", "DSPD"};
    static constexpr std::array<std::string_view, 2> kPwm = {"PWM", "DPWM"};

    if (IsOneOf(mnemonic, kSendRec) && ConstantOutside(op(3), 1, limits.serial))
        return -1;
    if (IsOneOf(mnemonic, kRls) && ConstantOutside(op(1), 1, limits.serial))
        return -1;
    if (IsOneOf(mnemonic, kMov) && ((op(1) && op(1)->Device == "SD") || (op(2) && op(2)->Device == "SD"))) {
        // Moving into these registers reconfigures hardware: worth a warning,
        // never a refusal.
        for (int k = 1; k <= 2; ++k) {
            if (op(k) && IsHardwareSetupNumber(op(k)->Number)) {
                kr::CResourceModuleGuard resources(kr::kEditorModule);
                AfxMessageBox(kHardwareSetupWarning, MB_ICONEXCLAMATION);
            }
        }
    }
    if (IsPositioningInstruction(mnemonic) && ConstantOutside(op(1), 1, limits.axes))
        return -137;
    if (IsOneOf(mnemonic, kHsc)) {
        if (ConstantOutside(op(2), 1, limits.counters))
            return -110;
        const int targets = limits.model == kModelWithFewerCompareTargets ? 16 : 32;
        if (IsConstantOperand(op(3)) && op(3)->Number >= targets)
            return -111;
    }
    if (IsOneOf(mnemonic, kSpd) && ConstantOutside(op(1), 1, limits.counters))
        return -110;
    if (IsOneOf(mnemonic, kPwm) && op(3) && op(3)->Device == "Y" && op(3)->Number >= limits.pwm)
        return -120;
    if (mnemonic.GetLength() >= 5 && mnemonic.Left(4) == "MOVE" && ConstantOutside(op(1), 1, limits.counters))
        return -130;
    return 0;
}

int MotionRules(const CString& mnemonic, const ParsedOperands& op)
{
    // Both rules are of motion-control instructions, named MC...
    if (!Names(mnemonic, kMotionNames))
        return 0;
    static constexpr std::array<const char*, 4> kInterpolation = {"MCLIN", "MCCRT", "MCCCA", "MCCMT"};
    bool interpolation = std::any_of(kInterpolation.begin(), kInterpolation.end(),
                                     [&](const char* name) { return mnemonic.Find(name) >= 0; });
    if (interpolation) {
        if (ConstantOutside(op(2), 701, 708))
            return -201;
    } else if (mnemonic.Find("MC") >= 0 && mnemonic.GetLength() > 4) {
        if (ConstantOutside(op(1), 101, 116))
            return -200;
    }
    return 0;
}

// The rules over the line's parsed operands. A function call names its
// function, which is no operand to parse; no rule concerns it.
int CheckParsed(CCustomDLL& binding, CStringArray* words, int (*rules)(const CString&, const ParsedOperands&))
{
    if (!words || words->GetSize() == 0)
        return 0;
    const CString mnemonic = words->GetAt(0);
    if (mnemonic == "FUNC")
        return 0;
    ParsedOperands op;
    if (int result = ParseAll(binding, *words, op))
        return result;
    return rules(mnemonic, op);
}

} // namespace

int CTCoupler::CheckFpgaInstruction(CStringArray* words)
{
    KR_TRACE_DETAIL(kTag);
    return CheckParsed(Binding(), words, FpgaRules);
}

int CTCoupler::CheckMotionControlInstruction(CStringArray* words)
{
    KR_TRACE_DETAIL(kTag);
    return CheckParsed(Binding(), words, MotionRules);
}

// The operands the instruction row was chosen with parse as the limits
// would parse them (their parse has succeeded); what the row choice changed
// in them (32-bit marks, current-value rows of timers and counters) is
// nothing these rules read.
int CTCoupler::CheckModelLimits(CStringArray& words, const CArray<tagOPERAND_INFO*>& operands)
{
    if (words.GetSize() == 0 || words[0] == "FUNC")
        return 0;
    // Each rule family names its instructions first; a line of neither,
    // as most are, needs no list of its operands.
    if (!Names(words[0], kFpgaNames) && !Names(words[0], kMotionNames))
        return 0;
    const ParsedOperands op = Borrowed(operands);
    if (int result = FpgaRules(words[0], op))
        return result;
    return MotionRules(words[0], op);
}

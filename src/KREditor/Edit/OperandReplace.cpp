// The operand replace: a run of device numbers given new numbers, or
// another device, wherever the rows use them.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Lists/OperandUses.h"
#include "Logger.h"
#include "ReplaceModels.h"

namespace kr::replace {

namespace {

constexpr const char* kTag = "EDR_OperandReplace";

// The device and number an operand names: no index register, no digit
// group, no bit of a word. D100.5 and K4D100 name D100 as D100 does, so
// that a renumbered word takes its bits and groups along.
CString WordDeviceText(CCustomDLL& binding, tagOPERAND_INFO info)
{
    info.Index = -1;
    info.Bits = 1;
    info.BitNo = -1;
    info.IsDouble = 0;
    return binding.GetOperandString(&info);
}

// The index number an operand would carry for the register of a text, as
// the plug-in reads it behind the operand's own device.
bool IndexFor(CCustomDLL& binding, const tagOPERAND_INFO& element, const CString& registerText, int& index)
{
    tagOPERAND_INFO probe;
    if (binding.AnalyseOperand(WordDeviceText(binding, element) + registerText, &probe, CString()) != 0 ||
        probe.Index == -1)
        return false;
    index = probe.Index;
    return true;
}

// The text reads back as the record it was written from: a device that
// takes no index, no bit or no digit group would lose it silently.
bool ReadsBack(CCustomDLL& binding, const CString& text, const tagOPERAND_INFO& written)
{
    tagOPERAND_INFO read;
    return binding.AnalyseOperand(text, &read, CString()) == 0 && read.TableItem == written.TableItem &&
        read.Number == written.Number && read.Index == written.Index && read.Bits == written.Bits &&
        read.BitNo == written.BitNo;
}

// Whether an element of the symbol may name the destination device.
bool SymbolTakes(int symbol, int source, int destination)
{
    const bool bitLike = destination == MemKindBit || destination == MemKindTimer || destination == MemKindCounter;
    if (IsContactSymbol(symbol))
        return bitLike;
    // A timer or counter coil needs a timer, counter or bit device.
    if (IsCoilSymbol(symbol) && (source == MemKindTimer || source == MemKindCounter) && !bitLike)
        return false;
    return source == MemKindBit ? destination == MemKindBit : destination != MemKindBit;
}

class COmRun {
public:
    COmRun(CReplaceRun& run, const OmReplacePlan& plan, bool ask)
            : m_run(run), m_plan(plan), m_binding(run.Binding()), m_ask(ask),
              m_registers(KindOf(plan.source) == MemKindIndex && KindOf(plan.destination) == MemKindIndex),
              m_turns(static_cast<size_t>(plan.count)), m_replaced(static_cast<size_t>(plan.count), 0)
    { }

    // One pass finds every element a number of the run reaches; the turns
    // then take the numbers in order, each its elements in program order.
    // An element is looked at once however many numbers the run holds, and
    // the questions come in the order a number-by-number walk asks them.
    void Run()
    {
        Collect();
        const tagOPERAND_INFO& s = m_plan.source;
        const tagOPERAND_INFO& d = m_plan.destination;
        // Renumbering upwards into its own run: the highest number goes
        // first, so that no number written by one turn is taken up again
        // by a later one.
        const bool downwards =
            s.TableItem == d.TableItem && s.Number < d.Number && d.Number <= s.Number + m_plan.count - 1;
        for (int k = 0; k < m_plan.count && !m_run.Cancelled(); ++k) {
            const int i = downwards ? m_plan.count - 1 - k : k;
            const auto [first, last] = m_turns[static_cast<size_t>(i)];
            if (first < last)
                Turn(i, first, last);
        }
    }

    // The comments go with the numbers that were replaced. All of them are
    // read before any is written: where the two runs overlap, a number's
    // comment is read before another number's comment lands on it.
    void MoveComments()
    {
        CTCoupler* coupler = m_run.Coupler();
        std::vector<CString> from;
        std::vector<CString> to;
        std::vector<CString> texts;
        for (int i = 0; i < m_plan.count; ++i) {
            if (!m_replaced[static_cast<size_t>(i)])
                continue;
            from.push_back(Numbered(m_plan.source, m_plan.source.Number + i));
            to.push_back(Numbered(m_plan.destination, m_plan.destination.Number + i));
            texts.push_back(coupler->GetComment(from.back(), 1));
        }
        std::set<std::string> written;
        for (const CString& device : to)
            written.insert(device.Std());
        for (const CString& device : from)
            if (!written.count(device.Std()))
                m_run.SetComment(device, CString());
        for (size_t k = 0; k < to.size(); ++k)
            m_run.SetComment(to[k], texts[k]);
    }

private:
    CString Numbered(tagOPERAND_INFO info, int number)
    {
        info.Number = number;
        return WordDeviceText(m_binding, info);
    }

    // The source number an element uses, -1 for none: its own device's
    // number or, when both runs are index registers, its register's.
    int SourceNumber(const tagOPERAND_INFO& p, bool& byRegister)
    {
        const tagOPERAND_INFO& s = m_plan.source;
        byRegister = false;
        if (p.TableItem == s.TableItem && p.Number >= s.Number && p.Number < s.Number + m_plan.count)
            return p.Number - s.Number;
        tagOPERAND_INFO reg;
        if (m_registers && kr::lists::IndexRegister(m_binding, p, reg) && reg.TableItem == s.TableItem &&
            reg.Number >= s.Number && reg.Number < s.Number + m_plan.count) {
            byRegister = true;
            return reg.Number - s.Number;
        }
        return -1;
    }

    // An element a number of the run reaches, as it stood before the run.
    struct Hit {
        CContact* element;
        tagOPERAND_INFO operand;
        int column;
        int row;
        bool byRegister;
    };

    void Collect()
    {
        CKRMXDoc* doc = m_run.Doc();
        const int columns = doc->GetColumns();
        const RowRange& rows = m_plan.rows;
        std::vector<std::pair<int, Hit>> found;
        for (int row = rows.first; row <= rows.last && row < doc->GetContactMemZoneSize(); ++row)
            for (int column = 1; column <= columns; ++column) {
                CContact* element = doc->GetContact(column, row);
                if (!element || element->GetOperand().IsEmpty())
                    continue;
                tagOPERAND_INFO p;
                if (m_binding.AnalyseOperand(element->GetOperand(), &p, CString()) != 0 || !p.TableItem)
                    continue;
                bool byRegister = false;
                const int i = SourceNumber(p, byRegister);
                if (i >= 0)
                    found.push_back({i, Hit{element, p, column, row, byRegister}});
            }
        // Grouped by number, each group in program order.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_hits.reserve(found.size());
        for (const auto& [i, hit] : found) {
            auto& turn = m_turns[static_cast<size_t>(i)];
            if (turn.first == turn.second)
                turn.first = turn.second = m_hits.size();
            m_hits.push_back(hit);
            ++turn.second;
        }
    }

    void Turn(int i, size_t first, size_t last)
    {
        const CString old = Numbered(m_plan.source, m_plan.source.Number + i);
        tagOPERAND_INFO n = m_plan.destination;
        n.Number = m_plan.destination.Number + i;
        const CString newText = WordDeviceText(m_binding, n);
        for (size_t k = first; k < last && !m_run.Cancelled(); ++k) {
            const Hit& hit = m_hits[k];
            if (m_registers && hit.byRegister)
                ReplaceRegister(hit.element, hit.operand, newText, i, hit.column, hit.row);
            else if (WordDeviceText(m_binding, hit.operand) == old)
                ReplaceDevice(hit.element, hit.operand, n, i, hit.column, hit.row);
        }
    }

    void ReplaceRegister(CContact* element, const tagOPERAND_INFO& p, const CString& registerText, int i, int column,
                         int row)
    {
        if (m_ask && !m_run.Ask(column, row, false))
            return;
        m_run.Found();
        tagOPERAND_INFO q = p;
        if (!IndexFor(m_binding, p, registerText, q.Index)) {
            m_run.Refuse(kUnfit, column, row);
            return;
        }
        const CString text = m_binding.GetOperandString(&q);
        if (!ReadsBack(m_binding, text, q)) {
            m_run.Refuse(kUnfit, column, row);
            return;
        }
        m_run.SetOperand(element, row, text);
        m_replaced[static_cast<size_t>(i)] = 1;
    }

    void ReplaceDevice(CContact* element, const tagOPERAND_INFO& p, const tagOPERAND_INFO& n, int i, int column,
                       int row)
    {
        const int destination = KindOf(n);
        if (p.Index != -1 && destination == MemKindIndex) {
            m_run.Refuse(kUnfit, column, row);
            return;
        }
        m_run.Found();
        // A bit of a word stays a bit of a word, whatever the element.
        const bool takes = p.BitNo != -1 ? destination == MemKindWord
                                         : SymbolTakes(element->GetLadderSymbol(), KindOf(m_plan.source), destination);
        if (!takes) {
            m_run.Refuse(kUnfit, column, row);
            return;
        }
        if (m_ask && !m_run.Ask(column, row, true))
            return;
        if (static_cast<unsigned long long>(static_cast<long long>(n.Number) + p.Bits - 1) > n.MaxNumber) {
            m_run.Refuse(kPastDevice, column, row);
            return;
        }
        // A digit group starts on a multiple of four.
        if (KindOf(p) == MemKindBit && p.Bits != 1 && n.Number % 4 != 0) {
            m_run.Refuse(kUnfit, column, row);
            return;
        }
        tagOPERAND_INFO q = p;
        q.Device = n.Device;
        q.Number = n.Number;
        q.TableItem = n.TableItem;
        q.MaxNumber = n.MaxNumber;
        q.BaseAddress = n.BaseAddress;
        const CString text = m_binding.GetOperandString(&q);
        if (!ReadsBack(m_binding, text, q) || !m_run.InstructionAccepts(column, row, text)) {
            m_run.Refuse(kUnfit, column, row);
            return;
        }
        m_run.SetOperand(element, row, text);
        m_replaced[static_cast<size_t>(i)] = 1;
    }

    CReplaceRun& m_run;
    const OmReplacePlan& m_plan;
    CCustomDLL& m_binding;
    const bool m_ask;
    const bool m_registers;
    std::vector<Hit> m_hits;
    // Per number of the run: its stretch of m_hits.
    std::vector<std::pair<size_t, size_t>> m_turns;
    std::vector<char> m_replaced;
};

} // namespace

UINT COmReplace::OnCmdReplace(const OmReplaceFields& fields, bool withoutAsking, bool moveComments,
                              IReplaceConfirm& confirm)
{
    KR_TRACE(kTag);
    if (!m_pCustomDLL)
        return 0;
    OmReplacePlan plan;
    if (const UINT refused = CheckOmReplace(m_pView, fields, plan)) {
        ShowReplaceMessage(refused, MB_OK, m_pCustomDLL);
        return refused;
    }
    if (ShowReplaceMessage(kAskStart, MB_YESNO) != IDYES)
        return 0;
    CReplaceRun run(m_pView, confirm);
    if (!run.IsReady())
        return 0;
    RunOmReplace(run, plan, !withoutAsking, moveComments);
    run.Finish();
    return 0;
}

void RunOmReplace(CReplaceRun& run, const OmReplacePlan& plan, bool ask, bool moveComments)
{
    if (plan.count <= 0)
        return;
    COmRun om(run, plan, ask);
    om.Run();
    // Numbers already rewritten when the user stopped the run keep their
    // comments all the same.
    if (moveComments)
        om.MoveComments();
}

} // namespace kr::replace

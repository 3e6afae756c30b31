// Project variables in operands.
#include "ProjectVariables.h"

#include "Interface/KRMXApp.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"

namespace {

// A 32-bit variable takes the same data register as a 16-bit one: the
// instruction's D form makes it the pair D5000/D5001, as the operand
// language has no 32-bit register name.
constexpr const char* kBoolPlaceholder = "M5000";
constexpr const char* kWordPlaceholder = "D5000";
constexpr const char* kDwordPlaceholder = "D5000";

const VariInfoMap* VariableTable()
{
    auto* app = static_cast<CKRMXApp*>(AfxGetApp());
    return app ? &app->m_VariInfo : nullptr;
}

} // namespace

namespace kr {

const tagVariInfo* FindProjectVariable(const CString& name)
{
    const VariInfoMap* table = VariableTable();
    if (!table)
        return nullptr;
    for (const auto& [title, variables] : *table) {
        for (const auto& [number, variable] : variables) {
            if (variable.VariLNAME == name)
                return &variable;
        }
    }
    return nullptr;
}

CString VariablePlaceholder(const CString& dataType)
{
    if (dataType == "BOOL")
        return kBoolPlaceholder;
    if (dataType == "WORD")
        return kWordPlaceholder;
    if (dataType == "DWORD")
        return kDwordPlaceholder;
    return CString();
}

} // namespace kr

int CTCoupler::isVariLabel(CString text) { return kr::FindProjectVariable(text) ? 1 : 0; }

CString CTCoupler::PreAllocationOM(CString name)
{
    const tagVariInfo* variable = kr::FindProjectVariable(name);
    if (!variable)
        return CString();
    if (!variable->VariOM.IsEmpty())
        return variable->VariOM;
    return kr::VariablePlaceholder(variable->VariDATA);
}

int CTCoupler::CheckVariOM(CString operand, CString mnemonic)
{
    if (mnemonic.IsEmpty())
        return 0;
    const VariInfoMap* table = VariableTable();
    if (!table)
        return 0;
    const bool dword = Binding().IsDoubleWordInstruction(mnemonic) != 0;
    // Every variable of the name counts: one of the wrong width refuses.
    for (const auto& [title, variables] : *table) {
        for (const auto& [number, variable] : variables) {
            if (variable.VariLNAME != operand)
                continue;
            if (dword && variable.VariDATA == "WORD")
                return -1;
            if (!dword && variable.VariDATA == "DWORD")
                return -1;
        }
    }
    return 0;
}

int CTCoupler::CheckInstructionVariOM(CString line)
{
    CStringArray words;
    AnalyzeInstruction(words, line);
    for (int i = 1; i < words.GetSize(); ++i) {
        if (CheckVariOM(words[i], words[0]) != 0)
            return 0;
    }
    return 1;
}

// Project variables as the editor object's operands: the device a variable
// stands for, and whether a variable's width fits an instruction.
#include "Interface/KRMXApp.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/ProjectVariables.h"
#include "KREditor/Coupler/TCoupler.h"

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
    const VariInfoMap* table = kr::ProjectVariableTable();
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

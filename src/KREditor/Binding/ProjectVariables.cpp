// Project variables in operands.
#include "ProjectVariables.h"

#include "Interface/KRMXApp.h"

namespace {

// A 32-bit variable takes the same data register as a 16-bit one: the
// instruction's D form makes it the pair D5000/D5001, as the operand
// language has no 32-bit register name.
constexpr const char* kBoolPlaceholder = "M5000";
constexpr const char* kWordPlaceholder = "D5000";
constexpr const char* kDwordPlaceholder = "D5000";

} // namespace

namespace kr {

const VariInfoMap* ProjectVariableTable()
{
    auto* app = GetKRMXApp();
    return app ? &app->m_VariInfo : nullptr;
}

const tagVariInfo* FindProjectVariable(const CString& name)
{
    const VariInfoMap* table = ProjectVariableTable();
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

/*
 * Sets up the converter with a zeroed checksum buffer and resolves an operand to its device name
 * through the editor and the host's binding.
 */
#include "LadderConverter.h"

#include "ConvertHost.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/LdrRoot.h"

namespace {

// Words of the program checksum buffer.
constexpr int kCheckSumWords = 65535;

} // namespace

CCheckedLine::~CCheckedLine()
{
    // The line owns its operand records.
    for (tagOPERAND_INFO* info : Operands)
        delete info;
}

CLadderConverter::CLadderConverter(CLdrRoot& editor, IConvertHost& host)
        : m_Editor(editor), m_Host(host), m_CheckSumBuffer(std::make_unique<DWORD[]>(kCheckSumWords))
{ }

CLadderConverter::~CLadderConverter() = default;

CCustomDLL& CLadderConverter::Binding() { return m_Host.Binding(); }

CString CLadderConverter::OperandDevice(const CString& operand)
{
    // An empty result leaves the operand as typed to be upper-cased.
    CString device = m_Editor.PreAllocationOM(operand);
    return Binding().MakeUpperExceptStrParam(device.IsEmpty() ? operand : device);
}

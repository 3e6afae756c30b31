// Devices for the project variables that have none: bits from M5000, words
// and double words from D5000, numbered on across the programs in the order
// of their documents. The editor's conversion reads each program's map
// under the program's name.
#include <algorithm>
#include <cstring>

#include "Common.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KREditor/Model/LdrRoot.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "KRP_AutoOM";
constexpr int kFirstAutoDevice = 5000;
constexpr const char* kBitDevice = "M";
constexpr const char* kWordDevice = "D";

// The highest number of a device row of the current table; -1 when the
// model has none of these devices.
int HighestNumber(const DownloadInfo& info, const char* name)
{
    for (const tagMEMORY_TABLE& row : info.MemTable) {
        if (!row.OmName)
            break;
        if (std::strcmp(row.OmName, name) == 0)
            return row.Count > 0 ? row.High : -1;
    }
    return -1;
}

} // namespace

void CKRMXMainApp::MarkUsedDevice(const CString& operand)
{
    CCustomDLL* binding = m_pCoupler ? AsEditorObject(m_pCoupler)->GetCustomDLL() : nullptr;
    if (!binding || operand.IsEmpty())
        return;
    tagOPERAND_INFO info;
    if (binding->AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem)
        return;
    if (info.Device == kBitDevice) {
        for (int i = 0; i < std::max(info.Bits, 1); ++i)
            m_UsedAutoBits.insert(info.Number + i);
    } else if (info.Device == kWordDevice) {
        // Whether an instruction reads the register alone or as the low
        // half of a pair is not the operand's to say: both are taken.
        m_UsedAutoWords.insert(info.Number);
        m_UsedAutoWords.insert(info.Number + 1);
    }
}

bool CKRMXMainApp::AnalyseDevice(const CString& text, tagOPERAND_INFO& info)
{
    if (!m_pCoupler || !m_pEditorPlugIn || text.IsEmpty())
        return false;
    return AsLdrRoot(m_pCoupler)->ConvertOperand(text) == 1 && m_pEditorPlugIn->AnalyseOperand(text, &info) == 0;
}

bool CKRMXMainApp::IsProjectVariable(const CString& name) const
{
    for (const auto& [title, variables] : m_VariInfo)
        for (const auto& [number, variable] : variables)
            if (variable.VariLNAME == name)
                return true;
    return false;
}

int CKRMXMainApp::AutoOMAllocation()
{
    KR_TRACE(kTag);
    m_AllocatedBits = m_AllocatedWords = m_AllocatedDwords = 0;
    m_NextAutoBit = m_NextAutoWord = kFirstAutoDevice;
    m_AutoOmAllocation.clear();
    m_ProgramNameList.clear();
    const std::vector<CKRMXMainDoc*> documents = m_ProgramTemplate.GetDocuments();

    // Devices written in the programs and devices assigned to variables are
    // never handed out again.
    m_UsedAutoBits.clear();
    m_UsedAutoWords.clear();
    for (const auto& [title, variables] : m_VariInfo)
        for (const auto& [number, variable] : variables)
            MarkUsedDevice(variable.VariOM);
    for (CKRMXMainDoc* doc : documents)
        for (CContactMemZone* statement : *doc->GetContactMemZoneArray())
            for (CContact* element : *statement)
                if (!IsProjectVariable(element->GetOperandVL()) && !IsProjectVariable(element->GetOperand()))
                    MarkUsedDevice(element->GetOperand());

    for (CKRMXMainDoc* doc : documents) {
        std::map<CString, CString> programMap;
        for (CContactMemZone* statement : *doc->GetContactMemZoneArray()) {
            for (CContact* element : *statement) {
                const CString name = element->GetOperandVL();
                // A name met before has its device; the elements after it
                // still get theirs.
                if (name.IsEmpty() || programMap.count(name))
                    continue;
                if (VariOMBuilder(name, &programMap) != 0)
                    return -1;
            }
        }
        m_AutoOmAllocation[doc->m_ProgramName] = programMap;
        m_ProgramNameList.push_back(doc->m_ProgramName);
    }
    return 0;
}

int CKRMXMainApp::VariOMBuilder(CString name, std::map<CString, CString>* programMap)
{
    const tagVariInfo* found = nullptr;
    for (const auto& [title, variables] : m_VariInfo) {
        for (const auto& [number, variable] : variables) {
            if (variable.VariLNAME == name && variable.VariOM.IsEmpty()) {
                found = &variable;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found || !programMap)
        return 0;

    // The next free device from the running number; width 2 for a double
    // word. -1 when the model's range ends first.
    auto next = [this](int from, const std::set<int>& used, int width, const char* device) {
        const int highest = HighestNumber(m_DownloadInfo, device);
        for (int n = from; n + width - 1 <= highest; ++n) {
            bool free = true;
            for (int k = 0; k < width; ++k)
                free = free && !used.count(n + k);
            if (free)
                return n;
        }
        return -1;
    };
    CString device;
    const CString& type = found->VariDATA;
    if (type == "BOOL" || type == "WORD" || type == "DWORD") {
        const bool bit = type == "BOOL";
        const int width = type == "DWORD" ? 2 : 1;
        const int n = bit ? next(m_NextAutoBit, m_UsedAutoBits, 1, kBitDevice)
                          : next(m_NextAutoWord, m_UsedAutoWords, width, kWordDevice);
        if (n < 0) {
            CString text;
            text.Format(LoadResString(IDS_AUTO_OM_EXHAUSTED).GetString(), name.GetString(),
                        bit ? kBitDevice : kWordDevice);
            AfxMessageBox(text, MB_ICONERROR);
            return -1;
        }
        if (bit) {
            device.Format("M%d", n);
            m_NextAutoBit = n + 1;
            ++m_AllocatedBits;
        } else {
            device.Format(width == 2 ? "D%dL" : "D%d", n);
            m_NextAutoWord = n + width;
            ++(width == 2 ? m_AllocatedDwords : m_AllocatedWords);
        }
    }
    (*programMap)[name] = device;
    return 0;
}

int CKRMXMainApp::CheckHighSpeedCounter()
{
    KR_TRACE(kTag);
    for (CounterInfo& counter : m_PlcDev.IO.Counter)
        counter.UseNum = 0;
    return 0;
}

// The application's side of the controller catalogue: reading it beside the
// program and choosing the project model's data from it.
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_AppCatalogue";
constexpr const char* kDefaultModel = "LQ60E";

} // namespace

int CKRMXApp::LoadPlcTypeXml()
{
    KR_TRACE(kTag);
    CString folder = m_ProgramFolder.IsEmpty() ? kr::GetProgramFolder() : m_ProgramFolder;
    return m_PlcCatalogue.LoadPlcTypeXml(kr::JoinPath(folder, CPlcCatalogue::kFileName));
}

void CKRMXApp::SetPlcModelCode(CString name)
{
    int code = 0;
    if (CPlcCatalogue::GetPlcModelCode(name, code))
        m_PlcModel = code;
}

void CKRMXApp::SetPlcModelName(CString name)
{
    KR_TRACE(kTag);
    m_PlcModelName = name.IsEmpty() ? CString(kDefaultModel) : name;
    SetPlcModelCode(m_PlcModelName);
    FindPlcData(m_PlcModel);
}

/*
 * Implements the part of the flat library interface that sets up registry values, frees a coupler,
 * shows the controller's version and forwards operand work. GetVer uses the coupler it is given,
 * whereas the operand functions find theirs through the running application. Both ways end at the
 * CCustomDLL binding held by the editor object.
 */
#include "EntryPoints.h"

#include "CustomDLL.h"
#include "EditorStrings.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_DllFunctions";
constexpr int kVersionWords = 8;

// Gives null when there is no application or no coupler yet; the operand functions turn that into
// -1.
CCustomDLL* AppBinding()
{
    CKRMXApp* app = GetKRMXApp();
    return app && app->m_pCoupler ? AsEditorObject(app->m_pCoupler)->GetCustomDLL() : nullptr;
}

// Newer controllers (above 1.10.17) also report their model and a further number.
bool IsNewerController(const unsigned* v)
{
    // A lower part counts only when the higher ones are equal: 1.10.18 and 2.0.0 are newer,
    // 1.10.17 and 1.9.40 are not.
    if (v[0] != 1)
        return v[0] > 1;
    if (v[1] != 10)
        return v[1] > 10;
    return v[2] > 17;
}

} // namespace

// The previous module is kept, so guards can be nested as long as they end in reverse order.
CDllResourceGuard::CDllResourceGuard() : m_saved(kr::SetResourceModule(kr::kEditorModule)) { }

CDllResourceGuard::~CDllResourceGuard() { kr::SetResourceModule(m_saved); }

void InitPlugIn()
{
    CDllResourceGuard guard;
    KR_TRACE(kTag);
    CString key = kr::EditorString(130) + kr::EditorString(131);
    InitRegDword(HKEY_CURRENT_USER, key, "ColumnWidth", 65);
    InitRegDword(HKEY_CURRENT_USER, key, "LineHeight", 45);
    InitRegString(HKEY_CURRENT_USER, key, "FontName", kr::EditorString(4070));
    InitRegDword(HKEY_CURRENT_USER, key, "WinFrmLen", 45);
    InitRegDword(HKEY_CURRENT_USER, key, "FontSize", 9);
    InitRegDword(HKEY_CURRENT_USER, key, "WinFrmLeft", 252);
    InitRegDword(HKEY_CURRENT_USER, key, "WinFrmTop", 251);
    InitRegDword(HKEY_CURRENT_USER, key, "WinFrmRight", 1803);
    InitRegDword(HKEY_CURRENT_USER, key, "WinFrmBottom", 1013);
}

void DeletePLC(CLdrRoot* coupler)
{
    KR_TRACE(kTag);
    delete coupler;
}

int GetVer(CLdrRoot* coupler)
{
    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    auto* editor = static_cast<CEditorObject*>(coupler);
    CCustomDLL* binding = editor ? editor->GetCustomDLL() : nullptr;
    // A null coupler ends here too, with the same message as a failed connection. DeviceClose is
    // not called on this path.
    if (!binding || binding->DeviceOpen(coupler) != 0) {
        AfxMessageBox(kr::FormatEditorMessage(1210, app), MB_ICONSTOP);
        return 7;
    }
    unsigned version[kVersionWords] = {};
    // Only 1 counts as a successful read. The array starts zeroed, and words 0 to 4 are used
    // below.
    if (binding->GetPlcVersion(coupler, app ? &app->m_DownloadInfo : nullptr, version) == 1) {
        CString text;
        if (IsNewerController(version)) {
            // Version 1, 10, 18 is shown as 1.10.0018, preceded by the model name from word 4 and
            // followed by word 3 in hexadecimal.
            text.Format(CString::FromUtf8("设备版本：%s %d.%02d.%04d\n\t (%x)"),
                        CKRMXApp::GetPlcModelName(static_cast<int>(version[4])).GetString(),
                        static_cast<int>(version[0]), static_cast<int>(version[1]), static_cast<int>(version[2]),
                        version[3]);
        } else {
            text.Format(CString::FromUtf8("设备版本：%d.%02d.%04d"), static_cast<int>(version[0]),
                        static_cast<int>(version[1]), static_cast<int>(version[2]));
        }
        AfxMessageBox(text, MB_ICONINFORMATION);
    } else {
        AfxMessageBox(kr::FormatEditorMessage(4076, app), MB_ICONSTOP);
    }
    binding->DeviceClose(coupler);
    // Also reached when the version could not be read; 7 stands only for a connection that did not
    // open.
    return 0;
}

int AnalyseOperand(CString operand, tagOPERAND_INFO* info)
{
    CCustomDLL* binding = AppBinding();
    return binding ? binding->AnalyseOperand(operand, info, CString()) : -1;
}

int MakeOperandString(CString* out, CString device, LONG number)
{
    CCustomDLL* binding = AppBinding();
    return binding ? binding->MakeOperandString(out, device, number) : -1;
}

void SupportPLC() { }

/*
 * Turns string ids of the plug-in's table into finished messages and holds small helpers for typed
 * numbers, terminal labels and GBK text. A field check runs from TakeInteger through ParseInteger
 * and, on refusal, through SettingsBox to SettingsText. The remaining functions stand alone and
 * keep no state.
 */
#include "SettingsSupport.h"

#include <charconv>

#include "Common.h"
#include "Gbk.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/LdrRoot.h"
#include "ModuleInfo.h"
#include "Resources.h"

namespace kr::plugin {

// Scans only the template, so a "%s" inside an argument is never filled. Markers without an
// argument stay as written, surplus arguments are dropped, and "%%" remains two characters.
CString SettingsText(UINT id, std::initializer_list<CString> arguments)
{
    CString text;
    kr::LoadModuleString(kr::ModuleName(), id, text);
    CString filled;
    const CString* next = arguments.begin();
    int from = 0;
    while (from < text.GetLength()) {
        const int at = text.Find('%', from);
        if (at < 0 || at + 1 >= text.GetLength()) {
            filled += text.Mid(from);
            break;
        }
        filled += text.Mid(from, at - from);
        const char kind = text[at + 1];
        if ((kind == 'd' || kind == 's') && next != arguments.end())
            filled += *next++;
        else
            filled += text.Mid(at, 2);
        from = at + 2;
    }
    return filled;
}

int SettingsBox(UINT id, UINT type, std::initializer_list<CString> arguments)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = SettingsText(id, arguments);
    request.type = type;
    return kr::ShowMessageBoxOnUiThread(request);
}

bool ParseInteger(const CString& text, long long& value)
{
    CString t = text;
    t.Trim();
    const std::string& s = t.Std();
    if (s.empty())
        return false;
    // from_chars takes a minus sign but no plus, so one plus is skipped here; "+5" gives 5, while
    // "+", "++5" and "+-5" are refused.
    const bool plus = s[0] == '+';
    const char* first = s.data() + (plus ? 1 : 0);
    const char* last = s.data() + s.size();
    if (first == last || *first == '+' || (plus && *first == '-'))
        return false;
    long long parsed = 0;
    // Stopping before the end refuses "12a"; a number too large for long long sets ec.
    auto [ptr, ec] = std::from_chars(first, last, parsed);
    if (ec != std::errc() || ptr != last)
        return false;
    value = parsed;
    return true;
}

bool TakeInteger(const CString& field, const CString& text, long long low, long long high, long long& value)
{
    using namespace kr::settings;

    long long parsed = 0;
    const bool integer = ParseInteger(text, parsed);
    // With 1 to 247, "300" is out of range and "3x" is no integer; either way value stays
    // untouched.
    if (!integer || parsed < low || parsed > high) {
        SettingsBox(integer ? IDS_FIELD_OUT_OF_RANGE : IDS_FIELD_NOT_INTEGER, MB_OK | MB_ICONEXCLAMATION,
                    {field, DecimalText(low), DecimalText(high)});
        return false;
    }
    value = parsed;
    return true;
}

CString TerminalLabel(char letter, int index)
{
    CString text;
    text.Format("%c%d", letter, OctalLabelNumber(index));
    return text;
}

CString LimitGbkBytes(const CString& text, int maxBytes)
{
    const std::string& bytes = text.Std();
    const int length = text.GetLength();
    int end = 0;
    while (end < length) {
        // A lead byte with nothing after it counts as one byte. Two double-byte characters held to
        // 3 bytes leave 2.
        const int width = kr::IsGbkLeadByte(static_cast<unsigned char>(bytes[end])) && end + 1 < length ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return text.Left(end);
}

void RequestWholeProjectConversion(CKRMXDoc* doc)
{
    if (doc)
        doc->SetIOModuleFlag(1);
    else if (CWinApp* app = AfxGetApp())
        static_cast<CKRMXApp*>(app)->SetPlcModelChanged(1);
}

std::function<bool(const CString&)> EditorOperandCheck(CLdrRoot* editor)
{
    if (!editor)
        return {};
    // The check keeps the bare pointer, so it must not be called after the editor is gone.
    return [editor](const CString& device) { return editor->ConvertOperand(device) != 0; };
}

} // namespace kr::plugin

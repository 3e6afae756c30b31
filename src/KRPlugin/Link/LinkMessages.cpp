// The link's message texts and the one way its boxes are shown.
#include "LinkMessages.h"

#include "ModuleInfo.h"
#include "Resources.h"

namespace {

int ShowOnUiThread(UINT id, const CString& text, UINT type)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = text;
    request.caption = "QVD";
    request.type = type;
    // The transfers run the link on threads of their own; a window is made
    // only on the user-interface thread, which shows the box and answers.
    return kr::ShowMessageBoxOnUiThread(request);
}

// The texts are our own, but the argument may come from the controller or a
// file: it is put in place of the marker, never used as a format.
CString Insert(const CString& text, const char* marker, const CString& argument)
{
    int at = text.Find(marker);
    if (at < 0)
        return text;
    return text.Left(at) + argument + text.Mid(at + 2);
}

} // namespace

CString LinkMessageText(UINT id)
{
    CString text;
    kr::FindModuleString("KRPlugin", id, text);
    return text;
}

int ShowLinkMessage(UINT id, UINT type) { return ShowOnUiThread(id, LinkMessageText(id), type); }

int ShowLinkMessage(UINT id, UINT type, const CString& argument)
{
    return ShowOnUiThread(id, Insert(LinkMessageText(id), "%s", argument), type);
}

int ShowLinkMessage(UINT id, UINT type, int argument)
{
    CString number;
    number.Format("%d", argument);
    return ShowOnUiThread(id, Insert(LinkMessageText(id), "%d", number), type);
}

int ShowLinkText(const CString& text, UINT type) { return ShowOnUiThread(0, text, type); }

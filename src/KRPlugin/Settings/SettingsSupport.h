#pragma once
#include <functional>
#include <initializer_list>

#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "MessageBox.h"
#include "SettingsTextIds.h"

class CKRMXDoc;
class CLdrRoot;

// What the plug-in's settings windows share. Their boxes: the text of a string id of
// the plug-in's table (or the main program's, along the resource chain),
// with its markers ("%d", "%s") filled in order by the arguments. The
// arguments are put in place, never used as a format.
namespace kr::plugin {

KRPLUGIN_CPP_API CString SettingsText(UINT id, std::initializer_list<CString> arguments = {});
KRPLUGIN_CPP_API int SettingsBox(UINT id, UINT type, std::initializer_list<CString> arguments = {});

// What the fields of the settings windows accept: an integer, blanks around
// it allowed. The two framework messages a field refuses with.
KRPLUGIN_CPP_API bool ParseInteger(const CString& text, long long& value);
// Parses a field's text and checks it against its range; on failure the
// message, naming the field as its label does and the range, is shown and
// false returned.
KRPLUGIN_CPP_API bool TakeInteger(const CString& field, const CString& text, long long low, long long high,
                                  long long& value);

// The label number of a terminal index: its octal digits read as a decimal
// number (8 gives 10, 63 gives 77); inputs and outputs are labelled "X" or
// "Y" followed by it.
constexpr int OctalLabelNumber(int index)
{
    int label = 0;
    int scale = 1;
    for (unsigned rest = static_cast<unsigned>(index < 0 ? 0 : index); rest; rest /= 8, scale *= 10)
        label += static_cast<int>(rest % 8) * scale;
    return label;
}
KRPLUGIN_CPP_API CString TerminalLabel(char letter, int index);

// A text held to a number of GBK bytes, cut before a double-byte character
// that would not fit whole.
KRPLUGIN_CPP_API CString LimitGbkBytes(const CString& text, int maxBytes);

// The settings change what every program converts to: the next whole-project
// conversion converts them all again. Through the program document when
// one is open, else through the application.
KRPLUGIN_CPP_API void RequestWholeProjectConversion(CKRMXDoc* doc);

// The editor's test of an operand, for a table whose device texts must be
// ones a program could name; empty without an editor.
KRPLUGIN_CPP_API std::function<bool(const CString&)> EditorOperandCheck(CLdrRoot* editor);

} // namespace kr::plugin

/*
 * Decides for one typed character at a time what a value field receives, from the arguments alone.
 */
#include "WordValueFilter.h"

namespace kr::edit {

char FilterWordValueChar(const CString& text, int caret, char c, int hexMode, int valueType)
{
    // Unsigned, so that bytes above 127 do not turn negative and pass as control characters.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127)
        return c;
    const bool digit = c >= '0' && c <= '9';
    if (hexMode) {
        if (digit || (c >= 'A' && c <= 'F'))
            return c;
        if (c >= 'a' && c <= 'f')
            return static_cast<char>(c - 'a' + 'A');
        return 0;
    }
    if (digit)
        return c;
    // One minus at most, and only in front.
    if (c == '-')
        return text.Find('-') < 0 && caret == 0 ? c : 0;
    if (c == '.' && valueType == 2)
        return text.Find('.') < 0 ? c : 0;
    return 0;
}

} // namespace kr::edit

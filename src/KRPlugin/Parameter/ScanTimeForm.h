#pragma once
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"

class CKRMXDoc;

// The constant scan time as the parameter dialog edits it: a switch, and the
// time shown and typed in milliseconds while the project keeps microseconds.
// Works on its own copy; the document's values change only on an accepted OK.
class KRPLUGIN_CPP_API CScanTimeForm {
public:
    enum : UINT {
        IDS_INPUT_INVALID = 4043,
        IDS_INPUT_OUT_OF_RANGE = 4044,
    };
    // "1999.999" must fit: every stored microsecond can be shown and typed.
    static constexpr int kTextLimit = 8;
    static constexpr DWORD kMinTime = 200;     // 0.2 ms
    static constexpr DWORD kMaxTime = 2000000; // 2000 ms

    // The time as milliseconds with as many decimals as it needs, at least
    // one and at most three: 200 -> "0.2", 1234 -> "1.234", 2000000 -> "2000.0".
    static CString FormatTime(DWORD microseconds);
    // A typed time into microseconds, rounded to the nearest one. 0, or the
    // message that refuses the text: a character other than digits and one
    // point, or no digit (4043); a number outside 0.2 to 2000 ms (4044).
    static UINT ParseTime(const CString& text, DWORD& microseconds);

    // Takes the document's values.
    void Load(CKRMXDoc* doc);
    // Checks the text; 0 when the switch and the time were stored into the
    // document, else the message to show (nothing stored).
    UINT OnOK(CKRMXDoc* doc);

    bool m_Check = false;
    CString m_Text;
};

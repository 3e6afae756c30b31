#pragma once
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "ParameterTextIds.h"

class IProjectParams;

// The constant scan time as the parameter dialog edits it: a switch, and the
// time shown and typed in milliseconds while the project keeps microseconds.
// Works on its own copy; the project's values change only on a Commit that
// the text passes.
class KRPLUGIN_CPP_API CScanTimeForm {
public:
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

    // Takes a copy of the project's values (nothing without a host).
    void Load(IProjectParams* host);
    // 0 when the text is a time the project takes, else the message that
    // refuses it; the time box is the only field that can be at fault.
    UINT Check() const;
    // Checks, then stores the switch and the time in one step; the message
    // of Check, with nothing stored, when it refuses.
    UINT Commit();

    bool m_Check = false;
    CString m_Text;

private:
    IProjectParams* m_pHost = nullptr;
};

#include "KRPlugin/Parameter/ScanTimeForm.h"

#include "Interface/ProjectParams.h"
#include "Logger.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "PLI_ScanTime";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

CString CScanTimeForm::FormatTime(DWORD microseconds)
{
    const DWORD ms = microseconds / 1000;
    const DWORD fraction = microseconds % 1000;
    CString text;
    if (fraction % 100 == 0)
        text.Format("%u.%u", ms, fraction / 100);
    else if (fraction % 10 == 0)
        text.Format("%u.%02u", ms, fraction / 10);
    else
        text.Format("%u.%03u", ms, fraction);
    return text;
}

UINT CScanTimeForm::ParseTime(const CString& text, DWORD& microseconds)
{
    using namespace kr::param;

    const int length = text.GetLength();
    int point = -1;
    int digits = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '.' && point < 0)
            point = i;
        else if (IsDigit(c))
            ++digits;
        else
            return IDS_SCAN_INPUT_INVALID;
    }
    // Nothing typed reads as 0, which is out of range; a lone point is no number.
    if (length == 0)
        return IDS_SCAN_OUT_OF_RANGE;
    if (digits == 0)
        return IDS_SCAN_INPUT_INVALID;

    // The whole milliseconds, held no higher than just past the limit so that
    // no length of digits can wrap them into range.
    const int intEnd = point < 0 ? length : point;
    DWORD whole = 0;
    for (int i = 0; i < intEnd; ++i)
        whole = whole > kMaxTime / 1000 ? kMaxTime / 1000 + 1 : whole * 10 + (text[i] - '0');
    // The fraction's first four digits: three to keep, one to round by; any
    // non-zero digit at all tells a time past the limit.
    int fraction[4] = {0, 0, 0, 0};
    bool fractionZero = true;
    if (point >= 0) {
        for (int i = point + 1, n = 0; i < length; ++i, ++n) {
            if (n < 4)
                fraction[n] = text[i] - '0';
            if (text[i] != '0')
                fractionZero = false;
        }
    }

    // The limits are compared on the number as typed: 0.1999 is below 0.2
    // even though it rounds to it.
    const bool belowMin = whole == 0 && fraction[0] < 2;
    const bool aboveMax = whole > kMaxTime / 1000 || (whole == kMaxTime / 1000 && !fractionZero);
    if (belowMin || aboveMax)
        return IDS_SCAN_OUT_OF_RANGE;
    microseconds = whole * 1000 + fraction[0] * 100 + fraction[1] * 10 + fraction[2] + (fraction[3] >= 5 ? 1 : 0);
    return 0;
}

void CScanTimeForm::Load(IProjectParams* host)
{
    KR_TRACE(kTag);
    m_pHost = host;
    if (!host)
        return;
    m_Check = host->GetScanExecuteMode() != 0;
    // Shown to the microsecond, so that OK on the text as shown stores the
    // time as it was.
    m_Text = FormatTime(static_cast<DWORD>(host->GetScanCycTime()));
}

UINT CScanTimeForm::Check() const
{
    DWORD time = 0;
    return ParseTime(m_Text, time);
}

UINT CScanTimeForm::Commit()
{
    KR_TRACE(kTag);
    DWORD time = 0;
    if (const UINT refused = ParseTime(m_Text, time))
        return refused;
    if (m_pHost)
        m_pHost->SetScanTime(m_Check ? 1 : 0, static_cast<int>(time));
    return 0;
}

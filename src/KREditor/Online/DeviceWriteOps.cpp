// Writes from the monitor pane's value column: a bit forced on or off, a
// device cleared, a new value.
#include "DeviceWrites.h"
#include "Logger.h"
#include "OnlineInternal.h"

namespace {

// 1 when written; 0 after the message of the refusal or of the failed write.
template <typename Write> int Run(Write& write, const kr::online::WriteRefusal& refused)
{
    using namespace kr::online;

    if (refused.Message) {
        ShowMessage(refused.Message, MB_ICONSTOP);
        return 0;
    }
    if (write.Write() != 0) {
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
        return 0;
    }
    return 1;
}

} // namespace

int CTCoupler::SetReset(CString operand, int value)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CSetResetWrite write(this);
    return Run(write, write.Check(operand, 1, value == 1));
}

int CTCoupler::ChangeValue(CString operand, CString value, int kind)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CValueWrite write(this);
    return Run(write, write.Check(operand, value, kind));
}

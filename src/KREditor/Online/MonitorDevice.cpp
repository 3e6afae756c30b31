// Which device a monitored operand stands for.
#include "Interface/DownloadInfo.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

CString CTCoupler::GetMonitorDevice(CString operand, tagOPERAND_INFO* info)
{
    KR_TRACE_DETAIL("EDR_Monitor");
    if (!info || operand.IsEmpty() || Binding().AnalyseOperand(operand, info, CString()) != 0 || !info->TableItem)
        return CString();
    switch (info->TableItem->Kind) {
    case MemKindBit:
    case MemKindWord:
    case MemKindDoubleWord:
    case 3:
    case MemKindTimer:
    case MemKindCounter:
    case MemKindIndex: break;
    default: return CString();
    }
    if (info->Index == -1)
        return operand;
    // The controller reports the device itself; the record keeps the index.
    tagOPERAND_INFO plain = *info;
    plain.Index = -1;
    return Binding().GetOperandString(&plain);
}

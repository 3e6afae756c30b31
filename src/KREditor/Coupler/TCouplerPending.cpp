// Operations of the editor object that belong to editing, drawing,
// conversion, monitoring, comments and search. Until each of those arrives
// with its own code, the operation here does nothing and answers "nothing
// done" (or the failure value its callers test for), so that no caller
// mistakes it for work that happened.
#include "KREditor/Binding/CustomDLL.h"
#include "TCoupler.h"

int CTCoupler::LoadMonFile() { return 0; }

int CTCoupler::RemoteMonEntry() { return 0; }

int CTCoupler::OnKeyDown(CView*, UINT, UINT, UINT) { return 0; }

void CTCoupler::OnChar(CView*, UINT, UINT, UINT) { }

void CTCoupler::CutBuffer(CView*, int) { }

void CTCoupler::OnLButtonDblClk(CView*, UINT, CPoint) { }

void CTCoupler::DrawSearchOrder(CView*, int) { }

int CTCoupler::GetRowFromStep(int, CView*) { return -1; }

int CTCoupler::JumpToStep(int, int) { return 0; }

void CTCoupler::SetMonitorDevices(CScrollView*) { }

int CTCoupler::RunMonitor(CView*) { return -1; }

void CTCoupler::UpdataMemTable() { }

int CTCoupler::SetReset(CString, int) { return -1; }

int CTCoupler::ChangeValue(CString, CString, int) { return -1; }

int CTCoupler::UpdateMonEntry(CView*, CString, int, int) { return -1; }

int CTCoupler::ConvertOperand(CString operand)
{
    tagOPERAND_INFO info;
    return Binding().AnalyseOperand(operand, &info, CString()) == 0 ? 1 : 0;
}

OmKind CTCoupler::GetDeviceKind(CString) { return static_cast<OmKind>(-1); }

int CTCoupler::AddMonitor(CView*, CString) { return -1; }

void CTCoupler::DeleteMonitor(CView*, int) { }

int CTCoupler::DblClickList(CView*, int) { return 0; }

void CTCoupler::UpdateMonitorStatus(CView*) { }

int CTCoupler::GetBreakStep(CView*) { return -1; }

int CTCoupler::GetStepFromRow(int, CView*) { return -1; }

int CTCoupler::GetIndexFromList(CListCtrl*) { return -1; }

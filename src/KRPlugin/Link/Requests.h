#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/DownloadInfo.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/KRPluginExport.h"

// Single requests of the plug-in interface: each sends one message document
// and waits for the controller's acknowledgement. Results: 0 (1 where said)
// for success, the negative codes of each function, or the controller's own
// positive error code where a request passes it on.

class CLdrRoot;
struct document;
struct ParamOmTopInfo;

KRPLUGIN_API int OperandRead(CLdrRoot* root, DownloadInfo* settings, CString operand, int count, CWordArray* values);
KRPLUGIN_API int OperandWrite(CLdrRoot* root, DownloadInfo* settings, CString operand, int count, CWordArray* values);
KRPLUGIN_API int OperandBitWrite(CLdrRoot* root, DownloadInfo* settings, CString operand, int value, unsigned number);
KRPLUGIN_API int OperandRandomRead(CLdrRoot* root, DownloadInfo* settings, CStringArray* operands, CWordArray* counts,
                                   CWordArray* values);
KRPLUGIN_API int GetStatus(CLdrRoot* root, DownloadInfo* settings, short* mode);
KRPLUGIN_API int SetStatus(CLdrRoot* root, DownloadInfo* settings, short mode);
KRPLUGIN_API int DelAlarmInfo(CLdrRoot* root, DownloadInfo* settings, short code, int all);
KRPLUGIN_API int Reset(CLdrRoot* root, DownloadInfo* settings);
KRPLUGIN_API int GoOneStep(CLdrRoot* root, DownloadInfo* settings);
KRPLUGIN_API int GoStepTo(CLdrRoot* root, int step, DownloadInfo* settings);
// Fills the seven words of the version record; 1 on success.
KRPLUGIN_API int GetPlcVersion(CLdrRoot* root, DownloadInfo* settings, unsigned* record);
// Sends the computer's clock; 1 on success.
KRPLUGIN_API int krDownloadTimeData(CLdrRoot* root, DownloadInfo* settings);
KRPLUGIN_API int SendMonitorEntry(CLdrRoot* root, CByteArray* encoded);
// The decoded reply goes to *reply whenever there is one, also with -1; the
// caller frees it with docFree.
KRPLUGIN_API int SendMonitorRequest(CLdrRoot* root, CByteArray* request, CByteArray* second, document** reply);
KRPLUGIN_API int krNotifyWorkingContent(CLdrRoot* root, DownloadInfo* settings, BYTE content);
KRPLUGIN_API int IsBitOperand(CString device);
// 0 when the controller holds this program, -10 when it differs.
KRPLUGIN_API int krVerify(CLdrRoot* root, DownloadInfo* settings, unsigned programId, unsigned long checksum);

// Makes the settings block's message registry current and creates a request
// document with its command; null when either fails.
kr::DocPtr NewRequest(DownloadInfo* settings, DWORD type, DWORD command);

// The device-area start addresses as the controller's 36-word record.
struct ParamOmTop {
    DWORD Top[36] = {};
};
void getOmTopInfo(ParamOmTop* out, const ParamOmTopInfo* in);

#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/DownloadInfo.h"
#include "Interface/Progress.h"
#include "KRPlugin/KRPluginExport.h"

// The older word-frame requests of the serial port: the verify and program
// transfer of a download during RUN, the flash write and the older block
// transfers, and the document-based block transfers that share their
// chunking.

class CLdrRoot;
class CEditorObject;
class CKRMXDoc;
class CKRMXView;
struct document;

// Word-frame commands (the first word of a request).
enum : WORD {
    WF_RANDOM_WRITE = 2,
    WF_READ_DEBUG = 15,
    WF_WRITE_DEBUG = 16,
    WF_DOWNLOAD_START = 30,
    WF_DOWNLOAD_BLOCK = 31,
    WF_UPLOAD_START = 36,
    WF_UPLOAD_NEXT = 37,
    WF_RUN_QUERY = 38,
    WF_RUN_PROGRAM = 39,
    WF_RUN_FINISH = 40,
    WF_FLASH_WRITE = 41,
    WF_FLASH_QUERY = 42,
    WF_VERIFY = 43,
};

// The first word of a reply: 2 accepts; 5 refuses.
inline constexpr WORD kWordAccepted = 2;
inline constexpr WORD kWordRefused = 5;

// Bytes of one block of the older download, and of a timer and counter
// set-value block.
inline constexpr int kWordChunk = 106;
inline constexpr int kTcChunk = 92;
// Steps of code in one chunk of a download during RUN.
inline constexpr int kRunChunkSteps = 61;
// How long the flash write may take before it is given up.
inline constexpr DWORD kFlashWriteLimitMs = 60000;

// 0 same program; -10 the controller answered otherwise; -1 no answer; the
// send's code.
KRPLUGIN_API int Verify(CLdrRoot* root, unsigned long checksum);
// 0 after the change and a pause of 6 s; -1 when any step fails.
KRPLUGIN_API int DownloadDuringRun(CLdrRoot* root, CByteArray* code, int firstStep, int endStepBefore);
int RunwQuery(CLdrRoot* root, const CByteArray& code, int firstStep, int endStepBefore);
int RunwProg(CLdrRoot* root, const CByteArray& code);
int RunwFinish(CLdrRoot* root);

// Over the serial port of the communication settings, whichever link they
// choose: 0 written; -1 no answer or the controller never finished within
// the limit; -2 the controller refused; the serial open code or the first
// request's code.
KRPLUGIN_API int FlashWriteProc(CLdrRoot* root);
// The same; portFailed tells that the serial port did not open, so that the
// caller can name the port.
int FlashWriteOverSerial(CLdrRoot* root, bool& portFailed);
int FlashWrite(CLdrRoot* root);
// 0 done; 1 still writing; -2 refused; -1 no answer in three attempts or a
// send failure.
int QueryFlashWrite(CLdrRoot* root);

// Timer and counter set values as document blocks: 0; -1 a field or send
// failure; -2 a block not acknowledged.
int DownloadTcFile(CLdrRoot* root, DWORD unused, const CByteArray& data, DWORD kind);
KRPLUGIN_CPP_API int SendTcSetPacket(CLdrRoot* root, CByteArray* data, CString unused);

// The older upload of one file, after its request: 0; -1 the first reply
// missing or not positive; -3 a send failure; -4 a later reply missing or not
// positive; -5 a reply whose word count does not fit.
int UploadOneFile(CLdrRoot* root, CByteArray& out, CProgressSink* progress);
// The older upload of the program and its parameters: 0; -1 a send failed;
// -2 a receive failed; -3 a block came back empty.
KRPLUGIN_CPP_API int Upload(CLdrRoot* root, CByteArray* program, CByteArray* parameters, CByteArray* unused1,
                            CByteArray* unused2, CProgressSink* progress);

// The older download.
KRPLUGIN_API int Download(CLdrRoot* root, CByteArray* program, CByteArray* parameters, CByteArray* unused, int* result,
                          CString text, CKRMXDoc* doc, CKRMXView* view, CProgressSink* progress);
KRPLUGIN_API int DownloadFunc(CLdrRoot* root, CByteArray* library, CProgressSink* progress);
int DownloadOneFile(CLdrRoot* root, DWORD start, const CByteArray& data, WORD kind, CProgressSink* progress);
int krDownloadOneFile(CLdrRoot* root, DWORD dataId, document* block, DWORD start, const CByteArray& data, DWORD kind,
                      DownloadInfo* settings, CProgressSink* progress);
int DownloadParam(CLdrRoot* root, CByteArray& encoded);
KRPLUGIN_API int OperandRandomWrite(CLdrRoot* root, CStringArray* operands, CWordArray* values);

// The function library (Motorola S-records): 0 it fits the controller's
// areas; -1 it does not, or a line is not a record or longer than 256
// characters.
int FuncDataChek(const CByteArray& file);
int EvalHexB(char high, char low);

// The user-function names as the 240-byte block of a parameter block, and
// back. Reading takes the 240 bytes after the first 14 and removes them;
// a block too short to hold them is refused (-1) and left as it was.
inline constexpr int kFuncNameSlot = 15;
inline constexpr int kFuncNameSlots = 16;
inline constexpr int kFuncNamesBytes = kFuncNameSlot * kFuncNameSlots;
inline constexpr int kFuncNamesOffset = 14;
void SetFuncSettingsToParameter(CEditorObject* editor, CByteArray& block);
int GetFuncSettingsFromParameter(CEditorObject* editor, CByteArray& block);

#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "OnlineTextIds.h"

class CKRMXApp;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;
class CProgressSink;

// The transfers to the controller, the work each runs on its own thread
// and what follows them on the user-interface thread. The workers talk to
// the controller and show no window of their own: the message boxes they ask
// for are shown on the user-interface thread (UiThread.h).
namespace kr {

// How long the note after a remote reset stays, in all.
inline constexpr DWORD kResetNoteMs = 5000;

// One program download: the editor object's download of the package into
// the controller. Its result: 0 done, 7 failed (already reported).
struct DownloadBlock {
    CTCoupler* Coupler = nullptr;
    CKRMXDoc* Doc = nullptr;
    CKRMXView* View = nullptr;
    CProgressSink* Progress = nullptr;
};
KREDITOR_API int StartDownload(DownloadBlock* block);

// One firmware download: the link opened, the plug-in's firmware download,
// the controller told that it is over, the link closed. Its result: the
// failure flag, 1 when the firmware download failed (the plug-in told why).
struct FirmwareBlock {
    CTCoupler* Coupler = nullptr;
    CProgressSink* Progress = nullptr;
};
KREDITOR_API int StartFirewareDownload(FirmwareBlock* block);

// The program download of a view's document as the user starts it: the
// view shows the whole program, the download runs on its own thread while
// its progress window watches, and after a download that went through the
// user is asked whether to restart the controller. The download's result
// (0 done, 7 failed and reported); -1 without view or document.
KREDITOR_API int RunProgramDownload(CKRMXView* view, CKRMXDoc* doc);
// The firmware download of the application's editor object, watched by its
// progress window; a firmware that went through is told after the window
// has gone. The failure flag: 1 when it failed.
KREDITOR_API int RunFirmwareDownload();

// After a successful program download, on the user-interface thread once
// the worker is done with the link: asks whether to restart the controller
// and restarts it when the user wants it. 0 when the controller was
// restarted, 1 when the user did not want it, -1 when the restart failed
// (reported).
KREDITOR_API int RestartAfterDownload(CTCoupler* coupler, CKRMXApp* app);

// The note after a remote reset: shown again when closed early, until the
// whole time has passed since it first appeared.
KREDITOR_API void ShowResetNote(CKRMXApp* app);
// A note that closes itself: shown again for the time left when closed
// early, until the whole time has passed since it first appeared.
KREDITOR_API void ShowTimedNote(const CString& text, DWORD totalMs);

} // namespace kr

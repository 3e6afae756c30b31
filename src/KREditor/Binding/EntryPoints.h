/*
 * Declares the C-linkage functions through which the main program drives the editor library, and
 * the guard that switches the current resources around such a call. The X-macro list describes
 * names and signatures once, so that a user can expand it into whatever it needs, such as pointer
 * types or a look-up table. The prototypes further down are written out separately, so a changed
 * signature has to be changed in both places.
 */
#pragma once
#include "Collections.h"
#include "CString.h"
#include "Framework.h"
#include "KREditor/KREditorExport.h"
#include "Menu.h"

// Declarations are enough here because these types appear only as pointers, which keeps their
// headers out of the main program's include path.
class CLdrRoot;
class CTCoupler;
struct DownloadInfo;
struct LoadInfo;
struct ProjectNodeData;
struct PlcTypeData;
struct tagOPERAND_INFO;

// The flat interface of the editor library that the main program binds by
// name, in the main program's lookup order: X(name, result, (parameters)).
// LoadOriginalAccelerators is looked up although the library exports no
// function of that name.
#define KR_EDITOR_ENTRY_POINTS(X)                                                                                      \
    X(InitPlugIn, void, ())                                                                                            \
    X(LoadOriginalAccelerators, void, ())                                                                              \
    X(NewPLC, CTCoupler*, (CString, DownloadInfo*, LoadInfo*))                                                         \
    X(DeletePLC, void, (CLdrRoot*))                                                                                    \
    X(InvokeMenuCommand, int, (int, CDocument*, CView*, CMenu*, ProjectNodeData*))                                     \
    X(InvokeMenuUpdate, int, (CCmdUI*, CView*))                                                                        \
    X(InvokePropCommand, int, (int, CDocument*, CView*, int))                                                          \
    X(MakeOperandString, int, (CString*, CString, LONG))                                                               \
    X(InvokeProjectTreeNodeCommand, int, (CDocument*, CView*, CTreeCtrl*, ProjectNodeData*, int, PlcTypeData*))        \
    X(OnAppAbout, int, (CTCoupler*))                                                                                   \
    X(LoadComment, int, (CByteArray*, CDocument*))                                                                     \
    X(GetUploadFlagLadder, int, (int, CDocument*))                                                                     \
    X(KrUploadProgram, int, (void*))                                                                                   \
    X(KrTimeUpdate, int, (CLdrRoot*))                                                                                  \
    X(GetVer, int, (CLdrRoot*))                                                                                        \
    X(AnalyseOperand, int, (CString, tagOPERAND_INFO*))                                                                \
    X(KrFirmwareUpdate, int, ())                                                                                       \
    X(KrRemoteReset, int, ())                                                                                          \
    X(KrOnlineSetting, int, (CLdrRoot*))                                                                               \
    X(KrFirmwareCheck, int, ())

// Entry points implemented so far; the others come with the command,
// online and upload handling of the library.
extern "C" {
// C linkage keeps the exported names undecorated, which look-up by name depends on. It also rules
// out overloads, and a wrong parameter list is not noticed when the name is bound. CString and the
// framework classes still cross this border, so both sides must be built with matching definitions
// of them.
KREDITOR_API void InitPlugIn();
KREDITOR_API CTCoupler* NewPLC(CString pluginPath, DownloadInfo* settings, LoadInfo* version);
// The object is released with delete inside the library, so it must come from a matching new, and
// the caller must drop its pointer afterwards. Null is harmless.
KREDITOR_API void DeletePLC(CLdrRoot* coupler);
// Reports its result to the user in a message box and not through a parameter; the return value
// tells only whether the device could be opened.
KREDITOR_API int GetVer(CLdrRoot* coupler);
// Takes no coupler, so the application must already hold one; otherwise the answer is -1 and info
// is left untouched.
KREDITOR_API int AnalyseOperand(CString operand, tagOPERAND_INFO* info);
KREDITOR_API int MakeOperandString(CString* out, CString device, LONG number);
KREDITOR_API void SupportPLC();
KREDITOR_API int InvokeMenuCommand(int id, CDocument* doc, CView* view, CMenu* menu, ProjectNodeData* nodes);
KREDITOR_API int InvokeMenuUpdate(CCmdUI* ui, CView* view);
KREDITOR_API int InvokePropCommand(int id, CDocument* doc, CView* view, int value);
KREDITOR_API int InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes,
                                              int nodeType, PlcTypeData* plc);
}

// Makes the editor's resources current for the lifetime of one entry-point call.
class KREDITOR_API CDllResourceGuard {
public:
    // Create it as a named local variable at the start of the call. An unnamed temporary would
    // restore the old module at the end of its own statement.
    CDllResourceGuard();
    ~CDllResourceGuard();
    // A copy would restore the saved module a second time, possibly after another guard had made a
    // different one current.
    CDllResourceGuard(const CDllResourceGuard&) = delete;
    CDllResourceGuard& operator=(const CDllResourceGuard&) = delete;

private:
    // The module name that was current before, held as a bare pointer. The guard neither copies
    // nor frees the text, so it must outlive the guard, as a string literal does.
    const char* m_saved;
};

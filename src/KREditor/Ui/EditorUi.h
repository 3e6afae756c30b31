#pragma once
#include "Collections.h"
#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "MessageBox.h"
#include "Types.h"

class CDocument;
class CKRMXDoc;
class CKRMXView;
class CMonitorStatusPane;
class CRemarkEdit;
class CTCoupler;
class CTransfer;
class CTreeCtrl;
class CUploadRun;
struct CanNetConfig;
struct PlcTypeData;
struct ProjectNodeData;
struct tagBATCH_MONITOR_OM;

namespace kr {

// Every window the editor library and the plug-in open, as their logic asks
// for it. The logic never constructs a widget: it calls a method here and
// takes the answer. The Qt layers install the windows as their libraries
// load (src/KREditor/Dialogs/EditorUiQt.cpp, src/KRPlugin/Dialogs/
// PluginUiQt.cpp); without them every method answers "cancelled" and
// changes nothing, so headless runs and tests never wait for a user.
//
// A method's default hands the call to the part installed below this one
// (Below()) and, at the bottom, answers "cancelled": what the caller takes
// for the user's Cancel. Each library's Qt part overrides only its own
// windows and the rest falls through to the other library's part, whatever
// the order the two loaded in.
//
// Adding a window:
//   1. Declare a virtual method in its group below, with a comment saying
//      what it shows and what it answers, and the default body
//          return Below() ? Below()->RunX(args) : <cancelled answer>;
//      (a void method just forwards). The answer for Cancel is what leaves
//      every record, file and setting as it was.
//   2. Override it in the Qt part of the library that owns the window
//      (CQtEditorUi or CQtPluginUi): nothing opens without qApp; the dialog
//      runs through kr::RunModal so tests can drive it.
//   3. The logic calls kr::GetEditorUi().RunX(...). Tests install a stand-in
//      (krtest::CCancelledUi, tests/support/EditorUiDouble.h) overriding the
//      methods they script.
//
// A window that watches a transfer only shows it: the online logic starts
// the transfer (CTransfer) before it asks for the window and waits for its
// end after the window has gone.
class KREDITOR_API IEditorUi {
public:
    IEditorUi() = default;
    virtual ~IEditorUi() = default;
    IEditorUi(const IEditorUi&) = delete;
    IEditorUi& operator=(const IEditorUi&) = delete;

    // ---- element and comment entry ------------------------------------------------

    // The instruction entry for a command (or 0) with a start text; IDOK when
    // an element was stored and the dialog closed, else IDCANCEL.
    virtual int RunInstructionEntry(CKRMXDoc* doc, CKRMXView* view, int command, const CString& text)
    {
        return Below() ? Below()->RunInstructionEntry(doc, view, command, text) : IDCANCEL;
    }
    // The device comment of an operand; IDOK when a comment was stored.
    virtual int RunCommentEntry(CKRMXView* view, const CString& operand)
    {
        return Below() ? Below()->RunCommentEntry(view, operand) : IDCANCEL;
    }
    // The comment of the label of the statement at the cursor.
    virtual void RunLabelComment(CKRMXView* view)
    {
        if (Below())
            Below()->RunLabelComment(view);
    }
    // The inline comment of the block at the cursor.
    virtual void RunInlineComment(CKRMXView* view)
    {
        if (Below())
            Below()->RunInlineComment(view);
    }

    // ---- motion-control items ------------------------------------------------------

    // The list of a kind's interpolation items (2 linear, 4, 5, 6 circular);
    // its "New" appends items to the configuration whatever the list's end.
    // The operand text of the chosen item (" K<No> K<group> ..."); empty
    // when the list was cancelled or no item was chosen.
    virtual CString RunMotionList(int kind, CanNetConfig* config)
    {
        return Below() ? Below()->RunMotionList(kind, config) : CString();
    }
    // The window of a new item of the kind; IDOK when it appended the item.
    virtual int RunMotionItem(int kind, CanNetConfig& config)
    {
        return Below() ? Below()->RunMotionItem(kind, config) : IDCANCEL;
    }

    // ---- search and jump ------------------------------------------------------------

    // The step number search, its field preset to a step; 1 when the cursor
    // was moved there.
    virtual int RunStepSearch(CKRMXView* view, UINT step) { return Below() ? Below()->RunStepSearch(view, step) : 0; }

    // ---- operand and instruction search ----
    // The operand search window for the view in a mode (2082 every use, 2083
    // contacts, 2084 destinations). Modeless: one window, opened or raised
    // and aimed at the view again, and the call returns at once.
    virtual void ShowOperandSearch(CKRMXView* view, int mode)
    {
        if (Below())
            Below()->ShowOperandSearch(view, mode);
    }
    // The instruction search of the view; returns when the user closed it.
    virtual void RunInstructionSearch(CKRMXView* view)
    {
        if (Below())
            Below()->RunInstructionSearch(view);
    }
    // ---- end of operand and instruction search ----

    // ---- lists and jumps ---------------------------------------------------------------
    // Each reads the view's program (or every open one) and moves only the
    // cursor; Cancel and close leave everything as it was.

    // The elements that use one device.
    virtual void RunContactCoilList(CKRMXView* view)
    {
        if (Below())
            Below()->RunContactCoilList(view);
    }
    // The uses and comments of a run of device numbers.
    virtual void RunUseOmList(CKRMXView* view)
    {
        if (Below())
            Below()->RunUseOmList(view);
    }
    // The pointer labels of the program and the jump to one of them.
    virtual void RunPointerJump(CKRMXView* view)
    {
        if (Below())
            Below()->RunPointerJump(view);
    }

    // ---- replace ---------------------------------------------------------------------------
    // Each runs over the view's program; a run is one undo record, and
    // closing without a run leaves the program as it was.

    // The contact replace: normally open and closed contacts of a device swapped.
    virtual void RunContactReplace(CKRMXView* view)
    {
        if (Below())
            Below()->RunContactReplace(view);
    }
    // The operand replace: a run of device numbers renumbered.
    virtual void RunOperandReplace(CKRMXView* view)
    {
        if (Below())
            Below()->RunOperandReplace(view);
    }
    // The index-register replace: indexed operands made direct.
    virtual void RunIndexReplace(CKRMXView* view)
    {
        if (Below())
            Below()->RunIndexReplace(view);
    }

    // ---- editor settings and remarks ------------------------------------------------

    // The editor's options, opened for a view; IDOK when they were applied
    // and the window closed with OK. The main program owns this window.
    virtual int RunOptions(CKRMXView* view) { return Below() ? Below()->RunOptions(view) : IDCANCEL; }
    // The remark of a statement, edited in the model's copy (output text,
    // limits and checks are the model's); IDOK with the text to store in
    // model.m_strRemark, IDCANCEL to leave the statement as it is.
    virtual int RunRemark(CRemarkEdit& model) { return Below() ? Below()->RunRemark(model) : IDCANCEL; }

    // ---- program and project ----------------------------------------------------------

    // The set or change dialog of the program's password; 1 after OK.
    virtual int RunProgramPassword(CKRMXDoc* doc) { return Below() ? Below()->RunProgramPassword(doc) : 0; }
    // Asks for the program's password; true when the right one was given.
    virtual bool AskProgramPassword(CKRMXDoc* doc) { return Below() ? Below()->AskProgramPassword(doc) : false; }
    // The project conversion opened on the current model: IDOK with the
    // chosen model, IDCANCEL when the user kept the model.
    virtual int RunProjConvert(int model, int& chosen)
    {
        if (Below())
            return Below()->RunProjConvert(model, chosen);
        chosen = model;
        return IDCANCEL;
    }

    // ---- online -------------------------------------------------------------------------
    // The value and run-control dialogs run modally; while one runs it is the
    // editor object's open dialog (CTCoupler::SetOpenDialog), which the end
    // of monitoring closes.

    virtual void RunRemote(CTCoupler* coupler, CKRMXView* view)
    {
        if (Below())
            Below()->RunRemote(coupler, view);
    }
    virtual void RunSetReset(CTCoupler* coupler, CKRMXView* view, const CString& operand)
    {
        if (Below())
            Below()->RunSetReset(coupler, view, operand);
    }
    virtual void RunChangeValue(CTCoupler* coupler, CKRMXView* view, const CString& operand)
    {
        if (Below())
            Below()->RunChangeValue(coupler, view, operand);
    }
    // The record of a new batch monitor window of the view, which the view
    // then owns; null when the user made none.
    virtual tagBATCH_MONITOR_OM* NewBatchMonitor(CTCoupler* coupler, CKRMXView* view)
    {
        return Below() ? Below()->NewBatchMonitor(coupler, view) : nullptr;
    }
    // A new monitor status pane for the view, which the view then owns (the
    // host docks it in the view's frame window); null without a screen.
    virtual CMonitorStatusPane* NewMonitorStatusPane(CKRMXView* view)
    {
        return Below() ? Below()->NewMonitorStatusPane(view) : nullptr;
    }
    // The controller's alarm list of the view.
    virtual void RunAlarmList(CKRMXView* view)
    {
        if (Below())
            Below()->RunAlarmList(view);
    }
    // The program selection of a download; 1 when the user confirmed it (the
    // package of the chosen programs is written), 0 otherwise.
    virtual int RunDownloadSelection() { return Below() ? Below()->RunDownloadSelection() : 0; }
    // The progress of a running program or firmware download, until it has
    // ended; without a window this returns at once.
    virtual void ShowDownloadProgress(CTransfer& transfer)
    {
        if (Below())
            Below()->ShowDownloadProgress(transfer);
    }
    virtual void ShowFirmwareProgress(CTransfer& transfer)
    {
        if (Below())
            Below()->ShowFirmwareProgress(transfer);
    }
    // Asks for the new project's name and folder of an upload and shows the
    // upload's progress once the run has started it; IDOK when the dialog
    // ended with the transfer, IDCANCEL when the user cancelled, -1 for
    // another end.
    virtual int RunUpload(CUploadRun& run) { return Below() ? Below()->RunUpload(run) : IDCANCEL; }

    // ---- the plug-in's windows --------------------------------------------------------

    virtual void RunCommentList(CKRMXView* view)
    {
        if (Below())
            Below()->RunCommentList(view);
    }
    virtual void RunBreakConditions(CKRMXDoc* doc, CKRMXView* view)
    {
        if (Below())
            Below()->RunBreakConditions(doc, view);
    }
    // The communication settings, on the project's records (null: without them).
    virtual void RunCommSettings(ProjectNodeData* nodes)
    {
        if (Below())
            Below()->RunCommSettings(nodes);
    }
    virtual void RunScanTime(CKRMXView* view)
    {
        if (Below())
            Below()->RunScanTime(view);
    }
    virtual void RunDeviceRanges(CKRMXView* view)
    {
        if (Below())
            Below()->RunDeviceRanges(view);
    }
    // The settings of a project-tree node: Ethernet, an I/O module or a
    // serial port (1 to 5).
    virtual void RunEthernet(CTreeCtrl* tree, ProjectNodeData* nodes, PlcTypeData* plc)
    {
        if (Below())
            Below()->RunEthernet(tree, nodes, plc);
    }
    virtual void RunIOModule(CDocument* doc, CTreeCtrl* tree, ProjectNodeData* nodes, PlcTypeData* plc)
    {
        if (Below())
            Below()->RunIOModule(doc, tree, nodes, plc);
    }
    virtual void RunSerialPort(CTreeCtrl* tree, ProjectNodeData* nodes, int port)
    {
        if (Below())
            Below()->RunSerialPort(tree, nodes, port);
    }

    // ---- FUNC registration ----

    // The names and comments of the 16 FUNC entries of a FUNC block; IDOK when
    // the records were written into the block, IDCANCEL when it is as it was.
    virtual int RunFuncRegistration(CByteArray* block)
    {
        return Below() ? Below()->RunFuncRegistration(block) : IDCANCEL;
    }

protected:
    // The part installed below this one: it answers what this one does not
    // override. Null at the bottom.
    IEditorUi* Below() const { return m_below; }

private:
    friend struct EditorUiLayers;
    IEditorUi* m_below = nullptr;
};

// The windows in force: the innermost stand-in when one is installed, else
// the Qt parts, else the bottom that answers "cancelled". Never null.
KREDITOR_API IEditorUi& GetEditorUi();

// A library's Qt part, installed as the library loads and taken out as it
// is unloaded. It answers what it overrides and hands the rest to the parts
// installed before it.
class KREDITOR_API CEditorUiPart : public IEditorUi {
protected:
    CEditorUiPart();
    ~CEditorUiPart() override;
};

// A stand-in for the windows (tests, a host without a screen): while one is
// installed the Qt parts are not reached. It answers what it overrides and
// hands the rest to the stand-in installed before it; below the first one
// every window answers "cancelled".
KREDITOR_API void InstallEditorUiStandIn(IEditorUi* standIn);
KREDITOR_API void RemoveEditorUiStandIn(IEditorUi* standIn);

} // namespace kr

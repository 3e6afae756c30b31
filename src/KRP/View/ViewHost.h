#pragma once
#include "KRP/Document/DocumentHost.h"

class CKRMXDoc;
class CView;

// What a ladder view needs of the application beyond what its document
// needs: the panes it reports to and the program windows it switches. The
// application that holds the documents implements it; a view finds it as
// the host of its document.
class IViewHost : public IDocumentHost {
public:
    // The program pane: a program's node selected, and renamed.
    virtual void SelectProgramNode(const CString& name) = 0;
    virtual void ModifyProgramNode(const CString& find, const CString& text) = 0;
    // A line in the output pane's project tab, and in its program tab.
    virtual void AppendProjectLine(const CString& text) = 0;
    virtual void AppendOutputTab1Line(const CString& text) = 0;
    virtual void ShowMonitorPane(BOOL show) = 0;
    // The controller went out of reach while a value was being typed into the
    // monitor pane: the value is not written and its cell closes. Answers
    // the line that names the value, empty when none was typed.
    virtual CString DropMonitorValue() = 0;
    // The monitor pane's grid: a row appended for an operand, through which
    // the grid enters it with the editor object (which may refuse it with
    // its message); every row taken out.
    virtual void InsertMonitorRow(const CString& operand) = 0;
    virtual void ClearMonitorGrid() = 0;
    virtual void ShowNextProgramWindow() = 0;
    virtual void OnViewDestroyed(CView* view) = 0;
    // Whether the device-comment (0), note (1) or statement-comment (2)
    // entry mode is on.
    virtual bool IsCommentEntryMode(int kind) const = 0;
    // Turns one entry mode on, which turns the others off, or turns it off.
    virtual void SelectCommentEntryMode(int kind, bool on) = 0;

    // ---- the project's settings a view opens
    // The function table, for the view's document.
    virtual void RunFuncSettings(CKRMXDoc* doc) = 0;

protected:
    ~IViewHost() = default;
};

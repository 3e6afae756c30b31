#pragma once
#include "CString.h"
#include "Geometry.h"

// The application, document and window classes that the deliverables share
// by pointer. They carry no behaviour of their own here: the main program's
// objects derive from them, and the libraries reach those objects through the
// virtual operations of the derived declarations. Only identity and the
// process's one application object matter at this level.
class KRPLATFORM_API CObject {
public:
    virtual ~CObject();
};

class KRPLATFORM_API CCmdTarget : public CObject { };

class CWnd;

// Registers itself as the process's application object while it lives.
class KRPLATFORM_API CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    CString m_pszAppName;
    // The main window, once the program has made it.
    CWnd* m_pMainWnd = nullptr;
};

class KRPLATFORM_API CDocument : public CCmdTarget {
public:
    CDocument();
    // A number no other document of this process had or will have: with
    // the process id it tells documents apart across running programs,
    // where an address could be reused.
    DWORD GetSerial() const { return m_Serial; }

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title) { m_strTitle = title; }
    // Saves the document under its path; the main program's documents do
    // the work, a bare document saves nothing.
    virtual BOOL DoFileSave() { return FALSE; }

    CString m_strTitle;

private:
    DWORD m_Serial;
};

// Scroll bars of a window.
enum : int {
    SB_HORZ = 0,
    SB_VERT = 1
};

class KRPLATFORM_API CWnd : public CCmdTarget {
public:
    // Repainting; the main program's windows draw, bare ones have nothing to.
    virtual void Invalidate(BOOL erase = TRUE) { (void)erase; }
    // Repaints a part of the client area (client coordinates); a window
    // that cannot repaint a part repaints the whole.
    virtual void InvalidateRect(const CRect& rect, BOOL erase = TRUE)
    {
        (void)rect;
        Invalidate(erase);
    }
    virtual void UpdateWindow() { }

    // Scroll positions and the client area. A bare window keeps them itself,
    // so that what is set can be read back; the main program's windows
    // answer from their widgets.
    virtual int GetScrollPos(int bar) const;
    // The previous position.
    virtual int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    // The range the bar scrolls over; a bare window keeps only positions.
    virtual void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE)
    {
        (void)bar;
        (void)min;
        (void)max;
        (void)redraw;
    }
    virtual void GetClientRect(CRect* rect) const;
    // A message the window handles directly; 0 from a window without a
    // handler for it.
    virtual LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Closes the window; FALSE for a window that has none to close.
    virtual BOOL DestroyWindow() { return FALSE; }

    HWND m_hWnd = nullptr;

protected:
    int m_ScrollPos[2] = {0, 0};
    CRect m_ClientRect;
};

class KRPLATFORM_API CView : public CWnd { };

class KRPLATFORM_API CScrollView : public CView {
public:
    // The size of the whole scrolled area.
    virtual CSize GetTotalSize() const { return m_TotalSize; }

protected:
    CSize m_TotalSize;
};

// Only passed through by pointer between the deliverables; CDC, the drawing
// canvas, is declared in Canvas.h.
class CCmdUI;
class CTreeCtrl;
class CListCtrl;
class CDC;

// The application object of the process, or nullptr before it exists.
KRPLATFORM_API CWinApp* AfxGetApp();

// The ladder elements and statements are the editor library's; what holds
// them without their classes frees them through the interface the editor
// library installs for the process while it is loaded (declared with the
// ladder types in the shared declarations). Null while none is installed.
class ILadderObjects;
namespace kr {
KRPLATFORM_API ILadderObjects* GetLadderObjects();
// Installs an interface (null: none); returns the one installed before.
KRPLATFORM_API ILadderObjects* SetLadderObjects(ILadderObjects* objects);
} // namespace kr
KRPLATFORM_API DWORD GetCurrentProcessId();

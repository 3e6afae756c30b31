#pragma once
#include "CString.h"

// The application, document and window classes that the deliverables share
// by pointer. They carry no behaviour of their own here: the main program's
// objects derive from them, and the libraries reach those objects through the
// virtual operations of the derived declarations. Only identity and the
// process's one application object matter at this level.
class KRPLATFORM_API CObject {
public:
    virtual ~CObject();
};

class KRPLATFORM_API CCmdTarget : public CObject {
};

// Registers itself as the process's application object while it lives.
class KRPLATFORM_API CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    CString m_pszAppName;
};

class KRPLATFORM_API CDocument : public CCmdTarget {
public:
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title) { m_strTitle = title; }
    // Saves the document under its path; the main program's documents do
    // the work, a bare document saves nothing.
    virtual BOOL DoFileSave() { return FALSE; }

    CString m_strTitle;
};

class KRPLATFORM_API CWnd : public CCmdTarget {
public:
    // Repainting; the main program's windows draw, bare ones have nothing to.
    virtual void Invalidate(BOOL erase = TRUE) { (void)erase; }
    virtual void UpdateWindow() {}

    HWND m_hWnd = nullptr;
};

class KRPLATFORM_API CView : public CWnd {
};

class KRPLATFORM_API CScrollView : public CView {
};

// Only passed through by pointer between the deliverables.
class CCmdUI;
class CTreeCtrl;
class CListCtrl;
class CDC;

// The application object of the process, or nullptr before it exists.
KRPLATFORM_API CWinApp* AfxGetApp();

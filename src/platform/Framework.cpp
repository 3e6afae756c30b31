/*
 * Keeps the process-wide pointers to the application object and the ladder interface, hands out
 * document serials, and gives bare windows their stored scroll positions and client area. The
 * globals are atomic, so they can be read and swapped from several threads; the objects they point
 * to are not freed here.
 */
#include "Framework.h"

#include <unistd.h>

#include <atomic>

namespace {
std::atomic<CWinApp*> g_app{nullptr};
std::atomic<DWORD> g_documentSerial{0};
std::atomic<ILadderObjects*> g_ladderObjects{nullptr};
} // namespace

ILadderObjects* kr::GetLadderObjects() { return g_ladderObjects.load(); }

ILadderObjects* kr::SetLadderObjects(ILadderObjects* objects) { return g_ladderObjects.exchange(objects); }

CObject::~CObject() = default;

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) { g_app.store(this); }

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the pointer only if it still names this object, so a newer application object stays
    // registered; a mismatch overwrites the first argument, hence the local copy of this.
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp() { return g_app.load(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// Serials start at 1, so that 0 never names a document.
CDocument::CDocument() : m_Serial(++g_documentSerial) { }

int CWnd::GetScrollPos(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? m_ScrollPos[bar] : 0; }

int CWnd::SetScrollPos(int bar, int pos, BOOL)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    int previous = m_ScrollPos[bar];
    m_ScrollPos[bar] = pos;
    return previous;
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (rect)
        *rect = m_ClientRect;
}

LRESULT CWnd::SendMessage(UINT, WPARAM, LPARAM) { return 0; }

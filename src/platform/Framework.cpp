#include "Framework.h"

#include <atomic>

namespace {
std::atomic<CWinApp*> g_app{nullptr};
}

CObject::~CObject() = default;

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName)
{
    g_app.store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp()
{
    return g_app.load();
}

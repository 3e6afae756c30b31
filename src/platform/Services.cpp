// Default implementations of the replaceable services and the functions that
// reach them.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <link.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "Clipboard.h"
#include "Clock.h"
#include "Desktop.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "Gbk.h"
#include "Library.h"
#include "MessageBox.h"
#include "Resources.h"
#include "Settings.h"
#include "StopRequests.h"
#include "UiThread.h"
#include "WaitCursor.h"

namespace kr {

// ---- message boxes -------------------------------------------------------

namespace {

// Stands in when no service is installed: it prints the text in UTF-8 and answers at once, so the
// time-out of the request plays no part. The number printed is 0 for a text given directly.
class CHeadlessMessageBox : public IMessageBoxService {
public:
    int Show(const MessageBoxRequest& r) override
    {
        std::fprintf(stderr, "[message box %u] %s\n", r.stringId, r.text.ToUtf8().c_str());
        return DefaultAnswer(r.type);
    }
};

CHeadlessMessageBox g_headlessBox;
// The pointer starts at the built-in object and is atomic, so threads may fetch the service while
// another one replaces it. The other replaceable services below follow the same pattern.
std::atomic<IMessageBoxService*> g_messageBox{&g_headlessBox};
// Guards g_appName, whose text cannot be swapped in one atomic step as the service pointers can.
std::mutex g_appNameMutex;
CString g_appName = "QVD";

} // namespace

// ---- dialogs ---------------------------------------------------------------

namespace {

// Shows nothing and returns empty paths at once, so a caller has to cope with an empty path.
class CHeadlessDialogs : public IDialogService {
public:
    CString PickFolder(const CString&, const CString&) override { return CString(); }
    CString PickOpenFile(const CString&, const CString&, const CString&) override { return CString(); }
    CString PickSaveFile(const CString&, const CString&, const CString&) override { return CString(); }
    HWND GetOwnerWindow() override { return nullptr; }
};

CHeadlessDialogs g_headlessDialogs;
std::atomic<IDialogService*> g_dialogs{&g_headlessDialogs};

} // namespace

IDialogService* GetDialogService() { return g_dialogs.load(); }

IDialogService* SetDialogService(IDialogService* service)
{
    // Null puts the built-in service back, so the stored pointer is never null. The previous one
    // is returned for the caller to restore later. Nothing here deletes a service; the installer
    // keeps it alive while it is in force.
    return g_dialogs.exchange(service ? service : &g_headlessDialogs);
}

// ---- the desktop -------------------------------------------------------------

namespace {

class CHeadlessDesktop : public IDesktopService {
public:
    bool OpenDocument(const CString&) override { return false; }
};

CHeadlessDesktop g_headlessDesktop;
std::atomic<IDesktopService*> g_desktop{&g_headlessDesktop};

} // namespace

IDesktopService* GetDesktopService() { return g_desktop.load(); }

IDesktopService* SetDesktopService(IDesktopService* service)
{
    return g_desktop.exchange(service ? service : &g_headlessDesktop);
}

IMessageBoxService* GetMessageBoxService() { return g_messageBox.load(); }

IMessageBoxService* SetMessageBoxService(IMessageBoxService* service)
{
    return g_messageBox.exchange(service ? service : &g_headlessBox);
}

int DefaultAnswer(UINT type)
{
    // The default button is a zero-based index in bits 8 to 11. For 0x0103 the index is 1 and the
    // buttons are MB_YESNOCANCEL, so the answer is IDNO. An index beyond the last button falls
    // back to the first one: MB_YESNO with index 2 gives IDYES.
    int def = static_cast<int>((type & MB_DEFMASK) >> 8);
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return def == 1 ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return def == 1 ? IDRETRY : (def == 2 ? IDIGNORE : IDABORT);
    case MB_YESNOCANCEL: return def == 1 ? IDNO : (def == 2 ? IDCANCEL : IDYES);
    case MB_YESNO: return def == 1 ? IDNO : IDYES;
    case MB_RETRYCANCEL: return def == 1 ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

CString GetAppName()
{
    std::lock_guard<std::mutex> lock(g_appNameMutex);
    // The copy is made while the lock is held, so a concurrent SetAppName cannot change it
    // half-way.
    return g_appName;
}

void SetAppName(const CString& name)
{
    std::lock_guard<std::mutex> lock(g_appNameMutex);
    g_appName = name;
}

// ---- string resources ----------------------------------------------------

namespace {

// Guards both the tables and the list of conflicts. It is not recursive, so code holding it must
// not call another function here that takes it.
std::mutex g_resMutex;
// Built at first use, so that tables registered during static construction have somewhere to go.
std::map<std::string, std::unordered_map<UINT, std::string>>& Tables()
{
    static std::map<std::string, std::unordered_map<UINT, std::string>> tables;
    return tables;
}
std::vector<std::string>& Conflicts()
{
    static std::vector<std::string> conflicts;
    return conflicts;
}
// Each thread has its own current module; null means none was chosen, and GetResourceModule then
// answers "KRP".
thread_local const char* t_resourceModule = nullptr;

} // namespace

void RegisterStringTable(const char* module, std::initializer_list<StringEntry> entries)
{
    std::lock_guard<std::mutex> lock(g_resMutex);
    auto& table = Tables()[module];
    for (const auto& e : entries) {
        std::string text = Utf8ToGbk(e.second);
        // emplace gets a copy of the text and leaves an existing entry alone, so the old text can
        // still be compared with the new one.
        auto [at, added] = table.emplace(e.first, text);
        // Repeating the same text is no conflict. If id 7 of "KRP" arrives with a second,
        // different text, "KRP:7" is noted and the later text wins. The comparison is made after
        // conversion to GBK.
        if (!added && at->second != text)
            Conflicts().push_back(std::string(module) + ":" + std::to_string(e.first));
        at->second = std::move(text);
    }
}

std::vector<std::string> ConflictingStringIds()
{
    std::lock_guard<std::mutex> lock(g_resMutex);
    return Conflicts();
}

// Replaces a text on purpose: unlike RegisterStringTable it records no conflict.
void RegisterString(const char* module, UINT id, const char* utf8)
{
    std::lock_guard<std::mutex> lock(g_resMutex);
    Tables()[module][id] = Utf8ToGbk(utf8);
}

bool FindModuleString(const char* module, UINT id, CString& out)
{
    std::lock_guard<std::mutex> lock(g_resMutex);
    auto& tables = Tables();
    auto t = module ? tables.find(module) : tables.end();
    if (t != tables.end()) {
        auto s = t->second.find(id);
        if (s != t->second.end()) {
            out = CString(s->second);
            return true;
        }
    }
    // On failure the output is emptied, so no earlier text is mistaken for the result.
    out.Empty();
    return false;
}

bool LoadModuleString(const char* module, UINT id, CString& out)
{
    std::lock_guard<std::mutex> lock(g_resMutex);
    auto& tables = Tables();
    // Searches one table under the lock already held; calling FindModuleString here instead would
    // lock the mutex a second time.
    auto tryTable = [&](const std::unordered_map<UINT, std::string>& table) {
        auto s = table.find(id);
        if (s == table.end())
            return false;
        out = CString(s->second);
        return true;
    };
    // The module asked for, the main program, then the other libraries, as
    // the resource chain searched them.
    for (const char* m : {module, "KRP"}) {
        auto t = m ? tables.find(m) : tables.end();
        if (t != tables.end() && tryTable(t->second))
            return true;
    }
    // The rest of the chain goes in name order, leaving out the two modules already tried.
    for (const auto& [name, table] : tables) {
        if ((module && name == module) || name == "KRP")
            continue;
        if (tryTable(table))
            return true;
    }
    out.Empty();
    return false;
}

const char* GetResourceModule() { return t_resourceModule ? t_resourceModule : "KRP"; }

const char* SetResourceModule(const char* module)
{
    // Returns the raw previous value, which may be null, rather than GetResourceModule's answer,
    // so restoring it also restores the unset state. Only the pointer is kept: the name must stay
    // valid while it is current.
    const char* old = t_resourceModule;
    t_resourceModule = module;
    return old;
}

// ---- settings ------------------------------------------------------------

CString CMemorySettingsStore::Norm(HKEY root, const CString& key)
{
    // Brings the spellings of a key to one form: outer backslashes go, letters become upper case
    // and the root's number is put in front. With a root numbered 5, "\Software\Foo\" becomes
    // "5\SOFTWARE\FOO". The number keeps equal paths under different roots apart.
    CString k = key;
    k.Trim('\\');
    k.MakeUpper();
    CString r;
    r.Format("%u\\", static_cast<unsigned>(root));
    return r + k;
}

bool CMemorySettingsStore::KeyExists(HKEY root, const CString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keys.count(Norm(root, key)) != 0;
}

bool CMemorySettingsStore::CreateKey(HKEY root, const CString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A read-only store still reports success for a key that exists, since nothing has to be
    // created.
    if (m_readOnly)
        return m_keys.count(Norm(root, key)) != 0;
    // The bare index creates an empty key, or leaves an existing one with its values untouched.
    m_keys[Norm(root, key)];
    return true;
}

std::optional<SettingValue> CMemorySettingsStore::Read(HKEY root, const CString& key, const CString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto k = m_keys.find(Norm(root, key));
    if (k == m_keys.end())
        return std::nullopt;
    CString n = name;
    // Value names are folded to upper case as in Write and DeleteValue; all three must agree or
    // stored values would not be found.
    n.MakeUpper();
    auto v = k->second.find(n);
    if (v == k->second.end())
        return std::nullopt;
    return v->second;
}

bool CMemorySettingsStore::Write(HKEY root, const CString& key, const CString& name, const SettingValue& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_readOnly)
        return false;
    CString n = name;
    n.MakeUpper();
    // Creates the key when it is missing, so CreateKey need not be called first.
    m_keys[Norm(root, key)][n] = value;
    return true;
}

bool CMemorySettingsStore::DeleteValue(HKEY root, const CString& key, const CString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_readOnly)
        return false;
    auto k = m_keys.find(Norm(root, key));
    if (k == m_keys.end())
        return false;
    CString n = name;
    n.MakeUpper();
    // False when there was no such value; the key stays even when its last value goes.
    return k->second.erase(n) != 0;
}

bool CMemorySettingsStore::DeleteKey(HKEY root, const CString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_readOnly)
        return false;
    CString base = Norm(root, key);
    bool any = false;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        // Takes the key and the keys below it. The added backslash keeps siblings: deleting
        // "5\A\B" also takes "5\A\B\C" but not "5\A\BC". rfind from position 0 tests the start of
        // the name only.
        if (it->first == base || it->first.Std().rfind((base + "\\").Std(), 0) == 0) {
            // erase returns the next entry, so the iterator stays valid and must not be advanced
            // again.
            it = m_keys.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

namespace {
CMemorySettingsStore g_memoryStore;
std::atomic<ISettingsStore*> g_settings{&g_memoryStore};
} // namespace

// The reference is to whatever store is in force at the time of the call; one kept across
// SetSettingsStore still refers to the old store.
ISettingsStore& GetSettingsStore() { return *g_settings.load(); }

ISettingsStore* SetSettingsStore(ISettingsStore* store) { return g_settings.exchange(store ? store : &g_memoryStore); }

// ---- clock ---------------------------------------------------------------

namespace {

class CSystemClock : public IClock {
public:
    std::uint64_t TickCount() override
    {
        using namespace std::chrono;
        // The steady clock does not jump when the system time is set, so differences between ticks
        // are good for measuring.
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    // The program's waits: each ends at a request to end the program and
    // takes it, so that no wait written through the clock can forget them.
    void Sleep(DWORD ms) override { WaitWatchingStopRequests(-1, 0, ms); }
    int WaitForDescriptor(int fd, short events, DWORD ms) override { return WaitWatchingStopRequests(fd, events, ms); }
    // Wall-clock time, which can be set forwards or backwards; use TickCount for durations.
    std::time_t Now() override { return std::time(nullptr); }
};

CSystemClock g_systemClock;
std::atomic<IClock*> g_clock{&g_systemClock};

} // namespace

// Waits with a plain poll. The result is poll's: above 0 when the descriptor has something to
// report, 0 on time-out, -1 with errno on an error.
int IClock::WaitForDescriptor(int fd, short events, DWORD ms)
{
    pollfd p{fd, events, 0};
    // The end is fixed once, so signals do not lengthen the wait: interrupted after 400 of 1000
    // ms, the next poll gets about 600. Past the deadline it polls once more with 0, which still
    // notices a descriptor that is ready.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

IClock& GetClock() { return *g_clock.load(); }
IClock* SetClock(IClock* clock) { return g_clock.exchange(clock ? clock : &g_systemClock); }

// ---- wait cursor -----------------------------------------------------------

namespace {

// Shows no cursor; it lets the waiting functions below run without a screen.
class CNoWaitCursor : public IWaitCursorService {
public:
    void Begin(WaitShow) override { }
    void End() override { }
    DWORD StillWaiting() override { return kNoWaitDue; }
};

CNoWaitCursor g_noWaitCursor;
std::atomic<IWaitCursorService*> g_waitCursor{&g_noWaitCursor};

} // namespace

IWaitCursorService& GetWaitCursorService() { return *g_waitCursor.load(); }

IWaitCursorService* SetWaitCursorService(IWaitCursorService* service)
{
    return g_waitCursor.exchange(service ? service : &g_noWaitCursor);
}

// Splits a wait into slices so that the cursor service is asked again whenever its next moment is
// due. With ms 1000 and a due time of 300 it waits 300, asks again, and has 700 left.
int WaitForDescriptorShowingWait(int fd, short events, DWORD ms)
{
    IClock& clock = GetClock();
    IWaitCursorService& cursor = GetWaitCursorService();
    for (;;) {
        const DWORD due = cursor.StillWaiting();
        // Compared before subtracting, so ms cannot wrap below zero further down.
        if (due >= ms)
            return clock.WaitForDescriptor(fd, events, ms);
        const int r = clock.WaitForDescriptor(fd, events, due);
        // The descriptor is ready or the wait failed, and either ends it; only a slice that timed
        // out goes on.
        if (r != 0)
            return r;
        ms -= due;
    }
}

// The same slicing as WaitForDescriptorShowingWait, without a descriptor that could end it early.
void SleepShowingWait(DWORD ms)
{
    IClock& clock = GetClock();
    IWaitCursorService& cursor = GetWaitCursorService();
    for (;;) {
        const DWORD due = cursor.StillWaiting();
        if (due >= ms) {
            clock.Sleep(ms);
            return;
        }
        clock.Sleep(due);
        ms -= due;
    }
}

// ---- clipboard -------------------------------------------------------------

bool IsClipboardFormatName(const CString& format)
{
    // Accepts 1 to 64 characters, each an ASCII letter, a digit, an underscore, a hyphen or a dot;
    // a space or a slash refuses the whole name.
    if (format.IsEmpty() || format.GetLength() > 64)
        return false;
    for (char c : format.Std()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

// Clears the text and the data of all formats; SetText and SetData each leave the other's content
// in place.
bool CMemoryClipboard::Empty()
{
    m_text.reset();
    m_data.clear();
    return true;
}

bool CMemoryClipboard::SetText(const CString& text)
{
    m_text = text;
    return true;
}

bool CMemoryClipboard::GetText(CString& text)
{
    // A text that was set but is empty still counts as present; only a clipboard without a text
    // returns false, and the argument then keeps its value.
    if (!m_text)
        return false;
    text = *m_text;
    return true;
}

bool CMemoryClipboard::SetData(const CString& format, const std::vector<BYTE>& bytes)
{
    if (!IsClipboardFormatName(format))
        return false;
    // A second write under the same name replaces the bytes.
    m_data[format] = bytes;
    return true;
}

bool CMemoryClipboard::GetData(const CString& format, std::vector<BYTE>& bytes)
{
    auto it = m_data.find(format);
    if (it == m_data.end())
        return false;
    bytes = it->second;
    return true;
}

bool CMemoryClipboard::IsFormatAvailable(const CString& format) { return m_data.count(format) != 0; }

namespace {
// Its methods take no lock, so threads sharing it must take turns.
CMemoryClipboard g_memoryClipboard;
std::atomic<IClipboard*> g_clipboard{&g_memoryClipboard};
} // namespace

IClipboard& GetClipboard() { return *g_clipboard.load(); }

IClipboard* SetClipboard(IClipboard* clipboard)
{
    return g_clipboard.exchange(clipboard ? clipboard : &g_memoryClipboard);
}

// ---- UI thread and timers ------------------------------------------------

namespace {

// Collects work without running it; RunPostedWork takes it out. The mutex and the queue are public
// for that function.
class CQueueDispatcher : public IUiDispatcher {
public:
    void Post(std::function<void()> work) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(work));
    }
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
};

// Timers that do not run by themselves: the interval is ignored and a tick happens when FireTimer
// is called. Owner and id together name a timer, so two owners may use the same id, and setting a
// timer again replaces its function.
class CManualTimers : public ITimerService {
public:
    void SetTimer(const void* owner, UINT id, UINT, std::function<void()> tick) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        timers[{owner, id}] = std::move(tick);
    }
    void KillTimer(const void* owner, UINT id) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        timers.erase({owner, id});
    }
    std::mutex mutex;
    std::map<std::pair<const void*, UINT>, std::function<void()>> timers;
};

CQueueDispatcher g_queue;
std::atomic<IUiDispatcher*> g_dispatcher{&g_queue};
CManualTimers g_manualTimers;
std::atomic<ITimerService*> g_timers{&g_manualTimers};

} // namespace

IUiDispatcher& GetUiDispatcher() { return *g_dispatcher.load(); }
IUiDispatcher* SetUiDispatcher(IUiDispatcher* d) { return g_dispatcher.exchange(d ? d : &g_queue); }
ITimerService& GetTimerService() { return *g_timers.load(); }
ITimerService* SetTimerService(ITimerService* s) { return g_timers.exchange(s ? s : &g_manualTimers); }

namespace {

// A default-constructed id names no thread.
std::atomic<std::thread::id> g_uiThread{std::thread::id()};

} // namespace

// Another thread waits until the user-interface thread has shown the box.
int ShowMessageBoxOnUiThread(const MessageBoxRequest& request)
{
    // Already on the right thread: posting and then waiting here would block the very thread that
    // has to run the work.
    if (IsUiThread())
        return GetMessageBoxService()->Show(request);
    // std::function needs a callable that can be copied and a promise can only be moved, hence the
    // shared pointer.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    // The request is captured by value and the service is fetched when the work runs, so the box
    // uses the service in force at that time.
    GetUiDispatcher().Post([answer, request] { answer->set_value(GetMessageBoxService()->Show(request)); });
    // Blocks until the posted work has run. The caller must not hold a lock the user-interface
    // thread needs to get there, or both wait for each other.
    return result.get();
}

// Registers the calling thread, so it has to be called on the user-interface thread itself.
void SetUiThread() { g_uiThread = std::this_thread::get_id(); }

void ClearUiThread() { g_uiThread = std::thread::id(); }

bool IsUiThread()
{
    const std::thread::id ui = g_uiThread.load();
    // While no thread is registered, each thread counts as the user-interface thread and boxes are
    // shown where they are asked for.
    return ui == std::thread::id() || ui == std::this_thread::get_id();
}

// Runs the work in the order it was posted and returns how many pieces ran. It drains the built-in
// queue only, not that of an installed dispatcher.
int RunPostedWork()
{
    int count = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(g_queue.mutex);
            if (g_queue.queue.empty())
                break;
            work = std::move(g_queue.queue.front());
            g_queue.queue.pop_front();
        }
        // The lock is released by now, so the work may post more; what it adds is run in this same
        // call.
        work();
        ++count;
    }
    return count;
}

bool FireTimer(const void* owner, UINT id)
{
    std::function<void()> tick;
    {
        std::lock_guard<std::mutex> lock(g_manualTimers.mutex);
        auto it = g_manualTimers.timers.find({owner, id});
        if (it == g_manualTimers.timers.end())
            return false;
        // Copied, not moved, so the timer stays set and can fire again. Calling the copy outside
        // the lock lets the tick set or kill timers, itself included.
        tick = it->second;
    }
    tick();
    return true;
}

bool IsTimerSet(const void* owner, UINT id)
{
    std::lock_guard<std::mutex> lock(g_manualTimers.mutex);
    return g_manualTimers.timers.count({owner, id}) != 0;
}

// ---- files and folders ---------------------------------------------------

std::string ToOsPath(const CString& path) { return GbkToUtf8(path.Std()); }
CString FromOsPath(const std::string& path) { return CString(Utf8ToGbk(path)); }

bool PathExists(const CString& path)
{
    struct stat st { };
    // stat follows links, so a link whose target is gone counts as not existing.
    return ::stat(ToOsPath(path).c_str(), &st) == 0;
}

bool IsFile(const CString& path)
{
    struct stat st { };
    return ::stat(ToOsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const CString& path)
{
    struct stat st { };
    return ::stat(ToOsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const CString& path)
{
    std::string p = ToOsPath(path);
    if (p.empty())
        return false;
    // Creates the path level by level: "/a/b" makes "/a" and then "/a/b". Starting at 1 keeps a
    // leading slash from producing an empty first part.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            // An existing level is fine. The error also covers a plain file of that name, which is
            // why the last step checks that the result is a directory.
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsDirectory(path);
}

// Removes the name itself; for a link that is the link, not its target.
bool RemoveFile(const CString& path) { return ::unlink(ToOsPath(path).c_str()) == 0; }
bool RemoveEmptyDirectory(const CString& path) { return ::rmdir(ToOsPath(path).c_str()) == 0; }

bool MoveFileReplace(const CString& from, const CString& to)
{
    // rename replaces an existing target file in one step, so other programs see either the old or
    // the new file. It fails across file systems; there is no fallback to copying.
    return ::rename(ToOsPath(from).c_str(), ToOsPath(to).c_str()) == 0;
}

namespace {

// Copies the whole of an open file to a new one at the path, which gets the
// modification time given when there is one; closes in.
bool CopyOpenFile(int in, const CString& to, const timespec* modified = nullptr);

// Opens a regular file for reading, its record in st; -1 for anything else
// (a link is not followed).
int OpenRegularFile(const CString& path, struct stat& st)
{
    // Not blocking: opening a pipe would otherwise wait for a writer. What
    // was opened is checked, not the name, which may change in between.
    int in = ::open(ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0)
        return -1;
    int flags = ::fcntl(in, F_GETFL);
    // With the type checked on the open descriptor, blocking mode is restored so the later reads
    // behave as usual. A failure in any of these steps closes the descriptor.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(in, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(in);
        return -1;
    }
    return in;
}

} // namespace

// Follows links and does not check the file type, unlike CopyRegularFile.
bool CopyFileTo(const CString& from, const CString& to)
{
    int in = ::open(ToOsPath(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    return CopyOpenFile(in, to);
}

bool CopyRegularFile(const CString& from, const CString& to)
{
    struct stat st { };
    const int in = OpenRegularFile(from, st);
    // The source is opened first; if that fails the target is neither created nor truncated.
    return in >= 0 && CopyOpenFile(in, to);
}

bool CopyRegularFileKeepingTime(const CString& from, const CString& to)
{
    struct stat st { };
    const int in = OpenRegularFile(from, st);
    // The time comes from the descriptor being copied, so it belongs to the same file as the
    // bytes.
    return in >= 0 && CopyOpenFile(in, to, &st.st_mtim);
}

bool SameFileBytes(const CString& a, const CString& b)
{
    int fa = ::open(ToOsPath(a).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    int fb = fa < 0 ? -1 : ::open(ToOsPath(b).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat sa {
    }, sb{};
    // Different sizes settle the answer without reading. Anything that cannot be opened or is no
    // regular file compares as different.
    bool same = fa >= 0 && fb >= 0 && ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) &&
        S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    // Reads the whole block asked for unless the file ends first.
    const auto fill = [](int fd, char* buf, size_t size) -> ssize_t {
        // read may return less than was asked for. Filling the block keeps both files at the same
        // offset, so equal content cannot look different because of a short read.
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::read(fd, buf + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(done);
    };
    std::vector<char> bufA(65536), bufB(65536);
    while (same) {
        ssize_t na = fill(fa, bufA.data(), bufA.size());
        ssize_t nb = fill(fb, bufB.data(), bufB.size());
        // At the end of both files the counts are 0 and comparing no bytes succeeds, so same stays
        // true and the loop ends below.
        same = na >= 0 && na == nb && std::memcmp(bufA.data(), bufB.data(), static_cast<size_t>(na)) == 0;
        if (na <= 0)
            break;
    }
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}

namespace {

bool CopyOpenFile(int in, const CString& to, const timespec* modified)
{
    // An existing target is emptied and keeps its permissions; a new one gets 0644 less the
    // process's umask. From here on a failure can leave a partial target behind.
    int out = ::open(ToOsPath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // The kernel copies without passing the bytes through us where it can;
    // whatever it leaves (an end it cannot see, a file system that does not
    // support it, an error) the plain loop below takes on from the same offset.
    for (;;) {
        // Null offsets make the call advance both descriptors' own positions, which is what lets
        // the loop below continue where it stopped. Each call asks for at most 1 GiB, so larger
        // files take several rounds.
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write may accept only part of the block: of 65536 bytes, 40000 may go first and the
        // remaining 25536 in the next round.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // After the last write, which would set the time again.
    if (ok && modified) {
        // The first entry is the access time, which is left as it is; the second sets the
        // modification time.
        const timespec times[2] = {{0, UTIME_OMIT}, *modified};
        ok = ::futimens(out, times) == 0;
    }
    ::close(in);
    // close can be the first to report a write that failed late, so its result counts towards
    // success.
    if (::close(out) != 0)
        ok = false;
    return ok;
}

} // namespace

bool IsWritableDirectory(const CString& path)
{
    // Creating or removing entries in a folder needs both write and search permission.
    return IsDirectory(path) && ::access(ToOsPath(path).c_str(), W_OK | X_OK) == 0;
}

bool IsReadWritable(const CString& path) { return ::access(ToOsPath(path).c_str(), R_OK | W_OK) == 0; }

FileStamp StampOf(const CString& path)
{
    // lstat describes a link itself, not its target. A path that cannot be examined gives a
    // default stamp.
    struct stat st { };
    if (::lstat(ToOsPath(path).c_str(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec,
            S_ISREG(st.st_mode),
            S_ISDIR(st.st_mode)};
}

// Entries come in the order the file system returns them, so sort them if order matters. A folder
// that cannot be opened looks the same as an empty one.
std::vector<DirEntry> ListDirectory(const CString& folder, const CString& pattern)
{
    std::vector<DirEntry> out;
    DIR* d = ::opendir(ToOsPath(folder).c_str());
    if (!d)
        return out;
    std::string pat = ToOsPath(pattern);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // Without flags, "*" also matches names starting with a dot, and letter case counts.
        if (::fnmatch(pat.c_str(), name.c_str(), 0) != 0)
            continue;
        DirEntry entry;
        entry.name = FromOsPath(name);
        struct stat st { };
        // Uses the name as the system gave it; the GBK form in the entry may hold '?' for
        // characters GBK lacks and would then name something else.
        std::string full = ToOsPath(folder) + "/" + name;
        // A link to a folder is not reported as a directory, so a recursive walk does not follow
        // it.
        entry.isDirectory = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    return out;
}

CString GetProgramFolder()
{
    char buf[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    // "/opt/app/prog" gives "/opt/app"; for "/prog" the slash itself is kept, giving "/" instead
    // of an empty path.
    return FromOsPath(slash == std::string::npos ? std::string(".") : p.substr(0, slash == 0 ? 1 : slash));
}

CString GetUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative value is ignored and the folder under HOME is used instead. The path is only
    // composed here; nothing creates the folder.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.local/share";
    }
    return FromOsPath(base + "/KRP");
}

CString GetDocumentsFolder()
{
    // Tries the environment variable, then the desktop's user-dirs.dirs, then "Documents" under
    // the home folder. Values that are not absolute are passed over.
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv && *homeEnv == '/' ? homeEnv : "/tmp";
    if (const char* set = std::getenv("XDG_DOCUMENTS_DIR"); set && *set == '/')
        return FromOsPath(set);
    // The desktop names the folder in the user's language: XDG_DOCUMENTS_DIR="$HOME/文档".
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configEnv && *configEnv == '/' ? configEnv : home + "/.config";
    if (std::FILE* dirs = std::fopen((config + "/user-dirs.dirs").c_str(), "r")) {
        char line[1024];
        std::string found;
        while (std::fgets(line, sizeof line, dirs)) {
            std::string text(line);
            const std::string key = "XDG_DOCUMENTS_DIR=\"";
            if (text.compare(0, key.size(), key) != 0)
                continue;
            const size_t end = text.find('"', key.size());
            // The loop goes on after a hit, so the last matching line wins, as it would if a shell
            // read the file.
            if (end != std::string::npos)
                found = text.substr(key.size(), end - key.size());
        }
        std::fclose(dirs);
        // With home "/home/u", the value "$HOME/Docs" becomes "/home/u/Docs"; the five characters
        // of "$HOME" are cut off.
        if (found.compare(0, 5, "$HOME") == 0)
            found = home + found.substr(5);
        // An entry that is empty, relative or contains ".." is dropped in favour of the fallback.
        if (!found.empty() && found[0] == '/' && found.find("..") == std::string::npos)
            return FromOsPath(found);
    }
    return FromOsPath(home + "/Documents");
}

CString GetTempFolder()
{
    const char* t = std::getenv("TMPDIR");
    return FromOsPath(t && *t == '/' ? t : "/tmp");
}

CString CreateUniqueFile(const CString& folder, const CString& prefix)
{
    std::string templ = ToOsPath(JoinPath(folder, prefix)) + "XXXXXX";
    // mkstemp replaces the six X's in place and creates the file in the same step, so two callers
    // cannot get the same name. The empty file stays; the caller has to remove it.
    int fd = ::mkstemp(templ.data());
    if (fd < 0)
        return CString();
    ::close(fd);
    return FromOsPath(templ);
}

CString CreateUniqueFolder(const CString& folder, const CString& prefix)
{
    std::string templ = ToOsPath(JoinPath(folder, prefix)) + "XXXXXX";
    // Creates the folder under the name it picks, open to its owner only.
    if (!::mkdtemp(templ.data()))
        return CString();
    return FromOsPath(templ);
}

bool IsPlainOsFileName(std::string_view name)
{
    // The limit counts bytes, not characters: at three bytes each, 85 Chinese characters make 255.
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    // Read as unsigned, the bytes of multi-byte characters are 0x80 or more and pass; as signed
    // values they would fall below 0x20 and be refused.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// Checked after conversion, because the second byte of a GBK character can equal a backslash and
// because the length limit applies to the converted name.
bool IsPlainFileName(const CString& name) { return IsPlainOsFileName(ToOsPath(name)); }

CString JoinPath(const CString& a, const CString& b)
{
    // Puts exactly one slash between the parts: "/a/" and "/b" give "/a/b", "/" and "b" give "/b".
    // An empty first part returns the second unchanged, an absolute one included.
    if (a.IsEmpty())
        return b;
    CString left = a;
    // A lone "/" is left whole so that the root can be recognized below.
    if (left.GetLength() > 1)
        left.TrimRight('/');
    CString right = b;
    right.TrimLeft('/');
    if (left == "/")
        return left + right;
    return left + "/" + right;
}

} // namespace kr

// ---- free functions in the system's shape ----------------------------------

int MessageBoxTimeout(HWND owner, const char* text, const char* caption, UINT type, DWORD timeoutMs)
{
    kr::MessageBoxRequest r;
    r.text = text;
    // Only a null caption is replaced by the application's name here; an empty one is passed on as
    // it is.
    r.caption = caption ? CString(caption) : kr::GetAppName();
    r.type = type;
    r.timeoutMs = timeoutMs;
    r.owner = owner;
    return kr::ShowMessageBoxOnUiThread(r);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return MessageBoxTimeout(owner, text, caption, type, 0);
}

int AfxMessageBox(const char* text, UINT type, UINT) { return MessageBoxTimeout(nullptr, text, nullptr, type, 0); }

int AfxMessageBox(UINT stringId, UINT type, UINT)
{
    kr::MessageBoxRequest r;
    r.stringId = stringId;
    // Looked up before the request changes threads, because the current resource module belongs to
    // the calling thread. A missing string leaves the text empty; the box is shown all the same
    // and carries the id.
    kr::LoadModuleString(kr::GetResourceModule(), stringId, r.text);
    r.caption = kr::GetAppName();
    r.type = type;
    return kr::ShowMessageBoxOnUiThread(r);
}

// Keeps the low 32 bits, which wrap to 0 after about 49.7 days. Subtract two values as unsigned
// numbers to get a correct interval across the wrap.
DWORD GetTickCount() { return static_cast<DWORD>(kr::GetClock().TickCount()); }
void Sleep(DWORD ms) { kr::GetClock().Sleep(ms); }

namespace {
thread_local std::string t_libraryError;
} // namespace

HMODULE LoadLibrary(const char* path)
{
    // RTLD_NOW resolves the functions the library needs right away, so a missing one fails here
    // and not at its first call. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* h = ::dlopen(kr::ToOsPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = ::dlerror();
        // Kept at once, since dlerror hands out a message only once. A later successful load does
        // not clear it, so read it only after a failure.
        t_libraryError = e ? e : "unknown error";
    }
    return h;
}

void* GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    ::dlerror();
    void* found = ::dlsym(module, name);
    // A module answers for its own exports only: a name it lacks must not
    // resolve to a same-named function of a library it depends on, which
    // would take other parameters or call straight back into its caller.
    link_map* map = nullptr;
    // dladdr tells which loaded object holds the address. The function is refused when that
    // object's base differs from the module's and the file names do not match either; if the
    // lookups themselves fail, it is returned as found.
    Dl_info owner{};
    if (found && ::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && ::dladdr(found, &owner) != 0 &&
        owner.dli_fbase != nullptr && reinterpret_cast<ElfW(Addr)>(owner.dli_fbase) != map->l_addr &&
        (owner.dli_fname == nullptr || map->l_name == nullptr || std::strcmp(owner.dli_fname, map->l_name) != 0))
        return nullptr;
    return found;
}

// Loads are counted by the system, so the library may stay until its last handle is closed. After
// that, function pointers taken from it must not be called.
BOOL FreeLibrary(HMODULE module) { return module && ::dlclose(module) == 0; }

CString GetLibraryError() { return CString(t_libraryError); }

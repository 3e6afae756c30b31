/*
 * Turns a fatal signal into a dump, a backup and a last message to the user. Installation fills
 * g_prepared with the folders, the key and the message halves, and arms CrashFilter for each fatal
 * signal. CrashFilter writes the raw dump, has it scrambled, makes a backup folder, calls the
 * backup function, builds the message and starts the program again to show it; then the default
 * action of the signal ends the process. The backup function and the message program are set by
 * calls of their own, before or after installation, since installing touches neither.
 */
#include "CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>

#include "Common.h"
#include "FileSystem.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "Registry.h"

namespace kr::crash {
namespace {

constexpr const char* kTag = "KRP_CrashHandler";
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathMax = PATH_MAX;
constexpr size_t kMaxKey = 64;
constexpr size_t kMaxFrames = 64;
constexpr size_t kMessageMax = 2 * PATH_MAX;

// What the handler works with, prepared at installation: the handler only
// copies bytes and calls the system.
struct Prepared {
    char dumpFolder[kPathMax] = {};
    char tempFolder[kPathMax] = {};
    char key[kMaxKey] = {};
    // The two final messages as UTF-8, split where the folder or the error code goes.
    std::string backupBefore, backupAfter, errorBefore, errorAfter;
    char executable[kPathMax] = {};
    char message[kMessageMax] = {};
};

Prepared g_prepared;
BackupFunction g_backup;
// Set on the first entry, so that a second fatal signal during the handler's work is recognised;
// this is the type a signal handler may write.
volatile sig_atomic_t g_entered = 0;
// A stack of the handler's own, needed when the fault is an exhausted stack. The path buffers of
// CrashFilter and ScrambleCrashDump, several PATH_MAX arrays, lie on it together.
alignas(16) char g_altStack[64 * 1024];

// Appends text to a fixed buffer, always terminated; false when it did not fit.
bool Append(char* buffer, size_t size, const char* text)
{
    // The buffer must already hold a terminated string. With size 8, "abcde" in it and four more
    // characters to add, two are copied and the terminator goes to index 7.
    size_t used = std::strlen(buffer);
    size_t add = std::strlen(text);
    if (used + add + 1 > size) {
        std::memcpy(buffer + used, text, size - used - 1);
        buffer[size - 1] = '\0';
        return false;
    }
    std::memcpy(buffer + used, text, add + 1);
    return true;
}

// Decimal or hexadecimal text of a number, into a small buffer.
const char* NumberText(unsigned long long value, int base, char (&out)[32], bool negative = false)
{
    // Digits come out lowest first and are copied back in reverse: 255 in base 16 gives "0xff".
    // The do loop makes 0 print as one digit. A 64-bit value has at most 20 decimal digits, so 32
    // bytes hold it with sign or prefix.
    char digits[32];
    int n = 0;
    do {
        int d = static_cast<int>(value % static_cast<unsigned>(base));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= static_cast<unsigned>(base);
    } while (value != 0 && n < 30);
    int o = 0;
    if (negative)
        out[o++] = '-';
    if (base == 16) {
        out[o++] = '0';
        out[o++] = 'x';
    }
    while (n > 0)
        out[o++] = digits[--n];
    out[o] = '\0';
    // The result is the caller's buffer, so the next call with that buffer overwrites it; use or
    // copy the text first.
    return out;
}

const char* SignedText(long long value, char (&out)[32])
{
    return value < 0 ? NumberText(static_cast<unsigned long long>(-value), 10, out, true)
                     : NumberText(static_cast<unsigned long long>(value), 10, out);
}

void WriteText(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        // One write may take only part of the text, so the loop goes on from where it stopped. A
        // failed write ends it without telling the caller.
        ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void WriteLine(int fd, const char* name, const char* value)
{
    WriteText(fd, name);
    WriteText(fd, ": ");
    WriteText(fd, value);
    WriteText(fd, "\n");
}

void CopyFileInto(int fd, const char* path)
{
    int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    ssize_t n;
    // Reads until the end instead of asking for a size, because files under /proc report none.
    while ((n = ::read(in, buffer, sizeof buffer)) > 0)
        if (::write(fd, buffer, static_cast<size_t>(n)) != n)
            break;
    ::close(in);
}

void JoinInto(char (&out)[kPathMax], const char* folder, const char* name)
{
    out[0] = '\0';
    Append(out, sizeof out, folder);
    Append(out, sizeof out, "/");
    Append(out, sizeof out, name);
}

// Starts the program again only to show the final message; not waited for.
void ShowFatalMessage()
{
    // Without a program to start, the message goes to standard error only.
    if (!g_prepared.executable[0])
        return;
    pid_t child = ::fork();
    if (child == 0) {
        // The child has its own copy of g_prepared, so these pointers hold until the new program
        // replaces it. If that fails, _exit leaves without running the exit handlers of the
        // crashed program.
        char* argv[] = {g_prepared.executable, const_cast<char*>(kShowFatalMessageArg), g_prepared.message, nullptr};
        ::execv(g_prepared.executable, argv);
        ::_exit(127);
    }
}

void CrashFilter(int signal, siginfo_t* info, void* context)
{
    // A fault inside the handler ends the process at once.
    if (g_entered) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        // The signal is blocked while its own handler runs, so the raised one arrives on return
        // and finds the default action. The end of this function works the same way.
        return;
    }
    g_entered = 1;
    // Keeps the first failure. Later steps still run after it, so a failed dump does not stop the
    // backup.
    int error = 0;

    if (g_prepared.dumpFolder[0]) {
        char dump[kPathMax], raw[kPathMax];
        // The scrambled dump of an earlier crash is removed first; if this dump fails, the old one
        // cannot be taken for it.
        JoinInto(dump, g_prepared.dumpFolder, kDumpFile);
        JoinInto(raw, g_prepared.dumpFolder, kRawDumpFile);
        ::unlink(dump);
        if (!WriteCrashDump(raw, signal, info, context))
            error = errno;
        else if (!ScrambleCrashDump(g_prepared.dumpFolder, g_prepared.key))
            error = errno;
    }

    // A new folder for this backup: an earlier backup, or the project the
    // engineer keeps under "temp", is never written over.
    char backup[kPathMax] = {};
    // A temp folder left from before is the normal case, so EEXIST is no error.
    if (::mkdir(g_prepared.tempFolder, 0755) != 0 && errno != EEXIST && error == 0)
        error = errno;
    char number[32];
    Append(backup, sizeof backup, g_prepared.tempFolder);
    Append(backup, sizeof backup, "/backup-");
    // Time and process id make the name: time 1700000000 and pid 4242 give
    // "backup-1700000000-4242". Append copies the digits at once, so the second number can reuse
    // the buffer.
    Append(backup, sizeof backup, NumberText(static_cast<unsigned long long>(::time(nullptr)), 10, number));
    Append(backup, sizeof backup, "-");
    Append(backup, sizeof backup, NumberText(static_cast<unsigned long long>(::getpid()), 10, number));
    if (::mkdir(backup, 0755) != 0 && errno != EEXIST) {
        if (error == 0)
            error = errno;
    } else if (g_backup) {
        // Runs after the dump is on disk, because it is the step that calls into the rest of the
        // program; a fault in there costs the backup but not the dump.
        int result = g_backup(FromOsPath(backup));
        if (result != 0 && error == 0)
            error = result;
    }

    char* message = g_prepared.message;
    message[0] = '\0';
    // An error puts its code between the two halves of the error text; otherwise the backup folder
    // goes between the halves of the backup text.
    if (error != 0) {
        Append(message, kMessageMax, g_prepared.errorBefore.c_str());
        Append(message, kMessageMax, SignedText(error, number));
        Append(message, kMessageMax, g_prepared.errorAfter.c_str());
    } else {
        Append(message, kMessageMax, g_prepared.backupBefore.c_str());
        Append(message, kMessageMax, backup);
        Append(message, kMessageMax, g_prepared.backupAfter.c_str());
    }
    WriteText(STDERR_FILENO, message);
    WriteText(STDERR_FILENO, "\n");
    ShowFatalMessage();

    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Splits a message format at its one insert ("%s" or "%d").
void SplitFormat(UINT id, const char* insert, std::string& before, std::string& after)
{
    // Done at installation so that the handler needs no formatting. "Saved in %s." becomes "Saved
    // in " and "."; a text without the insert goes whole into before. The 2 is the length of both
    // inserts.
    std::string text = LoadResString(id).ToUtf8();
    size_t at = text.find(insert);
    before = at == std::string::npos ? text : text.substr(0, at);
    after = at == std::string::npos ? std::string() : text.substr(at + 2);
}

void CopyInto(char* out, size_t size, const std::string& text)
{
    // Append looks for the end of the text already there, so the buffer must be emptied first.
    // Text that does not fit is cut.
    out[0] = '\0';
    Append(out, size, text.c_str());
}

} // namespace

CString GetDumpFolder(const CString& programFolder)
{
    // The user's data folder is created only when it is really needed.
    if (IsWritableDirectory(programFolder))
        return programFolder;
    CString folder = GetUserDataFolder();
    CreateDirectories(folder);
    return folder;
}

void InstallCrashHandler()
{
    char cwd[kPathMax];
    // getcwd fails, for example, when the current folder was deleted; "." then goes through the
    // same test for writing as a real path.
    InstallCrashHandler(GetProgramFolder(), ::getcwd(cwd, sizeof cwd) ? FromOsPath(cwd) : CString("."));
}

void InstallCrashHandler(const CString& programFolder, const CString& currentFolder)
{
    KR_TRACE(kTag);
    CopyInto(g_prepared.dumpFolder, kPathMax, ToOsPath(GetDumpFolder(programFolder)));
    // The backup goes under the current folder unless that cannot be written.
    CString base = IsWritableDirectory(currentFolder) ? currentFolder : GetUserDataFolder();
    CopyInto(g_prepared.tempFolder, kPathMax, ToOsPath(JoinPath(base, kTempFolder)));

    CString settingsKey = LoadResString(IDS_REGISTRY_KEY) + LoadResString(IDS_REGISTRY_SUBKEY);
    InitRegString(HKEY_CURRENT_USER, settingsKey, kKeySetting, kDefaultKey);
    CString key = ReadRegString(HKEY_CURRENT_USER, settingsKey, kKeySetting);
    // A key must leave room for its terminator, so 63 characters is the longest one used. A longer
    // key is replaced as a whole, not cut.
    if (key.IsEmpty() || static_cast<size_t>(key.GetLength()) >= kMaxKey)
        key = kDefaultKey;
    CopyInto(g_prepared.key, kMaxKey, key.Std());

    SplitFormat(IDS_CRASH_BACKUP, "%s", g_prepared.backupBefore, g_prepared.backupAfter);
    SplitFormat(IDS_CRASH_ERROR, "%d", g_prepared.errorBefore, g_prepared.errorAfter);

    // The first stack walk loads what it needs; later ones in the handler do not.
    void* frames[2];
    ::backtrace(frames, 2);

    // From here on a signal can reach CrashFilter, so everything it reads from g_prepared is
    // filled in above. The alternate stack applies to the calling thread.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action { };
    action.sa_sigaction = CrashFilter;
    // SA_RESETHAND gives the entering signal its default action again; the other fatal signals
    // still lead to CrashFilter, where g_entered catches them.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : kFatalSignals)
        ::sigaction(s, &action, nullptr);
    g_entered = 0;
}

// With an empty function the handler still makes the backup folder but saves nothing into it.
void SetCrashBackup(BackupFunction backup) { g_backup = std::move(backup); }

void SetFatalMessageProgram(const CString& executable)
{
    CopyInto(g_prepared.executable, kPathMax, ToOsPath(executable));
}

bool WriteCrashDump(const char* path, int signal, const void* signalInfo, const void* context)
{
    // Only the owner may read the raw dump. When opening fails, errno stays set for CrashFilter to
    // report.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char number[32];
    WriteText(fd, "KRP crash dump\n");
    WriteLine(fd, "signal", SignedText(signal, number));
    // Both pointers may be null; the lines that depend on them are then left out.
    if (const auto* info = static_cast<const siginfo_t*>(signalInfo)) {
        WriteLine(fd, "code", SignedText(info->si_code, number));
        WriteLine(fd, "address", NumberText(reinterpret_cast<unsigned long long>(info->si_addr), 16, number));
    }
    WriteLine(fd, "pid", NumberText(static_cast<unsigned long long>(::getpid()), 10, number));
    WriteLine(fd, "time", NumberText(static_cast<unsigned long long>(::time(nullptr)), 10, number));
#if defined(__x86_64__)
    if (const auto* uc = static_cast<const ucontext_t*>(context)) {
        // Names paired with their index in gregs. Being constexpr, the table needs no set-up at
        // crash time.
        static constexpr std::pair<const char*, int> kRegisters[] = {
            {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
            {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}};
        for (const auto& [name, index] : kRegisters)
            WriteLine(fd, name, NumberText(static_cast<unsigned long long>(uc->uc_mcontext.gregs[index]), 16, number));
    }
#else
    (void)context;
#endif
    WriteText(fd, "backtrace:\n");
    void* frames[kMaxFrames];
    // Takes up to kMaxFrames addresses. The symbols are then written straight to the descriptor,
    // which avoids allocating from a heap that may be damaged.
    int count = ::backtrace(frames, static_cast<int>(kMaxFrames));
    ::backtrace_symbols_fd(frames, count, fd);
    WriteText(fd, "maps:\n");
    // The memory map tells which module each backtrace address belongs to, and at what offset,
    // although load addresses change from run to run.
    CopyFileInto(fd, "/proc/self/maps");
    return ::close(fd) == 0;
}

bool ScrambleCrashDump(const char* folder, const char* key)
{
    char raw[kPathMax], dump[kPathMax];
    JoinInto(raw, folder, kRawDumpFile);
    JoinInto(dump, folder, kDumpFile);
    size_t keyLength = std::strlen(key);
    int in = ::open(raw, O_RDONLY | O_CLOEXEC);
    // The output is not tried when the input failed, so errno still names the first failure.
    int out = in < 0 ? -1 : ::open(dump, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // An empty key is refused here because the loop below divides by its length.
    if (in < 0 || out < 0 || keyLength == 0) {
        // close and unlink may change errno, which CrashFilter reads after a false result.
        int saved = errno;
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        ::unlink(raw);
        errno = saved;
        return false;
    }
    char buffer[4096];
    // Counts over the whole file, not per buffer, so the key runs on across reads: with a key of 5
    // characters, byte 4096 uses key[1]. Applying the same key again restores the raw dump.
    size_t position = 0;
    ssize_t n;
    bool ok = true;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i, ++position)
            buffer[i] = static_cast<char>(buffer[i] ^ key[position % keyLength]);
        if (::write(out, buffer, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    ::unlink(raw);
    return ok;
}

} // namespace kr::crash

#include "Process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "FileSystem.h"

namespace kr {

int StartDetachedProgram(const CString& program)
{
    if (program.IsEmpty())
        return ENOENT;
    const std::string file = ToOsPath(program);
    char* const argv[] = {const_cast<char*>(file.c_str()), nullptr};
    // The grandchild reports a failed exec through the pipe; a successful
    // exec closes its end unseen.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        const int failure = errno;
        ::close(report[0]);
        ::close(report[1]);
        return failure;
    }
    if (child == 0) {
        // A session and a parent of its own: the program outlives this one
        // and leaves no child behind for this process to reap.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv);
            const int failure = errno;
            (void)!::write(report[1], &failure, sizeof failure);
            ::_exit(127);
        }
        if (grandchild < 0) {
            const int failure = errno;
            (void)!::write(report[1], &failure, sizeof failure);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int failure = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) { }
    ::close(report[0]);
    return got == static_cast<ssize_t>(sizeof failure) ? failure : 0;
}

} // namespace kr

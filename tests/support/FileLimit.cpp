/*
 * Lowers the process's soft file-size limit and ignores SIGXFSZ around one call, then puts both
 * back through a scope guard, so the change also ends when the function throws.
 */
#include "FileLimit.h"

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

namespace krtest {

int RunWithFileSizeLimit(long limit, const std::function<int()>& function)
{
    struct rlimit saved { };
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return -1;
    struct rlimit limited = saved;
    // Only the soft limit moves, and it is capped at the hard one, because setrlimit refuses a
    // soft limit above the hard limit.
    limited.rlim_cur = std::min(static_cast<rlim_t>(limit), saved.rlim_max);
    // A write past the limit then fails with EFBIG instead of ending the process.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    if (::sigaction(SIGXFSZ, &ignore, &previous) != 0)
        return -1;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        ::sigaction(SIGXFSZ, &previous, nullptr);
        return -1;
    }
    struct Restore {
        const struct rlimit& limit;
        const struct sigaction& action;
        ~Restore()
        {
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::sigaction(SIGXFSZ, &action, nullptr);
        }
    } restore{saved, previous};
    return function();
}

} // namespace krtest

// krsim: the controller simulator as a program. It serves 127.0.0.1 until it
// is interrupted, and prints the port it listens on.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Simulator.h"

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: krsim [--port N] [--version-items 4|5|7] [--run]\n"
                 "             [--fault silence|delay:MS|bad-header|bad-sum|refuse:CODE|short]\n"
                 "Serves the controller protocol on 127.0.0.1; port 0 (the default) lets the\n"
                 "system choose. A fault applies to every request.\n");
}

bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

bool ParseFault(const std::string& text, krsim::Fault& fault)
{
    std::string name = text.substr(0, text.find(':'));
    std::string arg = text.find(':') == std::string::npos ? "" : text.substr(text.find(':') + 1);
    long value = 0;
    using krsim::FaultKind;
    if (name == "silence")
        fault = {FaultKind::Silence, 0};
    else if (name == "bad-header")
        fault = {FaultKind::BadHeader, 0};
    else if (name == "bad-sum")
        fault = {FaultKind::BadSum, 0};
    else if (name == "short")
        fault = {FaultKind::ShortData, 0};
    else if (name == "delay" && ParseNumber(arg.c_str(), 0, 3600000, value))
        fault = {FaultKind::Delay, static_cast<DWORD>(value)};
    else if (name == "refuse" && ParseNumber(arg.c_str(), 1, 0x7FFFFFFF, value))
        fault = {FaultKind::Refuse, static_cast<DWORD>(value)};
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long port = 0;
    long items = 7;
    bool run = false;
    krsim::Fault fault;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--port" && hasValue && ParseNumber(argv[i + 1], 0, 65535, port)) {
            ++i;
        } else if (a == "--version-items" && hasValue && ParseNumber(argv[i + 1], 4, 7, items) && items != 6) {
            ++i;
        } else if (a == "--fault" && hasValue && ParseFault(argv[i + 1], fault)) {
            ++i;
        } else if (a == "--run") {
            run = true;
        } else {
            Usage();
            return 2;
        }
    }

    // Signals are taken synchronously below, not by the server thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    krsim::CControllerSim sim;
    std::vector<DWORD> version = {2, 1, 5, 0, 103, 0x1128AA00, 2};
    version.resize(static_cast<size_t>(items));
    sim.SetVersion(version);
    sim.SetRunMode(run ? 1 : 0);
    if (fault.Kind != krsim::FaultKind::None)
        sim.InjectFault(fault, -1);
    int bound = sim.Start(static_cast<int>(port));
    if (bound < 0) {
        std::fprintf(stderr, "krsim: cannot listen on 127.0.0.1:%ld: %s\n", port, std::strerror(errno));
        return 1;
    }
    std::printf("krsim listening on 127.0.0.1 port %d\n", bound);
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    sim.Stop();
    return 0;
}

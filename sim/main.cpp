// krsim: the controller simulator as a program. It serves 127.0.0.1 (and,
// when asked, a serial line on a pseudo-terminal) until it is interrupted,
// and prints where it listens.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Simulator.h"

namespace {

// Turns the command line into the settings of one simulator and keeps it serving until SIGINT or
// SIGTERM arrives. Arguments are parsed before the simulator is created, so a bad one prints the
// usage text and exits with 2; a failed listen or pseudo-terminal exits with 1. Version, run mode
// and faults are set before the server starts, so the first request already meets them. On a
// signal the scan thread ends first, then the serial line and the server.
void Usage()
{
    std::fprintf(stderr,
                 "usage: krsim [--port N] [--serial] [--version-items 4|5|7] [--run] [--scan-ms N]\n"
                 "             [--fault KIND[@TYPE|@wCOMMAND][+SKIP]]...\n"
                 "KIND: silence | delay:MS | bad-header | bad-sum | refuse:CODE | short\n"
                 "Serves the controller protocol on 127.0.0.1, on the controller's port 8080\n"
                 "unless --port names another; port 0 lets the system choose. --serial also\n"
                 "serves a serial line on a pseudo-terminal and prints its device. A fault\n"
                 "applies to every request of its document type (or word-frame command), after\n"
                 "SKIP of them have passed. --scan-ms runs the downloaded program every N\n"
                 "milliseconds while the controller is in RUN.\n");
}

// The whole text must be a number within low and high: "12x" leaves end at the x and fails. value
// is overwritten even when the result is false, so callers must not use it then.
bool ParseNumber(const std::string& text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != text.c_str() && *end == '\0' && value >= low && value <= high;
}

// Cuts the text from the right: skip count, then target, then kind and argument. "refuse:5@w3+2"
// gives Skip 2, the word-frame type with Command 3, and Refuse with Param 5. The order is fixed,
// since "+2@85" would hand "2@85" to ParseNumber and fail.
bool ParseFault(std::string text, krsim::Fault& fault)
{
    long value = 0;
    size_t plus = text.find('+');
    if (plus != std::string::npos) {
        if (!ParseNumber(text.substr(plus + 1), 0, 1000000, value))
            return false;
        fault.Skip = static_cast<int>(value);
        text = text.substr(0, plus);
    }
    size_t at = text.find('@');
    if (at != std::string::npos) {
        std::string target = text.substr(at + 1);
        bool word = !target.empty() && target[0] == 'w';
        if (!ParseNumber(word ? target.substr(1) : target, 0, 0xFFFF, value))
            return false;
        fault.Type = word ? krsim::kWordFrameType : static_cast<DWORD>(value);
        // Word frames share one type, so their number selects the command; for a document type
        // Command stays kAny.
        if (word)
            fault.Command = static_cast<DWORD>(value);
        text = text.substr(0, at);
    }
    std::string name = text.substr(0, text.find(':'));
    std::string arg = text.find(':') == std::string::npos ? "" : text.substr(text.find(':') + 1);
    using krsim::FaultKind;
    // Kinds without a parameter reject one, so "silence:5" is an error. Delay and refuse replace
    // the whole struct and therefore pass on the Type, Command and Skip parsed above.
    if (name == "silence" && arg.empty())
        fault.Kind = FaultKind::Silence;
    else if (name == "bad-header" && arg.empty())
        fault.Kind = FaultKind::BadHeader;
    else if (name == "bad-sum" && arg.empty())
        fault.Kind = FaultKind::BadSum;
    else if (name == "short" && arg.empty())
        fault.Kind = FaultKind::ShortData;
    else if (name == "delay" && ParseNumber(arg, 0, 3600000, value))
        fault = {FaultKind::Delay, static_cast<DWORD>(value), fault.Type, fault.Command, fault.Skip};
    else if (name == "refuse" && ParseNumber(arg, 1, 0x7FFFFFFF, value))
        fault = {FaultKind::Refuse, static_cast<DWORD>(value), fault.Type, fault.Command, fault.Skip};
    else
        return false;
    return true;
}

} // namespace

// The controller listens here, and KRP's network link goes nowhere else.
constexpr long kControllerPort = 8080;

int main(int argc, char** argv)
{
    long port = kControllerPort;
    long items = 7;
    bool run = false;
    bool serial = false;
    long scanMs = 0;
    std::vector<krsim::Fault> faults;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        krsim::Fault fault;
        if (a == "--port" && hasValue && ParseNumber(argv[i + 1], 0, 65535, port)) {
            ++i;
        } else if (a == "--version-items" && hasValue && ParseNumber(argv[i + 1], 4, 7, items) && items != 6) {
            // The range 4 to 7 would also admit 6, hence the extra test in the condition.
            ++i;
        } else if (a == "--fault" && hasValue && ParseFault(argv[i + 1], fault)) {
            faults.push_back(fault);
            ++i;
        } else if (a == "--scan-ms" && hasValue && ParseNumber(argv[i + 1], 1, 60000, scanMs)) {
            ++i;
        } else if (a == "--run") {
            run = true;
        } else if (a == "--serial") {
            serial = true;
        } else {
            Usage();
            return 2;
        }
    }

    // Signals are taken synchronously below, not by the server threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of their creator, so this has to come before any thread starts; an
    // unblocked thread could take the signal and end the process without the shutdown below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    krsim::CControllerSim sim;
    std::vector<DWORD> version = {2, 1, 5, 0, 103, 0x1128AA00, 2};
    // Keeps the leading items: with 4, the record is 2, 1, 5, 0.
    version.resize(static_cast<size_t>(items));
    sim.SetVersion(version);
    sim.SetRunMode(run ? 1 : 0);
    for (const krsim::Fault& fault : faults)
        sim.InjectFault(fault, -1);
    int bound = sim.Start(static_cast<int>(port));
    if (bound < 0) {
        std::fprintf(stderr, "krsim: cannot listen on 127.0.0.1:%ld: %s\n", port, std::strerror(errno));
        return 1;
    }
    std::printf("krsim listening on 127.0.0.1 port %d\n", bound);
    if (serial) {
        std::string line = sim.StartSerial();
        if (line.empty()) {
            std::fprintf(stderr, "krsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
            return 1;
        }
        std::printf("krsim serial line %s\n", line.c_str());
    }
    // Output to a pipe is buffered and main is about to block, so a reader waiting for the port
    // would otherwise see nothing.
    std::fflush(stdout);
    // The scans run on a thread of their own until the program is stopped.
    std::atomic<bool> stopping{false};
    std::thread scanner;
    if (scanMs > 0) {
        sim.SetScanTime(static_cast<DWORD>(scanMs));
        scanner = std::thread([&] {
            while (!stopping) {
                // The pause comes on top of the scan's own duration, and a stop request may wait
                // out one full pause before the join returns.
                std::this_thread::sleep_for(std::chrono::milliseconds(scanMs));
                sim.Scan(1);
            }
        });
    }
    int received = 0;
    sigwait(&signals, &received);
    stopping = true;
    // A std::thread destroyed while joinable terminates the process, and the lambda uses sim and
    // stopping by reference, so it must finish before they go.
    if (scanner.joinable())
        scanner.join();
    sim.StopSerial();
    sim.Stop();
    return 0;
}

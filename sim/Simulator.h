#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Collections.h"

struct document;

// The controller simulator: our stand-in for the controller. It serves the
// byte-frame message-document protocol on 127.0.0.1, one request per
// connection as the link makes them, keeps the controller's state and
// misbehaves on request.
namespace krsim {

enum class FaultKind {
    None,
    Silence,   // no answer; the connection stays open until the link gives up
    Delay,     // the answer comes after Param milliseconds of real time
    BadHeader, // the answer starts FF 01
    BadSum,    // the answer's checksum is off by one
    Refuse,    // COMM_COMMAND 5 with RESPONSE_INFO Param
    ShortData, // half of the answer, then the connection closes
};

struct Fault {
    FaultKind Kind = FaultKind::None;
    DWORD Param = 0;
};

// One program as the controller holds it; verify compares against it.
struct SimProgram {
    DWORD ProgId = 0;
    DWORD Checksum = 0;
    std::string ProjectId;
    // ExecuteOrder, Priority, ProgType, CycTime, ProgDataID, PreDelayTime,
    // AftDelayTime, InterNum, ExecuteMode, EventType.
    std::array<DWORD, 10> Task{};
    std::string EvnBitName;
    std::array<DWORD, 36> OmTop{};
};

// One alarm record: code, kind, program id, step, date, time.
struct SimAlarm {
    DWORD Code = 0;
    DWORD Kind = 0;
    DWORD ProgId = 0;
    DWORD Step = 0;
    DWORD Date = 0;
    DWORD Time = 0;
};

// The break-condition table: ten signed fields, the float value, the step
// count and sixteen steps.
struct SimDebugTable {
    std::array<int32_t, 10> Fields{};
    float FloatValue = 0.0f;
    int32_t StepCount = 0;
    std::array<int32_t, 16> Steps{};
};

// Error codes the simulator refuses with on its own.
inline constexpr DWORD kRefuseUnknownRequest = 90;
inline constexpr DWORD kRefuseWrongCommand = 91;
inline constexpr DWORD kRefuseBadField = 92;

// Word addresses are 20 bits wide.
inline constexpr DWORD kWordSpace = 0x100000;
inline constexpr int kMonitorFrames = 32;

class CControllerSim {
public:
    CControllerSim();
    ~CControllerSim();
    CControllerSim(const CControllerSim&) = delete;
    CControllerSim& operator=(const CControllerSim&) = delete;

    // Listens on 127.0.0.1:port (0: the kernel picks); the port, or -1.
    int Start(int port = 0);
    void Stop();
    int Port() const { return m_port; }

    // State.
    void SetRunMode(DWORD mode);
    DWORD RunMode();
    DWORD RunProgramId();
    // The version record with as many items as the controller reports.
    void SetVersion(const std::vector<DWORD>& items);
    void SetWord(DWORD address, WORD value);
    WORD Word(DWORD address);
    void SetScan(DWORD scan);
    std::vector<DWORD> MonitorFrame(int frame);
    void AddAlarm(const SimAlarm& alarm);
    std::vector<SimAlarm> Alarms();
    void SetDebugTable(const SimDebugTable& table);
    SimDebugTable DebugTable();
    std::vector<int32_t> Clock();
    void AddProgram(const SimProgram& program);
    int Resets();
    int Steps();
    DWORD BreakStep();

    // Faults: the next times requests meet the fault (times -1: all of them).
    void InjectFault(Fault fault, int times = 1);
    void ClearFaults();

    // Payloads of the requests received, oldest first.
    std::vector<CByteArray> Requests();
    // The last request, decoded; the caller frees it.
    document* LastRequest();
    void ClearRequests();

private:
    void Serve();
    void HandleConnection(int connection);
    // Builds the answer to one request; null for a request not understood.
    document* Answer(const document* request);
    document* AnswerLocked(const document* request, DWORD type, DWORD command);
    bool SendReply(int connection, const document* reply, FaultKind corruption);
    void WaitForClose(int connection, int maxMs);
    Fault TakeFault();
    template <typename F> auto Locked(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = -1;
    std::thread m_thread;

    std::mutex m_mutex;
    DWORD m_runMode = 0;
    DWORD m_runProgramId = 0;
    std::vector<DWORD> m_version;
    std::vector<WORD> m_words;
    DWORD m_scan = 100;
    std::array<std::vector<DWORD>, kMonitorFrames> m_frames;
    std::vector<SimAlarm> m_alarms;
    SimDebugTable m_debug;
    std::vector<int32_t> m_clock;
    std::vector<SimProgram> m_programs;
    int m_resets = 0;
    int m_steps = 0;
    DWORD m_breakStep = 0;
    std::deque<std::pair<Fault, int>> m_faults;
    std::vector<CByteArray> m_requests;
};

} // namespace krsim

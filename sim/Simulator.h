#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Collections.h"

struct document;

// The controller simulator: our stand-in for the controller. It serves the
// byte-frame message-document protocol on 127.0.0.1, one request per
// connection as the link makes them, and, on a pseudo-terminal, the serial
// line with both the byte frames and the older word frames. It keeps the
// controller's state: run mode, version record, device words, monitor
// frames, debug table, alarms, clock, the downloaded project and the
// firmware, and misbehaves on request.
namespace krsim {

enum class FaultKind {
    None,
    Silence,   // no answer; the connection stays open until the link gives up
    Delay,     // the answer comes after Param milliseconds of real time
    BadHeader, // the answer starts FF 01
    BadSum,    // the answer's checksum is off by one
    Refuse,    // COMM_COMMAND 5 with RESPONSE_INFO Param (word frames: first word 5)
    ShortData, // half of the answer, then the connection closes
};

// Requests of the word frames are told apart from documents by this type;
// their command is the frame's first word.
inline constexpr DWORD kWordFrameType = 0x10000;
inline constexpr DWORD kAny = 0xFFFFFFFF;

// A fault hits the requests of a document type (and command) or of every
// type; with Skip n the first n such requests pass and the next ones meet it
// ("refuse the 3rd file frame": type 85, Skip 2).
struct Fault {
    FaultKind Kind = FaultKind::None;
    DWORD Param = 0;
    DWORD Type = kAny;
    DWORD Command = kAny;
    int Skip = 0;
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
inline constexpr DWORD kRefuseAnswerTooLarge = 93; // the answer would not fit one frame
inline constexpr DWORD kRefuseRunning = 94;        // not while the controller runs
inline constexpr DWORD kRefuseNoDownload = 100;    // a file or finish without a download started
inline constexpr DWORD kRefuseFrameOrder = 101;    // frame numbers out of sequence, or the end mark wrong
inline constexpr DWORD kRefuseFrameSize = 102;     // the size field or the frame's length wrong
inline constexpr DWORD kRefuseChecksum = 103;      // the running checksum does not add up
inline constexpr DWORD kRefuseFileName = 104;      // a name that cannot name a file
inline constexpr DWORD kRefuseIncomplete = 105;    // a file, a rename or an image not complete
inline constexpr DWORD kRefuseNoProject = 106;     // nothing to upload
inline constexpr DWORD kRefuseNoFile = 107;        // no such file

// Word addresses are 20 bits wide.
inline constexpr DWORD kWordSpace = 0x100000;
inline constexpr int kMonitorFrames = 32;
// The request log keeps the newest requests only: at most this many, and
// at most this many bytes of them (the newest one is always kept).
inline constexpr size_t kRequestLogLimit = 512;
inline constexpr size_t kRequestLogBytes = 2u << 20;
// Connections served at the same time.
inline constexpr int kMaxConnections = 16;

// What the flash write does after it was asked: "writing" for a number of
// polls and then done, never done, or refused.
enum class FlashBehaviour {
    Finish,
    NeverDone,
    Refuse,
};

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
    // Serves the serial line on a new pseudo-terminal; the path of its
    // device for the link (empty on failure).
    std::string StartSerial();
    void StopSerial();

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
    int Resets();
    int Steps();

    // The program: in RUN or debug run each scan runs every downloaded
    // program once, the timers advancing by the scan time (10 ms unless
    // set). Nothing runs but when asked, so tests stay deterministic.
    void Scan(int scans = 1);
    void SetScanTime(DWORD ms);
    int Scans();
    // Instructions of the downloaded programs that the simulator does not
    // execute (passed over by their word count).
    int Unsimulated();
    DWORD BreakStep();
    // Debug run (mode 2): why the program stands still (1000 a break step
    // or a single step, 1001 the bit condition, 1002 the word comparison;
    // 0 while it runs) and the step it stopped at.
    DWORD BreakCode();
    DWORD StoppedAt();

    // The project the controller holds: the files of the last committed
    // download, by name, and what is staged of a download in progress.
    std::vector<std::string> Files();
    std::vector<BYTE> FileBytes(const std::string& name);
    std::vector<std::string> StagedFiles();
    // The normal-update type of the last download (3 or 5; 0 none).
    DWORD NormalUpdate();
    // The program the word frames verify and change: the object code of the
    // first program of the downloaded task file.
    std::vector<BYTE> WordProgram();
    // What the older word-frame download left, by kind (0 program, 1
    // parameters, 2 function names).
    std::vector<BYTE> OlderBlock(int kind);

    // Firmware: the boot state told, the images taken into use and how
    // often each upgrade ran.
    DWORD BootState();
    std::vector<BYTE> RuntimeImage();
    std::vector<BYTE> FpgaImage();
    int RuntimeUpgrades();
    int FpgaUpgrades();

    // Flash write: with Finish the controller answers "writing" to the
    // given number of polls before it is done.
    void SetFlashWrite(FlashBehaviour behaviour, int writingPolls = 2);
    int FlashPolls();

    // Faults: the next times requests meet the fault (times -1: all of them).
    void InjectFault(Fault fault, int times = 1);
    void ClearFaults();

    // True while the controller has nothing to do: every request it took
    // has been answered or passed over, no connection waits to be taken and
    // no byte waits on the serial line. A test clock watches it, so that a
    // wait for an answer that will not come ends as soon as that is sure.
    bool Quiet();

    // Payloads of the requests received, oldest first (byte frames: the
    // document; word frames: the words as bytes, command first).
    std::vector<CByteArray> Requests();
    // The last request, decoded; the caller frees it.
    document* LastRequest();
    void ClearRequests();

    // What a download and its frames leave (SimInternal.h).
    struct Project;
    struct Staged;
    struct Interpreter;

private:
    struct Connection;

    void Serve();
    void ServeSerial();
    void HandleConnection(int connection);
    // Builds the answer to one request; null for a request not understood.
    document* Answer(const document* request);
    document* AnswerLocked(const document* request, DWORD type, DWORD command);
    document* AnswerTransfer(const document* request, DWORD type, DWORD command);
    std::vector<WORD> AnswerWords(const std::vector<WORD>& words);
    bool SendReply(int connection, const document* reply, FaultKind corruption);
    void WaitForClose(int connection, int maxMs);
    Fault TakeFault(DWORD type, DWORD command);
    void LogRequest(const CByteArray& payload);
    // The request of this thread has been answered or passed over.
    void NoteHandled();
    // One of the threads that serve connections, kept for the next one.
    void ServeConnections();
    void StopConnections();
    template <typename F> auto Locked(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }

    // Device words, as the link's addresses name them.
    DWORD ReadEntry(DWORD entry);
    bool WriteWords(DWORD offset, const std::vector<DWORD>& data);
    void WriteBits(DWORD address, WORD mask, WORD value, DWORD count);
    void ClearDevices(bool latchedToo);
    void ClearData();
    void Commit();
    // The remote reset: the non-latched devices cleared and the program
    // started afresh in RUN.
    void Restart();
    Interpreter& Program();
    // Debug run: scans that stop at the break steps and conditions of the
    // debug table; budget limits the instructions executed (-1 none).
    void RunDebug(int scans, long long budget);
    void DebugStep();
    void DebugRunTo(DWORD step);
    bool DebugStop(DWORD& code, DWORD& step);
    bool DebugCondition(bool& bit, bool& compare);
    void ResetDebug();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = -1;
    // Requests taken and not yet answered or passed over.
    std::atomic<int> m_busy{0};
    std::thread m_thread;
    std::mutex m_connectionsMutex;
    std::condition_variable m_connectionTaken;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::deque<int> m_pending; // accepted, waiting for a thread
    size_t m_idle = 0;         // threads waiting for a connection
    bool m_stopping = false;

    int m_serialMaster = -1;
    int m_serialWake[2] = {-1, -1};
    std::thread m_serialThread;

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
    int m_resets = 0;
    int m_steps = 0;
    DWORD m_breakStep = 0;
    DWORD m_scanMs = 10;
    int m_scans = 0;
    std::unique_ptr<Interpreter> m_interpreter;
    std::deque<std::pair<Fault, int>> m_faults;
    std::deque<CByteArray> m_requests;
    size_t m_requestBytes = 0;

    // Download.
    bool m_downloading = false;
    std::map<std::string, Staged> m_staged;
    std::vector<std::string> m_renamed;
    DWORD m_normalUpdate = 0;
    std::map<std::string, std::vector<BYTE>> m_files;
    std::shared_ptr<const Project> m_project;

    // Firmware.
    DWORD m_bootState = 0;
    std::map<DWORD, Staged> m_images; // by frame command: 62 runtime, 66 FPGA
    std::vector<BYTE> m_runtimeImage;
    std::vector<BYTE> m_fpgaImage;
    int m_runtimeUpgrades = 0;
    int m_fpgaUpgrades = 0;

    // The word frames.
    std::vector<BYTE> m_wordProgram;
    struct OnlineChange {
        bool open = false;
        DWORD first = 0;
        DWORD oldSteps = 0;
        std::vector<BYTE> code;
        std::vector<bool> received;
    } m_change;
    FlashBehaviour m_flashBehaviour = FlashBehaviour::Finish;
    int m_flashPollsSet = 2;
    int m_flashPollsLeft = -1; // -1: no flash write asked
    int m_flashPolls = 0;
    std::map<int, std::vector<BYTE>> m_olderBlocks;
    std::map<int, Staged> m_olderStaged;
    std::vector<WORD> m_upload; // the words of the older upload in progress
    size_t m_uploadAt = 0;
};

} // namespace krsim

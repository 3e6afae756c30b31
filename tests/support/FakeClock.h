#pragma once
#include <atomic>
#include <chrono>
#include <functional>

#include "Clock.h"

namespace krtest {

// A clock that moves only when slept on or advanced, installed for the
// lifetime of the object.
class FakeClock : public kr::IClock {
public:
    FakeClock() : m_previous(kr::SetClock(this)) { }
    ~FakeClock() override { kr::SetClock(m_previous); }
    std::uint64_t TickCount() override { return m_now.load(); }
    void Sleep(DWORD ms) override
    {
        m_now += ms;
        m_slept += ms;
    }
    std::time_t Now() override { return m_wall + static_cast<std::time_t>(m_now.load() / 1000); }
    // Peers in tests are local and answer at once: they get a short real
    // grace, after which the whole wait passes on this clock at once. The
    // grace is what every wait on a silent peer costs.
    int WaitForDescriptor(int fd, short events, DWORD ms) override
    {
        const DWORD grace = m_graceMs.load();
        if (!m_peerQuiet) {
            int r = kr::IClock::WaitForDescriptor(fd, events, ms < grace ? ms : grace);
            if (r == 0)
                m_now += ms;
            return r;
        }
        // A peer that tells when it is quiet (nothing taken and unanswered,
        // nothing waiting to be taken) ends the wait once it has stayed so
        // for a moment: no answer is coming. While it is busy it has the
        // whole grace, however short the wait on this clock: the serial
        // line's pauses of 100 ms would otherwise give a simulator slowed by
        // a busy machine less real time than one long network wait does.
        const DWORD real = ms == 0 ? 0 : grace;
        const auto start = std::chrono::steady_clock::now();
        auto quietSince = start;
        bool quiet = false;
        for (;;) {
            int r = kr::IClock::WaitForDescriptor(fd, events, 1);
            if (r != 0)
                return r;
            const auto now = std::chrono::steady_clock::now();
            if (!m_peerQuiet()) {
                quiet = false;
            } else if (!quiet) {
                quiet = true;
                quietSince = now;
            } else if (now - quietSince >= std::chrono::milliseconds(kQuietMs)) {
                r = kr::IClock::WaitForDescriptor(fd, events, 0);
                if (r != 0)
                    return r;
                break;
            }
            if (now - start >= std::chrono::milliseconds(real))
                break;
        }
        m_now += ms;
        return 0;
    }
    // Whether the peer is quiet; with it a test can give the peer a long
    // grace and still not wait on an answer that will not come.
    void SetPeerQuiet(std::function<bool()> quiet) { m_peerQuiet = std::move(quiet); }
    static constexpr int kQuietMs = 10;
    // A test whose peer is a thread that must answer gives it longer, so
    // that a busy machine does not turn a late answer into a time-out.
    void SetRealGrace(DWORD ms) { m_graceMs = ms; }
    static constexpr DWORD kDefaultRealGraceMs = 5;
    void Advance(std::uint64_t ms) { m_now += ms; }
    std::uint64_t Slept() const { return m_slept.load(); }
    void SetWallClock(std::time_t t) { m_wall = t; }

private:
    kr::IClock* m_previous;
    std::atomic<std::uint64_t> m_now{1000000};
    std::atomic<std::uint64_t> m_slept{0};
    std::atomic<DWORD> m_graceMs{kDefaultRealGraceMs};
    std::time_t m_wall = 1767225600; // 2026-01-01
    std::function<bool()> m_peerQuiet;
};

} // namespace krtest

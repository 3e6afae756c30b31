#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Link/Link.h"
#include "Registry.h"
#include "Settings.h"

namespace linktest {

inline std::string Bytes(const CByteArray& a) { return std::string(a.begin(), a.end()); }
inline CByteArray Array(const std::string& s)
{
    CByteArray a;
    for (char c : s)
        a.Add(static_cast<BYTE>(c));
    return a;
}

// A byte frame around the payload, as the controller sends it.
inline std::string Framed(const std::string& payload)
{
    unsigned sum = 0;
    for (unsigned char c : payload)
        sum += c;
    std::string f("\xFF\x00", 2);
    f += static_cast<char>(payload.size() & 0xFF);
    f += static_cast<char>((payload.size() >> 8) & 0xFF);
    f += payload;
    f += static_cast<char>(sum & 0xFF);
    f += static_cast<char>((sum >> 8) & 0xFF);
    return f;
}

// A document framed as the controller sends it; the document is freed.
inline std::string FramedDoc(document* doc)
{
    CByteArray payload;
    kr::DocEncode(doc, payload);
    docFree(doc);
    return Framed(Bytes(payload));
}

// An accepted reply of the type, with an array field of count items when
// one is named.
inline std::string Accepted(DWORD type = 2, const char* field = nullptr, size_t count = 0)
{
    document* doc = docCreate(type);
    kr::DocSetU32(doc, "COMM_COMMAND", 2);
    if (field) {
        std::vector<DWORD> items(count);
        for (size_t i = 0; i < count; ++i)
            items[i] = 0x10000 + static_cast<DWORD>(i);
        kr::DocSetU32Array(doc, field, items);
    }
    return FramedDoc(doc);
}

// A clean settings store and an editor object stand-in for each test: the
// link only keeps its words under the object's address.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() : m_previous(kr::SetSettingsStore(&m_store)) { }
    ~LinkTest() override
    {
        ClearRecvBuff(Root());
        DeviceClose(Root());
        CommClose(Root());
        kr::SetSettingsStore(m_previous);
    }
    CLdrRoot* Root() { return reinterpret_cast<CLdrRoot*>(m_rootStorage); }
    void Set(const char* name, const char* value) { WriteRegString(HKEY_CURRENT_USER, kCommKey, name, value); }
    void UseTcp(int port)
    {
        Set("CommType", "2");
        Set("IPAddr", "127.0.0.1");
        Set("IPPort", std::to_string(port).c_str());
    }
    // Sends a request frame to a peer that answers with reply (with hold it
    // keeps the connection open); the link then waits for the answer.
    CByteArray SendTo(class RawPeer& peer, const std::string& reply, bool hold = false);

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_previous;
    alignas(16) unsigned char m_rootStorage[64] = {};
};

// One frame from a connection, read within a bounded wait.
inline std::string ReadWholeFrame(int c)
{
    std::string got;
    char b[4096];
    size_t want = 4;
    pollfd p{c, POLLIN, 0};
    while (got.size() < want && ::poll(&p, 1, 5000) > 0) {
        ssize_t r = ::recv(c, b, sizeof b, 0);
        if (r <= 0)
            break;
        got.append(b, static_cast<size_t>(r));
        if (got.size() >= 4)
            want = 4 + (static_cast<unsigned char>(got[2]) | (static_cast<unsigned char>(got[3]) << 8)) + 2;
    }
    return got;
}

// A TCP peer on 127.0.0.1 that takes one connection, records the frame it
// receives and answers with scripted bytes.
class RawPeer {
public:
    explicit RawPeer(int backlog = 4)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, backlog);
        socklen_t n = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
    }
    ~RawPeer()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // Answers the next connection with reply; with hold the connection stays
    // open until the link closes it.
    void Serve(std::string reply, bool hold = false)
    {
        m_thread = std::thread([this, reply, hold] {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return;
            int c = ::accept(m_listen, nullptr, nullptr);
            std::string got = ReadWholeFrame(c);
            m_received = got;
            if (!reply.empty())
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            if (hold) {
                pollfd q{c, POLLIN, 0};
                char b[64];
                while (::poll(&q, 1, 10000) > 0 && ::recv(c, b, sizeof b, 0) > 0) { }
            }
            ::close(c);
        });
    }
    std::string Received()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_received;
};

// A TCP peer that answers a series of connections, one scripted reply
// each, and records the frames it received. Every wait is bounded.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::vector<std::string> replies) : m_replies(std::move(replies))
    {
        m_thread = std::thread([this] {
            for (const std::string& reply : m_replies) {
                pollfd p{m_listen.Fd(), POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0)
                    return;
                int c = ::accept(m_listen.Fd(), nullptr, nullptr);
                m_received.push_back(ReadWholeFrame(c));
                if (!reply.empty())
                    ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~ScriptedPeer() { Join(); }
    int Port() const { return m_listen.Port(); }
    // The frames received; waits for the script to end.
    const std::vector<std::string>& Received()
    {
        Join();
        return m_received;
    }

private:
    // The listening socket, bound before the thread starts.
    struct Listener {
        Listener()
        {
            m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            ::listen(m_fd, 8);
            socklen_t n = sizeof a;
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
            m_port = ntohs(a.sin_port);
        }
        ~Listener() { ::close(m_fd); }
        int Fd() const { return m_fd; }
        int Port() const { return m_port; }
        int m_fd = -1;
        int m_port = 0;
    };
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    Listener m_listen;
    std::vector<std::string> m_replies;
    std::vector<std::string> m_received;
    std::thread m_thread;
};

// A pseudo-terminal pair standing in for a serial line: the link opens the
// slave side, the test plays the controller on the master side.
class PtyPair {
public:
    PtyPair()
    {
        char name[256] = {};
        ::openpty(&m_master, &m_slave, name, nullptr, nullptr);
        m_name = name;
        termios t{};
        ::tcgetattr(m_master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair()
    {
        ::close(m_master);
        ::close(m_slave);
    }
    const std::string& SlaveName() const { return m_name; }
    void Write(const std::string& bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string Read(size_t count)
    {
        std::string got;
        char b[256];
        pollfd p{m_master, POLLIN, 0};
        while (got.size() < count && ::poll(&p, 1, 2000) > 0) {
            ssize_t r = ::read(m_master, b, std::min(sizeof b, count - got.size()));
            if (r <= 0)
                break;
            got.append(b, static_cast<size_t>(r));
        }
        return got;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_name;
};

inline CByteArray LinkTest::SendTo(RawPeer& peer, const std::string& reply, bool hold)
{
    UseTcp(peer.Port());
    peer.Serve(reply, hold);
    CByteArray bytes = Array("\x0E\x01\x06");
    EXPECT_EQ(krSendPacket(Root(), &bytes), 0);
    return bytes;
}

} // namespace linktest

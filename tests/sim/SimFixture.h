#pragma once
#include <gtest/gtest.h>

#include "DefaultSettings.h"
#include "FakeClock.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/LinkMessage/Document.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Link/Link.h"
#include "KRPlugin/Link/Requests.h"
#include "Registry.h"
#include "Settings.h"
#include "Simulator.h"

// How long the simulator's thread may take to answer while a fake clock
// runs: a busy machine may hold it back, and a wait it answers ends as soon
// as it does.
constexpr DWORD kSimAnswerGraceMs = 2000;

// A simulator on a kernel-chosen loopback port, the link set to TCP towards
// it, and the settings block with the default device table and the message
// registry, as the main program hands them to the plug-in.
class SimTest : public ::testing::Test {
protected:
    SimTest() : m_previousStore(kr::SetSettingsStore(&m_store))
    {
        // One registry for the process, as the main program makes it.
        static doc_registry* registry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        block.info.DocRegistry = registry;
        UpdataMemTable(&block.info);
        int port = sim.Start(0);
        EXPECT_GT(port, 0);
        UseTcp(port);
        EXPECT_EQ(DeviceOpen(Root()), 0);
    }
    ~SimTest() override
    {
        DeviceClose(Root());
        sim.Stop();
        kr::SetSettingsStore(m_previousStore);
    }
    void UseTcp(int port)
    {
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPPort", std::to_string(port).c_str());
    }
    // A fake clock on which the simulator gets a long grace for its answers,
    // and a wait for an answer it will not give ends as soon as it is quiet.
    void Watch(krtest::FakeClock& clock)
    {
        clock.SetRealGrace(kSimAnswerGraceMs);
        clock.SetPeerQuiet([this] { return sim.Quiet(); });
    }
    CLdrRoot* Root() { return reinterpret_cast<CLdrRoot*>(m_rootStorage); }
    DownloadInfo* DI() { return &block.info; }
    // Word address of a device: its row's start plus the number's word offset.
    DWORD WordAddress(const char* device, int number, bool bitDevice = false)
    {
        return static_cast<DWORD>(block.Row(device).Address + (bitDevice ? number / 16 : number));
    }
    DWORD U32(const document* doc, const char* name)
    {
        DWORD v = 0;
        EXPECT_TRUE(kr::DocGetU32(doc, name, v)) << name;
        return v;
    }
    kr::DocPtr LastRequest() { return kr::DocPtr(sim.LastRequest()); }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_previousStore;
    krtest::DefaultSettingsBlock block;
    krsim::CControllerSim sim;
    alignas(16) unsigned char m_rootStorage[64] = {};
};

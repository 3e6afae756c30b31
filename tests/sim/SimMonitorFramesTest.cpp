// The monitored elements registered with the controller as frames of entries
// and read back: one entry serves every element of the same device, indexed
// operands have their own, and a reading brings the controller's state.
#include <memory>

#include "MonitorFixture.h"

namespace krtest::sim_monitor_frames_test {
namespace {

class MonitorFrames : public MonitorTest {
protected:
    MonitorFrames()
    {
        AddProgram(1, CodeBytes({Ins(366, 0)}));
        WriteProject();
        EXPECT_EQ(krDownload(Root(), DI(), nullptr), 0);
        sim.SetRunMode(1);
        app.m_MultiMonitor.AddMonitorView(&view);
        view.m_ViewMode = 1;
        view.entryFlag = 1;
    }
    CContact* Add(const CString& operand, LadderSymbol symbol)
    {
        cells.push_back(std::make_unique<CContact>());
        CContact* c = cells.back().get();
        c->SetOperand(operand);
        c->SetLadderSymbol(symbol);
        view.m_MonitorCells.Add(c);
        return c;
    }
    static CString Name(const char* device, int n)
    {
        CString s;
        s.Format("%s%d", device, n);
        return s;
    }

    std::vector<std::unique_ptr<CContact>> cells;
};

TEST_F(MonitorFrames, FourHundredFiftyElementsShareEntriesInFramesOfAboutTwoHundred)
{
    for (int i = 0; i < 64; ++i) // bits: one entry per 16
        Add(Name("M", i), SymbolContact);
    for (int i = 0; i < 300; ++i) {
        Add(Name("D", i), SymbolBoxMiddle);
        if (i % 5 == 0) // the same word in a second cell: read once
            Add(Name("D", i), SymbolBoxMiddle);
    }
    for (int i = 0; i < 26; ++i) // an indexed operand is read on its own each time
        Add("D0Z1", SymbolBoxMiddle);
    ASSERT_EQ(view.m_MonitorCells.GetSize(), 450);

    for (int i = 0; i < 300; ++i)
        sim.SetWord(WordAddress("D", i), static_cast<WORD>(3 * i + 1));
    sim.SetWord(WordAddress("M", 0, true), 1u << 5);
    sim.SetWord(WordAddress("M", 40, true), 1u << (40 % 16));
    sim.SetWord(WordAddress("Z", 1), 4);
    sim.SetScan(1234);
    sim.AddAlarm({4001, 2, 1, 0x12345, 0x07E8050F, 0x000E1E05});
    sim.AddAlarm({4002, 3, 7, 12, 0, 0});

    ASSERT_EQ(Tick(), 0);
    CMultiMonitorManage& manager = app.m_MultiMonitor;
    ASSERT_EQ(manager.GetMultiMonitorFrameNum(), 2);
    EXPECT_EQ(sim.MonitorFrame(0).size(), 200u); // 4 bit groups and D0 to D195
    // D195's second cell falls into the next frame, which reads D195 too:
    // entries are shared inside a frame only.
    EXPECT_EQ(sim.MonitorFrame(1).size(), 1u + 104u + 26u);
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(0), 64 + 196 + 39);
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(1), 1 + 104 + 20 + 26);

    for (const auto& c : cells) {
        const CString operand = c->GetOperand();
        const int n = atoi(operand.Mid(1).GetString());
        DWORD expected = 0;
        if (operand == "D0Z1")
            expected = 3 * 4 + 1;
        else if (operand[0] == 'D')
            expected = static_cast<DWORD>(3 * n + 1);
        else
            expected = n == 5 || n == 40 ? 1 : 0;
        EXPECT_EQ(c->GetMonitorValue(), expected) << operand.GetString();
    }
    EXPECT_EQ(coupler->GetCurrentStatus(), 1);
    EXPECT_EQ(coupler->GetPlcScan(), 1234u);
    ASSERT_EQ(coupler->GetAlarmInfoNum(), 2);
    EXPECT_EQ(coupler->GetPlcErrorCode(), 4001);
    EXPECT_EQ(coupler->GetPlcErrorStep(), 0x12345); // the plug-in reports steps in 32 bits
    const DWORD second[6] = {4002, 3, 7, 12, 0, 0};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(coupler->GetAlarmInfo(1)->Words[f], second[f]) << f;
    EXPECT_EQ(coupler->GetDroppedReplies(), 0);

    // The view stops: no frame holds its elements any more.
    coupler->MonitorOff(&view, 0);
    for (int n = 0; n < CMultiMonitorManage::kFrames; ++n)
        EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(n), 0) << n;
    EXPECT_EQ(manager.GetSizeMultiMonitorDataContact(), 0);
}

TEST_F(MonitorFrames, DigitGroupsAndDoubleWordsAreAssembledFromTheirWords)
{
    CContact* group = Add("K4M14", SymbolBoxMiddle); // 16 bits from M14 on: two 16-bit groups
    CContact* wide = Add("D10", SymbolBoxMiddle);
    wide->SetDflag(1);
    CContact* timerWord = Add("T3", SymbolBoxMiddle); // a timer as a word: its value
    sim.SetWord(WordAddress("M", 0, true), 0xC000);   // M14, M15
    sim.SetWord(WordAddress("M", 16, true), 0x0005);  // M16, M18
    sim.SetWord(WordAddress("D", 10), 0x5678);
    sim.SetWord(WordAddress("D", 11), 0x1234);
    sim.SetWord(WordAddress("TV", 3), 77);
    ASSERT_EQ(Tick(), 0);
    EXPECT_EQ(group->GetMonitorValue(), 0x0017u);
    EXPECT_EQ(wide->GetMonitorValue(), 0x12345678u);
    EXPECT_EQ(timerWord->GetMonitorValue(), 77u);
}

} // namespace
} // namespace krtest::sim_monitor_frames_test

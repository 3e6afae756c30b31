// The word frames the user sends over the serial port of the settings,
// whichever link is chosen: the editor's download during RUN, where a changed
// rung replaces its steps in the program the controller runs, and the flash
// write command.
#include "BoundEditor.h"
#include "FakeClock.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRPlugin/Link/Transfers.h"
#include "LadderText.h"
#include "ScriptedMessageBox.h"
#include "SimProjectFixture.h"

namespace sim_run_download_test {

namespace {

class RunDownload : public ProjectTest {
protected:
    RunDownload() : doc(coupler), view(&doc)
    {
        auto* binding = new CCustomDLL(krtest::PluginPath());
        // The editor's own settings block, as the main program hands it over.
        binding->InitLibrary(&krtest::FreshSettings().info, coupler, nullptr);
        coupler->SetCustomDLL(binding);
        coupler->InitInsTable();
        app.m_pCoupler = coupler;
        doc.firstView = &view;
        Watch(clock);
        doc.m_Columns = 6;
        doc.SetTitle("MAIN1");
        doc.m_ProgramName = "MAIN1";
        for (const char* rung : {"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)", "~ #{END}"})
            doc.m_pContactMemZoneArray->Add(krtest::MakeRow(rung, doc.m_Columns, &doc));
        EXPECT_EQ(coupler->ConvertLadder(&view), 0);
        // The controller runs what was downloaded.
        const CByteArray& code = doc.m_ProgramCode;
        AddProgram(1, std::vector<BYTE>(code.GetData(), code.GetData() + code.GetSize()), {"i"});
        WriteProject();
        EXPECT_EQ(krDownload(Root(), DI(), nullptr), 0);
        UseSerialLine();
    }
    ~RunDownload() override
    {
        app.m_pCoupler = nullptr;
        delete coupler;
    }
    // The middle rung gets a second contact: two steps more.
    int ChangeTheMiddleRung()
    {
        CContactMemZone* row = doc.GetContactMemZone(1);
        row->SetModified(1);
        row->GetAt(1)->SetLadderSymbol(SymbolContact);
        row->GetAt(1)->SetOperand("X7");
        doc.m_DownloadAfterConversion = 1;
        return coupler->ConvertLadder(&view);
    }
    std::vector<BYTE> Program() const
    {
        return std::vector<BYTE>(doc.m_ProgramCode.GetData(),
                                 doc.m_ProgramCode.GetData() + doc.m_ProgramCode.GetSize());
    }

    krtest::ScriptedMessageBox boxes;
    krtest::FakeClock clock;
    krtest::TestApp app;
    CTCoupler* coupler = new CTCoupler;
    krtest::TestDoc doc;
    krtest::TestView view;
};

TEST_F(RunDownload, TheControllersProgramBecomesTheNewCode)
{
    const DWORD before = doc.GetLadderCheckSum();
    boxes.Expect(IDYES);
    ASSERT_EQ(ChangeTheMiddleRung(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(sim.WordProgram(), Program());
    EXPECT_GE(clock.Slept(), 6000u);
    // The controller holds the new program: the next change is checked against it.
    EXPECT_NE(doc.GetLadderCheckSum(), before);
    EXPECT_EQ(doc.GetLadderCheckSum(), coupler->CalcLadderCheckSum(&doc));
}

TEST_F(RunDownload, AControllerWithAnotherProgramIsLeftAlone)
{
    const std::vector<BYTE> held = sim.WordProgram();
    doc.SetLadderCheckSum(doc.GetLadderCheckSum() + 1);
    const DWORD recorded = doc.GetLadderCheckSum();
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    ASSERT_EQ(ChangeTheMiddleRung(), 0);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().stringId, 0u);
    EXPECT_NE(boxes.Last().text.find("不一致"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(sim.WordProgram(), held);
    EXPECT_EQ(doc.GetLadderCheckSum(), recorded);

    // Declined: nothing is sent, and the checksum stays the controller's.
    sim.ClearRequests();
    boxes.Expect(IDNO);
    ASSERT_EQ(ChangeTheMiddleRung(), 0);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(doc.GetLadderCheckSum(), recorded);
}

TEST_F(RunDownload, TheSerialPortCarriesTheChangeWhileTheNetworkLinkIsChosen)
{
    // Monitoring holds the network link open while the program is changed.
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
    CCustomDLL* binding = coupler->GetCustomDLL();
    ASSERT_EQ(binding->DeviceOpen(coupler), 0);
    boxes.Expect(IDYES);
    ASSERT_EQ(ChangeTheMiddleRung(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(sim.WordProgram(), Program());
    // The next request goes over the network link again.
    sim.StopSerial();
    short mode = -1;
    EXPECT_EQ(binding->GetStatus(coupler, DI(), &mode), 0);
    binding->DeviceClose(coupler);
}

TEST_F(RunDownload, APortThatDoesNotOpenIsNamed)
{
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
    const CString missing = dir.File("ttyUSB0");
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", missing);
    const std::vector<BYTE> held = sim.WordProgram();
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    ASSERT_EQ(ChangeTheMiddleRung(), 0);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Last().text.find("“" + missing.Std() + "”"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(sim.WordProgram(), held);

    // Settings that choose no port are told so, with where one is chosen;
    // no port that does not exist is named.
    for (const char* port : {"", "0"}) {
        SCOPED_TRACE(port);
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "Port", port);
        boxes.Clear();
        boxes.Expect(IDYES);
        boxes.Expect(IDOK);
        ASSERT_EQ(ChangeTheMiddleRung(), 0);
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_NE(boxes.Last().text.find("没有设置串口"), std::string::npos) << boxes.Last().text;
        EXPECT_NE(boxes.Last().text.find("通信设置"), std::string::npos) << boxes.Last().text;
        EXPECT_EQ(boxes.Last().text.find("COM"), std::string::npos) << boxes.Last().text;
        EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_EQ(sim.WordProgram(), held);
    }
}

TEST_F(RunDownload, TheFlashWriteCommandGoesOverTheSerialPortAndNamesOneThatDoesNotOpen)
{
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
    sim.SetFlashWrite(krsim::FlashBehaviour::Finish, 1);
    const int polls = sim.FlashPolls();
    CCustomDLL* binding = coupler->GetCustomDLL();
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    EXPECT_EQ(binding->InvokeMenuCommand(3007, &doc, &view, nullptr, nullptr), 1);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().stringId, 1300u) << boxes.Last().text; // written
    EXPECT_EQ(sim.FlashPolls() - polls, 2);

    const CString missing = dir.File("ttyUSB0");
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", missing);
    boxes.Clear();
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    EXPECT_EQ(binding->InvokeMenuCommand(3007, &doc, &view, nullptr, nullptr), 1);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Last().text.find("“" + missing.Std() + "”"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(sim.FlashPolls() - polls, 2);

    // No port chosen at all: the message says so and where to choose one.
    kr::GetSettingsStore().DeleteValue(HKEY_CURRENT_USER, kCommKey, "Port");
    boxes.Clear();
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    EXPECT_EQ(binding->InvokeMenuCommand(3007, &doc, &view, nullptr, nullptr), 1);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Last().text.find("没有设置串口"), std::string::npos) << boxes.Last().text;
    EXPECT_NE(boxes.Last().text.find("通信设置"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().text.find("COM"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(sim.FlashPolls() - polls, 2);
}

} // namespace

} // namespace sim_run_download_test

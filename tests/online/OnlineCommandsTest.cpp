// The editor's online commands as the menus reach them, against the
// simulator: the download with its save question, Modbus check, selection
// and progress; monitoring and its refusals; the device-write commands; the
// controller's reset, clock and firmware.
#include <QProgressBar>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "EditorUiDouble.h"
#include "Interface/EthernetInfo.h"
#include "Interface/ModbusMap.h"
#include "Interface/SerialInfo.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Commands/CommandTable.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/Online/OnlineEntry.h"
#include "KRP/ConfigModels/CanAxisEdit.h"
#include "KRP/ConfigModels/ProgramListEdit.h"
#include "KRP/ConfigModels/TaskEdit.h"
#include "KRPlugin/Link/Link.h"
#include "OnlineFixture.h"
#include "qt/QtModal.h"
#include "ScriptedMessageBox.h"

namespace krtest::online_commands_test {
namespace {

// The dialogs of the device writes: notes the operand each was opened with.
class NotingDialogs : public krtest::CCancelledUi {
public:
    void RunRemote(CTCoupler*, CKRMXView*) override { opened.push_back("remote"); }
    // The operand is appended to a fixed prefix, so an empty operand leaves "set/reset " with its
    // trailing space, which the tests compare literally.
    void RunSetReset(CTCoupler*, CKRMXView*, const CString& operand) override
    {
        opened.push_back("set/reset " + operand.Std());
    }
    void RunChangeValue(CTCoupler*, CKRMXView*, const CString& operand) override
    {
        opened.push_back("value " + operand.Std());
    }
    // Null means that no batch monitor window is supplied.
    tagBATCH_MONITOR_OM* NewBatchMonitor(CTCoupler*, CKRMXView*) override { return nullptr; }
    std::vector<std::string> opened;
};

// Drives the modal dialogs as the user would: the selection takes every
// program, the progress dialogs run until their worker is done.
class Modal {
public:
    using PumpFn = bool (*)(const std::function<bool()>&);
    // Installs itself as the modal runner and keeps the previous one for the destructor. The
    // runner captures this object, so it must stay in place while installed. Two of them may
    // overlap when they end in reverse order, as locals do; each then puts back the one it found.
    explicit Modal(PumpFn pump, bool confirmSelection = true)
    {
        m_previous = kr::SetModalRunner([this, pump, confirmSelection](QDialog& dialog) {
            // Counts every dialog that reaches the runner, also those rejected below, so an
            // unchanged runs proves that no dialog came up at all.
            ++runs;
            if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
                ++selections;
                // A cancelled selection still counts as a selection, which lets a test tell "shown
                // and cancelled" from "not shown".
                if (!confirmSelection)
                    return int(QDialog::Rejected);
                select->OnAllSel();
                select->OnOK();
                return dialog.result();
            }
            if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
                ++transfers;
                // The worker must already be at work when the dialog gets here. Events are then
                // pumped until it is done, and its result is noted before the dialog's own is
                // returned.
                EXPECT_TRUE(progress->IsBusy());
                EXPECT_TRUE(pump([&] { return !progress->IsBusy(); }));
                workerResults.push_back(progress->GetResult());
                return dialog.result();
            }
            // Any other dialog is cancelled, so an unexpected one cannot block the test.
            return int(QDialog::Rejected);
        });
    }
    ~Modal() { kr::SetModalRunner(m_previous); }
    int runs = 0;
    int selections = 0;
    int transfers = 0;
    std::vector<int> workerResults;

private:
    kr::ModalRunner m_previous;
};

class OnlineCommands : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // Notes and refusals end with OK; every question is scripted.
        m_boxes.AllowUnscripted();
    }
    // Runs a command through its row in the online command table and returns what the row's
    // function returns. An id without a row fails the test and gives -1; the explicit return is
    // needed because EXPECT_NE does not leave the function. A result of 1 does not mean that the
    // work was done: a refused download gives 1 as well, so callers check boxes, dialogs and
    // requests too.
    int Run(UINT id, CKRMXDoc* doc, CKRMXView* view, CMenu* menu = nullptr)
    {
        const kr::edit::CommandRow* row = kr::edit::FindRow(kr::edit::OnlineCommandRows(), id);
        EXPECT_NE(row, nullptr) << id;
        if (!row)
            return -1;
        kr::edit::CommandContext context{id, doc, view, Coupler(), menu};
        return row->run(context);
    }
    // A project program saved once, registered as task n of the project.
    CKRMXMainDoc* Program(const CString& data, const char* name, int n, std::initializer_list<std::string> rungs)
    {
        // A null document is returned as it is, for the caller to assert on; the task is
        // registered in either case. The number n serves as both program id and execution order,
        // so programs of one project need different numbers.
        CKRMXMainDoc* doc = AddProgram(data, name, rungs);
        TaskInfo task;
        task.ProgID = n;
        task.ProgName = name;
        task.ExecuteOrder = n;
        task.ProgType = 1;
        m_app->m_TaskList.push_back(task);
        return doc;
    }
    // An empty project of model 103 with its comment database open; its
    // data folder.
    CString OpenProjectWithComments()
    {
        const CString data = OpenEmptyProject();
        m_app->SetPlcModel(103);
        const CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the ASSERT
        // macros.
        EXPECT_NE(Coupler()->CreateCommentFile(comments), 0);
        EXPECT_EQ(m_app->OpenDaoDatabase(comments), 1);
        return data;
    }
    // The download from the program's view, every program chosen: converted
    // before saving, no restart after; the transfer must succeed.
    void DownloadEveryProgram(CKRMXMainDoc* doc)
    {
        // The view lives on this stack frame and must be taken off the document before it ends.
        // Nothing between AddView and RemoveView returns early, as the checks are all EXPECTs.
        TestView view(doc);
        doc->AddView(&view);
        Modal modal(Pump);
        m_boxes.Expect(IDYES); // convert before saving
        m_boxes.Expect(IDNO);  // no restart afterwards
        EXPECT_EQ(Run(2053, doc, &view), 1);
        // Comparing the whole vector checks two things: exactly one transfer ran, and its worker
        // ended with 0.
        EXPECT_EQ(modal.workerResults, std::vector<int>{0}) << Texts();
        doc->RemoveView(&view);
    }
    // The string ids of the boxes in the order they were shown. A box whose text has no string id
    // appears as 0, as the save question does in the updater test.
    std::vector<UINT> Shown() const
    {
        std::vector<UINT> ids;
        for (const auto& box : m_boxes.All())
            ids.push_back(box.stringId);
        return ids;
    }
    std::string Texts() const
    {
        std::string all;
        for (const auto& box : m_boxes.All())
            all += box.text + "\n";
        return all;
    }
    // A statement still marked modified counts as not converted. A document without statements
    // passes as converted.
    static bool AllConverted(CKRMXDoc* doc)
    {
        for (int n = 0; n < doc->GetContactMemZoneSize(); ++n)
            if (doc->GetContactMemZone(n)->IsModified())
                return false;
        return true;
    }
};

TEST_F(OnlineCommands, DownloadConvertsSavesChecksAndSendsTheChosenPrograms)
{
    const CString data = OpenProjectWithComments();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    // The program was saved once but not converted. Without this precondition the check after the
    // download would prove nothing.
    ASSERT_FALSE(AllConverted(doc));
    TestView view(doc);
    doc->AddView(&view);

    Modal modal(Pump);
    m_boxes.Expect(IDYES); // convert before saving
    m_boxes.Expect(IDNO);  // no restart afterwards
    EXPECT_EQ(Run(2053, doc, &view), 1);
    ASSERT_EQ(m_boxes.Count(), 2u) << Texts();
    EXPECT_EQ(m_boxes.All()[0].stringId, 1411u);
    // The restart question is recognised by its Yes/No buttons, the first box by its string id.
    EXPECT_EQ(m_boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO)); // restart?
    EXPECT_EQ(modal.selections, 1);
    EXPECT_EQ(modal.workerResults, std::vector<int>{0});
    EXPECT_TRUE(AllConverted(doc));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_Downloaded, 1);
    std::vector<std::string> files = sim.Files();
    EXPECT_NE(std::find(files.begin(), files.end(), "1.i"), files.end());

    // Refused while anything is monitored: nothing converted, nothing sent.
    doc->InsertStatement(0, MakeRow("[X1] ~ (Y1)", doc->GetColumns(), doc));
    // The rung just inserted is unconverted. If it still is after the refused command, the refusal
    // came before the conversion.
    m_app->m_MultiMonitor.AddMonitorView(&view);
    m_boxes.Clear();
    sim.ClearRequests();
    EXPECT_EQ(Run(2053, doc, &view), 1);
    EXPECT_EQ(Shown(), std::vector<UINT>{1223});
    EXPECT_FALSE(AllConverted(doc));
    // Still the two dialogs of the first download, its selection and its transfer; the refused one
    // opened none.
    EXPECT_EQ(modal.runs, 2);
    EXPECT_TRUE(sim.Requests().empty());
    // The manager holds a pointer to the view on this stack, so the registration goes before the
    // view does.
    m_app->m_MultiMonitor.RemoveAllMonitorView();
    doc->RemoveView(&view);
}

TEST_F(OnlineCommands, TheControllerReceivesTheNetworkSerialAndModbusSettingsAsSaved)
{
    const CString data = OpenProjectWithComments();
    // A reference into the app, not a copy: the settings made here are the ones the project saves,
    // and the resets further down act on the app itself.
    PlcDevRecords& dev = m_app->m_PlcDev;
    dev.Ethernet = {"192.168.1.77", "255.255.255.0", "192.168.1.1", 2};
    dev.LinkObj.Obj[0] = {"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""};
    // A slave, a master and a free-protocol port, each with a parity of its own.
    dev.RtuBasic.Port[0] = {1, 0, RoleRtuSlave, 1, 1, 0, 2};
    // The first value is the array index plus one, so index 3 carries 4. Index 2 is left at its
    // defaults and is skipped in the comparison below.
    dev.RtuBasic.Port[1] = {2, 0, RoleRtuMaster, 2, 1, 0, 1};
    dev.RtuBasic.Port[3] = {4, 0, RoleFreeProtocol, 3, 0, 1, 2};
    dev.RtuInnate.Port[0].LocNo = 9;
    // The two maps are filled in different tables and rows, holding row 0 against input row 12, so
    // a mix-up of serial and Ethernet or of the tables would show.
    m_app->m_SerialMap.Row[MdbRegiHolding][0] = {"D100", "0", "50"};
    m_app->m_EthernetMap.Row[MdbRegiInput][12] = {"D1000", "100", "20"};
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    DownloadEveryProgram(doc);

    // The controller holds the parts as the project saved them.
    for (const char* part : {"PLC.dev", "Modbus.prot"}) {
        SCOPED_TRACE(part);
        const std::vector<BYTE> held = sim.FileBytes(part);
        // Checked first, so that two empty files cannot pass as equal.
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(std::string(held.begin(), held.end()), ReadFileBytes(kr::JoinPath(data, part)));
    }
    // And read back, they are the settings the engineer made.
    const PlcDevRecords made = dev;
    // Like made above, these are copies taken before the app's own maps are emptied.
    const ModbusTcpMatchOM serial = m_app->m_SerialMap;
    const ModbusTcpMatchOM tcp = m_app->m_EthernetMap;
    const CString copy = m_tmp.File("held");
    const std::vector<BYTE> plcDev = sim.FileBytes("PLC.dev");
    const std::vector<BYTE> modbus = sim.FileBytes("Modbus.prot");
    // The reader takes a path, so the controller's bytes are first written to a scratch file,
    // which is used again for the Modbus part.
    WriteFileBytes(copy, std::string(plcDev.begin(), plcDev.end()));
    // Emptied so that the equal values below must have been read from the controller's file and
    // are not left over in memory.
    dev.Ethernet = EthernetBasicInfo();
    dev.RtuBasic = ModbusRtuBasicInfo();
    ASSERT_EQ(m_app->InitPlcDevInfo(copy), 1);
    EXPECT_EQ(dev.Ethernet, made.Ethernet);
    EXPECT_EQ(dev.LinkObj, made.LinkObj);
    for (int port : {0, 1, 3})
        EXPECT_EQ(dev.RtuBasic.Port[port], made.RtuBasic.Port[port]) << "port " << port + 1;
    EXPECT_EQ(dev.RtuInnate.Port[0].LocNo, 9);
    WriteFileBytes(copy, std::string(modbus.begin(), modbus.end()));
    // Both maps are emptied for the same reason before the second file is read.
    m_app->m_SerialMap = m_app->m_EthernetMap = ModbusTcpMatchOM();
    ASSERT_EQ(m_app->InitMdbMapInfo(copy), 1);
    EXPECT_EQ(m_app->m_SerialMap, serial);
    EXPECT_EQ(m_app->m_EthernetMap, tcp);
}

// What the task window's page set for a program is what the controller's
// task file says after the download.
TEST_F(OnlineCommands, TheControllerReceivesTheProgramsTaskSettings)
{
    const CString data = OpenProjectWithComments();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);

    // The program becomes a constant-cycle one in the program list.
    CProgramListEdit list(m_app.get());
    list.OnInitDialog();
    list.GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The task window is opened to modify the first program of the list and is given the list
    // itself. It commits first and the list after it, and both must succeed before the download.
    CTaskEdit task(m_app.get(), list.GetProgramList()[0], CTaskEdit::Modify, &list);
    task.OnInitDialog();
    // What goes in here is looked for in the controller's file: the cycle text "250" returns as
    // the number 250, and interrupt 1 returns as InterNum 29.
    task.Pages().m_CntMode = 1;
    task.Pages().m_CntCycle = "250";
    task.Pages().m_CntInterrupt = 1;
    ASSERT_TRUE(task.Commit("MAIN1", "", 2)) << Texts();
    ASSERT_TRUE(list.Commit()) << Texts();
    DownloadEveryProgram(doc);

    const std::vector<BYTE> held = sim.FileBytes("Task.Info");
    ASSERT_FALSE(held.empty());
    const CString copy = m_tmp.File("held");
    WriteFileBytes(copy, std::string(held.begin(), held.end()));
    // The tasks read from the file are checked in m_UploadTaskList, apart from the m_TaskList the
    // project was built with, so the project's own entries cannot satisfy the checks.
    ASSERT_EQ(m_app->InitTaskInfo(copy, 1), 1);
    ASSERT_EQ(m_app->m_UploadTaskList.size(), 1u);
    const TaskInfo& sent = m_app->m_UploadTaskList[0];
    EXPECT_EQ(sent.ProgName, "MAIN1");
    EXPECT_EQ(sent.ProgType, 2);
    EXPECT_EQ(sent.ExecuteMode, 1);
    EXPECT_EQ(sent.CycTime, 250);
    EXPECT_EQ(sent.InterNum, 29);
}

TEST_F(OnlineCommands, ADeclinedSaveStopsTheWalkKeepsTheModelChangeAndShowsNoSelection)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* first = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    CKRMXMainDoc* second = Program(data, "MAIN2", 2, {"[X1] ~ (Y1)"});
    ASSERT_TRUE(first && second);
    TestView v1(first), v2(second);
    first->AddView(&v1);
    second->AddView(&v2);
    // A Modbus/TCP link and a mapping that names no device: the check runs all the same.
    m_app->m_NodeData.LinkObjects->Obj[0].CommType = "MODBUS/TCP";
    // The name matches no device, so the Modbus check has something to report even though the walk
    // over the programs has stopped.
    m_app->m_NodeData.EthernetModbusMap->Row[MdbCoils][0] = {"NOPE", "0", "1"};
    m_app->SetPlcModelChanged(1);

    Modal modal(Pump);
    m_boxes.Expect(IDNO); // do not convert the first program
    m_boxes.Expect(IDOK); // so it is not saved
    EXPECT_EQ(Run(2053, first, &v1), 1);
    // In order: the convert question for MAIN1, the note that it is not saved, and the Modbus
    // message. There is one 1411, so MAIN2 was not asked about, and its statements stay
    // unconverted.
    EXPECT_EQ(Shown(), (std::vector<UINT>{1411, 1301, 4203}));
    EXPECT_FALSE(AllConverted(second));
    // The walk did not get through the programs, so the mark stays and the next download has to
    // convert them again.
    EXPECT_EQ(m_app->IsPlcModelChanged(), 1);
    EXPECT_EQ(modal.runs, 0);

    // After a model change every statement is converted anew, even one
    // that was converted before; a complete walk ends the model change.
    m_app->m_NodeData.LinkObjects->Obj[0].CommType = "Socket Link";
    // Both programs are converted and then their code is emptied. The statements count as
    // converted, so code found in them later can only come from a conversion forced by the model
    // change.
    for (CKRMXMainDoc* doc : {first, second}) {
        ASSERT_EQ(Coupler()->ConvertLadder(doc->GetFirstView()), 0);
        doc->GetContactMemZone(0)->GetCode()->RemoveAll();
    }
    m_boxes.Clear();
    // This runner lies over the first one and rejects the selection, so the command ends before
    // any transfer. No message is expected either, as the link is no longer a Modbus/TCP one.
    Modal cancelled(Pump, false);
    EXPECT_EQ(Run(2053, first, &v1), 1);
    EXPECT_TRUE(m_boxes.All().empty());
    EXPECT_EQ(cancelled.selections, 1);
    // Cleared although the selection was cancelled: what counts is that the walk was complete.
    EXPECT_EQ(m_app->IsPlcModelChanged(), 0);
    for (CKRMXMainDoc* doc : {first, second})
        EXPECT_GT(doc->GetContactMemZone(0)->GetCode()->GetSize(), 0) << doc->m_ProgramName.Std();
    first->RemoveView(&v1);
    second->RemoveView(&v2);
}

TEST_F(OnlineCommands, TheModbusCheckFindsTheFirstFaultInEntryOrder)
{
    OpenEmptyProject();
    ProjectNodeData& nodes = m_app->m_NodeData;
    CCustomDLL* binding = Coupler()->GetCustomDLL();
    const int mHigh = binding->GetMemTableItem("M")->High;
    // Starting nine below the highest number, 10 points end exactly on it and 11 end one past it.
    // From nearEnd, 99 below, 300 points would end 200 past it.
    const CString lastM = "M" + std::to_string(mHigh - 9);
    const CString nearEnd = "M" + std::to_string(mHigh - 99);
    struct Case {
        const char* what;
        bool tcp;
        int serialRole;
        std::vector<std::tuple<bool, int, int, ModbusMatchRow>> entries; // serial?, table, row, entry
        int expected;
    };
    // Besides the ranges, the cases fix when a map is checked: the Ethernet map with a Modbus/TCP
    // link, the serial map with a port in a slave or master role. In the mixed case serial entry 0
    // is reported before Ethernet entry 5, so the entry number decides before the kind of map.
    const Case cases[] = {
        {"no Modbus/TCP link: anything passes", false, 0, {{false, MdbCoils, 0, {"NOPE", "0", "1"}}}, 0},
        {"range past the area", true, 0, {{false, MdbCoils, 0, {nearEnd, "0", "300"}}}, ModbusEthernetOutOfRange},
        {"range ending on the highest number", true, 0, {{false, MdbCoils, 0, {lastM, "0", "10"}}}, 0},
        {"one further", true, 0, {{false, MdbCoils, 0, {lastM, "0", "11"}}}, ModbusEthernetOutOfRange},
        {"points not a number", true, 0, {{false, MdbRegiHolding, 3, {"D0", "0", "ten"}}}, ModbusEthernetOutOfRange},
        {"no points", true, 0, {{false, MdbRegiInput, 3, {"D0", "0", "0"}}}, ModbusEthernetOutOfRange},
        {"a constant is no device", true, 0, {{false, MdbRegiHolding, 0, {"K10", "0", "1"}}}, ModbusEthernetBadDevice},
        {"serial entry 0 before Ethernet entry 5",
         true,
         RoleRtuSlave,
         {{false, MdbCoils, 5, {"NOPE", "0", "1"}}, {true, MdbRegiInput, 0, {"D0", "0", "99999"}}},
         ModbusSerialOutOfRange},
        {"serial mapping not in use", false, 0, {{true, MdbCoils, 0, {"NOPE", "0", "1"}}}, 0},
        {"serial device unknown",
         false,
         RoleRtuMaster,
         {{true, MdbCoils, 0, {"NOPE", "0", "1"}}},
         ModbusSerialBadDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *nodes.EthernetModbusMap = ModbusTcpMatchOM();
        *nodes.SerialModbusMap = ModbusTcpMatchOM();
        // Link and port are written in every case, also when unused, so no setting is carried over
        // from the case before. Slot 2 shows that the check looks beyond the first one.
        nodes.LinkObjects->Obj[2].CommType = c.tcp ? "MODBUS/TCP" : "Socket Link";
        nodes.RtuBasic->Port[2].CommType = c.serialRole;
        // The first field of an entry chooses the map, the next two the table and row.
        for (const auto& [serial, table, row, entry] : c.entries)
            (serial ? nodes.SerialModbusMap : nodes.EthernetModbusMap)->Row[table][row] = entry;
        EXPECT_EQ(OnCheckForModbusSet(binding), c.expected);
    }
}

TEST_F(OnlineCommands, MonitoringStartsOnceAndRefusesTheThirtyThirdView)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    TestView view(doc);
    doc->AddView(&view);
    std::vector<std::unique_ptr<TestView>> others;
    auto monitored = [&] {
        // Each call makes one more view of the same document and registers it. The unique_ptr
        // keeps a view at its address while the vector grows, which the manager's plain pointers
        // need.
        others.push_back(std::make_unique<TestView>(doc));
        m_app->m_MultiMonitor.AddMonitorView(others.back().get());
        return others.back().get();
    };
    // Already monitored: nothing happens and nothing is said.
    EXPECT_EQ(Run(2051, doc, monitored()), 1);
    EXPECT_TRUE(m_boxes.All().empty());
    EXPECT_TRUE(sim.Requests().empty());

    // One view was added above, so the loop adds 31 to reach 32, and the view started next would
    // be the 33rd.
    while (others.size() < 32)
        monitored();
    EXPECT_EQ(Run(2051, doc, &view), 1);
    EXPECT_EQ(Shown(), std::vector<UINT>{1217});
    EXPECT_EQ(view.GetViewMode(), 0);
    EXPECT_TRUE(sim.Requests().empty());
    // Done before the views are destroyed, since the manager still points at them.
    m_app->m_MultiMonitor.RemoveAllMonitorView();
    doc->RemoveView(&view);
}

TEST_F(OnlineCommands, TheDeviceWritesOpenWithTheOperandUnderTheCursor)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)", "[D0.3] ~ (Y1)"});
    ASSERT_NE(doc, nullptr);
    TestView view(doc);
    NotingDialogs dialogs;
    struct Case {
        const char* operand;
        UINT id;
        const char* opened;
    };
    // Command 2069 passes on a bit such as M5 but opens with an empty operand for the word D0 and
    // the constant K10. Command 2070 does take the word D0.
    const Case cases[] = {
        {"M5", 2069, "set/reset M5"},
        {"D0", 2069, "set/reset "},
        {"K10", 2069, "set/reset "},
        {"D0", 2070, "value D0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        dialogs.opened.clear();
        // The operand is replaced in the first contact of the second statement, and the cursor is
        // set on that cell, so one program serves all the cases.
        doc->GetContactMemZone(1)->GetAt(0)->SetOperand(c.operand);
        view.m_CursorColumn = 1;
        view.m_CursorRow = 1;
        EXPECT_EQ(Run(c.id, doc, &view), 1);
        EXPECT_EQ(dialogs.opened, std::vector<std::string>{c.opened});
    }
}

TEST_F(OnlineCommands, TheTriggerCommandsTakeTheBitUnderTheCursor)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    TestView view(doc);
    view.m_CursorColumn = 1;
    view.m_CursorRow = 0;
    struct Case {
        const char* operand;
        UINT id;
        std::vector<UINT> shown;
        int kind;
        const char* held;
    };
    // The order matters: the refused D0 must leave kind 2 and X0, which the case before it set.
    const Case cases[] = {
        {"M5", 2073, {}, 1, "M5"},
        {"X0", 2075, {}, 2, "X0"},
        // A word device leaves the trigger as it was.
        {"D0", 2073, {1029}, 2, "X0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        m_boxes.Clear();
        doc->GetContactMemZone(0)->GetAt(0)->SetOperand(c.operand);
        EXPECT_EQ(Run(c.id, doc, &view), 1);
        EXPECT_EQ(Shown(), c.shown);
        // Starts at a value no case expects, so a trigger that is not filled in fails the check.
        int kind = -1;
        CString held;
        Coupler()->GetTrigger(kind, held);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(held.Std(), c.held);
    }
}

TEST_F(OnlineCommands, TheUpdaterStartsBeforeTheProgramEndsAndAFailedStartKeepsItRunning)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    // The extra rung and the modified flag make the program ask about saving before it ends, which
    // the answers below rely on.
    doc->InsertStatement(0, MakeRow("[X1] ~ (Y1)", doc->GetColumns(), doc));
    doc->SetModifiedFlag(TRUE);

    // A stand-in updater under the program's name, found along PATH; it
    // leaves a mark when it runs.
    const CString bin = m_tmp.File("bin");
    ASSERT_TRUE(kr::CreateDirectories(bin));
    const std::string mark = m_tmp.Utf8("updater-ran");
    {
        // The inner block closes the stream, so the script is complete and no longer open for
        // writing when it is run.
        std::ofstream script(kr::ToOsPath(kr::JoinPath(bin, "QVD Updater.exe")));
        script << "#!/bin/sh\necho ran > \"$KR_UPDATER_MARK\"\n";
    }
    // A file made by ofstream has no execute permission, and without it the script could not be
    // started.
    ASSERT_EQ(::chmod(kr::ToOsPath(kr::JoinPath(bin, "QVD Updater.exe")).c_str(), 0755), 0);
    const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", (kr::ToOsPath(bin) + ":" + path).c_str(), 1);
    ::setenv("KR_UPDATER_MARK", mark.c_str(), 1);
    // A destructor rather than code at the end, because a failing ASSERT returns early and the
    // changed PATH would otherwise reach later tests.
    struct Restore {
        std::string path;
        ~Restore()
        {
            ::setenv("PATH", path.c_str(), 1);
            ::unsetenv("KR_UPDATER_MARK");
        }
    } restore{path};
    // The script creates the mark file, so its existence shows that the updater really ran.
    auto ran = [&] { return ::access(mark.c_str(), F_OK) == 0; };

    // Declined, or the changed program kept open with Cancel: nothing starts.
    m_boxes.Expect(IDNO);
    EXPECT_EQ(Run(2996, doc, nullptr), 1);
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDCANCEL);
    EXPECT_EQ(Run(2996, doc, nullptr), 1);
    // The first run gives one 4083, answered No. The second gives 4083, answered Yes, and then the
    // save question, whose Cancel stops the end of the program.
    ASSERT_EQ(Shown(), (std::vector<UINT>{4083, 4083, 0}));
    EXPECT_EQ(m_boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL)); // save MAIN1?
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(App().exitCodes.empty());

    // An updater the system cannot find: the engineer is told, and works on.
    const CString settings = "Software\\KR\\KRPLC\\Settings";
    WriteRegString(HKEY_CURRENT_USER, settings, "UpdaterProgram", "krp-no-such-updater");
    m_boxes.Clear();
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDNO); // the change is given up
    EXPECT_EQ(Run(2996, doc, nullptr), 1);
    // The start question, the save question and the message that names the updater that was not
    // found.
    ASSERT_EQ(m_boxes.Count(), 3u);
    EXPECT_EQ(m_boxes.Last().stringId, 4094u);
    EXPECT_NE(m_boxes.Last().text.find("krp-no-such-updater"), std::string::npos) << m_boxes.Last().text;
    EXPECT_TRUE(App().exitCodes.empty());

    // Saved first, then started, and only then the end with code 1.
    WriteRegString(HKEY_CURRENT_USER, settings, "UpdaterProgram", "");
    m_boxes.Clear();
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDYES);
    EXPECT_EQ(Run(2996, doc, nullptr), 1);
    // The save question comes again, because the No in the run before did not clear the document's
    // modified flag.
    ASSERT_EQ(Shown(), (std::vector<UINT>{4083, 0}));
    EXPECT_EQ(m_boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(App().exitCodes, std::vector<int>{1});
    // The updater is a process of its own and may write its mark after the command has returned,
    // so the test waits for it.
    EXPECT_TRUE(Pump(ran));
}

TEST_F(OnlineCommands, TheClearCommandsAskForWhatTheyClear)
{
    OpenEmptyProject();
    const std::string latched = "含锁存";
    // Two commands clear without the latched devices and two with them; the wording of the
    // question is what tells them apart.
    const struct {
        UINT id;
        bool withLatched;
    } cases[] = {{2071, false}, {2072, true}, {2171, true}, {2170, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        m_boxes.Clear();
        m_boxes.Expect(IDNO);
        sim.ClearRequests();
        // These commands need neither document nor view, so null is passed for both.
        EXPECT_EQ(Run(c.id, nullptr, nullptr), 1);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(m_boxes.Last().text.find(latched) != std::string::npos, c.withLatched) << m_boxes.Last().text;
    }
}

TEST_F(OnlineCommands, CommandsTheEditorDoesNotOfferAreRefused)
{
    OpenEmptyProject();
    // These ids have a row in the table, but it answers with box 1682 and returns 0.
    for (UINT id : {2062u, 2063u, 2064u, 2066u, 2067u}) {
        m_boxes.Clear();
        EXPECT_EQ(Run(id, nullptr, nullptr), 0) << id;
        EXPECT_EQ(Shown(), std::vector<UINT>{1682}) << id;
    }
    // This id has no row at all. Run would report that as a failure, so the table is asked
    // directly.
    EXPECT_EQ(kr::edit::FindRow(kr::edit::OnlineCommandRows(), 2065), nullptr);
}

// "Restart the controller in RUN?" answered Yes after a download leaves the
// controller running the new program, over the network and the serial line.
TEST_F(OnlineCommands, ARestartAfterTheDownloadLeavesTheControllerInRun)
{
    const CString data = OpenProjectWithComments();
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    TestView view(doc);
    doc->AddView(&view);
    Modal modal(Pump);
    const std::string restart = "是否重新启动PLC";
    // The network pass uses the settings as the fixture left them. The serial pass then writes the
    // port and the connection type to the registry, so the order of the two cannot be turned
    // round.
    for (const char* transport : {"network", "serial line"}) {
        SCOPED_TRACE(transport);
        if (std::string(transport) == "serial line") {
            const std::string line = sim.StartSerial();
            ASSERT_FALSE(line.empty());
            // Entry "7" names the simulator's line, and the Port value below chooses that entry.
            WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", line.c_str());
            WriteRegString(HKEY_CURRENT_USER, kComm, "Port", "7");
            WriteRegString(HKEY_CURRENT_USER, kComm, "CommType", "1");
        }
        sim.SetRunMode(1); // running the program before: the download stops it first
        sim.ClearRequests();
        // Yes to every question; the timed note stays its whole time.
        ScriptedMessageBox yes;
        // A box with a timeout is answered as if it had run out, before its buttons are looked at.
        // Yes/No and Yes/No/Cancel get Yes, all others OK.
        yes.answer = [](const kr::MessageBoxRequest& request) {
            if (request.timeoutMs > 0)
                return IDTIMEOUT;
            const UINT buttons = request.type & MB_TYPEMASK;
            return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
        };
        EXPECT_EQ(Run(2053, doc, &view), 1);
        // The same runner serves both passes and collects one result after the other, so the last
        // one belongs to this pass.
        EXPECT_EQ(modal.workerResults.back(), 0);
        EXPECT_TRUE(std::any_of(yes.All().begin(), yes.All().end(), [&](const ScriptedMessageBox::Shown& shown) {
            return shown.text.find(restart) != std::string::npos;
        }));
        // One remote reset, the request of the remote reset (RUN).
        int resets = 0;
        for (const CByteArray& payload : sim.Requests()) {
            kr::DocPtr request = kr::DocDecode(payload);
            DWORD command = 0;
            // A payload that cannot be decoded gives a null document and is passed over; of the
            // rest, type 17 is counted.
            if (request && docTypeGetId(docGetType(request.get())) == 17) {
                ++resets;
                EXPECT_TRUE(kr::DocGetU32(request.get(), "COMM_COMMAND", command));
                EXPECT_EQ(command, 34u);
            }
        }
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(sim.RunMode(), 1u);
        EXPECT_FALSE(sim.FileBytes("1.i").empty());
    }
    doc->RemoveView(&view);
}

TEST_F(OnlineCommands, RemoteResetAsksStopsMonitoringAndKeepsItsNoteForItsTime)
{
    OpenEmptyProject();
    m_boxes.Expect(IDCANCEL);
    // Cancel gives -1, while a controller that does not answer gives 1 at the end of this test.
    EXPECT_EQ(KrRemoteReset(), -1);
    EXPECT_EQ(sim.Resets(), 0);

    // The user closes the note early: it does not come back, but the
    // controller has its time all the same before the next word.
    m_boxes.Clear();
    m_boxes.Expect(IDOK);
    m_boxes.Expect(IDOK);
    m_boxes.Expect(IDOK);
    // The clock as each box was shown.
    std::vector<std::uint64_t> ticks;
    // The hook plays a user who closes the 5000 ms note after 1000 ms. The time is noted after
    // that advance, so the next box must come at least the remaining 4000 ms later, which the last
    // check of this part compares.
    m_boxes.onShow = [&](const kr::MessageBoxRequest& request) {
        if (request.timeoutMs > 0)
            clock.Advance(1000);
        ticks.push_back(clock.TickCount());
    };
    EXPECT_EQ(Run(2172, nullptr, nullptr), 1);
    // The hook refers to the local ticks, so it is taken off once the command is done.
    m_boxes.onShow = nullptr;
    EXPECT_EQ(sim.Resets(), 1);
    ASSERT_EQ(m_boxes.Count(), 3u);
    EXPECT_EQ(m_boxes.All()[1].timeoutMs, 5000u);
    EXPECT_EQ(m_boxes.Last().stringId, 4082u);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_GE(ticks[2] - ticks[1], 4000u);

    // A controller that does not answer: one message, and a failure.
    sim.Stop();
    m_boxes.Clear();
    m_boxes.Expect(IDOK);
    EXPECT_EQ(KrRemoteReset(), 1);
    // The question comes first, then the one message about the failed link; the timed note is not
    // shown.
    EXPECT_EQ(Shown(), (std::vector<UINT>{4080, 1210}));
}

TEST_F(OnlineCommands, TheClockAndTheFirmwareGoThroughTheirQuestions)
{
    OpenEmptyProject();
    EXPECT_EQ(Run(2997, nullptr, nullptr), 1);
    EXPECT_EQ(Shown(), std::vector<UINT>{4078});
    EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));

    // Declined: the running controller is left alone.
    sim.SetRunMode(1);
    m_boxes.Clear();
    m_boxes.Expect(IDNO);
    // A declined update returns 7, and the run mode checked next shows that the question comes
    // before the stop.
    EXPECT_EQ(KrFirmwareUpdate(), 7);
    EXPECT_EQ(sim.RunMode(), 1u);
    EXPECT_EQ(KrFirmwareCheck(), 1);

    // Agreed: stopped after asking, then the progress dialog runs its
    // worker; without images the transfer fails and says so once.
    Modal modal(Pump);
    m_boxes.Clear();
    m_boxes.AllowUnscripted();
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDYES);
    EXPECT_EQ(Run(2994, nullptr, nullptr), 1);
    EXPECT_EQ(sim.RunMode(), 0u);
    EXPECT_EQ(modal.transfers, 1);
    // One transfer took place and its worker reported 1, a failure, since there were no images to
    // send.
    EXPECT_EQ(modal.workerResults, std::vector<int>{1});
    const std::vector<UINT> shown = Shown();
    // Box 4088 must not appear after the failed transfer.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 4088u), 0);

    // No controller on the network: the clock is not set, and the user is told.
    sim.Stop();
    m_boxes.Clear();
    EXPECT_EQ(KrTimeUpdate(Coupler()), 0);
    EXPECT_EQ(Shown(), std::vector<UINT>{4079});
    EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(OnlineCommands, TheControllerReceivesTheCanPartTheAxisWindowSaved)
{
    const CString data = OpenProjectWithComments();
    // Axis index 3 here is the same index that is read from m_CanNet below.
    CCanAxisEdit axis(*m_app, 3);
    axis.OnInitDialog();
    axis.m_Enable = 1;
    axis.m_Dog = "20";
    axis.m_ForLimit = "21";
    axis.m_RevLimit = "317";
    int focus = 0;
    ASSERT_TRUE(axis.Commit(focus));
    // A copy, since the whole configuration is replaced by an empty one before the comparison.
    const AxisInfo made = m_app->m_CanNet.Axis[3];
    CKRMXMainDoc* doc = Program(data, "MAIN1", 1, {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    DownloadEveryProgram(doc);

    const std::vector<BYTE> held = sim.FileBytes("cannet.prot");
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(std::string(held.begin(), held.end()), ReadFileBytes(m_app->GetConfigFilePath()));
    // The memory is emptied and the project's file overwritten with the controller's bytes, so
    // what is read back comes from the controller.
    m_app->m_CanNet = CanNetConfig();
    WriteFileBytes(m_app->GetConfigFilePath(), std::string(held.begin(), held.end()));
    ASSERT_EQ(m_app->InitConfigXmlFile(0), 1);
    EXPECT_EQ(m_app->m_CanNet.Axis[3], made);
    // Makes sure the saved axis held the value typed in; two axes with default values would be
    // equal as well.
    EXPECT_EQ(made.RevLimit.Name, CString("317"));
}

} // namespace
} // namespace krtest::online_commands_test

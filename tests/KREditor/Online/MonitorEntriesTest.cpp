// The monitor entries the engineer names in the monitor pane, and their file
// beside the programs.
#include "Archive.h"
#include "BoundEditor.h"
#include "FileSystem.h"
#include "KREditor/Model/Contact.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace krtest::monitor_entries_test {
namespace {

// Stands in for the monitor pane's grid: the rows are kept as text, so a test can compare what
// loading a file puts into the pane.
class EntriesApp : public TestApp {
public:
    CString GetProjectDataPath() override { return dataPath; }
    void AddMonitorGridRow(const CString& operand) override { rows.push_back(operand.Std()); }
    void ClearMonitorGrid() override { rows.clear(); }

    CString dataPath;
    std::vector<std::string> rows;
};

class EntryView : public TestView {
public:
    using TestView::TestView;
    void SetMonitorEntryFlag(int flag) override { entryFlag = flag; }
    // Starts at 0, so a 1 after adding an entry can only come from the editor object's call.
    int entryFlag = 0;
};

class MonitorEntries : public BoundEditorTest<CTCoupler, EntriesApp, EntryView> {
protected:
    MonitorEntries()
    {
        // The program path and the project data path both lead to the one temporary folder in
        // which EntryFile() looks for the file.
        doc.m_ProgramPath = dir.File("MAIN.tld");
        app.dataPath = dir.Path();
    }
    // The entries are dropped here, while the base class still holds the editor object and the
    // app.
    ~MonitorEntries() override { coupler->RemoteMonEntry(); }
    std::vector<std::string> Operands()
    {
        std::vector<std::string> out;
        for (CContact* c : coupler->GetMonitorEntries())
            out.push_back(c->GetOperand().Std());
        return out;
    }
    CString EntryFile() { return dir.File("LdrMon.MON"); }

    TempDir dir;
    ScriptedMessageBox boxes;
};

TEST_F(MonitorEntries, OperandsAreCheckedKeptInCanonicalFormAndMarkTheDocument)
{
    EXPECT_EQ(coupler->AddMonEntry(&view, CString("d100")), 0);
    EXPECT_EQ(coupler->AddMonEntry(&view, CString("m5")), 0);
    EXPECT_EQ(Operands(), (std::vector<std::string>{"D100", "M5"}));
    // Each accepted operand also gets its place in the monitor manager's list, which has to stay
    // in step with the editor's entries.
    EXPECT_EQ(app.m_MultiMonitor.m_entryOmGrid.GetSize(), 2);
    EXPECT_EQ(view.entryFlag, 1);
    EXPECT_EQ(doc.m_MonitorEntryChanged, 1);

    for (const char* operand : {"K10", "P3", "N1", "I001", "QQ9", ""}) {
        // A refusal raises one message box, so its answer has to be scripted before each call. The
        // -2 and the message are the same for a constant, an unknown device and empty text.
        boxes.Expect(IDOK);
        EXPECT_EQ(coupler->AddMonEntry(&view, CString(operand)), -2) << operand;
        EXPECT_EQ(boxes.Last().stringId, 59402u) << operand;
    }
    EXPECT_EQ(Operands().size(), 2u);

    // A row edited in place keeps its place; the D form asks for 32 bits.
    EXPECT_EQ(coupler->UpdateMonEntry(&view, "d7", 0, 1), 0);
    EXPECT_EQ(Operands(), (std::vector<std::string>{"D7", "M5"}));
    // The last argument of UpdateMonEntry arrives as the entry's D flag.
    EXPECT_EQ(coupler->GetMonitorEntries()[0]->GetDflag(), 1);
    // With two entries the valid rows are 0 and 1. Row 2 is the first one past the end and gives
    // -1, with no box scripted for it.
    EXPECT_EQ(coupler->UpdateMonEntry(&view, "D8", 2, 0), -1);
    EXPECT_EQ(coupler->RemoveMonEntry(&view, 5), -1);
    EXPECT_EQ(coupler->RemoveMonEntry(&view, -1), -1);
}

TEST_F(MonitorEntries, TheListHoldsAtMost128Entries)
{
    // D0 to D127 fill the list exactly. The next entry is the 129th and is refused with -3, a
    // result of its own beside the -2 for a bad operand.
    for (int i = 0; i < 128; ++i) {
        CString operand;
        operand.Format("D%d", i);
        ASSERT_EQ(coupler->AddMonEntry(&view, operand), 0) << i;
    }
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->AddMonEntry(&view, CString("D500")), -3);
    EXPECT_EQ(boxes.Last().stringId, 59487u);
    EXPECT_EQ(coupler->GetMonitorEntries().GetSize(), 128);
}

TEST_F(MonitorEntries, ARemovedEntryIsReadByNoFrameAfterwards)
{
    ASSERT_EQ(coupler->AddMonEntry(&view, CString("D1")), 0);
    ASSERT_EQ(coupler->AddMonEntry(&view, CString("D2")), 0);
    CMultiMonitorManage& manager = app.m_MultiMonitor;
    // Kept only to compare addresses after the removal. It must not be followed then, since the
    // entry it points to has left the list.
    CContact* first = coupler->GetMonitorEntries()[0];
    // The manager now refers to the entries in three places: the operand list, the data contacts
    // and frame 0. Removing an entry has to clear it from all three, or a later frame would still
    // read it.
    manager.MonitorEntryOmToDataContact();
    manager.AddMultiMonitorFranmeCContact(0, first);
    manager.AddMultiMonitorFranmeCContact(0, coupler->GetMonitorEntries()[1]);

    ASSERT_EQ(coupler->RemoveMonEntry(&view, 0), 0);
    ASSERT_EQ(manager.GetSizeMultiMonitorFranmeCContact(0), 1);
    EXPECT_NE(manager.GetMultiMonitorFranmeCContact(0, 0), first);
    EXPECT_EQ(manager.GetSizeMultiMonitorDataContact(), 1);
    EXPECT_EQ(manager.m_entryOmGrid.GetSize(), 1);

    // Emptying the list asks first; No keeps everything.
    boxes.Expect(IDNO);
    coupler->RemoveAllMonEntry(&view);
    EXPECT_EQ(coupler->GetMonitorEntries().GetSize(), 1);
    boxes.Expect(IDYES);
    coupler->RemoveAllMonEntry(&view);
    EXPECT_EQ(boxes.Last().stringId, 1407u);
    EXPECT_EQ(coupler->GetMonitorEntries().GetSize(), 0);
    EXPECT_EQ(manager.m_entryOmGrid.GetSize(), 0);
    EXPECT_EQ(manager.GetSizeMultiMonitorFranmeCContact(0), 0);
}

TEST_F(MonitorEntries, TheEntryFileRoundTripsAndADamagedOneKeepsWhatWasWhole)
{
    for (const char* operand : {"D10", "M3", "X7"})
        ASSERT_EQ(coupler->AddMonEntry(&view, CString(operand)), 0);
    // Set on the first entry only, to show after loading that the flag is stored with its record.
    coupler->GetMonitorEntries()[0]->SetDflag(1);
    tagBATCH_MONITOR_OM batch;
    batch.FirstOm = "M100";
    view.m_BatchMonitors.Add(&batch);
    ASSERT_EQ(coupler->SaveMonEntry(&view), 0);
    view.m_BatchMonitors.RemoveAll();

    const std::string bytes = ReadFileBytes(EntryFile());
    // The checks below need 4 bytes of count at the front and 9 bytes at the end, 13 in all. On a
    // shorter file the subtraction from size() could wrap round and substr would throw.
    ASSERT_GT(bytes.size(), 12u);
    // The count is a little-endian 32-bit number. The explicit length 4 keeps the zero bytes, at
    // the first of which the string would otherwise end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // The batch monitors' start operands close the file.
    EXPECT_EQ(bytes.substr(bytes.size() - 9), std::string("\x01\x00\x00\x00\x04M100", 9));

    // Empties the list in memory but leaves the file, so what is found after loading comes from
    // the file alone.
    coupler->RemoteMonEntry();
    ASSERT_EQ(coupler->LoadMonFile(), 0);
    EXPECT_EQ(Operands(), (std::vector<std::string>{"D10", "M3", "X7"}));
    EXPECT_EQ(coupler->GetMonitorEntries()[0]->GetDflag(), 1);
    EXPECT_EQ(app.rows, (std::vector<std::string>{"D10", "M3", "X7"}));

    // Cut inside the third record: the first two stay, nothing else is made up.
    coupler->RemoteMonEntry();
    app.rows.clear();
    // The batch part takes the last 9 bytes (4 of count, 1 of length, 4 of text), so cutting 20
    // removes it and 11 bytes of the third record.
    WriteFileBytes(EntryFile(), bytes.substr(0, bytes.size() - 20));
    ASSERT_EQ(coupler->LoadMonFile(), 0);
    EXPECT_EQ(Operands(), (std::vector<std::string>{"D10", "M3"}));

    // A count beyond the limit reads no more than the limit allows.
    coupler->RemoteMonEntry();
    std::string huge = bytes;
    // These bytes are 0x7FFFFFFF, the largest signed 32-bit count. Only three whole records follow
    // it, so three entries come back.
    huge.replace(0, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    WriteFileBytes(EntryFile(), huge);
    ASSERT_EQ(coupler->LoadMonFile(), 0);
    EXPECT_EQ(coupler->GetMonitorEntries().GetSize(), 3);

    // An empty list leaves no file behind.
    coupler->RemoteMonEntry();
    // The file of the step before is still there, so saving an empty list has to delete it and not
    // merely skip the writing.
    ASSERT_EQ(coupler->SaveMonEntry(&view), 0);
    EXPECT_FALSE(kr::PathExists(EntryFile()));
}

TEST_F(MonitorEntries, OperandKindsGiveTheRowsValueWidth)
{
    // The prefix matters as much as the device: C5 is of kind 1 but LC5 of kind 2. For bit groups
    // the digit after K decides, four groups of four bits for K4M0 and eight for K8M0.
    const struct {
        const char* operand;
        int kind;
    } cases[] = {{"M5", 0}, {"D5.3", 0}, {"K4M0", 1}, {"K8M0", 2}, {"D5", 1},
                 {"T5", 1}, {"LC5", 2},  {"C5", 1},   {"LZ1", 2},  {"Z1", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(coupler->GetDeviceKind(c.operand)), c.kind) << c.operand;
    EXPECT_EQ(coupler->ConvertOperand("D5"), 1);
    EXPECT_EQ(coupler->ConvertOperand("QQ"), 0);
}

} // namespace
} // namespace krtest::monitor_entries_test

/*
 * Checks how the CAN axis, axis group and motion instruction settings of a project are written to
 * their packed XML part and read back. The tests fill m_CanNet or write the part's file
 * themselves, then call SaveConfigXmlFile or InitConfigXmlFile and compare; the argument 1 sets
 * the defaults, 0 reads the file. What was saved is mostly read by a second TestRecords on the
 * same folder, so a value that stayed only in memory cannot pass. The records also remember the
 * file they last read or wrote, so the order of reads, changes and saves decides whether a save
 * writes at all.
 */
#include "PartTestSupport.h"

namespace krtest::can_net_part_test {
namespace {

class CanNetPartTest : public PartTest {
protected:
    void Write(const std::string& body) { WritePackedPart(records.GetConfigFilePath(), body); }
    // A reference to the records' own configuration: what a test sets here is what a save writes,
    // and a read changes it in place.
    CanNetConfig& cfg = records.m_CanNet;
};

// The third field is not stored in the part. It is set to 77 so that the 0 found after reading
// shows that it was left out.
AxisPosStatus_t Pos(WORD type, const char* no) { return {type, no, 77}; }
AxisRunStatus_t Status(WORD type, int no) { return {type, no, 0}; }

TEST_F(CanNetPartTest, DefaultsOfANewProject)
{
    // Values other than the defaults are put in first, so that the checks prove a reset and not
    // merely an untouched object.
    cfg.Axis[2].HomeDir = 0;
    cfg.Mclin.Count = 4;
    cfg.Mccca.Items.resize(2);
    EXPECT_EQ(records.InitConfigXmlFile(1), 1);
    const AxisInfo& a = cfg.Axis[2];
    // Axes are numbered from 101 and groups from 701: index 2 gives 103, index 15 gives 116, and
    // group index 1 gives 702.
    EXPECT_EQ(a.AxisNo, 103);
    EXPECT_EQ(a.HomeDir, 1);
    EXPECT_EQ(a.HomeStopMode, 1);
    EXPECT_EQ(a.HomeSpeedH, 10000u);
    EXPECT_EQ(a.HomeSpeedL, 500u);
    EXPECT_EQ(cfg.Axis[15].AxisNo, 116);
    EXPECT_EQ(cfg.Group[1].GrpNo, 702);
    EXPECT_EQ(cfg.Mclin.Count, 0);
    EXPECT_TRUE(cfg.Mccca.Items.empty());
}

TEST_F(CanNetPartTest, WritesAndReadsTheConfiguration)
{
    // 4000000000 is beyond a signed 32-bit number, so the field has to be written and read as
    // unsigned.
    cfg.Axis[0] = {101, 1, 4000000000u, 3, 1, 1, 20, 0, {"10", 0}, 2, {"11", 0}, {"12", 0}, 9000, 300};
    cfg.Group[7] = {708, 1, 101, 102, 1};
    AxisGroupMclin_t lin;
    lin.No = 1;
    lin.GrpNo = 701;
    lin.GrpVelocity = 70000;
    lin.GrpSetACCTime = 5;
    lin.GrpSetPosX = Pos(2, "100");
    lin.GrpSetPosY = Pos(0, "-5");
    lin.Complete = Status(0, 10);
    lin.ErrCode = Status(1, 20);
    cfg.Mclin = {1, {lin}};
    AxisGroupMcc_t mcc;
    mcc.No = 2;
    mcc.CircMode = 1;
    mcc.CirDir = 1;
    mcc.CirAngle = Pos(1, "5A");
    mcc.CirCenterX = Pos(3, "7");
    mcc.Radius = Pos(5, "50");
    // The count says 3 but the list has two items; the file must get 2.
    cfg.Mccca = {3, {mcc, mcc}};
    // Saving and reading take no path here, so the two functions move the part from its fixed
    // place to the path they are given and copy it back again.
    const std::string text = RoundTrip(
        "cannet.prot",
        [](CProjectRecords& r, CString p) {
            // The part lives at its fixed place in the data folder.
            kr::RemoveFile(r.GetConfigFilePath());
            // Any earlier file was removed just before, so the one moved away can only come from
            // this save. Its result is kept and returned after the move.
            int saved = r.SaveConfigXmlFile();
            kr::MoveFileReplace(r.GetConfigFilePath(), p);
            return saved;
        },
        [](CProjectRecords& r, CString p) {
            kr::CopyFileTo(p, r.GetConfigFilePath());
            return r.InitConfigXmlFile(0);
        });
    ExpectGolden(text, "parts/cannet.prot.xml");

    kr::CopyFileTo(File("cannet.prot.1"), records.GetConfigFilePath());
    // New records on the same folder, which know nothing but what the file holds.
    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitConfigXmlFile(0), 1);
    const CanNetConfig& got = fresh.m_CanNet;
    EXPECT_EQ(got.Axis[0], cfg.Axis[0]);
    EXPECT_EQ(got.Group[7], cfg.Group[7]);
    EXPECT_EQ(got.Mccca.Count, 2) << "the count written is the list's";
    ASSERT_EQ(got.Mccca.Items.size(), 2u);
    const AxisGroupMcc_t& back = got.Mccca.Items[0];
    EXPECT_EQ(back.CirAngle.Type, 1);
    EXPECT_EQ(back.CirAngle.No, CString("5A"));
    EXPECT_EQ(back.CirCenterX.Type, 3) << "angle and centre stay apart";
    EXPECT_EQ(back.CirCenterX.No, CString("7"));
    EXPECT_EQ(back.Radius.Type, 5);
    EXPECT_EQ(back.CirAngle.Reserved, 0u) << "the third field is not stored";
    ASSERT_EQ(got.Mclin.Items.size(), 1u);
    EXPECT_EQ(got.Mclin.Items[0].GrpSetPosY.No, CString("-5"));
    EXPECT_EQ(got.Mclin.Items[0].ErrCode.No, 20);
    EXPECT_TRUE(got.Mccrt.Items.empty());
}

TEST_F(CanNetPartTest, ReadingReplacesTheItemListsAndKeepsAbsentValues)
{
    std::string axes;
    // One axis more than the sixteen slots: numbers 201 to 217, of which index 15 takes 216 and
    // 217 has no place.
    for (int i = 0; i < 17; ++i)
        axes += "<AXIS><AxisNo>" + std::to_string(201 + i) + "</AxisNo></AXIS>";
    // Beside the extra axis, the text holds an item under an element name of its own, counts that
    // do not fit the items, and an AXIS under CANOPEN that must not overwrite the first CANNET
    // axis.
    const std::string body = "<CONFIG><CAN><CANNET><AXISINFO>" + axes +
        "</AXISINFO><AXISGROPINFO><Grp><AxisX>105</AxisX></Grp></AXISGROPINFO></CANNET>"
        "<CANOPEN><AXIS><AxisNo>1</AxisNo></AXIS></CANOPEN></CAN>"
        "<MOTIONCONTROL><MCNUMINFO><MCLIN>5</MCLIN><MCCMT>2</MCCMT></MCNUMINFO>"
        "<MCLININFO><Any><No>4</No><GrpSetPosX><Type>2</Type><Instruction>3</Instruction>"
        "</GrpSetPosX><Busy><Instruction>1</Instruction><Type>0</Type></Busy></Any></MCLININFO>"
        "</MOTIONCONTROL></CONFIG>";
    Write(body);
    // Stands for an item left from a project read earlier; the part has no such list, so the read
    // has to clear it.
    cfg.Mccrt = {1, {AxisGroupMcc_t{}}};
    ASSERT_EQ(records.InitConfigXmlFile(0), 1);
    ASSERT_EQ(records.InitConfigXmlFile(0), 1);
    EXPECT_EQ(cfg.Axis[0].AxisNo, 201);
    EXPECT_EQ(cfg.Axis[15].AxisNo, 216) << "the seventeenth axis is passed over";
    EXPECT_EQ(cfg.Axis[0].HomeSpeedH, 10000u) << "an absent field keeps its value";
    EXPECT_EQ(cfg.Group[0].AxisX, 105);
    // Only AxisX is given for this group, so its number stays at the default.
    EXPECT_EQ(cfg.Group[0].GrpNo, 701);
    ASSERT_EQ(cfg.Mclin.Items.size(), 1u) << "reading twice does not double the items";
    EXPECT_EQ(cfg.Mclin.Items[0].No, 4);
    EXPECT_EQ(cfg.Mclin.Items[0].GrpSetPosX.Type, 3) << "the later of Type and Instruction counts";
    // Here Type follows Instruction, the reverse of GrpSetPosX, so the 0 wins over the 1.
    EXPECT_EQ(cfg.Mclin.Items[0].Busy.Type, 0);
    EXPECT_TRUE(cfg.Mccrt.Items.empty()) << "items of an earlier project do not stay";
    EXPECT_EQ(cfg.Mccrt.Count, 0);
    EXPECT_EQ(cfg.Mclin.Count, 1) << "a stored count is not believed over the items";
    // The part claims two items but has none, so the count is 0.
    EXPECT_EQ(cfg.Mccmt.Count, 0);

    Write("<KRP><MOTIONCONTROL><MCNUMINFO><MCLIN>5</MCLIN></MCNUMINFO></MOTIONCONTROL></KRP>");
    // A readable part with a foreign root still returns 1; a missing or damaged one returns 0.
    EXPECT_EQ(records.InitConfigXmlFile(0), 1);
    EXPECT_EQ(cfg.Mclin.Count, 1) << "another root: nothing is read";
}

TEST_F(CanNetPartTest, AListHoldsNoMoreItemsThanItsNumbersCanName)
{
    std::string items;
    // Two items more than 65535, the largest 16-bit number; in sixteen bits 65537 would wrap round
    // to 1.
    for (int i = 0; i < 65537; ++i)
        items += "<MCC></MCC>";
    Write("<CONFIG><MOTIONCONTROL><MCNUMINFO><MCCMT>70000</MCCMT></MCNUMINFO><MCCMTINFO>" + items +
          "</MCCMTINFO><MCLININFO><MCLINE><No>9</No></MCLINE></MCLININFO></MOTIONCONTROL></CONFIG>");
    ASSERT_EQ(records.InitConfigXmlFile(0), 1);
    EXPECT_EQ(cfg.Mccmt.Items.size(), 65535u);
    EXPECT_EQ(cfg.Mccmt.Count, 65535);
    ASSERT_EQ(cfg.Mclin.Items.size(), 1u) << "the lists after the long one are still read";
    EXPECT_EQ(cfg.Mclin.Items[0].No, 9);
}

// Every list at the most the reader takes, every field at its longest: the
// part is saved, and read back as it was.
TEST_F(CanNetPartTest, ListsAtTheReadersLimitAreSavedAndReadBack)
{
    // The third field has to be 0: it is not stored, and any other value would make the comparison
    // at the end fail.
    const AxisPosStatus_t longest{3, "2147483647", 0};
    const AxisRunStatus_t status = Status(65535, 2147483647);
    AxisGroupMclin_t lin;
    lin.No = lin.GrpNo = lin.GrpSetACCTime = lin.GrpSetDCCTime = lin.GrpSetJerkTime = 65535;
    lin.GrpVelocity = 2147483647;
    lin.GrpSetPosX = lin.GrpSetPosY = longest;
    lin.Complete = lin.Busy = lin.ErrCode = status;
    AxisGroupMcc_t mcc;
    mcc.No = mcc.GrpNo = mcc.GrpVelocity = mcc.GrpSetACCTime = mcc.GrpSetDCCTime = mcc.GrpSetJerkTime = 65535;
    mcc.CircMode = mcc.CirDir = 255;
    for (AxisPosStatus_t* pos : {&mcc.GrpSetPosX, &mcc.GrpSetPosY, &mcc.CirCenterX, &mcc.CirCenterY, &mcc.CirAngle,
                                 &mcc.MidPointX, &mcc.MidPointY, &mcc.Radius})
        *pos = longest;
    mcc.Complete = mcc.Busy = mcc.ErrCode = status;
    constexpr int kItems = 65535;
    cfg.Mclin = {kItems, std::vector<AxisGroupMclin_t>(kItems, lin)};
    cfg.Mccrt = cfg.Mccca = cfg.Mccmt = {kItems, std::vector<AxisGroupMcc_t>(kItems, mcc)};

    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    TestRecords fresh(records.GetProjectDataPath());
    ASSERT_EQ(fresh.InitConfigXmlFile(0), 1);
    EXPECT_EQ(fresh.m_CanNet.Mccmt.Items.size(), static_cast<size_t>(kItems));
    // Compared inside EXPECT_TRUE, so a failure reports the expression and the message, not the
    // contents of the huge lists.
    EXPECT_TRUE(fresh.m_CanNet == cfg) << "the configuration read back is the one saved";
}

// A save leaves the part's file alone while the records and the file are
// those it wrote last: a change to either writes it again.
TEST_F(CanNetPartTest, ASaveWritesThePartAgainWhenTheRecordsOrTheFileChanged)
{
    AxisGroupMcc_t mcc;
    mcc.No = 1;
    mcc.CirAngle = {1, "5A", 0};
    cfg.Mccrt = {1, {mcc}};
    const CString path = records.GetConfigFilePath();
    // Reads the file through new records each time, so the result shows what is on the disk and
    // not what the saving records remember.
    const auto readBack = [&] {
        TestRecords fresh(records.GetProjectDataPath());
        EXPECT_EQ(fresh.InitConfigXmlFile(0), 1);
        return fresh.m_CanNet;
    };
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    const kr::FileStamp written = kr::StampOf(path);
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    EXPECT_EQ(kr::StampOf(path), written) << "nothing changed: the file stays";

    // The new text is as long as the old one, so only its content tells them apart.
    cfg.Mccrt.Items[0].CirAngle.No = "5B";
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    EXPECT_EQ(readBack(), cfg);

    // Now the records stay the same and the file changes beneath them, first by other content,
    // then by being removed; each time the save has to restore it.
    Write("<CONFIG></CONFIG>");
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    EXPECT_EQ(readBack(), cfg);
    kr::RemoveFile(path);
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    EXPECT_EQ(readBack(), cfg);
}

// The first save after a read leaves the file when it holds the very text the
// save would write; one in any other layout, or changed since the read, or
// records changed since, is written anew.
TEST_F(CanNetPartTest, TheFirstSaveAfterAReadLeavesAPartThatHoldsWhatItWouldWrite)
{
    AxisGroupMcc_t mcc;
    mcc.No = 1;
    mcc.CirAngle = {1, "5A", 0};
    cfg.Mccrt = {1, {mcc}};
    const CString path = records.GetConfigFilePath();
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);
    const std::string saved = ReadFileBytes(path);
    const std::string other = "<CONFIG><MOTIONCONTROL><MCCRTINFO><MCC><No>1</No></MCC></MCCRTINFO>"
                              "</MOTIONCONTROL></CONFIG>";
    const struct {
        const char* what;
        std::function<void()> before;            // the file the read finds
        std::function<void(TestRecords&)> after; // what happens after the read
        // Whether the save leaves the file's stamp as it was. In the last case the same bytes are
        // written again after the read, and the file is still saved anew: equal content is not
        // enough once the stamp differs.
        bool stays;
    } cases[] = {
        {"as a save wrote it", [&] { WriteFileBytes(path, saved); }, [](TestRecords&) {}, true},
        {"another layout", [&] { Write(other); }, [](TestRecords&) {}, false},
        {"a record changed", [&] { WriteFileBytes(path, saved); },
         [](TestRecords& r) { r.m_CanNet.Mccrt.Items[0].No = 2; }, false},
        {"the file replaced", [&] { WriteFileBytes(path, saved); }, [&](TestRecords&) { WriteFileBytes(path, saved); },
         false},
    };
    // The check's files go to the temporary folder and leave nothing there.
    TempDir temp;
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string previousTemp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", kr::ToOsPath(temp.Path()).c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        TestRecords opened(records.GetProjectDataPath());
        ASSERT_EQ(opened.InitConfigXmlFile(0), 1);
        c.after(opened);
        // Taken after the case's own change, so that a difference later on can only come from the
        // save.
        const kr::FileStamp read = kr::StampOf(path);
        ASSERT_EQ(opened.SaveConfigXmlFile(), 1);
        EXPECT_EQ(kr::StampOf(path) == read, c.stays);
        // Whether the file was left or rewritten, it must now hold what the records hold.
        TestRecords back(records.GetProjectDataPath());
        ASSERT_EQ(back.InitConfigXmlFile(0), 1);
        EXPECT_EQ(back.m_CanNet, opened.m_CanNet);
    }
    EXPECT_FALSE(kr::PathExists(path + ".bak"));
    EXPECT_TRUE(kr::ListDirectory(temp.Path()).empty());
    if (previousTemp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", previousTemp.c_str(), 1);
}

TEST_F(CanNetPartTest, MissingOrDamagedPartChangesNothing)
{
    // One item makes the configuration differ from an empty one, so a failed read that cleared the
    // lists would be noticed.
    cfg.Mclin = {1, {AxisGroupMclin_t{}}};
    const CanNetConfig before = cfg;
    // A missing part is reported by the result alone, without a message box; a damaged one also
    // shows a box, which is scripted before the read.
    EXPECT_EQ(records.InitConfigXmlFile(0), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    boxes.Expect(IDOK);
    DamagePart(records.GetConfigFilePath(),
               "<CONFIG><CAN><CANNET><AXISINFO><AXIS><AxisNo>1</AxisNo></AXIS>"
               "<AXIS><AxisNo>2</AxisNo></AXIS></AXISINFO></CANNET></CAN></CONFIG>");
    EXPECT_EQ(records.InitConfigXmlFile(0), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_NE(boxes.Last().text.find("cannet.prot"), std::string::npos);
    // Compares the whole configuration, so no axis from the damaged part may have been taken over.
    EXPECT_EQ(cfg, before);

    // A text that is no UTF-8 would come in as "317?": the part is damaged.
    boxes.Expect(IDOK);
    // The byte FF never occurs in valid UTF-8. The "<" after it is no hex digit and so ends the
    // escape.
    Write("<CONFIG><CAN><CANNET><AXISINFO><AXIS><AxisNo>1</AxisNo><DOGPot><Name>317\xff</Name></DOGPot>"
          "</AXIS></AXISINFO></CANNET></CAN></CONFIG>");
    EXPECT_EQ(records.InitConfigXmlFile(0), 0);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_EQ(cfg, before);
}

} // namespace
} // namespace krtest::can_net_part_test

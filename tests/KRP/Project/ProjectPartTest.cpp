/*
 * Checks that a project record comes back from its packed part, and from an older single XML file,
 * with the values that were saved, and that a file which cannot be read leaves memory as it was.
 * Each test puts a file in the fixture's directory, reads it into `records` or into a new
 * `TestRecords`, and compares fields. Reads lay values over what the object already holds, so
 * presets, defaults and a second read in the same test show what is kept. The message boxes tell a
 * damaged file, which reports one, from a missing file, which returns 0 silently.
 */
#include "PartTestSupport.h"

namespace krtest::project_part_test {
namespace {

class ProjectPartTest : public PartTest {
protected:
    // Uses one file name and the shared `records`, so a second call in a test reads over the
    // values left by the first. The result is the reader's own: 1 for a file it could open, even
    // when it finds nothing to take from it.
    int ReadBody(const std::string& body)
    {
        WritePackedPart(File("P.KRProj"), body);
        return records.InitKrprojInfo(File("P.KRProj"));
    }
};

TEST_F(ProjectPartTest, WritesAndReadsTheProjectFile)
{
    records.m_SettingsBlock.ProjectIdentity = "KR_250102030405";
    records.m_ProjTitle = CString::FromUtf8("包装线");
    records.m_ProjType1 = "LQ60F";
    records.m_ProjType2 = 3;
    records.m_ParamTable.ScanExecuteMode = 1;
    records.m_ParamTable.ScanCycTime = 500;
    records.m_Interrupts.MultiInterruptSet = 1;
    // The two ends of the priority table, 0 and 63, get values other than the 3 an untouched entry
    // holds, so a loop that stops short at either end would show up.
    records.m_Interrupts.Priority[0] = 0;
    records.m_Interrupts.Priority[63] = 7;
    records.m_ProjFiles.push_back({"DeviceMemory", "dm", 1});
    // The load step has to put back the title and the file list by hand because `InitKrprojInfo`
    // restores neither; a save made from the reloaded records would otherwise lack them.
    const std::string text = RoundTrip(
        "P.KRProj", [](CProjectRecords& r, CString p) { return r.SaveKRProj(p, 1); },
        [](CProjectRecords& r, CString p) {
            // The open takes the title from the archive's name and lists the parts it finds.
            r.m_ProjTitle = CString::FromUtf8("包装线");
            r.m_ProjFiles.push_back({"DeviceMemory", "dm", 1});
            return r.InitKrprojInfo(p);
        });
    ExpectGolden(text, "parts/Project.KRProj.xml");

    // A new object holds none of the values set above, so what matches below must have come from
    // the file.
    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitKrprojInfo(File("P.KRProj.1")), 1);
    EXPECT_EQ(fresh.m_SettingsBlock.ProjectIdentity, CString("KR_250102030405"));
    EXPECT_EQ(fresh.m_ProjType1, CString("LQ60F"));
    // The model name follows the stored project type, and the model hook runs once per read.
    EXPECT_EQ(fresh.m_FpgaModelName, CString("LQ60F"));
    EXPECT_EQ(fresh.modelCalls, 1);
    EXPECT_EQ(fresh.m_ProjType2, 3);
    EXPECT_EQ(fresh.m_ParamTable.ScanExecuteMode, 1);
    EXPECT_EQ(fresh.m_ParamTable.ScanCycTime, 500);
    EXPECT_EQ(fresh.m_Interrupts, records.m_Interrupts);
    EXPECT_EQ(fresh.m_ProjFileVer, 1002);
    EXPECT_TRUE(fresh.m_ProjTitle.IsEmpty()) << "the title comes from the archive's name";
    EXPECT_EQ(fresh.m_ProjFiles, DefaultProjFiles()) << "the file list is rebuilt by the open";
}

TEST_F(ProjectPartTest, ReadsWhatAFileHoldsAndKeepsTheRest)
{
    // A preset that is neither the default 3 nor the file's 4, so the check on entry 0 proves that
    // it was overwritten.
    records.m_Interrupts.Priority[0] = 9;
    // Five entries cover the lookup by number: 5 is valid, one has no number, 64 and -1 fall
    // outside 0 to 63, and one has a tag other than `Priority`.
    ASSERT_EQ(ReadBody("<KRP><FileVer>1001</FileVer><Project>"
                       "<Parameter><ProjName>other</ProjName><ProjType1></ProjType1></Parameter>"
                       "<InterruptParameter><InterruptPriority>"
                       "<Priority><No>5</No><Value>1</Value></Priority>"
                       "<Priority><Value>4</Value></Priority>"
                       "<Priority><No>64</No><Value>1</Value></Priority>"
                       "<Priority><No>-1</No><Value>1</Value></Priority>"
                       "<Other><No>6</No><Value>1</Value></Other>"
                       "</InterruptPriority></InterruptParameter>"
                       "<Security><ProjVerify>old place</ProjVerify></Security>"
                       "</Project></KRP>"),
              1);
    EXPECT_EQ(records.m_Interrupts.Priority[5], 1);
    EXPECT_EQ(records.m_Interrupts.Priority[0], 4) << "a priority without its number sets interrupt 0";
    // Entry 6 keeps 3 because its element has the wrong tag. Entry 63 keeps 3 because 64 and -1
    // are dropped, not clamped or wrapped onto the last slot.
    EXPECT_EQ(records.m_Interrupts.Priority[6], 3);
    EXPECT_EQ(records.m_Interrupts.Priority[63], 3);
    EXPECT_EQ(records.m_ProjFileVer, 1001);
    EXPECT_EQ(records.m_ProjType1, CString("LQ60E")) << "an empty model name selects LQ60E";
    EXPECT_EQ(records.m_FpgaModelName, CString("LQ60E"));
    // The file does carry a project name, "other", but reading it does not set the title.
    EXPECT_TRUE(records.m_ProjTitle.IsEmpty());
    EXPECT_EQ(records.m_DigestText, CString("old place"));
    // The body has no scan parameters, so the starting 200 stays.
    EXPECT_EQ(records.m_ParamTable.ScanCycTime, 200);

    EXPECT_EQ(ReadBody("<Project><Parameter><ProjId>x</ProjId></Parameter></Project>"), 1);
    EXPECT_TRUE(records.m_SettingsBlock.ProjectIdentity.IsEmpty()) << "another root: nothing is read";
    EXPECT_EQ(records.InitKrprojInfo(File("none.KRProj")), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

// The function table goes with the project, in the elements older projects
// kept it in.
TEST_F(ProjectPartTest, TheFunctionTableAndItsLibraryPathComeBack)
{
    // The first and last slots are filled, one with non-ASCII text and one with characters that
    // XML must escape.
    records.m_FuncTable[0] = tagFuncInfo{0, "ADD1", CString::FromUtf8("加一")};
    records.m_FuncTable[15] = tagFuncInfo{15, "LAST_FN", "<&>"};
    records.m_FuncLibPath = CString::FromUtf8("库/func.lib");
    ASSERT_EQ(records.SaveKRProj(File("P.KRProj"), 1), 1);

    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitKrprojInfo(File("P.KRProj")), 1);
    ASSERT_EQ(fresh.m_FuncTable.GetSize(), 16);
    // The fourteen unset slots are compared too: each must still carry its own index as its
    // number.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fresh.m_FuncTable[i].Number, i);
        EXPECT_EQ(fresh.m_FuncTable[i].Name, records.m_FuncTable[i].Name) << i;
        EXPECT_EQ(fresh.m_FuncTable[i].Comment, records.m_FuncTable[i].Comment) << i;
    }
    EXPECT_EQ(fresh.m_FuncLibPath, records.m_FuncLibPath);

    // A project written before the table was kept leaves the table as it is.
    ASSERT_EQ(ReadBody("<KRP><FileVer>1002</FileVer><Project><Parameter><ProjId>x</ProjId></Parameter>"
                       "</Project></KRP>"),
              1);
    EXPECT_EQ(records.m_FuncTable[0].Name, "ADD1") << "no table in the file: the one in memory stays";
}

TEST_F(ProjectPartTest, DamagedFileChangesNothing)
{
    // The answer has to be registered before the read that raises the box.
    boxes.Expect(IDOK);
    // These values differ from the starting ones, for example 900 against 200 for the scan time,
    // so a read that applied part of the file before rejecting it would be caught.
    const std::string body = "<KRP><FileVer>1002</FileVer><Project><Parameter><ProjId>new</ProjId>"
                             "<ProjType1>LQ30</ProjType1></Parameter>"
                             "<ScanParameter><ScanCycTime>900</ScanCycTime></ScanParameter>"
                             "<InterruptParameter><MultiInterruptSet>1</MultiInterruptSet></InterruptParameter>"
                             "</Project></KRP>";
    DamagePart(File("P.KRProj"), body);
    EXPECT_EQ(records.InitKrprojInfo(File("P.KRProj")), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_TRUE(records.m_SettingsBlock.ProjectIdentity.IsEmpty());
    // The model hook must not run either, since a rejected file may have no side effects.
    EXPECT_EQ(records.modelCalls, 0);
    EXPECT_EQ(records.m_ParamTable.ScanCycTime, 200);
    EXPECT_EQ(records.m_Interrupts.MultiInterruptSet, 0);
}

TEST_F(ProjectPartTest, ReadsALegacySingleFileProject)
{
    WriteFileBytes(File("old.xml"), ReadFixture("legacy/Project.xml"));
    ASSERT_EQ(records.ReadLegacyProject(File("old.xml")), 1);
    EXPECT_EQ(records.m_ProjFileVer, 0);
    EXPECT_EQ(records.m_SettingsBlock.ProjectIdentity, CString("KR_190101000000"));
    EXPECT_EQ(records.m_ParamTable.ScanExecuteMode, 1);
    EXPECT_EQ(records.m_ParamTable.ScanCycTime, 300);
    ASSERT_EQ(records.m_FuncTable.GetSize(), 16);
    EXPECT_EQ(records.m_FuncTable[0].Name, CString("FN0"));
    EXPECT_EQ(records.m_FuncTable[0].Comment, CString::FromUtf8("计数"));
    EXPECT_EQ(records.m_FuncTable[15].Number, 15);
    EXPECT_EQ(records.m_FuncTable[15].Name, CString("FN15"));
    EXPECT_TRUE(records.m_FuncTable[1].Comment.IsEmpty()) << "an entry without a comment";
    EXPECT_EQ(records.m_FuncLibPath, CString("lib/func.lib"));
    // Tasks of any tag, in order.
    ASSERT_EQ(records.m_TaskList.size(), 2u);
    EXPECT_EQ(records.m_TaskList[0].ProgName, CString("MAIN"));
    EXPECT_EQ(records.m_TaskList[1].ProgName, CString("SUB"));
    EXPECT_EQ(records.m_TaskList[1].ProgType, 2);
    // Two tasks are listed but the highest program ID is 4, so it is not the length of the list.
    EXPECT_EQ(records.m_MaxProgID, 4);
    // The project form of the device counts takes I as written, 0 included.
    EXPECT_EQ(records.m_DeviceAreas.OmNum.Num[OmI], 0u);
    EXPECT_EQ(records.m_DeviceAreas.OmNum.Num[OmD], 4000u);
    EXPECT_EQ(records.m_DeviceAreas.LockOmNum.Num[LockD], 100u);
    EXPECT_EQ(records.m_SettingsBlock.MemTable[13].Count, 4000) << "the D row follows the counts";
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ProjectPartTest, DamagedLegacyProjectChangesNothing)
{
    const std::string text = ReadFixture("legacy/Project.xml");
    // Keeps the `<Prog>` tag (6 characters) and the 4 after it, which leaves elements unclosed
    // while the text ahead of the cut stays intact. The fixture must contain the tag: without it,
    // `npos + 10` wraps to 9 and just nine characters remain.
    WriteFileBytes(File("old.xml"), text.substr(0, text.find("<Prog>") + 10));
    boxes.Expect(IDOK);
    EXPECT_EQ(records.ReadLegacyProject(File("old.xml")), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_TRUE(records.m_SettingsBlock.ProjectIdentity.IsEmpty());
    EXPECT_TRUE(records.m_TaskList.empty());
    // These are the starting counts; a successful read of the same fixture gives 4000 here and
    // file version 0 instead of 1002.
    EXPECT_EQ(records.m_DeviceAreas.OmNum.Num[OmD], 8000u);
    EXPECT_EQ(records.m_SettingsBlock.MemTable[13].Count, 8000);
    EXPECT_TRUE(records.m_FuncTable[0].Name.IsEmpty());
    EXPECT_EQ(records.m_ProjFileVer, 1002);
}

} // namespace
} // namespace krtest::project_part_test

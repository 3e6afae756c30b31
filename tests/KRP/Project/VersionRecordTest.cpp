/*
 * Tests IniLoadInfo, which reads the version record INFO.DQV: version, upgrade and boot settings
 * go to m_LoadInfo, while the commands under HelpInfo go to m_CmdFuncList in file order and to
 * m_CmdHelpMap by name. Settings are overwritten one by one as the file gives them. A damaged
 * record is refused as a whole, with 0 and a message.
 */
#include "PartTestSupport.h"

namespace krtest::version_record_test {
namespace {

class VersionRecordTest : public PartTest {
protected:
    // The bytes go to disk as they are, with no packing step.
    int Read(const std::string& text)
    {
        WriteFileBytes(File("INFO.DQV"), text);
        return records.IniLoadInfo(File("INFO.DQV"));
    }
};

TEST_F(VersionRecordTest, ReadsTheShippedRecord)
{
    ASSERT_EQ(records.IniLoadInfo(CString(std::string(KR_SOURCE_DIR) + "/data/INFO.DQV")), 1);
    const LoadInfo& info = records.m_LoadInfo;
    EXPECT_FALSE(info.VersionHead.IsEmpty());
    EXPECT_FALSE(info.VersionNum.IsEmpty());
    EXPECT_EQ(info.VersionType, CString::FromUtf8("正式版")) << "the texts stand in the file as GBK";
    EXPECT_EQ(info.UpgradeMode, 3);
    // Guards the index 34 used at the end of the test.
    ASSERT_GT(records.m_CmdFuncList.size(), 34u);
    // The map holds one entry per name, so a name used twice would make it smaller than the list.
    EXPECT_EQ(records.m_CmdHelpMap.size(), records.m_CmdFuncList.size()) << "every command has its own name";
    // The basic group: contacts and coils enter their own elements; its
    // entries come first and every text starts with the name in brackets.
    EXPECT_EQ(records.m_CmdFuncList[0].CmdFunc.Left(4), CString("[LD]"));
    EXPECT_EQ(records.m_CmdFuncList[0].CmdType, 2005);
    for (const CmdFuncItem& f : records.m_CmdFuncList) {
        // For [LD] the bracket closes at index 3 and Mid(1, 2) gives LD; a position of 1 or less
        // would mean an empty name or no closing bracket.
        const int close = f.CmdFunc.Find(']');
        ASSERT_GT(close, 1) << f.CmdFunc.ToUtf8();
        const CString name = f.CmdFunc.Mid(1, close - 1);
        // Checked before the lookup below, since operator[] would add a missing name.
        ASSERT_EQ(records.m_CmdHelpMap.count(name), 1u) << name.ToUtf8();
        EXPECT_FALSE(records.m_CmdHelpMap[name].Txt.empty()) << name.ToUtf8();
    }
    EXPECT_EQ(records.m_CmdFuncList[34].CmdType, 2010) << "the applied group follows the first 34";
}

TEST_F(VersionRecordTest, SectionsAndCommands)
{
    records.m_LoadInfo.VersionHead = "old";
    ASSERT_EQ(Read("<Info><FirmwareUpgradeInfo><UpgradeMode>3</UpgradeMode></FirmwareUpgradeInfo>"
                   "<VersionInfo><VersionNum>V9</VersionNum></VersionInfo>"
                   "<HelpInfo><Command><CmdFunc>[MOV] a</CmdFunc><CmdType>2010</CmdType><Name>MOV</Name><ID>1</ID>"
                   "<Txt>one</Txt><Txt>two</Txt></Command>"
                   "<Command><CmdFunc>[MOV] b</CmdFunc><Name>MOV</Name><ID>2</ID><Txt>three</Txt></Command>"
                   "<Other><Name>x</Name></Other></HelpInfo>"
                   "<BootStateInfo><DownloadBoot>2</DownloadBoot></BootStateInfo>"
                   "<VersionInfo><VersionType>beta</VersionType></VersionInfo></Info>"),
              1);
    // A reference, so the checks after later reads see the current values.
    const LoadInfo& info = records.m_LoadInfo;
    EXPECT_EQ(info.VersionHead, CString("old")) << "a field the file does not give keeps its value";
    EXPECT_EQ(info.VersionNum, CString("V9"));
    EXPECT_EQ(info.VersionType, CString("beta")) << "sections may come more than once";
    EXPECT_EQ(info.DownloadBoot, 2);
    EXPECT_EQ(info.UpgradeMode, 3);
    ASSERT_EQ(records.m_CmdFuncList.size(), 3u);
    EXPECT_EQ(records.m_CmdFuncList[1].CmdFunc, CString("[MOV] b"));
    EXPECT_EQ(records.m_CmdFuncList[2], CmdFuncItem{}) << "another tag adds an empty entry";
    EXPECT_EQ(records.m_CmdHelpMap["MOV"].ID, 1) << "the first of two names stays";
    EXPECT_EQ(records.m_CmdHelpMap["MOV"].Txt, (std::vector<CString>{"one", "two"}));
    // The Name inside the Other element is not read, so its empty entry is filed under the empty
    // name.
    EXPECT_EQ(records.m_CmdHelpMap.count(""), 1u);

    // A well-formed file with another root still counts as read, while a missing file gives 0
    // without a message.
    EXPECT_EQ(Read("<Version><VersionInfo><VersionNum>V0</VersionNum></VersionInfo></Version>"), 1);
    EXPECT_EQ(info.VersionNum, CString("V9")) << "another root: nothing is read";
    EXPECT_EQ(records.IniLoadInfo(File("none.DQV")), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(VersionRecordTest, DamagedRecordChangesNothing)
{
    // Both texts hold a complete VersionNum before the break, so the empty fields below show that
    // what precedes the damage is not kept.
    const std::string damaged[] = {
        "<Info><VersionInfo><VersionNum>V9</VersionNum></VersionInfo><HelpInfo><Command><Name>A</Name>",
        // An empty label and a long tail: the record of a start-up that
        // read before its buffer.
        "<Info><VersionInfo><VersionNum>V9</VersionNum></VersionInfo><HelpInfo><Command><>\t" +
            std::string(300000, ' '),
    };
    for (const std::string& text : damaged) {
        boxes.Expect(IDOK);
        EXPECT_EQ(Read(text), 0);
        EXPECT_EQ(boxes.Last().stringId, 59800u);
        EXPECT_NE(boxes.Last().text.find("INFO.DQV"), std::string::npos);
        EXPECT_TRUE(records.m_LoadInfo.VersionNum.IsEmpty());
        EXPECT_TRUE(records.m_CmdFuncList.empty());
        EXPECT_TRUE(records.m_CmdHelpMap.empty());
    }
}

} // namespace
} // namespace krtest::version_record_test

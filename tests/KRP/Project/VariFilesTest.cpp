/*
 * Checks how variable tables travel between .vri files and m_VariInfo, a map from file title to
 * variables by number. The tests write files into a temporary folder, call IniVariInfo on the
 * folder and look at the map, or fill the map and let SaveVariXmlFile write one file per title.
 * IniVariInfo returns the number of files with default-style names, not the number of files or
 * variables read, so success has to be judged by the map and the message boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "HostDoubles.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace vari_files_test {

namespace {

constexpr const char* kHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Texts go in unescaped, so markup characters in an argument would become part of the XML;
// VariCONST is fixed at 0.
std::string Variable(int number, const std::string& name, const std::string& type, const std::string& device,
                     const std::string& comment = "")
{
    return "<Variable><VariNO>" + std::to_string(number) + "</VariNO><VariCLASS>VAR</VariCLASS><VariLNAME>" + name +
        "</VariLNAME><VariDATA>" + type + "</VariDATA><VariCONST>0</VariCONST><VariOM>" + device +
        "</VariOM><VariCOMM>" + comment + "</VariCOMM></Variable>";
}

class VariFiles : public ::testing::Test {
protected:
    // A file named by its UTF-8 name.
    void Write(const char* utf8Name, const std::string& body)
    {
        krtest::WriteFileBytes(kr::JoinPath(m_dir.Path(), CString::FromUtf8(utf8Name)), kHead + body);
    }
    // Turns a UTF-8 literal into the CString form in which titles and texts are held, so keys and
    // comparisons with Chinese text must go through it.
    static CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

    krtest::TempDir m_dir;
    krtest::TestApp app;
};

TEST_F(VariFiles, ReadsEveryVariableFileOfTheFolder)
{
    Write("变量1.vri",
          "<Memo>" + Variable(2, "Speed", "WORD", "D10", "电机速度") + Variable(1, "Run", "BOOL", "") + "</Memo>");
    Write("Motor.vri", "<Memo>" + Variable(5, "Torque", "DWORD", "D20") + "</Memo>");
    // Three kinds of damage follow: a root other than Memo, text that ends inside an element, and
    // a byte that cannot occur in UTF-8.
    Write("变量2.vri", "<Other>" + Variable(1, "Lost", "WORD", "") + "</Other>");
    Write("变量3.vri", "<Memo><Variable><VariNO>1</VariNO><VariLNAME>Cut");
    Write("变量4.vri", "<Memo>" + Variable(1, "Odd", "WORD", "D1", "317\xff") + "</Memo>");
    Write("notes.txt", "<Memo>" + Variable(1, "NotRead", "WORD", "") + "</Memo>");

    // The folder is named without its separator, as the project open passes it.
    krtest::ScriptedMessageBox boxes;
    for (int i = 0; i < 3; ++i)
        boxes.Expect(IDOK);
    // 变量1 to 变量4 make 4, the three damaged ones included; Motor.vri is read but does not count.
    EXPECT_EQ(app.IniVariInfo(m_dir.Path()), 4u) << "files named like the default file count, read or not";
    // Each file left out is named to the engineer, never dropped without a word.
    std::vector<std::string> named;
    for (const auto& shown : boxes.All())
        named.push_back(shown.text);
    // The order of a folder listing is not fixed, so the messages are sorted before the
    // comparison.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named,
              (std::vector<std::string>{"文件“变量2.vri”已损坏，未读入。", "文件“变量3.vri”已损坏，未读入。",
                                        "文件“变量4.vri”已损坏，未读入。"}));
    ASSERT_EQ(app.m_VariInfo.size(), 2u);
    const auto& first = app.m_VariInfo.at(Gbk("变量1"));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.begin()->second.VariLNAME, "Run") << "variables in number order";
    EXPECT_EQ(first.at(2).VariOM, "D10");
    EXPECT_EQ(first.at(2).VariCOMM, Gbk("电机速度"));
    EXPECT_EQ(app.m_VariInfo.at("Motor").at(5).VariDATA, "DWORD");
    EXPECT_EQ(app.m_VariInfo.count(Gbk("变量3")), 0u) << "a damaged file adds nothing";
    EXPECT_EQ(app.m_VariInfo.count(Gbk("变量4")), 0u) << "nor one with a text that is no UTF-8";
}

TEST_F(VariFiles, AVariableWithoutNumberWritesIntoTheLastOne)
{
    Write("Set.vri",
          "<Memo>" + Variable(4, "First", "WORD", "") +
              "<Variable><VariLNAME>Second</VariLNAME><VariOM>D9</VariOM></Variable>"
              "<Ignored>x</Ignored></Memo>");
    // The title Set is not a default-style name, hence 0 even though its variable is read; the
    // path may also end in a separator.
    EXPECT_EQ(app.IniVariInfo(m_dir.Path() + "/"), 0u);
    const auto& set = app.m_VariInfo.at("Set");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.at(4).VariLNAME, "Second");
    EXPECT_EQ(set.at(4).VariOM, "D9");
    // The element without VariNO lands in number 4 and replaces just the fields it gives, so the
    // WORD of First survives.
    EXPECT_EQ(set.at(4).VariDATA, "WORD");
}

TEST_F(VariFiles, ATitleReadBeforeKeepsItsVariables)
{
    app.m_VariInfo["Set"][1].VariLNAME = "Kept";
    Write("Set.vri", "<Memo>" + Variable(1, "New", "WORD", "") + "</Memo>");
    app.IniVariInfo(m_dir.Path());
    EXPECT_EQ(app.m_VariInfo.at("Set").at(1).VariLNAME, "Kept");
    // No file at all leaves the table alone.
    EXPECT_EQ(app.IniVariInfo(kr::JoinPath(m_dir.Path(), "missing")), 0u);
    EXPECT_EQ(app.m_VariInfo.size(), 1u);
}

TEST_F(VariFiles, SavedFilesReadBackTheSame)
{
    auto add = [&](const char* title, int n, const char* name, const char* type, const char* om, const char* comment) {
        tagVariInfo& v = app.m_VariInfo[Gbk(title)][n];
        v.VariCLASS = "VAR";
        v.VariLNAME = Gbk(name);
        v.VariDATA = type;
        v.VariCONST = "12";
        v.VariOM = om;
        v.VariCOMM = Gbk(comment);
    };
    // The angle brackets and the ampersand come back unchanged only if the writer escapes them.
    add("变量1", 1, "速度", "WORD", "D100", "电机 <速度> & \"设定\"");
    add("变量1", 7, "Run", "BOOL", "", "");
    add("Motor", 3, "Torque", "DWORD", "D200", "");
    add("Motor", 4, "", "WORD", "D300", "no name, not kept");
    ASSERT_EQ(app.SaveVariXmlFile(m_dir.Path()), 1);

    krtest::TestApp other;
    EXPECT_EQ(other.IniVariInfo(m_dir.Path()), 1u);
    // Variable 4 has no name and was not written; it is removed here, after the save, so that the
    // two maps can be compared one to one.
    app.m_VariInfo[Gbk("Motor")].erase(4);
    ASSERT_EQ(other.m_VariInfo.size(), app.m_VariInfo.size());
    for (const auto& [title, variables] : app.m_VariInfo) {
        SCOPED_TRACE(title.ToUtf8());
        ASSERT_EQ(other.m_VariInfo.count(title), 1u);
        const auto& read = other.m_VariInfo.at(title);
        ASSERT_EQ(read.size(), variables.size());
        for (const auto& [number, v] : variables) {
            const tagVariInfo& r = read.at(number);
            EXPECT_EQ(r.VariCLASS, v.VariCLASS);
            EXPECT_EQ(r.VariLNAME, v.VariLNAME);
            EXPECT_EQ(r.VariDATA, v.VariDATA);
            EXPECT_EQ(r.VariCONST, v.VariCONST);
            EXPECT_EQ(r.VariOM, v.VariOM);
            EXPECT_EQ(r.VariCOMM, v.VariCOMM);
        }
    }
}

TEST_F(VariFiles, TitlesThatLeaveTheFolderAreNotWritten)
{
    app.m_VariInfo["../outside"][1] = tagVariInfo{"VAR", "A", "WORD", "", "", ""};
    app.m_VariInfo["Good"][1] = tagVariInfo{"VAR", "B", "WORD", "", "", ""};
    // The save goes to a subfolder so that ../outside would still land inside the temporary
    // folder, where the test can look for it.
    CString inner = kr::JoinPath(m_dir.Path(), "inner");
    ASSERT_TRUE(kr::CreateDirectories(inner));
    // One refused title makes the result 0 but does not stop the save: Good.vri is written all the
    // same.
    EXPECT_EQ(app.SaveVariXmlFile(inner), 0);
    EXPECT_FALSE(kr::PathExists(kr::JoinPath(m_dir.Path(), "outside.vri")));
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(inner, "Good.vri")));
}

} // namespace

} // namespace vari_files_test

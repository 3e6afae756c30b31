/*
 * Checks CXmlWriter by the bytes it leaves on disk and by reading them back with CXmlReader. Open
 * comes first, AddElem appends an element at the current level, IntoElem and OntoElem move between
 * levels, and Save puts the finished document in the target's place. Until then the output goes to
 * a ".bak" file beside the target, which the disk-full tests use to make writing fail. A
 * constructor argument of 1 selects the packed form, whose texts are converted to UTF-8.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "FileSystem.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "XmlFixture.h"

namespace xml_writer_test {

namespace {

class XmlWriterTest : public XmlFixture { };

TEST_F(XmlWriterTest, LayoutOfTheDocument)
{
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    EXPECT_EQ(writer.AddElem("Root", ""), 1);
    // Opens the element added last, so that A and B become children of Root.
    EXPECT_EQ(writer.IntoElem(), 1);
    EXPECT_EQ(writer.AddElem("A", 1), 1);
    EXPECT_EQ(writer.AddElem("B", "x&y"), 1);
    EXPECT_EQ(writer.OntoElem(), 1);
    EXPECT_FALSE(kr::PathExists(Path())) << "the target appears only on Save";
    ASSERT_EQ(writer.Save(), 1);
    // The header ends with a line break and Root begins with one, hence the empty line between
    // them. Children are indented by one tab per level, and nothing follows the last end tag.
    EXPECT_EQ(krtest::ReadFileBytes(Path()),
              std::string(kHeader) + "\r\n<Root>\r\n\t<A>1</A>\r\n\t<B>x&amp;y</B>\r\n</Root>");
    EXPECT_FALSE(kr::PathExists(Path("part.xml.bak")));
}

TEST_F(XmlWriterTest, DeeperLevelsAndEmptyTexts)
{
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    writer.AddElem("Root", "");
    writer.IntoElem();
    writer.AddElem("Group", "");
    writer.IntoElem();
    writer.AddElem("Item", 5);
    writer.AddElem("Empty", "");
    // Leaving Group makes Tail its sibling, indented by one tab and not two.
    writer.OntoElem();
    writer.AddElem("Tail", "t");
    writer.OntoElem();
    ASSERT_EQ(writer.Save(), 1);
    // An element that was entered has its end tag on a line of its own, as Group does. One that
    // was not, such as Empty, is closed directly behind its text.
    EXPECT_EQ(krtest::ReadFileBytes(Path()),
              std::string(kHeader) +
                  "\r\n<Root>\r\n\t<Group>\r\n\t\t<Item>5</Item>\r\n\t\t<Empty></Empty>\r\n\t</Group>"
                  "\r\n\t<Tail>t</Tail>\r\n</Root>");
}

TEST_F(XmlWriterTest, TextsAreEscapedOnceAndReadBack)
{
    // An & is escaped even where the text already looks like an entity: "&amp;" is written as
    // "&amp;amp;" and reads back as the five characters given. Blanks and signs such as + and =
    // stay as they are.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"a\r\nb", "a&#x0D;&#x0A;b"},
        {"x&y", "x&amp;y"},
        {"<>\"'", "&lt;&gt;&quot;&apos;"},
        {"\t1 + 2 = 3;", "&#x09;1 + 2 = 3;"},
        {"&amp;", "&amp;amp;"},
        {"\x01|\x10|\x1B|\x1F| ", "&#x01;|&#x10;|&#x1B;|&#x1F;| "}, // every byte below 0x20
    };
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    writer.AddElem("Root", "");
    writer.IntoElem();
    for (const auto& c : cases)
        writer.AddElem("Text", c.text);
    writer.OntoElem();
    ASSERT_EQ(writer.Save(), 1);
    // Taken as raw bytes, so the escaped form is checked apart from the reader. A writer and a
    // reader that shared one mistake would otherwise agree with each other.
    const std::string file = krtest::ReadFileBytes(Path());

    CXmlReader reader;
    ASSERT_EQ(reader.Load(Path(), "Root", 0), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    for (const auto& c : cases) {
        EXPECT_NE(file.find(std::string("<Text>") + c.written + "</Text>"), std::string::npos) << c.written;
        // The texts are siblings written in table order, so each step must land on the text of the
        // current row.
        ASSERT_EQ(reader.NextElem("Text"), 1);
        EXPECT_STREQ(reader.GetDataTxt(), c.text);
    }
    EXPECT_EQ(reader.NextElem(), 0);
}

TEST_F(XmlWriterTest, AttributesInOrderAndEncoded)
{
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    writer.AddElem("Root", "");
    writer.IntoElem();
    CXmlElement element;
    element.m_strTagName = "Axis";
    element.m_strDataTxt = "t";
    // Attributes are written in the order they were set: No stays ahead of Name, although sorting
    // would swap them.
    element.m_mapAttrib.SetAt("No", "12");
    element.m_mapAttrib.SetAt("Name", "x<y");
    ASSERT_EQ(writer.AddElem(element), 1);
    // AddElem also writes to the element it is given, filling m_strXmlTagName from the tag name.
    EXPECT_EQ(element.m_strXmlTagName, "Axis");
    writer.OntoElem();
    ASSERT_EQ(writer.Save(), 1);
    EXPECT_EQ(krtest::ReadFileBytes(Path()),
              std::string(kHeader) + "\r\n<Root>\r\n\t<Axis No=\"12\" Name=\"x&lt;y\">t</Axis>\r\n</Root>");

    CXmlReader reader;
    ASSERT_EQ(reader.Load(Path(), "Root"), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    ASSERT_EQ(reader.NextElem("Axis"), 1);
    EXPECT_EQ(reader.GetAttribCount(), 2);
    EXPECT_EQ(reader.GetAttribInt("No"), 12);
    EXPECT_STREQ(reader.GetAttribTxt("Name"), "x<y");
    // A missing attribute reads as an empty text, as does the tag name at an index past the end,
    // here 2 of 0 and 1.
    EXPECT_STREQ(reader.GetAttribTxt("Missing"), "");
    EXPECT_STREQ(reader.GetAttribTagName(1), "Name");
    EXPECT_EQ(reader.GetAttribInt(0), 12);
    EXPECT_STREQ(reader.GetAttribTagName(2), "");
}

TEST_F(XmlWriterTest, LevelsMustBeOpenToEnterOrLeave)
{
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    // Nothing has been added yet, so there is no element to enter and no level to leave.
    EXPECT_EQ(writer.IntoElem(), 0);
    EXPECT_EQ(writer.OntoElem(), 0);
    writer.AddElem("Root", "");
    EXPECT_EQ(writer.IntoElem(), 1);
    // Root is already open and has no child so far; entering again needs a new element first.
    EXPECT_EQ(writer.IntoElem(), 0);
    EXPECT_EQ(writer.OntoElem(), 1);
    EXPECT_EQ(writer.OntoElem(), 0);
}

TEST_F(XmlWriterTest, AWriterNotSavedLeavesTheTarget)
{
    krtest::WriteFileBytes(Path(), "old");
    {
        // The block ends without a Save, so the destructor has to discard the output, remove the
        // ".bak" file and leave the old target alone.
        CXmlWriter writer(1);
        ASSERT_EQ(writer.Open(Path()), 1);
        writer.AddElem("Root", "new");
    }
    EXPECT_EQ(krtest::ReadFileBytes(Path()), "old");
    EXPECT_FALSE(kr::PathExists(Path("part.xml.bak")));
}

// The ".bak" file is made to point at a device that is always full.
class XmlWriterDiskFullTest : public XmlWriterTest {
protected:
    void SetUp() override
    {
        krtest::WriteFileBytes(Path(), "old");
        // Opening /dev/full works, but writing to it fails for lack of space. Open therefore still
        // answers 1 in these tests and the failure comes with the first bytes really written.
        ASSERT_EQ(::symlink("/dev/full", kr::ToOsPath(Path("part.xml.bak")).c_str()), 0);
    }
    void ExpectOldFileKept()
    {
        EXPECT_EQ(krtest::ReadFileBytes(Path()), "old");
        // /dev/full itself goes on existing, so this holds only once the link has been removed.
        EXPECT_FALSE(kr::PathExists(Path("part.xml.bak")));
    }
    // 2 << 20 is 2097152 bytes, twice the 1 MiB buffer, so AddElem has to write before it returns
    // and cannot leave the failure to Save.
    const std::string m_bigText = std::string(2 << 20, 'x'); // more than the buffer holds
};

TEST_F(XmlWriterDiskFullTest, FailedWriteThrowsTheGivenObject)
{
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    // A local object, so the writer must not delete it, and the handler below does not either.
    CFileException given(CFileException::diskFull);
    try {
        writer.AddElem("Root", m_bigText.c_str(), &given);
        ADD_FAILURE() << "no exception";
    } catch (CException* thrown) {
        // Compares addresses: the very object handed in is thrown, not a copy or a new one.
        EXPECT_EQ(thrown, &given);
    }
    EXPECT_EQ(writer.GetLastError(), 1);
    // The error stays with the writer, so Save refuses to replace the target with a partial
    // document.
    EXPECT_EQ(writer.Save(), 0);
    ExpectOldFileKept();
}

TEST_F(XmlWriterDiskFullTest, FailedWriteWithoutObjectAnswersZero)
{
    CXmlWriter writer;
    ASSERT_EQ(writer.Open(Path()), 1);
    // Without an exception object the same failure is told by the return value alone.
    EXPECT_EQ(writer.AddElem("Root", m_bigText.c_str()), 0);
    EXPECT_EQ(writer.Save(), 0);
    ExpectOldFileKept();
}

TEST_F(XmlWriterDiskFullTest, FailedPackedSaveKeepsTheTarget)
{
    CXmlWriter writer(1);
    ASSERT_EQ(writer.Open(Path()), 1);
    // The short text fits in the buffer, so nothing has been written and the failure is still to
    // come in Save.
    EXPECT_EQ(writer.AddElem("Root", "text"), 1);
    EXPECT_EQ(writer.Save(), 0);
    EXPECT_EQ(writer.GetLastError(), 1);
    ExpectOldFileKept();
}

// A packed text longer than the buffer is packed beside the writing: the
// failure of its file reaches the writer and the save, and nothing waits.
TEST_F(XmlWriterDiskFullTest, FailedPackingBesideTheWritingFailsTheSave)
{
    CXmlWriter writer(1);
    ASSERT_EQ(writer.Open(Path()), 1);
    int added = 1;
    // An element takes at least 12 bytes, "<Var>0</Var>", so a buffer of 1 MiB is full after at
    // most 87382 of them. Packing runs beside the loop, so its failure may reach AddElem some
    // calls later; the loop stops at the first 0.
    for (int i = 0; i < 400000 && added; ++i)
        added = writer.AddElem("Var", i * 7919);
    EXPECT_EQ(added, 0) << "a buffer handed over after the failure is refused";
    EXPECT_EQ(writer.GetLastError(), 1);
    EXPECT_EQ(writer.Save(), 0);
    ExpectOldFileKept();
}

TEST_F(XmlWriterTest, PackedRoundTripWithChineseTexts)
{
    const CString name = CString::FromUtf8("输入继电器X0的注释");
    CString longText;
    // Adds whole phrases until the length exceeds 600, which gives a text long enough to show a
    // conversion that stops early.
    while (longText.GetLength() <= 600)
        longText += CString::FromUtf8("梯形图程序注释，");
    {
        // The writer lives in its own block and is gone before the file is opened for reading.
        CXmlWriter writer(1);
        ASSERT_EQ(writer.Open(Path()), 1);
        writer.AddElem("KRP", "");
        writer.IntoElem();
        writer.AddElem("FileVer", "0002");
        writer.AddElem("Comment", name);
        writer.AddElem("Remark", longText);
        writer.AddElem("Count", -5);
        writer.OntoElem();
        ASSERT_EQ(writer.Save(), 1);
    }
    // On disk: the packed form of UTF-8 text behind the byte order mark.
    const std::string packed = krtest::ReadFileBytes(Path());
    std::vector<BYTE> text;
    // The last argument bounds the unpacked size at 1 MiB, ample for this small document.
    ASSERT_EQ(kr::LzwUnpack(reinterpret_cast<const BYTE*>(packed.data()), packed.size(), text, 1 << 20),
              kr::LzwResult::Done);
    const std::string plain(text.begin(), text.end());
    // With start position 0, rfind can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(plain.rfind(kHeader, 0), 0u);
    EXPECT_NE(plain.find("<Comment>" + name.ToUtf8() + "</Comment>"), std::string::npos);

    CXmlReader reader;
    ASSERT_EQ(reader.Load(Path(), "KRP", 1), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    ASSERT_EQ(reader.NextElem("FileVer"), 1);
    EXPECT_STREQ(reader.GetDataTxt(), "0002");
    ASSERT_EQ(reader.NextElem(), 1);
    EXPECT_EQ(CString(reader.GetDataTxt()), name);
    // The second call must return the text already converted; treating it as UTF-8 once more would
    // garble it.
    EXPECT_EQ(CString(reader.GetDataTxt()), name) << "asked twice, converted once";
    ASSERT_EQ(reader.NextElem(), 1);
    EXPECT_EQ(CString(reader.GetDataTxt()), longText) << "long texts are converted whole";
    ASSERT_EQ(reader.NextElem("Count"), 1);
    EXPECT_EQ(reader.GetDataInt(), -5);
    EXPECT_EQ(reader.NextElem(), 0);
    EXPECT_EQ(reader.OntoElem(), 1);
}

TEST_F(XmlWriterTest, LargeDocumentsAreWrittenAndReadWhole)
{
    // Plain: more than the 1 MiB buffer, written in blocks. Packed: far more
    // than 128000 bytes once packed.
    constexpr int kCount = 40000;
    // 100003 is prime and exceeds the 40000 indices, so the names are all different without
    // running in order: 12 gives 95028 and 13 gives 2944. A Var read out of place would show up by
    // its name.
    auto name = [](int i) { return CString::FromUtf8("变量") + CString(std::to_string(i * 7919 % 100003)); };
    for (int packed : {0, 1}) {
        SCOPED_TRACE(packed);
        {
            CXmlWriter writer(packed);
            ASSERT_EQ(writer.Open(Path()), 1);
            writer.AddElem("KRP", "");
            writer.IntoElem();
            for (int i = 0; i < kCount; ++i) {
                writer.AddElem("Var", "");
                writer.IntoElem();
                writer.AddElem("Name", name(i));
                writer.AddElem("Device", i);
                writer.OntoElem();
            }
            writer.OntoElem();
            ASSERT_EQ(writer.Save(), 1);
        }
        // Makes sure the sizes the test is about were really reached, in case the layout or the
        // packing changes.
        ASSERT_GT(krtest::ReadFileBytes(Path()).size(), packed ? 128000u : 1048576u);

        CXmlReader reader;
        ASSERT_EQ(reader.Load(Path(), "KRP", packed), 1);
        ASSERT_EQ(reader.IntoElem(), 1);
        int n = 0;
        // Finds the next Var and opens it in one step. It relies on the OntoElem at the end of the
        // loop, which returns to the level of the Vars.
        while (reader.IntoElem("Var")) {
            ASSERT_EQ(reader.NextElem("Name"), 1);
            // Only packed files have their texts converted on reading.
            const CString expected = packed ? name(n) : CString(name(n).ToUtf8());
            ASSERT_EQ(CString(reader.GetDataTxt()), expected);
            ASSERT_EQ(reader.NextElem("Device"), 1);
            ASSERT_EQ(reader.GetDataInt(), n);
            // Device is the last child; a further one would mean the reader had run on into the
            // next Var.
            EXPECT_EQ(reader.NextElem(), 0);
            reader.OntoElem();
            ++n;
        }
        // The loop also ends when reading fails, so the count is what proves that the document
        // came through to its end.
        EXPECT_EQ(n, kCount);
    }
}

} // namespace

} // namespace xml_writer_test

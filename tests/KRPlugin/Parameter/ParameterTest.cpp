/*
 * Tests the plugin's exported functions that load and save the parameter, option and FUNC files of
 * a document, and those that answer conversion queries. Saving writes to temporary names and
 * registers the targets in the document's m_TempFiles, so a test calls Flush before it reads a
 * saved file back under its real name. Loading an option file leads on to the FUNC file it names,
 * which fills the coupler's list of 16 entries. The registry queries run on an in-memory store,
 * and the last test loads the built library to look up its export names.
 */
#include <gtest/gtest.h>

#include "ByteBuilder.h"
#include "Common.h"
#include "FileSystem.h"
#include "HostDoubles.h"
#include "KRPlugin/Parameter/Parameter.h"
#include "Library.h"
#include "Registry.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "TempDir.h"

namespace parameter_test {

namespace {

using krtest::ByteBuilder;
using krtest::ReadFileBytes;
using krtest::TestApp;
using krtest::TestDoc;
using krtest::WriteFileBytes;

// The length is given because the literal contains zero bytes; without it the string would end
// after the first byte.
const std::string kDefaults("\x0A\0\0\0\x01\0\0\0\0\0\0\0\0\0", 14);

class FileTest : public ::testing::Test {
protected:
    // The document is given the coupler's address, so the coupler is declared before it and
    // destroyed after it.
    FileTest() : doc(&coupler) { }
    std::string Block() const { return std::string(doc.m_Parameter.begin(), doc.m_Parameter.end()); }
    CArray<tagFuncInfo>& Funcs() { return coupler.GetFuncInfoList(); }
    // What saving the document does with the files registered: each
    // temporary file is moved over its target.
    void Flush()
    {
        // A failed ASSERT leaves only this helper, not the calling test, and the list then stays
        // uncleared.
        for (const CString& target : doc.m_TempFiles)
            ASSERT_TRUE(kr::MoveFileReplace(MakeTempFileName(target), target));
        // Once moved, the temporary files are gone, so a second Flush must not find the old
        // targets in the list.
        doc.m_TempFiles.RemoveAll();
    }
    TestApp app;
    krtest::TempDir dir;
    CTCoupler coupler;
    TestDoc doc;
};

TEST_F(FileTest, ParameterFileOfExactlyFourteenBytes)
{
    for (BYTE b = 1; b <= 14; ++b)
        doc.m_Parameter.Add(b);
    CString path = dir.File("main.prm");
    EXPECT_EQ(SaveParameterFile(&doc, path), 0);
    EXPECT_EQ(SaveParameterFile(nullptr, path), -10);
    // Written under the temporary name and registered; the target is untouched.
    EXPECT_FALSE(kr::PathExists(path));
    ASSERT_EQ(doc.m_TempFiles.GetSize(), 1);
    EXPECT_EQ(doc.m_TempFiles[0], path);
    // The temporary name replaces the first letter of the extension with a dollar sign: main.prm
    // is written as main.$rm.
    EXPECT_EQ(ReadFileBytes(dir.File("main.$rm")), Block());
    Flush();

    // Emptied so that the bytes compared below can only come from the file.
    doc.m_Parameter.RemoveAll();
    EXPECT_EQ(LoadParameterFile(&doc, path), 0);
    EXPECT_EQ(krtest::Hex(Block()), "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E ");
    EXPECT_EQ(doc.m_ReadOnly, 0);
}

TEST_F(FileTest, ParameterFileOfAnotherLengthGivesTheDefaults)
{
    // Covers an empty file, one byte to either side of the valid 14, and a much longer file.
    for (size_t length : {0, 13, 15, 40}) {
        CString path = dir.File("odd.prm");
        WriteFileBytes(path, std::string(length, '\x55'));
        // Leaves a stray byte in the block, so the comparison fails if loading appends the
        // defaults instead of replacing what was there.
        doc.m_Parameter.Add(9);
        EXPECT_EQ(LoadParameterFile(&doc, path), 0);
        EXPECT_EQ(Block(), kDefaults) << length;
        // Falling back to the defaults must not rewrite the file on disk.
        EXPECT_EQ(ReadFileBytes(path).size(), length);
    }
    // A missing parameter file counts as success with defaults, whereas a missing option file
    // throws.
    EXPECT_EQ(LoadParameterFile(&doc, dir.File("missing.prm")), 0);
    EXPECT_EQ(Block(), kDefaults);

    // A longer block is saved whole; read back, it gives the defaults.
    doc.m_Parameter.RemoveAll();
    for (int i = 0; i < 20; ++i)
        doc.m_Parameter.Add(1);
    CString path = dir.File("long.prm");
    SaveParameterFile(&doc, path);
    Flush();
    EXPECT_EQ(ReadFileBytes(path).size(), 20u);
    LoadParameterFile(&doc, path);
    EXPECT_EQ(Block(), kDefaults);
}

TEST_F(FileTest, OptionAndFuncFilesWrittenAndReadBackByteExact)
{
    // Creates the entries; indexing the list before this would reach into an empty array.
    kr::plugin::InitFuncSettings(&doc);
    Funcs()[0].Name = "PID1";
    Funcs()[0].Comment = CString::FromUtf8("温度控制");
    Funcs()[15].Name = "LAST";
    CString path = dir.File("main.opt");
    EXPECT_EQ(SaveOptionFile(&doc, path), 0);
    // The FUNC file is registered ahead of the option file that names it, so Flush moves it into
    // place first.
    ASSERT_EQ(doc.m_TempFiles.GetSize(), 2);
    EXPECT_EQ(doc.m_TempFiles[0], dir.File("main.dfc"));
    EXPECT_EQ(doc.m_TempFiles[1], path);

    std::string option = ReadFileBytes(dir.File("main.$pt"));
    // The related files are stored by name alone, without their folder.
    std::string expected = ByteBuilder()
                               .I32(4096)
                               .Text("LOP")
                               .Text(coupler.GetPLCName().Std())
                               .I32(2)
                               .Text("main.mon")
                               .Text("main.dfc")
                               .Str();
    EXPECT_EQ(krtest::Hex(option), krtest::Hex(expected));
    // The comment is expected in CString's own encoding, not in UTF-8. Only the comment is quoted,
    // and all 16 entries get a line even when empty.
    std::string lines = "PID1,\"" + CString::FromUtf8("温度控制").Std() + "\"\r\n";
    for (int i = 1; i < 15; ++i)
        lines += ",\"\"\r\n";
    lines += "LAST,\"\"\r\n";
    EXPECT_EQ(ReadFileBytes(dir.File("main.$fc")), lines);

    Flush();
    // Clears the entries set above, so the values checked next must have come from the files.
    kr::plugin::InitFuncSettings(&doc);
    EXPECT_EQ(LoadOptionFile(&doc, path), 0);
    ASSERT_EQ(Funcs().GetSize(), 16);
    EXPECT_EQ(Funcs()[0].Name, "PID1");
    EXPECT_EQ(Funcs()[0].Comment, CString::FromUtf8("温度控制"));
    EXPECT_EQ(Funcs()[15].Name, "LAST");
    EXPECT_EQ(Funcs()[15].Number, 15);

    // Saved again, the same bytes.
    SaveOptionFile(&doc, path);
    EXPECT_EQ(ReadFileBytes(dir.File("main.$pt")), option);
    EXPECT_EQ(ReadFileBytes(dir.File("main.$fc")), lines);
}

std::string OptionFile(int version, const char* magic, const char* funcName)
{
    // The PLC name is just "x" and no a.mon is created, yet the tests below load these files with
    // result 0.
    return ByteBuilder().I32(version).Text(magic).Text("x").I32(2).Text("a.mon").Text(funcName).Str();
}

TEST_F(FileTest, OptionFileVersionAndMagic)
{
    WriteFileBytes(dir.File("a.dfc"), "F1,\"one\"\r\n");
    kr::plugin::InitFuncSettings(&doc);
    // A marker to tell a load that leaves the entries alone from one that empties them.
    Funcs()[0].Name = "KEEP";

    // The magic is case-sensitive, and a mismatch returns -1 before the entries are touched.
    WriteFileBytes(dir.File("a.opt"), OptionFile(4096, "lop", "a.dfc"));
    EXPECT_EQ(LoadOptionFile(&doc, dir.File("a.opt")), -1);
    EXPECT_EQ(Funcs()[0].Name, "KEEP");

    // One below the current version is accepted, but the entries come out empty although a.dfc
    // exists, so the FUNC file is not read for it.
    WriteFileBytes(dir.File("a.opt"), OptionFile(4095, "LOP", "a.dfc"));
    EXPECT_EQ(LoadOptionFile(&doc, dir.File("a.opt")), 0);
    EXPECT_EQ(Funcs()[0].Name, "");
    EXPECT_EQ(Funcs().GetSize(), 16);

    WriteFileBytes(dir.File("a.opt"), OptionFile(4096, "LOP", "a.dfc"));
    EXPECT_EQ(LoadOptionFile(&doc, dir.File("a.opt")), 0);
    EXPECT_EQ(Funcs()[0].Name, "F1");
    EXPECT_EQ(Funcs()[0].Comment, "one");

    // An empty path is no error: it resets the entries and returns 0.
    EXPECT_EQ(LoadOptionFile(&doc, ""), 0);
    EXPECT_EQ(Funcs()[0].Name, "");
    EXPECT_THROW(LoadOptionFile(&doc, dir.File("none.opt")), CFileException);
    // Two bytes cannot hold the four-byte version, so reading runs off the end. The length is
    // needed because the first byte is zero.
    WriteFileBytes(dir.File("short.opt"), std::string("\x00\x10", 2));
    EXPECT_THROW(LoadOptionFile(&doc, dir.File("short.opt")), CArchiveException);
}

// The FUNC file an option file names is read from the option file's own
// folder only, whatever folder or drive the stored name carries.
TEST_F(FileTest, FuncFileIsOnlyReadFromTheOptionFilesFolder)
{
    krtest::TempDir elsewhere;
    // Both folders hold an a.dfc with different contents, so the name loaded shows which of them
    // was read.
    WriteFileBytes(elsewhere.File("a.dfc"), "OUTSIDE,\"x\"\r\n");
    WriteFileBytes(dir.File("a.dfc"), "INSIDE,\"y\"\r\n");
    CString outside = elsewhere.File("a.dfc");
    // A drive path with backslashes, a path through the parent folder and a bare name must all
    // come down to a.dfc beside the option file.
    for (const char* stored : {"C:\\lib\\a.dfc", "../a.dfc", "a.dfc"}) {
        WriteFileBytes(dir.File("a.opt"), OptionFile(4096, "LOP", stored));
        EXPECT_EQ(LoadOptionFile(&doc, dir.File("a.opt")), 0) << stored;
        EXPECT_EQ(Funcs()[0].Name, "INSIDE") << stored;
    }
    WriteFileBytes(dir.File("a.opt"), OptionFile(4096, "LOP", outside));
    EXPECT_EQ(LoadOptionFile(&doc, dir.File("a.opt")), 0);
    EXPECT_EQ(Funcs()[0].Name, "INSIDE");

    // Nothing of that name in the folder: the message and empty entries.
    krtest::ScriptedMessageBox box;
    for (const char* stored : {"gone.dfc", "..", ""}) {
        WriteFileBytes(dir.File("a.opt"), OptionFile(4096, "LOP", stored));
        // The answer has to be queued before the call that shows the message box.
        box.Expect(IDOK);
        // A FUNC file that cannot be read does not fail the option file: the result is still 0.
        EXPECT_EQ(LoadOptionFile(&doc, dir.File("a.opt")), 0);
        EXPECT_EQ(box.Last().stringId, 4024u);
        EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        // rfind with position 0 matches at the start only, so the message may go on after this
        // sentence.
        EXPECT_EQ(box.Last().text.rfind("FUNC文件读取失败。", 0), 0u);
        EXPECT_EQ(Funcs()[0].Name, "");
    }
}

TEST_F(FileTest, FuncFileLinesFillTheEntriesInOrder)
{
    CString path = dir.File("f.dfc");
    // A line without a comma gives a name and no comment, and an empty line still uses up an
    // entry.
    WriteFileBytes(path, "A,\"a\"\r\nB\r\n\r\n");
    EXPECT_EQ(kr::plugin::LoadFuncSettings(&doc, path), 0);
    EXPECT_EQ(Funcs()[0].Name, "A");
    EXPECT_EQ(Funcs()[0].Comment, "a");
    EXPECT_EQ(Funcs()[1].Name, "B");
    EXPECT_EQ(Funcs()[1].Comment, "");
    for (int i = 2; i < 16; ++i)
        EXPECT_TRUE(Funcs()[i].Name.IsEmpty() && Funcs()[i].Comment.IsEmpty()) << i;

    std::string many;
    // Four lines more than there are entries: N16 to N19 are dropped and the list does not grow.
    for (int i = 0; i < 20; ++i)
        many += "N" + std::to_string(i) + ",\"c\"\r\n";
    WriteFileBytes(path, many);
    kr::plugin::LoadFuncSettings(&doc, path);
    EXPECT_EQ(Funcs().GetSize(), 16);
    EXPECT_EQ(Funcs()[15].Name, "N15");

    // A line longer than a record does not spill into the next entry, and a
    // last line without its line end is still read.
    WriteFileBytes(path, std::string(400, 'L') + ",\"c\"\r\nNEXT,\"n\"");
    kr::plugin::LoadFuncSettings(&doc, path);
    EXPECT_EQ(Funcs()[1].Name, "NEXT");
    EXPECT_EQ(Funcs()[1].Comment, "n");
    EXPECT_LE(Funcs()[0].Name.GetLength(), 254);

    // A missing file is reported with -1, and the list still has its 16 entries for callers that
    // index it.
    EXPECT_EQ(kr::plugin::LoadFuncSettings(&doc, dir.File("none.dfc")), -1);
    EXPECT_EQ(Funcs().GetSize(), 16);
    EXPECT_EQ(ImportFuncSettings(&doc, ""), -1);
    EXPECT_EQ(ImportFuncSettings(&doc, dir.File("none.dfc")), -1);
    WriteFileBytes(path, "IMP,\"i\"\r\n");
    EXPECT_EQ(ImportFuncSettings(&doc, path), 0);
    EXPECT_EQ(Funcs()[0].Name, "IMP");
}

TEST_F(FileTest, OverlongFuncEntriesAreCutToOneLine)
{
    kr::plugin::InitFuncSettings(&doc);
    // Sized so that the limit of 255 bytes falls inside the comment: 200 for the name, 3 for the
    // comma and quotes and 2 for the line end leave 50.
    Funcs()[0].Name = CString(std::string(200, 'N'));
    std::string comment = "c";
    for (int i = 0; i < 30; ++i)
        comment += "中";
    Funcs()[0].Comment = CString::FromUtf8(comment);
    CString path = dir.File("cut.dfc");
    kr::plugin::SaveFuncSettings(&doc, path);
    Flush();
    std::string bytes = ReadFileBytes(path);
    size_t end = bytes.find("\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end + 2, 255u);
    kr::plugin::LoadFuncSettings(&doc, path);
    EXPECT_EQ(Funcs()[0].Name.GetLength(), 200);
    // Had the saved line been longer than a record, its tail could have turned up here as a second
    // entry.
    EXPECT_EQ(Funcs()[1].Name, "");
    // Cut at a character boundary: 50 bytes leave room for "c" and 24 whole characters.
    CString cut = Funcs()[0].Comment;
    // Each of these characters takes two bytes: 1 + 24 x 2 = 49, and a 25th would need 51.
    EXPECT_EQ(cut.GetLength(), 49);
    // Half a character left at the end would not survive the trip through UTF-8 and back.
    EXPECT_EQ(CString::FromUtf8(cut.ToUtf8()), cut);
}

TEST(ConversionQueries, RegistryBitsAndTheDocumentsFlag)
{
    kr::CMemorySettingsStore store;
    // Redirects registry access to memory, so the test neither reads nor changes the user's
    // settings.
    kr::ISettingsStore* previous = kr::SetSettingsStore(&store);
    EXPECT_EQ(QuerySavingAfterConversion(), 0);
    EXPECT_EQ(QueryEditAllLdrConv(), 0);
    const char* key = "Software\\KR\\KRPLC\\DefaultProgram";
    WriteRegDword(HKEY_CURRENT_USER, key, "Conversion", 8);
    WriteRegDword(HKEY_CURRENT_USER, key, "AllLdrOptParameter", 4);
    // Conversion holding 8 turns the first query on. The second query needs the same bit in its
    // own value: 4 alone gives 0, and 0xC, which is 8 + 4, gives 1.
    EXPECT_EQ(QuerySavingAfterConversion(), 1);
    EXPECT_EQ(QueryEditAllLdrConv(), 0);
    WriteRegDword(HKEY_CURRENT_USER, key, "AllLdrOptParameter", 0xC);
    EXPECT_EQ(QueryEditAllLdrConv(), 1);
    // A value of the wrong type counts as not set, even though its text reads 8.
    WriteRegString(HKEY_CURRENT_USER, key, "Conversion", "8");
    EXPECT_EQ(QuerySavingAfterConversion(), 0);
    // Must be reached before the function ends, because the store is a local object and later
    // tests would otherwise use a dangling pointer.
    kr::SetSettingsStore(previous);

    TestDoc doc;
    EXPECT_EQ(QueryDownloadingAfterConversion(&doc), 0);
    SetDownloadingAfterConversion(&doc);
    EXPECT_EQ(QueryDownloadingAfterConversion(&doc), 1);
    // The reset is checked on the document's field itself, which is where the flag lives.
    ResetDownloadingAfterConversion(&doc);
    EXPECT_EQ(doc.m_DownloadAfterConversion, 0);
}

TEST(ParameterExports, PlainNamesExceptTheImport)
{
    HMODULE h = LoadLibrary(CString(KR_BIN_DIR) + "/KRPlugin.krp");
    // Stops here on failure, since the lookups below need a valid handle.
    ASSERT_NE(h, nullptr) << GetLibraryError().GetString();
    for (const char* name : {"LoadParameterFile", "SaveParameterFile", "LoadOptionFile", "SaveOptionFile",
                             "QuerySavingAfterConversion", "QueryEditAllLdrConv", "QueryDownloadingAfterConversion",
                             "ResetDownloadingAfterConversion", "SetDownloadingAfterConversion"})
        EXPECT_NE(GetProcAddress(h, name), nullptr) << name;
    // The import is exported with C++ linkage, so it is found only under its mangled name. That
    // name encodes the parameter types, a CKRMXDoc pointer and a CString by value, so changing the
    // signature breaks callers that look it up.
    EXPECT_EQ(GetProcAddress(h, "ImportFuncSettings"), nullptr);
    EXPECT_NE(GetProcAddress(h, "_Z18ImportFuncSettingsP8CKRMXDoc7CString"), nullptr);
    FreeLibrary(h);
}

} // namespace

} // namespace parameter_test

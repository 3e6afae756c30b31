/*
 * Writes ladder programs with SaveLadder, reads them back with LoadLadder and compares bytes and
 * documents, for intact, older and damaged input. The Save and Load helpers do this in memory,
 * mostly on the program that FillProgram builds. Loading does more than copy: it renumbers the
 * continuation marks and joins the statements' code into m_ProgramCode. A loaded program can
 * therefore differ from the saved one, and exact byte comparisons of a filled program start with
 * the second save.
 */
#include <gtest/gtest.h>

#include "ByteBuilder.h"
#include "HostDoubles.h"
#include "TempDir.h"

namespace program_file_test {

namespace {

using krtest::ByteBuilder;
using krtest::TestApp;
using krtest::TestDoc;

std::string Save(CTCoupler& coupler, TestDoc& doc)
{
    return krtest::StoreBytes([&](CArchive& ar) { coupler.SaveLadder(&doc, ar); });
}

// For input that must load: the result 0 means success. Damaged input throws instead, so that test
// calls LoadLadder itself.
void Load(CTCoupler& coupler, TestDoc& doc, const std::string& bytes)
{
    CMemFile file(krtest::ToVector(bytes));
    // The archive reads from the file object, so it is declared second and therefore destroyed
    // first.
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(coupler.LoadLadder(&doc, ar), 0);
}

// Gives the document's own statement, counted from 0, so changes made through the reference go
// straight into the document.
CContactMemZone& Row(TestDoc& doc, int n) { return *doc.m_pContactMemZoneArray->GetAt(n); }

// Two continuation pairs with numbers from an earlier numbering, a labelled
// rung with a comment, object code and Chinese texts.
void FillProgram(TestDoc& doc)
{
    doc.AddStatements(4);
    Row(doc, 0).SetKeyString("P0");
    Row(doc, 0).SetInlineComment(CString::FromUtf8("启动回路"));
    Row(doc, 0)[0]->SetLadderSymbol(SymbolContact);
    Row(doc, 0)[0]->SetOperand("X0");
    Row(doc, 0)[0]->SetOperandVL(CString::FromUtf8("启动按钮"));
    // A continuation pair is a mark in the last cell, 11, of one row and in cell 0 of the next,
    // with the same number in both. Rows 0 and 1 share 7, and rows 1 and 2 share 3.
    Row(doc, 0)[11]->SetLadderSymbol(SymbolContinue);
    Row(doc, 0)[11]->SetOperand("7");
    Row(doc, 1)[0]->SetLadderSymbol(SymbolContinueFirst);
    Row(doc, 1)[0]->SetOperand("7");
    Row(doc, 1)[11]->SetLadderSymbol(SymbolContinue);
    Row(doc, 1)[11]->SetOperand("3");
    Row(doc, 2)[0]->SetLadderSymbol(SymbolContinueFirst);
    Row(doc, 2)[0]->SetOperand("3");
    Row(doc, 2)[11]->SetLadderSymbol(SymbolOut);
    Row(doc, 2)[11]->SetOperand("Y0");
    Row(doc, 2)[11]->SetNote(CString::FromUtf8("电机运行"));
    Row(doc, 3)[0]->SetLadderSymbol(SymbolOneCell);
    Row(doc, 3)[0]->SetOperand("END");
    // Only rows 0 and 3 carry code, 8 and 4 bytes, so the joined image after loading has 12 bytes
    // and rows 1 and 2 add nothing.
    for (BYTE b : {0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00})
        Row(doc, 0).GetCode()->Add(b);
    for (BYTE b : {0x0F, 0x00, 0x00, 0x00})
        Row(doc, 3).GetCode()->Add(b);
    doc.m_StepCount = 3;
    // Neither counter fits the two pairs above, so finding 2 in both after a round trip shows that
    // loading works them out again.
    doc.m_ContinuationCount = 5;
    doc.m_NextContinuation = 9;
    doc.SetPwdMd5("900150983cd24fb0d6963f7d28e17f72");
}

TEST(ProgramFile, StartsWithVersionDigestAndTag)
{
    TestApp app;
    CTCoupler coupler;
    TestDoc doc(&coupler);
    std::string bytes = Save(coupler, doc);
    // For an empty document the file is only a header: version, digest, tag, PLC name, column
    // count, three further numbers, and the statement count 0 at the end.
    std::string expected = ByteBuilder()
                               .I32(0x104)
                               .Text("")
                               .Text("TLD")
                               .Text(coupler.GetPLCName().Std())
                               .I32(12)
                               .I32(1)
                               .I32(1)
                               .I32(0)
                               .I32(0)
                               .Str();
    EXPECT_EQ(krtest::Hex(bytes), krtest::Hex(expected));
    // The version 0x104 is stored low byte first as 04 01 00 00. The empty digest is a single
    // length byte 00, and the tag is its length 03 followed by the three letters, which makes 9
    // bytes.
    EXPECT_EQ(krtest::Hex(bytes.substr(0, 9)), "04 01 00 00 00 03 54 4C 44 ");
}

TEST(ProgramFile, RoundTripKeepsTheProgram)
{
    TestApp app;
    CTCoupler coupler;
    TestDoc doc(&coupler);
    FillProgram(doc);
    std::string bytes = Save(coupler, doc);

    TestDoc back(&coupler);
    // The target already holds six statements; finding four after loading shows that they are
    // replaced and not added to.
    back.AddStatements(6);
    back.m_DownloadAfterConversion = 1;
    Load(coupler, back, bytes);
    EXPECT_EQ(back.GetPwdMd5(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(back.m_Columns, 12);
    EXPECT_EQ(back.m_StepCount, 3);
    ASSERT_EQ(back.GetContactMemZoneSize(), 4);
    EXPECT_EQ(Row(back, 0).GetKeyString(), "P0");
    EXPECT_EQ(Row(back, 0).GetInlineComment(), CString::FromUtf8("启动回路"));
    EXPECT_EQ(Row(back, 0)[0]->GetOperandVL(), CString::FromUtf8("启动按钮"));
    EXPECT_EQ(Row(back, 2)[11]->GetNote(), CString::FromUtf8("电机运行"));
    EXPECT_EQ(Row(back, 3)[0]->GetOperand(), "END");
    // Loaded statements must point to the document they were read into, not to the one that was
    // saved.
    EXPECT_EQ(Row(back, 1).GetDocument(), &back);
    // The program image is the statements' code in order.
    std::vector<BYTE> image(back.m_ProgramCode.begin(), back.m_ProgramCode.end());
    EXPECT_EQ(image, (std::vector<BYTE>{0x01, 0, 0, 0x10, 0, 0, 0, 0, 0x0F, 0, 0, 0}));
    // The continuation pairs are numbered afresh from 0.
    EXPECT_EQ(Row(back, 0)[11]->GetOperand(), "0");
    EXPECT_EQ(Row(back, 1)[0]->GetOperand(), "0");
    EXPECT_EQ(Row(back, 1)[11]->GetOperand(), "1");
    EXPECT_EQ(Row(back, 2)[0]->GetOperand(), "1");
    EXPECT_EQ(back.m_ContinuationCount, 2);
    EXPECT_EQ(back.m_NextContinuation, 2);
    EXPECT_EQ(back.m_DownloadAfterConversion, 1); // no plug-in bound to clear it

    // Saved again, the renumbered program reads back to the same bytes.
    std::string again = Save(coupler, back);
    TestDoc third(&coupler);
    Load(coupler, third, again);
    EXPECT_EQ(Save(coupler, third), again);
}

TEST(ProgramFile, AnOlderFileHasNoDigestAndKeepsTheDocuments)
{
    TestApp app;
    CTCoupler coupler;
    TestDoc doc(&coupler);
    doc.SetPwdMd5("keep");
    // Version 0x103 goes straight from the version to the tag, with no digest between them. The
    // loader has to choose by version, or it would take the tag for the digest.
    std::string bytes = ByteBuilder().I32(0x103).Text("TLD").Text("x").I32(10).I32(1).I32(1).I32(0).I32(0).Str();
    Load(coupler, doc, bytes);
    EXPECT_EQ(doc.GetPwdMd5(), "keep");
    EXPECT_EQ(doc.m_Columns, 10);
    EXPECT_EQ(doc.GetContactMemZoneSize(), 0);
    EXPECT_EQ(doc.m_ProgramCode.GetSize(), 0);
}

TEST(ProgramFile, DamagedFilesAreRefusedAndChangeNothing)
{
    TestApp app;
    CTCoupler coupler;
    TestDoc source(&coupler);
    FillProgram(source);
    const std::string good = Save(coupler, source);
    // Builds a header that is well formed except for the values passed in. No statements follow,
    // so each case fails because of its one bad field.
    auto header = [](const char* tag, int columns, int count) {
        return ByteBuilder().I32(0x104).Text("").Text(tag).Text("x").I32(columns).I32(1).I32(1).I32(0).I32(count);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"another tag", header("TXT", 12, 0).Str()},
        {"no columns", header("TLD", 0, 0).Str()},
        {"too few columns for a grid", header("TLD", 2, 0).Str()},
        {"absurd columns", header("TLD", 0x7FFFFFFF, 0).Str()},
        {"negative statement count", header("TLD", 12, -1).Str()},
        {"huge statement count", header("TLD", 12, 0x7FFFFFFF).Str()},
        {"cut short", good.substr(0, good.size() - 7)},
        {"empty", std::string()},
    };
    for (const Case& k : cases) {
        TestDoc doc(&coupler);
        doc.AddStatements(2);
        doc.SetPwdMd5("before");
        doc.m_Columns = 12;
        // Keeps the address of the first statement: the same count alone would not reveal that the
        // statements had been replaced by others.
        CContactMemZone* first = doc.m_pContactMemZoneArray->GetAt(0);
        CMemFile file(krtest::ToVector(k.bytes));
        CArchive ar(&file, CArchive::load);
        // In the shortened file the header and the first statements are intact, so the error comes
        // late. The checks below hold only if nothing reaches the document before the whole file
        // has been read.
        EXPECT_THROW(coupler.LoadLadder(&doc, ar), CArchiveException) << k.what;
        EXPECT_EQ(doc.GetContactMemZoneSize(), 2) << k.what;
        EXPECT_EQ(doc.m_pContactMemZoneArray->GetAt(0), first) << k.what;
        EXPECT_EQ(doc.GetPwdMd5(), "before") << k.what;
        EXPECT_EQ(doc.m_Columns, 12) << k.what;
    }
}

TEST(ProgramFile, WrittenThroughAFileAndReadBack)
{
    TestApp app;
    krtest::TempDir dir;
    CTCoupler coupler;
    TestDoc doc(&coupler);
    FillProgram(doc);
    CString path = dir.File(CString::FromUtf8("主程序.tld").GetString());
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        coupler.SaveLadder(&doc, ar);
        // Closing the archive writes out its buffer while the file is still open. The end of the
        // block then closes the file before it is opened again for reading.
        ar.Close();
    }
    TestDoc back(&coupler);
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    coupler.LoadLadder(&back, ar);
    EXPECT_EQ(back.GetContactMemZoneSize(), 4);
    // Only sizes are compared, because loading changed the pair numbers. 7 became 0 and 3 became
    // 1, each still one digit, so the length stays the same.
    EXPECT_EQ(Save(coupler, back).size(), krtest::ReadFileBytes(path).size());
}

// Renumbering runs from the top and gives the pair 8 the number 0. The mark 4 in row 1 has no
// partner at the start of row 2, so the work ends there: even the complete pair 6 keeps its
// number, and both counters stay at 1.
TEST(ContinuationNumbers, PairsAreNumberedInOrderAndAnUnmatchedMarkStops)
{
    CTCoupler coupler;
    TestDoc doc(&coupler);
    doc.AddStatements(5);
    auto mark = [&](int row, int column, LadderSymbol symbol, const char* number) {
        Row(doc, row)[column]->SetLadderSymbol(symbol);
        Row(doc, row)[column]->SetOperand(number);
    };
    mark(0, 11, SymbolContinue, "8");
    mark(1, 0, SymbolContinueFirst, "8");
    mark(1, 11, SymbolContinue, "4"); // no partner: later marks stay as they are
    mark(3, 11, SymbolContinue, "6");
    mark(4, 0, SymbolContinueFirst, "6");
    coupler.RenumContinuationNumber(&doc);
    EXPECT_EQ(Row(doc, 0)[11]->GetOperand(), "0");
    EXPECT_EQ(Row(doc, 1)[0]->GetOperand(), "0");
    EXPECT_EQ(Row(doc, 1)[11]->GetOperand(), "4");
    EXPECT_EQ(Row(doc, 3)[11]->GetOperand(), "6");
    EXPECT_EQ(Row(doc, 4)[0]->GetOperand(), "6");
    EXPECT_EQ(doc.m_ContinuationCount, 1);
    EXPECT_EQ(doc.m_NextContinuation, 1);
}

} // namespace

} // namespace program_file_test

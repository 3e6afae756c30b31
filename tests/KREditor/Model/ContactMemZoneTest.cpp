/*
 * Checks a ladder statement, an array of element cells with its own fields, both in memory and as
 * an archive record. Records are built by hand with ByteBuilder or taken from WriteArchive, then
 * read back through ReadInto with a version number that is not part of the bytes. Cell bytes come
 * from CContact itself, so these tests cover the layout around the cells. Damaged counts must end
 * in an archive exception.
 */
#include <gtest/gtest.h>

#include "ByteBuilder.h"
#include "HostDoubles.h"

namespace contact_mem_zone_test {

namespace {

using krtest::ByteBuilder;
using krtest::TestDoc;

std::string ElementBytes(LadderSymbol symbol, const char* operand)
{
    CContact c;
    c.SetLadderSymbol(symbol);
    c.SetOperand(operand);
    return krtest::StoreBytes([&](CArchive& ar) { c.WriteArchive(ar); });
}

// The same element in a stream of the first version, which had no note,
// flags or reserves.
std::string OldElementBytes(LadderSymbol symbol, const char* operand)
{
    // The 210 bytes cut off are an empty note (1), two flags (4 + 4), an empty reserve text (1)
    // and 50 reserve words (200). This holds only while the note is empty; a longer one would
    // shift the cut.
    std::string full = ElementBytes(symbol, operand);
    return full.substr(0, full.size() - (1 + 4 + 4 + 1 + 200));
}

// The caller picks the version, so the same bytes can be read under different layouts.
void ReadInto(CContactMemZone& s, const std::string& bytes, int version)
{
    CMemFile file(krtest::ToVector(bytes));
    CArchive ar(&file, CArchive::load);
    s.ReadArchive(ar, version);
}

TEST(ContactMemZone, NewStatementOfADocument)
{
    TestDoc doc;
    CContactMemZone s(&doc);
    // A statement made for a document starts with 12 cells, the first joined to the left rail. One
    // made without a document starts with none.
    ASSERT_EQ(s.GetSize(), 12);
    EXPECT_EQ(s[0]->GetBranch(), kLeftRail);
    EXPECT_EQ(s[1]->GetBranch(), 0u);
    EXPECT_EQ(s.GetStep(), -1);
    EXPECT_EQ(s.GetTopPosition(), 0xFFFFFFFFu);
    EXPECT_EQ(s.IsModified(), 1);
    EXPECT_EQ(s.GetDocument(), &doc);
    EXPECT_EQ(CContactMemZone().GetSize(), 0);
}

TEST(ContactMemZone, ModifiedDropsCodeStepAndError)
{
    CContactMemZone s;
    for (int i = 0; i < 10; ++i)
        s.GetCode()->Add(static_cast<BYTE>(i));
    s.SetStep(40);
    s.SetConvertError(1);
    // Clearing the flag keeps code, step and error; setting it drops all three, since they belong
    // to the statement as it was last converted. Code that sets the flag after filling them in
    // would lose them.
    s.SetModified(0);
    EXPECT_EQ(s.GetOccupation(), 2);
    EXPECT_EQ(s.GetStep(), 40);
    s.SetModified(1);
    EXPECT_EQ(s.GetOccupation(), 0);
    EXPECT_EQ(s.GetStep(), -1);
    EXPECT_EQ(s.IsConvertError(), 0);
}

TEST(ContactMemZone, DuplicateCountsAndFields)
{
    TestDoc doc;
    CContactMemZone s(&doc);
    s.SetKeyString("P1");
    s.SetInlineComment(CString::FromUtf8("启动"));
    s.GetCode()->Add(7);
    s.SetStep(5);
    s.SetModified(0);
    s.SetBreakPoint(1);
    s[2]->SetOperand("X2");
    struct Case {
        int count;
        int expected;
    };
    // -1 asks for all cells, and 13 is cut down to the 12 there are. The statement's own fields
    // are copied in full whatever the count, even for 0 cells.
    for (Case k : {Case{-1, 12}, Case{0, 0}, Case{3, 3}, Case{12, 12}, Case{13, 12}}) {
        std::unique_ptr<CContactMemZone> dup(s.DupContactMemZone(k.count));
        EXPECT_EQ(dup->GetSize(), k.expected) << k.count;
        EXPECT_EQ(dup->GetKeyString(), "P1");
        EXPECT_EQ(dup->GetInlineComment(), CString::FromUtf8("启动"));
        EXPECT_EQ(dup->GetCode()->GetSize(), 1);
        EXPECT_EQ(dup->GetStep(), 5);
        EXPECT_EQ(dup->IsModified(), 0);
        EXPECT_EQ(dup->IsBreakPoint(), 1);
        EXPECT_EQ(dup->GetDocument(), &doc);
        // The operand was set on cell 2, which a copy of 0 cells lacks. The differing pointers
        // show that cells are duplicated and not shared.
        if (k.expected > 2) {
            EXPECT_EQ((*dup)[2]->GetOperand(), "X2");
            EXPECT_NE((*dup)[2], s[2]);
        }
    }
}

TEST(ContactMemZone, GrowAndTakeOverElements)
{
    CContactMemZone a;
    a.GrowAt(3);
    // A smaller size than the present one does nothing: GrowAt does not shrink.
    a.GrowAt(2);
    EXPECT_EQ(a.GetSize(), 3);
    auto* b = new CContactMemZone;
    b->GrowAt(2);
    CContact* moved = (*b)[1];
    a += b;
    a += nullptr;
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[4], moved);
    // The cells were moved as pointers and now belong to a, so b's list is emptied before b is
    // deleted.
    b->RemoveAll();
    delete b;
}

TEST(ContactMemZoneRecord, GoldenBytes)
{
    CContactMemZone s;
    s.SetKeyString("P0");
    s.SetStep(3);
    s.SetTopPosition(7);
    s.SetModified(0);
    s.m_Reserved = 9;
    s.SetInlineComment("c");
    s.GetCode()->Add(0xAB);
    s.GetCode()->Add(0xCD);
    s.GrowAt(1);
    std::string bytes = krtest::StoreBytes([&](CArchive& ar) { s.WriteArchive(ar); });
    // The order is label, step, top position, modified flag, another integer, m_Reserved, inline
    // comment, code count and bytes, then cell count and cells. Each count stands right before its
    // data.
    std::string expected = ByteBuilder()
                               .Text("P0")
                               .I32(3)
                               .U32(7)
                               .I32(0)
                               .I32(0)
                               .I32(9)
                               .Text("c")
                               .I32(2)
                               .Raw("\xAB\xCD")
                               .I32(1)
                               .Raw(ElementBytes(SymbolNone, ""))
                               .Str();
    EXPECT_EQ(krtest::Hex(bytes), krtest::Hex(expected));
}

TEST(ContactMemZoneRecord, RoundTripAtTheCurrentVersion)
{
    TestDoc doc;
    CContactMemZone s(&doc);
    s.SetKeyString("P12");
    s.SetInlineComment(CString::FromUtf8("行间注释"));
    s.SetStep(100);
    s.SetModified(0);
    s.SetConvertError(1);
    // The break point is not part of the record, so it must come back as 0 although it is set
    // here.
    s.SetBreakPoint(1);
    s[11]->SetLadderSymbol(SymbolOut);
    s[11]->SetOperand("Y7");
    s[11]->SetNote(CString::FromUtf8("输出"));
    for (BYTE b : {1, 2, 3, 4})
        s.GetCode()->Add(b);
    std::string bytes = krtest::StoreBytes([&](CArchive& ar) { s.WriteArchive(ar); });

    TestDoc other;
    CContactMemZone back;
    // The document is not stored either; the reader keeps the one given to it beforehand.
    back.SetDocument(&other);
    ReadInto(back, bytes, 0x104);
    EXPECT_EQ(back.GetKeyString(), "P12");
    EXPECT_EQ(back.GetInlineComment(), CString::FromUtf8("行间注释"));
    EXPECT_EQ(back.GetStep(), 100);
    EXPECT_EQ(back.IsModified(), 0);
    EXPECT_EQ(back.IsConvertError(), 1);
    EXPECT_EQ(back.IsBreakPoint(), 0);
    EXPECT_EQ(back.GetDocument(), &other);
    EXPECT_EQ(back.GetOccupation(), 1);
    ASSERT_EQ(back.GetSize(), 12);
    EXPECT_EQ(back[11]->GetOperand(), "Y7");
    EXPECT_EQ(back[11]->GetNote(), CString::FromUtf8("输出"));
}

TEST(ContactMemZoneRecord, OldStatementNoteGoesToAnOutputInTheLastColumn)
{
    TestDoc doc;
    for (LadderSymbol last : {SymbolOut, SymbolBoxLast, SymbolContact}) {
        // The oldest version has a statement note, here "abc", between the inline comment and the
        // code count. Reading moves it to the note of the last cell when that holds SymbolOut or
        // SymbolBoxLast; for a contact it is dropped.
        ByteBuilder b;
        b.Text("").I32(-1).U32(0xFFFFFFFF).I32(1).I32(0).I32(0).Text("").Text("abc").I32(0).I32(12);
        for (int i = 0; i < 11; ++i)
            b.Raw(OldElementBytes(SymbolNone, ""));
        b.Raw(OldElementBytes(last, "Y0"));
        CContactMemZone s;
        s.SetDocument(&doc);
        ReadInto(s, b.Str(), 0x100);
        ASSERT_EQ(s.GetSize(), 12);
        EXPECT_EQ(s[11]->GetNote(), last == SymbolContact ? "" : "abc") << last;
    }
}

TEST(ContactMemZoneRecord, DamagedCountsAreRefusedBeforeAnyAllocation)
{
    // Intact up to the inline comment, so what each case appends is read as the code count and
    // what follows it.
    auto header = [] {
        ByteBuilder b;
        b.Text("").I32(-1).U32(0).I32(1).I32(0).I32(0).Text("");
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"negative code count", header().I32(-4).I32(0).Str()},
        {"code beyond the data", header().I32(1000).Raw("ab").I32(0).Str()},
        {"huge element count", header().I32(0).I32(0x7FFFFFFF).Str()},
        {"negative element count", header().I32(0).I32(-1).Str()},
        {"elements beyond the data", header().I32(0).I32(3).Raw(ElementBytes(SymbolNone, "")).Str()},
    };
    for (const Case& k : cases) {
        CContactMemZone s;
        EXPECT_THROW(ReadInto(s, k.bytes, 0x104), CArchiveException) << k.what;
        // In the last case three cells are announced and one is present, so a single cell may have
        // been added before the exception.
        EXPECT_LE(s.GetSize(), 1) << k.what;
    }
}

TEST(ContactMemZone, InlineCommentExists)
{
    // The statement's own comment text counts, and emptying it takes the answer back to 0.
    TestDoc doc;
    CContactMemZone s(&doc);
    EXPECT_EQ(s.IsInlineCommentExist(), 0);
    s.SetInlineComment("x");
    EXPECT_EQ(s.IsInlineCommentExist(), 1);
    s.SetInlineComment("");
    // A label without a comment in the database.
    s.SetKeyString("P1");
    EXPECT_EQ(s.IsInlineCommentExist(), 0);
}

} // namespace

} // namespace contact_mem_zone_test

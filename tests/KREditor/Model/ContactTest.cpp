/*
 * Checks the archive record of a single ladder element and what clearing, copying and duplicating
 * do to its state. The record has grown with the versions, so expected bytes are put together from
 * a common base, an optional note, a flag and a block of reserves. ReadRecord parses them and can
 * report how many bytes were left over. Monitoring state, drawing rectangle and selection stay out
 * of the record, and each way of copying treats them differently.
 */
#include <gtest/gtest.h>

#include "ByteBuilder.h"
#include "KREditor/Model/Contact.h"

namespace contact_test {

namespace {

using krtest::ByteBuilder;

// Records hold text in the bytes CString stores, so expected texts go through the same conversion
// first.
std::string Gbk(const char* utf8) { return CString::FromUtf8(utf8).Std(); }

// Items 1 to 10 of an element record.
ByteBuilder BaseItems()
{
    // In order: branch, symbol, instruction code, operand, its second text, sub string,
    // continue-to-left, additional info, D flag and monitor type.
    ByteBuilder b;
    b.U32(3).I32(SymbolOut).U32(0x1234).Text("Y0").Text(Gbk("运行")).Text("K10");
    b.I32(1).U32(5).I32(1).U32(2);
    return b;
}

std::string Reserves()
{
    // Begins with the U flag and the reserve text, then 25 unsigned and 25 signed words. The first
    // signed word is the one GetCmpVal returns, hence 1 there and -i elsewhere: word 24 is 124
    // unsigned and -24 signed.
    ByteBuilder b;
    b.I32(1).Text("sr");
    for (int i = 0; i < CContact::kReserves; ++i)
        b.U32(100 + i);
    for (int i = 0; i < CContact::kReserves; ++i)
        b.I32(i == 0 ? 1 : -i);
    return b.Str();
}

// With left given, a version branch that reads too little is caught as well as one that reads too
// much, which ends in an exception.
CContact ReadRecord(const std::string& bytes, int version, ULONGLONG* left = nullptr)
{
    CMemFile file(krtest::ToVector(bytes));
    CArchive ar(&file, CArchive::load);
    CContact c;
    c.ReadArchive(ar, version);
    if (left)
        *left = ar.Remaining();
    return c;
}

TEST(ContactRecord, WritesAllSixteenItemsInOrder)
{
    CContact c;
    c.SetBranch(kLeftRail);
    c.SetLadderSymbol(SymbolOut);
    c.SetInstructionCode(0x1234);
    c.SetOperand("Y0");
    c.SetOperandVL(CString::FromUtf8("运行"));
    c.SetSubString("K10");
    c.SetContinueToLeft(1);
    c.SetAdditionalInfo(5);
    c.SetDflag(1);
    c.SetMonitorType(2);
    c.SetNote("n");
    c.SetFvalflag(1);
    c.SetUflag(1);
    // Never stored: monitoring state, drawing rectangle, selection.
    c.SetMonitorValue(77);
    c.SetMonitorIndex(0, 9);
    c.SetMyRect(CRect(1, 2, 3, 4));
    c.SetSelect(1);

    std::string bytes = krtest::StoreBytes([&](CArchive& ar) { c.WriteArchive(ar); });
    // An element that was not read or cleared has a compare value of -1, which shows up as the
    // first signed reserve word among zeros.
    std::string expected = BaseItems().Text("n").I32(1).I32(1).Text("").Zeros(100).I32(-1).Zeros(96).Str();
    EXPECT_EQ(krtest::Hex(bytes), krtest::Hex(expected));
    // The expected bytes above use the enum, so this line fixes the stored numbers themselves:
    // branch 3, symbol 10, code 0x1234 with its low byte first, and "Y0" behind a length byte.
    EXPECT_EQ(krtest::Hex(bytes.substr(0, 15)), "03 00 00 00 0A 00 00 00 34 12 00 00 02 59 30 ");
}

TEST(ContactRecord, VersionDecidesTheOptionalItems)
{
    const std::string base = BaseItems().Str();
    const std::string note = ByteBuilder().Text("nt").Str();
    const std::string fval = ByteBuilder().I32(1).Str();
    const std::string reserves = Reserves();
    struct Case {
        int version;
        std::string bytes;
        const char* note;
        int fvalflag;
        int uflag;
        int cmpVal;
    };
    // 0x101 adds the note, 0x102 the reserves with the U flag, and 0x103 puts the F flag between
    // the two. Items an older record lacks keep their starting values, so the compare value stays
    // -1 below 0x102.
    const Case cases[] = {
        {0x100, base, "", 0, 0, -1},
        {0x101, base + note, "nt", 0, 0, -1},
        {0x102, base + note + reserves, "nt", 0, 1, 1},
        {0x103, base + note + fval + reserves, "nt", 1, 1, 1},
        {0x104, base + note + fval + reserves, "nt", 1, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        // Starts at a value other than 0, so that the check fails if ReadRecord does not set it.
        ULONGLONG left = 99;
        CContact c = ReadRecord(k.bytes, k.version, &left);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(c.GetBranch(), kLeftRail);
        EXPECT_EQ(c.GetLadderSymbol(), SymbolOut);
        EXPECT_EQ(c.GetInstructionCode(), 0x1234u);
        EXPECT_EQ(c.GetOperandVL(), CString::FromUtf8("运行"));
        EXPECT_EQ(c.GetSubString(), "K10");
        EXPECT_EQ(c.IsContinueToLeft(), 1);
        EXPECT_EQ(c.GetAdditionalInfo(), 5u);
        EXPECT_EQ(c.GetDflag(), 1);
        EXPECT_EQ(c.GetMonitorType(), 2u);
        EXPECT_EQ(c.GetNote(), k.note);
        EXPECT_EQ(c.GetFvalflag(), k.fvalflag);
        EXPECT_EQ(c.GetUflag(), k.uflag);
        EXPECT_EQ(c.GetCmpVal(), k.cmpVal);
        if (k.version >= 0x102) {
            EXPECT_EQ(c.GetStrReserve(), "sr");
            EXPECT_EQ(c.GetDwReserve(24), 124u);
            EXPECT_EQ(c.GetIntReserve(24), -24);
            // Every copy has its own reserve words; clearing a cell drops its own.
            CContact copy(c);
            CContact assigned;
            assigned = c;
            std::unique_ptr<CContact> dup(c.DupContact());
            for (const CContact* x : {&copy, &assigned, dup.get()}) {
                EXPECT_EQ(x->GetDwReserve(0), 100u);
                EXPECT_EQ(x->GetIntReserve(24), -24);
                EXPECT_EQ(x->GetCmpVal(), k.cmpVal);
            }
            copy.Clear();
            EXPECT_EQ(copy.GetDwReserve(0), 0u);
            EXPECT_EQ(copy.GetIntReserve(24), 0);
            EXPECT_EQ(copy.GetCmpVal(), 0);
            EXPECT_EQ(assigned.GetDwReserve(0), 100u);
        }
    }
}

TEST(ContactRecord, RoundTripKeepsReservedSymbolsAndTextsAndEndsEarlyWithAnException)
{
    // Reserved symbols have to pass through unchanged, or saving a project again would alter its
    // elements.
    for (LadderSymbol symbol : {SymbolReserved17, SymbolReserved19, SymbolOutBoxLast}) {
        CContact c;
        c.SetLadderSymbol(symbol);
        c.SetNote(CString::FromUtf8("备注：电机"));
        std::string bytes = krtest::StoreBytes([&](CArchive& ar) { c.WriteArchive(ar); });
        CContact back = ReadRecord(bytes, 0x104);
        EXPECT_EQ(back.GetLadderSymbol(), symbol);
        EXPECT_EQ(back.GetNote(), CString::FromUtf8("备注：电机"));
        // Even one missing byte, here in the last reserve word, has to be reported.
        EXPECT_THROW(ReadRecord(bytes.substr(0, bytes.size() - 1), 0x104), CArchiveException);
    }
}

TEST(Contact, ClearKeepsConnectionsAndZeroesCmpVal)
{
    CContact c;
    c.SetBranch(kLeftRail);
    c.SetLadderSymbol(SymbolBox);
    c.SetOperand("MOV");
    c.SetNote("x");
    c.SetMonitorOldValue(4);
    c.SetMonitorIndex(1, 7);
    c.SetMyRect(CRect(0, 0, 5, 5));
    c.SetSelect(1);
    // A new element has -1 and a cleared one 0, so the two are not interchangeable.
    EXPECT_EQ(c.GetCmpVal(), -1);
    c.Clear();
    // Clearing empties the symbol and the texts, but the branch, monitoring state, rectangle and
    // selection belong to the cell's place and stay.
    EXPECT_EQ(c.GetBranch(), kLeftRail);
    EXPECT_EQ(c.GetLadderSymbol(), SymbolNone);
    EXPECT_TRUE(c.GetOperand().IsEmpty());
    EXPECT_TRUE(c.GetNote().IsEmpty());
    EXPECT_EQ(c.GetCmpVal(), 0);
    EXPECT_EQ(c.GetMonitorOldValue(), 4u);
    EXPECT_EQ(c.GetMonitorIndex(1), 7);
    EXPECT_EQ(c.GetMyRect(), CRect(0, 0, 5, 5));
    EXPECT_EQ(c.GetStepSelect(), 1);
}

TEST(Contact, CopiesAndDuplicatesTreatMonitoringApart)
{
    CView view;
    CContact source;
    source.SetOperand("X0");
    source.SetMonitorView(&view);
    source.SetSelect(1);
    source.SetMonitorIndex(0, 3);

    // The copy constructor takes over the monitoring view and the selection.
    CContact copied(source);
    EXPECT_EQ(copied.GetMonitorView(), &view);
    EXPECT_EQ(copied.GetStepSelect(), 1);

    CContact assigned;
    assigned.SetSelect(0);
    // Assignment copies the content and the monitor indexes, but the target ends up without the
    // view and with its own selection.
    assigned = source;
    EXPECT_EQ(assigned.GetOperand(), "X0");
    EXPECT_EQ(assigned.GetMonitorView(), nullptr);
    EXPECT_EQ(assigned.GetStepSelect(), 0);
    EXPECT_EQ(assigned.GetMonitorIndex(0), 3);

    // A duplicate keeps the selection but starts unmonitored: it has no view, and its indexes are
    // all -1. The caller owns it.
    std::unique_ptr<CContact> dup(source.DupContact());
    EXPECT_EQ(dup->GetOperand(), "X0");
    EXPECT_EQ(dup->GetMonitorView(), nullptr);
    EXPECT_EQ(dup->GetStepSelect(), 1);
    for (int slot = 0; slot < CContact::kMonitorSlots; ++slot)
        EXPECT_EQ(dup->GetMonitorIndex(slot), -1);
    EXPECT_EQ(dup->IsContinueToUpper(), 0);
    // Slots beyond the four answer "none" instead of reading past them.
    EXPECT_EQ(dup->GetMonitorIndex(4), -1);
    // Reserve words run from 0 to 24, so 25 is the first index outside them and answers 0.
    EXPECT_EQ(dup->GetDwReserve(25), 0u);
}

} // namespace

} // namespace contact_test

/*
 * Checks how the coupler numbers program steps, sums checksums, sets display flags and writes out
 * a ladder program. Many of the tests fill the statements' code by hand, four bytes to a step, so
 * the expected counts and sums can be worked out on paper. The state lives in the fixture's
 * document, view and application, which each test prepares before it calls the coupler. The export
 * test converts its program first, since it expects the finished instruction list.
 */
#include <gtest/gtest.h>

#include "ConvertFixture.h"
#include "File.h"
#include "FileSystem.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Settings.h"
#include "TempDir.h"

namespace steps_test {

namespace {

// Replaces the statement's code with the given words, low byte first: 0x10 is stored as 10 00 00
// 00. Because the old bytes go first, a test can call it on a statement that already has code.
void SetCode(CContactMemZone* s, std::initializer_list<DWORD> words)
{
    s->GetCode()->RemoveAll();
    for (DWORD w : words)
        for (int i = 0; i < 4; ++i)
            s->GetCode()->Add(static_cast<BYTE>(w >> (8 * i)));
}

class Steps : public krtest::ConvertTest {
protected:
    void ThreeStatements()
    {
        // Two texts give three statements, because SetProgram adds a closing one; the code set on
        // Statement(2) relies on that.
        SetProgram({"", ""});
        SetCode(Statement(0), {1, 2});
        SetCode(Statement(1), {3, 4, 5, 6, 7});
        SetCode(Statement(2), {8});
        for (int i = 0; i < 3; ++i)
            Statement(i)->SetModified(0);
    }
};

TEST_F(Steps, NumbersStatementsByTheirFirstStep)
{
    ThreeStatements();
    coupler->RenumSteps(&view);
    // The statements hold two, five and one words, so 2 + 5 + 1 = 8 steps, starting at 0, 2 and 7.
    EXPECT_EQ(doc.m_StepCount, 8);
    EXPECT_EQ(Statement(0)->GetStep(), 0);
    EXPECT_EQ(Statement(1)->GetStep(), 2);
    EXPECT_EQ(Statement(2)->GetStep(), 7);
    EXPECT_EQ(coupler->GetSteps(&view), 8);
    // A modified statement counts nothing, its code notwithstanding.
    Statement(1)->m_Modified = 1;
    coupler->RenumSteps(&view);
    // The modified statement gets -1 instead of a step, the last one moves up to 2, and the total
    // becomes 2 + 1 = 3.
    EXPECT_EQ(Statement(1)->GetStep(), -1);
    EXPECT_EQ(Statement(2)->GetStep(), 2);
    EXPECT_EQ(doc.m_StepCount, 3);
    coupler->UndoSteps(&view, 8);
    EXPECT_EQ(doc.m_StepCount, 8);
    EXPECT_EQ(coupler->GetSteps(nullptr), -1);
}

TEST_F(Steps, SumsProgramsOfTheProject)
{
    ThreeStatements();
    krtest::TestDoc other;
    other.m_StepCount = 100;
    other.m_ProgramPath = "/p/SUB.tld";
    doc.m_ProgramPath = "/p/MAIN.tld";
    app.programDocuments = {&doc, &other};
    // The other program contributes its stored m_StepCount of 100, the view's own program its 8
    // steps. GetOtherViewCapacity leaves out those 8.
    EXPECT_EQ(coupler->GetAllViewCapacity(&view), 108);
    EXPECT_EQ(coupler->GetOtherViewCapacity(&view), 100);
    app.programDocuments = {&other, nullptr};
    EXPECT_EQ(coupler->GetAllViewCapacity(&view), -1);
    // Without a list from the host the view's own program still counts.
    app.programDocuments.clear();
    EXPECT_EQ(coupler->GetAllViewCapacity(&view), 8);
}

TEST_F(Steps, LadderChecksumIsAWrappingWordSum)
{
    SetProgram({""});
    // 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so this statement adds nothing to the 0x30 expected
    // further down.
    SetCode(Statement(0), {0x00000001, 0xFFFFFFFF});
    EXPECT_EQ(coupler->CalcLadderCheckSum(&doc), 0u);
    SetCode(Statement(1), {0x10, 0x20});
    coupler->SetLadderCheckSum(&doc);
    EXPECT_EQ(doc.GetLadderCheckSum(), 0x30u);
    EXPECT_EQ(coupler->CalcLadderCheckSum(nullptr), 0u);
}

TEST_F(Steps, BlockChecksumAddsTheControllersCrc)
{
    const BYTE zero = 0;
    EXPECT_EQ(coupler->hash_CRC32(nullptr, 0), 0u);
    // These values pin the variant in use: an ordinary CRC-32 of "abc" is 0x352441C2, so a library
    // routine cannot be swapped in without changing the checksums.
    EXPECT_EQ(coupler->hash_CRC32(&zero, 1), 0x77073096u);
    EXPECT_EQ(coupler->hash_CRC32(reinterpret_cast<const BYTE*>("abc"), 3), 0xC8232689u);

    DownloadInfo settings;
    BlockMap blocks;
    EXPECT_EQ(coupler->krCalcLadderCheckSum(&settings, "MAIN"), 0u);
    settings.ProjectMap = &blocks;
    // Indexing alone creates the entry, so this block exists but has no bytes. It gives 0, as a
    // missing name does.
    blocks["EMPTY"];
    EXPECT_EQ(coupler->krCalcLadderCheckSum(&settings, "EMPTY"), 0u);
    EXPECT_EQ(coupler->krCalcLadderCheckSum(&settings, "MISSING"), 0u);
    CByteArray& main = blocks["MAIN"];
    for (BYTE b : {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00})
        main.Add(b);
    EXPECT_EQ(coupler->krCalcLadderCheckSum(&settings, "MAIN"), 3u + coupler->hash_CRC32(main.GetData(), 8));
    EXPECT_EQ(coupler->krCalcLadderCheckSum(nullptr, "MAIN"), 0u);
}

TEST_F(Steps, DisplayFlagsOfThirtyTwoBitAndFloatOperands)
{
    SetProgram(
        {"[X0] {DMOV D0 D2}", "[X0] {EBCD D0 D2}", "[X0] {MUL D0 D2 D4}", "[X0] {FLT D0 D2}", "[X0] {MOV D0 D2}"});
    EXPECT_EQ(coupler->SetDESInstructions(&doc), 0);
    // Cell 0 holds the contact and cell 1 the instruction name, so operands start at cell 2. For
    // MUL that makes cell 2 a 16-bit source and cell 4 the 32-bit product.
    auto flags = [&](int row, int cell) {
        CContact* c = Statement(row)->GetAt(cell);
        return std::make_pair(c->GetDflag(), c->GetFvalflag());
    };
    EXPECT_EQ(flags(0, 2), std::make_pair(1, 0));
    EXPECT_EQ(flags(0, 3), std::make_pair(1, 0));
    // Only the floating-point operand positions are shown as floats.
    EXPECT_EQ(flags(1, 2), std::make_pair(1, 1));
    EXPECT_EQ(flags(1, 3), std::make_pair(1, 0));
    EXPECT_EQ(flags(2, 2), std::make_pair(0, 0));
    EXPECT_EQ(flags(2, 4), std::make_pair(1, 0));
    EXPECT_EQ(flags(3, 3), std::make_pair(1, 1));
    EXPECT_EQ(flags(4, 2), std::make_pair(0, 0));
    // A 32-bit box shorter than its operand count.
    SetProgram({"[X0] - - - {DMOV D0}"});
    EXPECT_EQ(coupler->SetDESInstructions(&doc), -1);
}

TEST_F(Steps, SavesAfterConversionWhenTheOptionIsOn)
{
    kr::CMemorySettingsStore store;
    // The store is a local object, so the previous one has to be put back before the test returns.
    // An ASSERT in between could leave early and skip that step.
    kr::ISettingsStore* previous = kr::SetSettingsStore(&store);
    EXPECT_EQ(coupler->SaveAfterConversion(&doc), 0);
    store.Write(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\DefaultProgram", "Conversion", DWORD(8));
    // A new program also yields 1, but nothing is written: saves stays 0 until the flag is
    // cleared.
    doc.m_NewProgram = 1;
    EXPECT_EQ(coupler->SaveAfterConversion(&doc), 1);
    EXPECT_EQ(doc.saves, 0);
    doc.m_NewProgram = 0;
    EXPECT_EQ(coupler->SaveAfterConversion(&doc), 1);
    EXPECT_EQ(doc.saves, 1);
    EXPECT_EQ(doc.GetTitle(), "MAIN");
    kr::SetSettingsStore(previous);
}

TEST_F(Steps, ExportsTheInstructionList)
{
    krtest::TempDir dir;
    // The export cuts the name at its first dot, so MAIN.x.tld becomes ILIST/MAIN.il under the
    // program's folder.
    doc.m_ProgramPath = kr::JoinPath(dir.Path(), "MAIN.x.tld");
    SetProgram({"[X0] ~ (Y0)", "[X1] [X2] ~ d(Y1)", "[X3] ~ u."});
    Statement(0)->SetKeyString("P3");
    ASSERT_EQ(Convert(), 0);
    coupler->OutputInsList(&view);
    CFile file(kr::JoinPath(dir.Path(), "ILIST/MAIN.il"), CFile::modeRead);
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(text.data(), static_cast<UINT>(text.size()));
    EXPECT_EQ(text, "LD X0\nOUT Y0\nP3\nLD X1\nAND X2\nOR X3\nOUT Y1\nEND");
}

} // namespace

} // namespace steps_test

/*
 * Reads object code back into instruction lines and, through ConvertObject, into a document's
 * ladder rows. Good code comes from the forward encoder, so most expectations are round trips,
 * while damaged or unusual code is put together word by word. ConvertObjectToMnemonic reports a
 * refusal as null with an error text. ConvertObject shows a message box, returns -1 and leaves the
 * document's statements as they were.
 */
#include <gtest/gtest.h>

#include "ConvertFixture.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"

namespace object_to_mnemonic_test {

namespace {

using krtest::ConvertTest;
using krtest::Ins;
using krtest::Lines;
using krtest::Op;
using krtest::Words;

// Instruction numbers for words built by hand with Ins(), whose next arguments are the word count
// and the kinds of the operands.
constexpr DWORD kLD = 0, kOUT = 26, kZCP = 75, kMOV = 76;

class ObjectToMnemonic : public ConvertTest {
protected:
    // The object code of lines, through the forward encoder.
    CByteArray Encode(std::initializer_list<const char*> lines)
    {
        CMnemonicArray list;
        for (const char* l : lines)
            list.Add(CString(l));
        CByteArray code;
        CString text;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A refused line is reported here with its message.
        EXPECT_EQ(coupler->ConvertMnemonicToObject(&doc, &list, &code, &text), 0) << text.ToUtf8();
        return code;
    }
    // Lays the words out low byte first, as the code stores them: 0x3A000045 becomes the bytes 45
    // 00 00 3A.
    static CByteArray Code(std::initializer_list<DWORD> words)
    {
        CByteArray code;
        for (DWORD w : words)
            for (int i = 0; i < 4; ++i)
                code.Add(static_cast<BYTE>(w >> (8 * i)));
        return code;
    }
    static void Append(CByteArray& code, const CByteArray& more) { code.Append(more); }

    // For code that must be readable; the refusals call the converter directly and expect null.
    std::vector<std::string> Decode(const CByteArray& code, CString* error = nullptr)
    {
        std::unique_ptr<CMnemonicArray> list(coupler->ConvertObjectToMnemonic(code, error));
        EXPECT_NE(list, nullptr);
        return Lines(list.get());
    }
};

TEST_F(ObjectToMnemonic, EachInstructionComesBackAsItsLineWithItsOwnCode)
{
    // Three operands fit the instruction word: no extension word is read.
    const std::vector<std::string> lines = {"P10",          "LD X0",          "OUT T0 K100", "MOVP K10 D0",
                                            "DMOV D0 D2",   "LDD<> D0 D2",    "OR>= D0 K5",  "ZCP K10 K20 D0 M0",
                                            "ADD D0 D1 D2", "BMOV D0 D10 K5", "SIN D0 D2",   "OR-BLK",
                                            "END"};
    // Each line is encoded by itself to learn its size and then joined to the rest, so the decoder
    // has to find the same boundaries in the unbroken stream.
    CByteArray code;
    std::vector<int> sizes;
    for (const std::string& l : lines) {
        CByteArray one = Encode({l.c_str()});
        sizes.push_back(one.GetSize());
        code.Append(one);
    }
    std::unique_ptr<CMnemonicArray> list(coupler->ConvertObjectToMnemonic(code));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Lines(list.get()), lines);
    CByteArray again;
    for (int i = 0; i < list->GetSize(); ++i) {
        EXPECT_EQ(list->GetAt(i)->ObjectCode.GetSize(), sizes[i]) << lines[i];
        again.Append(list->GetAt(i)->ObjectCode);
    }
    // The pieces kept with the lines must add up to the whole input, with no word lost or counted
    // twice.
    EXPECT_EQ(Words(again), Words(code));
    // Four operands: the extension word follows the instruction word, and
    // the word count covers it: 4 + 4 x 5 bytes.
    EXPECT_EQ(sizes[7], 24);
    // ADD and BMOV have three operands and no extension word: 4 + 3 x 4 bytes.
    EXPECT_EQ(sizes[8], 16);
    EXPECT_EQ(sizes[9], 16);
}

TEST_F(ObjectToMnemonic, AStringOperandTakesTheWordsItCounts)
{
    // The first half counts three words; "ABCDE" then fills five halves.
    const DWORD d0 = Words(Encode({"MOV K1 D0"}))[2];
    // The count of 4 is three words for the string, kind 15, and one for D0. The third string word
    // is all zero and must add nothing to the text.
    CByteArray code = Code({Ins(kMOV, 4, 15, 2), Op(3, 'A' | 'B' << 8), Op('C' | 'D' << 8, 'E'), Op(0, 0), d0});
    // END shows that reading goes on right behind D0; a wrong string length would make it start at
    // another word.
    Append(code, Encode({"END"}));
    EXPECT_EQ(Decode(code), std::vector<std::string>({"MOV \"ABCDE\" D0", "END"}));
}

TEST_F(ObjectToMnemonic, FunctionCallsNameTheirTarget)
{
    // Both lists are needed: the encoder looks names up in the application's settings, the decoder
    // in the coupler's own list.
    for (const char* name : {"INIT", "SCALE", "ALARM"}) {
        tagFuncInfo f;
        f.Name = name;
        app.m_FuncSettings.Add(f);
        coupler->GetFuncInfoList().Add(f);
    }
    // ALARM is entry 2 and INIT entry 0, so the calls are not in list order and a mix-up of
    // position and number would show.
    CByteArray code = Encode({"FUNC ALARM", "FUNC INIT"});
    EXPECT_EQ(Decode(code), std::vector<std::string>({"FUNC ALARM", "FUNC INIT"}));
    // A number beyond the editor's list, or of an unnamed entry, stays a number.
    coupler->GetFuncInfoList().SetSize(2);
    // The same code now meets a list of two entries, which leaves 2 out of range, and an entry 0
    // without a name.
    coupler->GetFuncInfoList()[0].Name.Empty();
    EXPECT_EQ(Decode(code), std::vector<std::string>({"FUNC K2", "FUNC K0"}));
}

TEST_F(ObjectToMnemonic, EmptyCodeGivesAnEmptyListAndNoProgram)
{
    // Decoding nothing is no error and gives an empty list. Only ConvertObject, which needs a
    // program, refuses it with 1140.
    EXPECT_EQ(Decode(CByteArray()), std::vector<std::string>());
    SetProgram({"[X0] ~ (Y0)"});
    boxes.Expect(IDOK);
    CByteArray none;
    EXPECT_EQ(coupler->ConvertObject(&doc, none), -1);
    EXPECT_EQ(boxes.Last().stringId, 1140u);
    EXPECT_EQ(Statements(), 2);
}

TEST_F(ObjectToMnemonic, AReadingThatStopsPartWayFailsAndTakesBackWhatItPutIn)
{
    // A branch point that nothing reads lays out as no block: once after DI
    // (the example of a damaged upload), once before a complete block that
    // has already gone into the document when the reading stops.
    const std::vector<std::vector<DWORD>> codes = {
        {0x3A000045, 0x00000014},
        {0x00000014, Ins(kLD, 1, 1), Op(0, 1), Ins(kOUT, 1, 1), Op(16, 1)},
    };
    // The low word 0x14 is 20, the number of M-PUSH. Both codes decode into lines, so the failure
    // comes only at the layout, when rows may already have been added.
    for (const auto& words : codes) {
        CByteArray code;
        for (DWORD w : words)
            Append(code, Code({w}));
        SetProgram({"[X0] ~ (Y0)"});
        // The label lets the check below tell the old row from one laid out from the code.
        Statement(0)->SetKeyString("P1");
        boxes.Expect(IDOK);
        EXPECT_EQ(coupler->ConvertObject(&doc, code), -1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, 1140u);
        EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_ICONSTOP));
        ASSERT_EQ(Statements(), 2);
        EXPECT_EQ(krtest::RowText(Statement(0)), "P1: |[X0] - - - - (Y0)");
        // Count() must be 1 again for the next code.
        boxes.Clear();
    }
}

// Code from outside that runs past its end or does not hang together is
// refused before any word beyond it is read; the message names the step.
struct Damage {
    const char* name;
    std::vector<DWORD> words; // after LD X0 (steps 0 and 1)
    int extraBytes;           // odd bytes at the end
    // String id of the reason, which is put into message 1154 behind the step.
    UINT reason;
};

class DamagedCode : public ObjectToMnemonic, public ::testing::WithParamInterface<Damage> { };

TEST_P(DamagedCode, IsRefusedWithTheStepAndTheReason)
{
    const Damage& d = GetParam();
    // LD X0 takes two words, steps 0 and 1, so the damage starts at step 2, the number expected in
    // the message.
    CByteArray code = Encode({"LD X0"});
    for (DWORD w : d.words)
        Append(code, Code({w}));
    for (int i = 0; i < d.extraBytes; ++i)
        code.Add(0);

    CString error;
    EXPECT_EQ(coupler->ConvertObjectToMnemonic(code, &error), nullptr);
    CString expected;
    expected.Format(kr::EditorString(1154), 2, kr::EditorString(d.reason).GetString());
    EXPECT_EQ(error, expected);

    // The document keeps what it had.
    SetProgram({"[X0] ~ (Y0)"});
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->ConvertObject(&doc, code), -1);
    ASSERT_EQ(boxes.Count(), 1u);
    // The box shows the same text that the decoder returned.
    EXPECT_EQ(boxes.Last().text, expected.ToUtf8());
    EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(Statements(), 2);
    EXPECT_EQ(krtest::RowText(Statement(0)), "|[X0] - - - - (Y0)");
}

// The word counts are checked against the operands: OUT with one operand kind but a count of 2 is
// too large, LD with a count of 0 too small. A string may neither claim more words than follow, as
// 9 with only two there, nor none at all. Two odd bytes after the eight of LD X0 make ten, which
// is no whole number of words.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCode,
    ::testing::Values(Damage{"UnknownInstruction", {0xFFF}, 0, 1155},
                      Damage{"MissingExtensionWord", {Ins(kZCP, 5, 4, 4, 2)}, 0, 1156},
                      Damage{"MissingOperandAfterExtension", {Ins(kZCP, 5, 4, 4, 2), 0x1, Op(10, 0)}, 0, 1157},
                      Damage{"MissingOperand", {Ins(kLD, 1, 1)}, 0, 1157},
                      Damage{"StringLongerThanTheCode", {Ins(kMOV, 10, 15, 2), Op(9, 'A'), Op(0, 0)}, 0, 1158},
                      Damage{"StringOfNoWords", {Ins(kMOV, 2, 15, 2), Op(0, 'A'), Op(0, 0)}, 0, 1158},
                      Damage{"WordCountTooLarge", {Ins(kOUT, 2, 1), Op(16, 1), Op(16, 2)}, 0, 1159},
                      Damage{"WordCountTooSmall", {Ins(kLD, 0, 1), Op(0, 1)}, 0, 1159},
                      Damage{"HalfAWord", {}, 2, 1161}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ObjectToMnemonic, UploadedRemarksReturnToTheirStatements)
{
    CByteArray code =
        Encode({"LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "OUT Y2", "LD X3", "OUT Y3", "LD X4", "OUT Y4", "END"});
    tagUploadProgram mine;
    mine.Name = "MAIN";
    // The number is the index of the statement that gets the remark, counted from 0: here the row
    // with X4.
    mine.Remarks.push_back({4, "inline", "note"});
    tagUploadProgram other;
    other.Name = "SUB";
    other.Remarks.push_back({0, "not mine", "not mine"});
    // The other program stands first, so taking the first entry instead of the one with the
    // matching name would fail.
    app.m_UploadPrograms = {other, mine};

    doc.m_pContactMemZoneArray->RemoveAll();
    // The program is found by the bare file name, without folder and extension: MAIN.
    doc.m_ProgramFileName = "C:\\work\\prj\\MAIN.tld";
    ASSERT_EQ(coupler->ConvertObject(&doc, code), 0);
    ASSERT_EQ(Statements(), 6);
    EXPECT_EQ(Statement(4)->GetInlineComment(), "inline");
    // The note sits on the cell in the last column, the inline comment on the statement itself.
    EXPECT_EQ(Statement(4)->GetAt(doc.m_Columns - 1)->GetNote(), "note");
    EXPECT_EQ(krtest::RowText(Statement(4)), "|[X4] - - - - (Y4)");
    // Statement 0 also shows that the remark of SUB, which has that index, was not taken over.
    for (int s : {0, 1, 2, 3, 5}) {
        EXPECT_TRUE(Statement(s)->GetInlineComment().IsEmpty()) << s;
        EXPECT_TRUE(Statement(s)->GetAt(doc.m_Columns - 1)->GetNote().IsEmpty()) << s;
    }
}

} // namespace

} // namespace object_to_mnemonic_test

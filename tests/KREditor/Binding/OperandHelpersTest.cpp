/*
 * Covers three helpers of CCustomDLL that do work of their own around the plug-in calls.
 * AnalyseOperand() turns variable names into devices before parsing, the instruction tests sort
 * mnemonics by width and by floating point, and SetPlcToStop() opens the link, reads the run
 * state, asks the user, stops the controller and closes the link. The mini plug-in's state sets
 * the results of those calls and records them, so the tests can check the order and the clean-up
 * as well as the return value.
 */
#include <gtest/gtest.h>

#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "MiniPlugin.h"
#include "ScriptedMessageBox.h"

namespace operand_helpers_test {

namespace {

using krtest::TestApp;

// Fills only the name, the data type and the device; an empty device means that none was assigned.
tagVariInfo Variable(const char* name, const char* type, const char* device)
{
    tagVariInfo v;
    v.VariLNAME = name;
    v.VariDATA = type;
    v.VariOM = device;
    return v;
}

class OperandVariables : public ::testing::Test {
protected:
    // The variables go into the application object and not into the binding, which looks them up
    // there.
    OperandVariables() : mini(KR_MINI_PLUGIN), binding(CString(KR_MINI_PLUGIN))
    {
        auto& file = app.m_VariInfo["Vari1"];
        // Speed has a device of its own. The next four have none and differ in type, and Twice
        // appears in two files to show which one wins.
        file[1] = Variable("Speed", "WORD", "Y10");
        file[2] = Variable("Count", "WORD", "");
        file[3] = Variable("Total", "DWORD", "");
        file[4] = Variable("Flag", "BOOL", "");
        file[5] = Variable("Ratio", "REAL", "");
        app.m_VariInfo["Vari0"][9] = Variable("Twice", "WORD", "D1");
        app.m_VariInfo["Vari1"][10] = Variable("Twice", "WORD", "D2");
    }
    // The text the plug-in was asked to parse.
    std::string Parsed(const char* operand)
    {
        tagOPERAND_INFO info;
        EXPECT_EQ(binding.AnalyseOperand(operand, &info, "unused"), 0);
        return mini.state->analysed;
    }
    TestApp app;
    MiniPlugin mini;
    CCustomDLL binding;
};

// Without a device the type decides: WORD gives D5000 and BOOL gives M5000, while REAL passes the
// name on as written, not even upper-cased.
TEST_F(OperandVariables, NamesBecomeTheirDevicesOthersAreUpperCased)
{
    EXPECT_EQ(Parsed("Speed"), "Y10");
    EXPECT_EQ(Parsed("Count"), "D5000");
    EXPECT_EQ(Parsed("Flag"), "M5000");
    EXPECT_EQ(Parsed("Ratio"), "Ratio");
    // A 32-bit variable takes a register the operand language accepts; the
    // instruction's D form makes it the pair.
    EXPECT_EQ(Parsed("Total"), "D5000");
    // Files in key order: Vari0 before Vari1.
    EXPECT_EQ(Parsed("Twice"), "D1");
    // Names are compared exactly; anything else is upper-cased outside quotes.
    EXPECT_EQ(Parsed("SPEED"), "SPEED");
    EXPECT_EQ(Parsed("speed"), "SPEED");
    EXPECT_EQ(Parsed("d100"), "D100");
}

// A known variable and a plain device both fail, so finding the variable does not help when the
// parser is unbound.
TEST_F(OperandVariables, WithoutTheParserEveryOperandFails)
{
    CCustomDLL unbound;
    tagOPERAND_INFO info;
    // A marker value: if it is still 77 afterwards, the failed calls did not touch the result.
    info.Number = 77;
    EXPECT_EQ(unbound.AnalyseOperand("Speed", &info, ""), -1);
    EXPECT_EQ(unbound.AnalyseOperand("D0", &info, ""), -1);
    EXPECT_EQ(info.Number, 77);
}

// The lists hold near misses on purpose. DIV and DECO begin with D but are single-word, SIN is
// double-word without the letter, and LDD= differs from LD= only by the D before the sign.
TEST(InstructionClasses, DoubleWordAndFloatingPoint)
{
    CCustomDLL binding{CString(KR_MINI_PLUGIN)};
    for (const char* m : {"DMOV", "dmov", "MOVEABS", "SETHSCP", "DFLT", "LDD=", "ANDD>", "ORD<", "SIN", "DEMOV"})
        EXPECT_TRUE(binding.IsDoubleWordInstruction(m)) << m;
    for (const char* m : {"DIV", "DECO", "FLT", "INTP", "LD=", "AND<>", "OR>=", "MOV", "", "LDP"})
        EXPECT_FALSE(binding.IsDoubleWordInstruction(m)) << m;
    // Called without a binding, as it is static. Case matters differently here: eadd is accepted,
    // while sin in lower case is not.
    for (const char* m : {"DEMOV", "EADD", "eadd", "SIN", "DLOG10P", "FLTP"})
        EXPECT_TRUE(CCustomDLL::IsFloatInstruction(m)) << m;
    for (const char* m : {"DEC", "DECOP", "END", "EI", "ENCOP", "sin", "MOV", ""})
        EXPECT_FALSE(CCustomDLL::IsFloatInstruction(m)) << m;
    // The compare forms need the plug-in's upper-casing.
    CCustomDLL unbound;
    EXPECT_FALSE(unbound.IsDoubleWordInstruction("LDD="));
}

// Sets up a stop request with a working plug-in; each test changes the state fields to choose the
// path taken.
class StopBeforeTransfer : public ::testing::Test {
protected:
    StopBeforeTransfer() : mini(KR_MINI_PLUGIN)
    {
        app.appName = "QVD";
        app.appSubName = "KR";
        // Runs in the constructor body, after mini and coupler have been built. The fixture keeps
        // no pointer of its own to the binding.
        coupler.SetCustomDLL(new CCustomDLL(KR_MINI_PLUGIN));
    }
    int Stop() { return CCustomDLL::SetPlcToStop(&app, coupler.GetCustomDLL(), &coupler); }
    TestApp app;
    MiniPlugin mini;
    CTCoupler coupler;
    krtest::ScriptedMessageBox box;
};

// The link has to be opened to learn the state, so one close is expected even though no question
// appears.
TEST_F(StopBeforeTransfer, AStoppedControllerIsNotAskedAbout)
{
    mini.state->runMode = 0;
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(box.Count(), 0u);
    EXPECT_EQ(mini.state->closes, 1);
}

TEST_F(StopBeforeTransfer, ARunningControllerIsStoppedOnlyWhenTheUserAgrees)
{
    mini.state->runMode = 1;
    box.Expect(IDNO);
    EXPECT_EQ(Stop(), -1);
    EXPECT_EQ(mini.state->runMode, 1);
    // MB_DEFBUTTON2 makes No the preselected button, so just pressing Enter does not stop a
    // running controller.
    EXPECT_EQ(box.Last().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(mini.state->linkOpen, 0);

    box.Expect(IDYES);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(mini.state->runMode, 0);
    EXPECT_EQ(mini.state->linkOpen, 0);

    // The stop itself fails: the failure is told and the link closed.
    mini.state->runMode = 1;
    mini.state->setStatusResult = -2;
    // Two boxes follow each other, the question and then the failure, and the answers must be
    // queued in that order. The plug-in's -2 comes back to the caller as -1.
    box.Expect(IDYES);
    box.Expect(IDOK);
    EXPECT_EQ(Stop(), -1);
    EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_NE(box.Last().text.find("QVD KR"), std::string::npos);
    EXPECT_EQ(mini.state->linkOpen, 0);
}

TEST_F(StopBeforeTransfer, FailuresAreToldWithTheirMessage)
{
    // The link does not open: its message, and no close of what never opened.
    mini.state->openResult = -4;
    box.Expect(IDOK);
    EXPECT_EQ(Stop(), -1);
    EXPECT_NE(box.Last().text.find("QVD KR"), std::string::npos);
    EXPECT_EQ(mini.state->closes, 0);

    // The run state cannot be read.
    mini.state->openResult = 0;
    mini.state->statusResult = -1;
    box.Expect(IDOK);
    EXPECT_EQ(Stop(), -1);
    EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(mini.state->linkOpen, 0);
    // Each queued answer was used, so no expected box failed to appear.
    EXPECT_TRUE(box.ScriptDone());
}

} // namespace

} // namespace operand_helpers_test

// The log at its usual level keeps what the user did, not what the program
// did per element: converting, reading object code back, searching, listing
// and replacing write as many lines for a long program as for a short one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Edit/ReplaceModels.h"
#include "KREditor/Edit/SearchSessions.h"
#include "KREditor/Lists/OperandUses.h"
#include "LadderText.h"
#include "LogCounter.h"
#include "ReplaceAnswers.h"
#include "ScriptedMessageBox.h"

namespace quiet_loops_test {

namespace {

using namespace kr::replace;

// Builds a ladder program of a chosen size, converts it, runs one operation on it and counts the
// log lines that operation writes. The test runs each operation of its table over a short and a
// long program and compares the two counts. Program must come before Code, because the object code
// is gathered from the rows that the conversion filled.
class QuietLoopsTest : public krtest::BoundEditor {
protected:
    QuietLoopsTest()
    {
        doc.m_Columns = 8;
        boxes.AllowUnscripted();
    }

    // A converted program of the given number of rungs of each shape.
    void Program(int rungs)
    {
        CContactMemZoneArray& rows = *doc.m_pContactMemZoneArray;
        // The array holds plain pointers, so the rows are deleted before RemoveAll drops them.
        for (CContactMemZone* row : rows)
            delete row;
        rows.RemoveAll();
        const int width = doc.GetColumns();
        for (int i = 0; i < rungs; ++i) {
            // The digit stays within 0 to 7, so a long program repeats operands instead of
            // reaching longer numbers. Rung 9 gives n = 1, hence X1, M1, Y1 and a move from D1 to
            // D11.
            const std::string n = std::to_string(i % 8);
            rows.Add(krtest::MakeRow("[X" + n + "] [M" + n + "] ~ (Y" + n + ")", width, &doc));
            rows.Add(krtest::MakeRow("[X1] ~ {MOV D" + n + " D1" + n + "}", width, &doc));
        }
        rows.Add(krtest::MakeRow("~ #{END}", width, &doc));
        // New rows are marked modified so that the conversion takes in the whole program.
        for (CContactMemZone* row : rows)
            row->SetModified(1);
        ASSERT_EQ(coupler->ConvertLadder(&view), 0);
    }
    CByteArray Code()
    {
        CByteArray code;
        for (const CContactMemZone* row : *doc.m_pContactMemZoneArray)
            code.Append(*row->GetCode());
        return code;
    }
    // The lines an operation writes over a program of the given rungs.
    int Lines(int rungs, const std::function<void()>& operation)
    {
        // A fresh program each time keeps what one operation changed, such as replaced operands,
        // out of the next count.
        Program(rungs);
        view.m_CursorColumn = 1;
        view.m_CursorRow = 0;
        // The counter starts after the program is built and converted, so the lines of that setup
        // are not counted.
        krtest::LogCounter counter;
        operation();
        return counter.Count();
    }

    krtest::ScriptedMessageBox boxes;
};

TEST_F(QuietLoopsTest, TheLogDoesNotGrowWithTheProgram)
{
    // The operands fit what Program writes: D0 to D17 spans both sides of its moves, while X17
    // matches none of its contacts.
    const struct {
        const char* what;
        std::function<void()> operation;
    } operations[] = {
        {"conversion", [&] { coupler->ConvertLadder(&view); }},
        {"object code to mnemonics",
         [&] { std::unique_ptr<CMnemonicArray>(coupler->ConvertObjectToMnemonic(Code())); }},
        {"object code to ladder",
         [&] {
             krtest::TestDoc read(coupler);
             CByteArray code = Code();
             coupler->ConvertObject(&read, code);
         }},
        {"instruction search",
         [&] {
             CInstructionSearch search;
             search.SearchMain(&view);
             search.OnCmdSearch("LD X17", false, "0");
         }},
        {"element uses",
         [&] {
             kr::lists::FindElementUses(*coupler->GetCustomDLL(), {&doc}, "D1", true,
                                        [](const tagOPERAND_INFO&, bool) {});
         }},
        {"used operands",
         [&] {
             kr::lists::UseListRequest request;
             request.device = "D0";
             request.count = 32;
             kr::lists::ListOperandUses(*coupler, {&doc}, request);
         }},
        {"operand replace",
         [&] {
             krtest::ReplaceWithoutQuestions confirm;
             OmReplaceFields fields;
             fields.sourceStart = "D0";
             fields.sourceEnd = "D17";
             fields.destination = "D100";
             OmReplacePlan plan;
             ASSERT_EQ(CheckOmReplace(&view, fields, plan), 0u);
             CReplaceRun run(&view, confirm);
             RunOmReplace(run, plan, false, false);
             run.Finish();
         }},
    };
    for (const auto& o : operations) {
        SCOPED_TRACE(o.what);
        const int few = Lines(4, o.operation);
        // Four rungs make 9 rows and forty make 81, so a single line logged per row would already
        // break the equality. The count itself is left open.
        EXPECT_EQ(Lines(40, o.operation), few);
    }
}

} // namespace

} // namespace quiet_loops_test

// The ladder search over a program, and the operand and instruction searches
// press by press, on the bound plug-in.
#include "KREditor/Edit/LadderSearch.h"
#include "KREditor/Edit/SearchSessions.h"
#include "KRP/Document/MainDoc.h"
#include "ViewFixture.h"

namespace ladder_search_test {

namespace {

using krtest::NotingView;
using krtest::ViewTest;

class LadderSearchTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_boxes.AllowUnscripted();
    }
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& shown : m_boxes.All())
            ids.push_back(shown.stringId);
        m_boxes.Clear();
        m_boxes.AllowUnscripted();
        return ids;
    }
    static CPoint Cursor(CKRMXView* view) { return CPoint(view->m_CursorColumn, view->m_CursorRow); }
};

struct Found {
    bool element;
    int column, row;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f)
{
    return out << (f.element ? "element" : "none") << " (" << f.column << "," << f.row << ")";
}

TEST_F(LadderSearchTest, TheSearchTableOverOneProgram)
{
    CKRMXMainDoc* doc = Program({"[M10] [M1] (Y0)", "P5: [X0] {MOV D1 D2}", "?{LD= D5 K1} {MOV D5 D6}",
                                 "[D10Z2] (T0 K4M0)", "[X1] @OutH:Y1", "[X2] (T1 K4X0) (Y0)"});
    auto* view = Show(doc);
    struct Case {
        const char* text;
        int exact;
        int column, row;
        Found expected;
    } const cases[] = {
        // Ordinary search matches by containment: M1 also finds M10.
        {"M1", 0, 1, 0, {true, 1, 0}},
        {"M1", 0, 2, 0, {true, 2, 0}},
        {"M1", 1, 1, 0, {true, 2, 0}},
        // An indexed operand is found for its device, so is a set value.
        {"D10", 0, 1, 0, {true, 1, 3}},
        // Exact search through a digit group of the second operand, in the device's own number form.
        {"M5", 1, 1, 0, {true, 2, 3}},
        {"M16", 1, 1, 0, {false, 1, 0}},
        {"X10", 1, 1, 0, {true, 2, 5}},
        {"X17", 1, 1, 0, {true, 2, 5}},
        {"X8", 1, 1, 0, {false, 1, 0}},
        // A label: no element, column 0; the next search from column 1 goes on in that row.
        {"P5", 0, 1, 0, {false, 0, 1}},
        {"X0", 0, 1, 1, {true, 1, 1}},
        // A named instruction: the MOV box of row 1 holds D1 and D2, the rest of that row is passed.
        {"MOV D5", 0, 1, 0, {true, 4, 2}},
        {"MOV D2", 0, 1, 0, {true, 2, 1}},
        {"LD= D5", 0, 1, 0, {true, 1, 2}},
        {"LD= D6", 0, 1, 0, {false, 1, 0}},
        // Coils by their kind.
        {"OUT Y0", 0, 1, 0, {true, 3, 0}},
        {"OUT Y1", 0, 1, 0, {false, 1, 0}},
        {"OUTH Y1", 0, 1, 0, {true, 2, 4}},
        {"out", 0, 4, 0, {true, 2, 3}},
        // An empty text stops at the first element; a start past the last element finds nothing.
        {"", 0, 1, 0, {true, 1, 0}},
        {"M1", 0, 13, 6, {false, 1, 6}},
        {"Y0", 0, 1, 5, {true, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.exact ? " exact" : "") + " from " + std::to_string(c.column) + "," +
                     std::to_string(c.row));
        int column = c.column;
        int row = c.row;
        CContact* element = CLadderSearch::Search(Coupler(), view, 0, c.text, c.exact, &column, &row);
        EXPECT_EQ((Found{element != nullptr, column, row}), c.expected);
        if (element) {
            EXPECT_EQ(element, doc->GetContact(column, row));
        }
    }
}

TEST_F(LadderSearchTest, ScansThatCannotGoOnLeaveThePositionAlone)
{
    CKRMXMainDoc* doc = Program({"[X0] (Y0)", "@CompareMiddle:LD= [X1] (Y1)"});
    auto* view = Show(doc);
    int column = 7;
    int row = 0;
    // Upwards from a negative step.
    EXPECT_EQ(CLadderSearch::SearchReal(Coupler(), view, -1, "X0", 0, &column, &row, 1), nullptr);
    EXPECT_EQ(CPoint(column, row), CPoint(7, 0));
    // A compare cell without its left neighbour ends the whole scan.
    column = 1;
    EXPECT_EQ(CLadderSearch::Search(Coupler(), view, 0, "LD= X1", 0, &column, &row), nullptr);
    EXPECT_EQ(CPoint(column, row), CPoint(1, 0));
    // Missing view or position: nothing.
    EXPECT_EQ(CLadderSearch::Search(Coupler(), nullptr, 0, "X0", 0, &column, &row), nullptr);
    EXPECT_EQ(CLadderSearch::Search(Coupler(), view, 0, "X0", 0, nullptr, &row), nullptr);
    // Upwards from the cursor finds the elements left of it and above.
    view->m_CursorColumn = 2;
    view->m_CursorRow = 1;
    column = row = 0;
    EXPECT_NE(CLadderSearch::SearchReal(Coupler(), view, 0, "X0", 0, &column, &row, 1), nullptr);
    EXPECT_EQ(CPoint(column, row), CPoint(1, 0));
}

TEST_F(LadderSearchTest, CoveredDevicesUseThePlugInsNumberForm)
{
    CCustomDLL& binding = *Coupler()->GetCustomDLL();
    EXPECT_EQ(CoveredOperand(binding, "K4X0", 0), "X0");
    EXPECT_EQ(CoveredOperand(binding, "K4X0", 8), "X10");
    EXPECT_EQ(CoveredOperand(binding, "K4X0", 15), "X17");
    EXPECT_EQ(CoveredOperand(binding, "K4X0", 16), "");
    EXPECT_EQ(CoveredOperand(binding, "K1M8Z1", 3), "M11");
    EXPECT_EQ(CoveredOperand(binding, "D5", 0), "D5");
    EXPECT_EQ(CoveredOperand(binding, "MOV", 0), "");
}

// ---- the step-wise search of the device at the cursor -------------------------------------------

TEST_F(LadderSearchTest, UpwardsAndDownwardsFromTheCursorCollectTheHitsInTheSearchOrder)
{
    // Rows 0 and 1 are one block: the second row has no step of its own.
    CKRMXMainDoc* doc =
        Program({"[X1] d(Y1)", "[M5] u(Y2)", "[M5] {CJ P3}", "[M5] (Y0)", "P3: [X2] {MOV K5 M5}", "[X3] (Y4)"});
    doc->GetContactMemZone(1)->SetStep(-1);
    auto* view = Show(doc);
    CTCoupler* editor = Coupler();
    auto list = [&] { return view->GetLadderViewZoneArray()->GetSize(); };
    // What a key or a click in the view does: the next search starts at the cursor.
    auto startAt = [&](int column, int row) {
        editor->DrawSearchOrder(view, 0);
        view->m_SearchHighlight[0] = view->m_SearchHighlight[1] = 0;
        view->m_CursorColumn = column;
        view->m_CursorRow = row;
    };
    struct Press {
        int type;
        UINT message;  // 0: a hit
        CPoint cursor; // in the search order
        int listSize;
    };
    auto press = [&](const Press& p) {
        editor->UpperAndUnderSearch(view, p.type);
        EXPECT_EQ(Messages(), p.message ? std::vector<UINT>{p.message} : std::vector<UINT>{});
        EXPECT_EQ(view->GetLadderViewKind(), 1);
        EXPECT_EQ(Cursor(view), p.cursor);
        EXPECT_EQ(list(), p.listSize);
    };

    // Upwards from M5 of row 4: rows 3 and 2, then the second row of the first block, then the top.
    startAt(4, 4);
    for (const Press& p :
         {Press{1, 0, {1, 0}, 1}, Press{1, 0, {1, 1}, 2}, Press{1, 0, {1, 3}, 4}, Press{1, 59447, {1, 3}, 4}})
        press(p);
    EXPECT_EQ(view->GetContactMemZone(3), doc->GetContactMemZone(1));

    // Downwards from M5 of row 2: the cells after the cursor, then nothing below: the list stays.
    startAt(1, 2);
    for (const Press& p : {Press{2, 0, {1, 4}, 5}, Press{2, 0, {4, 5}, 6}, Press{2, 59406, {4, 5}, 6}})
        press(p);

    // A label at the cursor is searched as an operand; its own row is found by its label.
    startAt(0, 4);
    press({1, 0, {3, 6}, 7});
    startAt(3, 2);
    press({2, 0, {0, 7}, 8});

    // From the second row of a block, downwards: the cursor's own element is not found again.
    startAt(1, 1);
    press({2, 0, {1, 8}, 9});
    EXPECT_EQ(view->GetContactMemZone(8), doc->GetContactMemZone(2));
}

TEST_F(LadderSearchTest, UpperAndUnderSearchRefusesWhatIsNoDevice)
{
    CKRMXMainDoc* doc = Program({"[M5] {MOV K5 D0}", "[X0] (M5)"});
    auto* view = Show(doc);
    CTCoupler* editor = Coupler();
    for (const CPoint at : {CPoint(6, 0), CPoint(2, 0), CPoint(3, 0), CPoint(0, 0)}) {
        SCOPED_TRACE(testing::PrintToString(at));
        view->m_CursorColumn = at.x;
        view->m_CursorRow = at.y;
        editor->UpperAndUnderSearch(view, 2);
        EXPECT_EQ(Messages(), std::vector<UINT>{1100});
        EXPECT_EQ(view->GetLadderViewKind(), 0);
        EXPECT_EQ(view->m_SearchHighlight[0], 0);
    }
    // While a statement waits for conversion nothing is searched or said.
    view->m_CursorColumn = 1;
    doc->GetContactMemZone(1)->SetModified(1);
    editor->UpperAndUnderSearch(view, 2);
    EXPECT_EQ(Messages(), std::vector<UINT>{});
    EXPECT_EQ(view->GetLadderViewZoneArray()->GetSize(), 0);
    doc->GetContactMemZone(1)->SetModified(0);
    editor->UpperAndUnderSearch(view, 2);
    EXPECT_EQ(Cursor(view), CPoint(2, 0));
    EXPECT_EQ(view->GetContactMemZone(0), doc->GetContactMemZone(1));
}

// ---- operand search -----------------------------------------------------------------------------

TEST_F(LadderSearchTest, OperandSearchPressByPress)
{
    CKRMXMainDoc* doc = Program({"[X0] (M5)", "[M5] {MOV D10 D11}", "P7: [X1] (Y1)", "[M50] (Y2)"});
    auto* view = Show(doc);
    constexpr UINT kHit = 0;
    struct Case {
        const char* name;
        int mode;
        const char* text;
        std::vector<std::pair<UINT, CPoint>> presses; // message, cursor afterwards
    } const cases[] = {
        {"any use, then the end, then the first again",
         COperandSearch::kAny,
         "m5",
         {{kHit, {2, 0}}, {kHit, {1, 1}}, {kHit, {1, 3}}, {COperandSearch::kNoMore, {1, 3}}, {kHit, {2, 0}}}},
        {"exact", COperandSearch::kAny, "M5 /K", {{kHit, {2, 0}}, {kHit, {1, 1}}, {COperandSearch::kNoMore, {1, 1}}}},
        {"contacts only",
         COperandSearch::kContact,
         "M5",
         {{kHit, {1, 1}}, {kHit, {1, 3}}, {COperandSearch::kNoMore, {1, 3}}}},
        {"destinations only", COperandSearch::kDestination, "D11", {{kHit, {4, 1}}, {COperandSearch::kNoMore, {4, 1}}}},
        {"a label", COperandSearch::kAny, "P7", {{kHit, {0, 2}}, {COperandSearch::kNoMore, {0, 2}}}},
        {"a label is no contact", COperandSearch::kContact, "P7", {{COperandSearch::kNotFound, {1, 0}}}},
        {"from a step", COperandSearch::kAny, "M5  4", {{kHit, {1, 1}}, {kHit, {1, 3}}}},
        {"unused", COperandSearch::kAny, "M6", {{COperandSearch::kNotFound, {1, 0}}}},
        {"empty", COperandSearch::kAny, "  ", {{COperandSearch::kEmpty, {1, 0}}}},
        {"bad step", COperandSearch::kAny, "M5 3a", {{COperandSearch::kBadStep, {1, 0}}}},
        {"step overflow", COperandSearch::kAny, "D1 99999999999999", {{COperandSearch::kBadStep, {1, 0}}}},
        {"constant", COperandSearch::kAny, "K10", {{COperandSearch::kNotADevice, {1, 0}}}},
        {"indexed", COperandSearch::kAny, "D0Z1", {{COperandSearch::kNotADevice, {1, 0}}}},
        {"digit group", COperandSearch::kAny, "K4M0", {{COperandSearch::kNotADevice, {1, 0}}}},
        {"exact contact search", COperandSearch::kContact, "M5 /K", {{COperandSearch::kExactNotInMode, {1, 0}}}},
        {"start past the end", COperandSearch::kAny, "M5 16", {{COperandSearch::kNoMore, {1, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_CursorColumn = 1;
        view->m_CursorRow = 0;
        COperandSearch search;
        search.SearchMain(view, c.mode);
        COperandSearch::Fields fields;
        fields.text = c.text;
        for (size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE(i);
            const UINT result = search.OnCmdSearch(fields);
            EXPECT_EQ(result, c.presses[i].first);
            EXPECT_EQ(Messages(), c.presses[i].first ? std::vector<UINT>{c.presses[i].first} : std::vector<UINT>{});
            EXPECT_EQ(Cursor(view), c.presses[i].second);
        }
    }
    // The step field rejects what is no number before anything is searched.
    COperandSearch search;
    search.SearchMain(view, COperandSearch::kAny);
    COperandSearch::Fields fields;
    fields.text = "M5";
    fields.stepText = "1x";
    EXPECT_EQ(search.OnCmdSearch(fields), COperandSearch::kStepNotDigits);
}

// The contact search stops at each of the six contact forms, the
// falling-edge ones included, and passes over coils and instructions.
TEST_F(LadderSearchTest, TheContactSearchFindsEveryContactFormAndNoCoil)
{
    CKRMXMainDoc* doc = Program({"[M5] [/M5] [+M5] [+/M5] [-M5] [-/M5] (M5)", "[X0] {SET M5}", "[X1] (M5)"});
    auto* view = Show(doc);
    view->m_CursorColumn = 1;
    view->m_CursorRow = 0;
    COperandSearch search;
    search.SearchMain(view, COperandSearch::kContact);
    COperandSearch::Fields fields;
    fields.text = "M5";
    std::vector<int> symbols;
    while (search.OnCmdSearch(fields) == 0 && symbols.size() < 10)
        symbols.push_back(doc->GetContact(view->m_CursorColumn, view->m_CursorRow)->GetLadderSymbol());
    EXPECT_EQ(symbols,
              (std::vector<int>{SymbolContact, SymbolContactNot, SymbolRising, SymbolRisingNot, SymbolFalling,
                                SymbolFallingNot}));
    EXPECT_EQ(Messages(), std::vector<UINT>{COperandSearch::kNoMore});
}

TEST_F(LadderSearchTest, OperandSearchPresetsTheDeviceAtTheCursor)
{
    CKRMXMainDoc* doc = Program({"[D10Z1] {MOV K5 D0}"});
    auto* view = Show(doc);
    const struct {
        int column;
        const char* text;
    } cases[] = {{1, "D10"}, {3, ""}, {4, "D0"}, {0, ""}, {9, ""}};
    for (const auto& c : cases) {
        view->m_CursorColumn = c.column;
        COperandSearch search;
        search.SearchMain(view, COperandSearch::kAny);
        EXPECT_EQ(search.m_strText, c.text) << c.column;
    }
}

TEST_F(LadderSearchTest, TheSweepOverAllProgramsGoesFromProgramToProgram)
{
    CKRMXMainDoc* first = Program({"[X0] (Y0)"});
    CKRMXMainDoc* second = Program({"[X1] (Y1)", "[M3] (Y3)"});
    CKRMXMainDoc* third = Program({"[M3] (Y2)"});
    NotingView* views[] = {Show(first), Show(second), Show(third)};
    COperandSearch search;
    search.SearchMain(views[0], COperandSearch::kContact);
    COperandSearch::Fields fields;
    fields.text = "M3 /K";
    fields.allPrograms = true;
    // Exact is allowed for all programs in every mode; hit, hit, the end, and the first hit again.
    EXPECT_EQ(search.OnCmdSearch(fields), 0u);
    EXPECT_EQ(Cursor(views[1]), CPoint(1, 1));
    EXPECT_EQ(search.OnCmdSearch(fields), 0u);
    EXPECT_EQ(Cursor(views[2]), CPoint(1, 0));
    EXPECT_EQ(Messages(), std::vector<UINT>{});
    EXPECT_EQ(search.OnCmdSearch(fields), COperandSearch::kNoMore);
    EXPECT_EQ(Messages(), std::vector<UINT>{COperandSearch::kNoMore});
    EXPECT_EQ(search.OnCmdSearch(fields), 0u);
    EXPECT_EQ(Cursor(views[1]), CPoint(1, 1));

    COperandSearch unused;
    unused.SearchMain(views[0], COperandSearch::kAny);
    fields.text = "M9";
    EXPECT_EQ(unused.OnCmdSearch(fields), COperandSearch::kNotFound);
    EXPECT_EQ(Messages(), std::vector<UINT>{COperandSearch::kNotFound});
}

TEST_F(LadderSearchTest, AWindowClosedBetweenPressesEndsTheSearch)
{
    CKRMXMainDoc* first = Program({"[M3] (Y0)", "[M3] (Y1)"});
    CKRMXMainDoc* second = Program({"[M3] (Y2)"});
    Show(first);
    NotingView* view = Show(second);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        COperandSearch search;
        search.SearchMain(m_views.front().get(), COperandSearch::kAny);
        COperandSearch::Fields fields;
        fields.text = "M3";
        fields.allPrograms = all;
        EXPECT_EQ(search.OnCmdSearch(fields), 0u);
        if (!all) {
            first->OnCloseDocument();
            m_views.erase(m_views.begin());
            // The closed window is never used again: the search ends with its end message.
            EXPECT_EQ(search.OnCmdSearch(fields), COperandSearch::kNoMore);
            EXPECT_EQ(search.OnCmdSearch(fields), COperandSearch::kNotFound);
            Messages();
            continue;
        }
        EXPECT_EQ(Cursor(view), CPoint(1, 0));
        // The program being swept closes: the sweep ends cleanly and the next press starts over.
        second->OnCloseDocument();
        m_views.clear();
        EXPECT_EQ(search.OnCmdSearch(fields), COperandSearch::kNoMore);
        EXPECT_EQ(search.OnCmdSearch(fields), COperandSearch::kNotFound);
        Messages();
    }
}

// ---- instruction search ----------------------------------------------------------------------

class InstructionSearchTest : public LadderSearchTest {
protected:
    NotingView* Converted(const std::vector<std::string>& rows)
    {
        CKRMXMainDoc* doc = NewProgram();
        NotingView* view = Show(doc);
        SetRows(doc, rows);
        for (CContactMemZone* statement : *doc->m_pContactMemZoneArray)
            statement->SetModified(1);
        EXPECT_EQ(Coupler()->ConvertLadder(view), 0);
        Messages();
        return view;
    }
};

TEST_F(InstructionSearchTest, PressesOverTheInstructionLists)
{
    NotingView* view =
        Converted({"[X0] ~ (Y0)", "[X1] ~ {MOV D5 D6}", "[X2] ~ {DMOV D5 D8}", "[X3] ~ {MOV D5 D7}", "[X0] ~ (Y3)"});
    constexpr UINT kHit = 0;
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<UINT, int>> presses; // message, cursor row afterwards
    } const cases[] = {
        // Contacts are found by the instruction the controller runs.
        {"LD X0 finds the contact", "LD X0", {{kHit, 0}, {kHit, 4}, {CInstructionSearch::kNoMore, 4}, {kHit, 0}}},
        {"MOV D5 passes the DMOV box", "MOV D5", {{kHit, 1}, {kHit, 3}, {CInstructionSearch::kNoMore, 3}}},
        {"DMOV", "dmov", {{kHit, 2}, {CInstructionSearch::kNoMore, 2}}},
        {"start step from a constant, either order", "LD K8 X0", {{kHit, 4}, {CInstructionSearch::kNoMore, 4}}},
        {"device and start step", "MOV D5 K14", {{kHit, 3}, {CInstructionSearch::kNoMore, 3}}},
        {"nothing", "LD X7", {{CInstructionSearch::kNotFound, 0}}},
        // A whole instruction finds the lines that are that instruction with
        // those operands, in any letter case and number form.
        {"a whole instruction", "MOV D5 D7", {{kHit, 3}, {CInstructionSearch::kNoMore, 3}}},
        {"another", "mov d5 d06", {{kHit, 1}, {CInstructionSearch::kNoMore, 1}}},
        {"its 32-bit form", "DMOV D5 D8", {{kHit, 2}, {CInstructionSearch::kNoMore, 2}}},
        {"operands that no line has", "MOV D5 D8", {{CInstructionSearch::kNotFound, 0}}},
        {"three operands", "BMOV D0 D10 K4", {{CInstructionSearch::kNotFound, 0}}},
        // Neither a whole instruction nor one with a device and a step: the
        // message says what the search takes.
        {"two constants", "LD X0 K1 K2", {{CInstructionSearch::kTextForm, 0}}},
        {"only the last two words are options", "LD X0 X1 K2", {{CInstructionSearch::kTextForm, 0}}},
        {"more operands than the instruction", "MOV D5 D6 D7", {{CInstructionSearch::kTextForm, 0}}},
        {"indexed", "LD X0Z1", {{CInstructionSearch::kNotADevice, 0}}},
        {"digit group", "MOV K4X0", {{CInstructionSearch::kNotADevice, 0}}},
        {"not an instruction", "FOO", {{CInstructionSearch::kNotAnInstruction, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_CursorColumn = 1;
        view->m_CursorRow = 0;
        CInstructionSearch search;
        search.SearchMain(view);
        for (size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [message, cursorRow] = c.presses[i];
            search.OnCmdSearch(c.text, false, "0");
            EXPECT_EQ(Messages(), message ? std::vector<UINT>{message} : std::vector<UINT>{});
            EXPECT_EQ(view->m_CursorRow, cursorRow);
        }
    }
}

// A whole instruction of each form is found where the program holds it
// with those operands, and nowhere else.
TEST_F(InstructionSearchTest, WholeInstructionsAsTheProgramHoldsThem)
{
    NotingView* view = Converted(
        {"[X0] ~ (T0 K50)", "[X1] ~ {CMP D0 K50 M20}", "?{= D0 K1} ~ (Y1)", "[X2] ~ {MOVP H1F D2}", "[X3] ~ (T0 K60)"});
    const struct {
        const char* text;
        int row; // -1: not found
    } cases[] = {
        {"OUT T0 K50", 0},     {"OUT T0 K60", 4},      {"out t0 k050", 0}, {"OUT T0 K70", -1},
        {"CMP D0 K50 M20", 1}, {"CMP D0 K50 M21", -1}, {"LD= D0 K1", 2},   {"LD= D0 K2", -1},
        {"MOVP H1F D2", 3},    {"MOVP K31 D2", -1},    {"MOV H1F D2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        view->m_CursorColumn = 1;
        view->m_CursorRow = 0;
        CInstructionSearch search;
        search.SearchMain(view);
        search.OnCmdSearch(c.text, false, "0");
        const std::vector<UINT> messages = Messages();
        if (c.row < 0) {
            EXPECT_EQ(messages, std::vector<UINT>{CInstructionSearch::kNotFound});
            continue;
        }
        EXPECT_TRUE(messages.empty() || messages == std::vector<UINT>{CInstructionSearch::kNoMore});
        EXPECT_EQ(view->m_CursorRow, c.row);
    }
}

TEST_F(InstructionSearchTest, TheHitIsTheInstructionsElement)
{
    NotingView* view = Converted({"[X0] [X1] ~ (Y0)", "[X2] ~ {MOV D5 D6}"});
    CInstructionSearch search;
    search.SearchMain(view);
    EXPECT_EQ(search.OnCmdSearch("AND X1", false, "0"), 0u);
    EXPECT_EQ(Cursor(view), CPoint(2, 0));
    search.Changed();
    EXPECT_EQ(search.OnCmdSearch("MOV D6", false, "0"), 0u);
    EXPECT_EQ(view->m_CursorRow, 1);
    EXPECT_EQ(view->GetDocument()->GetContact(view->m_CursorColumn, 1)->GetOperand(), "MOV");
    EXPECT_EQ(Messages(), std::vector<UINT>{});
    // A hit in the last block is shown and followed by the end at once.
    search.Changed();
    EXPECT_EQ(search.OnCmdSearch("END", false, "0"), 0u);
    EXPECT_EQ(view->m_CursorRow, 2);
    EXPECT_EQ(Messages(), std::vector<UINT>{CInstructionSearch::kNoMore});
}

} // namespace

} // namespace ladder_search_test

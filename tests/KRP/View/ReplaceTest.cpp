// The operand, index-register and contact replace on converted programs in
// their views: what each refuses before anything changes, what a run
// rewrites, the questions it asks, and Undo taking a run back whole.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "EditorUiDouble.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Edit/ReplaceModels.h"
#include "UndoFixture.h"

namespace replace_test {

namespace {

using namespace kr::replace;
using Rows = std::vector<std::string>;

// The questions of a run, answered from a script: Yes when it runs out.
class ScriptedConfirm : public IReplaceConfirm {
public:
    // Takes the answers from the front of the queue and notes each question as "column,row", with
    // " beside" when the dialog is to stand next to the element. A test that needs No or Cancel
    // must queue it, since an empty queue agrees to everything.
    int Confirm(CKRMXView* view, int column, int row, bool beside) override
    {
        // The question comes with the cursor on the element.
        EXPECT_EQ(view->m_CursorColumn, column);
        EXPECT_EQ(view->m_CursorRow, row);
        asked.push_back(std::to_string(column) + "," + std::to_string(row) + (beside ? " beside" : ""));
        if (answers.empty())
            return IDYES;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Notes why an element was refused. The answer steers the run: IDOK goes on with the next
    // element, IDCANCEL ends the run there.
    int Refused(CKRMXView* view, UINT id, int column, int row) override
    {
        EXPECT_EQ(view->m_CursorColumn, column);
        EXPECT_EQ(view->m_CursorRow, row);
        refused.push_back(id);
        return refusalAnswer;
    }

    std::deque<int> answers;
    std::vector<std::string> asked;
    std::vector<UINT> refused;
    int refusalAnswer = IDOK;
};

class ReplaceTest : public krtest::UndoViewTest {
protected:
    // The ids of the boxes in the order they were shown, so a comparison also proves that no other
    // box came between or after them.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> ids;
        for (const auto& shown : m_boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    // The rows of the program before END, as the ladder text would build them.
    static Rows Rungs(CKRMXDoc* doc)
    {
        Rows rows;
        // The bound leaves out the last row only, so this suits programs in which END is the last
        // row.
        for (int i = 0; i + 1 < doc->GetContactMemZoneSize(); ++i)
            rows.push_back(krtest::RowText(doc->GetContactMemZone(i)));
        return rows;
    }
    // Builds each text into a row and reads it back, so that both sides of a comparison have gone
    // through RowText and differences of spelling in the test's text do not count. The rows belong
    // to no program and are deleted here.
    static Rows Expected(CKRMXDoc* doc, const Rows& texts)
    {
        Rows rows;
        for (const std::string& text : texts) {
            CContactMemZone* row = krtest::MakeRow(text, doc->GetColumns(), doc);
            rows.push_back(krtest::RowText(row));
            delete row;
        }
        return rows;
    }
    // The limit comes from the binding, so the tests for a device's end compute their numbers from
    // it instead of fixing a size.
    static DWORD Highest(CKRMXDoc* doc, const char* device)
    {
        tagOPERAND_INFO info;
        EXPECT_EQ(doc->GetCoupler()->GetCustomDLL()->AnalyseOperand(device, &info, ""), 0) << device;
        return info.MaxNumber;
    }
    // True while at least one row still carries its modified flag, which is how the tests tell an
    // edited program from a converted one.
    static bool Modified(CKRMXDoc* doc)
    {
        for (CContactMemZone* row : *doc->m_pContactMemZoneArray)
            if (row->IsModified())
                return true;
        return false;
    }
    void OpenComments()
    {
        ASSERT_NE(Coupler()->CreateCommentFile(m_tmp.File("replace.tdb")), 0);
        ASSERT_EQ(m_app->OpenDaoDatabase(m_tmp.File("replace.tdb")), 1);
    }
    std::string Comment(const char* device) { return Coupler()->GetComment(device, 1).ToUtf8(); }

    // Runs the operand replace as its dialog would: the model is tied to the view first, then
    // given the fields. The result is the id of the refusal, or 0 when the checks passed, which
    // includes a No to the starting question.
    UINT Om(CKRMXMainView* view, const OmReplaceFields& fields, bool withoutAsking = true, bool moveComments = false)
    {
        COmReplace model;
        model.OmReplaceMain(view);
        return model.OnCmdReplace(fields, withoutAsking, moveComments, m_confirm);
    }
    static OmReplaceFields Fields(const char* start, const char* end, const char* destination)
    {
        OmReplaceFields fields;
        fields.sourceStart = start;
        fields.sourceEnd = end;
        fields.destination = destination;
        return fields;
    }

    ScriptedConfirm m_confirm;
};

// ---- what each dialog refuses ----------------------------------------------------------------------

TEST_F(ReplaceTest, AnOperandReplaceIsRefusedBeforeAnythingChanges)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] [M0] ~ {MOV D3 D9}", "[X1] ~ (T0 K10)"});
    CKRMXDoc* doc = view->GetDocument();
    // Ten source numbers D0 to D9 need ten at the destination. Starting 5 below the highest number
    // they would end 4 past it, starting 8 below 1 past it, and starting 9 below exactly on it,
    // which is allowed.
    const std::string pastD = "D" + std::to_string(Highest(doc, "D0") - 5);
    const std::string onePastD = "D" + std::to_string(Highest(doc, "D0") - 8);
    const std::string lastD = "D" + std::to_string(Highest(doc, "D0") - 9);
    // The devices are valid here, so whatever is refused is refused for its steps.
    auto range = [](const char* first, const char* last) {
        OmReplaceFields fields = Fields("D0", "D9", "D100");
        fields.allSteps = false;
        fields.firstStep = first;
        fields.lastStep = last;
        return fields;
    };
    const struct {
        const char* what;
        OmReplaceFields fields;
        UINT refused; // 0: passes the checks, No to the question
    } cases[] = {
        {"no destination", Fields("D0", "D9", ""), kNoEntry},
        {"indexed source", Fields("D0Z1", "D9", "D100"), kDeviceRefused},
        {"digit group", Fields("K4M0", "K4M0", "M100"), kDeviceRefused},
        {"bit of a word", Fields("D0.1", "D0.1", "D100"), kDeviceRefused},
        {"two devices", Fields("D0", "R9", "D100"), kDeviceRefused},
        {"input to a bit", Fields("X0", "X7", "M0"), kDeviceRefused},
        {"input to an input", Fields("X0", "X7", "X20"), 0},
        {"bit to a word", Fields("M0", "M9", "D0"), kDeviceRefused},
        {"bit to a timer", Fields("M0", "M9", "T0"), 0},
        {"timer to a word", Fields("T0", "T9", "D0"), 0},
        {"pointer", Fields("P0", "P0", "P1"), kDeviceRefused},
        {"nesting", Fields("N0", "N0", "N1"), kDeviceRefused},
        {"constant", Fields("K10", "K10", "D0"), kDeviceRefused},
        {"onto itself, lower case", Fields("D0", "D9", "d0"), kSameDevice},
        {"start after end", Fields("D9", "D0", "D100"), kStartAfterEnd},
        {"steps backwards", range("10", "5"), kStepsBackwards},
        {"step not a number", range("1a", "5"), kBadStep},
        {"step missing", range("", "5"), kBadStep},
        {"step past the capacity", range("0", "70000"), kPastCapacity},
        {"step past the program", range("0", "900"), kPastSteps},
        {"destination past its device", Fields("D0", "D9", pastD.c_str()), kPastDevice},
        {"destination one past its device", Fields("D0", "D9", onePastD.c_str()), kPastDevice},
        {"destination ending on the device's last number", Fields("D0", "D9", lastD.c_str()), 0},
    };
    const krtest::ProgramState before = State(doc);
    // A case that passes the checks gets No to the starting question. That way accepted and
    // refused cases alike must show one box, leave no undo record and keep the program as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.Clear();
        if (!c.refused)
            m_boxes.Expect(IDNO);
        EXPECT_EQ(Om(view, c.fields), c.refused);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().stringId, c.refused ? c.refused : kAskStart);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
        EXPECT_EQ(State(doc), before);
    }
    // The capacity message names the steps a program may have.
    m_boxes.Clear();
    // 70000 lies past the last step, 65535. The message has to give both ends of the range.
    Om(view, range("0", "70000"));
    EXPECT_NE(m_boxes.Last().text.find("0"), std::string::npos);
    EXPECT_NE(m_boxes.Last().text.find("65535"), std::string::npos);
    EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(ReplaceTest, AnIndexReplaceIsRefusedBeforeAnythingChanges)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ {MOV D100Z0 D0}"});
    CKRMXDoc* doc = view->GetDocument();
    CIxReplace model;
    model.InvokeDialog(view);
    ASSERT_GT(model.m_Values.size(), 9u);
    // Searched by name, so the test does not depend on how many entries stand before LZ0. If it is
    // missing, the index equals the size and the assertion below stops the test before it is used.
    size_t lz0 = 0;
    while (lz0 < model.m_Values.size() && model.m_Values[lz0].name != "LZ0")
        ++lz0;
    ASSERT_LT(lz0, model.m_Values.size());
    const struct {
        const char* what;
        // Pairs of an index into m_Values and the text typed there. Index 0 is Z0; entries not
        // listed stay empty, which means no value for that register.
        std::vector<std::pair<size_t, const char*>> values;
        bool allSteps;
        const char* first;
        const char* last;
        UINT refused;
    } cases[] = {
        {"no value", {}, true, "", "", kNoValue},
        {"sign behind", {{0, "5-"}}, true, "", "", kBadValue},
        {"sign alone", {{0, "-"}}, true, "", "", kBadValue},
        {"sign inside", {{0, "1-2"}}, true, "", "", kBadValue},
        {"letter on a page not shown", {{0, "1"}, {9, "x"}}, true, "", "", kBadValue},
        {"steps backwards", {{0, "1"}}, false, "10", "5", kStepsBackwards},
        {"step not a number", {{0, "1"}}, false, "1a", "5", kBadStep},
        {"step past the program", {{0, "1"}}, false, "0", "900", kPastSteps},
        {"passes, No to the question", {{0, "-2"}}, true, "", "", 0},
        // Z registers hold 16 bits, LZ registers 32.
        {"past a Z register", {{0, "32768"}}, true, "", "", kValueOutOfRange},
        {"below a Z register", {{1, "-32769"}}, true, "", "", kValueOutOfRange},
        {"one of several past its register", {{0, "1"}, {2, "99999"}}, true, "", "", kValueOutOfRange},
        {"a Z register's ends", {{0, "32767"}, {1, "-9999"}}, true, "", "", 0},
        {"an LZ register holds more", {{lz0, "99999"}}, true, "", "", 0},
    };
    const krtest::ProgramState before = State(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One model serves all cases, so the values of the case before must go first; a bad one
        // left behind would refuse the next case for the wrong reason.
        for (auto& entry : model.m_Values)
            entry.value.Empty();
        for (const auto& [index, text] : c.values)
            model.m_Values[index].value = text;
        m_boxes.Clear();
        if (!c.refused)
            m_boxes.Expect(IDNO);
        // Stay comes back both for a refusal and for No to the question, as the dialog remains
        // open in either case. Only m_Refused tells the two apart.
        EXPECT_EQ(model.OnOK(c.allSteps, c.first, c.last, false, m_confirm), ReplaceEnd::Stay);
        EXPECT_EQ(model.m_Refused, c.refused);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().stringId, c.refused ? c.refused : kAskStart);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
        EXPECT_EQ(State(doc), before);
    }
    // The message names the register and what it holds.
    for (auto& entry : model.m_Values)
        entry.value.Empty();
    // A signed 16-bit register ends at -32768, so this is one too low. The whole text is compared
    // because it must name the register as well as both ends.
    model.m_Values[0].value = "-32769";
    m_boxes.Clear();
    EXPECT_EQ(model.OnOK(true, "", "", false, m_confirm), ReplaceEnd::Stay);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().text, "变址寄存器Z0的值必须在-32768到32767之间。");
    EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

TEST_F(ReplaceTest, AContactReplaceIsRefusedBeforeAnythingChanges)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] [M0] ~ (Y0)"});
    CKRMXDoc* doc = view->GetDocument();
    CContactReplace model;
    model.AllReplaceMain(view);
    // What may be typed as the contact's device. Words, digit groups, indexed operands, constants
    // and the names TS0 and CC5 are refused, while T5, C3 and STS0 pass. Lower case is accepted.
    const struct {
        const char* device;
        UINT refused;
    } cases[] = {
        {"", kNoEntry},
        {"D0", kDeviceRefused},
        {"K4M0", kDeviceRefused},
        {"M0Z0", kDeviceRefused},
        {"TS0", kDeviceRefused},
        {"CC5", kDeviceRefused},
        {"K10", kDeviceRefused},
        {"x0", 0},
        {"T5", 0},
        {"C3", 0},
        {"STS0", 0},
    };
    const krtest::ProgramState before = State(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        m_boxes.Clear();
        if (!c.refused)
            m_boxes.Expect(IDNO);
        EXPECT_EQ(model.OnCmdReplace(c.device, false, m_confirm), ReplaceEnd::Stay);
        EXPECT_EQ(model.m_Refused, c.refused);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().stringId, c.refused ? c.refused : kAskStart);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
        EXPECT_EQ(State(doc), before);
    }
}

// ---- the operand replace run -------------------------------------------------------------------

TEST_F(ReplaceTest, TheOperandRunRewritesWhatFitsAndRefusesTheRest)
{
    // A program is opened here only to ask for the highest numbers, because the table below needs
    // them before its own programs exist.
    CKRMXDoc* probe = ConvertedProgram()->GetDocument();
    const DWORD highestM = Highest(probe, "M0");
    const DWORD highestD = Highest(probe, "D0");
    // K4 covers 16 bits. From 7 below the highest number the group would end 8 past it, from 15
    // below exactly on it. The single number M0 still fits at either place, so the dialog lets
    // both through and only the run, which sees the group, can refuse.
    const std::string pastM = "M" + std::to_string(highestM - 7);
    const std::string lastGroupM = "M" + std::to_string(highestM - 15);
    const std::string lastRunD = "D" + std::to_string(highestD - 9);
    const std::string lastRunRow = "[X0] ~ {MOV " + lastRunD + " D" + std::to_string(highestD) + "}";
    const std::string lastGroupRow = "[X0] ~ {MOV K4" + lastGroupM + " D0}";
    const struct {
        const char* what;
        Rows program;
        OmReplaceFields fields;
        Rows expected;
        std::vector<UINT> refused;
        // The closing message. It is kReplaced even where an element was refused, as long as the
        // run counted it as found; kNothingReplaced is left for runs that found none.
        UINT summary = kReplaced;
    } cases[] = {
        // Upwards into its own run: D3 goes to D8 once, not on to D13.
        {"overlapping runs", {"[X0] ~ {MOV D3 D9}"}, Fields("D0", "D9", "D5"), {"[X0] ~ {MOV D8 D14}"}, {}},
        // Onto the run's own last number: D0 goes to D9 and stays there.
        {"onto the run's last number", {"[X0] ~ {MOV D0 D9}"}, Fields("D0", "D9", "D9"), {"[X0] ~ {MOV D9 D18}"}, {}},
        {"a run ending on the device's last number",
         {"[X0] ~ {MOV D0 D9}"},
         Fields("D0", "D9", lastRunD.c_str()),
         {lastRunRow},
         {}},
        {"a digit group ending on the device's last number",
         {"[X0] ~ {MOV K4M0 D0}"},
         Fields("M0", "M0", lastGroupM.c_str()),
         {lastGroupRow},
         {}},
        {"digit group", {"[X0] ~ {MOV K4M0 D0}"}, Fields("M0", "M3", "M100"), {"[X0] ~ {MOV K4M100 D0}"}, {}},
        {"digit group off a multiple of four",
         {"[X0] ~ {MOV K4M0 D0}"},
         Fields("M0", "M3", "M102"),
         {"[X0] ~ {MOV K4M0 D0}"},
         {kUnfit}},
        {"index kept", {"[X0] ~ {MOV D5Z1 D20}"}, Fields("D0", "D9", "D100"), {"[X0] ~ {MOV D105Z1 D20}"}, {}},
        // Refused before it counts as found.
        {"indexed into a register",
         {"[X0] ~ {MOV D5Z1 D20}"},
         Fields("D5", "D5", "Z0"),
         {"[X0] ~ {MOV D5Z1 D20}"},
         {kUnfit},
         kNothingReplaced},
        {"index registers", {"[X0] ~ {MOV D0Z2 Z2}"}, Fields("Z0", "Z3", "Z8"), {"[X0] ~ {MOV D0Z10 Z10}"}, {}},
        {"the instruction refuses it",
         {"[X0] ~ {BMOV D0 D10 K3}"},
         Fields("D10", "D10", "Z0"),
         {"[X0] ~ {BMOV D0 D10 K3}"},
         {kUnfit}},
        {"bit of a word kept", {"[D100.5] ~ (Y0)"}, Fields("D100", "D100", "D200"), {"[D200.5] ~ (Y0)"}, {}},
        {"timer coil to a word", {"[X0] ~ (T0 K10)"}, Fields("T0", "T0", "D0"), {"[X0] ~ (T0 K10)"}, {kUnfit}},
        {"timer contact to a bit", {"[T0] ~ (Y0)"}, Fields("T0", "T0", "M5"), {"[M5] ~ (Y0)"}, {}},
        {"bit coil to a timer, its contact too", {"[M0] ~ (M0)"}, Fields("M0", "M0", "T0"), {"[T0] ~ (M0)"}, {kUnfit}},
        {"past the device's end",
         {"[X0] ~ {MOV K4M0 D0}"},
         Fields("M0", "M0", pastM.c_str()),
         {"[X0] ~ {MOV K4M0 D0}"},
         {kPastDevice}},
    };
    // Each number moves by its distance from the start of the source. With Z0 to Z3 going to Z8,
    // Z2 becomes Z10, both as an operand and as the index in D0Z2. A digit group must also land on
    // a multiple of four: M100 does, M102 does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKRMXMainView* view = ConvertedProgram(c.program);
        CKRMXDoc* doc = view->GetDocument();
        At(view, 1, 0);
        // The confirm object is shared by all cases, so the refusals of the case before have to be
        // dropped.
        m_confirm.refused.clear();
        m_boxes.Clear();
        EXPECT_EQ(Om(view, c.fields), 0u);
        EXPECT_EQ(Rungs(doc), Expected(doc, c.expected));
        EXPECT_EQ(m_confirm.refused, c.refused);
        EXPECT_TRUE(m_confirm.asked.empty());
        // A run that found its elements converts what it changed.
        EXPECT_EQ(Messages(), (std::vector<UINT>{kAskStart, c.summary}));
        EXPECT_FALSE(Modified(doc));
        // The run leaves one record however many elements it changed, and none when the program
        // came out the same. For M0 to T0 the contact changes while the coil is refused, which
        // still makes one record.
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), c.expected == c.program ? 0 : 1);
    }
}

TEST_F(ReplaceTest, TheInstructionIsCheckedAtTheElementWithTheCursorPutBack)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ {MOV D3 D9}"});
    CReplaceRun run(view, m_confirm);
    At(view, 1, 0);
    // Column 12 holds the destination of the MOV. D20 can be written to; the constant K5 cannot.
    // The cursor has to be back at column 1 after a refusal too, not only after success.
    EXPECT_TRUE(run.InstructionAccepts(12, 0, "D20"));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 0));
    EXPECT_FALSE(run.InstructionAccepts(12, 0, "K5"));
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 0));
}

TEST_F(ReplaceTest, TheOperandRunAsksBeforeEachElementAndStopsOnCancel)
{
    const Rows program = {"[X0] ~ {MOV D0 D1}", "[X1] ~ {MOV D2 D3}"};
    // D0 stands in both rows, so one source number has two elements and Cancel can fall between
    // them.
    const Rows sameNumber = {"[X0] ~ {MOV D0 D1}", "[X1] ~ {MOV D0 D3}"};
    const struct {
        const char* what;
        Rows program;
        OmReplaceFields fields;
        std::deque<int> answers;
        Rows expected;
        std::vector<UINT> messages;
        // Whether the rows end without modified flags. After a Cancel that follows a change they
        // keep them, since the run stops before its conversion; a Cancel before the first change
        // leaves nothing to convert.
        bool converted;
        int records;
        size_t asked;
    } cases[] = {
        {"yes, no, cancel",
         program,
         Fields("D0", "D3", "D10"),
         {IDYES, IDNO, IDCANCEL},
         {"[X0] ~ {MOV D10 D1}", "[X1] ~ {MOV D2 D3}"},
         {kAskStart},
         false,
         1,
         3},
        // Elements were found: the summary and the conversion, but no record.
        {"every one declined",
         program,
         Fields("D0", "D3", "D10"),
         {IDNO, IDNO, IDNO, IDNO},
         program,
         {kAskStart, kReplaced},
         true,
         0,
         4},
        // Cancel ends the run also between two elements of one number.
        {"cancel at the first of a number's elements",
         sameNumber,
         Fields("D0", "D0", "D10"),
         {IDCANCEL},
         sameNumber,
         {kAskStart},
         true,
         0,
         1},
    };
    // In the first case D0 becomes D10, D1 is declined and Cancel comes at D2. D3 is therefore
    // never asked about, which gives three questions, and no summary follows. The change made
    // before the Cancel stays and keeps its undo record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKRMXMainView* view = ConvertedProgram(c.program);
        CKRMXDoc* doc = view->GetDocument();
        // Building the program may have set the document's flag. It is cleared so that IsModified
        // below speaks of this run alone.
        doc->SetModifiedFlag(0);
        m_boxes.Clear();
        m_confirm.asked.clear();
        m_confirm.answers = c.answers;
        EXPECT_EQ(Om(view, c.fields, false), 0u);
        EXPECT_EQ(Rungs(doc), Expected(doc, c.expected));
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Modified(doc), !c.converted);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), c.records);
        EXPECT_EQ(dynamic_cast<CKRMXMainDoc*>(doc)->IsModified() != 0, c.records == 1);
        EXPECT_EQ(m_confirm.asked.size(), c.asked);
        // Each question stands beside its element, in turn order.
        EXPECT_EQ(m_confirm.asked.front(), "11,0 beside");
    }

    // Nothing uses the run: nothing asked, the record goes again.
    CKRMXMainView* view = ConvertedProgram(program);
    m_boxes.Clear();
    m_confirm.asked.clear();
    // D50 to D59 are valid numbers that no row uses, so the checks pass and the run starts but
    // finds nothing.
    EXPECT_EQ(Om(view, Fields("D50", "D59", "D60"), false), 0u);
    EXPECT_EQ(Messages(), (std::vector<UINT>{kAskStart, kNothingReplaced}));
    EXPECT_TRUE(m_confirm.asked.empty());
    EXPECT_EQ(view->GetDocument()->m_UndoBuffers.GetSize(), 0);
}

TEST_F(ReplaceTest, ARefusalCanStopTheRun)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ (T0 K10)", "[X1] ~ (T1 K10)", "[T1] ~ (Y0)"});
    CKRMXDoc* doc = view->GetDocument();
    // The timer coils cannot become words, so T0 is refused first. With Cancel as the answer T1
    // must not be tried: one refusal, no summary and no change.
    m_confirm.refusalAnswer = IDCANCEL;
    m_boxes.Clear();
    EXPECT_EQ(Om(view, Fields("T0", "T1", "D0")), 0u);
    EXPECT_EQ(m_confirm.refused, std::vector<UINT>{kUnfit});
    EXPECT_EQ(Messages(), std::vector<UINT>{kAskStart});
    EXPECT_EQ(Rungs(doc), Expected(doc, {"[X0] ~ (T0 K10)", "[X1] ~ (T1 K10)", "[T1] ~ (Y0)"}));
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
}

TEST_F(ReplaceTest, CommentsMoveWithTheirNumbersAndComeBackWithUndo)
{
    // The comment file has to be open before the comments are set, and it is what the move and the
    // undo below work on.
    OpenComments();
    CKRMXMainView* view =
        ConvertedProgram({"[X0] ~ {MOV D0 D1}", "[X1] ~ {MOV D2 D3}", "[X2] ~ {BMOV D4 D7 K3}", "[X3] ~ {MOV D8 D9}"});
    CKRMXDoc* doc = view->GetDocument();
    // D3 has no comment; D10 and D14 have their own.
    for (int n : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 14})
        Coupler()->SetComment(("D" + std::to_string(n)).c_str(), ("c" + std::to_string(n)).c_str(), 1);
    const krtest::ProgramState before = State(doc);
    // D0 to D9 go to D5 to D14, so D5 to D9 are source and destination at once. The last argument
    // asks for the comments to move too.
    EXPECT_EQ(Om(view, Fields("D0", "D9", "D5"), true, true), 0u);
    EXPECT_EQ(
        Rungs(doc),
        Expected(doc, {"[X0] ~ {MOV D5 D6}", "[X1] ~ {MOV D7 D8}", "[X2] ~ {BMOV D9 D12 K3}", "[X3] ~ {MOV D13 D14}"}));
    // Read before written: where the runs overlap no comment is lost. No
    // element uses D5 or D6: their comments do not move on to D10 and D11.
    const char* expected[][2] = {{"D0", ""},   {"D4", ""},     {"D5", "c0"},  {"D7", "c2"}, {"D8", ""},
                                 {"D9", "c4"}, {"D10", "c10"}, {"D12", "c7"}, {"D14", "c9"}};
    // D8 ends empty because D3, which moves there, had no comment. D14 loses its own c14 to the c9
    // of D9, and D10 keeps c10 because no element uses D5.
    for (const auto& [device, comment] : expected)
        EXPECT_EQ(Comment(device), comment) << device;

    // One undo has to take back both parts, the operands in the rows and the comments in the file.
    view->OnEditUndo();
    EXPECT_EQ(State(doc), before);
    for (int n = 0; n <= 14; ++n) {
        const std::string device = "D" + std::to_string(n);
        // The numbers commented at the start: 0 to 10 without 3, and 14. The others, among them
        // D11 to D13, must be empty again, so comments that the run wrote there have to be gone.
        const bool had = (n != 3 && n <= 10) || n == 14;
        EXPECT_EQ(Comment(device.c_str()), had ? "c" + std::to_string(n) : "") << device;
    }
}

// ---- the index-register replace run ------------------------------------------------------------

TEST_F(ReplaceTest, TheIndexRunMakesIndexedOperandsDirect)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ {MOV D100Z0 D0Z1}", "[X1] ~ {MOV K4M0Z3 D1}",
                                            "[X2] ~ {MOV D5Z2 D6}", "[X3] [M0] ~ (Y0)", "[X4] ~ {MOV D0LZ0 D2}"});
    CKRMXDoc* doc = view->GetDocument();
    CIxReplace model;
    model.InvokeDialog(view);
    // Sets a register's value by name. A name the table does not hold changes nothing.
    auto set = [&](const char* name, const char* value) {
        for (auto& entry : model.m_Values)
            if (entry.name == name)
                entry.value = value;
    };
    set("Z0", "-2");
    set("Z1", "-1");
    set("Z3", "1");
    set("LZ0", "3");
    const krtest::ProgramState before = State(doc);
    // Each operand takes its register's value and loses the index: D100Z0 with -2 gives D98, D0LZ0
    // with 3 gives D3. K4 is 16 bits wide, so 1 moves K4M0 to K4M16.
    EXPECT_EQ(model.OnOK(true, "", "", false, m_confirm), ReplaceEnd::Close);
    // The value is counted in the operand's width: K4M0 moves by 16 bits.
    // D0Z1 would address D-1: left alone. Z2 has no value.
    EXPECT_EQ(Rungs(doc),
              Expected(doc,
                       {"[X0] ~ {MOV D98 D0Z1}", "[X1] ~ {MOV K4M16 D1}", "[X2] ~ {MOV D5Z2 D6}", "[X3] [M0] ~ (Y0)",
                        "[X4] ~ {MOV D3 D2}"}));
    // Only D0Z1 is reported. An operand whose register has no value, like D5Z2, is passed over
    // without a refusal.
    EXPECT_EQ(m_confirm.refused, std::vector<UINT>{kPastDevice});
    EXPECT_EQ(Messages(), (std::vector<UINT>{kAskStart, kReplaced}));
    view->OnEditUndo();
    EXPECT_EQ(State(doc), before);
}

TEST_F(ReplaceTest, AllStepsReachTheLastBlockWhateverItsSteps)
{
    // The second row of a branch and an empty row after END have no step
    // of their own: the last statement's step says nothing of the rows.
    CKRMXMainView* view =
        ConvertedProgram({"[X0] d[/X1] ~ (Y0)", "[Y0] u. . . . . . . . . . .", "[X3] ~ {MOV D10Z0 D0}"});
    CKRMXDoc* doc = view->GetDocument();
    CContactMemZone* empty = krtest::MakeRow("", doc->GetColumns(), doc);
    // A step of -1 marks the row as having none. The row is handed to the program's array and so,
    // unlike the rows built in Expected, is not deleted here.
    empty->SetStep(-1);
    doc->m_pContactMemZoneArray->Add(empty);
    CIxReplace model;
    model.InvokeDialog(view);
    model.m_Values[0].value = "1";
    EXPECT_EQ(model.OnOK(true, "", "", false, m_confirm), ReplaceEnd::Close);
    // The source of the MOV in row 2: D10 plus the value 1 of Z0. It would still read D10Z0 if the
    // range of all steps had ended too early.
    EXPECT_EQ(doc->GetContact(11, 2)->GetOperand(), "D11");
}

TEST_F(ReplaceTest, IndexValuesBeyondTheTableAreNoValues)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ {MOV D10Z1 D0}"});
    CKRMXDoc* doc = view->GetDocument();
    // Drives the run without the dialog, because only a table made by hand can be shorter than the
    // registers the program uses.
    CReplaceRun run(view, m_confirm);
    ASSERT_TRUE(run.IsReady());
    // A table that holds Z0 only: the Z1 operand has no value.
    RunIxReplace(run, {{0, "Z0", "5"}}, {0, doc->GetContactMemZoneSize() - 1}, false);
    // Ends the run. As nothing was changed, no undo record may remain afterwards.
    run.Finish();
    EXPECT_EQ(Rungs(doc), Expected(doc, {"[X0] ~ {MOV D10Z1 D0}"}));
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
    // A register number past the end of the table gives null, the same as a register without a
    // value, instead of a read beyond the last entry.
    EXPECT_EQ(ValueOfRegister({{0, "Z0", "5"}}, 40), nullptr);
}

TEST_F(ReplaceTest, AnIndexedBitOfAWordKeepsItsBit)
{
    CKRMXMainView* view = ConvertedProgram();
    CCustomDLL& binding = *view->GetDocument()->GetCoupler()->GetCustomDLL();
    tagOPERAND_INFO indexed;
    ASSERT_EQ(binding.AnalyseOperand("D100.5", &indexed, ""), 0);
    // Marks the parsed D100.5 as indexed by register 0, so the conversion can be tried on a bit of
    // a word directly, without a program that contains one.
    indexed.Index = 0;
    tagOPERAND_INFO direct;
    // The result is 0 on success, with the operand written to direct. The value counts words here,
    // not bits: 100 + 1 gives D101, and bit 5 stays.
    EXPECT_EQ(IndexedToDirect(indexed, 1, direct), 0u);
    EXPECT_EQ(binding.GetOperandString(&direct), "D101.5");
    // 100 - 101 would be number -1, below the device's first, and that is refused with the same id
    // as a number past its end.
    EXPECT_EQ(IndexedToDirect(indexed, -101, direct), kPastDevice);
}

// ---- the contact replace run -------------------------------------------------------------------

TEST_F(ReplaceTest, TheContactRunInvertsTheNamedDeviceOnly)
{
    // Holds what must not be mistaken for the device: M10 and M100 only begin like M1, and K4M0 is
    // a digit group, not a contact. M1Z0 does count as M1, whatever its index.
    const Rows program = {"[M0] [/M0] [+M0] ~ (M0)", "[X0] ~ {MOV K4M0 D0}", "[M1] [M10] [/M100] [M1Z0] ~ (Y0)"};
    // Open and closed contacts change into each other; the edge contact and the coil of M0 stay.
    // Declining every hit ends with kNothingReplaced, unlike the operand run, which reports
    // kReplaced then. After Yes and Cancel the first contact is inverted, the second is not, and
    // the change can be undone.
    const struct {
        const char* device;
        std::deque<int> answers;
        Rows expected;
        std::vector<UINT> messages;
        int records;
    } cases[] = {
        {"M0", {}, {"[/M0] [M0] [+M0] ~ (M0)", program[1], program[2]}, {kAskStart, kReplaced}, 1},
        {"m1", {}, {program[0], program[1], "[/M1] [M10] [/M100] [/M1Z0] ~ (Y0)"}, {kAskStart, kReplaced}, 1},
        {"M1", {IDNO, IDNO}, program, {kAskStart, kNothingReplaced}, 0},
        {"M0", {IDYES, IDCANCEL}, {"[/M0] [/M0] [+M0] ~ (M0)", program[1], program[2]}, {kAskStart}, 1},
        {"M7", {}, program, {kAskStart, kNothingReplaced}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        CKRMXMainView* view = ConvertedProgram(program);
        CKRMXDoc* doc = view->GetDocument();
        const krtest::ProgramState before = State(doc);
        CContactReplace model;
        model.AllReplaceMain(view);
        m_boxes.Clear();
        m_confirm.answers = c.answers;
        // Asks before each contact only when the case has answers queued. The dialog closes once a
        // run has started, even if it was cancelled or found nothing.
        EXPECT_EQ(model.OnCmdReplace(c.device, !c.answers.empty(), m_confirm), ReplaceEnd::Close);
        EXPECT_EQ(Rungs(doc), Expected(doc, c.expected));
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), c.records);
        if (c.records) {
            view->OnEditUndo();
            EXPECT_EQ(State(doc), before);
        }
    }
}

// ---- the dialog beside the element -----------------------------------------------------------

TEST(ReplacePlacement, TheDialogStandsBesideTheElementOnTheScreen)
{
    const CSize dialog(200, 100);
    const CSize screen(1000, 700);
    const struct {
        const char* what;
        // The left edge of the element, then the top and the bottom of its row, in screen
        // coordinates.
        CellPlace cell;
        CRect expected;
    } cases[] = {
        {"below the row", {300, 200, 245}, CRect(300, 245, 500, 345)},
        {"off the left edge", {-30, 200, 245}, CRect(0, 245, 200, 345)},
        {"off the right edge", {900, 200, 245}, CRect(800, 245, 1000, 345)},
        {"above the row near the bottom", {300, 600, 645}, CRect(300, 500, 500, 600)},
        {"row below the screen", {300, 800, 845}, CRect(300, 600, 500, 700)},
    };
    // The left edge is held between 0 and 1000 - 200 = 800. The dialog hangs below the row if it
    // fits: 245 + 100 = 345. At 645 it would reach 745, past 700, so it stands above the row, from
    // 500 to 600. For a row at 800 even that is off the screen, and it rests on the bottom edge,
    // from 600 to 700.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect r = PlaceBeside(c.cell, dialog, screen);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// The dialog placed at a hit in the last row: the row below it is not
// read from the program, so no statement is added.
class PlacingConfirm : public CMessageBoxConfirm {
public:
    std::vector<CellPlace> places;

protected:
    // Notes the place instead of moving a window. The rest of the message-box confirm runs
    // unchanged, so its questions still arrive in the scripted boxes.
    void MoveBeside(CKRMXView*, const CellPlace& place) override { places.push_back(place); }
};

TEST_F(ReplaceTest, AHitInTheLastRowAddsNoStatement)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ (Y0)"});
    CKRMXDoc* doc = view->GetDocument();
    // A contact in the last statement, below END.
    doc->m_pContactMemZoneArray->Add(krtest::MakeRow("[M3] ~ (Y3)", doc->GetColumns(), doc));
    // Counted after the extra row was added, so a further row made by the run would show as a
    // difference.
    const int count = doc->GetContactMemZoneSize();
    PlacingConfirm placing;
    m_boxes.Expect(IDYES); // the question before the run
    m_boxes.Expect(IDNO);  // the one beside M3
    CContactReplace model;
    model.AllReplaceMain(view);
    model.OnCmdReplace("M3", true, placing);
    ASSERT_EQ(placing.places.size(), 1u);
    EXPECT_EQ(doc->GetContactMemZoneSize(), count);
    // M3 stands in column 1, and column 0 before it takes one column width. The place must be one
    // row high although no row follows to measure against.
    EXPECT_EQ(placing.places[0].left, view->GetColumnWidth());
    EXPECT_EQ(placing.places[0].bottom - placing.places[0].top, view->GetLineHeight(0));
    // Box 0 is the question before the run, box 1 the one at the element. The latter needs three
    // buttons, as Cancel ends the run while No only skips the element.
    EXPECT_EQ(m_boxes.All()[1].stringId, kAskEach);
    EXPECT_EQ(m_boxes.All()[1].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
}

// ---- the commands -----------------------------------------------------------------------------------

class ReplaceWindows : public krtest::CCancelledUi {
public:
    // Each window only notes the id of the command that should have opened it, so a command that
    // opens the wrong dialog is noticed.
    void RunContactReplace(CKRMXView*) override { opened.push_back(2032); }
    void RunOperandReplace(CKRMXView*) override { opened.push_back(2033); }
    void RunIndexReplace(CKRMXView*) override { opened.push_back(2049); }
    std::vector<int> opened;
};

TEST_F(ReplaceTest, TheCommandsOpenTheirDialogsOnAnEditableProgram)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = dynamic_cast<CKRMXMainDoc*>(view->GetDocument());
    ReplaceWindows windows;
    // Asks the view for the state of a command as a menu would. The view has to handle the id
    // itself, otherwise the state read from ui would say nothing about the program.
    auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(ui));
        return ui.IsEnabled();
    };
    for (UINT id : {2032u, 2033u, 2049u}) {
        SCOPED_TRACE(id);
        windows.opened.clear();
        EXPECT_TRUE(enabled(id));
        EXPECT_TRUE(view->OnCommand(id));
        EXPECT_EQ(windows.opened, std::vector<int>{static_cast<int>(id)});

        // A protected or monitored program is not replaced into.
        for (int* lock : {&doc->m_EditProtect, &doc->m_Monitoring}) {
            *lock = 1;
            windows.opened.clear();
            EXPECT_FALSE(enabled(id));
            // Sent although the command is disabled: the view must refuse it on its own, and not
            // rely on a greyed menu entry.
            view->OnCommand(id);
            EXPECT_TRUE(windows.opened.empty());
            *lock = 0;
        }

        // Converted code waiting for its download: asked first.
        doc->m_DownloadAfterConversion = 1;
        m_boxes.Clear();
        // No keeps the dialog closed and leaves the download pending, so the same question comes
        // again at the next try.
        m_boxes.Expect(IDNO);
        windows.opened.clear();
        view->OnCommand(id);
        EXPECT_TRUE(windows.opened.empty());
        EXPECT_EQ(m_boxes.Last().stringId, kDownloadPending);
        EXPECT_EQ(doc->m_DownloadAfterConversion, 1);
        // Yes gives up the pending download: the flag is cleared and the dialog opens, once.
        m_boxes.Expect(IDYES);
        view->OnCommand(id);
        EXPECT_EQ(windows.opened.size(), 1u);
        EXPECT_EQ(doc->m_DownloadAfterConversion, 0);
    }
}

} // namespace

} // namespace replace_test

// Seeded random edit sequences through the view's own entry points: every
// edit that changes the program leaves one record, an edit that changes
// nothing leaves none, undo gives back the program file's very bytes all
// the way back, and the program then converts to the object code it had.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "KRP/Resources/AppResource.h"
#include "UndoFixture.h"

namespace undo_property_test {

namespace {

using krtest::ProgramState;

struct Action {
    enum Kind {
        Click,    // the cursor onto a cell
        Drag,     // a rectangle of cells selected
        Key,      // a key with the modifiers held
        CtrlChar, // Ctrl with a letter
        Enter,    // a line typed into the entry dialog
        Copy,
        Cut,
        Paste,
        SelectAll,
        Undo,
    } kind;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    const char* text = "";
};

// The programs the sequences start from, converted: three plain rungs, and
// rungs with a label, a full row that wraps on any insertion, a compare, a
// box and a parallel branch.
const std::vector<std::string> kPrograms[] = {
    {"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)"},
    {"P1: [X0] [X1] [X2] [X3] [X4] [X5] [X6] [X7] [X10] [X11] [X12] (Y0)", "[X1] ?{= D0 K1} ~ {MOV K1 D0}",
     "[M0] d[M1] ~ (Y2)", "[M2] u."},
};

const char* const kLines[] = {
    "LD X5",      "LDI M1", "OR X6",     "ORI X7", "AND X3",       "OUT Y5",    "OUT T0 K10",
    "SET M2",     "RST M4", "MOV K1 D0", "INC D1", "ADD D0 K1 D2", "LD= D0 K1", "AND> D1 K2",
    "OR<> D2 K3", "P1",     "PLS M7",    "LDP X1", "ANDF X2",      "MPS",       "CJ P1",
};

struct KeyChoice {
    UINT key;
    int keys;
    const char* name;
};
const KeyChoice kKeys[] = {
    {VK_LEFT, 0, "Left"},
    {VK_RIGHT, 0, "Right"},
    {VK_UP, 0, "Up"},
    {VK_DOWN, 0, "Down"},
    {VK_LEFT, KEY_CTRL, "Ctrl+Left"},
    {VK_RIGHT, KEY_CTRL, "Ctrl+Right"},
    {VK_UP, KEY_CTRL, "Ctrl+Up"},
    {VK_DOWN, KEY_CTRL, "Ctrl+Down"},
    {VK_LEFT, KEY_SHIFT, "Shift+Left"},
    {VK_RIGHT, KEY_SHIFT, "Shift+Right"},
    {VK_UP, KEY_SHIFT, "Shift+Up"},
    {VK_DOWN, KEY_SHIFT, "Shift+Down"},
    {VK_DELETE, 0, "Delete"},
    {VK_BACK, 0, "Backspace"},
    {VK_DELETE, KEY_SHIFT, "Shift+Delete"},
    {VK_INSERT, KEY_SHIFT, "Shift+Insert"},
    {VK_INSERT, KEY_CTRL, "Ctrl+Insert"},
    {VK_INSERT, 0, "Insert"},
    {VK_TAB, 0, "Tab"},
};
const char kCtrlLetters[] = {'B', 'D', 'G', 'U', 'H', 'L', 'T', 'Q', 'Y'};

// Actions written out, for sequences kept as cases.
Action Click(int column, int row) { return {Action::Click, column, row}; }
Action Drag(int c1, int r1, int c2, int r2) { return {Action::Drag, c1, r1, c2, r2}; }
Action Press(const char* name)
{
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (std::string_view(kKeys[i].name) == name)
            return {Action::Key, static_cast<int>(i)};
    ADD_FAILURE() << "no key " << name;
    return {Action::Key};
}
Action Ctrl(char letter)
{
    const auto* at = std::find(std::begin(kCtrlLetters), std::end(kCtrlLetters), letter);
    return {Action::CtrlChar, static_cast<int>(at - std::begin(kCtrlLetters))};
}
Action Type(const char* line) { return {Action::Enter, 0, 0, 0, 0, line}; }
Action Do(Action::Kind kind) { return {kind}; }

std::string Describe(const Action& x)
{
    std::ostringstream out;
    switch (x.kind) {
    case Action::Click: out << "click " << x.a << "," << x.b; break;
    case Action::Drag: out << "drag " << x.a << "," << x.b << " to " << x.c << "," << x.d; break;
    case Action::Key: out << kKeys[x.a].name; break;
    case Action::CtrlChar: out << "Ctrl+" << kCtrlLetters[x.a]; break;
    case Action::Enter: out << "enter \"" << x.text << "\""; break;
    case Action::Copy: out << "copy"; break;
    case Action::Cut: out << "cut"; break;
    case Action::Paste: out << "paste"; break;
    case Action::SelectAll: out << "select all"; break;
    case Action::Undo: out << "undo"; break;
    }
    return out.str();
}

// The generator's own arithmetic on the engine's output, which the standard
// fixes: a seed gives the same sequence with any library.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) { }
    int Below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }

private:
    std::mt19937 m_engine;
};

std::vector<Action> MakeSequence(uint32_t seed, int length)
{
    Dice dice(seed);
    std::vector<Action> actions;
    for (int i = 0; i < length; ++i) {
        Action x{Action::Click};
        const int roll = dice.Below(100);
        // Rows beyond the program are asked for too: the view keeps the
        // cursor within it.
        auto cell = [&](int& column, int& row) {
            column = dice.Below(13);
            row = dice.Below(7);
        };
        if (roll < 22) {
            x.kind = Action::Click;
            cell(x.a, x.b);
        } else if (roll < 30) {
            x.kind = Action::Drag;
            cell(x.a, x.b);
            cell(x.c, x.d);
        } else if (roll < 52) {
            x.kind = Action::Key;
            x.a = dice.Below(static_cast<int>(std::size(kKeys)));
        } else if (roll < 62) {
            x.kind = Action::CtrlChar;
            x.a = dice.Below(static_cast<int>(std::size(kCtrlLetters)));
        } else if (roll < 82) {
            x.kind = Action::Enter;
            x.text = kLines[dice.Below(static_cast<int>(std::size(kLines)))];
        } else if (roll < 86) {
            x.kind = Action::Copy;
        } else if (roll < 90) {
            x.kind = Action::Cut;
        } else if (roll < 95) {
            x.kind = Action::Paste;
        } else if (roll < 96) {
            x.kind = Action::SelectAll;
        } else {
            x.kind = Action::Undo;
        }
        actions.push_back(x);
    }
    return actions;
}

class UndoProperty : public krtest::UndoViewTest {
protected:
    void SetUp() override
    {
        UndoViewTest::SetUp();
        m_app->m_QueryBlockOperation = 1;
    }

    CPoint PointOf(CKRMXMainView* view, int column, int row)
    {
        const int rows = view->GetContactMemZoneSize();
        const CPoint origin = view->GetCellOrigin(column, std::min(row, rows - 1));
        const int y = row < rows ? origin.y + 20 : origin.y + 45 * (row - rows + 1) + 20;
        return CPoint(origin.x + 30 - view->GetScrollPos(SB_HORZ), y - view->GetScrollPos(SB_VERT));
    }

    void Apply(CKRMXMainView* view, const Action& x)
    {
        switch (x.kind) {
        case Action::Click:
            view->OnLButtonDown(0, PointOf(view, x.a, x.b));
            view->OnLButtonUp(0, PointOf(view, x.a, x.b));
            break;
        case Action::Drag:
            view->OnLButtonDown(0, PointOf(view, x.a, x.b));
            view->OnMouseMove(0, PointOf(view, x.c, x.d));
            view->OnLButtonUp(0, PointOf(view, x.c, x.d));
            break;
        case Action::Key: WithKeys(view, kKeys[x.a].keys, kKeys[x.a].key); break;
        case Action::CtrlChar: CtrlLetter(view, kCtrlLetters[x.a]); break;
        case Action::Enter: Enter(view, x.text); break;
        case Action::Copy: view->OnCommand(ID_EDIT_COPY); break;
        case Action::Cut: view->OnCommand(ID_EDIT_CUT); break;
        case Action::Paste: view->OnCommand(ID_EDIT_PASTE); break;
        case Action::SelectAll: view->OnCommand(ID_EDIT_SELECT_ALL); break;
        case Action::Undo: view->OnCommand(ID_EDIT_UNDO); break;
        }
    }

    static CUndoBuffer* Newest(CKRMXDoc* doc)
    {
        const int n = doc->m_UndoBuffers.GetSize();
        return n > 0 ? doc->m_UndoBuffers[n - 1] : nullptr;
    }
    static std::string Code(CKRMXDoc* doc)
    {
        return std::string(doc->m_ProgramCode.GetData(), doc->m_ProgramCode.GetData() + doc->m_ProgramCode.GetSize());
    }

    // Runs the actions on a fresh program; what went wrong, or empty.
    std::string Run(int program, const std::vector<Action>& actions)
    {
        // Nothing carries over from the run before: a shrunk sequence fails alone.
        m_app->m_InsertMode = 0;
        m_app->m_CutBuffer.RemoveAll();
        m_app->m_CutBuffer.m_Width = m_app->m_CutBuffer.m_Height = 0;
        m_app->SetLineBuffer(nullptr);
        m_clipboard.Empty();
        CKRMXMainView* view = ConvertedProgram(kPrograms[program]);
        CKRMXMainDoc* doc = view->GetMainDocument();
        // Each run has a program of its own; the view goes before its document.
        struct Closer {
            UndoProperty* test;
            CKRMXMainDoc* doc;
            ~Closer()
            {
                test->m_views.pop_back();
                doc->OnCloseDocument();
            }
        } closer{this, doc};
        const std::string code = Code(doc);
        std::vector<ProgramState> undone; // the program before each edit still on record
        std::ostringstream why;
        for (size_t i = 0; i < actions.size(); ++i) {
            const Action& x = actions[i];
            const ProgramState before = State(doc);
            const int records = doc->m_UndoBuffers.GetSize();
            const CUndoBuffer* newest = Newest(doc);
            Apply(view, x);
            const ProgramState after = State(doc);
            if (x.kind == Action::Undo) {
                if (records == 0)
                    continue;
                if (after != undone.back()) {
                    why << "undo after step " << i << " gives" << after << "\nin place of" << undone.back();
                    return why.str();
                }
                undone.pop_back();
                continue;
            }
            const bool recorded = doc->m_UndoBuffers.GetSize() != records || Newest(doc) != newest;
            if (recorded && after == before) {
                why << "step " << i << " changed nothing and left a record";
                return why.str();
            }
            if (!recorded && after != before) {
                why << "step " << i << " changed the program without a record:" << after << "\nwas" << before;
                return why.str();
            }
            if (recorded)
                undone.push_back(before);
            if (undone.size() == static_cast<size_t>(CKRMXMainDoc::kUndoRecords))
                break;
        }
        if (doc->m_UndoBuffers.GetSize() != static_cast<int>(undone.size())) {
            why << doc->m_UndoBuffers.GetSize() << " records for " << undone.size() << " edits";
            return why.str();
        }
        while (!undone.empty()) {
            view->OnEditUndo();
            const ProgramState after = State(doc);
            if (after != undone.back()) {
                why << "undo " << undone.size() << " from the end gives" << after << "\nin place of" << undone.back();
                return why.str();
            }
            undone.pop_back();
        }
        for (CContactMemZone* row : *doc->m_pContactMemZoneArray)
            row->SetModified(1);
        Coupler()->ConvertLadder(view);
        if (Code(doc) != code)
            return "the program undone converts to other object code";
        return std::string();
    }

    // Drops actions one at a time while the sequence still fails.
    std::vector<Action> Shrink(int program, std::vector<Action> actions)
    {
        for (bool shorter = true; shorter;) {
            shorter = false;
            for (size_t i = 0; i < actions.size(); ++i) {
                std::vector<Action> fewer = actions;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
                if (!Run(program, fewer).empty()) {
                    actions = fewer;
                    shorter = true;
                    break;
                }
            }
        }
        return actions;
    }
};

// The seeds run: 1 to 200, or the range KR_UNDO_SEEDS names ("5000-9000"),
// to look further or to run again the one a failure printed.
std::pair<uint32_t, uint32_t> SeedRange()
{
    const char* range = std::getenv("KR_UNDO_SEEDS");
    unsigned long first = 0;
    unsigned long last = 0;
    if (range && std::sscanf(range, "%lu-%lu", &first, &last) == 2 && first <= last)
        return {static_cast<uint32_t>(first), static_cast<uint32_t>(last)};
    return {1, 200};
}

TEST_F(UndoProperty, RandomEditsAreUndoneToTheSameBytesAndCode)
{
    constexpr int kLength = 30;
    const auto [firstSeed, lastSeed] = SeedRange();
    for (uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
        const int program = static_cast<int>(seed % std::size(kPrograms));
        const std::vector<Action> actions = MakeSequence(seed, kLength);
        const std::string failure = Run(program, actions);
        if (failure.empty())
            continue;
        const std::vector<Action> shortest = Shrink(program, actions);
        std::ostringstream steps;
        for (size_t i = 0; i < shortest.size(); ++i)
            steps << "\n  " << i << ": " << Describe(shortest[i]);
        ADD_FAILURE() << "seed " << seed << " (program " << program << "): " << Run(program, shortest)
                      << "\nshortest sequence:" << steps.str();
        return;
    }
}

// Sequences the random runs once found failing, each the shortest of its
// kind: edits whose undo missed rows next to the ones they wrote (END after
// a paste reaching it, the row above a cut rectangle or a deleted row, a
// wrapped rung joined again, rows a parallel element added above END), and
// edits that changed nothing but left a record or bytes behind.
TEST_F(UndoProperty, SequencesOnceFoundFailingAreUndoneExactly)
{
    const struct {
        const char* what;
        int program;
        std::vector<Action> actions;
    } cases[] = {
        {"rows pasted up to END", 0, {Press("Shift+Insert"), Drag(3, 3, 1, 0), Do(Action::Copy), Do(Action::Paste)}},
        {"a wrapped rung joined again",
         0,
         {Click(12, 1), Ctrl('D'), Type("LD X5"), Ctrl('B'), Press("Ctrl+Insert"), Do(Action::Undo), Click(2, 1),
          Type("LD= D0 K1")}},
        {"a rectangle cut below a line",
         1,
         {Click(6, 2), Type("RST M4"), Type("LD= D0 K1"), Drag(9, 3, 1, 3), Do(Action::Cut)}},
        {"a row deleted from a broken block",
         1,
         {Click(2, 0), Press("Ctrl+Insert"), Click(12, 3), Type("AND X3"), Ctrl('Y'), Click(12, 4),
          Press("Shift+Delete")}},
        {"a parallel compare on END in insert mode", 0, {Press("Insert"), Type("OR<> D2 K3")}},
        {"a column inserted on END", 0, {Press("Ctrl+Insert")}},
        {"an empty cell erased", 0, {Type("LDI M1"), Press("Shift+Right")}},
        {"a line drawn over a line", 0, {Type("CJ P1"), Click(10, 3), Press("Ctrl+Insert"), Press("Ctrl+Left")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.program, c.actions), "") << c.what;
}

} // namespace

} // namespace undo_property_test

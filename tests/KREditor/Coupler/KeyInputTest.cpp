// What keys and typed characters do to the ladder: the function keys by view
// mode and modifiers, the other keys, drawing lines with Ctrl and the arrows,
// and the characters that start element entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../Edit/EntryFixture.h"
#include "EditorUiDouble.h"
#include "Interface/KeyCodes.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Commands/CommandTable.h"
#include "TestPaths.h"

namespace key_input_test {

namespace {

using krtest::EntryTest;

// What reached the outside: commands handed to the plug-in (which takes them
// all here) and element entries opened.
std::vector<std::string> g_calls;

// The fixture installs this under the export name InvokeMenuCommand through a void pointer, so the
// compiler does not check the signature: it has to match the one the coupler calls. The result 1
// tells the coupler that the command was taken.
int TakeCommand(int id, CDocument*, CView*, CMenu*, ProjectNodeData*)
{
    g_calls.push_back("cmd " + std::to_string(id));
    return 1;
}

// Each override answers IDCANCEL, so an opened entry changes nothing in the program and a test
// sees only that it was opened. Instruction entries go into g_calls; comment entries are cancelled
// without leaving a trace there.
class RecordingEntry : public krtest::CCancelledUi {
public:
    int RunInstructionEntry(CKRMXDoc*, CKRMXView*, int command, const CString& text) override
    {
        // The text is added only when there is one: a function key gives "entry 2005", while
        // typing l gives "entry 0 l".
        g_calls.push_back("entry " + std::to_string(command) + (text.IsEmpty() ? "" : " " + text.Std()));
        return IDCANCEL;
    }
    int RunCommentEntry(CKRMXView*, const CString&) override { return IDCANCEL; }
};

constexpr int kNone = 0;
constexpr int kShift = KEY_SHIFT;
constexpr int kCtrl = KEY_CTRL;
constexpr int kShiftCtrl = KEY_SHIFT | KEY_CTRL;
constexpr int kAlt = KEY_ALT;

// Starts each test with two rungs and an END row, the cursor at column 2 of row 0, and commands
// routed to TakeCommand. Positions are given as column, then row; column 0 is the row header and
// the cells run from 1 to kColumns.
class KeyInput : public EntryTest {
protected:
    KeyInput()
    {
        // g_calls is shared by all tests in this file, so calls left by an earlier test would
        // otherwise show up in the next one.
        g_calls.clear();
        coupler->GetCustomDLL()->SetExport("InvokeMenuCommand", reinterpret_cast<void*>(&TakeCommand));
        Load({"[X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", "~ #{END}"});
        At(2, 0);
    }
    // Sets the modified flag of every row, END included: 0 makes the program count as converted, 1
    // as changed since the last conversion.
    void Converted(int modified)
    {
        for (int i = 0; i < doc.GetContactMemZoneSize(); ++i)
            doc.GetContactMemZone(i)->SetModified(modified);
    }

    // Returns what OnKeyDown returns: 1 when the coupler handled the key, 0 when it leaves the key
    // to the view. Mode 0 is editing and 1 is monitoring; both mode and key state stay set in the
    // view afterwards.
    int Key(int mode, int state, UINT key)
    {
        view.m_ViewMode = mode;
        view.m_KeyState = state;
        return coupler->OnKeyDown(&view, key, 1, 0);
    }
    // OnChar gives no result to check, so callers look at g_calls, the grid or the cursor instead.
    void Char(int mode, int state, UINT ch)
    {
        view.m_ViewMode = mode;
        view.m_KeyState = state;
        coupler->OnChar(&view, ch, 1, 0);
    }
    void Select() { view.m_SelectActive = view.m_SelectAll = 1; }
    // Joins the calls of all undo records into one list, oldest buffer first. Record boundaries
    // are lost: two records with one call each look like one record with two, so tests that care
    // about the number use UndoRecords(). The cast relies on the document holding TestUndo
    // objects.
    std::vector<std::string> Undo() const
    {
        std::vector<std::string> calls;
        for (CUndoBuffer* u : doc.m_UndoBuffers)
            for (const std::string& c : static_cast<krtest::TestUndo*>(u)->calls)
                calls.push_back(c);
        return calls;
    }

    RecordingEntry entry;
};

// Runs each case with an active selection and checks the return value, the calls, the message
// boxes and the selection together. The same key can differ by cursor column: F8 opens entry 2010
// at column 2, but in column 0 it only shows message 1100 and still counts as handled.
TEST_F(KeyInput, FunctionKeysByModeAndModifiers)
{
    const struct {
        int mode;
        int state;
        UINT key;
        int column;
        int handled;
        std::vector<std::string> calls;
        std::vector<UINT> messages;
    } cases[] = {
        {0, kNone, VK_F5, 2, 1, {"entry 2005"}, {}},
        {0, kShift, VK_F5, 2, 1, {"entry 2007"}, {}},
        {0, kCtrl, VK_F5, 2, 1, {"cmd 2041"}, {}},
        {0, kShiftCtrl, VK_F5, 2, 1, {"cmd 2035"}, {}},
        {0, kAlt, VK_F5, 2, 0, {}, {}},
        {0, kNone, VK_F6, 2, 1, {"entry 2006"}, {}},
        {0, kShift, VK_F7, 2, 1, {"entry 2015"}, {}},
        {0, kShiftCtrl, VK_F7, 2, 1, {"cmd 2037"}, {}},
        {0, kNone, VK_F8, 2, 1, {"entry 2010"}, {}},
        {0, kNone, VK_F8, 0, 1, {}, {1100}},
        {0, kCtrl, VK_F9, 2, 1, {"cmd 2013"}, {}},
        {0, kShiftCtrl, VK_F9, 2, 1, {"cmd 2053"}, {}},
        {0, kNone, VK_F2, 2, 1, {"cmd 2051"}, {}},
        {0, kCtrl, VK_F2, 2, 1, {"cmd 2077"}, {}},
        {0, kCtrl, VK_F3, 2, 1, {"cmd 2091"}, {}},
        {0, kNone, VK_F3, 2, 0, {}, {}},
        {0, kCtrl, VK_F1, 2, 1, {"cmd 2081"}, {}},
        {0, kCtrl, VK_F10, 2, 1, {"cmd 2080"}, {}},
        {0, kNone, VK_F11, 2, 1, {"cmd 2078"}, {}},
        {0, kNone, VK_F12, 2, 0, {}, {}},
        {1, kNone, VK_F2, 2, 1, {"cmd 2093"}, {}},
        {1, kNone, VK_F4, 2, 1, {"cmd 2901"}, {}},
        {1, kShift, VK_F4, 2, 1, {"cmd 2024"}, {}},
        {1, kCtrl, VK_F4, 2, 1, {"cmd 32942"}, {}},
        {1, kAlt, VK_F4, 2, 0, {}, {}},
        {1, kNone, VK_F5, 2, 1, {"cmd 2094"}, {}},
        {1, kShift, VK_F6, 2, 1, {"cmd 2056"}, {}},
        {1, kShift, VK_F7, 2, 1, {"cmd 2068"}, {}},
        {1, kCtrl, VK_F9, 2, 1, {"cmd 2071"}, {}},
        {1, kNone, VK_F7, 2, 1, {}, {}},
        {1, kNone, VK_F9, 2, 1, {"cmd 2069"}, {}},
        {1, kShiftCtrl | kAlt, VK_F10, 2, 1, {}, {}},
    };
    for (const auto& c : cases) {
        // The function key codes are consecutive, so VK_F5 - VK_F1 + 1 prints as F5.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state " << c.state << " F" << (c.key - VK_F1 + 1));
        // Calls and messages pile up across cases, so both are emptied before each key.
        // AllowUnscripted comes after Clear so that a box such as 1100 can appear without a
        // prepared answer.
        g_calls.clear();
        boxes.Clear();
        boxes.AllowUnscripted();
        At(c.column, 0);
        Select();
        EXPECT_EQ(Key(c.mode, c.state, c.key), c.handled);
        // An empty list has two meanings, told apart by the return value: F7 while monitoring is
        // handled and runs nothing, while Alt+F5 while editing is not handled at all.
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(Messages(), c.messages);
        // A handled key ends the selection; an unhandled one leaves it.
        EXPECT_EQ(view.m_SelectActive, c.handled ? 0 : 1);
    }
}

// What the key tables say a key does is what the key does: a command or an
// entry runs as such, a key not taken is not handled, and a key taken for
// nothing runs nothing. The program's list of keys is held against what
// the tables say.
TEST_F(KeyInput, EachKeyAndLetterDoesWhatItsTableSays)
{
    std::vector<UINT> keys = {VK_BACK, VK_TAB,    VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT,  VK_END,
                              VK_HOME, VK_INSERT, VK_DELETE, VK_LEFT,   VK_UP,    VK_RIGHT, VK_DOWN};
    for (UINT f = VK_F1; f <= VK_F12; ++f)
        keys.push_back(f);
    // Turns a table effect into the g_calls it should leave. Effects that are neither a command
    // nor an entry give an empty list, which covers both unhandled keys and keys taken for
    // nothing.
    auto expected = [](const KeyEffect& effect) {
        if (effect.kind == KeyEffect::Command)
            return std::vector<std::string>{"cmd " + std::to_string(effect.id)};
        if (effect.kind == KeyEffect::Entry)
            return std::vector<std::string>{"entry " + std::to_string(effect.id)};
        return std::vector<std::string>{};
    };
    for (int mode : {0, 1}) {
        for (int state : {kNone, kShift, kCtrl, kShiftCtrl, kAlt}) {
            for (UINT key : keys) {
                const KeyEffect effect = kr::edit::KeyDownEffect(key, state, mode == 1);
                // An Operation works inside the editor, on the grid or the cursor for example, and
                // the table gives no call to compare with, so other tests check those keys by
                // their results.
                if (effect.kind == KeyEffect::Operation)
                    continue;
                SCOPED_TRACE(testing::Message() << "mode " << mode << " state " << state << " key " << key);
                // Each key gets a fresh program and cursor, so that nothing an earlier key did can
                // decide the outcome of this one.
                Load({"[X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", "~ #{END}"});
                At(2, 0);
                g_calls.clear();
                EXPECT_EQ(Key(mode, state, key), effect.kind == KeyEffect::NotHandled ? 0 : 1);
                EXPECT_EQ(g_calls, expected(effect));
            }
            // Letters are compared only with Shift alone or Ctrl alone; for the other modifier
            // states just the keys above are checked.
            if (state != kShift && state != kCtrl)
                continue;
            for (int letter = 'A'; letter <= 'Z'; ++letter) {
                // With Ctrl a letter arrives as its control character: 'A' - 64 is 1 and 'Z' - 64
                // is 26. With Shift it arrives as the capital itself.
                const UINT ch = static_cast<UINT>(state == kCtrl ? letter - 64 : letter);
                const KeyEffect effect = kr::edit::CharEffect(ch, state, mode == 1);
                if (effect.kind == KeyEffect::Operation)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " state " << state << " letter " << static_cast<char>(letter));
                Load({"[X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", "~ #{END}"});
                // Some Shift letters run their command only on a converted program, which the
                // table does not express. With the modified flags left set, Shift+H would run
                // nothing and the comparison would fail.
                Converted(0);
                At(2, 0);
                g_calls.clear();
                Char(mode, state, ch);
                // A typed letter opens the entry with command 0 and the letter as its text, so the
                // expected string is built here; expected() would give the effect's id and no
                // text.
                if (effect.kind == KeyEffect::Entry)
                    EXPECT_EQ(g_calls,
                              std::vector<std::string>{"entry 0 " + std::string(1, static_cast<char>(letter))});
                else
                    EXPECT_EQ(g_calls, expected(effect));
            }
        }
    }
}

// These two keys are the exception to the rule checked for the other function keys: they are
// handled, yet the selection stays active.
TEST_F(KeyInput, MonitorF11AndF12KeepTheSelection)
{
    for (UINT key : {VK_F11, VK_F12}) {
        Select();
        EXPECT_EQ(Key(1, kNone, key), 1);
        EXPECT_EQ(view.m_SelectActive, 1);
    }
}

// Both keys store the ladder in an undo record before it is converted. Only End has its result
// checked here, through the cleared modified flag.
TEST_F(KeyInput, ConversionKeysRecordTheProgramOnceAndNeverWhenLocked)
{
    // F4 leaves the conversion to the view, End converts at once.
    EXPECT_EQ(Key(0, kNone, VK_F4), 1);
    EXPECT_EQ(Undo(), std::vector<std::string>{"ReplacingLadder"});
    // Drops the record of F4, so that the next list shows what End recorded and not both.
    doc.RemoveUndoBuffer();

    EXPECT_EQ(Key(0, kNone, VK_END), 1);
    EXPECT_EQ(Undo(), std::vector<std::string>{"ReplacingLadder"});
    EXPECT_EQ(doc.GetContactMemZone(0)->IsModified(), 0);

    // Each lock is set alone and released at the end of its pass, which shows that either one is
    // enough to refuse both keys.
    for (int* lock : {&doc.m_EditProtect, &doc.m_Monitoring}) {
        *lock = 1;
        // The record made by End above is still there, so the test compares with the current count
        // instead of expecting zero.
        const int before = static_cast<int>(doc.m_UndoBuffers.GetSize());
        EXPECT_EQ(Key(0, kNone, VK_F4), 0);
        EXPECT_EQ(Key(0, kNone, VK_END), 0);
        EXPECT_EQ(doc.m_UndoBuffers.GetSize(), before);
        *lock = 0;
    }
}

// Covers Insert, Enter and a plain letter. Shift+Insert runs command 2001 only in the first case;
// monitoring or another view kind leaves it unhandled. A letter is not handled as a key press,
// because letters act through OnChar.
TEST_F(KeyInput, OtherKeys)
{
    const struct {
        int mode;
        int state;
        UINT key;
        int kind;
        int handled;
        std::vector<std::string> calls;
    } cases[] = {
        {0, kShift, VK_INSERT, 0, 1, {"cmd 2001"}},
        {0, kCtrl, VK_INSERT, 0, 1, {"cmd 2027"}},
        {0, kNone, VK_INSERT, 0, 1, {}},
        {1, kShift, VK_INSERT, 0, 0, {}},
        {0, kShift, VK_INSERT, 1, 0, {}},
        {1, kNone, VK_RETURN, 0, 1, {}},
        {0, kNone, 'A', 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " state " << c.state);
        g_calls.clear();
        view.SetLadderViewKind(c.kind);
        EXPECT_EQ(Key(c.mode, c.state, c.key), c.handled);
        EXPECT_EQ(g_calls, c.calls);
        // The view kind goes back to 0 after each case, as the Escape check below also needs the
        // ladder view.
        view.SetLadderViewKind(0);
    }

    // Escape while monitoring pauses the monitor.
    EXPECT_EQ(Key(1, kNone, VK_ESCAPE), 1);
    EXPECT_EQ(view.m_MonitorPause, 1);
}

TEST_F(KeyInput, CtrlHomeAndCtrlEndGoToTheFirstAndLastStatement)
{
    // In edit and monitor mode alike, and without converting anything.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Marks all rows as changed so that a conversion would be noticed: plain End clears the
        // flag of row 0, and here it must still be 1 at the end.
        Converted(1);
        At(3, 1);
        EXPECT_EQ(Key(mode, kCtrl, VK_END), 1);
        EXPECT_EQ(view.m_CursorRow, doc.GetContactMemZoneSize() - 1);
        EXPECT_EQ(Key(mode, kCtrl, VK_HOME), 1);
        EXPECT_EQ(view.m_CursorRow, 0);
        // Ctrl+Home moves the column too, from 3 to 1. After Ctrl+End only the row is checked.
        EXPECT_EQ(view.m_CursorColumn, 1);
        EXPECT_EQ(doc.GetContactMemZone(0)->IsModified(), 1);
        EXPECT_TRUE(Undo().empty());
    }
}

// Right draws in the cell under the cursor, Left in the cell before it: from column 3, Right fills
// column 3 and Left then fills column 2. Down joins the cursor cell to the row below, which shows
// as u at column 4 of row 1.
TEST_F(KeyInput, CtrlArrowsDrawLinesAlongTheCursor)
{
    Load({"[X0] . . . . . . (Y0)", "[X1] . . . . . . (Y1)", "~ #{END}"});
    At(3, 0);
    EXPECT_EQ(Key(0, kCtrl, VK_RIGHT), 1);
    EXPECT_EQ(Program()[0], "|[X0] . - . . . . (Y0)");

    At(3, 0);
    EXPECT_EQ(Key(0, kCtrl, VK_LEFT), 1);
    EXPECT_EQ(Program()[0], "|[X0] - - . . . . (Y0)");

    At(4, 0);
    EXPECT_EQ(Key(0, kCtrl, VK_DOWN), 1);
    EXPECT_EQ(Program()[1], "|[X1] . . u. . . . (Y1)");

    // Row 0 and column 1 have nothing above or to the left: still handled.
    const auto before = Program();
    At(3, 0);
    EXPECT_EQ(Key(0, kCtrl, VK_UP), 1);
    At(1, 1);
    EXPECT_EQ(Key(0, kCtrl, VK_LEFT), 1);
    EXPECT_EQ(Program(), before);

    // Locked, monitoring or on the END row the arrows are the view's alone.
    doc.m_EditProtect = 1;
    EXPECT_EQ(Key(0, kCtrl, VK_RIGHT), 0);
    doc.m_EditProtect = 0;
    EXPECT_EQ(Key(1, kCtrl, VK_RIGHT), 0);
    At(2, 2);
    EXPECT_EQ(Key(0, kCtrl, VK_RIGHT), 0);
    EXPECT_EQ(Program(), before);
}

// With no cell to the right of the last column, overwrite mode refuses the line with message 1100
// and leaves the cell empty, but still handles the key. Insert mode draws it.
TEST_F(KeyInput, CtrlRightInTheLastColumnDependsOnTheInputMode)
{
    Load({"[X0] . . . . . . .", "~ #{END}"});
    At(kColumns, 0);
    Insert(false);
    EXPECT_EQ(Key(0, kCtrl, VK_RIGHT), 1);
    EXPECT_EQ(Messages(), std::vector<UINT>{1100});
    EXPECT_EQ(Program()[0], "|[X0] . . . . . . .");

    // In insert mode the line still goes over the cell, and the mode stays.
    boxes.Clear();
    boxes.AllowUnscripted();
    Insert(true);
    EXPECT_EQ(Key(0, kCtrl, VK_RIGHT), 1);
    EXPECT_EQ(Messages(), std::vector<UINT>{});
    EXPECT_EQ(Program()[0], "|[X0] . . . . . . -");
    EXPECT_EQ(app.m_InsertMode, 1);
}

TEST_F(KeyInput, TypedCharactersStartEntryOrOpenNothing)
{
    const struct {
        int mode;
        int state;
        UINT ch;
        std::vector<std::string> calls;
    } cases[] = {
        {0, kNone, 'l', {"entry 0 l"}},
        {0, kShift, 'L', {"entry 0 L"}},
        {0, kNone, '8', {"entry 0 8"}},
        {0, kShift, '*', {"entry 0 *"}},
        {0, kNone, '<', {"entry 0 <"}},
        {0, kNone, 'h', {"entry 0 h"}},
        {0, kShift, 'I', {}},
        {1, kShift, 'E', {}},
        {0, kShift, 'E', {"entry 0 E"}},
        {1, kNone, 'l', {}},
        {0, kNone, '!', {}},
        {0, kCtrl, 'L' - 64, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "char " << c.ch << " state " << c.state);
        g_calls.clear();
        Char(c.mode, c.state, c.ch);
        EXPECT_EQ(g_calls, c.calls);
    }

    // A shifted letter on a protected program starts nothing.
    g_calls.clear();
    doc.m_EditProtect = 1;
    Char(0, kShift, 'L');
    EXPECT_EQ(g_calls, std::vector<std::string>{});

    // Ctrl+K puts the cursor in the last column.
    At(2, 0);
    // The edit protection set above is still on, so this also shows that a mere cursor move is not
    // refused on a locked program.
    Char(0, kCtrl, 'K' - 64);
    EXPECT_EQ(view.m_CursorColumn, kColumns);
}

// H and J run their command with the modified flags at 0 and do nothing with them at 1. N runs
// command 2026 either way, so it does not depend on the conversion.
TEST_F(KeyInput, ShiftLettersOpenTheSearchesOfAConvertedProgram)
{
    const struct {
        UINT ch;
        int modified;
        std::vector<std::string> calls;
    } cases[] = {
        {'H', 0, {"cmd 2082"}}, {'Q', 0, {"cmd 2083"}}, {'G', 0, {"cmd 2084"}}, {'J', 0, {"cmd 2085"}},
        {'N', 0, {"cmd 2026"}}, {'H', 1, {}},           {'J', 1, {}},           {'N', 1, {"cmd 2026"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.ch) << " modified " << c.modified);
        g_calls.clear();
        Converted(c.modified);
        Char(0, kShift, c.ch);
        EXPECT_EQ(g_calls, c.calls);
    }
    g_calls.clear();
    // The last case left the rows marked as modified, so Ctrl+J runs its command on a changed
    // program, where Shift+J did nothing.
    Char(0, kCtrl, 'J' - 64);
    EXPECT_EQ(g_calls, std::vector<std::string>{"cmd 2089"});
}

// The keys and Ctrl letters that delete and move, on one small program with
// a vertical line between its two rows at column 3.
TEST_F(KeyInput, EditingKeysChangeTheGridInOneUndoRecord)
{
    const std::vector<std::string> start = {"|[X0] [X1] d- - - - - (Y0)", "|[X2] . u- - - - - (Y1)",
                                            "|#{END} . . . . . . ."};
    // The grid without the vertical line. Shift+Down from row 0, Shift+Up from row 1 and Ctrl+G
    // all lead to it.
    const char* const noLine[] = {"|[X0] [X1] - - - - - (Y0)", "|[X2] . - - - - - (Y1)"};
    struct Case {
        const char* what;
        int state;
        UINT key; // a key, or with isChar a typed character
        bool isChar;
        CPoint at;
        std::vector<std::pair<int, std::string>> rows; // the rows that change
        const char* undo;                              // the one record's call; "" none
        CPoint cursor;                                 // after the key; x -1: not checked
    };
    // Neighbouring keys differ by one cell: at column 2, Backspace clears column 1 and Delete
    // column 2; Shift+Right from column 4 and Shift+Left from column 5 both clear column 4. Ctrl+D
    // clears up to and including the cursor, Ctrl+U from the cursor to the end, and Ctrl+Y the
    // whole row. All three leave the d mark, so the vertical line survives.
    const Case cases[] = {
        {"Backspace", kNone, VK_BACK, false, {2, 0}, {{0, "|. [X1] d- - - - - (Y0)"}}, "ElementDelete", {-1, 0}},
        {"Delete", kNone, VK_DELETE, false, {2, 0}, {{0, "|[X0] . d- - - - - (Y0)"}}, "ElementDelete", {-1, 0}},
        {"Ctrl+B", kCtrl, 'B' - 64, true, {2, 0}, {{0, "|. [X1] d- - - - - (Y0)"}}, "ElementDelete", {-1, 0}},
        {"Ctrl+Q", kCtrl, 'Q' - 64, true, {2, 0}, {{0, "|[X0] . d- - - - - (Y0)"}}, "ElementDelete", {-1, 0}},
        {"Shift+Right", kShift, VK_RIGHT, false, {4, 0}, {{0, "|[X0] [X1] d- . - - - (Y0)"}}, "ElementChange", {4, 0}},
        {"Shift+Left", kShift, VK_LEFT, false, {5, 0}, {{0, "|[X0] [X1] d- . - - - (Y0)"}}, "ElementChange", {5, 0}},
        {"Shift+Up", kShift, VK_UP, false, {3, 1}, {{0, noLine[0]}, {1, noLine[1]}}, "ElementChange", {3, 1}},
        {"Shift+Down", kShift, VK_DOWN, false, {3, 0}, {{0, noLine[0]}, {1, noLine[1]}}, "ElementChange", {3, 0}},
        {"Ctrl+G", kCtrl, 'G' - 64, true, {3, 0}, {{0, noLine[0]}, {1, noLine[1]}}, "ElementChange", {3, 0}},
        {"Ctrl+D", kCtrl, 'D' - 64, true, {3, 0}, {{0, "|. . d. - - - - (Y0)"}}, "ElementChange", {3, 0}},
        {"Ctrl+U", kCtrl, 'U' - 64, true, {3, 0}, {{0, "|[X0] [X1] d. . . . . ."}}, "ElementChange", {3, 0}},
        {"Ctrl+Y", kCtrl, 'Y' - 64, true, {5, 0}, {{0, "|. . d. . . . . ."}}, "ElementChange", {1, 1}},
        {"Tab", kNone, VK_TAB, false, {3, 0}, {}, "", {8, 0}},
        {"Shift+Tab", kShift, VK_TAB, false, {1, 1}, {}, "", {8, 0}},
        {"Ctrl+Backspace", kCtrl, VK_BACK, false, {2, 0}, {}, "", {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({"[X0] [X1] d- - - - - (Y0)", "[X2] . u- - - - - (Y1)", "#{END}"});
        // Stops the test if the loaded grid is not the expected one, since every comparison below
        // starts from it.
        ASSERT_EQ(Program(), start);
        // Whatever records exist after loading are dropped, so that Undo() lists only what this
        // key recorded.
        while (doc.m_UndoBuffers.GetSize() > 0)
            doc.RemoveUndoBuffer();
        At(c.at.x, c.at.y);
        if (c.isChar)
            Char(0, c.state, c.key);
        else
            EXPECT_EQ(Key(0, c.state, c.key), 1);
        std::vector<std::string> expected = start;
        for (const auto& [row, text] : c.rows)
            expected[row] = text;
        EXPECT_EQ(Program(), expected);
        // An empty undo text stands for no record at all, as for Tab, which only moves the cursor.
        EXPECT_EQ(Undo(), *c.undo ? std::vector<std::string>{c.undo} : std::vector<std::string>{});
        if (c.cursor.x >= 0) {
            EXPECT_EQ(CPoint(view.m_CursorColumn, view.m_CursorRow), c.cursor);
        }
    }
}

// Checks that a refused key changes no cell and leaves no undo record, not even an empty one.
// Being refused is not the same as being unhandled: on a locked program Backspace and Delete still
// return 1, while Shift+Right returns 0.
TEST_F(KeyInput, DeletingKeysRefuseALockedProgramOrAnotherView)
{
    const auto before = Program();
    struct Press {
        int mode, kind, state;
        UINT key;
        bool isChar;
        // Compared only for keys; for the typed characters OnChar returns nothing, so their value
        // here is not checked.
        int handled;
    };
    const Press presses[] = {
        {0, 0, kNone, VK_BACK, false, 1},    {0, 0, kNone, VK_DELETE, false, 1}, {0, 0, kShift, VK_RIGHT, false, 0},
        {0, 0, kCtrl, 'D' - 64, true, 1},    {0, 0, kCtrl, 'Y' - 64, true, 1},   {0, 0, kCtrl, 'H' - 64, true, 1},
        {1, 0, kNone, VK_BACK, false, 0},    {1, 0, kNone, VK_DELETE, false, 0}, {0, 1, kNone, VK_BACK, false, 0},
        {0, 1, kShift, VK_DELETE, false, 0},
    };
    for (int locked : {1, 0}) {
        for (const Press& p : presses) {
            // Without the lock, presses in edit mode on the ladder view would really edit. Only
            // the monitoring and other-view presses are repeated, to show that those refusals do
            // not depend on the lock.
            if (!locked && p.mode == 0 && p.kind == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "locked " << locked << " key " << p.key << " mode " << p.mode);
            doc.m_EditProtect = locked;
            view.SetLadderViewKind(p.kind);
            At(3, 0);
            if (p.isChar)
                Char(p.mode, p.state, p.key);
            else
                EXPECT_EQ(Key(p.mode, p.state, p.key), p.handled);
            EXPECT_EQ(Program(), before);
            EXPECT_EQ(UndoRecords(), 0);
        }
    }
    view.SetLadderViewKind(0);
}

TEST_F(KeyInput, SelectionsAndTheDeleteKey)
{
    Load({"[X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", "[X2] - - - - - - (Y2)", "#{END}"});
    app.m_QueryBlockOperation = 1;

    // Ctrl+Down in the row-header column selects the cursor row and keeps
    // the cursor; the next one reaches the row below the cursor.
    At(0, 0);
    // The first press selects without moving, so it sets m_SkipVerticalMove to hold back the
    // view's own Down. The second press extends the end row from 0 to 1, keeps the start at 0 and
    // leaves the flag clear.
    EXPECT_EQ(Key(0, kCtrl, VK_DOWN), 1);
    EXPECT_EQ(view.m_SelectActive, 1);
    EXPECT_EQ(view.m_SelectAll, 1);
    EXPECT_EQ(view.m_SkipVerticalMove, 1);
    EXPECT_EQ(std::make_pair(view.m_SelectStartRow, view.m_SelectEndRow), std::make_pair(0, 0));
    view.m_SkipVerticalMove = 0; // the view takes it with its own Down
    EXPECT_EQ(Key(0, kCtrl, VK_DOWN), 1);
    EXPECT_EQ(std::make_pair(view.m_SelectStartRow, view.m_SelectEndRow), std::make_pair(0, 1));
    EXPECT_EQ(view.m_SkipVerticalMove, 0);
    At(0, 1); // where the view put the cursor

    // Delete takes the selected rows in one record.
    EXPECT_EQ(Key(0, kNone, VK_DELETE), 1);
    // Rows 0 and 1 were selected, so the X2 rung moves up to row 0 and END follows it.
    EXPECT_EQ(Program(), (std::vector<std::string>{"|[X2] - - - - - - (Y2)", "|#{END} . . . . . . ."}));
    EXPECT_EQ(Undo(), std::vector<std::string>{"LineDelete"});
    EXPECT_EQ(view.m_SelectActive, 0);

    // A rectangle: Delete clears its cells; Shift+Delete without whole rows
    // deletes the cursor row through the dispatcher.
    view.m_SelectActive = 1;
    // Both column ends belong to the rectangle: 2 to 3 clears exactly two cells, and the row
    // itself stays.
    view.m_SelectStartColumn = 2;
    view.m_SelectEndColumn = 3;
    view.m_SelectStartRow = view.m_SelectEndRow = 0;
    EXPECT_EQ(Key(0, kNone, VK_DELETE), 1);
    EXPECT_EQ(Program()[0], "|[X2] . . - - - - (Y2)");
    EXPECT_EQ(view.m_SelectActive, 0);
    g_calls.clear();
    EXPECT_EQ(Key(0, kShift, VK_DELETE), 1);
    // TakeCommand only records the command, so no row is deleted here; the check is that the
    // request goes out as command 2002.
    EXPECT_EQ(g_calls, std::vector<std::string>{"cmd 2002"});
}

// Ctrl+L copies row 0 without an undo record, as the program does not change. Ctrl+H then replaces
// row 1 in one record. The two rows start with different operands, so their being equal afterwards
// proves the paste.
TEST_F(KeyInput, CopiedRowsPasteOverTheCursorRow)
{
    app.m_QueryBlockOperation = 1;
    At(3, 0);
    Char(0, kCtrl, 'L' - 64);
    EXPECT_EQ(UndoRecords(), 0);
    At(3, 1);
    Char(0, kCtrl, 'H' - 64);
    EXPECT_EQ(Program()[1], Program()[0]);
    EXPECT_EQ(UndoRecords(), 1);
}

TEST_F(KeyInput, MonitorKeysOpenTheMenu)
{
    // The same key depends on the mode: while monitoring it enters the menu. The second press,
    // while editing, leaves the counter at 1.
    EXPECT_EQ(Key(1, kCtrl, VK_F10), 1);
    EXPECT_EQ(app.menuEntered, 1);
    EXPECT_EQ(Key(0, kCtrl, VK_F10), 1); // reuse edit while editing
    EXPECT_EQ(app.menuEntered, 1);
}

// Every command a function key stands for has a handler in the editor,
// unless the README says that the key has no effect.
TEST(KeyTables, EveryFunctionKeyCommandHasAHandlerOrIsNamedAsWithoutEffect)
{
    std::ifstream file(std::string(KR_SOURCE_DIR) + "/README.md");
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // With an unreadable README no command would count as named, and each one without a handler
    // would be reported for the wrong reason.
    ASSERT_FALSE(readme.empty());
    for (bool monitoring : {false, true}) {
        for (UINT id : kr::edit::FunctionKeyCommands(monitoring)) {
            const bool handled = kr::edit::FindRow(kr::edit::EditCommandRows(), id) ||
                kr::edit::FindRow(kr::edit::OnlineCommandRows(), id);
            // The README has to use exactly this form, for example "(key command 2035)". The
            // closing parenthesis keeps a shorter id from matching the beginning of a longer one.
            const bool named = readme.find("(key command " + std::to_string(id) + ")") != std::string::npos;
            // Exactly one of the two must hold, so the test fails both for a command with neither
            // handler nor note and for a note left behind after a handler was added.
            EXPECT_NE(handled, named) << id << (monitoring ? " monitoring" : " editing")
                                      << (handled ? ": has a handler, yet the README says it has no effect"
                                                  : ": no handler, and the README does not say so");
        }
    }
}

} // namespace

} // namespace key_input_test

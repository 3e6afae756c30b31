// The editor's command dispatcher and its update rules, reached as the main
// program reaches them: through the editor library opened by name.
#include <gtest/gtest.h>

#include <functional>

#include "../../KREditor/Edit/EntryFixture.h"
#include "BoundEditor.h"
#include "CmdUI.h"
#include "Deliverables.h"
#include "EditorUiDouble.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KRP/Binding/PlugIn.h"
#include "LadderText.h"
#include "Library.h"
#include "Registry.h"
#include "ScriptedMessageBox.h"
#include "UiThread.h"

namespace dispatcher_test {

namespace {

using krtest::EditorPath;

// What the plug-in was asked, and what it answers.
std::vector<int> g_pluginCommands;
// Zero passes a command on to the editor, 1 takes it so that the editor leaves it alone.
int g_pluginAnswer = 0;
// Nonzero makes PluginUpdate enable the item and claim it; at 0 the item is left untouched for the
// editor's own rules.
int g_pluginEnables = 0;

// Handed over by address as a void pointer, so the compiler does not compare its parameter list
// with the one the caller uses. The list has to be kept in step by hand, and so has that of
// PluginUpdate. The id is recorded before the answer is given, so a declined command is seen too.
int PluginCommand(int id, CDocument*, CView*, CMenu*, ProjectNodeData*)
{
    g_pluginCommands.push_back(id);
    return g_pluginAnswer;
}

int PluginUpdate(CCmdUI* ui, CView*)
{
    if (!g_pluginEnables)
        return 0;
    ui->Enable(TRUE);
    return 1;
}

// Answers for the user in the dialogs the commands open. The counters and optionViews record what
// was opened, and the other fields are set by a test to choose the answer. Left alone, the
// password is wrong, and the options and the model conversion are cancelled.
class ScriptedCommandDialogs : public krtest::CCancelledUi {
public:
    int RunProgramPassword(CKRMXDoc*) override { return 1; }
    bool AskProgramPassword(CKRMXDoc*) override
    {
        ++passwordAsked;
        return passwordRight;
    }
    void RunLabelComment(CKRMXView*) override { ++labelComments; }
    void RunInlineComment(CKRMXView*) override { ++inlineComments; }
    // One field gives both the button and the model: a model in convertTo means OK with that
    // model, 0 means cancel. On a cancel chosen still receives the current model, so the caller
    // has a defined value either way.
    int RunProjConvert(int model, int& chosen) override
    {
        chosen = convertTo ? convertTo : model;
        return convertTo ? IDOK : IDCANCEL;
    }
    int RunOptions(CKRMXView* view) override
    {
        optionViews.push_back(view);
        return optionsAnswer;
    }
    int convertTo = 0; // 0: the user cancels
    std::vector<CKRMXView*> optionViews;
    int optionsAnswer = IDCANCEL;
    int passwordAsked = 0;
    bool passwordRight = false;
    int labelComments = 0;
    int inlineComments = 0;
};

// Made inside a test on top of the fixture's own dialogs; while it lives, the instruction entry
// reaches this object, which is how its commands list gets filled.
class PlacingEntry : public krtest::CCancelledUi {
public:
    // Stands for the entry dialog storing "X5" as a contact and moving on.
    int RunInstructionEntry(CKRMXDoc*, CKRMXView* view, int command, const CString&) override
    {
        // Recorded before the answer is chosen, so a cancelled entry is listed as well.
        commands.push_back(command);
        if (!place)
            return IDCANCEL;
        view->GetDocument()->GetCoupler()->SetToContactMemZone(view, SymbolContact, "X5", 0);
        view->MoveCursor(1, 1);
        return IDOK;
    }
    int RunCommentEntry(CKRMXView*, const CString&) override { return IDCANCEL; }
    std::vector<int> commands;
    bool place = true;
};

// The outcome of one update request: the dispatcher's return value, then the enabled state and
// check mark it left on the item.
struct State {
    int handled;
    bool enabled;
    int check;
};

// The view deletes and inserts statements as the program's view does.
class Dispatcher : public krtest::BoundEditorTest<CTCoupler, krtest::TestApp, krtest::EntryView> {
protected:
    // Loads the editor library and puts the two plug-in functions above in the place of a real
    // plug-in's exports. A test therefore starts with a plug-in that declines everything, a
    // three-row program and doc as the active document.
    Dispatcher() : editor(LoadLibrary(EditorPath()), EditorPath())
    {
        // These globals outlive the fixture, so what one test left in them would otherwise reach
        // the next.
        g_pluginCommands.clear();
        g_pluginAnswer = 0;
        g_pluginEnables = 0;
        coupler->GetCustomDLL()->SetExport("InvokeMenuCommand", reinterpret_cast<void*>(&PluginCommand));
        coupler->GetCustomDLL()->SetExport("InvokeMenuUpdate", reinterpret_cast<void*>(&PluginUpdate));
        boxes.AllowUnscripted();
        // Has to equal the width 8 that Load passes to MakeRow.
        doc.m_Columns = 8;
        // Column 0 is the row header with the label, and columns 1 to 8 are the cells. In row 0
        // the label P10 is at column 0, X0 at 1, K10 at 2, empty cells at 3 to 7 and Y0 at 8. The
        // cursor positions in the tests count on this layout.
        Load({"P10: [X0] [K10] . . . . . (Y0)", "[X1] . . . . . . (Y1)", "~ #{END}"});
        app.activeDoc = &doc;
    }
    // Replaces the whole program directly in the row array, without going through a command. Undo
    // records already in the document stay, so a test that counts them has to remove them itself.
    void Load(std::initializer_list<std::string> rows)
    {
        krtest::DeleteRows(*doc.m_pContactMemZoneArray);
        for (const std::string& text : rows)
            doc.m_pContactMemZoneArray->Add(krtest::MakeRow(text, 8, &doc));
    }
    // A null document is replaced by doc, so a test of the call without a document has to call the
    // editor directly.
    int Run(UINT id, CDocument* d = nullptr)
    {
        return editor.InvokeMenuCommand(static_cast<int>(id), d ? d : &doc, &view, nullptr, nullptr);
    }
    // Takes a fresh item for each request, so no state carries over from the one before. An id
    // nobody handles comes back as {0, true, 0}, the state a new item has.
    State Update(UINT id)
    {
        CCmdUI ui(id);
        const int handled = editor.InvokeMenuUpdate(&ui, &view);
        return {handled, ui.IsEnabled(), ui.GetCheck()};
    }
    // Sets the cursor fields directly, column first, then row, both counted from 0.
    void At(int column, int row)
    {
        view.m_CursorColumn = column;
        view.m_CursorRow = row;
    }
    std::vector<std::string> Program() const { return krtest::BlockText(doc.m_pContactMemZoneArray); }

    // Declared before boxes and dialogs, so it is built before them and destroyed after them.
    CPlugIn editor;
    krtest::ScriptedMessageBox boxes;
    ScriptedCommandDialogs dialogs;
};

TEST_F(Dispatcher, ThePlugInIsAskedFirst)
{
    // Neither side knows 2003, so the result is 0, yet the plug-in has been asked.
    EXPECT_EQ(Run(2003), 0);
    EXPECT_EQ(g_pluginCommands, std::vector<int>{2003});

    // No document: nobody is asked.
    g_pluginCommands.clear();
    // Called without Run, which would put doc in the place of the null document.
    EXPECT_EQ(editor.InvokeMenuCommand(2041, nullptr, &view, nullptr, nullptr), 0);
    EXPECT_TRUE(g_pluginCommands.empty());

    // A command the plug-in takes is not run again by the editor.
    g_pluginAnswer = 1;
    // With the plug-in claiming the command, the result is 1 but the flag stays 0. Once it
    // declines, the editor runs the command, turns the flag to 1 and writes it to the registry.
    // The result alone does not tell the two apart, so the flag is checked both times.
    app.m_DisplayComment = 0;
    EXPECT_EQ(Run(2041), 1);
    EXPECT_EQ(app.m_DisplayComment, 0);
    g_pluginAnswer = 0;
    EXPECT_EQ(Run(2041), 1);
    EXPECT_EQ(app.m_DisplayComment, 1);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\Settings", "DisplayComment"), 1u);
}

TEST_F(Dispatcher, UpdateRules)
{
    // Each row changes one or two things from the base state set in the loop and names the item
    // and the state expected for it. Handled is 1 even for a disabled item; only the id unknown to
    // both sides gives 0.
    const struct {
        const char* what;
        std::function<void()> setup;
        UINT id;
        State expected;
    } cases[] = {
        {"second instance, online",
         [this] {
             // The plug-in would enable the item here, yet it is expected disabled: the rule for a
             // second instance comes before the plug-in's answer.
             app.m_FirstInstance = 0;
             g_pluginEnables = 1;
         },
         2053,
         {1, false, 0}},
        {"second instance, editing", [this] { app.m_FirstInstance = 0; }, 2001, {1, true, 0}},
        {"plug-in decides", [] { g_pluginEnables = 1; }, 2032, {1, true, 0}},
        {"hidden frame, editing", [this] { view.frameVisible = FALSE; }, 2001, {1, false, 0}},
        {"hidden frame, display", [this] { view.frameVisible = FALSE; }, 2041, {1, true, 0}},
        {"insert row", [] {}, 2001, {1, true, 0}},
        {"insert row, monitor", [this] { view.m_ViewMode = 1; }, 2001, {1, false, 0}},
        {"insert row, protected", [this] { doc.m_EditProtect = 1; }, 2001, {1, false, 0}},
        {"insert row, search order", [this] { view.SetLadderViewKind(1); }, 2001, {1, false, 0}},
        {"contact, search order", [this] { view.SetLadderViewKind(1); }, 2005, {1, true, 0}},
        {"device comment, constant", [this] { At(2, 0); }, 2035, {1, false, 0}},
        {"device comment, empty cell", [this] { At(3, 0); }, 2035, {1, false, 0}},
        {"device comment, device", [this] { At(1, 0); }, 2035, {1, true, 0}},
        {"device comment, label", [this] { At(0, 0); }, 2035, {1, true, 0}},
        {"label comment, label", [this] { At(0, 0); }, 2038, {1, true, 0}},
        {"label comment, none", [this] { At(0, 1); }, 2038, {1, false, 0}},
        {"whole program, plain view", [] {}, 2045, {1, false, 0}},
        {"search order, none kept", [] {}, 2046, {1, false, 0}},
        {"protection, monitoring", [this] { doc.m_Monitoring = 1; }, 2078, {1, false, 0}},
        {"protection, checked", [this] { doc.m_EditProtect = 1; }, 2078, {1, true, 1}},
        {"display check", [this] { app.m_LineComment = 1; }, 2042, {1, true, 1}},
        {"delete password, none", [] {}, 3051, {1, false, 0}},
        {"delete password", [this] { doc.pwdMd5 = "abc"; }, 3051, {1, true, 0}},
        {"always off", [] {}, 2065, {1, false, 0}},
        {"delete row", [] {}, 2002, {1, true, 0}},
        {"delete row, search order", [this] { view.SetLadderViewKind(1); }, 2002, {1, false, 0}},
        {"vertical line, protected", [this] { doc.m_EditProtect = 1; }, 2013, {1, false, 0}},
        {"reuse", [] {}, 2080, {1, true, 0}},
        {"reuse, search order", [this] { view.SetLadderViewKind(1); }, 2080, {1, true, 0}},
        {"delete block, monitored elsewhere", [this] { doc.m_Monitoring = 1; }, 2081, {1, false, 0}},
        {"copy row", [] {}, 2020, {1, true, 0}},
        {"paste row, nothing copied", [] {}, 2021, {1, false, 0}},
        {"rising trigger, monitor", [this] { view.m_ViewMode = 1; }, 2073, {1, true, 0}},
        {"falling trigger, editing", [] {}, 2075, {1, false, 0}},
        {"model conversion, editing", [] {}, 2090, {1, true, 0}},
        {"model conversion, monitor", [this] { view.m_ViewMode = 1; }, 2090, {1, false, 0}},
        {"monitor, editing", [] {}, 2051, {1, true, 0}},
        {"monitor, monitoring", [this] { view.m_ViewMode = 1; }, 2051, {1, false, 0}},
        {"stop monitor, editing", [] {}, 2901, {1, false, 0}},
        {"stop monitor, monitoring", [this] { view.m_ViewMode = 1; }, 2901, {1, true, 0}},
        {"stop all, nothing monitored", [] {}, 2909, {1, false, 0}},
        {"program update", [this] { view.frameVisible = FALSE; }, 2996, {1, true, 0}},
        {"program update, second instance", [this] { app.m_FirstInstance = 0; }, 2996, {1, false, 0}},
        {"replace, protected", [this] { doc.m_EditProtect = 1; }, 2032, {1, false, 0}},
        {"unknown", [] {}, 2003, {0, true, 0}},
    };
    // The cases share one document, view and application, so the whole base state is put back
    // before each setup. A field that a new setup changes has to be added to this reset, or it
    // leaks into the cases after it. The cursor starts on X0 at column 1 of row 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.m_FirstInstance = 1;
        g_pluginEnables = 0;
        view.frameVisible = TRUE;
        view.m_ViewMode = 0;
        view.SetLadderViewKind(0);
        doc.m_EditProtect = doc.m_Monitoring = 0;
        app.m_LineComment = 0;
        doc.pwdMd5 = CString();
        At(1, 0);
        c.setup();
        const State s = Update(c.id);
        EXPECT_EQ(s.handled, c.expected.handled);
        EXPECT_EQ(s.enabled, c.expected.enabled);
        EXPECT_EQ(s.check, c.expected.check);
    }
}

TEST_F(Dispatcher, InsertRowAndColumn)
{
    // A refused command still returns 1, as handled, so the refusal shows only in the unchanged
    // row count and the missing undo record.
    At(3, 1);
    doc.m_EditProtect = 1;
    EXPECT_EQ(Run(2001), 1);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0);
    EXPECT_EQ(doc.GetContactMemZoneSize(), 3);

    doc.m_EditProtect = 0;
    EXPECT_EQ(Run(2001), 1);
    ASSERT_EQ(doc.m_UndoBuffers.GetSize(), 1);
    EXPECT_EQ(static_cast<krtest::TestUndo*>(doc.m_UndoBuffers[0])->calls, std::vector<std::string>{"LineInsert"});
    // The empty row takes the cursor's place at row 1, and the X1 row moves down to row 2.
    EXPECT_EQ(Program()[1], "|. . . . . . . .");
    EXPECT_EQ(Program()[2], "|[X1] . . . . . . (Y1)");

    // A column is inserted between the rails only; the input mode stays.
    for (int column : {0, 8}) {
        const auto before = Program();
        At(column, 0);
        app.m_InsertMode = 0;
        EXPECT_EQ(Run(2027), 1);
        EXPECT_EQ(Program(), before);
        EXPECT_EQ(app.m_InsertMode, 0);
    }
    // K10 moves from column 2 to 3 and a plain link fills column 2. The row stays 8 cells wide:
    // one of the five empty cells before Y0 is used up, so four remain and Y0 keeps column 8.
    At(2, 0);
    EXPECT_EQ(Run(2027), 1);
    EXPECT_EQ(app.m_InsertMode, 0);
    EXPECT_EQ(Program()[0], "P10: |[X0] - [K10] . . . . (Y0)");
}

// The row commands through the dispatcher: each is one undo record or, when
// refused, none.
TEST_F(Dispatcher, RowCommands)
{
    // The "d" in row 0 and the "u" in row 1 are the two ends of one vertical line at column 3. It
    // joins both rows into one block, and an edit has to change both ends together.
    const std::vector<std::string> start = {"P10: |[X0] [K10] d. . . . . (Y0)", "|[X1] . u. . . . . (Y1)",
                                            "|#{END} . . . . . . ."};
    const std::string row0NoLine = "P10: |[X0] [K10] . . . . . (Y0)";
    // The copy of the two-row block goes in below the block and above END, as rows 2 and 3. It
    // comes without P10, so the label stays on the first row alone.
    const std::vector<std::string> reused = {start[0], start[1], "|[X0] [K10] d. . . . . (Y0)",
                                             "|[X1] . u. . . . . (Y1)", start[2]};
    struct Case {
        const char* what;
        UINT id;
        // x is the column and y the row, so {3, 1} is the lower end of the vertical line.
        CPoint at;
        int protect;
        int answer; // to the one question asked; 0 none
        std::vector<std::string> program;
        const char* undo; // the one record's call; "" none
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        // The vertical line that ended in the deleted row goes with it.
        {"delete row", 2002, {3, 1}, 0, 0, {row0NoLine, start[2]}, "LineDelete", {}},
        {"delete row, protected", 2002, {3, 1}, 1, 0, start, "", {}},
        {"delete row, END", 2002, {3, 2}, 0, 0, start, "", {1127}},
        {"vertical line", 2013, {3, 0}, 0, 0, {row0NoLine, "|[X1] . . . . . . (Y1)", start[2]}, "ElementChange", {}},
        {"vertical line, rail", 2013, {1, 0}, 0, 0, start, "", {1100}},
        {"vertical line, row header", 2013, {0, 0}, 0, 0, start, "", {1109}},
        {"vertical line, protected", 2013, {3, 0}, 1, 0, start, "", {}},
        {"delete block", 2081, {3, 1}, 0, IDYES, {start[2]}, "LineDelete", {1409}},
        {"delete block, declined", 2081, {3, 1}, 0, IDNO, start, "", {1409}},
        {"reuse", 2080, {3, 0}, 0, 0, reused, "LineInsert", {}},
        {"reuse, protected", 2080, {3, 0}, 1, 0, start, "", {}},
    };
    // Each case starts from a freshly loaded program, and the assertion on start makes sure of it
    // before the command runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({"P10: [X0] [K10] d. . . . . (Y0)", "[X1] . u. . . . . (Y1)", "#{END}"});
        ASSERT_EQ(Program(), start);
        // Only records made by this case may be counted below, so those of the case before are
        // removed first.
        while (doc.m_UndoBuffers.GetSize() > 0)
            doc.RemoveUndoBuffer();
        boxes.Clear();
        if (c.answer)
            boxes.Expect(c.answer);
        boxes.AllowUnscripted();
        // The block delete shows its question 1409 with this set; reuse, which also works on a
        // block, shows none.
        app.m_QueryBlockOperation = 1;
        doc.m_EditProtect = c.protect;
        At(c.at.x, c.at.y);
        EXPECT_EQ(Run(c.id), 1);
        EXPECT_EQ(Program(), c.program);
        // The calls of all records are joined into one list, so a second record with a call fails
        // the comparison as surely as a wrong call. For a refused command the list has to be
        // empty.
        std::vector<std::string> undo;
        for (CUndoBuffer* u : doc.m_UndoBuffers)
            for (const std::string& call : static_cast<krtest::TestUndo*>(u)->calls)
                undo.push_back(call);
        EXPECT_EQ(undo, *c.undo ? std::vector<std::string>{c.undo} : std::vector<std::string>{});
        std::vector<UINT> messages;
        for (const auto& shown : boxes.All())
            messages.push_back(shown.stringId);
        EXPECT_EQ(messages, c.messages);
    }
    doc.m_EditProtect = 0;
}

TEST_F(Dispatcher, CopiedRowPastesOnceCopied)
{
    app.m_QueryBlockOperation = 1;
    // Copying changes nothing in the program and so leaves no undo record. It does enable the
    // paste command, which is disabled while nothing has been copied.
    At(2, 1);
    EXPECT_EQ(Run(2020), 1);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0);
    EXPECT_TRUE(Update(2021).enabled);
    At(2, 0);
    EXPECT_EQ(Run(2021), 1);
    EXPECT_EQ(Program()[0], "|[X1] . . . . . . (Y1)");
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 1);
}

TEST_F(Dispatcher, ConvertRecordsOnceAndLeavesTheConversionToTheView)
{
    // The dispatcher makes the undo record and hands the conversion to the view, which counts it
    // here. Under protection neither happens, so both counts stay at 1 although the command is
    // again reported as handled.
    EXPECT_EQ(Run(2048), 1);
    EXPECT_EQ(view.conversions, 1);
    ASSERT_EQ(doc.m_UndoBuffers.GetSize(), 1);
    EXPECT_EQ(static_cast<krtest::TestUndo*>(doc.m_UndoBuffers[0])->calls, std::vector<std::string>{"ReplacingLadder"});

    doc.m_EditProtect = 1;
    EXPECT_EQ(Run(2048), 1);
    EXPECT_EQ(view.conversions, 1);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 1);
}

TEST_F(Dispatcher, ModelConversionChangesTheModelAndLeavesTheConversionToTheViewsKey)
{
    // Work that setting the model may have posted is run off here, so that the counts below cover
    // only what the conversion command posts.
    app.SetPlcModel(PLC_LQ60E);
    kr::RunPostedWork();

    // Cancelled: the model is shown again as it was, nothing is converted.
    EXPECT_EQ(Run(2090), 1);
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60E);
    EXPECT_EQ(app.foundModel, PLC_LQ60E);
    EXPECT_EQ(coupler->m_ModelConvertRequest, 0);
    EXPECT_EQ(kr::RunPostedWork(), 0);

    // Accepted, the command changes the model at once but only notes the request with the old and
    // the new model. The conversion itself waits for the posted key.
    dialogs.convertTo = PLC_LQ60G;
    EXPECT_EQ(Run(2090), 1);
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60G);
    EXPECT_EQ(app.statusBarName, "LQ60G");
    EXPECT_EQ(coupler->m_ModelConvertRequest, 1);
    EXPECT_EQ(coupler->m_OldModel, PLC_LQ60E);
    EXPECT_EQ(coupler->m_NewModel, PLC_LQ60G);
    // One key for the active view, once the command is over.
    EXPECT_EQ(kr::RunPostedWork(), 1);
}

TEST_F(Dispatcher, RefusalsAndToggles)
{
    At(0, 0);
    EXPECT_EQ(Run(2010), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 1100u);

    // Comment area: 16 -> 32 -> 16, the menu text following the mode.
    view.m_CommentBytes = 16;
    EXPECT_EQ(Run(2044), 1);
    EXPECT_EQ(view.m_CommentBytes, 32);
    // Asked directly, since Update returns no menu text.
    CCmdUI text(2044);
    editor.InvokeMenuUpdate(&text, &view);
    EXPECT_EQ(text.GetText(), coupler->LoadStr(59431));
    EXPECT_EQ(Run(2044), 1);
    EXPECT_EQ(view.m_CommentBytes, 16);

    // Protection cannot change while the program is monitored.
    for (int i = 0; i < doc.GetContactMemZoneSize(); ++i)
        doc.GetContactMemZone(i)->SetModified(0);
    doc.m_Monitoring = 1;
    EXPECT_EQ(Run(2078), 1);
    EXPECT_EQ(doc.m_EditProtect, 0);
    doc.m_Monitoring = 0;
    EXPECT_EQ(Run(2078), 1);
    EXPECT_EQ(doc.m_EditProtect, 1);

    // The comment commands open their dialogs.
    EXPECT_EQ(Run(2037), 1);
    EXPECT_EQ(Run(2038), 1);
    EXPECT_EQ(dialogs.inlineComments, 1);
    EXPECT_EQ(dialogs.labelComments, 1);

    // Options open for the view; a monitored view anywhere refuses them.
    boxes.Clear();
    boxes.AllowUnscripted();
    EXPECT_EQ(Run(2074), 1);
    EXPECT_EQ(dialogs.optionViews, std::vector<CKRMXView*>{&view});
    EXPECT_EQ(boxes.Count(), 0u);
    CView monitored;
    app.m_MultiMonitor.AddMonitorView(&monitored);
    EXPECT_EQ(Run(2074), 1);
    // Taken off right after the command and before the checks, because a failing ASSERT leaves the
    // test at once and the local view would go out of scope while still registered.
    app.m_MultiMonitor.RemoveMonitorView(&monitored);
    EXPECT_EQ(dialogs.optionViews.size(), 1u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 1217u);
    // The mask keeps only the icon bits, so the buttons of the box do not matter.
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

TEST_F(Dispatcher, DeletingTheProgramPasswordNeedsThePassword)
{
    // Without a digest there is nothing to delete: the command counts as handled and shows no box.
    EXPECT_EQ(Run(3051), 1);
    EXPECT_EQ(boxes.Count(), 0u);

    // The steps from here build on each other. The first Yes meets a wrong password and the digest
    // stays; the second meets the right one, which clears the digest and sets pwdPass to 1. That
    // flag then spares the third deletion the password, so the count of askings stays at 2.
    doc.pwdMd5 = "digest";
    boxes.Expect(IDYES);
    EXPECT_EQ(Run(3051), 1);
    EXPECT_EQ(dialogs.passwordAsked, 1);
    EXPECT_EQ(doc.pwdMd5, "digest");

    dialogs.passwordRight = true;
    boxes.Expect(IDYES);
    EXPECT_EQ(Run(3051), 1);
    EXPECT_EQ(doc.pwdMd5, "");
    EXPECT_EQ(doc.pwdPass, 1);

    // Entered in this session: no second asking.
    doc.pwdMd5 = "digest";
    boxes.Expect(IDYES);
    EXPECT_EQ(Run(3051), 1);
    EXPECT_EQ(dialogs.passwordAsked, 2);
    EXPECT_EQ(doc.pwdMd5, "");

    // pwdPass is still 1, so no password stands in the way and it is the No alone that keeps the
    // digest.
    doc.pwdMd5 = "digest";
    boxes.Expect(IDNO);
    EXPECT_EQ(Run(3051), 1);
    EXPECT_EQ(doc.pwdMd5, "digest");
}

TEST_F(Dispatcher, PaletteElements)
{
    PlacingEntry entry;
    At(3, 1);
    // With 1 the element is placed at once with "?" for its device and no dialog, which is why
    // entry.commands later holds 2005 alone. With 0 the entry dialog is asked.
    app.m_QueryNewInstDlg = 1;
    EXPECT_EQ(editor.InvokePropCommand(2007, &doc, &view, 0), 1);
    // The new contact at column 3 is tied to the row above on both sides: the line at column 3 and
    // a new one at column 4. Their upper ends are the two "d" marks in row 0 below, and X5 placed
    // at column 4 keeps the one there.
    EXPECT_EQ(Program()[1], "|[X1] . u[?] u. . . . (Y1)");
    EXPECT_EQ(doc.modified, 1);
    EXPECT_EQ(editor.InvokePropCommand(2010, &doc, &view, 0), 0);

    // Through the entry dialog only the dialog's element is placed: the row
    // keeps its label.
    app.m_QueryNewInstDlg = 0;
    At(4, 0);
    EXPECT_EQ(editor.InvokePropCommand(2005, &doc, &view, 0), 1);
    EXPECT_EQ(entry.commands, std::vector<int>{2005});
    EXPECT_EQ(Program()[0], "P10: |[X0] [K10] d. d[X5] . . . (Y0)");
    // A cancelled entry gives 0 here, unlike a refused menu command, which gives 1.
    entry.place = false;
    EXPECT_EQ(editor.InvokePropCommand(2005, &doc, &view, 0), 0);

    EXPECT_EQ(editor.InvokePropCommand(2005, &doc, nullptr, 0), 0);
    EXPECT_EQ(editor.InvokeProjectTreeNodeCommand(&doc, &view, nullptr, nullptr, 514, nullptr), 1);
}

} // namespace

} // namespace dispatcher_test

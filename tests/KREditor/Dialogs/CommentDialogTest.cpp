// Device comment entry: which cells open the dialog, and the dialog storing,
// checking and recording a comment in the project's comment database.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "../Edit/EntryFixture.h"
#include "EditorUiDouble.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Dialogs/InputCommentDialog.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "RecordingDC.h"
#include "TempDir.h"

namespace comment_dialog_test {

namespace {

using krtest::EntryTest;

// Notes the operands the comment dialog is opened for and answers from a script.
class ScriptedEntryDialogs : public krtest::CCancelledUi {
public:
    // Records the call as "command:text" and cancels, so a test can see what would have been
    // opened without anything being stored.
    int RunInstructionEntry(CKRMXDoc*, CKRMXView*, int command, const CString& text) override
    {
        instructions.push_back(std::to_string(command) + ":" + text.Std());
        return IDCANCEL;
    }
    int RunCommentEntry(CKRMXView*, const CString& operand) override
    {
        comments.push_back(operand.Std());
        return answer;
    }
    std::vector<std::string> instructions;
    std::vector<std::string> comments;
    int answer = IDOK;
};

// The plug-in exports are plain function pointers and cannot reach the fixture, so their answers
// live in globals. The fixture constructor resets both, otherwise one test's setting would leak
// into the next.
BOOL g_readOnly = FALSE;
BOOL g_accept = TRUE;
// Only X0 can be read-only; a refusal of any other operand must come from a different rule.
BOOL ReadOnly(CString operand) { return g_readOnly && operand == "X0"; }
BOOL Accept(void*) { return g_accept; }

class CommentEntry : public EntryTest {
protected:
    CommentEntry()
    {
        krtest::EnsureQtApplication();
        g_readOnly = FALSE;
        g_accept = TRUE;
        coupler->GetCustomDLL()->SetExport("IsReadOnly", reinterpret_cast<void*>(&ReadOnly));
        coupler->GetCustomDLL()->SetExport("CheckInputComment", reinterpret_cast<void*>(&Accept));
        // The file has to be created before it can be opened, and the coupler and the document are
        // then both pointed at the same open database.
        EXPECT_TRUE(CDaoDatabase::Create(tmp.File("LdrCmt.tdb")));
        EXPECT_TRUE(db.Open(tmp.File("LdrCmt.tdb")));
        coupler->SetDaoPointer(&db);
        doc.m_pCommentDb = &db;
        Load({"P10: [X0] [N0] {MOV K1 D100}", kEnd()});
    }
    // Detaches the database first: db is a member of this class and is destroyed before the base
    // fixture that holds the coupler.
    ~CommentEntry() override { coupler->SetDaoPointer(nullptr); }
    static std::string kEnd() { return "~ #{END}"; }

    // The dialog for the operand, prepared as the opener runs it.
    std::unique_ptr<CInputCommentDialog> Open(const char* operand)
    {
        auto dialog = std::make_unique<CInputCommentDialog>();
        dialog->m_strOperand = operand;
        EXPECT_TRUE(dialog->Prepare(&view));
        return dialog;
    }
    bool Confirm(CInputCommentDialog& dialog, const char* utf8)
    {
        dialog.Edit()->setText(QString::fromUtf8(utf8));
        // Presetting Rejected means an Accepted result can only come from the OnOK call below,
        // even when the same dialog is confirmed several times.
        dialog.setResult(QDialog::Rejected);
        boxes.Clear();
        dialog.OnOK();
        return dialog.result() == QDialog::Accepted;
    }
    std::string Stored(const char* operand) { return coupler->GetComment(operand, 1).ToUtf8(); }

    // Declared before db so that it is destroyed after it; the database is gone before the
    // directory holding its file.
    krtest::TempDir tmp;
    CDaoDatabase db;
};

TEST_F(CommentEntry, TheCellUnderTheCursorDecides)
{
    ScriptedEntryDialogs dialogs;
    // The loaded row puts P10 in column 0, X0 in 1, N0 in 2, and the MOV box in 3 to 5 with D100
    // last. Result 1 means the dialog ran and was confirmed, and only then is the document marked
    // modified. N0 gives 2, while the box's name cell and the empty cell after it give 0.
    const struct {
        int column;
        int result;
        const char* operand; // none: no dialog
    } cases[] = {
        {1, 1, "X0"}, {2, 2, nullptr}, {3, 0, nullptr}, {5, 1, "D100"}, {0, 1, "P10"}, {6, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        dialogs.comments.clear();
        doc.modified = 0;
        At(c.column, 0);
        EXPECT_EQ(coupler->InputComment(&doc, &view), c.result);
        EXPECT_EQ(dialogs.comments, c.operand ? std::vector<std::string>{c.operand} : std::vector<std::string>{});
        EXPECT_EQ(doc.modified, c.result == 1 ? 1 : 0);
    }

    // An empty label, a monitored program and a read-only device open nothing.
    dialogs.comments.clear();
    doc.GetContactMemZone(0)->SetKeyString("");
    At(0, 0);
    EXPECT_EQ(coupler->InputComment(&doc, &view), 2);
    doc.m_Monitoring = 1;
    At(1, 0);
    EXPECT_EQ(coupler->InputComment(&doc, &view), 2);
    // The variant called before an insertion reports -1 where no dialog is opened, and 0 once the
    // dialog has been confirmed, as for Y3 below.
    EXPECT_EQ(coupler->InputCommentBeforeIns(&doc, &view, "X0"), -1);
    doc.m_Monitoring = 0;
    g_readOnly = TRUE;
    EXPECT_EQ(coupler->InputComment(&doc, &view), 0);
    EXPECT_EQ(coupler->InputCommentBeforeIns(&doc, &view, "X0"), -1);
    // N0 is not covered by the read-only export, so this refusal comes from the operand itself.
    EXPECT_EQ(coupler->InputCommentBeforeIns(&doc, &view, "N0"), -1);
    EXPECT_TRUE(dialogs.comments.empty());
    EXPECT_EQ(coupler->InputCommentBeforeIns(&doc, &view, "Y3"), 0);
    EXPECT_EQ(dialogs.comments, std::vector<std::string>{"Y3"});
}

TEST_F(CommentEntry, StoresInTheDatabaseAndRecordsTheOldComment)
{
    coupler->SetComment("D100", CString::FromUtf8("旧"), 1);
    // The operand is given in lower case on purpose: the title and the database lookup use D100,
    // while the undo record keeps the text as it was given, "d100".
    auto dialog = Open("d100");
    EXPECT_EQ(kr::FromQString(dialog->windowTitle()).ToUtf8().find("D100") != std::string::npos, true);
    EXPECT_EQ(dialog->Edit()->text(), QString::fromUtf8("旧"));

    EXPECT_TRUE(Confirm(*dialog, "旧"));
    EXPECT_EQ(UndoRecords(), 0) << "an unchanged text makes no undo record";

    EXPECT_TRUE(Confirm(*dialog, "温度设定值"));
    EXPECT_EQ(Stored("D100"), "温度设定值");
    ASSERT_EQ(UndoRecords(), 1);
    EXPECT_EQ(LastUndo()->m_Operation, OperationDeviceComment);
    EXPECT_EQ(LastUndo()->m_Text1, "d100");
    EXPECT_EQ(LastUndo()->m_Text2.ToUtf8(), "旧");

    // The drawing shows the stored comment under the cell.
    app.m_DisplayComment = 1;
    krtest::RecordingDC dc;
    // Column 5 is the D100 cell of the MOV box, whose comment was stored just above.
    coupler->DrawComment(&dc, &view, CRect(65, 100, 130, 145), doc.GetContact(5, 0));
    bool shown = false;
    for (const std::string& call : dc.Calls())
        shown = shown || call.find("温度") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(CommentEntry, RefusedTextsLeaveDatabaseAndUndoAlone)
{
    coupler->SetComment("X0", "old", 1);
    auto dialog = Open("X0");
    // The limit counts GBK bytes, so 32 allows 16 Chinese characters.
    EXPECT_EQ(dialog->Entry().Limit(), 32);

    // 17 Chinese characters are 34 GBK bytes.
    EXPECT_FALSE(Confirm(*dialog, "一二三四五六七八九十一二三四五六七"));
    EXPECT_EQ(boxes.Last().stringId, 0u);

    // Until here the plug-in accepted everything, so the refusal above came from the length alone.
    // Now a short text is turned down by the plug-in's check and gets its own message.
    g_accept = FALSE;
    EXPECT_FALSE(Confirm(*dialog, "new"));
    EXPECT_EQ(boxes.Last().stringId, 59498u);

    EXPECT_EQ(Stored("X0"), "old");
    EXPECT_EQ(UndoRecords(), 0);

    // Typing is held to the limit in GBK bytes.
    dialog->Edit()->setText(QString(17, QChar(0x4E2D)));
    // QLineEdit does not emit textEdited for setText, so the signal is sent by hand to run the
    // trimming. The 17 characters make 34 bytes, and dropping one brings them to 32.
    emit dialog->Edit()->textEdited(dialog->Edit()->text());
    EXPECT_EQ(dialog->Edit()->text().size(), 16);
}

TEST_F(CommentEntry, WithoutADatabaseOkIsRefused)
{
    coupler->SetDaoPointer(nullptr);
    doc.m_pCommentDb = nullptr;
    auto dialog = Open("X0");
    // Prepare already reports the missing database but still returns true, so the dialog opens and
    // OK has to refuse again with the same message.
    EXPECT_EQ(boxes.Last().stringId, 1023u);
    EXPECT_FALSE(Confirm(*dialog, "text"));
    EXPECT_EQ(boxes.Last().stringId, 1023u);
    EXPECT_EQ(UndoRecords(), 0);

    // Without a view there is nothing to comment on, and the call ends as a cancel.
    CInputCommentDialog orphan;
    EXPECT_EQ(orphan.InvokeDialog(nullptr), IDCANCEL);
}

TEST_F(CommentEntry, ElementEntryOpensTheInstructionDialog)
{
    ScriptedEntryDialogs dialogs;
    At(5, 0);
    // Command 0 with character 10 on an operand cell opens the whole statement for change: the
    // dialog receives command 2010 and the text "MOV K1 D100".
    EXPECT_EQ(coupler->InputLadder(0, &doc, &view, 10), IDCANCEL);
    EXPECT_EQ(view.m_CursorColumn, 3) << "the cursor goes to the box's first cell";
    At(1, 0);
    // A typed letter starts a new entry instead, passing command 0 and the letter as the initial
    // text.
    coupler->InputLadder(0, &doc, &view, 'X');
    At(0, 0);
    boxes.Clear();
    // Column 0 is the label column, so an element command is refused there with a message and no
    // dialog.
    EXPECT_EQ(coupler->InputLadder(2009, &doc, &view, 0), 2);
    EXPECT_EQ(Messages(), std::vector<UINT>{1113});
    doc.m_EditProtect = 1;
    At(1, 0);
    EXPECT_EQ(coupler->InputLadder(2005, &doc, &view, 0), 2);
    // Only the first two calls reached the dialog; the label column and the edit protection
    // stopped the others.
    EXPECT_EQ(dialogs.instructions, (std::vector<std::string>{"2010:MOV K1 D100", "0:X"}));
}

} // namespace

} // namespace comment_dialog_test

// The bulk comment editor on the screen, run from the view as its command
// does, against a real comment database: typing, a pasted block, moving
// between kinds with the operand field, Escape, and OK.
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "BoundEditor.h"
#include "Clipboard.h"
#include "DialogKeys.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KRPlugin/Dialogs/CommentAllEditDlg.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Settings/CommentListEdit.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkInput.h"
#include "qt/QtModal.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace comment_all_edit_dlg_test {

namespace {

class CommentAllEditDlgTest : public krtest::BoundEditor {
protected:
    void SetUp() override
    {
        krtest::EnsureQtApplication();
        ASSERT_TRUE(CDaoDatabase::Create(m_path));
        ASSERT_TRUE(m_db.Open(m_path));
        coupler->SetDaoPointer(&m_db);
        UpdataMemTable(&settingsBlock.info);
        m_previousClipboard = kr::SetClipboard(&m_clipboard);
    }
    void TearDown() override
    {
        kr::SetModalRunner({});
        kr::SetClipboard(m_previousClipboard);
        coupler->SetDaoPointer(nullptr);
        SetOperandTable(nullptr);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CDaoQuery q(&m_db, "SELECT DevOM, Cmt FROM Cmt ORDER BY Class, rowid");
        while (q.Step())
            rows.push_back(q.GetText(0).Std() + "=" + q.GetText(1).ToUtf8());
        return rows;
    }

    krtest::TempDir m_tmp;
    CString m_path = m_tmp.File("LdrCmt.~tmp");
    CDaoDatabase m_db;
    kr::CMemoryClipboard m_clipboard;
    kr::IClipboard* m_previousClipboard = nullptr;
    krtest::ScriptedMessageBox boxes;
};

TEST_F(CommentAllEditDlgTest, TypedAndPastedCommentsAreWrittenAtOk)
{
    ASSERT_TRUE(m_db.Execute("INSERT INTO Cmt VALUES ('X', 'X7', 'stored')"));
    int runs = 0;
    kr::SetModalRunner([&](QDialog& d) {
        ++runs;
        auto& dialog = static_cast<CCommentAllEditDlg&>(d);
        CCellGrid& grid = dialog.Edit().Grid();
        dialog.resize(1000, 500);
        krtest::Activate(dialog);
        // The dialog opens on X0's comment, ready for typing.
        EXPECT_EQ("X0", dialog.OperandField()->text().toStdString());
        EXPECT_EQ(3000, grid.GetColWidth(CCommentListEdit::kOperandCol));
        EXPECT_EQ(1, grid.GetRow());
        EXPECT_EQ("stored", grid.GetTextMatrix(8, 2));
        krtest::Type(QString::fromUtf8("启动按钮"));
        krtest::Press(Qt::Key_Down);
        EXPECT_EQ(CString::FromUtf8("启动按钮"), grid.GetTextMatrix(1, 2));

        // A block of lines from another program fills the rows from X1 on.
        m_clipboard.SetText(CString::FromUtf8("停止\r\n复位\r\nX3\t急停\r\n"));
        krtest::Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(CString::FromUtf8("停止"), grid.GetTextMatrix(2, 2));
        EXPECT_EQ(CString::FromUtf8("急停"), grid.GetTextMatrix(4, 2));

        // Enter in the operand field goes to another kind; the X edits stay
        // in memory.
        dialog.OperandField()->setFocus();
        dialog.OperandField()->clear();
        krtest::Type("y10");
        krtest::Press(Qt::Key_Return);
        EXPECT_EQ("Y10", dialog.OperandField()->text().toStdString());
        EXPECT_EQ("Y", dialog.Edit().ShownKind());
        EXPECT_EQ(9, grid.GetRow());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(Rows() == std::vector<std::string>{"X7=stored"});
        krtest::SaveScreenshot(&dialog, "dialog-comment-list");

        // Escape asks before the edits are dropped; No stays.
        boxes.Expect(IDNO);
        krtest::Press(Qt::Key_Escape);
        EXPECT_EQ(kr::settings::IDS_DISCARD_CHANGES, boxes.Last().stringId);
        EXPECT_TRUE(dialog.isVisible());

        dialog.OkButton()->click();
        return d.result();
    });
    CCommentAllEditDlg dialog;
    dialog.InvokeDlg(&view);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ((std::vector<std::string>{"X7=stored", "X0=启动按钮", "X1=停止", "X2=复位", "X3=急停"}), Rows());
    EXPECT_EQ(1, doc.modified);
}

// Comments are stored in GBK: a character it cannot hold is refused as it
// is typed, and the message names the column.
TEST_F(CommentAllEditDlgTest, ACommentRefusesWhatGbkCannotHold)
{
    kr::SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<CCommentAllEditDlg&>(d);
        dialog.resize(1000, 500);
        krtest::Activate(dialog);
        boxes.Expect(IDOK);
        boxes.Expect(IDOK);
        krtest::Type(QString::fromUtf8("äö€X3"));
        EXPECT_EQ(CString::FromUtf8("€X3"), dialog.Edit().Grid().GetTextMatrix(1, 2));
        EXPECT_EQ(2u, boxes.Count());
        if (boxes.Count() > 0) {
            EXPECT_EQ(kr::kIdsTextOutsideGbk, boxes.Last().stringId);
            EXPECT_NE(std::string::npos, boxes.Last().text.find("“注释”")) << boxes.Last().text;
        }
        dialog.OkButton()->click();
        return d.result();
    });
    CCommentAllEditDlg dialog;
    dialog.InvokeDlg(&view);
    EXPECT_EQ((std::vector<std::string>{"X0=€X3"}), Rows());
}

} // namespace

// Enter writes only on the OK button: in the grid it goes to the next row,
// and a failed write keeps the window and the edits for another try.
TEST_F(CommentAllEditDlgTest, EnterWritesOnlyOnTheOkButton)
{
    kr::SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<CCommentAllEditDlg&>(d);
        CCellGrid& grid = dialog.Edit().Grid();
        dialog.resize(1000, 500);
        krtest::Activate(dialog);
        krtest::Type("motor");
        krtest::Press(Qt::Key_Return);
        EXPECT_EQ(2, grid.GetRow());
        EXPECT_EQ("motor", grid.GetTextMatrix(1, 2));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(Rows().empty());

        dialog.OkButton()->setFocus();
        m_db.Close();
        boxes.Expect(IDOK);
        krtest::Press(Qt::Key_Return);
        EXPECT_EQ(kr::settings::IDS_SAVE_FAILED, boxes.Last().stringId);
        EXPECT_TRUE(dialog.isVisible());

        EXPECT_TRUE(m_db.Open(m_path));
        krtest::Press(Qt::Key_Return);
        return d.result();
    });
    CCommentAllEditDlg dialog;
    dialog.InvokeDlg(&view);
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ((std::vector<std::string>{"X0=motor"}), Rows());
    EXPECT_EQ(1, doc.modified);
}

} // namespace comment_all_edit_dlg_test

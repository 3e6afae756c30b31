// The remark window over its model: typed text stays within the byte
// limit, OK stores through the model, Cancel asks before dropping a change.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "../Edit/EntryFixture.h"
#include "DialogKeys.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/RemarkDlg.h"
#include "KREditor/Edit/RemarkEdit.h"
#include "qt/QtGbkInput.h"
#include "QtTestApp.h"

namespace remark_dialog_test {

namespace {

using krtest::EntryTest;

class RemarkDialog : public EntryTest {
protected:
    RemarkDialog()
    {
        krtest::EnsureQtApplication();
        Load({"[X0] ~ (Y0)", "[X1] ~ {MOV K1 D0}", "~ #{END}"});
    }
    CString Note(int row) { return doc.GetContact(kColumns, row)->GetNote(); }
};

TEST_F(RemarkDialog, TypedTextStaysWithinTheNoteFieldAndCancelAsksFirst)
{
    At(1, 1);
    CRemarkEdit model;
    ASSERT_TRUE(model.Prepare(&view));
    EXPECT_EQ(model.m_strOutput, "MOV");
    EXPECT_EQ(model.Limit(), CRemarkEdit::kNoteBytes);
    CRemarkDlg dialog(model);
    dialog.show();
    EXPECT_EQ(dialog.OutputEdit()->text(), "MOV");

    // Typing past 31 bytes: the double-byte character that would pass is not taken.
    dialog.RemarkEdit()->setText(QString::fromUtf8(std::string(30, 'x').c_str()));
    dialog.RemarkEdit()->setCursorPosition(30);
    dialog.RemarkEdit()->insert(QString::fromUtf8("泵"));
    EXPECT_EQ(dialog.RemarkEdit()->text().size(), 30);
    dialog.RemarkEdit()->setText(QString::fromUtf8("泵的注释"));
    EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/remark_dialog.png"));

    boxes.Clear();
    boxes.Expect(IDNO);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Messages(), std::vector<UINT>{59410});

    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(model.m_strRemark, CString::FromUtf8("泵的注释"));
    // The window only decides; the statement changes when the model stores it.
    EXPECT_EQ(Note(1), "");
    model.Finish(model.m_strRemark);
    EXPECT_EQ(Note(1), CString::FromUtf8("泵的注释"));
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 1);
}

TEST_F(RemarkDialog, AnUnchangedEmptyRemarkClosesWithoutAQuestion)
{
    At(1, 0);
    CRemarkEdit model;
    ASSERT_TRUE(model.Prepare(&view));
    EXPECT_EQ(model.m_strOutput, "OUT");
    CRemarkDlg dialog(model);
    dialog.show();
    boxes.Clear();
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Messages().empty());
}

// A remark is stored in GBK: a character it cannot hold is refused as it is
// typed, and the message names the field.
TEST_F(RemarkDialog, TheRemarkRefusesWhatGbkCannotHold)
{
    At(1, 1);
    CRemarkEdit model;
    ASSERT_TRUE(model.Prepare(&view));
    CRemarkDlg dialog(model);
    krtest::Activate(dialog);
    dialog.RemarkEdit()->setFocus();
    boxes.Clear();
    boxes.Expect(IDOK);
    boxes.Expect(IDOK);
    krtest::Type(QString::fromUtf8("äö€X3"));
    EXPECT_EQ(dialog.RemarkEdit()->text(), QString::fromUtf8("€X3"));
    EXPECT_EQ(Messages(), (std::vector<UINT>{kr::kIdsTextOutsideGbk, kr::kIdsTextOutsideGbk}));
    EXPECT_NE(boxes.Last().text.find("“注释”"), std::string::npos) << boxes.Last().text;
    dialog.OnOK();
    EXPECT_EQ(model.m_strRemark, CString::FromUtf8("€X3"));
}

} // namespace

} // namespace remark_dialog_test

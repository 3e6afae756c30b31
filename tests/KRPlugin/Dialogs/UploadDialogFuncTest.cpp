// The FUNC registration window on the screen: Enter runs OK with its checks,
// the Cancel question ends as cancelled, and only the records are written.
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>

#include "DialogKeys.h"
#include "KRPlugin/Dialogs/UploadDialogFunc.h"
#include "qt/QtGbkInput.h"
#include "qt/QtModal.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"

namespace upload_dialog_func_test {

namespace {

class UploadDialogFuncTest : public ::testing::Test {
protected:
    UploadDialogFuncTest()
    {
        krtest::EnsureQtApplication();
        block.SetSize(900);
        for (int i = 0; i < block.GetSize(); ++i)
            block[i] = i < 40 || i >= 792 ? 0x5A : 0;
        std::memcpy(block.GetData() + 40 + 47 * 2, "TIMER1", 6);
    }
    ~UploadDialogFuncTest() override { kr::SetModalRunner({}); }
    std::string Bytes(int offset, int count) const
    {
        return std::string(reinterpret_cast<const char*>(block.GetData()) + offset, static_cast<size_t>(count));
    }

    krtest::ScriptedMessageBox boxes;
    CByteArray block;
};

TEST_F(UploadDialogFuncTest, EnterRegistersAfterTheChecks)
{
    kr::SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<CUploadDialogFunc&>(d);
        krtest::Activate(dialog);
        EXPECT_EQ("TIMER1", dialog.NameField(2)->text().toStdString());
        // A comment alone is refused and the user is taken to its name.
        dialog.CommentField(5)->setFocus();
        krtest::Type("lonely");
        boxes.Expect(IDOK);
        krtest::Press(Qt::Key_Return);
        EXPECT_EQ(kr::settings::IDS_COMMENT_ONLY, boxes.Last().stringId);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.NameField(5), QApplication::focusWidget());
        krtest::Type("pid_5"); // names are upper case, as programs call them
        EXPECT_EQ("PID_5", dialog.NameField(5)->text().toStdString());
        // A name holds fifteen characters: a sixteenth is not taken.
        dialog.NameField(7)->setFocus();
        krtest::Type("abcdefghijklmnop");
        EXPECT_EQ("ABCDEFGHIJKLMNO", dialog.NameField(7)->text().toStdString());
        krtest::SaveScreenshot(&dialog, "dialog-func-registration");
        boxes.Expect(IDOK); // registration finished
        krtest::Press(Qt::Key_Return);
        return d.result();
    });
    CUploadDialogFunc dialog;
    EXPECT_EQ(IDOK, dialog.Upload(&block));
    EXPECT_EQ(kr::settings::IDS_REGISTERED, boxes.Last().stringId);
    EXPECT_EQ(std::string("PID_5") + std::string(10, '\0'), Bytes(40 + 47 * 5, 15));
    EXPECT_EQ(std::string("lonely") + std::string(26, '\0'), Bytes(55 + 47 * 5, 32));
    EXPECT_EQ("ABCDEFGHIJKLMNO" + std::string(32, '\0'), Bytes(40 + 47 * 7, 47));
    EXPECT_EQ(std::string(40, '\x5A'), Bytes(0, 40));
    EXPECT_EQ(std::string(900 - 792, '\x5A'), Bytes(792, 900 - 792));
}

TEST_F(UploadDialogFuncTest, TheCancelQuestionEndsAsCancelled)
{
    const std::string before = Bytes(0, 900);
    kr::SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<CUploadDialogFunc&>(d);
        krtest::Activate(dialog);
        dialog.NameField(0)->setFocus();
        krtest::Type("ADD");
        // Cancel on the question keeps the dialog; OK ends it as cancelled.
        boxes.Expect(IDCANCEL);
        krtest::Press(Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(kr::settings::IDS_DISCARD_CHANGES, boxes.Last().stringId);
        boxes.Expect(IDOK);
        krtest::Press(Qt::Key_Escape);
        return d.result();
    });
    CUploadDialogFunc dialog;
    EXPECT_EQ(IDCANCEL, dialog.Upload(&block));
    EXPECT_EQ(2u, boxes.Count());
    EXPECT_EQ(before, Bytes(0, 900));

    // A block too short for the records never shows the window.
    CByteArray shorter;
    shorter.SetSize(791);
    bool shown = false;
    kr::SetModalRunner([&](QDialog&) {
        shown = true;
        return 0;
    });
    boxes.Expect(IDOK);
    CUploadDialogFunc refused;
    EXPECT_EQ(IDCANCEL, refused.Upload(&shorter));
    EXPECT_FALSE(shown);
    EXPECT_EQ(kr::settings::IDS_SHORT_BLOCK, boxes.Last().stringId);
}

// A character GBK cannot hold is refused as it is typed, with a message
// that names the field; the rest of the text is taken.
TEST_F(UploadDialogFuncTest, NamesAndCommentsRefuseWhatGbkCannotHold)
{
    kr::SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<CUploadDialogFunc&>(d);
        krtest::Activate(dialog);
        const struct {
            QLineEdit* field;
            const char* name;
            const char* typed;
            const char* kept;
        } cases[] = {
            {dialog.NameField(3), "FUNC3 名称", "äpid", "PID"},
            {dialog.CommentField(3), "FUNC3 注释", "äö€X3", "€X3"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.Clear();
            c.field->setFocus();
            for (int i = 0; i < 2; ++i)
                boxes.Expect(IDOK);
            krtest::Type(QString::fromUtf8(c.typed));
            EXPECT_EQ(c.field->text(), QString::fromUtf8(c.kept));
            EXPECT_GE(boxes.Count(), 1u);
            if (boxes.Count() == 0)
                continue;
            EXPECT_EQ(boxes.Last().stringId, kr::kIdsTextOutsideGbk);
            EXPECT_NE(boxes.Last().text.find(std::string("“") + c.name + "”"), std::string::npos) << boxes.Last().text;
        }
        boxes.Clear();
        boxes.Expect(IDOK); // registration finished
        krtest::Press(Qt::Key_Return);
        return d.result();
    });
    CUploadDialogFunc dialog;
    EXPECT_EQ(IDOK, dialog.Upload(&block));
    EXPECT_EQ(std::string("PID") + std::string(12, '\0'), Bytes(40 + 47 * 3, 15));
    const std::string comment = CString::FromUtf8("€X3").Std();
    EXPECT_EQ(comment + std::string(32 - comment.size(), '\0'), Bytes(55 + 47 * 3, 32));
}

} // namespace

} // namespace upload_dialog_func_test

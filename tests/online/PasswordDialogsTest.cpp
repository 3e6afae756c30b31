// The program password set and change dialogs: what can be typed, the order
// of the checks and what is stored.
#include <QLineEdit>

#include "KREditor/Dialogs/ProgPwdDialogs.h"
#include "KREditor/Md5/Md5.h"
#include "KREditor/Password/ProgramPassword.h"
#include "OnlineFixture.h"

namespace krtest::password_dialogs_test {
namespace {

// gtest builds a new fixture for each test, so the scripted boxes and the document start fresh
// every time. The dialogs are created in the test bodies, after the constructor has made the Qt
// application that widgets need.
class PasswordDialogs : public ::testing::Test {
protected:
    PasswordDialogs() { EnsureQtApplication(); }
    ScriptedMessageBox boxes;
    TestDoc doc;
};

TEST_F(PasswordDialogs, EditsTakeAtMostTheirLengthInBytes)
{
    CProgPwdSet set(nullptr, &doc);
    QLineEdit* edit = set.GetEdit(kr::IDC_PWD_SET_NEW);
    // Twenty-five ASCII letters are 25 bytes, one over the limit, so the last one is dropped.
    edit->setText(QString(25, 'a'));
    EXPECT_EQ(edit->text().size(), 24);
    // Twelve double-byte characters fill the 24 bytes; a thirteenth is not taken.
    edit->setText(QString::fromUtf8("密码密码密码密码密码密码密"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("密码密码密码密码密码密码"));
}

TEST_F(PasswordDialogs, SetStoresTheDigestAndCountsThePasswordAsEntered)
{
    CProgPwdSet set(nullptr, &doc);
    set.OnInitDialog();
    set.GetEdit(kr::IDC_PWD_SET_NEW)->setText("abcde");
    set.GetEdit(kr::IDC_PWD_SET_REPEAT)->setText("abcde");
    // Five characters are one too few. The answer is queued before OnOK because the box comes up
    // inside that call; the dialog then stays undecided and the document untouched.
    boxes.Expect(IDOK);
    set.OnOK();
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(kr::IDS_PWD_TOO_SHORT));
    EXPECT_EQ(set.result(), 0);
    EXPECT_TRUE(doc.pwdMd5.IsEmpty());
    EXPECT_EQ(doc.modified, 0);

    // Six characters pass, and no box is expected this time.
    set.GetEdit(kr::IDC_PWD_SET_NEW)->setText("abcdef");
    set.GetEdit(kr::IDC_PWD_SET_REPEAT)->setText("abcdef");
    set.OnOK();
    EXPECT_EQ(set.result(), QDialog::Accepted);
    EXPECT_EQ(doc.pwdMd5, MD5DigestText("abcdef"));
    EXPECT_EQ(doc.pwdPass, 1);
    EXPECT_EQ(doc.modified, 1);
}

TEST_F(PasswordDialogs, ChangeRefusesAShortFieldBeforeAWrongPassword)
{
    doc.pwdMd5 = MD5DigestText("current1");
    CProgPwdModi change(nullptr, &doc);
    change.OnInitDialog();
    KeepPicture(&change, "program_password_change.png");
    // This entry is both too short and wrong, so the box that appears tells which check ran first.
    change.GetEdit(kr::IDC_PWD_MODI_CURRENT)->setText("wrong");
    change.GetEdit(kr::IDC_PWD_MODI_NEW)->setText("newpass1");
    change.GetEdit(kr::IDC_PWD_MODI_REPEAT)->setText("newpass1");
    boxes.Expect(IDOK);
    change.OnOK();
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(kr::IDS_PWD_TOO_SHORT));
    // At six characters the length check passes and the comparison with the stored digest is
    // reached.
    change.GetEdit(kr::IDC_PWD_MODI_CURRENT)->setText("wrong1");
    boxes.Expect(IDOK);
    change.OnOK();
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(kr::IDS_PWD_WRONG));
    EXPECT_EQ(doc.pwdMd5, MD5DigestText("current1"));
    change.GetEdit(kr::IDC_PWD_MODI_CURRENT)->setText("current1");
    change.OnOK();
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_EQ(doc.pwdMd5, MD5DigestText("newpass1"));
    // Only the two refusals showed a box; the accepted change added none.
    EXPECT_EQ(boxes.Count(), 2u);
}

} // namespace
} // namespace krtest::password_dialogs_test

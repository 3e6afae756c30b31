/*
 * Checks the digest text of a password and the rules for setting and changing one. The digest text
 * ends at the first zero byte of the MD5, so some passwords give an empty text, which would read
 * as no password, and both checks refuse them. Each check reports one refusal, a message and the
 * field to focus, and message 0 means accepted. Several table rows break two rules at once, to fix
 * which one is reported.
 */
#include <gtest/gtest.h>

#include "KREditor/Md5/Md5.h"
#include "KREditor/Password/ProgramPassword.h"

namespace program_password_test {

namespace {

using kr::PasswordRefusal;

// MD5("pass000468") begins with a zero byte; MD5("pass000129") has its first
// zero byte at position 5.
constexpr const char* kEmptyDigestPassword = "pass000468";
constexpr const char* kFiveByteDigestPassword = "pass000129";

TEST(ProgramPassword, TheDigestTextEndsAtTheDigestsFirstZeroByte)
{
    EXPECT_EQ(MD5DigestText("secret1"), MD5DigestText("secret1"));
    EXPECT_NE(MD5DigestText("secret1"), MD5DigestText("Secret1"));
    EXPECT_EQ(MD5DigestText(kFiveByteDigestPassword).GetLength(), 5);
    // The sixth byte of this digest is zero, so the five bytes before it are the whole text.
    EXPECT_EQ(MD5DigestText(kFiveByteDigestPassword), CString("\x3b\x4a\x66\x12\x1d"));
    EXPECT_TRUE(MD5DigestText(kEmptyDigestPassword).IsEmpty());
    // Without a zero byte the whole digest: MD5("abcdef") has none.
    EXPECT_EQ(MD5DigestText("abcdef").GetLength(), 16);
}

TEST(ProgramPassword, SetChecksLengthThenRepetitionThenTheDigest)
{
    struct Case {
        const char* password;
        const char* repeat;
        UINT message;
        int focus;
    };
    // Five characters are refused and six accepted. The second row is both too short and repeated
    // differently, and the length is reported.
    const Case cases[] = {
        {"abcde", "abcde", kr::IDS_PWD_TOO_SHORT, kr::IDC_PWD_SET_NEW},
        {"abcde", "other", kr::IDS_PWD_TOO_SHORT, kr::IDC_PWD_SET_NEW},
        {"abcdef", "abcdeF", kr::IDS_PWD_DIFFERENT, kr::IDC_PWD_SET_NEW},
        {"abcdef", "abcdef", 0, 0},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx", 0, 0},
        // Its digest text would be empty, which means "no password".
        {kEmptyDigestPassword, kEmptyDigestPassword, kr::IDS_PWD_UNUSABLE, kr::IDC_PWD_SET_NEW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const PasswordRefusal r = kr::CheckPasswordSet(c.password, c.repeat);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Focus, c.focus);
    }
}

TEST(ProgramPassword, ChangeChecksTheThreeLengthsBeforeTheCurrentPassword)
{
    // The check gets the stored digest text and not the password, so the current password has to
    // be digested before it can be compared.
    const CString stored = MD5DigestText("current1");
    struct Case {
        const char* current;
        const char* password;
        const char* repeat;
        UINT message;
        int focus;
    };
    // The fourth row has a wrong current password and a differing repetition, and the wrong
    // password is reported. That refusal and the differing repetition name no field, so their
    // focus is 0.
    const Case cases[] = {
        // A wrong current password that is also too short: the length speaks first.
        {"wrong", "newpass1", "newpass1", kr::IDS_PWD_TOO_SHORT, kr::IDC_PWD_MODI_CURRENT},
        {"current1", "short", "newpass1", kr::IDS_PWD_TOO_SHORT, kr::IDC_PWD_MODI_NEW},
        {"current1", "newpass1", "short", kr::IDS_PWD_TOO_SHORT, kr::IDC_PWD_MODI_REPEAT},
        {"current2", "newpass1", "newpass2", kr::IDS_PWD_WRONG, 0},
        {"current1", "newpass1", "newpass2", kr::IDS_PWD_DIFFERENT, 0},
        {"current1", kEmptyDigestPassword, kEmptyDigestPassword, kr::IDS_PWD_UNUSABLE, kr::IDC_PWD_MODI_NEW},
        {"current1", "newpass1", "newpass1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.password + "/" + c.repeat);
        const PasswordRefusal r = kr::CheckPasswordChange(stored, c.current, c.password, c.repeat);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Focus, c.focus);
    }
}

} // namespace

} // namespace program_password_test

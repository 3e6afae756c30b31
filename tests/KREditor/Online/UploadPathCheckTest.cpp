/*
 * Pins down how a target folder and a project name are judged before an upload, through the
 * returned code and the message box shown. The result 0 lets the upload go on, -1 stands for a
 * refused name or a declined overwrite, and -2 for a folder that is not there. Because -1 has two
 * causes, the tests also compare the string id of the last box.
 */
#include <gtest/gtest.h>

#include "FileSystem.h"
#include "KREditor/Online/Upload.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace upload_path_check_test {

namespace {

TEST(UploadPathCheck, TheNameMustNameOneFileInsideAnExistingFolder)
{
    krtest::TempDir dir;
    krtest::ScriptedMessageBox boxes;
    // The refusals in this test raise boxes for which no answer is scripted with Expect.
    boxes.AllowUnscripted();
    struct Case {
        const char* name;
        int result;
        // The string id of the expected box, or 0 when no box may appear.
        UINT message;
    };
    const Case cases[] = {
        {"P1", 0, 0},
        {"\xB9\xA4\xB3\xCC", 0, 0}, // bytes of 128 and above pass
        {"a b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a\"b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a&b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a'b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a*b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a/b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a:b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a<b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a>b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a?b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a\\b", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a|b", -1, kr::IDS_UPLOAD_BAD_NAME},
        // What would leave the chosen folder or name no file.
        {"", -1, kr::IDS_UPLOAD_BAD_NAME},
        {".", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"..", -1, kr::IDS_UPLOAD_BAD_NAME},
        {"a\tb", -1, kr::IDS_UPLOAD_BAD_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the boxes of earlier cases would add to the count, which must be 0 or 1
        // here.
        boxes.Clear();
        EXPECT_EQ(kr::UploadPathCheck(dir.Path(), c.name), c.result);
        // An assertion that stops the test, since Last() below needs a recorded box.
        ASSERT_EQ(boxes.Count(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes.Last().stringId, c.message);
        }
    }
    boxes.Clear();
    EXPECT_EQ(kr::UploadPathCheck(dir.File("missing"), "P1"), -2);
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(kr::IDS_UPLOAD_NO_FOLDER));
}

TEST(UploadPathCheck, AnExistingProjectIsReplacedOnlyWhenTheUserSaysSo)
{
    krtest::TempDir dir;
    krtest::ScriptedMessageBox boxes;
    krtest::WriteFileBytes(dir.File("P1.KRProj"), "x");
    boxes.Expect(IDNO);
    // The slash at the folder's end must not keep P1.KRProj from being found.
    EXPECT_EQ(kr::UploadPathCheck(dir.Path() + "/", "P1"), -1);
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(kr::IDS_UPLOAD_OVERWRITE));
    boxes.Expect(IDYES);
    EXPECT_EQ(kr::UploadPathCheck(dir.Path(), "P1"), 0);
    // The archive of an opened project counts as the project as well.
    krtest::WriteFileBytes(dir.File("P2.qvdf2"), "x");
    boxes.Expect(IDNO);
    EXPECT_EQ(kr::UploadPathCheck(dir.Path(), "P2"), -1);
    // The list is not cleared in this test, so the three calls add up to three questions, the
    // accepted one included.
    EXPECT_EQ(boxes.Count(), 3u);
}

} // namespace

} // namespace upload_path_check_test

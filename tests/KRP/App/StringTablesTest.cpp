#include <gtest/gtest.h>

#include "Library.h"
#include "Resources.h"

// The main program's and the editor library's tables are written in many
// files; an id given two texts would show the wrong message somewhere.
TEST(StringTables, EveryIdHasOneText) { EXPECT_EQ(kr::ConflictingStringIds(), std::vector<std::string>{}); }

// Texts of ours must not take ids that the scan-time and replace dialogs
// show their own messages under: those dialogs would show ours instead.
TEST(StringTables, TheDialogsIdsAreLeftToThem)
{
    HMODULE plugin = LoadLibrary((CString(KR_BIN_DIR) + "/KRPlugin.krp").ToUtf8().c_str());
    ASSERT_NE(plugin, nullptr) << GetLibraryError().Std();
    // The dialogs may take their ids for their own texts; ours never stand there.
    struct Reserved {
        const char* module;
        UINT id;
        const char* ours;
    };
    for (const Reserved& r :
         {Reserved{"KRPlugin", 4043, "该设置窗口尚未提供。"}, Reserved{"KREditor", 59437, "选项设置窗口尚未提供。"},
          Reserved{"KREditor", 59438, "密码不正确。"}, Reserved{"KREditor", 59441, "是否要删除程序密码？"}}) {
        CString text;
        if (kr::FindModuleString(r.module, r.id, text)) {
            EXPECT_NE(text.ToUtf8(), r.ours) << r.module << " " << r.id;
        }
    }
    // The texts themselves are still there, under ids of their own.
    CString text;
    EXPECT_TRUE(kr::FindModuleString("KREditor", 59549, text));
    EXPECT_TRUE(kr::FindModuleString("KREditor", 1600, text));
    // Every settings window is built: no text is left to say one is missing.
    for (const auto& [module, id] : {std::pair{"KRPlugin", 59550u}, std::pair{"KRP", 59872u}})
        EXPECT_FALSE(kr::FindModuleString(module, id, text)) << module << " " << id;
    FreeLibrary(plugin);
}

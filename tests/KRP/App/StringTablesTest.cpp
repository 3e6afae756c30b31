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
    HMODULE plugin = LoadLibrary(KR_BIN_DIR "/KRPlugin.krp");
    ASSERT_NE(plugin, nullptr) << GetLibraryError().Std();
    struct Reserved {
        const char* module;
        UINT id;
    };
    for (const Reserved& r : {Reserved{"KRPlugin", 4043}, Reserved{"KREditor", 59437}, Reserved{"KREditor", 59438},
                              Reserved{"KREditor", 59441}}) {
        CString text;
        EXPECT_FALSE(kr::FindModuleString(r.module, r.id, text)) << r.module << " " << r.id << ": " << text.ToUtf8();
    }
    // The texts themselves are still there, under ids of their own.
    CString text;
    EXPECT_TRUE(kr::FindModuleString("KRPlugin", 59550, text));
    EXPECT_TRUE(kr::FindModuleString("KREditor", 59548, text));
    EXPECT_TRUE(kr::FindModuleString("KREditor", 59549, text));
    EXPECT_TRUE(kr::FindModuleString("KREditor", 1600, text));
    FreeLibrary(plugin);
}

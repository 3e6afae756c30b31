#include <gtest/gtest.h>

#include "Library.h"

namespace {

// The deliverables are bound by name at run time: each must load by path
// from the program folder and show its exports.
TEST(Deliverables, LoadByPathAndFindExportsByName)
{
    for (const char* file : {"/libKREditor.so", "/KRPlugin.krp"}) {
        CString path = CString(KR_BIN_DIR) + file;
        HMODULE h = LoadLibrary(path);
        ASSERT_NE(h, nullptr) << GetLibraryError().GetString();
        auto name = GetProc<const char* (*)()>(h, "KrModuleName");
        ASSERT_NE(name, nullptr) << file;
        EXPECT_STRNE(name(), "");
        // Internal helpers stay hidden.
        EXPECT_EQ(GetProcAddress(h, "_Z4htolPKc"), nullptr);
        FreeLibrary(h);
    }
}

} // namespace

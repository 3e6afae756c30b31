#include <gtest/gtest.h>

#include <QApplication>
#include <log4cplus/initializer.h>

#include "ElfSymbols.h"
#include "Library.h"

namespace load_deliverables_test {

namespace {

// The deliverables are bound by name at run time: each must load by path
// from the program folder and show its exports.
TEST(Deliverables, LoadByPathAndFindExportsByName)
{
    // KRP holds the logging library for its whole life; the deliverables
    // bring it in too, and unloading the last one must not unload the
    // library under its own worker threads.
    log4cplus::initialize();
    // The same holds for Qt, which the deliverables' dialogs bring in: its
    // libraries keep caches until the process ends.
    (void)QApplication::isEffectEnabled(Qt::UI_General);
    for (const char* file : {"/libKREditor.so", "/KRPlugin.krp"}) {
        CString path = CString(KR_BIN_DIR) + file;
        HMODULE h = LoadLibrary(path);
        ASSERT_NE(h, nullptr) << GetLibraryError().GetString();
        auto name = GetProc<const char* (*)()>(h, "KrModuleName");
        ASSERT_NE(name, nullptr) << file;
        EXPECT_STRNE(name(), "");
        // Internal helpers are built in but stay hidden: no look-up by name
        // reaches them, and the symbol is still in the file's own table.
        EXPECT_EQ(GetProcAddress(h, "_Z4htolPKc"), nullptr);
        EXPECT_EQ(krtest::FindSymbol(path.GetString(), "_Z4htolPKc"), krtest::SymbolKind::Hidden) << file;
        FreeLibrary(h);
    }
}

} // namespace

} // namespace load_deliverables_test

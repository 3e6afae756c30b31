// The interface the host's holders free elements and statements through.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FileSystem.h"
#include "Interface/CutBuffer.h"
#include "KREditor/Model/ContactMemZone.h"
#include "Library.h"

namespace ladder_objects_test {

namespace {

// Whether the library of that path is in the process, without loading it.
bool IsLoaded(const CString& path)
{
    void* handle = ::dlopen(kr::ToOsPath(path).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The file of the module that holds the address.
std::string ModuleOf(const void* address)
{
    Dl_info info{};
    return ::dladdr(address, &info) != 0 && info.dli_fname ? info.dli_fname : "";
}

// A second copy of the library (the one a plug-in brings along) takes the
// interface over while it is loaded; once it is gone the holders must not
// reach into it, or the next statement freed would run unloaded code. The
// copy must really leave the process when it is freed, in every build type:
// a library the loader kept (as it keeps one that brought a unique symbol)
// would pass the hand-back unseen. Exits 0, or 1 saying what failed.
[[noreturn]] void LoadAndFreeACopy()
{
    const auto fail = [](const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::_Exit(1);
    };
    ILadderObjects* installed = kr::GetLadderObjects();
    if (!installed)
        fail("no interface is installed");
    const CString path = CString(KR_BIN_DIR) + "/libKREditor.so";
    if (IsLoaded(path))
        fail("the library is loaded already: this program holds its objects, not the library");
    HMODULE copy = LoadLibrary(path);
    if (!copy)
        fail(GetLibraryError().Std());
    ILadderObjects* copied = kr::GetLadderObjects();
    if (copied == installed || ModuleOf(copied) != kr::ToOsPath(path))
        fail("the copy's own interface is not in force while it is loaded");

    FreeLibrary(copy);
    if (IsLoaded(path))
        fail("the freed copy stayed loaded");
    if (kr::GetLadderObjects() != installed)
        fail("the interface was not handed back");
    CCutBuffer buffer;
    buffer.AddContactMemZone(new CContactMemZone);
    buffer.AddContact(new CContact);
    buffer.RemoveAll();
    if (buffer.m_Statements.GetSize() != 0)
        fail("the statements were not freed");
    std::_Exit(0);
}

// In a process of its own, started afresh: in this one an earlier test may
// have loaded the library with the plug-in, which keeps it.
TEST(LadderObjects, ACopyOfTheLibraryHandsTheInterfaceBackWhenItGoes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadAndFreeACopy(), ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace ladder_objects_test

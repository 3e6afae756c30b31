// The interface the host's holders free elements and statements through.
#include <gtest/gtest.h>

#include "Interface/CutBuffer.h"
#include "KREditor/Model/ContactMemZone.h"
#include "Library.h"

namespace ladder_objects_test {

namespace {

// A second copy of the library (the one a plug-in brings along) takes the
// interface over while it is loaded; once it is gone the holders must not
// reach into it, or the next statement freed would run unloaded code.
TEST(LadderObjects, ACopyOfTheLibraryHandsTheInterfaceBackWhenItGoes)
{
    ILadderObjects* installed = kr::GetLadderObjects();
    ASSERT_NE(installed, nullptr);
    HMODULE copy = LoadLibrary(CString(KR_BIN_DIR) + "/libKREditor.so");
    ASSERT_NE(copy, nullptr) << GetLibraryError().GetString();
    EXPECT_NE(kr::GetLadderObjects(), nullptr);
    FreeLibrary(copy);
    EXPECT_EQ(kr::GetLadderObjects(), installed);

    CCutBuffer buffer;
    buffer.AddContactMemZone(new CContactMemZone);
    buffer.AddContact(new CContact);
    buffer.RemoveAll();
    EXPECT_EQ(buffer.m_Statements.GetSize(), 0);
}

} // namespace

} // namespace ladder_objects_test

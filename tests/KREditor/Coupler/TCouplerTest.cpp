/*
 * Checks the coupler that stands between the editor and an optional plug-in. With no plug-in set,
 * the forwarded calls answer fixed defaults. Once SetCustomDLL gives it one, some texts and limits
 * come from the plug-in while the editor keeps others of its own. The remaining tests cover the
 * product name, the context menu picked by view mode and the message numbers for a link that fails
 * to open.
 */
#include <gtest/gtest.h>

#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"

namespace t_coupler_test {

namespace {

using krtest::TestApp;
using krtest::TestDoc;
using krtest::TestView;

TEST(TCoupler, WithoutAPlugInEveryForwardAnswersItsDefault)
{
    CTCoupler coupler;
    TestDoc doc(&coupler);
    EXPECT_EQ(coupler.GetCustomDLL(), nullptr);
    EXPECT_EQ(coupler.GetProgramCapacity(), 65535);
    EXPECT_EQ(coupler.GetCustomResource(), nullptr);
    EXPECT_EQ(coupler.QueMemWrite(&doc), 1);
    EXPECT_EQ(coupler.GetOperandFloatRoundingString("1.5"), "");
    EXPECT_EQ(coupler.QueryEditAllLdrConv(), 0);
    EXPECT_EQ(coupler.QueryDownloadingAfterConversion(&doc), 0);
    coupler.InitPCChange(&doc);
    EXPECT_EQ(coupler.GetInstructionTable(), nullptr);
    EXPECT_EQ(coupler.HasFuncToolBar(), 1);
    EXPECT_EQ(coupler.getJumpStep(), -1);
    EXPECT_EQ(coupler.IsTesting(), 0);
    // Index 15 is answered even without a plug-in while 16 gives null, which pins the upper bound
    // of the index.
    EXPECT_EQ(coupler.GetAlarmInfo(16), nullptr);
    EXPECT_NE(coupler.GetAlarmInfo(15), nullptr);
}

TEST(TCoupler, OwnTextsStayTheEditorsOthersComeFromThePlugIn)
{
    CTCoupler coupler;
    coupler.SetCustomDLL(new CCustomDLL(KR_MINI_PLUGIN));
    EXPECT_EQ(coupler.LoadMessageString(4001), "plug-in 4001");
    CString own = coupler.LoadMessageString(2014);
    EXPECT_FALSE(own.IsEmpty());
    EXPECT_NE(own, "plug-in 2014");
    EXPECT_EQ(coupler.GetProgramCapacity(), 4000);
}

TEST(TCoupler, ProgramNameCarriesTheProductName)
{
    TestApp app;
    app.appName = "QVD";
    CTCoupler coupler;
    CString name = coupler.GetPLCName();
    EXPECT_EQ(name.Find("QVD"), 0);
    // The same coupler is asked again after the change, so a name cached by the first call would
    // fail here.
    app.appName = "KRX";
    EXPECT_EQ(coupler.GetPLCName().Find("KRX"), 0);
}

TEST(TCoupler, ContextMenuFollowsTheViewMode)
{
    TestDoc doc;
    TestView view(&doc);
    // The empty string stands for running without a plug-in; both passes must give the same menus.
    for (const char* plugin : {"", KR_MINI_PLUGIN}) {
        CTCoupler coupler;
        if (*plugin)
            coupler.SetCustomDLL(new CCustomDLL(plugin));
        view.m_ViewMode = 0;
        CMenu* edit = coupler.GetPopupMenu(&view);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetMenuItemID(0), 57643u);
        CString text;
        edit->GetMenuString(2005, text, MF_BYCOMMAND);
        EXPECT_EQ(text, CString::FromUtf8("常开触点(&A)\tF5"));
        view.m_ViewMode = 1;
        CMenu* monitor = coupler.GetPopupMenu(&view);
        ASSERT_NE(monitor, nullptr);
        EXPECT_EQ(monitor->GetMenuItemID(0), 3072u);
        // The menu is loaded afresh each time; the earlier one is gone.
        EXPECT_EQ(coupler.GetPopupMenu(&view)->GetMenuItemID(0), 3072u);
    }
}

TEST(TCoupler, LinkOpenErrorsChooseTheirMessage)
{
    CTCoupler coupler;
    EXPECT_EQ(coupler.GetCommOpenError(-4), 1218);
    EXPECT_EQ(coupler.GetCommOpenError(-3), 1219);
    EXPECT_EQ(coupler.GetCommOpenError(-1), 1210);
    EXPECT_EQ(coupler.GetCommOpenError(-10), 1210);
}

} // namespace

} // namespace t_coupler_test

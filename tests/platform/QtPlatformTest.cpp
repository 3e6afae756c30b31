#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "qt/QtPlatform.h"
#include "Settings.h"
#include "TempDir.h"
#include "UiThread.h"

namespace {

class QtPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_dir.Utf8("")));
        kr::InstallQtPlatform("KRTest", "KRP");
    }
    void TearDown() override { kr::UninstallQtPlatform(); }
    krtest::TempDir m_dir;
};

TEST_F(QtPlatformTest, SettingsKeepKindsAndChineseTexts)
{
    auto& s = kr::GetSettingsStore();
    const CString key = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
    ASSERT_TRUE(s.Write(HKEY_CURRENT_USER, key, "Port", DWORD{4}));
    ASSERT_TRUE(s.Write(HKEY_CURRENT_USER, key, "IPAddr", CString::FromUtf8("控制器")));
    ASSERT_TRUE(s.Write(HKEY_CURRENT_USER, key, "Digits", CString("123")));
    EXPECT_EQ(std::get<DWORD>(*s.Read(HKEY_CURRENT_USER, key, "Port")), 4u);
    EXPECT_EQ(std::get<CString>(*s.Read(HKEY_CURRENT_USER, key, "IPAddr")).ToUtf8(), "控制器");
    // A text of digits stays a text.
    EXPECT_TRUE(std::holds_alternative<CString>(*s.Read(HKEY_CURRENT_USER, key, "Digits")));
    EXPECT_TRUE(s.KeyExists(HKEY_CURRENT_USER, "Software\\KR"));
    EXPECT_TRUE(s.DeleteKey(HKEY_CURRENT_USER, "Software\\KR"));
    EXPECT_FALSE(s.Read(HKEY_CURRENT_USER, key, "Port"));
    EXPECT_TRUE(s.CreateKey(HKEY_CURRENT_USER, "Software\\Empty"));
    EXPECT_TRUE(s.KeyExists(HKEY_CURRENT_USER, "Software\\Empty"));
}

TEST_F(QtPlatformTest, PostedWorkAndTimersRunOnTheEventLoop)
{
    int posted = 0, ticks = 0;
    kr::GetUiDispatcher().Post([&] { ++posted; });
    int owner = 0;
    QEventLoop loop;
    kr::GetTimerService().SetTimer(&owner, 1, 10, [&] {
        if (++ticks == 3) {
            kr::GetTimerService().KillTimer(&owner, 1);
            loop.quit();
        }
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(ticks, 3);
}

} // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "Clipboard.h"
#include "FakeClipboard.h"
#include "qt/QtPlatform.h"
#include "QtTestApp.h"
#include "Settings.h"
#include "TempDir.h"
#include "UiThread.h"
#include "Window.h"

namespace {

// What the ladder block needs of a clipboard: its bytes back exactly, beside
// a text, and nothing where nothing was put.
void ExpectClipboardRoundTrip(kr::IClipboard& board)
{
    std::vector<BYTE> block(1300044, 0);
    for (size_t i = 0; i < block.size(); i += 7)
        block[i] = static_cast<BYTE>(0x80 + i % 128);
    block[1] = 0xFF;
    const CString text = CString::FromUtf8("梯形图\tX0\r\n");

    ASSERT_TRUE(board.Empty());
    EXPECT_FALSE(board.IsFormatAvailable("KR_CUSTOM_FMT"));
    ASSERT_TRUE(board.SetText(text));
    ASSERT_TRUE(board.SetData("KR_CUSTOM_FMT", block));

    std::vector<BYTE> back;
    EXPECT_TRUE(board.IsFormatAvailable("KR_CUSTOM_FMT"));
    ASSERT_TRUE(board.GetData("KR_CUSTOM_FMT", back));
    EXPECT_TRUE(back == block);
    CString readText;
    ASSERT_TRUE(board.GetText(readText));
    EXPECT_EQ(readText, text);

    std::vector<BYTE> untouched{1, 2};
    EXPECT_FALSE(board.IsFormatAvailable("KR_OTHER_FMT"));
    EXPECT_FALSE(board.GetData("KR_OTHER_FMT", untouched));
    EXPECT_EQ(untouched.size(), 2u);
    EXPECT_FALSE(board.SetData("x-kr/../KR_CUSTOM_FMT", block)) << "a name that is no plain format name";

    // A new text leaves the block in place; emptying removes both.
    ASSERT_TRUE(board.SetText("LD X0"));
    EXPECT_TRUE(board.IsFormatAvailable("KR_CUSTOM_FMT"));
    ASSERT_TRUE(board.Empty());
    EXPECT_FALSE(board.GetText(readText));
    EXPECT_FALSE(board.IsFormatAvailable("KR_CUSTOM_FMT"));
}

TEST(ClipboardDouble, KeepsPrivateBytesBesideTextAndCanBeUnreachable)
{
    krtest::FakeClipboard board;
    EXPECT_EQ(&kr::GetClipboard(), &board);
    ExpectClipboardRoundTrip(board);

    board.unreachable = true;
    CString text;
    std::vector<BYTE> bytes;
    EXPECT_FALSE(board.Empty());
    EXPECT_FALSE(board.SetText("x"));
    EXPECT_FALSE(board.SetData("KR_CUSTOM_FMT", {1}));
    EXPECT_FALSE(board.GetText(text));
    EXPECT_FALSE(board.GetData("KR_CUSTOM_FMT", bytes));
}

class QtPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { krtest::EnsureQtApplication(); }
    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_dir.Utf8("")));
        kr::InstallQtPlatform("KRTest", "KRP");
    }
    void TearDown() override { kr::UninstallQtPlatform(); }
    krtest::TempDir m_dir;
};

TEST_F(QtPlatformTest, StandardButtonsSpeakTheProgramsLanguage)
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text().toStdString(), "确定");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Help)->text().toStdString(), "帮助");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "是(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "否(&N)");
    // Every other text of Qt stays as Qt has it.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Open");
}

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

TEST_F(QtPlatformTest, ClipboardKeepsPrivateBytesBesideText)
{
    kr::IClipboard& board = kr::GetClipboard();
    ExpectClipboardRoundTrip(board);

    // Another running instance finds the block under its MIME type, and a
    // block it put there reads back here.
    std::vector<BYTE> block{0x00, 0xFE, 0x00, 0x81};
    ASSERT_TRUE(board.SetData("KR_CUSTOM_FMT", block));
    const QMimeData* shared = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->data("application/x-kr-KR_CUSTOM_FMT"), QByteArray("\x00\xFE\x00\x81", 4));

    auto* foreign = new QMimeData;
    foreign->setData("application/x-kr-KR_CUSTOM_FMT", QByteArray("\x01\x00\xFF", 3));
    QGuiApplication::clipboard()->setMimeData(foreign);
    std::vector<BYTE> back;
    ASSERT_TRUE(board.GetData("KR_CUSTOM_FMT", back));
    EXPECT_EQ(back, (std::vector<BYTE>{0x01, 0x00, 0xFF}));
    // Writing over another program's data replaces it rather than adding to it.
    ASSERT_TRUE(board.SetText("LD X0"));
    EXPECT_FALSE(board.IsFormatAvailable("KR_CUSTOM_FMT"));
}

} // namespace

TEST_F(QtPlatformTest, TheInputMethodIsSwitchedForAWidgetAndItsTextFields)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* button = new QPushButton(&window);
    const bool buttonBefore = button->testAttribute(Qt::WA_InputMethodEnabled);
    ASSERT_TRUE(kr::IsInputMethodOpen(field));
    // Through the window handle, as the common helpers switch it.
    const kr::InputMethodControl* control = kr::GetInputMethodControl();
    ASSERT_NE(control, nullptr);
    control->setOpen(&window, 0);
    EXPECT_FALSE(kr::IsInputMethodOpen(field));
    EXPECT_EQ(control->isOpen(&window), 0);
    EXPECT_EQ(button->testAttribute(Qt::WA_InputMethodEnabled), buttonBefore) << "a button takes no text";
    kr::SetInputMethodOpen(&window, true);
    EXPECT_TRUE(kr::IsInputMethodOpen(field));
    EXPECT_EQ(control->isOpen(&window), 1);
}

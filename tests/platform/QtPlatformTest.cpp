/*
 * Checks the Qt side of the program's services against real widgets, the application clipboard and
 * a running event loop. A fixture installs the platform before each of its tests, with settings
 * kept in a temporary folder, and uninstalls it afterwards; the tests then reach the services
 * through the kr:: getters, as the program does. Modal dialogs are met by callbacks set up before
 * the blocking call, which read the window while it is open. The clipboard double runs through the
 * same round trip as the Qt clipboard, so the two are held to one contract. Tests that change the
 * override cursor put it back themselves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Clipboard.h"
#include "DialogService.h"
#include "FakeClipboard.h"
#include "FakeClock.h"
#include "MessageBox.h"
#include "qt/QtPlatform.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "Settings.h"
#include "TempDir.h"
#include "UiThread.h"
#include "UserLocale.h"
#include "WaitCursor.h"
#include "WhenShown.h"
#include "Window.h"

namespace qt_platform_test {

namespace {

// QString::toStdString gives UTF-8, so the results compare directly with the Chinese literals.
std::string U8(const QString& text) { return text.toStdString(); }

// What the ladder block needs of a clipboard: its bytes back exactly, beside
// a text, and nothing where nothing was put.
void ExpectClipboardRoundTrip(kr::IClipboard& board)
{
    // Every seventh byte gets its high bit set and the rest stay zero: index 7 holds 0x87, index
    // 133 holds 0x85 because 133 % 128 is 5. A board that stopped at a zero byte or re-encoded the
    // block as text would not give it back equal.
    std::vector<BYTE> block(1300044, 0);
    for (size_t i = 0; i < block.size(); i += 7)
        block[i] = static_cast<BYTE>(0x80 + i % 128);
    block[1] = 0xFF;
    // The text mixes Chinese, a tab and a CRLF, so a change of encoding or of line ends shows up
    // in the comparison below.
    const CString text = CString::FromUtf8("梯形图\tX0\r\n");

    // A failed ASSERT leaves only this helper; the calling test goes on. Starting from an emptied
    // board makes the first availability check independent of what was there before.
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

    // A read that fails must leave the caller's buffer alone, so it goes in with two bytes and
    // must come out with two.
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
    // Constructing the double is enough to make it the board that kr::GetClipboard hands out.
    EXPECT_EQ(&kr::GetClipboard(), &board);
    ExpectClipboardRoundTrip(board);

    // From here each call has to report failure, even Empty, and even for the data a caller could
    // expect to be there.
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
    // Widgets need an application object, so it is ensured once before the first test of the suite
    // and not per test.
    static void SetUpTestSuite() { krtest::EnsureQtApplication(); }
    void SetUp() override
    {
        // The path must be set before the platform is installed, because QSettings::setPath does
        // not affect QSettings objects that already exist. Each test has its own m_dir, so
        // settings written by one are not seen by the next.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_dir.Utf8("")));
        kr::InstallQtPlatform("KRTest", "KRP");
    }
    // TearDown runs before the fixture's members are destroyed, so the platform is gone by the
    // time m_dir is.
    void TearDown() override { kr::UninstallQtPlatform(); }
    krtest::TempDir m_dir;
};

// Qt's own texts come from its Chinese catalogue; without it they stay in
// English and nothing else fails.
TEST_F(QtPlatformTest, QtsOwnTextsAreChineseAndEnglishWithoutTheCatalogue)
{
    // Builds new widgets on each call, so the texts come from the translation in force at that
    // moment rather than from widgets made under an earlier one.
    auto shown = [] {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        return std::vector<std::string>{U8(buttons.button(QDialogButtonBox::Ok)->text()),
                                        U8(buttons.button(QDialogButtonBox::Cancel)->text()),
                                        U8(buttons.button(QDialogButtonBox::Help)->text()),
                                        U8(box.button(QMessageBox::Yes)->text()),
                                        U8(box.button(QMessageBox::No)->text()),
                                        U8(menu->actions().front()->text())};
    };
    const std::vector<std::string> chinese = {"确定", "取消", "帮助", "是(&Y)", "否(&N)", "撤消(&U)\tCtrl+Z"};
    EXPECT_EQ(shown(), chinese);

    // A folder without a catalogue makes the call return false, and it also drops the Chinese
    // texts in force until then: the same lambda now reads English.
    EXPECT_FALSE(kr::InstallQtTranslations(m_dir.Utf8("")));
    EXPECT_EQ(shown(), (std::vector<std::string>{"OK", "Cancel", "Help", "&Yes", "&No", "&Undo\tCtrl+Z"}));

    // Without a folder the call finds the catalogue again, so a failed attempt can be undone.
    EXPECT_TRUE(kr::InstallQtTranslations());
    EXPECT_EQ(shown(), chinese);
}

// The file pickers are Qt's own windows: a picker the caller gives no title
// is Qt's "另存为", and every label and button speaks Chinese.
TEST_F(QtPlatformTest, TheFilePickersSpeakChinese)
{
    struct Case {
        const char* picker;
        const char* title;
        std::string shownTitle;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"save", "", "另存为", {"查找范围：", "文件名称(&N)：", "文件类型：", "保存(&S)", "取消"}},
        {"open", "打开工程", "打开工程", {"查找范围：", "文件名称(&N)：", "文件类型：", "打开(&O)", "取消"}},
    };
    for (const Case& c : cases) {
        std::string title;
        std::vector<std::string> texts;
        // The callback has to be in place before the picker opens, because the Pick call comes
        // back only with an answer. It copies the texts out first and rejects last, which is what
        // lets the call return.
        auto meet = krtest::WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            title = U8(dialog->windowTitle());
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                // The dialog also owns children it does not show, so only visible labels and
                // buttons count as what the user reads.
                if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible())
                    texts.push_back(U8(label->text()));
                if (auto* button = qobject_cast<QPushButton*>(w); button && button->isVisible())
                    texts.push_back(U8(button->text()));
            }
            krtest::SaveScreenshot(dialog, (std::string("file-") + c.picker + "-dialog").c_str());
            dialog->reject();
        });
        const CString filter = CString::FromUtf8("工程文件 (*.qvdf2)");
        kr::IDialogService* pickers = kr::GetDialogService();
        const CString picked = std::string(c.picker) == "save"
            ? pickers->PickSaveFile(CString::FromUtf8(c.title), m_dir.Path(), filter)
            : pickers->PickOpenFile(CString::FromUtf8(c.title), m_dir.Path(), filter);
        // A rejected picker answers with an empty path, which is how callers recognise a cancel.
        EXPECT_TRUE(picked.IsEmpty()) << c.picker;
        EXPECT_EQ(title, c.shownTitle) << c.picker;
        // Each expected text must occur somewhere among those collected; further labels and
        // buttons of the dialog do no harm.
        for (const std::string& text : c.texts)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << c.picker << ": " << text;
    }
}

// Dates follow the user's locale; numbers keep the decimal point whatever
// the locale, or files, typed values and what the controller is sent would
// change meaning.
TEST_F(QtPlatformTest, TheUsersLocaleGivesDatesButNotNumbers)
{
    if (!krtest::UserLocaleEnvironment::Available())
        GTEST_SKIP() << "this machine cannot make a locale (localedef, package locales)";
    krtest::UserLocaleEnvironment user;
    // The locale is taken up after the test environment is in place, since it is the user's
    // settings that decide the names of days and months.
    kr::SetProgramLocale();
    std::tm day{};
    // Months count from 0, so 11 is December; weekdays count from Sunday as 0, so 3 is Wednesday,
    // "Mi". strftime prints the weekday it is given and does not work it out from the date.
    day.tm_year = 126;
    day.tm_mon = 11;
    day.tm_mday = 16;
    day.tm_wday = 3;
    char text[64];
    // strftime and snprintf return the length written without the closing zero, which serves here
    // as the length of the string.
    EXPECT_EQ(std::string(text, std::strftime(text, sizeof text, "%a %B", &day)), "Mi Dezember");
    EXPECT_EQ(std::string(text, std::snprintf(text, sizeof text, "%.1f", 2.5)), "2.5");
    // Under a decimal comma strtod would stop at the point and give 2, and the line above would
    // print "2,5".
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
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
    // Nothing was written to this key itself; it exists because a key further down does.
    EXPECT_TRUE(s.KeyExists(HKEY_CURRENT_USER, "Software\\KR"));
    // Deleting an ancestor takes the whole tree with it, so the value three levels below is gone
    // too.
    EXPECT_TRUE(s.DeleteKey(HKEY_CURRENT_USER, "Software\\KR"));
    EXPECT_FALSE(s.Read(HKEY_CURRENT_USER, key, "Port"));
    // A key that holds no values still has to be remembered as existing.
    EXPECT_TRUE(s.CreateKey(HKEY_CURRENT_USER, "Software\\Empty"));
    EXPECT_TRUE(s.KeyExists(HKEY_CURRENT_USER, "Software\\Empty"));
}

TEST_F(QtPlatformTest, PostedWorkAndTimersRunOnTheEventLoop)
{
    int posted = 0, ticks = 0;
    kr::GetUiDispatcher().Post([&] { ++posted; });
    int owner = 0;
    QEventLoop loop;
    // A timer is known by its owner's address and its id together; the value of owner plays no
    // part. The callback kills its own timer while running, and ticks must then stay at 3.
    kr::GetTimerService().SetTimer(&owner, 1, 10, [&] {
        if (++ticks == 3) {
            kr::GetTimerService().KillTimer(&owner, 1);
            loop.quit();
        }
    });
    // Ends the loop after five seconds if the timer never reaches its third tick, so a fault shows
    // as wrong counts and not as a test that hangs.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(ticks, 3);
}

// Waits nest into one wait cursor over what another part of the program
// showed before, and take away only that one, however they end; a worker's
// wait leaves the windows alone. A box asked for meanwhile shows the
// ordinary pointer.
TEST_F(QtPlatformTest, WaitsShowOneWaitCursorOnTheWindowsThreadOnly)
{
    // Gives the shape of the topmost override cursor, or -1 when none is set.
    const auto pointer = [] {
        const QCursor* shown = QApplication::overrideCursor();
        return shown ? static_cast<int>(shown->shape()) : -1;
    };
    kr::IWaitCursorService& service = kr::GetWaitCursorService();
    // Plays the part of a cursor set elsewhere in the program, which the waits have to leave
    // underneath and uncover again.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        kr::CWaitCursor outer;
        EXPECT_EQ(pointer(), Qt::WaitCursor);
        {
            kr::CWaitCursor inner;
            // If the service counted calls from other threads, the two End calls would close both
            // open waits. The join keeps the worker's calls inside the inner wait.
            std::thread([&] {
                kr::CWaitCursor worker;
                service.End();
                service.End();
            }).join();
        }
        EXPECT_EQ(pointer(), Qt::WaitCursor) << "the outer wait goes on";

        int duringBox = 0;
        // The zero timer fires only once an event loop runs, which here is the box's own, so the
        // pointer is read while the box is open.
        QTimer::singleShot(0, [&] { duringBox = pointer(); });
        kr::MessageBoxRequest request;
        request.text = "PLC";
        request.type = MB_OK | MB_ICONINFORMATION;
        // The box closes itself after 20 ms and answers IDTIMEOUT, so no user is needed.
        request.timeoutMs = 20;
        EXPECT_EQ(kr::GetMessageBoxService()->Show(request), IDTIMEOUT);
        EXPECT_EQ(duringBox, Qt::ArrowCursor);
        EXPECT_EQ(pointer(), Qt::WaitCursor);
    }
    EXPECT_EQ(pointer(), Qt::CrossCursor);
    // With no wait open, this End must not pop the cross cursor, which the service did not set.
    service.End();
    EXPECT_EQ(pointer(), Qt::CrossCursor) << "an End without its Begin";
    try {
        kr::CWaitCursor wait;
        // Unwinding destroys the wait cursor, so a wait left by an exception ends like an ordinary
        // one.
        throw std::runtime_error("the wait broke off");
    } catch (const std::runtime_error&) { }
    EXPECT_EQ(pointer(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    // Taking off the test's own cursor must leave none; a leftover from a wait would show here.
    EXPECT_EQ(pointer(), -1);
}

// A clock that notes, at each of its waits, how long it was asked to wait
// and the pointer shown as it began.
class WaitNotingClock : public krtest::FakeClock {
public:
    struct Noted {
        DWORD ms;
        int pointer;
        bool operator==(const Noted&) const = default;
        // googletest finds this by argument lookup and uses it to print readable entries when two
        // lists differ.
        friend void PrintTo(const Noted& n, std::ostream* out) { *out << n.ms << " ms at pointer " << n.pointer; }
    };
    int WaitForDescriptor(int fd, short events, DWORD ms) override
    {
        // Noted before the base class waits, so the pointer recorded is the one at the start of
        // the wait.
        noted.push_back({ms, OverridePointer()});
        return FakeClock::WaitForDescriptor(fd, events, ms);
    }
    void Sleep(DWORD ms) override
    {
        noted.push_back({ms, OverridePointer()});
        FakeClock::Sleep(ms);
    }
    static int OverridePointer()
    {
        const QCursor* shown = QApplication::overrideCursor();
        return shown ? static_cast<int>(shown->shape()) : -1;
    }
    std::vector<Noted> noted;
};

// A wait that mostly ends at once shows only once it has lasted long enough
// to be noticed, on the clock: the clock's waits are cut where it comes due
// and keep their whole length, a wait that ends sooner leaves the pointer
// alone, and a box answered meanwhile starts its time again.
TEST_F(QtPlatformTest, AWaitShowsOnceItIsNoticed)
{
    WaitNotingClock clock;
    const auto pointer = &WaitNotingClock::OverridePointer;
    constexpr int kBefore = Qt::CrossCursor;
    constexpr int kWait = Qt::WaitCursor;
    kr::IWaitCursorService& service = kr::GetWaitCursorService();
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        kr::CWaitCursor wait(kr::WaitShow::IfNoticed);
        EXPECT_EQ(pointer(), kBefore);
        clock.Advance(kr::kNoticeableWaitMs - 1);
        // StillWaiting tells how many milliseconds remain until the wait is to be shown, here 1.
        // Once that time has come, the call itself sets the cursor and answers kNoWaitDue, as the
        // next step shows.
        EXPECT_EQ(service.StillWaiting(), 1u);
        EXPECT_EQ(pointer(), kBefore);
        clock.Advance(1);
        EXPECT_EQ(service.StillWaiting(), kr::kNoWaitDue);
        EXPECT_EQ(pointer(), kWait);
    }
    EXPECT_EQ(pointer(), kBefore);

    // Nothing is written to the pipe except in the answered case, so its read end otherwise stays
    // silent.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    using Noted = WaitNotingClock::Noted;
    // One wait to try: whether a wait cursor is open around it, whether a byte is already in the
    // pipe, and the clock waits it must lead to.
    struct Case {
        const char* what;
        bool waiting;
        bool answered;
        std::function<void()> wait;
        std::vector<Noted> noted;
    };
    // A silent wait of 5000 ms is cut at 300, where the cursor comes due, and goes on for the
    // other 4700 under the wait cursor. A pause of 100 ends before that and stays whole, as does a
    // wait with no wait cursor open.
    const Case cases[] = {
        {"no answer",
         true,
         false,
         [&] { EXPECT_EQ(kr::WaitForDescriptorShowingWait(fds[0], POLLIN, 5000), 0); },
         {{300, kBefore}, {4700, kWait}}},
        {"an answer at once",
         true,
         true,
         [&] { EXPECT_EQ(kr::WaitForDescriptorShowingWait(fds[0], POLLIN, 5000), 1); },
         {{300, kBefore}}},
        {"a pause", true, false, [] { kr::SleepShowingWait(1000); }, {{300, kBefore}, {700, kWait}}},
        {"a short pause", true, false, [] { kr::SleepShowingWait(100); }, {{100, kBefore}}},
        {"no wait",
         false,
         false,
         [&] { EXPECT_EQ(kr::WaitForDescriptorShowingWait(fds[0], POLLIN, 5000), 0); },
         {{5000, kBefore}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.answered) {
            ASSERT_EQ(::write(fds[1], "A", 1), 1);
        }
        clock.noted.clear();
        const std::uint64_t start = clock.TickCount();
        {
            // The optional opens the wait cursor only for the cases that ask for it, and the end
            // of the block closes it before the pointer is checked.
            std::optional<kr::CWaitCursor> wait;
            if (c.waiting)
                wait.emplace(kr::WaitShow::IfNoticed);
            c.wait();
        }
        EXPECT_EQ(clock.noted, c.noted);
        std::uint64_t asked = 0;
        for (const Noted& n : c.noted)
            asked += n.ms;
        // The parts must add up to the length asked for, 300 + 4700 = 5000; an answer already
        // there costs no time on the clock.
        EXPECT_EQ(clock.TickCount() - start, c.answered ? 0 : asked) << "the whole wait";
        EXPECT_EQ(pointer(), kBefore);
        char taken = 0;
        // Takes the byte out again, or the later silent cases would find the pipe readable.
        if (c.answered) {
            ASSERT_EQ(::read(fds[0], &taken, 1), 1);
        }
    }
    ::close(fds[0]);
    ::close(fds[1]);

    {
        kr::CWaitCursor wait(kr::WaitShow::IfNoticed);
        clock.Advance(200);
        kr::MessageBoxRequest request;
        request.text = "PLC";
        request.type = MB_OK | MB_ICONINFORMATION;
        request.timeoutMs = 20;
        EXPECT_EQ(kr::GetMessageBoxService()->Show(request), IDTIMEOUT);
        clock.Advance(200);
        // Without the new start 400 ms would have passed and the wait would be due. Counted from
        // the box it has run for 200, so 100 of the 300 remain.
        EXPECT_EQ(service.StillWaiting(), kr::kNoticeableWaitMs - 200) << "counted again from the box";
        EXPECT_EQ(pointer(), kBefore);
        // A worker's waits leave the windows alone, however long.
        std::thread([&] {
            // The worker moves the shared clock well past the outer wait's time, yet asking from
            // this thread neither reports that wait nor shows it.
            kr::CWaitCursor worker(kr::WaitShow::IfNoticed);
            clock.Advance(1000);
            EXPECT_EQ(service.StillWaiting(), kr::kNoWaitDue);
        }).join();
        EXPECT_EQ(pointer(), kBefore);
        {
            kr::CWaitCursor known(kr::WaitShow::AtOnce);
            EXPECT_EQ(pointer(), kWait);
        }
        // The inner wait was shown at once; its end does not hide the cursor while the outer wait
        // is still open.
        EXPECT_EQ(pointer(), kWait) << "until the outer wait ends";
    }
    EXPECT_EQ(pointer(), kBefore);
    QApplication::restoreOverrideCursor();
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
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(shared->data("application/x-kr-KR_CUSTOM_FMT"), QByteArray("\x00\xFE\x00\x81", 4));

    // The clipboard takes ownership of the object in setMimeData, so it is not deleted here.
    auto* foreign = new QMimeData;
    foreign->setData("application/x-kr-KR_CUSTOM_FMT", QByteArray("\x01\x00\xFF", 3));
    QGuiApplication::clipboard()->setMimeData(foreign);
    std::vector<BYTE> back;
    ASSERT_TRUE(board.GetData("KR_CUSTOM_FMT", back));
    EXPECT_EQ(back, (std::vector<BYTE>{0x01, 0x00, 0xFF}));
    // Writing over another program's data replaces it rather than adding to it.
    ASSERT_TRUE(board.SetText("LD X0"));
    // The same SetText kept the block in the shared round trip, where the board had put it there
    // itself; only data from elsewhere is dropped.
    EXPECT_FALSE(board.IsFormatAvailable("KR_CUSTOM_FMT"));
}

} // namespace

TEST_F(QtPlatformTest, TheInputMethodIsSwitchedForAWidgetAndItsTextFields)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* button = new QPushButton(&window);
    // Remembered rather than assumed, so the check below shows that switching leaves the button as
    // it was.
    const bool buttonBefore = button->testAttribute(Qt::WA_InputMethodEnabled);
    ASSERT_TRUE(kr::IsInputMethodOpen(field));
    // Through the window handle, as the common helpers switch it.
    const kr::InputMethodControl* control = kr::GetInputMethodControl();
    ASSERT_NE(control, nullptr);
    // The call names only the parent window, but the text field inside it must follow, and the
    // window itself must report the new state.
    control->setOpen(&window, 0);
    EXPECT_FALSE(kr::IsInputMethodOpen(field));
    EXPECT_EQ(control->isOpen(&window), 0);
    EXPECT_EQ(button->testAttribute(Qt::WA_InputMethodEnabled), buttonBefore) << "a button takes no text";
    kr::SetInputMethodOpen(&window, true);
    EXPECT_TRUE(kr::IsInputMethodOpen(field));
    EXPECT_EQ(control->isOpen(&window), 1);
}

} // namespace qt_platform_test

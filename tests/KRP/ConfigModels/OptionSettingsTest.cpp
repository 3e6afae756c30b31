// The editor options: stored, set in the application and taken by the open
// views in one step; refused entries change nothing; what is stored comes
// back at the next start-up, within the ranges the window allows.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <string>
#include <vector>

#include "HostFakes.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/OptionSettings.h"
#include "KRP/Dialogs/OptionDialog.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/LadderView.h"
#include "ProjectFixture.h"
#include "qt/QtModal.h"
#include "Resources.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "SettingsKey.h"

namespace option_settings_test {

namespace {

using krtest::kSettingsKey;

// The application object, the message box fake and the settings store all come from the base
// fixture, so these tests drive the real start-up and commit paths. OptionModelTest further down
// has a fake host in their place.
class OptionSettingsTest : public krtest::ProjectTest {
protected:
    // Everything the options touch: the settings store and the application.
    struct Everything {
        COptionValues stored;
        COptionValues running;
        // Compares both halves, so one EXPECT_EQ fails whether the store or the running
        // application is the one that differs.
        bool operator==(const Everything&) const = default;
    };
    // Takes a snapshot of both sides. The application keeps its options as separate members, with
    // the row count behind a getter, so they are copied one by one. A field added to COptionValues
    // has to be added here as well, or its running half stays at the default whatever the
    // application holds.
    Everything Now()
    {
        COptionValues running;
        running.QueryBlockOperation = app.m_QueryBlockOperation;
        running.QueryNewInstDlg = app.m_QueryNewInstDlg;
        running.ColumnWidth = app.m_ColumnWidth;
        running.LineHeight = app.m_LineHeight;
        running.FontName = app.m_FontName;
        running.FontSize = app.m_FontSize;
        running.VariLineNum = app.GetVariLineNum();
        return {COptionSettings::ReadStored(kSettingsKey), running};
    }
    // Each number differs from the defaults seen in these tests (65, 45, 9 and 512), so a setting
    // that the commit skips shows up as a mismatch. 2048 is also the largest row count accepted.
    static COptionValues Changed()
    {
        COptionValues v;
        v.QueryBlockOperation = 1;
        v.QueryNewInstDlg = 1;
        v.ColumnWidth = 80;
        v.LineHeight = 60;
        v.FontName = "Noto Sans";
        v.FontSize = 12;
        v.VariLineNum = 2048;
        return v;
    }
    // The font size and the row count exist twice in the model, as numbers and as the entered
    // text, and the check judges the text. Both forms are filled so that they agree.
    static void Enter(COptionSettings& model, const COptionValues& v)
    {
        model.m_Values = v;
        model.m_FontSizeText.Format("%d", v.FontSize);
        model.m_RowsText.Format("%d", v.VariLineNum);
    }
    // Returns null if the program has no document even after OpenLadder, so callers must assert
    // the result before using it.
    CKRMXMainView* OpenProgramView()
    {
        NewProject("Demo", "LQ60E", {{"A", "1", 1}});
        CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("A"));
        // The new project may already have its program open; OpenLadder runs only when no document
        // is found.
        if (!doc) {
            app.OpenLadder(ProgramFile("A"));
            doc = app.FindProgramDocument(ProgramFile("A"));
        }
        return doc ? app.FindProgramView(doc) : nullptr;
    }
};

TEST_F(OptionSettingsTest, ApplyStoresEverySettingSetsTheApplicationAndComesBackAtStartUp)
{
    CKRMXMainView* view = OpenProgramView();
    ASSERT_NE(view, nullptr);
    const COptionValues wanted = Changed();
    COptionSettings model(&app);
    EXPECT_EQ(model.m_Values.VariLineNum, 512);
    Enter(model, wanted);
    ASSERT_TRUE(model.Commit());
    EXPECT_EQ(m_box.Count(), 0u);
    // Store and application must both hold the new values after the one Commit call.
    EXPECT_EQ(Now(), (Everything{wanted, wanted}));

    // The open view took the font at once.
    LOGFONT font{};
    ASSERT_NE(view->GetViewFont().GetLogFont(&font), 0);
    EXPECT_STREQ(font.lfFaceName, "Noto Sans");

    // The next start-up reads back what was stored.
    app.m_QueryBlockOperation = app.m_QueryNewInstDlg = 0;
    // The running values are spoiled first, so that only ReadUserSettings can bring the wanted
    // ones back.
    app.m_ColumnWidth = app.m_LineHeight = app.m_FontSize = 1;
    app.m_FontName = "";
    app.SetVariLineNum(1);
    app.ReadUserSettings();
    EXPECT_EQ(Now(), (Everything{wanted, wanted}));

    // A new opening starts from the running settings; the defaults touch the
    // view page only and store nothing.
    COptionSettings again(&app);
    EXPECT_EQ(again.m_Values, wanted);
    // Width, height and font go back to their defaults, while the 2048 rows and the block question
    // keep the values taken from the application.
    again.SetViewDefaults();
    EXPECT_EQ(again.m_Values.ColumnWidth, 65);
    EXPECT_EQ(again.m_Values.LineHeight, 45);
    EXPECT_EQ(again.m_Values.FontSize, 9);
    EXPECT_EQ(again.m_Values.FontName, COptionSettings::DefaultFontName());
    EXPECT_FALSE(again.m_Values.FontName.IsEmpty());
    EXPECT_EQ(again.m_Values.VariLineNum, 2048);
    EXPECT_EQ(again.m_Values.QueryBlockOperation, 1);
    EXPECT_EQ(Now(), (Everything{wanted, wanted}));
}

// The model on its own, on a host that writes down what the commit did.
class OptionModelTest : public ::testing::Test {
protected:
    // The settings store is global to the process, so the previous one is remembered while this
    // fixture's memory store takes its place.
    void SetUp() override { m_savedStore = kr::SetSettingsStore(&m_store); }
    void TearDown() override
    {
        m_box.AllowUnscripted();
        // m_store is destroyed with the fixture, so the global pointer has to leave it before that
        // happens.
        kr::SetSettingsStore(m_savedStore);
    }
    // The counterpart of Now() for the fake host, which keeps the row count in a member of its own
    // and not in its app.
    COptionValues Running()
    {
        COptionValues running;
        running.QueryBlockOperation = host.app.m_QueryBlockOperation;
        running.QueryNewInstDlg = host.app.m_QueryNewInstDlg;
        running.ColumnWidth = host.app.m_ColumnWidth;
        running.LineHeight = host.app.m_LineHeight;
        running.FontName = host.app.m_FontName;
        running.FontSize = host.app.m_FontSize;
        running.VariLineNum = host.variLineNum;
        return running;
    }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_savedStore = nullptr;
    kr::CResourceModuleGuard m_module{"KRP"};
    krtest::ScriptedMessageBox m_box;
    krtest::FakeConfigHost host;
};

TEST_F(OptionModelTest, AWrongEntryIsRefusedWithItsMessageAndNothingChanges)
{
    // The font size may run from 6 to 72 and the rows from 1 to 2048, and blanks around a number
    // are accepted. "-3" is an integer and so fails on its range, while "9.5", an empty text and
    // "99999999999", too large for 32 bits, fail as not being integers.
    const struct {
        const char* fontSize;
        const char* rows;
        UINT message; // 0: accepted
        COptionSettings::Field field;
    } cases[] = {
        {"9", "2048", 0, COptionSettings::NoField},
        {"6", "1", 0, COptionSettings::NoField},
        {" 72 ", "512", 0, COptionSettings::NoField},
        {"0", "512", IDS_OPTIONS_FONT_SIZE_RANGE, COptionSettings::FontSizeField},
        {"-3", "512", IDS_OPTIONS_FONT_SIZE_RANGE, COptionSettings::FontSizeField},
        {"500", "512", IDS_OPTIONS_FONT_SIZE_RANGE, COptionSettings::FontSizeField},
        {"9.5", "512", IDS_OPTIONS_NOT_INTEGER, COptionSettings::FontSizeField},
        {"", "512", IDS_OPTIONS_NOT_INTEGER, COptionSettings::FontSizeField},
        {"99999999999", "512", IDS_OPTIONS_NOT_INTEGER, COptionSettings::FontSizeField},
        {"9", "0", IDS_OPTIONS_ROWS_RANGE, COptionSettings::RowsField},
        {"9", "2049", IDS_OPTIONS_ROWS_RANGE, COptionSettings::RowsField},
        {"9", "abc", IDS_OPTIONS_NOT_INTEGER, COptionSettings::RowsField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fontSize) + " / " + c.rows);
        // Taken anew for each case, because the accepted cases at the top of the table change both
        // the store and the host.
        const COptionValues stored = COptionSettings::ReadStored(kSettingsKey);
        const COptionValues running = Running();
        host.calls.clear();
        COptionSettings model(&host);
        // 99 lies within the allowed widths of 45 to 100; the accepted cases look for it in the
        // application and in the store.
        model.m_Values.ColumnWidth = 99;
        model.m_FontSizeText = c.fontSize;
        model.m_RowsText = c.rows;
        COptionSettings::Field checked = COptionSettings::NoField;
        // Check on its own must give the same verdict and field as the Commit that follows, but
        // without a message box.
        EXPECT_EQ(model.Check(&checked), c.message);
        EXPECT_EQ(checked, c.field);
        m_box.Clear();
        m_box.AllowUnscripted();
        COptionSettings::Field field = COptionSettings::NoField;
        EXPECT_EQ(model.Commit(&field), c.message == 0);
        EXPECT_EQ(field, c.field);
        if (c.message == 0) {
            // One step: the rows, the application's members, then the views.
            EXPECT_EQ(m_box.Count(), 0u);
            EXPECT_EQ(host.app.m_ColumnWidth, 99);
            EXPECT_EQ(COptionSettings::ReadStored(kSettingsKey).ColumnWidth, 99);
            // The order matters: for the first case the list is "rows 2048", then "views", so the
            // views are told once the new row count is in place.
            EXPECT_EQ(host.calls, (std::vector<std::string>{"rows " + std::to_string(host.variLineNum), "views"}));
            continue;
        }
        ASSERT_EQ(m_box.Count(), 1u);
        // The not-integer message is recognised by its string id, the range messages by the upper
        // limit that their text names.
        if (c.message == IDS_OPTIONS_NOT_INTEGER)
            EXPECT_EQ(m_box.Last().stringId, c.message);
        else
            EXPECT_NE(m_box.Last().text.find(c.message == IDS_OPTIONS_ROWS_RANGE ? "2048" : "72"), std::string::npos);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(COptionSettings::ReadStored(kSettingsKey), stored);
        EXPECT_EQ(Running(), running);
    }
}

TEST_F(OptionSettingsTest, StoredValuesOutsideTheirRangesAreBroughtIntoThemAtStartUp)
{
    // A positive number outside its range moves to the nearer limit: a font size of 500 becomes
    // 72, and a width of 30 becomes 45. Zero and negative numbers take the default instead:
    // 0xFFFFFFFD is -3 as an int and gives 9, not the minimum of 6.
    const struct {
        const char* name;
        DWORD stored;
        int COptionValues::*member;
        int read;
    } cases[] = {
        {"FontSize", 500, &COptionValues::FontSize, 72},
        {"FontSize", 2, &COptionValues::FontSize, 6},
        {"FontSize", 0, &COptionValues::FontSize, 9},
        {"FontSize", 0xFFFFFFFD, &COptionValues::FontSize, 9},
        {"ColumnWidth", 30, &COptionValues::ColumnWidth, 45},
        {"ColumnWidth", 1000, &COptionValues::ColumnWidth, 100},
        {"LineHeight", 0, &COptionValues::LineHeight, 45},
        {"LineHeight", 20, &COptionValues::LineHeight, 35},
        {"VariLineNum", 5000, &COptionValues::VariLineNum, 2048},
        {"VariLineNum", 0, &COptionValues::VariLineNum, 512},
        {"QueryBlockOperation", 7, &COptionValues::QueryBlockOperation, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        // Written straight into the store, past the model, since Commit would refuse such font
        // sizes and row counts.
        m_store.Write(HKEY_CURRENT_USER, kSettingsKey, c.name, c.stored);
        app.ReadUserSettings();
        // The member pointer picks the one field under test; values written by earlier rows stay
        // in the store and are not looked at again.
        EXPECT_EQ(Now().running.*c.member, c.read);
    }
}

// The window itself: Apply keeps what it stored through a later Cancel, the
// defaults button stores nothing, and OK with a wrong entry stays open.
TEST_F(OptionSettingsTest, TheWindowAppliesCancelsAndRefusesThroughItsModel)
{
    ASSERT_NE(OpenProgramView(), nullptr);
    const Everything before = Now();
    // One script for each opening of the window, playing the user; its return value becomes the
    // dialog's result.
    std::vector<std::function<int(COptionDialog&)>> scripts = {
        [&](COptionDialog& d) {
            d.WidthSlider()->setValue(200); // the slider keeps its range
            d.HeightSlider()->setValue(70);
            d.BlockQuestion()->setChecked(true);
            d.findChild<QPushButton*>("apply")->click();
            EXPECT_EQ(app.m_ColumnWidth, 100);
            EXPECT_EQ(app.m_LineHeight, 70);
            EXPECT_EQ(app.m_QueryBlockOperation, 1);
            // The controls go back to 45 and 9, but the application still has the applied height
            // of 70, as the comparison after the Cancel shows.
            d.findChild<QPushButton*>("defaults")->click();
            EXPECT_EQ(d.HeightSlider()->value(), 45);
            EXPECT_EQ(d.FontSize()->currentText(), "9");
            d.Tabs()->setCurrentIndex(1);
            d.grab().save(QString::fromUtf8(KR_BIN_DIR) + "/../artifacts/options_view.png");
            d.reject();
            return QDialog::Rejected;
        },
        [&](COptionDialog& d) {
            // The second opening starts from the applied width, not from the defaults left in the
            // controls of the first.
            EXPECT_EQ(d.WidthSlider()->value(), 100);
            d.Tabs()->setCurrentIndex(2);
            d.Rows()->setText("0");
            d.OnOK();
            EXPECT_EQ(m_box.Last().text.find("2048") != std::string::npos, true);
            // The refused OK must leave the window unaccepted, so that the same window can take
            // the corrected entry of 100 below.
            EXPECT_FALSE(d.result() == QDialog::Accepted);
            d.Tabs()->setCurrentIndex(0);
            d.grab().save(QString::fromUtf8(KR_BIN_DIR) + "/../artifacts/options_general.png");
            d.Rows()->setText("100");
            d.OnOK();
            return d.result();
        },
    };
    size_t next = 0;
    // Replaces the process-wide runner for modal dialogs. Option windows use up the scripts in
    // order; other dialogs, and openings beyond the last script, are rejected without moving the
    // index.
    const kr::ModalRunner previous = kr::SetModalRunner([&](QDialog& dialog) {
        auto* options = dynamic_cast<COptionDialog*>(&dialog);
        return options && next < scripts.size() ? scripts[next++](*options) : QDialog::Rejected;
    });
    m_box.AllowUnscripted();
    CKRMXMainView* view = app.FindProgramView(app.FindProgramDocument(ProgramFile("A")));
    EXPECT_EQ(app.RunOptions(view), IDCANCEL);
    // Built from the earlier snapshot with only the three applied settings changed, so a default
    // that leaked into the store or the application would fail the comparison.
    Everything applied = before;
    applied.running.ColumnWidth = applied.stored.ColumnWidth = 100;
    applied.running.LineHeight = applied.stored.LineHeight = 70;
    applied.running.QueryBlockOperation = applied.stored.QueryBlockOperation = 1;
    EXPECT_EQ(Now(), applied);
    EXPECT_EQ(app.RunOptions(view), IDOK);
    EXPECT_EQ(Now().stored.VariLineNum, 100);
    EXPECT_EQ(app.RunOptions(nullptr), IDCANCEL);
    // Both scripts must have run; otherwise the expectations inside them would have passed unseen.
    EXPECT_EQ(next, 2u);
    // The runner refers to scripts and next on this stack frame, so it must be taken out before
    // they go.
    kr::SetModalRunner(previous);
}

} // namespace

} // namespace option_settings_test

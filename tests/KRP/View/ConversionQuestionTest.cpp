// A command that needs the program converted asks first, from the main
// window's ribbon: the question and the note after No (the save's message
// ids; the note informs, it warns of nothing) name what the command goes on
// to do, and No leaves it undone. The commands that save convert without
// that question.
#include <QAction>
#include <QDialog>

#include <ostream>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "ScopedModalRunner.h"

namespace conversion_question_test {

namespace {

struct Place {
    UINT command;
    const char* question;
    const char* note;
    const char* name;
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

class UnconvertedProgram : public krtest::ProjectTest {
protected:
    // The project "Demo" whose program "Main" holds a row entered since it
    // was converted and saved; saved: the program file's bytes as saved.
    CKRMXMainDoc* EnterUnconvertedRow(std::string& saved)
    {
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
        CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
        if (doc == nullptr)
            return nullptr;
        saved = krtest::ReadFileBytes(ProgramFile("Main"));
        CContactMemZone* entered = krtest::MakeRow("[X7] ~ (Y7)", doc->GetColumns());
        entered->SetModified(1);
        doc->InsertStatement(0, entered);
        doc->SetModifiedFlag(1);
        return doc;
    }
};

class ConversionQuestion : public UnconvertedProgram, public ::testing::WithParamInterface<Place> { };

TEST_P(ConversionQuestion, NamesWhatTheCommandDoesAndNoLeavesItUndone)
{
    const Place place = GetParam();
    std::string saved;
    CKRMXMainDoc* doc = EnterUnconvertedRow(saved);
    ASSERT_NE(doc, nullptr);
    CKRMXMainView* view = app.FindProgramView(doc);
    ASSERT_NE(view, nullptr);
    int dialogs = 0;
    krtest::ScopedModalRunner counted([&](QDialog&) {
        ++dialogs;
        return static_cast<int>(QDialog::Rejected);
    });

    m_box.Expect(IDNO);
    m_box.Expect(IDOK);
    CMainFrame* frame = app.GetMainFrame();
    frame->UpdateCommandUI();
    QAction* button = frame->GetRibbonBar()->FindCommand(place.command);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->trigger();

    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.All()[0].stringId, 1411u);
    EXPECT_EQ(m_box.All()[0].text, place.question);
    EXPECT_EQ(m_box.All()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(m_box.All()[1].stringId, 1301u);
    EXPECT_EQ(m_box.All()[1].text, place.note);
    // Nothing went wrong: the user chose not to go on.
    EXPECT_EQ(m_box.All()[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(doc->GetContactMemZone(0)->IsModified(), 1) << "converted";
    EXPECT_EQ(view->GetViewMode(), 0) << "monitoring";
    EXPECT_EQ(doc->m_EditProtect, 0) << "protected";
    EXPECT_EQ(dialogs, 0) << "printed or downloaded";
    EXPECT_TRUE(krtest::ReadFileBytes(ProgramFile("Main")) == saved) << "saved";
}

INSTANTIATE_TEST_SUITE_P(
    Places, ConversionQuestion,
    ::testing::Values(
        Place{2051, "程序已修改但尚未转换。\n是否转换后开始监视？", "程序尚未转换，没有开始监视。", "Monitor"},
        Place{2078, "程序已修改但尚未转换。\n是否转换后设置编辑保护？", "程序尚未转换，没有设置编辑保护。", "Protect"},
        Place{ID_FILE_PRINT, "程序已修改但尚未转换。\n是否转换后打印？", "程序尚未转换，没有打印。", "Print"},
        Place{ID_FILE_PRINT_PREVIEW, "程序已修改但尚未转换。\n是否转换后打印？", "程序尚未转换，没有打印。", "Preview"},
        Place{2053, "程序已修改但尚未转换。\n是否转换后保存？", "程序尚未转换，没有保存。", "Download"}),
    [](const ::testing::TestParamInfo<Place>& each) { return std::string(each.param.name); });

// The commands that save convert a program that waits for its conversion
// without the question: the project's Save asks nothing, and leaving the
// project asks only whether to save the changed program.
struct Saving {
    UINT command;
    // The question the command asks first; null for none.
    const char* asked;
    const char* name;
};

void PrintTo(const Saving& saving, std::ostream* out) { *out << saving.name; }

class ConversionWithoutQuestion : public UnconvertedProgram, public ::testing::WithParamInterface<Saving> { };

TEST_P(ConversionWithoutQuestion, ConvertsAndSavesTheProgram)
{
    const Saving saving = GetParam();
    std::string saved;
    CKRMXMainDoc* doc = EnterUnconvertedRow(saved);
    ASSERT_NE(doc, nullptr);
    // The project to go to instead is no archive, which only its open finds:
    // the open fails after the question and this project stays.
    krtest::WriteFileBytes(kr::JoinPath(m_location, "Damaged.qvdf2"), "no archive");
    m_pickers.Answer(kr::JoinPath(m_location, "Damaged.qvdf2"));

    m_box.AllowUnscripted();
    m_box.Expect(IDYES);
    CMainFrame* frame = app.GetMainFrame();
    frame->UpdateCommandUI();
    QAction* button = frame->GetRibbonBar()->FindCommand(saving.command);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->trigger();

    for (const krtest::ScriptedMessageBox::Shown& box : m_box.All())
        EXPECT_NE(box.stringId, 1411u) << "the conversion's question";
    if (saving.asked) {
        ASSERT_GE(m_box.Count(), 1u);
        EXPECT_EQ(m_box.All()[0].text, saving.asked);
    } else {
        EXPECT_EQ(m_box.Count(), 0u);
    }
    ASSERT_EQ(app.FindProgramDocument(ProgramFile("Main")), doc);
    EXPECT_EQ(doc->GetContactMemZone(0)->IsModified(), 0) << "not converted";
    EXPECT_FALSE(krtest::ReadFileBytes(ProgramFile("Main")) == saved) << "not saved";
}

INSTANTIATE_TEST_SUITE_P(Commands, ConversionWithoutQuestion,
                         ::testing::Values(Saving{ID_FILE_SAVE, nullptr, "Save"},
                                           Saving{ID_FILE_OPEN, "程序“Main”已修改。\n是否保存修改？",
                                                  "LeavingTheProject"}),
                         [](const ::testing::TestParamInfo<Saving>& each) { return std::string(each.param.name); });

} // namespace

} // namespace conversion_question_test

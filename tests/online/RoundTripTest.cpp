// A day's work against the simulator: two of three programs downloaded with
// the progress dialog and the controller restarted, then the controller's
// project read back into a new project.
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Dialogs/UploadDialog.h"
#include "KREditor/Online/OnlineTransfers.h"
#include "KRP/Resources/AppResource.h"
#include "OnlineFixture.h"

namespace krtest::online_round_trip_test {
namespace {

// What a program is made of, for comparing the program with its upload.
struct ProgramParts {
    // The three lists run in step: the same index in each belongs to the same row with code.
    std::vector<std::vector<BYTE>> code;
    std::vector<std::string> comments;
    std::vector<std::string> notes;
};

// Reads the code held by the statements, so the callers convert the program first. Rows are
// visited in order, which lets two results be compared with a plain vector comparison.
ProgramParts PartsOf(CKRMXDoc* doc)
{
    ProgramParts parts;
    for (int row = 0; row < doc->GetContactMemZoneSize(); ++row) {
        CContactMemZone* s = doc->GetContactMemZone(row);
        const CByteArray* code = s->GetCode();
        // A row without code is left out of all three lists, so its comment is not compared
        // either.
        if (code->GetSize() == 0)
            continue;
        parts.code.emplace_back(code->GetData(), code->GetData() + code->GetSize());
        parts.comments.push_back(s->GetInlineComment().Std());
        // The output element sits at column index GetColumns(). A row without one still gets an
        // empty note, which keeps the lists the same length.
        CContact* output = doc->GetContact(doc->GetColumns(), row);
        parts.notes.push_back(output ? output->GetNote().Std() : std::string());
    }
    return parts;
}

void Key(QWidget* widget, int key)
{
    // sendEvent delivers the key before it returns, so the caller can check the effect at once;
    // the event may therefore live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

class RoundTrip : public OnlineTest { };

TEST_F(RoundTrip, TwoOfThreeProgramsGoDownAndComeBackIntoANewProject)
{
    const CString data = OpenEmptyProject();
    const CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
    ASSERT_NE(Coupler()->CreateCommentFile(comments), 0);
    ASSERT_EQ(m_app->OpenDaoDatabase(comments), 1);
    m_app->SetPlcModel(103);

    const char* names[] = {"MAIN1", "MAIN2", "MAIN3"};
    std::vector<CKRMXMainDoc*> docs = {AddProgram(data, names[0], {"[X0] ~ (Y0)", "[X1] ~ (Y1)"}),
                                       AddProgram(data, names[1], {"[X2] ~ (Y2)"}),
                                       AddProgram(data, names[2], {"[/X3] ~ (M3)", "[X4] ~ (T0 K100)"})};
    // IDs count from 1 while the list counts from 0, so MAIN3 has ID 3 and cycle time 20 + 2 = 22.
    // The different cycle times show later whether each program kept its own settings.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(docs[i], nullptr);
        TaskInfo task;
        task.ProgID = i + 1;
        task.ProgName = names[i];
        task.ExecuteOrder = i + 1;
        task.ProgType = 1;
        task.CycTime = 20 + i;
        m_app->m_TaskList.push_back(task);
    }
    // One rung comment in MAIN1 and one output note in MAIN3 give the comparisons after the upload
    // something to find.
    docs[0]->GetContactMemZone(1)->SetInlineComment("second rung");
    docs[2]->GetContact(docs[2]->GetColumns(), 0)->SetNote("note of M3");
    Coupler()->SetComment("X0", "\xC6\xF4\xB6\xAF", 1); // GBK
    auto convert = [this](CKRMXMainDoc* doc) {
        // The view lives only in this call, so it is taken off the document before it goes out of
        // scope.
        TestView view(doc);
        doc->AddView(&view);
        EXPECT_EQ(Coupler()->ConvertLadder(&view), 0);
        doc->RemoveView(&view);
    };
    // Converted and saved, as the download command leaves the open programs.
    for (CKRMXMainDoc* doc : docs) {
        convert(doc);
        ASSERT_EQ(doc->OnFileSave(), 1);
    }
    // The parts are copied now because the upload later replaces the open project. The check for
    // code keeps the final comparison from passing on two empty lists.
    const ProgramParts first = PartsOf(docs[0]);
    const ProgramParts third = PartsOf(docs[2]);
    ASSERT_FALSE(first.code.empty());

    // The selection: the first and the third program; the running controller is stopped after asking.
    sim.SetRunMode(1);
    CDownloadSelProgDlg select(nullptr, m_app.get());
    select.OnInitDialog();
    ASSERT_EQ(select.GetList()->rowCount(), 3);
    KeepPicture(&select, "download_selection.png");
    EXPECT_EQ(select.GetList()->item(2, 3)->text(), QString("MAIN3"));
    // Rows 0 and 2 are MAIN1 and MAIN3. MAIN2 stays unchecked, and its absence is tested on the
    // controller and in the new project.
    select.SetChecked(0, true);
    select.SetChecked(2, true);
    m_boxes.Expect(IDYES);
    select.OnOK();
    ASSERT_EQ(select.result(), QDialog::Accepted);
    EXPECT_EQ(sim.RunMode(), 0u);
    ASSERT_EQ(m_boxes.Count(), 1u);
    // The download counts its boxes from zero, both inside the runner and in the indexed checks
    // after it.
    m_boxes.Clear();

    TestView view(docs[0]);
    docs[0]->AddView(&view);
    // The download's progress window as the user meets it.
    std::vector<int> seen;
    int watched = 0;
    // The runner captures locals by reference, so the previous one is put back as soon as the
    // download returns.
    kr::ModalRunner runner = kr::SetModalRunner([&](QDialog& dialog) {
        auto* progress = dynamic_cast<CDownloadDialog*>(&dialog);
        EXPECT_NE(progress, nullptr);
        if (!progress)
            return int(QDialog::Rejected);
        // Without this count the test could pass with the checks in the runner never having run.
        ++watched;
        // Connected before events are pumped, so that the progress values set during the transfer
        // are recorded.
        QObject::connect(progress->GetProgress(), &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
        progress->show();
        // While the transfer runs, Enter, Escape and the close box end nothing.
        EXPECT_TRUE(progress->IsBusy());
        KeepPicture(progress, "download_progress.png");
        // Four ways of ending the dialog are tried in turn: two keys, the close request and a
        // direct done(). It must still be visible after all of them.
        Key(progress, Qt::Key_Escape);
        Key(progress, Qt::Key_Return);
        progress->close();
        progress->done(IDCANCEL);
        EXPECT_TRUE(progress->isVisible());
        // Waiting has to pump events, since the transfer's posted work runs on this thread.
        EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
        EXPECT_EQ(progress->GetResult(), 0);
        EXPECT_EQ(progress->result(), IDOK);
        EXPECT_FALSE(progress->isVisible());
        // The three boxes expected below may come only after the dialog has finished.
        EXPECT_EQ(m_boxes.Count(), 0u);
        return progress->result();
    });
    // The restart question comes once the link is free; the note then stays its time.
    m_boxes.Expect(IDYES);
    // Answers are queued in the order of the boxes: the restart question, the note that closes by
    // itself, then the last message.
    m_boxes.Expect(IDTIMEOUT);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(kr::RunProgramDownload(&view, docs[0]), 0);
    kr::SetModalRunner(runner);
    EXPECT_EQ(watched, 1);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 100);
    // Sorted values mean the bar never moved backwards; the checks above also ask for at least
    // three steps and an end at 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(sim.Resets(), 1);
    ASSERT_EQ(m_boxes.Count(), 3u);
    // The type value also carries icon and default button flags, so only the button bits are
    // compared.
    EXPECT_EQ(m_boxes.All()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(m_boxes.All()[1].timeoutMs, 5000u);
    docs[0]->RemoveView(&view);

    std::vector<std::string> files = sim.Files();
    // binary_search needs a sorted range, and the order of the simulator's list is not relied on.
    std::sort(files.begin(), files.end());
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), "1.i"));
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), "3.i"));
    EXPECT_FALSE(std::binary_search(files.begin(), files.end(), "2.i"));
    // The controller confirms the programs it holds are the project's.
    CCustomDLL* binding = Coupler()->GetCustomDLL();
    DownloadInfo* settings = &m_app->m_DownloadInfo;
    // The verify calls run between open and close, and the link is closed again before the upload
    // starts. Each call pairs a program ID with the checksum calculated from the project's program
    // of that name, such as 3 with MAIN3.
    ASSERT_EQ(binding->DeviceOpen(Coupler()), 0);
    EXPECT_EQ(binding->krVerify(Coupler(), settings, 1, Coupler()->krCalcLadderCheckSum(settings, "MAIN1")), 0);
    EXPECT_EQ(binding->krVerify(Coupler(), settings, 3, Coupler()->krCalcLadderCheckSum(settings, "MAIN3")), 0);
    binding->DeviceClose(Coupler());
    // Read while the first project is still in place, for a byte comparison with the new project's
    // file.
    const std::string plcDev = ReadFileBytes(kr::JoinPath(data, "PLC.dev"));

    // Read back into the project "Back" beside the first.
    const CString target = m_tmp.File("Uploads");
    ASSERT_TRUE(kr::CreateDirectories(target));
    // The callback runs twice: with false right after OK, when Cancel must be disabled, and with
    // true once the dialog is no longer busy.
    AnswerUpload(target, "Back", "upload.png", [](CUploadDialog& dialog, bool done) {
        if (done) {
            EXPECT_EQ(dialog.GetProgress()->value(), 100);
            return;
        }
        EXPECT_TRUE(dialog.IsBusy());
        EXPECT_FALSE(dialog.GetCancelButton()->isEnabled());
    });
    // These pointers belong to the project about to be replaced, so they are dropped; the copied
    // parts serve from here on.
    docs.clear();
    m_boxes.Clear();
    m_boxes.Expect(IDYES); // save the open project first
    m_boxes.Expect(IDOK);  // done
    App().OnOnlineUpload();
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(IDS_UPLOAD_DONE)) << m_boxes.Last().text;
    EXPECT_EQ(m_app->GetProjLocation(), target);
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(target, "Back.qvdf2")));

    // The new project: the two programs with their code and comments, the settings as they were.
    ASSERT_EQ(m_app->m_TaskList.size(), 2u);
    EXPECT_EQ(m_app->m_TaskList[0].ProgName, CString("MAIN1"));
    EXPECT_EQ(m_app->m_TaskList[1].ProgName, CString("MAIN3"));
    EXPECT_EQ(m_app->m_TaskList[1].CycTime, 22);
    const CString newData = m_app->GetProjectDataPath();
    EXPECT_EQ(ReadFileBytes(kr::JoinPath(newData, "PLC.dev")), plcDev);
    auto* back1 = m_app->OpenDocumentFile(kr::JoinPath(newData, "MAIN1.tld"));
    auto* back3 = m_app->OpenDocumentFile(kr::JoinPath(newData, "MAIN3.tld"));
    ASSERT_NE(back1, nullptr);
    ASSERT_NE(back3, nullptr);
    // Both sides are compared after a conversion, so the uploaded programs go through the same
    // step as the originals did.
    convert(back1);
    convert(back3);
    const ProgramParts again1 = PartsOf(back1);
    const ProgramParts again3 = PartsOf(back3);
    EXPECT_EQ(again1.code, first.code);
    EXPECT_EQ(again1.comments, first.comments);
    EXPECT_EQ(again3.code, third.code);
    EXPECT_EQ(again3.notes, third.notes);
    EXPECT_FALSE(kr::IsFile(kr::JoinPath(newData, "MAIN2.tld")));
    // The comment must return as the same GBK bytes that were set before the download.
    EXPECT_EQ(Coupler()->GetComment("X0", 1), CString("\xC6\xF4\xB6\xAF"));
}

} // namespace
} // namespace krtest::online_round_trip_test

// What a command writes into a project's work folder and the archive lacks
// outlives a request to end from outside, whichever command wrote it, and
// the next open of the archive offers it; a run that wrote nothing the
// archive lacks, or packed all it wrote into the archive, leaves no folder;
// copies the user put into folders of his own in it keep it, even where they
// hold the bytes of a file of the archive. Each run is the test program
// started again as the program: it makes "p1" through File > New, gives one
// command, reads the archive's bytes and the folder's files after each step,
// and is stopped by a real request.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDialog>

#include <csignal>
#include <cstdlib>
#include <string>

#include "KeyboardSession.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/ConfigModels/DeviceMemoryEdit.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderFiles.h"
#include "KRP/Project/WorkFolderLock.h"
#include "KRP/Zip/ZipImplement.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "Registry.h"
#include "RoleProcess.h"
#include "ScopedModalRunner.h"

namespace unsaved_work_at_stop_test {

namespace {

constexpr const char* kRole = "unsaved-work";
// Where the run makes its project, and which command it gives.
constexpr const char* kFolderVariable = "KR_UNSAVED_FOLDER";
constexpr const char* kCommandVariable = "KR_UNSAVED_COMMAND";

constexpr UINT kConvert = 2048;
constexpr UINT kDownload = 2053;

enum class Command {
    None,                // a program changed in its window only
    DownloadQuestion,    // "convert and save?" answered Yes, the program list cancelled
    SaveAfterConversion, // 转换 with the option to save after each conversion set after the window opened
    DeviceMemory,        // the device memory window's OK
    NewTable,            // a new variable table
    Comment,             // a device comment
    // The option set before the program's window opened, which its view
    // reads as it is built: F4 in the window, and the ribbon's 转换.
    ConvertKeyWithTheOption,
    ConvertButtonWithTheOption,
    UserCopies, // copies of a program the user put into folders of his own in the data folder
};

// The commands that pack what they wrote into the archive.
bool Packs(Command command)
{
    return command == Command::ConvertKeyWithTheOption || command == Command::ConvertButtonWithTheOption;
}

struct Case {
    Command command;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class UnsavedWorkAtStop : public krtest::ProjectTest, public ::testing::WithParamInterface<Case> {
protected:
    static bool InRun() { return krtest::ProcessRole() == kRole; }

    CString Archive() const { return kr::JoinPath(m_location, "p1.qvdf2"); }
    CString WorkRoot() const { return kr::JoinPath(m_location, "~$p1"); }
    static CString DataFile(const CString& workRoot, const char* name)
    {
        return kr::JoinPath(workRoot, CString("~$p1/p1/") + name);
    }

    // The rung the run enters at the top of "Main", not yet converted.
    static void EnterRung(CKRMXMainDoc* main)
    {
        CContactMemZone* rung = krtest::MakeRow("[X7] ~ (Y7)", main->GetColumns());
        rung->SetModified(1);
        main->InsertStatement(0, rung);
        main->SetModifiedFlag(1);
    }
    // What the work folder holds that the archive lacks.
    std::vector<CString> Unsaved()
    {
        return kr::workfolder::ReadWorkRoot(app.GetWorkRootPath(), app.GetArchivePath(), {"Main"}).unsaved;
    }
    // Whether the archive holds the program file with the bytes it has in
    // the work folder.
    static bool ArchiveHoldsProgram(const CString& archive, const CString& program)
    {
        CZipImplement zip;
        std::vector<CZipImplement::HeldFile> held;
        if (!zip.Zip_ListFiles(archive, held))
            return false;
        for (const CZipImplement::HeldFile& file : held)
            if (file.name.size() > 9 && file.name.compare(file.name.size() - 9, 9, "/Main.tld") == 0)
                return CZipImplement::HoldsBytesOf(program, file);
        return false;
    }
    static bool HasTheRung(CKRMXMainApp& owner)
    {
        CKRMXMainDoc* doc = owner.FindProgramDocument(kr::JoinPath(owner.GetProjectDataPath(), "Main.tld"));
        if (!doc || doc->GetContactMemZoneSize() == 0)
            return false;
        const std::string rung = krtest::RowText(doc->GetContactMemZone(0));
        return rung.find("X7") != std::string::npos && rung.find("Y7") != std::string::npos;
    }

    // The run: the project made and saved, the command given with the
    // archive's bytes checked at every step, then the request to end.
    void GiveCommand(Command command)
    {
        const CString folder = CString::FromUtf8(std::getenv(kFolderVariable));
        // As the user's settings hold the option before the program starts:
        // nothing reads it before the program's window is built.
        if (Packs(command)) {
            ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\DefaultProgram", "Conversion", 8));
        }
        krtest::NewProjectThroughTheMenu(app, folder, "p1", "LQ60E", {{"Main", "1", 1}});
        ASSERT_EQ(app.m_ProjectOpen, 1);
        const CString archive = app.GetArchivePath();
        const std::string saved = krtest::ReadFileBytes(archive);
        ASSERT_FALSE(saved.empty());
        ASSERT_TRUE(Unsaved().empty());
        // The test reads the archive as made before anything more happens.
        ASSERT_TRUE(krtest::SendToStarter('a'));
        ASSERT_EQ(krtest::ReceiveFromStarter(), 'b');
        CKRMXMainDoc* main = app.FindProgramDocument(ProgramFile("Main"));
        ASSERT_NE(main, nullptr);
        const CString program = ProgramFile("Main");
        const std::string mainBytes = krtest::ReadFileBytes(program);
        switch (command) {
        case Command::None: EnterRung(main); break;
        case Command::DownloadQuestion: {
            EnterRung(main);
            krtest::ScopedModalRunner runner([](QDialog& dialog) {
                EXPECT_NE(dynamic_cast<CDownloadSelProgDlg*>(&dialog), nullptr);
                return static_cast<int>(QDialog::Rejected);
            });
            m_box.Expect(IDYES); // convert and save
            ASSERT_TRUE(app.GetMainFrame()->RouteCommand(kDownload));
            ASSERT_EQ(m_box.Count(), 1u);
            ASSERT_NE(m_box.Last().text.find("是否转换后保存"), std::string::npos);
            ASSERT_FALSE(main->IsModified());
            ASSERT_NE(krtest::ReadFileBytes(program), mainBytes);
            break;
        }
        case Command::SaveAfterConversion:
            ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\DefaultProgram", "Conversion", 8));
            EnterRung(main);
            ASSERT_TRUE(app.GetMainFrame()->RouteCommand(kConvert));
            ASSERT_FALSE(main->IsModified());
            ASSERT_NE(krtest::ReadFileBytes(program), mainBytes);
            break;
        case Command::DeviceMemory: {
            app.m_DeviceMemory[0] = {1, CString::FromUtf8("存储器1"), 0, {}};
            CDeviceMemoryEdit edit(app, 1, app.m_DeviceMemory[0].MemoryName);
            edit.OnInitDialog();
            CCellGrid& grid = edit.Grid();
            ASSERT_TRUE(grid.OnClickGrid(edit.RowOf(10), edit.ColOf(10)));
            grid.OnUpdateEdit("1234");
            grid.PreTranslateKey(CellKey::Enter);
            ASSERT_TRUE(edit.Commit());
            ASSERT_TRUE(kr::IsFile(app.GetDeviceMemoryFilePath()));
            break;
        }
        case Command::NewTable:
            app.SetCurVariName("T1");
            app.OpenVariable(kr::JoinPath(app.GetProjectDataPath(), CString("T1") + CVariableDoc::kExtension));
            ASSERT_TRUE(kr::IsFile(DataFile(app.GetWorkRootPath(), "T1.vri")));
            break;
        case Command::Comment: AsEditorObject(app.m_pCoupler)->SetComment("X7", "start", 1); break;
        case Command::ConvertKeyWithTheOption:
        case Command::ConvertButtonWithTheOption: {
            EnterRung(main);
            ASSERT_TRUE(krtest::ReadFileBytes(archive) == saved);
            ASSERT_EQ(krtest::ReadFileBytes(program), mainBytes);
            ASSERT_TRUE(Unsaved().empty());
            if (command == Command::ConvertKeyWithTheOption) {
                CChildFrame* child = app.GetMainFrame()->MDIGetActive();
                ASSERT_NE(child, nullptr);
                auto* window = dynamic_cast<CLadderViewWnd*>(child->widget());
                ASSERT_NE(window, nullptr);
                ASSERT_EQ(window->GetView()->GetDocument(), main);
                krtest::Press(window, Qt::Key_F4);
            } else {
                ASSERT_TRUE(app.GetMainFrame()->RouteCommand(kConvert));
            }
            ASSERT_FALSE(main->IsModified());
            ASSERT_NE(krtest::ReadFileBytes(program), mainBytes);
            // The whole project is saved: the archive holds the program as
            // the folder does, and the folder nothing the archive lacks.
            ASSERT_FALSE(krtest::ReadFileBytes(archive) == saved) << "the archive was not written";
            ASSERT_TRUE(ArchiveHoldsProgram(archive, program));
            ASSERT_FALSE(app.IsProjectModified());
            break;
        }
        case Command::UserCopies:
            // The program as the archive holds it, copied beside the backup
            // folder and into a folder named as the download package's.
            for (const char* copy : {"mine/Main.tld", "mine/Download/Main.tld"}) {
                const CString path = DataFile(app.GetWorkRootPath(), copy);
                ASSERT_TRUE(kr::CreateDirectories(path.Left(path.ReverseFind('/'))));
                krtest::WriteFileBytes(path, mainBytes);
            }
            break;
        }
        // Copies of the user's are his files, none the archive lacks.
        ASSERT_EQ(Unsaved().empty(), command == Command::None || command == Command::UserCopies || Packs(command));
        // The test reads the archive as the command left it.
        ASSERT_TRUE(krtest::SendToStarter('c'));
        ASSERT_EQ(krtest::ReceiveFromStarter(), 'd');
        // Stopped as a kill or the end of the session stops it.
        app.EndOnStopRequests();
        ::raise(SIGTERM);
        for (;;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

TEST_P(UnsavedWorkAtStop, TheFolderStaysWithWhatTheArchiveLacksAndTheNextOpenOffersIt)
{
    const Command command = GetParam().command;
    if (InRun()) {
        GiveCommand(static_cast<Command>(std::atoi(std::getenv(kCommandVariable))));
        return;
    }
    krtest::RoleProcess run(kRole,
                            {std::string(kFolderVariable) + "=" + m_location.ToUtf8(),
                             std::string(kCommandVariable) + "=" + std::to_string(static_cast<int>(command))});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.Receive(), 'a');
    const std::string saved = krtest::ReadFileBytes(Archive());
    struct stat before { };
    ASSERT_EQ(::stat(kr::ToOsPath(Archive()).c_str(), &before), 0);
    ASSERT_TRUE(run.Send('b'));
    ASSERT_EQ(run.Receive(), 'c');
    const std::string commanded = krtest::ReadFileBytes(Archive());
    struct stat atCommand { };
    ASSERT_EQ(::stat(kr::ToOsPath(Archive()).c_str(), &atCommand), 0);
    ASSERT_TRUE(run.Send('d'));
    ASSERT_EQ(run.Wait(), 0) << "the run did not end at the request";
    // The end from outside writes no archive.
    struct stat after { };
    ASSERT_EQ(::stat(kr::ToOsPath(Archive()).c_str(), &after), 0);
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == commanded) << "the archive was written at the end";
    EXPECT_EQ(after.st_ino, atCommand.st_ino) << "the archive was replaced at the end";
    if (Packs(command)) {
        // Saved whole by the command, the project goes with its folder and
        // opens from the archive as the command left it.
        EXPECT_FALSE(commanded == saved) << "the command did not write the archive";
        EXPECT_FALSE(kr::PathExists(WorkRoot())) << "a folder with nothing the archive lacks stayed";
        ASSERT_EQ(app.OpenProject(Archive()), 1);
        EXPECT_EQ(m_box.Count(), 0u);
        EXPECT_FALSE(app.IsProjectModified());
        EXPECT_TRUE(HasTheRung(app));
        return;
    }
    EXPECT_TRUE(commanded == saved) << "the command wrote the archive";
    EXPECT_EQ(after.st_ino, before.st_ino) << "the archive was replaced";
    if (command == Command::None) {
        EXPECT_FALSE(kr::PathExists(WorkRoot())) << "a folder with nothing the archive lacks stayed";
        return;
    }
    ASSERT_TRUE(kr::IsDirectory(WorkRoot()));
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot()));

    // The next open offers the folder; recovered, the project is as the
    // command left it.
    m_box.Expect(IDYES);
    ASSERT_EQ(app.OpenProject(Archive()), 1);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_LEFTOVER_RECOVER));
    EXPECT_TRUE(app.IsProjectModified());
    switch (command) {
    case Command::None:
    case Command::ConvertKeyWithTheOption:
    case Command::ConvertButtonWithTheOption: break;
    case Command::DownloadQuestion:
    case Command::SaveAfterConversion: EXPECT_TRUE(HasTheRung(app)); break;
    case Command::DeviceMemory:
        ASSERT_EQ(app.m_DeviceMemory[0].Items.size(), 1u);
        EXPECT_EQ(app.m_DeviceMemory[0].Items[0].Data.at(0).Values.at(0), 1234);
        break;
    case Command::NewTable: EXPECT_EQ(app.m_VariInfo.count("T1"), 1u); break;
    case Command::Comment: EXPECT_EQ(AsEditorObject(app.m_pCoupler)->GetComment("X7", 1), "start"); break;
    case Command::UserCopies:
        for (const char* copy : {"\n~$p1/p1/mine/Main.tld", "\n~$p1/p1/mine/Download/Main.tld"})
            EXPECT_NE(m_box.Last().text.find(copy), std::string::npos) << m_box.Last().text;
        break;
    }
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
}

INSTANTIATE_TEST_SUITE_P(Commands, UnsavedWorkAtStop,
                         ::testing::Values(Case{Command::None, "NothingWritten"},
                                           Case{Command::DownloadQuestion, "DownloadQuestion"},
                                           Case{Command::SaveAfterConversion, "SaveAfterConversion"},
                                           Case{Command::DeviceMemory, "DeviceMemoryWindow"},
                                           Case{Command::NewTable, "NewVariableTable"},
                                           Case{Command::Comment, "Comment"},
                                           Case{Command::ConvertKeyWithTheOption, "F4WithTheOptionSetBefore"},
                                           Case{Command::ConvertButtonWithTheOption, "ConvertWithTheOptionSetBefore"},
                                           Case{Command::UserCopies, "UserCopies"}),
                         [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

} // namespace

} // namespace unsaved_work_at_stop_test

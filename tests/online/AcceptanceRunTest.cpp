// One engineer's round from an empty project to a verified upload, through
// the dialogs and commands a user reaches, with a picture of each step kept
// under build/artifacts/acceptance_*.png.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Commands/CommandTable.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Dialogs/RemoteDialog.h"
#include "KREditor/Dialogs/ValueDialogs.h"
#include "KRP/Resources/AppResource.h"
#include "OnlineFixture.h"
#include "ProjectDialogs.h"
#include "qt/QtModal.h"

namespace krtest::acceptance_run_test {
namespace {

// A ladder view of a window's size, which draws each cell where the grid puts it.
class ShownView : public TestView {
public:
    explicit ShownView(CKRMXDoc* document) : TestView(document) { m_ClientRect = CRect(0, 0, 1200, 800); }
    int GetStatementsHeight(int n) override { return n * GetLineHeight(0); }
    // The devices to monitor go to the controller while this is set.
    int GetMonitorEntryFlag() override { return entryFlag; }
    void SetMonitorEntryFlag(int flag) override { entryFlag = flag; }
    int entryFlag = 0;
    void Place()
    {
        CContactMemZoneArray* rows = GetDocument()->m_pContactMemZoneArray;
        for (int r = 0; r < rows->GetSize(); ++r)
            for (int c = 0; c < rows->GetAt(r)->GetSize(); ++c)
                rows->GetAt(r)->GetAt(c)->SetMyRect(CRect(c * GetColumnWidth(), r * GetLineHeight(0),
                                                          (c + 1) * GetColumnWidth(), (r + 1) * GetLineHeight(0)));
    }
};

class AcceptanceRun : public OnlineTest {
protected:
    int Run(UINT id, CKRMXDoc* doc, CKRMXView* view)
    {
        const kr::edit::CommandRow* row = kr::edit::FindRow(kr::edit::OnlineCommandRows(), id);
        EXPECT_NE(row, nullptr) << id;
        kr::edit::CommandContext context{id, doc, view, Coupler(), nullptr};
        return row ? row->run(context) : -1;
    }
    // Types one line into the element entry at the cursor, as the user does:
    // the line into the edit field, then OK.
    void Type(CKRMXDoc* doc, ShownView& view, int column, int row, const char* line, const char* shot)
    {
        view.m_CursorColumn = column;
        view.m_CursorRow = row;
        typing = line;
        picture = shot;
        EXPECT_EQ(Coupler()->InputLadder(0, doc, &view, 0), IDOK) << line;
    }
    std::string typing;
    const char* picture = nullptr;
};

TEST_F(AcceptanceRun, FromAnEmptyProjectToAVerifiedUpload)
{
    krtest::NewProjectAnswer project;
    project.name = "Demo";
    project.model = "LQ60E";
    project.folder = m_tmp.File("P").ToUtf8();
    ASSERT_TRUE(kr::CreateDirectories(m_tmp.File("P")));
    project.programs = {{"MAIN1", "1", 1}};
    project.filled = [](QDialog& dialog) {
        const char* name = dynamic_cast<CNewWindow*>(&dialog) ? "acceptance_0_new_project.png"
            : dynamic_cast<CCreateProgDialog*>(&dialog)       ? "acceptance_0_program_list.png"
                                                              : "acceptance_0_new_program.png";
        KeepPicture(&dialog, name);
    };

    struct Runner {
        kr::ModalRunner previous;
        ~Runner() { kr::SetModalRunner(previous); }
    } runner;
    std::string changed;
    std::string shownState;
    runner.previous = kr::SetModalRunner([&, this](QDialog& dialog) {
        const int made = krtest::AnswerProjectDialog(dialog, project);
        if (made != -1)
            return made;
        if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
            select->OnAllSel();
            KeepPicture(select, "acceptance_3_selection.png");
            select->OnOK();
            return dialog.result();
        }
        if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
            KeepPicture(progress, "acceptance_4_download.png");
            EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
            return dialog.result();
        }
        // RUN chosen in the remote run control and executed; the state the
        // dialog shows afterwards is read back from the controller.
        if (auto* remote = dynamic_cast<CRemoteDialog*>(&dialog)) {
            remote->Radio(CRemoteDialog::IDC_RUN)->click();
            m_boxes.Expect(IDYES);
            remote->ExecuteButton()->click();
            remote->UpdatePlcStatus();
            shownState = remote->StateText()->text().toStdString();
            KeepPicture(remote, "acceptance_5_run.png");
            remote->CloseDialog();
            return dialog.result();
        }
        // The new value typed for the device under the cursor, then the
        // dialog's change button; it stays open for the next device until
        // the user closes it.
        if (auto* change = dynamic_cast<CChangeValueDialog*>(&dialog)) {
            changed = change->OperandEdit()->text().toStdString();
            change->ValueEdit()->setText("1234");
            change->findChild<QPushButton*>("Change")->click();
            KeepPicture(change, "acceptance_6_change_value.png");
            change->CloseDialog();
            return dialog.result();
        }
        // The element entry: the line typed into its edit field, then OK.
        auto* edit = dialog.findChild<QLineEdit*>();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (!edit || !buttons)
            return int(QDialog::Rejected);
        if (auto* kinds = dialog.findChild<QComboBox*>())
            kinds->setCurrentIndex(0);
        edit->setText(QString::fromStdString(typing));
        KeepPicture(&dialog, picture);
        buttons->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    });

    // File > New: the project's name, model and folder, then its first program.
    m_app->OnCommand(ID_FILE_NEW);
    ASSERT_EQ(m_app->m_ProjTitle, "Demo");
    ASSERT_EQ(m_app->m_TaskList.size(), 1u);
    const CString data = m_app->GetProjectDataPath();
    auto* doc = dynamic_cast<CKRMXMainDoc*>(m_app->OpenDocumentFile(kr::JoinPath(data, "MAIN1.tld")));
    ASSERT_NE(doc, nullptr);
    ShownView view(doc);
    doc->AddView(&view);

    // The ladder, typed through the element entry.
    doc->InsertLine(0);
    doc->InsertLine(0);
    Type(doc, view, 1, 0, "LD X0", "acceptance_1_entry_contact.png");
    Type(doc, view, 2, 0, "OUT Y0", "acceptance_1_entry_coil.png");
    Type(doc, view, 1, 1, "LD X0", "acceptance_1_entry_second.png");
    Type(doc, view, 2, 1, "MOV D0 D1", "acceptance_1_entry_box.png");

    // Converted and saved.
    EXPECT_EQ(Coupler()->ConvertLadder(&view), 0);
    ASSERT_EQ(doc->OnFileSave(), 1);
    EXPECT_FALSE(doc->IsModified());
    std::vector<std::vector<BYTE>> code;
    for (int n = 0; n < doc->GetContactMemZoneSize(); ++n) {
        const CByteArray* c = doc->GetContactMemZone(n)->GetCode();
        code.emplace_back(c->GetData(), c->GetData() + c->GetSize());
    }
    ASSERT_GE(code.size(), 3u);
    EXPECT_FALSE(code[0].empty());

    // Downloaded; the controller is left stopped.
    m_boxes.Expect(IDNO);
    EXPECT_EQ(Run(2053, doc, &view), 1);
    EXPECT_EQ(doc->m_Downloaded, 1);
    ASSERT_EQ(m_boxes.Count(), 1u) << m_boxes.Last().text;

    // RUN from the remote run control, and monitoring shows the controller's values.
    m_boxes.Clear();
    EXPECT_EQ(Run(2068, doc, &view), 1);
    EXPECT_EQ(shownState, "RUN");
    EXPECT_EQ(sim.RunMode(), 1u);
    EXPECT_EQ(m_boxes.Count(), 1u) << "only the question before executing";
    m_boxes.Clear();
    view.Place();
    EXPECT_EQ(Run(2051, doc, &view), 1);
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().text;
    ASSERT_EQ(view.GetViewMode(), 1);
    CCustomDLL* binding = Coupler()->GetCustomDLL();
    auto cell = [&](int column, int row, const char* operand) {
        CContact* c = doc->GetContact(column, row);
        EXPECT_TRUE(c && c->GetOperand() == CString(operand)) << operand;
        return c ? c->GetMonitorValue() : 99u;
    };
    ASSERT_EQ(Coupler()->RunMonitor(&view), 0);
    EXPECT_EQ(cell(doc->GetColumns(), 0, "Y0"), 0u);
    // The switch wired to X0 closes.
    ASSERT_EQ(binding->OperandBitWrite(Coupler(), &m_app->m_DownloadInfo, "X0", 1, 1), 0);
    sim.Scan(3);
    ASSERT_EQ(Coupler()->RunMonitor(&view), 0);
    EXPECT_EQ(cell(1, 0, "X0"), 1u);
    EXPECT_EQ(cell(doc->GetColumns(), 0, "Y0"), 1u);

    // D0 changed from the change-value dialog on the cursor's device: the
    // program moves it on and the monitor shows it.
    // The box stands at the row's end: its operands are the last two cells.
    const int d0 = doc->GetColumns() - 1;
    view.m_CursorColumn = d0;
    view.m_CursorRow = 1;
    EXPECT_EQ(Run(2070, doc, &view), 1);
    EXPECT_EQ(changed, "D0");
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().text;
    sim.Scan(3);
    ASSERT_EQ(Coupler()->RunMonitor(&view), 0);
    EXPECT_EQ(cell(d0, 1, "D0"), 1234u);
    EXPECT_EQ(cell(d0 + 1, 1, "D1"), 1234u);
    EXPECT_EQ(Run(2909, doc, &view), 1);
    EXPECT_EQ(view.GetViewMode(), 0);

    // Read back into a new project and compared.
    const CString target = m_tmp.File("Uploads");
    ASSERT_TRUE(kr::CreateDirectories(target));
    AnswerUpload(target, "Back", "acceptance_7_upload.png");
    doc->RemoveView(&view);
    m_boxes.Clear();
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDOK);
    m_app->OnCommand(2052);
    EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(IDS_UPLOAD_DONE)) << m_boxes.Last().text;
    auto* back = m_app->OpenDocumentFile(kr::JoinPath(m_app->GetProjectDataPath(), "MAIN1.tld"));
    ASSERT_NE(back, nullptr);
    TestView backView(back);
    back->AddView(&backView);
    EXPECT_EQ(Coupler()->ConvertLadder(&backView), 0);
    std::vector<std::vector<BYTE>> again;
    for (int n = 0; n < back->GetContactMemZoneSize(); ++n) {
        const CByteArray* c = back->GetContactMemZone(n)->GetCode();
        again.emplace_back(c->GetData(), c->GetData() + c->GetSize());
    }
    EXPECT_EQ(again, code);
    back->RemoveView(&backView);
}

} // namespace
} // namespace krtest::acceptance_run_test

// The program download's progress dialog when the download fails: the
// worker's message reaches the user through the user-interface thread, the
// dialog closes by itself and nothing about a restart is asked.
#include <thread>

#include "KREditor/Dialogs/DownloadDialog.h"
#include "OnlineFixture.h"

namespace krtest {
namespace {

// Notes on which thread each box was shown.
class ThreadNotingBoxes : public kr::IMessageBoxService {
public:
    explicit ThreadNotingBoxes(kr::IMessageBoxService* inner) : m_inner(inner) { }
    int Show(const kr::MessageBoxRequest& request) override
    {
        threads.push_back(std::this_thread::get_id());
        return m_inner->Show(request);
    }
    std::vector<std::thread::id> threads;

private:
    kr::IMessageBoxService* m_inner;
};

class DownloadProgress : public OnlineTest { };

TEST_F(DownloadProgress, AFailedDownloadClosesTheDialogWithoutTheRestartQuestion)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = AddProgram(data, "MAIN1", {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CDownloadDialog::InvokeDownloadDlg(nullptr, doc), -1);
    EXPECT_EQ(m_boxes.Count(), 0u);

    // The project is for another model than the controller's (LQ60E).
    m_app->SetPlcModel(100);
    ThreadNotingBoxes noting(&m_boxes);
    kr::IMessageBoxService* previous = kr::SetMessageBoxService(&noting);
    TestView view(doc);
    CDownloadDialog progress;
    progress.SetTarget(&view, doc);
    m_boxes.Expect(IDOK);
    progress.OnInitDialog();
    EXPECT_TRUE(Pump([&] { return !progress.IsBusy(); }));
    kr::SetMessageBoxService(previous);
    EXPECT_EQ(progress.GetResult(), 7);
    EXPECT_EQ(progress.result(), IDOK);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.Last().text.find("LQ60E"), std::string::npos) << m_boxes.Last().text;
    ASSERT_EQ(noting.threads.size(), 1u);
    EXPECT_EQ(noting.threads[0], std::this_thread::get_id());
    EXPECT_EQ(progress.AfterDownload(), 1);
    EXPECT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(sim.Files().size(), 0u);
}

} // namespace
} // namespace krtest

// The program download's progress when the download fails: the worker's
// message reaches the user through the user-interface thread, the progress
// window closes by itself and nothing about a restart is asked. Without a
// window the download runs to its end all the same.
#include <thread>
#include <vector>

#include "EditorUiDouble.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Online/OnlineTransfers.h"
#include "OnlineFixture.h"

namespace krtest::download_progress_test {
namespace {

class DownloadProgress : public OnlineTest { };

TEST_F(DownloadProgress, AFailedDownloadEndsWithoutTheRestartQuestion)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = AddProgram(data, "MAIN1", {"[X0] ~ (Y0)"});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(kr::RunProgramDownload(nullptr, doc), -1);
    EXPECT_EQ(m_boxes.Count(), 0u);

    // The project is for another model than the controller's (LQ60E).
    m_app->SetPlcModel(100);
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "with its window" : "without a window");
        m_boxes.Clear();
        // The thread each box comes on.
        std::vector<std::thread::id> threads;
        m_boxes.onShow = [&](const kr::MessageBoxRequest&) { threads.push_back(std::this_thread::get_id()); };
        std::unique_ptr<CCancelledUi> noWindows = window ? nullptr : std::make_unique<CCancelledUi>();
        int watched = 0;
        kr::ModalRunner runner = kr::SetModalRunner([&](QDialog& dialog) {
            auto* progress = dynamic_cast<CDownloadDialog*>(&dialog);
            EXPECT_NE(progress, nullptr);
            if (!progress)
                return int(QDialog::Rejected);
            ++watched;
            EXPECT_TRUE(progress->IsBusy());
            EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
            EXPECT_EQ(progress->GetResult(), 7);
            EXPECT_EQ(progress->result(), IDOK);
            return progress->result();
        });
        TestView view(doc);
        m_boxes.Expect(IDOK);
        EXPECT_EQ(kr::RunProgramDownload(&view, doc), 7);
        kr::SetModalRunner(runner);
        m_boxes.onShow = nullptr;
        EXPECT_EQ(watched, window ? 1 : 0);
        // The model's refusal only: no restart question follows it.
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_NE(m_boxes.Last().text.find("LQ60E"), std::string::npos) << m_boxes.Last().text;
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads[0], std::this_thread::get_id());
        EXPECT_EQ(sim.Files().size(), 0u);
    }
}

} // namespace
} // namespace krtest::download_progress_test

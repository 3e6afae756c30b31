#pragma once
// The main program with the editor library and the plug-in, a project on
// disk, and the simulator on a loopback port as the controller.
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "../KRP/Document/DocumentFixture.h"
#include "FakeClock.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/UploadDialog.h"
#include "KREditor/Online/Upload.h"
#include "LadderText.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Simulator.h"
#include "UiThread.h"

namespace krtest {

// Keeps a picture of a dialog as build/artifacts/<name> for a person to look at.
inline void KeepPicture(QWidget* widget, const char* name)
{
    EXPECT_TRUE(kr::SaveScreenshot(widget, CString(KR_BIN_DIR) + "/../artifacts/" + name));
}

// The application whose upload dialog the test drives instead of a modal run.
class OnlineApp : public DocumentApp {
public:
    int RunUploadDialog() override { return upload ? upload(&m_UploadData) : -1; }
    // The test process goes on: the end asked for is only noted.
    void ExitProgram(int exitCode) override { exitCodes.push_back(exitCode); }
    std::function<int(UploadData*)> upload;
    std::vector<int> exitCodes;
};

class OnlineTest : public DocumentTest {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        // The upload's private folder lies under the user's data folder.
        ::setenv("XDG_DATA_HOME", m_tmp.Utf8("xdg").c_str(), 1);
        DocumentTest::SetUp();
        // Boxes a worker asks for are shown on this thread, from the posted work.
        kr::SetUiThread();
        const int port = sim.Start(0);
        ASSERT_GT(port, 0);
        WriteRegString(HKEY_CURRENT_USER, kComm, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, kComm, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, kComm, "IPPort", std::to_string(port).c_str());
        clock.SetRealGrace(2000);
        clock.SetPeerQuiet([this] { return sim.Quiet(); });
    }
    void TearDown() override
    {
        kr::ClearUiThread();
        DocumentTest::TearDown();
        ::unsetenv("XDG_DATA_HOME");
        sim.Stop();
    }
    std::unique_ptr<DocumentApp> MakeApp() override { return std::make_unique<OnlineApp>(); }
    OnlineApp& App() { return static_cast<OnlineApp&>(*m_app); }

    static bool Pump(const std::function<bool()>& done) { return krtest::Pump(done); }

    // A program of the open project saved as <name>.tld, of rungs written
    // as ladder text.
    CKRMXMainDoc* AddProgram(const CString& data, const char* name, std::initializer_list<std::string> rungs)
    {
        CKRMXMainDoc* doc = m_app->OnFileNew();
        if (!doc)
            return nullptr;
        int at = 0;
        for (const std::string& rung : rungs)
            doc->InsertStatement(at++, MakeRow(rung, doc->GetColumns(), doc));
        EXPECT_EQ(doc->NewSaveFunc(kr::JoinPath(data, CString(name) + ".tld")), 1);
        return doc;
    }

    // The upload dialog answered as the user does: the new project's name
    // and folder, then OK; watch sees the dialog while it transfers (false)
    // and when it is done (true).
    void AnswerUpload(const CString& folder, const char* name, const char* picture,
                      std::function<void(CUploadDialog&, bool done)> watch = {})
    {
        App().upload = [=](UploadData* record) {
            kr::ModalRunner previous = kr::SetModalRunner([&](QDialog& shown) {
                auto* dialog = dynamic_cast<CUploadDialog*>(&shown);
                EXPECT_NE(dialog, nullptr);
                if (!dialog)
                    return int(QDialog::Rejected);
                dialog->GetName()->setText(name);
                dialog->GetFolder()->setText(QString::fromStdString(folder.Std()));
                KeepPicture(dialog, picture);
                dialog->OnOK();
                if (watch)
                    watch(*dialog, false);
                EXPECT_TRUE(Pump([&] { return !dialog->IsBusy(); }));
                if (watch)
                    watch(*dialog, true);
                return dialog->result();
            });
            const int result = KrUploadProgram(record);
            kr::SetModalRunner(previous);
            return result;
        };
    }

    static constexpr const char* kComm = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
    krsim::CControllerSim sim;
    FakeClock clock;
};

} // namespace krtest

#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "HostDoubles.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/App/MainApp.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "TempDir.h"

namespace krtest {

// The application with the editor library and the plug-in bound from the
// build, without a main window: its status bar texts and window requests
// are noted.
class DocumentApp : public CKRMXMainApp {
public:
    DocumentApp() : CKRMXMainApp(KR_BIN_DIR) { }
    bool HasMainWindow() const override { return mainWindow; }
    void SetStatusBarText(int indicator, const CString& text) override { statusBar[indicator] = text.ToUtf8(); }
    void HideActiveProgramWindow() override { ++hiddenWindows; }
    void ShowNextProgramWindow() override { ++nextWindows; }
    void EnterMenuMode() override { ++menuModes; }
    CView* GetActiveView() override { return activeView; }

    bool mainWindow = false;
    std::map<int, std::string> statusBar;
    int hiddenWindows = 0;
    int nextWindows = 0;
    int menuModes = 0;
    CView* activeView = nullptr;
};

// A program's statements as text, one line per statement, for comparing
// the whole grid.
inline std::vector<std::string> Grid(CKRMXDoc* doc)
{
    std::vector<std::string> out;
    for (CContactMemZone* row : *doc->m_pContactMemZoneArray) {
        std::string line = row->GetKeyString().Std() + "|";
        for (CContact* c : *row)
            line += std::to_string(c->GetLadderSymbol()) + ":" + c->GetOperand().Std() + ":" +
                std::to_string(c->GetBranch()) + " ";
        out.push_back(line);
    }
    return out;
}

// A statement whose first cell is a contact on the operand, the others empty.
inline void SetRow(CKRMXDoc* doc, int row, const char* operand)
{
    CContact* first = doc->GetContactMemZone(row)->GetAt(0);
    first->SetLadderSymbol(SymbolContact);
    first->SetOperand(operand);
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedStore = kr::SetSettingsStore(&m_store);
        m_app = MakeApp();
        m_app->LoadPlugInLibrary();
        ASSERT_NE(m_app->m_pCoupler, nullptr);
    }
    void TearDown() override
    {
        // The documents go before the editor object they reach.
        m_app->GetProgramTemplate().CloseAllDocuments();
        m_app->CloseDaoDatabase();
        m_app->GetEditorPlugIn()->DeletePLC(m_app->m_pCoupler);
        m_app->m_pCoupler = nullptr;
        m_app.reset();
        kr::SetSettingsStore(m_savedStore);
    }

    virtual std::unique_ptr<DocumentApp> MakeApp() { return std::make_unique<DocumentApp>(); }
    CTCoupler* Coupler() const { return m_app->m_pCoupler; }
    CLadderDocTemplate& Programs() const { return m_app->GetProgramTemplate(); }

    // A new program of n statements: rows 0..n-2 hold a contact on X<row>,
    // the last is END.
    CKRMXMainDoc* NewProgram(int n = 1)
    {
        CKRMXMainDoc* doc = m_app->OnFileNew();
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        for (int row = 0; row + 1 < n; ++row) {
            doc->InsertLine(row);
            SetRow(doc, row, ("X" + std::to_string(row)).c_str());
        }
        return doc;
    }

    // An open project "Demo" (no archive yet) under <tmp>/P: its data
    // folder exists and saves write into it.
    CString OpenEmptyProject()
    {
        m_app->SetProjLocation(m_tmp.File("P"));
        m_app->SetProjName("Demo");
        m_app->m_ProjType1 = "LQ60E";
        CString data = m_app->GetProjectDataPath();
        EXPECT_TRUE(kr::CreateDirectories(data));
        return data;
    }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_savedStore = nullptr;
    ScriptedMessageBox m_boxes;
    TempDir m_tmp;
    std::unique_ptr<DocumentApp> m_app;
};

} // namespace krtest

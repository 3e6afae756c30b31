#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "FileSystem.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/App/MainApp.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "Settings.h"
#include "TempDir.h"

namespace krtest {

// Runs the program in this process against the built libraries, with
// settings and user folders of its own.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedStore = kr::SetSettingsStore(&m_store);
        ::setenv("XDG_DATA_HOME", m_home.Utf8("").c_str(), 1);
    }
    void TearDown() override
    {
        kr::SetSettingsStore(m_savedStore);
        ::unsetenv("XDG_DATA_HOME");
    }

    // Two programs run in this order: "Main", then "Sub".
    static std::vector<TaskInfo> MainAndSubTasks()
    {
        std::vector<TaskInfo> tasks(2);
        tasks[0].ProgID = 1;
        tasks[0].ProgName = "Main";
        tasks[0].ExecuteOrder = 1;
        tasks[1].ProgID = 2;
        tasks[1].ProgName = "Sub";
        tasks[1].ExecuteOrder = 2;
        return tasks;
    }

    // The open program document of that title, or null.
    static CKRMXMainDoc* Document(CKRMXMainApp& app, const char* title)
    {
        CArray<CKRMXDoc*, CKRMXDoc*> docs;
        app.GetProgramDocuments(docs);
        for (CKRMXDoc* doc : docs)
            if (doc->GetTitle() == title)
                return dynamic_cast<CKRMXMainDoc*>(doc);
        return nullptr;
    }

    // Makes the started application's project "Demo" for LQ60E under
    // <tmp>/P, with its data folder and an open comment database; the data
    // folder.
    CString StartProject(CKRMXMainApp& app)
    {
        app.SetProjLocation(m_location);
        app.SetProjName("Demo");
        app.m_ProjType1 = "LQ60E";
        CString data = app.GetProjectDataPath();
        EXPECT_TRUE(kr::CreateDirectories(data));
        CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
        EXPECT_NE(app.m_pCoupler->CreateCommentFile(comments), 0);
        EXPECT_EQ(app.OpenDaoDatabase(comments), 1);
        return data;
    }
    // Fills a new program with rows, each marked for conversion after
    // prepare has seen it, converts it and saves it into the data folder.
    static void WriteProgram(CKRMXMainApp& app, const CString& data, const CString& name,
                             const std::vector<std::string>& rows,
                             const std::function<void(size_t, CContactMemZone*)>& prepare = {})
    {
        CKRMXMainDoc* doc = app.OnFileNew();
        ASSERT_NE(doc, nullptr);
        CContactMemZoneArray* array = doc->m_pContactMemZoneArray;
        for (CContactMemZone* s : *array)
            delete s;
        array->RemoveAll();
        for (size_t i = 0; i < rows.size(); ++i) {
            CContactMemZone* s = MakeRow(rows[i], doc->GetColumns(), doc);
            if (prepare)
                prepare(i, s);
            s->SetModified(1);
            array->Add(s);
        }
        CKRMXMainView* view = app.FindProgramView(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(app.m_pCoupler->ConvertLadder(view), 0);
        ASSERT_EQ(doc->NewSaveFunc(kr::JoinPath(data, name + ".tld")), 1);
        doc->OnCloseDocument();
    }
    // Where the application saves that project when it ends.
    CString Archive() const { return kr::JoinPath(m_location, "Demo.qvdf2"); }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_savedStore = nullptr;
    TempDir m_home;
    TempDir m_tmp;
    CString m_location = m_tmp.File("P");
};

} // namespace krtest

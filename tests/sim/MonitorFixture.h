#pragma once
// The editor object bound to the controller-model plug-in, with an
// application, a program document and a ladder view of it, monitoring the
// simulated controller.
#include <memory>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRPlugin/Link/Transfers.h"
#include "LadderText.h"
#include "ScriptedMessageBox.h"
#include "SimProjectFixture.h"

namespace krtest {

// An application that keeps what the monitor writes into the status bar and
// how often the monitor pane was asked to refresh.
class MonitorApp : public TestApp {
public:
    void SetStatusBarText(int indicator, const CString& text) override
    {
        statusIndicator = indicator;
        statusText = text;
    }
    void UpdateMonitorGrid() override { ++gridUpdates; }
    void AddMonitorGridRow(const CString& operand) override { gridRows.push_back(operand.Std()); }

    int statusIndicator = 0;
    CString statusText;
    int gridUpdates = 0;
    std::vector<std::string> gridRows;
};

// A ladder view that keeps the monitor-entry flag and records what it was
// asked to repaint.
class MonitorView : public TestView {
public:
    explicit MonitorView(CKRMXDoc* document) : TestView(document) { m_ClientRect = CRect(0, 0, 800, 600); }
    void InvalidateRect(const CRect& rect, BOOL erase) override { rects.push_back({rect, erase != FALSE}); }
    void Invalidate(BOOL) override { ++wholeRepaints; }
    int GetMonitorEntryFlag() override { return entryFlag; }
    void SetMonitorEntryFlag(int flag) override { entryFlag = flag; }
    int GetStatementsHeight(int n) override { return n * 45; }
    void ShowMonitorStatusPane(BOOL show) override { paneShown = show; }
    void ShowMonEntry(int show) override { monEntryShown = show; }

    struct Repaint {
        CRect rect;
        bool erase;
    };
    std::vector<Repaint> rects;
    int wholeRepaints = 0;
    int entryFlag = 0;
    BOOL paneShown = FALSE;
    int monEntryShown = -1;
};

// The simulated controller with a downloaded project, and the editor
// monitoring it through its own binding of the plug-in.
class MonitorTest : public ProjectTest {
protected:
    MonitorTest() : coupler(new CTCoupler), doc(coupler), view(&doc)
    {
        app.m_DownloadInfo = block.info;
        app.m_DownloadInfo.ProjectMap = &blocks;
        auto* binding = new CCustomDLL(PluginPath());
        binding->InitLibrary(&app.m_DownloadInfo, coupler, nullptr);
        coupler->SetCustomDLL(binding);
        coupler->InitInsTable();
        app.m_pCoupler = coupler;
        app.activeView = &view;
        doc.firstView = &view;
        doc.m_Columns = 6;
        doc.SetTitle("MAIN1");
        doc.m_ProgramName = "MAIN1";
    }
    ~MonitorTest() override
    {
        app.m_MultiMonitor.RemoveAllMonitorView();
        app.m_MultiMonitor.ForgetCycle();
        app.m_pCoupler = nullptr;
        delete coupler;
    }

    // The rows, with the END statement after them, converted by the editor,
    // each cell placed where the view draws it.
    void SetLadder(std::initializer_list<std::string> rows)
    {
        for (const std::string& r : rows)
            doc.m_pContactMemZoneArray->Add(MakeRow(r, doc.m_Columns, &doc));
        doc.m_pContactMemZoneArray->Add(MakeRow("~ #{END}", doc.m_Columns, &doc));
        boxes.AllowUnscripted();
        coupler->ConvertLadder(&view);
        boxes.AllowUnscripted(false);
        boxes.Clear();
        for (int r = 0; r < doc.m_pContactMemZoneArray->GetSize(); ++r) {
            CContactMemZone* s = doc.m_pContactMemZoneArray->GetAt(r);
            for (int c = 0; c < s->GetSize(); ++c)
                s->GetAt(c)->SetMyRect(CRect(c * 65, r * 45, (c + 1) * 65, (r + 1) * 45));
        }
    }
    // The program's object code, as the conversion left it.
    CByteArray Code()
    {
        CByteArray code;
        for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
            if (s->GetCode())
                code.Append(*s->GetCode());
        return code;
    }
    // Downloads the converted program as program 1 ("MAIN1") and puts the
    // controller in RUN; the project's checksum block is the same code.
    void Download()
    {
        const CByteArray code = Code();
        blocks["MAIN1"] = code;
        AddProgram(1, std::vector<BYTE>(code.GetData(), code.GetData() + code.GetSize()));
        WriteProject();
        ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
        sim.SetRunMode(1);
    }
    // The first element of the program with the operand and symbol.
    CContact* Cell(const char* operand, LadderSymbol symbol)
    {
        for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
            for (CContact* c : *s)
                if (c->GetOperand() == operand && c->GetLadderSymbol() == symbol)
                    return c;
        ADD_FAILURE() << "no cell " << operand;
        static CContact none;
        return &none;
    }
    int Tick() { return coupler->RunMonitor(&view); }

    ScriptedMessageBox boxes;
    MonitorApp app;
    BlockMap blocks;
    CTCoupler* coupler;
    TestDoc doc;
    MonitorView view;
};

} // namespace krtest

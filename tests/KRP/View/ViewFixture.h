#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Document/DocumentFixture.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"

namespace krtest {

// The window of a view in tests: notes what the view asks of it.
class FakeLadderWindow : public ILadderViewWindow {
public:
    void InvalidateRect(const CRect* rect, BOOL) override
    {
        if (rect)
            rects.push_back(*rect);
        else
            ++wholeRepaints;
    }
    void OnScrollStateChanged() override { ++scrollChanges; }
    void SetCapture(bool capture) override { captured = capture; }
    int GetLogPixelsY() override { return dpi; }
    int GetDefaultCharWidth() override { return 8; }
    int GetModifierKeys() override { return keys; }
    void TrackPopupMenu(CMenu*, CPoint) override { ++menus; }
    bool HasActiveMdiChild() override { return activeChild; }
    void MaximizeFrame() override { ++maximized; }
    void BringFrameToTop() override { }
    void CloseFrame() override { ++closed; }
    void SetFrameTitle(const CString& text) override { title = text.ToUtf8(); }
    bool RunPrintJob(bool preview) override
    {
        jobs.push_back(preview);
        return !printFails;
    }

    void ClearRepaints()
    {
        rects.clear();
        wholeRepaints = 0;
    }

    std::vector<CRect> rects;
    int wholeRepaints = 0;
    int scrollChanges = 0;
    bool captured = false;
    int dpi = 96;
    int keys = 0;
    int menus = 0;
    bool activeChild = false;
    int maximized = 0;
    int closed = 0;
    std::string title;
    bool printFails = false;
    std::vector<bool> jobs;
};

// A view that notes which statements it was asked to draw and counts the
// monitor ticks, in place of the monitoring engine unless told otherwise.
class NotingView : public CKRMXMainView {
public:
    using CKRMXMainView::CKRMXMainView;
    void DrawStatement(CDC* dc, CContactMemZone* statement, DWORD y, int fromColumn, int toColumn) override
    {
        drawn.push_back(statement);
        CKRMXMainView::DrawStatement(dc, statement, y, fromColumn, toColumn);
    }
    void RunMonitor() override
    {
        ++ticks;
        if (editorTicks)
            CKRMXMainView::RunMonitor();
    }
    void OnUpdate(CView* sender, int hint) override
    {
        updates.push_back(hint);
        CKRMXMainView::OnUpdate(sender, hint);
    }

    std::vector<CContactMemZone*> drawn;
    // The hints of the document's change notices, in order.
    std::vector<int> updates;
    int ticks = 0;
    bool editorTicks = false; // the tick goes on to the editor's monitor cycle
};

// A program document of ladder rows and END, shown in a view of a given
// client size. The program has twelve columns; a column is 65 pixels wide
// and a row 45 high.
class ViewTest : public DocumentTest {
protected:
    void TearDown() override
    {
        // The views go before the documents they show.
        m_views.clear();
        DocumentTest::TearDown();
    }

    CKRMXMainDoc* Program(const std::vector<std::string>& rows)
    {
        CKRMXMainDoc* doc = NewProgram(1);
        if (doc)
            SetRows(doc, rows);
        return doc;
    }

    // The statements of the document become the rows and END.
    static void SetRows(CKRMXMainDoc* doc, const std::vector<std::string>& rows)
    {
        CContactMemZoneArray* array = doc->m_pContactMemZoneArray;
        for (CContactMemZone* s : *array)
            delete s;
        array->RemoveAll();
        for (const std::string& row : rows)
            array->Add(MakeRow(row, doc->GetColumns(), doc));
        array->Add(MakeRow("~ #{END}", doc->GetColumns(), doc));
        int step = 0;
        for (CContactMemZone* s : *array) {
            s->SetModified(0);
            s->SetStep(step);
            step += 4;
        }
    }

    NotingView* Show(CKRMXMainDoc* doc, int width = 1000, int height = 450)
    {
        auto view = std::make_unique<NotingView>(doc);
        view->SetWindow(&m_window);
        view->OnSize(0, width, height);
        m_views.push_back(std::move(view));
        return m_views.back().get();
    }

    // The client point in the middle of a cell, with the view not scrolled.
    static CPoint CellPoint(int column, int row) { return CPoint(column * 65 + 30, row * 45 + 20); }

    static int IndexOf(CKRMXDoc* doc, CContactMemZone* statement)
    {
        for (int i = 0; i < doc->GetContactMemZoneSize(); ++i)
            if (doc->m_pContactMemZoneArray->GetAt(i) == statement)
                return i;
        return -1;
    }

    FakeLadderWindow m_window;
    std::vector<std::unique_ptr<NotingView>> m_views;
};

} // namespace krtest

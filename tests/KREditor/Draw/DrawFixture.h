#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoundEditor.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Coupler/TCoupler.h"
#include "LadderText.h"
#include "RecordingDC.h"
#include "TempDir.h"

namespace krtest {

// A ladder view whose geometry follows the application's settings as the
// real view's does: the statement pitch grows with the device comments.
class DrawView : public TestView {
public:
    explicit DrawView(TestDoc* document) : TestView(document)
    {
        m_ClientRect = CRect(0, 0, 900, 600);
        m_TotalSize = CSize(1000, 2000);
    }
    int GetColumnWidth() override { return App().m_ColumnWidth; }
    int GetLineHeight(int raw) override
    {
        const int h = App().m_LineHeight;
        if (raw == 1 || App().m_DisplayComment != 1)
            return h;
        return m_CommentBytes == 16 ? h + h / 2 : 2 * h;
    }
    void SetClient(CRect client, CSize total)
    {
        m_ClientRect = client;
        m_TotalSize = total;
    }

private:
    static CKRMXApp& App() { return *GetKRMXApp(); }
};

// The editor object with the controller's stop step under test control.
class DrawCoupler : public CTCoupler {
public:
    int GetBreakStep(CView*) override { return breakStep; }
    int breakStep = -1;
};

// The editor object bound to the shipped plug-in over the default device
// table, a document of four columns and its view, and a recording canvas with
// a font 16 pixels high selected (8 pixels a byte), as the view's paint
// leaves it: transparent background, black text.
class DrawTest : public BoundEditorTest<DrawCoupler, TestApp, DrawView> {
protected:
    DrawTest()
    {
        doc.m_Columns = 4;
        view.m_CharHeight = 16;
        font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "View");
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
    }
    ~DrawTest() override { coupler->SetDaoPointer(nullptr); }

    // An open comment database with the given device comments (UTF-8).
    void UseComments(std::initializer_list<std::pair<const char*, const char*>> comments, int kind = 1)
    {
        if (!db.IsOpen()) {
            ASSERT_TRUE(CDaoDatabase::Create(tmp.File("LdrDb.~tmp")));
            ASSERT_TRUE(db.Open(tmp.File("LdrDb.~tmp")));
            coupler->SetDaoPointer(&db);
        }
        for (const auto& [operand, comment] : comments)
            coupler->SetComment(operand, CString::FromUtf8(comment), kind);
    }

    // A cell of the given kind.
    static CContact* NewCell(LadderSymbol symbol, const char* operand = "", const char* sub = "", UINT branch = 0)
    {
        auto* c = new CContact;
        c->SetLadderSymbol(symbol);
        c->SetOperand(operand);
        c->SetSubString(sub);
        c->SetBranch(branch);
        return c;
    }

    // The calls of drawing one cell in the cell rectangle of column 0 of a
    // statement at y 100: x 65 .. 130, y 100 .. 145.
    std::vector<std::string> DrawCell(CContact* cell, CRect rect = CRect(65, 100, 130, 145))
    {
        dc.ClearCalls();
        int column = 0;
        coupler->DrawElement(&dc, &view, rect, column, cell);
        return dc.Calls();
    }

    // The recorded calls that start with the text.
    std::vector<std::string> Only(const char* prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : dc.Calls())
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    // A statement of the document from its text (LadderText.h), as wide as
    // the document.
    CContactMemZone* AddStatement(const std::string& cells)
    {
        CContactMemZone* s = MakeRow(cells, doc.m_Columns, &doc);
        doc.m_pContactMemZoneArray->Add(s);
        return s;
    }

    RecordingDC dc;
    CFont font;
    TempDir tmp;
    CDaoDatabase db;
};

// How the recording canvas writes the selected view font and the colours a
// text is drawn with.
// The one-pixel black pen of outlines and lines.
inline const std::string kPen = " pen(solid,0,0x000000)";

inline std::string ViewText(const char* colour = "0x000000")
{
    return std::string("font(\"View\",16,400) text(") + colour + ") bk(transparent)";
}

// The same text in a font the fitting made smaller, of the given pixels.
inline std::string FittedText(int pixels)
{
    return "font(\"\"," + std::to_string(pixels) + ",400) text(0x000000) bk(transparent)";
}

} // namespace krtest

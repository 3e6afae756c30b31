#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "LadderText.h"
#include "ScriptedMessageBox.h"

namespace krtest {

// A ladder view that inserts and deletes statements at its cursor as the
// program's view does, and moves its cursor when asked.
class EntryView : public TestView {
public:
    using TestView::TestView;
    void InsertStatements(int count) override
    {
        for (int i = 0; i < count; ++i)
            doc->m_pContactMemZoneArray->InsertAt(m_CursorRow, new CContactMemZone(doc));
    }
    void DeleteStatements(int count) override
    {
        for (int i = 0; i < count && m_CursorRow < doc->m_pContactMemZoneArray->GetSize(); ++i) {
            delete doc->m_pContactMemZoneArray->GetAt(m_CursorRow);
            doc->m_pContactMemZoneArray->RemoveAt(m_CursorRow);
        }
    }
    CPoint MoveCursor(int direction, int count) override
    {
        moves.push_back({direction, count});
        if (direction == 1)
            m_CursorColumn = std::min(m_CursorColumn + count, doc->GetColumns());
        return CPoint(m_CursorColumn, m_CursorRow);
    }
};

// A program document of a narrow grid, written and read as ladder text, with
// the editor bound to the shipped plug-in and every message box recorded.
class EntryTest : public BoundEditorTest<CTCoupler, TestApp, EntryView> {
protected:
    static constexpr int kColumns = 8;

    EntryTest()
    {
        doc.m_Columns = kColumns;
        boxes.AllowUnscripted();
    }

    // Replaces the program by one statement per text, each as wide as the grid.
    void Load(std::initializer_list<std::string> rows)
    {
        DeleteRows(*doc.m_pContactMemZoneArray);
        for (const std::string& text : rows)
            doc.m_pContactMemZoneArray->Add(MakeRow(text, kColumns, &doc));
    }
    std::vector<std::string> Program() const { return BlockText(doc.m_pContactMemZoneArray); }

    void At(int column, int row)
    {
        view.m_CursorColumn = column;
        view.m_CursorRow = row;
    }
    void Insert(bool on) { app.m_InsertMode = on ? 1 : 0; }

    // Places at (column, row); the result.
    int Place(int column, int row, LadderSymbol symbol, const char* text, int orFlag = 0)
    {
        At(column, row);
        return coupler->SetToContactMemZone(&view, symbol, text, orFlag);
    }

    // The string ids of the boxes shown so far.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> ids;
        for (const auto& shown : boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    int UndoRecords() const { return doc.m_UndoBuffers.GetSize(); }
    TestUndo* LastUndo() const
    {
        const int n = doc.m_UndoBuffers.GetSize();
        return n > 0 ? static_cast<TestUndo*>(doc.m_UndoBuffers[n - 1]) : nullptr;
    }

    ScriptedMessageBox boxes;
};

} // namespace krtest

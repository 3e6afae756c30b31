#pragma once
// A converted program in its view, edited through the view's own entry
// points and compared, as the program file writer writes it, before an edit
// and after its undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "EditorUiDouble.h"
#include "FakeClipboard.h"
#include "KREditor/Edit/InstructionEntry.h"
#include "ViewFixture.h"

namespace krtest {

// The entry dialog, answered with the line a test has typed in it: the line
// is stored as the dialog's OK stores it.
class TypedEntry : public CCancelledUi {
public:
    TypedEntry() = default;
    TypedEntry(const TypedEntry&) = delete;
    TypedEntry& operator=(const TypedEntry&) = delete;

    int RunInstructionEntry(CKRMXDoc* doc, CKRMXView* view, int command, const CString&) override
    {
        CInstructionEntry entry;
        entry.m_pDoc = doc;
        entry.m_pView = view;
        entry.m_nCommand = command;
        entry.m_strInstruction = line;
        return entry.OnOK(kind, false) == CInstructionEntry::Close ? IDOK : IDCANCEL;
    }

    CString line;
    int kind = CInstructionEntry::kAutomatic;
};

// What the program file holds, readable, with the bytes themselves.
struct ProgramState {
    std::vector<std::string> rows;
    std::vector<int> steps;
    std::vector<int> modified;
    std::vector<DWORD> tops;
    int stepCount = 0;
    int continuationCount = 0;
    int nextContinuation = 0;
    std::string bytes;

    bool operator==(const ProgramState& other) const { return bytes == other.bytes; }
};

inline std::ostream& operator<<(std::ostream& out, const ProgramState& s)
{
    out << "\n";
    for (size_t i = 0; i < s.rows.size(); ++i)
        out << "  " << s.steps[i] << (s.modified[i] ? "*" : " ") << " @" << static_cast<int>(s.tops[i]) << " "
            << s.rows[i] << "\n";
    return out << "  steps " << s.stepCount << ", continuation counters " << s.continuationCount << "/"
               << s.nextContinuation << ", " << s.bytes.size() << " bytes";
}

class UndoViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_app->m_QueryBlockOperation = 1;
        m_boxes.AllowUnscripted();
    }

    // [X0]->(Y0), [X1]->(Y1), [X2]->(Y2) and END, converted.
    CKRMXMainView* ConvertedProgram(std::vector<std::string> rows = {"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)"})
    {
        CKRMXMainDoc* doc = Program(rows);
        CKRMXMainView* view = Show(doc);
        for (CContactMemZone* row : *doc->m_pContactMemZoneArray)
            row->SetModified(1);
        EXPECT_EQ(Coupler()->ConvertLadder(view), 0);
        doc->UpdateAllViews(nullptr);
        return view;
    }

    ProgramState State(CKRMXDoc* doc) const
    {
        ProgramState s;
        for (CContactMemZone* row : *doc->m_pContactMemZoneArray) {
            s.rows.push_back(RowText(row));
            s.steps.push_back(row->GetStep());
            s.modified.push_back(row->IsModified());
            s.tops.push_back(row->GetTopPosition());
        }
        s.stepCount = doc->m_StepCount;
        s.continuationCount = doc->m_ContinuationCount;
        s.nextContinuation = doc->m_NextContinuation;
        s.bytes = StoreBytes([&](CArchive& ar) { Coupler()->SaveLadder(doc, ar); });
        return s;
    }

    static void At(CKRMXView* view, int column, int row)
    {
        view->m_CursorColumn = column;
        view->m_CursorRow = row;
    }
    // Ctrl (or Shift) with a key, as the user holds it.
    static void WithKeys(CKRMXMainView* view, int keys, UINT key)
    {
        view->m_KeyState = keys;
        view->OnKeyDown(key, 1, 0);
        view->m_KeyState = 0;
    }
    static void CtrlLetter(CKRMXMainView* view, char letter)
    {
        view->m_KeyState = KEY_CTRL;
        view->OnChar(static_cast<UINT>(letter - 'A' + 1), 1, 0);
        view->m_KeyState = 0;
    }
    // Types the line into the entry dialog opened with Enter at the cursor.
    void Enter(CKRMXMainView* view, const char* line)
    {
        m_entry.line = line;
        view->OnKeyDown(VK_RETURN, 1, 0);
    }

    FakeClipboard m_clipboard;
    TypedEntry m_entry;
};

} // namespace krtest

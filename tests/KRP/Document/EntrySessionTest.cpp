// A program typed in through the entry rules on a new program of the
// application, converted, saved and opened again.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "FileSystem.h"
#include "KREditor/Edit/InstructionEntry.h"

namespace entry_session_test {

namespace {

using krtest::Grid;

// The view's side of element entry: statements inserted and deleted at the
// cursor through the document, the cursor moved on after each entry.
class SessionView : public krtest::TestView {
public:
    // The view keeps a plain pointer to the document and must be taken off it with RemoveView
    // before the document closes.
    explicit SessionView(CKRMXMainDoc* document) : TestView(document), main(document) { }
    void InsertStatements(int count) override
    {
        // The row stays the same on each pass because an inserted statement pushes the later ones
        // down.
        for (int i = 0; i < count; ++i)
            main->InsertLine(m_CursorRow);
    }
    void DeleteStatements(int count) override
    {
        // The row stays the same here too: the statements below move up into the gap.
        for (int i = 0; i < count; ++i)
            main->DeleteLine(m_CursorRow);
    }
    CPoint MoveCursor(int direction, int count) override
    {
        // Only direction 1 moves the cursor, and it stops at the last column: with 12 columns,
        // column 11 plus 3 gives 12.
        if (direction == 1)
            m_CursorColumn = std::min(m_CursorColumn + count, main->GetColumns());
        return CPoint(m_CursorColumn, m_CursorRow);
    }
    CKRMXMainDoc* main;
};

class EntrySession : public krtest::DocumentTest {
protected:
    // Confirms the line at the cursor with the automatic kind.
    void Type(SessionView& view, int column, int row, const char* line)
    {
        // The cursor has to be in place before OnOK, as the insert and delete callbacks work at
        // its row.
        view.m_CursorColumn = column;
        view.m_CursorRow = row;
        CInstructionEntry entry;
        entry.m_pDoc = view.main;
        entry.m_pView = &view;
        entry.m_strInstruction = line;
        EXPECT_EQ(entry.OnOK(0, false), CInstructionEntry::Close) << line;
    }
};

TEST_F(EntrySession, ATypedProgramConvertsSavesAndOpensAgain)
{
    const CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = NewProgram();
    ASSERT_NE(doc, nullptr);
    SessionView view(doc);
    doc->AddView(&view);

    // Rows 0 and 1 form one block, with OR Y0 as the parallel branch under LD X0; row 2 starts the
    // second block.
    Type(view, 1, 0, "LD X0");
    Type(view, 1, 1, "OR Y0");
    Type(view, 2, 0, "ANI X1");
    Type(view, 3, 0, "OUT Y0");
    Type(view, 1, 2, "LD X2");
    Type(view, 2, 2, "OUT T0 K100");
    EXPECT_EQ(m_boxes.Count(), 0u);
    // Typed rows 0, 1 and 2 plus END make four statements.
    EXPECT_EQ(doc->GetContactMemZoneSize(), 4);

    // The snapshots of grid and code are taken after the conversion, so they hold what the save
    // will write.
    ASSERT_EQ(Coupler()->ConvertLadder(&view), 0);
    const std::vector<std::string> grid = Grid(doc);
    const std::vector<BYTE> code(doc->m_ProgramCode.GetData(),
                                 doc->m_ProgramCode.GetData() + doc->m_ProgramCode.GetSize());
    ASSERT_FALSE(code.empty());
    auto mnemonics = [&](int row) {
        std::vector<CString> lines;
        // The range starts as a single row, yet asking for row 0 must also list OR Y0 from row 1,
        // so the whole block is put out.
        int first = row;
        int last = row;
        Coupler()->OutputLadderBlock(&view, first, last, lines);
        std::vector<std::string> out;
        for (const CString& line : lines)
            out.push_back(line.Std());
        return out;
    };
    EXPECT_EQ(mnemonics(0), (std::vector<std::string>{"LD X0", "OR Y0", "ANI X1", "OUT Y0"}));
    EXPECT_EQ(mnemonics(2), (std::vector<std::string>{"LD X2", "OUT T0 K100"}));

    const CString path = kr::JoinPath(data, "Main.tld");
    ASSERT_EQ(doc->NewSaveFunc(path), 1);
    // The view lives on the test's stack, so it leaves the document before closing. From here on
    // only the copies in grid and code are compared.
    doc->RemoveView(&view);
    doc->OnCloseDocument();

    CKRMXMainDoc* reopened = m_app->OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Grid(reopened), grid);
    EXPECT_EQ(std::vector<BYTE>(reopened->m_ProgramCode.GetData(),
                                reopened->m_ProgramCode.GetData() + reopened->m_ProgramCode.GetSize()),
              code);
}

} // namespace

} // namespace entry_session_test

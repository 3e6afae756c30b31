#include <functional>
#include <utility>
#include <vector>

#include "DocumentFixture.h"
#include "Interface/DownloadInfo.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Edit/UndoScope.h"
#include "KRP/Project/ProjectContainer.h"

namespace undo_record_test {

namespace {

using krtest::Grid;
using krtest::SetRow;

class UndoRecordTest : public krtest::DocumentTest {
protected:
    // A program of n statements converted as the conversion leaves one:
    // statement i carries four bytes of i, the program's code is
    // theirs in order, and so is its entry in the code table.
    CKRMXMainDoc* ConvertedProgram(int n)
    {
        CKRMXMainDoc* doc = NewProgram(n);
        for (int row = 0; row < n; ++row)
            SetCode(doc, row, static_cast<BYTE>(row));
        RebuildCode(doc);
        return doc;
    }
    static void SetCode(CKRMXDoc* doc, int row, BYTE value)
    {
        CContactMemZone* statement = doc->GetContactMemZone(row);
        statement->SetModified(0);
        statement->GetCode()->RemoveAll();
        for (int i = 0; i < 4; ++i)
            statement->GetCode()->Add(value);
    }
    // What a conversion leaves beside the statements.
    void RebuildCode(CKRMXMainDoc* doc)
    {
        doc->m_ProgramCode.RemoveAll();
        for (CContactMemZone* statement : *doc->GetContactMemZoneArray())
            doc->m_ProgramCode.Append(*statement->GetCode());
        m_app->m_ProgramObjects[doc->GetTitle()] = doc->m_ProgramCode;
    }
    static std::vector<BYTE> Bytes(const CByteArray& bytes) { return {bytes.begin(), bytes.end()}; }
};

// Each kind of record, made before its edit, gives back exactly the grid
// the edit started from.
TEST_F(UndoRecordTest, EveryKindOfRecordRestoresTheGridExactly)
{
    struct Case {
        const char* name;
        std::function<int(CUndoBuffer*, CKRMXMainDoc*, CView*)> record;
        std::function<void(CKRMXMainDoc*)> edit;
        int rowsAfterEdit;
    };
    const Case cases[] = {
        {"line insert", [](CUndoBuffer* u, CKRMXMainDoc* d, CView* v) { return u->SetLineInsert(d, v, 3, 4); },
         [](CKRMXMainDoc* d) {
             d->InsertLine(3);
             d->InsertLine(3);
             SetRow(d, 3, "Y0");
             SetRow(d, 6, "Y1");
         },
         12},
        // The edit deletes row 3 of the block 2..4 and keeps the others.
        {"line delete with kept rows",
         [](CUndoBuffer* u, CKRMXMainDoc* d, CView* v) { return u->SetLineDelete(d, v, 2, 4, 1); },
         [](CKRMXMainDoc* d) {
             d->DeleteLine(3);
             SetRow(d, 2, "M1");
         },
         9},
        {"element change",
         [](CUndoBuffer* u, CKRMXMainDoc* d, CView* v) { return u->SetElementChange(d, v, 0, 2, -1, 3); },
         [](CKRMXMainDoc* d) {
             SetRow(d, 2, "M7");
             d->GetContact(2, 3)->SetLadderSymbol(SymbolLine);
         },
         10},
        {"element change with an inserted line",
         [](CUndoBuffer* u, CKRMXMainDoc* d, CView* v) {
             int r = u->SetElementChangeRow(d, v, 0, 1, 5);
             d->SetInsertedLinesToUndoBuffer(5, 1);
             return r;
         },
         [](CKRMXMainDoc* d) {
             d->InsertLine(5);
             SetRow(d, 6, "T0");
         },
         11},
        {"whole program", [](CUndoBuffer* u, CKRMXMainDoc*, CView* v) { return u->SetReplacingLadder(v); },
         [](CKRMXMainDoc* d) {
             d->DeleteLine(0);
             d->DeleteLine(0);
             SetRow(d, 4, "C0");
             d->InsertLine(7);
         },
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKRMXMainDoc* doc = NewProgram(10);
        doc->m_StepCount = 37;
        krtest::TestView view(doc);
        doc->AddView(&view);
        const std::vector<std::string> before = Grid(doc);

        CUndoBuffer* record = doc->MakeUndoBuffer();
        ASSERT_EQ(c.record(record, doc, &view), 1);
        EXPECT_EQ(doc->GetContactMemZoneSize(), 10);
        c.edit(doc);
        doc->m_StepCount = 50;
        ASSERT_EQ(doc->GetContactMemZoneSize(), c.rowsAfterEdit);

        EXPECT_EQ(record->UndoData(doc, &view), 1);
        EXPECT_EQ(Grid(doc), before);
        EXPECT_EQ(doc->m_StepCount, 37);
        EXPECT_EQ(doc->IsModified(), 1);
        // The statements now belong to the document.
        EXPECT_EQ(record->m_Statements.GetSize(), 0);
        for (CContactMemZone* row : *doc->GetContactMemZoneArray())
            EXPECT_EQ(row->GetDocument(), doc);
        doc->RemoveUndoBuffer();
        doc->RemoveView(&view);
        doc->OnCloseDocument();
    }
}

TEST_F(UndoRecordTest, RecordersKeepTheRangesTheyAreGiven)
{
    CKRMXMainDoc* doc = NewProgram(10);
    CUndoBuffer* insert = doc->MakeUndoBuffer();
    ASSERT_EQ(insert->SetLineInsert(doc, nullptr, 3, 4), 1);
    EXPECT_EQ(insert->m_Statements.GetSize(), 7);
    EXPECT_EQ(insert->m_InsertStart, 3);
    EXPECT_EQ(insert->m_InsertCount, 2);
    insert->AddLineInsert(5, 3);
    EXPECT_EQ(insert->m_InsertStart, 5);
    EXPECT_EQ(insert->m_InsertCount, 5);

    CUndoBuffer* erase = doc->MakeUndoBuffer();
    ASSERT_EQ(erase->SetLineDelete(doc, nullptr, 2, 4, 1), 1);
    EXPECT_EQ(erase->m_InsertStart, 2);
    EXPECT_EQ(erase->m_InsertCount, 2);
    EXPECT_EQ(erase->m_Statements.GetSize(), 3);
    EXPECT_EQ(erase->m_Column, doc->GetColumns());
}

TEST_F(UndoRecordTest, RecordingNeverGrowsTheProgram)
{
    CKRMXMainDoc* doc = NewProgram(10);
    CUndoBuffer* record = doc->MakeUndoBuffer();
    ASSERT_EQ(record->SetElementChange(doc, nullptr, 0, 5, -1, 20), 1);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 10);
    EXPECT_EQ(record->m_Statements.GetSize(), 5);

    CUndoBuffer* beyond = doc->MakeUndoBuffer();
    ASSERT_EQ(beyond->SetElementDelete(doc, nullptr, 0, 30, -1, 40), 1);
    EXPECT_EQ(beyond->m_First, 9);
    EXPECT_EQ(beyond->m_Statements.GetSize(), 1);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 10);

    // A program without statements gives nothing to record.
    doc->DeleteAllStatements();
    CUndoBuffer* empty = doc->MakeUndoBuffer();
    EXPECT_EQ(empty->SetReplacingLadder(nullptr), 0);
    EXPECT_EQ(empty->SetElementChange(doc, nullptr, 0, 0, -1, 0), 0);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 0);
}

TEST_F(UndoRecordTest, TheEleventhRecordFreesTheOldest)
{
    CKRMXMainDoc* doc = NewProgram(3);
    doc->RemoveUndoBuffer();
    doc->SetInsertedLinesToUndoBuffer(0, 1);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);

    std::vector<CUndoBuffer*> made;
    for (int i = 0; i < 11; ++i)
        made.push_back(doc->MakeUndoBuffer());
    ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(doc->m_UndoBuffers[i], made[static_cast<size_t>(i) + 1]);
    doc->MakeUndoBuffer();
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 10);
    EXPECT_EQ(doc->m_UndoBuffers[0], made[2]);
}

// An edit that is refused takes its record back without costing any of the
// history, even with the list full.
TEST_F(UndoRecordTest, ARefusedEditLeavesTheHistoryAsItWas)
{
    CKRMXMainDoc* doc = NewProgram(3);
    for (int i = 0; i < 10; ++i)
        doc->MakeUndoBuffer()->SetElementChangeRow(doc, nullptr, 0, 1, 0);
    std::vector<CUndoBuffer*> history(doc->m_UndoBuffers.begin(), doc->m_UndoBuffers.end());
    {
        CUndoScope refused(doc, Coupler());
        ASSERT_TRUE(refused);
        refused->SetReplacingLadder(nullptr);
        EXPECT_EQ(Coupler()->GetUndoBuffer(), refused.Get());
    }
    EXPECT_EQ(std::vector<CUndoBuffer*>(doc->m_UndoBuffers.begin(), doc->m_UndoBuffers.end()), history);
    EXPECT_EQ(Coupler()->GetUndoBuffer(), nullptr);

    CUndoBuffer* kept = nullptr;
    {
        CUndoScope edit(doc, Coupler());
        kept = edit.Get();
        edit.Commit();
    }
    EXPECT_EQ(doc->m_UndoBuffers[9], kept);
    EXPECT_EQ(doc->m_UndoBuffers[0], history[1]);
    EXPECT_EQ(Coupler()->GetUndoBuffer(), kept);
}

// The editor's current record is never left pointing at a freed record,
// however the document frees it.
TEST_F(UndoRecordTest, TheEditorNeverKeepsAFreedRecord)
{
    CKRMXMainDoc* doc = NewProgram(3);
    Coupler()->SetUndoBuffer(doc->MakeUndoBuffer());
    doc->RemoveUndoBuffer();
    EXPECT_EQ(Coupler()->GetUndoBuffer(), nullptr);

    Coupler()->SetUndoBuffer(doc->MakeUndoBuffer());
    for (int i = 0; i < 11; ++i)
        doc->MakeUndoBuffer();
    EXPECT_EQ(Coupler()->GetUndoBuffer(), nullptr);

    Coupler()->SetUndoBuffer(doc->MakeUndoBuffer());
    doc->OnCloseDocument();
    EXPECT_EQ(Coupler()->GetUndoBuffer(), nullptr);
}

TEST_F(UndoRecordTest, CommentRecordsPutTheCommentBackAndLeaveTheSteps)
{
    CString file = m_tmp.File(CProjectContainer::kCommentFile);
    ASSERT_NE(Coupler()->CreateCommentFile(file), 0);
    ASSERT_EQ(m_app->OpenDaoDatabase(file), 1);
    CKRMXMainDoc* doc = NewProgram(2);
    doc->m_StepCount = 12;
    struct Case {
        int kind;
        int commentKind;
        const char* key;
    };
    for (const Case& c : {Case{OperationDeviceComment, 1, "X0"}, Case{OperationLabelComment, 0, "P1"}}) {
        Coupler()->SetComment(c.key, CString::FromUtf8("启动"), c.commentKind);
        CUndoBuffer* record = doc->MakeUndoBuffer();
        ASSERT_EQ(record->SetComment(c.kind, c.key, CString::FromUtf8("启动")), 1);
        Coupler()->SetComment(c.key, CString::FromUtf8("停止"), c.commentKind);
        doc->m_StepCount = 20;

        EXPECT_EQ(record->UndoData(doc, nullptr), 1);
        EXPECT_EQ(Coupler()->GetComment(c.key, c.commentKind).ToUtf8(), "启动");
        EXPECT_EQ(doc->m_StepCount, 20);
        doc->RemoveUndoBuffer();
    }
}

TEST_F(UndoRecordTest, UndoingAnInsertionMovesTheCursorBackIntoTheProgram)
{
    CKRMXMainDoc* doc = NewProgram(5);
    krtest::TestView view(doc);
    doc->AddView(&view);
    CUndoBuffer* record = doc->MakeUndoBuffer();
    ASSERT_EQ(record->SetLineInsert(doc, &view, 2, 4), 1);
    for (int i = 0; i < 3; ++i)
        doc->InsertLine(2);
    view.m_CursorRow = 7;
    view.m_SelectActive = 1;
    view.m_SelectEndRow = 6;
    ASSERT_EQ(record->UndoData(nullptr, &view), 1);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 5);
    EXPECT_EQ(view.m_CursorRow, 4);
    EXPECT_EQ(view.m_SelectActive, 0);
    EXPECT_EQ(view.m_SelectEndRow, 0);
    doc->RemoveView(&view);
}

// The program an undo gives back is compared with the controller as it was
// converted then: its code, its entry in the code table (whatever it held,
// or none) and its checksum, which need not be its code's (a program
// changed while the controller runs keeps the controller's until the change
// went through).
TEST_F(UndoRecordTest, AnUndoPutsBackTheConvertedStateOfTheProgramItRestores)
{
    struct Case {
        const char* name;
        std::function<int(CUndoBuffer*, CKRMXMainDoc*)> record;
        std::function<void(CKRMXMainDoc*)> edit;
    };
    const Case cases[] = {
        // Each edit converted: the rows it changed get code of their own.
        {"element change", [](CUndoBuffer* u, CKRMXMainDoc* d) { return u->SetElementChange(d, nullptr, 0, 1, -1, 1); },
         [](CKRMXMainDoc* d) {
             SetRow(d, 1, "M1");
             SetCode(d, 1, 41);
         }},
        {"line delete", [](CUndoBuffer* u, CKRMXMainDoc* d) { return u->SetLineDelete(d, nullptr, 1, 1, 0); },
         [](CKRMXMainDoc* d) { d->DeleteLine(1); }},
        {"whole program", [](CUndoBuffer* u, CKRMXMainDoc* d) { return u->SetReplacingLadder(d->GetFirstView()); },
         [](CKRMXMainDoc* d) {
             SetRow(d, 0, "M0");
             SetCode(d, 0, 40);
             SetCode(d, 2, 42);
         }},
    };
    struct Entry {
        const char* name;
        std::function<void(CKRMXMainDoc*, BlockMap&)> set;
    };
    const Entry entries[] = {
        {"the program's code", [](CKRMXMainDoc*, BlockMap&) {}},
        {"code of its own", [](CKRMXMainDoc* d, BlockMap& t) { t[d->GetTitle()].Add(0x77); }},
        {"none", [](CKRMXMainDoc* d, BlockMap& t) { t.erase(d->GetTitle()); }},
    };
    for (const Case& c : cases)
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(c.name) + ", table entry: " + e.name);
            CKRMXMainDoc* doc = ConvertedProgram(4);
            krtest::TestView view(doc);
            doc->AddView(&view);
            BlockMap& table = m_app->m_ProgramObjects;
            e.set(doc, table);
            doc->SetLadderCheckSum(0x12345678);
            const std::vector<BYTE> code = Bytes(doc->m_ProgramCode);
            const bool hadEntry = table.count(doc->GetTitle()) > 0;
            const std::vector<BYTE> entry = hadEntry ? Bytes(table[doc->GetTitle()]) : std::vector<BYTE>{};

            CUndoBuffer* record = doc->MakeUndoBuffer();
            ASSERT_EQ(c.record(record, doc), 1);
            c.edit(doc);
            RebuildCode(doc);
            doc->SetLadderCheckSum(0x0BADC0DE);

            EXPECT_EQ(record->UndoData(doc, &view), 1);
            EXPECT_EQ(Bytes(doc->m_ProgramCode), code);
            EXPECT_EQ(doc->GetLadderCheckSum(), 0x12345678u);
            EXPECT_EQ(table.count(doc->GetTitle()) > 0, hadEntry);
            if (hadEntry && table.count(doc->GetTitle()) > 0) {
                EXPECT_EQ(Bytes(table[doc->GetTitle()]), entry);
            }
            for (CContactMemZone* row : *doc->GetContactMemZoneArray())
                EXPECT_FALSE(row->IsModified());
            doc->RemoveUndoBuffer();
            doc->RemoveView(&view);
            doc->OnCloseDocument();
        }
}

// Where the record cannot vouch for the code (a row was converted beside
// it, also one that waited for its conversion when the record was made),
// the rows it puts back wait for a conversion, and the code it kept is not
// put back.
TEST_F(UndoRecordTest, AnUndoTheRecordCannotVouchForLeavesTheRowsUnconverted)
{
    struct Case {
        const char* name;
        std::function<void(CKRMXMainDoc*)> beforeRecord;
        std::function<void(CKRMXMainDoc*)> beside;
    };
    const Case cases[] = {
        {"another row converted anew beside the record", [](CKRMXMainDoc*) {},
         [](CKRMXMainDoc* d) { SetCode(d, 2, 0x55); }},
        {"a row then waiting for its conversion, converted since",
         [](CKRMXMainDoc* d) { d->GetContactMemZone(2)->SetModified(1); }, [](CKRMXMainDoc* d) { SetCode(d, 2, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKRMXMainDoc* doc = ConvertedProgram(4);
        c.beforeRecord(doc);
        CUndoBuffer* record = doc->MakeUndoBuffer();
        ASSERT_EQ(record->SetElementChange(doc, nullptr, 0, 1, -1, 1), 1);
        SetRow(doc, 1, "M1");
        SetCode(doc, 1, 0x44);
        c.beside(doc);
        RebuildCode(doc);
        const std::vector<BYTE> now = Bytes(doc->m_ProgramCode);

        ASSERT_EQ(record->UndoData(doc, nullptr), 1);
        std::vector<int> waiting;
        for (int row = 0; row < doc->GetContactMemZoneSize(); ++row)
            if (doc->GetContactMemZone(row)->IsModified())
                waiting.push_back(row);
        EXPECT_EQ(waiting, std::vector<int>{1});
        EXPECT_EQ(Bytes(doc->m_ProgramCode), now);
        doc->RemoveUndoBuffer();
        doc->OnCloseDocument();
    }
}

// A program that waits for a conversion anyway, for a row marked for one
// or only for a row the conversion refused, is converted whole before its
// code is used again: the rows an undo puts back keep the marks they had
// when the record was made, though the record cannot vouch for the code.
TEST_F(UndoRecordTest, AnUndoInAProgramThatWaitsForAConversionKeepsTheRowsMarks)
{
    struct Case {
        const char* name;
        std::function<void(CKRMXMainDoc*)> waiting;
    };
    const Case cases[] = {
        {"a row marked for a conversion", [](CKRMXMainDoc* d) { d->GetContactMemZone(3)->SetModified(1); }},
        {"a row refused by the conversion, not marked",
         [](CKRMXMainDoc* d) {
             d->GetContactMemZone(3)->GetCode()->RemoveAll();
             d->GetContactMemZone(3)->SetConvertError(1);
         }},
    };
    // Each row's marks: waiting for a conversion, refused by one.
    const auto marks = [](CKRMXMainDoc* d) {
        std::vector<std::pair<int, int>> rows;
        for (CContactMemZone* statement : *d->GetContactMemZoneArray())
            rows.emplace_back(statement->IsModified(), statement->IsConvertError());
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKRMXMainDoc* doc = ConvertedProgram(4);
        c.waiting(doc);
        RebuildCode(doc);
        const auto before = marks(doc);
        CUndoBuffer* record = doc->MakeUndoBuffer();
        ASSERT_EQ(record->SetElementChange(doc, nullptr, 0, 1, -1, 1), 1);
        SetRow(doc, 1, "M1");
        SetCode(doc, 1, 0x44);
        SetCode(doc, 2, 0x55);
        RebuildCode(doc);

        ASSERT_EQ(record->UndoData(doc, nullptr), 1);
        EXPECT_EQ(marks(doc), before);
        doc->RemoveUndoBuffer();
        doc->OnCloseDocument();
    }
}

// A conversion before saving records the program so that it can be undone;
// when it changes nothing it takes that record back, and only that one.
TEST_F(UndoRecordTest, AConversionThatChangesNothingLeavesTheHistoryAlone)
{
    CString path = m_tmp.File("Main.tld");
    CKRMXMainDoc* doc = NewProgram();
    ASSERT_EQ(doc->NewSaveFunc(path), 1);
    krtest::TestView view(doc);
    doc->AddView(&view);
    CUndoBuffer* earlier = doc->MakeUndoBuffer();
    earlier->SetReplacingLadder(&view);
    doc->SetModifiedFlag(1);
    EXPECT_EQ(doc->OnFileSave(), 1);
    ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 1);
    EXPECT_EQ(doc->m_UndoBuffers[0], earlier);

    // A changed statement is converted: that conversion can be undone.
    SetRow(doc, 0, "X0");
    doc->InsertLine(0);
    SetRow(doc, 0, "X1");
    doc->GetContactMemZone(0)->GetAt(1)->SetLadderSymbol(SymbolLine);
    doc->GetContactMemZone(0)->GetAt(2)->SetLadderSymbol(SymbolOut);
    doc->GetContactMemZone(0)->GetAt(2)->SetOperand("Y1");
    doc->SetModifiedFlag(1);
    EXPECT_EQ(doc->OnFileSave(), 1);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 2);
    doc->RemoveView(&view);
}

} // namespace

} // namespace undo_record_test

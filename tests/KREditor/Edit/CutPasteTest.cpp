// Copy and paste keep every element of several cells whole, whether the
// block comes from this program's copy or another running program left it
// on the clipboard, and the conversion after the paste sees no other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "FakeClipboard.h"
#include "Interface/CutBuffer.h"
#include "KREditor/Edit/ClipboardBlock.h"
#include "LadderText.h"
#include "ScriptedMessageBox.h"

namespace cut_paste_test {

namespace {

using krtest::BlockText;
using Lines = std::vector<std::string>;

constexpr UINT kBoxCut = 1123;

class CutPaste : public krtest::BoundEditor {
protected:
    CutPaste()
    {
        doc.SetTitle("MAIN");
        doc.m_ProgramName = "MAIN";
        app.m_QueryBlockOperation = 1;
        boxes.AllowUnscripted();
    }

    // The rows and END.
    void SetProgram(int columns, const Lines& rows)
    {
        doc.m_Columns = columns;
        for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
            delete s;
        doc.m_pContactMemZoneArray->RemoveAll();
        for (const std::string& r : rows)
            doc.m_pContactMemZoneArray->Add(krtest::MakeRow(r, columns, &doc));
        doc.m_pContactMemZoneArray->Add(krtest::MakeRow("~ #{END}", columns, &doc));
    }
    Lines Rows() const { return BlockText(doc.m_pContactMemZoneArray); }
    void Select(int c1, int r1, int c2, int r2)
    {
        view.m_SelectActive = 1;
        view.m_SelectAll = 0;
        view.m_SelectStartColumn = c1;
        view.m_SelectStartRow = r1;
        view.m_SelectEndColumn = c2;
        view.m_SelectEndRow = r2;
    }
    // The view's paste command at the cursor, then a conversion.
    void PasteAndConvert()
    {
        if (kr::edit::TakeFromClipboard(app.m_CutBuffer) >= 0)
            coupler->CutBuffer(&view, 3);
        coupler->ConvertLadder(&view);
    }
    std::vector<BYTE> Clipboard()
    {
        std::vector<BYTE> block;
        clipboard.GetData(kr::edit::kClipboardFormat, block);
        return block;
    }
    static CContact* Cell(LadderSymbol symbol, const char* operand = "")
    {
        auto* c = new CContact;
        c->SetLadderSymbol(symbol);
        c->SetOperand(operand);
        return c;
    }

    krtest::FakeClipboard clipboard;
    krtest::ScriptedMessageBox boxes;
};

// A selection whose edge lies inside an instruction box, a compare contact
// or an output box is refused, and the clipboard keeps the block it held:
// part of a compare contact pasted at the end of a branch was an element the
// conversion took the wrong cell for.
TEST_F(CutPaste, ASelectionEdgeInsideAnElementIsRefused)
{
    SetProgram(12,
               {"[X0] ?{= D0 K10} ~ (Y0)", "[X1] ~ {MOV K1 D0}",
                "[X2] @OutBox:F @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2 ~ ."});
    struct Case {
        const char* what;
        int c1, r1, c2, r2;
        bool copied;
    };
    const Case cases[] = {
        {"up to a compare contact's first cell", 1, 0, 2, 0, false},
        {"up to its middle cell", 1, 0, 3, 0, false},
        {"from its middle cell", 3, 0, 5, 0, false},
        {"from its last cell", 4, 0, 5, 0, false},
        {"the compare contact whole", 2, 0, 4, 0, true},
        {"into a box", 9, 1, 10, 1, false},
        {"into an output box", 1, 2, 3, 2, false},
        {"out of an output box", 4, 2, 6, 2, false},
        {"a rectangle of whole elements", 1, 0, 1, 2, true},
    };
    for (const Case& c : cases) {
        clipboard.Empty();
        clipboard.SetData(kr::edit::kClipboardFormat, {1, 2, 3});
        boxes.Clear();
        Select(c.c1, c.r1, c.c2, c.r2);
        coupler->CutBuffer(&view, 1);
        if (c.copied) {
            EXPECT_EQ(boxes.Count(), 0u) << c.what;
            EXPECT_EQ(Clipboard().size(), kr::edit::kBlockSize) << c.what;
        } else {
            ASSERT_EQ(boxes.Count(), 1u) << c.what;
            EXPECT_EQ(boxes.Last().stringId, kBoxCut) << c.what;
            EXPECT_EQ(Clipboard(), (std::vector<BYTE>{1, 2, 3})) << c.what;
        }
    }
}

// Pasted cells that land inside an element turn what is left of it into
// lines, an output box as well as a compare contact.
TEST_F(CutPaste, ThePasteLeavesNoPartOfAnElementItLandsIn)
{
    struct Case {
        const char* what;
        std::string row;
        int column;
        std::string expected;
    };
    const Case cases[] = {
        {"a compare contact", "[X0] ?{= D0 K10} ~ (Y0)", 3, "|[X0] - [X5] - - - - - - - - (Y0)"},
        {"an output box", "[X0] @OutBox:F @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2 ~ .", 4,
         "|[X0] - - [X5] - - - - - - - ."},
        {"behind an output box", "[X0] @OutBox:F @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2 ~ .", 6,
         "|[X0] @OutBox:F @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2 [X5] - - - - - ."},
    };
    for (const Case& c : cases) {
        SetProgram(12, {"[X5] ~ (Y5)", c.row});
        view.m_SelectActive = 0;
        view.m_CursorColumn = 1;
        view.m_CursorRow = 0;
        coupler->CutBuffer(&view, 1);
        view.m_CursorColumn = c.column;
        view.m_CursorRow = 1;
        coupler->CutBuffer(&view, 3);
        EXPECT_EQ(Rows()[1], c.expected) << c.what;
    }
}

// An output box holds a calculation number of its program while it stands:
// pasted cells that overwrite its first cell or land inside it, and a cut of
// it, give the number back for the next output box; a pasted output box
// takes the lowest free number, never its source's.
TEST_F(CutPaste, OutputBoxesTakeAndGiveBackTheirCalculationNumbers)
{
    const std::string box = "[X0] @OutBox:F/7 @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2 ~ .";
    struct Case {
        const char* what;
        int column;
        bool givenBack;
    };
    const Case cases[] = {
        {"pasted over its first cell", 2, true},
        {"pasted inside it", 4, true},
        {"pasted behind it", 6, false},
    };
    for (const Case& c : cases) {
        SetProgram(12, {"[X5] ~ (Y5)", box});
        doc.SetCalcFlag(7, 1);
        view.m_SelectActive = 0;
        view.m_CursorColumn = 1;
        view.m_CursorRow = 0;
        coupler->CutBuffer(&view, 1);
        view.m_CursorColumn = c.column;
        view.m_CursorRow = 1;
        coupler->CutBuffer(&view, 3);
        EXPECT_EQ(doc.m_CalcFlags[7], c.givenBack ? 0 : 1) << c.what;
        doc.SetCalcFlag(7, 0);
    }

    SetProgram(12, {"[X5] ~ (Y5)", box});
    doc.SetCalcFlag(7, 1);
    Select(2, 1, 5, 1);
    coupler->CutBuffer(&view, 1);
    view.m_SelectActive = 0;
    view.m_CursorColumn = 9;
    view.m_CursorRow = 0;
    coupler->CutBuffer(&view, 3);
    EXPECT_EQ(Rows()[0], "|[X5] - - - - - - - @OutBox:F/0 @OutBoxInner:D0 @OutBoxClosing @OutBoxLast:D2");
    EXPECT_EQ(doc.m_CalcFlags[0], 1);
    EXPECT_EQ(doc.m_CalcFlags[7], 1) << "the source's number was taken from it";

    // Cut out of its row, and with its whole statement.
    Select(2, 1, 5, 1);
    coupler->CutBuffer(&view, 2);
    EXPECT_EQ(doc.m_CalcFlags[7], 0) << "the cut kept the number";
    EXPECT_EQ(doc.m_CalcFlags[0], 1);
    Select(1, 0, 12, 0);
    view.m_SelectAll = 1;
    coupler->CutBuffer(&view, 2);
    EXPECT_EQ(doc.m_CalcFlags[0], 0) << "the cut of the statement kept the number";
}

// Blocks that no copy makes, as another running program can leave them on
// the clipboard: each is refused with its message, and neither the program
// nor the cut buffer changes. A coil at the start of a row of ten cells that
// end in the first cell of a box, with the output flag clear, pasted at
// column 1 of a parallel branch in a program of 14 columns in overwrite
// mode: the conversion took the coil for the row's rightmost element and
// ended the program. Whole statements without a row: read, they left the
// cut buffer empty.
TEST_F(CutPaste, ABlockNoCopyMakesIsRefusedAndTheBufferKept)
{
    struct Case {
        const char* what;
        std::function<void(CCutBuffer&)> fill;
    };
    const Case cases[] = {
        {"a coil before a box cut off, the output flag clear",
         [](CCutBuffer& other) {
             other.m_Width = 10;
             other.m_Height = 1;
             other.AddContact(Cell(SymbolOut, "Y1"));
             for (int i = 0; i < 8; ++i)
                 other.AddContact(Cell(SymbolLine));
             other.AddContact(Cell(SymbolBox, "MOV"));
         }},
        {"whole statements without a row", [](CCutBuffer& other) { other.m_WholeStatements = 1; }},
    };
    for (const Case& c : cases) {
        SetProgram(14, {"[X0] [X1] ~ d(Y0)", "[X2] ~ u."});
        ASSERT_EQ(coupler->ConvertLadder(&view), 0) << c.what;
        const Lines before = Rows();

        CCutBuffer other;
        c.fill(other);
        std::vector<BYTE> block;
        ASSERT_EQ(kr::edit::WriteClipboardBlock(other, block), 0u) << c.what;
        clipboard.Empty();
        clipboard.SetData(kr::edit::kClipboardFormat, block);
        app.m_CutBuffer.RemoveAll();
        app.m_CutBuffer.m_Width = 1;
        app.m_CutBuffer.m_Height = 1;
        app.m_CutBuffer.AddContact(Cell(SymbolContact, "X5"));
        app.m_InsertMode = 0;
        view.m_CursorColumn = 1;
        view.m_CursorRow = 1;
        boxes.Clear();

        EXPECT_NO_THROW(PasteAndConvert()) << c.what;
        ASSERT_EQ(boxes.Count(), 1u) << c.what;
        EXPECT_EQ(boxes.Last().stringId, kr::edit::kBlockDamaged) << c.what;
        EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << c.what;
        ASSERT_EQ(app.m_CutBuffer.m_Elements.GetSize(), 1) << c.what;
        EXPECT_EQ(app.m_CutBuffer.m_Elements[0]->GetOperand(), "X5") << c.what;
        EXPECT_EQ(app.m_CutBuffer.m_Width, 1) << c.what;
        EXPECT_EQ(app.m_CutBuffer.m_WholeStatements, 0) << c.what;
        EXPECT_EQ(Rows(), before) << c.what;
        EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0) << c.what;
    }
}

} // namespace

} // namespace cut_paste_test

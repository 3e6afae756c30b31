// Remarks of statements: stored and undone as the program file shows them,
// refused without losing the remark before, short enough for a statement to
// be copied, and reached from the key, the remark box and the command.
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Edit/ClipboardBlock.h"
#include "KREditor/Edit/RemarkEdit.h"
#include "UndoFixture.h"

namespace remark_test {

namespace {

// The answer the replaced plug-in check gives. It is a global because the check is handed over as
// a plain function pointer, which cannot reach the fixture's members.
BOOL g_accept = TRUE;
// How many remarks the program may hold. With -1 the remarks in these tests are not refused for
// their number; with 1 a second remarked statement is.
int g_remarkLimit = -1;
BOOL Accept(void*) { return g_accept; }
void NumberLimit(int* inlineComments, int* remarks)
{
    *inlineComments = -1;
    *remarks = g_remarkLimit;
}

// The remark window, answered as its buttons would: the text typed and OK,
// or Delete with the answer to its question.
class ScriptedRemark : public krtest::CCancelledUi {
public:
    // Counts the opening and notes the output text before it decides anything, so a test can read
    // both even when the window ends with Cancel. IDOK is returned only once m_strRemark holds the
    // new text.
    int RunRemark(CRemarkEdit& model) override
    {
        ++opened;
        output = model.m_strOutput.ToUtf8();
        if (remove) {
            if (!model.ConfirmDelete())
                return IDCANCEL;
            // Deleting is OK with an empty remark; the command has no separate way to learn of a
            // deletion.
            model.m_strRemark.Empty();
            return IDOK;
        }
        // A refused text: the user gives up with Cancel.
        if (!model.Check(text))
            return IDCANCEL;
        // The text reaches the model only after Check has passed it, so a refused text is never
        // handed back.
        model.m_strRemark = text;
        return IDOK;
    }

    CString text;
    bool remove = false;
    int opened = 0;
    std::string output;
};

class RemarkTest : public krtest::UndoViewTest {
protected:
    // The globals outlive a test, so they are put back here; otherwise a refusal set by one test
    // would reach the next. The exports go in after the base set-up, on the coupler the test will
    // use.
    void SetUp() override
    {
        krtest::UndoViewTest::SetUp();
        g_accept = TRUE;
        g_remarkLimit = -1;
        CCustomDLL* binding = Coupler()->GetCustomDLL();
        binding->SetExport("CheckInputComment", reinterpret_cast<void*>(&Accept));
        binding->SetExport("GetCommentNumLimit", reinterpret_cast<void*>(&NumberLimit));
    }
    // The remark of a statement is the note of the contact at column GetColumns() of its row,
    // wherever the cursor stood when it was typed.
    static CString RemarkOf(CKRMXDoc* doc, int row) { return doc->GetContact(doc->GetColumns(), row)->GetNote(); }
    // Types a remark through the command itself. It clears the remove flag, so a test that wants a
    // deletion must send command 2039 directly.
    void Remark(CKRMXMainView* view, int row, const char* text)
    {
        At(view, 1, row);
        m_remark.text = CString::FromUtf8(text);
        m_remark.remove = false;
        view->OnCommand(2039);
    }

    ScriptedRemark m_remark;
};

TEST_F(RemarkTest, SetChangedAndRemovedRemarksAreEachUndoneExactly)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = view->GetMainDocument();
    const krtest::ProgramState none = State(doc);

    Remark(view, 1, "Pump");
    EXPECT_EQ(RemarkOf(doc, 1), "Pump");
    EXPECT_EQ(m_remark.output, "OUT");
    EXPECT_TRUE(doc->IsModified());
    const krtest::ProgramState pump = State(doc);
    // Without this difference the later comparisons with State would pass even if Undo forgot the
    // remark.
    EXPECT_NE(pump.bytes, none.bytes) << "the remark is not in the program file";

    // The record of a change holds the remark before it.
    Remark(view, 1, "Fan");
    EXPECT_EQ(RemarkOf(doc, 1), "Fan");
    ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 2);
    view->OnEditUndo();
    EXPECT_EQ(State(doc), pump);

    m_remark.remove = true;
    // Answering No must leave no record either: after the one real deletion, two undos have to
    // lead back to the program without remarks.
    m_boxes.Expect(IDNO);
    view->OnCommand(2039);
    EXPECT_EQ(RemarkOf(doc, 1), "Pump");
    m_boxes.Expect(IDYES);
    view->OnCommand(2039);
    EXPECT_EQ(m_boxes.Last().stringId, 1409u);
    EXPECT_EQ(RemarkOf(doc, 1), "");
    view->OnEditUndo();
    EXPECT_EQ(State(doc), pump);
    view->OnEditUndo();
    EXPECT_EQ(State(doc), none);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);

    // OK on the remark as it stands changes nothing and records nothing.
    Remark(view, 0, "");
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
}

TEST_F(RemarkTest, ARefusedRemarkLeavesTheStatementAsItWas)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = view->GetMainDocument();
    Remark(view, 0, "A");
    const krtest::ProgramState a = State(doc);
    const int records = doc->m_UndoBuffers.GetSize();

    // One byte more than the 31 the note may hold. Sixteen double-byte characters make the same 32
    // bytes, though they are only 16 characters.
    const std::string tooLong(32, 'x');
    const struct {
        const char* what;
        BOOL accept;
        int remarkLimit;
        int row;
        std::string text;
        // The expected message id; 0 means the box is recognised by its text, which must name the
        // limit of 31.
        UINT message;
    } cases[] = {
        {"the plug-in refuses", FALSE, -1, 0, "B", 59498},
        {"longer than the note field", TRUE, -1, 0, tooLong, 0},
        {"sixteen double-byte characters", TRUE, -1, 0, "一二三四五六七八九十一二三四五六", 0},
        {"a new remark past the program's limit", TRUE, 1, 1, "C", 59496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_accept = c.accept;
        g_remarkLimit = c.remarkLimit;
        m_boxes.Clear();
        m_boxes.AllowUnscripted();
        Remark(view, c.row, c.text.c_str());
        ASSERT_EQ(m_boxes.Count(), 1u);
        if (c.message)
            EXPECT_EQ(m_boxes.Last().stringId, c.message);
        else
            EXPECT_NE(m_boxes.Last().text.find("31"), std::string::npos) << m_boxes.Last().text;
        EXPECT_EQ(State(doc), a);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), records);
    }

    // At the limit an existing remark may still change.
    g_accept = TRUE;
    // Row 0 already has the one remark allowed, so changing it keeps the count at 1.
    g_remarkLimit = 1;
    Remark(view, 0, "B");
    EXPECT_EQ(RemarkOf(doc, 0), "B");
}

TEST_F(RemarkTest, TheLongestRemarkStillLetsTheStatementBeCopied)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = view->GetMainDocument();
    const std::string longest(31, 'x');
    // Fifteen double-byte characters and one single byte: 15 * 2 + 1 = 31, exactly the limit.
    Remark(view, 0, "十五个双字节字符再加一个字节串a");
    EXPECT_EQ(RemarkOf(doc, 0).GetLength(), 31);
    Remark(view, 1, longest.c_str());
    EXPECT_EQ(RemarkOf(doc, 1), longest.c_str());

    m_boxes.Clear();
    // The selection spans rows 0 and 1 over columns 0 to 12, so both of the longest remarks go
    // into the copied block.
    view->m_SelectActive = view->m_SelectAll = 1;
    view->m_SelectStartColumn = 0;
    view->m_SelectStartRow = 0;
    view->m_SelectEndColumn = 12;
    view->m_SelectEndRow = 1;
    view->OnEditCopy();
    EXPECT_EQ(m_boxes.Count(), 0u);
    std::vector<BYTE> block;
    EXPECT_TRUE(m_clipboard.GetData(kr::edit::kClipboardFormat, block));
    EXPECT_FALSE(block.empty());
}

TEST_F(RemarkTest, TheKeyAndTheRemarkBoxOpenItButNotWhileMonitored)
{
    CKRMXMainView* view = ConvertedProgram({"[X0] ~ (Y0)", "[X1] ~ {MOV K1 D0}"});
    CKRMXMainDoc* doc = view->GetMainDocument();
    m_remark.text = "k";
    At(view, 1, 0);
    WithKeys(view, KEY_CTRL | KEY_SHIFT, VK_F8);
    EXPECT_EQ(m_remark.opened, 1);
    EXPECT_EQ(RemarkOf(doc, 0), "k");

    m_remark.text = "box";
    m_app->m_DispRemark = 1;
    At(view, 1, 1);
    // Columns 0 to GetColumns() take GetColumns() + 1 widths. The click lies one width further
    // right, beyond the ladder, and its height must fall in row 1, where the remark is then looked
    // for.
    const int right = view->GetColumnWidth() * (doc->GetColumns() + 1);
    view->OnLButtonDblClk(0, CPoint(right + view->GetColumnWidth(), 45 + 20));
    EXPECT_EQ(m_remark.opened, 2);
    EXPECT_EQ(m_remark.output, "MOV");
    EXPECT_EQ(RemarkOf(doc, 1), "box");

    // A monitored program takes none.
    doc->m_Monitoring = 1;
    At(view, 1, 0);
    view->OnCommand(2039);
    doc->m_Monitoring = 0;
    EXPECT_EQ(m_remark.opened, 2);
}

} // namespace

} // namespace remark_test

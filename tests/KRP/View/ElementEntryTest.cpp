// Lines typed one after another into the entry dialog of a ladder view: the
// cursor goes on past the whole element each one placed, so that the next
// line never lands inside a compare contact or a box.
#include "UndoFixture.h"

namespace element_entry_test {

namespace {

using Lines = std::vector<std::string>;

class ElementEntryTest : public krtest::UndoViewTest { };

TEST_F(ElementEntryTest, TheNextEntryGoesPastAMultiCellElement)
{
    const std::string end = "|- - - - - - - - - - - #{END}";
    const struct {
        const char* what;
        int insertMode;
        Lines typed;
        Lines program;
    } cases[] = {
        {"a coil after LD=", 0, {"LD= D1 K5", "OUT M11"}, {"|?{= D1 K5} - - - - - - - - (M11)", end}},
        {"a coil after LD= in insert mode", 1, {"LD= D1 K5", "OUT M11"}, {"|?{= D1 K5} - - - - - - - - (M11)", end}},
        {"a contact and a coil after AND<",
         0,
         {"LD X0", "AND< D0 K3", "AND X1", "OUT Y1"},
         {"|[X0] ?{< D0 K3} [X1] - - - - - - (Y1)", end}},
        {"a contact after AND<> in insert mode",
         1,
         {"LD X0", "AND<> D0 K3", "AND X1", "OUT Y1"},
         {"|[X0] ?{<> D0 K3} [X1] - - - - - - (Y1)", end}},
        {"a double-word compare", 0, {"LDD> D0 K100000", "OUT Y2"}, {"|?{D> D0 K100000} - - - - - - - - (Y2)", end}},
        {"the next row after a box",
         0,
         {"LD X4", "MOV D0 D1", "LD X5", "OUT Y5"},
         {"|[X4] - - - - - - - - {MOV D0 D1}", "|[X5] - - - - - - - - - - (Y5)", end}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKRMXMainDoc* doc = Program({});
        CKRMXMainView* view = Show(doc);
        m_app->m_InsertMode = c.insertMode;
        m_boxes.Clear();
        At(view, 1, 0);
        for (const std::string& line : c.typed)
            Enter(view, line.c_str());
        EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().text;
        EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), c.program);
    }
}

// An OR compare stands below the row it joins: the cursor goes on behind it
// there, and a contact typed next keeps it whole.
TEST_F(ElementEntryTest, AParallelCompareStaysWhole)
{
    CKRMXMainDoc* doc = Program({"[X0] - - - ~ (Y0)"});
    CKRMXMainView* view = Show(doc);
    At(view, 1, 1);
    Enter(view, "OR>= D2 K7");
    EXPECT_EQ(view->GetCursorPoint(), CPoint(4, 1));
    Enter(view, "LD X3");
    EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray),
              (Lines{"|[X0] - - d- - - - - - - - (Y0)", "|?{>= D2 K7} u[X3] . . . . . . . .",
                     "|- - - - - - - - - - - #{END}"}));
}

} // namespace

} // namespace element_entry_test

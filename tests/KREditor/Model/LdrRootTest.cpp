/*
 * Checks how the editor object finds statements, contacts and columns, once through the document
 * and once through the view, and how it keeps conversion errors. The fixture ties an editor
 * object, a document of two statements and a view together anew for each test. Lookups that fail
 * through the document give null, while the view may extend the program, so in the first test the
 * document's checks have to run before the view's lookup adds a third row.
 */
#include <gtest/gtest.h>

#include "HostDoubles.h"

namespace ldr_root_test {

namespace {

using krtest::TestDoc;
using krtest::TestView;

class StatementAccess : public ::testing::Test {
protected:
    StatementAccess() : doc(&coupler), view(&doc) { doc.AddStatements(2); }
    // The order of these members matters: doc takes the address of coupler and view that of doc,
    // and members are built in the order they are declared.
    CTCoupler coupler;
    TestDoc doc;
    TestView view;
};

TEST_F(StatementAccess, ElementsByDocumentAndView)
{
    EXPECT_EQ(coupler.GetContact(&doc, 0, 0), nullptr);
    // The editor object takes the row first and counts columns from 1, the document takes the
    // column first and counts from 0. So column 12 is GetAt(11), and columns 0 and 13 are outside.
    EXPECT_EQ(coupler.GetContact(&doc, 0, 1), doc.GetContact(1, 0));
    EXPECT_EQ(coupler.GetContact(&doc, 1, 12), (*doc.m_pContactMemZoneArray)[1]->GetAt(11));
    EXPECT_EQ(coupler.GetContact(&doc, 1, 13), nullptr);
    // A row at the end: none through the document, a new empty row through the view.
    EXPECT_EQ(coupler.GetContact(&doc, 2, 1), nullptr);
    EXPECT_EQ(coupler.GetContactMemZone(&doc, -1), nullptr);
    EXPECT_EQ(coupler.GetContactMemZoneSize(&doc), 2);
    CContact* grown = coupler.GetContact(static_cast<CView*>(&view), 2, 1);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->GetBranch(), kLeftRail);
    EXPECT_EQ(coupler.GetContactMemZoneSize(static_cast<CView*>(&view)), 3);
    EXPECT_EQ(coupler.GetContact(static_cast<CView*>(&view), 0, 0), nullptr);
    EXPECT_EQ(coupler.GetColumns(&doc), 12);
    EXPECT_EQ(coupler.GetColumns(static_cast<CView*>(&view)), 12);
}

TEST_F(StatementAccess, StatementArraysFollowTheViewKindAndSelector)
{
    CContactMemZoneArray* own = view.GetLadderViewZoneArray();
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc), doc.m_pContactMemZoneArray);
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc, 5), doc.m_pContactMemZoneArray);
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc, static_cast<CView*>(&view)), doc.m_pContactMemZoneArray);
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc, static_cast<CView*>(nullptr)), doc.m_pContactMemZoneArray);
    // An explicit selector decides here, 1 for the view's own array and 0 for the document's.
    // Without one the view kind decides, as the change of m_ViewKind below shows.
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc, static_cast<CView*>(&view), 1), own);
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc, static_cast<CView*>(&view), 0), doc.m_pContactMemZoneArray);
    view.m_ViewKind = 1;
    EXPECT_EQ(coupler.GetContactMemZoneArray(&doc, static_cast<CView*>(&view)), own);
}

TEST(ConversionErrors, CarryTheirPlaceAndText)
{
    CTCoupler coupler;
    coupler.GetConversionError()->Add(new CError(3, 7, 1114, "bad"));
    coupler.GetConversionError()->Add(new CError);
    int column, row, id;
    CString text;
    coupler.GetConversionError()->GetAt(0)->GetErrorInfo(column, row, id, text);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(id, 1114);
    EXPECT_EQ(text, "bad");
    // The editor object frees the errors it still holds.
}

} // namespace

} // namespace ldr_root_test

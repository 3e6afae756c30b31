#include "XmlFixture.h"

namespace xml_reader_error_test {

namespace {

class XmlReaderErrorTest : public XmlFixture { };

// Walks the whole tree as the part readers do, leaving every level it enters.
void WalkAll(CXmlReader& reader)
{
    if (!reader.IntoElem())
        return;
    while (reader.NextElem())
        WalkAll(reader);
    reader.OntoElem();
}

TEST_F(XmlReaderErrorTest, TellsMalformedInputFromTheEndOfALevel)
{
    struct Case {
        const char* doc;
        int error;
    } const cases[] = {
        {"<KRP><Aa>1</Aa><Bb><Cc>2</Cc></Bb></KRP>", 0},
        {"<KRP><Aa>1</Aa><Bb><Cc>2</Cc></Bb>", 1},       // cut off
        {"<KRP><Aa>1</Aa><Bb><Cc>2</Cc></Bb></KRX>", 1}, // the root closed by another name
        {"<KRP><Aa>1</Aa><Bb><Cc>2</Bb></KRP>", 1},      // a child closed by its parent's tag
        {"<KRP><Aa>1&bad;</Aa><Bb>2</Bb></KRP>", 1},     // an unknown entity
        {"<KRP><Aa>1</Aa><Bb/></KRP>", 1},               // an empty-element tag
        {"<KRP><Aa>1</Aa><Bb><!-- note --></Bb></KRP>", 0},
        {"<KRP><Aa>1</Aa ><Bb>2</Bb></KRP>", 0}, // a blank before an end tag's >
    };
    for (const Case& c : cases) {
        CXmlReader reader;
        ASSERT_EQ(LoadText(reader, c.doc), 1) << c.doc;
        EXPECT_EQ(reader.GetLastError(), 0) << c.doc;
        WalkAll(reader);
        EXPECT_EQ(reader.GetLastError(), c.error) << c.doc;
    }
}

// A search that runs into the end of the file drops the text it passed over;
// what follows must never read before what the reader still holds.
TEST_F(XmlReaderErrorTest, ReadsAfterTheEndOfTheFileStayInsideTheText)
{
    struct Case {
        const char* name;
        std::string doc;
    } const cases[] = {
        // A bad label, then a long stretch without one: the search for the
        // next label drops the whole stretch.
        {"empty label before a long tail", "<Info><HelpInfo><Command><>\t" + std::string(300000, 'x')},
        {"cut off inside a label", "<KRP><Aa>1</Aa><Bb><Cc>2</Cc><Dd x='1"},
        {"cut off in a data text", "<KRP><Aa>1</Aa><Bb><Cc>" + std::string(5000, 'y')},
        {"cut off after a start tag", "<KRP><Aa>1</Aa><Bb>"},
        {"tail of a lone >", "<KRP><Aa>1</Aa> > " + std::string(70000, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        krtest::WriteFileBytes(Path("doc.xml"), c.doc);
        // A read before the buffer meets unmapped memory (as it did at
        // start-up) or, in the sanitizer run, is caught at once.
        const int result = [&] {
            CXmlReader reader;
            if (reader.Load(Path("doc.xml"), nullptr, 0) != 1)
                return 1;
            WalkAll(reader);
            // Whatever the caller goes on asking gets nothing.
            for (int i = 0; i < 3; ++i) {
                if (reader.NextElem() != 0)
                    return 2;
                reader.OntoElem();
            }
            return reader.GetLastError() == 1 ? 7 : 3;
        }();
        EXPECT_EQ(result, 7);
    }
}

TEST_F(XmlReaderErrorTest, LoadClearsTheFlag)
{
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, "<KRP><Aa>1</Aa>"), 1);
    WalkAll(reader);
    ASSERT_EQ(reader.GetLastError(), 1);
    reader.Close();
    ASSERT_EQ(LoadText(reader, "<KRP><Aa>1</Aa></KRP>"), 1);
    EXPECT_EQ(reader.GetLastError(), 0);
}

} // namespace

} // namespace xml_reader_error_test

#include "XmlFixture.h"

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
    };
    for (const Case& c : cases) {
        CXmlReader reader;
        ASSERT_EQ(LoadText(reader, c.doc), 1) << c.doc;
        EXPECT_EQ(reader.GetLastError(), 0) << c.doc;
        WalkAll(reader);
        EXPECT_EQ(reader.GetLastError(), c.error) << c.doc;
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

// A class declared in a source file, with its moc output included at the
// end: the file is built in a batch (the sanitizer build) as it would be on
// its own.
#include <QObject>

#include <gtest/gtest.h>

namespace batch_moc_test {

class CCounter : public QObject {
    Q_OBJECT
public:
    int m_Count = 0;
Q_SIGNALS:
    void Ticked();
public Q_SLOTS:
    void Count() { ++m_Count; }
};

TEST(BatchMoc, ASignalOfAClassDeclaredInASourceFileReachesItsSlot)
{
    CCounter counter;
    QObject::connect(&counter, &CCounter::Ticked, &counter, &CCounter::Count);
    Q_EMIT counter.Ticked();
    EXPECT_EQ(counter.m_Count, 1);
    EXPECT_STREQ(counter.metaObject()->className(), "batch_moc_test::CCounter");
}

} // namespace batch_moc_test

#include "BatchMocTest.moc"

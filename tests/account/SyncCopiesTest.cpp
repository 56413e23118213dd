#include "account/SyncCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

QByteArray snapshotWith(int records, int padding = 0)
{
    QByteArray items;
    for (int i = 0; i < records; ++i)
        items += (i ? "," : "") + QByteArray(R"({"name":"x)") + QByteArray::number(i) + "\"}";
    return R"({"version":1,"pad":")" + QByteArray(padding, 'p') + R"(","shopping":[)" + items + R"(],"notes":[{}]})";
}

class SyncCopiesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("copies")); }
    QDateTime at(int minute) const { return QDateTime(QDate(2026, 3, 10), QTime(20, minute), Qt::UTC); }
};

TEST_F(SyncCopiesTest, CopiesAccumulateNewestFirstAndSurviveAReopen)
{
    SyncCopies copies(folder());
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Parked, snapshotWith(2), at(1)));
    // Two copies in the same millisecond get ids of their own.
    ASSERT_TRUE(copies.add(QStringLiteral("8"), SyncCopy::Reason::Replaced, snapshotWith(3), at(2)));
    ASSERT_TRUE(copies.add(QString(), SyncCopy::Reason::Refused, snapshotWith(0), at(2)));

    SyncCopies reopened(folder());
    ASSERT_EQ(reopened.list(), copies.list());
    const QList<SyncCopy> &list = reopened.list();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].reason, SyncCopy::Reason::Refused);
    EXPECT_EQ(list[1].account, QStringLiteral("8"));
    EXPECT_EQ(list[1].records, 4); // three items and one note
    EXPECT_EQ(list[2].keptAt, at(1));
    EXPECT_NE(list[0].id, list[1].id);
    EXPECT_EQ(reopened.read(list[2].id), snapshotWith(2));

    for (const QFileInfo &file : QDir(folder()).entryInfoList(QDir::Files))
        EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                         | QFileDevice::WriteUser),
                  QFileDevice::Permissions()) << file.fileName().toStdString();

    ASSERT_TRUE(reopened.remove(list[1].id));
    EXPECT_EQ(reopened.list().size(), 2);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 3); // two copies and the index
}

TEST_F(SyncCopiesTest, OnlyTheOldestGoAndOnlyBeyondTheBounds)
{
    struct Case {
        const char *name;
        int maxCount;
        qint64 maxBytes;
        int padding;
        int kept;
    };
    for (const Case &c : { Case { "by_count", 3, qint64(1) << 30, 0, 3 },
                           Case { "by_size", 100, 2500, 1000, 2 },
                           Case { "newest_stays_even_alone_over_size", 100, 10, 1000, 1 } }) {
        QTemporaryDir own;
        SyncCopies copies(own.path(), c.maxCount, c.maxBytes);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotWith(i, c.padding), at(i)))
                << c.name;
        ASSERT_EQ(copies.list().size(), c.kept) << c.name;
        for (int i = 0; i < c.kept; ++i)
            EXPECT_EQ(copies.list()[i].keptAt, at(4 - i)) << c.name;
        EXPECT_EQ(QDir(own.path()).entryList(QDir::Files).size(), c.kept + 1) << c.name << ": dropped files go";
    }
}

TEST_F(SyncCopiesTest, IndexEntriesThatNameNoCopyAreIgnored)
{
    QDir().mkpath(folder());
    QFile index(QDir(folder()).filePath(QStringLiteral("tarvelo-sync-copies.json")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(R"({"copies":[{"id":"../x","reason":"parked","keptAt":"2026-03-10T20:00:00.000Z"},)"
                R"({"id":"1","reason":"eaten","keptAt":"2026-03-10T20:00:00.000Z"},)"
                R"({"id":"2","reason":"parked","keptAt":"2026-03-10T20:00:00.000Z","records":1}]})");
    index.close();
    SyncCopies copies(folder());
    ASSERT_EQ(copies.list().size(), 1);
    EXPECT_EQ(copies.list()[0].id, QStringLiteral("2"));
    EXPECT_FALSE(copies.read(QStringLiteral("../x")));
}

} // namespace
} // namespace tarvelo

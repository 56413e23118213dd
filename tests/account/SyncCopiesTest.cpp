#include "account/AccountWarnings.h"
#include "account/SyncCopies.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "model/ShoppingItem.h"
#include "platform/SmallFile.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreCopy.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"
#include "support/ResidentPeak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>


namespace tarvelo {
namespace {

using test::AccountWarnings;

QByteArray snapshotWith(int records, int padding = 0)
{
    QByteArray items;
    for (int i = 0; i < records; ++i)
        items += (i ? "," : "") + QByteArray(R"({"name":"x)") + QByteArray::number(i) + "\"}";
    // A member that is an object holds no records, whatever it holds.
    return R"({"version":1,"pad":")" + QByteArray(padding, 'p') + R"(","shopping":[)" + items
        + R"(],"notes":[{}],"shown":{"tab":1,"marks":[{}]}})";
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

/// A snapshot of shopping items with these names.
QByteArray snapshotNamed(const QStringList &names, int padding = 0)
{
    QByteArray items;
    for (const QString &name : names)
        items += (items.isEmpty() ? "" : ",") + QByteArray(R"({"name":")") + name.toUtf8() + "\"}";
    return R"({"version":1,"pad":")" + QByteArray(padding, 'p') + R"(","shopping":[)" + items + "]}";
}

/// The names kept, newest copy first, each copy's names joined by "+".
QStringList copyContents(const SyncCopies &copies)
{
    QStringList out;
    for (const SyncCopy &copy : copies.list()) {
        QStringList names;
        for (const QJsonValue &item : QJsonDocument::fromJson(*copies.read(copy.id)).object()[QStringLiteral("shopping")].toArray())
            names << item[QStringLiteral("name")].toString();
        out << copy.account + u':' + names.join(u'+');
    }
    return out;
}

TEST_F(SyncCopiesTest, WhatGoesAndWhatStays)
{
    struct Kept {
        const char *account;
        QStringList names;
    };
    struct Case {
        const char *name;
        qint64 maxBytes;
        int padding;
        std::vector<Kept> added; ///< oldest first
        QStringList kept;        ///< newest first
        int dropped;
    };
    auto many = [](int n) {
        std::vector<Kept> out;
        for (int i = 0; i < n; ++i)
            out.push_back({ "7", { QStringLiteral("E%1").arg(i) } });
        return out;
    };
    QStringList manyKept;
    for (int i = 24; i >= 0; --i)
        manyKept << QStringLiteral("7:E%1").arg(i);
    const Case cases[] = {
        { "past_twenty_copies_all_with_edits_of_their_own_stay", SyncCopies::defaultMaxBytes, 0, many(25), manyKept, 0 },
        { "a_copy_whose_records_stand_unchanged_in_a_newer_one_goes",
          SyncCopies::defaultMaxBytes,
          0,
          { { "7", { "A" } }, { "7", { "A", "B" } }, { "8", { "A", "B", "C" } }, { "7", { "A", "B", "C" } } },
          { "7:A+B+C", "8:A+B+C" },
          0 },
        { "a_changed_or_missing_record_keeps_the_older_copy",
          SyncCopies::defaultMaxBytes,
          0,
          { { "7", { "A", "B" } }, { "7", { "A", "B2" } }, { "7", { "A" } } },
          { "7:A", "7:A+B2", "7:A+B" },
          0 },
        { "past_the_size_the_oldest_go_and_are_counted",
          2500,
          1000,
          { { "7", { "A" } }, { "8", { "B" } }, { "7", { "C" } }, { "7", { "D" } } },
          { "7:D", "7:C" },
          2 },
        { "the_newest_stays_even_alone_over_the_size",
          10,
          1000,
          { { "7", { "A" } }, { "7", { "B" } } },
          { "7:B" },
          1 },
    };
    for (const Case &c : cases) {
        QTemporaryDir own;
        AccountWarnings warnings;
        {
            SyncCopies copies(own.path(), c.maxBytes);
            int minute = 0;
            for (const Kept &k : c.added)
                ASSERT_TRUE(copies.add(QString::fromLatin1(k.account), SyncCopy::Reason::Replaced,
                                       snapshotNamed(k.names, c.padding), at(minute++)))
                    << c.name;
        }
        SyncCopies reopened(own.path(), c.maxBytes);
        EXPECT_EQ(copyContents(reopened), c.kept) << c.name;
        EXPECT_EQ(reopened.droppedCount(), c.dropped) << c.name;
        EXPECT_EQ(QDir(own.path()).entryList(QDir::Files).size(), c.kept.size() + 1) << c.name << ": dropped files go";
        EXPECT_EQ(warnings.lines().size(), c.dropped) << c.name << ": " << warnings.lines().join(u'\n').toStdString();
    }
}

// A part (another member's versions a merge set aside) is put back into the data and a whole
// copy replaces it, so one never goes for the other holding its records; nor does a parked copy
// whose records are owed go for one that owes nothing. Each is listed as what it is.
TEST_F(SyncCopiesTest, APartAndAnOwingCopyStayBesideANewerCopyHoldingTheirRecords)
{
    struct Case {
        const char *name;
        SyncCopy::Reason olderReason;
        QStringList owed;
        SyncCopy::Reason newerReason;
        QStringList kept;
    };
    const Case cases[] = {
        { "part_then_whole", SyncCopy::Reason::SetAside, {}, SyncCopy::Reason::Replaced, { "7:A+B", "7:A" } },
        { "whole_then_part", SyncCopy::Reason::Replaced, {}, SyncCopy::Reason::SetAside, { "7:A+B", "7:A" } },
        { "part_then_part", SyncCopy::Reason::SetAside, {}, SyncCopy::Reason::SetAside, { "7:A+B" } },
        { "owing_then_owing_nothing", SyncCopy::Reason::Parked, { "ShoppingItem/1" }, SyncCopy::Reason::Replaced,
          { "7:A+B", "7:A" } },
        { "owing_nothing_then_whole", SyncCopy::Reason::Parked, {}, SyncCopy::Reason::Replaced, { "7:A+B" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        {
            SyncCopies copies(own.path());
            std::optional<SyncCopies::Addition> older
                = copies.prepare(QStringLiteral("7"), c.olderReason, snapshotNamed({ "A" }), at(1));
            ASSERT_TRUE(older);
            older->copy.owed = c.owed;
            ASSERT_TRUE(copies.settle(*older));
            ASSERT_TRUE(copies.add(QStringLiteral("7"), c.newerReason, snapshotNamed({ "A", "B" }), at(2)));
        }
        const SyncCopies reopened(own.path());
        EXPECT_EQ(copyContents(reopened), c.kept);
        const SyncCopy &newest = reopened.list().front();
        EXPECT_EQ(newest.part, c.newerReason == SyncCopy::Reason::SetAside);
        EXPECT_EQ(newest.kinds, (std::map<QString, int> { { QStringLiteral("shopping"), 2 } }));
        if (reopened.list().size() == 2) {
            EXPECT_EQ(reopened.list()[1].part, c.olderReason == SyncCopy::Reason::SetAside);
            EXPECT_EQ(reopened.list()[1].owed, c.owed);
        }
    }
}

TEST_F(SyncCopiesTest, ACopyHeldWholeByANewerOneGoesOverTheSizeWithoutAWord)
{
    // Kept before older copies went for newer ones: the index still lists both.
    QDir().mkpath(folder());
    for (const auto &[id, names] : { std::pair { "1", QStringList { "A" } }, std::pair { "2", QStringList { "A", "B" } } }) {
        QFile file(QDir(folder()).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(QLatin1String(id))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(snapshotNamed(names, 1000));
    }
    QFile index(QDir(folder()).filePath(QStringLiteral("tarvelo-sync-copies.json")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(R"({"copies":[{"id":"2","reason":"replaced","keptAt":"2026-03-10T20:02:00.000Z","account":"7","bytes":1040},)"
                R"({"id":"1","reason":"replaced","keptAt":"2026-03-10T20:01:00.000Z","account":"7","bytes":1030}]})");
    index.close();

    AccountWarnings warnings;
    SyncCopies copies(folder(), 2500);
    ASSERT_TRUE(copies.add(QStringLiteral("8"), SyncCopy::Reason::Parked, snapshotNamed({ "C" }, 1000), at(3)));
    EXPECT_EQ(copyContents(copies), (QStringList { "8:C", "7:A+B" }));
    EXPECT_EQ(copies.droppedCount(), 0);
    EXPECT_TRUE(warnings.lines().isEmpty());
}

// The same content kept again just now (a replacement that began again) is kept once; other
// bytes of the same size, down to a byte in the last piece of a snapshot compared a piece at a
// time, or another account's, make a copy of their own. The comparison never holds the kept
// copy whole beside the new bytes.
TEST_F(SyncCopiesTest, TheSameContentKeptAgainIsOneCopy)
{
    const QByteArray kept = snapshotWith(1, 3 << 20);
    QByteArray lastPieceDiffers = kept;
    lastPieceDiffers[lastPieceDiffers.indexOf(R"(","shopping")") - 1] = 'q';
    struct Case {
        const char *name;
        const char *account;
        QByteArray again;
        bool keptOnce;
    };
    const Case cases[] = {
        { "same_bytes", "7", kept, true },
        { "a_byte_in_the_last_piece_differs", "7", lastPieceDiffers, false },
        { "same_bytes_of_another_account", "8", kept, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        SyncCopies copies(own.path());
        const std::optional<SyncCopy> first = copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, kept, at(1));
        const std::optional<SyncCopy> second
            = copies.add(QString::fromLatin1(c.account), SyncCopy::Reason::Replaced, c.again, at(2));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(second->id == first->id, c.keptOnce);
        EXPECT_EQ(copies.list()[0].id, second->id);
        EXPECT_EQ(copies.read(second->id), c.again);
    }

    const QByteArray large = snapshotWith(1, 48 << 20);
    SyncCopies copies(folder());
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, large, at(1)));
    ASSERT_TRUE(test::resetResidentPeak());
    const qint64 before = test::residentPeakBytes();
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, large, at(2)));
    const qint64 growth = test::residentPeakBytes() - before;
    EXPECT_EQ(copies.list().size(), 1);
    if (!test::underAddressSanitizer) {
        EXPECT_LT(growth, large.size() / 2);
    }
}

// An older copy is read a piece at a time to be compared with the one kept: a copy as large as
// a snapshot is never held whole beside what the replacement holds.
TEST_F(SyncCopiesTest, OlderCopiesAreComparedAPieceAtATime)
{
    QByteArray items;
    for (int i = 0; i < 24 * 1024; ++i)
        items += QByteArray(i ? "," : "") + R"({"name":")" + QByteArray(2000, char('a' + i % 26)) + QByteArray::number(i)
            + "\"}";
    const QByteArray large = R"({"version":1,"shopping":[)" + items + "]}";
    items.clear();
    SyncCopies copies(folder());
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, large, at(1)));

    ASSERT_TRUE(test::resetResidentPeak());
    const qint64 before = test::residentPeakBytes();
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "B" }), at(2)));
    const qint64 growth = test::residentPeakBytes() - before;
    EXPECT_EQ(copyContents(copies).size(), 2) << "the older copy holds records the new one lacks";
    if (!test::underAddressSanitizer) {
        EXPECT_LT(growth, large.size() / 4);
    }
}

// The store's content is kept straight from its records, its bytes made into the copy's file a
// piece at a time: the file holds the snapshot the store would write, the copy counts its
// records, the same content kept again is one copy, and a content as large as a snapshot is
// never held whole as bytes.
TEST_F(SyncCopiesTest, TheStoresContentIsKeptFromItsRecordsAPieceAtATime)
{
    auto store = ModelContext::openInMemory(modelSchema());
    // One text for every item: the store holds it once, each item's bytes hold it whole.
    const QString name(2000, u'т');
    for (int i = 0; i < 6000; ++i)
        store->insert(ShoppingItem::create({ .name = name + QString::number(i) }, at(0)));
    const StoreCopy content(*store);
    const qint64 size = SnapshotWriter::encodeCopy(content, at(1)).size();

    SyncCopies copies(folder());
    ASSERT_TRUE(test::resetResidentPeak());
    const qint64 before = test::residentPeakBytes();
    const std::optional<SyncCopies::Addition> first
        = copies.prepare(QStringLiteral("7"), SyncCopy::Reason::Replaced, content, at(1));
    const qint64 growth = test::residentPeakBytes() - before;
    ASSERT_TRUE(first);
    if (!test::underAddressSanitizer) {
        EXPECT_LT(growth, size / 4);
    }
    ASSERT_TRUE(copies.settle(*first));
    EXPECT_EQ(first->copy.records, 6000);
    EXPECT_EQ(first->copy.bytes, size);
    EXPECT_EQ(copies.read(first->copy.id), SnapshotWriter::encodeCopy(content, at(1)));

    // Kept again just now (a replacement that began again): one copy, no file left of the other.
    const std::optional<SyncCopies::Addition> again
        = copies.prepare(QStringLiteral("7"), SyncCopy::Reason::Replaced, content, at(1));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->alreadyKept);
    EXPECT_EQ(again->copy.id, first->copy.id);
    ASSERT_TRUE(copies.settle(*again));
    EXPECT_EQ(copies.list().size(), 1);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);

    // Stopped while it is made: nothing is kept, no file stays.
    const std::atomic<bool> stop { true };
    store->insert(ShoppingItem::create({ .name = QStringLiteral("ещё") }, at(0)));
    EXPECT_FALSE(copies.prepare(QStringLiteral("7"), SyncCopy::Reason::Replaced, StoreCopy(*store), at(2), {}, &stop));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
}

TEST_F(SyncCopiesTest, ACopyThatDoesNotReadStaysUntilTheSizeTakesItAndIsThenCounted)
{
    struct Case {
        const char *name;
        qint64 maxBytes;
        QStringList kept;
        int dropped;
    };
    const Case cases[] = {
        { "within_the_size_it_stays", SyncCopies::defaultMaxBytes, { "7:B", "7:" }, 0 },
        { "over_the_size_it_goes_counted", 1500, { "7:B" }, 1 },
    };
    for (const Case &c : cases) {
        QTemporaryDir own;
        AccountWarnings warnings;
        SyncCopies copies(own.path(), c.maxBytes);
        ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "A" }, 1000), at(1)));
        // Damaged on disk since: nothing says what it held.
        QFile damaged(QDir(own.path()).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(copies.list()[0].id)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(R"({"shopping":[{"name":"A"})");
        damaged.close();

        ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "B" }, 1000), at(2)));
        QStringList kept;
        for (const SyncCopy &copy : copies.list()) {
            const QJsonArray items = QJsonDocument::fromJson(*copies.read(copy.id)).object()[QStringLiteral("shopping")].toArray();
            kept << copy.account + u':' + (items.isEmpty() ? QString() : items[0][QStringLiteral("name")].toString());
        }
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(copies.droppedCount(), c.dropped) << c.name;
        EXPECT_EQ(warnings.lines().size(), c.dropped) << c.name;
        EXPECT_EQ(QDir(own.path()).entryList(QDir::Files).size(), c.kept.size() + 1) << c.name;
    }
}

TEST_F(SyncCopiesTest, TheCopyBeingRestoredOutlastsTheSizeUntilTheStoreHoldsIt)
{
    AccountWarnings warnings;
    SyncCopies copies(folder(), 1500);
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "A" }, 1000), at(1)));
    const QString restoring = copies.list()[0].id;
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Refused, snapshotNamed({ "B" }, 100), at(2)));
    // The content the restore replaces: the size asks for both older copies.
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Restored, snapshotNamed({ "C" }, 1000), at(3), restoring));
    EXPECT_EQ(copyContents(copies), (QStringList { "7:C", "7:A" }));
    EXPECT_EQ(copies.droppedCount(), 1) << "B went";

    // The restore went in: its copy goes now, and nothing of it is lost.
    ASSERT_TRUE(copies.restored(restoring));
    EXPECT_EQ(copyContents(copies), QStringList { "7:C" });
    EXPECT_EQ(SyncCopies(folder(), 1500).droppedCount(), 1);
    EXPECT_EQ(warnings.lines().size(), 1) << warnings.lines().join(u'\n').toStdString();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
    // The newest stays even when it is the one restored.
    ASSERT_TRUE(copies.restored(copies.list()[0].id));
    EXPECT_EQ(copyContents(copies), QStringList { "7:C" });
}

// A list that cannot be read aborted every start when it was huge, held it for good when a
// fifo, and was written over when damaged, hiding every copy it named: it is kept aside
// unread, the copies' files stay, and the next copy starts a new list beside them.
TEST_F(SyncCopiesTest, AListThatCannotBeReadIsKeptAsideAndTheCopiesStay)
{
    const std::vector<test::UnreadableFile> cases = test::unreadableFiles(R"({"copies":[{"id":"1","reas)", "[]");
    for (const test::UnreadableFile &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        const QString index = QDir(own.path()).filePath(QStringLiteral("tarvelo-sync-copies.json"));
        QString earlier;
        {
            SyncCopies copies(own.path());
            ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "A" }), at(1)));
            earlier = QDir(own.path()).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(copies.list()[0].id));
        }
        ASSERT_TRUE(QFile::remove(index));
        ASSERT_TRUE(c.make(index));

        AccountWarnings warnings;
        const qint64 peakBefore = test::peakResidentBytes();
        // A fifo opened the usual way would hold the test for good: it fails instead.
        const auto opened = test::returnsWithin([folder = own.path()] { return std::make_unique<SyncCopies>(folder); });
        ASSERT_TRUE(opened);
        SyncCopies &copies = **opened;
        EXPECT_LT(test::peakResidentBytes() - peakBefore, qint64(64) << 20);
        EXPECT_TRUE(copies.list().isEmpty());
        const QStringList aside = QDir(own.path()).entryList({ QStringLiteral("tarvelo-sync-copies.json.unreadable-*") },
                                                              QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(warnings.naming(aside[0]).size(), 1) << warnings.lines().join(u'\n').toStdString();

        ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Parked, snapshotNamed({ "B" }), at(2)));
        EXPECT_EQ(copyContents(SyncCopies(own.path())), QStringList { "7:B" });
        EXPECT_EQ(SmallFile::read(earlier, SnapshotFormat::maxSnapshotBytes).bytes, snapshotNamed({ "A" }));
    }
}

// A copy's file that is huge or not a file is never read: it says nothing of what it held, so
// it stays as one holding records of its own, and a restore of it finds nothing.
TEST_F(SyncCopiesTest, ACopyFileThatIsHugeOrNoFileIsNeverRead)
{
    for (const bool fifo : { false, true }) {
        SCOPED_TRACE(fifo ? "fifo" : "sparse forty gigabytes");
        QTemporaryDir own;
        AccountWarnings warnings;
        SyncCopies copies(own.path());
        ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "A" }), at(1)));
        const QString id = copies.list()[0].id;
        const QString file = QDir(own.path()).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(id));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(fifo ? test::makeFifo(file) : test::makeSparseFile(file, test::hugeFileBytes));

        const auto read = test::returnsWithin([folder = own.path(), id] { return SyncCopies(folder).read(id); });
        ASSERT_TRUE(read);
        EXPECT_FALSE(*read);
        EXPECT_EQ(warnings.naming(file).size(), 1);
        // "A" again: a readable copy would be held whole by it and go.
        ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshotNamed({ "A" }), at(2)));
        ASSERT_EQ(copies.list().size(), 2);
        EXPECT_EQ(copies.list()[1].id, id);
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

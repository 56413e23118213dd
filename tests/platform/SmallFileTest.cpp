#include "platform/SmallFile.h"

#include "support/BlockingCall.h"
#include "support/HugeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <unistd.h>

namespace tarvelo::test {
namespace {

Q_LOGGING_CATEGORY(lcSmallFileTest, "tarvelo.test.smallfile")

struct SmallFileCase {
    const char *name;
    /// Makes the file to read at `path`, or names another one to read instead.
    std::function<QString(const QString &path)> make;
    qint64 limit;
    /// What is read, when it is read.
    std::optional<QByteArray> expected;
};

QString withContent(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

const SmallFileCase smallFileCases[] = {
    { "empty", [](const QString &p) { return withContent(p, {}); }, 16, QByteArray() },
    { "at_the_limit", [](const QString &p) { return withContent(p, "0123456789abcdef"); }, 16,
      QByteArray("0123456789abcdef") },
    { "one_byte_past", [](const QString &p) { return withContent(p, "0123456789abcdefg"); }, 16, std::nullopt },
    // Longer than one step of the read.
    { "several_steps", [](const QString &p) { return withContent(p, QByteArray(200'000, 'x')); }, 200'000,
      QByteArray(200'000, 'x') },
    { "sparse_forty_gigabytes",
      [](const QString &p) { return makeSparseFile(p, hugeFileBytes) ? p : QString(); }, SmallFile::maxBytes,
      std::nullopt },
    // A device reports no size and never ends.
    { "endless_device", [](const QString &) { return QStringLiteral("/dev/zero"); }, 1 << 20, std::nullopt },
};

class SmallFileTest : public ::testing::TestWithParam<SmallFileCase> {};

TEST_P(SmallFileTest, ReadsWholeOnlyWithinTheLimitAndHoldsNoMoreThanIt)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(dir.filePath(QStringLiteral("file")));
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 peakBefore = peakResidentBytes();
    QString problem;
    const std::optional<QByteArray> read = SmallFile::read(file, &problem, GetParam().limit);
    EXPECT_EQ(read, GetParam().expected);
    EXPECT_EQ(problem.isEmpty(), read.has_value()) << problem.toStdString();
    EXPECT_LT(peakResidentBytes() - peakBefore, 2 * GetParam().limit + (qint64(16) << 20));
}

INSTANTIATE_TEST_SUITE_P(Files, SmallFileTest, ::testing::ValuesIn(smallFileCases),
                         [](const ::testing::TestParamInfo<SmallFileCase> &info) {
                             return std::string(info.param.name);
                         });

using Status = SmallFile::Read::Status;

struct PathCase {
    const char *name;
    /// Puts what is to be read at a path in `dir` and names it; empty when it cannot.
    std::function<QString(const QDir &dir)> make;
    Status status;
    QByteArray content; ///< when whole
};

QString fileIn(const QDir &dir)
{
    return dir.filePath(QStringLiteral("file"));
}

/// `path` once `made`, else empty.
QString madeAt(const QString &path, bool made)
{
    return made ? path : QString();
}

QString linkedTo(const QString &target, const QDir &dir)
{
    return madeAt(fileIn(dir), QFile::link(target, fileIn(dir)));
}

const PathCase pathCases[] = {
    { "missing", [](const QDir &d) { return fileIn(d); }, Status::Missing, {} },
    { "a_file", [](const QDir &d) { return withContent(fileIn(d), "{\"a\":1}"); }, Status::Whole, "{\"a\":1}" },
    { "empty", [](const QDir &d) { return withContent(fileIn(d), {}); }, Status::Whole, {} },
    // A link is never followed, even to a plain file: that file is some other one, elsewhere.
    { "a_link_to_a_file", [](const QDir &d) { return linkedTo(withContent(d.filePath(QStringLiteral("real")), "kept"), d); },
      Status::NotAFile, {} },
    { "one_byte_past", [](const QDir &d) { return withContent(fileIn(d), QByteArray(17, 'x')); }, Status::TooLarge, {} },
    { "sparse_forty_gigabytes", [](const QDir &d) { return madeAt(fileIn(d), makeSparseFile(fileIn(d), hugeFileBytes)); },
      Status::TooLarge, {} },
    // Opened the usual way, a fifo without a writer holds the reader for good.
    { "a_fifo", [](const QDir &d) { return madeAt(fileIn(d), makeFifo(fileIn(d))); }, Status::NotAFile, {} },
    { "a_link_to_a_fifo",
      [](const QDir &d) { return makeFifo(d.filePath(QStringLiteral("fifo"))) ? linkedTo(d.filePath(QStringLiteral("fifo")), d) : QString(); },
      Status::NotAFile, {} },
    { "a_device", [](const QDir &d) { return linkedTo(QStringLiteral("/dev/zero"), d); }, Status::NotAFile, {} },
    { "a_folder", [](const QDir &d) { return madeAt(fileIn(d), d.mkpath(QStringLiteral("file"))); }, Status::NotAFile, {} },
    { "a_link_to_nothing", [](const QDir &d) { return linkedTo(d.filePath(QStringLiteral("gone")), d); }, Status::NotAFile, {} },
    { "below_a_file", [](const QDir &d) { return withContent(fileIn(d), "x") + QStringLiteral("/inside"); }, Status::Missing, {} },
};

class SmallFileByPathTest : public ::testing::TestWithParam<PathCase> {};

// The look decides before anything is opened: a fifo or a device is never read, a huge file
// never held; the look alone says the same as the read.
TEST_P(SmallFileByPathTest, LooksAtTheKindAndSizeBeforeReading)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(QDir(dir.path()));
    ASSERT_FALSE(path.isEmpty());
    const qint64 peakBefore = peakResidentBytes();
    // A fifo opened the usual way would hold the read for good: the test fails instead.
    const std::optional<SmallFile::Read> returned = returnsWithin([path] { return SmallFile::read(path, 16); });
    ASSERT_TRUE(returned);
    const SmallFile::Read &read = *returned;
    EXPECT_EQ(read.status, GetParam().status) << read.problem.toStdString();
    EXPECT_EQ(read.bytes, GetParam().content);
    EXPECT_EQ(read.problem.isEmpty(), read.status == Status::Whole || read.status == Status::Missing)
        << read.problem.toStdString();
    EXPECT_EQ(read.unreadable(), read.status != Status::Whole && read.status != Status::Missing);
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(16) << 20);
    EXPECT_EQ(SmallFile::look(path, 16).status, GetParam().status);
}

// Before a write, what is there and is not a plain file is moved aside whole, a link as itself,
// so the write makes a plain file of its own; a plain file, however large, is left for the
// write to replace, and nothing else in the folder is touched.
TEST_P(SmallFileByPathTest, ClearsTheWayForAPlainFileBeforeAWrite)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(QDir(dir.path()));
    ASSERT_FALSE(path.isEmpty());
    const auto entries = [&dir] {
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        names.sort();
        return names;
    };
    const QStringList before = entries();
    const bool isLink = QFileInfo(path).isSymLink();
    QString error;
    ASSERT_TRUE(SmallFile::clearForWriting(path, lcSmallFileTest(), &error)) << error.toStdString();
    if (GetParam().status != Status::NotAFile) {
        EXPECT_EQ(entries(), before);
        return;
    }
    EXPECT_EQ(SmallFile::look(path).status, Status::Missing);
    const QStringList after = entries();
    ASSERT_EQ(after.size(), before.size());
    const QStringList aside = after.filter(QStringLiteral("file.unreadable-"));
    ASSERT_EQ(aside.size(), 1) << after.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath(aside.first())).isSymLink(), isLink);
    if (QFile::exists(dir.filePath(QStringLiteral("real")))) {
        EXPECT_EQ(SmallFile::read(dir.filePath(QStringLiteral("real"))).bytes, QByteArray("kept"));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SmallFileByPathTest, ::testing::ValuesIn(pathCases),
                         [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

// A link put in the file's place after the look is not followed by the open either: what it
// points at is never read as the file.
TEST(SmallFileSwappedAfterTheLook, ALinkToAnotherFileIsNotFollowed)
{
    QTemporaryDir dir;
    const QString path = withContent(dir.filePath(QStringLiteral("file")), "ours");
    const QString elsewhere = withContent(dir.filePath(QStringLiteral("elsewhere")), "someone else's");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(elsewhere.isEmpty());
    int swaps = 0;
    SmallFile::setOpenObserverForTesting([&] {
        ++swaps;
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(elsewhere, path));
    });
    const SmallFile::Read read = SmallFile::read(path);
    SmallFile::setOpenObserverForTesting({});
    ASSERT_EQ(swaps, 1);
    EXPECT_EQ(read.status, Status::NotAFile) << read.problem.toStdString();
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_EQ(SmallFile::read(elsewhere).bytes, QByteArray("someone else's"));
}

// Kept aside, what was there is moved whole under a free name beside it, a file made
// owner-only; a second one kept in the same second gets a name of its own.
TEST(SmallFileKeptAside, MovesWhatIsThereToAFreeNameAndNeverReplacesOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
    const std::function<bool()> makers[] = {
        [&] { return makeSparseFile(path, hugeFileBytes) && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther); },
        [&] { return makeFifo(path); },
        [&] { return !withContent(path, "second").isEmpty(); },
    };
    QStringList kept;
    for (const auto &make : makers) {
        ASSERT_TRUE(make());
        QString error;
        const std::optional<QString> aside = SmallFile::keepAside(path, &error);
        ASSERT_TRUE(aside) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(aside->startsWith(path + QStringLiteral(".unreadable-")));
        EXPECT_FALSE(kept.contains(*aside));
        kept << *aside;
    }
    EXPECT_EQ(QFileInfo(kept[0]).size(), hugeFileBytes);
    EXPECT_EQ(QFile::permissions(kept[0]) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(SmallFile::look(kept[1]).status, Status::NotAFile);
    EXPECT_EQ(SmallFile::read(kept[2]).bytes, QByteArray("second"));

    QString error;
    EXPECT_FALSE(SmallFile::keepAside(path, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Kept aside, a file of one name is narrowed to its owner; a file with a second name elsewhere
// (a hard link from outside the data folder) keeps its rights, which are that other file's too.
TEST(SmallFileKeptAside, NarrowsTheRightsOfAFileOfOneNameOnly)
{
    constexpr auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser;
    struct Case {
        const char *name;
        bool secondName;
        QFileDevice::Permissions keptAs;
    };
    const Case cases[] = {
        { "one name", false, ownerOnly },
        { "a second name outside", true, readable },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
        const QString path = dir.filePath(QStringLiteral("data/state.json"));
        const QString outside = dir.filePath(QStringLiteral("elsewhere/notes.txt"));
        const QString made = withContent(c.secondName ? outside : path, "someone's");
        ASSERT_TRUE(QFile::setPermissions(made, readable));
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()), 0);
        }

        QString error;
        const std::optional<QString> aside = SmallFile::keepAside(path, &error);
        ASSERT_TRUE(aside) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(SmallFile::read(*aside).bytes, QByteArray("someone's"));
        EXPECT_EQ(QFile::permissions(*aside), c.keptAs);
        if (c.secondName) {
            EXPECT_EQ(QFile::permissions(outside), readable);
            EXPECT_EQ(SmallFile::read(outside).bytes, QByteArray("someone's"));
        }
    }
}

// A program that writes a file in pieces holds it open for writing, pauses included: that is
// what tells a half-written file from a whole one.
TEST(SmallFileOpenForWriting, TellsAFileSomeoneHoldsOpenForWritingFromOneNoOneDoes)
{
    QTemporaryDir dir;
    const QString path = withContent(dir.filePath(QStringLiteral("state.json")), "{}");
    QFile looked(path);
    ASSERT_TRUE(looked.open(QIODevice::ReadOnly));
    if (!SmallFile::openForWriting(looked.handle()))
        GTEST_SKIP() << "this file system does not tell";
    struct Case {
        const char *name;
        QIODevice::OpenMode mode; ///< how another open of the file holds it; none when NotOpen
        bool writing;
    };
    const Case cases[] = {
        { "no other open", QIODevice::NotOpen, false },
        { "read elsewhere", QIODevice::ReadOnly, false },
        { "written elsewhere", QIODevice::WriteOnly | QIODevice::Append, true },
        { "read and written elsewhere", QIODevice::ReadWrite, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile other(path);
        if (c.mode != QIODevice::NotOpen) {
            ASSERT_TRUE(other.open(c.mode));
        }
        EXPECT_EQ(SmallFile::openForWriting(looked.handle()), std::optional<bool>(c.writing));
        other.close();
        EXPECT_EQ(SmallFile::openForWriting(looked.handle()), std::optional<bool>(false)) << "once it is closed";
    }
}

} // namespace
} // namespace tarvelo::test

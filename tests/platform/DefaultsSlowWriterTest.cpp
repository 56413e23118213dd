// Another program writes the settings file in place, slow on purpose: it holds the file open from
// its first piece to its last and stops between them, where the file stands half new and half
// old (cut to nothing first, as cat > and cp do; or written over from its start and cut to its
// length at the end, as rsync --inplace does, when a value holds its first characters and the
// rest of the old one and the file still reads). Whatever the store does meanwhile, nothing of
// the half-written file is taken or written back, its file is neither replaced under it nor
// kept aside, the window's thread never waits for it, and once it is done its values stand with
// the ones changed here over them. A store killed meanwhile leaves the other program's file whole.

#include "platform/Defaults.h"
#include "platform/JsonOutline.h"
#include "platform/SmallFile.h"
#include "support/LogWarnings.h"
#include "support/OtherWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tarvelo::test::slow_writer {
namespace {

/// Data far longer than any setting: kept in the opened file, and read in more than one piece.
QByteArray longData(char fill)
{
    return QByteArray(400'000, fill);
}

/// A settings file as the store writes it, its "short" of four characters: every one of these
/// is as long as the others.
QByteArray settingsFile(char fill, const char *shortText)
{
    return R"({"format":1,"values":{"long":{"data":")" + longData(fill).toBase64() + R"("},"short":{"string":")"
        + shortText + R"("}}})";
}

const QByteArray ours = settingsFile('a', "ours");
/// One that keeps no value in the file: the store writes it on the window's thread.
const QByteArray oursShort = R"({"format":1,"values":{"short":{"string":"ours"}}})";
const QByteArray theirs = settingsFile('b', "thrs");
const QString mine = QStringLiteral("changed here");

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

/// Whether the system tells a file open for writing from one that is not (leases), as the
/// store's looks ask it.
bool writersAreTold(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("told"));
    if (!writeFile(path, "x"))
        return false;
    QFile reader(path);
    QFile writer(path);
    if (!reader.open(QIODevice::ReadOnly))
        return false;
    const std::optional<bool> alone = SmallFile::openForWriting(reader.handle());
    if (!writer.open(QIODevice::ReadWrite))
        return false;
    const std::optional<bool> written = SmallFile::openForWriting(reader.handle());
    return alone == false && written == true && QFile::remove(path);
}

/// The store, and the file at `path` opened again, hold the other program's values with the one
/// changed here over them.
void expectTheirsWithMine(const Defaults &store, const QString &path)
{
    const auto check = [](const Defaults &s) {
        EXPECT_EQ(s.data(QStringLiteral("long")), longData('b'));
        EXPECT_EQ(s.string(QStringLiteral("short")), QStringLiteral("thrs"));
        EXPECT_EQ(s.string(QStringLiteral("mine")), mine);
    };
    {
        SCOPED_TRACE("the store");
        check(store);
    }
    {
        SCOPED_TRACE("the file opened again");
        check(Defaults(path));
    }
}

enum class Way {
    Truncating,  ///< cut to nothing as it is opened, then written: cat >, cp
    Overwriting, ///< written from its start, cut to its length at the end: rsync --inplace
};

/// The other program. Its pieces are written when the test says, on a thread of its own with a
/// pause before each, or one at each look the store takes at the file (between the look at its
/// path and its open).
class SlowWriter {
public:
    SlowWriter(QString path, QByteArray text, Way way, int pieces = 8)
        : m_path(std::move(path)), m_text(std::move(text)), m_way(way),
          m_piece((m_text.size() + pieces - 1) / pieces)
    {
    }
    ~SlowWriter()
    {
        SmallFile::setOpenObserverForTesting({});
        if (m_alone.joinable())
            m_alone.join();
        finish();
    }
    SlowWriter(const SlowWriter &) = delete;
    SlowWriter &operator=(const SlowWriter &) = delete;

    /// Opens the file as its way does, writing nothing yet.
    void open()
    {
        if (m_fd >= 0 || m_done)
            return;
        m_fd = ::open(QFile::encodeName(m_path).constData(),
                      O_WRONLY | O_CLOEXEC | (m_way == Way::Truncating ? O_TRUNC : 0));
        ASSERT_GE(m_fd, 0);
        struct stat st {};
        ASSERT_EQ(::fstat(m_fd, &st), 0);
        m_inode = quint64(st.st_ino);
    }

    /// Writes its next piece; after the last, cuts the file to its length and closes it.
    void step()
    {
        if (m_done)
            return;
        open();
        if (inodeAt(m_path) != m_inode)
            m_replaced = true;
        const qsizetype size = std::min(m_piece, m_text.size() - m_at);
        ASSERT_EQ(::pwrite(m_fd, m_text.constData() + m_at, std::size_t(size), off_t(m_at)), ssize_t(size));
        m_at += size;
        ++m_pieces;
        if (m_at < m_text.size())
            return;
        ASSERT_EQ(::ftruncate(m_fd, off_t(m_text.size())), 0);
        ::close(m_fd);
        m_fd = -1;
        m_done = true;
    }

    void finish()
    {
        while (!m_done)
            step();
    }

    /// From now on, a piece at each look the store takes at the file.
    void followLooks()
    {
        SmallFile::setOpenObserverForTesting([this] { step(); });
    }

    /// From now on, its pieces on a thread of its own, `pause` before each.
    void goOnAlone(std::chrono::milliseconds pause)
    {
        m_alone = std::thread([this, pause] {
            while (!m_done) {
                std::this_thread::sleep_for(pause);
                step();
            }
        });
    }

    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] int pieces() const { return m_pieces; }
    /// Whether the store put a file of its own at the path while this one was being written.
    [[nodiscard]] bool replacedUnderIt() const { return m_replaced; }

private:
    QString m_path;
    QByteArray m_text;
    Way m_way;
    qsizetype m_piece;
    qsizetype m_at = 0;
    int m_fd = -1;
    quint64 m_inode = 0;
    std::atomic<int> m_pieces = 0;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_replaced = false;
    std::thread m_alone;
};

enum class Moment {
    TurnEndWrite,    ///< a change written at the end of the turn, the writer stopped after its first piece
    KeptRead,        ///< the value kept in the file read, the writer stopped after its first piece
    Start,           ///< the store opened after its first piece, the writer going on at each look
    Flush,           ///< a flush (as at a quit) after its first piece, the writer going on at each look
    OwnWriteCopying, ///< the writer opens the file as the store's write has copied its values
};

struct SlowWriterCase {
    const char *name;
    Way way;
    Moment moment;
    /// The store's file keeps a long value (else it is short).
    bool keeps = true;
};

void PrintTo(const SlowWriterCase &c, std::ostream *os)
{
    *os << c.name;
}

const SlowWriterCase slowWriterCases[] = {
    { "truncating_as_a_change_is_written_at_the_turns_end", Way::Truncating, Moment::TurnEndWrite },
    { "overwriting_as_a_change_is_written_at_the_turns_end", Way::Overwriting, Moment::TurnEndWrite },
    { "truncating_a_short_file_as_a_change_is_written_at_the_turns_end", Way::Truncating, Moment::TurnEndWrite,
      false },
    { "truncating_as_the_kept_value_is_read", Way::Truncating, Moment::KeptRead },
    { "overwriting_as_the_kept_value_is_read", Way::Overwriting, Moment::KeptRead },
    { "truncating_at_a_start", Way::Truncating, Moment::Start },
    { "overwriting_at_a_start", Way::Overwriting, Moment::Start },
    { "truncating_at_a_flush", Way::Truncating, Moment::Flush },
    { "overwriting_at_a_flush", Way::Overwriting, Moment::Flush },
    { "truncating_as_the_stores_write_copies", Way::Truncating, Moment::OwnWriteCopying },
    { "overwriting_as_the_stores_write_copies", Way::Overwriting, Moment::OwnWriteCopying },
};

/// A folder holding the store's file, on a file system that tells a file open for writing.
class SlowWriterFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (!writersAreTold(dir.path()))
            GTEST_SKIP() << "this file system does not tell a file open for writing";
        ASSERT_TRUE(writeFile(path(), initialFile()));
    }
    void TearDown() override
    {
        Defaults::setWriteObserversForTesting({}, {});
        SmallFile::setOpenObserverForTesting({});
    }
    [[nodiscard]] virtual QByteArray initialFile() const { return ours; }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
    [[nodiscard]] QStringList keptAside() const
    {
        return QDir(dir.path()).entryList({ QStringLiteral("defaults.json.unreadable-*") }, QDir::Files);
    }

    QTemporaryDir dir;
};

class SlowWriterTest : public SlowWriterFolder, public ::testing::WithParamInterface<SlowWriterCase> {
protected:
    [[nodiscard]] QByteArray initialFile() const override { return GetParam().keeps ? ours : oursShort; }
};

TEST_P(SlowWriterTest, NothingOfTheHalfWrittenFileIsTakenAndItsValuesStandOnceDone)
{
    const SlowWriterCase &c = GetParam();
    SlowWriter writer(path(), theirs, c.way);
    std::unique_ptr<Defaults> d;
    // A flush while the other program writes fails at once, the window's thread not waiting
    // for it; a later look, once it is done, writes.
    const auto flushedOnceDone = [&] {
        const QSignalSpy written(d.get(), &Defaults::written);
        if (d->flush())
            return;
        EXPECT_FALSE(writer.done()) << "the flush failed with the other program done";
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written.count() > 0; }, 120'000));
    };
    if (c.moment != Moment::Start) {
        d = std::make_unique<Defaults>(path());
        ASSERT_EQ(d->keptInFile(QStringLiteral("long")), c.keeps);
    }
    switch (c.moment) {
    case Moment::TurnEndWrite: {
        writer.step();
        int looks = 0;
        SmallFile::setOpenObserverForTesting([&looks] { ++looks; });
        const QSignalSpy failed(d.get(), &Defaults::writeFailed);
        const LogWarnings warnings("tarvelo.settings");
        d->setString(QStringLiteral("mine"), mine);
        // The write at the end of the turn, and a look on a later turn.
        ASSERT_TRUE(QTest::qWaitFor([&looks] { return looks > 3; }, 120'000));
        SmallFile::setOpenObserverForTesting({});
        EXPECT_EQ(d->string(QStringLiteral("short")), QStringLiteral("ours")) << "the store goes on as it was";
        // The window's thread neither waited for the other program nor failed: a later look writes.
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(warnings.naming(QStringLiteral("is being written by another program")).size(), 1)
            << warnings.lines().join('\n').toStdString();
        writer.finish();
        const QSignalSpy written(d.get(), &Defaults::written);
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written.count() > 0; }, 120'000));
        break;
    }
    case Moment::KeptRead: {
        writer.step();
        const std::optional<QByteArray> read = d->data(QStringLiteral("long"));
        EXPECT_TRUE(!read || *read == longData('a')) << "a value of the half-written file was read";
        EXPECT_EQ(d->string(QStringLiteral("short")), QStringLiteral("ours"));
        writer.finish();
        d->setString(QStringLiteral("mine"), mine);
        ASSERT_TRUE(d->flush());
        break;
    }
    case Moment::Start: {
        writer.step();
        writer.followLooks();
        d = std::make_unique<Defaults>(path());
        EXPECT_FALSE(writer.done()) << "the start waited for the other program";
        EXPECT_FALSE(d->contains(QStringLiteral("short")));
        const QSignalSpy reread(d.get(), &Defaults::reread);
        ASSERT_TRUE(QTest::qWaitFor([&reread] { return reread.count() > 0; }, 120'000));
        EXPECT_EQ(d->data(QStringLiteral("long")), longData('b'));
        d->setString(QStringLiteral("mine"), mine);
        ASSERT_TRUE(d->flush());
        break;
    }
    case Moment::Flush:
        d->setString(QStringLiteral("mine"), mine);
        writer.step();
        writer.followLooks();
        EXPECT_FALSE(d->flush()) << "written over a file another program is writing";
        EXPECT_FALSE(writer.done()) << "the flush waited for the other program";
        flushedOnceDone();
        break;
    case Moment::OwnWriteCopying: {
        d->setString(QStringLiteral("mine"), mine);
        bool opened = false;
        Defaults::setWriteObserversForTesting(
            [&] {
                if (!std::exchange(opened, true)) {
                    writer.open();
                    writer.followLooks();
                }
            },
            {});
        flushedOnceDone();
        Defaults::setWriteObserversForTesting({}, {});
        ASSERT_TRUE(opened);
        EXPECT_TRUE(writer.done());
        break;
    }
    }
    EXPECT_FALSE(writer.replacedUnderIt()) << "the store put a file of its own in place of one being written";
    writer.finish();

    expectTheirsWithMine(*d, path());
    EXPECT_TRUE(keptAside().isEmpty());
    EXPECT_TRUE(d->keptAsidePath().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, SlowWriterTest, ::testing::ValuesIn(slowWriterCases),
                         [](const ::testing::TestParamInfo<SlowWriterCase> &info) { return std::string(info.param.name); });

/// Sets how long the store waits for another program for a scope.
class Patience {
public:
    explicit Patience(int milliseconds) : m_was(Defaults::setPatienceForTesting(milliseconds)) {}
    ~Patience() { Defaults::setPatienceForTesting(m_was); }
    Patience(const Patience &) = delete;
    Patience &operator=(const Patience &) = delete;

private:
    int m_was;
};

using SlowWriterAsTheFileIsReplaced = SlowWriterFolder;

// The other program opens the file in the instant between the store's last look and its new
// file taking the path, and writes it on its own afterwards: its open waits until the store has
// put the file back at the path, so no piece of it goes to a file no longer there (a kill of the
// store would lose those). It is read once done, the change made here over it.
TEST_F(SlowWriterAsTheFileIsReplaced, ItsFileStaysAtThePathAndIsReadOnceDone)
{
    // However slow the machine, a put-back waits for the writer to end.
    const Patience patience(24 * 60 * 60 * 1000);
    for (const Way way : { Way::Truncating, Way::Overwriting }) {
        SCOPED_TRACE(way == Way::Truncating ? "truncating" : "overwriting");
        ASSERT_TRUE(writeFile(path(), ours));
        Defaults d(path());
        d.setString(QStringLiteral("mine"), mine);
        SlowWriter writer(path(), theirs, way);
        std::optional<OtherWriter> other;
        Defaults::setWriteObserversForTesting({}, [&] {
            if (!other)
                other.emplace(path(), [&writer] { writer.open(); }, [&writer] {
                    while (!writer.done()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        writer.step();
                    }
                });
        });
        // The flush fails while the writer goes on (the window's thread does not wait for it);
        // the look that finds it done writes.
        const QSignalSpy written(&d, &Defaults::written);
        if (!d.flush()) {
            EXPECT_TRUE(QTest::qWaitFor([&written] { return written.count() > 0; }, 120'000));
        }
        Defaults::setWriteObserversForTesting({}, {});
        ASSERT_TRUE(other);
        EXPECT_TRUE(writer.done());
        other.reset();
        EXPECT_FALSE(writer.replacedUnderIt()) << "its pieces went to a file no longer at the path";

        const Defaults again(path());
        EXPECT_EQ(again.data(QStringLiteral("long")), longData('b'));
        EXPECT_EQ(again.string(QStringLiteral("short")), QStringLiteral("thrs"));
        EXPECT_EQ(again.string(QStringLiteral("mine")), mine);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("defaults.json") });
    }
}

using SlowWriterAfterTheSwap = SlowWriterFolder;

// The other program opens the replaced file as the new one has taken the path, where the system
// cannot swap the two back (the old file's name is gone): its write is waited for on a thread of
// the store's own while the window's thread goes on (the flush fails at once), and put back at
// the path once it is done, the change made here over it.
TEST_F(SlowWriterAfterTheSwap, ItsWriteIsPutBackOnceDoneWithoutTheWindowWaiting)
{
    Defaults d(path());
    d.setString(QStringLiteral("mine"), mine);
    std::atomic<bool> go = false;
    std::optional<SlowWriter> writer;
    std::optional<OtherWriter> other;
    const auto letItGo = qScopeGuard([&go] { go = true; });
    Defaults::setWriteObserversForTesting({}, {}, [&] {
        if (other)
            return;
        const QDir folder(dir.path());
        const QStringList old = folder.entryList({ QStringLiteral("defaults.json.*") }, QDir::Files);
        ASSERT_EQ(old.size(), 1);
        const QString oldPath = folder.filePath(old.first());
        writer.emplace(oldPath, theirs, Way::Truncating);
        other.emplace(oldPath, [&] { writer->open(); }, [&] {
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            writer->finish();
        });
        ASSERT_TRUE(QFile::rename(oldPath, dir.filePath(QStringLiteral("held elsewhere"))));
    });
    const QSignalSpy written(&d, &Defaults::written);
    EXPECT_FALSE(d.flush()) << "written over the path while another program's write waits to go back";
    Defaults::setWriteObserversForTesting({}, {});
    ASSERT_TRUE(other);
    EXPECT_FALSE(writer->done());
    go = true;
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written.count() > 0; }, 120'000));
    other.reset();

    expectTheirsWithMine(d, path());
}

using SlowWriterAtTheStart = SlowWriterFolder;

// A start that finds the file being written does not wait for the other program: after a few
// looks it knows nothing of the user's settings, starts empty and writes nothing over the file,
// nor does a flush wait. What is set meanwhile (as a start writes a setting it found missing)
// yields to the file's values once a later look can read it.
TEST_F(SlowWriterAtTheStart, TheFileIsReadLaterAndItsValuesStandOverWhatWasSetBeforeThem)
{
    SlowWriter writer(path(), theirs, Way::Overwriting);
    writer.step();
    int looks = 0;
    SmallFile::setOpenObserverForTesting([&looks] { ++looks; });
    auto d = std::make_unique<Defaults>(path());
    EXPECT_LE(looks, 3) << "the start waited for the other program";
    EXPECT_FALSE(d->contains(QStringLiteral("long")));
    EXPECT_FALSE(d->contains(QStringLiteral("short")));
    d->setString(QStringLiteral("short"), QStringLiteral("set at the start"));
    looks = 0;
    EXPECT_FALSE(d->flush()) << "written over a file another program is writing";
    EXPECT_LE(looks, 3) << "the flush waited for the other program";
    SmallFile::setOpenObserverForTesting({});
    EXPECT_FALSE(writer.replacedUnderIt());
    const QSignalSpy reread(d.get(), &Defaults::reread);
    writer.finish();
    ASSERT_TRUE(QTest::qWaitFor([&reread] { return reread.count() > 0; }, 120'000));
    EXPECT_EQ(d->string(QStringLiteral("short")), QStringLiteral("thrs"));
    EXPECT_EQ(d->data(QStringLiteral("long")), longData('b'));
    EXPECT_TRUE(d->flush());
    const Defaults again(path());
    EXPECT_EQ(again.string(QStringLiteral("short")), QStringLiteral("thrs"));
    EXPECT_EQ(again.data(QStringLiteral("long")), longData('b'));
    EXPECT_TRUE(d->keptAsidePath().isEmpty());
}

/// A settings file whose values before and after its long one tell which file they came from.
QByteArray bracketed(char fill, const QByteArray &text)
{
    return R"({"format":1,"values":{"first":{"string":")" + text + R"("},"long":{"data":")" + longData(fill).toBase64()
        + R"("},"short":{"string":")" + text + R"("}}})";
}

// Another program rewrites the file (cut, written and closed at once) while the store is half
// way through reading it: what the store read is its first piece of the old file and the rest
// of the new one, which reads, its first value the old file's. The read is made again, and the
// store's values are all the new file's.
TEST(SlowWriterAsTheFileIsRead, AReadTheFileMovedUnderIsMadeAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    ASSERT_TRUE(writeFile(path, bracketed('a', "ours")));
    int pieces = 0;
    JsonOutline::setPieceObserverForTesting([&] {
        if (pieces++ == 0) {
            ASSERT_TRUE(writeFile(path, bracketed('b', "thrs")));
        }
    });
    const Defaults d(path);
    JsonOutline::setPieceObserverForTesting({});
    ASSERT_GT(pieces, 1) << "the file was read in one piece";

    EXPECT_EQ(d.string(QStringLiteral("first")), QStringLiteral("thrs"));
    EXPECT_EQ(d.string(QStringLiteral("short")), QStringLiteral("thrs"));
    EXPECT_EQ(d.data(QStringLiteral("long")), longData('b'));
    EXPECT_TRUE(d.keptAsidePath().isEmpty());
}

constexpr char storeVariable[] = "TARVELO_SLOW_WRITER_STORE_FILE";

// Runs in the child process only: a store writing the file again and again until it is killed.
TEST(SlowWriterStoreChild, Run)
{
    if (!qEnvironmentVariableIsSet(storeVariable))
        GTEST_SKIP() << "only run as the child of SlowWriterKilledStore";
    Defaults d(qEnvironmentVariable(storeVariable));
    const QSignalSpy written(&d, &Defaults::written);
    for (qint64 n = 1;; ++n) {
        d.setInteger(QStringLiteral("n"), n);
        // While another program writes the file, this waits until it is done.
        const int before = written.count();
        if (QTest::qWaitFor([&] { return written.count() > before; }, 120'000)) {
            std::printf("written %lld\n", n);
            std::fflush(stdout);
        }
    }
}

using SlowWriterKilledStore = SlowWriterFolder;

// A store that writes the file as often as it can, killed at a moment of no particular kind
// while another program writes the file in place with pauses between its pieces: the file that
// program leaves is its own, whole, and the next start reads it so.
TEST_F(SlowWriterKilledStore, TheOtherProgramsFileIsLeftWhole)
{
    int killedMidway = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(storeVariable), path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=SlowWriterStoreChild.Run") });
        // Once it writes one file after another.
        QByteArray said;
        while (!said.contains("written")) {
            ASSERT_TRUE(child.waitForReadyRead(120'000)) << child.readAllStandardError().toStdString();
            said += child.readAllStandardOutput();
        }
        const char fill = round % 2 == 0 ? 'b' : 'c';
        SlowWriter writer(path(), settingsFile(fill, "thrs"), Way::Overwriting, 16);
        const int killAfter = QRandomGenerator::global()->bounded(1, 16);
        writer.goOnAlone(std::chrono::milliseconds(30));
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.pieces() >= killAfter; }, 120'000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(120'000));
        if (!writer.done())
            ++killedMidway;
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.done(); }, 120'000));

        const Defaults reopened(path());
        EXPECT_TRUE(reopened.keptAsidePath().isEmpty());
        EXPECT_EQ(reopened.data(QStringLiteral("long")), longData(fill)) << "the other program's value, whole";
        EXPECT_EQ(reopened.string(QStringLiteral("short")), QStringLiteral("thrs"));
    }
    EXPECT_GE(killedMidway, 1) << "no kill came while the other program was writing";
}

} // namespace
} // namespace tarvelo::test::slow_writer

// Another program writes the settings file while the store writes it: before the write starts,
// while the kept values are copied, or as the new file is about to take the path. Its write is
// never lost: the file is read as the other program left it, and what was changed here since
// the last write stands over it.

#include "platform/Defaults.h"
#include "support/OtherWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace tarvelo::test::write_race {
namespace {

/// Data far longer than any setting: left in the file when it is opened.
QByteArray longData(char fill)
{
    return QByteArray(200'000, fill);
}

QByteArray dataMember(const char *key, const QByteArray &bytes)
{
    return QByteArray("\"") + key + R"(":{"data":")" + bytes.toBase64() + "\"}";
}

enum class How {
    InPlace,     ///< cut to nothing and written, as cat > or cp do
    RenamedOver, ///< a new file renamed over it, as an editor saves
};

void rewrite(const QString &path, const QByteArray &text, How how)
{
    QFile file(how == How::RenamedOver ? path + QStringLiteral(".new") : path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    if (how == How::RenamedOver) {
        ASSERT_EQ(std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()), 0);
    }
}

enum class Step {
    Copied,    ///< the kept values are in the new file; the look at the file is next
    Replacing, ///< the look found the file as it was; the rename is next
};

struct RaceCase {
    const char *name;
    Step step;
    How how;
    /// The store keeps a long value in the file, copied from it at every write.
    bool keeps;
    /// Written at the end of the turn, on the writer's thread, rather than by flush().
    bool atTurnEnd = false;
};

void PrintTo(const RaceCase &c, std::ostream *os)
{
    *os << c.name;
}

const RaceCase raceCases[] = {
    { "in_place_as_the_values_are_copied", Step::Copied, How::InPlace, true },
    { "renamed_over_as_the_values_are_copied", Step::Copied, How::RenamedOver, true },
    { "in_place_after_the_look_before_the_rename", Step::Replacing, How::InPlace, true },
    { "in_place_as_the_values_are_copied_on_the_writers_thread", Step::Copied, How::InPlace, true, true },
    { "in_place_before_the_rename_on_the_writers_thread", Step::Replacing, How::InPlace, true, true },
    { "short_file_in_place_as_it_is_written", Step::Copied, How::InPlace, false },
    { "short_file_renamed_over_as_it_is_written", Step::Copied, How::RenamedOver, false },
    { "short_file_in_place_after_the_look_before_the_rename", Step::Replacing, How::InPlace, false },
};

class WriteRaceTest : public ::testing::TestWithParam<RaceCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { Defaults::setWriteObserversForTesting({}, {}); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }

    QTemporaryDir dir;
};

TEST_P(WriteRaceTest, TheOtherProgramsWriteIsReadWithTheChangesMadeHereOverIt)
{
    const RaceCase &c = GetParam();
    {
        Defaults first(path());
        first.setString(QStringLiteral("shared"), QStringLiteral("ours"));
        first.setInteger(QStringLiteral("onlyOurs"), 1);
        if (c.keeps)
            first.setData(QStringLiteral("long"), longData('a'));
    }
    Defaults d(path());
    ASSERT_EQ(d.keptInFile(QStringLiteral("long")), c.keeps);
    d.setString(QStringLiteral("mine"), QStringLiteral("changed here"));

    // Theirs lacks "onlyOurs", holds "shared" and "theirs", and a long value of its own.
    QList<QByteArray> members { R"("shared":{"string":"theirs"})", R"("theirs":{"bool":true})" };
    if (c.keeps)
        members.append(dataMember("long", longData('b')));
    const QByteArray theirs = R"({"format":1,"values":{)" + members.join(',') + "}}";
    int rewrites = 0;
    // As the new file is about to take the path, the store holds the old one so that a program
    // opening it for writing waits: the other program is played on a thread of its own.
    std::optional<OtherWriter> other;
    const std::function<void()> otherProgram = [&] {
        if (rewrites++ != 0)
            return;
        if (c.step == Step::Replacing)
            other.emplace(path(), [&] { rewrite(path(), theirs, c.how); });
        else
            rewrite(path(), theirs, c.how);
    };
    Defaults::setWriteObserversForTesting(c.step == Step::Copied ? otherProgram : std::function<void()>(),
                                          c.step == Step::Replacing ? otherProgram : std::function<void()>());
    if (c.atTurnEnd) {
        const QSignalSpy written(&d, &Defaults::written);
        ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() > 0; }, 120'000));
    } else if (!d.flush()) {
        // The other program still had the file open as the flush looked again: the window's
        // thread does not wait for it, and a later look writes.
        const QSignalSpy written(&d, &Defaults::written);
        ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() > 0; }, 120'000));
    }
    Defaults::setWriteObserversForTesting({}, {});
    other.reset();
    ASSERT_EQ(rewrites, 2) << "the write was made again over the file read again";

    const auto check = [&](const Defaults &s) {
        EXPECT_EQ(s.string(QStringLiteral("shared")), QStringLiteral("theirs"));
        EXPECT_EQ(s.boolValue(QStringLiteral("theirs")), true);
        EXPECT_FALSE(s.contains(QStringLiteral("onlyOurs")));
        EXPECT_EQ(s.string(QStringLiteral("mine")), QStringLiteral("changed here"));
        if (c.keeps) {
            EXPECT_EQ(s.data(QStringLiteral("long")), longData('b'));
        }
    };
    {
        SCOPED_TRACE("the store that wrote");
        check(d);
    }
    {
        SCOPED_TRACE("the file opened again");
        check(Defaults(path()));
    }
    EXPECT_TRUE(d.keptAsidePath().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, WriteRaceTest, ::testing::ValuesIn(raceCases),
                         [](const ::testing::TestParamInfo<RaceCase> &info) { return std::string(info.param.name); });

enum class Thing { Fifo, Folder, Link };

class NotAFileBeforeTheWrite : public ::testing::TestWithParam<Thing> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }

    QTemporaryDir dir;
};

// Something other than a file put in the file's place after the store wrote it does not read:
// it is kept aside, and the store's values go on, all of them written anew with the change.
TEST_P(NotAFileBeforeTheWrite, IsKeptAsideAndTheValuesGoOn)
{
    Defaults d(path());
    d.setString(QStringLiteral("a"), QStringLiteral("one"));
    d.setInteger(QStringLiteral("b"), 2);
    ASSERT_TRUE(d.flush());

    const QByteArray name = QFile::encodeName(path());
    ASSERT_TRUE(QFile::remove(path()));
    switch (GetParam()) {
    case Thing::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Thing::Folder:
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("defaults.json")));
        break;
    case Thing::Link: {
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.json"));
        QFile target(elsewhere);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(R"({"format":1,"values":{"x":{"bool":true}}})");
        target.close();
        ASSERT_TRUE(QFile::link(elsewhere, path()));
        break;
    }
    }
    d.setString(QStringLiteral("c"), QStringLiteral("three"));
    ASSERT_TRUE(d.flush());

    ASSERT_FALSE(d.keptAsidePath().isEmpty());
    EXPECT_FALSE(QFileInfo(d.keptAsidePath()).isFile() && !QFileInfo(d.keptAsidePath()).isSymLink())
        << "what was kept aside is the thing put there";
    ASSERT_TRUE(QFileInfo(path()).isFile());
    ASSERT_FALSE(QFileInfo(path()).isSymLink());
    const Defaults again(path());
    EXPECT_EQ(again.string(QStringLiteral("a")), QStringLiteral("one"));
    EXPECT_EQ(again.integerValue(QStringLiteral("b")), 2);
    EXPECT_EQ(again.string(QStringLiteral("c")), QStringLiteral("three"));
    EXPECT_FALSE(again.contains(QStringLiteral("x")));
}

INSTANTIATE_TEST_SUITE_P(Things, NotAFileBeforeTheWrite, ::testing::Values(Thing::Fifo, Thing::Folder, Thing::Link),
                         [](const ::testing::TestParamInfo<Thing> &info) {
                             switch (info.param) {
                             case Thing::Fifo: return std::string("fifo");
                             case Thing::Folder: return std::string("folder");
                             case Thing::Link: return std::string("link_to_another_file");
                             }
                             return std::string();
                         });

} // namespace
} // namespace tarvelo::test::write_race

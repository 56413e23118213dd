// Another program rewrites the settings file while a store has it open (cp over it, cat >, an
// editor saving in place or by a new file, rsync --inplace): a value still kept in the opened
// file is never lost nor replaced by other bytes. The file then on disk is read again and its
// values stand, with the ones changed here since the last write over them; one that does not
// read is kept aside, and the store goes on as it was.

#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace tarvelo::test::rewritten_file {
namespace {

/// A list of `entries` records as a list grown by damage or by hand stores it: far longer than
/// any setting once there are a few thousand.
QByteArray records(int entries, const QByteArray &name)
{
    QByteArray bytes = "[";
    for (int i = 0; i < entries; ++i)
        bytes += "{\"id\":\"J" + QByteArray::number(i) + "\",\"name\":\"" + name + "\"},";
    bytes.back() = ']';
    return bytes;
}

const QByteArray mine = records(20'000, "Запись");
const QByteArray theirs = records(5'000, "Смена");

QByteArray data(const QByteArray &bytes)
{
    return R"({"data":")" + bytes.toBase64() + R"("})";
}

/// A settings file holding these members ("key":value), in this order.
QByteArray settingsFile(const QList<QByteArray> &members)
{
    return R"({"format":1,"values":{)" + members.join(',') + "}}";
}

/// The file the store writes: its keys in order.
QByteArray storeFile(const QByteArray &shortText)
{
    return settingsFile({ R"("b":{"bool":true})", R"("long":)" + data(mine),
                          R"("short":{"string":")" + shortText + R"("})" });
}

quint64 inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

enum class How {
    Truncated,   ///< cp over it, cat >: cut to nothing, then written
    Overwritten, ///< rsync --inplace: written from its start, then cut to its length
    Renamed,     ///< an editor that writes a new file and renames it over the old one
};

void rewrite(const QString &path, const QByteArray &text, How how)
{
    const quint64 inode = inodeOf(path);
    QFile file(how == How::Renamed ? path + QStringLiteral(".new") : path);
    ASSERT_TRUE(file.open(how == How::Overwritten ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
    ASSERT_TRUE(file.resize(text.size()));
    file.close();
    if (how == How::Renamed) {
        ASSERT_EQ(std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()), 0);
    }
    EXPECT_EQ(inodeOf(path) == inode, how != How::Renamed) << "the rewrite is not the kind it says";
}

struct RewriteCase {
    const char *name;
    How how;
    /// The other program's file, given the one the store wrote.
    std::function<QByteArray(const QByteArray &written)> file;
    /// What "long" holds afterwards: none when unset; the other program's value, or the
    /// store's own when its file was kept aside.
    std::optional<QByteArray> longValue;
    /// The other program's file does not read: it is kept aside as it was left, and the
    /// store's other values stand.
    bool keptAside = false;
};

void PrintTo(const RewriteCase &c, std::ostream *os)
{
    *os << c.name;
}

const RewriteCase rewriteCases[] = {
    { "spaces_added_in_place", How::Truncated,
      [](const QByteArray &written) { return QByteArray(written).insert(1, QByteArray(10, ' ')); }, mine },
    { "same_size_reordered_in_place", How::Overwritten,
      [](const QByteArray &written) {
          const QByteArray reordered =
              settingsFile({ R"("short":{"string":"abc"})", R"("long":)" + data(mine), R"("b":{"bool":true})" });
          EXPECT_EQ(reordered.size(), written.size());
          return reordered;
      },
      mine },
    { "shorter_with_another_value_in_place", How::Truncated,
      [](const QByteArray &) {
          return settingsFile({ R"("b":{"bool":true})", R"("long":)" + data(theirs), R"("short":{"string":"abc"})" });
      },
      theirs },
    { "short_value_in_place", How::Overwritten,
      [](const QByteArray &) {
          return settingsFile({ R"("long":)" + data(records(2, "Склад")), R"("short":{"string":"abc"})" });
      },
      records(2, "Склад") },
    { "value_removed_in_place", How::Truncated,
      [](const QByteArray &) { return settingsFile({ R"("short":{"string":"abc"})" }); }, std::nullopt },
    { "another_value_renamed_over", How::Renamed,
      [](const QByteArray &) { return settingsFile({ R"("long":)" + data(theirs), R"("short":{"string":"abc"})" }); },
      theirs },
    // Cut short where the other program left it: what the store kept in the file went with it.
    { "cut_short_in_place", How::Truncated, [](const QByteArray &written) { return written.left(written.size() / 2); },
      std::nullopt, true },
    // The opened file stands untouched beside it.
    { "damaged_file_renamed_over", How::Renamed, [](const QByteArray &) { return QByteArray(R"({"format":1,"val)"); },
      mine, true },
};

enum class Moment {
    Opened,         ///< the store has read the file and written nothing
    AfterItsWrite,  ///< the store has written the file once: the values lie in its own file
};

enum class First {
    Write, ///< the store writes another key
    Read,  ///< the store reads the kept value's start, then writes another key
};

class RewrittenFileTest : public ::testing::TestWithParam<std::tuple<RewriteCase, Moment, First>> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
    [[nodiscard]] QStringList keptAside() const
    {
        return QDir(dir.path()).entryList({ QStringLiteral("defaults.json.unreadable-*") }, QDir::Files);
    }

    QTemporaryDir dir;
};

TEST_P(RewrittenFileTest, AValueKeptInTheFileIsTheStoresOrTheOtherProgramsWhole)
{
    const RewriteCase &c = std::get<0>(GetParam());
    const Moment moment = std::get<1>(GetParam());
    const First first = std::get<2>(GetParam());
    {
        Defaults d(path());
        d.setBool(QStringLiteral("b"), true);
        d.setData(QStringLiteral("long"), mine);
        d.setString(QStringLiteral("short"), QStringLiteral("abc"));
    }
    ASSERT_EQ(QFile(path()).size(), storeFile("abc").size());

    Defaults d(path());
    ASSERT_TRUE(d.keptInFile(QStringLiteral("long")));
    QString storesShort = QStringLiteral("abc");
    if (moment == Moment::AfterItsWrite) {
        storesShort = QStringLiteral("def");
        d.setString(QStringLiteral("short"), storesShort);
        ASSERT_TRUE(d.flush());
        ASSERT_TRUE(d.keptInFile(QStringLiteral("long")));
    }
    QFile written(path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray theirFile = c.file(written.readAll());
    written.close();
    rewrite(path(), theirFile, c.how);

    if (first == First::Read) {
        const std::optional<Defaults::DataStart> start = d.dataStart(QStringLiteral("long"), 64);
        ASSERT_EQ(start.has_value(), c.longValue.has_value());
        if (start) {
            EXPECT_TRUE(c.longValue->startsWith(start->bytes));
        }
    }
    d.setInteger(QStringLiteral("n"), 5);
    ASSERT_TRUE(d.flush());

    const QString expectedShort = c.keptAside
        ? storesShort
        : QJsonDocument::fromJson(theirFile)["values"]["short"]["string"].toString();
    const auto check = [&](const Defaults &s) {
        EXPECT_EQ(s.data(QStringLiteral("long")), c.longValue);
        EXPECT_EQ(s.string(QStringLiteral("short")), expectedShort);
        EXPECT_EQ(s.integerValue(QStringLiteral("n")), 5);
    };
    {
        SCOPED_TRACE("the store that wrote");
        check(d);
    }
    {
        SCOPED_TRACE("the file opened again");
        check(Defaults(path()));
    }
    if (c.keptAside) {
        ASSERT_EQ(keptAside().size(), 1);
        EXPECT_EQ(d.keptAsidePath(), dir.filePath(keptAside().first()));
        QFile aside(d.keptAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), theirFile);
    } else {
        EXPECT_TRUE(keptAside().isEmpty());
        EXPECT_TRUE(d.keptAsidePath().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, RewrittenFileTest,
    ::testing::Combine(::testing::ValuesIn(rewriteCases), ::testing::Values(Moment::Opened, Moment::AfterItsWrite),
                       ::testing::Values(First::Write, First::Read)),
    [](const ::testing::TestParamInfo<RewrittenFileTest::ParamType> &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Moment::Opened ? "_when_opened" : "_after_its_write")
            + (std::get<2>(info.param) == First::Write ? "_then_a_write" : "_then_a_read");
    });

} // namespace
} // namespace tarvelo::test::rewritten_file

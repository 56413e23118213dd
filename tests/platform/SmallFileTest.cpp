#include "platform/SmallFile.h"

#include "support/HugeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tarvelo::test {
namespace {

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

} // namespace
} // namespace tarvelo::test

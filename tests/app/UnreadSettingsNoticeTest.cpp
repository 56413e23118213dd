/*
 * Checks when the user is told that the settings file could not be read. Each case puts a file in
 * place, opens Defaults on it and takes a RootViewModel through appeared() and frameShown(),
 * looking at the shared FeedbackCenter after each step. A second view model over the same settings
 * then has to stay silent.
 */
#include "app/RootViewModel.h"
#include "app/ShellFakes.h"
#include "app/UnreadSettingsNotice.h"
#include "platform/feedback/FeedbackCenter.h"
#include "support/HugeFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace tarvelo::test {
namespace {

struct SettingsFileCase {
    const char *name;
    /// Puts the settings file in place.
    std::function<bool(const QString &path)> make;
    // Whether a notice is expected for this file.
    bool told;
};

bool withContent(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The damaged file is JSON cut off inside an object, so it cannot be parsed at all, while the
// unreadable value sits in well-formed JSON.
const SettingsFileCase settingsFileCases[] = {
    { "damaged", [](const QString &p) { return withContent(p, R"({"format":1,"values":{"a":)"); }, true },
    { "huge", [](const QString &p) { return makeSparseFile(p, hugeFileBytes); }, true },
    // Values this build cannot read are copied aside, the file itself stays: nothing to tell.
    { "with_an_unreadable_value",
      [](const QString &p) { return withContent(p, R"({"format":1,"values":{"a":{"colour":"red"}}})"); }, false },
    { "missing", [](const QString &) { return true; }, false },
};

class UnreadSettingsNoticeTest : public ::testing::TestWithParam<SettingsFileCase> {};

// The defaults that follow would otherwise pass for lost data: the user hears of it once the
// window shows, and once only.
TEST_P(UnreadSettingsNoticeTest, AKeptAsideSettingsFileIsToldOnceWithTheFirstFrame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-defaults.json"));
    ASSERT_TRUE(GetParam().make(path));
    Defaults defaults(path);
    AppSettingsStore settings(defaults);
    ShellWorld world;
    FeedbackCenter &feedback = *FeedbackCenter::shared();
    // The feedback center is shared by the whole process, so a notice left by an earlier case
    // would be taken for this one's.
    feedback.clearForTesting();
    // Each call builds a fresh view model over the same settings and defaults, so whatever
    // silences the second one cannot live in the first view model.
    auto root = [&] {
        LaunchTask launch(world.network, world.account, settings, [](ModelContext &) {});
        return std::make_unique<RootViewModel>(settings, std::move(launch));
    };

    const auto first = root();
    first->appeared();
    // Before the first frame there is no picture to show a notice over, so appeared() alone must
    // not raise it.
    EXPECT_FALSE(feedback.notificationVisible());
    first->frameShown();
    ASSERT_EQ(feedback.notificationVisible(), GetParam().told);
    if (GetParam().told) {
        EXPECT_EQ(feedback.notificationTitle(), QStringLiteral("Настройки не прочитаны"));
        EXPECT_EQ(feedback.notificationBody(), UnreadSettingsNotice::body());
        EXPECT_TRUE(QFile::exists(defaults.keptAsidePath()));
    }

    // Without clearing, the first notice could still be visible and pass for a repeated one.
    feedback.clearForTesting();
    const auto again = root();
    again->appeared();
    again->frameShown();
    EXPECT_FALSE(feedback.notificationVisible());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadSettingsNoticeTest, ::testing::ValuesIn(settingsFileCases),
                         [](const ::testing::TestParamInfo<SettingsFileCase> &info) {
                             // The name becomes part of the test's name, where only letters,
                             // digits and underscores are allowed.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tarvelo::test
